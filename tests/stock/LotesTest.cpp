// Batches and editions on PostgreSQL: the batch ledger, the quantities on the batch and on its
// warehouse rows, the automatic closing, transfers, the undo of each operation and the
// refusals with their messages.
#include "common/FichasStock.h"
#include "common/Lotes.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <QDate>

#include <map>
#include <optional>

using namespace testsupport;
using platform::Money;

namespace {

// The record with the batch routines it keeps to itself opened to the tests.
class RegistoLote : public clsMoveStock {
public:
    using clsMoveStock::GarantirArmazemLote;
    using clsMoveStock::ProcessaMovLote;
};

// A quantity column as its plain number ("10", "2.5").
QString numero(const platform::Record& r, const char* coluna) {
    return Money::parse(r.text(QString::fromLatin1(coluna))).toSql();
}

class Lotes : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        fechoGuardado = Config().LotesClose;
        utilizadorGuardado = UserFact().CODIGO;
        Config().LotesClose = true;
        UserFact().CODIGO = QStringLiteral("TST");
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("REF-7");
        produto = gravaProduto(cn, p);
    }
    void TearDown() override {
        Config().LotesClose = fechoGuardado;
        UserFact().CODIGO = utilizadorGuardado;
        PgTest::TearDown();
    }

    // A batch with these quantities, and its row in warehouse 1 with the same ones.
    int lote(int in, int out, int dev = 0) {
        LoteTeste l;
        l.QtInLote = Money::fromInt(in);
        l.QtOutLote = Money::fromInt(out);
        l.QtDevLote = Money::fromInt(dev);
        const int id = gravaLote(cn, produto, l);
        gravaArmazemLote(cn, id, produto, 1, l.QtInLote, l.QtOutLote, l.QtDevLote);
        return id;
    }

    // A record for line 3 (id 501) of a document moving qt of the batch in warehouse 1, for a
    // product whose stock is kept and may not go negative.
    void prepara(RegistoLote& r, int idLote, double qt) {
        r.setAdoST(&cn);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("REF-7");
        r.LoteID = idLote;
        r.LinActual = 501;
        r.Linha = 3;
        r.ArmazemID = 1;
        r.GereStock = true;
        r.setExistenciaNegativa(false);
        r.qt = qt;
    }

    // "in/out/dev/closed" of the batch.
    QString saldoLote(int idLote) {
        auto r = cn.selectOne(
            QStringLiteral("SELECT QtInLote, QtOutLote, QtDevLote, CloseLote FROM ProdutoLote WHERE IdLote = %1").arg(idLote));
        if (!r) return QStringLiteral("(none)");
        return numero(*r, "QtInLote") + "/" + numero(*r, "QtOutLote") + "/" + numero(*r, "QtDevLote") + "/" +
               r->text("CloseLote");
    }
    // "in/out/dev" of the batch's row in a warehouse, "(none)" without one.
    QString saldoArmazem(int idLote, int armazem) {
        auto r = cn.selectOne(QStringLiteral("SELECT QtInLote, QtOutLote, QtDevLote FROM ArmazemLote "
                                             "WHERE IdLote = %1 AND IdProduto = %2 AND IdArmazem = %3")
                                  .arg(idLote)
                                  .arg(produto)
                                  .arg(armazem));
        if (!r) return QStringLiteral("(none)");
        return numero(*r, "QtInLote") + "/" + numero(*r, "QtOutLote") + "/" + numero(*r, "QtDevLote");
    }
    // The batch ledger of line 501 as "warehouse:operation:quantity" rows.
    QStringList livro() {
        QStringList l;
        for (const auto& r : cn.select(QStringLiteral("SELECT IdArmazem, OpMovLT, QtMovLT FROM MovimentoLote "
                                                      "WHERE IdLinhaDoc = 501 ORDER BY OpMovLT")))
            l << r.text("IdArmazem") + ":" + r.text("OpMovLT") + ":" + numero(r, "QtMovLT");
        return l;
    }

    int produto = 0;
    bool fechoGuardado = false;
    QString utilizadorGuardado;
};
VELMORA_PG_TEST(Lotes);

}  // namespace

