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
#include <QUrl>
#include <QUuid>

#include <memory>

#include <sys/socket.h>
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

// The conversation with the server as the failure messages need it, read from libcurl's trace:
// the command in progress (its verb only, and for RCPT the recipient; what follows AUTH, the
// password among it, is never looked at) and the last reply that refused something (4xx or 5xx)
// with the command it answered.
struct Conversa {
    QByteArray comando;
    QString destinatario;
    QByteArray comandoRecusado;
    QString destinatarioRecusado;
    QString recusa;
};

bool eRecusa(const QByteArray& linha) {
    return linha.size() >= 3 && (linha[0] == '4' || linha[0] == '5') && QChar(linha[1]).isDigit() && QChar(linha[2]).isDigit();
}

int segueConversa(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* destino) {
    auto* c = static_cast<Conversa*>(destino);
    const QByteArray bloco(dados, static_cast<qsizetype>(tamanho));
    if (tipo == CURLINFO_HEADER_OUT) {
        static const QList<QByteArray> verbos = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "NOOP", "RSET", "QUIT"};
        const qsizetype fim = bloco.indexOf('\n');
        const QByteArray linha = (fim < 0 ? bloco : bloco.left(fim)).trimmed();
        const qsizetype espaco = linha.indexOf(' ');
        const QByteArray verbo = (espaco < 0 ? linha : linha.left(espaco)).toUpper();
        if (!verbos.contains(verbo)) return 0;
        c->comando = verbo;
        c->destinatario.clear();
        if (verbo == "RCPT") {
            const qsizetype abre = linha.indexOf('<'), fecha = linha.lastIndexOf('>');
            if (abre >= 0 && fecha > abre) c->destinatario = QString::fromUtf8(linha.mid(abre + 1, fecha - abre - 1));
        }
    } else if (tipo == CURLINFO_HEADER_IN) {
        for (const QByteArray& l : bloco.split('\n')) {
            const QByteArray t = l.trimmed();
            if (!eRecusa(t)) continue;
            c->recusa = QString::fromUtf8(t);
            c->comandoRecusado = c->comando;
            c->destinatarioRecusado = c->destinatario;
        }
    }
    return 0;
}

bool soAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QByteArray listaCabecalho(const QList<EnderecoEmail>& enderecos) {
    QList<QByteArray> partes;
    for (const EnderecoEmail& e : enderecos) partes << cabecalhoEndereco(e);
    // One address per line: a long list never makes a line the servers refuse.
    return partes.join(",\r\n ");
}

QStringList naoVazios(const QStringList& l) {
    QStringList r;
    for (const QString& e : l)
        if (!e.trimmed().isEmpty()) r << e;
    return r;
}

// An address as it may be shown in a message: a control character is written out.
QString visivel(const QString& texto) {
    QString r;
    for (QChar c : texto) {
        if (c == QLatin1Char('\r')) r += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n')) r += QStringLiteral("\\n");
        else if (temCaracterControlo(QString(c))) r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else r += c;
    }
    return r;
}

bool letraAtom(QChar c) {
    static const QString outros = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || outros.contains(c);
}

// A host name in its ASCII form: labels of letters, digits and hyphens, none starting or ending
// with a hyphen, each of at most 63 characters, 253 in all.
bool dominioValido(const QString& d) {
    if (d.isEmpty() || d.size() > 253) return false;
    for (const QString& rotulo : d.split(QLatin1Char('.'))) {
        if (rotulo.isEmpty() || rotulo.size() > 63 || rotulo.startsWith(QLatin1Char('-')) || rotulo.endsWith(QLatin1Char('-')))
            return false;
        for (QChar c : rotulo)
            if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-')))) return false;
    }
    return true;
}

