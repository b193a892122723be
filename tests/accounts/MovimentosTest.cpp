// Simple movements: what a row stores, the account and session totals it moves, the choice
// between a simple movement and a transfer, the typed wrapper and the failures (each failing step
// reported by its own step).
#include "TesourariaTeste.h"

#include "common/Dinheiro.h"
#include "platform/Transaction.h"

using namespace testsupport;
using platform::Money;

namespace {

// The subclass gives the suite its name; the account object t, the connection and the movimento
// defaults come from TesourariaTeste, and the cases change just the arguments they are about.
class Movimentos : public TesourariaTeste {};
VELMORA_TESOURARIA_TEST(Movimentos);

TEST_P(Movimentos, NewObjectAndItsConnection) {
    clsTesouraria n;
    EXPECT_TRUE(n.MsgErro.isEmpty());
    EXPECT_EQ(n.LastIDMov(), 0);
    EXPECT_EQ(n.AdoCn(), nullptr);
    EXPECT_EQ(n.ControloLog().AdoCn, nullptr);
    // Setting the connection must also hand it to the log object, which starts without one. If the
    // two went apart, the log would work on another connection than the movements, or on none.
    n.setAdoCn(&cn);
    EXPECT_EQ(n.AdoCn(), &cn);
    EXPECT_EQ(n.ControloLog().AdoCn, &cn);
}

TEST_P(Movimentos, RowStoresTheArgumentsCutAndQuoted) {
    criaConta(cn, {});
    clsTesouraria::ArgumentosMov a = movimento();
    // This and the other long texts below are longer than what their columns keep, so the stored
    // row shows where each one is cut.
    a.NumMov = QStringLiteral("1234567890123456789012345");
    a.TipoCodMov = 4;
    a.DescMov = QStringLiteral("Cheque d'Ana ") + QString(60, QLatin1Char('d'));
    a.Banco = QString(25, QLatin1Char('b'));
    a.Balcao = QString(35, QLatin1Char('c'));
    a.TipoEnt = 1;
    a.IdEnt = 17;
    a.Debito = M("123.45");
    a.Credito = M("0.5");
    a.ObsMov = QStringLiteral("Nota ") + QString(300, QLatin1Char('o'));
    a.TipoMovBanco = 3;
    a.DescMovBanco = QString(55, QLatin1Char('m'));
    a.Extracto = QStringLiteral("EXT-9");
    a.DtReconciliacao = QStringLiteral("2026-03-31");
    a.verificado = 1;
    a.Bloqueado = 1;
    a.MovAss = 7;
    a.MovRef = 9;
    a.MovCC = 55;
    a.IDCC = 2;
    a.IdCat = 3;
    a.LetraMov = 1;
    a.IdLetra = 8;
    a.vEntregue = M("130");
    a.vTroco = M("7.05");
    a.OldMov = 5;
    a.OrigemMov = 1;
    a.DocTesID = 40;
    a.LinDocTesID = 41;
    a.RefInterna = QStringLiteral("R'") + QString(60, QLatin1Char('i'));
    a.RefExterna = QString(60, QLatin1Char('e'));
    // Because the text stays set after a success, callers have to go by the returned value and not
    // by whether MsgErro is empty.
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    // A success leaves the first text of the account update in place.
    EXPECT_EQ(t.MsgErro, QStringLiteral("(INS-AC) Conta não encontrada."));
    // The insert does not publish the new id here. LastIDMov changes with ProcuraIDMovimento, so
    // the test reads the id through ultimoId instead.
    EXPECT_EQ(t.LastIDMov(), 0);

    const platform::Record r = linha(ultimoId());
    EXPECT_EQ(r.text("IdMovConta"), "1");
    EXPECT_EQ(r.text("IdTipoMovInterno"), "4");
    EXPECT_EQ(r.text("NumDocInterno"), "12345678901234567890");
    // The apostrophe is replaced by one character, an acute accent, so it does not change the
    // length: 13 characters of text and 37 of the 60 letters make 50. Doubling the quote instead
    // would shift the cut.
    EXPECT_EQ(r.text("DescMovInterno"), QStringLiteral("Cheque d´Ana ") + QString(37, QLatin1Char('d')));
    EXPECT_EQ(r.text("Banco"), QString(20, QLatin1Char('b')));
    EXPECT_EQ(r.text("Balcao"), QString(30, QLatin1Char('c')));
    EXPECT_EQ(r.value("DtMovConta").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(r.value("DtBaseMov").toDate(), QDate(2026, 4, 10));
    EXPECT_EQ(r.value("DtVencInterno").toDate(), QDate(2026, 4, 10));
    EXPECT_EQ(r.value("DtValorConta").toDate(), QDate(2026, 3, 11));
    EXPECT_EQ(r.text("TipoEntMovConta"), "1");
    EXPECT_EQ(r.text("IdEntidade"), "17");
    EXPECT_EQ(dinheiro(r, "DebMovConta"), M("123.45"));
    EXPECT_EQ(dinheiro(r, "CreMovConta"), M("0.5"));
    // The 5 characters of the opening word and the 300 letters all arrive.
    EXPECT_EQ(r.text("ObsMovConta").size(), 305);  // notes are not cut
    EXPECT_EQ(r.text("IdTipoMovBanco"), "3");
    EXPECT_EQ(r.text("DescMovBanco"), QString(50, QLatin1Char('m')));
    EXPECT_EQ(r.text("NExtrConta"), "EXT-9");
    EXPECT_EQ(r.text("DtConsConta"), "2026-03-31");
    EXPECT_EQ(r.text("VerificadoMov"), "1");
    EXPECT_EQ(r.text("ActualizadoMov"), "0");
    EXPECT_EQ(r.text("BloqueadoMov"), "1");
    // The associated and reference movements given are not stored.
    EXPECT_EQ(r.text("IdMovAss"), "0");
    EXPECT_EQ(r.text("IdMovRef"), "0");
    EXPECT_EQ(r.text("IdMovCC"), "55");
    EXPECT_EQ(r.text("IdCCusto"), "2");
    EXPECT_EQ(r.text("IdCategoria"), "3");
    EXPECT_EQ(r.value("ControloData").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(r.text("ControloUser"), "OPERADOR");
    EXPECT_EQ(r.text("PendenteMov"), "0");
    EXPECT_EQ(r.text("StatusLetraMov"), "1");
    EXPECT_EQ(r.text("IdLetra"), "8");
    // No session was given, and the column is NULL and not 0, so a query on sessions must allow
    // for it.
    EXPECT_TRUE(r.isNull("IdSessao"));
    EXPECT_EQ(dinheiro(r, "TotalMov"), M("130"));
    EXPECT_EQ(dinheiro(r, "TrocoMov"), M("7.05"));
    // The flag goes with the old movement number: 1 here, where IdMovOld is 5, and 0 in the next
    // test, where IdMovOld is 0.
    EXPECT_EQ(r.text("FlagImpMov"), "1");
    EXPECT_EQ(r.text("IdMovOld"), "5");
    EXPECT_EQ(r.text("OriTesMov"), "1");
    EXPECT_EQ(r.text("IdDocTes"), "40");
    EXPECT_EQ(r.text("IdLinDocTes"), "41");
    EXPECT_EQ(r.text("RefIntMov"), QStringLiteral("R´") + QString(48, QLatin1Char('i')));
    EXPECT_EQ(r.text("RefExtMov"), QString(50, QLatin1Char('e')));
    EXPECT_EQ(r.text("IdContaDest"), "0");

    // The account took the amounts as effective ones, with the caller's last movement.
    const TotaisConta c = leConta(cn, 1);
    EXPECT_EQ(c.acumDeb, M("123.45"));
    EXPECT_EQ(c.acumCre, M("0.5"));
    EXPECT_EQ(c.dtUltMov, QDate(2026, 3, 10));
}

TEST_P(Movimentos, NotImportedMovementAndEmptyReconciliation) {
    criaConta(cn, {});
    clsTesouraria::ArgumentosMov a = movimento();
    // A pending movement moves the account's pending totals: the 10 is checked in acumDebPend at
    // the end, where the effective movement of the previous test moved acumDeb.
    a.PendMov = 1;
    a.Debito = M("10");
    a.dtLanc = QDate();  // the zero date is stored as no date
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    const platform::Record r = linha(ultimoId());
    EXPECT_EQ(r.text("FlagImpMov"), "0");
    EXPECT_EQ(r.text("IdMovOld"), "0");
    // The two missing dates are stored differently: the reconciliation date is text and becomes an
    // empty string, while the movement date becomes NULL.
    EXPECT_EQ(r.text("DtConsConta"), "");
    EXPECT_TRUE(r.isNull("DtMovConta"));
    EXPECT_EQ(r.text("PendenteMov"), "1");
    EXPECT_EQ(leConta(cn, 1).acumDebPend, M("10"));
}

TEST_P(Movimentos, SessionTotals) {
    criaConta(cn, {});
    const int fechada = criaSessao(cn, 1, M("200"), M("50"), M("150"));
    // The closing value 7 deliberately disagrees with 200 - 50 = 150. If the routine recalculated
    // an open session, the 7 would be lost and the check below would fail.
    const int aberta = criaSessao(cn, 0, M("200"), M("50"), M("7"));
    // A row with NULL in the status and the totals, written directly to check that adding to a
    // NULL total does not leave it NULL.
    const int vazia = cn.scalar("INSERT INTO Sessao (StatusSessao, DebitoSessao, CreditoSessao, FechoSessao) "
                                "VALUES (NULL, NULL, NULL, NULL) RETURNING IdSessao")
                          .toInt();

    clsTesouraria::ArgumentosMov a = movimento();
    a.Debito = M("30");
    a.Credito = M("10");

    // No session: no IdSessao, no session touched.
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    EXPECT_TRUE(linha(ultimoId()).isNull("IdSessao"));
    EXPECT_EQ(leSessao(cn, fechada), (TotaisSessao{M("200"), M("50"), M("150")}));
    EXPECT_EQ(leSessao(cn, aberta), (TotaisSessao{M("200"), M("50"), M("7")}));

    // A closed session's closing value follows its new totals: 230 - 60.
    a.nSessao = fechada;
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    EXPECT_EQ(linha(ultimoId()).text("IdSessao"), QString::number(fechada));
    EXPECT_EQ(leSessao(cn, fechada), (TotaisSessao{M("230"), M("60"), M("170")}));

    // An open session keeps its closing value.
    a.nSessao = aberta;
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    EXPECT_EQ(leSessao(cn, aberta), (TotaisSessao{M("230"), M("60"), M("7")}));

    // Empty totals and status count as 0 and open.
    a.nSessao = vazia;
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    // Had the empty status counted as closed, the closing value would be 30 - 10 = 20. It stays at
    // zero.
    EXPECT_EQ(leSessao(cn, vazia), (TotaisSessao{M("30"), M("10"), Money()}));

    // A session that does not exist is no failure.
    a.nSessao = 9999;
    EXPECT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    // Five movements of 30 make 150, so the one with the unknown session reached the account like
    // the others.
    EXPECT_EQ(leConta(cn, 1).acumDeb, M("150"));
}

TEST_P(Movimentos, AccountRefusalLeavesTheRowForTheCallersRollback) {
    ContaTeste c;
    // This switch makes the account refuse a movement it has no effective balance for, and the
    // credit of 10 on a new account meets that refusal.
    c.ctrSaldo = 1;
    criaConta(cn, c);
    const int sessao = criaSessao(cn, 0, Money(), Money(), Money());
    clsTesouraria::ArgumentosMov a = movimento();
    a.Credito = M("10");
    a.nSessao = sessao;
    {
        // The routine leaves undoing to its caller, so the test opens the transaction itself and
        // lets the scope end without a commit. A caller that ignored the false result and
        // committed would keep a movement its account never took.
        platform::Transaction tr(cn);
        EXPECT_FALSE(t.InserirMovSimples(a));
        EXPECT_EQ(t.MsgErro, QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
        // The row stays, inside the caller's transaction; the session is not touched.
        EXPECT_EQ(conta(), 1);
        EXPECT_EQ(leSessao(cn, sessao).credito, Money());
        EXPECT_TRUE(cn.inTransaction());
    }
    // The row counted as 1 inside the scope is gone once the transaction is undone.
    EXPECT_EQ(conta(), 0);
}

TEST_P(Movimentos, DatabaseFailureIsReportedWithItsDescription) {
    criaConta(cn, {});
    cn.execute("ALTER TABLE MovimentoContaB ADD CONSTRAINT SemConta7 CHECK (IdMovConta <> 7)");
    clsTesouraria::ArgumentosMov a = movimento();
    // Account 7 was never created either, but the constraint stops the row first. The message
    // therefore comes from the movement step and not from the account lookup.
    a.IdConta = 7;
    EXPECT_FALSE(t.InserirMovSimples(a));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("(INS-MOV):"))) << t.MsgErro.toStdString();
    // The prefix alone is 10 characters, so a longer text means that the database's description
    // was added.
    EXPECT_GT(t.MsgErro.size(), 10);
    EXPECT_EQ(conta(), 0);

    // Without a connection the operation fails with its own message and opens nothing.
    clsTesouraria sem;
    EXPECT_FALSE(sem.InserirMovSimples(movimento()));
    EXPECT_EQ(sem.MsgErro, QStringLiteral("(INS-MOV):Ligação à Base dados não estabelecida."));
    // The lookup returns an id and has no false to give, so without a connection it throws, where
    // InserirMovSimples returns false with a message. Callers of the two need different handling.
    EXPECT_THROW(sem.ProcuraIDMovimento(1), platform::Failure);
}

TEST_P(Movimentos, AFailingMovementAccountOrSessionIsReportedByItsOwnStepAfterTheStepsBeforeIt) {
    criaConta(cn, {});
    const int sessao = criaSessao(cn, 0, Money(), Money(), Money());
    // A trigger that raises an exception makes a chosen step fail on a sound database. Its text is
    // what the checks look for in the messages that carry a description.
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$");
    struct Caso {
        const char* tabela;
        const char* evento;
        const char* mensagem;
        bool comDescricao;
        int movimentos;    // what is left for the caller's rollback
        const char* acumDeb;
    };
    // The counts trace the order of the steps: row, account, session. A refused row leaves
    // nothing, a refused account leaves the row, and a refused session leaves the row and the 30
    // already added to the account. The account step answers with a fixed text and drops the
    // database's description.
    const Caso casos[] = {
        {"MovimentoContaB", "INSERT", "(INS-MOV):", true, 0, "0"},
        {"Contabanco", "UPDATE", "(INS-AC)Contas em Uso por Outro Utilizador.", false, 1, "0"},
        {"Sessao", "UPDATE", "(INS-MOV):", true, 1, "30"},
    };
    clsTesouraria::ArgumentosMov a = movimento();
    a.Debito = M("30");
    a.nSessao = sessao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // The trigger is created before the transaction opens, so the rollback does not remove it;
        // it is dropped by hand after the round, or it would also refuse the next rounds and the
        // final insert.
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.evento), QLatin1String(c.tabela)));
        {
            // Inside the caller's transaction, as a document's posting runs: the failed step
            // leaves it usable, and the caller rolls back.
            platform::Transaction tr(cn);
            EXPECT_FALSE(t.InserirMovSimples(a));
            if (c.comDescricao) {
                EXPECT_TRUE(t.MsgErro.startsWith(QString::fromUtf8(c.mensagem))) << t.MsgErro.toStdString();
                EXPECT_TRUE(t.MsgErro.contains(QStringLiteral("recusado"))) << t.MsgErro.toStdString();
            } else {
                EXPECT_EQ(t.MsgErro, QString::fromUtf8(c.mensagem));
            }
            // PostgreSQL rejects further statements in a transaction after an error, unless it is
            // rolled back to a savepoint. That these reads work shows that the failed step
            // restored the transaction and kept the work of the steps before it.
            EXPECT_EQ(conta(), c.movimentos);
            EXPECT_EQ(leConta(cn, 1).acumDeb, M(c.acumDeb));
            EXPECT_EQ(leSessao(cn, sessao), TotaisSessao{});
            // The expected counts and totals are absolute, so what this round wrote must be gone
            // before the next one starts.
            tr.rollback();
        }
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));
    }
    EXPECT_EQ(conta(), 0);

    // Refused by nothing, the same movement writes its row and moves the account and the session.
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(dinheiro(linha(ultimoId()), "DebMovConta"), M("30"));
    EXPECT_EQ(leConta(cn, 1).acumDeb, M("30"));
    EXPECT_EQ(leSessao(cn, sessao), (TotaisSessao{M("30"), Money(), Money()}));
}

