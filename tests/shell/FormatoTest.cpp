// The number mask formatter: document number masks, rates and amounts.
#include "common/Dinheiro.h"
#include "platform/Money.h"
#include "shell/Formato.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <climits>

using platform::Money;
using platform::Rounding;
using shell::Formato;
using testsupport::M;

// Digits fill the positions from the right, and those left over go before the first one: 1234567
// in "A"00"-"00"B" puts 67 in the last pair and 12345 ahead of the dash. The sign comes before any
// leading text, as in -GT-007.
TEST(Formato, WholeNumbers) {
    struct Caso {
        long long valor;
        // A 0 always shows a digit and a # only a significant one, so zero under "#" is empty.
        // Quoted or escaped characters are copied, and an unclosed quote runs to the end of the
        // mask.
        const char* mascara;
        const char* esperado;
    } casos[] = {
        // The masks a document type builds for its numbers.
        {123, "\"FT Nº \"00000000", "FT Nº 00000123"},
        {123, "\"FACTURA \"000000\"/A\"", "FACTURA 000123/A"},
        {123, "\"GT-\"#####\"\"", "GT-123"},
        {123, "\"VD Nº \"0000", "VD Nº 0123"},
        // More digits than positions: the number is shown whole.
        {1234567, "\"VD Nº \"0000", "VD Nº 1234567"},
        {1234567, "\"A\"00\"-\"00\"B\"", "A12345-67B"},
        {0, "#", ""},
        {0, "#0", "0"},
        {5, "0.00", "5.00"},
        {-7, "\"GT-\"000", "-GT-007"},
        {1234567, "#,##0", "1,234,567"},
        {12, "0,000", "0,012"},
        {5, "0\\%", "5%"},
        {5, "\"sem fim", "sem fim"},
        {5, "Nº 0", "Nº 5"},
        {LLONG_MIN, "0", "-9223372036854775808"},
        {-42, "", "-42"},
    };
    // The C locale fixes the comma for groups and the point for decimals, whatever the machine
    // uses.
    for (const Caso& c : casos)
        EXPECT_EQ(Formato(c.valor, QString::fromUtf8(c.mascara), QLocale::c()), QString::fromUtf8(c.esperado)) << c.mascara;
}

TEST(Formato, AmountsAndRatesRoundOnceWithTheModeGiven) {
    struct Caso {
        // Kept as text so that a tie such as 12.345 is exact and not the nearest binary fraction.
        const char* valor;
        // A # drops a trailing zero only if no 0 follows it: 1 gives "1.0" under "0.0#" but "1.00"
        // under "0.#0". A second point is plain text, so 1.5 under "0.0.0" shows its decimals 5
        // and 0 around it.
        const char* mascara;
        Rounding modo;
        const char* esperado;
    } casos[] = {
        {"23", "#0.0", Rounding::HalfAwayFromZero, "23.0"},
        {"6", "#0.0", Rounding::HalfAwayFromZero, "6.0"},
        {"0", "#0.0", Rounding::HalfAwayFromZero, "0.0"},
        {"12.25", "#0.0", Rounding::HalfAwayFromZero, "12.3"},
        {"12.25", "#0.0", Rounding::HalfEven, "12.2"},
        {"-2.345", "0.00", Rounding::HalfUp, "-2.34"},
        {"-2.345", "0.00", Rounding::HalfAwayFromZero, "-2.35"},
        // A negative amount that shows as zero has no sign.
        {"-0.04", "#0.0", Rounding::HalfAwayFromZero, "0.0"},
        {"1234567.891", "#,##0.00", Rounding::HalfEven, "1,234,567.89"},
        {"999.999", "#,##0.00", Rounding::HalfEven, "1,000.00"},
        {"-1234.5", "#,##0", Rounding::HalfEven, "-1,234"},
        {"1.5", "0.0#", Rounding::HalfEven, "1.5"},
        {"1.25", "0.0#", Rounding::HalfEven, "1.25"},
        {"1", "0.0#", Rounding::HalfEven, "1.0"},
        {"1", "0.#0", Rounding::HalfEven, "1.00"},
        {"0.5", "#.##", Rounding::HalfEven, ".5"},
        {"12.5", ".00", Rounding::HalfEven, "12.50"},
        {"1.2346", "0.000000", Rounding::HalfEven, "1.234600"},
        {"7.5", "0 \"€\"", Rounding::HalfEven, "8 €"},
        {"1.5", "0.0.0", Rounding::HalfEven, "1.5.0"},
        {"12.5", "", Rounding::HalfEven, "12.5"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Formato(M(c.valor), QString::fromUtf8(c.mascara), c.modo, QLocale::c()), QString::fromUtf8(c.esperado))
            << c.valor << " " << c.mascara;
}

TEST(Formato, SeparatorsComeFromTheLocale) {
    // The group separator is asked of the locale below, since its character depends on the locale
    // data Qt carries.
    const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    EXPECT_EQ(Formato(M("1234.5"), "#,##0.00", Rounding::HalfEven, pt),
              QStringLiteral("1") + pt.groupSeparator() + QStringLiteral("234,50"));
    EXPECT_EQ(Formato(M("23"), "#0.0", Rounding::HalfAwayFromZero, pt), "23,0");
    // Without a locale given, the program's default locale is used.
    const QLocale antes;
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(pt);
    EXPECT_EQ(Formato(M("6.5"), "#0.0", Rounding::HalfAwayFromZero), "6,5");
    QLocale::setDefault(antes);
}

// Dates are written in the program's Portuguese formats whatever the machine's locale: under an
// English one a date mask's month name is still Portuguese, and the short date is dd-MM-yyyy.
TEST(Formato, DatasNoFormatoDoProgramaSobOutroLocal) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Day and month are both below 13, so swapping them would still give a valid date but a
    // different text.
    const QDate dia(2010, 3, 5);
    const QString mes = shell::FormatoValor(dia, QStringLiteral("dd MMMM yyyy"));
    const QString curta = shell::DataCurta(dia);
    const QString hora = shell::HoraCurta(QTime(14, 7, 9));
    // Restored before the checks: the three texts were already made under the English locale.
    QLocale::setDefault(antes);
    EXPECT_EQ(mes, QStringLiteral("05 março 2010"));
    EXPECT_EQ(curta, QStringLiteral("05-03-2010"));
    EXPECT_EQ(hora, QStringLiteral("14:07:09"));
}
