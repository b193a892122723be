// The load of a product found for a document line: the sale prices from the card or the
// warehouse schemes, the VAT rate at the line's date, the supplier's prices of a purchase, the
// associated product, the default quantity, the document text in lines, the average cost at
// the date, the discounts and the seller's commission, and the edition of a periodical.
#include "catalogue/clsProduto.h"
#include "clsProdutoTeste.h"
#include "common/Catalogo.h"
#include "common/Dinheiro.h"
#include "common/EntidadesTeste.h"
#include "common/MovimentosStock.h"
#include "common/PrecosEspeciais.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"

using catalogue::clsProduto;
using catalogue::clsProdutoTeste;
using platform::Money;
using testsupport::M;

namespace {

class CargaProduto : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        loja = testsupport::gravaCatalogoLoja(cn);
        p.AdoCn = &cn;
        p.Recolha = 1;
        p.VendaCliente = true;
        p.DataMov = QDate(2026, 12, 14);
        p.EnableEvent = true;
        p.OnErro = [this](QString& descricao, QString& msg) { erros.append(msg + QStringLiteral(" | ") + descricao); };
        ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    }
    // A purchase line from the shop's supplier.
    void compra() {
        p.Recolha = 2;
        p.VendaCliente = false;
        p.setFornecedorID(loja.Fornecedor);
    }
    testsupport::RecordingPresenter ecra;
    testsupport::CatalogoLoja loja;
    clsProduto p;
    QStringList erros;
    testsupport::Repor<QString> formato{Config().PvpFormato, QStringLiteral("#,##0.00")};
};
VELMORA_PG_TEST(CargaProduto);

TEST_P(CargaProduto, AWarehouseSchemeCodeNamesTheCardPriceAndItsVatForm) {
    // Card prices: 0 the water's 0.65 without VAT, 1 is 12.30 with VAT, 2 is 10.00 without,
    // 3 is 0.25 without; the water's rate is 23 %.
    cn.execute("UPDATE Produto SET Pvp1Produto = 12.30, PvpIvaInc1 = 1, Pvp2Produto = 10, Pvp3Produto = 0.25 WHERE IdProduto = ?",
               {loja.Agua});
    cn.execute("UPDATE ArmProd SET UsaPvpArmazem = 1 WHERE IdArmazem = ? AND IdProduto = ?", {loja.Loja, loja.Agua});
    p.setArmazem(loja.Loja);
    struct Caso {
        int codigo;
        const char* preco;
    } casos[] = {
        {12, "12.30"},  // price 2 with VAT
        {2, "10.00"},   // price 2 as it is
        {7, "0"},       // no price 7
        {17, "0"},
        {1, "10.00"},   // price 1 without its VAT
        {11, "12.30"},  // price 1 as it is
        {13, "0.31"},   // 0.3075 to two decimals
        {0, "0.65"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        cn.execute("UPDATE ArmProd SET OrigPvp2 = ? WHERE IdArmazem = ? AND IdProduto = ?", {c.codigo, loja.Loja, loja.Agua});
        ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
        EXPECT_EQ(p.Preco(2), M(c.preco));
        EXPECT_EQ(p.Pvp2, M(c.preco));
    }
    // A tie goes to the even cent: 0.25 at 6 % is 0.265.
    cn.execute("UPDATE Produto SET TIvaProduto = 6 WHERE IdProduto = ?", {loja.Agua});
    cn.execute("UPDATE ArmProd SET OrigPvp2 = 13 WHERE IdArmazem = ? AND IdProduto = ?", {loja.Loja, loja.Agua});
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.Preco(2), M("0.26"));
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('\n')));
}

