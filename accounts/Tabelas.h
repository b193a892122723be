// The company database's tables of the treasury: movements, bank and cash accounts, cash
// sessions, bills of exchange, payment types and the treasury data held for a later posting.
#pragma once

namespace accounts {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace accounts
