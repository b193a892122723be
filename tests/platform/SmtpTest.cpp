// Sending over SMTP against a real server on loopback: what arrives, and what stops a send.
#include "platform/Smtp.h"

#include "common/ServidorSmtp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <future>
#include <thread>

using platform::ContaSmtp;
using platform::MensagemSmtp;
using platform::ResultadoSmtp;
using testsupport::ServidorSmtp;

namespace {

// Sends messages and connection tests to loopback servers and checks both ends: the result the
// caller gets, and the connections, commands, messages and raw bytes the server recorded. The
// table tests start from a working account and message, change what the case is about, and send. A
// refusal made before connecting shows as an unchanged connection count. A server keeps its
// records for as long as it lives, so tests that share one between cases compare with counts taken
// earlier. contaPara supplies the starting account: no login, no encryption and bounded times, on
// the port the server reports.
ContaSmtp contaPara(const ServidorSmtp& s) {
    ContaSmtp c;
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = s.porta();
    c.remetente = QStringLiteral("vendas@empresa.pt");
    // The loopback test server offers no TLS.
    c.seguranca = platform::SegurancaSmtp::Nenhuma;
    c.tempoLigacao = 10;
    c.tempoTotal = 30;
    return c;
}

// Returns the bytes it was given so the caller can keep them as the expected content. A failed
// open is reported with EXPECT because the ASSERT macros cannot be used in a function that returns
// a value.
QByteArray ficheiro(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
    return dados;
}

// A PDF-like file holding every byte value, so any re-encoding shows.
QByteArray bytesPdf() {
    QByteArray b("%PDF-1.4\n");
    // The counter is an int because a char could not reach 256 and the loop would never end.
    for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
    // A line holding just a dot ends the message in SMTP, and a line starting with a dot gets
    // special treatment, so an attachment sent unencoded would be cut or changed here.
    b += "\r\n.\r\n..\n%%EOF";
    return b;
}

// A value that is missing or is no array gives an empty list, so an absent header fails the
// comparison instead of needing its own check.
QStringList textos(const QJsonValue& v) {
    QStringList r;
    for (const QJsonValue& x : v.toArray()) r << x.toString();
    return r;
}

}  // namespace

TEST(Smtp, AMessageArrivesAsSentWithEveryRecipientAndNoBccHeader) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    QTemporaryDir dir;
    const QByteArray pdf = ficheiro(dir.filePath(QStringLiteral("Mapa.pdf")), bytesPdf());
    // The length is passed because the content holds a NUL, where a plain C string would end.
    const QByteArray ods = ficheiro(dir.filePath(QStringLiteral("Relatório de caução.ods")), QByteArray("ç\0x", 3));

    struct Caso {
        QString assunto, texto, textoRecebido;  // mail text travels with CRLF line ends
        QStringList anexos;
        QList<QPair<QString, QByteArray>> esperados;
    };
    // The first subject starts with a blank that must survive the trip. The second text mixes line
    // ends: its lone "\n" must become "\r\n" while the existing "\r\n" must not be doubled. The
    // second subject has accents and is long enough to be folded, and its two attachments must
    // arrive in the order given.
    const Caso casos[] = {
        {QStringLiteral(" ENVIAR Mapa.pdf"), QStringLiteral("Documento em anexo"), QStringLiteral("Documento em anexo"), {dir.filePath(QStringLiteral("Mapa.pdf"))},
         {{QStringLiteral("Mapa.pdf"), pdf}}},
        {QStringLiteral("Relatório de Março — caução nº 3, já pago; um assunto longo o bastante para dobrar a linha"),
         QStringLiteral("Segue o relatório.\nObrigado,\r\nJoão Gonçalves\n"),
         QStringLiteral("Segue o relatório.\r\nObrigado,\r\nJoão Gonçalves\r\n"),
         {dir.filePath(QStringLiteral("Relatório de caução.ods")), dir.filePath(QStringLiteral("Mapa.pdf"))},
         {{QStringLiteral("Relatório de caução.ods"), ods}, {QStringLiteral("Mapa.pdf"), pdf}}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.assunto.toStdString());
        MensagemSmtp m;
        m.para = {QStringLiteral("ana@cliente.pt"), QStringLiteral("Rui Lopes <rui@cliente.pt>")};
        m.cc = {QStringLiteral("contabilidade@empresa.pt")};
        m.bcc = {QStringLiteral("arquivo@empresa.pt")};
        m.assunto = c.assunto;
        m.texto = c.texto;
        m.anexos = c.anexos;
        const ResultadoSmtp r = platform::enviarSmtp(contaPara(srv), m);
        ASSERT_TRUE(r.ok()) << r.descricao.toStdString();

        // The list is held in a local because e below refers to an element inside it.
        const QList<QJsonObject> recebidas = srv.mensagens();
        // The server still holds the earlier cases' messages, so the expected count grows with
        // each round: 1, then 2.
        ASSERT_EQ(recebidas.size(), ++n);
        const QJsonObject& e = recebidas.last();
        EXPECT_EQ(e[u"remetente"].toString(), QStringLiteral("vendas@empresa.pt"));
        // The envelope lists To, then Cc, then Bcc; the Bcc address is here and must be missing
        // from the headers checked next.
        EXPECT_EQ(textos(e[u"destinatarios"]), (QStringList{QStringLiteral("ana@cliente.pt"), QStringLiteral("rui@cliente.pt"),
                                                             QStringLiteral("contabilidade@empresa.pt"),
                                                             QStringLiteral("arquivo@empresa.pt")}));
        const QJsonObject cab = e[u"cabecalhos"].toObject();
        EXPECT_FALSE(cab.contains(u"bcc"));
        // One element is expected: both recipients share a single To header rather than getting
        // one each.
        EXPECT_EQ(textos(cab[u"to"]), QStringList{QStringLiteral("ana@cliente.pt, Rui Lopes <rui@cliente.pt>")});
        EXPECT_EQ(textos(cab[u"cc"]), QStringList{QStringLiteral("contabilidade@empresa.pt")});
        EXPECT_EQ(textos(cab[u"from"]), QStringList{QStringLiteral("vendas@empresa.pt")});
        EXPECT_EQ(textos(cab[u"date"]).size(), 1);
        EXPECT_TRUE(textos(cab[u"message-id"]).value(0).endsWith(QStringLiteral("@empresa.pt>")));
        EXPECT_EQ(e[u"assunto"].toString(), c.assunto);
        EXPECT_EQ(e[u"texto"].toString(), c.textoRecebido);
        const QJsonArray anexos = e[u"anexos"].toArray();
        // Stops the test on a mismatch, since the loop below uses the same index for both lists.
        ASSERT_EQ(anexos.size(), c.esperados.size());
        for (int i = 0; i < anexos.size(); ++i) {
            const QJsonObject a = anexos[i].toObject();
            EXPECT_EQ(a[u"nome"].toString(), c.esperados[i].first);
            EXPECT_EQ(a[u"codificacao"].toString(), QStringLiteral("base64"));
            EXPECT_EQ(QByteArray::fromBase64(a[u"dados"].toString().toLatin1()), c.esperados[i].second);
        }
    }
    // Searches the raw traffic for the address at the end of a line. The envelope command does not
    // match, because there the address is followed by ">" before the line break; a header naming
    // the Bcc recipient would.
    EXPECT_FALSE(srv.tudoRecebido().contains("arquivo@empresa.pt\r\n"));
    EXPECT_EQ(srv.mensagens().value(0)[u"anexos"].toArray()[0].toObject()[u"tipo"].toString(), QStringLiteral("application/pdf"));
}

