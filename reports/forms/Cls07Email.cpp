// The mail object: address lists, the account, the dialogs and the SMTP send.
#include "reports/forms/Cls07Email.h"

#include "platform/TextFiles.h"
#include "reports/forms/ContaEmail.h"
#include "reports/forms/frm07EmailCompor.h"
#include "reports/forms/frm07EmailConfirmar.h"
#include "reports/forms/frm07EmailLogon.h"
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
    return TipoMail == 0 ? EnviarCompondo(m) : EnviarConfirmando(m);
}

bool Cls07Email::EnviarCompondo(platform::MensagemSmtp m) { return Enviar(m, true); }

bool Cls07Email::EnviarConfirmando(platform::MensagemSmtp m) { return Enviar(m, false); }

bool Cls07Email::Enviar(const platform::MensagemSmtp& inicial, bool compor) {
    const QString prefixo = compor ? PrefixoCompor : PrefixoConfirmar;
    platform::ContaSmtp conta = ContaEmail::Ler(MapiProfile);
    platform::MensagemSmtp m = inicial;

    // What can be told before anything is shown: a hostile field, no account, a missing file.
    // The recipients may still be typed in the message window.
    const platform::ResultadoSmtp antes = platform::verificaEnvio(conta, m, !compor);
    if (!antes.ok()) return Falha(prefixo, antes.descricao, {});

    QWidget* dono = frmMain::instancia();
    if (!conta.utilizador.isEmpty()) {
        conta.senha = MapiSenha;
        if (conta.senha.isEmpty()) conta.senha = ContaEmail::SenhaGuardada(MapiProfile, conta);
        if (conta.senha.isEmpty()) {
            frm07EmailLogon logon(dono);
            logon.Preencher(conta.servidor, conta.utilizador);
            if (logon.exec() != QDialog::Accepted) {
                userCancel_ = true;
                return false;
            }
            conta.senha = logon.Senha();
            ContaEmail::GuardaSenha(MapiProfile, conta, conta.senha);
        }
    }

    if (compor) {
        frm07EmailCompor janela(dono);
        janela.Preencher(m.para, m.cc, m.bcc, m.assunto, m.texto, m.anexos);
        if (janela.exec() != QDialog::Accepted) {
            userCancel_ = true;
            return false;
        }
        m.para = janela.Para();
        m.cc = janela.Cc();
        m.bcc = janela.Bcc();
        m.assunto = janela.Assunto();
        m.texto = janela.Texto();
    } else {
        frm07EmailConfirmar confirmar(dono);
        confirmar.Preencher(m.para, m.cc, m.bcc, m.assunto, m.anexos);
        if (confirmar.exec() != QDialog::Accepted) {
            userCancel_ = true;
            return false;
        }
    }

    const platform::ResultadoSmtp r = platform::enviarSmtp(conta, m);
    // A password the server refused is asked again on the next send.
    if (r.falha == platform::ResultadoSmtp::LoginRecusado) ContaEmail::EsqueceSenha(MapiProfile, conta);
    if (!r.ok()) return Falha(prefixo, r.descricao, conta.senha);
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