TEST_P(Lotes, ASaleThatUsesUpTheBatchClosesItAndACustomerReturnReopensIt) {
    const int id = lote(10, 6);
    RegistoLote r;
    prepara(r, id, 4);
    ASSERT_TRUE(r.FazMovimentoLote(1)) << r.MsgErro().toStdString();
    EXPECT_EQ(r.OpLotes, 1);
    EXPECT_EQ(saldoLote(id), "10/10/0/1");
    EXPECT_EQ(saldoArmazem(id, 1), "10/10/0");
    EXPECT_EQ(livro(), QStringList{"1:1:4"});
    // The ledger row carries the server's date as text and the session's user.
    auto l = cn.selectOne("SELECT IdLote, IdProduto, ControloData, Registo, ControloUser FROM MovimentoLote WHERE IdLinhaDoc = 501");
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->text("IdLote").toInt(), id);
    EXPECT_EQ(l->text("IdProduto").toInt(), produto);
    const QString hoje = cn.scalar("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')").toString();
    EXPECT_EQ(l->text("ControloData"), hoje);
    EXPECT_EQ(l->text("Registo"), hoje);
    EXPECT_EQ(l->text("ControloUser"), "TST");

    RegistoLote devolucao;
    prepara(devolucao, id, 1);
    devolucao.LinActual = 502;
    ASSERT_TRUE(devolucao.FazMovimentoLote(2)) << devolucao.MsgErro().toStdString();
    EXPECT_EQ(saldoLote(id), "10/9/0/0");
    EXPECT_EQ(saldoArmazem(id, 1), "10/9/0");
}

TEST_P(Lotes, TheClosedFlagFollowsTheBalanceAndTheCompanySetting) {
    struct Caso {
        bool fechoAutomatico;
        int in, out, fechado;
        double qt;
        const char* esperado;
    } casos[] = {
        {true, 10, 6, 0, 4, "10/10/0/1"},   // used up: closes
        {true, 10, 6, 0, 3, "10/9/0/0"},    // something left
        {false, 10, 6, 0, 4, "10/10/0/0"},  // no automatic closing
        {false, 10, 10, 1, 0, "10/10/0/0"}, // without it any change reopens a closed batch
        {true, 0, 0, 0, 0, "0/0/0/0"},      // nothing ever entered: never closed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        Config().LotesClose = c.fechoAutomatico;
        LoteTeste l;
        l.CodLote = QStringLiteral("C%1").arg(&c - casos);
        l.QtInLote = Money::fromInt(c.in);
        l.QtOutLote = Money::fromInt(c.out);
        l.CloseLote = c.fechado != 0;
        const int id = gravaLote(cn, produto, l);
        gravaArmazemLote(cn, id, produto, 1, l.QtInLote, l.QtOutLote);
        RegistoLote r;
        prepara(r, id, c.qt);
        r.LinActual = 600 + static_cast<int>(&c - casos);
        EXPECT_TRUE(r.FazMovimentoLote(6)) << r.MsgErro().toStdString();
        EXPECT_EQ(saldoLote(id), c.esperado);
    }
}

TEST_P(Lotes, ASaleBeyondTheBatchIsRefusedUnlessNegativeStockIsAllowed) {
    struct Caso {
        bool gereStock, stockNegativo, semControlo, aceite;
    } casos[] = {
        {true, false, false, false},
        {true, true, false, true},
        {false, false, false, true},  // stock not kept: no balance check at all
        {true, false, true, true},    // posting without controls
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.gereStock << c.stockNegativo << c.semControlo);
        cn.execute("DELETE FROM MovimentoLote");
        cn.execute("DELETE FROM ArmazemLote");
        cn.execute("DELETE FROM ProdutoLote");
        const int id = lote(10, 7);
        RegistoLote r;
        prepara(r, id, 4);
        r.GereStock = c.gereStock;
        r.setExistenciaNegativa(c.stockNegativo);
        r.SemControlo = c.semControlo;
        EXPECT_EQ(r.FazMovimentoLote(1), c.aceite);
        if (c.aceite) {
            EXPECT_EQ(saldoLote(id), "10/11/0/0");
            EXPECT_EQ(saldoArmazem(id, 1), "10/11/0");
        } else {
            EXPECT_EQ(r.MsgErro(), "Falha ao processar Lote do Produto: REF-7");
            // The quantity was added before the check refused it; the caller rolls back.
            EXPECT_EQ(saldoLote(id), "10/11/0/0");
            EXPECT_EQ(saldoArmazem(id, 1), "10/7/0");
        }
        EXPECT_EQ(r.Erro, 0);
    }
}

