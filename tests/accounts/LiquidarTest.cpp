// Settling current-account entries: the settlement row, the entries' paid amounts, discounts,
// exchange differences and situations, and the entity's average settlement days.
#include "LiquidarTeste.h"
#include "common/Dinheiro.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::EstatisticaLiq;
using testsupport::leEstatisticaLiq;
using testsupport::M;
using testsupport::dinheiro;

namespace {

int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }
QDate data(const platform::Record& r, const char* c) { return r.value(c).toDate(); }

// A suite name of its own for the current routine. Most cases call the inherited liquida, which
// passes euro as the currency throughout at rate 1; the exchange difference cases call
// liq.Liquidar directly.
class Liquidar : public testsupport::LiquidarTeste {};
VELMORA_PG_TEST(Liquidar);

TEST_P(Liquidar, RecebimentoSaldaFactura) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12));
    ASSERT_TRUE(liquida(recibo, factura, 100)) << liq.MsgErro.toStdString();
    EXPECT_EQ(liq.MsgErro, QStringLiteral(""));

    const auto rows = liquidacoes();
    ASSERT_EQ(rows.size(), 1u);
    const platform::Record& l = rows[0];
    EXPECT_EQ(inteiro(l, "IdCCLiquidador"), recibo);
    EXPECT_EQ(inteiro(l, "IdCCLiquidado"), factura);
    EXPECT_EQ(inteiro(l, "IdRefDocLiq"), recibo);
    EXPECT_EQ(dinheiro(l, "ValorLiqCC"), M("100"));
    EXPECT_EQ(dinheiro(l, "ValorLiqCCMd"), M("100"));
    EXPECT_EQ(dinheiro(l, "ValorLiqCCMdDocLiq"), M("100"));
    EXPECT_EQ(inteiro(l, "TipoLiqCC"), 0);
    EXPECT_EQ(inteiro(l, "IdCambial"), 0);
    EXPECT_EQ(inteiro(l, "IdCCDesc"), 0);
    EXPECT_EQ(l.text("ObsLiqCC"), "");
    EXPECT_EQ(l.text("ObsDifCamb"), QStringLiteral(""));
    EXPECT_EQ(l.text("ControloUser"), "OPERADOR");
    // This is the settlement date that liquida passes, not the issue date of either document.
    EXPECT_EQ(data(l, "DataLiqCC"), QDate(2026, 3, 20));

    const auto f = entrada(factura);
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    // The payment date is the issue date of the document on the other side: the invoice takes the
    // receipt's 12 March and, further down, the receipt takes the invoice's 2 March.
    EXPECT_EQ(data(f, "DataPagCC"), QDate(2026, 3, 12));
    EXPECT_EQ(dinheiro(f, "PagoDebCC"), M("100"));
    EXPECT_EQ(dinheiro(f, "PagoDebCCMd"), M("100"));
    const auto r = entrada(recibo);
    EXPECT_EQ(inteiro(r, "SituacaoCC"), 2);
    EXPECT_EQ(data(r, "DataPagCC"), QDate(2026, 3, 2));
    EXPECT_EQ(dinheiro(r, "PagoCreCC"), M("100"));
    EXPECT_EQ(dinheiro(r, "PagoCreCCMd"), M("100"));
    // The invoice, a customer debit, counts in the average: 10 days.
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("1"), M("10")}));
}

TEST_P(Liquidar, RecebimentoParcialDeixaFacturaEmAberto) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "60", "RC 1", QDate(2026, 3, 12));
    ASSERT_TRUE(liquida(recibo, factura, 60));
    // SituacaoCC is 1 while an entry is partly covered (60 of 100) and 2 once it is covered in
    // full, as the receipt is with 60 of 60. An untouched entry stays at 0.
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 1);
    EXPECT_EQ(dinheiro(entrada(factura), "PagoDebCC"), M("60"));
    EXPECT_EQ(inteiro(entrada(recibo), "SituacaoCC"), 2);
    // The receipt has reached situation 2, but a customer's credit does not enter the average, and
    // the invoice is still open, so the statistics do not move.
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("0"), M("0")}));
}

