// The reversal of a ledger row's card posting on PostgreSQL, from rows written as a posting or
// another program left them: the checks and where they stand, an existence taken out, the
// kinds refused (works, production without its side, kinds that post no card), and unexpected
// failures recorded with the reversal's number.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/FornecedoresProduto.h"
#include "common/MovimentosStock.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int Armazem = 1;
// This line and document 700 are written only as numbers in the ledger row and in the record. No
// document is stored, so the two are tied by these ids alone.
constexpr int Linha = 7001;
constexpr int Fornecedor = 7;
const QString Ref = QStringLiteral("ANL-1");

// A production side that records what reached it.
class ProducaoGravada : public stock::ProducaoStock {
public:
    // Both postings answer false, so a reversal that took the posting's path would fail the test.
    bool SaidaParaProducao(clsMoveStock&) override { return false; }
    bool EntradaDaProducao(clsMoveStock&) override { return false; }
    bool AnulaSaidaParaProducao(clsMoveStock& r) override {
        // Keeps the quantity, net value and price as they stand in the record at the moment of the
        // call, which shows what the reversal loaded before handing over.
        recebido = QStringLiteral("saida %1 %2 %3").arg(r.qt).arg(r.ValorLiq.toSql(), r.Preco.toSql());
        return true;
    }
    bool AnulaEntradaDaProducao(clsMoveStock& r) override {
        recebido = QStringLiteral("entrada %1 %2 %3").arg(r.qt).arg(r.ValorLiq.toSql(), r.Preco.toSql());
        return true;
    }
    QString recebido;
};

class AnularLancamento : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = Ref;
        // Stock of 100 on both cards and 50 bought from the supplier leave room for a reversal of
        // 5. The sold and existence accumulators are not given here; the tests that need them set
        // them or count from zero.
        p.QtStockProduto = M("100");
        produto = gravaProduto(cn, p);
        gravaArmProd(cn, {Armazem, produto, M("100"), Money()});
        gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = produto, .AcQtCompForn = M("50")});
    }
    void TearDown() override {
        // The production side is held by pointer and points at an object local to a test, so it is
        // cleared here too, even if a test leaves early.
        stock::setProducao(nullptr);
        PgTest::TearDown();
    }

    // The record of line Linha of a document of that entity type and stock operation, for 5
    // units worth 50 of the product in the warehouse, on a type that moves quantities and values.
    void prepara(clsMoveStock& u, short tipoEntidade, short operacao, bool actExi = false) {
        u.setAdoST(&cn);
        u.setTipoEntidade(tipoEntidade);
        u.setOperacao(operacao);
        u.ActQt = true;
        u.ActValor = true;
        u.ActExi = actExi;
        u.Entidade = tipoEntidade == 2 ? Fornecedor : 0;
        u.DATA = QStringLiteral("2024-03-15");
        u.DocActual = 700;
        u.LinActual = Linha;
        u.Produto = produto;
        u.RefProduto = Ref;
        u.ArmazemID = Armazem;
        // Not the quantity that gets reversed: the production test writes rows of 4 and 6, and the
        // production side receives those. The reversal loads its figures from the ledger row.
        u.qt = 5;
        u.TemArmazens = true;
        u.GereStock = true;
        u.setExistenciaNegativa(false);
        // Called last, once the connection, entity type and operation are set.
        u.PrepararProcessamento();
    }

    // A row that the line both moved and valued.
    int movimento(short tipoOp, short tipoEnt, const char* qtIn, const char* qtOut, const char* valIn, const char* valOut,
                  const char* pvp = "10") {
        MovimentoTeste m;
        m.IdProduto = produto;
        m.TipoEntMov = tipoEnt;
        m.IdArmazemMov = Armazem;
        m.TipoOpMov = tipoOp;
        m.QtInMov = M(qtIn);
        m.QtOutMov = M(qtOut);
        m.ValInMov = M(valIn);
        m.ValOutMov = M(valOut);
        m.PvPMov = M(pvp);
        // The quantity and the value both belong to the same document and line. The whole row is
        // therefore that line's, and a successful reversal leaves no ledger row.
        m.IdDocQtMov = m.IdDocValMov = 700;
        m.IdLinDocQtMov = m.IdLinDocValMov = Linha;
        return gravaMovimento(cn, m);
    }

    // The product card (armazem 0) or the warehouse card.
    Money cartao(int armazem, const char* coluna) {
        const QString sql = armazem == 0 ? QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = %2").arg(QString::fromLatin1(coluna)).arg(produto)
                                         : QStringLiteral("SELECT %1 FROM ArmProd WHERE IdProduto = %2 AND IdArmazem = %3")
                                               .arg(QString::fromLatin1(coluna))
                                               .arg(produto)
                                               .arg(armazem);
        // The card must exist, as the row is used without a test for an empty result. Reading it
        // as Money lets the tests compare exact amounts.
        return doctypes::LeitorRegisto(*cn.selectOne(sql)).Valor(QString::fromLatin1(coluna));
    }
    int linhasDoLedger() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento")).toInt(); }

    int produto = 0;

