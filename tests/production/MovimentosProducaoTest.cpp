// Stock issued to and received from a production phase on PostgreSQL, end to end through the
// stock posting of a stored production document and the undo of its lines: the product and
// warehouse cards with the production accumulators, the ledger rows of the order, the phase
// records; the company's stock rules (negative stock, warehouses), a line that only values, the
// failures and the owner's rollback, and the start-up wiring that installs the production side.
// A bakery plant: flour from the raw-materials store goes into the dough of phase 1, received
// into the production store.
#include "app/ServicosMotor.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/PostagemStock.h"
#include "common/RegistosStock.h"
#include "common/Repor.h"
#include "common/RetratoStock.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "production/MovimentosProducao.h"
#include "production/Producao.h"
#include "shell/Fact2004Rotinas.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

// Warehouse 0 is not available as an id here: the card helpers take 0 to mean the product's own
// card, and the loops over {0, warehouse} check both levels.
constexpr int MateriasPrimas = 1;
constexpr int ArmazemProducao = 2;
constexpr int TipoSaida = 41;    // issue to production: stock out
constexpr int TipoEntrada = 42;  // receipt from production: stock in
const QDate Data(2026, 3, 10);

// Each test starts from the same plant: a confirmed order with one scheduled phase that plans 10
// of flour in and 12 of dough out. The expected figures below are worked from those two plans and
// from the 500 of flour in stock at an average cost of 2.5.
class MovimentosProducao : public PgTest {
protected:
    // The order of the steps matters: the products and the order must be stored first because
    // their ids go into the phase and its input and output records. The production side is
    // installed before anything is posted.
    void SetUp() override {
        PgTest::SetUp();
        production::InstalaProducao();
        movimentaStock(saida, 10);
        movimentaStock(entrada, 0);
        farinha = produto("FARINHA", MateriasPrimas, "500", "2.5");
        massa = produto("MASSA", ArmazemProducao, "0", "0");
        ordem = gravaOrdem(cn, estado_ordem::Confirmada, QStringLiteral("OP-2026/002"), QStringLiteral("Massa para bolos"));
        fase = gravaFase(cn, ordem, 1, situacao_fase::Agendada);
        // The planned 10 is also what the cards hold as reserved, so an issue of 4 must leave 6
        // reserved.
        gravaEntradaFase(cn, fase, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10")});
        // The planned 12 is the dough expected from production once the phase starts; a receipt of
        // 5 must bring it down to 7.
        gravaSaidaFase(cn, fase, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12")});
        // Scheduling reserved the flour the phase plans.
        for (int armazem : {0, MateriasPrimas})
            gravaValoresCartao(cn, farinha, armazem, {{QStringLiteral("QtResProdProduto"), M("10")}});
    }
    // The production side is held outside the fixture, through stock::setProducao, so it is
    // cleared here or it would stay installed for whatever test runs next.
    void TearDown() override {
        stock::setProducao(nullptr);
        PgTest::TearDown();
    }

    // Stores the product with the same stock on its own card and on one warehouse card, so the two
    // levels agree until a test sets them apart on purpose.
    int produto(const char* ref, int armazem, const char* stock, const char* pmc) {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        p.QtStockProduto = M(stock);
        p.PMCProduto = M(pmc);
        const int id = gravaProduto(cn, p);
        gravaArmProd(cn, {armazem, id, M(stock), Money()});
        return id;
    }
    // Brings the order and phase into production by writing their states directly and booking the
    // 12 planned units of dough on both dough cards. Tests that call a single operation start
    // here, so they need not post an issue first.
    void emProducao() {
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 3 WHERE IdOrdem = ?"), {ordem});
        cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = 2 WHERE IdFase = ?"), {fase});
        for (int armazem : {0, ArmazemProducao})
            gravaValoresCartao(cn, massa, armazem, {{QStringLiteral("QtEmProdProduto"), M("12")}});
    }

    // A production document of the order for the phase: its entity is the order, its seller
    // column the phase.
    int documento(int tipoDoc, int numero, int idProduto, const char* ref, int armazem, const char* qt, const char* valor) {
        // The destination type 4 must agree with the 4 that lanca and anula pass as the entity
        // type; the ledger row is later checked for the same number.
        DocumentoTeste d{.IdTipoDoc = tipoDoc, .NumDocumento = numero, .TipoDestDocumento = 4, .IdEntidade = ordem};
        d.IdVendedor = fase;
        d.Data = Data;
        d.linhas = {{.IdProduto = idProduto, .RefProduto = QString::fromLatin1(ref), .Quantidade = M(qt), .Liquido = M(valor),
                     .IdArmazem = armazem}};
        return gravaDocumento(cn, d);
    }
    // Posts a stored document with a new clsMoveStock each time, so no error text or line data
    // carries over from an earlier posting. The message is copied on success too, which lets the
    // assertions print it.
    bool lanca(int idDoc, Cls2004Numeracao& t, QString* msg = nullptr) {
        clsMoveStock r;
        r.setAdoST(&cn);
        const bool ok = r.ActualizarStockDoc(idDoc, t, proc, 4, Data, fase);
        if (msg) *msg = r.MsgErro();
        return ok;
    }
    // Undoes the document's lines as the annulment of a document does.
    bool anula(int idDoc, Cls2004Numeracao& t, QString* msg = nullptr) {
        // The document-level data (operation, quantity and value flags, entity, phase, date) is
        // set before PrepararProcessamento; the loop then changes only what belongs to each line.
        clsMoveStock r;
        r.setAdoST(&cn);
        r.setOperacao(t.OperacaoStock());
        r.ActQt = t.ActQuantidade();
        r.ActValor = t.ActValor();
        r.setTipoEntidade(4);
        r.Entidade = ordem;
        r.FaseControlo = fase;
        r.DATA = Data.toString(Qt::ISODate);
        r.PrepararProcessamento();
        bool ok = true;
        // The lines are undone in the order of their ids. The join brings in the product's own
        // stock control and negative stock settings, so each line is undone under the rules of its
        // product.
        for (const platform::Record& x :
             cn.select(QStringLiteral("SELECT L.IdLinhaDoc, L.IdProduto, P.RefProduto, L.QuantLinhaDoc, L.IdArmazemLinhaDoc, "
                                      "P.ControlaStock, P.StockNegativo FROM LinhaDocumento AS L INNER JOIN Produto AS P "
                                      "ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ? ORDER BY L.IdLinhaDoc"),
                       {idDoc})) {
            const doctypes::LeitorRegisto l(x);
            r.Produto = l.Longo(QStringLiteral("IdProduto"));
            r.RefProduto = l.TextoLimpo(QStringLiteral("RefProduto"));
            r.ArmazemID = l.Longo(QStringLiteral("IdArmazemLinhaDoc"));
            r.TemArmazens = Config().TemArmazens;
            r.DocActual = idDoc;
            r.LinActual = l.Longo(QStringLiteral("IdLinhaDoc"));
            r.qt = l.Duplo(QStringLiteral("QuantLinhaDoc"));
            r.GereStock = l.Inteiro(QStringLiteral("ControlaStock")) == 1;
            r.setExistenciaNegativa(l.Inteiro(QStringLiteral("StockNegativo")) == 1);
            // The operation is set again for each line, so that every undo starts from the
            // document type's operation whatever the previous line left in the record.
            r.setOperacao(t.OperacaoStock());
            // The call stands before "&& ok" so that it runs even after an earlier line failed;
            // written the other way round, the first failure would skip the remaining undos. One
            // failure is enough to make the result false.
            ok = r.LimpaMovStock() && ok;
        }
        if (msg) *msg = r.MsgErro();
        return ok;
    }

    Money cartao(const char* coluna, int idProduto, int armazem = 0) { return valorCartao(cn, coluna, idProduto, armazem); }
    // Looks up the ledger by operation type alone, which is enough while a test posts one movement
    // of each type: 5 for the issue and 2 for the receipt.
    std::optional<platform::Record> movimento(int tipoOp) {
        return cn.selectOne(QStringLiteral("SELECT * FROM Movimento WHERE TipoOpMov = ?"), {tipoOp});
    }

    Cls2004Numeracao saida, entrada;
    clsProcessa proc;
    int farinha = 0, massa = 0, ordem = 0, fase = 0;

private:
    // The session gets the day before the document date, so the phase's real start of 2026-03-10
    // that the first test reads cannot be the date given here. These members are built before
    // SetUp runs, so the settings already hold when the first card is written.
    SessaoProducao sessao_{QDate(2026, 3, 9)};
    Repor<QString> pmc_{Config().PmcData, QStringLiteral("1900-01-01")};
    Repor<QString> formato_{Config().VendasFormato, QStringLiteral("#,##0.00")};
    Repor<bool> armazens_{Config().TemArmazens, true};
    Repor<bool> reservaData_{Config().ReservaData, false};
};
VELMORA_PG_TEST(MovimentosProducao);

// Posts an issue and a receipt, undoes both, and compares the stock with a snapshot from before.
// The few values that an undo rightly leaves changed are put back by hand first, so that any other
// difference shows up.
TEST_P(MovimentosProducao, IssueAndReceiptPostAndTheirUndoRestoresCardsAndPhase) {
    const auto antes = retratoStock(cn);
    const int docSaida = documento(TipoSaida, 1, farinha, "FARINHA", MateriasPrimas, "4", "10");
    QString msg;
    ASSERT_TRUE(lanca(docSaida, saida, &msg)) << msg.toStdString();

    // The flour left the raw-materials store for the phase.
    for (int armazem : {0, MateriasPrimas}) {
        SCOPED_TRACE(armazem);
        // 500 in stock less the 4 issued leaves 496, on the product card and on the warehouse card
        // alike.
        EXPECT_EQ(cartao("QtStockProduto", farinha, armazem), M("496"));
        EXPECT_EQ(cartao("AcQtOutProduto", farinha, armazem), M("4"));
        EXPECT_EQ(cartao("QtAcOutProdProduto", farinha, armazem), M("4"));
        // This is the net value of the document line, not the cost. The two happen to be equal
        // here, as 4 at the average cost of 2.5 is also 10.
        EXPECT_EQ(cartao("ValAcOutProduto", farinha, armazem), M("10"));
        EXPECT_EQ(cartao("ValAcOutProdProduto", farinha, armazem), M("10"));
        // The issue uses up the reservation made for the phase: 10 reserved less 4 issued leaves
        // 6.
        EXPECT_EQ(cartao("QtResProdProduto", farinha, armazem), M("6"));
    }
    // At the card's average cost of 2.5.
    EXPECT_EQ(cartao("ValAcCVProduto", farinha), M("10"));
    const auto mov = movimento(5);
    ASSERT_TRUE(mov);
    const doctypes::LeitorRegisto m(*mov);
    EXPECT_EQ(m.Inteiro(QStringLiteral("TipoEntMov")), 4);
    EXPECT_EQ(m.Longo(QStringLiteral("IdEntidade")), ordem);
    EXPECT_EQ(m.Valor(QStringLiteral("QtOutMov")), M("4"));
    EXPECT_EQ(m.Valor(QStringLiteral("CustoVendaMov")), M("10"));
    EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, M("4"));
    // The first issue is what starts production: the order leaves Confirmada, the phase leaves
    // Agendada, and the phase's real start takes the document's date.
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, fase).DtRealIniFase, QStringLiteral("2026-03-10"));
    // Starting the phase also books its whole planned output as expected, 12 of dough, although
    // none has been received yet.
    EXPECT_EQ(cartao("QtEmProdProduto", massa, ArmazemProducao), M("12"));

    // The dough comes into the production store.
    const int docEntrada = documento(TipoEntrada, 2, massa, "MASSA", ArmazemProducao, "5", "15");
    ASSERT_TRUE(lanca(docEntrada, entrada, &msg)) << msg.toStdString();
    for (int armazem : {0, ArmazemProducao}) {
        SCOPED_TRACE(armazem);
        EXPECT_EQ(cartao("QtStockProduto", massa, armazem), M("5"));
        EXPECT_EQ(cartao("AcQtInProduto", massa, armazem), M("5"));
        EXPECT_EQ(cartao("QtAcInProdProduto", massa, armazem), M("5"));
        EXPECT_EQ(cartao("ValAcInProdProduto", massa, armazem), M("15"));
        // The last cost is the line's value divided by its quantity: 15 / 5 = 3.
        EXPECT_EQ(cartao("PUCProduto", massa, armazem), M("3"));
        // What was received is no longer expected: 12 planned less 5 received leaves 7.
        EXPECT_EQ(cartao("QtEmProdProduto", massa, armazem), M("7"));
    }
    // The receipt feeds the average cost as a purchase would: 5 units worth 15, hence the average
    // of 3 still on the card after the undo.
    EXPECT_EQ(cartao("QtAcCompPMC", massa), M("5"));
    EXPECT_EQ(cartao("ValAcCompPMC", massa), M("15"));
    ASSERT_TRUE(movimento(2));
    EXPECT_EQ(saidasDaFase(cn, fase)[0].QtReal, M("5"));
    ASSERT_EQ(stockParado(cn), QString());

    // The average cost moves on after the issue: the undo takes off the cost the ledger kept.
    gravaValoresCartao(cn, farinha, 0, {{QStringLiteral("PMCProduto"), M("9")}});
    ASSERT_TRUE(anula(docEntrada, entrada, &msg)) << msg.toStdString();
    // With the average now at 9, an undo priced from the card would take off 4 x 9 = 36 instead of
    // the 10 the issue added, and the snapshot comparison would show it.
    ASSERT_TRUE(anula(docSaida, saida, &msg)) << msg.toStdString();
    // The 9 was set only for the undo; the average must be back at 2.5 or the comparison would
    // report the test's own change.
    gravaValoresCartao(cn, farinha, 0, {{QStringLiteral("PMCProduto"), M("2.5")}});
    // The phase is still in production: its dough is still expected.
    EXPECT_EQ(cartao("QtEmProdProduto", massa, ArmazemProducao), M("12"));
    for (int armazem : {0, ArmazemProducao})
        gravaValoresCartao(cn, massa, armazem, {{QStringLiteral("QtEmProdProduto"), Money()}});
    // With nothing left to average, the dough keeps the cost its receipt gave it (as a purchase
    // undone does).
    EXPECT_EQ(cartao("PMCProduto", massa), M("3"));
    gravaValoresCartao(cn, massa, 0, {{QStringLiteral("PMCProduto"), Money()}});
    // An empty text means no difference. It holds only because the flour's average cost, the
    // dough's average cost and the dough expected from production were reset above.
    EXPECT_EQ(diferencasRetrato(antes, retratoStock(cn)), QString());
    EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, Money());
    EXPECT_EQ(saidasDaFase(cn, fase)[0].QtReal, Money());
}

