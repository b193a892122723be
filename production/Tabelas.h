// The production library's tables in the schema registry: the phases of production orders, their
// outputs and time lines, the production columns of the orders, the products and the stock
// cards, and the people, equipment and time sheet that make a phase's cost.
#pragma once

namespace production {

// Registers production's tables and adds its columns to tables lower libraries registered (call
// after theirs; a second call does nothing).
void registaTabelas();

}  // namespace production
