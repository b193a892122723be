// The record's cost of sale, the average cost of a product card by either formula, and the
// supplier's card of a product written by purchases, returns and supplier orders.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/FornecedoresProduto.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <optional>
#include <utility>

using namespace testsupport;
using platform::Money;

namespace {

// The using declarations make these operations public, so the tests can call them one at a time
// and also take their addresses for the table of failures at the end.
class Registo : public clsMoveStock {
public:
    using clsMoveStock::CustoVenda;
    using clsMoveStock::RecalcularPMC;
    using clsMoveStock::RegistarCompraFornecedor;
    using clsMoveStock::RegistarDevolucaoFornecedor;
    using clsMoveStock::RegistarEncomendaFornecedor;
};

// The supplier whose card the tests follow; Fornecedor + 1 serves as a second supplier whose card
// must not change.
constexpr int Fornecedor = 7;

class CustoStock : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // Config() is shared beyond a single test, and the tests below switch PmcCV to choose the
        // average cost formula. The value found is kept here and put back in TearDown, so that
        // later tests do not inherit the last choice.
        pmcCV_ = Config().PmcCV;
    }
    void TearDown() override {
        Config().PmcCV = pmcCV_;
        PgTest::TearDown();
    }

    // A purchase line of the supplier, posting quantity and value, with its prices and currency.
    void compra(Registo& r, int produto, double quantidade) {
        r.setAdoST(&cn);
        r.Produto = produto;
        r.Entidade = Fornecedor;
        r.qt = quantidade;
        // A purchase or return writes to the card only when ActValor is set together with ActQt or
        // ProcStock, so both flags are on by default and the tests that need otherwise change them
        // after this call.
        r.ActValor = true;
        r.ActQt = true;
        // The prices and discounts all differ, so a value written to the wrong column shows. Preco
        // ends in PUCArtForn, PrecoUltComp in PUCArtFornSemDesc, and the Md fields in the matching
        // Md columns.
        r.Preco = platform::Money::parse(QStringLiteral("2.5"));
        r.PrecoMd = M("5");
        r.PrecoUltComp = M("3.125");
        r.PrecoUltCompMd = M("6.25");
        r.Desconto1 = M("10");
        r.Desconto2 = M("5.5");
        r.IdMoeda = 3;
        r.PrecoUltCompIVA = true;
        r.SiglaMoeda = QStringLiteral("USD");
        r.CambioMoeda = M("0.5");
        r.DATA = QStringLiteral("2026-03-04");
    }

    // Answers an empty optional when the supplier has no card for the product, which is how the
    // tests tell that nothing was written.
    std::optional<platform::Record> cartao(int produto, int fornecedor = Fornecedor) {
        return cn.selectOne(
            QStringLiteral("SELECT * FROM FornecedorProduto WHERE IdProduto = %1 AND IdFornecedor = %2").arg(produto).arg(fornecedor));
    }

    // Read as text, so the comparison covers the four stored decimals as well: 1.5 must come back
    // as 1.5000.
    QString pmc(int produto) {
        return cn.scalar(QStringLiteral("SELECT PMCProduto FROM Produto WHERE IdProduto = %1").arg(produto)).toString();
    }

private:
    bool pmcCV_ = false;
    // The user code that the new cards must show in ControloUser.
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(CustoStock);

}  // namespace

// Needs no database, as the cost comes from PMCVenda and qt alone: 1.2345 x 3 = 3.7035. A negative
// quantity gives a negative cost, 10.0001 x -2 = -20.0002.
TEST(CustoVenda, IsTheAverageCostTimesTheQuantityToFourDecimals) {
    struct Caso {
        const char* pmc;
        double qt;
        const char* custo;
    } casos[] = {{"1.2345", 3, "3.7035"}, {"10.0001", -2, "-20.0002"}, {"7.5", 0.5, "3.75"}, {"0", 12, "0"},
                 {"1.2345", 0, "0"}};
    for (const Caso& c : casos) {
        Registo r;
        r.PMCVenda = M(c.pmc);
        r.qt = c.qt;
        EXPECT_EQ(r.CustoVenda().toText(4), M(c.custo).toText(4)) << c.pmc << " x " << c.qt;
    }
}

