// Rewriting a current-account entry in place: the three forms, the new amount applied to the
// balances on top of the old one, the refusals and the treasury side.
#include "ContaCorrenteTeste.h"
#include "common/Dinheiro.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }

// Each test posts an entry with lancado, rewrites that same row with reescreve, then reads it back
// through entrada and the client's balances through leSaldos. The posting must come first, because
// the rewrite finds its row by the id that lancado returns.
class ActualizarCC : public ContaCorrenteTeste {
protected:
    // Rewrites entry id with value v (vMd in the document's currency) as type tipo.
    bool reescreve(int id, short tipo, const char* v, const char* vMd, short natureza = 0, bool tesouraria = false) {
        // ReescreveUmDebito compares the stored row with the fixed values set here and in the call
        // below, so change them together: 6 must come back as IdVendedorCC, 9 as IdCCustoCC and 11
        // as IdClasseCC.
        clsFichaEntidade ficha;
        ficha.mNomeEntidade = QStringLiteral("Nome O´Neil");
        ficha.mIdVendedor = 6;
        ficha.mCCusto = 9;
        // These three fields are overwritten on each call, while the other fields of dados keep
        // what the test set. That is how TesourariaSemConta gets its MovConta and MovInterno
        // through.
        dados.IdClasseCC = 11;
        dados.ValorReter = M("2.5");
        dados.TipoRetencao = 4;
        return cc.UpdateContaCorrente(41, 1, cliente, QStringLiteral("nova obs"), QDate(2026, 5, 2), QDate(2026, 6, 1), M(v),
                                      tipo, 3, ficha, QStringLiteral("RI2"), QStringLiteral("RE2"), tesouraria, dados, 3, 5,
                                      M("1.5"), M(vMd), natureza, id, 1);
    }
    // Throws instead of asserting, since ASSERT_TRUE can only be used in a function returning
    // void. A failed posting thus ends the test with its own error text, before a useless id is
    // handed on.
    int lancado(short tipo = 1) {
        Lancamento l;
        l.tipoMov = tipo;
        if (!lanca(l)) throw platform::Failure(0, cc.DescErro);
        return cc.IDCC;
    }
    // Shared by the calls within one test, but new for each test, because GoogleTest builds a
    // fresh fixture object every time.
    clsDadTesouraria dados;
};
VELMORA_PG_TEST(ActualizarCC);