// The domain for the Message-ID: the sender's (already checked as a host name).
QByteArray dominioMensagem(const EnderecoEmail& remetente) {
    const QString d = remetente.endereco.mid(remetente.endereco.lastIndexOf(QLatin1Char('@')) + 1);
    return d.isEmpty() ? QByteArrayLiteral("velmora.local") : d.toLatin1();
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

// The longest host name (and the longest server name the account takes).
constexpr int MaximoServidor = 253;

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

// The server and port of the account as a connection needs them: a server, a host name's length
// and form, a port of 1 to 65535 (0 for the security's usual one).
ResultadoSmtp verificaServidor(const ContaSmtp& conta) {
    const QString servidor = conta.servidor.trimmed();
    if (servidor.isEmpty()) return falha(ResultadoSmtp::SemServidor, QStringLiteral("Servidor de correio não configurado."));
    if (servidor.size() > MaximoServidor)
        return falha(ResultadoSmtp::SemServidor, QStringLiteral("Nome de servidor de correio com %1 caracteres: um nome de servidor "
                                                                "tem no máximo %2.")
                                                     .arg(servidor.size())
                                                     .arg(MaximoServidor));
    if (!servidorValido(servidor))
        return falha(ResultadoSmtp::SemServidor, QStringLiteral("Nome de servidor de correio inválido: %1.").arg(servidor));
    if (conta.porta < 0 || conta.porta > 65535)
        return falha(ResultadoSmtp::SemServidor, QStringLiteral("Porta do servidor de correio inválida: %1. Uma porta vai de 1 a "
                                                                "65535 (em branco, a habitual da segurança).")
                                                     .arg(conta.porta));
    return {};
}

}  // namespace

int portaDaConta(const ContaSmtp& conta) {
    if (conta.porta > 0) return conta.porta;
    switch (conta.seguranca) {
    case SegurancaSmtp::StartTls: return 587;
    case SegurancaSmtp::Tls: return 465;
    // Without a login, a relay's port; with one, the submission port.
    case SegurancaSmtp::Automatica: return conta.utilizador.trimmed().isEmpty() ? 25 : 587;
    case SegurancaSmtp::Nenhuma: break;
    }
    return 25;
}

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

QStringList separaEnderecos(const QString& lista) {
    QStringList r;
    QString parte;
    bool aspas = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (aspas && c == QLatin1Char('\\') && i + 1 < lista.size()) {
            parte += c;
            parte += lista[++i];
            continue;
        }
        if (c == QLatin1Char('"')) aspas = !aspas;
        if (!aspas && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            if (!parte.trimmed().isEmpty()) r << parte.trimmed();
            parte.clear();
            continue;
        }
        parte += c;
    }
    if (!parte.trimmed().isEmpty()) r << parte.trimmed();
    return r;
}

