// The company database's tables of the document types: the currencies.
#pragma once

namespace doctypes {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace doctypes
