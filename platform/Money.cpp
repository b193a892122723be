// Exact four-decimal arithmetic: parsing, rounding with a mode, formatting, overflow checks.
#include "platform/Money.h"
#include "platform/Failure.h"
#include "platform/Partilha.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

using Wide = __int128;

// 10 to the power n, 0 <= n <= 38.
Wide pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

int64_t narrow(Wide v) {
    if (v > INT64_MAX || v < INT64_MIN) raiseOverflow();
    return static_cast<int64_t>(v);
}

// Whether the whole quotient q (cut toward zero) moves one step away from zero, given how the
// dropped part compares with a half (-1 below, 0 exactly, 1 above), whether anything was
// dropped at all and the sign of the exact value.
bool stepAway(Rounding mode, Wide q, int halfCmp, bool inexact, bool negative) {
    if (!inexact) return false;
    switch (mode) {
    case Rounding::HalfEven: return halfCmp > 0 || (halfCmp == 0 && (q % 2 != 0));
    case Rounding::HalfAwayFromZero: return halfCmp >= 0;
    case Rounding::HalfUp: return halfCmp > 0 || (halfCmp == 0 && !negative);
    case Rounding::TowardZero: return false;
    case Rounding::Floor: return negative;
    case Rounding::Ceiling: return !negative;
    }
    return false;
}

// The same rule as an SQL condition (sqlRound): q is the text of the whole quotient, frac of
// the dropped part's magnitude (0 <= frac < 1), negative of a condition on the value's sign.
QString sqlStepAway(Rounding mode, const QString& q, const QString& frac, const QString& negative) {
    const QString inexact = frac + QStringLiteral(" > 0");
    const QString above = frac + QStringLiteral(" > 0.5"), half = frac + QStringLiteral(" = 0.5");
    switch (mode) {
    case Rounding::HalfEven:
        return above + QStringLiteral(" OR (") + half + QStringLiteral(" AND MOD(") + q + QStringLiteral(", 2) <> 0)");
    case Rounding::HalfAwayFromZero: return frac + QStringLiteral(" >= 0.5");
    case Rounding::HalfUp:
        return above + QStringLiteral(" OR (") + half + QStringLiteral(" AND NOT (") + negative + QStringLiteral("))");
    case Rounding::TowardZero: return QStringLiteral("FALSE");
    case Rounding::Floor: return inexact + QStringLiteral(" AND ") + negative;
    case Rounding::Ceiling: return inexact + QStringLiteral(" AND NOT (") + negative + QStringLiteral(")");
    }
    return QStringLiteral("FALSE");
}

// num ÷ den rounded to a whole number with mode; den is not 0.
Wide divideRounded(Wide num, Wide den, Rounding mode) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den, r = num % den;
    if (r == 0) return q;
    const bool negative = num < 0;
    const Wide twice = 2 * (negative ? -r : r);
    const int halfCmp = twice < den ? -1 : (twice == den ? 0 : 1);
    if (stepAway(mode, q, halfCmp, true, negative)) q += negative ? -1 : 1;
    return q;
}

// A finite double as the shortest decimal that reads back as it: mantissa × 10^exponent, the
// mantissa of at most 17 digits (with the sign).
struct Decimal {
    Wide mantissa;
    int exponent;
};

Decimal decimalOf(double v) {
    if (!std::isfinite(v)) raiseOverflow();
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    Wide m = 0;
    int fractionDigits = 0, exponent = 0;
    bool negative = false, point = false;
    const char* p = buf;
    if (p < res.ptr && *p == '-') {
        negative = true;
        ++p;
    }
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        m = m * 10 + (*p - '0');
        if (point) ++fractionDigits;
    }
    if (p < res.ptr && *p == 'e') {
        ++p;
        bool expNegative = false;
        if (*p == '-' || *p == '+') expNegative = *p++ == '-';
        for (; p < res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
        if (expNegative) exponent = -exponent;
    }
    return {negative ? -m : m, exponent - fractionDigits};
}

// |v| × 10^n when it stays within the wide range; nothing otherwise.
std::optional<Wide> scaledUp(Wide v, int n) {
    static const Wide limit = (~static_cast<unsigned __int128>(0)) >> 2;  // well inside the type
    const Wide a = v < 0 ? -v : v;
    Wide r = a;
    for (int i = 0; i < n; ++i) {
        if (r > limit / 10) return std::nullopt;
        r *= 10;
    }
    return v < 0 ? -r : r;
}