// With PmcCV on, the first case gives (5 + 10 + 15 - 5) / (5 - 1) = 25 / 4 = 6.25. The old cost
// stays when the valued stock is zero or negative, as in 10 - 10 or 2 - 3, or when the value is
// negative, as in 10 - 20. A value of exactly 0 is accepted and gives a cost of 0.
TEST_P(CustoStock, TheAverageCostFollowsTheFormulaTheCompanyChoosesWithinItsGuard) {
    // With PmcCV off, the opening case gives (10 + 15) / (1 + 3) = 6.25. Only a zero quantity
    // keeps the old cost here, as in 5 + 5 - 10; a negative one still divides, 5 / (2 - 4) = -2.5.
    struct Caso {
        const char* nome;
        bool pmcCV;
        ProdutoTeste p;
        const char* esperado;
    } casos[] = {
        // Accumulated values of entries, initial existence and purchases less the cost of
        // sales, over the valued stock.
        {"quotient kept exact", true,
         {.QtStockProduto = M("5"), .PMCProduto = M("1"), .QtPorValProduto = M("1"), .ValAcInProduto = M("5"),
          .ValAcExiProduto = M("10"), .ValAcCompProduto = M("15"), .ValAcCVProduto = M("5")},
         "6.2500"},
        {"nothing valued in stock", true,
         {.QtStockProduto = M("10"), .PMCProduto = M("1.5"), .QtPorValProduto = M("10"), .ValAcCompProduto = M("50")},
         "1.5000"},
        {"more unvalued than in stock", true,
         {.QtStockProduto = M("2"), .PMCProduto = M("1.5"), .QtPorValProduto = M("3"), .ValAcCompProduto = M("50")},
         "1.5000"},
        {"negative value", true,
         {.QtStockProduto = M("4"), .PMCProduto = M("1.5"), .ValAcCompProduto = M("10"), .ValAcCVProduto = M("20")},
         "1.5000"},
        {"value exactly spent", true,
         {.QtStockProduto = M("4"), .PMCProduto = M("1.5"), .ValAcCompProduto = M("20"), .ValAcCVProduto = M("20")},
         "0.0000"},
        {"rounded to four decimals", true, {.QtStockProduto = M("3"), .ValAcCompProduto = M("10")}, "3.3333"},
        // Opening value plus what purchases and entries added, over the matching quantity
        // less the unvalued one, also when that is negative.
        {"opening and purchases", false,
         {.PMCProduto = M("1"), .ValAcIniPMC = M("10"), .QtAcIniPMC = M("1"), .ValAcCompPMC = M("15"), .QtAcCompPMC = M("3")},
         "6.2500"},
        {"quantity 0", false,
         {.PMCProduto = M("1.5"), .QtPorValProduto = M("10"), .ValAcIniPMC = M("20"), .QtAcIniPMC = M("5"),
          .ValAcCompPMC = M("30"), .QtAcCompPMC = M("5")},
         "1.5000"},
        {"negative quantity", false,
         {.PMCProduto = M("1.5"), .QtPorValProduto = M("4"), .ValAcCompPMC = M("5"), .QtAcCompPMC = M("2")}, "-2.5000"},
        // The stock columns play no part in this formula.
        {"stock ignored", false, {.QtStockProduto = M("5"), .PMCProduto = M("1.5"), .ValAcCompProduto = M("15")}, "1.5000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Config().PmcCV = c.pmcCV;
        const int produto = gravaProduto(cn, c.p);
        // A second product with identical figures: an update that lost its product filter would
        // change this card too.
        const int outro = gravaProduto(cn, c.p);
        Registo r;
        r.setAdoST(&cn);
        r.Produto = produto;
        // Keeping the old cost counts as success, so the guarded cases also answer true and do not
        // cancel the line.
        EXPECT_TRUE(r.RecalcularPMC());
        EXPECT_FALSE(r.CancelarTudo);
        EXPECT_EQ(pmc(produto), c.esperado);
        EXPECT_EQ(pmc(outro), Money(c.p.PMCProduto).toText(4)) << "only the record's product";
    }
}

TEST_P(CustoStock, APurchaseCreatesTheSuppliersCardThenAddsItsQuantityWhateverItsSign) {
    const int produto = gravaProduto(cn);
    Registo r;
    // The purchase adds the size of the quantity and drops its sign, so -3 creates the card with
    // 3.0000 bought.
    compra(r, produto, -3);
    ASSERT_TRUE(r.RegistarCompraFornecedor()) << r.MsgErro().toStdString();

    auto c = cartao(produto);
    ASSERT_TRUE(c.has_value());
    const std::pair<const char*, const char*> valores[] = {
        {"AcQtCompForn", "3.0000"},      {"PUCArtForn", "2.5000"},      {"PUCArtFornMd", "5.0000"},
        {"PUCArtFornSemDesc", "3.1250"}, {"PUCArtFornSemDescMd", "6.2500"}, {"DescUltArtForn", "10.0000"},
        {"Desc2UltArtForn", "5.5000"},   {"UltIdMoeda", "3"},           {"PUCIvaIncArtForn", "1"},
        {"EtiqMd", "USD"},               {"CambioMd", "0.5000"},        {"QtEncForn", "0.0000"},
        {"TotDiasEncForn", "0"},         {"PrazoMedioForn", "0.0000"},  {"ControloUser", "OPER"}};
    for (const auto& [coluna, valor] : valores) EXPECT_EQ(c->text(coluna), valor) << coluna;
    EXPECT_EQ(c->value("DtUltCompraForn").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(c->value("ControloData").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(c->value("Registo").toDate(), QDate::currentDate());
    // A purchase leaves the order side of the new card blank: nothing on order and no date of a
    // last order.
    EXPECT_TRUE(c->isNull("DtUltEncForn"));

    // A later purchase in another currency, without VAT in its prices.
    Registo segunda;
    // compra fills the whole record, so the differences of this second purchase have to be set
    // after it.
    compra(segunda, produto, 2);
    segunda.Preco = platform::Money::fromInt(4);
    segunda.IdMoeda = 1;
    segunda.SiglaMoeda = QStringLiteral("EUR");
    segunda.PrecoUltCompIVA = false;
    segunda.DATA = QStringLiteral("2026-05-06");
    ASSERT_TRUE(segunda.RegistarCompraFornecedor()) << segunda.MsgErro().toStdString();
    c = cartao(produto);
    // The quantity accumulates, 3 + 2 = 5, while price, currency, VAT flag and date are replaced
    // by those of the later purchase.
    EXPECT_EQ(c->text("AcQtCompForn"), "5.0000");
    EXPECT_EQ(c->text("PUCArtForn"), "4.0000");
    EXPECT_EQ(c->text("UltIdMoeda"), "1");
    EXPECT_EQ(c->text("EtiqMd"), "EUR");
    EXPECT_EQ(c->text("PUCIvaIncArtForn"), "0");
    EXPECT_EQ(c->value("DtUltCompraForn").toDate(), QDate(2026, 5, 6));
    // The second purchase updated the existing card and did not insert another.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM FornecedorProduto")).toInt(), 1);
}

TEST_P(CustoStock, APurchaseTouchesOnlyItsOwnSuppliersCard) {
    const int produto = gravaProduto(cn);
    gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = produto, .AcQtCompForn = M("5")});
    gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor + 1, .IdProduto = produto, .AcQtCompForn = M("5")});
    Registo r;
    compra(r, produto, -3);
    ASSERT_TRUE(r.RegistarCompraFornecedor()) << r.MsgErro().toStdString();
    // 5 + 3 = 8, again by the size of -3; the other supplier's card for the same product stays at
    // 5.
    EXPECT_EQ(cartao(produto)->text("AcQtCompForn"), "8.0000");
    EXPECT_EQ(cartao(produto, Fornecedor + 1)->text("AcQtCompForn"), "5.0000");
    // The card is one row per supplier and product.
    EXPECT_THROW(gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = produto}), platform::Failure);
}

