// Exact decimals with four places: amounts, prices, quantities and rates (NUMERIC(19,4)),
// held as a signed 64-bit count of ten-thousandths.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace platform {

// How a value is brought to fewer decimals. Examples at two decimals.
enum class Rounding {
    HalfEven,          // nearest; a half to the even neighbour: 2.345 -> 2.34, 2.355 -> 2.36
    HalfAwayFromZero,  // nearest; a half away from zero: 2.345 -> 2.35, -2.345 -> -2.35
    HalfUp,            // nearest; a half toward plus infinity: 2.345 -> 2.35, -2.345 -> -2.34
    TowardZero,        // the dropped digits are cut: 2.349 -> 2.34, -2.349 -> -2.34
    Floor,             // toward minus infinity: 2.349 -> 2.34, -2.341 -> -2.35
    Ceiling,           // toward plus infinity: 2.341 -> 2.35, -2.349 -> -2.34
};

// Every operation is exact or rounds once, with the mode given; a result outside the range
// (-922337203685477.5808 to 922337203685477.5807) raises the overflow failure. A double is
// met only where the program holds a floating value on purpose: fromDouble is the one door.
class Money {
public:
    static constexpr int Decimals = 4;
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    static constexpr Money max() { return fromRaw(INT64_MAX); }
    static constexpr Money min() { return fromRaw(INT64_MIN); }
    static Money fromInt(long long v);

    // A decimal text read exactly: blanks around it, an optional sign, digits with at most
    // one "." (at least one digit), an optional exponent ("1.5E+3", as drivers write floating
    // columns). Digits beyond the fourth decimal are rounded with mode. Any other text (also
    // an empty one) raises the type-mismatch failure.
    static Money parse(const QString& text, Rounding mode = Rounding::HalfEven);
    // As parse, but a text that is not a number answers nothing (overflow still raises).
    static std::optional<Money> tryParse(const QString& text, Rounding mode = Rounding::HalfEven);
    // A value read from a column: NULL and "" are 0; text (NUMERIC columns read as text) and
    // whole numbers exactly; a Money as it is; a floating value through fromDouble.
    static Money fromVariant(const QVariant& v, Rounding mode = Rounding::HalfEven);

    // The one rule for floating point: the nearest ten-thousandth of v's exact value (its
    // binary value written out in decimals), a value exactly halfway going to the even
    // neighbour, at any size the range holds (98765432109876.546875 gives
    // 98765432109876.5469). A representation error far below a ten-thousandth goes (1.005 * 100
    // is 100.49999999999998579 in double precision and gives 100.5000); a double a little above
    // a half is above it (0.00005 is 0.0000500000000000000024 and gives 0.0001).
    // Use it only where a value is a double by design (a Double property, a rate passed as a
    // double) or where a product or quotient is formed in floating point by design; amounts
    // read from text or columns go through parse, never through a double.
    static Money fromDouble(double v);
    // a × b formed in double precision, then fromDouble: money times a floating rate or
    // quantity, brought to four decimals ties to even before it is rounded further.
    static Money fromDoubleProduct(double a, double b) { return fromDouble(a * b); }
    // a ÷ b formed in double precision, then fromDouble; b = 0 raises division by zero.
    static Money fromDoubleQuotient(double a, double b);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / 10000.0; }
    // Plain text with a point and no trailing zeros beyond what is needed ("12.5", "-3",
    // "0.0001"): the SQL number literal.
    QString toSql() const;
    // Exactly `decimals` decimals (0 to 4) after a point, no grouping, "-" for negatives,
    // whatever the locale: toText(2) of 1234.5 is "1234.50". The value is first rounded with
    // mode.
    QString toText(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Rounded to `decimals` decimals with mode; 4 or more leaves the value as it is, a
    // negative number rounds to tens (-1), hundreds (-2)...
    Money round(int decimals, Rounding mode) const;

    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator-() const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // The exact product of two values, rounded once to `decimals` (at most 4) with mode.
    Money multiply(Money o, Rounding mode, int decimals = Decimals) const;
    // The exact quotient, rounded once to `decimals` (at most 4) with mode; a division by 0
    // raises the division-by-zero failure.
    Money divide(Money o, Rounding mode, int decimals = Decimals) const;
    // The same with a floating factor or divisor (a rate or quantity held as a double by
    // design): the double stands for the shortest decimal that reads back as it (200.482 is
    // 200.482, 1.0 / 3 is 0.3333333333333333), and the exact product or quotient of that decimal
    // and the amount is rounded once to `decimals` with mode. A divisor of 0 raises the
    // division-by-zero failure; an infinite or undefined double the overflow failure.
    Money multiply(double factor, Rounding mode, int decimals = Decimals) const;
    Money divide(double divisor, Rounding mode, int decimals = Decimals) const;
    // this × b ÷ c, exact, rounded once: a share of an amount (a price times a quantity over a
    // base quantity, an amount times a percentage over 100). c = 0 raises division by zero.
    Money multiplyDivide(Money b, Money c, Rounding mode, int decimals = Decimals) const;
    Money multiplyDivide(double b, double c, Rounding mode, int decimals = Decimals) const;
    // Times a whole number, exactly.
    Money times(long long n) const;
    // Product taken to four decimals, halves away from zero; multiply() names its mode.
    Money operator*(Money o) const { return multiply(o, Rounding::HalfAwayFromZero); }

    constexpr auto operator<=>(const Money&) const = default;

private:
    int64_t raw_ = 0;
};

// The SQL text (PostgreSQL) of the NUMERIC expression `numeric` rounded to `decimals`
// decimals with mode, by the same rule as Money::round and Money::fromDouble: the server
// rounds a value copied in bulk exactly as the program rounds it row by row. The expression
// is repeated in the text, so it should be a column or a cheap expression.
QString sqlRound(const QString& numeric, int decimals, Rounding mode = Rounding::HalfEven);

}  // namespace platform