TEST_P(Movimentos, DispatchBetweenSimpleMovementAndTransfer) {
    ContaTeste c1;
    criaConta(cn, c1);
    ContaTeste c2;
    // Account 2 exists for the transfers. Account 3, the destination in one of the refused cases,
    // does not need to exist, because the situation is refused first.
    c2.id = 2;
    criaConta(cn, c2);
    enum Accao { Simples, Transferencia, Recusa };
    struct Caso {
        short origem;
        int destino;
        short situacao;
        Accao accao;
    };
    // With a destination above 0 the situations tried split at 2: 0 and 1 are refused, 2 and 5
    // make a transfer, whatever the origin. Without one, origin 0 takes situations below 2, even
    // -1, and refuses 2, while origin 1 also takes 2 and 9. A destination of -1 does not start a
    // transfer: with origin 0 and situation 2 it is refused, just as destination 0 is.
    const std::vector<Caso> casos = {
        {0, 0, 0, Simples},  {0, 0, 1, Simples},         {0, 0, 2, Recusa},         {1, 0, 2, Simples},
        {1, 0, 9, Simples},  {0, 3, 1, Recusa},          {1, 2, 0, Recusa},         {0, 2, 2, Transferencia},
        {1, 2, 5, Transferencia}, {0, -1, 2, Recusa},    {0, 0, -1, Simples},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << "origem " << k.origem << " destino " << k.destino << " situacao " << k.situacao);
        // Starting each round with no movements lets the count below stand for this round alone.
        cn.execute("DELETE FROM MovimentoContaB");
        clsTesouraria::ArgumentosMov a = movimento();
        a.OrigemMov = k.origem;
        a.IdContaDest = k.destino;
        a.Situacao = k.situacao;
        a.Debito = M("1");
        t.MsgErro.clear();
        const bool ok = t.InserirMov(a);
        EXPECT_EQ(ok, k.accao != Recusa) << t.MsgErro.toStdString();
        // A transfer writes two movements, a simple movement one, and a refusal none, so no
        // rollback is needed after this message.
        EXPECT_EQ(conta(), k.accao == Recusa ? 0 : k.accao == Simples ? 1 : 2);
        if (k.accao == Recusa) EXPECT_EQ(t.MsgErro, QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA."));
        // The situation is stored as given, including values such as 9 and -1.
        if (k.accao == Simples) EXPECT_EQ(linha(ultimoId()).text("SituacaoMov"), QString::number(k.situacao));
    }
}