TEST_P(CustoStock, APurchaseOrReturnThatPostsNoValueOrMovesNothingWritesNothing) {
    // The last column follows from the first three: ActValor and (ActQt or ProcStock). The first
    // case fails for want of a value, the second because neither quantity flag is set.
    struct Caso {
        bool actValor, actQt, procStock, escreve;
    } casos[] = {{false, true, true, false}, {true, false, false, false}, {true, true, false, true}, {true, false, true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.actValor << c.actQt << c.procStock);
        for (bool devolucao : {false, true}) {
            // A new product for each call, so a card found afterwards can only come from that
            // call.
            const int produto = gravaProduto(cn);
            Registo r;
            compra(r, produto, 2);
            r.ActValor = c.actValor;
            r.ActQt = c.actQt;
            r.ProcStock = c.procStock;
            // Writing nothing is still a success: the answer is true in all four cases, and only
            // the card shows the difference.
            EXPECT_TRUE(devolucao ? r.RegistarDevolucaoFornecedor() : r.RegistarCompraFornecedor());
            EXPECT_EQ(cartao(produto).has_value(), c.escreve) << (devolucao ? "return" : "purchase");
        }
    }
}

TEST_P(CustoStock, AReturnLowersTheQuantityBoughtOrCreatesTheCardWithItsUnitValue) {
    const int comCartao = gravaProduto(cn);
    gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = comCartao, .AcQtCompForn = M("5"),
                                .PUCArtForn = M("2")});
    Registo r;
    // The size of the quantity is taken off, 5 - 2 = 3, so a return loaded as -2 does not add.
    compra(r, comCartao, -2);
    // A net value far from the card's price of 2 would show if the return rewrote the unit price
    // of an existing card.
    r.ValorLiq = platform::Money::fromInt(100);
    ASSERT_TRUE(r.RegistarDevolucaoFornecedor()) << r.MsgErro().toStdString();
    auto c = cartao(comCartao);
    EXPECT_EQ(c->text("AcQtCompForn"), "3.0000");
    EXPECT_EQ(c->text("PUCArtForn"), "2.0000") << "the last purchase's price stays";
    // The date the card was stored with, not the return's 2026-03-04.
    EXPECT_EQ(c->value("DtUltCompraForn").toDate(), QDate(2026, 1, 2));

    // A return with no card creates one with minus the size of the quantity: 4 gives -4 and -3
    // gives -3. The unit value is net value over signed quantity, 10 / 4 = 2.5 but 10 / -3 =
    // -3.3333, and quantity 0 gives 0 instead of a division by zero.
    struct Caso {
        double qt, valorLiq, valorLiqMd;
        const char *acumulado, *unitario, *unitarioMd;
    } casos[] = {{4, 10, 20, "-4.0000", "2.5000", "5.0000"},
                 {-3, 10, 5, "-3.0000", "-3.3333", "-1.6667"},
                 {0, 10, 20, "0.0000", "0.0000", "0.0000"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.qt);
        const int produto = gravaProduto(cn);
        Registo d;
        compra(d, produto, k.qt);
        d.ValorLiq = platform::Money::fromDouble(k.valorLiq);
        d.ValorLiqMd = platform::Money::fromDouble(k.valorLiqMd);
        ASSERT_TRUE(d.RegistarDevolucaoFornecedor()) << d.MsgErro().toStdString();
        c = cartao(produto);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->text("AcQtCompForn"), k.acumulado);
        EXPECT_EQ(c->text("PUCArtForn"), k.unitario);
        EXPECT_EQ(c->text("PUCArtFornMd"), k.unitarioMd);
        // Only the two prices in the cases are worked out from the net value; the prices before
        // discount come from the record as in a purchase.
        EXPECT_EQ(c->text("PUCArtFornSemDesc"), "3.1250");
        EXPECT_EQ(c->text("PUCArtFornSemDescMd"), "6.2500");
        EXPECT_EQ(c->text("DescUltArtForn"), "10.0000");
        EXPECT_EQ(c->text("Desc2UltArtForn"), "0.0000") << "a return records the first discount only";
        EXPECT_EQ(c->text("QtEncForn"), "0.0000");
        EXPECT_EQ(c->text("ControloUser"), "OPER");
        EXPECT_EQ(c->value("DtUltCompraForn").toDate(), QDate(2026, 3, 4));
        EXPECT_EQ(c->value("Registo").toDate(), QDate::currentDate());
    }
}

