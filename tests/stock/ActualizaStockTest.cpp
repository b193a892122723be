// Posting one stock movement on PostgreSQL: the average-cost lock date, the line's price, the
// associated product and the components of a composite posted before the line, the dispatch by
// movement kind, and the kinds without a posting here (works, production).
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/ProdutosCompostos.h"
#include "common/RegistosStock.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace testsupport;
using platform::Money;

namespace {

// novoProduto opens each product's card in this warehouse only. A movement sent to another one, as
// warehouse 3 is further down, therefore starts without a card.
constexpr int Armazem = 1;

class Posto : public clsMoveStock {
public:
    using clsMoveStock::LancaProdutoAssociado;
};

// A production side that records what reached it.
class ProducaoGravada : public stock::ProducaoStock {
public:
    // Returning true lets ActualizaStock succeed, so a test can tell a call that arrived from the
    // refusal given when no side is installed.
    bool SaidaParaProducao(clsMoveStock& r) override {
        saidas.push_back(r.Produto);
        return true;
    }
    bool EntradaDaProducao(clsMoveStock& r) override {
        entradas.push_back(r.Produto);
        return true;
    }
    bool AnulaSaidaParaProducao(clsMoveStock&) override { return true; }
    bool AnulaEntradaDaProducao(clsMoveStock&) override { return true; }
    // Each vector holds the record's product at the moment of the call, in call order. The two
    // annulments leave them untouched.
    std::vector<int> saidas, entradas;
};

class ActualizaStock : public PgTest {
protected:
    // UserFact and Config outlive a single test, so their values are saved before being
    // overwritten. The 1900 lock date lies before the dates the tests use, and the two-decimal
    // sales format is what the expected rounded values rest on. The line's product is created
    // last, with 100 in stock.
    void SetUp() override {
        PgTest::SetUp();
        utilizador = UserFact().CODIGO;
        UserFact().CODIGO = QStringLiteral("ANA");
        pmcData = Config().PmcData;
        vendasFormato = Config().VendasFormato;
        reservaData = Config().ReservaData;
        Config().PmcData = QStringLiteral("1900-01-01");
        Config().VendasFormato = QStringLiteral("#,##0.00");
        Config().ReservaData = false;
        linha = novoProduto("LINHA-1", "100");
    }
    // The production side a test installs is a local of its body and is already gone here, so the
    // pointer has to be cleared before another test can post through it. The settings then go back
    // to what SetUp found.
    void TearDown() override {
        stock::setProducao(nullptr);
        UserFact().CODIGO = utilizador;
        Config().PmcData = pmcData;
        Config().VendasFormato = vendasFormato;
        Config().ReservaData = reservaData;
        PgTest::TearDown();
    }

    // The same quantity goes on the product card and on the warehouse card, so total and warehouse
    // agree at the start. It is passed as text to reach the amount without going through a double.
    int novoProduto(const char* ref, const char* stock) {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        p.QtStockProduto = M(stock);
        const int id = gravaProduto(cn, p);
        gravaArmProd(cn, {Armazem, id, M(stock), Money()});
        return id;
    }

    // The price of 30 differs from value over quantity, 100 / 4 = 25, so a test can see whether
    // ActualizaStock worked the price out again. Tests that need other fields set them after this
    // call.
    void prepara(clsMoveStock& r, MovimentoTeste m, double qt = 4, double valor = 100) {
        LinhaStockTeste l;
        l.Produto = linha;
        l.RefProduto = QStringLiteral("LINHA-1");
        l.qt = qt;
        l.ValorLiq = Money::fromDouble(valor);
        l.Preco = M("30");
        preparaRegisto(r, cn, m, l);
    }

    // Four units of the composite line out, its components' quantities given per two units.
    void preparaComposto(clsMoveStock& r) {
        // The line is worth 4 / 2 = 2 bases, so a component of 3 per base moves 6 units and its
        // stock goes from 100 to 94, the figure several tests below expect.
        prepara(r, MovimentoTeste::SaidaInterna, 4, 100);
        r.Composto = true;
        r.setQtBaseproduto(2);
    }

