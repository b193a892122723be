// The product record without a database: its defaults, its computed properties and the failure
// protocol of a preparation without a connection.
#include "catalogue/clsProduto.h"
#include "clsProdutoTeste.h"
#include "common/Dinheiro.h"

#include <gtest/gtest.h>

using catalogue::clsProduto;
using catalogue::clsProdutoTeste;
using platform::Money;
using testsupport::M;

// Only a default-constructed record is touched here, and it is read through its accessors, so
// defaults that a getter computes are covered along with the stored ones.
TEST(Produto, ANewRecordHoldsNoProductAndNoOptions) {
    clsProduto p;
    EXPECT_EQ(p.Preco(0), Money());
    EXPECT_EQ(p.IvaInc(0), 0);
    EXPECT_EQ(p.GetOBS1(), QString());
    EXPECT_EQ(p.GetOBS2(), QString());
    EXPECT_FALSE(p.TemFiltroDocumento());
    EXPECT_FALSE(p.Papelaria());
    EXPECT_FALSE(p.UsaPUV());
    EXPECT_FALSE(p.DadosLidos);
    EXPECT_FALSE(p.EnableEvent);
    EXPECT_FALSE(p.UsoTeste);
    EXPECT_FALSE(p.TimeOut);
    EXPECT_FALSE(p.Erro());
    EXPECT_EQ(p.Armazem(), 0);
    EXPECT_EQ(p.FornecedorID(), 0);
    EXPECT_EQ(p.MolduraTp(), 0);
    EXPECT_EQ(p.MolduraMinimo(), Money());
    EXPECT_EQ(p.QtDefault(), Money());
    EXPECT_EQ(p.unidade(), QString());
    EXPECT_EQ(p.AdoCn, nullptr);
    EXPECT_FALSE(p.cmdProdutoRef().isPrepared());
}

// Whitespace alone counts as no filter, tabs included, so the test for a filter has to look past
// blanks instead of asking whether the string is empty.
TEST(Produto, AFilterOfSpacesIsNoFilter) {
    const struct {
        const char* filtro;
        bool tem;
    } casos[] = {{"", false}, {"   ", false}, {"\t ", false}, {" AND P.IdFamilia = 3 ", true}};
    for (const auto& c : casos) {
        clsProduto p;
        p.FiltroDocumento = QString::fromLatin1(c.filtro);
        EXPECT_EQ(p.TemFiltroDocumento(), c.tem) << c.filtro;
    }
}

// The setter runs while Recolha is 2, yet the flag shows up once Recolha becomes 1. UsaPUV()
// therefore combines both when it is read, and the order in which the caller sets them does not
// matter.
TEST(Produto, TheLastSalePriceCountsOnlyOnASale) {
    clsProduto p;
    p.Recolha = 2;
    p.setUsaPUV(true);
    EXPECT_FALSE(p.UsaPUV());
    p.Recolha = 1;
    EXPECT_TRUE(p.UsaPUV());
    p.Recolha = 3;
    EXPECT_FALSE(p.UsaPUV());
    p.Recolha = 1;
    p.setUsaPUV(false);
    EXPECT_FALSE(p.UsaPUV());
}

// Papelaria() is masked by the batch flag, not overwritten by it: clearing IgnoraLotes brings back
// the value set earlier without setting it again.
TEST(Produto, APeriodicalAsksNoEditionWhenTheDocumentTypeIgnoresBatches) {
    clsProduto p;
    p.setPapelaria(true);
    EXPECT_TRUE(p.Papelaria());
    p.setIgnoraLotes(true);
    EXPECT_FALSE(p.Papelaria());
    p.setIgnoraLotes(false);
    EXPECT_TRUE(p.Papelaria());
}

// The texts are held whatever PuxaOBS says; the switch is applied when they are read, so turning
// it on later is enough.
TEST(Produto, ObservationsReachTheLineOnlyWhenAsked) {
    clsProduto p;
    clsProdutoTeste::observacoes(p, QStringLiteral("Frágil"), QStringLiteral("Entregar de manhã"));
    EXPECT_EQ(p.GetOBS1(), QString());
    p.PuxaOBS = true;
    EXPECT_EQ(p.GetOBS1(), QStringLiteral("Frágil"));
    EXPECT_EQ(p.GetOBS2(), QStringLiteral("Entregar de manhã"));
}

// Line numbers start at 1: index 1 gives the first entry of the list, and 0 is out of range just
// like -1 and 3.
TEST(Produto, ALineOfTheDocumentTextOutOfRangeIsEmpty) {
    clsProduto p;
    clsProdutoTeste::textoDocumento(p, {QStringLiteral("Garantia de 2 anos"), QStringLiteral("Assistência em Lisboa")});
    const struct {
        int indice;
        const char* texto;
    } casos[] = {{-1, ""}, {0, ""}, {1, "Garantia de 2 anos"}, {2, "Assistência em Lisboa"}, {3, ""}};
    for (const auto& c : casos) EXPECT_EQ(p.DescDocLinha(c.indice), QString::fromUtf8(c.texto)) << c.indice;
    // A count above the lines held never reads past them.
    p.DescDocNumLinhas = 5;
    // Index 4 is within the declared count of 5 but beyond the two lines held, so the count alone
    // cannot serve as the bound.
    EXPECT_EQ(p.DescDocLinha(4), QString());
}

