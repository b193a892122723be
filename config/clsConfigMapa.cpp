// Print models from table Modelos.
#include "config/clsConfigMapa.h"

#include "platform/Conversao.h"
#include "shell/GrelhaLogo.h"
#include "shell/KV2004RotinasBase.h"

// Looks a print model up by its trimmed code and copies its row into the members: the margins,
// then the kind, and last the grid layout, which is handed on only when the kind is above 0. Each
// member changes as soon as its column converts, so a false answer can leave the new margins
// beside the old kind.
bool clsConfigMapa::LoadMapa(const QString& Mapa, platform::Connection& AdoCn) {
    if (!AdoCn.isOpen()) return false;
    try {
        const auto rs = AdoCn.selectOne(QStringLiteral("SELECT * FROM Modelos WHERE CodModelo = ") +
                                        KV2004RotinasBase::TextoSQL(Mapa.trimmed()) + QStringLiteral(" "));
        if (!rs) return false;
        // The column's text passes through the money conversion before it becomes a float.
        const auto margem = [&](const char* coluna) {
            return static_cast<float>(KV2004RotinasBase::TextoParaValor(rs->text(QString::fromLatin1(coluna))).toDouble());
        };
        BottomMargin = margem("MInfModelo");
        TopMargin = margem("MTopModelo");
        LeftMargin = margem("MEsqModelo");
        RightMargin = margem("MDirModelo");
        TipoMapa = platform::cint(platform::val(rs->text(QStringLiteral("TipoModelo"))));
        if (TipoMapa > 0) shell::CarregaLayoutGrelhaLogo(rs->text(QStringLiteral("ConfModelo")).trimmed());
        return true;
    } catch (...) {
        // The grid's loader is outside this library: whatever it raises ends the load as a failure.
        return false;
    }
}