bool analisaEndereco(const QString& texto, EnderecoEmail& saida, QString& motivo) {
    saida = {};
    const QString t = texto.trimmed();
    if (temCaracterControlo(texto)) {
        motivo = QStringLiteral("tem uma mudança de linha");
        return false;
    }
    if (t.isEmpty()) {
        motivo = QStringLiteral("está vazio");
        return false;
    }

    // The display name: a quoted text (its "\" escapes undone) or the words before "<".
    QString nome, resto;
    bool comAngulos = false;
    if (t.startsWith(QLatin1Char('"'))) {
        qsizetype i = 1;
        bool fechou = false;
        for (; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('\\') && i + 1 < t.size()) {
                nome += t[++i];
            } else if (t[i] == QLatin1Char('"')) {
                fechou = true;
                break;
            } else {
                nome += t[i];
            }
        }
        if (!fechou) {
            motivo = QStringLiteral("tem aspas por fechar");
            return false;
        }
        resto = t.mid(i + 1).trimmed();
        if (!resto.startsWith(QLatin1Char('<'))) {
            motivo = QStringLiteral("falta o endereço entre < e > depois do nome");
            return false;
        }
        comAngulos = true;
    } else if (const qsizetype abre = t.indexOf(QLatin1Char('<')); abre >= 0) {
        nome = t.left(abre).trimmed();
        resto = t.mid(abre);
        comAngulos = true;
        if (nome.contains(QLatin1Char('"')) || nome.contains(QLatin1Char('>'))) {
            motivo = QStringLiteral("tem aspas, < ou > fora do lugar");
            return false;
        }
    } else {
        resto = t;
    }
    QString endereco = resto;
    if (comAngulos) {
        if (!resto.endsWith(QLatin1Char('>'))) {
            motivo = QStringLiteral("tem texto depois do endereço, ou < sem >");
            return false;
        }
        endereco = resto.mid(1, resto.size() - 2).trimmed();
    }
    if (endereco.contains(QLatin1Char('<')) || endereco.contains(QLatin1Char('>'))) {
        motivo = QStringLiteral("tem < ou > a mais");
        return false;
    }
    for (QChar c : endereco)
        if (c.isSpace()) {
            motivo = QStringLiteral("tem espaços fora do nome entre aspas");
            return false;
        }
    if (endereco.isEmpty()) {
        motivo = QStringLiteral("não tem endereço");
        return false;
    }
    const qsizetype arroba = endereco.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0) {
        motivo = QStringLiteral("falta o @ e o domínio");
        return false;
    }
    const QString local = endereco.left(arroba);
    const QString dominio = endereco.mid(arroba + 1);
    if (dominio.isEmpty()) {
        motivo = QStringLiteral("falta o domínio depois do @");
        return false;
    }
    if (local.isEmpty()) {
        motivo = QStringLiteral("falta o nome antes do @");
        return false;
    }
    bool localValido = local.size() <= 64 && !local.startsWith(QLatin1Char('.')) && !local.endsWith(QLatin1Char('.')) &&
                       !local.contains(QStringLiteral(".."));
    for (QChar c : local) localValido = localValido && (letraAtom(c) || c == QLatin1Char('.'));
    if (!localValido) {
        motivo = QStringLiteral("o nome antes do @ não é válido");
        return false;
    }
    if (dominio.endsWith(QLatin1Char('.'))) {
        motivo = QStringLiteral("o domínio termina num ponto");
        return false;
    }
    // An international domain goes in its ASCII form, as mail servers expect it.
    const QString ascii = QString::fromLatin1(QUrl::toAce(dominio, QUrl::AceTransitionalProcessing));
    if (!dominioValido(ascii)) {
        motivo = QStringLiteral("o domínio não é válido");
        return false;
    }
    saida.endereco = local + QLatin1Char('@') + ascii.toLower();
    if (saida.endereco.size() > 254) {
        motivo = QStringLiteral("tem mais de 254 caracteres");
        saida = {};
        return false;
    }
    saida.nome = nome.trimmed();
    return true;
}

bool analisaEnderecos(const QStringList& entradas, QList<EnderecoEmail>& enderecos, QString& erro) {
    for (const QString& entrada : entradas) {
        // A line break is looked at over the whole entry: no piece of it is sent.
        const QStringList pecas = temCaracterControlo(entrada) ? QStringList{entrada} : separaEnderecos(entrada);
        for (const QString& p : pecas) {
            EnderecoEmail e;
            QString motivo;
            if (!analisaEndereco(p, e, motivo)) {
                erro = QStringLiteral("Endereço de correio inválido: %1 (%2).").arg(visivel(p.trimmed()), motivo);
                return false;
            }
            enderecos << e;
        }
    }
    return true;
}

QByteArray cabecalhoEndereco(const EnderecoEmail& e) {
    const QByteArray endereco = e.endereco.toLatin1();
    if (e.nome.isEmpty()) return endereco;
    const QByteArray utf8 = e.nome.toUtf8();
    if (soAscii(utf8)) {
        QByteArray q = utf8;
        q.replace("\\", "\\\\").replace("\"", "\\\"");
        return "\"" + q + "\" <" + endereco + ">";
    }
    return cabecalhoCodificado(e.nome) + " <" + endereco + ">";
}

