// The real windows and services of the start-up loop.
#include "shell/forms/Arranque.h"

#include "config/ConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Ligacao.h"
#include "shell/clsTesteOBDC.h"
#include "shell/forms/Frm2004Entrada.h"
#include "shell/forms/frm2004Erro.h"
#include "shell/forms/frmMain.h"

#include <QLabel>
#include <cstdio>
#include <cstdlib>

namespace {
// Connects the start-up loop to the real windows and services. JanelasArranque creates and owns
// the main window, then reaches it through frmMain::instancia() and skips the window work when
// that gives null. ServicosArranque forwards to the connection routines, the connection test and
// the shared configuration. The login is a borrowed pointer in a file-level variable, so
// setDialogoLogin has to run before MostraLogin can admit a user.
DialogoLogin* gLogin = nullptr;
}

DialogoLogin* dialogoLogin() { return gLogin; }
void setDialogoLogin(DialogoLogin* d) { gLogin = d; }

// Constructor and destructor are defined here because the header only forward-declares frmMain,
// and unique_ptr needs the complete type to delete it.
JanelasArranque::JanelasArranque() = default;
JanelasArranque::~JanelasArranque() = default;

void JanelasArranque::MostraJanelaPrincipal() {
    // The window is made once and kept, but MDIForm_Load runs again on every call, before the
    // window is shown.
    if (!main_) main_ = std::make_unique<frmMain>();
    main_->MDIForm_Load();
    main_->show();
}

void JanelasArranque::RePaintLogo() {
    if (frmMain* m = frmMain::instancia()) m->RePaintLogo();
}

void JanelasArranque::EsqueceSessao() {
    ConfigBase& cfg = Config();
    cfg.DesignacaoEmpresa.clear();
    cfg.ContribuinteEmpresa.clear();
    cfg.EnderecoEmpresa.clear();
    cfg.CPostalEmpresa.clear();
    cfg.MoedaBaseEmpresa = 0;
    cfg.Sinalizacao.clear();
    // The configuration above is cleared even without a main window; only the display depends on
    // one.
    if (frmMain* m = frmMain::instancia()) {
        m->MostraEuro(false);
        m->Panels[0]->clear();
    }
}

void JanelasArranque::MostraMenusSupervisor(bool visivel) {
    if (frmMain* m = frmMain::instancia()) {
        m->mnuCfgFiles->setVisible(visivel);
        m->mnuSpConfigurar->setVisible(visivel);
    }
}

void JanelasArranque::RefazerMenuListagens() {
    if (frmMain* m = frmMain::instancia()) m->RefazerMenuListagens();
}

void JanelasArranque::ConfiguraListagens() {
    if (frmMain* m = frmMain::instancia()) m->ConfiguraListagens();
}

Principal::RespostaEntrada JanelasArranque::MostraEntrada() {
    Frm2004Entrada d(frmMain::instancia());
    // The result of exec is not used: bSaida tells giving up from choosing. The connection is read
    // from a static member, which the picker's cancel handler leaves as it was.
    d.exec();
    return {d.bSaida, Frm2004Entrada::myOBDC};
}

void JanelasArranque::MostraErroLigacao(const QString& textoLigacao, const QString& motivo) {
    frm2004Erro d;
    d.lblOBDC->setText(textoLigacao);
    d.setMotivo(motivo);
    d.exec();
}

bool JanelasArranque::MostraLogin() {
    if (!gLogin) return false;
    return gLogin->MostraLogin(frmMain::instancia());
}

QString ServicosArranque::LerLigacao(const QString& palavraChave) { return KV2004RotinasBase::LerLigacao(palavraChave); }
QString ServicosArranque::ProblemaLigacao(const QString& palavraChave) { return KV2004RotinasBase::ProblemaLigacao(palavraChave); }

QString ServicosArranque::DesencriptaLigacao(const QString& ligacao) { return KV2004RotinasBase::DesencriptaLigacao(ligacao); }
QString ServicosArranque::ProblemaSenha(const QString& ligacao, const QString& origem) {
    return KV2004RotinasBase::ProblemaSenhaLigacao(ligacao, origem);
}

bool ServicosArranque::TestaLigacao(const QString& ligacao, QString& motivo) {
    clsTesteOBDC teste;
    const bool ok = teste.Connect(ligacao);
    motivo = teste.Motivo;
    return ok;
}

void ServicosArranque::LigacaoConfiguracao(const QString& ligacao) { Config().AdoConnection = ligacao; }

void ServicosArranque::CarregaConfiguracao() {
    Config().setCfgLista(&ListaCfg());
    Config().LoadConfig();
}

void ServicosArranque::IniciaNomesTabelas() { Fact2004Rotinas::IniciaNomesTabelas(); }

void ServicosArranque::TerminaPrograma() {
    // At once: no window event, unload handler or static destructor runs. The settings store
    // is synced on every write, so nothing is lost that was saved.
    std::fflush(nullptr);
    // _Exit does not flush the C streams, hence the fflush before it, where nullptr stands for all
    // open output streams.
    std::_Exit(0);
}
