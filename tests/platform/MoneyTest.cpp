// Money arithmetic, the generator and the text-file helpers.
#include "common/Dinheiro.h"
#include "common/TestDb.h"
#include "platform/Failure.h"
#include "platform/Lcg.h"
#include "platform/Money.h"
#include "platform/Partilha.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

using platform::Money;
using testsupport::M;

// raw() counts ten-thousandths, so 100.5 is expected as 1005000. The double product 1.005 * 100
// lies just under 100.5, and going to the nearest ten-thousandth brings it back.
TEST(Money, FromDoubleTakesNearestTenThousandthHalvesToEven) {
    EXPECT_EQ(Money::fromDouble(1.005 * 100).raw(), 1005000);
    // 0.00005 is 0.0000500000000000000024 as a double: above the half.
    EXPECT_EQ(Money::fromDouble(0.00005).raw(), 1);
    // 0.03125 has an exact binary form and is 312.5 ten-thousandths, a real tie that goes down to
    // the even 312. The next value, 937.5 ten-thousandths, goes up to 938 by the same rule.
    EXPECT_EQ(Money::fromDouble(0.03125).raw(), 312);
    EXPECT_EQ(Money::fromDouble(0.09375).raw(), 938);
    EXPECT_EQ(Money::fromDouble(-2.345).toSql(), "-2.345");
    // The type holds a 64-bit count of ten-thousandths, so amounts end near 922337203685477.58 and
    // 1e15 must raise instead of wrapping.
    EXPECT_THROW(Money::fromDouble(1e15), platform::Failure);
}

// The double's exact value, whatever its size: large amounts keep their last decimals, a whole
// number stays whole, and a value exactly halfway goes to the even neighbour.
TEST(Money, FromDoubleIsExactAtEverySize) {
    // Expected results are kept as text, so that no second conversion from double can hide an
    // error in the first.
    struct Caso {
        double valor;
        const char* esperado;
    };
    // Doubles near 98765432109876 are 1/64 apart, so .546875 is held exactly; it is 5468.75
    // ten-thousandths and becomes .5469. Scaling such a value by 10000 in double arithmetic could
    // lose those last digits, which is why the large rows are here.
    const Caso casos[] = {
        {98765432109876.546875, "98765432109876.5469"},
        {-98765432109876.546875, "-98765432109876.5469"},
        {922337203685.4775390625, "922337203685.4775"},
        {123456789012345.671875, "123456789012345.6719"},
        {922337203685477.0, "922337203685477"},
        {-922337203685477.5, "-922337203685477.5"},
        {900000000000.0, "900000000000"},
        // Halves: to the even neighbour.
        {1000000000000.03125, "1000000000000.0312"},
        {1000000000000.09375, "1000000000000.0938"},
        {-1000000000000.15625, "-1000000000000.1562"},
        {0.03125, "0.0312"},
        {-0.09375, "-0.0938"},
        // Below half a ten-thousandth.
        {2.00005, "2"},
        {1e-5, "0"},
        {5e-324, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(Money::fromDouble(c.valor).toSql(), c.esperado);
    }
    // At this size doubles step by 0.125, so .625 is the first one above the limit of .5807. The
    // neighbour at .5 still fits, as its negative in the table shows.
    EXPECT_THROW(Money::fromDouble(922337203685477.625), platform::Failure);
    EXPECT_THROW(Money::fromDouble(-1e300), platform::Failure);
    // NaN compares false with every bound, so a plain range test could let it through; it has to
    // raise like an amount that is out of range.
    EXPECT_THROW(Money::fromDouble(std::nan("")), platform::Failure);
}

TEST(Money, ArithmeticAndOverflow) {
    EXPECT_EQ((Money::fromDouble(10.05) * Money::fromDouble(0.23)).toSql(), "2.3115");
    EXPECT_EQ((Money::fromInt(3) - Money::fromDouble(0.5)).toSql(), "2.5");
    // INT64_MAX is the largest raw count, so adding a single ten-thousandth must raise and not
    // wrap to a negative amount.
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), platform::Failure);
    // The argument fits in 64 bits, but as whole units it is multiplied by 10000, which makes it
    // about ten times too large.
    EXPECT_THROW(Money::fromInt(INT64_MAX / 1000), platform::Failure);
}

namespace {
using platform::Rounding;
// Labels the mode in failure messages, where a bare enum value would not tell which column of a
// table went wrong. The switch has no default, so a compiler that checks enum switches can point
// out a mode added later; the final return serves values outside the six.
const char* nome(Rounding r) {
    switch (r) {
    case Rounding::HalfEven: return "HalfEven";
    case Rounding::HalfAwayFromZero: return "HalfAwayFromZero";
    case Rounding::HalfUp: return "HalfUp";
    case Rounding::TowardZero: return "TowardZero";
    case Rounding::Floor: return "Floor";
    case Rounding::Ceiling: return "Ceiling";
    }
    return "?";
}
}  // namespace