TEST_P(CargaProduto, TheFirstSwitchOnDecidesAndMinusOneCountsAsOff) {
    cn.execute("UPDATE Produto SET Pvp2Produto = 10 WHERE IdProduto = ?", {loja.Agua});
    cn.execute("UPDATE Armazem SET IgualPvp = 12, IvaPvp = 1 WHERE IdArmazem = ?", {loja.Loja});
    cn.execute("UPDATE ArmProd SET OrigPvp = 2, PvpIvaInc = 0 WHERE IdArmazem = ? AND IdProduto = ?", {loja.Loja, loja.Agua});
    p.setArmazem(loja.Loja);
    struct Caso {
        int directo, esquemaProduto, esquemaArmazem;
        const char* preco;
        short iva;
    } casos[] = {
        {1, 1, 1, "0.70", 0},     // the warehouse row's own price
        {-1, 1, 1, "10.00", 0},   // the row's scheme, code 2
        {0, -1, 1, "12.30", 1},   // the warehouse's scheme, code 12, its VAT flag
        {-1, -1, -1, "0.65", 0},  // the card
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        cn.execute("UPDATE ArmProd SET UsaPvpDirecto = ?, UsaPvpArmazem = ? WHERE IdArmazem = ? AND IdProduto = ?",
                   {c.directo, c.esquemaProduto, loja.Loja, loja.Agua});
        cn.execute("UPDATE Armazem SET UsaPrArmazem = ? WHERE IdArmazem = ?", {c.esquemaArmazem, loja.Loja});
        ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
        EXPECT_EQ(p.Preco(0), M(c.preco));
        EXPECT_EQ(p.IvaInc(0), c.iva);
    }
}

TEST_P(CargaProduto, TheVatRateIsTheOneInForceAtTheLinesDate) {
    cn.execute("UPDATE Produto SET TIvaProduto = 23, TxIvaOld = 21, DtTxIva = '2011-01-01', UsaTxIvaCmpProduto = 1, "
               "TIVACmpProduto = 13, TxIvaOldCmp = 6, DtTxIvaCmp = '2011-01-01' WHERE IdProduto = ?",
               {loja.Cafe});
    struct Caso {
        const char* nome;
        bool compra;
        QDate data;
        const char* taxa;
    } casos[] = {
        {"sale, the day before", false, QDate(2010, 12, 31), "21"},
        {"sale, the day of the change", false, QDate(2011, 1, 1), "23"},
        {"purchase, the day before", true, QDate(2010, 12, 31), "6"},
        {"purchase, later", true, QDate(2026, 12, 14), "13"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.compra) compra();
        p.DataMov = c.data;
        ASSERT_TRUE(p.PesquisaID(loja.Cafe));
        EXPECT_EQ(p.TaxaIva, M(c.taxa));
    }
    // Without a date of change the current rate always counts.
    cn.execute("UPDATE Produto SET DtTxIva = NULL, UsaTxIvaCmpProduto = 0 WHERE IdProduto = ?", {loja.Cafe});
    p.DataMov = QDate(2010, 12, 31);
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.TaxaIva, M("23"));
}

TEST_P(CargaProduto, APurchaseTakesTheSuppliersPricesWithThePurchaseVat) {
    cn.execute("UPDATE FornecedorProduto SET PVPArtForn = 100, PUCArtForn = 80, PUCArtFornSemDesc = 90, DescUltArtForn = 10, "
               "Desc2UltArtForn = 2, PUCIvaIncArtForn = 0 WHERE IdFornecedor = ? AND IdProduto = ?",
               {loja.Fornecedor, loja.Cafe});
    cn.execute("UPDATE Produto SET IvaIncCmpProduto = 1, PUCProduto = 81, PMCProduto = 79 WHERE IdProduto = ?", {loja.Cafe});
    compra();
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.PVPFornecedor, M("100"));
    EXPECT_EQ(p.Preco(4), M("123"));
    EXPECT_EQ(p.PUCFornecedor, M("80"));
    EXPECT_EQ(p.Preco(5), M("98.4"));
    EXPECT_EQ(p.PUCFornecedorSemDesc, M("90"));
    EXPECT_EQ(p.Preco(8), Money());  // held, never read
    EXPECT_EQ(p.Desconto1Forn, M("10"));
    EXPECT_EQ(p.Desconto2Forn, M("2"));
    EXPECT_EQ(p.Preco(6), M("81"));
    EXPECT_EQ(p.Preco(7), M("79"));
    for (int slot : {4, 5, 6, 7}) EXPECT_EQ(p.IvaInc(slot), 1) << slot;

    // A cost recorded with VAT is the cost before discounts, as it is.
    cn.execute("UPDATE FornecedorProduto SET PUCIvaIncArtForn = 1 WHERE IdFornecedor = ?", {loja.Fornecedor});
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.PUCFornecedor, M("90"));
    EXPECT_EQ(p.Preco(5), M("90"));

    // Prices without the purchase VAT stay as the supplier gave them.
    cn.execute("UPDATE Produto SET IvaIncCmpProduto = 0 WHERE IdProduto = ?", {loja.Cafe});
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.Preco(4), M("100"));
    EXPECT_EQ(p.IvaInc(4), 0);

    // A product the supplier has no card for: no supplier prices.
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.Preco(4), Money());
    EXPECT_EQ(p.Preco(5), Money());
    EXPECT_EQ(p.Desconto1Forn, Money());
    // Nor on a sale.
    p.Recolha = 1;
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.Preco(4), Money());
}