TEST(Smtp, AuthenticationWithTheRightPasswordSendsAndAWrongOneGivesTheServersReason) {
    // The options are the user, the password, the recipients to refuse and whether the server
    // stays silent. Giving a user makes this server require a login.
    ServidorSmtp srv({QStringLiteral("vendas"), QStringLiteral("S3gr3d0!x"), {}, false});
    ASSERT_EQ(srv.erro(), QString());
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    m.assunto = QStringLiteral("Teste");

    ContaSmtp c = contaPara(srv);
    c.utilizador = QStringLiteral("vendas");
    c.senha = QStringLiteral("S3gr3d0!x");
    c.permitirSemCifra = true;  // loopback only
    const ResultadoSmtp certo = platform::enviarSmtp(c, m);
    ASSERT_TRUE(certo.ok()) << certo.descricao.toStdString();
    EXPECT_EQ(srv.mensagens().size(), 1);

    c.senha = QStringLiteral("errada-S3gr3d0");
    const ResultadoSmtp errado = platform::enviarSmtp(c, m);
    EXPECT_EQ(errado.falha, ResultadoSmtp::LoginRecusado);
    // 535 is the SMTP reply code for rejected credentials; the server's own words must reach the
    // caller along with it.
    EXPECT_TRUE(errado.descricao.contains(QStringLiteral("535"))) << errado.descricao.toStdString();
    EXPECT_TRUE(errado.descricao.contains(QStringLiteral("Authentication credentials invalid"))) << errado.descricao.toStdString();
    // The description may be shown or logged, so no part of the password that was tried may appear
    // in it.
    EXPECT_FALSE(errado.descricao.contains(QStringLiteral("errada")));

    // Without a user no AUTH is tried, and this server requires it.
    c.utilizador.clear();
    // The refusal is reported as a transport failure, not as a refused login, since no login took
    // place. The message count stays at the one sent with the right password.
    EXPECT_EQ(platform::enviarSmtp(c, m).falha, ResultadoSmtp::Transporte);
    EXPECT_EQ(srv.mensagens().size(), 1);
}