TEST_P(MovimentosProducao, AFailingPhaseRecordFailsTheLineAndTheOwnerRollsItBack) {
    // The order was put aside: it accepts no movements.
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 2 WHERE IdOrdem = ?"), {ordem});
    // Taken after the order's state was changed, so the snapshot describes the moment just before
    // the posting.
    const auto antes = retratoStock(cn);
    // The document is stored outside the transaction below, so the rollback takes back the posting
    // and not the document.
    const int doc = documento(TipoSaida, 1, farinha, "FARINHA", MateriasPrimas, "4", "10");
    {
        // Nothing commits this transaction, so leaving the block rolls it back. The posting does
        // not clean up after its own refusal: the owner of the transaction has to.
        platform::Transaction tr(cn);
        QString msg;
        EXPECT_FALSE(lanca(doc, saida, &msg));
        EXPECT_EQ(msg, production::OrdemNaoAceitaMovimentos());
        // The card and the ledger were written before the refusal.
        EXPECT_EQ(cartao("QtStockProduto", farinha), M("496"));
    }
    EXPECT_EQ(diferencasRetrato(antes, retratoStock(cn)), QString());
    EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, Money());
}

// The rules of the company and the line, on the record of one line.
TEST_P(MovimentosProducao, StockRulesOfTheCompanyAndTheLine) {
    // The phase is already in production, so the cases differ only in the stock rules and not in
    // whether an issue starts the phase.
    emProducao();
    // The expected stocks are those of the flour, first on the product card and then on its
    // warehouse card, and they are checked after a refusal too. The last field is the real
    // quantity on the phase's flour input.
    struct Caso {
        const char* nome;
        bool saida;
        double qt;
        bool negativo = false, temArmazens = true, procStock = false, actQt = true;
        const char* armProd = "500";  // the flour's stock in its store
        const char* msg = "";         // empty: posted
        const char* stockProduto = "";
        const char* stockArmazem = "";
        const char* qtReal = "0";
    };
    // The product card starts at 500 in each case. With warehouses on, only the warehouse card is
    // guarded: 700 covers an issue of 600 and leaves 100, while the product card goes to -100.
    // When the warehouse holds 3 and 4 are asked for, the refusal comes after the product card was
    // written, hence 496. Without warehouses the product card is guarded before it is written, so
    // 600 against 500 leaves it at 500, and the warehouse card is not touched.
    const Caso casos[] = {
        {"negative stock allowed", true, 600, true, true, false, true, "500", "", "-100", "-100", "600"},
        {"warehouse short", true, 4, false, true, false, true, "3",
         "[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [FARINHA] não é suficiente.", "496", "3", "0"},
        {"product short", true, 600, false, true, false, true, "700", "", "-100", "100", "600"},
        {"no warehouses: product short", true, 600, false, false, false, true, "700",
         "Quantidade em armazem do produto [FARINHA] não é suficiente.", "500", "700", "0"},
        {"no warehouses", true, 4, false, false, false, true, "3", "", "496", "3", "4"},
        {"processes an earlier line", true, 4, false, true, true, true, "500", "", "500", "500", "0"},
        {"values only", true, 4, false, true, false, false, "500", "", "500", "500", "0"},
        {"receipt values only", false, 4, false, true, false, false, "500", "", "500", "500", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One transaction per case, rolled back at its end, so every case starts from the same
        // cards and phase records.
        platform::Transaction tr(cn);
        gravaValoresCartao(cn, farinha, MateriasPrimas, {{QStringLiteral("QtStockProduto"), M(c.armProd)}});
        clsMoveStock r;
        LinhaStockTeste l;
        l.Produto = farinha;
        l.RefProduto = QStringLiteral("FARINHA");
        l.ArmazemID = MateriasPrimas;
        l.qt = c.qt;
        // The line is worth 2 per unit, not the card's 2.5, so the value checked below can only
        // come from the line: 4 units give 8 and 600 give 1200.
        l.ValorLiq = Money::fromInt(2).multiply(c.qt, platform::Rounding::HalfEven);
        l.Preco = Money::fromInt(2);
        l.DATA = QStringLiteral("2026-03-10");
        // The helper fills the record first and the case's settings follow; in the opposite order
        // the helper could overwrite them.
        preparaRegisto(r, cn, c.saida ? MovimentoTeste::SaidaProducao : MovimentoTeste::EntradaProducao, l);
        r.Entidade = ordem;
        r.FaseControlo = fase;
        r.setExistenciaNegativa(c.negativo);
        r.TemArmazens = c.temArmazens;
        r.FazMovArmazem = c.temArmazens;
        r.ProcStock = c.procStock;
        r.ActQt = c.actQt;
        // Calls the production operation directly, without the stock posting that normally leads
        // to it, so that the flags set above reach it unchanged.
        const bool ok = c.saida ? production::SaidaParaProducao(r) : production::EntradaDaProducao(r);
        EXPECT_EQ(ok, *c.msg == 0) << r.MsgErro().toStdString();
        if (*c.msg) EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        EXPECT_EQ(cartao("QtStockProduto", farinha), M(c.stockProduto));
        EXPECT_EQ(cartao("QtStockProduto", farinha, MateriasPrimas), M(c.stockArmazem));
        // Values post whatever the quantities do.
        if (ok) EXPECT_EQ(cartao(c.saida ? "ValAcOutProdProduto" : "ValAcInProdProduto", farinha), Money::fromInt(2).multiply(c.qt, platform::Rounding::HalfEven));
        EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, M(c.qtReal));
        // With warehouses off, values stay off the warehouse card as well as quantities.
        if (!c.temArmazens) EXPECT_EQ(cartao("ValAcOutProduto", farinha, MateriasPrimas), Money());
        tr.rollback();
    }
}

