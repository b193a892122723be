// The list views' tables in the schema registry.
#pragma once

namespace views {

// Registers the saved views of the list grids (table Layout) and the upgrade that brings it to
// older company databases (a second call does nothing).
void registaTabelas();

}  // namespace views
