// The production tables in the schema registry: the phases of production orders, their outputs
// and time lines, the production columns of the orders and of the stock cards, the products'
// area and volume that generated documents total, and the people, equipment and time sheet that
// make a phase's cost.
#pragma once

namespace production {

// Registers the phases, outputs and time lines and adds the production columns to the order,
// phase-input, product and warehouse tables that lower libraries registered (call after theirs;
// a second call does nothing).
void registaTabelas();

}  // namespace production
