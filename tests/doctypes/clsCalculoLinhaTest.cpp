// The line calculation: the worked lines of each way of computing, the currency's decimals, and
// what a call leaves behind.
#include "ConfigMoedasTeste.h"
#include "common/Dinheiro.h"
#include "doctypes/clsCalculoLinha.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::M;

namespace {

// The calculator takes its currency and decimals from the configuration when it is constructed, so
// cfg has to exist first. As a fixture member it is built before the test body runs.
class CalculoLinhaTeste : public ::testing::Test {
protected:
    testsupport::ConfigMoedasTeste cfg;  // euro base, sales values in euros with 2 decimals
};

// One line: its inputs and options, and the results expected.
struct Linha {
    // Amounts are kept as text so that M receives the exact decimals and no binary fraction slips
    // in. Designated initializers must follow the declaration order, so a new field's place
    // decides where the rows may name it. A result left out of a row is still checked, against 0.
    const char* nome;
    // inputs
    const char* pvp = "0";
    double quant = 0;
    // Input and result share one property: this value is written to Iliquido before the call, and
    // iliquido below is what the call must leave there. It matters only when the price is 0.
    const char* iliquidoDado = "0";
    const char* txd1 = "0";
    const char* txd2 = "0";
    const char* vald1 = "0";
    const char* vald2 = "0";
    const char* iva = "23";
    const char* pvpTaxa = "0";
    double qtTaxa = 0;
    bool descontosOLD = false, taxasIncluidas = false, descontosIVA = false, colunaPVP = false, anulaIliquido = false;
    short isento = 0, ivaInc = 0;
    // results
    const char* iliquido = "0";
    const char* desc1 = "0";
    const char* desc2 = "0";
    const char* liquido = "0";
    const char* ivaTotal = "0";
    const char* custos = "0";
};

// Writes every input, including those the row leaves at their defaults, so nothing from an earlier
// row survives in them. The currency is not touched and stays as the caller set it.
void calcula(clsCalculoLinha& c, const Linha& l) {
    c.Pvp = M(l.pvp);
    c.Quant = l.quant;
    c.Iliquido = M(l.iliquidoDado);
    c.TxD1 = M(l.txd1);
    c.TxD2 = M(l.txd2);
    c.ValD1 = M(l.vald1);
    c.ValD2 = M(l.vald2);
    c.Iva = M(l.iva);
    c.PvpTaxa = M(l.pvpTaxa);
    c.QtTaxa = l.qtTaxa;
    c.DescontosOLD = l.descontosOLD;
    c.TaxasIncluidas = l.taxasIncluidas;
    c.DescontosIVA = l.descontosIVA;
    c.ColunaPVP = l.colunaPVP;
    c.AnulaIliquido = l.anulaIliquido;
    short isento = l.isento;
    c.Calculo(isento, l.ivaInc);
}

// Amounts are compared exactly, with no tolerance, so a result with too many decimals fails even
// when it would print the same.
void confere(const clsCalculoLinha& c, const Linha& l) {
    EXPECT_EQ(c.Iliquido, M(l.iliquido)) << l.nome;
    EXPECT_EQ(c.Desc1Total, M(l.desc1)) << l.nome;
    EXPECT_EQ(c.Desc2Total, M(l.desc2)) << l.nome;
    EXPECT_EQ(c.Liquido, M(l.liquido)) << l.nome;
    EXPECT_EQ(c.IvaTotal, M(l.ivaTotal)) << l.nome;
    EXPECT_EQ(c.CustosExtra, M(l.custos)) << l.nome;
}

void confereTodas(std::initializer_list<Linha> linhas) {
    for (const Linha& l : linhas) {
        // A new object for each row, because results stay in the object after a call and would
        // otherwise reach the next row.
        clsCalculoLinha c;
        calcula(c, l);
        confere(c, l);
    }
}

}  // namespace

