// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // No table of its own yet: TabDescontos, which the re-pricing reads, is registered by the
    // exchange, which sends it whole to the posts.
}

}  // namespace documents
