// The document types' tables in the schema registry.
#include "doctypes/Tabelas.h"

#include "doctypes/TabelasDocumento.h"
#include "shell/Schema.h"

namespace doctypes {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    using schema::Type;
    // Currencies other than escudo and euro: the value of one unit in escudos and in euros.
    // Maintained outside this program; read by the currency context of a document.
    schema::registerTable({QStringLiteral("Moeda"),
                           {{QStringLiteral("IdMoeda"), Type::Identity},
                            {QStringLiteral("CodMoeda"), Type::Text},
                            {QStringLiteral("TxConvEsc"), Type::Money},
                            {QStringLiteral("TxConvEuro"), Type::Money}}});

    registaTabelasDocumento();
}

}  // namespace doctypes