TEST_F(CalculoLinhaTeste, StateAtCreation) {
    clsCalculoLinha c;
    // Currency 2 is not a fixed default: it follows the base currency of the configuration, as the
    // test of Moeda shows with a base of 1.
    EXPECT_EQ(c.Moeda(), 2);
    EXPECT_FALSE(c.DescontosOLD || c.TaxasIncluidas || c.ColunaPVP || c.AnulaIliquido || c.DescontosIVA);
    EXPECT_EQ(c.QtTaxa, 0.0);
    EXPECT_EQ(c.Quant, 0.0);
    for (Money v : {c.CustosExtra, c.PvpTaxa, c.Desc1Total, c.Desc2Total, c.IvaTotal, c.Liquido, c.Iliquido, c.Pvp, c.Iva,
                    c.TxD1, c.TxD2, c.ValD1, c.ValD2})
        EXPECT_EQ(v, Money());
}

// The second discount applies to what the first leaves: 30.00 less 10 % is 27.00, and 5 % of that
// is 1.35, giving 25.65 net. An amount replaces its rate only when it is above 0, so 0 and -1 both
// fall back to the rate.
TEST_F(CalculoLinhaTeste, WithoutCharges) {
    // 15 % of 9.99 is 1.4985. It is cut to 1.49, or rounded to 1.50 with DescontosOLD, which moves
    // the net from 8.50 to 8.49 and the VAT from 1.96 to 1.95. On a return, -1.4985 cut toward
    // minus infinity is -1.50, so both settings agree. The amount 2.505 is kept as given, and only
    // the net is rounded: 27.495 becomes 27.50.
    confereTodas({
        {.nome = "two cascaded discounts", .pvp = "10.00", .quant = 3, .txd1 = "10", .txd2 = "5",
         .iliquido = "30.00", .desc1 = "3.00", .desc2 = "1.35", .liquido = "25.65", .ivaTotal = "5.90"},
        {.nome = "discount cut down", .pvp = "9.99", .quant = 1, .txd1 = "15",
         .iliquido = "9.99", .desc1 = "1.49", .liquido = "8.50", .ivaTotal = "1.96"},
        {.nome = "discount rounded half up", .pvp = "9.99", .quant = 1, .txd1 = "15", .descontosOLD = true,
         .iliquido = "9.99", .desc1 = "1.50", .liquido = "8.49", .ivaTotal = "1.95"},
        {.nome = "second discount cut down", .pvp = "9.99", .quant = 1, .txd2 = "15",
         .iliquido = "9.99", .desc2 = "1.49", .liquido = "8.50", .ivaTotal = "1.96"},
        {.nome = "first discount as an amount", .pvp = "10.00", .quant = 3, .txd1 = "10", .vald1 = "2.50",
         .iliquido = "30.00", .desc1 = "2.50", .liquido = "27.50", .ivaTotal = "6.33"},
        {.nome = "discount amount taken unrounded", .pvp = "10.00", .quant = 3, .vald1 = "2.505",
         .iliquido = "30.00", .desc1 = "2.505", .liquido = "27.50", .ivaTotal = "6.33"},
        {.nome = "discount amount 0: the rate", .pvp = "10.00", .quant = 3, .txd1 = "10", .vald1 = "0",
         .iliquido = "30.00", .desc1 = "3.00", .liquido = "27.00", .ivaTotal = "6.21"},
        {.nome = "negative discount amount: the rate", .pvp = "10.00", .quant = 3, .txd1 = "10", .vald1 = "-1",
         .iliquido = "30.00", .desc1 = "3.00", .liquido = "27.00", .ivaTotal = "6.21"},
        {.nome = "second discount as an amount", .pvp = "10.00", .quant = 3, .txd1 = "10", .txd2 = "5", .vald2 = "0.70",
         .iliquido = "30.00", .desc1 = "3.00", .desc2 = "0.70", .liquido = "26.30", .ivaTotal = "6.05"},
        {.nome = "fractional quantity", .pvp = "0.99", .quant = 2.5,
         .iliquido = "2.48", .liquido = "2.48", .ivaTotal = "0.57"},
        {.nome = "return: cut toward minus infinity, rounded toward plus", .pvp = "-9.99", .quant = 1, .txd1 = "15",
         .iliquido = "-9.99", .desc1 = "-1.50", .liquido = "-8.49", .ivaTotal = "-1.95"},
        {.nome = "return with the older rounding", .pvp = "-9.99", .quant = 1, .txd1 = "15", .descontosOLD = true,
         .iliquido = "-9.99", .desc1 = "-1.50", .liquido = "-8.49", .ivaTotal = "-1.95"},
        {.nome = "included charges need charges", .pvp = "0", .iliquidoDado = "7.125", .taxasIncluidas = true,
         .iliquido = "7.13", .liquido = "7.13", .ivaTotal = "1.64"},
    });
}

