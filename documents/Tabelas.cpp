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

    // ---- Web orders: created by the web shop's systems; this program sets their status and
    // reads nothing else of them.
    schema::registerTable({QStringLiteral("EncomendaWeb"),
                           {schema::Column{QStringLiteral("IdEncWeb"), schema::Type::Identity, 0, false, true},
                            schema::Column{QStringLiteral("StatusEncWeb"), schema::Type::Integer, 0, false, false,
                                           QStringLiteral("0")},
                            schema::Column{QStringLiteral("Registo"), schema::Type::Date}}});
}

}  // namespace documents
