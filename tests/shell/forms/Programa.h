// The program as the form tests start it: the real windows of the start-up loop, with the
// picker, the failure window and the login answered by the test, and recorded services.
#pragma once

#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/frmMain.h"

#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

class Programa : public JanelasArranque, public Principal::Servicos {
public:
    Programa() {
        qputenv("VELMORA_HOME", home.path().toUtf8());
        Principal::Reinicia();
        Principal::Instala(this, this);
        UserFact().Supervisor = false;
        UserFact().CODIGO.clear();
        UserFact().nome.clear();
    }
    ~Programa() override { Principal::Instala(nullptr, nullptr); }

    // Starts the program on a reachable company without a company list.
    frmMain& Arranca() {
        alcancaveis << QStringLiteral("DSN=Empresa");
        instalacao = QStringLiteral("DSN=Empresa");
        Principal::Main();
        return *JanelaPrincipal();
    }

    QTemporaryDir home;
    QString grupo;
    QString instalacao;
    QStringList alcancaveis;
    QQueue<Principal::RespostaEntrada> entradas;
    std::function<bool()> login = [] { return true; };
    QStringList erros;
    int logins = 0;
    bool terminou = false;

    Principal::RespostaEntrada MostraEntrada() override {
        return entradas.isEmpty() ? Principal::RespostaEntrada{true, QString()} : entradas.dequeue();
    }
    void MostraErroLigacao(const QString& texto, const QString&) override { erros << texto; }
    bool MostraLogin() override {
        ++logins;
        return login();
    }

    QString LerLigacao(const QString& palavra) override {
        return palavra == QLatin1String("GRUPO") ? grupo : palavra == QLatin1String("OBDC") ? instalacao : QString();
    }
    QString DesencriptaLigacao(const QString& ligacao) override { return ligacao; }
    bool TestaLigacao(const QString& ligacao, QString&) override { return alcancaveis.contains(ligacao); }
    void LigacaoConfiguracao(const QString&) override {}
    void CarregaConfiguracao() override {}
    void IniciaNomesTabelas() override {}
    void TerminaPrograma() override { terminou = true; }
};

}  // namespace testsupport
