// Build values derived from the version numbers.
#include "shell/Globais.h"

namespace Globais {

QString TituloAplicacao() {
    return QStringLiteral("%1 v%2.%3.%4").arg(TituloPrograma).arg(VersaoMaior).arg(VersaoMenor).arg(VersaoRevisao, 2, 10, QLatin1Char('0'));
}

QString NomeAplicacao() { return QStringLiteral("Velmora - ") + TituloAplicacao(); }

}  // namespace Globais