// Without DescontosIVA the discounts are taken from the price with VAT and reported together in
// Desc2Total, leaving Desc1Total at 0. With it, VAT leaves the gross first and each discount keeps
// its own total. The flag also decides how -1 is read: as a price without VAT when it is on, and
// as one with VAT when it is off.
TEST_F(CalculoLinhaTeste, PricesThatIncludeVat) {
    // In the last row 24.60 less 2.46 is 22.14, and 5 % of that is cut to 1.10, leaving 21.04 with
    // VAT. The VAT inside it is 3.93 and the net is the rest, 17.11; 23 % of the net would give
    // 3.94 instead. The discount shown is the gap between the two nets, 20.00 - 17.11 = 2.89.
    confereTodas({
        {.nome = "discounts folded into the second", .pvp = "12.30", .quant = 2, .txd1 = "10", .ivaInc = 1,
         .iliquido = "20.00", .desc2 = "2.00", .liquido = "18.00", .ivaTotal = "4.14"},
        {.nome = "VAT out of the gross first", .pvp = "12.30", .quant = 2, .txd1 = "10", .descontosIVA = true, .ivaInc = 1,
         .iliquido = "20.00", .desc1 = "2.00", .liquido = "18.00", .ivaTotal = "4.14"},
        {.nome = "-1 with DescontosIVA: without VAT", .pvp = "12.30", .quant = 2, .descontosIVA = true, .ivaInc = -1,
         .iliquido = "24.60", .liquido = "24.60", .ivaTotal = "5.66"},
        {.nome = "-1 without DescontosIVA: with VAT", .pvp = "12.30", .quant = 2, .ivaInc = -1,
         .iliquido = "20.00", .liquido = "20.00", .ivaTotal = "4.60"},
        {.nome = "both discounts with VAT", .pvp = "12.30", .quant = 2, .txd1 = "10", .txd2 = "5", .ivaInc = 1,
         .iliquido = "20.00", .desc2 = "2.89", .liquido = "17.11", .ivaTotal = "3.93"},
    });
}

// An exempt line has no VAT to take out of its price, so 12.30 × 2 stays 24.60 even when the price
// is marked as including VAT.
TEST_F(CalculoLinhaTeste, ExemptLines) {
    // In the first row the 10 % discount is 2.46 and still goes to Desc2Total, since exemption
    // does not change which total the discount is reported in. The rows leave ivaTotal out, so
    // each one also requires VAT of 0.
    confereTodas({
        {.nome = "price with VAT keeps the whole gross", .pvp = "12.30", .quant = 2, .txd1 = "10", .isento = 1, .ivaInc = 1,
         .iliquido = "24.60", .desc2 = "2.46", .liquido = "22.14"},
        {.nome = "VAT out of a gross that has none", .pvp = "12.30", .quant = 2, .descontosIVA = true, .isento = -1, .ivaInc = 1,
         .iliquido = "24.60", .liquido = "24.60"},
        {.nome = "charges added", .pvp = "10.00", .quant = 2, .pvpTaxa = "0.50", .qtTaxa = 2, .isento = 1, .ivaInc = 1,
         .iliquido = "21.00", .liquido = "21.00", .custos = "1.00"},
    });
    // No VAT in any of the six ways.
    for (bool taxas : {false, true})
        for (bool incluidas : {false, true})
            for (bool descontosIVA : {false, true})
                for (short ivaInc : {0, 1}) {
                    clsCalculoLinha c;
                    // Both charge inputs go to 0 together, because either one above 0 would
                    // already select a charge way. The six ways are no charges, charges added and
                    // charges included, each with and without DescontosIVA; TaxasIncluidas changes
                    // nothing when there are no charges.
                    calcula(c, {.nome = "", .pvp = "10.00", .quant = 2, .pvpTaxa = taxas ? "0.50" : "0", .qtTaxa = taxas ? 2.0 : 0.0,
                                .taxasIncluidas = incluidas, .descontosIVA = descontosIVA, .isento = 1, .ivaInc = ivaInc});
                    EXPECT_EQ(c.IvaTotal, Money()) << taxas << incluidas << descontosIVA << ivaInc;
                    // Guards against a hollow pass: a line that computed nothing would have no VAT
                    // either.
                    EXPECT_GT(c.Liquido, Money());
                }
}