private:
    Repor<QString> pmcData_{Config().PmcData, QString()};
    Repor<bool> pmcCV_{Config().PmcCV, false};
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("ANA")};
};
VELMORA_PG_TEST(AnularLancamento);

}  // namespace

TEST_P(AnularLancamento, TheSoldQuantityIsCheckedOnTheWarehouseCardWithWarehousesElseOnTheProductCard) {
    struct Caso {
        const char* nome;
        bool temArmazens, gereStock, stockNegativo;
        const char *vendidoProduto, *vendidoArmazem;
        const char* mensagem;  // nullptr: undone
    };
    const Caso casos[] = {
        {"too little sold in the warehouse", true, true, false, "10", "2",
         "[PRODUTO/ARMAZEM] - Valor/Quantidade vendida do produto [ANL-1] não é suficiente."},
        {"enough in the warehouse, too little on the product card", true, true, false, "2", "10", nullptr},
        {"without warehouses, too little on the product card", false, true, false, "2", "10",
         "Valor/Quantidade vendida do produto [ANL-1] não é suficiente."},
        {"negative stock allowed", true, true, true, "2", "2", nullptr},
        {"stock not kept", true, false, false, "2", "2", nullptr},
    };
    // The check looks at one card only, and it applies when stock is kept and may not go negative.
    // In the second case the product card goes from 2 to -3 without a refusal, because the
    // warehouse card with its 10 is the one checked.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        for (int armazem : {0, Armazem})
            gravaValoresCartao(cn, produto, armazem,
                               {{QStringLiteral("AcQtVendProduto"), M(armazem ? c.vendidoArmazem : c.vendidoProduto)},
                                {QStringLiteral("ValAcVendProduto"), M("100")}});
        // A sale of 5 worth 50. Reversing it takes 5 off what was sold and puts 5 back in stock.
        movimento(4, 1, "0", "5", "0", "50");
        clsMoveStock u;
        prepara(u, 1, 10);
        u.TemArmazens = c.temArmazens;
        u.GereStock = c.gereStock;
        u.setExistenciaNegativa(c.stockNegativo);
        EXPECT_EQ(u.LimpaMovStock(), c.mensagem == nullptr) << u.MsgErro().toStdString();
        if (c.mensagem) {
            EXPECT_EQ(u.MsgErro(), QString::fromUtf8(c.mensagem));
            // A refusal by a check leaves CancelarTudo unset, unlike the unexpected failures
            // tested further down.
            EXPECT_FALSE(u.CancelarTudo);
            // The card that refused is as it was.
            const int recusou = c.temArmazens ? Armazem : 0;
            EXPECT_EQ(cartao(recusou, "AcQtVendProduto"), M(recusou ? c.vendidoArmazem : c.vendidoProduto));
            EXPECT_EQ(cartao(recusou, "QtStockProduto"), M("100"));
        } else {
            // The cases that get here all use warehouses, so both cards move: 10 sold becomes 5, 2
            // becomes -3, and the stock goes from 100 to 105. Not keeping stock drops the check
            // but not the movement.
            EXPECT_EQ(cartao(0, "AcQtVendProduto"), M(c.vendidoProduto) - M("5"));
            EXPECT_EQ(cartao(Armazem, "AcQtVendProduto"), M(c.vendidoArmazem) - M("5"));
            EXPECT_EQ(cartao(Armazem, "QtStockProduto"), M("105"));
            EXPECT_EQ(linhasDoLedger(), 0);
        }
    }
}