// The order is left confirmed on purpose, without emProducao, to show that a line without
// quantities does not start the phase as a normal issue does.
TEST_P(MovimentosProducao, AValueOnlyIssuePutsNothingIntoProduction) {
    clsMoveStock r;
    LinhaStockTeste l;
    l.Produto = farinha;
    l.RefProduto = QStringLiteral("FARINHA");
    l.qt = 4;
    preparaRegisto(r, cn, MovimentoTeste::SaidaProducao, l);
    r.Entidade = ordem;
    r.FaseControlo = fase;
    r.ActQt = false;
    ASSERT_TRUE(production::SaidaParaProducao(r)) << r.MsgErro().toStdString();
    // The test sets neither a value nor a price, so the 50 comes from the line the helpers
    // prepared; 4 at the card's cost of 2.5 would be 10.
    EXPECT_EQ(cartao("ValAcOutProdProduto", farinha), M("50"));
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Confirmada);
    EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, situacao_fase::Agendada);
    EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, Money());
}

TEST_P(MovimentosProducao, AnnulmentsRefuseToGiveBackWhatTheCardsDoNotHold) {
    emProducao();
    struct Caso {
        const char* nome;
        bool saida;
        bool temArmazens;
        const char* msg;
    };
    // An issue's undo with warehouses on is refused by the warehouse card. A receipt's undo is
    // refused by the product card in both settings, because that card is checked first; the next
    // test gets past it to reach the warehouse's check.
    const Caso casos[] = {
        {"issue, product card", true, false, "Quantidade/Valor do produto [FARINHA] não é suficiente."},
        {"issue, warehouse card", true, true, "[PRODUTO/ARMAZEM] - Quantidade/Valor do produto [FARINHA] não é suficiente."},
        {"receipt, product card", false, false, "Valor/Quantidade do produto [MASSA] não é suficiente."},
        {"receipt, product card with warehouses", false, true, "Valor/Quantidade do produto [MASSA] não é suficiente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        // Nothing went out to or came in from production before.
        clsMoveStock r;
        LinhaStockTeste l;
        l.Produto = c.saida ? farinha : massa;
        l.RefProduto = c.saida ? QStringLiteral("FARINHA") : QStringLiteral("MASSA");
        l.ArmazemID = c.saida ? MateriasPrimas : ArmazemProducao;
        l.qt = 4;
        preparaRegisto(r, cn, c.saida ? MovimentoTeste::SaidaProducao : MovimentoTeste::EntradaProducao, l);
        r.Entidade = ordem;
        r.FaseControlo = fase;
        r.TemArmazens = c.temArmazens;
        // The phase records are given the 4 to be undone, so the refusal can only come from the
        // cards. There is one phase with one input and one output, so no filter is needed.
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 4"));
        cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 4"));
        EXPECT_FALSE(c.saida ? production::AnulaSaidaParaProducao(r) : production::AnulaEntradaDaProducao(r));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        // Negative stock allowed: no guards.
        r.setExistenciaNegativa(true);
        // The same record is run again within the same transaction; only the negative stock
        // setting has changed, so the guards alone made the difference.
        EXPECT_TRUE(c.saida ? production::AnulaSaidaParaProducao(r) : production::AnulaEntradaDaProducao(r)) << r.MsgErro().toStdString();
        tr.rollback();
    }
}

// Giving back a receipt the product card holds but its warehouse's card does not: refused with the
// warehouse's text before the phase's output is touched; the product card's part already ran, and
// the owner's rollback takes it back.
TEST_P(MovimentosProducao, AnnullingAReceiptItsWarehouseCardDoesNotHoldIsRefusedBeforeThePhase) {
    emProducao();
    gravaValoresCartao(cn, massa, 0,
                       {{QStringLiteral("AcQtInProduto"), M("4")}, {QStringLiteral("QtAcCompPMC"), M("4")},
                        {QStringLiteral("QtStockProduto"), M("4")}, {QStringLiteral("ValAcInProduto"), M("100")},
                        {QStringLiteral("ValAcCompPMC"), M("100")}});
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 4"));
    // Reads the real output of the only output row, through the same connection, so it also sees
    // changes not yet committed.
    const auto produzido = [&] { return Money::parse(cn.scalar(QStringLiteral("SELECT QtReal FROM OrdemFase_Out")).toString()); };
    // Fills a record for the receipt of 4. Each attempt gets its own, so the second one does not
    // inherit the error of the first.
    const auto recepcao = [&](clsMoveStock& r) {
        LinhaStockTeste l;
        l.Produto = massa;
        l.RefProduto = QStringLiteral("MASSA");
        l.ArmazemID = ArmazemProducao;
        l.qt = 4;
        preparaRegisto(r, cn, MovimentoTeste::EntradaProducao, l);
        r.Entidade = ordem;
        r.FaseControlo = fase;
        r.TemArmazens = true;
    };
    {
        platform::Transaction tr(cn);
        clsMoveStock r;
        recepcao(r);
        EXPECT_FALSE(production::AnulaEntradaDaProducao(r));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("[PRODUTO/ARMAZEM] - Valor/Quantidade do produto [MASSA] não é suficiente."));
        // The 4 received are already off the product card at this point, while the phase's output
        // below still holds its 4: the warehouse refusal falls between the two steps.
        EXPECT_EQ(cartao("AcQtInProduto", massa), M("0"));
        EXPECT_EQ(produzido(), M("4"));
    }
    // Read after the block has ended and rolled back, so the product card holds its 4 again and
    // the second attempt starts from the full receipt.
    EXPECT_EQ(cartao("AcQtInProduto", massa), M("4"));
    EXPECT_EQ(cartao("QtStockProduto", massa), M("4"));

    // With the warehouse's card holding the receipt too, the same annulment goes through.
    gravaValoresCartao(cn, massa, ArmazemProducao,
                       {{QStringLiteral("AcQtInProduto"), M("4")}, {QStringLiteral("ValAcInProduto"), M("100")}});
    clsMoveStock r;
    recepcao(r);
    ASSERT_TRUE(production::AnulaEntradaDaProducao(r)) << r.MsgErro().toStdString();
    EXPECT_EQ(cartao("AcQtInProduto", massa), M("0"));
    EXPECT_EQ(cartao("AcQtInProduto", massa, ArmazemProducao), M("0"));
    EXPECT_EQ(produzido(), M("0"));
}