    // The order by IdMov lets the tests read posting order from the index: m[0] is the component
    // or associated product and m[1] the line.
    std::vector<platform::Record> movimentos() { return cn.select(QStringLiteral("SELECT * FROM Movimento ORDER BY IdMov")); }
    // Reads the total on the product card, not the warehouse card. The result of selectOne is
    // dereferenced unchecked, so the product must still exist; a test that deletes products must
    // not ask for their stock.
    Money stock(int produto) {
        return doctypes::LeitorRegisto(*cn.selectOne(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(produto)))
            .Valor(QStringLiteral("QtStockProduto"));
    }

    // A composite line refused before anything moved: no ledger row, every card as it was, and the
    // record's line given back.
    void nadaSeMoveu(const clsMoveStock& r, int primeiro, int segundo) {
        // Callers run this while their transaction is still open, so a row written before the
        // refusal and left there would be counted. Both components must have started at 100, as
        // the line's product does.
        EXPECT_TRUE(movimentos().empty());
        EXPECT_EQ(stock(primeiro), M("100"));
        EXPECT_EQ(stock(segundo), M("100"));
        EXPECT_EQ(stock(linha), M("100"));
        EXPECT_EQ(r.Produto, linha);
        EXPECT_EQ(r.ProdutoPai, 0);
    }

    QString utilizador, pmcData, vendasFormato;
    bool reservaData = false;
    int linha = 0;
};
VELMORA_PG_TEST(ActualizaStock);

Money valor(const platform::Record& r, const char* c) { return doctypes::LeitorRegisto(r).Valor(QString::fromLatin1(c)); }
int longo(const platform::Record& r, const char* c) { return doctypes::LeitorRegisto(r).Longo(QString::fromLatin1(c)); }

}  // namespace

// The lock date itself is still open: a sale on 2024-03-15 passes and one on the 14th is refused,
// while a customer order on the 14th goes through.
TEST_P(ActualizaStock, TheLockDateRefusesEarlierMovementsButOrders) {
    Config().PmcData = QStringLiteral("2024-03-15");
    struct Caso {
        MovimentoTeste tipo;
        const char* data;
        bool passa;
    };
    for (const Caso c : {Caso{MovimentoTeste::Venda, "2024-03-15", true}, Caso{MovimentoTeste::Venda, "2024-03-14", false},
                         Caso{MovimentoTeste::EncomendaCliente, "2024-03-14", true}}) {
        SCOPED_TRACE(c.data);
        // The transaction is never committed, so what a case posts is undone when the iteration
        // ends. The refused sale can then expect a stock of 100 although the sale before it took
        // units out.
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, c.tipo);
        r.DATA = QString::fromLatin1(c.data);
        // A marker value: a refusal by date must leave Erro as it was and CancelarTudo false,
        // unlike an unexpected error, which sets 1001 and CancelarTudo.
        r.Erro = 77;
        EXPECT_EQ(r.ActualizaStock(), c.passa) << r.MsgErro().toStdString();
        if (!c.passa) {
            EXPECT_EQ(r.MsgErro(), QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
            EXPECT_EQ(r.Erro, 77);
            EXPECT_FALSE(r.CancelarTudo);
            EXPECT_EQ(stock(linha), M("100"));
        }
    }
}

// 100 / 4 gives 25, while the 30 the line came with is found in PrecoUltComp. With quantity 0 and
// value 10 there is nothing to divide by: the price becomes zero and the movement is still posted,
// so a ledger row with a zero price is expected.
TEST_P(ActualizaStock, TheLinePriceIsItsValueOverItsQuantityAndZeroWithoutQuantity) {
    clsMoveStock r;
    prepara(r, MovimentoTeste::Compra, 4, 100);
    ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
    EXPECT_EQ(r.Preco, M("25"));
    EXPECT_EQ(r.PrecoUltComp, M("30"));
    clsMoveStock zero;
    prepara(zero, MovimentoTeste::Compra, 0, 10);
    ASSERT_TRUE(zero.ActualizaStock()) << zero.MsgErro().toStdString();
    EXPECT_EQ(zero.Preco, Money());
    EXPECT_EQ(valor(movimentos().back(), "PvPMov"), Money());
}

