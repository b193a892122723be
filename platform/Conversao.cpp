// Leading-number reading and checked whole-number conversions.
#include "platform/Conversao.h"
#include "platform/Failure.h"

#include <cmath>

namespace platform {

double val(const QString& texto) {
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) s.append(c);
    int i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    QString digits;
    bool point = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) digits.append(c);
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits.append(c);
        } else
            break;
    }
    if (digits.isEmpty() || digits == QLatin1String(".")) return 0.0;
    double v = digits.toDouble();
    return neg ? -v : v;
}

short cint(double v) {
    if (!std::isfinite(v)) raiseOverflow();
    double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0) raiseOverflow();
    return static_cast<short>(r);
}

int clng(double v) {
    if (!std::isfinite(v)) raiseOverflow();
    double r = std::nearbyint(v);
    if (r < -2147483648.0 || r > 2147483647.0) raiseOverflow();
    return static_cast<int>(r);
}

}  // namespace platform
