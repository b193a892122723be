// Build values derived from the version numbers.
#include "shell/Globais.h"

namespace Globais {

// The digit counts are minimum widths, filled with zeros on the left, and a longer number is never
// cut: (1, 2) gives "2010.1.03", (2, 2) gives "2010.01.03".
QString Versao(int digitosMenor, int digitosRevisao) {
    return QStringLiteral("%1.%2.%3")
        .arg(VersaoMaior)
        .arg(VersaoMenor, digitosMenor, 10, QLatin1Char('0'))
        .arg(VersaoRevisao, digitosRevisao, 10, QLatin1Char('0'));
}

QString TituloAplicacao() { return TituloPrograma + QStringLiteral(" v") + Versao(1, 2); }

QString NomeAplicacao() { return QStringLiteral("Velmora - ") + TituloAplicacao(); }

}  // namespace Globais