TEST(Produto, AnExtraBarcodesQuantityAndUnitOverrideTheProducts) {
    clsProduto p;
    p.setQtDefault(M("1"));
    p.setunidade(QStringLiteral("UN"));
    // The product's own 1 UN stays stored underneath; the getters prefer the barcode's 6 PK6 while
    // CodBarTabela is set.
    clsProdutoTeste::achadoPorCodigoBarras(p, M("6"), QStringLiteral("PK6"));
    EXPECT_EQ(p.QtDefault(), M("6"));
    EXPECT_EQ(p.unidade(), QStringLiteral("PK6"));

    // A barcode without a unit of its own keeps the product's.
    clsProdutoTeste::achadoPorCodigoBarras(p, M("6"), QString());
    EXPECT_EQ(p.QtDefault(), M("6"));
    EXPECT_EQ(p.unidade(), QStringLiteral("UN"));

    // By a weight barcode the quantity is the weight read from the code.
    p.setQtDefault(M("1.25"));
    // The barcode's quantity of 1 must lose to the 1.25 already in the record, while its unit KG
    // still wins: the weight flag affects the quantity only.
    clsProdutoTeste::achadoPorCodigoBarras(p, M("1"), QStringLiteral("KG"), true);
    EXPECT_EQ(p.QtDefault(), M("1.25"));
    EXPECT_EQ(p.unidade(), QStringLiteral("KG"));
}

TEST(Produto, OnlyTheEightPriceSlotsAreRead) {
    clsProduto p;
    // Nine slots are filled with 10 to 18, so slot 8 really holds 18. Reading it must still give
    // zero, which shows that the getter limits the index itself.
    for (int i = 0; i <= 8; ++i) clsProdutoTeste::preco(p, i, Money::fromInt(10 + i), 1);
    EXPECT_EQ(p.Preco(0), M("10"));
    EXPECT_EQ(p.Preco(7), M("17"));
    EXPECT_EQ(p.IvaInc(7), 1);
    // Both neighbours of the valid range 0 to 7 are tried, and one index further; each gives a
    // zero price and a zero tax flag instead of failing.
    for (int i : {-1, 8, 9}) {
        EXPECT_EQ(p.Preco(i), Money()) << i;
        EXPECT_EQ(p.IvaInc(i), 0) << i;
    }
}

TEST(Produto, TheWeightColumnFollowsTheDocumentTypesFlag) {
    const struct {
        short indice;
        const char* coluna;
    } casos[] = {{0, "0 AS ComPeso"}, {1, "P.St1Produto AS ComPeso"}, {4, "P.St4Produto AS ComPeso"}, {5, "0 AS ComPeso"}, {-1, "0 AS ComPeso"}};
    // 1 and 4 are the ends of the range that names a column. 0, 5 and -1 fall outside it and
    // select the constant 0, so the query has a ComPeso column in either case.
    for (const auto& c : casos) {
        clsProduto p;
        p.setIndicePeso(c.indice);
        p.PrepararComandos();  // fails without a connection, after choosing the column
        EXPECT_EQ(clsProdutoTeste::colunaComPeso(p), QString::fromLatin1(c.coluna)) << c.indice;
        // The SQL text can be built without a connection, so the column chosen above is also
        // checked where it ends up.
        EXPECT_TRUE(p.MontarSQLProduto(0).contains(QString::fromLatin1(c.coluna))) << c.indice;
    }
}

// The stored state is the same with events on or off; EnableEvent decides only whether OnErro is
// called.
TEST(Produto, PreparingWithoutAConnectionFailsThroughTheProtocol) {
    for (bool evento : {false, true}) {
        clsProduto p;
        p.EnableEvent = evento;
        int avisos = 0;
        QString descricao, mensagem;
        p.OnErro = [&](QString& d, QString& m) {
            ++avisos;
            descricao = d;
            mensagem = m;
        };
        // Setting the warehouse triggers the preparation, which fails because AdoCn is still null.
        p.setArmazem(4);
        EXPECT_EQ(p.Armazem(), 4);  // the value stays stored
        EXPECT_TRUE(p.TimeOut);
        // This failure is reported through TimeOut and MsgErro(), while Erro() stays false; a
        // caller that tests Erro() alone would miss it.
        EXPECT_FALSE(p.Erro());
        EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha a preparar pesquisa de produtos"));
        EXPECT_EQ(avisos, evento ? 1 : 0);
        if (evento) {
            EXPECT_FALSE(descricao.isEmpty());
            EXPECT_EQ(mensagem, p.MsgErro());
        }
        EXPECT_FALSE(p.cmdProdutoID().isPrepared());
    }
}

TEST(Produto, StockExpressionsNameTheWarehouseRowWithPAndTheCardWithO) {
    clsProduto p;
    const QString padrao = p.MontarSQLProduto(0);
    EXPECT_TRUE(padrao.contains(QStringLiteral("(PA.QtStockProduto - PA.QtResProduto - PA.QtExtProduto ) AS QtDisponivel ")));
    EXPECT_TRUE(padrao.contains(QStringLiteral("(PA.QtStockProduto) AS QtExiste ")));
    // Upper and lower case prefixes are mixed on purpose. P becomes PA and O becomes P, and a PA
    // already there must stay as it is. Turning O into P before P into PA would send the card's
    // columns to the warehouse row.
    p.setST_Disponivel(QStringLiteral("O.QtStockProduto - p.QtResProduto - PA.QtExtProduto - o.QtResProduto"));
    p.setST_Existencia(QStringLiteral("P.QtStockProduto"));
    const QString s = p.MontarSQLProdutoArmazem();
    EXPECT_TRUE(s.contains(QStringLiteral("(P.QtStockProduto - PA.QtResProduto - PA.QtExtProduto - P.QtResProduto) AS QtDisponivel ")))
        << qPrintable(s);
    EXPECT_TRUE(s.contains(QStringLiteral("(PA.QtStockProduto) AS QtExiste ")));
}