TEST(Smtp, FailuresOfTheServerOrTheFilesSendNothing) {
    QTemporaryDir dir;
    ficheiro(dir.filePath(QStringLiteral("Mapa.pdf")), bytesPdf());
    int portaFechada = 0;
    {
        // The server is destroyed at the end of this block, which leaves a port number that was
        // valid a moment ago and that nothing listens on any more.
        ServidorSmtp fechado;
        portaFechada = fechado.porta();
    }
    // srv refuses one recipient and works otherwise; mudo accepts connections and never answers.
    ServidorSmtp srv({{}, {}, {QStringLiteral("ninguem@cliente.pt")}, false});
    ServidorSmtp mudo({{}, {}, {}, true});
    ASSERT_EQ(srv.erro(), QString());
    ASSERT_EQ(mudo.erro(), QString());

    struct Caso {
        const char* nome;
        // Alters an account and message that would otherwise be sent, so the failure can only come
        // from this change. A std::function is used because some of the lambdas capture dir.
        std::function<void(ContaSmtp&, MensagemSmtp&)> muda;
        ResultadoSmtp::Falha falha;
        const char* texto;  // part of the description
        // 0 means the problem was found before connecting; 1 means it took the server's answer to
        // find it.
        int ligacoes;       // connections the server saw for this case
    };
    // One refused Cc stops the whole message, although the To recipient is accepted. Entries made
    // of blanks count as no recipient, and a server name made of blanks as no server. The long
    // server name has 254 characters, one more than the 253 a host name may have.
    const Caso casos[] = {
        {"recipient refused", [](ContaSmtp&, MensagemSmtp& m) { m.cc = {QStringLiteral("ninguem@cliente.pt")}; },
         ResultadoSmtp::DestinatarioRecusado, "recusou o destinatário ninguem@cliente.pt: nada foi enviado (resposta do servidor: 550", 1},
        {"missing attachment", [&](ContaSmtp&, MensagemSmtp& m) { m.anexos << dir.filePath(QStringLiteral("Falta.pdf")); },
         ResultadoSmtp::AnexoIlegivel, "Falta.pdf", 0},
        {"attachment is a folder", [&](ContaSmtp&, MensagemSmtp& m) { m.anexos << dir.path(); }, ResultadoSmtp::AnexoIlegivel,
         "Não foi possível ler o anexo", 0},
        {"no server configured", [](ContaSmtp& c, MensagemSmtp&) { c.servidor = QStringLiteral("  "); }, ResultadoSmtp::SemServidor,
         "Servidor de correio não configurado", 0},
        {"server name with a path", [](ContaSmtp& c, MensagemSmtp&) { c.servidor = QStringLiteral("127.0.0.1/x@y"); },
         ResultadoSmtp::SemServidor, "inválido", 0},
        {"no recipients", [](ContaSmtp&, MensagemSmtp& m) { m.para = {QStringLiteral(" "), QString()}; },
         ResultadoSmtp::SemDestinatarios, "sem destinatários", 0},
        {"no sender", [](ContaSmtp& c, MensagemSmtp&) { c.remetente.clear(); }, ResultadoSmtp::SemRemetente, "remetente", 0},
        // A sender given and unreadable is told as such, not as one missing.
        {"sender that is no address", [](ContaSmtp& c, MensagemSmtp&) { c.remetente = QStringLiteral("<>"); },
         ResultadoSmtp::EnderecoInvalido, "Endereço do remetente inválido: <>", 0},
        {"port beyond 65535", [](ContaSmtp& c, MensagemSmtp&) { c.porta = 70000; }, ResultadoSmtp::SemServidor,
         "Porta do servidor de correio inválida: 70000", 0},
        {"negative port", [](ContaSmtp& c, MensagemSmtp&) { c.porta = -25; }, ResultadoSmtp::SemServidor,
         "Porta do servidor de correio inválida: -25", 0},
        {"server name longer than a host name", [](ContaSmtp& c, MensagemSmtp&) { c.servidor = QString(254, QLatin1Char('a')); },
         ResultadoSmtp::SemServidor, "254 caracteres", 0},
        {"STARTTLS required, server without it", [](ContaSmtp& c, MensagemSmtp&) { c.seguranca = platform::SegurancaSmtp::StartTls; },
         ResultadoSmtp::Transporte, "", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ContaSmtp c = contaPara(srv);
        MensagemSmtp m;
        m.para = {QStringLiteral("ana@cliente.pt")};
        m.assunto = QStringLiteral("Mapa");
        m.anexos = {dir.filePath(QStringLiteral("Mapa.pdf"))};
        k.muda(c, m);
        // The server is shared by the cases, so the connections are counted as a difference around
        // this one send.
        const int antes = srv.ligacoes();
        const ResultadoSmtp r = platform::enviarSmtp(c, m);
        EXPECT_EQ(r.falha, k.falha) << r.descricao.toStdString();
        EXPECT_TRUE(r.descricao.contains(QString::fromUtf8(k.texto), Qt::CaseInsensitive)) << r.descricao.toStdString();
        EXPECT_FALSE(r.descricao.isEmpty());
        EXPECT_EQ(srv.ligacoes() - antes, k.ligacoes);
    }
    // Holds for the cases that did connect as well: a refused recipient or a missing STARTTLS
    // leaves no partial message behind.
    EXPECT_TRUE(srv.mensagens().isEmpty());

    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    ContaSmtp c = contaPara(srv);
    // Nothing listens on this port, so the connection itself fails, which is told apart from a
    // server that connects and then stays silent.
    c.porta = portaFechada;
    const ResultadoSmtp fechada = platform::enviarSmtp(c, m);
    EXPECT_EQ(fechada.falha, ResultadoSmtp::SemLigacao);
    EXPECT_TRUE(fechada.descricao.startsWith(QStringLiteral("Não foi possível ligar ao servidor de correio 127.0.0.1 na porta %1")
                                                 .arg(portaFechada)))
        << fechada.descricao.toStdString();

    c = contaPara(mudo);
    c.tempoTotal = 1;
    const ResultadoSmtp esgotado = platform::enviarSmtp(c, m);
    EXPECT_EQ(esgotado.falha, ResultadoSmtp::TempoEsgotado);
    EXPECT_TRUE(esgotado.descricao.startsWith(QStringLiteral("O servidor de correio 127.0.0.1 não respondeu a tempo")))
        << esgotado.descricao.toStdString();
    // The connection was made and then timed out, and the send did not try a second time.
    EXPECT_EQ(mudo.ligacoes(), 1);
}

TEST(Smtp, ALineBreakInAHeaderFieldIsRefusedBeforeConnecting) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    QTemporaryDir dir;
    const QString quebrado = dir.filePath(QStringLiteral("Mapa\r\nBcc: b@y.pt.pdf"));
    // The file really exists under that name, so the case below is refused for the line break and
    // not as an unreadable attachment. This needs a file system that allows CR and LF in names.
    ficheiro(quebrado, "x");

    // The same message without the hostile field goes through: the server is listening.
    MensagemSmtp base;
    base.para = {QStringLiteral("ana@cliente.pt")};
    base.assunto = QStringLiteral(" ENVIAR Mapa.pdf");
    ASSERT_TRUE(platform::enviarSmtp(contaPara(srv), base).ok());
    ASSERT_EQ(srv.ligacoes(), 1);

    struct Caso {
        const char* nome;
        std::function<void(ContaSmtp&, MensagemSmtp&)> muda;
        const char* descricao;  // an address is named, with its line break written out
    };
    // Shared by the subject and attachment cases, where the offending text is not repeated. A tab
    // in the subject is refused with the same message, so the rule covers more than line breaks.
    const char* const campo = "Endereço, assunto ou nome de anexo com mudança de linha.";
    const Caso casos[] = {
        {"To with an RCPT command", [](ContaSmtp&, MensagemSmtp& m) { m.para = {QStringLiteral("a@x.pt\r\nRCPT TO:<b@y.pt>")}; },
         "Endereço de correio com mudança de linha: a@x.pt\\r\\nRCPT TO:<b@y.pt>."},
        {"Cc with a line feed", [](ContaSmtp&, MensagemSmtp& m) { m.cc = {QStringLiteral("a@x.pt\nb@y.pt")}; },
         "Endereço de correio com mudança de linha: a@x.pt\\nb@y.pt."},
        {"Bcc with a carriage return", [](ContaSmtp&, MensagemSmtp& m) { m.bcc = {QStringLiteral("a@x.pt\rb@y.pt")}; },
         "Endereço de correio com mudança de linha: a@x.pt\\rb@y.pt."},
        {"sender with a line break", [](ContaSmtp& c, MensagemSmtp&) { c.remetente = QStringLiteral("v@e.pt\r\nBcc: b@y.pt"); },
         "Endereço do remetente com mudança de linha: v@e.pt\\r\\nBcc: b@y.pt."},
        {"subject with a Bcc header", [](ContaSmtp&, MensagemSmtp& m) { m.assunto = QStringLiteral(" ENVIAR x\r\nBcc: b@y.pt"); }, campo},
        {"subject with a tab", [](ContaSmtp&, MensagemSmtp& m) { m.assunto = QStringLiteral("a\tb"); }, campo},
        {"attachment named with a line break", [&](ContaSmtp&, MensagemSmtp& m) { m.anexos = {quebrado}; }, campo},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ContaSmtp c = contaPara(srv);
        MensagemSmtp m = base;
        k.muda(c, m);
        const ResultadoSmtp r = platform::enviarSmtp(c, m);
        EXPECT_EQ(r.falha, ResultadoSmtp::CampoComQuebra);
        EXPECT_EQ(r.descricao, QString::fromUtf8(k.descricao));
    }
    // Still the one connection and one message of the base send, so none of the cases got as far
    // as the server.
    EXPECT_EQ(srv.ligacoes(), 1);
    EXPECT_EQ(srv.mensagens().size(), 1);
    EXPECT_FALSE(srv.tudoRecebido().contains("b@y.pt"));
}

