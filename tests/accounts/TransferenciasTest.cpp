// Transfers between accounts: the two rows linked both ways, both accounts' totals, the pending
// origin of situation 7, the refusals and failures, and the transfer of a bill of exchange.
#include "TesourariaTeste.h"

#include "common/Dinheiro.h"
#include "common/RecordingPresenter.h"
#include "platform/Transaction.h"
#include "shell/KV2004Mensagens.h"

#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;
using platform::Money;

namespace {

// Tests send an amount from account 1 to account 2 and read back both rows and both accounts'
// totals. Their leftovers show the path of a transfer: origin row, destination row, the link
// between the two, the destination account's totals and last the origin's. A step that fails stops
// the transfer and leaves the earlier ones in place, so undoing them is the caller's task. The
// derived fixtures add an error log in a temporary folder and bills of exchange, whose own record
// is updated before any movement is written.
class Transferencias : public TesourariaTeste {
protected:
    void SetUp() override {
        TesourariaTeste::SetUp();
        ContaTeste c1;
        criaConta(cn, c1);
        ContaTeste c2;
        c2.id = 2;
        criaConta(cn, c2);
    }
    // 100 out of account 1 into account 2.
    static clsTesouraria::ArgumentosMov transferencia(short situacao) {
        clsTesouraria::ArgumentosMov a = movimento();
        a.IdContaDest = 2;
        a.Situacao = situacao;
        // The origin is credited and the destination debited with the same 100.
        a.Credito = M("100");
        a.NumMov = QStringLiteral("DEP-1");
        a.DescMov = QStringLiteral("Depósito");
        // Longer than the 250 characters a row keeps, so the cut is tested on both rows.
        a.ObsMov = QString(300, QLatin1Char('o'));
        a.TipoCodMov = 9;
        a.MovRef = 4;
        // Lands in the IdCCusto column; IdMovCC is not filled from it and stays 0.
        a.IDCC = 5;
        a.IdCat = 6;
        a.LetraMov = 3;
        a.IdLetra = 12;
        a.OrigemMov = 1;
        a.DocTesID = 70;
        a.LinDocTesID = 71;
        // Debit less credit, 0 - 100, kept as account 1's last movement value.
        a.ValUltMov = M("-100");
        return a;
    }
    // Only fit for tests with at most one row per account: the query has no order, so with several
    // rows it could answer any of them.
    int idNaConta(int conta) {
        return cn.scalar(QStringLiteral("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovConta = %1").arg(conta)).toInt();
    }
};
VELMORA_TESOURARIA_TEST(Transferencias);

TEST_P(Transferencias, RowsLinkedBothWaysAndTotalsMoved) {
    UserFact().CODIGO = QStringLiteral("SUPERVISOR01");  // longer than a destination row keeps
    ASSERT_TRUE(t.InserirMov(transferencia(2))) << t.MsgErro.toStdString();
    ASSERT_EQ(conta(), 2);
    const int e = idNaConta(1), d = idNaConta(2);
    // After a transfer the last id is the destination row's; the origin is reached through its
    // IdMovAss.
    EXPECT_EQ(t.LastIDMov(), d);

    const platform::Record o = linha(e), de = linha(d);
    EXPECT_EQ(o.text("IdMovAss"), QString::number(d));
    EXPECT_EQ(de.text("IdMovAss"), QString::number(e));
    EXPECT_EQ(o.text("IdContaDest"), "2");
    EXPECT_EQ(de.text("IdContaDest"), "1");
    EXPECT_EQ(dinheiro(o, "CreMovConta"), M("100"));
    EXPECT_EQ(dinheiro(o, "DebMovConta"), Money());
    EXPECT_EQ(dinheiro(de, "DebMovConta"), M("100"));
    EXPECT_EQ(dinheiro(de, "CreMovConta"), Money());
    EXPECT_EQ(o.text("ControloUser"), "SUPERVISOR01");
    // The destination row keeps the first 10 of the 12 characters, the origin row all of them.
    // Both come from the logged-in user's code, not from the OPERADOR that movimento() puts in the
    // arguments.
    EXPECT_EQ(de.text("ControloUser"), "SUPERVISOR");
    for (const platform::Record& r : {o, de}) {
        EXPECT_EQ(r.text("NumDocInterno"), "DEP-1");
        EXPECT_EQ(r.text("DescMovInterno"), QStringLiteral("Depósito"));
        EXPECT_EQ(r.text("ObsMovConta").size(), 250);
        // The real current date, although the arguments carry 2026-03-10.
        EXPECT_EQ(r.value("ControloData").toDate(), QDate::currentDate());
        EXPECT_EQ(r.value("DtMovConta").toDate(), QDate(2026, 3, 10));
        // The base date is the due date of the arguments, not the movement's date.
        EXPECT_EQ(r.value("DtBaseMov").toDate(), QDate(2026, 4, 10));
        EXPECT_EQ(r.text("IdTipoMovInterno"), "9");
        EXPECT_EQ(r.text("IdMovRef"), "4");
        EXPECT_EQ(r.text("IdCCusto"), "5");
        EXPECT_EQ(r.text("IdCategoria"), "6");
        EXPECT_EQ(r.text("SituacaoMov"), "2");
        EXPECT_EQ(r.text("PendenteMov"), "0");
        EXPECT_EQ(r.text("IdAssTesMov"), "0");
        EXPECT_EQ(r.text("IdLetra"), "12");
        EXPECT_TRUE(r.isNull("DtStLetraMov"));
        EXPECT_TRUE(r.isNull("IdSessao"));
        EXPECT_EQ(r.text("OriTesMov"), "1");
        EXPECT_EQ(r.text("IdDocTes"), "70");
        EXPECT_EQ(r.text("IdLinDocTes"), "71");
        // Left to the table's defaults.
        EXPECT_EQ(r.text("IdMovCC"), "0");
        EXPECT_EQ(r.text("FlagImpMov"), "0");
    }
    // The bill's status goes to the origin row only, while the bill's id, 12, is on both rows.
    EXPECT_EQ(o.text("StatusLetraMov"), "3");
    EXPECT_EQ(de.text("StatusLetraMov"), "0");

    EXPECT_EQ(leConta(cn, 1).acumCre, M("100"));
    EXPECT_EQ(leConta(cn, 2).acumDeb, M("100"));
    EXPECT_EQ(leConta(cn, 1).uValMov, M("-100"));
}

TEST_P(Transferencias, SituationSevenMakesTheOriginPending) {
    const int sessao = criaSessao(cn, 1, M("10"), Money(), M("10"));
    clsTesouraria::ArgumentosMov a = transferencia(7);
    a.nSessao = sessao;
    // The caller does not ask for a pending movement; situation 7 alone sets the flag, and only on
    // the origin row.
    a.PendMov = 0;
    ASSERT_TRUE(t.InserirMov(a)) << t.MsgErro.toStdString();
    EXPECT_EQ(linha(idNaConta(1)).text("PendenteMov"), "1");
    EXPECT_EQ(linha(idNaConta(2)).text("PendenteMov"), "0");
    const TotaisConta c1 = leConta(cn, 1), c2 = leConta(cn, 2);
    // The flag also picks the total: account 1's 100 goes to the pending credits, and account 2's
    // to the effective debits.
    EXPECT_EQ(c1.acumCrePend, M("100"));
    EXPECT_EQ(c1.acumCre, Money());
    EXPECT_EQ(c2.acumDeb, M("100"));
    EXPECT_EQ(c2.acumDebPend, Money());
    // The session travels with both rows; its totals do not move.
    EXPECT_EQ(linha(idNaConta(1)).text("IdSessao"), QString::number(sessao));
    EXPECT_EQ(linha(idNaConta(2)).text("IdSessao"), QString::number(sessao));
    EXPECT_EQ(leSessao(cn, sessao), (TotaisSessao{M("10"), Money(), M("10")}));
}

TEST_P(Transferencias, OriginAccountRefusalAfterTheDestinationWasUpdated) {
    // Turns on the balance control. Account 1 has nothing in it, so a credit of 100 would take it
    // to -100 and is refused.
    cn.execute("UPDATE Contabanco SET CtrSaldoContaB = 1 WHERE idContaB = 1");
    {
        platform::Transaction tr(cn);
        EXPECT_FALSE(t.InserirMov(transferencia(2)));
        EXPECT_EQ(t.MsgErro, QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
        // Everything written so far stays for the caller to undo.
        EXPECT_EQ(conta(), 2);
        // The destination's total has already moved when the origin is refused, so a caller
        // without a transaction would keep half a transfer.
        EXPECT_EQ(leConta(cn, 2).acumDeb, M("100"));
        EXPECT_EQ(leConta(cn, 1).acumCre, Money());
    }
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(leConta(cn, 2).acumDeb, Money());
}

TEST_P(Transferencias, MissingDestinationAccountIsRefusedByItsUpdate) {
    clsTesouraria::ArgumentosMov a = transferencia(2);
    // Account 3 does not exist. The refusal carries the same text as a lack of balance, so the
    // message alone does not tell the two apart.
    a.IdContaDest = 3;
    EXPECT_FALSE(t.InserirMov(a));
    EXPECT_EQ(t.MsgErro, QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
    // The origin's total is untouched because the destination account is updated first.
    EXPECT_EQ(leConta(cn, 1).acumCre, Money());
}

// Points VELMORA_HOME at a temporary folder, so that the error log can be read and does not mix
// with a real one.
class TransferenciasFalhas : public Transferencias {
protected:
    void SetUp() override {
        Transferencias::SetUp();
        ASSERT_TRUE(home.isValid());
        qputenv("VELMORA_HOME", home.path().toUtf8());
    }
    void TearDown() override {
        // The variable belongs to the whole process; left set, it would send later tests to a
        // folder that is deleted with this fixture.
        qunsetenv("VELMORA_HOME");
        Transferencias::TearDown();
    }
    QString log() const {
        // If the log does not exist the answer is an empty string, and a check that expects a text
        // in it fails.
        QFile f(home.filePath(KV2004RotinasBase::FicheiroLogErros));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QTemporaryDir home;
};
// A derived fixture is a suite of its own in GoogleTest, so it needs its own instantiation; the
// base fixture's does not cover it.
VELMORA_TESOURARIA_TEST(TransferenciasFalhas);

TEST_P(TransferenciasFalhas, FailedRowInsertIsLoggedNotShown) {
    RecordingPresenter rec;
    struct Caso {
        int contaRecusada;
        QString msg, registo;
        // Rows left behind: none when the origin is refused, and the origin's one when the
        // destination is.
        long long linhas;
    };
    // The log text differs between the two cases: for the origin it is looked for without the
    // (INS-MOV) prefix that the message has.
    const std::vector<Caso> casos = {
        {1, QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA."),
         QStringLiteral("FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA"), 0},
        {2, QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA."),
         QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA."), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contaRecusada);
        // Adding a CHECK constraint tests the rows already there, and the count below must start
        // from zero.
        cn.execute("DELETE FROM MovimentoContaB");
        cn.execute("ALTER TABLE MovimentoContaB DROP CONSTRAINT IF EXISTS Recusa");
        // Refuses rows of one account only: with 1 the first insert fails, with 2 the origin goes
        // in and the second insert fails.
        cn.execute(QStringLiteral("ALTER TABLE MovimentoContaB ADD CONSTRAINT Recusa CHECK (IdMovConta <> %1)").arg(c.contaRecusada));
        // Without this, a text logged by the previous case could satisfy the check.
        QFile::remove(home.filePath(KV2004RotinasBase::FicheiroLogErros));
        EXPECT_FALSE(t.InserirMov(transferencia(2)));
        EXPECT_EQ(t.MsgErro, c.msg);
        EXPECT_EQ(conta(), c.linhas);
        EXPECT_TRUE(log().contains(c.registo)) << log().toStdString();
        // No account is updated until both rows are in, so the totals are still as they were
        // created.
        EXPECT_EQ(leConta(cn, 1), TotaisConta{});
        EXPECT_EQ(leConta(cn, 2), TotaisConta{});
    }
    EXPECT_TRUE(rec.entries.isEmpty());
}

TEST_P(TransferenciasFalhas, LinkingFailureReachesTheCaller) {
    // A rule that drops the linking update of the origin row: the link cannot be made.
    cn.execute("CREATE RULE SemLigacao AS ON UPDATE TO MovimentoContaB WHERE NEW.IdMovAss <> OLD.IdMovAss "
               "DO INSTEAD NOTHING");
    // The rule makes the update change no row and raise no error, so the transfer must notice the
    // missing link itself. Account 2's totals are unchanged because linking comes before the
    // totals.
    EXPECT_FALSE(t.InserirMov(transferencia(2)));
    EXPECT_EQ(t.MsgErro, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Origem vs Destino"));
    EXPECT_EQ(leConta(cn, 2), TotaisConta{});

    // A database failure while linking is not trapped.
    cn.execute("DROP RULE SemLigacao ON MovimentoContaB");
    // The origin row can still be inserted, with IdMovAss 0; only the update that links it breaks
    // the constraint. The row left by the attempt above was never linked, so adding the constraint
    // succeeds.
    cn.execute("ALTER TABLE MovimentoContaB ADD CONSTRAINT SemLigacao CHECK (IdMovAss = 0 OR IdMovConta <> 1)");
    // Here the failure arrives as an exception, not as false with a message, so a caller has to be
    // ready for both.
    EXPECT_THROW(t.InserirMov(transferencia(2)), platform::Failure);
}

class Letras : public Transferencias {
protected:
    // A bill of 250 on account 1 in the given state; RETURNING hands back its id without a second
    // query.
    int letra(int estado) {
        return cn
            .scalar(QStringLiteral("INSERT INTO Letra (TipoLetra, EstadoLetra, IdEntidade, ValorLetra, IdContaLetra, IdMovCC, "
                                   "PagoLetra) VALUES (0, %1, 9, 250, 1, 33, 0) RETURNING Idletra")
                        .arg(estado))
            .toInt();
    }
    // Moves the bill's 250 from account 1 to account 2. Among the positional arguments, 444 is
    // expected in IdAssTesMov and 3 August in DtStLetraMov; pend is the pending flag for the
    // accounts' totals.
    bool transfere(int idLetra, short pend = 0) {
        return t.InserirMovTransfLetras(QStringLiteral("x"), 1, 2, QStringLiteral("L-77"), QStringLiteral("Letra"),
                                        QStringLiteral("Obs"), QDate(2026, 8, 1), QDate(2026, 9, 1), QDate(2026, 8, 2), Money(),
                                        M("250"), 3, 1, 9, 0, 0, 0, QDate(2026, 8, 1), M("-250"), pend, 5, idLetra, 7, 8, 2, 444,
                                        QDate(2026, 8, 3), 0);
    }
};
VELMORA_TESOURARIA_TEST(Letras);

TEST_P(Letras, BillNotInItsFirstStateIsRefusedBeforeAnyMovement) {
    const int l = letra(1);
    // Cleared so that the text checked below can only come from this call.
    t.MsgErro.clear();
    EXPECT_FALSE(transfere(l));
    EXPECT_EQ(t.MsgErro, QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA"));
    // The bill is checked and updated before the first insert, so a refusal leaves no row to undo.
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdContaLetra FROM Letra WHERE Idletra = %1").arg(l)).toInt(), 1);
    // An id with no bill gets the same refusal as a bill in the wrong state.
    EXPECT_FALSE(transfere(l + 100));
    EXPECT_EQ(t.MsgErro, QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA"));
}

TEST_P(Letras, BillMovesWithItsPairOfMovements) {
    const int l = letra(0);
    ASSERT_TRUE(transfere(l, 1)) << t.MsgErro.toStdString();
    auto bill = cn.selectOne(QStringLiteral("SELECT IdContaLetra, EstadoLetra, PagoLetra FROM Letra WHERE Idletra = %1").arg(l));
    EXPECT_EQ(bill->text("IdContaLetra"), "2");
    // The state stays 0, the one a transfer asks for; only the bill's account changes.
    EXPECT_EQ(bill->text("EstadoLetra"), "0");
    EXPECT_EQ(dinheiro(*bill, "PagoLetra"), Money());

    const int e = idNaConta(1), d = idNaConta(2);
    EXPECT_EQ(t.LastIDMov(), d);
    for (const platform::Record& r : {linha(e), linha(d)}) {
        EXPECT_EQ(r.text("SituacaoMov"), "7");
        // The flag passed as 1 does not reach the rows: both stay at 0, and it decides only which
        // totals of the accounts move. In InserirMov, by contrast, situation 7 marks the origin
        // row as pending.
        EXPECT_EQ(r.text("PendenteMov"), "0");
        EXPECT_EQ(r.text("IdAssTesMov"), "444");
        EXPECT_EQ(r.text("StatusLetraMov"), "0");
        EXPECT_EQ(r.value("DtStLetraMov").toDate(), QDate(2026, 8, 3));
        EXPECT_EQ(r.text("IdLetra"), QString::number(l));
        EXPECT_EQ(r.text("OriTesMov"), "0");
        EXPECT_EQ(r.text("IdDocTes"), "0");
    }
    EXPECT_EQ(linha(e).text("IdMovAss"), QString::number(d));
    EXPECT_EQ(linha(d).text("IdMovAss"), QString::number(e));
    EXPECT_EQ(dinheiro(linha(e), "CreMovConta"), M("250"));
    EXPECT_EQ(dinheiro(linha(d), "DebMovConta"), M("250"));
    // Both accounts take the caller's pending flag.
    EXPECT_EQ(leConta(cn, 1).acumCrePend, M("250"));
    EXPECT_EQ(leConta(cn, 2).acumDebPend, M("250"));
}

}  // namespace
