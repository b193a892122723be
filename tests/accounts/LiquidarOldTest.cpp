// The earlier settlement routine: amounts and exchange difference as given, the earlier row
// layout with its currency kind, effective paid columns whatever the entries' natures.
#include "LiquidarTeste.h"
#include "common/Dinheiro.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::M;
using testsupport::dinheiro;

namespace {

int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }

// The empty subclass gives these TEST_P cases a suite name of their own. Their setup is inherited:
// LiquidarTeste puts liq on cn and creates the customer and supplier that entrada books against.
class LiquidarOld : public testsupport::LiquidarTeste {};
VELMORA_PG_TEST(LiquidarOld);

TEST_P(LiquidarOld, GravaAsQuantiasDadas) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "95", "RC 1", QDate(2026, 3, 12));
    // The amounts go in gross and the row keeps them net of discount: 100 - 5 = 95 in the base
    // columns and 80 - 4 = 76 in the currency ones.
    ASSERT_TRUE(liq.LiquidarOld(QDate(2026, 3, 20), M("100"), M("80"), M("5"), M("4"), 5, recibo, factura, 1, M("0"), 2))
        << liq.MsgErro.toStdString();
    const auto rows = liquidacoes();
    ASSERT_EQ(rows.size(), 1u);
    const auto& l = rows[0];
    EXPECT_EQ(inteiro(l, "IdCCLiquidador"), recibo);
    EXPECT_EQ(inteiro(l, "IdCCLiquidado"), factura);
    EXPECT_EQ(dinheiro(l, "ValorLiqCC"), M("95"));
    EXPECT_EQ(dinheiro(l, "ValorLiqCCMd"), M("76"));
    EXPECT_EQ(dinheiro(l, "CreDescLiqCC"), M("5"));
    EXPECT_EQ(dinheiro(l, "CreDescLiqCCMd"), M("4"));
    EXPECT_EQ(l.text("ObsLiqCC"), "5% Desc. (MERC.) , FT 1");
    EXPECT_EQ(inteiro(l, "MoedaLiq"), 2);
    EXPECT_EQ(inteiro(l, "IdRefDocLiq"), 0);
    EXPECT_EQ(inteiro(l, "TipoLiqCC"), 0);
    const auto f = entrada(factura);
    EXPECT_EQ(dinheiro(f, "PagoDebCC"), M("95"));
    EXPECT_EQ(dinheiro(f, "PagoDebCCMd"), M("76"));
    EXPECT_EQ(dinheiro(f, "DescDebCC"), M("5"));
    EXPECT_EQ(dinheiro(f, "DescDebCCMd"), M("4"));
    // The invoice is worth 100 in both column sets. The base side is covered by 95 + 5, the
    // currency side only by 76 + 4 = 80, and it still counts as settled, so a shortfall in
    // currency does not keep it open here.
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCCMd"), M("76"));
}

// -3 for a customer: recorded as DifCambCre 3, carried crosswise by the debit entry.
TEST_P(LiquidarOld, DiferencaCambialDada) {
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2));
    const int recibo = entrada(1, 2, "97", "RC 1", QDate(2026, 3, 12));
    ASSERT_TRUE(liq.LiquidarOld(QDate(2026, 3, 20), M("97"), M("97"), M("0"), M("0"), 0, recibo, factura, 0, M("-3"), 2));
    const auto l = liquidacoes()[0];
    EXPECT_EQ(dinheiro(l, "DifCambCre"), M("3"));
    EXPECT_EQ(dinheiro(l, "DifCambDeb"), M("0"));
    EXPECT_EQ(inteiro(l, "IdCambial"), recibo);
    EXPECT_EQ(l.text("ObsDifCamb"), QStringLiteral("DIFERENÇAS CAMBIAIS FT 1"));
    const auto f = entrada(factura);
    EXPECT_EQ(dinheiro(f, "DifCambDeb"), M("3"));
    EXPECT_EQ(dinheiro(f, "DifCambCre"), M("0"));
    // 97 paid and 3 of difference settle the invoice.
    EXPECT_EQ(inteiro(f, "SituacaoCC"), 2);
    EXPECT_EQ(dinheiro(entrada(recibo), "DifCambDeb"), M("0"));
}

TEST_P(LiquidarOld, PendenteVaiParaOPagoEfectivo) {
    // Both entries are pending (the last argument), yet the paid amounts below go to the effective
    // columns. Liquidar differs: there a pending receipt moves the invoice's PagPend... columns.
    const int factura = entrada(1, 1, "100", "FT 1", QDate(2026, 3, 2), 1);
    const int recibo = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 12), 1);
    ASSERT_TRUE(liq.LiquidarOld(QDate(2026, 3, 20), M("100"), M("100"), M("0"), M("0"), 0, recibo, factura, 0, M("0"), 2));
    EXPECT_EQ(dinheiro(entrada(factura), "PagoDebCC"), M("100"));
    EXPECT_EQ(dinheiro(entrada(factura), "PagPendDebCC"), M("0"));
    EXPECT_EQ(dinheiro(entrada(recibo), "PagoCreCC"), M("100"));
    EXPECT_EQ(dinheiro(entrada(recibo), "PagPendCreCC"), M("0"));
}

TEST_P(LiquidarOld, MesmoTipoOuEmFaltaNaoEscreve) {
    const int r1 = entrada(1, 2, "100", "RC 1", QDate(2026, 3, 2));
    const int r2 = entrada(1, 2, "50", "RC 2", QDate(2026, 3, 2));
    // Two customer credits are refused here with no message and no row, whereas Liquidar accepts
    // the same pair as TipoLiqCC 1.
    EXPECT_FALSE(liq.LiquidarOld(QDate(2026, 3, 20), M("50"), M("50"), M("0"), M("0"), 0, r1, r2, 0, M("0"), 2));
    EXPECT_EQ(liq.MsgErro, "");
    EXPECT_FALSE(liq.LiquidarOld(QDate(2026, 3, 20), M("50"), M("50"), M("0"), M("0"), 0, r1 + 100, r2, 0, M("0"), 2));
    EXPECT_EQ(liq.MsgErro, QStringLiteral("Movimentos a liquidar não encontrados."));
    // A missing settled entry is refused without a text, unlike the missing settling entry just
    // before. The empty message also shows that the earlier text does not survive into the next
    // call, so a caller cannot tell this case from a refused pair.
    EXPECT_FALSE(liq.LiquidarOld(QDate(2026, 3, 20), M("50"), M("50"), M("0"), M("0"), 0, r1, r2 + 100, 0, M("0"), 2));
    EXPECT_EQ(liq.MsgErro, "");
    EXPECT_TRUE(liquidacoes().empty());
    EXPECT_EQ(dinheiro(entrada(r1), "PagoCreCC"), M("0"));
    EXPECT_EQ(dinheiro(entrada(r2), "PagoCreCC"), M("0"));
}

}  // namespace