namespace {

// The recipients of a message's three lists, and the sender, read once.
struct Enderecos {
    EnderecoEmail remetente;
    QList<EnderecoEmail> para, cc, bcc;
};

ResultadoSmtp leEnderecos(const ContaSmtp& conta, const MensagemSmtp& m, Enderecos& e) {
    QString motivo;
    if (!analisaEndereco(conta.remetente, e.remetente, motivo))
        return falha(ResultadoSmtp::EnderecoInvalido,
                     QStringLiteral("Endereço do remetente inválido: %1 (%2).").arg(visivel(conta.remetente.trimmed()), motivo));
    QString erro;
    if (!analisaEnderecos(m.para, e.para, erro) || !analisaEnderecos(m.cc, e.cc, erro) || !analisaEnderecos(m.bcc, e.bcc, erro))
        return falha(ResultadoSmtp::EnderecoInvalido, erro);
    return {};
}

}  // namespace

ResultadoSmtp verificaEnvio(const ContaSmtp& conta, const MensagemSmtp& m, bool destinatarios) {
    const QStringList para = naoVazios(m.para), cc = naoVazios(m.cc), bcc = naoVazios(m.bcc), caminhos = naoVazios(m.anexos);

    // A line break in any of these would become a header or an SMTP command of its own.
    for (const QStringList* l : {&para, &cc, &bcc})
        for (const QString& e : *l)
            if (temCaracterControlo(e))
                return falha(ResultadoSmtp::CampoComQuebra,
                             QStringLiteral("Endereço de correio com mudança de linha: %1.").arg(visivel(e.trimmed())));
    if (temCaracterControlo(conta.remetente))
        return falha(ResultadoSmtp::CampoComQuebra,
                     QStringLiteral("Endereço do remetente com mudança de linha: %1.").arg(visivel(conta.remetente.trimmed())));
    bool quebra = temCaracterControlo(m.assunto);
    for (const QString& c : caminhos) quebra = quebra || temCaracterControlo(QFileInfo(c).fileName());
    if (quebra)
        return falha(ResultadoSmtp::CampoComQuebra, QStringLiteral("Endereço, assunto ou nome de anexo com mudança de linha."));

    if (ResultadoSmtp r = verificaServidor(conta); !r.ok()) return r;
    // A sender given and not readable is told as such (below), not as one missing.
    if (conta.remetente.trimmed().isEmpty())
        return falha(ResultadoSmtp::SemRemetente, QStringLiteral("Endereço do remetente não configurado."));
    Enderecos e;
    if (ResultadoSmtp r = leEnderecos(conta, {para, cc, bcc, {}, {}, {}}, e); !r.ok()) return r;
    if (destinatarios && e.para.isEmpty() && e.cc.isEmpty() && e.bcc.isEmpty())
        return falha(ResultadoSmtp::SemDestinatarios, QStringLiteral("Mensagem sem destinatários: indique pelo menos um endereço em Para, Cc ou Bcc."));
    if (conta.seguranca == SegurancaSmtp::Nenhuma && !conta.utilizador.trimmed().isEmpty() && !conta.permitirSemCifra)
        return falha(ResultadoSmtp::SemCifra,
                     QStringLiteral("A conta de correio não cifra a ligação: a palavra-passe não é enviada sem cifra. "
                                    "Escolha STARTTLS ou TLS na conta de correio."));
    for (const QString& c : caminhos) {
        const QFileInfo f(c);
        if (!f.isFile() || !f.isReadable())
            return falha(ResultadoSmtp::AnexoIlegivel, QStringLiteral("Não foi possível ler o anexo %1.").arg(c));
    }
    return {};
}

namespace {

// What the send and the connection test share: the server, its security, the login, the time
// limits, the cancellation and the trace of the server's replies.
struct Sessao {
    Curl curl;
    QByteArray url, utilizador, senha;
    Conversa conversa;
    ControloEnvio* controlo = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;  // the connection's, to cut it on a cancellation