namespace {

// The header's addresses as the mail reader reads them: "name|address" each.
QStringList paresCabecalho(const QJsonObject& mensagem, const char16_t* cabecalho) {
    QStringList r;
    for (const QJsonValue& par : mensagem[u"enderecos"].toObject()[cabecalho].toArray())
        r << par.toArray()[0].toString() + QLatin1Char('|') + par.toArray()[1].toString();
    return r;
}

// Keeps the server's order, so comparing the result also checks the order of the recipients and
// shows any repeat.
QStringList rcpts(const QStringList& comandos) {
    QStringList r;
    for (const QString& c : comandos)
        if (c.startsWith(QStringLiteral("RCPT "))) r << c;
    return r;
}

}  // namespace

TEST(Smtp, EachAddressIsReadAsAMailProgramDoesAndTheHeadersNameExactlyTheEnvelope) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    const QString local64 = QString(64, QLatin1Char('l'));
    // 63 + 1 + 63 + 1 + 61 = 189 characters, and with the 64 of the local part and the "@" the
    // address has 254. The extra "c" in com255 makes the last label 62 long, still within the
    // limit of 63 for a label, so the total length alone is what gets that address refused.
    const QString dominio189 = QString(63, QLatin1Char('a')) + "." + QString(63, QLatin1Char('b')) + "." + QString(61, QLatin1Char('c'));
    const QString com254 = local64 + "@" + dominio189;
    const QString com255 = local64 + "@" + dominio189 + "c";
    ASSERT_EQ(com254.size(), 254);

    struct Caso {
        const char* nome;
        QStringList para, cc, bcc;
        // Accepted: the RCPT lines, then the To and Cc headers as "name|address".
        QStringList rcpt, to, ccCab;
        // Refused: what the message names (empty for an accepted case).
        QString recusa;
    };
    const Caso casos[] = {
        {"SMTP parameters after the address", {"ana@x.pt> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;evil@x.pt <"}, {}, {}, {}, {}, {},
         "ana@x.pt> NOTIFY=SUCCESS"},
        {"a quoted name and a second address in one entry", {"\"Chefe\" <ana@x.pt>, evil@x.pt"}, {}, {},
         {"RCPT TO:<ana@x.pt>", "RCPT TO:<evil@x.pt>"}, {"Chefe|ana@x.pt", "|evil@x.pt"}, {}, {}},
        {"empty angle brackets", {"<>"}, {}, {}, {}, {}, {}, "<>"},
        {"a quoted name with a comma", {"\"Lopes, Rui\" <rui@x.pt>"}, {"contabilidade@x.pt"}, {},
         {"RCPT TO:<rui@x.pt>", "RCPT TO:<contabilidade@x.pt>"}, {"Lopes, Rui|rui@x.pt"}, {"|contabilidade@x.pt"}, {}},
        {"names in other scripts", {"Жанна Петрова <zhanna@x.pt>; \"王小明, 经理\" <wang@x.pt>"}, {"José Gonçalves <jose@x.pt>"}, {},
         {"RCPT TO:<zhanna@x.pt>", "RCPT TO:<wang@x.pt>", "RCPT TO:<jose@x.pt>"},
         {"Жанна Петрова|zhanna@x.pt", "王小明, 经理|wang@x.pt"}, {"José Gonçalves|jose@x.pt"}, {}},
        {"an international domain", {"maria@café.pt"}, {}, {}, {"RCPT TO:<maria@xn--caf-dma.pt>"}, {"|maria@xn--caf-dma.pt"}, {}, {}},
        {"254 characters", {com254}, {}, {}, {"RCPT TO:<" + com254 + ">"}, {"|" + com254}, {}, {}},
        {"255 characters", {com255}, {}, {}, {}, {}, {}, com255},
        {"a trailing dot", {"ana@x.pt."}, {}, {}, {}, {}, {}, "ana@x.pt."},
        {"CR LF inside", {"ana@x.pt\r\nRCPT TO:<evil@x.pt>"}, {}, {}, {}, {}, {}, "ana@x.pt\\r\\nRCPT TO:<evil@x.pt>"},
        {"a blank inside the address", {"ana @x.pt"}, {}, {}, {}, {}, {}, "ana @x.pt"},
        {"two addresses without a separator", {"ana@x.pt evil@x.pt"}, {}, {}, {}, {}, {}, "ana@x.pt evil@x.pt"},
        {"no @ and domain", {"ana"}, {}, {}, {}, {}, {}, "ana"},
        {"no domain", {"ana@"}, {}, {}, {}, {}, {}, "ana@"},
        {"a refused Cc stops the To too", {"ana@x.pt"}, {"Rui <rui@x.pt"}, {}, {}, {}, {}, "Rui <rui@x.pt"},
        {"a refused Bcc", {"ana@x.pt"}, {}, {"arquivo@x.pt>"}, {}, {}, {}, "arquivo@x.pt>"},
        {"Bcc in the envelope only, repeats sent once", {"Ana <ana@x.pt>"}, {"ANA@x.pt"}, {"arquivo@x.pt; ana@x.pt"},
         {"RCPT TO:<ana@x.pt>", "RCPT TO:<arquivo@x.pt>"}, {"Ana|ana@x.pt"}, {"|ANA@x.pt"}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        MensagemSmtp m;
        m.para = k.para;
        m.cc = k.cc;
        m.bcc = k.bcc;
        m.assunto = QStringLiteral("Mapa");
        const int ligacoes = srv.ligacoes();
        // The server's command log grows over the cases; its length here marks where this send's
        // commands will start.
        const QStringList antes = srv.comandos();
        const int mensagens = static_cast<int>(srv.mensagens().size());
        const ResultadoSmtp r = platform::enviarSmtp(contaPara(srv), m);
        if (!k.recusa.isEmpty()) {
            EXPECT_FALSE(r.ok());
            // The entry with CR LF inside may be reported as a field with a line break, the others
            // as an invalid address; either counts as a refusal here.
            EXPECT_TRUE(r.falha == ResultadoSmtp::EnderecoInvalido || r.falha == ResultadoSmtp::CampoComQuebra) << r.falha;
            EXPECT_TRUE(r.descricao.contains(k.recusa)) << r.descricao.toStdString();
            // Nothing reached the server even where the faulty entry is in Cc or Bcc and the To
            // address is valid: the recipients are all checked before connecting.
            EXPECT_EQ(srv.ligacoes(), ligacoes);
            EXPECT_EQ(srv.comandos(), antes);
            EXPECT_EQ(srv.mensagens().size(), mensagens);
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
        const QStringList depois = srv.comandos();
        // Skips the commands logged before this send, so earlier cases' recipients are not
        // compared again.
        EXPECT_EQ(rcpts(depois.mid(antes.size())), k.rcpt);
        const QList<QJsonObject> recebidas = srv.mensagens();
        ASSERT_EQ(recebidas.size(), mensagens + 1);
        const QJsonObject& e = recebidas.last();
        EXPECT_EQ(paresCabecalho(e, u"to"), k.to);
        EXPECT_EQ(paresCabecalho(e, u"cc"), k.ccCab);
        EXPECT_FALSE(e[u"cabecalhos"].toObject().contains(u"bcc"));
        // Every address a header names is in the envelope, and the envelope holds no other
        // beyond the Bcc.
        QStringList envelope = textos(e[u"destinatarios"]);
        for (QString& x : envelope) x = x.toLower();
        QStringList nomeados;
        for (const QString& p : k.to + k.ccCab) nomeados << p.section(QLatin1Char('|'), 1).toLower();
        for (const QString& n : nomeados) EXPECT_TRUE(envelope.contains(n)) << n.toStdString();
        // An envelope address that no header names has to come from the Bcc entries. They are
        // searched as one joined text, since an entry can hold more than one address.
        for (const QString& x : envelope) EXPECT_TRUE(nomeados.contains(x) || k.bcc.join(';').contains(x)) << x.toStdString();
    }

    // Blank entries alone are no recipient: nothing goes, and no empty RCPT is sent.
    MensagemSmtp vazia;
    // Splitting this gives three entries, all blank.
    vazia.para = {QStringLiteral(" ; , ")};
    EXPECT_EQ(platform::enviarSmtp(contaPara(srv), vazia).falha, ResultadoSmtp::SemDestinatarios);
    EXPECT_FALSE(srv.comandos().contains(QStringLiteral("RCPT TO:<>")));

    // The sender is read the same way.
    ContaSmtp c = contaPara(srv);
    // The text after the closing bracket would become a parameter of the MAIL command if it were
    // passed on, so the address is refused, and the description must say it is the sender's.
    c.remetente = QStringLiteral("Vendas <vendas@empresa.pt> NOTIFY=NEVER");
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@x.pt")};
    const ResultadoSmtp r = platform::enviarSmtp(c, m);
    EXPECT_EQ(r.falha, ResultadoSmtp::EnderecoInvalido);
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("remetente"))) << r.descricao.toStdString();
    // A comma inside the quoted name does not split the sender in two.
    c.remetente = QStringLiteral("\"Vendas, Lda\" <vendas@empresa.pt>");
    ASSERT_TRUE(platform::enviarSmtp(c, m).ok());
    // Compares just the start because SMTP parameters may follow the address. last() picks this
    // send's command, as the accepted cases above logged theirs in the same list.
    EXPECT_TRUE(srv.comandos().filter(QStringLiteral("MAIL ")).last().startsWith(QStringLiteral("MAIL FROM:<vendas@empresa.pt>")))
        << srv.comandos().join(QLatin1Char('|')).toStdString();
    // The header keeps the display name in its quotes, while the envelope above has the bare
    // address.
    EXPECT_EQ(textos(srv.mensagens().last()[u"cabecalhos"].toObject()[u"from"]), QStringList{QStringLiteral("\"Vendas, Lda\" <vendas@empresa.pt>")});
}

