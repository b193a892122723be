// The company database's tables that only the exchange with the posts reads: the reference,
// discount and price tables the export copies to the posts.
#pragma once

namespace exchange {

// Adds this library's tables to the schema registry; later calls do nothing.
void registaTabelas();

}  // namespace exchange