TEST_P(ActualizarCC, ReescreveUmDebito) {
    const int id = lancado(1);
    ASSERT_TRUE(reescreve(id, 1, "120", "96")) << qPrintable(cc.DescErro);
    // The call leaves a progress text in DescErro when it breaks off (see FalhaInesperada), so
    // success has to end with an empty text as well as code 0.
    EXPECT_EQ(cc.Erro, 0);
    EXPECT_TRUE(cc.DescErro.isEmpty());
    const auto r = entrada(id);
    EXPECT_EQ(inteiro(r, "IdDocumento"), 41);
    EXPECT_EQ(r.text("ObsDocCC"), "nova obs");
    EXPECT_EQ(r.value("DatEmiDocCC").toDate(), QDate(2026, 5, 2));
    EXPECT_EQ(r.value("DatVencDocCC").toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(dinheiro(r, "ValorDebCC"), M("120"));
    EXPECT_EQ(dinheiro(r, "ValorCreCC"), M("0"));
    EXPECT_EQ(dinheiro(r, "ValorDebCCMd"), M("96"));
    EXPECT_EQ(inteiro(r, "SituacaoCC"), 0);
    EXPECT_EQ(inteiro(r, "IdRef"), 3);
    // The name contains an acute accent, not the SQL quote, and must come back unchanged.
    EXPECT_EQ(r.text("NomeEntidade"), QStringLiteral("Nome O´Neil"));
    EXPECT_EQ(r.text("RefInternaCC"), "RI2");
    EXPECT_EQ(inteiro(r, "MoedaDocumento"), 3);
    EXPECT_EQ(inteiro(r, "IdMoedaDocumento"), 5);
    EXPECT_EQ(dinheiro(r, "CambioDocumento"), M("1.5"));
    EXPECT_EQ(inteiro(r, "IdClasseCC"), 11);
    EXPECT_EQ(inteiro(r, "IdVendedorCC"), 6);
    EXPECT_EQ(inteiro(r, "IdCCustoCC"), 9);
    EXPECT_EQ(dinheiro(r, "ValorRetidoCC"), M("2.5"));
    EXPECT_EQ(inteiro(r, "IdTipoRetencaoCC"), 4);
    EXPECT_EQ(inteiro(r, "PrintDoc"), 1);
    // Columns the rewrite keeps.
    EXPECT_EQ(r.text("TxtNumDocCC"), "FT 1/15");
    EXPECT_EQ(dinheiro(r, "TotalComiCC"), M("4.5"));
    // The new amount on top of the old: 100 + 120.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("220"), M("220"), M("0"), M("0"), M("0")}));
}

// Settled on the spot: the value in all four columns, the currency paid columns kept.
TEST_P(ActualizarCC, TiposTresEQuatroFicamLiquidados) {
    // Each pass posts its own entry, so type 4 is not tried on a row that type 3 has already
    // settled.
    for (const short tipo : {3, 4}) {
        SCOPED_TRACE(tipo);
        const int id = lancado(1);
        // 7 and 8 differ from each other and from the 50 and 40 written next, so an overwritten or
        // swapped column would show.
        cn.execute(QStringLiteral("UPDATE CCorrente SET PagoDebCCMd = 7, PagoCreCCMd = 8 WHERE IdCC = %1").arg(id));
        ASSERT_TRUE(reescreve(id, tipo, "50", "40")) << qPrintable(cc.DescErro);
        const auto r = entrada(id);
        EXPECT_EQ(inteiro(r, "SituacaoCC"), 2);
        EXPECT_EQ(inteiro(r, "TipoLancCC"), tipo);
        for (const char* c : {"PagoDebCC", "PagoCreCC", "ValorDebCC", "ValorCreCC"}) EXPECT_EQ(dinheiro(r, c), M("50")) << c;
        EXPECT_EQ(dinheiro(r, "ValorDebCCMd"), M("40"));
        EXPECT_EQ(dinheiro(r, "ValorCreCCMd"), M("40"));
        EXPECT_EQ(dinheiro(r, "PagoDebCCMd"), M("7"));
        EXPECT_EQ(dinheiro(r, "PagoCreCCMd"), M("8"));
    }
}

// The situation follows the amount on each rewrite: zero settles the entry (2), and 30 on the same
// row opens it again (0). The row was posted as a debit, so turning it into a credit must also
// clear ValorDebCC.
TEST_P(ActualizarCC, CreditoEValorZero) {
    const int id = lancado(1);
    ASSERT_TRUE(reescreve(id, 2, "0", "0")) << qPrintable(cc.DescErro);
    EXPECT_EQ(inteiro(entrada(id), "SituacaoCC"), 2);
    EXPECT_EQ(inteiro(entrada(id), "TipoLancCC"), 2);
    ASSERT_TRUE(reescreve(id, 2, "30", "24")) << qPrintable(cc.DescErro);
    EXPECT_EQ(inteiro(entrada(id), "SituacaoCC"), 0);
    EXPECT_EQ(dinheiro(entrada(id), "ValorCreCC"), M("30"));
    EXPECT_EQ(dinheiro(entrada(id), "ValorDebCC"), M("0"));
    EXPECT_EQ(dinheiro(entrada(id), "ValorCreCCMd"), M("24"));
}

// The nature is stored as given; the balances treat anything but 1 as effective.
TEST_P(ActualizarCC, NaturezaGravadaComoDada) {
    const int id = lancado(2);
    const SaldosEntidade antes = leSaldos(cn, NomeTabCliente, cliente);
    ASSERT_TRUE(reescreve(id, 2, "10", "10", 7)) << qPrintable(cc.DescErro);
    EXPECT_EQ(inteiro(entrada(id), "TipoMovCC"), 7);
    const SaldosEntidade depois = leSaldos(cn, NomeTabCliente, cliente);
    EXPECT_EQ(depois.saldoResp, antes.saldoResp);
    // As with the debit, the old amount is not taken out first: the rewrite as a credit of 10
    // lowers the figure by exactly 10.
    EXPECT_EQ(depois.credito, antes.credito - M("10"));
}

// 0 and 5 lie just outside the types 1 to 4 that the other tests rewrite with.
TEST_P(ActualizarCC, TipoInvalidoNaoEscreve) {
    const int id = lancado(1);
    const SaldosEntidade antes = leSaldos(cn, NomeTabCliente, cliente);
    for (const short tipo : {0, 5}) {
        // Set to a value other than 0, so that the check below proves the refusal resets it.
        cc.IDCC = 9;
        // The treasury side is requested too, yet the answer is the message for the type, not the
        // one about treasury data.
        EXPECT_FALSE(reescreve(id, tipo, "50", "40", 0, true));
        EXPECT_EQ(cc.Erro, 1);
        EXPECT_EQ(cc.IDCC, 0);
        EXPECT_EQ(cc.DescErro, QStringLiteral("(CC) - Documento de CC não pode ser actualizado."));
    }
    EXPECT_EQ(dinheiro(entrada(id), "ValorDebCC"), M("100"));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), antes);
    // An id this test never posted gets the same refusal, and the balances must stay as they were
    // although type 1 is valid.
    EXPECT_FALSE(reescreve(id + 100, 1, "50", "40"));
    EXPECT_EQ(cc.DescErro, QStringLiteral("(CC) - Documento de CC não pode ser actualizado."));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), antes);
}

// Asked for the treasury side without an account: rewritten and applied, then refused.
TEST_P(ActualizarCC, TesourariaSemConta) {
    const int id = lancado(1);
    dados.MovConta = 0;
    dados.MovInterno = 1;
    EXPECT_FALSE(reescreve(id, 1, "120", "96", 0, true));
    EXPECT_EQ(cc.Erro, 1);
    EXPECT_EQ(cc.DescErro, QStringLiteral("(CC) - Dados insuficientes para actualizar movimento de tesouraria."));
    // A false result does not mean nothing was written here: the row already holds 120 and the
    // credit stands at 100 + 120 = 220.
    EXPECT_EQ(dinheiro(entrada(id), "ValorDebCC"), M("120"));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente).credito, M("220"));
}

// An unexpected failure: code 2, the last text set left in place.
TEST_P(ActualizarCC, FalhaInesperada) {
    const int id = lancado(1);
    // The connection is removed only after lancado, which needs it to post the entry.
    cc.setAdoCC(nullptr);
    EXPECT_FALSE(reescreve(id, 1, "120", "96"));
    EXPECT_EQ(cc.Erro, 2);
    // This text names the step under way, not the cause, so code 2 is what tells this failure from
    // a refusal, which gives 1.
    EXPECT_EQ(cc.DescErro, QStringLiteral("Vai actualizar Conta Corrente e Crédito/Débito."));
}

}  // namespace