// Blanks around the number, a leading plus, a bare point on either side and an exponent are
// accepted, and minus zero comes out as plain "0". 25e-5 is 2.5 ten-thousandths, a tie, and gives
// 0.0002 because the default mode is half to even.
TEST(Money, ParsesDecimalTextExactly) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"12.3400", "12.34"}, {"-0.0001", "-0.0001"}, {"0", "0"}, {"-0", "0"}, {"+7", "7"}, {" 5. ", "5"},
        {".5", "0.5"}, {"000123.4500", "123.45"}, {"1.5E+3", "1500"}, {"25e-5", "0.0002"}, {"1e-20", "0"},
        {"922337203685477.5807", "922337203685477.5807"}, {"-922337203685477.5808", "-922337203685477.5808"},
        // A double would turn these into neighbours of the decimal value written.
        {"0.1", "0.1"}, {"123456789012.3457", "123456789012.3457"}, {"2.675", "2.675"},
    };
    for (const Case& c : cases) EXPECT_EQ(M(c.in).toSql(), c.out) << c.in;
    // tryParse and parse must refuse the same texts, the first with an empty result and the second
    // by raising. A comma is refused as a decimal sign, and so are blanks inside the number and an
    // exponent without digits.
    for (const char* bad : {"", " ", "abc", "1.2.3", "12,5", "1e", "- 3", "0x10", "1 2"}) {
        EXPECT_FALSE(Money::tryParse(bad).has_value()) << bad;
        try {
            Money::parse(bad);
            // Reached only when parse accepts the text, so a silent success counts as a failure
            // too.
            ADD_FAILURE() << bad;
        } catch (const platform::Failure& f) {
            EXPECT_EQ(f.Number, platform::ErrTypeMismatch) << bad;
        }
    }
}

// -0.00005 is minus half a ten-thousandth: half to even gives 0, away from zero gives -0.0001, and
// HalfUp, which sends ties toward plus infinity, gives 0. Digits far to the right still count:
// 0.000050000001 is above the half and goes up, and Ceiling lifts 0.000001 to 0.0001.
TEST(Money, DigitsBeyondTheFourthDecimalFollowTheMode) {
    struct Case { const char* in; Rounding mode; const char* out; };
    const Case cases[] = {
        {"-0.00005", Rounding::HalfEven, "0"},         {"-0.00005", Rounding::HalfAwayFromZero, "-0.0001"},
        {"-0.00005", Rounding::HalfUp, "0"},           {"0.00005", Rounding::HalfUp, "0.0001"},
        {"0.00015", Rounding::HalfEven, "0.0002"},     {"0.000150000001", Rounding::TowardZero, "0.0001"},
        {"0.000050000001", Rounding::HalfEven, "0.0001"}, {"-1.23456", Rounding::Floor, "-1.2346"},
        {"-1.23456", Rounding::Ceiling, "-1.2345"},    {"1.00001", Rounding::Ceiling, "1.0001"},
        {"0.00009999", Rounding::TowardZero, "0"},     {"0.000001", Rounding::Ceiling, "0.0001"},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::parse(c.in, c.mode).toSql(), c.out) << c.in << " " << nome(c.mode);
}

TEST(Money, RoundsToDecimalsWithEachMode) {
    // One input and its result under each of the six modes. A negative n rounds to the left of the
    // point, so 125 with n = -1 is a tie between 120 and 130.
    struct Case { const char* v; int n; const char* even; const char* away; const char* up; const char* zero;
                  const char* floor; const char* ceil; };
    // The last rows sit at the ends of the range, where the rounded result may not fit. The
    // minimum ends in .5808: to three decimals the nearest value ends in .581, past the limit, so
    // only TowardZero and Ceiling, which give .58, succeed. With .5804 the nearest is .58 and only
    // Floor overflows.
    const Case cases[] = {
        {"2.675", 2, "2.68", "2.68", "2.68", "2.67", "2.67", "2.68"},
        {"1.005", 2, "1", "1.01", "1.01", "1", "1", "1.01"},
        {"-2.675", 2, "-2.68", "-2.68", "-2.67", "-2.67", "-2.68", "-2.67"},
        {"-1.005", 2, "-1", "-1.01", "-1", "-1", "-1.01", "-1"},
        {"2.5", 0, "2", "3", "3", "2", "2", "3"},
        {"-2.5", 0, "-2", "-3", "-2", "-2", "-3", "-2"},
        {"-0.5", 0, "0", "-1", "0", "0", "-1", "0"},
        {"2.345", 2, "2.34", "2.35", "2.35", "2.34", "2.34", "2.35"},
        {"2.3451", 2, "2.35", "2.35", "2.35", "2.34", "2.34", "2.35"},
        {"125", -1, "120", "130", "130", "120", "120", "130"},
        {"1.2345", 4, "1.2345", "1.2345", "1.2345", "1.2345", "1.2345", "1.2345"},
        {"922337203685477.5807", 2, "922337203685477.58", "922337203685477.58", "922337203685477.58",
         "922337203685477.58", "922337203685477.58", "overflow"},
        {"-922337203685477.5808", 3, "overflow", "overflow", "overflow", "-922337203685477.58", "overflow",
         "-922337203685477.58"},
        {"-922337203685477.5804", 3, "-922337203685477.58", "-922337203685477.58", "-922337203685477.58",
         "-922337203685477.58", "overflow", "-922337203685477.58"},
    };
    // The order must stay the same as that of the expected array built inside the loop, because
    // one index walks both.
    const Rounding modes[] = {Rounding::HalfEven, Rounding::HalfAwayFromZero, Rounding::HalfUp,
                              Rounding::TowardZero, Rounding::Floor, Rounding::Ceiling};
    for (const Case& c : cases) {
        const char* expected[] = {c.even, c.away, c.up, c.zero, c.floor, c.ceil};
        for (int i = 0; i < 6; ++i) {
            QString got;
            // An overflow is turned into a word so that it can stand in the table beside ordinary
            // results. Any other error number becomes "failure", which no row expects.
            try {
                got = M(c.v).round(c.n, modes[i]).toSql();
            } catch (const platform::Failure& f) {
                got = f.Number == platform::ErrOverflow ? "overflow" : "failure";
            }
            EXPECT_EQ(got, expected[i]) << c.v << " to " << c.n << " " << nome(modes[i]);
        }
    }
}

