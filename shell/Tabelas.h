// The company database's tables of the start-up and shell: the company, the users and the
// audit log.
#pragma once

namespace shell {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace shell