    ~Sessao() { senha.fill('\0'); }
};

int guardaSocket(void* sessao, curl_socket_t fd, curlsocktype) {
    static_cast<Sessao*>(sessao)->socket = fd;
    return CURL_SOCKOPT_OK;
}

// The reply to the connection test's command is not wanted (libcurl would print it).
size_t descarta(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

bool prepara(Sessao& s, const ContaSmtp& conta) {
    iniciaCurl();
    s.curl.reset(curl_easy_init());
    if (!s.curl) return false;
    CURL* c = s.curl.get();
    const int porta = portaDaConta(conta);
    s.url = (conta.seguranca == SegurancaSmtp::Tls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
            conta.servidor.trimmed().toLatin1() + ':' + QByteArray::number(porta);
    curl_easy_setopt(c, CURLOPT_URL, s.url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS required: a server that does not offer it gets neither the login nor the message.
    // Automatic: taken when offered; required all the same where a password would go, unless the
    // account allows a password without encryption.
    const bool senhaSoComCifra = !conta.utilizador.isEmpty() && !conta.permitirSemCifra;
    if (conta.seguranca == SegurancaSmtp::StartTls || (conta.seguranca == SegurancaSmtp::Automatica && senhaSoComCifra))
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    else if (conta.seguranca == SegurancaSmtp::Automatica)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Automatic without a login, no password at stake: a relay's certificate that cannot be
    // verified (its own, an internal authority's, reached by its address) does not stop the send,
    // which goes encrypted all the same, as mail servers send to each other. With a login, or a
    // security chosen, the certificate is verified.
    if (conta.seguranca == SegurancaSmtp::Automatica && conta.utilizador.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    s.utilizador = conta.utilizador.toUtf8();
    s.senha = conta.senha.toUtf8();
    if (!conta.utilizador.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s.utilizador.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.senha.constData());
    }
    if (conta.tempoLigacao > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(conta.tempoLigacao));
    if (conta.tempoTotal > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(conta.tempoTotal));
    if (conta.tempoEspera > 0) {
        // A silent server: no reply to a command, or a transfer that stopped moving.
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(conta.tempoEspera));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(conta.tempoEspera));
    }
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, guardaSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &s);
    // The trace tells which command the server refused and with what reply; nothing of it is printed.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, segueConversa);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &s.conversa);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    return true;
}

struct LibertarMulti {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Runs the transfer, looking at the cancellation at least five times a second whatever the
// server does (a greeting that never comes included).
CURLcode corre(Sessao& s, bool& cancelado) {
    CURL* c = s.curl.get();
    if (!s.controlo) return curl_easy_perform(c);
    std::unique_ptr<CURLM, LibertarMulti> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    int correndo = 1;
    CURLcode rc = CURLE_OK;
    while (correndo) {
        if (curl_multi_perform(multi.get(), &correndo) != CURLM_OK) {
            rc = CURLE_SEND_ERROR;
            break;
        }
        curl_off_t enviados = 0, total = 0;
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &enviados);
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &total);
        s.controlo->enviados = static_cast<long long>(enviados);
        s.controlo->total = static_cast<long long>(total);
        if (!correndo) break;
        if (s.controlo->cancelar) {
            cancelado = true;
            // The connection is cut rather than closed politely: a server that does not answer
            // would keep the goodbye waiting for its whole time.
            if (s.socket != CURL_SOCKET_BAD) ::shutdown(s.socket, SHUT_RDWR);
            curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, 200, nullptr);
    }
    if (!cancelado)
        while (CURLMsg* m = curl_multi_info_read(multi.get(), &correndo))
            if (m->msg == CURLMSG_DONE) rc = m->data.result;
    curl_multi_remove_handle(multi.get(), c);
    return rc;
}

