// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;
}

}  // namespace documents
