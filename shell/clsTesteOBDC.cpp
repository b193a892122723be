// The connection test: opens and closes a connection, and says how it went.
#include "shell/clsTesteOBDC.h"

#include "platform/Db.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"

bool clsTesteOBDC::Connect(const QString& sConnect) {
    try {
        platform::Connection cn;
        cn.open(sConnect, Globais::TempoLigacao, Globais::TempoComando);
        cn.close();
        MsgErro = QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO");
        return true;
    } catch (...) {
        MsgErro = QStringLiteral("LIGAÇÃO ESTABELECIDA N/ESTABELECIDA") + QChar(13) + KV2004RotinasBase::OcultaSenha(sConnect);
        return false;
    }
}