ResultadoSmtp executa(Sessao& s, const ContaSmtp& conta) {
    bool cancelado = false;
    const CURLcode rc = corre(s, cancelado);
    s.senha.fill('\0');
    if (cancelado) return falha(ResultadoSmtp::Cancelado, QStringLiteral("Envio de correio cancelado."));
    if (rc == CURLE_OK) return {};

    // What failed, said in the user's words; the server's own reply, when it refused something,
    // follows as the detail.
    const Conversa& c = s.conversa;
    QString detalhe = c.recusa;
    // A server may echo what it was sent: the password never reaches a message.
    if (!conta.senha.isEmpty()) {
        detalhe.replace(conta.senha, QStringLiteral("****"));
        detalhe.replace(QString::fromLatin1(conta.senha.toUtf8().toBase64()), QStringLiteral("****"));
    }
    const QString servidor = conta.servidor.trimmed();
    const auto com = [&](const QString& texto) {
        return detalhe.isEmpty() ? texto + QLatin1Char('.') : QStringLiteral("%1 (resposta do servidor: %2).").arg(texto, detalhe);
    };
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return falha(ResultadoSmtp::SemLigacao,
                     QStringLiteral("O servidor de correio %1 não foi encontrado na rede: nada foi enviado. Verifique o nome do "
                                    "servidor na conta de correio.")
                         .arg(servidor));
    case CURLE_COULDNT_CONNECT:
        return falha(ResultadoSmtp::SemLigacao,
                     QStringLiteral("Não foi possível ligar ao servidor de correio %1 na porta %2: o servidor não está acessível "
                                    "(desligado, porta errada ou ligação bloqueada). Nada foi enviado.")
                         .arg(servidor)
                         .arg(portaDaConta(conta)));
    case CURLE_OPERATION_TIMEDOUT:
        return falha(ResultadoSmtp::TempoEsgotado,
                     com(QStringLiteral("O servidor de correio %1 não respondeu a tempo: o envio não se concluiu").arg(servidor)));
    case CURLE_LOGIN_DENIED:
        return falha(ResultadoSmtp::LoginRecusado,
                     com(QStringLiteral("O servidor de correio %1 recusou o utilizador ou a palavra-passe: nada foi enviado").arg(servidor)));
    case CURLE_USE_SSL_FAILED:
        return falha(ResultadoSmtp::Transporte,
                     com(QStringLiteral("O servidor de correio %1 não oferece STARTTLS: nada foi enviado").arg(servidor)));
    case CURLE_PEER_FAILED_VERIFICATION:
        return falha(ResultadoSmtp::Transporte,
                     QStringLiteral("O certificado do servidor de correio %1 não foi aceite (não é válido para este nome ou não vem "
                                    "de uma entidade reconhecida): nada foi enviado.")
                         .arg(servidor));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return falha(ResultadoSmtp::Transporte,
                     QStringLiteral("Não foi possível estabelecer a ligação cifrada com o servidor de correio %1: nada foi enviado. "
                                    "Verifique a segurança e a porta na conta de correio.")
                         .arg(servidor));
    default: break;
    }
    if (!c.recusa.isEmpty()) {
        if (c.comandoRecusado == "RCPT")
            return falha(ResultadoSmtp::DestinatarioRecusado,
                         com(QStringLiteral("O servidor de correio recusou o destinatário %1: nada foi enviado")
                                 .arg(c.destinatarioRecusado.isEmpty() ? QStringLiteral("?") : c.destinatarioRecusado)));
        if (c.comandoRecusado == "MAIL")
            return falha(ResultadoSmtp::Transporte,
                         com(QStringLiteral("O servidor de correio recusou o remetente %1: nada foi enviado").arg(enderecoEnvelope(conta.remetente))));
        if (c.comandoRecusado == "DATA")
            return falha(ResultadoSmtp::Transporte, com(QStringLiteral("O servidor de correio recusou a mensagem")));
        if (c.comandoRecusado == "AUTH")
            return falha(ResultadoSmtp::Transporte,
                         com(QStringLiteral("O servidor de correio %1 recusou a autenticação: nada foi enviado").arg(servidor)));
        return falha(ResultadoSmtp::Transporte, com(QStringLiteral("O servidor de correio %1 recusou a ligação: nada foi enviado").arg(servidor)));
    }
    if (rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING)
        return falha(ResultadoSmtp::Transporte,
                     QStringLiteral("A ligação ao servidor de correio %1 foi interrompida: o envio não se concluiu.").arg(servidor));
    if (rc == CURLE_WEIRD_SERVER_REPLY)
        return falha(ResultadoSmtp::Transporte,
                     QStringLiteral("O servidor de correio %1 respondeu de forma inesperada (não parece ser um servidor de correio "
                                    "nesta porta): o envio não se concluiu.")
                         .arg(servidor));
    return falha(ResultadoSmtp::Transporte,
                 QStringLiteral("O envio pelo servidor de correio %1 falhou (erro %2 do envio): o envio não se concluiu.")
                     .arg(servidor)
                     .arg(static_cast<int>(rc)));
}

}  // namespace