// num × 10^k ÷ den rounded once to a whole number with mode (den is not 0). A numerator too large
// for the wide type means a result far beyond the range of money; a denominator too large means
// a result below a hundredth of a step, whose rounding only needs its sign.
Wide scaledQuotient(Wide num, Wide den, int k, Rounding mode) {
    if (num == 0) return 0;
    if (k >= 0) {
        const std::optional<Wide> n = scaledUp(num, k);
        if (!n) raiseOverflow();
        return divideRounded(*n, den, mode);
    }
    const std::optional<Wide> d = scaledUp(den, -k);
    if (!d) return divideRounded(num < 0 ? -1 : 1, (den < 0 ? -1 : 1) * pow10(36), mode);
    return divideRounded(num, *d, mode);
}

// The ten-thousandths of a value brought to `decimals` decimals: the step between neighbours.
// Decimals above four change nothing; below -18 they round as -18 (beyond the range anyway).
Wide stepOf(int decimals) { return pow10(4 - qBound(-18, decimals, 4)); }

// Reads a decimal text; nothing when it is not one.
std::optional<Money> parseDecimal(const QString& text, Rounding mode) {
    const QString t = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(t.size());
    bool negative = false;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
    // The significant digits, without leading zeros, and how many of them stand before the point.
    QString digits;
    int whole = 0, seen = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++seen;
            if (digits.isEmpty() && c == QLatin1Char('0')) {
                if (point) --whole;  // a zero after the point moves the first significant digit right
                continue;
            }
            digits.append(c);
            if (!point) ++whole;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else
            break;
    }
    if (seen == 0) return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) expNegative = t[i++] == QLatin1Char('-');
        const int start = i;
        long exponent = 0;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
            exponent = qMin(exponent * 10 + (t[i].unicode() - '0'), 100000L);
        if (i == start) return std::nullopt;
        whole += static_cast<int>(expNegative ? -exponent : exponent);
    }
    if (i != n) return std::nullopt;
    if (digits.isEmpty()) return Money();
    // The value is 0.digits × 10^whole; its ten-thousandths are the first whole + 4 digits.
    const int kept = whole + 4;
    if (kept > 20) raiseOverflow();  // at least 10^20 ten-thousandths: beyond the range
    Wide magnitude = 0;
    for (int k = 0; k < kept; ++k) magnitude = magnitude * 10 + (k < digits.size() ? digits[k].unicode() - '0' : 0);
    // The dropped digits against a half: the first of them, then whether any other is not 0.
    int halfCmp = -1;
    bool inexact = false;
    if (kept < digits.size()) {
        const int first = kept >= 0 ? digits[kept].unicode() - '0' : 0;
        bool rest = false;
        for (int k = qMax(kept + 1, 0); k < digits.size() && !rest; ++k) rest = digits[k] != QLatin1Char('0');
        if (kept < 0) rest = true;  // every digit lies below the first dropped place
        inexact = first != 0 || rest;
        halfCmp = first > 5 || (first == 5 && rest) ? 1 : (first == 5 ? 0 : -1);
    }
    if (stepAway(mode, magnitude, halfCmp, inexact, negative)) ++magnitude;
    return Money::fromRaw(narrow(negative ? -magnitude : magnitude));
}

}  // namespace

Money Money::fromInt(long long v) { return fromRaw(narrow(static_cast<Wide>(v) * Scale)); }

Money Money::parse(const QString& text, Rounding mode) {
    const std::optional<Money> m = parseDecimal(text, mode);
    if (!m) raiseTypeMismatch();
    return *m;
}

std::optional<Money> Money::tryParse(const QString& text, Rounding mode) { return parseDecimal(text, mode); }

Money Money::fromVariant(const QVariant& v, Rounding mode) {
    if (v.isNull()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong: return fromInt(v.toLongLong());
    case QMetaType::Bool: return fromInt(v.toBool() ? 1 : 0);
    default: break;
    }
    const QString s = v.toString();
    return s.trimmed().isEmpty() ? Money() : parse(s, mode);
}