TEST_P(ActualizaStock, TheAssociatedProductIsPostedFirstWithItsCostsAndTheLineKeepsTheRest) {
    const int associado = novoProduto(" ASSOC-1 ", "0");
    clsMoveStock r;
    prepara(r, MovimentoTeste::Compra, 4, 100);
    r.IdAssociado = associado;
    r.QtAssociada = 2;
    r.CustosAssociados = M("20");
    ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
    const auto m = movimentos();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(longo(m[0], "IdProduto"), associado);
    EXPECT_EQ(valor(m[0], "QtInMov"), M("2"));
    EXPECT_EQ(valor(m[0], "ValInMov"), M("20"));
    EXPECT_EQ(valor(m[0], "PvPMov"), M("10"));
    EXPECT_EQ(longo(m[0], "PCOpMov"), 3);
    EXPECT_EQ(longo(m[0], "IdProdPaiMov"), linha);
    EXPECT_EQ(longo(m[1], "IdProduto"), linha);
    EXPECT_EQ(valor(m[1], "QtInMov"), M("4"));
    EXPECT_EQ(valor(m[1], "ValInMov"), M("80"));
    EXPECT_EQ(valor(m[1], "PvPMov"), M("20"));
    EXPECT_EQ(longo(m[1], "PCOpMov"), 1);
    EXPECT_EQ(longo(m[1], "IdProdPaiMov"), 0);
    // Product, reference and parent read as they did before the call, but ValorLiq stays reduced
    // at 80. Code that reads the record after posting sees the value without the associated costs.
    EXPECT_EQ(r.Produto, linha);
    EXPECT_EQ(r.RefProduto, QStringLiteral("LINHA-1"));
    EXPECT_EQ(r.ValorLiq, M("80"));
    EXPECT_EQ(r.ProdutoPai, 0);

    // A customer order takes nothing out of its value and posts no associated product.
    clsMoveStock enc;
    prepara(enc, MovimentoTeste::EncomendaCliente, 4, 100);
    enc.IdAssociado = associado;
    enc.QtAssociada = 2;
    enc.CustosAssociados = M("20");
    ASSERT_TRUE(enc.ActualizaStock()) << enc.MsgErro().toStdString();
    EXPECT_EQ(enc.ValorLiq, M("100"));
    EXPECT_EQ(enc.OperacaoComposto, 0);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoEnc WHERE IdProduto = %1").arg(associado)).toInt(), 0);
}

// The loop covers two failures through the id: the existing product is put on a line with quantity
// 0, and an id 1000 higher, which has no product, on a line of 4. Both must end as error 1001 with
// CancelarTudo set and nothing in the ledger.
TEST_P(ActualizaStock, AnAssociatedProductOnALineWithoutQuantityOrMissingFailsAsAnUnexpectedError) {
    const int associado = novoProduto("ASSOC-2", "0");
    for (const int id : {associado, associado + 1000}) {
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, MovimentoTeste::Compra, id == associado ? 0 : 4, 100);
        r.IdAssociado = id;
        r.QtAssociada = 2;
        r.CustosAssociados = M("20");
        EXPECT_FALSE(r.ActualizaStock());
        EXPECT_EQ(r.Erro, 1001);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("Processo de Actualização Stock Nº 1001"))) << r.MsgErro().toStdString();
        EXPECT_TRUE(movimentos().empty());
    }
}