TEST_P(CargaProduto, AnEmptyLineTakesTheDefaultQuantityElseOne) {
    cn.execute("UPDATE Produto SET DefQuantDocProduto = 6 WHERE IdProduto = ?", {loja.Agua});
    cn.execute("UPDATE Produto SET DefQuantDocProduto = 0 WHERE IdProduto = ?", {loja.Cafe});
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.QtLinDocumento, M("6"));
    p.QtLinDocumento = Money();
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.QtLinDocumento, M("1"));
    // A quantity typed on the line stays.
    p.QtLinDocumento = M("3");
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.QtLinDocumento, M("3"));
}

TEST_P(CargaProduto, TheAssociatedProductGoesWithASaleLineWhileItExists) {
    // The water carries the deposit of its bottle: the coffee card stands in for it here.
    cn.execute("UPDATE Produto SET IdAssProduto = ?, QtAssProduto = 2 WHERE IdProduto = ?", {loja.Cafe, loja.Agua});
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.IdAssociado, loja.Cafe);
    EXPECT_EQ(p.RefAssociada, QStringLiteral("CAFE"));
    EXPECT_EQ(p.PVPAssociado, M("3.49"));
    EXPECT_EQ(p.QtAssociada, M("2"));
    cn.execute("UPDATE Produto SET IdAssProduto = 999999 WHERE IdProduto = ?", {loja.Agua});
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.IdAssociado, 0);
    EXPECT_EQ(p.QtAssociada, Money());
}

TEST_P(CargaProduto, TheDocumentTextIsCutIntoLinesOfFiftyCharacters) {
    const QString crlf = QStringLiteral("\r\n");
    const QString sessenta = QString(29, QLatin1Char('a')) + QLatin1Char(' ') + QString(30, QLatin1Char('b'));
    struct Caso {
        const char* nome;
        QString texto;
        QStringList linhas;  // the lines counted
    } casos[] = {
        {"120 letters without a space", QString(120, QLatin1Char('x')), {QString(120, QLatin1Char('x'))}},
        {"two CR LF pairs between words", QStringLiteral("Garrafa") + crlf + crlf + QStringLiteral("retornável"),
         {QStringLiteral("Garrafa"), QStringLiteral("retornável")}},
        {"blank lines at the end", QStringLiteral("Tara") + crlf + QStringLiteral("   ") + crlf + QStringLiteral("  "),
         {QStringLiteral("Tara")}},
        {"only space at 30", sessenta, {QString(29, QLatin1Char('a')), QString(30, QLatin1Char('b'))}},
        {"a cut before a line break keeps its space", QString(45, QLatin1Char('c')) + QStringLiteral(" dddddddddd") + crlf + QStringLiteral("e"),
         {QString(45, QLatin1Char('c')) + QLatin1Char(' '), QStringLiteral("dddddddddd"), QStringLiteral("e")}},
        {"a space at the 51st character", QString(50, QLatin1Char('f')) + QStringLiteral(" gg"),
         {QString(50, QLatin1Char('f')), QStringLiteral("gg")}},
        {"only spaces keep line 1", QStringLiteral("   "), {QStringLiteral("   ")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsProdutoTeste::dividirTextoDoc(p, c.texto);
        ASSERT_EQ(p.DescDocNumLinhas, c.linhas.size());
        for (int i = 0; i < c.linhas.size(); ++i) EXPECT_EQ(p.DescDocLinha(i + 1), c.linhas[i]) << i;
    }

    // Through the load: the product's text when it is used, nothing otherwise.
    cn.execute("UPDATE Produto SET UsaDescProduto = 1, TextoDocProduto = ? WHERE IdProduto = ?", {sessenta, loja.Agua});
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_TRUE(p.DescDocUsa);
    EXPECT_EQ(p.DescDocNumLinhas, 2);
    cn.execute("UPDATE Produto SET UsaDescProduto = 0 WHERE IdProduto = ?", {loja.Agua});
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_FALSE(p.DescDocUsa);
    EXPECT_EQ(p.DescDocNumLinhas, 0);
    EXPECT_EQ(p.DescDocLinha(1), QString());
}

TEST_P(CargaProduto, TheAverageCostAtTheDateReplacesTheCardsWhenAsked) {
    testsupport::Repor<QString> controlo(Config().PmcData, QStringLiteral("2026-01-01"));
    testsupport::Repor<QString> custo(Config().PrFinFormato, QStringLiteral("#,##0.0000"));
    cn.execute("UPDATE Produto SET PMCProduto = 0.40 WHERE IdProduto = ?", {loja.Agua});
    testsupport::gravaSaldoPmc(cn, loja.Agua, QDate(2025, 12, 31), M("100"), M("25"), M("0.25"));
    testsupport::MovimentoTeste entrada;
    entrada.IdProduto = loja.Agua;
    entrada.TipoEntMov = 2;
    entrada.TipoOpMov = 2;
    entrada.QtInMov = M("100");
    entrada.ValInMov = M("35");
    entrada.IdDocValMov = 1;
    entrada.DataMov = QStringLiteral("2026-06-01");
    testsupport::gravaMovimento(cn, entrada);

    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.PMC, M("0.40"));
    // 100 at 0.25 on the control date's eve and 100 bought for 35 since.
    p.PMCOnLine = true;
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.PMC, M("0.3"));
    EXPECT_EQ(p.Preco(7), M("0.3"));

    // Its failure is reported and the load goes on with the cost it had.
    cn.execute("UPDATE Produto SET PMCProduto = 0.99 WHERE IdProduto = ?", {loja.Agua});
    cn.execute("ALTER TABLE ProdutoPmc RENAME COLUMN PmcIni TO PmcAntigo");
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_TRUE(p.DadosLidos);
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao processar PMC à data"));
    EXPECT_EQ(p.Preco(7), M("0.3"));
    EXPECT_EQ(p.Preco(0), M("0.65"));
}

