// Fixed-point money arithmetic with overflow checks.
#include "platform/Money.h"
#include "platform/Failure.h"

#include <cmath>

namespace platform {

Money Money::fromDouble(double v) {
    double scaled = v * 10000.0;
    if (!std::isfinite(scaled) || scaled >= 9223372036854775807.0 || scaled < -9223372036854775808.0)
        raiseOverflow();
    // nearbyint under the default rounding mode takes halves to the even neighbour.
    return fromRaw(static_cast<int64_t>(std::nearbyint(scaled)));
}

Money Money::fromInt(long long v) {
    __int128 r = static_cast<__int128>(v) * 10000;
    if (r > INT64_MAX || r < INT64_MIN) raiseOverflow();
    return fromRaw(static_cast<int64_t>(r));
}

QString Money::toSql() const {
    __int128 v = raw_;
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

Money Money::operator*(Money o) const {
    __int128 p = static_cast<__int128>(raw_) * o.raw_;
    __int128 q = p / 10000, rem = p % 10000;
    if (rem >= 5000) ++q;
    else if (rem <= -5000) --q;
    if (q > INT64_MAX || q < INT64_MIN) raiseOverflow();
    return fromRaw(static_cast<int64_t>(q));
}

}  // namespace platform