TEST_P(Lotes, AWarehouseRowThatWouldGoBelowZeroIsRefusedWithItsOwnMessage) {
    // The batch has enough, its row in warehouse 1 has not.
    LoteTeste l;
    l.QtInLote = Money::fromInt(10);
    const int id = gravaLote(cn, produto, l);
    gravaArmazemLote(cn, id, produto, 1, Money::fromInt(2));
    RegistoLote r;
    prepara(r, id, 3);
    EXPECT_FALSE(r.FazMovimentoLote(1));
    EXPECT_EQ(r.MsgErro(), "Falha ao processar Lote do Produto [REF-7] no armazem Indicado");
    EXPECT_EQ(saldoLote(id), "10/3/0/0");

    // A warehouse the batch has no row in: the row is made for the sale, which it refuses.
    RegistoLote s;
    prepara(s, id, 3);
    s.LinActual = 502;
    s.ArmazemID = 2;
    EXPECT_FALSE(s.FazMovimentoLote(1));
    EXPECT_EQ(s.MsgErro(), "Falha ao processar Lote do Produto [REF-7] no armazem Indicado");
    EXPECT_EQ(saldoLote(id), "10/6/0/0");
    EXPECT_EQ(saldoArmazem(id, 2), "0/3/0");
}

TEST_P(Lotes, APurchaseRecordsItsSupplierAndItsUndoTakesTheQuantityBack) {
    LoteTeste l;
    l.QtInLote = Money::fromInt(10);
    l.QtOutLote = Money::fromInt(4);
    const int id = gravaLote(cn, produto, l);
    RegistoLote r;
    prepara(r, id, 5);
    r.setTipoEntidade(2);
    r.Entidade = 77;
    ASSERT_TRUE(r.FazMovimentoLote(4)) << r.MsgErro().toStdString();
    EXPECT_EQ(saldoLote(id), "15/4/0/0");
    auto e = cn.selectOne(QStringLiteral("SELECT IdEntidade, TipoEntLote FROM ProdutoLote WHERE IdLote = %1").arg(id));
    EXPECT_EQ(e->text("IdEntidade"), "77");
    EXPECT_EQ(e->text("TipoEntLote"), "2");
    // The warehouse had no row for the batch: it is made for the purchase by "SYS".
    EXPECT_EQ(saldoArmazem(id, 1), "5/0/0");
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ControloUser FROM ArmazemLote WHERE IdLote = %1").arg(id)).toString(), "SYS");
    EXPECT_TRUE(r.FazMovArmazem);

    ASSERT_TRUE(r.AnulaMovimentoLote(4)) << r.MsgErro().toStdString();
    EXPECT_EQ(saldoLote(id), "10/4/0/0");
    EXPECT_EQ(saldoArmazem(id, 1), "0/0/0");
    EXPECT_TRUE(livro().isEmpty());
    e = cn.selectOne(QStringLiteral("SELECT IdEntidade, TipoEntLote FROM ProdutoLote WHERE IdLote = %1").arg(id));
    EXPECT_EQ(e->text("IdEntidade"), "77");
}