TEST_P(CustoStock, ASupplierOrderMovesTheQuantityOnOrderBySignOrCreatesTheCard) {
    const int produto = gravaProduto(cn);
    gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = produto, .AcQtCompForn = M("5"), .QtEncForn = M("10")});
    Registo r;
    // An order keeps its sign, unlike a purchase or a return: 10 + (-4) = 6 on order, so a
    // negative line reduces what is outstanding. The quantity bought stays at 5.
    compra(r, produto, -4);
    ASSERT_TRUE(r.RegistarEncomendaFornecedor()) << r.MsgErro().toStdString();
    auto c = cartao(produto);
    EXPECT_EQ(c->text("QtEncForn"), "6.0000");
    EXPECT_EQ(c->text("AcQtCompForn"), "5.0000");
    EXPECT_EQ(c->value("DtUltEncForn").toDate(), QDate(2026, 3, 4));

    const int novo = gravaProduto(cn);
    Registo primeira;
    compra(primeira, novo, 6);
    primeira.ActValor = false;  // an order posts no value: it is recorded all the same
    primeira.ActQt = false;
    ASSERT_TRUE(primeira.RegistarEncomendaFornecedor()) << primeira.MsgErro().toStdString();
    c = cartao(novo);
    ASSERT_TRUE(c.has_value());
    // The record carries prices and discounts from compra, yet a card created by an order holds
    // zeros for them, since nothing has been bought. TotDiasEncForn and PrazoMedioForn also start
    // at zero.
    const std::pair<const char*, const char*> valores[] = {
        {"QtEncForn", "6.0000"},         {"AcQtCompForn", "0.0000"},         {"PUCArtForn", "0.0000"},
        {"PUCArtFornMd", "0.0000"},      {"PUCArtFornSemDesc", "0.0000"},    {"PUCArtFornSemDescMd", "0.0000"},
        {"DescUltArtForn", "0.0000"},    {"TotDiasEncForn", "0"},            {"PrazoMedioForn", "0.0000"},
        {"ControloUser", "OPER"}};
    for (const auto& [coluna, valor] : valores) EXPECT_EQ(c->text(coluna), valor) << coluna;
    EXPECT_EQ(c->value("DtUltEncForn").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(c->value("Registo").toDate(), QDate::currentDate());
    // Without a purchase the date of the last one stays null, the mirror of a card created by a
    // purchase.
    EXPECT_TRUE(c->isNull("DtUltCompraForn"));
}

