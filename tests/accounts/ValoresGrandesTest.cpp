// Treasury amounts with every digit of the money type in use, and one whose double is not the
// amount: a simple movement, a transfer, a pending movement made effective and the removals keep
// each digit in the movement rows, the accounts' totals and the session's.
#include "TesourariaTeste.h"

#include "common/Dinheiro.h"
#include "platform/Transaction.h"

using namespace testsupport;
using platform::Money;

namespace {

const char* const Valores[] = {"98765432109876.54", "900719925474.0993"};

class ValoresGrandes : public TesourariaTeste {
protected:
    // Two accounts whose totals already hold a few ten-thousandths, so that a total brought back
    // is told apart from one left at zero.
    void SetUp() override {
        TesourariaTeste::SetUp();
        for (int id : {1, 2}) {
            ContaTeste c;
            c.id = id;
            c.acumDeb = M("0.0003");
            c.acumCre = M("0.0001");
            c.acumDebPend = M("0.0007");
            c.acumCrePend = M("0.0005");
            criaConta(cn, c);
        }
    }
    // A simple movement on account 1: debit deb, credit cre, pending or not; answers its id.
    int movimentoSimples(Money deb, Money cre, short pendente = 0) {
        clsTesouraria::ArgumentosMov a = movimento();
        a.Debito = deb;
        a.Credito = cre;
        a.ValUltMov = deb - cre;
        a.PendMov = pendente;
        EXPECT_TRUE(t.InserirMov(a)) << t.MsgErro.toStdString();
        return ultimoId();
    }
    Money dinheiroDe(int id, const char* coluna) { return dinheiro(linha(id), coluna); }
};
VELMORA_TESOURARIA_TEST(ValoresGrandes);

TEST_P(ValoresGrandes, ASimpleMovementKeepsEveryDigitOnItsRowItsAccountAndItsSession) {
    for (const char* valor : Valores) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        platform::Transaction tr(cn);
        const int sessao = criaSessao(cn, 0, M("0.0002"), M("0.0001"), Money());
        const TotaisConta antes = leConta(cn, 1);
        clsTesouraria::ArgumentosMov a = movimento();
        a.Debito = v;
        a.ValUltMov = v;
        a.nSessao = sessao;
        ASSERT_TRUE(t.InserirMov(a)) << t.MsgErro.toStdString();
        const platform::Record r = linha(ultimoId());
        EXPECT_EQ(dinheiro(r, "DebMovConta"), v);
        EXPECT_EQ(dinheiro(r, "CreMovConta"), Money());
        const TotaisConta depois = leConta(cn, 1);
        EXPECT_EQ(depois.acumDeb - antes.acumDeb, v);
        EXPECT_EQ(depois.acumCre, antes.acumCre);
        EXPECT_EQ(depois.uValMov, v);
        EXPECT_EQ(leSessao(cn, sessao).debito, M("0.0002") + v);

        // The typed wrapper: a credit, recorded as the last movement with its sign.
        ASSERT_TRUE(t.RegistarMovimento(1, 0, 4, QStringLiteral("N1"), QStringLiteral("D"), QString(), QString(), QString(),
                                        QDate(2026, 3, 12), QDate(2026, 3, 12), QDate(2026, 3, 12), Money(), v, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, Money(), Money(), 0, 0, 0, 0, QString(), QString()))
            << t.MsgErro.toStdString();
        EXPECT_EQ(dinheiroDe(ultimoId(), "CreMovConta"), v);
        const TotaisConta credito = leConta(cn, 1);
        EXPECT_EQ(credito.acumCre - antes.acumCre, v);
        EXPECT_EQ(credito.uValMov, Money() - v);
    }
}

