// The lenient reading of the number at the start of a text, as the original platform's Val.
#pragma once

#include "platform/Failure.h"

#include <QString>
#include <cmath>

namespace platform {

// Blanks, tabs and line breaks are skipped wherever they stand; then an optional sign, digits
// and one "."; the reading stops at the first other character. A text without a number reads 0.
inline double Val(const QString& texto) {
    QString n;
    bool ponto = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) continue;
        if (n.isEmpty() && (c == QLatin1Char('-') || c == QLatin1Char('+'))) n += c;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) n += c;
        else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            n += c;
        } else break;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

// A reading rounded to a 16-bit or 32-bit whole number, halves to the even neighbour; raises
// overflow when it does not fit.
inline short ValInteger(const QString& texto) {
    const double v = std::nearbyint(Val(texto));
    if (!(std::fabs(v) < 1e18)) raiseOverflow();
    return toInteger16(static_cast<long long>(v));
}
inline int ValLong(const QString& texto) {
    const double v = std::nearbyint(Val(texto));
    if (!(std::fabs(v) < 1e18)) raiseOverflow();
    return toLong32(static_cast<long long>(v));
}

}  // namespace platform