TEST(Smtp, APasswordNeverGoesInClearUnlessTheAccountAllowsIt) {
    const QString senha = QStringLiteral("Pw-sem-cifra-7");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});  // offers AUTH, no TLS
    ASSERT_EQ(srv.erro(), QString());
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    m.assunto = QStringLiteral("Mapa");
    ContaSmtp c = contaPara(srv);
    c.utilizador = QStringLiteral("vendas");
    c.senha = senha;

    // No encryption, not allowed: refused before connecting.
    ResultadoSmtp r = platform::enviarSmtp(c, m);
    EXPECT_EQ(r.falha, ResultadoSmtp::SemCifra);
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("sem cifra"))) << r.descricao.toStdString();
    // The connection test logs in as well, so it has to apply the same rule as a send.
    EXPECT_EQ(platform::testarLigacaoSmtp(c).falha, ResultadoSmtp::SemCifra);
    EXPECT_EQ(srv.ligacoes(), 0);

    // The default, STARTTLS, against a server without it: no AUTH, no message.
    ContaSmtp omissao;
    EXPECT_EQ(omissao.seguranca, platform::SegurancaSmtp::StartTls);
    c.seguranca = platform::SegurancaSmtp::StartTls;
    r = platform::enviarSmtp(c, m);
    EXPECT_EQ(r.falha, ResultadoSmtp::Transporte);
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("STARTTLS"))) << r.descricao.toStdString();
    EXPECT_EQ(platform::testarLigacaoSmtp(c).falha, ResultadoSmtp::Transporte);
    // One connection from the send and one from the connection test.
    EXPECT_EQ(srv.ligacoes(), 2);  // the server was reached, and told nothing
    EXPECT_FALSE(srv.comandos().contains(QStringLiteral("AUTH")));
    EXPECT_TRUE(srv.mensagens().isEmpty());
    // Looks for the password in plain form. The usual AUTH exchanges carry it in base64, so the
    // check above that no AUTH was given is needed as well.
    EXPECT_FALSE(srv.tudoRecebido().contains(senha.toUtf8()));

    // Allowed explicitly: the same account sends, and the connection test logs in.
    c.seguranca = platform::SegurancaSmtp::Nenhuma;
    c.permitirSemCifra = true;
    EXPECT_TRUE(platform::testarLigacaoSmtp(c).ok());
    // The whole log is compared: the attempts above added nothing to it, and the connection test
    // logs in, sends NOOP and starts no message.
    EXPECT_EQ(srv.comandos(), (QStringList{QStringLiteral("AUTH"), QStringLiteral("NOOP")}));
    r = platform::enviarSmtp(c, m);
    ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
    EXPECT_EQ(srv.mensagens().size(), 1);
    c.senha = QStringLiteral("errada");
    // Encryption is no longer the obstacle here, so a wrong password shows as a refused login,
    // from the connection test too.
    EXPECT_EQ(platform::testarLigacaoSmtp(c).falha, ResultadoSmtp::LoginRecusado);
    EXPECT_EQ(srv.mensagens().size(), 1);
}

