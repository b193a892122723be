// Fixed-point money: a signed 64-bit count of ten-thousandths.
#pragma once

#include <QString>
#include <cstdint>

namespace platform {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    // Nearest ten-thousandth, halves to the even neighbour; raises overflow outside the range.
    static Money fromDouble(double v);
    static Money fromInt(long long v);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / 10000.0; }
    // Plain text with a point and no trailing zeros beyond what is needed ("12.5", "-3", "0.0001").
    QString toSql() const;

    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator-() const;
    // Product taken to four decimals (half away from zero on the dropped digits).
    Money operator*(Money o) const;

    constexpr auto operator<=>(const Money&) const = default;

private:
    int64_t raw_ = 0;
};

}  // namespace platform