TEST_P(ActualizaStock, ComponentsMoveTheirQuantityPerBaseQuantityBeforeTheLine) {
    struct Caso {
        const char* base;
        const char* esperado;
    };
    const int componente = novoProduto("COMP-1", "100");
    const int fora = novoProduto("COMP-0", "100");
    gravaComponente(cn, {linha, componente, M("3"), 1, 0, M("0.3333"), 2});
    // The zero in the fourth field marks a component that moves no stock. It is why only two
    // ledger rows are expected below, one for COMP-1 and one for the line.
    gravaComponente(cn, {linha, fora, M("1"), 0, 0, M("1"), 1});
    // With base 2 the line of 4 holds two bases, so 3 x 2 = 6 units move. A base of 0 counts as
    // one, giving 3 x 4 = 12 instead of a division by zero. The values are 1.9998 and 3.9996,
    // rounded to 2.00 and 4.00.
    for (const Caso c : {Caso{"2", "6"}, Caso{"0", "12"}}) {
        SCOPED_TRACE(c.base);
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, MovimentoTeste::EntradaInterna, 4, 100);
        r.Composto = true;
        r.setQtBaseproduto(M(c.base).toDouble());
        ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
        const auto m = movimentos();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(longo(m[0], "IdProduto"), componente);
        EXPECT_EQ(valor(m[0], "QtInMov"), M(c.esperado));
        // 0.3333 a unit, brought to the two decimals of sales values.
        EXPECT_EQ(valor(m[0], "ValInMov"), (M("0.3333") * M(c.esperado)).round(2, platform::Rounding::HalfEven));
        // PCOpMov 2 marks a component's row, against 1 for the line itself. The parent id ties the
        // component to the composite it was moved for.
        EXPECT_EQ(longo(m[0], "PCOpMov"), 2);
        EXPECT_EQ(longo(m[0], "IdProdPaiMov"), linha);
        EXPECT_EQ(longo(m[1], "IdProduto"), linha);
        EXPECT_EQ(longo(m[1], "PCOpMov"), 1);
        EXPECT_EQ(r.OperacaoComposto, 1);
    }
}

// The component's value is its price times its share of the line, rounded once to the sales
// decimals: 6.4049 / 3 is 2.13497, which stays 2.13 (by four decimals first it was 2.1350, then 2.14).
TEST_P(ActualizaStock, AComponentValueIsRoundedOnceFromItsExactShare) {
    struct Caso {
        const char* preco;
        const char* qtComponente;
        const char* base;
        double qtLinha;
        const char* esperado;
    };
    // The 2.125 case separates half-even from half-up, which would give 2.13. In the last case the
    // share is 2 / 3 x 1.5 = 1 unit exactly, so the value is 6.4049 and must become 6.40.
    const Caso casos[] = {
        {"6.4049", "1", "3", 1, "2.13"},  // just below a half cent
        {"6.405", "1", "3", 1, "2.14"},   // 2.135 exactly: to the even cent
        {"6.375", "1", "3", 1, "2.12"},   // 2.125 exactly: to the even cent
        {"6.4049", "2", "3", 1.5, "6.40"},
    };
    const int componente = novoProduto("COMP-1", "100");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        // The composition is written before the transaction opens and so outlives the case.
        // Without this delete the next case would find the previous component as well and post
        // more than two rows.
        cn.execute(QStringLiteral("DELETE FROM ProdutoComposto"));
        gravaComponente(cn, {linha, componente, M(c.qtComponente), 1, 0, M(c.preco), 1});
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, MovimentoTeste::EntradaInterna, c.qtLinha, 100);
        r.Composto = true;
        r.setQtBaseproduto(M(c.base).toDouble());
        ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
        const auto m = movimentos();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(longo(m[0], "IdProduto"), componente);
        EXPECT_EQ(valor(m[0], "ValInMov"), M(c.esperado));
    }
}

// In all three cases the line is flagged as composite and must still succeed, leaving
// OperacaoComposto at 0 where a composite that moves its components ends at 1. The component's
// stock must stay at 100 even when a composition exists.
TEST_P(ActualizaStock, ACompositeWithoutCompositionOrOnATransferOrOrderPostsTheLineAlone) {
    struct Caso {
        const char* nome;
        MovimentoTeste tipo;
        bool comComposicao;
    };
    const int componente = novoProduto("COMP-1", "100");
    for (const Caso c : {Caso{"no composition", MovimentoTeste::EntradaInterna, false},
                         Caso{"transfer", MovimentoTeste::Transferencia, true},
                         Caso{"internal order", MovimentoTeste::EncomendaInterna, true}}) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        // Written inside the transaction, so the composition goes away with the case and the next
        // one starts without it.
        if (c.comComposicao) gravaComponente(cn, {linha, componente, M("3")});
        clsMoveStock r;
        prepara(r, c.tipo, 4, 100);
        r.Composto = true;
        ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
        EXPECT_EQ(r.OperacaoComposto, 0);
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdProduto = %1").arg(componente)).toInt(), 0);
        EXPECT_EQ(stock(componente), M("100"));
    }
}