// The port a send uses when the account names none: the security's usual one; the automatic
// security, a relay's without a login and the submission port with one.
TEST(Smtp, TheUsualPortFollowsTheSecurityAndForTheAutomaticOneTheLogin) {
    using S = platform::SegurancaSmtp;
    // A port given in the account wins over the usual one, as 2525 does here. A user made of
    // blanks counts as no login, so the automatic security gives 25 for "  " and 587 for "vendas".
    // With no encryption the port stays 25 even with a user.
    const struct {
        S seguranca;
        int porta;
        const char* utilizador;
        int esperada;
    } casos[] = {
        {S::StartTls, 0, "", 587},       {S::Tls, 0, "", 465},        {S::Nenhuma, 0, "vendas", 25},
        {S::Automatica, 0, "", 25},      {S::Automatica, 0, "  ", 25}, {S::Automatica, 0, "vendas", 587},
        {S::Automatica, 2525, "", 2525}, {S::StartTls, 2525, "", 2525},
    };
    for (const auto& k : casos) {
        ContaSmtp c;
        c.seguranca = k.seguranca;
        c.porta = k.porta;
        c.utilizador = QString::fromLatin1(k.utilizador);
        EXPECT_EQ(platform::portaDaConta(c), k.esperada) << static_cast<int>(k.seguranca) << " " << k.utilizador;
    }
}

