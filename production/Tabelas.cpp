// Production's tables in the schema registry, which older company databases receive through
// their numbered upgrades.
#include "production/Tabelas.h"

#include "shell/Schema.h"

namespace production {

namespace {

// The columns added to a registered table, also named in the upgrade.
void acrescenta(schema::Upgrade& u, const char* tabela, const schema::Colunas& c) {
    const QString t = QString::fromLatin1(tabela);
    schema::extendTable(t, c.lista(), {});
    for (const schema::Column& coluna : c.lista()) u.columns.append({t, coluna.name});
}

// The product's area and volume per unit, from which a generated production document's totals
// take their area and volume (the weight per unit is the catalogue's).
void registaDocumentosProducao() {
    schema::Upgrade u{8, QStringLiteral("Documentos de produção: área e volume dos produtos")};
    schema::Colunas produto;
    produto.valores({"DimYProduto", "DimZProduto"});
    acrescenta(u, "Produto", produto);
    schema::registerUpgrade(u);
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    registaDocumentosProducao();
}

}  // namespace production