// Components are posted in the order of their last field. COMP-1 moves 6 units, COMP-2 needs 6 and
// has none, and COMP-3 and the line are never reached. The 94 left on COMP-1 shows that a shortage
// does not undo earlier postings: the caller has to roll back.
TEST_P(ActualizaStock, AFailingComponentStopsTheRestAndTheLineAndGivesTheFieldsBack) {
    const int primeiro = novoProduto("COMP-1", "100");
    const int segundo = novoProduto("COMP-2", "0");
    const int terceiro = novoProduto("COMP-3", "100");
    gravaComponente(cn, {linha, primeiro, M("3"), 1, 0, M("1"), 1});
    gravaComponente(cn, {linha, segundo, M("3"), 1, 0, M("1"), 2});
    gravaComponente(cn, {linha, terceiro, M("3"), 1, 0, M("1"), 3});
    {
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        // Set to a value of its own so the check after the failure can show that the line's
        // control flag came back, along with product, quantity, reference and GereStock.
        r.ControloPVP = 1;
        EXPECT_FALSE(r.ActualizaStock());
        EXPECT_EQ(r.MsgErro(), QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [COMP-2] não é suficiente."));
        EXPECT_EQ(stock(primeiro), M("94"));
        EXPECT_EQ(stock(terceiro), M("100"));
        EXPECT_EQ(stock(linha), M("100"));
        EXPECT_EQ(r.Produto, linha);
        EXPECT_DOUBLE_EQ(r.qt, 4);
        EXPECT_EQ(r.RefProduto, QStringLiteral("LINHA-1"));
        EXPECT_EQ(r.ControloPVP, 1);
        EXPECT_TRUE(r.GereStock);
        EXPECT_EQ(r.ProdutoPai, 0);
    }
    // Without controls the components keep no stock, while an associated product keeps its own
    // card's rules.
    const int associado = novoProduto("ASSOC-1", "0");
    // With controls off COMP-2 goes from 0 to -6 and the line succeeds. Adding the associated
    // product asks one unit of a card that holds none, and that alone makes the call fail, since
    // SemControlo does not reach it.
    for (const bool comAssociado : {false, true}) {
        SCOPED_TRACE(comAssociado);
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        r.SemControlo = true;
        r.GereStock = false;
        if (comAssociado) {
            r.IdAssociado = associado;
            r.QtAssociada = 1;
            r.CustosAssociados = M("10");
        }
        EXPECT_EQ(r.ActualizaStock(), !comAssociado) << r.MsgErro().toStdString();
        if (!comAssociado) EXPECT_EQ(stock(segundo), M("-6"));
    }
}

// A component taken out of the catalogue after the composition was made: the line is refused
// naming it, before any component moves; one that moves no stock is still passed over.
TEST_P(ActualizaStock, ACompositeWhoseComponentIsNoLongerAProductIsRefusedNamingIt) {
    const int primeiro = novoProduto("COMP-1", "100");
    const int apagado = novoProduto("COMP-2", "100");
    const int fora = novoProduto("COMP-0", "100");
    gravaComponente(cn, {linha, primeiro, M("3"), 1, 0, M("1"), 1});
    gravaComponente(cn, {linha, apagado, M("1"), 1, 0, M("1"), 2});
    gravaComponente(cn, {linha, fora, M("1"), 0, 0, M("1"), 3});
    {
        // With every component in the catalogue the composite moves them and itself.
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
        // Three rows for three components plus the line: COMP-0 moves no stock, so the rows are
        // COMP-1, COMP-2 and the composite itself.
        ASSERT_EQ(movimentos().size(), 3u);
        ASSERT_EQ(stock(primeiro), M("94"));
    }
    // Both cards of the two products go, but their ProdutoComposto rows stay and now point at
    // nothing. The deletes run outside the transactions, so they hold for both cases of the loop.
    cn.execute(QStringLiteral("DELETE FROM ArmProd WHERE IdProduto IN (%1, %2)").arg(apagado).arg(fora));
    cn.execute(QStringLiteral("DELETE FROM Produto WHERE IdProduto IN (%1, %2)").arg(apagado).arg(fora));
    for (const bool apagadoMoveStock : {true, false}) {
        SCOPED_TRACE(apagadoMoveStock);
        // The flag decides the outcome for the deleted COMP-2: with 1 the line is refused, with 0
        // it is passed over like COMP-0 and two rows remain, COMP-1 and the line.
        cn.execute(QStringLiteral("UPDATE ProdutoComposto SET OpStProdutoComposto = %1 WHERE IdProdutoCompoe = %2")
                       .arg(apagadoMoveStock ? 1 : 0)
                       .arg(apagado));
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        r.ControloPVP = 1;
        if (!apagadoMoveStock) {
            // Only the missing component that moves no stock: passed over as before.
            ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
            EXPECT_EQ(movimentos().size(), 2u);
            continue;
        }
        // COMP-1 comes first and could be posted, yet its stock must stay at 100. The whole
        // composition is therefore checked before the first movement, unlike a shortage, which is
        // found only when its component's turn comes.
        EXPECT_FALSE(r.ActualizaStock());
        EXPECT_EQ(r.Erro, 1001);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().contains(QStringLiteral("O componente %1 do produto composto LINHA-1 não existe.").arg(apagado)))
            << r.MsgErro().toStdString();
        EXPECT_TRUE(movimentos().empty());
        EXPECT_EQ(stock(primeiro), M("100"));
        EXPECT_EQ(stock(linha), M("100"));
        EXPECT_EQ(r.Produto, linha);
        EXPECT_EQ(r.ControloPVP, 1);
        EXPECT_EQ(r.ProdutoPai, 0);
    }
}

