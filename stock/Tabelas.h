// The company database's stock tables: the product and warehouse cards, the stock ledger, the
// processing links and the inputs of production phases.
#pragma once

namespace stock {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace stock