ResultadoSmtp enviarSmtp(const ContaSmtp& conta, const MensagemSmtp& m, ControloEnvio* controlo) {
    ResultadoSmtp verificado = verificaEnvio(conta, m);
    if (!verificado.ok()) return verificado;
    const QStringList caminhos = naoVazios(m.anexos);
    Enderecos enderecos;
    if (ResultadoSmtp r = leEnderecos(conta, {naoVazios(m.para), naoVazios(m.cc), naoVazios(m.bcc), {}, {}, {}}, enderecos); !r.ok())
        return r;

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

    Sessao s;
    s.controlo = controlo;
    if (!prepara(s, conta)) return falha(ResultadoSmtp::Transporte, QStringLiteral("Não foi possível iniciar o envio de correio."));
    CURL* c = s.curl.get();

    const QByteArray de = "<" + enderecos.remetente.endereco.toLatin1() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // The envelope: every recipient once, whatever list it came in.
    Lista rcpt;
    QStringList vistos;
    for (const QList<EnderecoEmail>* l : {&enderecos.para, &enderecos.cc, &enderecos.bcc})
        for (const EnderecoEmail& e : *l) {
            if (vistos.contains(e.endereco, Qt::CaseInsensitive)) continue;
            vistos << e.endereco;
            rcpt.junta("<" + e.endereco.toLatin1() + ">");
        }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.cabeca());

    // Bcc is in the envelope only.
    Lista cabecalhos;
    cabecalhos.junta("From: " + cabecalhoEndereco(enderecos.remetente));
    if (!enderecos.para.isEmpty()) cabecalhos.junta("To: " + listaCabecalho(enderecos.para));
    if (!enderecos.cc.isEmpty()) cabecalhos.junta("Cc: " + listaCabecalho(enderecos.cc));
    cabecalhos.junta("Subject: " + cabecalhoCodificado(m.assunto));
    cabecalhos.junta("Date: " + dataCabecalho());
    cabecalhos.junta("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
                     dominioMensagem(enderecos.remetente) + ">");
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
    return executa(s, conta);
}

ResultadoSmtp testarLigacaoSmtp(const ContaSmtp& conta, ControloEnvio* controlo) {
    if (ResultadoSmtp r = verificaServidor(conta); !r.ok()) return r;
    if (conta.seguranca == SegurancaSmtp::Nenhuma && !conta.utilizador.trimmed().isEmpty() && !conta.permitirSemCifra)
        return falha(ResultadoSmtp::SemCifra,
                     QStringLiteral("A conta de correio não cifra a ligação: a palavra-passe não é enviada sem cifra. "
                                    "Escolha STARTTLS ou TLS na conta de correio."));
    Sessao s;
    s.controlo = controlo;
    if (!prepara(s, conta)) return falha(ResultadoSmtp::Transporte, QStringLiteral("Não foi possível iniciar o envio de correio."));
    // With no recipient and a command of its own, libcurl greets, secures, logs in and sends it.
    curl_easy_setopt(s.curl.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(s.curl.get(), CURLOPT_WRITEFUNCTION, descarta);
    return executa(s, conta);
}

}  // namespace platform