TEST_P(Liquidar, DescontoFicaNaEntradaLiquidada) {
    struct Caso {
        short tipoDesc;
        const char* obs;
    };
    // The two expected texts differ in the spacing before the comma as well as in the word, and
    // the comparison is exact, so changing the text format in the routine shows up here.
    for (const Caso c : {Caso{1, "5% Desc. (MERC.) , FT 2026/7"}, Caso{0, "5% Desc. (DOC.), FT 2026/7"}}) {
        SCOPED_TRACE(c.obs);
        const int factura = entrada(1, 1, "100", "FT 2026/7", QDate(2026, 3, 2));
        const int recibo = entrada(1, 2, "95", "RC 1", QDate(2026, 3, 12));
        // The 100 is gross: 5 of discount leaves 95, which is just what the receipt is worth. That
        // is why both entries end settled, the invoice by 95 + 5 and the receipt by 95.
        ASSERT_TRUE(liquida(recibo, factura, 100, 5, 5, c.tipoDesc)) << liq.MsgErro.toStdString();
        // The rows of both rounds stay in the table, so the row is looked up by this round's
        // invoice instead of taken as the first one.
        const auto l = cn.selectOne(QStringLiteral("SELECT * FROM LiquidaCC WHERE IdCCLiquidado = %1").arg(factura));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text("ObsLiqCC"), c.obs);
        EXPECT_EQ(inteiro(*l, "IdCCDesc"), recibo);
        EXPECT_EQ(inteiro(*l, "TipoDescLiqCC"), c.tipoDesc);
        EXPECT_EQ(dinheiro(*l, "DescontoLiqCC"), M("5"));
        EXPECT_EQ(dinheiro(*l, "ValorLiqCC"), M("95"));
        EXPECT_EQ(dinheiro(*l, "CreDescLiqCC"), M("5"));
        EXPECT_EQ(dinheiro(*l, "CreDescLiqCCMd"), M("5"));
        EXPECT_EQ(dinheiro(*l, "CreDescLiqCCMdDocLiq"), M("5"));
        EXPECT_EQ(dinheiro(*l, "DebDescLiqCC"), M("0"));
        const auto f = entrada(factura);
        EXPECT_EQ(dinheiro(f, "DescDebCC"), M("5"));
        EXPECT_EQ(dinheiro(f, "DescDebCCMd"), M("5"));
        EXPECT_EQ(dinheiro(f, "PagoDebCC"), M("95"));
        EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
        // The discount belongs to the settled entry alone. Booking it on the receipt too would
        // count the same 5 twice.
        EXPECT_EQ(dinheiro(entrada(recibo), "DescCreCC"), M("0"));
        EXPECT_EQ(inteiro(entrada(recibo), "SituacaoCC"), 2);
    }
}

TEST_P(Liquidar, TextoDoDescontoCortadoA50) {
    // The number is 3 + 45 = 48 characters and the discount text before it takes 19, so the full
    // text would be 67. The cut at 50 keeps the whole discount text and the first 31 characters of
    // the number.
    const QString numero = QStringLiteral("FT ") + QString(45, QLatin1Char('9'));
    const int factura = entrada(1, 1, "100", numero, QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12));
    ASSERT_TRUE(liquida(recibo, factura, 100, 5, 5, 1));
    const QString esperado = (QStringLiteral("5% Desc. (MERC.) , ") + numero).left(50);
    EXPECT_EQ(liquidacoes()[0].text("ObsLiqCC"), esperado);
}

