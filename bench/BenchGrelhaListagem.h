// The listing run of the list grid's benchmark: the import's document list, laid out by the grid
// grouped by status with a summed amount, printed through the listing to its last page.
#pragma once

namespace benchlistagem {

// Whether the command line asks for the listing run (--listagem) or is one measured run of it
// started by the benchmark itself.
bool Pedida(int argc, char** argv);
// Runs what the command line asks for; answers the program's exit code.
int Corre(int argc, char** argv);

}  // namespace benchlistagem
