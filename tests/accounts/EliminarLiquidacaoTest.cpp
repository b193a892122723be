// Removing settlements, and deleting and cancelling current-account entries: the entries' paid
// amounts, situations and exchange differences, the entity's balances and average days, and the
// hand-made entry deleted with its bank or cash movement.
#include "LiquidarTeste.h"
#include "accounts/clsContaCorrente.h"
#include "common/ContasTeste.h"
#include "common/Dinheiro.h"
#include "common/Importacao.h"
#include "common/LinhasTipoDocumento.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::EstatisticaLiq;
using testsupport::leEstatisticaLiq;
using testsupport::leSaldos;
using testsupport::SaldosEntidade;
using testsupport::M;
using testsupport::dinheiro;

namespace {

int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }

// Base of the removal tests. entrada and liquida build entries and settlements on cn; cc then
// deletes or cancels an entry, or elimina removes one settlement by itself, and the checks read
// the tables back. The tests create entries without moving the entity's balances, so a balance
// read after a removal shows the reversal alone: cancelling a customer's debit of 100 leaves -100,
// not 0.
class EliminarLiquidacao : public testsupport::LiquidarTeste {
protected:
    void SetUp() override {
        LiquidarTeste::SetUp();
        // cc works on the same connection as the helpers, so it sees the rows a test has just
        // created and the checks see what it writes.
        cc.setAdoCC(&cn);
    }
    bool existe(int id) { return cn.selectOne(QStringLiteral("SELECT 1 FROM CCorrente WHERE IdCC = %1").arg(id)).has_value(); }
    // Counts the whole table rather than one pair, so the expected figures rely on a test starting
    // with no settlements.
    long long nLiquidacoes() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC")).toLongLong(); }
    // Removes the settlement row between credito and debito the way the deletion does.
    bool elimina(int credito, int debito, short tipoEntidade) {
        // CCorrente is joined twice, once for each side of the row, because the removal also needs
        // the movement type of both entries and L.* does not supply it under these names.
        const auto l = cn.selectOne(QStringLiteral("SELECT L.*, C.TipoMovCC AS NatCre, D.TipoMovCC AS NatDeb FROM LiquidaCC L "
                                                   "JOIN CCorrente C ON C.IdCC = L.IdCCLiquidador JOIN CCorrente D ON "
                                                   "D.IdCC = L.IdCCLiquidado WHERE IdCCLiquidador = %1 AND IdCCLiquidado = %2")
                                        .arg(credito)
                                        .arg(debito));
        // With no row for the pair, Eliminar is never called and msg keeps its earlier text.
        // SemLinhaParaApagar therefore calls Eliminar directly to test that case.
        if (!l) return false;
        const auto d = [&l](const char* c) { return dinheiro(*l, c); };
        // A separate object from liq: a clsLiquidar keeps its currency context between calls, and
        // the removal should not depend on what the settlement left there.
        clsLiquidar outro;
        outro.setAdoLiq(&cn);
        // The types go crossed: credito is followed by the type of debito's entry, and debito by
        // the type of credito's. The amounts are passed exactly as the row stores them, in the
        // order amount, its two currency forms, then the same three for each discount, so what is
        // taken off equals what was put on.
        const bool ok = outro.Eliminar(credito, static_cast<short>(inteiro(*l, "NatDeb")), debito,
                                       static_cast<short>(inteiro(*l, "NatCre")), d("ValorLiqCC"), d("ValorLiqCCMd"),
                                       d("ValorLiqCCMdDocLiq"), d("CreDescLiqCC"), d("CreDescLiqCCMd"),
                                       d("CreDescLiqCCMdDocLiq"), d("DebDescLiqCC"), d("DebDescLiqCCMd"),
                                       d("DebDescLiqCCMdDocLiq"), tipoEntidade, inteiro(*l, "IdRefDocLiq"),
                                       static_cast<short>(inteiro(*l, "TipoLiqCC")));
        // Kept for the assertion messages, since outro is gone once the function returns.
        msg = outro.MsgErro;
        return ok;
    }

    clsContaCorrente cc;
    QString msg;
};
VELMORA_PG_TEST(EliminarLiquidacao);

