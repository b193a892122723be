// Sending over SMTP against a real server on loopback: what arrives, and what stops a send.
#include "platform/Smtp.h"

#include "common/ServidorSmtp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using platform::ContaSmtp;
using platform::MensagemSmtp;
using platform::ResultadoSmtp;
using testsupport::ServidorSmtp;

namespace {

ContaSmtp contaPara(const ServidorSmtp& s) {
    ContaSmtp c;
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = s.porta();
    c.remetente = QStringLiteral("vendas@empresa.pt");
    c.tempoLigacao = 10;
    c.tempoTotal = 30;
    return c;
}

QByteArray ficheiro(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
    return dados;
}

// A PDF-like file holding every byte value, so any re-encoding shows.
QByteArray bytesPdf() {
    QByteArray b("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
    b += "\r\n.\r\n..\n%%EOF";
    return b;
}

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
    const QByteArray ods = ficheiro(dir.filePath(QStringLiteral("Relatório de caução.ods")), QByteArray("ç\0x", 3));

    struct Caso {
        QString assunto, texto, textoRecebido;  // mail text travels with CRLF line ends
        QStringList anexos;
        QList<QPair<QString, QByteArray>> esperados;
    };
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

        const QList<QJsonObject> recebidas = srv.mensagens();
        ASSERT_EQ(recebidas.size(), ++n);
        const QJsonObject& e = recebidas.last();
        EXPECT_EQ(e[u"remetente"].toString(), QStringLiteral("vendas@empresa.pt"));
        EXPECT_EQ(textos(e[u"destinatarios"]), (QStringList{QStringLiteral("ana@cliente.pt"), QStringLiteral("rui@cliente.pt"),
                                                             QStringLiteral("contabilidade@empresa.pt"),
                                                             QStringLiteral("arquivo@empresa.pt")}));
        const QJsonObject cab = e[u"cabecalhos"].toObject();
        EXPECT_FALSE(cab.contains(u"bcc"));
        EXPECT_EQ(textos(cab[u"to"]), QStringList{QStringLiteral("ana@cliente.pt, Rui Lopes <rui@cliente.pt>")});
        EXPECT_EQ(textos(cab[u"cc"]), QStringList{QStringLiteral("contabilidade@empresa.pt")});
        EXPECT_EQ(textos(cab[u"from"]), QStringList{QStringLiteral("vendas@empresa.pt")});
        EXPECT_EQ(textos(cab[u"date"]).size(), 1);
        EXPECT_TRUE(textos(cab[u"message-id"]).value(0).endsWith(QStringLiteral("@empresa.pt>")));
        EXPECT_EQ(e[u"assunto"].toString(), c.assunto);
        EXPECT_EQ(e[u"texto"].toString(), c.textoRecebido);
        const QJsonArray anexos = e[u"anexos"].toArray();
        ASSERT_EQ(anexos.size(), c.esperados.size());
        for (int i = 0; i < anexos.size(); ++i) {
            const QJsonObject a = anexos[i].toObject();
            EXPECT_EQ(a[u"nome"].toString(), c.esperados[i].first);
            EXPECT_EQ(a[u"codificacao"].toString(), QStringLiteral("base64"));
            EXPECT_EQ(QByteArray::fromBase64(a[u"dados"].toString().toLatin1()), c.esperados[i].second);
        }
    }
    EXPECT_FALSE(srv.tudoRecebido().contains("arquivo@empresa.pt\r\n"));
    EXPECT_EQ(srv.mensagens().value(0)[u"anexos"].toArray()[0].toObject()[u"tipo"].toString(), QStringLiteral("application/pdf"));
}

TEST(Smtp, AuthenticationWithTheRightPasswordSendsAndAWrongOneGivesTheServersReason) {
    ServidorSmtp srv({QStringLiteral("vendas"), QStringLiteral("S3gr3d0!x"), {}, false});
    ASSERT_EQ(srv.erro(), QString());
    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    m.assunto = QStringLiteral("Teste");

    ContaSmtp c = contaPara(srv);
    c.utilizador = QStringLiteral("vendas");
    c.senha = QStringLiteral("S3gr3d0!x");
    const ResultadoSmtp certo = platform::enviarSmtp(c, m);
    ASSERT_TRUE(certo.ok()) << certo.descricao.toStdString();
    EXPECT_EQ(srv.mensagens().size(), 1);

    c.senha = QStringLiteral("errada-S3gr3d0");
    const ResultadoSmtp errado = platform::enviarSmtp(c, m);
    EXPECT_EQ(errado.falha, ResultadoSmtp::LoginRecusado);
    EXPECT_TRUE(errado.descricao.contains(QStringLiteral("535"))) << errado.descricao.toStdString();
    EXPECT_TRUE(errado.descricao.contains(QStringLiteral("Authentication credentials invalid"))) << errado.descricao.toStdString();
    EXPECT_FALSE(errado.descricao.contains(QStringLiteral("errada")));

    // Without a user no AUTH is tried, and this server requires it.
    c.utilizador.clear();
    EXPECT_EQ(platform::enviarSmtp(c, m).falha, ResultadoSmtp::Transporte);
    EXPECT_EQ(srv.mensagens().size(), 1);
}

