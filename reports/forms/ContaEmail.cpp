// Reading the mail account from the settings store; the in-memory passwords.
#include "reports/forms/ContaEmail.h"

#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <algorithm>
#include <map>

namespace ContaEmail {

namespace {

// Typed passwords by profile, server and user; never written anywhere.
std::map<QString, QString>& senhas() {
    // Built on the first call and shared by the functions below that keep, find and forget
    // passwords. No lock guards it, so they must all be called from one thread.
    static std::map<QString, QString> s;
    return s;
}

// The zero character keeps neighbouring parts from running together: without it, profile "a" with
// server "bc" and profile "ab" with server "c" would share a password. The server is lowercased
// because host names ignore case; the user is compared exactly as written. A changed port is
// another account, so its password is not found.
QString chaveSenha(const QString& perfil, const platform::ContaSmtp& c) {
    return perfil.trimmed() + QChar(0) + c.servidor.trimmed().toLower() + QChar(0) + QString::number(c.porta) + QChar(0) +
           c.utilizador;
}

}  // namespace

platform::SegurancaSmtp Seguranca(const QString& texto) {
    // Only an explicit choice goes without encryption; blank is STARTTLS when the server offers
    // it, and unknown text is STARTTLS required.
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return platform::SegurancaSmtp::Automatica;
    // The text is already trimmed and in capitals here, so " tls " gives Tls. "STARTTLS", "1" and
    // a misspelling such as "TSL" all fall through to the last return, so a typing error cannot
    // turn encryption off.
    if (t == QLatin1String("NENHUMA") || t == QLatin1String("0")) return platform::SegurancaSmtp::Nenhuma;
    if (t == QLatin1String("TLS") || t == QLatin1String("SSL") || t == QLatin1String("2")) return platform::SegurancaSmtp::Tls;
    return platform::SegurancaSmtp::StartTls;
}

// Each text must read back through Seguranca as the same value, which is why Automatica is written
// as blank and not as a word: a word unknown there would come back as StartTls.
QString TextoSeguranca(platform::SegurancaSmtp s) {
    switch (s) {
    case platform::SegurancaSmtp::StartTls: return QStringLiteral("STARTTLS");
    case platform::SegurancaSmtp::Tls: return QStringLiteral("TLS");
    case platform::SegurancaSmtp::Automatica: return QString();
    case platform::SegurancaSmtp::Nenhuma: break;
    }
    return QStringLiteral("NENHUMA");
}

// Profile "Filial" with "MailPorta" gives "Filial/MailPorta"; a profile of blanks only gives plain
// "MailPorta", the installation's own account.
QString Chave(const QString& perfil, const QString& chave) {
    const QString p = perfil.trimmed();
    return p.isEmpty() ? chave : p + QLatin1Char('/') + chave;
}

platform::ContaSmtp Ler(const QString& perfil) {
    platform::ContaSmtp c;
    c.servidor = platform::getSetting(Chave(perfil, ChaveServidor)).toString().trimmed();
    // Blank and unreadable text both become 0 here, so "25a" looks like a blank port in the
    // account. That is why definicaoInvalida reads the stored text again.
    c.porta = platform::getSetting(Chave(perfil, ChavePorta)).toString().trimmed().toInt();
    c.seguranca = Seguranca(platform::getSetting(Chave(perfil, ChaveSeguranca)).toString());
    c.utilizador = platform::getSetting(Chave(perfil, ChaveUtilizador)).toString().trimmed();
    c.remetente = platform::getSetting(Chave(perfil, ChaveRemetente)).toString().trimmed();
    if (c.remetente.isEmpty()) c.remetente = UserFact().Email.trimmed();
    // Only "1" permits it; "true", "sim" or a blank count as no.
    c.permitirSemCifra = platform::getSetting(Chave(perfil, ChavePermitirSemCifra)).toString().trimmed() == QLatin1String("1");
    // A blank security where a password is sent and may not go in clear: STARTTLS required.
    if (c.seguranca == platform::SegurancaSmtp::Automatica && !c.utilizador.isEmpty() && !c.permitirSemCifra)
        c.seguranca = platform::SegurancaSmtp::StartTls;
    // The mail has a time of its own: a silent server is given up after it, whatever the
    // database's time-outs; a large attachment that keeps moving is not cut short.
    bool numero = false;
    // "90" gives 90 seconds; a blank, "-5" or "1m" gives TempoMailDefeito, 60.
    const int tempo = platform::getSetting(Chave(perfil, ChaveTempo)).toString().trimmed().toInt(&numero);
    c.tempoEspera = numero && tempo > 0 ? tempo : TempoMailDefeito;
    // With a wait of 60, a session value of 15 gives 15 and one of 90 gives 60; a session value of
    // 0 or less is ignored and the wait itself is used.
    c.tempoLigacao = Globais::TempoLigacao > 0 ? std::min(Globais::TempoLigacao, c.tempoEspera) : c.tempoEspera;
    c.tempoTotal = 0;
    return c;
}

namespace {

// The first stored key of a profile that no account can use, as the failure of a send.
platform::ResultadoSmtp definicaoInvalida(const QString& perfil) {
    // Returned untouched when nothing is wrong, which Verifica reads as ok(). The checks run port,
    // server, sender, and the first failure ends them, so one message names one setting.
    platform::ResultadoSmtp r;
    const QString chavePorta = Chave(perfil, ChavePorta);
    const QString porta = platform::getSetting(chavePorta).toString().trimmed();
    bool numero = false;
    const int valor = porta.toInt(&numero);
    // A blank port passes, as it stands for the usual one; "0", "70000" and "25a" are refused.
    if (!porta.isEmpty() && (!numero || valor < 1 || valor > 65535)) {
        r.falha = platform::ResultadoSmtp::SemServidor;
        // The two-argument arg() fills both places in one pass, so a "%1" inside the stored text
        // is shown as it is. The text is cut to 40 characters to keep the message short.
        r.descricao = QStringLiteral("Porta do servidor de correio inválida na definição %1: \"%2\". Indique na conta de correio "
                                     "uma porta de 1 a 65535, ou nenhuma para a habitual.")
                          .arg(chavePorta, porta.left(40));
        return r;
    }
    const QString chaveServidor = Chave(perfil, ChaveServidor);
    const QString servidor = platform::getSetting(chaveServidor).toString().trimmed();
    constexpr int maximoServidor = 253;  // a host name's length
    if (servidor.size() > maximoServidor) {
        r.falha = platform::ResultadoSmtp::SemServidor;
        r.descricao = QStringLiteral("Servidor de correio inválido na definição %1: um nome de %2 caracteres (\"%3...\"); um "
                                     "nome de servidor tem no máximo %4.")
                          .arg(chaveServidor)
                          .arg(servidor.size())
                          .arg(servidor.left(40))
                          .arg(maximoServidor);
        return r;
    }
    const QString chaveRemetente = Chave(perfil, ChaveRemetente);
    const QString remetente = platform::getSetting(chaveRemetente).toString().trimmed();
    platform::EnderecoEmail endereco;
    QString motivo;
    // A blank sender is no error, since Ler puts the session user's e-mail in its place. The
    // parsed address is not used; only the verdict and motivo matter here.
    if (!remetente.isEmpty() && !platform::analisaEndereco(remetente, endereco, motivo)) {
        r.falha = platform::ResultadoSmtp::SemRemetente;
        r.descricao = QStringLiteral("Remetente inválido na definição %1: \"%2\" (%3).").arg(chaveRemetente, remetente.left(80), motivo);
    }
    return r;
}

}  // namespace

// An empty description means usable keys, so each failing check in definicaoInvalida has to set
// one.
QString ProblemaDefinicoes(const QString& perfil) { return definicaoInvalida(perfil).descricao; }

platform::ResultadoSmtp Verifica(const QString& perfil, const platform::ContaSmtp& conta, const platform::MensagemSmtp& mensagem,
                                 bool destinatarios) {
    // The keys come from the store, not from conta: an account changed in memory is still judged
    // by its old keys until Gravar has run. They go first because conta no longer shows a bad
    // port, which Ler has turned into 0.
    const platform::ResultadoSmtp r = definicaoInvalida(perfil);
    return r.ok() ? platform::verificaEnvio(conta, mensagem, destinatarios) : r;
}

void Gravar(const QString& perfil, const platform::ContaSmtp& c) {
    platform::saveSetting(Chave(perfil, ChaveServidor), c.servidor);
    // A port of 0 is written as blank, because definicaoInvalida would refuse a stored "0".
    platform::saveSetting(Chave(perfil, ChavePorta), c.porta > 0 ? QString::number(c.porta) : QString());
    platform::saveSetting(Chave(perfil, ChaveSeguranca), TextoSeguranca(c.seguranca));
    platform::saveSetting(Chave(perfil, ChaveUtilizador), c.utilizador);
    platform::saveSetting(Chave(perfil, ChaveRemetente), c.remetente);
    platform::saveSetting(Chave(perfil, ChavePermitirSemCifra), c.permitirSemCifra ? QStringLiteral("1") : QStringLiteral("0"));
    platform::saveSetting(Chave(perfil, ChaveTempo), QString::number(c.tempoEspera > 0 ? c.tempoEspera : TempoMailDefeito));
}

QString SenhaGuardada(const QString& perfil, const platform::ContaSmtp& conta) {
    // find() and not [], which would add an empty entry for an account that was only asked about.
    const auto it = senhas().find(chaveSenha(perfil, conta));
    return it == senhas().end() ? QString() : it->second;
}

void GuardaSenha(const QString& perfil, const platform::ContaSmtp& conta, const QString& senha) {
    // Replaces a password already kept for the same account.
    senhas()[chaveSenha(perfil, conta)] = senha;
}

// Needs the same profile, server, port and user the password was kept under; does nothing when
// there is none.
void EsqueceSenha(const QString& perfil, const platform::ContaSmtp& conta) { senhas().erase(chaveSenha(perfil, conta)); }

void EsqueceSenhas() { senhas().clear(); }

}  // namespace ContaEmail
