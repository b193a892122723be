// The shared row reader on hand-made rows: each kind of column with the values that matter
// (NULL, leading numbers, rounding, overflow, the decimal comma, dates given as text or as dates).
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

using doctypes::LeitorRegisto;
using platform::Money;

namespace {

// Builds a row with a single column, "Campo", so the same value can be read through each of the
// reader's methods.
platform::Record linha(const QVariant& v) {
    platform::Record r;
    r.append(QStringLiteral("Campo"), v);
    return r;
}

// Runs f and gives back the Number of the platform::Failure it raises, or 0 when it returns
// normally. An exception of another type passes through and fails the test.
long numeroDaFalha(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Failure& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace

TEST(LeitorRegisto, WholeNumbersByTheirLeadingNumber) {
    struct Caso {
        QVariant valor;
        int longo;
    };
    // NULL, empty text and text without a leading number read as 0, and what follows the number is
    // ignored, so " 42x" gives 42. Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes
    // 4.
    const Caso casos[] = {
        {QVariant(), 0},          {QString(), 0},        {QStringLiteral("abc"), 0},  {42, 42},
        {QStringLiteral(" 42x"), 42}, {QStringLiteral("-7"), -7}, {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4},
        {QStringLiteral("12.0000"), 12},
    };
    for (const Caso& c : casos) {
        const platform::Record r = linha(c.valor);
        const LeitorRegisto l(r);
        // The row holds "Campo", so this read also shows that the case of a column name does not
        // matter.
        EXPECT_EQ(l.Longo("campo"), c.longo) << c.valor.toString().toStdString();
        EXPECT_EQ(l.Inteiro("Campo"), c.longo) << c.valor.toString().toStdString();
    }
    // 40000 is above 32767, the 16-bit limit, so Longo reads it while Inteiro raises an overflow.
    // 3000000000 is above 2147483647 and overflows Longo as well.
    const platform::Record grande = linha(QStringLiteral("40000"));
    EXPECT_EQ(LeitorRegisto(grande).Longo("Campo"), 40000);
    EXPECT_EQ(numeroDaFalha([&] { LeitorRegisto(grande).Inteiro("Campo"); }), platform::ErrOverflow);
    const platform::Record enorme = linha(QStringLiteral("3000000000"));
    EXPECT_EQ(numeroDaFalha([&] { LeitorRegisto(enorme).Longo("Campo"); }), platform::ErrOverflow);
}

TEST(LeitorRegisto, AmountsFlagsAndTexts) {
    struct Caso {
        QVariant valor;
        const char* dinheiro;
        bool sim;
    };
    // Amounts keep four decimals, so 1.23456 rounds to 1.2346, and a comma is accepted as the
    // decimal sign. The flag is true only for the values equal to 1, however written; -1 is false.
    const Caso casos[] = {
        {QVariant(), "0", false},
        {QStringLiteral("1"), "1", true},
        {QStringLiteral("1.0000"), "1", true},
        {QStringLiteral("-1"), "-1", false},
        {QStringLiteral("12,5"), "12.5", false},
        {QStringLiteral("1.23456"), "1.2346", false},
        {QStringLiteral("185.1150"), "185.115", false},
    };
    for (const Caso& c : casos) {
        const platform::Record r = linha(c.valor);
        const LeitorRegisto l(r);
        EXPECT_EQ(l.Valor("Campo"), Money::parse(QString::fromLatin1(c.dinheiro))) << c.valor.toString().toStdString();
        EXPECT_EQ(l.Sim("Campo"), c.sim) << c.valor.toString().toStdString();
    }
    const platform::Record t = linha(QStringLiteral("  Rua d´Ouro \t"));
    EXPECT_EQ(LeitorRegisto(t).Texto("Campo"), QStringLiteral("  Rua d´Ouro \t"));
    // The trailing tab is not a blank, so trimming stops there and the space before it stays too.
    EXPECT_EQ(LeitorRegisto(t).TextoLimpo("Campo"), QStringLiteral("Rua d´Ouro \t"));  // blanks only
    // A column the row does not hold is a failure, not an empty value.
    EXPECT_EQ(numeroDaFalha([&] { LeitorRegisto(t).Texto("Outro"); }), platform::ErrDbNoColumn);
}

TEST(LeitorRegisto, Dates) {
    const platform::Record data = linha(QDate(2024, 2, 29));
    EXPECT_EQ(LeitorRegisto(data).Data("Campo"), QDate(2024, 2, 29));
    EXPECT_EQ(LeitorRegisto(data).DataTexto("Campo"), QStringLiteral("2024-02-29"));
    // Data drops the time of day, while DataTexto appends it to the ISO date.
    const platform::Record hora = linha(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    EXPECT_EQ(LeitorRegisto(hora).Data("Campo"), QDate(2024, 2, 29));
    EXPECT_EQ(LeitorRegisto(hora).DataTexto("Campo"), QStringLiteral("2024-02-29 13:05:09"));
    // Text is read day first, blanks around it ignored. DataTexto returns it trimmed but in its
    // own format, not as yyyy-mm-dd.
    const platform::Record texto = linha(QStringLiteral(" 15-03-2024 "));
    EXPECT_EQ(LeitorRegisto(texto).Data("Campo"), QDate(2024, 3, 15));
    EXPECT_EQ(LeitorRegisto(texto).DataTexto("Campo"), QStringLiteral("15-03-2024"));
    // NULL differs by method: DataTexto gives empty text, but Data falls back to today's date, so
    // a caller of Data cannot tell a missing date from today.
    const platform::Record nula = linha(QVariant());
    EXPECT_EQ(LeitorRegisto(nula).DataTexto("Campo"), QString());
    EXPECT_EQ(LeitorRegisto(nula).Data("Campo"), QDate::currentDate());
}