// The settled entry is a credit: its discount lands in the Deb... columns and on DescCreCC.
TEST_P(Liquidar, DescontoNumCreditoLiquidado) {
    const int factura = entrada(2, 2, "100", "FF 1", QDate(2026, 3, 2));
    const int pagamento = entrada(2, 1, "98", "PG 1", QDate(2026, 3, 5));
    ASSERT_TRUE(liquida(pagamento, factura, 100, 2, 2, 1));
    const auto l = liquidacoes()[0];
    // The payment was passed as the settling entry, but the row names the credit as IdCCLiquidador
    // and the debit as IdCCLiquidado. For a debit and a credit the sides follow the kind of entry,
    // not the order of the arguments, so code reading LiquidaCC must not take IdCCLiquidador for
    // the entry the user settled with.
    EXPECT_EQ(inteiro(l, "IdCCLiquidador"), factura);
    EXPECT_EQ(inteiro(l, "IdCCLiquidado"), pagamento);
    EXPECT_EQ(dinheiro(l, "DebDescLiqCC"), M("2"));
    EXPECT_EQ(dinheiro(l, "CreDescLiqCC"), M("0"));
    const auto f = entrada(factura);
    EXPECT_EQ(dinheiro(f, "DescCreCC"), M("2"));
    // The 98 paid and the 2 of discount together make the 100 that the situation test needs.
    EXPECT_EQ(dinheiro(f, "PagoCreCC"), M("98"));
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    EXPECT_EQ(dinheiro(entrada(pagamento), "PagoDebCC"), M("98"));
    // A supplier's credit counts in the supplier's average: 3 days.
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabFornecedor, fornecedor), (EstatisticaLiq{M("1"), M("3")}));
}

TEST_P(Liquidar, RecebimentoPendenteVaiParaPagoPendente) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12), 1);
    ASSERT_TRUE(liquida(recibo, factura, 100));
    const auto f = entrada(factura);
    // Each side's column follows the nature of the other document: the receipt is pending, so the
    // invoice's amount is pending, while the receipt is paid by an effective invoice and takes the
    // effective column. The invoice still reaches situation 2, so pending amounts count towards
    // it.
    EXPECT_EQ(dinheiro(f, "PagPendDebCC"), M("100"));
    EXPECT_EQ(dinheiro(f, "PagPendDebCCMd"), M("100"));
    EXPECT_EQ(dinheiro(f, "PagoDebCC"), M("0"));
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    const auto r = entrada(recibo);
    EXPECT_EQ(dinheiro(r, "PagoCreCC"), M("100"));
    EXPECT_EQ(dinheiro(r, "PagPendCreCC"), M("0"));
}

// An invoice issued after the receipt that settles it: -10 days lower the average of 10 over two
// documents to 10/3, kept with its fraction.
TEST_P(Liquidar, DiasNegativosBaixamAMedia) {
    // Two documents at 10 days stand for 20 days in total. The new one brings 10 March - 20 March
    // = -10, leaving 10 days over 3 documents, which is 3.3333 with four decimals.
    testsupport::defineEstatisticaLiq(cn, NomeTabCliente, cliente, {M("2"), M("10")});
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 20));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 10));
    ASSERT_TRUE(liquida(recibo, factura, 100));
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("3"), M("3.3333")}));
}

TEST_P(Liquidar, DoisCreditosDoClienteMudamOPago) {
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 2));
    const int credito = entrada(1, 2, "50", "NC 1", QDate(2026, 3, 5));
    ASSERT_TRUE(liquida(recibo, credito, 50)) << liq.MsgErro.toStdString();
    const auto l = liquidacoes()[0];
    // TipoLiqCC 1 marks a pair of the same kind, against 0 for a debit with a credit. With no
    // debit to tell the sides apart, the row keeps the order of the arguments.
    EXPECT_EQ(inteiro(l, "TipoLiqCC"), 1);
    EXPECT_EQ(inteiro(l, "IdCCLiquidador"), recibo);
    EXPECT_EQ(dinheiro(entrada(credito), "PagoCreCC"), M("50"));
    EXPECT_EQ(inteiro(entrada(credito), "SituacaoCC"), 2);
    // The settling credit gives up what the settled one receives: -50 here and +50 there, so the
    // customer's paid total does not change. The negative amount leaves the receipt in situation
    // 1, not settled.
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCC"), M("-50"));
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCCMd"), M("-50"));
    EXPECT_EQ(inteiro(entrada(recibo), "SituacaoCC"), 1);
}

TEST_P(Liquidar, DoisDebitosDoFornecedorMudamOPago) {
    const int pagamento = entrada(2, 1, "100", "PG 1", QDate(2026, 3, 2));
    const int outro = entrada(2, 1, "40", "ND 1", QDate(2026, 3, 5));
    ASSERT_TRUE(liquida(pagamento, outro, 40));
    // The mirror of the customer's credits: for a supplier it is two debits that may be paired,
    // and -40 and +40 again cancel out.
    EXPECT_EQ(dinheiro(entrada(pagamento), "PagoDebCC"), M("-40"));
    EXPECT_EQ(dinheiro(entrada(outro), "PagoDebCC"), M("40"));
    EXPECT_EQ(inteiro(entrada(outro), "SituacaoCC"), 2);
}