// Forces a database error in each of the four operations and checks that it does not escape as an
// exception: the call returns false and leaves its own error number, the cancel flag and a message
// in the record.
TEST_P(MovimentosProducao, UnexpectedFailuresAreRecordedWithTheOperationsNumber) {
    emProducao();
    struct Caso {
        const char* nome;
        std::function<bool(clsMoveStock&)> chamada;
        short numero;
        const char* texto;
    };
    const Caso casos[] = {
        {"issue", [](clsMoveStock& r) { return production::SaidaParaProducao(r); }, 6100, "Falha ao registar saída para produção"},
        {"receipt", [](clsMoveStock& r) { return production::EntradaDaProducao(r); }, 6101, "falha ao registar entradas da produção"},
        {"issue undone", [](clsMoveStock& r) { return production::AnulaSaidaParaProducao(r); }, 8010,
         "Falha ao registar produtos em produção"},
        {"receipt undone", [](clsMoveStock& r) { return production::AnulaEntradaDaProducao(r); }, 8011,
         "Falha ao registar produtos em produção"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsMoveStock r;
        // The record is prepared while the product table's name is still right, so that only the
        // operation itself meets the missing table. The same issue record serves the receipt
        // operations too.
        preparaRegisto(r, cn, MovimentoTeste::SaidaProducao, {.Produto = farinha, .RefProduto = QStringLiteral("FARINHA")});
        Repor<QString> nome(NomeTabProduto, QStringLiteral("TabelaQueNaoExiste"));
        EXPECT_FALSE(c.chamada(r));
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.CancelarTudo);
        // Only the beginning is compared: the fixed text ends with a carriage return, and what
        // follows depends on the database's own error.
        EXPECT_TRUE(r.MsgErro().startsWith(QString::fromUtf8(c.texto) + QChar(13))) << r.MsgErro().toStdString();
    }
}

