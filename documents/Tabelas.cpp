// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

namespace {

using schema::Column;
using schema::Type;

// A number column that reads 0 when a row leaves it out.
Column zero(const char* nome, Type t) { return Column{QString::fromLatin1(nome), t, 0, false, false, QStringLiteral("0")}; }
Column coluna(const char* nome, Type t, int tamanho = 0) { return Column{QString::fromLatin1(nome), t, tamanho}; }

// ---- Production plan of orders ----
// The production orders, with the columns the plan of orders reads and rewrites; production
// adds the rest of its columns to the same table.
void registaOrdemProducao() {
    schema::registerTable({QStringLiteral("OrdemProducao"),
                           {Column{QStringLiteral("IdOrdem"), Type::Identity, 0, false, true},
                            zero("IdEntidade", Type::Integer), zero("TipoDestOrdem", Type::SmallInt),
                            zero("StatusOrdem", Type::SmallInt), zero("IdLinhaDoc", Type::Integer),
                            coluna("Registo", Type::Date)},
                           {},
                           {schema::Index{QStringLiteral("IX_OrdemProducao_Destino"),
                                          {QStringLiteral("IdEntidade"), QStringLiteral("TipoDestOrdem")}, false}}});
}

// The plan of an order being replaced: one row per production order, keyed by the observation
// text of the line it served, until the order is posted again.
void registaOrdemPlano() {
    schema::registerTable({QStringLiteral("OrdemPlano"),
                           {zero("IdDocumento", Type::Integer), zero("IdOrdem", Type::Integer),
                            zero("EstadoPL", Type::SmallInt), coluna("ObsLinhaDoc", Type::Text),
                            zero("IdNewLinha", Type::Integer), coluna("Registo", Type::Varchar, 10),
                            coluna("ControloData", Type::Varchar, 10), coluna("ControloUser", Type::Text)},
                           {},
                           {schema::Index{QStringLiteral("IX_OrdemPlano_Documento"), {QStringLiteral("IdDocumento")}, false}}});
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // TabDescontos, which the re-pricing reads, is registered by the exchange, which sends it
    // whole to the posts.
    registaOrdemProducao();
    registaOrdemPlano();

    // ---- Web orders: created by the web shop's systems; this program sets their status and
    // reads nothing else of them.
    schema::registerTable({QStringLiteral("EncomendaWeb"),
                           {Column{QStringLiteral("IdEncWeb"), Type::Identity, 0, false, true},
                            zero("StatusEncWeb", Type::Integer), coluna("Registo", Type::Date)}});
}

}  // namespace documents