// The optional last argument is the number of decimals, four when left out. 1 ÷ 8 to two decimals
// is 0.125, a tie, so the mode alone decides between 0.12 and 0.13.
TEST(Money, MultiplyAndDivideRoundOnceWithTheirMode) {
    const Money tercoDe1 = M("1").divide(M("3"), Rounding::HalfEven);
    EXPECT_EQ(tercoDe1.toSql(), "0.3333");
    EXPECT_EQ(M("2").divide(M("3"), Rounding::HalfEven).toSql(), "0.6667");
    EXPECT_EQ(M("2").divide(M("3"), Rounding::TowardZero).toSql(), "0.6666");
    EXPECT_EQ(M("-1").divide(M("3"), Rounding::Floor).toSql(), "-0.3334");
    EXPECT_EQ(M("1").divide(M("8"), Rounding::HalfEven, 2).toSql(), "0.12");
    EXPECT_EQ(M("1").divide(M("8"), Rounding::HalfAwayFromZero, 2).toSql(), "0.13");
    // HalfUp depends on the sign of the quotient, not on the signs of the operands: -1 ÷ -8 is
    // +0.125 and goes up to 0.13, while 1 ÷ -8 is -0.125 and goes up to -0.12.
    EXPECT_EQ(M("-1").divide(M("-8"), Rounding::HalfUp, 2).toSql(), "0.13");
    EXPECT_EQ(M("1").divide(M("-8"), Rounding::HalfUp, 2).toSql(), "-0.12");
    // A product that falls halfway between ten-thousandths.
    EXPECT_EQ(M("0.0001").multiply(M("0.5"), Rounding::HalfEven).toSql(), "0");
    EXPECT_EQ(M("0.0003").multiply(M("0.5"), Rounding::HalfEven).toSql(), "0.0002");
    EXPECT_EQ(M("0.0001").multiply(M("0.5"), Rounding::HalfAwayFromZero).toSql(), "0.0001");
    EXPECT_EQ((M("-0.0001") * M("0.5")).toSql(), "-0.0001");  // operator* goes away from zero
    // Rounded once: 0.0099 × 0.5 = 0.00495 is below the half at two decimals (by way of four
    // decimals it would become 0.0050 and then 0.01).
    EXPECT_EQ(M("0.0099").multiply(M("0.5"), Rounding::HalfUp, 2).toSql(), "0");
    EXPECT_EQ(M("10.05").multiply(M("0.23"), Rounding::HalfEven).toSql(), "2.3115");
    // Products far beyond 64 bits on the way are still exact.
    EXPECT_EQ(Money::max().multiply(M("0.0001"), Rounding::TowardZero).toSql(), "92233720368.5477");
    EXPECT_EQ(Money::max().divide(Money::max(), Rounding::HalfEven).toSql(), "1");
    // The minimum has a magnitude one greater than the maximum, so it cannot be negated in 64 bits
    // before dividing; its exact half checks that the sign is handled without that step.
    EXPECT_EQ(Money::min().divide(M("2"), Rounding::HalfEven).toSql(), "-461168601842738.7904");
    EXPECT_EQ(M("7").times(-3).toSql(), "-21");
}

