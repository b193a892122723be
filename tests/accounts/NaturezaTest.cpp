// Pending and effective current-account entries: turning an entry's nature with its
// settlements, its own paid amounts and the entity's pending balances, and the refusals.
#include "ContaCorrenteTeste.h"
#include "common/Dinheiro.h"

using namespace testsupport;
using platform::Money;

namespace {

const QString kNaoEncontrado = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0");
const QString kInvalido = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE INVÁLIDO");
// DescErro still holds this text after a successful call, so the returned bool, not the message,
// tells success from failure.
const QString kSemErro = QStringLiteral("Erro não controlado");

// Fixture that writes entries straight into the database, so a test chooses the starting state
// that AlterarNatureza meets. In tipoMov, 1 is pending and 0 is effective.
class Natureza : public ContaCorrenteTeste {
protected:
    // A customer's entry of value v.
    int entrada(short tipoLanc, short tipoMov, const char* v, const char* vMd, short entidade = 1) {
        LancamentoCC l;
        l.tipoEntidade = entidade;
        l.idEntidade = entidade == 1 ? cliente : fornecedor;
        l.tipoLanc = tipoLanc;
        l.tipoMov = tipoMov;
        // Type 1 fills the debit side, type 2 the credit side and any other type both, as
        // entrada(4, 1, "10", "10") does. The pending and paid columns keep their defaults.
        if (tipoLanc != 2) l.valorDeb = M(v), l.valorDebMd = M(vMd);
        if (tipoLanc != 1) l.valorCre = M(v), l.valorCreMd = M(vMd);
        return criaLancamentoCC(cn, l);
    }
    // A customer's debit settled (while pending) by a pending entry, for its whole value.
    int debitoPendente(const char* v, const char* vMd) {
        // tipoMov stays at its default of 0: the debit itself is effective, and its value waits in
        // the pending columns because what settles it is pending. The caller adds the settlement
        // with criaLiquidacao.
        LancamentoCC l;
        l.idEntidade = cliente;
        l.valorDeb = M(v);
        l.valorDebMd = M(vMd);
        l.pendDeb = M(v);
        l.pendDebMd = M(vMd);
        return criaLancamentoCC(cn, l);
    }
    static PagamentosCC pagos(short tipoMov, const char* deb, const char* debMd, const char* pendDeb,
                              const char* pendDebMd) {
        // The credit columns stay at zero, so comparing with this value also checks that nothing
        // reached the credit side.
        PagamentosCC p;
        p.tipoMov = tipoMov;
        p.pagoDeb = M(deb);
        p.pagoDebMd = M(debMd);
        p.pendDeb = M(pendDeb);
        p.pendDebMd = M(pendDebMd);
        return p;
    }
};
VELMORA_PG_TEST(Natureza);

TEST_P(Natureza, APendingCustomerCreditBecomesEffectiveWithTheDebitsItSettled) {
    for (bool liquidar : {false, true}) {
        SCOPED_TRACE(liquidar);
        // A new customer for each pass, so the second starts again from 100 and 100 instead of the
        // balances the first one left.
        cliente = criaEntidade(cn, NomeTabCliente, SaldosEntidade{M("0"), M("0"), M("0"), M("100"), M("100")});
        const int credito = entrada(2, 1, "80", "64");
        const int d1 = debitoPendente("50", "40");
        const int d2 = debitoPendente("30", "24");
        criaLiquidacao(cn, credito, d1, M("50"), M("40"));
        criaLiquidacao(cn, credito, d2, M("30"), M("24"));
        // Another entry's settlement of the same debit stays where it is.
        const int outro = debitoPendente("10", "8");
        criaLiquidacao(cn, entrada(2, 1, "10", "8"), outro, M("10"), M("8"));

        EXPECT_TRUE(cc.AlterarNatureza(credito, liquidar, false));
        EXPECT_EQ(cc.DescErro, kSemErro);
        EXPECT_EQ(lePagamentosCC(cn, d1), pagos(0, "50", "40", "0", "0"));
        EXPECT_EQ(lePagamentosCC(cn, d2), pagos(0, "30", "24", "0", "0"));
        EXPECT_EQ(lePagamentosCC(cn, outro), pagos(0, "0", "0", "10", "8"));
        EXPECT_EQ(lePagamentosCC(cn, credito).tipoMov, 0);
        const SaldosEntidade s = leSaldos(cn, NomeTabCliente, cliente);
        // Both passes take the credit's 80 off the pending balance: 100 - 80 = 20. The accumulated
        // balance follows when liquidar is false and stays at 100 when it is true.
        EXPECT_EQ(s.saldoResp, M("20"));
        EXPECT_EQ(s.acumResp, liquidar ? M("100") : M("20"));
        EXPECT_EQ(leExportEntidade(cn, NomeTabCliente, cliente), 0);
    }
}

TEST_P(Natureza, APendingSupplierDebitMovesTheCreditsItSettledOnTheirCreditSide) {
    // The debit's second amount is 70, while the settlement and the credit carry 56. The 56
    // expected in pagoCreMd thus shows that the debit's own amount is not what moves.
    const int debito = entrada(1, 1, "70", "70", 2);
    LancamentoCC c;
    c.tipoEntidade = 2;
    c.idEntidade = fornecedor;
    c.tipoLanc = 2;
    c.valorCre = c.pendCre = M("70");
    c.valorCreMd = c.pendCreMd = M("56");
    const int credito = criaLancamentoCC(cn, c);
    criaLiquidacao(cn, credito, debito, M("70"), M("56"));

    EXPECT_TRUE(cc.AlterarNatureza(debito, true, false)) << qPrintable(cc.DescErro);
    PagamentosCC esperado;
    esperado.pagoCre = M("70");
    esperado.pagoCreMd = M("56");
    EXPECT_EQ(lePagamentosCC(cn, credito), esperado);
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor).saldoResp, M("-70"));

    // And back: made pending, what it settled is pending again.
    EXPECT_TRUE(cc.AlterarNatureza(debito, false, false)) << qPrintable(cc.DescErro);
    // tipoMov in esperado stays 0 throughout: turning the debit moves the credit's amounts between
    // columns but does not touch the credit's own nature.
    esperado.pagoCre = esperado.pagoCreMd = Money();
    esperado.pendCre = M("70");
    esperado.pendCreMd = M("56");
    EXPECT_EQ(lePagamentosCC(cn, credito), esperado);
    EXPECT_EQ(lePagamentosCC(cn, debito).tipoMov, 1);
    // Settled, it had kept its accumulation; made pending again, it adds to it.
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), (SaldosEntidade{M("0"), M("0"), M("0"), M("0"), M("70")}));
}

