// Sending one e-mail message over SMTP through libcurl: account, message, failure text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace platform {

// How the connection to the mail server is protected.
enum class SegurancaSmtp {
    Nenhuma,   // plain smtp://
    StartTls,  // smtp:// upgraded with STARTTLS, refused when the server does not offer it
    Tls,       // smtps://, TLS from the first byte
    // smtp:// upgraded with STARTTLS when the server offers it, else plain; where a password is
    // sent, STARTTLS is required unless the account allows a password without encryption.
    // Without a login the server's certificate is not verified (no password at stake): a relay
    // with a certificate of its own is sent to encrypted, as mail servers send to each other.
    Automatica,
};

// The mail server and the sender. A blank user means no authentication; the password lives
// only in this value for the time of a send.
struct ContaSmtp {
    QString servidor;
    int porta = 0;  // 0: the usual port of the security (25, 587, 465; Automatica: 25, or 587 with a user)
    SegurancaSmtp seguranca = SegurancaSmtp::StartTls;
    QString utilizador;
    QString senha;
    QString remetente;
    // A password goes over a connection without encryption only when the account says so.
    bool permitirSemCifra = false;
    int tempoLigacao = 0;  // seconds to connect, 0 for libcurl's own limit
    int tempoTotal = 0;    // seconds for the whole send, 0 for none
    // Seconds the server may stay silent: for each of its replies, and for a transfer that
    // stopped moving; 0 for no such limit.
    int tempoEspera = 0;
};

// One recipient or sender as a mail program reads it: the display name (possibly empty) and the
// address as it goes on the wire (the domain in its ASCII form).
struct EnderecoEmail {
    QString nome;
    QString endereco;
};

// Shared between a send running on another thread and the window that waits for it: the window
// asks it to stop, the send tells how many bytes of the message have gone.
struct ControloEnvio {
    std::atomic<bool> cancelar{false};
    std::atomic<long long> enviados{0};
    std::atomic<long long> total{0};
};

// One message: addresses as the user wrote them ("a@x.pt" or "Nome <a@x.pt>"; blank ones are
// skipped), the subject and text in any language, and the paths of the files to attach.
struct MensagemSmtp {
    QStringList para;
    QStringList cc;
    QStringList bcc;  // envelope only: never written into the message
    QString assunto;
    QString texto;
    QStringList anexos;
};

struct ResultadoSmtp {
    enum Falha {
        Nenhuma,
        CampoComQuebra,    // an address, the subject or an attachment's name holds a control character
        SemServidor,       // no server, a server name that is no host name, or a port out of 0..65535
        SemRemetente,
        SemDestinatarios,
        EnderecoInvalido,  // a recipient or the sender is no address a mail program would send to
        SemCifra,          // a password would go over a connection without encryption
        AnexoIlegivel,     // an attachment could not be read: nothing was sent
        SemLigacao,        // the server could not be reached (unknown name, nobody listening, blocked)
        LoginRecusado,     // the server refused the user or the password
        DestinatarioRecusado,  // the server refused a recipient: nothing was sent
        TempoEsgotado,     // the server did not answer within the account's time
        Cancelado,         // the user stopped the send
        Transporte,        // any other failure of the connection or of the server
    };
    Falha falha = Nenhuma;
    // Portuguese text for the user: what failed, and for a server's refusal its reply as the
    // detail. Never holds the password.
    QString descricao;
    bool ok() const { return falha == Nenhuma; }
};

// The port a send connects to: the account's, else the usual one of its security.
int portaDaConta(const ContaSmtp& conta);

// True when the text holds CR, LF or another control character (a line break in a header
// would add headers or SMTP commands).
bool temCaracterControlo(const QString& texto);

// The address an envelope uses: what stands between "<" and ">", else the trimmed text.
QString enderecoEnvelope(const QString& endereco);

// A list of addresses as typed ("a@x.pt; Rui <r@x.pt>, \"Lopes, Ana\" <a@y.pt>"), cut at each
// "," and ";" outside double quotes: the pieces trimmed, blank ones left out.
QStringList separaEnderecos(const QString& lista);

// Reads one address ("a@x.pt", "<a@x.pt>", "Nome <a@x.pt>", "\"Nome, Apelido\" <a@x.pt>").
// Refused, with why in motivo: a control character, "<" or ">" out of place, a blank in the
// address itself, no "@" or no domain, a name before the "@" that is not plain ASCII mail
// text, a domain that is not a host name (an international one is taken in its ASCII form; a
// trailing dot is refused), more than 254 characters on the wire.
bool analisaEndereco(const QString& texto, EnderecoEmail& endereco, QString& motivo);

// The recipients of a list of entries, each of which may itself be a list: one address per
// piece. False at the first piece refused, with a message naming it in erro.
bool analisaEnderecos(const QStringList& entradas, QList<EnderecoEmail>& enderecos, QString& erro);

// An address as a header writes it: the display name quoted when ASCII, encoded otherwise.
QByteArray cabecalhoEndereco(const EnderecoEmail& endereco);

// The checks made before any connection: no control character in an address, the subject or
// an attachment's name; a server (a host name of at most 253 characters) and a port of 0 to
// 65535; a sender; every address readable (analisaEndereco); at
// least one recipient (when destinatarios); no password over a connection without encryption
// unless the account allows it; every attachment a readable file. Nenhuma when the send may
// go ahead.
ResultadoSmtp verificaEnvio(const ContaSmtp& conta, const MensagemSmtp& mensagem, bool destinatarios = true);

// Checks the message (verificaEnvio), reads the attachments and only then connects and sends: multipart/mixed
// with a UTF-8 text part (its line ends as CRLF) and one base64 part per attachment, headers From, To, Cc, Subject,
// Date and Message-ID. The envelope holds every recipient of To, Cc and Bcc once; the To and Cc
// headers name exactly theirs, Bcc none. Every failure before the connection leaves the server
// untouched; a recipient the server refuses stops the whole message. May run on any thread:
// controlo, when given, stops it (Cancelado) and receives its progress.
ResultadoSmtp enviarSmtp(const ContaSmtp& conta, const MensagemSmtp& mensagem, ControloEnvio* controlo = nullptr);

// Connects to the account's server as a send would (security, authentication) and asks it for
// nothing but a NOOP: Nenhuma when the account works.
ResultadoSmtp testarLigacaoSmtp(const ContaSmtp& conta, ControloEnvio* controlo = nullptr);

// The header value for a subject or name in RFC 2047 encoded words (UTF-8, base64), folded
// so that no line passes 76 characters; the text comes back exactly, leading spaces included.
QByteArray cabecalhoCodificado(const QString& texto);

// The Content-Disposition of an attachment: filename="..." for an ASCII name, RFC 2231
// filename*=UTF-8''... otherwise.
QByteArray disposicaoAnexo(const QString& nomeFicheiro);

}  // namespace platform