TEST_P(CargaProduto, ASaleLineGetsItsDiscountsAndTheSellersCommission) {
    const int cliente = testsupport::criaEntidade(cn, QStringLiteral("Cliente"));
    testsupport::gravaPrecoCliente(cn, loja.Agua, cliente, Money(), M("5"), Money(), M("0.55"));
    testsupport::gravaComissao(cn, 1, 0, 1, M("1.5"));
    p.ClienteID = cliente;
    p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V1"), M("2"), 2, 1);
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.Preco(0), M("0.65"));
    EXPECT_EQ(p.PvpEspecial, M("0.55"));
    EXPECT_EQ(p.Desc1Especial, M("5"));
    EXPECT_EQ(p.Comissao, M("3.5"));
    // A purchase of the same product earns no commission and asks no special price.
    compra();
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.PvpEspecial, Money());
    EXPECT_EQ(p.Comissao, Money());
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('\n')));
}

TEST_P(CargaProduto, AFailingPriceLoadIsReportedAndTheDiscountsStillRun) {
    // A card row handed in by the caller for a company with warehouses is priced by the
    // warehouse schemes, whose columns it lacks.
    const auto linhas = p.cmdProdutoID().select({loja.Agua});
    ASSERT_EQ(linhas.size(), 1u);
    testsupport::Repor<bool> armazens(Config().TemArmazens, true);
    p.Desconto1BaseCliente = M("4");
    ASSERT_TRUE(p.LoadDadosLinhaExterna(linhas));
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha carregar preços por armazem"));
    EXPECT_FALSE(p.TimeOut);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.Desc1Especial, M("4"));
}

