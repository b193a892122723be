// The accounts' totals within their limits: the balance control, the pending control with its
// credit alternative, missing accounts, and the removal of a movement's amounts.
#include "TesourariaTeste.h"
#include "common/Dinheiro.h"

using namespace testsupport;
using platform::Money;

namespace {

// Which of these two refusals is expected depends on the pend argument: 0 gives kSemSaldo and 1
// gives kSemPendentes, whether a limit or a missing account stopped the update.
const QString kSemSaldo = QStringLiteral("Conta sem saldo efectivo para registo do movimento");
const QString kSemPendentes = QStringLiteral("Conta sem saldo efectivo ou em pendentes para registo do movimento");
// An accepted insert leaves this text in MsgErro, so the boolean result, not the message, tells
// acceptance from refusal.
const QString kAceite = QStringLiteral("(INS-AC) Conta não encontrada.");

class Acumuladores : public TesourariaTeste {};
VELMORA_TESOURARIA_TEST(Acumuladores);

TEST_P(Acumuladores, LimitsDecideInTheUpdateItself) {
    struct Caso {
        const char* nome;
        ContaTeste conta;  // id filled in per case
        Money deb, cre;
        short pend;
        bool aceite;
        QString msg;
    };
    // The balance is acumDeb minus acumCre, so a debit raises it and a credit lowers it. With 100
    // in debits and maxSaldo 50, a credit of 150 ends at -50 and passes, while 150.01 ends at
    // -50.01 and is refused.
    const auto saldo = [](Money deb, Money cre, Money maxSaldo, short ctr) {
        ContaTeste c;
        c.acumDeb = deb;
        c.acumCre = cre;
        c.maxSaldo = maxSaldo;
        c.ctrSaldo = ctr;
        return c;
    };
    // Sets the pending side alone; the effective totals and ctrSaldo keep the defaults of
    // ContaTeste.
    const auto pendente = [](Money debPend, Money crePend, Money maxPend, short ctrPend, short ctrCre) {
        ContaTeste c;
        c.acumDebPend = debPend;
        c.acumCrePend = crePend;
        c.maxPend = maxPend;
        c.ctrPend = ctrPend;
        c.ctrCre = ctrCre;
        return c;
    };
    ContaTeste crePendAlta = saldo(M("100"), Money(), Money(), 1);
    crePendAlta.acumCrePend = M("60");  // balance 40, below the pending credits of 60
    // The copy differs from crePendAlta in the pending credits alone, so the opposite outcomes of
    // the two cases can come from nothing else.
    ContaTeste crePendBaixa = crePendAlta;
    crePendBaixa.acumCrePend = M("40");  // balance 60, at least the pending credits of 40

    // With ctrCre at 1, pending credits within maxPend are enough even when the pending debits
    // exceed it. In the last two rows the debits stand at 150 against 100, so the credits decide:
    // 95 + 10 = 105 is refused, and 90 + 10 = 100 passes because the limit is inclusive.
    const std::vector<Caso> casos = {
        // Balance 100 with 50 allowed below zero: a credit of up to 150 passes.
        {"effective credit beyond balance and limit", saldo(M("100"), Money(), M("50"), 1), Money(), M("150.01"), 0, false, kSemSaldo},
        {"effective credit at the limit", saldo(M("100"), Money(), M("50"), 1), Money(), M("150"), 0, true, kAceite},
        {"effective credit, control off", saldo(M("100"), Money(), M("50"), 0), Money(), M("1000"), 0, true, kAceite},
        {"effective debit on an overdrawn account", saldo(Money(), M("500"), Money(), 1), M("10"), Money(), 0, true, kAceite},
        {"effective credit 0 on an overdrawn account", saldo(Money(), M("500"), Money(), 1), Money(), Money(), 0, true, kAceite},
        {"pending debit refused by the pending credits", crePendAlta, M("10"), Money(), 1, false, kSemPendentes},
        {"pending debit within the pending credits", crePendBaixa, M("10"), Money(), 1, true, kAceite},
        {"pending debit, balance control off", [&] { ContaTeste c = crePendAlta; c.ctrSaldo = 0; return c; }(), M("10"), Money(), 1,
         true, kAceite},
        // Pending debits 90 + 20 exceed the limit of 100; pending credits 0 are within it.
        {"pending limit, credit alternative off", pendente(M("90"), Money(), M("100"), 1, 0), M("20"), Money(), 1, false, kSemPendentes},
        {"pending limit, credit alternative on", pendente(M("90"), Money(), M("100"), 1, 1), M("20"), Money(), 1, true, kAceite},
        {"pending limit off", pendente(M("90"), Money(), M("100"), 0, 0), M("20"), Money(), 1, true, kAceite},
        // Pending debits within the limit pass although pending credits exceed it.
        {"pending debits within, credits beyond", pendente(M("50"), M("150"), M("100"), 1, 0), M("10"), Money(), 1, true, kAceite},
        {"pending credit beyond, alternative on", pendente(M("150"), M("95"), M("100"), 1, 1), Money(), M("10"), 1, false,
         kSemPendentes},
        {"pending credit within, alternative on", pendente(M("150"), M("90"), M("100"), 1, 1), Money(), M("10"), 1, true, kAceite},
    };

    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ContaTeste conta = c.conta;
        // A fresh account per case keeps the amounts added by one case out of the limits of the
        // next.
        conta.id = ++id;
        criaConta(cn, conta);
        // A leftover text makes the check of MsgErro fail if the call does not set the message
        // itself.
        t.MsgErro = QStringLiteral("anterior");
        const TotaisConta antes = leConta(cn, conta.id);
        // The value 77.5 matches no amount in the table, so finding it in uValMov later shows that
        // it came from this argument and not from deb or cre.
        EXPECT_EQ(t.ActualizaContaINSERT(conta.id, c.deb, c.cre, QDate(2026, 5, 6), M("77.5"), c.pend), c.aceite);
        EXPECT_EQ(t.MsgErro, c.msg);
        const TotaisConta depois = leConta(cn, conta.id);
        if (!c.aceite) {
            EXPECT_EQ(depois, antes);
            continue;
        }
        const Money deb = c.deb, cre = c.cre;
        TotaisConta esperado = antes;
        // The pend flag picks which pair of totals moves; comparing the whole record also shows
        // that the other pair stayed still.
        if (c.pend) {
            esperado.acumDebPend += deb;
            esperado.acumCrePend += cre;
        } else {
            esperado.acumDeb += deb;
            esperado.acumCre += cre;
        }
        // The last movement is recorded for pending movements too, and even for the accepted case
        // whose amounts are both zero.
        esperado.uValMov = M("77.5");
        esperado.dtUltMov = QDate(2026, 5, 6);
        EXPECT_EQ(depois, esperado);
    }
}