TEST_P(EliminarLiquidacao, RemoverDevolveAsDuasEntradas) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12));
    ASSERT_TRUE(liquida(recibo, factura, 100));
    // The statistics are the count of settled documents and their average days. From 2 to 12 March
    // is 10 days for one document, which proves there is something to take back before the
    // removal.
    ASSERT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("1"), M("10")}));

    ASSERT_TRUE(elimina(recibo, factura, 1)) << msg.toStdString();
    // Both sides are checked with the same columns. The invoice uses the debit ones and the
    // receipt the credit ones, and the columns a side does not use must still be 0.
    for (const int id : {factura, recibo}) {
        const auto e = entrada(id);
        EXPECT_EQ(inteiro(e, "SituacaoCC"), 0);
        for (const char* c : {"PagoDebCC", "PagoCreCC", "PagoDebCCMd", "PagoCreCCMd", "DescDebCC", "DescCreCC"})
            EXPECT_EQ(dinheiro(e, c), M("0")) << c;
    }
    // The customer's only settled document: count and average back to 0.
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("0"), M("0")}));
    EXPECT_EQ(nLiquidacoes(), 0);
}

// With other documents settled, the entry's days leave the average: (10 x 3 - 16) / 2 = 7.
TEST_P(EliminarLiquidacao, DiasSaemDaMedia) {
    // The seed is two documents averaging 7 days, 14 days in all. The 16 days from 2 to 18 March
    // bring the total to 30 over 3 documents, hence the 10 expected after settling.
    testsupport::defineEstatisticaLiq(cn, NomeTabCliente, cliente, {M("2"), M("7")});
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 18));
    ASSERT_TRUE(liquida(recibo, factura, 100));
    ASSERT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("3"), M("10")}));
    ASSERT_TRUE(elimina(recibo, factura, 1)) << msg.toStdString();
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("2"), M("7")}));
}

// Only a part settled: the entry goes back to 1 while something stays paid, to 0 when nothing does;
// a partly settled entry changes no statistics.
TEST_P(EliminarLiquidacao, ParcialVoltaAUmOuAZero) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int r1 = entrada(1, 2, "30", "RC 1", QDate(2026, 3, 3));
    const int r2 = entrada(1, 2, "20", "RC 2", QDate(2026, 3, 4));
    ASSERT_TRUE(liquida(r1, factura, 30));
    ASSERT_TRUE(liquida(r2, factura, 20));
    // The invoice has 30 + 20 = 50 paid of its 100. Taking off the second receipt leaves 30, so it
    // is still partly settled; taking off the first leaves 0 and the entry is open again.
    ASSERT_TRUE(elimina(r2, factura, 1)) << msg.toStdString();
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 1);
    EXPECT_EQ(dinheiro(entrada(factura), "PagoDebCC"), M("30"));
    ASSERT_TRUE(elimina(r1, factura, 1)) << msg.toStdString();
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 0);
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("0"), M("0")}));
}

// A pending receipt settled the invoice's pending paid columns: only those change back.
TEST_P(EliminarLiquidacao, NaturezaPendenteSoMexeNoPendente) {
    // Built field by field because the invoice must start with 30 already paid and situation 1,
    // with no settlement row behind that 30. Nothing in the removal may touch it.
    testsupport::LancamentoCC f;
    f.idEntidade = cliente;
    f.txtNumDoc = QStringLiteral("FT 1");
    f.datEmi = QDate(2026, 3, 2);
    f.valorDeb = f.valorDebMd = M("100");
    f.pagoDeb = f.pagoDebMd = M("30");
    f.situacao = 1;
    const int factura = testsupport::criaLancamentoCC(cn, f);
    // The final 1 makes the receipt pending, and the same 1 is passed last to AnularContaCorrente
    // below. The two must agree for the pending columns to be the ones reversed.
    const int recibo = entrada(1, 2, "70", "RC 1", QDate(2026, 3, 12), 1);
    ASSERT_TRUE(liquida(recibo, factura, 70));
    // 30 paid plus 70 pending cover the 100, so pending amounts count towards a full settlement.
    ASSERT_EQ(inteiro(entrada(factura), "SituacaoCC"), 2);

    // Cancelling the receipt also removes its settlements: the invoice loses the pending 70 and
    // drops from 2 to 1, because the 30 really paid remains. The receipt's own row stays, marked
    // -1.
    ASSERT_TRUE(cc.AnularContaCorrente(recibo, 1, cliente, M("70"), 2, 1)) << cc.DescErro.toStdString();
    const auto e = entrada(factura);
    EXPECT_EQ(dinheiro(e, "PagPendDebCC"), M("0"));
    EXPECT_EQ(dinheiro(e, "PagPendDebCCMd"), M("0"));
    EXPECT_EQ(dinheiro(e, "PagoDebCC"), M("30"));
    EXPECT_EQ(dinheiro(e, "PagoDebCCMd"), M("30"));
    EXPECT_EQ(inteiro(e, "SituacaoCC"), 1);
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("0"), M("0")}));
    const auto r = entrada(recibo);
    EXPECT_EQ(inteiro(r, "SituacaoCC"), -1);
    EXPECT_EQ(dinheiro(r, "PagoCreCC"), M("0"));
    // Reversed as a pending credit.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("70"), M("0"), M("-70"), M("-70"), M("-70")}));
    EXPECT_EQ(nLiquidacoes(), 0);
}