Money Money::fromDouble(double v) {
    if (!std::isfinite(v)) raiseOverflow();
    if (v == 0.0) return Money();
    // The double's exact value is m × 2^e with m a whole number below 2^53; times 10^4 that is
    // m × 10^4 shifted by e, whose whole part and dropped bits are exact in 128 bits. No double
    // arithmetic runs before the one rounding (halves to the even neighbour).
    int exponente = 0;
    const double fraccao = std::frexp(std::fabs(v), &exponente);
    const auto m = static_cast<unsigned long long>(std::ldexp(fraccao, 53));
    const int e = exponente - 53;
    const bool negative = v < 0;
    using UWide = unsigned __int128;
    const UWide n = static_cast<UWide>(m) * static_cast<UWide>(Scale);  // below 2^67
    UWide q = 0;
    if (e >= 0) {
        // A whole number: past 2^63 ten-thousandths long before the shift could overflow.
        if (e > 60) raiseOverflow();
        q = n << e;
    } else if (-e < 120) {
        const int k = -e;
        q = n >> k;
        const UWide resto = n & ((UWide(1) << k) - 1);
        const UWide metade = UWide(1) << (k - 1);
        const int halfCmp = resto < metade ? -1 : (resto == metade ? 0 : 1);
        if (stepAway(Rounding::HalfEven, static_cast<Wide>(q), halfCmp, resto != 0, negative)) ++q;
    }
    // Else the value is far below half a ten-thousandth: 0.
    if (q > static_cast<UWide>(INT64_MAX) + (negative ? 1 : 0)) raiseOverflow();
    const Wide r = static_cast<Wide>(q);
    return fromRaw(narrow(negative ? -r : r));
}

Money Money::fromDoubleQuotient(double a, double b) {
    if (b == 0.0) raiseDivisionByZero();
    return fromDouble(a / b);
}

QString Money::toSql() const {
    Wide v = raw_;
    bool neg = v < 0;
    if (neg) v = -v;
    auto whole = static_cast<unsigned long long>(v / 10000);
    int frac = static_cast<int>(v % 10000);
    QString s = QString::number(whole);
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return (neg ? QStringLiteral("-") : QString()) + s;
}

QString Money::toText(int decimals, Rounding mode) const {
    decimals = qBound(0, decimals, 4);
    Wide v = round(decimals, mode).raw_;
    const bool neg = v < 0;
    if (neg) v = -v;
    // Written right to left into a buffer: an export writes every amount of its rows this way.
    char texto[48];
    char* const fim = texto + sizeof texto;
    char* p = fim;
    if (decimals > 0) {
        int frac = static_cast<int>(v % 10000 / static_cast<int>(pow10(4 - decimals)));
        for (int k = 0; k < decimals; ++k, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
        *--p = '.';
    }
    auto inteiro = static_cast<unsigned long long>(v / 10000);
    do {
        *--p = static_cast<char>('0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro != 0);
    if (neg) *--p = '-';
    return QString::fromLatin1(p, fim - p);
}

Money Money::round(int decimals, Rounding mode) const {
    if (decimals >= Decimals) return *this;
    const Wide step = stepOf(decimals);
    return fromRaw(narrow(divideRounded(raw_, step, mode) * step));
}

Money Money::operator+(Money o) const {
    int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r)) raiseOverflow();
    return fromRaw(r);
}

Money Money::operator-(Money o) const {
    int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r)) raiseOverflow();
    return fromRaw(r);
}

Money Money::operator-() const {
    if (raw_ == INT64_MIN) raiseOverflow();
    return fromRaw(-raw_);
}

Money Money::multiply(Money o, Rounding mode, int decimals) const {
    // The exact product counts hundred-millionths; one division brings it to the step.
    const Wide step = stepOf(decimals);
    const Wide product = static_cast<Wide>(raw_) * o.raw_;
    return fromRaw(narrow(divideRounded(product, step * Scale, mode) * step));
}

Money Money::divide(Money o, Rounding mode, int decimals) const {
    if (o.raw_ == 0) raiseDivisionByZero();
    // raw / o.raw is the exact quotient; in steps of 10^-decimals it is raw × 10^decimals / o.raw.
    const int d = qBound(-18, decimals, 4);
    const Wide num = static_cast<Wide>(raw_) * (d > 0 ? pow10(d) : 1);
    const Wide den = static_cast<Wide>(o.raw_) * (d < 0 ? pow10(-d) : 1);
    return fromRaw(narrow(divideRounded(num, den, mode) * stepOf(d)));
}