TEST_P(MovimentosProducao, TheLineThatWasRefusedWithoutTheProductionSidePostsWithIt) {
    emProducao();
    // Posts one issue of 4 through ActualizaStock, the general entry that relies on the installed
    // production side, with a new record each time. The result and message are returned together
    // so one comparison covers both.
    const auto posta = [&] {
        clsMoveStock r;
        LinhaStockTeste l;
        l.Produto = farinha;
        l.RefProduto = QStringLiteral("FARINHA");
        l.ArmazemID = MateriasPrimas;
        l.qt = 4;
        preparaRegisto(r, cn, MovimentoTeste::SaidaProducao, l);
        r.Entidade = ordem;
        r.FaseControlo = fase;
        const bool ok = r.ActualizaStock();
        return std::make_pair(ok, r.MsgErro());
    };
    // Takes out what SetUp installed, so that the first posting finds no production side.
    stock::setProducao(nullptr);
    EXPECT_EQ(posta(), std::make_pair(false, QStringLiteral("Movimentos de produção não disponíveis.")));
    // The program's start-up wiring installs it, no window needed.
    instalaServicosMotor();
    // The cast checks which implementation was installed, not merely that there is one. The
    // qualified name is needed because the fixture has the same name.
    ASSERT_NE(dynamic_cast<production::MovimentosProducao*>(stock::producao()), nullptr);
    const auto [ok, msg] = posta();
    EXPECT_TRUE(ok) << msg.toStdString();
    // 500 less a single 4: the refused attempt took nothing from the warehouse, otherwise this
    // would be 492.
    EXPECT_EQ(cartao("QtStockProduto", farinha, MateriasPrimas), M("496"));
    EXPECT_EQ(entradasDaFase(cn, fase)[0].QtReal, M("4"));
}

}  // namespace