// A component whose stored quantity is no number an amount can hold (NaN, or one beyond the
// range) is refused naming the component and the value, before any component moves; one that
// moves no stock is passed over as before.
TEST_P(ActualizaStock, ACompositeWhoseComponentQuantityIsNoNumberIsRefusedNamingIt) {
    const int primeiro = novoProduto("COMP-1", "100");
    const int segundo = novoProduto("COMP-2", "100");
    gravaComponente(cn, {linha, primeiro, M("3"), 1, 0, M("1"), 1});
    gravaComponente(cn, {linha, segundo, M("1"), 1, 0, M("1"), 2});
    struct Caso {
        const char* quantidade;
        short moveStock;
        size_t movimentos;  // 0: refused
    };
    // The first case proves the setup with three rows: two components and the line. NaN on a
    // component that moves stock is refused, while the same NaN on one that does not leaves two
    // rows.
    for (const Caso c : {Caso{"1", 1, 3}, Caso{"NaN", 1, 0}, Caso{"NaN", 0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.quantidade << " / " << c.moveStock);
        // The quantity is handed over as text because an amount cannot carry NaN to the column. It
        // is written before the transaction opens, and each case overwrites the one before.
        gravaQuantidadeComponente(cn, linha, segundo, QString::fromLatin1(c.quantidade));
        cn.execute(QStringLiteral("UPDATE ProdutoComposto SET OpStProdutoComposto = ? WHERE IdProdutoCompoe = ?"),
                   {static_cast<int>(c.moveStock), segundo});
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        if (c.movimentos > 0) {
            ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
            EXPECT_EQ(movimentos().size(), c.movimentos);
            EXPECT_EQ(stock(primeiro), M("94"));
            continue;
        }
        EXPECT_FALSE(r.ActualizaStock());
        EXPECT_EQ(r.Erro, 1001);
        EXPECT_TRUE(r.CancelarTudo);
        // The search is for a part of the message, since an unexpected error also carries the
        // closing text with the process and number 1001.
        EXPECT_TRUE(r.MsgErro().contains(
            QStringLiteral("A quantidade %1 do componente COMP-2 do produto composto LINHA-1 não é um número válido.")
                .arg(QString::fromLatin1(c.quantidade))))
            << r.MsgErro().toStdString();
        nadaSeMoveu(r, primeiro, segundo);
    }
}

// A component whose quantity, or whose quantity for the line (its quantity per base times the
// line's quantity), is beyond the amounts' range, or a line whose own quantity no amount can hold,
// is refused naming the quantity that is, before the first component's ledger row is written.
TEST_P(ActualizaStock, ACompositeWhoseComponentQuantityForTheLineIsBeyondTheRangeIsRefusedNamingIt) {
    const int primeiro = novoProduto("COMP-1", "100");
    const int segundo = novoProduto("COMP-2", "100");
    gravaComponente(cn, {linha, primeiro, M("3"), 1, 0, M("1"), 1});
    gravaComponente(cn, {linha, segundo, M("1"), 1, 0, M("1"), 2});
    const QString porComponente = QStringLiteral("A quantidade %1 do componente COMP-2 do produto composto LINHA-1, para a "
                                                 "quantidade %2 da linha, ultrapassa o maior valor possível.");
    const QString daLinha = QStringLiteral("A quantidade %1 da linha do produto composto LINHA-1 %2");
    const QString foraDoAlcance = QStringLiteral("ultrapassa o maior valor possível.");
    const double infinito = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* quantidade;  // of COMP-2 per two units of the composite
        double qtLinha;
        QString mensagem;
    };
    // With base 2, 500000000000000 x 4 / 2 makes 1e15 and 300000000000000 x 8 / 2 makes 1.2e15;
    // each stored quantity fits, but its result for the line does not. For a line of 1e15 COMP-2
    // would need only 5e14, so there the message has to name the line's own quantity and not the
    // component's.
    for (const Caso& c : {
             Caso{"500000000000000", 4, porComponente.arg("500000000000000.0000", "4")},
             Caso{"-500000000000000", 4, porComponente.arg("-500000000000000.0000", "4")},
             Caso{"300000000000000", 8, porComponente.arg("300000000000000.0000", "8")},
             // The column holds it; no amount does.
             Caso{"999999999999999.9999", 4,
                  QStringLiteral("A quantidade 999999999999999.9999 do componente COMP-2 do produto composto LINHA-1 ") + foraDoAlcance},
             Caso{"1", 1e15, daLinha.arg("1e+15", foraDoAlcance)},
             Caso{"1", -1e15, daLinha.arg("-1e+15", foraDoAlcance)},
             Caso{"1", infinito, daLinha.arg("Infinity", foraDoAlcance)},
             Caso{"1", -infinito, daLinha.arg("-Infinity", foraDoAlcance)},
             Caso{"1", std::numeric_limits<double>::quiet_NaN(), daLinha.arg("NaN", QStringLiteral("não é um número válido."))},
         }) {
        SCOPED_TRACE(testing::Message() << c.quantidade << " x " << c.qtLinha);
        gravaQuantidadeComponente(cn, linha, segundo, QString::fromLatin1(c.quantidade));
        platform::Transaction tr(cn);
        clsMoveStock r;
        preparaComposto(r);
        // Must come after preparaComposto, which sets the quantity to 4.
        r.qt = c.qtLinha;
        EXPECT_FALSE(r.ActualizaStock());
        EXPECT_EQ(r.Erro, 1001);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().contains(c.mensagem)) << r.MsgErro().toStdString();
        nadaSeMoveu(r, primeiro, segundo);
    }
}

