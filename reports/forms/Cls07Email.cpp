// The mail object: address lists, the account, the dialogs and the SMTP send.
#include "reports/forms/Cls07Email.h"

#include "platform/TextFiles.h"
#include "reports/forms/ContaEmail.h"
#include "reports/forms/EnvioCorreio.h"
#include "reports/forms/frm07EmailCompor.h"
#include "reports/forms/frm07EmailConta.h"
#include "reports/forms/frm07EmailConfirmar.h"
#include "reports/forms/frm07EmailLogon.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/frmMain.h"

#include <QFile>

namespace {

const QString PrefixoCompor = QStringLiteral("(M-002)ENVIO MAIL:");
const QString PrefixoConfirmar = QStringLiteral("(M-001)ENVIO MAIL:");

}  // namespace

Cls07Email::Cls07Email() { Iniciar(); }

void Cls07Email::Iniciar() {
    ListaPara.clear();
    ListaCc.clear();
    ListaBcc.clear();
    Mensagem.clear();
    MapiSenha.clear();
    MapiProfile.clear();
    userCancel_ = false;
    rascunho_.reset();
}

QStringList* Cls07Email::Lista(int Index) {
    switch (Index) {
    case 0: return &ListaPara;
    case 1: return &ListaCc;
    case 2: return &ListaBcc;
    default: return nullptr;
    }
}

const QStringList* Cls07Email::Lista(int Index) const { return const_cast<Cls07Email*>(this)->Lista(Index); }

int Cls07Email::AdressCount(int Index) const {
    const QStringList* l = Lista(Index);
    return l ? static_cast<int>(l->size()) : 0;
}

bool Cls07Email::AddAdress(int Index, const QString& Adress) {
    if (QStringList* l = Lista(Index)) l->append(Adress);
    return true;
}

QString Cls07Email::GetAdress(int Index, int Item) const {
    const QStringList* l = Lista(Index);
    if (!l || Item < 1 || Item > l->size()) return {};
    return l->at(Item - 1);
}

bool Cls07Email::EnviarDocumentoMail(const QString& Assunto, const QString& Notas, QString& AttachFile, QString& AttachFile1) {
    userCancel_ = false;
    platform::MensagemSmtp m;
    m.para = ListaPara;
    m.cc = ListaCc;
    m.bcc = ListaBcc;
    m.assunto = Assunto;
    m.texto = Notas;
    for (const QString* a : {&AttachFile, &AttachFile1})
        if (!a->trimmed().isEmpty()) m.anexos << *a;
    return TipoMail == 0 ? EnviarCompondo(m, Assunto, Notas) : EnviarConfirmando(m);
}

bool Cls07Email::EnviarCompondo(platform::MensagemSmtp m, const QString& Assunto, const QString& Notas) {
    return Enviar(m, true, Assunto, Notas);
}

bool Cls07Email::EnviarConfirmando(platform::MensagemSmtp m) { return Enviar(m, false, m.assunto, m.texto); }

namespace {

// The failures the account dialog can mend.
bool falhaDaConta(platform::ResultadoSmtp::Falha f) {
    return f == platform::ResultadoSmtp::SemServidor || f == platform::ResultadoSmtp::SemRemetente ||
           f == platform::ResultadoSmtp::SemCifra;
}

bool mesmaLigacao(const platform::ContaSmtp& a, const platform::ContaSmtp& b) {
    return a.servidor == b.servidor && a.porta == b.porta && a.seguranca == b.seguranca && a.utilizador == b.utilizador;
}

}  // namespace

bool Cls07Email::PedeSenha(platform::ContaSmtp& conta, QWidget* dono) {
    conta.senha.clear();
    if (conta.utilizador.isEmpty()) return true;
    conta.senha = MapiSenha;
    if (conta.senha.isEmpty()) conta.senha = ContaEmail::SenhaGuardada(MapiProfile, conta);
    if (!conta.senha.isEmpty()) return true;
    frm07EmailLogon logon(dono);
    logon.Preencher(conta.servidor, conta.utilizador);
    if (logon.exec() != QDialog::Accepted) return false;
    conta.senha = logon.Senha();
    ContaEmail::GuardaSenha(MapiProfile, conta, conta.senha);
    return true;
}