TEST_P(CargaProduto, APeriodicalsRequestCarriesItsSettingsAndTheAnswerIsKept) {
    testsupport::ProdutoCatalogo jornal;
    jornal.RefProduto = QStringLiteral("SEMANARIO");
    jornal.DescProduto = QStringLiteral("Semanário Regional");
    jornal.PapelariaProduto = true;
    const int id = testsupport::gravaProdutoCatalogo(cn, jornal);
    cn.execute("UPDATE Produto SET TipoPeriodProduto = 2, FreqPeriodProduto = 1, TamPeriodProduto = 4, DiaPeriodProduto = 2, "
               "SeqPeriodProduto = 1, DevPeriodProduto = 1 WHERE IdProduto = ?",
               {id});
    ecra.respostaLote = {true, 52, QStringLiteral("0052")};
    ASSERT_TRUE(p.PesquisaID(id, true));
    ASSERT_EQ(ecra.pedidosLote.size(), 1);
    const shell::PedidoLote& pedido = ecra.pedidosLote[0];
    EXPECT_EQ(pedido.ID, id);
    EXPECT_EQ(pedido.Designacao, QStringLiteral("Semanário Regional"));
    EXPECT_EQ(pedido.DataMov, QDate(2026, 12, 14));
    EXPECT_EQ(pedido.AdoCn, &cn);
    EXPECT_EQ(pedido.LoteFreq, 1);
    EXPECT_EQ(pedido.LoteFreqTam, 4);
    EXPECT_TRUE(pedido.LoteFreqSeq);
    EXPECT_TRUE(pedido.LoteFreqDev);
    EXPECT_EQ(p.LoteID, 52);
    EXPECT_EQ(p.LoteCodigo, QStringLiteral("0052"));

    ecra.respostaLote = {};
    EXPECT_FALSE(p.PesquisaID(id, true));
    EXPECT_EQ(p.LoteID, 0);
    EXPECT_EQ(p.LoteCodigo, QString());
}

}  // namespace