// Two debits of a customer (or two credits of a supplier) cannot settle each other: False with
// no message, the row left for the caller's rollback, the entries untouched.
TEST_P(Liquidar, ParesQueNaoSeLiquidam) {
    for (const short tipoEntidade : {1, 2}) {
        // The kind is chosen to give the pairs that are refused: debits for the customer, credits
        // for the supplier. The opposite choice would give the pairs the two tests above accept.
        const short tipo = tipoEntidade == 1 ? 1 : 2;
        const int a = entrada(tipoEntidade, tipo, "100", "A", QDate(2026, 3, 2));
        const int b = entrada(tipoEntidade, tipo, "100", "B", QDate(2026, 3, 2));
        EXPECT_FALSE(liquida(a, b, 50));
        EXPECT_EQ(liq.MsgErro, QStringLiteral(""));
        // The search goes by entry b on either side, so it does not depend on which side a
        // same-kind pair puts it, and the row left by the first round is not counted in the
        // second.
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC WHERE IdCCLiquidado = %1 OR "
                                           "IdCCLiquidador = %1").arg(b)).toInt(), 1);
        EXPECT_EQ(inteiro(entrada(a), "SituacaoCC"), 0);
        EXPECT_EQ(inteiro(entrada(b), "SituacaoCC"), 0);
    }
}

TEST_P(Liquidar, EntradaEmFaltaNaoEscreveNada) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    // One entry exists, so its id + 100 matches nothing. The text tells which side was missing:
    // LCC-23 for the settled entry, LCC-24 for the settling one. Unlike a refused pair, a missing
    // entry leaves no row behind.
    EXPECT_FALSE(liquida(factura, factura + 100, 100));
    EXPECT_EQ(liq.MsgErro, QStringLiteral("(LCC-23) Movimentos a Liquidar não encontrado."));
    EXPECT_FALSE(liquida(factura + 100, factura, 100));
    EXPECT_EQ(liq.MsgErro, QStringLiteral("(LCC-24) Movimentos de Liquidação não encontrado."));
    EXPECT_TRUE(liquidacoes().empty());
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 0);
    EXPECT_EQ(dinheiro(entrada(factura), "PagoDebCC"), M("0"));
}

// Amounts that a binary double cannot hold exactly still add up to the entry's value.
TEST_P(Liquidar, DecimaisExactosSaldam) {
    // In binary doubles 0.1 + 0.2 gives 0.30000000000000004, which does not equal 0.3, so a sum
    // kept in doubles would miss the settled test.
    const int factura = entrada(1, 1, "0.3", "FT 1", QDate(2026, 3, 2));
    const int r1 = entrada(1, 2, "0.1", "RC 1", QDate(2026, 3, 3));
    const int r2 = entrada(1, 2, "0.2", "RC 2", QDate(2026, 3, 4));
    ASSERT_TRUE(liquida(r1, factura, 0.1));
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 1);
    ASSERT_TRUE(liquida(r2, factura, 0.2));
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 2);
    EXPECT_EQ(data(entrada(factura), "DataPagCC"), QDate(2026, 3, 4));
    EXPECT_EQ(inteiro(entrada(r1), "SituacaoCC"), 2);
    EXPECT_EQ(inteiro(entrada(r2), "SituacaoCC"), 2);
    // Two settlements but one document: the invoice enters the average when the second receipt
    // closes it, with the days up to that receipt, 2 to 4 March.
    EXPECT_EQ(leEstatisticaLiq(cn, NomeTabCliente, cliente), (EstatisticaLiq{M("1"), M("2")}));
}

