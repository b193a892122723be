// The catalogue's tables in the schema registry.
#pragma once

namespace catalogue {

// Adds the catalogue's columns to tables that lower libraries registered: the credit settings
// of customers and suppliers (call after theirs; a second call does nothing).
void registaTabelas();

}  // namespace catalogue