namespace {

// The base discounts: the family's, rounded to whole percentages (halves to the even one), when
// the product takes its family's; else the product's own, as they are.
TEST_P(CargaProduto, TheBaseDiscountsComeFromTheFamilyWhenTheProductTakesThemElseItsOwn) {
    cn.execute("UPDATE Familia SET DescontoFamilia = 12.6, D2Familia = 2.5, ClasseDescFamilia = 4 WHERE IdFamilia = ?",
               {loja.Familia});
    cn.execute("UPDATE Produto SET DescBaseProduto = 7.25, D2BaseProduto = 1.5, TipoDescProduto = 3 WHERE IdProduto = ?",
               {loja.Agua});
    struct Caso {
        const char* nome;
        int familia;
        int daFamilia;
        const char *f1, *f2;
        short classeFamilia;
        const char *p1, *p2;
    } casos[] = {
        {"the family's", loja.Familia, 1, "13", "2", 4, "0", "0"},
        {"the product's own", loja.Familia, 0, "0", "0", 0, "7.25", "1.5"},
        {"no family: the product's own", 0, 1, "0", "0", 0, "7.25", "1.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute("UPDATE Produto SET IdFamilia = ?, DescFamProduto = ? WHERE IdProduto = ?", {c.familia, c.daFamilia, loja.Agua});
        clsProduto q;
        q.AdoCn = &cn;
        q.Recolha = 1;
        q.VendaCliente = true;
        q.DataMov = p.DataMov;
        ASSERT_TRUE(q.PrepararComandos()) << qPrintable(q.MsgErro());
        ASSERT_TRUE(q.PesquisaID(loja.Agua));
        EXPECT_EQ(q.Desconto1BaseFamilia, M(c.f1));
        EXPECT_EQ(q.Desconto2BaseFamilia, M(c.f2));
        EXPECT_EQ(q.ClasseDescontoFamilia, c.classeFamilia);
        EXPECT_EQ(q.Desconto1BaseProduto, M(c.p1));
        EXPECT_EQ(q.Desconto2BaseProduto, M(c.p2));
        if (c.familia == 0 || c.daFamilia == 0) EXPECT_EQ(q.ClasseDescontoProduto, 3);
    }
}

// A product sold by length (a roll of cloth): the line measures in its linear unit; the next
// product, sold by the unit, clears it.
TEST_P(CargaProduto, ALinearUnitProductCarriesItsUnitAndTheNextOneClearsIt) {
    cn.execute("UPDATE Produto SET UnidLinProduto = 1, DescUniLinProduto = 'Metro', DimXProduto = 1.4 WHERE IdProduto = ?",
               {loja.Queijo});
    ASSERT_TRUE(p.PesquisaID(loja.Queijo));
    EXPECT_TRUE(p.UniLinearUsa);
    EXPECT_EQ(p.UniLinearDesc, QStringLiteral("Metro"));
    EXPECT_EQ(p.UniLinearMedida, M("1.4"));
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_FALSE(p.UniLinearUsa);
    EXPECT_EQ(p.UniLinearDesc, QString());
    EXPECT_EQ(p.UniLinearMedida, Money());
}

// A purchase found by the product's own reference shows the supplier's code when the shop works
// with its suppliers' codes; otherwise the line keeps no supplier code.
TEST_P(CargaProduto, APurchaseShowsTheSuppliersCodeWhenTheShopUsesThem) {
    compra();
    p.FornecedorUsa = true;
    ASSERT_TRUE(p.PesquisaID(loja.Cafe));
    EXPECT_EQ(p.RefFornecedor, QStringLiteral("FC-900"));
    EXPECT_EQ(p.Referencia, QStringLiteral("FC-900"));
    EXPECT_EQ(p.RefProduto, QStringLiteral("CAFE"));

    clsProduto q;
    q.AdoCn = &cn;
    q.Recolha = 2;
    q.setFornecedorID(loja.Fornecedor);
    q.DataMov = p.DataMov;
    ASSERT_TRUE(q.PrepararComandos()) << qPrintable(q.MsgErro());
    ASSERT_TRUE(q.PesquisaID(loja.Cafe));
    EXPECT_EQ(q.RefFornecedor, QString());
    EXPECT_NE(q.Referencia, QStringLiteral("FC-900"));
}

// When the associated product (a bottle's deposit) goes with the line: never when the line
// ignores the extras; on customers' sales and orders, where the type asks for the extras, or
// when the product says it goes with every line.
TEST_P(CargaProduto, TheAssociatedProductGoesWithTheLinesThatTakeIt) {
    cn.execute("UPDATE Produto SET IdAssProduto = ?, QtAssProduto = 1 WHERE IdProduto = ?", {loja.Cafe, loja.Agua});
    struct Caso {
        const char* nome;
        bool venda, encomenda, vendaTaxas, ignoraTaxas;
        int assVend;
        bool leva;
    } casos[] = {
        {"a customer's sale", true, false, false, false, 1, true},
        {"a customer's order", false, true, false, false, 1, true},
        {"a type that asks for the extras", false, false, true, false, 1, true},
        {"a product that goes with every line", false, false, false, false, 0, true},
        {"another document, sales only", false, false, false, false, 1, false},
        {"a sale whose type asks for the extras too", true, false, true, false, 0, true},
        {"ignoring the extras", true, true, true, true, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute("UPDATE Produto SET AssVendProduto = ? WHERE IdProduto = ?", {c.assVend, loja.Agua});
        p.VendaCliente = c.venda;
        p.EncomendaCliente = c.encomenda;
        p.setVendaTaxas(c.vendaTaxas);
        p.setIgnoraTaxas(c.ignoraTaxas);
        ASSERT_TRUE(p.PesquisaID(loja.Agua));
        EXPECT_EQ(p.IdAssociado, c.leva ? loja.Cafe : 0);
        EXPECT_EQ(p.QtAssociada, c.leva ? M("1") : Money());
        EXPECT_EQ(p.RefAssociada, c.leva ? QStringLiteral("CAFE") : QString());
    }
}

// An older database keeps the date of a VAT change as text in the day-first form: the load reads
// it as the same day.
TEST_P(CargaProduto, AVatChangeDateWrittenDayFirstIsTheSameDay) {
    cn.execute("ALTER TABLE Produto ALTER COLUMN DtTxIva TYPE VARCHAR(10)");
    cn.execute("UPDATE Produto SET TIvaProduto = 23, TxIvaOld = 21, DtTxIva = '01-02-2011' WHERE IdProduto = ?", {loja.Cafe});
    ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    struct Caso {
        QDate data;
        const char* taxa;
    } casos[] = {{QDate(2011, 1, 31), "21"}, {QDate(2011, 2, 1), "23"}, {QDate(2011, 1, 2), "21"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString());
        p.DataMov = c.data;
        ASSERT_TRUE(p.PesquisaID(loja.Cafe));
        EXPECT_EQ(p.TaxaIva, M(c.taxa));
    }
}

}  // namespace
