// The document operations' tables in the schema registry.
#include "documents/Tabelas.h"

#include "shell/Schema.h"

namespace documents {

namespace {

using schema::chave;
using schema::coluna;
using schema::indice;
using schema::Type;
using schema::zero;

// ---- Production plan of orders ----
// The production orders, with the columns the plan of orders reads and rewrites; production
// adds the rest of its columns to the same table.
void registaOrdemProducao() {
    schema::registerTable({QStringLiteral("OrdemProducao"),
                           {chave("IdOrdem"),
                            zero("IdEntidade", Type::Integer), zero("TipoDestOrdem", Type::SmallInt),
                            zero("StatusOrdem", Type::SmallInt), zero("IdLinhaDoc", Type::Integer),
                            coluna("Registo", Type::Date)},
                           {},
                           {indice("IX_OrdemProducao_Destino", {QStringLiteral("IdEntidade"), QStringLiteral("TipoDestOrdem")})}});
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
                           {indice("IX_OrdemPlano_Documento", {QStringLiteral("IdDocumento")})}});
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
                           {chave("IdEncWeb"),
                            zero("StatusEncWeb", Type::Integer), coluna("Registo", Type::Date)}});
}

}  // namespace documents