TEST_P(ValoresGrandes, ATransferKeepsEveryDigitOnBothRowsAndBothAccounts) {
    for (const char* valor : Valores) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        platform::Transaction tr(cn);
        const TotaisConta origemAntes = leConta(cn, 1), destinoAntes = leConta(cn, 2);
        clsTesouraria::ArgumentosMov a = movimento();
        a.IdContaDest = 2;
        a.Situacao = 2;
        a.Credito = v;
        a.ValUltMov = Money() - v;
        ASSERT_TRUE(t.InserirMov(a)) << t.MsgErro.toStdString();
        ASSERT_EQ(conta(), 2);
        const int d = t.LastIDMov();
        const int o = linha(d).value("IdMovAss").toInt();
        EXPECT_EQ(dinheiroDe(o, "CreMovConta"), v);
        EXPECT_EQ(dinheiroDe(o, "DebMovConta"), Money());
        EXPECT_EQ(dinheiroDe(d, "DebMovConta"), v);
        EXPECT_EQ(dinheiroDe(d, "CreMovConta"), Money());
        EXPECT_EQ(leConta(cn, 1).acumCre - origemAntes.acumCre, v);
        EXPECT_EQ(leConta(cn, 2).acumDeb - destinoAntes.acumDeb, v);

        // Removing the pair brings both accounts back exactly.
        ASSERT_TRUE(t.EliminarMov(true, o, 0, d, 1, Money(), v, 0, 2, true, false, true)) << t.MsgErro.toStdString();
        EXPECT_EQ(conta(), 0);
        EXPECT_EQ(leConta(cn, 1).acumCre, origemAntes.acumCre);
        EXPECT_EQ(leConta(cn, 2).acumDeb, destinoAntes.acumDeb);
    }
}

TEST_P(ValoresGrandes, APendingMovementMadeEffectiveMovesEveryDigitBetweenTheTotals) {
    for (const char* valor : Valores) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        platform::Transaction tr(cn);
        const TotaisConta antes = leConta(cn, 1);
        const int id = movimentoSimples(v, Money(), 1);
        ASSERT_EQ(leConta(cn, 1).acumDebPend - antes.acumDebPend, v);
        // The amounts as the deposit's undo reads them from the row.
        const platform::Record r = linha(id);
        ASSERT_TRUE(t.AlterarEstadoPendente(id, 1, dinheiro(r, "DebMovConta"), dinheiro(r, "CreMovConta"), 1))
            << t.MsgErro.toStdString();
        const TotaisConta depois = leConta(cn, 1);
        EXPECT_EQ(depois.acumDebPend, antes.acumDebPend);
        EXPECT_EQ(depois.acumDeb - antes.acumDeb, v);
        EXPECT_EQ(depois.acumCre, antes.acumCre);
        EXPECT_EQ(depois.acumCrePend, antes.acumCrePend);
    }
}

TEST_P(ValoresGrandes, ARemovalBringsTheTotalsBackExactly) {
    // The balance control is on: removing the debit takes the balance back to what it was,
    // which a removal of a larger amount than was posted would refuse.
    cn.execute(QStringLiteral("UPDATE Contabanco SET CtrSaldoContaB = 1"));
    for (const char* valor : Valores) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        platform::Transaction tr(cn);
        const TotaisConta antes = leConta(cn, 1);
        const int id = movimentoSimples(v, Money());
        ASSERT_EQ(leConta(cn, 1).acumDeb - antes.acumDeb, v);
        ASSERT_TRUE(t.EliminarMov(true, id, 0, 0, 1, dinheiroDe(id, "DebMovConta"), dinheiroDe(id, "CreMovConta"), 0, 0,
                                  true, false, false))
            << t.MsgErro.toStdString();
        EXPECT_EQ(conta(), 0);
        TotaisConta depois = leConta(cn, 1);
        depois.uValMov = antes.uValMov;
        depois.dtUltMov = antes.dtUltMov;
        EXPECT_EQ(depois, antes);
    }
}

TEST_P(ValoresGrandes, ARemovalOfAnEntrysMovementBringsTheAccountAndTheClosedSessionBack) {
    for (const char* valor : Valores) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        platform::Transaction tr(cn);
        const int sessao = criaSessao(cn, 1, M("0.0002"), M("0.0001"), M("0.0001"));
        const TotaisConta antes = leConta(cn, 1);
        const TotaisSessao sessaoAntes = leSessao(cn, sessao);
        clsTesouraria::ArgumentosMov a = movimento();
        a.Credito = v;
        a.nSessao = sessao;
        ASSERT_TRUE(t.InserirMov(a)) << t.MsgErro.toStdString();
        const int id = ultimoId();
        ASSERT_EQ(leConta(cn, 1).acumCre - antes.acumCre, v);
        ASSERT_EQ(leSessao(cn, sessao).credito - sessaoAntes.credito, v);
        ASSERT_TRUE(t.EliminarMovCC(false, id, 0, 1, dinheiroDe(id, "DebMovConta"), dinheiroDe(id, "CreMovConta"), 0, 0, 0,
                                    sessao))
            << t.MsgErro.toStdString();
        EXPECT_EQ(conta(), 0);
        EXPECT_EQ(leConta(cn, 1).acumCre, antes.acumCre);
        EXPECT_EQ(leSessao(cn, sessao), sessaoAntes);
    }
}

}  // namespace