// The line's product has a card in warehouse 1 only, so the single row found for warehouse 3 was
// made by this call. The assertion on TipoMovStock keeps the premise: at -1 there is nothing to
// post, yet the result is true and the ledger stays empty.
TEST_P(ActualizaStock, AKindWithoutPostingStillMakesTheWarehouseCard) {
    clsMoveStock r;
    prepara(r, MovimentoTeste::Venda);
    r.setOperacao(4);  // a customer's transfer is no movement
    ASSERT_EQ(r.TipoMovStock(), -1);
    r.ArmazemID = 3;
    ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ArmProd WHERE IdArmazem = 3 AND IdProduto = %1").arg(linha)).toInt(), 1);
    EXPECT_TRUE(movimentos().empty());
}

TEST_P(ActualizaStock, WorksPostOrdersOnlyAndProductionGoesToTheInstalledSide) {
    struct Caso {
        short entidade, operacao;
        const char* mensagem;  // null: posted
    };
    // Entity 5 is works and 4 is production. Works accept operation 12, the internal order, and
    // refuse entry (0) and exit (10) with their own messages. Production is refused both ways
    // because no side is installed at this point.
    for (const Caso c : {Caso{5, 12, nullptr}, Caso{5, 0, "NÃO DEFENIDA - ENTRADA DE OBRA "},
                         Caso{5, 10, "NÃO DEFENIDA - SAÍDA DE OBRA "},
                         Caso{4, 10, "Movimentos de produção não disponíveis."},
                         Caso{4, 0, "Movimentos de produção não disponíveis."}}) {
        SCOPED_TRACE(testing::Message() << c.entidade << "/" << c.operacao);
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, MovimentoTeste::EncomendaInterna);
        // Entity and operation are replaced after the record was prepared as an internal order,
        // and they decide the dispatch. That is why one preparation serves all five cases.
        r.setTipoEntidade(c.entidade);
        r.setOperacao(c.operacao);
        EXPECT_EQ(r.ActualizaStock(), c.mensagem == nullptr) << r.MsgErro().toStdString();
        if (c.mensagem) {
            EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.mensagem));
            EXPECT_TRUE(movimentos().empty());
            EXPECT_EQ(stock(linha), M("100"));
        } else {
            // The order adds its 4 units to the product's quantity on internal order, which
            // started at zero.
            EXPECT_EQ(cn.scalar(QStringLiteral("SELECT AcQtEncIntProduto FROM Produto WHERE IdProduto = %1").arg(linha)).toString().toDouble(), 4);
        }
    }
    ProducaoGravada producao;
    // Only a pointer is handed over, so the recorder must live until the last ActualizaStock of
    // this test. TearDown removes it.
    stock::setProducao(&producao);
    // Operation 10 must reach the exit and 0 the entry. Comparing each vector with exactly one
    // product also shows that neither call was repeated or sent to the other method.
    for (const short operacao : {short(10), short(0)}) {
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaInterna);
        r.setTipoEntidade(4);
        r.setOperacao(operacao);
        EXPECT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
    }
    EXPECT_EQ(producao.saidas, std::vector<int>{linha});
    EXPECT_EQ(producao.entradas, std::vector<int>{linha});
}