// The automatic security against a server without STARTTLS: plain SMTP without a login; with
// one, STARTTLS required (no AUTH, no message) unless the account allows a password in clear.
TEST(Smtp, TheAutomaticSecuritySendsPlainWithoutALoginAndNeverAPasswordUnlessAllowed) {
    const QString senha = QStringLiteral("Pw-auto-4");
    // srv requires a login and relay takes mail without one; neither offers STARTTLS.
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});
    ServidorSmtp relay;
    ASSERT_EQ(srv.erro(), QString());
    ASSERT_EQ(relay.erro(), QString());
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    m.assunto = QStringLiteral("Mapa");

    ContaSmtp c = contaPara(relay);
    c.seguranca = platform::SegurancaSmtp::Automatica;
    // With no user there is no password to protect, so the missing STARTTLS does not stop the
    // message.
    ResultadoSmtp r = platform::enviarSmtp(c, m);
    ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
    EXPECT_EQ(relay.mensagens().size(), 1);

    c = contaPara(srv);
    c.seguranca = platform::SegurancaSmtp::Automatica;
    c.utilizador = QStringLiteral("vendas");
    c.senha = senha;
    r = platform::enviarSmtp(c, m);
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("não oferece STARTTLS"))) << r.descricao.toStdString();
    EXPECT_FALSE(platform::testarLigacaoSmtp(c).ok());
    // The send and the connection test each connected before finding that STARTTLS was missing,
    // and both stopped short of AUTH.
    EXPECT_EQ(srv.ligacoes(), 2);
    EXPECT_FALSE(srv.comandos().contains(QStringLiteral("AUTH")));
    EXPECT_FALSE(srv.tudoRecebido().contains(senha.toUtf8()));
    c.permitirSemCifra = true;
    r = platform::enviarSmtp(c, m);
    ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
    // AUTH is the first command in the log, which also shows that the two refused attempts left
    // none there.
    EXPECT_EQ(srv.comandos().value(0), QStringLiteral("AUTH"));
    EXPECT_EQ(srv.mensagens().size(), 1);
}

