// The production library's tables in the schema registry.
#pragma once

namespace production {

// Registers production's tables and adds its columns to tables lower libraries registered (call
// after theirs; a second call does nothing).
void registaTabelas();

}  // namespace production