bool Cls07Email::Enviar(const platform::MensagemSmtp& inicial, bool compor, const QString& assuntoDado, const QString& textoDado) {
    const QString prefixo = compor ? PrefixoCompor : PrefixoConfirmar;
    platform::ContaSmtp conta = ContaEmail::Ler(MapiProfile);
    platform::MensagemSmtp m = inicial;
    QWidget* dono = frmMain::instancia();

    // What can be told before anything is shown: a hostile field or address, no account, a
    // missing file. The recipients may still be typed in the message window. An account not
    // set up (or one that would send a password in clear) can be set up here and the send go on.
    platform::ResultadoSmtp antes = ContaEmail::Verifica(MapiProfile, conta, m, !compor);
    if (falhaDaConta(antes.falha) &&
        KV2004RotinasBase::MostraInfo(antes.descricao + QStringLiteral("\n\nConfigurar a conta de correio agora?"),
                                      QStringLiteral("Velmora"), 3, 0, nullptr) &&
        frm07EmailConta::Configurar(dono, MapiProfile)) {
        conta = ContaEmail::Ler(MapiProfile);
        antes = ContaEmail::Verifica(MapiProfile, conta, m, !compor);
    }
    if (!antes.ok()) return Falha(prefixo, antes.descricao, {});

    if (!PedeSenha(conta, dono)) {
        userCancel_ = true;
        return false;
    }

    if (compor) {
        frm07EmailCompor janela(dono);
        janela.Perfil = MapiProfile;
        // The same message again after a failure: what the user typed for it, to send or mend.
        const bool mesma = rascunho_ && rascunho_->assuntoDado == assuntoDado && rascunho_->textoDado == textoDado;
        janela.Preencher(m.para, m.cc, m.bcc, mesma ? rascunho_->assunto : m.assunto, mesma ? rascunho_->texto : m.texto,
                         m.anexos);
        if (janela.exec() != QDialog::Accepted) {
            userCancel_ = true;
            return false;
        }
        m.para = janela.Para();
        m.cc = janela.Cc();
        m.bcc = janela.Bcc();
        m.assunto = janela.Assunto();
        m.texto = janela.Texto();
        // What the user typed stays with the object until the message leaves: a send that fails
        // is tried again with it.
        ListaPara = m.para;
        ListaCc = m.cc;
        ListaBcc = m.bcc;
        rascunho_ = Rascunho{assuntoDado, textoDado, m.assunto, m.texto};
        // The account may have been changed from the message window.
        const platform::ContaSmtp agora = ContaEmail::Ler(MapiProfile);
        if (!mesmaLigacao(agora, conta) || agora.remetente != conta.remetente || agora.tempoEspera != conta.tempoEspera ||
            agora.permitirSemCifra != conta.permitirSemCifra) {
            const bool outraLigacao = !mesmaLigacao(agora, conta);
            const QString senha = conta.senha;
            conta = agora;
            conta.senha = senha;
            if (outraLigacao && !PedeSenha(conta, dono)) {
                userCancel_ = true;
                return false;
            }
        }
    } else {
        frm07EmailConfirmar confirmar(dono);
        confirmar.Preencher(m.para, m.cc, m.bcc, m.assunto, m.anexos);
        if (confirmar.exec() != QDialog::Accepted) {
            userCancel_ = true;
            return false;
        }
    }

    // The send runs on a worker thread: the windows stay painted and "Cancelar" stops it.
    const platform::ResultadoSmtp r = reports::forms::EmSegundoPlano(
        dono, QStringLiteral("A enviar a mensagem pelo servidor %1...").arg(conta.servidor),
        [conta, m](platform::ControloEnvio* controlo) { return platform::enviarSmtp(conta, m, controlo); });
    if (r.falha == platform::ResultadoSmtp::Cancelado) {
        userCancel_ = true;
        return false;
    }
    // A password the server refused is asked again on the next send.
    if (r.falha == platform::ResultadoSmtp::LoginRecusado) ContaEmail::EsqueceSenha(MapiProfile, conta);
    if (!r.ok()) return Falha(prefixo, r.descricao, conta.senha);
    rascunho_.reset();
    return true;
}

bool Cls07Email::Falha(const QString& prefixo, QString descricao, const QString& senha) {
    if (!senha.isEmpty()) descricao.replace(senha, QStringLiteral("****"));
    Mensagem = prefixo + descricao;
    return false;
}

QString Cls07Email::LerFicheiroTexto() {
    QStringList linhas;
    if (!platform::readLines(platform::inProgramFolder(FicheiroTexto), linhas)) return {};
    QString r;
    for (const QString& l : linhas) r += l + QStringLiteral("\r\n");
    return r;
}