TEST(Money, OverflowAndDivisionByZeroRaise) {
    // Returns the error number raised by f, or 0 when nothing is raised, so 0 says nothing about
    // the amount computed. The literal is 0L because both returns must deduce the same type.
    // Exceptions other than Failure are not caught and fail the test.
    auto numero = [](auto f) {
        try {
            f();
        } catch (const platform::Failure& e) {
            return e.Number;
        }
        return 0L;
    };
    using platform::ErrOverflow;
    // One ten-thousandth past the upper end, and below it the same past the lower end, which
    // reaches one ten-thousandth further than the upper.
    EXPECT_EQ(numero([] { Money::parse("922337203685477.5808"); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::parse("-922337203685477.5809"); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::parse("1e15"); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::parse("99999999999999999999999999"); }), ErrOverflow);
    // Rounding a value at the limit up past it.
    EXPECT_EQ(numero([] { Money::parse("922337203685477.58069", Rounding::Ceiling); }), 0);
    // The tie lies between .5807 and .5808; the even one is .5808, which is beyond the limit. With
    // Ceiling, .58069 above stops at .5807 and still fits.
    EXPECT_EQ(numero([] { Money::parse("922337203685477.58075", Rounding::HalfEven); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::max() + Money::fromRaw(1); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::min() - Money::fromRaw(1); }), ErrOverflow);
    // The positive counterpart of the minimum would end in .5808, one more than the maximum holds,
    // so negation can overflow; times(-1) meets the same limit.
    EXPECT_EQ(numero([] { -Money::min(); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::max().multiply(M("1.0001"), Rounding::HalfEven); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::max().divide(M("0.5"), Rounding::HalfEven); }), ErrOverflow);
    EXPECT_EQ(numero([] { Money::min().times(-1); }), ErrOverflow);
    EXPECT_EQ(numero([] { M("1").divide(Money(), Rounding::HalfEven); }), platform::ErrDivisionByZero);
    // In double arithmetic 1 / 0 would give infinity. The divisor has to be checked so that the
    // error reads as a division by zero and not as an overflow.
    EXPECT_EQ(numero([] { Money::fromDoubleQuotient(1, 0); }), platform::ErrDivisionByZero);
    EXPECT_EQ(Money::max().toSql(), "922337203685477.5807");
    // The range is not symmetric: the two ends add up to minus one ten-thousandth, not to zero.
    EXPECT_EQ((Money::min() + Money::max()).toSql(), "-0.0001");
}

TEST(Money, FormatsWithAFixedNumberOfDecimals) {
    // Portuguese writes decimals with a comma. The expected texts keep the point, so toText must
    // not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(M("1234.5").toText(2), "1234.50");
    // -0.005 is minus half a cent and goes to the even neighbour, zero, which must print without a
    // minus sign.
    EXPECT_EQ(M("-0.005").toText(2), "0.00");
    EXPECT_EQ(M("-0.005").toText(2, Rounding::HalfAwayFromZero), "-0.01");
    EXPECT_EQ(M("2.675").toText(2), "2.68");
    EXPECT_EQ(M("7").toText(0), "7");
    EXPECT_EQ(M("0.1").toText(4), "0.1000");
    EXPECT_EQ(Money::min().toText(4), "-922337203685477.5808");
    // TowardZero is needed here: the nearest whole number ends in 478, which is above the maximum.
    EXPECT_EQ(Money::max().toText(0, Rounding::TowardZero), "922337203685477");
    // The default locale is shared by the whole process, so it is set back for the tests that
    // follow. The checks above are EXPECT and not ASSERT, so a failed one still reaches this line.
    QLocale::setDefault(QLocale::c());
}

TEST(Money, ColumnValuesWithoutADouble) {
    // A null column value, whether an invalid variant or a null string, is read as zero and does
    // not raise as parse does for empty text.
    EXPECT_EQ(Money::fromVariant(QVariant()).toSql(), "0");
    EXPECT_EQ(Money::fromVariant(QString()).toSql(), "0");
    // No double can hold this amount with its four decimals, so equality with the maximum shows
    // that the text is parsed directly.
    EXPECT_EQ(Money::fromVariant(QStringLiteral("922337203685477.5807")), Money::max());
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(-12))).toSql(), "-12");
    EXPECT_EQ(Money::fromVariant(QVariant(0.1)).toSql(), "0.1");
    EXPECT_EQ(Money::fromVariant(QVariant::fromValue(M("3.5"))).toSql(), "3.5");
}

// Here the operation is done in double first and only its result is rounded to four decimals,
// unlike multiply and divide with a double factor, which the next test covers.
TEST(Money, FloatingProductsAreBroughtToFourDecimalsTiesToEven) {
    // The double product 1.005 × 100 is 100.49999999999999: the four decimals give 100.5.
    EXPECT_EQ(Money::fromDoubleProduct(1.005, 100).toSql(), "100.5");
    EXPECT_EQ(Money::fromDoubleProduct(0.0625, 0.5).toSql(), "0.0312");  // 0.03125, a true half
    EXPECT_EQ(Money::fromDoubleProduct(0.1875, 0.5).toSql(), "0.0938");  // 0.09375
    EXPECT_EQ(Money::fromDoubleQuotient(10, 1.23).toSql(), "8.1301");
}

