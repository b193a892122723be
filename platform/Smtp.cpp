// SMTP sending through libcurl's SMTP client and MIME builder.
#include "platform/Smtp.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

void iniciaCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Libertar {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Curl = std::unique_ptr<CURL, Libertar>;
using Mime = std::unique_ptr<curl_mime, Libertar>;

// A header list that frees itself; curl_slist_append returns the new head.
class Lista {
public:
    ~Lista() { curl_slist_free_all(l_); }
    void junta(const QByteArray& linha) {
        if (curl_slist* n = curl_slist_append(l_, linha.constData())) l_ = n;
    }
    curl_slist* cabeca() const { return l_; }
    curl_slist* entrega() {
        curl_slist* l = l_;
        l_ = nullptr;
        return l;
    }

private:
    curl_slist* l_ = nullptr;
};

// The server's replies, gathered from libcurl's trace of incoming lines only: the commands
// sent (AUTH with the password among them) are never looked at.
int recolheRespostas(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* destino) {
    if (tipo == CURLINFO_HEADER_IN) {
        auto* linhas = static_cast<QList<QByteArray>*>(destino);
        for (const QByteArray& l : QByteArray(dados, static_cast<qsizetype>(tamanho)).split('\n')) {
            const QByteArray t = l.trimmed();
            if (!t.isEmpty()) linhas->append(t);
        }
    }
    return 0;
}

// The last reply that refused something (4xx or 5xx), "" when none did.
QString ultimaRecusa(const QList<QByteArray>& linhas) {
    for (auto it = linhas.crbegin(); it != linhas.crend(); ++it)
        if (it->size() >= 3 && ((*it)[0] == '4' || (*it)[0] == '5') && QChar((*it)[1]).isDigit() && QChar((*it)[2]).isDigit())
            return QString::fromUtf8(*it);
    return {};
}

bool soAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// An address for a header: as written when ASCII; a display name in another language is
// encoded, the address itself kept.
QByteArray cabecalhoEndereco(const QString& endereco) {
    const QString e = endereco.trimmed();
    const QByteArray utf8 = e.toUtf8();
    if (soAscii(utf8)) return utf8;
    const qsizetype abre = e.lastIndexOf(QLatin1Char('<'));
    if (abre > 0 && e.endsWith(QLatin1Char('>'))) {
        QString nome = e.left(abre).trimmed();
        if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"')))
            nome = nome.mid(1, nome.size() - 2);
        return cabecalhoCodificado(nome) + ' ' + e.mid(abre).toUtf8();
    }
    return utf8;
}

QByteArray listaCabecalho(const QStringList& enderecos) {
    QList<QByteArray> partes;
    for (const QString& e : enderecos)
        if (!e.trimmed().isEmpty()) partes << cabecalhoEndereco(e);
    return partes.join(", ");
}

QStringList naoVazios(const QStringList& l) {
    QStringList r;
    for (const QString& e : l)
        if (!e.trimmed().isEmpty()) r << e;
    return r;
}

// The domain for the Message-ID: the sender's, when it is a plain host name.
QByteArray dominioMensagem(const QString& remetente) {
    const QString e = enderecoEnvelope(remetente);
    const QString d = e.mid(e.lastIndexOf(QLatin1Char('@')) + 1);
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (e.contains(QLatin1Char('@')) && nome.match(d).hasMatch()) return d.toLatin1();
    return "velmora.local";
}

// "Mon, 14 Dec 2026 07:02:41 +0000", in English whatever the locale.
QByteArray dataCabecalho() {
    const QDateTime agora = QDateTime::currentDateTime();
    const int desvio = agora.offsetFromUtc() / 60;
    const QChar sinal = desvio < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int a = std::abs(desvio);
    return (QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + sinal +
            QStringLiteral("%1%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// A server name as the URL takes it: a host name, an IPv4 address or an IPv6 one in brackets.
bool servidorValido(const QString& s) {
    static const QRegularExpression nome(QStringLiteral("^([A-Za-z0-9_.-]+|\\[[0-9A-Fa-f:.]+\\])$"));
    return nome.match(s).hasMatch();
}

int portaDaSeguranca(SegurancaSmtp s) {
    switch (s) {
    case SegurancaSmtp::StartTls: return 587;
    case SegurancaSmtp::Tls: return 465;
    case SegurancaSmtp::Nenhuma: break;
    }
    return 25;
}

struct Anexo {
    QString nome;
    QByteArray dados;
};

ResultadoSmtp falha(ResultadoSmtp::Falha f, const QString& texto) {
    ResultadoSmtp r;
    r.falha = f;
    r.descricao = texto;
    return r;
}

}  // namespace

bool temCaracterControlo(const QString& texto) {
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

QString enderecoEnvelope(const QString& endereco) {
    const QString e = endereco.trimmed();
    const qsizetype abre = e.lastIndexOf(QLatin1Char('<'));
    const qsizetype fecha = e.lastIndexOf(QLatin1Char('>'));
    if (abre >= 0 && fecha > abre) return e.mid(abre + 1, fecha - abre - 1).trimmed();
    return e;
}

QByteArray cabecalhoCodificado(const QString& texto) {
    // Each encoded word holds at most 45 bytes of UTF-8 (60 in base64), never half a character,
    // so a word with its markers stays within 75 characters.
    const QByteArray utf8 = texto.toUtf8();
    QList<QByteArray> palavras;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype fim = std::min<qsizetype>(i + 45, utf8.size());
        while (fim < utf8.size() && fim > i && (static_cast<unsigned char>(utf8[fim]) & 0xC0) == 0x80) --fim;
        palavras << "=?UTF-8?B?" + utf8.mid(i, fim - i).toBase64() + "?=";
        i = fim;
    }
    if (palavras.isEmpty()) return {};
    return palavras.join("\r\n ");
}

QByteArray disposicaoAnexo(const QString& nomeFicheiro) {
    const QByteArray utf8 = nomeFicheiro.toUtf8();
    if (soAscii(utf8)) {
        QByteArray q = utf8;
        q.replace("\\", "\\\\").replace("\"", "\\\"");
        return "Content-Disposition: attachment; filename=\"" + q + "\"";
    }
    // RFC 2231: every byte outside the attribute characters as %XX.
    static const QByteArray livres = "!#$&+-.^_`|~";
    QByteArray v;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || livres.contains(c))
            v += c;
        else
            v += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    return "Content-Disposition: attachment; filename*=UTF-8''" + v;
}

ResultadoSmtp verificaEnvio(const ContaSmtp& conta, const MensagemSmtp& m, bool destinatarios) {
    const QStringList para = naoVazios(m.para), cc = naoVazios(m.cc), bcc = naoVazios(m.bcc), caminhos = naoVazios(m.anexos);

    // A line break in any of these would become a header or an SMTP command of its own.
    bool quebra = temCaracterControlo(m.assunto) || temCaracterControlo(conta.remetente);
    for (const QStringList* l : {&para, &cc, &bcc})
        for (const QString& e : *l) quebra = quebra || temCaracterControlo(e);
    for (const QString& c : caminhos) quebra = quebra || temCaracterControlo(QFileInfo(c).fileName());
    if (quebra)
        return falha(ResultadoSmtp::CampoComQuebra, QStringLiteral("Endereço, assunto ou nome de anexo com mudança de linha."));

    const QString servidor = conta.servidor.trimmed();
    if (servidor.isEmpty())
        return falha(ResultadoSmtp::SemServidor, QStringLiteral("Servidor de correio não configurado."));
    if (!servidorValido(servidor))
        return falha(ResultadoSmtp::SemServidor, QStringLiteral("Nome de servidor de correio inválido: %1.").arg(servidor));
    if (enderecoEnvelope(conta.remetente).isEmpty())
        return falha(ResultadoSmtp::SemRemetente, QStringLiteral("Endereço do remetente não configurado."));
    if (destinatarios && para.isEmpty() && cc.isEmpty() && bcc.isEmpty())
        return falha(ResultadoSmtp::SemDestinatarios, QStringLiteral("Mensagem sem destinatários."));
    for (const QString& c : caminhos) {
        const QFileInfo f(c);
        if (!f.isFile() || !f.isReadable())
            return falha(ResultadoSmtp::AnexoIlegivel, QStringLiteral("Não foi possível ler o anexo %1.").arg(c));
    }
    return {};
}

ResultadoSmtp enviarSmtp(const ContaSmtp& conta, const MensagemSmtp& m) {
    ResultadoSmtp verificado = verificaEnvio(conta, m);
    if (!verificado.ok()) return verificado;
    const QStringList para = naoVazios(m.para), cc = naoVazios(m.cc), bcc = naoVazios(m.bcc), caminhos = naoVazios(m.anexos);
    const QString servidor = conta.servidor.trimmed();

    // Every attachment is read whole before connecting: nothing leaves when one is missing.
    std::vector<Anexo> anexos;
    for (const QString& c : caminhos) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly))
            return falha(ResultadoSmtp::AnexoIlegivel, QStringLiteral("Não foi possível ler o anexo %1.").arg(c));
        Anexo a{QFileInfo(c).fileName(), f.readAll()};
        if (f.error() != QFileDevice::NoError)
            return falha(ResultadoSmtp::AnexoIlegivel, QStringLiteral("Não foi possível ler o anexo %1.").arg(c));
        anexos.push_back(std::move(a));
    }

    iniciaCurl();
    Curl curl(curl_easy_init());
    if (!curl) return falha(ResultadoSmtp::Transporte, QStringLiteral("Não foi possível iniciar o envio de correio."));
    CURL* c = curl.get();

    const int porta = conta.porta > 0 ? conta.porta : portaDaSeguranca(conta.seguranca);
    const QByteArray url = (conta.seguranca == SegurancaSmtp::Tls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                           servidor.toLatin1() + ':' + QByteArray::number(porta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (conta.seguranca == SegurancaSmtp::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    const QByteArray utilizador = conta.utilizador.toUtf8();
    QByteArray senha = conta.senha.toUtf8();
    if (!conta.utilizador.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, utilizador.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    if (conta.tempoLigacao > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(conta.tempoLigacao));
    if (conta.tempoTotal > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(conta.tempoTotal));

    const QByteArray de = "<" + enderecoEnvelope(conta.remetente).toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    Lista rcpt;
    for (const QStringList* l : {&para, &cc, &bcc})
        for (const QString& e : *l) rcpt.junta("<" + enderecoEnvelope(e).toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.cabeca());

    // Bcc is in the envelope only.
    Lista cabecalhos;
    cabecalhos.junta("From: " + cabecalhoEndereco(conta.remetente));
    if (!para.isEmpty()) cabecalhos.junta("To: " + listaCabecalho(para));
    if (!cc.isEmpty()) cabecalhos.junta("Cc: " + listaCabecalho(cc));
    cabecalhos.junta("Subject: " + cabecalhoCodificado(m.assunto));
    cabecalhos.junta("Date: " + dataCabecalho());
    cabecalhos.junta("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
                     dominioMensagem(conta.remetente) + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.cabeca());

    Mime mime(curl_mime_init(c));
    // Mail text is carried with CRLF line ends: a text typed with LF alone keeps its lines.
    QString linhas = m.texto;
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray texto = linhas.toUtf8();
    curl_mimepart* parte = curl_mime_addpart(mime.get());
    curl_mime_data(parte, texto.constData(), static_cast<size_t>(texto.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    QMimeDatabase tipos;
    for (const Anexo& a : anexos) {
        parte = curl_mime_addpart(mime.get());
        curl_mime_data(parte, a.dados.constData(), static_cast<size_t>(a.dados.size()));
        curl_mime_type(parte, tipos.mimeTypeForFile(a.nome, QMimeDatabase::MatchExtension).name().toLatin1().constData());
        curl_mime_encoder(parte, "base64");
        Lista disp;
        disp.junta(disposicaoAnexo(a.nome));
        curl_mime_headers(parte, disp.entrega(), 1);
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // The trace gives the server's replies to the messages; nothing of it is printed.
    QList<QByteArray> respostas;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, recolheRespostas);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &respostas);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode rc = curl_easy_perform(c);
    senha.fill('\0');
    if (rc == CURLE_OK) return {};

    QString texto_ = erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(rc));
    const QString recusa = ultimaRecusa(respostas);
    if (!recusa.isEmpty() && !texto_.contains(recusa)) texto_ += QStringLiteral(" - ") + recusa;
    // A server may echo what it was sent: the password never reaches a message.
    if (!conta.senha.isEmpty()) {
        texto_.replace(conta.senha, QStringLiteral("****"));
        texto_.replace(QString::fromLatin1(conta.senha.toUtf8().toBase64()), QStringLiteral("****"));
    }
    return falha(rc == CURLE_LOGIN_DENIED ? ResultadoSmtp::LoginRecusado : ResultadoSmtp::Transporte, texto_);
}

}  // namespace platform
