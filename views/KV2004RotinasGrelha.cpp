// The print-flags text of the list grids.
#include "views/KV2004RotinasGrelha.h"

namespace KV2004RotinasGrelha {

namespace {
constexpr int Comprimento = 40;
constexpr int Opcoes = 25;
}  // namespace

bool ColunaActiva(const QString& texto, int n) {
    if (n < 1 || n > Opcoes) return false;
    return n <= texto.size() && texto.at(n - 1) == QLatin1Char('1');
}

bool DefineColunaActiva(QString& texto, int n, bool valor) {
    // Forty zeros are appended before the second cut, so the text ends at exactly 40 characters:
    // "101" becomes "101" and 37 zeros, and the write below has a character to land on.
    texto = (texto.left(Comprimento) + QString(Comprimento, QLatin1Char('0'))).left(Comprimento);
    if (n < 1 || n > Opcoes) return false;
    texto[n - 1] = valor ? QLatin1Char('1') : QLatin1Char('0');
    return true;
}

}  // namespace KV2004RotinasGrelha
