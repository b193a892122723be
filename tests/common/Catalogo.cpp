// Catalogue fixtures.
#include "common/Catalogo.h"

#include "shell/KV2004RotinasBase.h"

#include <QStringList>

namespace testsupport {

using KV2004RotinasBase::NumeroSQL;
using platform::Money;

// Writes catalogue rows through the caller's connection, from single rows up to one small shop
// made of them. Amounts pass through NumeroSQL and stand in the SQL text, while caller-supplied
// texts are bound to the ? marks. The helpers that create a product or a warehouse answer the id
// the database returned, and the rows that refer to them take that id as input, so the parent must
// be inserted first. gravaCatalogoLoja follows that order and keeps the ids in a CatalogoLoja. No
// transaction is opened or committed here, so that stays with the caller.
int gravaProdutoCatalogo(platform::Connection& cn, const ProdutoCatalogo& p) {
    // Texts bound; amounts written as the program writes them.
    const QString valores = QStringList{NumeroSQL(p.PvpProduto),     NumeroSQL(p.TIvaProduto),  NumeroSQL(p.DefQuantDocProduto),
                                        NumeroSQL(p.QtStockProduto), NumeroSQL(p.QtResProduto), NumeroSQL(p.QtExtProduto),
                                        NumeroSQL(p.PUCProduto),     NumeroSQL(p.PMCProduto)}
                                .join(QStringLiteral(", "));
    // These follow the order of the column list from IdFamilia to PapelariaProduto. Flags are
    // written as 1 or 0.
    QStringList inteiros{QString::number(p.IdFamilia), QString::number(p.IdTipoProduto), QString::number(p.ActivoProduto ? 1 : 0),
                         QString::number(p.ControlaStock ? 1 : 0), QString::number(p.PapelariaProduto ? 1 : 0)};
    // Completes the list with St1Produto to St4Produto, at most one of them set: PesoNaColuna 2
    // gives 0, 1, 0, 0. With 0, or a number outside 1 to 4, all four stay 0 and the product is not
    // sold by weight.
    for (int n = 1; n <= 4; ++n) inteiros << QString::number(p.PesoNaColuna == n ? 1 : 0);
    // The six ? marks take the six texts in the order of the first six columns; %1 brings the
    // eight amounts and %2 the nine whole numbers. A new column must go into the same place in the
    // column list and in its value list, or later values shift to the wrong column.
    return cn
        .scalar(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, UnidProduto, Obs1Produto, "
                               "TextoDocProduto, PvpProduto, TIvaProduto, DefQuantDocProduto, QtStockProduto, QtResProduto, "
                               "QtExtProduto, PUCProduto, PMCProduto, IdFamilia, IdTipoProduto, ActivoProduto, ControlaStock, "
                               "PapelariaProduto, St1Produto, St2Produto, St3Produto, St4Produto, Registo, ControloData, "
                               "ControloUser) VALUES (?, ?, ?, ?, ?, ?, %1, %2, CURRENT_DATE, CURRENT_DATE, 'SYS') "
                               "RETURNING IdProduto")
                    .arg(valores, inteiros.join(QStringLiteral(", "))),
                {p.RefProduto, p.DescProduto, p.CodBarraProduto, p.UnidProduto, p.Obs1Produto, p.TextoDocProduto})
        .toInt();
}

int gravaArmazem(platform::Connection& cn, const QString& codigo, const QString& descricao) {
    // Only the code and the name are given, so the other columns of the row take the table's
    // defaults.
    return cn.scalar(QStringLiteral("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES (?, ?) RETURNING IdArmazem"),
                     {codigo, descricao})
        .toInt();
}

// Both ids must come from rows already written. The quantities and the price here belong to this
// warehouse alone: nothing is added to the product card, so a test that needs both to agree sets
// both.
void gravaArmProdCatalogo(platform::Connection& cn, const ArmProdCatalogo& a) {
    cn.execute(QStringLiteral("INSERT INTO ArmProd (IdArmazem, IdProduto, QtStockProduto, QtResProduto, QtExtProduto, "
                              "PvpProduto, Registo, ControloData, ControloUser) VALUES (?, ?, %1, %2, %3, %4, CURRENT_DATE, "
                              "CURRENT_DATE, 'SYS')")
                   .arg(NumeroSQL(a.QtStockProduto), NumeroSQL(a.QtResProduto), NumeroSQL(a.QtExtProduto), NumeroSQL(a.PvpProduto)),
               {a.IdArmazem, a.IdProduto});
}

void gravaCodigoFornecedor(platform::Connection& cn, int idFornecedor, int idProduto, const QString& codigo,
                           const QString& descricao) {
    // IdFornecedor holds the supplier's IdEntidade, the key that gravaCatalogoLoja gets back from
    // the Fornecedor insert.
    cn.execute(QStringLiteral("INSERT INTO FornecedorProduto (IdFornecedor, IdProduto, CodArtForn, DescArtForn, Registo, "
                              "ControloData, ControloUser) VALUES (?, ?, ?, ?, CURRENT_DATE, CURRENT_DATE, 'SYS')"),
               {idFornecedor, idProduto, codigo, descricao});
}