TEST_P(AnularLancamento, AnExistenceTakenOutComesBackWithoutChecksAndAnExistenceInIsChecked) {
    struct Caso {
        const char* nome;
        short operacao;
        const char *qtIn, *valIn;
        bool desfeito;
        const char* existencia;  // the warehouse card's AcQtExiProduto afterwards
    };
    // An existence taken out is a negative entry in the in columns, so its reversal gives 0 - (-5)
    // = 5 and needs no check. Reversing an entry of 5 would take the existence from 0 to -5, so it
    // is refused and the card stays at 0.
    for (const Caso& c : {Caso{"out", 10, "-5", "-50", true, "5"}, Caso{"in beyond the existence", 0, "5", "50", false, "0"}}) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        movimento(0, 0, c.qtIn, "0", c.valIn, "0");
        clsMoveStock u;
        prepara(u, 0, c.operacao, true);
        EXPECT_EQ(u.LimpaMovStock(), c.desfeito);
        if (!c.desfeito)
            EXPECT_EQ(u.MsgErro(), QStringLiteral("[PRODUTO/ARMAZEM] - Existencia Inicial Inferior aos valores a movimentar [ANL-1]"));
        EXPECT_EQ(cartao(Armazem, "AcQtExiProduto"), M(c.existencia));
    }
}