TEST_P(Natureza, APendingEntryWithoutSettlementsOnlyFlipsAndMovesThePendingBalances) {
    // Three different values in the first balances show that they are left alone, while the last
    // two drop from 40 to 0.
    defineSaldos(cn, NomeTabCliente, cliente, SaldosEntidade{M("1"), M("2"), M("3"), M("40"), M("40")});
    const int credito = entrada(2, 1, "40", "32");
    EXPECT_TRUE(cc.AlterarNatureza(credito, false, false));
    EXPECT_EQ(lePagamentosCC(cn, credito), PagamentosCC{});
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("1"), M("2"), M("3"), M("0"), M("0")}));
}

TEST_P(Natureza, OnlyAnEntryThatMayChangeIsFound) {
    const int efectivo = entrada(2, 0, "40", "40");
    const int anulado = entrada(2, 1, "40", "40");
    anulaLancamentoCC(cn, anulado);
    // With liquidar true an effective entry is not found; with false it would be turned to
    // pending, as other tests do. A cancelled entry is refused either way.
    const struct {
        int id;
        bool liquidar;
    } casos[] = {{efectivo, true}, {anulado, false}, {anulado, true}, {9999, false}};
    for (const auto& c : casos) {
        // Cleared first, so the check below shows that a refusal writes DescErro and leaves Erro
        // alone.
        cc.Erro = 0;
        EXPECT_FALSE(cc.AlterarNatureza(c.id, c.liquidar, false));
        EXPECT_EQ(cc.DescErro, kNaoEncontrado);
        EXPECT_EQ(cc.Erro, 0);
    }
    EXPECT_EQ(lePagamentosCC(cn, efectivo).tipoMov, 0);
    EXPECT_EQ(lePagamentosCC(cn, anulado).tipoMov, 1);
}

