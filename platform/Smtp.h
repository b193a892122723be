// Sending one e-mail message over SMTP through libcurl: account, message, failure text.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// How the connection to the mail server is protected.
enum class SegurancaSmtp {
    Nenhuma,   // plain smtp://
    StartTls,  // smtp:// upgraded with STARTTLS, refused when the server does not offer it
    Tls,       // smtps://, TLS from the first byte
};

// The mail server and the sender. A blank user means no authentication; the password lives
// only in this value for the time of a send.
struct ContaSmtp {
    QString servidor;
    int porta = 0;  // 0: the usual port of the security (25, 587, 465)
    SegurancaSmtp seguranca = SegurancaSmtp::Nenhuma;
    QString utilizador;
    QString senha;
    QString remetente;
    int tempoLigacao = 0;  // seconds to connect, 0 for libcurl's own limit
    int tempoTotal = 0;    // seconds for the whole send, 0 for none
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
        SemServidor,       // no server, or a server name that is no host name
        SemRemetente,
        SemDestinatarios,
        AnexoIlegivel,     // an attachment could not be read: nothing was sent
        LoginRecusado,     // the server refused the user or the password
        Transporte,        // any other failure of the connection or of the server
    };
    Falha falha = Nenhuma;
    // Portuguese text for the user: the failure, and for a server's refusal its reply. Never
    // holds the password.
    QString descricao;
    bool ok() const { return falha == Nenhuma; }
};

// True when the text holds CR, LF or another control character (a line break in a header
// would add headers or SMTP commands).
bool temCaracterControlo(const QString& texto);

// The address an envelope uses: what stands between "<" and ">", else the trimmed text.
QString enderecoEnvelope(const QString& endereco);

// The checks made before any connection: no control character in an address, the subject or
// an attachment's name; a server and a sender; at least one recipient (when destinatarios);
// every attachment a readable file. Nenhuma when the send may go ahead.
ResultadoSmtp verificaEnvio(const ContaSmtp& conta, const MensagemSmtp& mensagem, bool destinatarios = true);

// Checks the message (verificaEnvio), reads the attachments and only then connects and sends: multipart/mixed
// with a UTF-8 text part (its line ends as CRLF) and one base64 part per attachment, headers From, To, Cc, Subject,
// Date and Message-ID. Every failure before the connection leaves the server untouched; a
// recipient the server refuses stops the whole message.
ResultadoSmtp enviarSmtp(const ContaSmtp& conta, const MensagemSmtp& mensagem);

// The header value for a subject or name in RFC 2047 encoded words (UTF-8, base64), folded
// so that no line passes 76 characters; the text comes back exactly, leading spaces included.
QByteArray cabecalhoCodificado(const QString& texto);

// The Content-Disposition of an attachment: filename="..." for an ASCII name, RFC 2231
// filename*=UTF-8''... otherwise.
QByteArray disposicaoAnexo(const QString& nomeFicheiro);

}  // namespace platform