TEST_P(AnularLancamento, RowsOfWorksAndOfKindsWithoutACardPostingAreRefusedWithoutADialog) {
    // Set up before the reversals so that a dialog from one of them would be recorded. The
    // refusals must show in MsgErro alone.
    RecordingPresenter presenter;
    struct Caso {
        short tipoEntidade, operacao, tipoOp;
        const char* mensagem;
    };
    // For kinds 2 and 5 the entity type decides: type 5 is works and is refused here, while type 4
    // goes to the production side in the next test. Kinds 7 and 12 have no reversal whatever the
    // entity.
    for (const Caso& c : {Caso{5, 0, 2, "ANULAR ENTRADAS DE OBRAS - NÃO IMPLEMENTADA"},
                          Caso{5, 10, 5, "ANULAR SAIDA OBRAS - NÃO IMPLEMENTADA"},
                          Caso{1, 10, 7, "OPERAÇÃO DE ANULAR INVÁLIDA."},
                          Caso{1, 10, 12, "OPERAÇÃO DE ANULAR INVÁLIDA."}}) {
        SCOPED_TRACE(c.tipoOp);
        platform::Transaction tr(cn);
        movimento(c.tipoOp, c.tipoEntidade, "0", "5", "0", "50");
        clsMoveStock u;
        prepara(u, c.tipoEntidade, c.operacao);
        EXPECT_FALSE(u.LimpaMovStock());
        EXPECT_EQ(u.MsgErro(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(cartao(0, "QtStockProduto"), M("100"));
    }
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(AnularLancamento, AProductionRowGoesBackThroughTheProductionSideAndIsRefusedWithoutOne) {
    struct Caso {
        short operacao, tipoOp;
        const char *qtIn, *qtOut, *valIn, *valOut;
        const char* recebido;
    };
    // The outgoing row holds -4 and -40 and reaches the production side as 4 and 40, with the sign
    // turned. The incoming row's 6 and 60 arrive unchanged, and both carry the row's price of
    // 12.5.
    for (const Caso& c : {Caso{10, 5, "0", "-4", "0", "-40", "saida 4 40 12.5"},
                          Caso{0, 2, "6", "0", "60", "0", "entrada 6 60 12.5"}}) {
        SCOPED_TRACE(c.recebido);
        // Each row is tried first without a production side and then with one, so the refusal and
        // the hand-over are seen on the same data.
        for (bool instalada : {false, true}) {
            platform::Transaction tr(cn);
            ProducaoGravada producao;
            stock::setProducao(instalada ? &producao : nullptr);
            movimento(c.tipoOp, 4, c.qtIn, c.qtOut, c.valIn, c.valOut, "12.5");
            clsMoveStock u;
            prepara(u, 4, c.operacao);
            EXPECT_EQ(u.LimpaMovStock(), instalada) << u.MsgErro().toStdString();
            if (instalada)
                EXPECT_EQ(producao.recebido, QString::fromLatin1(c.recebido));
            else
                EXPECT_EQ(u.MsgErro(), QStringLiteral("Movimentos de produção não disponíveis."));
            // Cleared before producao goes out of scope, so that the pointer does not outlive it.
            stock::setProducao(nullptr);
        }
    }
}

TEST_P(AnularLancamento, AnUnexpectedFailureOfAReversalIsRecordedWithItsNumberAndFailsTheLine) {
    Repor<bool> pmc(Config().PmcCV, false);
    struct Caso {
        short tipoOp, tipoEntidade, operacao;
        const char *qtIn, *qtOut;
        short numero;
    };
    // Each ledger kind leads to its own reversal with its own number. The numbers do not follow
    // the kinds: kind 4 records 1038, and kind 2 records 1039.
    const Caso casos[] = {
        {0, 0, 0, "5", "0", 1036},  {1, 2, 0, "5", "0", 1037},  {4, 1, 10, "0", "5", 1038}, {2, 0, 0, "5", "0", 1039},
        {5, 0, 10, "0", "5", 1040}, {6, 1, 0, "0", "-5", 1041}, {3, 2, 10, "-5", "0", 1042},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // PostgreSQL undoes a column rename with its transaction, so the change below lasts for
        // one case. After the failed statement the transaction refuses further queries, which is
        // why the assertions read only the record.
        platform::Transaction tr(cn);
        // The warehouse card's statement fails on the server.
        cn.execute(QStringLiteral("ALTER TABLE ArmProd RENAME COLUMN QtStockProduto TO QtStockAntes"));
        movimento(c.tipoOp, c.tipoEntidade, c.qtIn, c.qtOut, "0", "0");
        clsMoveStock u;
        prepara(u, c.tipoEntidade, c.operacao);
        // Turns off the checks on sold and existing quantities, so the broken statement is what
        // fails and not a refusal before it.
        u.setExistenciaNegativa(true);
        EXPECT_FALSE(u.LimpaMovStock());
        EXPECT_EQ(u.Erro, c.numero);
        EXPECT_TRUE(u.CancelarTudo);
        // Only the end is compared, because the text before it depends on the error that was
        // caught.
        EXPECT_TRUE(u.MsgErro().endsWith(QStringLiteral("Processo de Actualização Stock Nº %1").arg(c.numero)))
            << u.MsgErro().toStdString();
    }
}

TEST_P(AnularLancamento, AFailedProcessingUndoIsReportedAsSuch) {
    // Without its connection the processing undo records a failure, whose text gives way.
    clsMoveStock u;
    u.LinActual = Linha;
    EXPECT_FALSE(u.LimpaMovStock());
    EXPECT_EQ(u.MsgErro(), QStringLiteral("Falha ao eliminar Processamentos"));
    // The text was replaced by the reversal's own, but the number of the processing undo stays, so
    // Erro still tells where the failure arose.
    EXPECT_EQ(u.Erro, 1031);
    EXPECT_FALSE(u.Anular);
}
