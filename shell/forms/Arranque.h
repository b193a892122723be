// The real windows and services of the start-up loop: the main window, the company picker,
// the connection-failure window, the login, the connection test and the configuration load.
#pragma once

#include "shell/Principal.h"

#include <memory>

class QWidget;
class frmMain;

// The login as the start-up loop sees it: shown modally, owned by the main window; answers
// its Ok flag (true when a user was admitted). It changes the main window's caption and euro
// picture through shell::janelaPrincipal().
class DialogoLogin {
public:
    virtual ~DialogoLogin() = default;
    virtual bool MostraLogin(QWidget* dono) = 0;
};

// The installed login, or nullptr.
DialogoLogin* dialogoLogin();
// Installs d (not owned); nullptr removes it.
void setDialogoLogin(DialogoLogin* d);

class JanelasArranque : public Principal::Janelas {
public:
    JanelasArranque();
    ~JanelasArranque() override;

    void MostraJanelaPrincipal() override;
    void RePaintLogo() override;
    void EsqueceSessao() override;
    void MostraMenusSupervisor(bool visivel) override;
    void RefazerMenuListagens() override;
    void ConfiguraListagens() override;
    Principal::RespostaEntrada MostraEntrada() override;
    void MostraErroLigacao(const QString& textoLigacao, const QString& motivo) override;
    // Without an installed login nobody is admitted.
    bool MostraLogin() override;

    // The main window made by MostraJanelaPrincipal (owned here), or nullptr.
    frmMain* JanelaPrincipal() const { return main_.get(); }

private:
    std::unique_ptr<frmMain> main_;
};

class ServicosArranque : public Principal::Servicos {
public:
    QString LerLigacao(const QString& palavraChave) override;
    QString ProblemaLigacao(const QString& palavraChave) override;
    QString DesencriptaLigacao(const QString& ligacao) override;
    QString ProblemaSenha(const QString& ligacao, const QString& origem) override;
    bool TestaLigacao(const QString& ligacao, QString& motivo) override;
    void LigacaoConfiguracao(const QString& ligacao) override;
    void CarregaConfiguracao() override;
    void IniciaNomesTabelas() override;
    void TerminaPrograma() override;
};
