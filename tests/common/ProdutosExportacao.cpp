// Central products for the export's tests.
#include "common/ProdutosExportacao.h"

#include "shell/KV2004RotinasBase.h"

namespace testsupport {

// Writes products and the rows around them, either one at a time, answering the new identifier, or
// in bulk with INSERT ... SELECT run by the server. The catalogue function uses the table's name
// to form the column names too: Familia gives CodFamilia, DescFamilia and IdFamilia. Catalogue
// rows come first when a product is to refer to them, and the stock and cost rows come after the
// products they copy from.
int gravaCatalogo(platform::Connection& cn, const QString& tabela, const QString& codigo) {
    return cn.scalar(QStringLiteral("INSERT INTO %1 (Cod%1, Desc%1) VALUES (?, ?) RETURNING Id%1").arg(tabela),
                     {codigo, QStringLiteral("Descrição ") + codigo})
        .toInt();
}

int gravaProdutoExportacao(platform::Connection& cn, const ProdutoExportacao& p) {
    // The reference is bound, so that it is stored exactly (an apostrophe stays one).
    const QString ref = p.RefProduto ? QStringLiteral("?") : QStringLiteral("NULL");
    // The list must match the text: one value when the reference is a ? mark, none when it is the
    // word NULL.
    QVariantList binds;
    if (p.RefProduto) binds << *p.RefProduto;
    // An empty flag becomes the word NULL, while 0 is written as the number, so the two stay
    // distinct.
    const QString flag = p.ExportProduto ? QString::number(*p.ExportProduto) : QStringLiteral("NULL");
    return cn
        .scalar(QStringLiteral("INSERT INTO Produto (RefProduto, ExportProduto, StockNegativo, IdFamilia, IdTipoProduto, IdMarca) "
                               "VALUES (%1, %2, %3, %4, %5, %6) RETURNING IdProduto")
                    .arg(ref, flag)
                    .arg(p.StockNegativo)
                    .arg(p.IdFamilia)
                    .arg(p.IdTipoProduto)
                    .arg(p.IdMarca),
                binds)
        .toInt();
}

// The server makes the numbers: prefix P with n = 3 gives P00001, P00002 and P00003, and n = 0
// inserts nothing. LPAD also cuts longer numbers to five characters, so references stay distinct
// only up to n = 99999.
void gravaProdutosSerie(platform::Connection& cn, const QString& prefixo, int n) {
    cn.execute(QStringLiteral("INSERT INTO Produto (RefProduto, ExportProduto) "
                              "SELECT %1 || LPAD(CAST(g AS TEXT), 5, '0'), 0 FROM generate_series(1, %2) AS g")
                   .arg(KV2004RotinasBase::TextoSQL(prefixo))
                   .arg(n));
}

void gravaProdutoPmc(platform::Connection& cn, int idProduto) {
    cn.execute(QStringLiteral("INSERT INTO ProdutoPmc (IdProduto) VALUES (?)"), {idProduto});
}

// Covers the products present at the time of the call, each with a stock of 10; products inserted
// later get no rows.
void gravaFichasProdutos(platform::Connection& cn, int idArmazem) {
    cn.execute(QStringLiteral("INSERT INTO ArmProd (IdProduto, IdArmazem, QtStockProduto, Registo, ControloData, ControloUser) "
                              "SELECT IdProduto, %1, 10, CURRENT_DATE, CURRENT_DATE, 'SYS' FROM Produto")
                   .arg(idArmazem));
    // Adds a cost row even for a product that gravaProdutoPmc has already given one.
    cn.execute(QStringLiteral("INSERT INTO ProdutoPmc (IdProduto) SELECT IdProduto FROM Produto"));
}

}  // namespace testsupport