// Both entries are credits, so the amount given back must come off PagoCreCC on each side, whereas
// an invoice and receipt pair uses a debit and a credit column.
TEST_P(EliminarLiquidacao, DoisCreditosDoClienteDevolvidos) {
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 2));
    const int nota = entrada(1, 2, "50", "NC 1", QDate(2026, 3, 5));
    ASSERT_TRUE(liquida(recibo, nota, 50));
    // The entry deleted is the one passed second to liquida; the test above cancels the one passed
    // first. Settlements are found from either side.
    ASSERT_TRUE(cc.EliminarContaCorrente(nota, 1, cliente, M("50"), 2, 0)) << cc.DescErro.toStdString();
    EXPECT_FALSE(existe(nota));
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCC"), M("0"));
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCCMd"), M("0"));
    EXPECT_EQ(inteiro(entrada(recibo), "SituacaoCC"), 0);
    EXPECT_EQ(nLiquidacoes(), 0);
}

TEST_P(EliminarLiquidacao, DoisDebitosDoFornecedorDevolvidos) {
    const int pagamento = entrada(2, 1, "100", "PG 1", QDate(2026, 3, 2));
    const int nota = entrada(2, 1, "40", "ND 1", QDate(2026, 3, 5));
    ASSERT_TRUE(liquida(pagamento, nota, 40));
    // The ids are in the opposite order to the liquida call. For two supplier debits the stored
    // row has nota in IdCCLiquidador and pagamento in IdCCLiquidado, and elimina looks the row up
    // by those columns.
    ASSERT_TRUE(elimina(nota, pagamento, 2)) << msg.toStdString();
    EXPECT_EQ(dinheiro(entrada(pagamento), "PagoDebCC"), M("0"));
    EXPECT_EQ(dinheiro(entrada(nota), "PagoDebCC"), M("0"));
    EXPECT_EQ(inteiro(entrada(nota), "SituacaoCC"), 0);
}

// The exchange difference the settlement put on the customer's invoice comes off it again.
TEST_P(EliminarLiquidacao, DiferencaCambialRetirada) {
    const int factura = entrada(1, 1, "10", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "10", "RC 1", QDate(2026, 3, 12));
    // Calls Liquidar directly to give the currencies and rates. 10 units of currency 3 are worth
    // 20 in the base at rate 2 and 30 at rate 3, so the exchange difference is 10.
    ASSERT_TRUE(liq.Liquidar(QDate(2026, 3, 20), M("10"), Money(), 0, recibo, factura, 0, 3, 3, 2, 3, 3));
    ASSERT_EQ(dinheiro(entrada(factura), "DifCambCre"), M("10"));
    ASSERT_TRUE(elimina(recibo, factura, 1)) << msg.toStdString();
    const auto f = entrada(factura);
    // The difference must return to 0 along with the paid amounts; if it stayed, settling the
    // invoice again would start from a difference of 10.
    EXPECT_EQ(dinheiro(f, "DifCambCre"), M("0"));
    EXPECT_EQ(dinheiro(f, "PagoDebCC"), M("0"));
    EXPECT_EQ(dinheiro(f, "PagoDebCCMd"), M("0"));
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 0);
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCCMd"), M("0"));
}

