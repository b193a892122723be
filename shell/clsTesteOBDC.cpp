// The connection test: opens and closes a connection, and says how it went.
#include "shell/clsTesteOBDC.h"

#include "platform/Db.h"

namespace {

// The string with the value of its PWD item hidden, so that the outcome can be shown.
QString semSenha(const QString& s) {
    static const QString chave = QStringLiteral("PWD=");
    QString out = s;
    int p = out.indexOf(chave, 0, Qt::CaseInsensitive);
    while (p >= 0) {
        const int inicio = p + chave.size();
        int fim;
        if (inicio < out.size() && out.at(inicio) == QLatin1Char('{')) {
            fim = out.indexOf(QLatin1Char('}'), inicio);
            fim = fim < 0 ? out.size() : fim + 1;
        } else {
            fim = out.indexOf(QLatin1Char(';'), inicio);
            if (fim < 0) fim = out.size();
        }
        int seguinte = fim;
        if (fim > inicio) {
            out.replace(inicio, fim - inicio, QStringLiteral("****"));
            seguinte = inicio + 4;
        }
        p = out.indexOf(chave, seguinte, Qt::CaseInsensitive);
    }
    return out;
}

}  // namespace

bool clsTesteOBDC::Connect(const QString& sConnect) {
    try {
        platform::Connection cn;
        cn.open(sConnect);
        cn.close();
        MsgErro = QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO");
        return true;
    } catch (...) {
        MsgErro = QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA") + QChar(13) + semSenha(sConnect);
        return false;
    }
}
