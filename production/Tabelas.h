// and time lines, the production columns of the orders and of the stock cards, the products'
// area and volume that generated documents total, and the people, equipment and time sheet that
// make a phase's cost.
#pragma once

namespace production {

// and time lines, the production columns of the orders and of the stock cards, the products'
// area and volume that generated documents total, and the people, equipment and time sheet that
// make a phase's cost.
void registaTabelas();

}  // namespace production