TEST(Smtp, FailuresOfTheServerOrTheFilesSendNothing) {
    QTemporaryDir dir;
    ficheiro(dir.filePath(QStringLiteral("Mapa.pdf")), bytesPdf());
    int portaFechada = 0;
    {
        ServidorSmtp fechado;
        portaFechada = fechado.porta();
    }
    ServidorSmtp srv({{}, {}, {QStringLiteral("ninguem@cliente.pt")}, false});
    ServidorSmtp mudo({{}, {}, {}, true});
    ASSERT_EQ(srv.erro(), QString());
    ASSERT_EQ(mudo.erro(), QString());

    struct Caso {
        const char* nome;
        std::function<void(ContaSmtp&, MensagemSmtp&)> muda;
        ResultadoSmtp::Falha falha;
        const char* texto;  // part of the description
        int ligacoes;       // connections the server saw for this case
    };
    const Caso casos[] = {
        {"recipient refused", [](ContaSmtp&, MensagemSmtp& m) { m.cc = {QStringLiteral("ninguem@cliente.pt")}; },
         ResultadoSmtp::Transporte, "550", 1},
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
        const int antes = srv.ligacoes();
        const ResultadoSmtp r = platform::enviarSmtp(c, m);
        EXPECT_EQ(r.falha, k.falha) << r.descricao.toStdString();
        EXPECT_TRUE(r.descricao.contains(QString::fromUtf8(k.texto), Qt::CaseInsensitive)) << r.descricao.toStdString();
        EXPECT_FALSE(r.descricao.isEmpty());
        EXPECT_EQ(srv.ligacoes() - antes, k.ligacoes);
    }
    EXPECT_TRUE(srv.mensagens().isEmpty());

    MensagemSmtp m;
    m.para = {QStringLiteral("ana@cliente.pt")};
    ContaSmtp c = contaPara(srv);
    c.porta = portaFechada;
    const ResultadoSmtp fechada = platform::enviarSmtp(c, m);
    EXPECT_EQ(fechada.falha, ResultadoSmtp::Transporte);
    EXPECT_FALSE(fechada.descricao.isEmpty());

    c = contaPara(mudo);
    c.tempoTotal = 1;
    const ResultadoSmtp esgotado = platform::enviarSmtp(c, m);
    EXPECT_EQ(esgotado.falha, ResultadoSmtp::Transporte);
    EXPECT_TRUE(esgotado.descricao.contains(QStringLiteral("timed out"), Qt::CaseInsensitive) ||
                esgotado.descricao.contains(QStringLiteral("timeout"), Qt::CaseInsensitive))
        << esgotado.descricao.toStdString();
    EXPECT_EQ(mudo.ligacoes(), 1);
}

TEST(Smtp, ALineBreakInAHeaderFieldIsRefusedBeforeConnecting) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    QTemporaryDir dir;
    const QString quebrado = dir.filePath(QStringLiteral("Mapa\r\nBcc: b@y.pt.pdf"));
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
    };
    const Caso casos[] = {
        {"To with an RCPT command", [](ContaSmtp&, MensagemSmtp& m) { m.para = {QStringLiteral("a@x.pt\r\nRCPT TO:<b@y.pt>")}; }},
        {"Cc with a line feed", [](ContaSmtp&, MensagemSmtp& m) { m.cc = {QStringLiteral("a@x.pt\nb@y.pt")}; }},
        {"Bcc with a carriage return", [](ContaSmtp&, MensagemSmtp& m) { m.bcc = {QStringLiteral("a@x.pt\rb@y.pt")}; }},
        {"sender with a line break", [](ContaSmtp& c, MensagemSmtp&) { c.remetente = QStringLiteral("v@e.pt\r\nBcc: b@y.pt"); }},
        {"subject with a Bcc header", [](ContaSmtp&, MensagemSmtp& m) { m.assunto = QStringLiteral(" ENVIAR x\r\nBcc: b@y.pt"); }},
        {"subject with a tab", [](ContaSmtp&, MensagemSmtp& m) { m.assunto = QStringLiteral("a\tb"); }},
        {"attachment named with a line break", [&](ContaSmtp&, MensagemSmtp& m) { m.anexos = {quebrado}; }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ContaSmtp c = contaPara(srv);
        MensagemSmtp m = base;
        k.muda(c, m);
        const ResultadoSmtp r = platform::enviarSmtp(c, m);
        EXPECT_EQ(r.falha, ResultadoSmtp::CampoComQuebra);
        EXPECT_EQ(r.descricao, QStringLiteral("Endereço, assunto ou nome de anexo com mudança de linha."));
    }
    EXPECT_EQ(srv.ligacoes(), 1);
    EXPECT_EQ(srv.mensagens().size(), 1);
    EXPECT_FALSE(srv.tudoRecebido().contains("b@y.pt"));
}