TEST_P(Lotes, EachOperationMovesItsColumnAndItsUndoPutsEverythingBack) {
    struct Caso {
        int codigo;
        const char* lote;
        const char* armazem;
    } casos[] = {
        {1, "20/7/1/0", "20/7/1"},  {2, "20/3/1/0", "20/3/1"}, {4, "22/5/1/0", "22/5/1"}, {5, "20/5/3/0", "20/5/3"},
        {6, "20/7/1/0", "20/7/1"},  {7, "22/5/1/0", "22/5/1"}, {8, "20/5/3/0", "20/5/3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        cn.execute("DELETE FROM ArmazemLote");
        cn.execute("DELETE FROM ProdutoLote");
        const int id = lote(20, 5, 1);
        RegistoLote r;
        prepara(r, id, 2);
        ASSERT_TRUE(r.FazMovimentoLote(c.codigo)) << r.MsgErro().toStdString();
        EXPECT_EQ(saldoLote(id), c.lote);
        EXPECT_EQ(saldoArmazem(id, 1), c.armazem);
        EXPECT_EQ(livro(), QStringList{QStringLiteral("1:%1:2").arg(c.codigo)});
        // The undo takes its code as given or negative.
        ASSERT_TRUE(r.AnulaMovimentoLote(c.codigo % 2 ? -c.codigo : c.codigo)) << r.MsgErro().toStdString();
        EXPECT_EQ(saldoLote(id), "20/5/1/0");
        EXPECT_EQ(saldoArmazem(id, 1), "20/5/1");
        EXPECT_TRUE(livro().isEmpty());
    }
}

TEST_P(Lotes, ATransferMovesTheBatchBetweenWarehousesAndItsUndoMovesItBack) {
    const int id = lote(10, 2);
    RegistoLote r;
    prepara(r, id, 3);
    r.Entidade = 2;  // the destination warehouse
    ASSERT_TRUE(r.FazMovimentoLote(9)) << r.MsgErro().toStdString();
    EXPECT_EQ(r.ArmazemID, 1);
    EXPECT_EQ(livro(), (QStringList{"1:-9:3", "2:9:3"}));
    EXPECT_EQ(saldoArmazem(id, 1), "10/5/0");
    EXPECT_EQ(saldoArmazem(id, 2), "3/0/0");
    EXPECT_EQ(saldoLote(id), "10/2/0/0");

    ASSERT_TRUE(r.AnulaMovimentoLote(9)) << r.MsgErro().toStdString();
    EXPECT_EQ(r.ArmazemID, 1);
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_EQ(saldoArmazem(id, 1), "10/2/0");
    EXPECT_EQ(saldoArmazem(id, 2), "0/0/0");
    EXPECT_EQ(saldoLote(id), "10/2/0/0");
}

TEST_P(Lotes, ATransferRefusedAtEitherWarehouseStillRestoresTheSourceWarehouse) {
    // Not enough in the source warehouse.
    const int id = lote(10, 8);
    RegistoLote r;
    prepara(r, id, 3);
    r.Entidade = 2;
    EXPECT_FALSE(r.FazMovimentoLote(9));
    EXPECT_EQ(r.MsgErro(), "Falha ao processar Lote do Produto [REF-7] no armazem Indicado");
    EXPECT_EQ(r.ArmazemID, 1);

    // The undo of a transfer whose destination has sold the batch in the meantime.
    cn.execute("DELETE FROM MovimentoLote");
    RegistoLote t;
    prepara(t, id, 1);
    t.Entidade = 2;
    cn.execute(QStringLiteral("UPDATE ArmazemLote SET QtOutLote = 7 WHERE IdLote = %1 AND IdArmazem = 1").arg(id));
    ASSERT_TRUE(t.FazMovimentoLote(9)) << t.MsgErro().toStdString();
    cn.execute(QStringLiteral("UPDATE ArmazemLote SET QtOutLote = 1 WHERE IdLote = %1 AND IdArmazem = 2").arg(id));
    EXPECT_FALSE(t.AnulaMovimentoLote(9));
    EXPECT_EQ(t.MsgErro(), "Falha ao processar Lote do Produto [REF-7] no armazem Indicado");
    EXPECT_EQ(t.ArmazemID, 1);
}

TEST_P(Lotes, AMissingBatchFailsAfterItsLedgerRowWasWritten) {
    for (int codigo : {1, 4, 5}) {
        SCOPED_TRACE(codigo);
        cn.execute("DELETE FROM MovimentoLote");
        RegistoLote r;
        prepara(r, 9999, 2);
        EXPECT_FALSE(r.FazMovimentoLote(codigo));
        EXPECT_EQ(r.MsgErro(), "Linha Nº3: Lote/edição não encontrado.");
        EXPECT_EQ(livro(), QStringList{QStringLiteral("1:%1:2").arg(codigo)});
    }
}

TEST_P(Lotes, TheUndoOfALineWithoutBatchLedgerRowsTouchesNoQuantity) {
    const int id = lote(10, 6);
    RegistoLote r;
    prepara(r, id, 4);
    r.ArmazemID = 5;  // a warehouse without a row for the batch: none is made either
    EXPECT_FALSE(r.AnulaMovimentoLote(1));
    EXPECT_EQ(r.MsgErro(), "Movimento associado ao lote não detectado.");
    EXPECT_EQ(saldoLote(id), "10/6/0/0");
    EXPECT_EQ(saldoArmazem(id, 1), "10/6/0");
    EXPECT_EQ(saldoArmazem(id, 5), "(none)");
}

TEST_P(Lotes, AMovementWithoutAWarehouseUsesTheBatchRowOfWarehouseZero) {
    const int id = gravaLote(cn, produto);
    RegistoLote r;
    prepara(r, id, 4);
    r.ArmazemID = 0;
    ASSERT_TRUE(r.FazMovimentoLote(7)) << r.MsgErro().toStdString();
    EXPECT_EQ(saldoArmazem(id, 0), "4/0/0");
    EXPECT_EQ(livro(), QStringList{"0:7:4"});
    // A sale from it next: the row is there and only moves.
    RegistoLote v;
    prepara(v, id, 3);
    v.LinActual = 502;
    v.ArmazemID = 0;
    ASSERT_TRUE(v.FazMovimentoLote(1)) << v.MsgErro().toStdString();
    EXPECT_EQ(saldoArmazem(id, 0), "4/3/0");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ArmazemLote").toInt(), 1);
}

TEST_P(Lotes, AnUndoWithoutAWarehouseLeavesTheWarehouseRowsAloneAndTheLineStands) {
    // The annulment of a document undoes a batch line with no warehouse: no warehouse row is
    // made for it, the batch moves back, the message says the warehouse row was not found,
    // and the line is not failed for it.
    const int id = lote(10, 0);
    RegistoLote r;
    prepara(r, id, 4);
    r.ArmazemID = 4;
    r.GereStock = false;
    ASSERT_TRUE(r.FazMovimentoLote(1)) << r.MsgErro().toStdString();
    EXPECT_EQ(saldoArmazem(id, 4), "0/4/0");  // made for the sale, below zero: allowed here

    RegistoLote u;
    prepara(u, id, 4);
    u.ArmazemID = 0;
    u.GereStock = false;
    u.FazMovArmazem = true;
    ASSERT_TRUE(u.AnulaMovimentoLote(-1)) << u.MsgErro().toStdString();
    EXPECT_EQ(u.MsgErro(), "Linha Nº3: Lote/edição/Armazem não encontrado.");
    EXPECT_FALSE(u.FazMovArmazem);
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_EQ(saldoLote(id), "10/0/0/0");
    EXPECT_EQ(saldoArmazem(id, 4), "0/4/0");
    EXPECT_EQ(saldoArmazem(id, 0), "(none)");
}

TEST_P(Lotes, AnUnknownOperationFailsAndWritesNothing) {
    const int id = lote(10, 6);
    for (int codigo : {0, 3, 10, -1, -9, 40000}) {
        SCOPED_TRACE(codigo);
        RegistoLote r;
        prepara(r, id, 1);
        EXPECT_FALSE(r.FazMovimentoLote(codigo));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("Operação Nº %1 é desconhecida no processamento de lotes.").arg(codigo));
    }
    for (int codigo : {0, 3, -3, 10, -10}) {
        SCOPED_TRACE(codigo);
        RegistoLote r;
        prepara(r, id, 1);
        EXPECT_FALSE(r.AnulaMovimentoLote(codigo));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("Operação Nº %1 é desconhecida no processamento de lotes.").arg(codigo));
    }
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_EQ(saldoLote(id), "10/6/0/0");
    EXPECT_EQ(saldoArmazem(id, 1), "10/6/0");
}