TEST_P(EliminarLiquidacao, SemLinhaParaApagar) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12));
    clsLiquidar outro;
    outro.setAdoLiq(&cn);
    // Both entries exist but were never settled. The amounts are all zero, so the entries would
    // not change, and the failure comes from the deletion of the row.
    EXPECT_FALSE(outro.Eliminar(recibo, 0, factura, 0, Money(), Money(), Money(), Money(), Money(), Money(), Money(), Money(), Money(), 1, recibo, 0));
    EXPECT_EQ(outro.MsgErro, QStringLiteral("Não Foi Possível Eliminar o registo da Liquidação."));
    // Here the second entry does not exist, so the call stops at reading the document and gives a
    // different message from the one for a missing settlement row.
    EXPECT_FALSE(outro.Eliminar(recibo, 0, factura + 100, 0, Money(), Money(), Money(), Money(), Money(), Money(), Money(), Money(), Money(), 1, recibo, 0));
    EXPECT_EQ(outro.MsgErro, QStringLiteral("Não encontrou Documento para estornar valores."));
}

// An entry settled against two others with discounts of 10 and 5: both rows go and the 15 is
// reversed on the entity as an entry of the other kind, then the entry itself.
TEST_P(EliminarLiquidacao, DescontosDevolvidosAEntidade) {
    struct Caso {
        short tipoEntidade;
        SaldosEntidade esperado;
    };
    // The fields start with the balance, the accumulated debits and the accumulated credits. For
    // the customer, reversing the debit of 200 gives -200, and reversing 15 as a credit adds 15 to
    // the balance: -185. A supplier's balance runs the other way, credits less debits, so the
    // figures mirror: -200 on credits, -15 on debits and again -185.
    for (const Caso c : {Caso{1, {M("-185"), M("-200"), M("-15"), M("0"), M("0")}},
                         Caso{2, {M("-185"), M("-15"), M("-200"), M("0"), M("0")}}}) {
        SCOPED_TRACE(c.tipoEntidade);
        const short te = c.tipoEntidade;
        const int idEnt = te == 1 ? cliente : fornecedor;
        const QString tabela = te == 1 ? NomeTabCliente : NomeTabFornecedor;
        testsupport::defineSaldos(cn, tabela, idEnt, {});
        const short tipoDoc = te == 1 ? 1 : 2;
        const int doc = entrada(te, tipoDoc, "200", "DOC", QDate(2026, 3, 2));
        // 3 - tipoDoc is the opposite kind: 2 against a customer's debit, 1 against a supplier's
        // credit.
        const int p1 = entrada(te, 3 - tipoDoc, "90", "P1", QDate(2026, 3, 3));
        const int p2 = entrada(te, 3 - tipoDoc, "95", "P2", QDate(2026, 3, 4));
        // Each settlement covers 100 of the document: 90 from P1 plus a discount of 10, then 95
        // from P2 plus a discount of 5. Together they reach 200, so the document is at situation
        // 2.
        ASSERT_TRUE(liquida(p1, doc, 100, 10, 10, 1));
        ASSERT_TRUE(liquida(p2, doc, 100, 5, 5, 1));
        ASSERT_EQ(inteiro(entrada(doc), "SituacaoCC"), 2);

        ASSERT_TRUE(cc.EliminarContaCorrente(doc, te, idEnt, M("200"), tipoDoc, 0)) << cc.DescErro.toStdString();
        // Estorno is the switch that turns postings into reversals. It must be off again after the
        // call, or the next posting through cc would be reversed too.
        EXPECT_FALSE(cc.Estorno);
        EXPECT_FALSE(existe(doc));
        EXPECT_EQ(nLiquidacoes(), 0);
        // Both counterparts are open again, so the deletion went through every settlement of the
        // document and did not stop at the first.
        for (const int p : {p1, p2}) {
            EXPECT_EQ(inteiro(entrada(p), "SituacaoCC"), 0);
            EXPECT_EQ(dinheiro(entrada(p), te == 1 ? "PagoCreCC" : "PagoDebCC"), M("0"));
        }
        EXPECT_EQ(leSaldos(cn, tabela, idEnt), c.esperado);
        EXPECT_EQ(leEstatisticaLiq(cn, tabela, idEnt), (EstatisticaLiq{M("0"), M("0")}));
    }
}

