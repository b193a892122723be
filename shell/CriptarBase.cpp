// The steps both text scramblers share.
#include "shell/CriptarBase.h"

#include "platform/Failure.h"
#include "platform/TextFiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace criptar {

// Turns text into numeric codes and scrambles them in steps that can be undone. semear sets the
// generator from the key, fluxo draws from it to XOR the codes, troca swaps positions, and
// empacotar writes the codes as printable characters that desempacotar reads back. Undoing a text
// takes the inverse steps in the opposite order, with the generator seeded again from the same
// key. codigoSeguranca stands apart and computes a control code from digits.
Codigos codigos(const QString& texto) {
    Codigos c;
    c.reserve(texto.size());
    for (QChar ch : texto) {
        int v = platform::windows1252Code(ch);
        c.append(v < 0 ? int('?') : v);
    }
    return c;
}

QString texto(const Codigos& c) {
    QString s;
    s.reserve(c.size());
    for (int v : c) s.append(v >= 0 && v <= 255 ? platform::windows1252Char(v) : QChar(char16_t(v & 0xFFFF)));
    return s;
}

QString apara(const QString& s) {
    int i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

void semear(platform::Lcg& g, const Codigos& chave) {
    g.reseed(g.reset(S0));
    for (int c : chave) {
        float r = g.next();
        float t = static_cast<float>(-static_cast<double>(r) * c);
        g.reseed(g.reset(t));
    }
}

void fluxo(platform::Lcg& g, Codigos& c) {
    for (int& v : c) {
        // n is 0 to 8, so a code uses 2 to 10 draws and each byte depends on all the draws before
        // it: the codes must be taken in order from the first. The largest byte is 13 + 8 × 8 +
        // 169 = 246.
        int n = static_cast<int>(std::floor(static_cast<double>(g.next()) * R));
        double k = K0;
        for (int i = 0; i < n; ++i) k += std::floor(static_cast<double>(g.next()) * R);
        int byte = static_cast<int>(std::floor(k + static_cast<double>(g.next()) * P));
        v ^= byte;
    }
}

void troca(Codigos& c, int s) {
    // With 7 codes and stride 2 this swaps 0 with 6 and 2 with 4, then stops. s must be above 0,
    // or the loop would not end.
    for (int i = 0, j = c.size() - 1; i < j; i += s, j -= s) std::swap(c[i], c[j]);
}

QString empacotar(const Codigos& c) {
    QString s;
    s.reserve(c.size() + (c.size() + 2) / 3);
    for (int g = 0; g < c.size(); g += 3) {
        int h = 0;
        static const int peso[3] = {16, 4, 1};
        for (int i = 0; i < 3 && g + i < c.size(); ++i) {
            s.append(QChar(char16_t(A + c[g + i] % 64)));
            // The high bits of up to three codes share one character: 65, 200 and 10 give h = 16 +
            // 12 + 0 = 28. Codes must lie in 0-255.
            h += peso[i] * (c[g + i] / 64);
        }
        s.append(QChar(char16_t(A + h)));
    }
    std::reverse(s.begin(), s.end());
    return s;
}

bool desempacotar(const QString& packed, Codigos& out) {
    // A character outside the code page stays -1, so that it fails the unpacking.
    Codigos s;
    s.reserve(packed.size());
    for (QChar ch : packed) s.append(platform::windows1252Code(ch));
    std::reverse(s.begin(), s.end());
    const int L = s.size();
    const int m = L - (L - 1) / 4 - 1;
    out.clear();
    out.reserve(m);
    int pos = 0;  // 0-based index of the next character, skipping every fourth
    int h = 0;
    for (int k = 0; k < m; ++k) {
        const int g = k / 3, i = k % 3;
        if (i == 0) {
            // A short last group has its high bits in the final character: 6 characters hold 4
            // codes, and the fourth code finds its high bits at index 5, not 7.
            int at = 4 * (g + 1) - 1;
            h = s[at < L ? at : L - 1] - A;
        }
        if (pos % 4 == 3) ++pos;
        int low = s[pos++] - A;
        int q = i == 0 ? (h / 16) % 4 : i == 1 ? (h / 4) % 4 : h % 4;
        if (low < 0 || q < 0) return false;
        out.append((q * 64) | low);
    }
    return true;
}

QString codigoSeguranca(const QString& v) {
    long long valor = 0;
    valorDigitos(v, valor);
    long long d = 0;
    valorDigitos(v.right(2), d);
    double x = std::floor(static_cast<double>(valor) * static_cast<double>(d));
    if (x > 2147483647.0) {
        x = std::floor(static_cast<double>(valor) / D * static_cast<double>(d));
        if (x > 2147483647.0) platform::raiseOverflow();
    }
    // For "1234567" the product is 1234567 × 67 = 82715989, the remainder 717383 and the result
    // "717383-567".
    long long r = static_cast<long long>(x) % M;
    return QStringLiteral("%1-%2").arg(r, 6, 10, QLatin1Char('0')).arg(v.right(3));
}

bool valorDigitos(const QString& s, long long& v) {
    v = 0;
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = v * 10 + (c.unicode() - '0');
        // The limit of 15 digits keeps the next multiplication by ten within a long long.
        if (v > 999999999999999LL) return false;
    }
    return true;
}

}  // namespace criptar