TEST_P(Lotes, ADatabaseFailureIsRecordedWithTheRoutinesNumber) {
    const int id = lote(10, 6);
    {
        // No connection: the ledger row cannot be written.
        RegistoLote r;
        prepara(r, id, 1);
        r.setAdoST(nullptr);
        EXPECT_FALSE(r.FazMovimentoLote(1));
        EXPECT_EQ(r.Erro, 4092);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().startsWith("Falha ao processar Stock.")) << r.MsgErro().toStdString();
        EXPECT_TRUE(r.MsgErro().endsWith("Processo de Actualização Stock Nº 4092")) << r.MsgErro().toStdString();
    }
    // The warehouse rows cannot be reached: the ledger row is written, the batch is not moved.
    cn.execute("ALTER TABLE ArmazemLote RENAME TO ArmazemLoteFora");
    RegistoLote r;
    prepara(r, id, 1);
    EXPECT_FALSE(r.FazMovimentoLote(1));
    EXPECT_EQ(r.Erro, 6005);
    EXPECT_TRUE(r.CancelarTudo);
    EXPECT_EQ(saldoLote(id), "10/6/0/0");
    EXPECT_EQ(r.ArmazemID, 1);
    RegistoLote t;
    prepara(t, id, 1);
    t.LinActual = 777;
    t.Entidade = 2;
    EXPECT_FALSE(t.FazMovimentoLote(9));
    EXPECT_EQ(t.Erro, 6005);
    EXPECT_EQ(t.ArmazemID, 1);
}

