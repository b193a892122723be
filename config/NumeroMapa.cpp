// The report sequence number shared by the company configuration and the document manager's.
#include "config/NumeroMapa.h"

#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"

#include <limits>

namespace config {

namespace {
// Bounds the redraws, so that a value the update can never match ends as a failure.
constexpr int kTentativas = 50;
}  // namespace

int SorteiaNumMapa(platform::Connection& cn, const QString& tabela, const std::function<void()>& entreLeituraEGravacao) {
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        const auto linha = cn.selectOne(QStringLiteral("SELECT NumMapa FROM ") + tabela + QStringLiteral(" WHERE IdConf = 1"));
        if (!linha) return 1;
        const bool nulo = linha->isNull(QStringLiteral("NumMapa"));
        const QString lido = linha->text(QStringLiteral("NumMapa"));
        const int n = platform::clng(platform::val(lido));
        if (n == std::numeric_limits<int>::max()) platform::raiseOverflow();
        if (entreLeituraEGravacao) entreLeituraEGravacao();

        // The old value is compared as it was stored (text or number), so the test holds
        // whatever type the column has.
        const QString antigo = nulo ? QStringLiteral("NumMapa IS NULL")
                                    : QStringLiteral("NumMapa = ") + KV2004RotinasBase::TextoSQL(lido);
        const long long alteradas =
            cn.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET NumMapa = ") + QString::number(n + 1) +
                       QStringLiteral(" WHERE IdConf = 1 AND ") + antigo);
        if (alteradas > 0) return n + 1;
    }
    throw platform::Failure(platform::ErrDbStatement, QStringLiteral("NumMapa mudou em todas as tentativas"));
}

void MostraFalhaNumMapa() {
    shell::presenter().MsgBox(QStringLiteral("Número sequêncial da Listagem incorrecto.") + QChar(13) +
                                  QStringLiteral("Contacte o seu revendedor ou os n/ serviços técnicos."),
                              shell::vbCritical, QStringLiteral("Emissão de Mapas"));
}

}  // namespace config