TEST_P(ActualizaStock, APurchaseClosingAReturnFromServiceBringsTheExternalStockBackAndRecordsIt) {
    // The external quantity is given twice, once with warehouse 0 and once with Armazem. The
    // purchase of 4 must bring it back to 0 while the stock rises from 100 to 104.
    gravaValoresCartao(cn, linha, 0, {{QStringLiteral("QtExtProduto"), M("4")}});
    gravaValoresCartao(cn, linha, Armazem, {{QStringLiteral("QtExtProduto"), M("4")}});
    clsMoveStock r;
    prepara(r, MovimentoTeste::Compra, 4, 100);
    r.setRequisicao(3);
    r.setOperacao(0);
    // Checks that requisition 3 with operation 0 still counts as a purchase; otherwise the
    // expectations below would be testing another kind of movement.
    ASSERT_EQ(r.TipoMovStock(), 1);
    ASSERT_TRUE(r.ActualizaStock()) << r.MsgErro().toStdString();
    EXPECT_EQ(stock(linha), M("104"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT QtExtProduto FROM ArmProd WHERE IdProduto = %1").arg(linha)).toString().toDouble(), 0);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProcessoIN WHERE IdLinhaDoc = 9001")).toInt(), 1);

    // Nothing left out: the purchase stays posted for the caller's rollback, the record is not written.
    clsMoveStock outra;
    prepara(outra, MovimentoTeste::Compra, 4, 100);
    // A line number of its own, so the count at the end cannot match the ProcessoIN row the first
    // purchase left under 9001.
    outra.LinActual = 9002;
    outra.setRequisicao(3);
    EXPECT_FALSE(outra.ActualizaStock());
    // The stock goes from 104 to 108 although the call returned false: the purchase is posted
    // before the external stock is found to be missing. A caller that ignored the result and
    // committed would keep that purchase.
    EXPECT_EQ(stock(linha), M("108"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProcessoIN WHERE IdLinhaDoc = 9002")).toInt(), 0);
}