TEST_P(CustoStock, AMovementWithoutADateLeavesTheDateColumnsEmpty) {
    const int produto = gravaProduto(cn);
    Registo r;
    compra(r, produto, 2);
    // Cleared after compra, which sets a date. Empty text must reach the date columns as NULL and
    // not as a failure.
    r.DATA.clear();
    ASSERT_TRUE(r.RegistarCompraFornecedor()) << r.MsgErro().toStdString();
    // The purchase creates the card and the order then updates it, so both the insert and the
    // update are run without a date.
    ASSERT_TRUE(r.RegistarEncomendaFornecedor()) << r.MsgErro().toStdString();
    auto c = cartao(produto);
    EXPECT_TRUE(c->isNull("DtUltCompraForn"));
    EXPECT_TRUE(c->isNull("DtUltEncForn"));
    EXPECT_TRUE(c->isNull("ControloData"));
}

TEST_P(CustoStock, AnUnexpectedFailureIsRecordedWithTheOperationsNumberAndCancelsTheLine) {
    // An average cost beyond the column's range; dates the server cannot read.
    Config().PmcCV = false;
    // 900000000000000 / 0.0001 is 9 followed by 18 zeros, so the division itself works and the
    // failure comes when the result is stored.
    const int grande = gravaProduto(cn, {.ValAcIniPMC = M("900000000000000"), .QtAcIniPMC = M("0.0001")});
    // Each operation has its own number, 1025 to 1028, and must report it whether the statement
    // fails or there is no connection at all.
    struct Caso {
        const char* nome;
        bool ligado;
        bool (Registo::*operacao)();
        short numero;
    } casos[] = {{"average cost", true, &Registo::RecalcularPMC, 1025},
                 {"purchase", true, &Registo::RegistarCompraFornecedor, 1026},
                 {"return", true, &Registo::RegistarDevolucaoFornecedor, 1027},
                 {"order", true, &Registo::RegistarEncomendaFornecedor, 1028},
                 {"average cost without a connection", false, &Registo::RecalcularPMC, 1025},
                 {"purchase without a connection", false, &Registo::RegistarCompraFornecedor, 1026},
                 {"return without a connection", false, &Registo::RegistarDevolucaoFornecedor, 1027},
                 {"order without a connection", false, &Registo::RegistarEncomendaFornecedor, 1028}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Registo r;
        compra(r, grande, 2);
        // Month 13 makes the purchase, return and order statements fail; the average cost fails by
        // its size instead.
        r.DATA = QStringLiteral("2026-13-45");
        // Has to follow compra, which sets the connection.
        if (!c.ligado) r.setAdoST(nullptr);
        // The failure does not leave the operation as an exception: it answers false, cancels the
        // line, and puts its number both in Erro and at the end of the message.
        EXPECT_FALSE((r.*c.operacao)());
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.MsgErro().endsWith(QString::number(c.numero))) << r.MsgErro().toStdString();
    }
    // None of the eight failures left anything behind: the average cost is still 0 and no supplier
    // card exists.
    EXPECT_EQ(pmc(grande), "0.0000");
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM FornecedorProduto")).toInt(), 0);
}