// Added charges raise gross and net: 20.00 + 1.00 = 21.00. Included ones leave both at 20.00 and
// only report CustosExtra, which is capped at the net, so a charge of 2.00 on a net of 1.00 shows
// 1.00. Discounts never touch added charges: 10 % is taken on 20.00, not on 21.00, giving 19.00.
TEST_F(CalculoLinhaTeste, Charges) {
    // A given gross is taken to contain the charges already. They are subtracted first, with a
    // floor of 0, and added back only in the added way: 21.00 stays 21.00, while 0.60 falls to 0
    // and ends at 1.00. Charges carry no VAT inside, so a price of 12.30 with VAT gives 20.00 and
    // the full 1.00 goes on top.
    confereTodas({
        {.nome = "added", .pvp = "10.00", .quant = 2, .pvpTaxa = "0.50", .qtTaxa = 2,
         .iliquido = "21.00", .liquido = "21.00", .ivaTotal = "4.83", .custos = "1.00"},
        {.nome = "added, given gross holds them", .iliquidoDado = "21.00", .pvpTaxa = "0.50", .qtTaxa = 2,
         .iliquido = "21.00", .liquido = "21.00", .ivaTotal = "4.83", .custos = "1.00"},
        {.nome = "added to a price with VAT", .pvp = "12.30", .quant = 2, .pvpTaxa = "0.50", .qtTaxa = 2, .ivaInc = 1,
         .iliquido = "21.00", .liquido = "21.00", .ivaTotal = "4.83", .custos = "1.00"},
        {.nome = "added, given gross below the charges", .iliquidoDado = "0.60", .pvpTaxa = "0.50", .qtTaxa = 2,
         .iliquido = "1.00", .liquido = "1.00", .ivaTotal = "0.23", .custos = "1.00"},
        {.nome = "added, given gross annulled", .iliquidoDado = "21.00", .pvpTaxa = "0.50", .qtTaxa = 2, .colunaPVP = true,
         .anulaIliquido = true, .iliquido = "1.00", .liquido = "1.00", .ivaTotal = "0.23", .custos = "1.00"},
        {.nome = "added, discounts on the gross without them", .pvp = "10.00", .quant = 2, .txd1 = "10", .pvpTaxa = "0.50",
         .qtTaxa = 2, .iliquido = "21.00", .desc1 = "2.00", .liquido = "19.00", .ivaTotal = "4.37", .custos = "1.00"},
        {.nome = "added, VAT out of the gross first", .pvp = "12.30", .quant = 2, .txd1 = "10", .pvpTaxa = "0.50",
         .qtTaxa = 2, .descontosIVA = true, .ivaInc = 1,
         .iliquido = "21.00", .desc1 = "2.00", .liquido = "19.00", .ivaTotal = "4.37", .custos = "1.00"},
        {.nome = "charge rounded half up", .pvp = "10.00", .quant = 1, .pvpTaxa = "0.333", .qtTaxa = 1.5,
         .iliquido = "10.50", .liquido = "10.50", .ivaTotal = "2.42", .custos = "0.50"},
        {.nome = "included", .pvp = "10.00", .quant = 2, .pvpTaxa = "0.50", .qtTaxa = 2, .taxasIncluidas = true,
         .iliquido = "20.00", .liquido = "20.00", .ivaTotal = "4.60", .custos = "1.00"},
        {.nome = "included and capped at the net", .pvp = "1.00", .quant = 1, .pvpTaxa = "2.00", .qtTaxa = 1,
         .taxasIncluidas = true, .iliquido = "1.00", .liquido = "1.00", .ivaTotal = "0.23", .custos = "1.00"},
        {.nome = "included, price with VAT", .pvp = "12.30", .quant = 2, .txd1 = "10", .pvpTaxa = "0.50", .qtTaxa = 2,
         .taxasIncluidas = true, .ivaInc = 1,
         .iliquido = "20.00", .desc2 = "2.00", .liquido = "18.00", .ivaTotal = "4.14", .custos = "1.00"},
        {.nome = "included, given gross less the charges", .iliquidoDado = "21.00", .pvpTaxa = "0.50", .qtTaxa = 2,
         .taxasIncluidas = true, .iliquido = "20.00", .liquido = "20.00", .ivaTotal = "4.60", .custos = "1.00"},
        {.nome = "included, VAT out of the gross, capped", .pvp = "2.46", .quant = 1, .pvpTaxa = "3.00", .qtTaxa = 1,
         .taxasIncluidas = true, .descontosIVA = true, .ivaInc = 1,
         .iliquido = "2.00", .liquido = "2.00", .ivaTotal = "0.46", .custos = "2.00"},
    });
}