TEST_P(Natureza, OtherEntriesAreRefusedAsInvalid) {
    // Refused here are type 4, a customer's debit and a supplier's credit. A customer's credit, a
    // supplier's debit and a customer's type 3 entry are accepted in the other tests.
    const int aPronto4 = entrada(4, 1, "10", "10");
    const int debitoCliente = entrada(1, 1, "10", "10");
    const int creditoFornecedor = entrada(2, 1, "10", "10", 2);
    for (int id : {aPronto4, debitoCliente, creditoFornecedor}) {
        EXPECT_FALSE(cc.AlterarNatureza(id, false, false));
        EXPECT_EQ(cc.DescErro, kInvalido);
        EXPECT_EQ(lePagamentosCC(cn, id).tipoMov, 1);
    }
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

TEST_P(Natureza, AnEffectiveEntrySettledOnTheSpotBecomesPendingWithItsOwnPaidAmounts) {
    for (bool repor : {false, true}) {
        SCOPED_TRACE(repor);
        cliente = criaEntidade(cn, NomeTabCliente, SaldosEntidade{M("0"), M("0"), M("0"), M("5"), M("5")});
        LancamentoCC l;
        l.idEntidade = cliente;
        l.tipoLanc = 3;
        l.situacao = 2;
        l.valorDeb = l.valorCre = l.pagoDeb = l.pagoCre = M("100");
        l.valorDebMd = l.valorCreMd = l.pagoDebMd = l.pagoCreMd = M("80");
        const int id = criaLancamentoCC(cn, l);

        EXPECT_TRUE(cc.AlterarNatureza(id, false, repor)) << qPrintable(cc.DescErro);
        PagamentosCC esperado;
        esperado.tipoMov = 1;
        esperado.pendDeb = esperado.pendCre = M("100");
        esperado.pendDebMd = esperado.pendCreMd = M("80");
        EXPECT_EQ(lePagamentosCC(cn, id), esperado);
        const SaldosEntidade s = leSaldos(cn, NomeTabCliente, cliente);
        // The value stands on both sides of the entry but counts once: 5 + 100 = 105. With repor
        // the accumulated balance stays at 5; without it, it rises to 105 too.
        EXPECT_EQ(s.saldoResp, M("105"));
        EXPECT_EQ(s.acumResp, repor ? M("5") : M("105"));
    }
}

TEST_P(Natureza, AMissingEntityIsReportedAfterTheEntryChanged) {
    LancamentoCC l;
    l.idEntidade = 9999;
    l.tipoLanc = 2;
    l.tipoMov = 1;
    l.valorCre = M("5");
    const int id = criaLancamentoCC(cn, l);
    // The entry is updated before the missing entity is reported, and that update is still visible
    // after the failure. A caller that gets false here cannot take the entry as unchanged.
    EXPECT_FALSE(cc.AlterarNatureza(id, false, false));
    EXPECT_EQ(cc.DescErro, QStringLiteral("(CC-P03)ENTIDADE NÃO ENCONTRADA"));
    EXPECT_EQ(lePagamentosCC(cn, id).tipoMov, 0);
}

TEST_P(Natureza, PaidAmountsMoveToThePendingColumnsAndBack) {
    LancamentoCC l;
    l.idEntidade = cliente;
    l.tipoLanc = 3;
    l.situacao = 2;
    l.valorDeb = l.valorCre = l.pagoDeb = l.pagoCre = M("100");
    l.valorDebMd = l.valorCreMd = l.pagoDebMd = l.pagoCreMd = M("80");
    const int id = criaLancamentoCC(cn, l);

    // A last argument of 2 moves the amounts from paid to pending, and 1 moves them back. tipoMov
    // is 0 in both expected values, so this step does not flip the entry itself.
    ASSERT_TRUE(ContaCorrenteAcesso::ActualizaPagamentosCC(cc, id, M("100"), M("100"), M("80"), M("80"), 2));
    PagamentosCC pendente;
    pendente.pendDeb = pendente.pendCre = M("100");
    pendente.pendDebMd = pendente.pendCreMd = M("80");
    EXPECT_EQ(lePagamentosCC(cn, id), pendente);

    ASSERT_TRUE(ContaCorrenteAcesso::ActualizaPagamentosCC(cc, id, M("100"), M("100"), M("80"), M("80"), 1));
    PagamentosCC pago;
    pago.pagoDeb = pago.pagoCre = M("100");
    pago.pagoDebMd = pago.pagoCreMd = M("80");
    EXPECT_EQ(lePagamentosCC(cn, id), pago);

    EXPECT_FALSE(ContaCorrenteAcesso::ActualizaPagamentosCC(cc, 9999, M("1"), M("1"), M("1"), M("1"), 1));
    EXPECT_EQ(cc.DescErro, QStringLiteral("(CC-P03)MOVIMENTO DE LIQUIDAÇÃO NÃO ENCONTRADO"));
}

TEST_P(Natureza, TheTreasuryTurnsAnEntryThroughItsOwner) {
    const int credito = entrada(2, 0, "40", "40");
    QString desc;
    // The member is a callable that has to be set before use, so an unset one stops the test here
    // rather than at the call.
    ASSERT_TRUE(cc.Tesouraria().AlterarNatureza);
    EXPECT_TRUE(cc.Tesouraria().AlterarNatureza(credito, false, false, desc));
    EXPECT_EQ(lePagamentosCC(cn, credito).tipoMov, 1);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente).saldoResp, M("40"));

    EXPECT_FALSE(cc.Tesouraria().AlterarNatureza(9999, false, false, desc));
    EXPECT_EQ(desc, kNaoEncontrado);
}

}  // namespace