// A pair linked by two rows: the first removal deletes both, the second reverses its amounts and
// finds no row. No discount and no entry is reversed on the entity, and the entry stays.
TEST_P(EliminarLiquidacao, SegundaRemocaoFalha) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "90", "RC 1", QDate(2026, 3, 12));
    // Each row takes 50 of the invoice, 45 from the receipt and 5 of discount, so two rows use up
    // exactly the invoice's 100 and the receipt's 90.
    ASSERT_TRUE(liquida(recibo, factura, 50, 5, 10, 1));
    ASSERT_TRUE(liquida(recibo, factura, 50, 5, 10, 1));
    ASSERT_EQ(nLiquidacoes(), 2);
    EXPECT_FALSE(cc.EliminarContaCorrente(factura, 1, cliente, M("100"), 1, 0));
    EXPECT_EQ(cc.DescErro, QStringLiteral("Não Foi Possível Eliminar o registo da Liquidação."));
    EXPECT_FALSE(cc.Estorno);
    // The call failed, yet the rows are gone: it does not undo its own earlier steps. A caller
    // must roll back its transaction when it gets false.
    EXPECT_EQ(nLiquidacoes(), 0);
    EXPECT_TRUE(existe(factura));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

// Entries settled on the spot have no settlements to read: a LiquidaCC row naming them stays.
TEST_P(EliminarLiquidacao, TiposTresEQuatroNaoLeemLiquidacoes) {
    for (const short tipo : {3, 4}) {
        SCOPED_TRACE(tipo);
        testsupport::LancamentoCC l;
        l.idEntidade = cliente;
        l.tipoLanc = tipo;
        l.situacao = 2;
        l.valorDeb = l.valorCre = M("100");
        const int id = testsupport::criaLancamentoCC(cn, l);
        // The row names the entry on both sides, so a search by either column would find it. That
        // it survives shows the settlements were not looked up for these types.
        testsupport::criaLiquidacao(cn, id, id, M("100"), M("100"));
        ASSERT_TRUE(cc.EliminarContaCorrente(id, 1, cliente, M("100"), tipo, 0)) << cc.DescErro.toStdString();
        EXPECT_FALSE(existe(id));
    }
    // One row for each pass of the loop, both outliving their entries.
    EXPECT_EQ(nLiquidacoes(), 2);
    // Type 3 took 100 off both accumulations, type 4 put them back.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

TEST_P(EliminarLiquidacao, EntradaJaApagadaReverteEFalha) {
    // No entry has this id. The entity is found and its balances are reversed first; only then
    // does the deletion find no row, which gives error 4.
    EXPECT_FALSE(cc.EliminarContaCorrente(99999, 1, cliente, M("100"), 1, 0));
    EXPECT_EQ(cc.Erro, 4);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-302] MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRADO."));
    EXPECT_FALSE(cc.Estorno);
    // The balances were reversed: the caller's rollback restores them.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("-100"), M("-100"), M("0"), M("0"), M("0")}));
}

TEST_P(EliminarLiquidacao, EntidadeEmFalta) {
    const int id = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    // The entity is missing while the entry exists. Its balances cannot be reversed, so the call
    // stops there with error 5 and the entry is not deleted.
    EXPECT_FALSE(cc.EliminarContaCorrente(id, 1, cliente + 1000, M("100"), 1, 0));
    EXPECT_EQ(cc.Erro, 5);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-301] ENTIDADE DO MOVIMENTO DE NÃO ENCONTRADA."));
    EXPECT_TRUE(existe(id));
}

TEST_P(EliminarLiquidacao, TipoInvalido) {
    const int id = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    // The valid types are 1 to 4; these are the values just outside either end.
    for (const short tipo : {0, 5}) {
        // Known values are set first to show whether the call writes them. AnularContaCorrente
        // returns false and leaves both as they were, so its caller learns nothing new from
        // DescErro; EliminarContaCorrente replaces the text with its own message.
        cc.Erro = 7;
        cc.DescErro = QStringLiteral("antes");
        EXPECT_FALSE(cc.AnularContaCorrente(id, 1, cliente, M("100"), tipo, 0));
        EXPECT_EQ(cc.Erro, 7);
        EXPECT_EQ(cc.DescErro, QStringLiteral("antes"));
        EXPECT_FALSE(cc.EliminarContaCorrente(id, 1, cliente, M("100"), tipo, 0));
        EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-310] TIPO DE MOVIMENTO INVÁLIDO NA ELIMINAÇÃO DE CONTA CORRENTE."));
    }
    EXPECT_TRUE(existe(id));
    EXPECT_EQ(inteiro(entrada(id), "SituacaoCC"), 0);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