// One other currency at two rates: the difference of the two valuations is recorded and carried
// by the customer's invoice, whose settled test counts the currency columns only.
TEST_P(Liquidar, DiferencaCambialDoCliente) {
    const int factura = entrada(1, 1, "10", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "10", "RC 1", QDate(2026, 3, 12));
    // The trailing arguments name currency 3 at rates 2 and 3. Ten units are 30 at one rate and 20
    // at the other, and the 10 between them is the exchange difference checked below.
    ASSERT_TRUE(liq.Liquidar(QDate(2026, 3, 20), M("10"), Money(), 0, recibo, factura, 0, 3, 3, 2, 3, 3));
    const auto l = liquidacoes()[0];
    EXPECT_EQ(dinheiro(l, "ValorLiqCC"), M("30"));
    EXPECT_EQ(dinheiro(l, "ValorLiqCCMd"), M("10"));
    EXPECT_EQ(dinheiro(l, "DifCambDeb"), M("10"));
    EXPECT_EQ(dinheiro(l, "DifCambCre"), M("0"));
    EXPECT_EQ(inteiro(l, "IdCambial"), recibo);
    EXPECT_EQ(l.text("ObsDifCamb"), QStringLiteral("DIFERENÇAS CAMBIAIS FT 1"));
    const auto f = entrada(factura);
    EXPECT_EQ(dinheiro(f, "DifCambCre"), M("10"));
    EXPECT_EQ(dinheiro(f, "DifCambDeb"), M("0"));
    EXPECT_EQ(dinheiro(f, "PagoDebCCMd"), M("10"));
    // The fixture books the invoice as 10 in both column sets, so the base 30 of the row would not
    // match its value. The 10 in currency does, and that settles it.
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    const auto r = entrada(recibo);
    // The receipt carries none of the difference, so the amount is not counted on both entries.
    EXPECT_EQ(dinheiro(r, "DifCambCre"), M("0"));
    EXPECT_EQ(dinheiro(r, "DifCambDeb"), M("0"));
}

// A supplier's difference: the debit's rate less the credit's is positive here, recorded as
// DifCambCre, identified by the debit entry and carried (crosswise) by the credit entry.
TEST_P(Liquidar, DiferencaCambialDoFornecedor) {
    const int factura = entrada(2, 2, "10", "FF 1", QDate(2026, 3, 2));
    const int pagamento = entrada(2, 1, "10", "PG 1", QDate(2026, 3, 12));
    // The same amounts and rates as the customer's case, with the payment now the debit: 10 x 3 -
    // 10 x 2 = 10. The row's column swaps from DifCambDeb to DifCambCre, and the invoice's swaps
    // the other way.
    ASSERT_TRUE(liq.Liquidar(QDate(2026, 3, 20), M("10"), Money(), 0, pagamento, factura, 0, 3, 3, 2, 3, 3));
    const auto l = liquidacoes()[0];
    EXPECT_EQ(dinheiro(l, "DifCambCre"), M("10"));
    EXPECT_EQ(dinheiro(l, "DifCambDeb"), M("0"));
    EXPECT_EQ(inteiro(l, "IdCambial"), pagamento);
    EXPECT_EQ(l.text("ObsDifCamb"), QStringLiteral("DIFERENÇAS CAMBIAIS FF 1"));
    EXPECT_EQ(dinheiro(entrada(factura), "DifCambDeb"), M("10"));
    EXPECT_EQ(dinheiro(entrada(factura), "DifCambCre"), M("0"));
    EXPECT_EQ(inteiro(entrada(factura), "SituacaoCC"), 2);
    EXPECT_EQ(dinheiro(entrada(pagamento), "DifCambDeb"), M("0"));
}

TEST_P(Liquidar, FalhaDaBaseDeDados) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12));
    // Renaming only LiquidaCC leaves both entries readable, so the failure comes from the
    // settlement row and not from the entry lookups.
    cn.execute(QStringLiteral("ALTER TABLE LiquidaCC RENAME TO LiquidaCCFora"));
    EXPECT_FALSE(liquida(recibo, factura, 100));
    EXPECT_TRUE(liq.MsgErro.startsWith(QStringLiteral("(LCC-6) Documentos de Conta Corrente em uso por outro "
                                                      "utilizador.") +
                                       QChar(13)))
        << liq.MsgErro.toStdString();
    // The fixed text and the carriage return take 66 characters. Passing 70 means that the
    // database's own description follows them.
    EXPECT_GT(liq.MsgErro.size(), 70);
}

}  // namespace