TEST_P(Lotes, AFailingStepIsReportedByItsOwnNumberAfterTheStepsBeforeItAndNothingIsWrittenTwice) {
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$");
    struct Caso {
        int operacao;
        bool comLinhaArmazem;
        const char* tabela;
        const char* evento;
        short numero;
        int linhasLivro;
        const char* armazem;
    };
    // A purchase into a warehouse the batch has no row in yet, and a sale from one it has.
    for (const Caso c : {Caso{4, false, "MovimentoLote", "INSERT", 4092, 0, "(none)"},
                         Caso{4, false, "ArmazemLote", "INSERT", 6005, 1, "(none)"},
                         Caso{4, false, "ProdutoLote", "UPDATE", 6002, 1, "0/0/0"},
                         Caso{1, true, "ArmazemLote", "UPDATE", 6005, 1, "10/0/0"}}) {
        SCOPED_TRACE(testing::Message() << c.tabela << " " << c.evento << " " << c.operacao);
        cn.execute("DELETE FROM MovimentoLote");
        cn.execute("DELETE FROM ArmazemLote");
        cn.execute("DELETE FROM ProdutoLote");
        const int id = c.comLinhaArmazem ? lote(10, 0) : [&] {
            LoteTeste l;
            l.QtInLote = Money::fromInt(10);
            return gravaLote(cn, produto, l);
        }();
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.evento), QLatin1String(c.tabela)));
        {
            // Inside the caller's transaction, as a posting runs it: what the failed line wrote
            // before its failing step is there once, for the caller to roll back.
            platform::Transaction tr(cn);
            RegistoLote r;
            prepara(r, id, 2);
            r.Entidade = 77;
            EXPECT_FALSE(r.FazMovimentoLote(c.operacao));
            EXPECT_EQ(r.Erro, c.numero);
            EXPECT_TRUE(r.MsgErro().contains(QStringLiteral("recusado"))) << r.MsgErro().toStdString();
            EXPECT_EQ(livro().size(), c.linhasLivro);
            EXPECT_EQ(saldoLote(id), "10/0/0/0");
            EXPECT_EQ(saldoArmazem(id, 1), c.armazem);
        }
        EXPECT_TRUE(livro().isEmpty());
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));

        // Refused by nothing, the same line moves the batch, its warehouse row and the ledger.
        RegistoLote s;
        prepara(s, id, 2);
        s.Entidade = 77;
        ASSERT_TRUE(s.FazMovimentoLote(c.operacao)) << s.MsgErro().toStdString();
        EXPECT_EQ(livro(), QStringList{QStringLiteral("1:%1:2").arg(c.operacao)});
        EXPECT_EQ(saldoLote(id), c.operacao == 4 ? "12/0/0/0" : "10/2/0/0");
        EXPECT_EQ(saldoArmazem(id, 1), c.operacao == 4 ? "2/0/0" : "10/2/0");
    }
}

TEST_P(Lotes, TheBatchTablesHaveTheirKeysDefaultsAndTypes) {
    // A warehouse row made with its key alone reads zero quantities, and is one per batch,
    // product and warehouse.
    RegistoLote r;
    prepara(r, 41, 0);
    r.OpLotes = 1;
    ASSERT_TRUE(r.GarantirArmazemLote());
    ASSERT_TRUE(r.GarantirArmazemLote());
    EXPECT_EQ(saldoArmazem(41, 1), "0/0/0");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ArmazemLote").toInt(), 1);
    EXPECT_THROW(gravaArmazemLote(cn, 41, produto, 1), platform::Failure);

    std::map<QString, platform::ColumnInfo> col;
    for (const char* t : {"ProdutoLote", "ArmazemLote", "MovimentoLote"})
        for (const platform::ColumnInfo& i : cn.columns(QString::fromLatin1(t)))
            col[QString::fromLatin1(t) + "." + i.name.toLower()] = i;
    EXPECT_TRUE(col["ProdutoLote.idlote"].identity);
    EXPECT_EQ(col["MovimentoLote.controlodata"].type, "varchar");
    EXPECT_EQ(col["MovimentoLote.controlodata"].size, 10);
    EXPECT_EQ(col["ArmazemLote.controlodata"].type, "date");
    EXPECT_EQ(col["MovimentoLote.qtmovlt"].scale, 4);
    // A batch code holds at most 30 characters.
    LoteTeste longo;
    longo.CodLote = QString(31, QLatin1Char('L'));
    EXPECT_THROW(gravaLote(cn, produto, longo), platform::Failure);
    longo.CodLote.chop(1);
    EXPECT_NO_THROW(gravaLote(cn, produto, longo));
    // A batch that the import inserts without its entity type reads 0 there.
    EXPECT_EQ(cn.scalar("SELECT column_default FROM information_schema.columns "
                        "WHERE table_name = 'produtolote' AND column_name = 'tipoentlote'")
                  .toString(),
              "0");
}
