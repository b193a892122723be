// The session and the death of a child program of the fault tests.
#include "common/SessaoFilho.h"

#include "app/TabelasEmpresa.h"
#include "config/ConfigBase.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

void iniciaSessaoFilho(const QString& ligacao, const QString& contribuinte) {
    registaTabelasEmpresa();
    Fact2004Rotinas::IniciaNomesTabelas();
    Globais::LigacaoEmpresa = ligacao;
    Config().ContribuinteEmpresa = contribuinte;
    UserFact().CODIGO = QStringLiteral("OPERADOR");
}

void morreFilho(const QByteArray& ponto) {
    std::printf("MORTO %s\n", ponto.constData());
    std::fflush(stdout);
    std::raise(SIGKILL);
    std::abort();
}

}  // namespace testsupport