void gravaCodigoBarras(platform::Connection& cn, int idProduto, const QString& codigo, Money quantidade,
                       const QString& unidade) {
    // The quantity is third among the values but is written into the text through %1, so the bound
    // list skips it: product, code, then unit.
    cn.execute(QStringLiteral("INSERT INTO ProdutoCodBar (IdProduto, CodBarProduto, QtProduto, UniBarProduto) "
                              "VALUES (?, ?, %1, ?)")
                   .arg(NumeroSQL(quantidade)),
               {idProduto, codigo, unidade});
}

// Builds the shop from the outside in: warehouses, family and supplier first, then each product
// card followed by the rows that need its id. Moving a dependent row above its card would write it
// with id 0, the initial value in CatalogoLoja.
CatalogoLoja gravaCatalogoLoja(platform::Connection& cn) {
    CatalogoLoja c;
    c.Loja = gravaArmazem(cn, QStringLiteral("LJ"), QStringLiteral("Loja da Baixa"));
    c.Armazem = gravaArmazem(cn, QStringLiteral("AG"), QStringLiteral("Armazém Geral"));
    c.Familia = cn.scalar(QStringLiteral("INSERT INTO Familia (CodFamilia, DescFamilia) VALUES ('BEB', 'Bebidas') "
                                         "RETURNING IdFamilia"))
                    .toInt();
    c.Fornecedor = cn.scalar(QStringLiteral("INSERT INTO Fornecedor (CodEntidade, NomeEntidade) VALUES ('F001', "
                                            "'Distribuidora Atlântico, Lda') "
                                            "RETURNING IdEntidade"))
                       .toInt();

    // The card and the shop's row differ on purpose of telling them apart: 12 in stock at 0.65 on
    // the card, 10 at 0.70 in the shop. A result shows which of the two was read.
    ProdutoCatalogo agua;
    agua.RefProduto = QStringLiteral("AGUA15");
    agua.DescProduto = QStringLiteral("Água mineral 1,5 L");
    agua.CodBarraProduto = QStringLiteral("5601234000017");
    agua.PvpProduto = Money::parse(QStringLiteral("0.65"));
    // Water is the only product given a family; the others keep IdFamilia 0, so a search by "BEB"
    // should match this one alone.
    agua.IdFamilia = c.Familia;
    agua.QtStockProduto = Money::fromInt(12);
    agua.Obs1Produto = QStringLiteral("Manter em local fresco");
    c.Agua = gravaProdutoCatalogo(cn, agua);
    // The values follow the member order of ArmProdCatalogo: warehouse, product, stock 10,
    // reserved 3, external 2, own price 0.70.
    gravaArmProdCatalogo(cn, {c.Loja, c.Agua, Money::fromInt(10), Money::fromInt(3), Money::fromInt(2), Money::parse(QStringLiteral("0.70"))});
    gravaCodigoBarras(cn, c.Agua, QStringLiteral("5601234000666"), Money::fromInt(6), QStringLiteral("PK6"));

    ProdutoCatalogo queijo;
    queijo.RefProduto = QStringLiteral("QUEIJO");
    queijo.DescProduto = QStringLiteral("Queijo da Serra");
    queijo.CodBarraProduto = QStringLiteral("2900123");
    queijo.UnidProduto = QStringLiteral("KG");
    queijo.PvpProduto = Money::parse(QStringLiteral("18.90"));
    queijo.TIvaProduto = Money::fromInt(6);
    // Sets St2Produto and leaves the other three flags at 0, so the cheese counts as sold by
    // weight only where the second flag is read.
    queijo.PesoNaColuna = 2;
    queijo.QtStockProduto = Money::parse(QStringLiteral("7.250"));
    c.Queijo = gravaProdutoCatalogo(cn, queijo);
    // The card and the shop both hold 7.250, a fractional quantity. The three Money() values leave
    // reserved, external and own price unset.
    gravaArmProdCatalogo(cn, {c.Loja, c.Queijo, Money::parse(QStringLiteral("7.250")), Money(), Money(), Money()});

    ProdutoCatalogo cafe;
    cafe.RefProduto = QStringLiteral("CAFE");
    cafe.DescProduto = QStringLiteral("Café moído 250 g");
    cafe.CodBarraProduto = QStringLiteral("5601234000031");
    cafe.PvpProduto = Money::parse(QStringLiteral("3.49"));
    cafe.QtStockProduto = Money::fromInt(40);
    c.Cafe = gravaProdutoCatalogo(cn, cafe);
    // The coffee gets a row in the back store and none in the shop, so a search that joins on the
    // shop's ArmProd rows does not find it.
    gravaArmProdCatalogo(cn, {c.Armazem, c.Cafe, Money::fromInt(40), Money(), Money(), Money()});
    gravaCodigoFornecedor(cn, c.Fornecedor, c.Cafe, QStringLiteral("FC-900"), QStringLiteral("CAFE MOIDO 250G"));

    ProdutoCatalogo velho;
    velho.RefProduto = QStringLiteral("VELHO");
    velho.DescProduto = QStringLiteral("Sumo de laranja (descontinuado)");
    velho.CodBarraProduto = QStringLiteral("5601234000024");
    // The card is written with ActivoProduto 0 but still gets a barcode and a shop row with 4 in
    // stock, so only the flag sets it apart from products on sale.
    velho.ActivoProduto = false;
    c.Velho = gravaProdutoCatalogo(cn, velho);
    gravaArmProdCatalogo(cn, {c.Loja, c.Velho, Money::fromInt(4), Money(), Money(), Money()});
    return c;
}

}  // namespace testsupport