TEST(Smtp, ASilentServerIsGivenUpAfterTheMailsTimeOrWhenTheUserCancels) {
    ServidorSmtp mudo({{}, {}, {}, true});
    ASSERT_EQ(mudo.erro(), QString());
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    ContaSmtp c = contaPara(mudo);
    c.tempoTotal = 0;  // no bound on the whole send: the silence alone ends it
    // Bounds how long the server may stay silent. It is the only limit left that can end this send
    // once connected, as tempoTotal is off.
    c.tempoEspera = 2;

    QElapsedTimer relogio;
    relogio.start();
    ResultadoSmtp r = platform::enviarSmtp(c, m);
    EXPECT_EQ(r.falha, ResultadoSmtp::TempoEsgotado) << r.descricao.toStdString();
    EXPECT_TRUE(r.descricao.contains(QStringLiteral("não respondeu a tempo"))) << r.descricao.toStdString();
    // The lower bound shows that the wait really took place, with some slack under the two
    // seconds; the upper one is wide so that a slow machine does not fail the test.
    EXPECT_GE(relogio.elapsed(), 1500);
    EXPECT_LT(relogio.elapsed(), 15000);
    EXPECT_EQ(platform::testarLigacaoSmtp(c).falha, ResultadoSmtp::TempoEsgotado);

    // From another thread, as the program sends: a cancellation stops it within moments.
    c.tempoEspera = 120;
    platform::ControloEnvio controlo;
    relogio.restart();
    // The lambda uses c, m and controlo by reference, so they must not go away while the send
    // runs. They are declared before envio, and the destructor of a future from std::async waits
    // for its task, so this holds even if an ASSERT leaves the test early.
    auto envio = std::async(std::launch::async, [&] { return platform::enviarSmtp(c, m, &controlo); });
    // Gives the send time to connect and start waiting, so the cancellation meets it in the middle
    // of the exchange and not before it begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(envio.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);  // still waiting on the server
    controlo.cancelar = true;
    // Checked before get(), which would block for as long as the send does if the cancellation had
    // no effect.
    ASSERT_EQ(envio.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    r = envio.get();
    EXPECT_EQ(r.falha, ResultadoSmtp::Cancelado);
    EXPECT_LT(relogio.elapsed(), 10000);
    // One connection each from the timed-out send, the connection test and the cancelled send.
    EXPECT_EQ(mudo.ligacoes(), 3);
}

// A relay whose certificate cannot be verified (its own, made for another name): the automatic
// security without a login sends to it encrypted, no password being at stake; with a login, or
// with STARTTLS or TLS chosen, the certificate is refused and nothing goes.
TEST(Smtp, WithoutALoginTheAutomaticSecuritySendsEncryptedToARelayWhoseCertificateCannotBeVerified) {
    using S = platform::SegurancaSmtp;
    // The third case shows that permitting a password without encryption does not also permit an
    // unverified certificate: the send is still refused. The last two have no user, yet are
    // refused because encryption was chosen explicitly.
    const struct {
        const char* caso;
        S seguranca;
        const char* utilizador;
        bool permitirSemCifra;
        bool tlsDesdeInicio;  // the server speaks TLS from the first byte, else it offers STARTTLS
        bool enviada;
    } casos[] = {
        {"automática, sem utilizador", S::Automatica, "", false, false, true},
        {"automática, com utilizador", S::Automatica, "vendas", false, false, false},
        {"automática, com utilizador e senha permitida sem cifra", S::Automatica, "vendas", true, false, false},
        {"STARTTLS escolhido", S::StartTls, "", false, false, false},
        {"TLS escolhido", S::Tls, "", false, true, false},
    };
    const QString senha = QStringLiteral("Pw-relay-9");
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    m.assunto = QStringLiteral("Mapa");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        ServidorSmtp::Opcoes o;
        o.starttls = !k.tlsDesdeInicio;
        o.tls = k.tlsDesdeInicio;
        // Each case has its own server, so the counts and commands below belong to this case
        // alone.
        ServidorSmtp srv(o);
        ASSERT_EQ(srv.erro(), QString());
        ContaSmtp c = contaPara(srv);
        c.seguranca = k.seguranca;
        c.utilizador = QString::fromLatin1(k.utilizador);
        if (!c.utilizador.isEmpty()) c.senha = senha;
        c.permitirSemCifra = k.permitirSemCifra;
        const ResultadoSmtp r = platform::enviarSmtp(c, m);
        if (k.enviada) {
            ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
            ASSERT_EQ(srv.mensagens().size(), 1);
            // The message has to arrive encrypted, not merely arrive: falling back to plain SMTP
            // after the certificate fails to verify would also deliver it.
            EXPECT_TRUE(srv.mensagens().first()[u"cifrada"].toBool());
            EXPECT_EQ(srv.comandos().value(0), QStringLiteral("STARTTLS"));
            // The connection test must accept the same certificate, or it would report a failure
            // for an account that can send.
            EXPECT_TRUE(platform::testarLigacaoSmtp(c).ok());
            continue;
        }
        EXPECT_EQ(r.falha, ResultadoSmtp::Transporte);
        EXPECT_TRUE(r.descricao.contains(QStringLiteral("certificado"))) << r.descricao.toStdString();
        EXPECT_EQ(platform::testarLigacaoSmtp(c).falha, ResultadoSmtp::Transporte);
        // The certificate is checked before the login, so the refusal comes before any AUTH,
        // including where the password may go in clear.
        EXPECT_FALSE(srv.comandos().contains(QStringLiteral("AUTH")));
        EXPECT_TRUE(srv.mensagens().isEmpty());
        EXPECT_FALSE(srv.tudoRecebido().contains(senha.toUtf8()));
    }
}
