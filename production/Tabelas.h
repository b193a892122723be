// The production library's tables in the schema registry: the phases of production orders, their
// outputs and time lines, and the production columns of the orders, the products and the stock
// cards.
#pragma once

namespace production {

// Registers production's tables and adds its columns to tables lower libraries registered (call
// after theirs; a second call does nothing).
void registaTabelas();

}  // namespace production
