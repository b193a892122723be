// A real SMTP server on loopback for the mail tests (tests/common/servidor_smtp.py, Debian's
// python3-aiosmtpd): started on a free port, it keeps every message it accepts in a folder.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class ServidorSmtp {
public:
    struct Opcoes {
        QString utilizador;   // with a password: AUTH is required
        QString senha;
        QStringList recusar;  // recipients answered with 550
        bool mudo = false;    // accepts connections and never answers
        // STARTTLS offered, or TLS from the first byte, with a self-signed certificate made for
        // another name than the one the tests reach it by (127.0.0.1): a client that verifies it
        // refuses it
        bool starttls = false;
        bool tls = false;
    };
    ServidorSmtp();
    explicit ServidorSmtp(const Opcoes& opcoes);
    ~ServidorSmtp();
    ServidorSmtp(const ServidorSmtp&) = delete;
    ServidorSmtp& operator=(const ServidorSmtp&) = delete;

    // "" when the server runs, else why it does not.
    QString erro() const { return erro_; }
    int porta() const { return porta_; }

    // Connections the server has seen, whether a message followed or not.
    int ligacoes() const;
    // Each message accepted, in order, as a mail reader parses it: "remetente",
    // "destinatarios" (the envelope), "cabecalhos" (name in lower case -> list of values),
    // "assunto", "texto", "anexos" (each "nome", "tipo", "codificacao", "dados" in base64),
    // "cifrada" (true when it came over an encrypted connection).
    QList<QJsonObject> mensagens() const;
    // The commands the server read, in order: "MAIL FROM:<...>", "RCPT TO:<...>" as sent,
    // "AUTH", "NOOP", "DATA", "STARTTLS".
    QStringList comandos() const;
    // Every byte the server kept: the raw messages, as received.
    QByteArray tudoRecebido() const;

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QString erro_;
};

}  // namespace testsupport
