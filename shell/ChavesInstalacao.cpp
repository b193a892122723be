// The installation's fixed scrambling keys: settings first, else our defaults.
#include "shell/ChavesInstalacao.h"

#include "platform/Settings.h"

namespace ChavesInstalacao {

namespace {

// A key from the settings when it holds letters only, else the default.
QString chave(const QString& nome, const QString& omissao) {
    const QString v = platform::getSetting(nome).toString().trimmed().toLower();
    if (v.isEmpty()) return omissao;
    for (QChar c : v)
        if (c < QLatin1Char('a') || c > QLatin1Char('z')) return omissao;
    return v;
}

}  // namespace

QString ChaveUtilizadores() { return chave(QStringLiteral("ChaveUtilizadores"), QStringLiteral("vqmd")); }

QString ChaveLigacoes() { return chave(QStringLiteral("ChaveLigacoes"), QStringLiteral("kz")); }

int ModuloLigacoes() {
    bool ok = false;
    const int v = platform::getSetting(QStringLiteral("ModuloLigacoes")).toString().trimmed().toInt(&ok);
    return ok && v > 0 && v < 100 ? v : 7;
}

}  // namespace ChavesInstalacao
