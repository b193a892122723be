// The company database's tables of the document types: the currencies, the document types,
// the users allowed per type, the pairs of types for automatic processing and the per-entity
// document numbers.
#pragma once

namespace doctypes {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace doctypes