TEST_P(EliminarLiquidacao, AnularMarcaMenosUm) {
    const int id = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    // Cancelling keeps the row and marks it -1, where deleting removes it. The entity's balances
    // are reversed in the same way for both.
    ASSERT_TRUE(cc.AnularContaCorrente(id, 1, cliente, M("100"), 1, 0)) << cc.DescErro.toStdString();
    EXPECT_EQ(inteiro(entrada(id), "SituacaoCC"), -1);
    EXPECT_FALSE(cc.Estorno);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("-100"), M("-100"), M("0"), M("0"), M("0")}));

    // A missing entry gives error 4, as in the deletion, but with a text of its own, so the two
    // operations can be told apart only by DescErro.
    EXPECT_FALSE(cc.AnularContaCorrente(99999, 1, cliente, M("100"), 1, 0));
    EXPECT_EQ(cc.Erro, 4);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-401] Documento de Conta Corrente não encontrado."));
}

// A failure while the reversal switch is on still leaves it off.
TEST_P(EliminarLiquidacao, FalhaInesperadaDesligaEstorno) {
    cn.execute(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$ "
                              "LANGUAGE plpgsql"));
    // The trigger refuses both ways an entry can end: DELETE for EliminarContaCorrente and the
    // change of SituacaoCC for AnularContaCorrente. Inserts are not covered, so the entry below
    // can still be created.
    cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE OR UPDATE OF SituacaoCC ON CCorrente FOR EACH ROW "
                              "EXECUTE FUNCTION recusa()"));
    const int id = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    EXPECT_FALSE(cc.EliminarContaCorrente(id, 1, cliente, M("100"), 1, 0));
    // Error 1 is the unexpected failure, apart from 4 for a missing entry and 5 for a missing
    // entity.
    EXPECT_EQ(cc.Erro, 1);
    // The text is a fixed message, a carriage return and the detail in brackets. Only the two ends
    // are compared, since the detail comes from the database.
    EXPECT_TRUE(cc.DescErro.startsWith(QStringLiteral("[CC-300] FALHA AO ELIMINAR MOVIMENTO DE CONTA CORRENTE.") +
                                       QChar(13) + QStringLiteral("(")))
        << cc.DescErro.toStdString();
    EXPECT_TRUE(cc.DescErro.endsWith(QStringLiteral(")")));
    EXPECT_FALSE(cc.Estorno);

    EXPECT_FALSE(cc.AnularContaCorrente(id, 1, cliente, M("100"), 1, 0));
    EXPECT_EQ(cc.Erro, 1);
    EXPECT_TRUE(cc.DescErro.startsWith(QStringLiteral("[CC-400] FALHA AO ANULAR MOVIMENTO DE CONTA CORRENTE.") +
                                       QChar(13)))
        << cc.DescErro.toStdString();
    EXPECT_FALSE(cc.Estorno);
}

// ---- A hand-made entry with its bank or cash movement.

class EliminarDocCC : public EliminarLiquidacao {
protected:
    // A document type whose entries are of type movimentoCC for a customer.
    void tipo(int id, short movimentoCC) {
        // Passing 0 as movimentoCC gives a document type without a current-account movement, which
        // EliminarDocCCorrente refuses.
        testsupport::LinhaTipoDocumento(id, QStringLiteral("T%1").arg(id))
            .com(QStringLiteral("TipoCCDoc"), movimentoCC)
            .com(QStringLiteral("DestTipoDoc"), 1)
            .com(QStringLiteral("RespMovDoc"), 0)
            .grava(cn);
    }
    // A customer's entry of document type idTipo, with a debit of 7 and a credit of 100 so that
    // the amount reversed shows which was read.
    int manual(int idTipo, short tipoLanc, int idDocumento = 0) {
        testsupport::LancamentoCC l;
        l.idEntidade = cliente;
        l.tipoLanc = tipoLanc;
        l.valorDeb = M("7");
        l.valorCre = M("100");
        l.idTipoDoc = idTipo;
        // 0 marks an entry made by hand, which may be deleted here. Any document id, such as the
        // 55 used below, makes it one that came from a document.
        l.idDocumento = idDocumento;
        return testsupport::criaLancamentoCC(cn, l);
    }
    long long movimentos() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")).toLongLong(); }
};
VELMORA_PG_TEST(EliminarDocCC);