// The way is chosen by looking at the two inputs, not at their product, so 0.50 × 0 still counts
// as a line with charges. The first three rows name no results and therefore expect 0 everywhere.
TEST_F(CalculoLinhaTeste, ChargeInputsThatCountWithoutAnAmount) {
    // One charge input above 0 makes a charge way, with charges 0: a negative given gross
    // becomes 0 there, while the line without charges keeps it.
    confereTodas({
        {.nome = "no quantity", .iliquidoDado = "-5.00", .pvpTaxa = "0.50", .qtTaxa = 0},
        {.nome = "no price", .iliquidoDado = "-5.00", .pvpTaxa = "0", .qtTaxa = 2},
        {.nome = "no price, included", .iliquidoDado = "-5.00", .pvpTaxa = "0", .qtTaxa = 2, .taxasIncluidas = true},
        {.nome = "negative inputs: no charges", .iliquidoDado = "-5.00", .pvpTaxa = "-0.50", .qtTaxa = -2,
         .iliquido = "-5.00", .liquido = "-5.00", .ivaTotal = "-1.15"},
        {.nome = "without charges", .iliquidoDado = "-5.00",
         .iliquido = "-5.00", .liquido = "-5.00", .ivaTotal = "-1.15"},
    });
}

// Dropping a given gross takes both ColunaPVP and AnulaIliquido in the ordinary way, but
// AnulaIliquido alone once DescontosIVA is on. That second way also leaves Iliquido exactly as
// given, 7.125, and rounds only the net to 7.13, so gross and net can differ without any discount.
TEST_F(CalculoLinhaTeste, GivenGrossWithoutPrice) {
    // A charge quantity of 2 with no charge price selects a charge way whose amount is 0, which
    // lets those rows check that the gross is kept there too. In the last row the gross is
    // annulled but the charges are not: 0 + 0.50 × 2 = 1.00.
    confereTodas({
        {.nome = "rounded half up", .iliquidoDado = "7.125", .iliquido = "7.13", .liquido = "7.13", .ivaTotal = "1.64"},
        {.nome = "annulled", .iliquidoDado = "7.125", .colunaPVP = true, .anulaIliquido = true},
        {.nome = "annulment needs both", .iliquidoDado = "7.125", .anulaIliquido = true,
         .iliquido = "7.13", .liquido = "7.13", .ivaTotal = "1.64"},
        {.nome = "VAT out first: kept as given", .iliquidoDado = "7.125", .descontosIVA = true,
         .iliquido = "7.125", .liquido = "7.13", .ivaTotal = "1.64"},
        {.nome = "VAT out first: annulled alone", .iliquidoDado = "7.125", .descontosIVA = true, .anulaIliquido = true},
        {.nome = "VAT out first, charges: kept", .iliquidoDado = "7.125", .qtTaxa = 2, .descontosIVA = true,
         .iliquido = "7.125", .liquido = "7.13", .ivaTotal = "1.64"},
        {.nome = "VAT out first, charges included: kept", .iliquidoDado = "7.125", .qtTaxa = 2, .taxasIncluidas = true,
         .descontosIVA = true, .iliquido = "7.125", .liquido = "7.13", .ivaTotal = "1.64"},
        {.nome = "VAT out first, charges: annulled", .iliquidoDado = "7.125", .pvpTaxa = "0.5", .qtTaxa = 2,
         .descontosIVA = true, .anulaIliquido = true, .iliquido = "1.00", .liquido = "1.00", .ivaTotal = "0.23",
         .custos = "1.00"},
    });
}