// No account 99 is created here. The insert answers with the same texts as a breached limit, so a
// caller cannot tell the two apart from MsgErro.
TEST_P(Acumuladores, MissingAccountGivesTheRefusalOfItsKind) {
    EXPECT_FALSE(t.ActualizaContaINSERT(99, M("10"), Money(), QDate(2026, 1, 1), M("10"), 0));
    EXPECT_EQ(t.MsgErro, kSemSaldo);
    EXPECT_FALSE(t.ActualizaContaINSERT(99, M("10"), Money(), QDate(2026, 1, 1), M("10"), 1));
    EXPECT_EQ(t.MsgErro, kSemPendentes);
    // The last argument switches the balance control off, yet a missing account still gives the
    // control's refusal text.
    EXPECT_FALSE(t.ActualizaContaDELETE(99, M("10"), Money(), 0, false));
    EXPECT_EQ(t.MsgErro, QStringLiteral("Controlo de saldo \rnão permite eliminar movimento!"));
}

TEST_P(Acumuladores, DatabaseFailureIsReportedAsAccountsInUse) {
    // Without the table the statements themselves fail, which is reported differently from an
    // update that finds no row to change. Both methods turn the failure into false and a message
    // with their own prefix.
    cn.execute("ALTER TABLE Contabanco RENAME TO ContabancoFora");
    EXPECT_FALSE(t.ActualizaContaINSERT(1, M("10"), Money(), QDate(2026, 1, 1), M("10"), 0));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(INS-AC)Contas em Uso por Outro Utilizador."));
    EXPECT_FALSE(t.ActualizaContaDELETE(1, M("10"), Money(), 0, false));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(DEL-AC)Contas em Uso por Outro Utilizador."));
}

TEST_P(Acumuladores, RemovalTakesAmountsOffWithinTheBalanceControl) {
    ContaTeste c;
    c.acumDeb = M("100");
    c.acumDebPend = M("30");
    c.acumCrePend = M("30");
    c.ctrSaldo = 1;
    criaConta(cn, c);
    // Zero amounts leave the totals alone but record 5 and 2 February as the last movement, which
    // the later checks need in order to show that a removal does not change it.
    ASSERT_TRUE(t.ActualizaContaINSERT(1, Money(), Money(), QDate(2026, 2, 2), M("5"), 0));
    const QString kControlo = QStringLiteral("Controlo de saldo ") + QChar(13) + QStringLiteral("não permite eliminar movimento!");

    // Removing a debit of 100.01 would take the balance of 100 below zero.
    t.MsgErro.clear();
    EXPECT_FALSE(t.ActualizaContaDELETE(1, M("100.01"), Money(), 0, true));
    EXPECT_EQ(t.MsgErro, kControlo);
    EXPECT_EQ(leConta(cn, 1).acumDeb, M("100"));

    // Without the control the same removal goes through.
    EXPECT_TRUE(t.ActualizaContaDELETE(1, M("100.01"), M("2.5"), 0, false));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(DEL-AC) Conta não encontrada."));
    TotaisConta depois = leConta(cn, 1);
    // 100 - 100.01 gives -0.01 and 0 - 2.5 gives -2.5: with the control off, the accumulated
    // totals themselves may go negative.
    EXPECT_EQ(depois.acumDeb, M("-0.01"));
    EXPECT_EQ(depois.acumCre, M("-2.5"));
    // The last movement is not touched by a removal.
    EXPECT_EQ(depois.uValMov, M("5"));
    EXPECT_EQ(depois.dtUltMov, QDate(2026, 2, 2));

    // Pending amounts come off the pending totals; with the control, at the limit is allowed.
    cn.execute("UPDATE Contabanco SET AcumDebContaB = 100, AcumCreContaB = 0");
    // The pending debit of 100 is allowed against an effective balance of 100, although just 30 is
    // pending. The pending totals become 30 - 100 = -70 and 30 - 10 = 20.
    EXPECT_TRUE(t.ActualizaContaDELETE(1, M("100"), M("10"), 1, true));
    depois = leConta(cn, 1);
    EXPECT_EQ(depois.acumDebPend, M("-70"));
    EXPECT_EQ(depois.acumCrePend, M("20"));
    EXPECT_EQ(depois.acumDeb, M("100"));
}

}  // namespace