// In each of these the result, in steps of 10^-d, is an exact quotient rounded once; a step is
// 10^(4-d) ten-thousandths.
namespace {
Money stepped(Wide steps, int d) {
    const Wide step = stepOf(d);
    const Wide a = steps < 0 ? -steps : steps;
    if (a > static_cast<Wide>(INT64_MAX) / step + 1) raiseOverflow();
    return Money::fromRaw(narrow(steps * step));
}
}  // namespace

Money Money::multiply(double factor, Rounding mode, int decimals) const {
    const int d = qBound(-18, decimals, 4);
    const Decimal f = decimalOf(factor);
    return stepped(scaledQuotient(static_cast<Wide>(raw_) * f.mantissa, 1, f.exponent + d - 4, mode), d);
}

Money Money::divide(double divisor, Rounding mode, int decimals) const {
    if (divisor == 0.0) raiseDivisionByZero();
    const int d = qBound(-18, decimals, 4);
    const Decimal q = decimalOf(divisor);
    return stepped(scaledQuotient(raw_, q.mantissa, d - 4 - q.exponent, mode), d);
}

Money Money::multiplyDivide(Money b, Money c, Rounding mode, int decimals) const {
    if (c.raw_ == 0) raiseDivisionByZero();
    const int d = qBound(-18, decimals, 4);
    return stepped(scaledQuotient(static_cast<Wide>(raw_) * b.raw_, c.raw_, d - 4, mode), d);
}

Money Money::multiplyDivide(double b, double c, Rounding mode, int decimals) const {
    if (c == 0.0) raiseDivisionByZero();
    const int d = qBound(-18, decimals, 4);
    const Decimal f = decimalOf(b), q = decimalOf(c);
    return stepped(scaledQuotient(static_cast<Wide>(raw_) * f.mantissa, q.mantissa, f.exponent - q.exponent + d - 4, mode), d);
}

Money partilha(Money a, Money b, Money c, Money d, Rounding mode, int decimals) {
    if (d.raw() == 0) raiseDivisionByZero();
    const int n = qBound(-18, decimals, 4);
    // Three factors of ten-thousandths over one: the exact value counts 10^-8 of the result's
    // unit in its numerator.
    Wide p;
    if (__builtin_mul_overflow(static_cast<Wide>(a.raw()) * b.raw(), static_cast<Wide>(c.raw()), &p)) raiseOverflow();
    return stepped(scaledQuotient(p, d.raw(), n - 8, mode), n);
}

Money Money::times(long long n) const { return fromRaw(narrow(static_cast<Wide>(raw_) * n)); }

QString sqlRound(const QString& numeric, int decimals, Rounding mode) {
    // Scaled so the digits kept are whole: s = x × 10^d, q = TRUNC(s), frac = |s - q|; the
    // result is (q ± 1 when the rule steps away) ÷ 10^d, written with d decimals.
    const QString zeros(std::abs(decimals), QLatin1Char('0'));
    const QString factor = decimals >= 0
                               ? QStringLiteral("1") + zeros
                               : QStringLiteral("0.") + zeros.left(zeros.size() - 1) + QStringLiteral("1");
    const QString s = QStringLiteral("((") + numeric + QStringLiteral(")::numeric * ") + factor + QStringLiteral(")");
    const QString q = QStringLiteral("TRUNC(") + s + QStringLiteral(")");
    const QString frac = QStringLiteral("ABS(") + s + QStringLiteral(" - ") + q + QStringLiteral(")");
    const QString step = QStringLiteral("(") + q + QStringLiteral(" + CASE WHEN ") +
                         sqlStepAway(mode, q, frac, s + QStringLiteral(" < 0")) + QStringLiteral(" THEN SIGN(") + s +
                         QStringLiteral(") ELSE 0 END)");
    return QStringLiteral("ROUND(") + step + QStringLiteral(" / ") + factor + QStringLiteral(", ") +
           QString::number(std::max(decimals, 0)) + QStringLiteral(")");
}

}  // namespace platform