// A product is rounded once, from its exact value, to the line's decimals (half up, or cut down
// for a discount), never to four decimals first.
TEST_F(CalculoLinhaTeste, ProductsAreRoundedOnceFromTheirExactValue) {
    struct Caso {
        const char* nome;
        // The decimals follow the format's zeros after the point: "0.0000" rounds the line to four
        // and "0.00" to two.
        const char* moedaFormato;  // the sales format of other currencies (kind 3)
        const char* pvp;
        double quant;
        const char* txD1;
        const char* iliquido;
        const char* desc1;
    };
    const Caso casos[] = {
        // 0.0005 × 0.5 = 0.00025, a true half at four decimals: half up.
        {"half at four decimals", "0.0000", "0.0005", 0.5, "0", "0.0003", "0"},
        // 6.4049 / 3 = 2.13496...: below the half (by 2.1350 first it would be 2.14).
        {"just below a half cent", "0.00", "6.4049", 1.0 / 3, "0", "2.13", "0"},
        // 4.25 × 0.5 = 2.125: a half cent, up.
        {"a half cent", "0.00", "4.25", 0.5, "0", "2.13", "0"},
        // 0.70 × 10 % is exactly 0.07 (0.06999999999999999 in floating point): cut down, 0.07.
        {"discount of an exact product", "0.00", "0.70", 1, "10", "0.70", "0.07"},
        // 19.99 × 12.5 % = 2.49875: cut down once to 2.49.
        {"discount cut down", "0.00", "19.99", 1, "12.5", "19.99", "2.49"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Has to come before setMoeda, which takes the decimals from the format at that moment and
        // keeps them for later calls.
        Config().VendasOutras = QString::fromLatin1(k.moedaFormato);
        clsCalculoLinha c;
        c.setMoeda(3);
        c.Pvp = M(k.pvp);
        c.Quant = k.quant;
        c.TxD1 = M(k.txD1);
        c.Iva = Money();
        c.Calculo(0, 0);
        EXPECT_EQ(c.Iliquido, M(k.iliquido));
        EXPECT_EQ(c.Desc1Total, M(k.desc1));
    }
}

// The VAT at the rounding boundaries, each figure rounded once from its exact value: the rate in
// percent becomes a fraction of four decimals (12.345 % is 0.12345, to the even 0.1234), the VAT on the net goes half up to the cents (0.50 at 23 % is 0.115,
// 0.12), and the VAT inside a price is x × rate ÷ (100 + rate) (0.05 at 100 % is 0.025, 0.03).
TEST_F(CalculoLinhaTeste, VatAtTheRoundingBoundaries) {
    // The rate is rounded to even but amounts go half up. So 0.12345 becomes 0.1234 and 0.12355
    // becomes 0.1236, while -0.115 rises to -0.11. In the last row the VAT of 0.025 is rounded to
    // 0.03 and the net is the remainder, 0.02. Rounding the net on its own would also give 0.03,
    // and the parts would then add up to 0.06 for a price of 0.05.
    confereTodas({
        {.nome = "rate at a half ten-thousandth, to even", .pvp = "100", .quant = 1, .iva = "12.345",
         .iliquido = "100", .liquido = "100", .ivaTotal = "12.34"},
        {.nome = "rate at a half ten-thousandth, to even up", .pvp = "100", .quant = 1, .iva = "12.355",
         .iliquido = "100", .liquido = "100", .ivaTotal = "12.36"},
        {.nome = "VAT on the net at a half cent", .pvp = "0.50", .quant = 1, .iliquido = "0.50", .liquido = "0.50",
         .ivaTotal = "0.12"},
        {.nome = "negative VAT at a half cent, up", .pvp = "-0.50", .quant = 1, .iliquido = "-0.50",
         .liquido = "-0.50", .ivaTotal = "-0.11"},
        {.nome = "VAT inside a price at a half cent", .pvp = "0.05", .quant = 1, .iva = "100", .ivaInc = 1,
         .iliquido = "0.02", .liquido = "0.02", .ivaTotal = "0.03"},
    });
}

TEST_F(CalculoLinhaTeste, MoedaSetsTheDecimals) {
    clsCalculoLinha c;
    // The price is written again on each call and is not 0, so the gross left by the previous call
    // plays no part. 7.1255 gives a different result for each number of decimals tried: 7 for
    // none, 7.13 for two and 7.126 for three.
    auto bruto = [&c] {
        c.Pvp = M("7.1255");
        c.Quant = 1;
        c.Calculo(0, 0);
        return c.Iliquido;
    };
    EXPECT_EQ(bruto(), M("7.13"));  // euros at creation: 2
    c.setMoeda(1);
    EXPECT_EQ(bruto(), M("7"));
    c.setMoeda(3);
    EXPECT_EQ(bruto(), M("7.126"));
    // Moeda reports whatever was set, even a value that selects no decimals of its own. The result
    // therefore depends on the order of the calls: after currency 3 these values round to three
    // decimals.
    for (short outra : {4, 0, -1}) {
        c.setMoeda(outra);
        EXPECT_EQ(c.Moeda(), outra);
        EXPECT_EQ(bruto(), M("7.126")) << outra;  // the decimals of the last currency stay
    }
    // Set before escudos is constructed, since the base currency is read at creation. With no
    // decimals 7.5 rounds half up to 8.
    Config().MoedaBaseEmpresa = 1;
    clsCalculoLinha escudos;
    EXPECT_EQ(escudos.Moeda(), 1);
    escudos.Pvp = M("7.5");
    escudos.Quant = 1;
    escudos.Calculo(0, 0);
    EXPECT_EQ(escudos.Iliquido, M("8"));
}

// Matters to a caller that reuses one object for several lines: it must write Iliquido afresh
// whenever a line has no price.
TEST_F(CalculoLinhaTeste, ResultsStayForTheNextLine) {
    clsCalculoLinha c;
    calcula(c, {.nome = "", .pvp = "10.00", .quant = 3, .txd1 = "10"});
    // The next line without price and without a gross written takes the gross left behind.
    c.Pvp = Money();
    // With the price at 0, the earlier result of 30.00 is read as a given gross. The 10 % rate is
    // still in place as well, so the net is again 27.00.
    c.Calculo(0, 0);
    EXPECT_EQ(c.Iliquido, M("30.00"));
    EXPECT_EQ(c.Liquido, M("27.00"));
    EXPECT_EQ(c.TxD1, M("10"));
}

// The price fits in Money by itself, but times 1000000 it gives 900000000000000000, which does
// not. The failure thus arises in the middle of the calculation and not when the inputs are set.
TEST_F(CalculoLinhaTeste, OverflowReachesTheCallerWithResultsPartlyWritten) {
    clsCalculoLinha c;
    c.PvpTaxa = M("0.50");
    c.QtTaxa = 2;
    c.Pvp = M("900000000000");
    c.Quant = 1e6;
    try {
        c.Calculo(0, 0);
        // Without this line the test would pass if Calculo returned normally, because the check of
        // the error number sits in the handler.
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.Number, platform::ErrOverflow);
    }
    // A caller that catches the failure cannot treat the object as unchanged: the charges, 0.50 ×
    // 2, already belong to this line, while the gross still holds its earlier value.
    EXPECT_EQ(c.CustosExtra, M("1.00"));  // computed before the gross
    EXPECT_EQ(c.Iliquido, Money());
}
