// The report tables in the schema registry, and the upgrade that brings them to older company
// databases.
#include "reports/Tabelas.h"

#include "shell/Schema.h"

namespace reports {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    // The address lists of the mail: each a query (apostrophes stored as "´") whose rows are
    // the list's entries. The company configures them; the program only reads them.
    schema::Colunas c;
    c.mais(schema::chave(QStringLiteral("IdLista"), schema::Type::Integer))
        .texto("DescLista", 100)
        .textos({"SQLLISTA"});
    schema::registerTable({QStringLiteral("ListaMail"), c.lista()});
    schema::registerUpgrade({12, QStringLiteral("Listas de endereços de e-mail"), {QStringLiteral("ListaMail")}});
}

}  // namespace reports
