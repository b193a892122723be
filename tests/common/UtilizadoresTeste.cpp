// Users for login tests through the set-up command, and an untrimmed scrambled text.
#include "common/UtilizadoresTeste.h"

#include "platform/Lcg.h"
#include "shell/CriptarBase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

namespace testsupport {

// Writes a user by running the admin program as a child process, and separately scrambles a text
// in memory with the criptar steps.
void adicionaUtilizador(const QString& ligacao, const QString& codigo, const QString& nome, const QString& nivel,
                        const QString& senha) {
    const QString admin = QStringLiteral(VELMORA_ADMIN_EXE);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password sits in the child's environment; the argument list carries just the variable's
    // name.
    env.insert(QStringLiteral("VELMORA_TESTE_SENHA"), senha);
    p.setProcessEnvironment(env);
    p.start(admin, {QStringLiteral("utilizador"), ligacao, codigo, nome, nivel, QStringLiteral("--senha-env"),
                    QStringLiteral("VELMORA_TESTE_SENHA")});
    // A program that could not start also makes waitForFinished answer false, so it raises here
    // too.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("velmora-admin utilizador falhou: " + p.readAllStandardError()).toStdString());
}

QString encriptaSemAparar(const QString& texto, const QString& chave) {
    using namespace criptar;
    platform::Lcg g;
    semear(g, codigos(chave.trimmed().toLower()));
    Codigos c = codigos(texto);
    long long soma = 0;
    for (int i = 0; i < c.size(); ++i) soma += static_cast<long long>(i + 1) * c[i];
    const QString digitos = QString::number(soma);
    // The position-weighted sum is appended as exactly six characters: codes 10 and 20 give 1*10 +
    // 2*20 = 50, padded on the left with four blanks; a longer sum keeps its first six digits.
    c += codigos(digitos.size() > 6 ? digitos.left(6) : digitos.rightJustified(6, QLatin1Char(' ')));
    troca(c, 2);
    fluxo(g, c);
    return empacotar(c);
}

}  // namespace testsupport
