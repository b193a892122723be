// Leading-number reading and checked whole-number conversions.
#include "platform/Conversao.h"
#include "platform/Failure.h"

#include <cmath>

namespace platform {

namespace {

// The leading number of val's reading as plain text ("-34.5", "7.", ""): sign, digits, one point.
QString leadingNumber(const QString& texto) {
    QString s;
    s.reserve(texto.size());
    // Blanks go before the scan, so "1 234.5" reads 1234.5 and "- 5" reads -5.
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) s.append(c);
    int i = 0;
    QString out;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        if (s[i] == QLatin1Char('-')) out.append(s[i]);
        ++i;
    }
    bool point = false, digit = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        // isDigit() also accepts digits of other scripts; the ASCII bound keeps those out of the
        // text handed on for conversion.
        if (c.isDigit() && c.unicode() < 128) {
            out.append(c);
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            out.append(c);
        } else
            break;
    }
    // A sign or point without a digit, as in "-." gives an empty text, which both callers turn
    // into zero.
    return digit ? out : QString();
}

}  // namespace

double val(const QString& texto) {
    const QString n = leadingNumber(texto);
    return n.isEmpty() ? 0.0 : n.toDouble();
}

Money valMoney(const QString& texto) {
    const QString n = leadingNumber(texto);
    return n.isEmpty() ? Money() : Money::parse(n, Rounding::HalfEven);
}

short cint(double v) {
    // NaN compares false with both limits below, so it has to be stopped here, before the cast.
    if (!std::isfinite(v)) raiseOverflow();
    double r = std::nearbyint(v);
    // Tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and raises.
    if (r < -32768.0 || r > 32767.0) raiseOverflow();
    return static_cast<short>(r);
}

int clng(double v) {
    if (!std::isfinite(v)) raiseOverflow();
    double r = std::nearbyint(v);
    // A double holds both 32-bit limits exactly, so the comparison itself loses nothing.
    if (r < -2147483648.0 || r > 2147483647.0) raiseOverflow();
    return static_cast<int>(r);
}

}  // namespace platform