TEST_P(EliminarDocCC, RecusaEntradaDeDocumento) {
    tipo(20, 1);
    // No document 55 is created: the id on the entry is enough for the refusal.
    const int id = manual(20, 1, 55);
    EXPECT_FALSE(cc.EliminarDocCCorrente(id));
    EXPECT_EQ(cc.DescErro, QStringLiteral("Documento não existe ou teve origem na facturação"));
    EXPECT_TRUE(existe(id));
}

TEST_P(EliminarDocCC, ApagaEntradaEMovimento) {
    testsupport::criaConta(cn, {});
    tipo(20, 1);
    const int id = manual(20, 1);
    testsupport::MovimentoTeste m;
    // IdMovCC ties the bank or cash movement to the entry; EliminarDocCCorrente is given just the
    // entry's id and has to find the movement through it.
    m.IdMovCC = id;
    m.Debito = M("7");
    testsupport::criaMovimento(cn, m);
    ASSERT_TRUE(cc.EliminarDocCCorrente(id)) << cc.DescErro.toStdString();
    EXPECT_FALSE(existe(id));
    EXPECT_EQ(movimentos(), 0);
    // The movement's debit of 7 comes off the account's accumulated debits, which the test never
    // raised, so they go from 0 to -7.
    EXPECT_EQ(testsupport::leConta(cn, 1).acumDeb, M("-7"));
    // Type 1 is reversed with the entry's debit.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("-7"), M("-7"), M("0"), M("0"), M("0")}));
}

TEST_P(EliminarDocCC, TiposDoisAQuatroRevertemOCredito) {
    struct Caso {
        short tipo;
        SaldosEntidade esperado;
    };
    // The amount reversed is 100 in each case, and a 7 in any figure would mean the debit was
    // read. Type 2 takes it off the credits, which raises the balance by 100. Type 3 takes it off
    // both accumulations and type 4 adds it to both, so their balance stays at 0.
    for (const Caso c : {Caso{2, {M("100"), M("0"), M("-100"), M("0"), M("0")}},
                         Caso{3, {M("0"), M("-100"), M("-100"), M("0"), M("0")}},
                         Caso{4, {M("0"), M("100"), M("100"), M("0"), M("0")}}}) {
        SCOPED_TRACE(c.tipo);
        // All three cases use the same customer, so the balances are cleared or each case would
        // add to the one before.
        testsupport::defineSaldos(cn, NomeTabCliente, cliente, {});
        tipo(20 + c.tipo, c.tipo);
        const int id = manual(20 + c.tipo, c.tipo);
        ASSERT_TRUE(cc.EliminarDocCCorrente(id)) << cc.DescErro.toStdString();
        EXPECT_FALSE(existe(id));
        EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), c.esperado);
    }
}

TEST_P(EliminarDocCC, MovimentoBloqueadoFicaTudo) {
    testsupport::criaConta(cn, {});
    tipo(20, 1);
    const int id = manual(20, 1);
    testsupport::MovimentoTeste m;
    m.IdMovCC = id;
    m.Debito = M("7");
    // A verified movement blocks the deletion. The refusal must cover the entry as well, otherwise
    // the movement would be left pointing to an entry that no longer exists.
    m.VerificadoMov = 1;
    testsupport::criaMovimento(cn, m);
    EXPECT_FALSE(cc.EliminarDocCCorrente(id));
    EXPECT_TRUE(cc.DescErro.startsWith(QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO."))) << cc.DescErro.toStdString();
    EXPECT_TRUE(existe(id));
    EXPECT_EQ(movimentos(), 1);
}

TEST_P(EliminarDocCC, TipoSemMovimentoDeContaCorrente) {
    tipo(20, 0);
    // The entry itself is of type 1, a valid one. The refusal therefore comes from the document
    // type's 0 and not from the entry.
    const int id = manual(20, 1);
    EXPECT_FALSE(cc.EliminarDocCCorrente(id));
    EXPECT_EQ(cc.DescErro, QStringLiteral("MOVIMENTO DE CLASSIFICAÇÃO INVÁLIDA"));
    EXPECT_TRUE(existe(id));
}

}  // namespace