TEST_P(Movimentos, RegistarMovimentoFillsTheControlValues) {
    criaConta(cn, {});
    UserFact().CODIGO = QStringLiteral("ANA");
    // The arguments go by position, and several neighbours are plain integers that the compiler
    // would let change places. The distinct values expose a swap: current-account movement 12,
    // category 3, cost centre 4, then entity 21 before its type 2.
    ASSERT_TRUE(t.RegistarMovimento(1, 0, 6, QStringLiteral("N1"), QStringLiteral("Desc"), QStringLiteral("Obs"),
                                    QStringLiteral("BCP"), QStringLiteral("Lisboa"), QDate(2026, 6, 1), QDate(2026, 6, 2),
                                    QDate(2026, 7, 1), M("80.125"), M("0.025"), 1, 12, 3, 4, 21, 2, 0, 0, 0, M("100"),
                                    M("19.875"), 0, 0, 0, 0, QStringLiteral("RI"), QStringLiteral("RE")))
        << t.MsgErro.toStdString();
    const platform::Record r = linha(ultimoId());
    EXPECT_EQ(r.text("IdTipoMovInterno"), "6");
    EXPECT_EQ(r.text("NumDocInterno"), "N1");
    EXPECT_EQ(r.text("Banco"), "BCP");
    EXPECT_EQ(r.value("DtMovConta").toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(r.value("DtValorConta").toDate(), QDate(2026, 6, 2));
    EXPECT_EQ(r.value("DtVencInterno").toDate(), QDate(2026, 7, 1));
    EXPECT_EQ(dinheiro(r, "DebMovConta"), M("80.125"));
    EXPECT_EQ(dinheiro(r, "CreMovConta"), M("0.025"));
    EXPECT_EQ(r.text("IdMovCC"), "12");
    EXPECT_EQ(r.text("IdCategoria"), "3");
    EXPECT_EQ(r.text("IdCCusto"), "4");
    EXPECT_EQ(r.text("IdEntidade"), "21");
    EXPECT_EQ(r.text("TipoEntMovConta"), "2");
    EXPECT_EQ(r.text("IdTipoMovBanco"), "0");
    EXPECT_EQ(r.text("DescMovBanco"), "");
    // The control date and user are not arguments: the wrapper takes today's date and the code set
    // in UserFact above.
    EXPECT_EQ(r.value("ControloData").toDate(), QDate::currentDate());
    EXPECT_EQ(r.text("ControloUser"), "ANA");
    EXPECT_EQ(r.text("StatusLetraMov"), "0");
    EXPECT_EQ(dinheiro(r, "TotalMov"), M("100"));
    EXPECT_EQ(dinheiro(r, "TrocoMov"), M("19.875"));
    EXPECT_EQ(r.text("RefIntMov"), "RI");
    const TotaisConta c = leConta(cn, 1);
    // The last movement's value is the debit less the credit, 80.125 - 0.025 = 80.1, while the
    // accumulated debit below keeps the full 80.125.
    EXPECT_EQ(c.uValMov, M("80.1"));
    EXPECT_EQ(c.dtUltMov, QDate(2026, 6, 1));
    EXPECT_EQ(c.acumDeb, M("80.125"));
}

TEST_P(Movimentos, ProcuraIDMovimentoFindsTheLargestIdOfTheAccount) {
    criaConta(cn, {});
    EXPECT_EQ(t.ProcuraIDMovimento(1), 0);
    clsTesouraria::ArgumentosMov a = movimento();
    ASSERT_TRUE(t.InserirMovSimples(a));
    ASSERT_TRUE(t.InserirMovSimples(a));
    const int ultimo = ultimoId();
    // A newer row on account 2 would be found if the search took the largest id of the whole table
    // instead of that of the account asked for.
    cn.execute("INSERT INTO MovimentoContaB (IdMovConta) VALUES (2)");
    EXPECT_EQ(t.ProcuraIDMovimento(1), ultimo);
    EXPECT_EQ(t.LastIDMov(), ultimo);
    EXPECT_EQ(t.ProcuraIDMovimento(3), 0);
    // A search that finds nothing also resets LastIDMov, so the id of an earlier search has to be
    // saved before searching again.
    EXPECT_EQ(t.LastIDMov(), 0);
}

}  // namespace
