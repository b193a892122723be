// The company database's tables of the document operations.
#pragma once

namespace documents {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace documents