// A product or quotient with a floating rate or quantity, or a share a × b ÷ c, is rounded once
// from its exact value: a value just below a half stays below it, a true half follows the mode.
TEST(Money, FloatingFactorsAndSharesRoundOnceFromTheExactValue) {
    // Each value picks one overload: multiply by a double, divide by a double, or multiplyDivide
    // with two money values or with two doubles.
    enum Op { Vezes, Dividido, Parte, ParteDupla };
    struct Caso {
        const char* nome;
        Op op;
        const char* a;
        double x, y;           // the double factor/divisor (Vezes, Dividido, ParteDupla)
        const char *b, *c;     // the money factor and divisor (Parte)
        Rounding modo;
        int casas;
        const char* esperado;
    };
    // For the included tax, 10 × 23 ÷ 123 is 1.8699 and gives 1.87. In "terco de um preco" a third
    // of 6.4049 is 2.13497, below the half, so 2.13; rounding to four decimals on the way would
    // make it 2.1350 and then 2.14. A factor of 1e-300 is still more than nothing, so Ceiling
    // gives 0.01.
    const Caso casos[] = {
        // 428.02 escudos at 200.482 is 2.134955...: below the half, 2.13 (by four decimals first,
        // 2.1350 and then 2.14).
        {"escudos para euros", Dividido, "428.02", 200.482, 0, "", "", Rounding::HalfEven, 2, "2.13"},
        {"euros para escudos", Vezes, "1", 200.482, 0, "", "", Rounding::HalfEven, 2, "200.48"},
        {"terco de um preco", Vezes, "6.4049", 1.0 / 3, 0, "", "", Rounding::HalfEven, 2, "2.13"},
        // True halves follow the mode; 1.005 stands for 1.005, not for its binary neighbour.
        {"meio para par abaixo", Vezes, "2.345", 1, 0, "", "", Rounding::HalfEven, 2, "2.34"},
        {"meio para par acima", Vezes, "100", 1.005, 0, "", "", Rounding::HalfEven, 0, "100"},
        {"meio para cima", Vezes, "100", 1.005, 0, "", "", Rounding::HalfUp, 0, "101"},
        {"meio negativo para cima", Vezes, "-100", 1.005, 0, "", "", Rounding::HalfUp, 0, "-100"},
        {"meio afastado de zero", Vezes, "-100", 1.005, 0, "", "", Rounding::HalfAwayFromZero, 0, "-101"},
        {"corte para baixo", Vezes, "-2.341", 1, 0, "", "", Rounding::Floor, 2, "-2.35"},
        {"quociente meio par", Dividido, "0.25", 2, 0, "", "", Rounding::HalfEven, 2, "0.12"},
        {"quociente meio acima", Dividido, "0.25", 2, 0, "", "", Rounding::HalfUp, 2, "0.13"},
        {"divisor negativo", Dividido, "0.25", -2, 0, "", "", Rounding::HalfUp, 2, "-0.12"},
        {"factor minimo", Vezes, "1", 1e-300, 0, "", "", Rounding::Ceiling, 2, "0.01"},
        {"factor minimo arredondado", Vezes, "1", 1e-300, 0, "", "", Rounding::HalfEven, 4, "0"},
        {"quatro casas", Dividido, "10", 3, 0, "", "", Rounding::HalfEven, 4, "3.3333"},
        {"dezenas", Vezes, "1234", 1, 0, "", "", Rounding::HalfEven, -1, "1230"},
        // A share rounded once: 6.405 × 1 ÷ 3 is exactly 2.135.
        {"parte meio par", Parte, "6.405", 0, 0, "1", "3", Rounding::HalfEven, 2, "2.14"},
        {"parte abaixo do meio", Parte, "6.4049", 0, 0, "1", "3", Rounding::HalfEven, 2, "2.13"},
        {"percentagem cortada", Parte, "19.99", 0, 0, "12.5", "100", Rounding::Floor, 2, "2.49"},
        {"percentagem meio", Parte, "10.1", 0, 0, "5", "100", Rounding::HalfUp, 2, "0.51"},
        {"iva contido", Parte, "10", 0, 0, "23", "123", Rounding::HalfUp, 2, "1.87"},
        {"extremos exactos", Parte, "922337203685477.5807", 0, 0, "922337203685477.5807", "922337203685477.5807",
         Rounding::HalfEven, 4, "922337203685477.5807"},
        {"iva contido com taxa dupla", ParteDupla, "10", 0.23, 1.23, "", "", Rounding::HalfUp, 2, "1.87"},
        {"taxa por cem", ParteDupla, "2.469", 20, 100, "", "", Rounding::HalfEven, 2, "0.49"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Money a = M(c.a);
        Money r;
        // Only the operands that belong to the row's operation are read, so b and c are parsed for
        // Parte rows alone.
        switch (c.op) {
        case Vezes: r = a.multiply(c.x, c.modo, c.casas); break;
        case Dividido: r = a.divide(c.x, c.modo, c.casas); break;
        case Parte: r = a.multiplyDivide(M(c.b), M(c.c), c.modo, c.casas); break;
        case ParteDupla: r = a.multiplyDivide(c.x, c.y, c.modo, c.casas); break;
        }
        EXPECT_EQ(r.toSql(), c.esperado);
    }
}

// A price times a quantity per base unit times a quantity, over the base: one rounding from the
// exact value, however many decimals the product of the three has.
TEST(Money, AThreeFactorShareRoundsOnce) {
    // The share is a × b × c ÷ d, all four of them money values.
    struct Caso {
        const char *a, *b, *c, *d;
        Rounding modo;
        int casas;
        const char* esperado;
    };
    // 0.3333 × 0.5 × 0.0003 ÷ 0.0001 is 0.49995, a tie between 0.4999 and 0.5000 whose even
    // neighbour is 0.5. In the last row, halving the maximum leaves a fifth decimal; rounding it
    // before multiplying by 2 would miss the starting amount or overflow.
    const Caso casos[] = {
        {"6.405", "1", "1", "3", Rounding::HalfEven, 2, "2.14"},         // 2.135 exactly
        {"6.4049", "2", "1.5", "3", Rounding::HalfEven, 2, "6.4"},       // 6.4049
        {"0.0001", "0.0001", "0.0001", "1", Rounding::Ceiling, 4, "0.0001"},
        {"0.0001", "0.0001", "0.0001", "1", Rounding::HalfEven, 4, "0"},
        {"0.3333", "0.5", "0.0003", "0.0001", Rounding::HalfEven, 4, "0.5"},  // 0.49995 to the even
        {"-12.345", "1", "1", "1", Rounding::HalfUp, 2, "-12.34"},
        {"98765432109876.54", "1", "1", "1", Rounding::HalfEven, 4, "98765432109876.54"},
        {"922337203685477.5807", "0.5", "2", "1", Rounding::HalfEven, 4, "922337203685477.5807"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(platform::partilha(M(c.a), M(c.b), M(c.c), M(c.d), c.modo, c.casas).toSql(), c.esperado);
    }
    // A default Money is zero, so this is a division by zero. In the next check the product of
    // three maximums divided by 1 is far beyond what the result can hold.
    EXPECT_THROW(platform::partilha(M("1"), M("1"), M("1"), Money(), Rounding::HalfEven), platform::Failure);
    EXPECT_THROW(platform::partilha(Money::max(), Money::max(), Money::max(), M("1"), Rounding::HalfEven), platform::Failure);
}

TEST(Money, FloatingFactorsRaiseAtTheLimits) {
    auto numero = [](auto f) {
        try {
            f();
        } catch (const platform::Failure& e) {
            return e.Number;
        }
        return 0L;
    };
    using platform::ErrDivisionByZero;
    using platform::ErrOverflow;
    // The literal is 0.0 so that the overload taking a double is the one tested; the money divisor
    // is checked in the line after it.
    EXPECT_EQ(numero([] { M("1").divide(0.0, Rounding::HalfEven); }), ErrDivisionByZero);
    EXPECT_EQ(numero([] { M("1").multiplyDivide(M("1"), Money(), Rounding::HalfEven); }), ErrDivisionByZero);
    EXPECT_EQ(numero([] { M("1").multiplyDivide(1.0, 0.0, Rounding::HalfEven); }), ErrDivisionByZero);
    EXPECT_EQ(numero([] { Money::max().multiply(1.0001, Rounding::HalfEven); }), ErrOverflow);
    EXPECT_EQ(numero([] { M("1").multiply(1e300, Rounding::HalfEven); }), ErrOverflow);
    EXPECT_EQ(numero([] { M("1").divide(1e-300, Rounding::HalfEven); }), ErrOverflow);
    // NaN is reported as an overflow, the same error as for a factor that is too large.
    EXPECT_EQ(numero([] { M("1").multiply(std::nan(""), Rounding::HalfEven); }), ErrOverflow);
    // The rounding step of 10^18 is itself larger than the greatest amount, yet 10^10 is far below
    // half of it, so the result is zero and nothing is raised. The expected 0 is the helper's
    // answer for no error.
    EXPECT_EQ(numero([] { M("1").multiply(1e10, Rounding::HalfEven, -18); }), 0);
}

namespace {
// Adds nothing to DbTest; it gives the column tests below a suite name of their own, which TEST_P
// takes from the fixture class.
class MoneyColumn : public testsupport::DbTest {};
VELMORA_LAYER_TEST(MoneyColumn);
}  // namespace

// NUMERIC(19,4) values written as literals come back as the same text and parse to the same
// money. The file engine keeps NUMERIC as a binary float, so only the server carries the
// limits and the long values exactly.
TEST_P(MoneyColumn, NumericTextReadsBackExactly) {
    QStringList valores = {"12.3400", "-0.0001", "0.1", "2.675", "-1.005", "0"};
    if (isPg()) valores << "922337203685477.5807" << "-922337203685477.5808" << "123456789012.3457";
    // The counter makes the keys U1, U2 and so on. The second loop starts it again and walks the
    // same list in the same order, so each value is compared with its own row.
    int n = 0;
    for (const QString& v : valores)
        cn.execute(QStringLiteral("INSERT INTO Users (CodUsr, MarginLeft) VALUES ('U%1', %2)")
                       .arg(++n)
                       .arg(Money::parse(v).toSql()));
    n = 0;
    for (const QString& v : valores) {
        auto r = cn.selectOne(QStringLiteral("SELECT MarginLeft FROM Users WHERE CodUsr = 'U%1'").arg(++n));
        // Has to stop the test here, because the checks below dereference the row.
        ASSERT_TRUE(r.has_value());
        // The server returns the column's full scale, so 12.34 comes back as "12.3400", the form
        // that toText(4) writes. The two checks after it compare amounts, first through the text
        // and then through the variant, so the number of zeros does not matter there.
        if (isPg()) EXPECT_EQ(r->text("MarginLeft"), Money::parse(v).toText(4)) << v.toStdString();
        EXPECT_EQ(Money::parse(r->text("MarginLeft")), Money::parse(v)) << v.toStdString();
        EXPECT_EQ(Money::fromVariant(r->value("MarginLeft")), Money::parse(v)) << v.toStdString();
    }
}

TEST_P(MoneyColumn, ServerArithmeticOnNumericIsReadWithoutADouble) {
    if (!isPg()) GTEST_SKIP() << "the file engine has no exact NUMERIC";
    // Ten times 0.1 added up in doubles gives 0.9999999999999999. The expected text "1.0000" shows
    // that the sum was made in decimal and reached the program as text.
    for (int i = 0; i < 10; ++i)
        cn.execute(QStringLiteral("INSERT INTO Users (CodUsr, MarginLeft) VALUES ('U%1', 0.1)").arg(i));
    const QString soma = cn.scalar("SELECT SUM(MarginLeft) FROM Users").toString();
    EXPECT_EQ(soma, "1.0000");
    EXPECT_EQ(Money::parse(soma), Money::fromInt(1));
    // A quotient with more decimals than four is brought to four with the reader's mode.
    const QString terco = cn.scalar("SELECT CAST(1 AS NUMERIC) / 3").toString();
    EXPECT_EQ(Money::parse(terco).toSql(), "0.3333");
    // Minus half a ten-thousandth goes to the even 0, and -0.00015 below, minus one and a half, to
    // the even -0.0002. Both are ties, so they show the default mode of parse on server text.
    EXPECT_EQ(Money::parse(cn.scalar("SELECT CAST(-0.00005 AS NUMERIC(10,5))").toString()).toSql(), "0");
    EXPECT_EQ(Money::parse(cn.scalar("SELECT CAST(-0.00015 AS NUMERIC(10,5))").toString()).toSql(), "-0.0002");
}

// The server rounds a NUMERIC by the program's own rule (the text the bulk copy uses): every
// mode, at the half and just either side of it, both signs, to 4, 2, 0 and -1 decimals.
TEST_P(MoneyColumn, ServerRoundingAgreesWithMoney) {
    if (!isPg()) GTEST_SKIP() << "the bulk copy runs on the server only";
    // Grouped around the halves: 2.3449, 2.345 and 2.3451 lie below, on and above the tie at two
    // decimals, and 135 and 125 are ties at the tens with an odd and an even digit before them.
    // The long values have ties that a double could not represent exactly.
    const char* valores[] = {"2.675",    "1.005",    "-2.675",   "-1.005",  "2.5",    "-2.5",   "-0.5",
                             "0.5",      "1.5",      "2.345",    "2.3451",  "2.3449", "-2.3451", "125",
                             "135",      "-125",     "0.00005",  "0.00015", "-0.00015", "0.000149", "1.2345",
                             "0",        "98765432109876.545", "98765432109876.535", "-98765432109876.545",
                             "900719925474.09925", "900719925474.09935", "1.23454999"};
    const int casas[] = {4, 2, 0, -1};
    const Rounding modos[] = {Rounding::HalfEven, Rounding::HalfAwayFromZero, Rounding::HalfUp,
                              Rounding::TowardZero, Rounding::Floor, Rounding::Ceiling};
    for (const char* v : valores)
        for (int n : casas)
            for (Rounding m : modos) {
                // A value with more than four decimals is first read into the money type as
                // the program reads it (half to even), then rounded to n with the mode.
                const QString literal = QStringLiteral("CAST('%1' AS NUMERIC)").arg(QLatin1String(v));
                // The inner rounding changes results: 0.000149 with Ceiling to four decimals would
                // be 0.0002 if rounded directly, but it first becomes 0.0001 and then stays there,
                // as it does in Money.
                const QString noServidor =
                    cn.scalar(QStringLiteral("SELECT ") +
                              platform::sqlRound(platform::sqlRound(literal, Money::Decimals), n, m))
                        .toString();
                const Money esperado = Money::parse(QLatin1String(v)).round(n, m);
                EXPECT_EQ(Money::parse(noServidor), esperado) << v << " to " << n << " " << nome(m);
                // For n of 0 or more the text must match too, so the server's result must carry
                // exactly n decimals. For -1 only the amounts are compared.
                if (n >= 0) EXPECT_EQ(noServidor, esperado.toText(n)) << v << " to " << n << " " << nome(m);
            }
    // NULL stays NULL; a column expression is taken as it is.
    EXPECT_TRUE(cn.scalar(QStringLiteral("SELECT ") + platform::sqlRound(QStringLiteral("CAST(NULL AS NUMERIC)"), 2))
                    .isNull());
}

TEST(Lcg, SameSeedSameSequenceAndValuesBelowOne) {
    // Each generator keeps its own state, and the two are stepped together throughout.
    platform::Lcg a, b;
    EXPECT_EQ(a.reset(-7.0f), b.reset(-7.0f));
    for (int i = 0; i < 1000; ++i) {
        // Kept in a variable because every call to next moves the generator on; calling it again
        // for the range checks would break the step with b.
        float v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // Both generators have made the same number of steps by now, so a different next value can
    // come only from the different seeds.
    a.reseed(3.5);
    b.reseed(4.5);
    EXPECT_NE(a.next(), b.next());
}

TEST(TextFiles, Windows1252RoundTripOfEveryByte) {
    QByteArray all;
    // Covers the zero byte and the five bytes to which Windows-1252 assigns no character; they too
    // must survive the way there and back.
    for (int i = 0; i < 256; ++i) all.append(char(i));
    EXPECT_EQ(platform::toWindows1252(platform::fromWindows1252(all)), all);
    // The euro sign is one of the characters that Windows-1252 places in 0x80 to 0x9F, where
    // Latin-1 has control codes, so a Latin-1 conversion would fail here.
    EXPECT_EQ(platform::windows1252Code(QChar(0x20AC)), 0x80);
    EXPECT_EQ(platform::fromWindows1252("S\xe3o"), QString::fromUtf8("São"));
}

TEST(TextFiles, LinesEndWithCrCrLfOrLf) {
    QTemporaryDir dir;
    QString f = dir.filePath("a.txt");
    QFile file(f);
    // Opened without the Text flag, so Qt writes the line endings below byte for byte on every
    // platform.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line for each kind of ending and a last one with none. CR LF must count as a single
    // ending, or an empty line would appear after "um".
    file.write("um\r\ndois\rtr\xeas\nquatro");
    // Closing flushes the buffered bytes, which the helpers need because they open the file by its
    // path.
    file.close();
    QStringList lines;
    ASSERT_TRUE(platform::readLines(f, lines));
    EXPECT_EQ(lines, (QStringList{"um", "dois", QString::fromUtf8("três"), "quatro"}));
    EXPECT_EQ(platform::readFirstLine(f), "um");
    // A file that does not exist gives an empty first line and raises nothing.
    EXPECT_EQ(platform::readFirstLine(dir.filePath("nao.txt")), "");
    ASSERT_TRUE(platform::appendLinesWindows1252(f, {QString::fromUtf8("é")}));
    file.open(QIODevice::ReadOnly);
    // The file had no final line ending, so the appended text follows "quatro" directly: no break
    // is put in front, é becomes the single byte E9, and CR LF comes after it.
    EXPECT_TRUE(file.readAll().endsWith("quatro\xe9\r\n"));
}

TEST(Settings, WrittenJustBeforeExitIsReadByTheNextProcess) {
    QTemporaryDir dir;
    QString ini = dir.filePath("s.ini");
    // A child process writes and ends at once, without any orderly shutdown.
    QProcess p;
    // Starts from the full environment of this process, so the child keeps whatever it needs to
    // load and run, and adds just the two variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_SETTINGS", ini);
    env.insert("VELMORA_SETTINGS_WRITE", "Connection=300");
    p.setProcessEnvironment(env);
    // The child is this same test program. The filter must match at least one test, since
    // googletest sets up its environments only when there is something to run, and it keeps the
    // child from reaching this test and starting a child of its own.
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Lcg.*"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Points this process at the same settings file only after the child has ended, so the value
    // read must come from what the child left on disk.
    qputenv("VELMORA_SETTINGS", ini.toUtf8());
    EXPECT_EQ(platform::getSetting("Connection").toString(), "300");
}

// The child process of the test above: before its first test it writes the setting and ends at
// once. In the test program's own run it does nothing.
class SettingsChild : public ::testing::Environment {
public:
    // googletest calls this before the first test. The text is split at the first "=":
    // "Connection=300" gives the name Connection and the value 300, and any later "=" stays in the
    // value.
    void SetUp() override {
        const QString w = qEnvironmentVariable("VELMORA_SETTINGS_WRITE");
        if (w.isEmpty()) return;
        platform::saveSetting(w.section('=', 0, 0), w.section('=', 1));
        // _Exit runs no destructors and no exit handlers, so the setting survives only if
        // saveSetting has already written it when it returns.
        std::_Exit(0);
    }
};
// The initializer registers the environment before main runs, in time for RUN_ALL_TESTS.
// googletest takes ownership of the object, so it must not be deleted here; the pointer exists
// only to make the call happen.
[[maybe_unused]] ::testing::Environment* const gSettingsChild = ::testing::AddGlobalTestEnvironment(new SettingsChild);
