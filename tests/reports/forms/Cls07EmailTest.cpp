// The mail object: its address lists, and sends through its dialogs to a real SMTP server.
#include "reports/forms/Cls07Email.h"

#include "Dialogos.h"
#include "common/RecordingPresenter.h"
#include "common/ServidorSmtp.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "reports/forms/ContaEmail.h"
#include "reports/forms/frm07EmailCompor.h"
#include "reports/forms/frm07EmailConfirmar.h"
#include "reports/forms/frm07EmailConta.h"
#include "reports/forms/frm07EmailLogon.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QProgressDialog>
#include <QSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ServidorSmtp;

namespace {

// Name of the attachment that SetUp writes afresh for each test. The sends are given the full path
// from caminho(Mapa), while the received message and the confirmation's summary are expected to
// show this bare name.
const QString Mapa = QStringLiteral("Mapa.pdf");

// Replaces the file's content and hands the same bytes back, so a test can write an attachment and
// keep what it must compare with in one statement. A file that cannot be opened is reported as a
// failure naming its path, but the test goes on, since EXPECT does not stop it.
QByteArray escreve(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(dados);
    return dados;
}

// Builds 271 bytes: 9 of header, the 256 possible byte values in order and 6 of trailer. NUL, CR,
// LF and the bytes above 127 are all among them, so a transfer that cut at a zero, changed line
// ends or lost the high bit would no longer match at the receiving end.
QByteArray bytesPdf() {
    QByteArray b("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
    return b + "\n%%EOF";
}

// Turns an array in the server's report into a list that can be compared whole, order included. A
// missing key or a value that is no array gives an empty list, so an absent header fails a
// comparison instead of breaking the test.
QStringList textos(const QJsonValue& v) {
    QStringList r;
    for (const QJsonValue& x : v.toArray()) r << x.toString();
    return r;
}

// The installation's account pointing at a test server (or a profile's, when perfil is given).
void conta(const ServidorSmtp& s, const QString& utilizador = {}, const QString& perfil = {}, int porta = 0) {
    platform::ContaSmtp c;
    c.servidor = QStringLiteral("127.0.0.1");
    // Zero stands for the port the test server listens on. A test passes another number to aim the
    // account at a port where nobody answers while keeping the rest of the account good.
    c.porta = porta ? porta : s.porta();
    c.utilizador = utilizador;
    c.remetente = QStringLiteral("vendas@empresa.pt");
    // The loopback test server offers no TLS: the account says a password may go in clear.
    c.seguranca = platform::SegurancaSmtp::Nenhuma;
    // The permission follows the user: without one there is no password to protect and it stays
    // off. Tests about a refused clear password therefore call this first and switch the
    // permission off afterwards.
    c.permitirSemCifra = !utilizador.isEmpty();
    // The account goes through the program's own settings, not into the mail object, so the send
    // has to find it there by itself. An empty perfil writes the installation's account, which is
    // also the one read when no profile is named.
    ContaEmail::Gravar(perfil, c);
}

// Gives each test its own temporary folder with Mapa.pdf in it, removed when the test ends. The
// mail settings are not reset here: they outlive the object, so a test writes the ones it depends
// on, mostly through conta.
class Email : public ::testing::Test {
protected:
    void SetUp() override {
        // Passwords typed at a logon stay in memory beyond the mail object that asked for them.
        // Without this, a test that expects the logon could find the password of an earlier one
        // and wait for a dialog that does not come.
        ContaEmail::EsqueceSenhas();
        // Both time-outs are program-wide and some tests set them to zero. They are set again here
        // because a test that stops at an ASSERT does not reach its own lines that put them back.
        Globais::TempoLigacao = 10;
        Globais::TempoComando = 30;
        escreve(dir.filePath(Mapa), pdf);
    }
    // Only composes a path inside the temporary folder; nothing is created, which is how a test
    // names an attachment that does not exist.
    QString caminho(const QString& nome) const { return dir.filePath(nome); }

    QTemporaryDir dir;
    // Member initialisers run before SetUp, so the bytes are ready when SetUp writes them to the
    // folder, and they remain at hand for comparing with what arrives.
    const QByteArray pdf = bytesPdf();
};

}  // namespace

// Checks the lists without any send. The list numbers are 0 for To, 1 for Cc and 2 for Bcc, as the
// sends further down show, and positions inside a list count from 1.
TEST_F(Email, TheListsKeepTheirAddressesAndIniciarKeepsTypeAndOk) {
    Cls07Email e;
    for (int lista : {0, 1, 2}) EXPECT_EQ(e.AdressCount(lista), 0);
    EXPECT_EQ(e.GetAdress(0, 1), QString());

    EXPECT_TRUE(e.AddAdress(0, QStringLiteral("ana@cliente.pt")));
    EXPECT_TRUE(e.AddAdress(0, QStringLiteral("rui@cliente.pt")));
    EXPECT_TRUE(e.AddAdress(2, QString()));  // stored as given
    EXPECT_EQ(e.AdressCount(0), 2);
    EXPECT_EQ(e.GetAdress(0, 2), QStringLiteral("rui@cliente.pt"));
    // With two addresses the valid positions are 1 and 2. Reading at 3 or at 0 gives an empty text
    // and no error, so a caller has to go by AdressCount to tell a missing entry from one stored
    // empty, as in list 2.
    EXPECT_EQ(e.GetAdress(0, 3), QString());
    EXPECT_EQ(e.GetAdress(0, 0), QString());
    EXPECT_EQ(e.AdressCount(2), 1);
    EXPECT_EQ(e.AdressCount(1), 0);

    // List 3 does not exist, yet adding to it answers true; the address is dropped. The sum below
    // proves it did not land in another list: 2 in To, none in Cc and 1 in Bcc still make 3.
    EXPECT_TRUE(e.AddAdress(3, QStringLiteral("x@y.pt")));
    EXPECT_EQ(e.AdressCount(3), 0);
    EXPECT_EQ(e.GetAdress(3, 1), QString());
    EXPECT_EQ(e.AdressCount(0) + e.AdressCount(1) + e.AdressCount(2), 3);

    // Many addresses: a list is not bounded by a 16-bit count.
    for (int i = 0; i < 40000; ++i) e.AddAdress(1, QStringLiteral("c%1@cliente.pt").arg(i));
    EXPECT_EQ(e.AdressCount(1), 40000);
    // The loop numbers addresses from 0 and the list counts from 1, so c39999 is found at position
    // 40000.
    EXPECT_EQ(e.GetAdress(1, 40000), QStringLiteral("c39999@cliente.pt"));

    // All these fields get a value first, so that what Iniciar empties can be told from what it
    // leaves. The lists, the message, the password and the profile go; the type and Ok survive, so
    // an object used again keeps sending through the same kind of dialog.
    e.TipoMail = 1;
    e.Ok = true;
    e.Mensagem = QStringLiteral("(M-001)ENVIO MAIL:antes");
    e.MapiSenha = QStringLiteral("x");
    e.MapiProfile = QStringLiteral("Comercial");
    e.Iniciar();
    for (int lista : {0, 1, 2}) EXPECT_EQ(e.AdressCount(lista), 0);
    EXPECT_EQ(e.TipoMail, 1);
    EXPECT_TRUE(e.Ok);
    EXPECT_EQ(e.Mensagem, QString());
    EXPECT_EQ(e.MapiSenha, QString());
    EXPECT_EQ(e.MapiProfile, QString());
    EXPECT_FALSE(e.UserCancel());
}

TEST_F(Email, TheTextFileIsReadLineByLine) {
    const QString f = platform::inProgramFolder(Cls07Email::FicheiroTexto);
    // The file is in the program's folder and not in the temporary one, so it is removed both
    // before the test, for the missing-file case, and after it, so that it does not reach another
    // test.
    QFile::remove(f);
    EXPECT_EQ(Cls07Email::LerFicheiroTexto(), QString());
    escreve(f, "Exmos. Senhores,\nSegue o mapa.");
    // Each line read is given a CR LF, whatever ended it in the file. The last line has no line
    // end here and still gets one, so the text comes back longer than the file.
    EXPECT_EQ(Cls07Email::LerFicheiroTexto(), QStringLiteral("Exmos. Senhores,\r\nSegue o mapa.\r\n"));
    QFile::remove(f);
}

// Follows one message the whole way: the object's lists fill the message window, its button starts
// the send, and the test server reports what it received as JSON. The checks compare the two ends,
// envelope and headers separately.
TEST_F(Email, AComposedMessageArrivesWithEveryRecipientItsTextAndItsAttachment) {
    ServidorSmtp srv;
    // The server reports a failed start through erro. Going on without it would make the later
    // checks fail for a reason that has nothing to do with mail.
    ASSERT_EQ(srv.erro(), QString());
    conta(srv);

    Cls07Email e;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    e.AddAdress(0, QStringLiteral("rui@cliente.pt"));
    e.AddAdress(1, QStringLiteral("contabilidade@empresa.pt"));
    e.AddAdress(2, QStringLiteral("arquivo@empresa.pt"));
    e.Mensagem = QStringLiteral("(M-002)ENVIO MAIL:antes");
    QString a1 = caminho(Mapa), a2;

    // Answers are queued before the call because EnviarDocumentoMail does not return until its
    // dialogs are done. Afterwards pendentes counts the answers whose dialog did not appear and
    // inesperados names dialogs that came without one, so the pair pins down exactly which windows
    // were shown.
    Dialogos d;
    QStringList visto;
    d.responde<frm07EmailCompor>([&](frm07EmailCompor* f) {
        // The fields are read before the click, as the user would see them. They are compared only
        // after the send, outside the callback.
        visto << f->txtPara->text() << f->txtCc->text() << f->txtBcc->text() << f->txtAssunto->text()
              << f->txtTexto->toPlainText() << f->lstAnexos->item(0)->text();
        f->btEnviar->click();
    });
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral(" ENVIAR ") + Mapa, QStringLiteral("Documento em anexo"), a1, a2))
        << e.Mensagem.toStdString();
    EXPECT_FALSE(e.UserCancel());
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(d.inesperados, QStringList());
    EXPECT_EQ(visto, (QStringList{QStringLiteral("ana@cliente.pt; rui@cliente.pt"), QStringLiteral("contabilidade@empresa.pt"),
                                  QStringLiteral("arquivo@empresa.pt"), QStringLiteral(" ENVIAR Mapa.pdf"),
                                  QStringLiteral("Documento em anexo"), caminho(Mapa)}));
    // A send that went well leaves an earlier failure's text as it was.
    EXPECT_EQ(e.Mensagem, QStringLiteral("(M-002)ENVIO MAIL:antes"));

    const QList<QJsonObject> recebidas = srv.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0];
    // These are the envelope's recipients, which decide the delivery: To, Cc and Bcc in that
    // order. The Bcc address has to be here and absent from the headers below, otherwise it would
    // either not be delivered or be shown to the others.
    EXPECT_EQ(textos(m[u"destinatarios"]), (QStringList{QStringLiteral("ana@cliente.pt"), QStringLiteral("rui@cliente.pt"),
                                                         QStringLiteral("contabilidade@empresa.pt"),
                                                         QStringLiteral("arquivo@empresa.pt")}));
    const QJsonObject cab = m[u"cabecalhos"].toObject();
    EXPECT_FALSE(cab.contains(u"bcc"));
    // The header separates the addresses with a comma, although the window showed them with a
    // semicolon; both name the same two recipients.
    EXPECT_EQ(textos(cab[u"to"]), QStringList{QStringLiteral("ana@cliente.pt, rui@cliente.pt")});
    EXPECT_EQ(textos(cab[u"cc"]), QStringList{QStringLiteral("contabilidade@empresa.pt")});
    EXPECT_EQ(m[u"assunto"].toString(), QStringLiteral(" ENVIAR Mapa.pdf"));
    EXPECT_EQ(m[u"texto"].toString(), QStringLiteral("Documento em anexo"));
    const QJsonArray anexos = m[u"anexos"].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject()[u"nome"].toString(), Mapa);
    // The server reports attachments in Base64 because JSON cannot hold raw bytes. Decoded, they
    // must equal the 271 bytes written by SetUp.
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[u"dados"].toString().toLatin1()), pdf);
    // The lists of the object are not changed by a send.
    EXPECT_EQ(e.AdressCount(0), 2);
}

// Passes placeholder texts to the call and changes nearly all of the window's fields, so anything
// still taken from the arguments or from the object's lists would show up in the received message.
TEST_F(Email, WhatTheUserChangesInTheMessageWindowIsWhatLeaves) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    conta(srv);
    // The name has letters outside ASCII, so it must survive the encoding of the attachment's
    // header as well as the way from the disk.
    const QByteArray dados = escreve(caminho(QStringLiteral("Relação de preços.pdf")), "preços");
    // The user's data are shared by the whole program. The address is cleared at the end so that a
    // later test without a configured sender does not send under it.
    UserFact().Email = QStringLiteral("operador@empresa.pt");
    platform::removeSetting(ContaEmail::ChaveRemetente);  // the user's own address sends

    Cls07Email e;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    e.AddAdress(1, QStringLiteral("contabilidade@empresa.pt"));
    // A first attachment of blanks counts as none: the window lists one file, the second
    // argument's, and there is no error about a file that cannot be found.
    QString a1 = QStringLiteral("   "), a2 = caminho(QStringLiteral("Relação de preços.pdf"));
    Dialogos d;
    d.responde<frm07EmailCompor>([](frm07EmailCompor* f) {
        EXPECT_EQ(f->lstAnexos->count(), 1);
        f->txtPara->setText(QStringLiteral("ana@cliente.pt, Rui Lopes <rui@cliente.pt>"));
        f->txtCc->clear();
        f->txtAssunto->setText(QStringLiteral("Tabela de preços de Março"));
        f->txtTexto->setPlainText(QStringLiteral("Bom dia,\nsegue a tabela.\nCumprimentos, João"));
        f->btEnviar->click();
    });
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("x"), QStringLiteral("y"), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_EQ(d.pendentes(), 0);

    const QList<QJsonObject> recebidas = srv.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0];
    EXPECT_EQ(m[u"remetente"].toString(), QStringLiteral("operador@empresa.pt"));
    EXPECT_EQ(textos(m[u"destinatarios"]), (QStringList{QStringLiteral("ana@cliente.pt"), QStringLiteral("rui@cliente.pt")}));
    // The object still has its Cc address, but the field was emptied in the window. The header
    // must be gone altogether, not left without a value.
    EXPECT_FALSE(m[u"cabecalhos"].toObject().contains(u"cc"));
    EXPECT_EQ(m[u"assunto"].toString(), QStringLiteral("Tabela de preços de Março"));
    // The window's text has plain line feeds and the message carries CR LF, the line end of mail.
    // The last line gets none added, unlike in LerFicheiroTexto.
    EXPECT_EQ(m[u"texto"].toString(), QStringLiteral("Bom dia,\r\nsegue a tabela.\r\nCumprimentos, João"));
    const QJsonArray anexos = m[u"anexos"].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject()[u"nome"].toString(), QStringLiteral("Relação de preços.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[u"dados"].toString().toLatin1()), dados);
    UserFact().Email.clear();
}

TEST_F(Email, AnotherTypeSendsAfterAShortConfirmationThroughANamedProfile) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    int fechada = 0;
    {
        // Starting a second server and letting it go at the end of the block gives a port that was
        // free a moment ago and has no listener now. A fixed number could belong to some program
        // on the machine.
        ServidorSmtp outro;
        fechada = outro.porta();
    }
    conta(srv, {}, {}, fechada);                      // the installation's account: nobody there
    conta(srv, {}, QStringLiteral("Comercial"));      // the profile's: the test server

    Cls07Email e;
    // Type 1 shows a short confirmation in place of the message window, and its failures begin
    // with (M-001); type 0 gives (M-002).
    e.TipoMail = 1;
    e.MapiProfile = QStringLiteral("Comercial");
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    e.AddAdress(2, QStringLiteral("arquivo@empresa.pt"));
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    QString resumo;
    d.responde<frm07EmailConfirmar>([&](frm07EmailConfirmar* f) {
        resumo = f->lblResumo->text();
        f->btEnviar->click();
    });
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa de vendas"), QString(), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_TRUE(resumo.contains(QStringLiteral("Para: ana@cliente.pt")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("Bcc: arquivo@empresa.pt")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("Anexos: Mapa.pdf")));
    // Arrival here proves that the profile was read: the installation's account points at the
    // closed port and could not have delivered anything.
    ASSERT_EQ(srv.mensagens().size(), 1);
    EXPECT_EQ(textos(srv.mensagens()[0][u"destinatarios"]),
              (QStringList{QStringLiteral("ana@cliente.pt"), QStringLiteral("arquivo@empresa.pt")}));

    // Without the profile the installation's account is used.
    e.MapiProfile.clear();
    d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
    // Same object, lists and attachment, with the profile taken away. The failure shows that the
    // account is looked up again at each send and does not stay with the object.
    EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa de vendas"), QString(), a1, a2));
    EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-001)ENVIO MAIL:"))) << e.Mensagem.toStdString();
    EXPECT_EQ(srv.mensagens().size(), 1);
}

TEST_F(Email, ClosingOrCancellingADialogIsACancellation) {
    // The braces give, in order, the user and the password the server accepts, the recipients it
    // refuses and whether it stays silent after the connection. An empty user means that no login
    // is needed.
    ServidorSmtp srv({QStringLiteral("vendas"), QStringLiteral("Pw-9!k"), {}, false});
    ASSERT_EQ(srv.erro(), QString());
    struct Caso {
        const char* nome;
        int tipo;
        bool utilizador;  // the account has a user and no password is known: the logon asks
        // Queues the case's answer in the Dialogos made for that case, so an answer left unused is
        // counted there and cannot be picked up by the next case.
        std::function<void(Dialogos&)> responde;
    };
    // Pairs the Cancel button with closing the window, over both types and with the logon. The
    // logon cases queue no answer for a message window or confirmation: the logon comes first, so
    // giving it up must end the send before either is shown.
    const Caso casos[] = {
        {"message window cancelled", 0, false,
         [](Dialogos& d) { d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btCancelar->click(); }); }},
        {"message window closed", 0, false,
         [](Dialogos& d) { d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->close(); }); }},
        {"confirmation cancelled", 1, false,
         [](Dialogos& d) { d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btCancelar->click(); }); }},
        {"logon cancelled", 0, true,
         [](Dialogos& d) { d.responde<frm07EmailLogon>([](frm07EmailLogon* f) { f->btCancelar->click(); }); }},
        {"logon closed, other type", 1, true, [](Dialogos& d) { d.responde<frm07EmailLogon>([](frm07EmailLogon* f) { f->close(); }); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // With a user, conta also allows the password in clear. Without that permission the send
        // would stop at the account itself and the logon these cases are about would not appear.
        conta(srv, c.utilizador ? QStringLiteral("vendas") : QString());
        Cls07Email e;
        e.TipoMail = c.tipo;
        e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
        e.Mensagem = QStringLiteral("(M-002)ENVIO MAIL:de antes");
        QString a1 = caminho(Mapa), a2;
        Dialogos d;
        c.responde(d);
        EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QStringLiteral("Texto"), a1, a2));
        EXPECT_TRUE(e.UserCancel());
        // A cancellation is told by UserCancel alone. The earlier message stays as it was, so a
        // caller has to look at UserCancel before showing Mensagem as the reason of a false
        // result.
        EXPECT_EQ(e.Mensagem, QStringLiteral("(M-002)ENVIO MAIL:de antes"));
        EXPECT_EQ(d.pendentes(), 0);
        EXPECT_EQ(d.inesperados, QStringList());
    }
    // Counted over the five cases: no connection is opened before the user has confirmed, so a
    // cancelled send leaves no trace at the server.
    EXPECT_EQ(srv.ligacoes(), 0);
}

// Runs four sends in an order that matters: a wrong password from the caller, a wrong one typed,
// the right one typed, then a send that must not ask. Afterwards the files and messages written on
// the way are searched for the password.
TEST_F(Email, ThePasswordIsAskedOnceKeptInMemoryAndNeverWrittenOrShown) {
    const QString senha = QStringLiteral("Pw-9!kXq");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});
    ASSERT_EQ(srv.erro(), QString());
    conta(srv, QStringLiteral("vendas"));

    Cls07Email e;
    e.TipoMail = 1;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    // Both attachments are empty here, and a message without any is still sent.
    QString a1, a2;
    auto confirma = [](Dialogos& d) { d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); }); };

    // A wrong password given by the caller: refused with the server's reason.
    e.MapiSenha = QStringLiteral("errada-") + senha;
    {
        Dialogos d;
        confirma(d);
        EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
        EXPECT_FALSE(e.UserCancel());
        EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-001)ENVIO MAIL:"))) << e.Mensagem.toStdString();
        // 535 is SMTP's reply to refused credentials. Having it in the text shows that the
        // server's own answer reaches the user, not a general phrase in its place.
        EXPECT_TRUE(e.Mensagem.contains(QStringLiteral("535"))) << e.Mensagem.toStdString();
        EXPECT_FALSE(e.Mensagem.contains(QStringLiteral("errada")));
        EXPECT_EQ(d.inesperados, QStringList());
    }
    // Kept aside because the next failure replaces the text, and both are searched at the end.
    const QStringList mensagens{e.Mensagem};

    // No password from the caller: the logon asks, a wrong one is refused and asked again.
    e.MapiSenha.clear();
    e.TipoMail = 0;
    {
        Dialogos d;
        // The logon comes before the message window, so a wrong password is accepted there and
        // refused by the server only after Enviar.
        d.responde<frm07EmailLogon>([](frm07EmailLogon* f) {
            f->txtSenha->setText(QStringLiteral("outra-errada"));
            f->btOk->click();
        });
        d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btEnviar->click(); });
        // The refused password must also be forgotten. If it stayed in memory, the logon queued in
        // the next block would not appear and pendentes would be 1 there.
        EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
        EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-002)ENVIO MAIL:"))) << e.Mensagem.toStdString();
        EXPECT_TRUE(e.Mensagem.contains(QStringLiteral("Authentication credentials invalid"))) << e.Mensagem.toStdString();
        EXPECT_EQ(d.pendentes(), 0);
    }
    {
        Dialogos d;
        d.responde<frm07EmailLogon>([&](frm07EmailLogon* f) {
            EXPECT_EQ(f->txtSenha->echoMode(), QLineEdit::Password);
            f->txtSenha->setText(senha);
            f->btOk->click();
        });
        d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btEnviar->click(); });
        ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2)) << e.Mensagem.toStdString();
        EXPECT_EQ(d.pendentes(), 0);
    }
    // The next send, even from a new object, is not asked again.
    {
        // A new object with no MapiSenha and no answer queued for a logon: the password has to
        // come from the memory the objects share, where the accepted one was kept.
        Cls07Email outro;
        outro.AddAdress(0, QStringLiteral("rui@cliente.pt"));
        Dialogos d;
        d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btEnviar->click(); });
        ASSERT_TRUE(outro.EnviarDocumentoMail(QStringLiteral("Mapa 2"), QString(), a1, a2)) << outro.Mensagem.toStdString();
        EXPECT_EQ(d.inesperados, QStringList());
    }
    // Two of the four sends were accepted; the two refused logins delivered nothing.
    ASSERT_EQ(srv.mensagens().size(), 2);

    // The account is in the settings file, the password nowhere the program writes.
    QFile definicoes(platform::settingsFile());
    ASSERT_TRUE(definicoes.open(QIODevice::ReadOnly));
    const QByteArray gravado = definicoes.readAll();
    // Finding the user in the file first shows that this is the file the account was written to,
    // which gives the two absence checks after it their meaning.
    EXPECT_TRUE(gravado.contains("MailUtilizador=vendas"));
    EXPECT_FALSE(gravado.contains(senha.toUtf8()));
    EXPECT_FALSE(gravado.contains("errada"));
    QFile log(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    // The error log exists only if something was logged, and a missing file has nothing to search.
    if (log.open(QIODevice::ReadOnly)) EXPECT_FALSE(log.readAll().contains(senha.toUtf8()));
    // The saved text is the first failure's. The object still holds the second one's, because the
    // successful send after it left Mensagem alone.
    for (const QString& m : mensagens + QStringList{e.Mensagem}) EXPECT_FALSE(m.contains(senha));
}

TEST_F(Email, FailuresCarryTheTypesPrefixAndTheirDescription) {
    // This server needs no login and refuses a single recipient, which lets a message fail after
    // the connection while its other address is a good one.
    ServidorSmtp srv({{}, {}, {QStringLiteral("ninguem@cliente.pt")}, false});
    ASSERT_EQ(srv.erro(), QString());
    int fechada = 0;
    {
        ServidorSmtp outro;
        fechada = outro.porta();
    }
    struct Caso {
        const char* nome;
        int tipo;
        // Runs after conta and the default values, so whatever a case changes wins: an extra
        // address, the attachment's path through the reference, or the account in the settings.
        std::function<void(Cls07Email&, QString&)> prepara;
        bool dialogo;  // the failure comes after the user's confirmation
        const char* texto;
    };
    // The first three cases fail while talking to the server and need the user's answer first. The
    // last two are found before any window, so no answer is queued, and a dialog that appeared
    // would be listed in inesperados.
    const Caso casos[] = {
        {"recipient refused", 0, [](Cls07Email& e, QString&) { e.AddAdress(1, QStringLiteral("ninguem@cliente.pt")); }, true, "550"},
        {"recipient refused, other type", 1, [](Cls07Email& e, QString&) { e.AddAdress(2, QStringLiteral("ninguem@cliente.pt")); },
         true, "550"},
        {"closed port", 0, [&](Cls07Email&, QString&) { conta(srv, {}, {}, fechada); }, true, "não está acessível"},
        {"missing attachment", 1, [&](Cls07Email&, QString& a) { a = caminho(QStringLiteral("Falta.pdf")); }, false, "Falta.pdf"},
        {"no server configured", 0, [](Cls07Email&, QString&) { platform::saveSetting(ContaEmail::ChaveServidor, QString()); }, false,
         "Servidor de correio não configurado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The account is written again for each case because two of them spoil it, one with the
        // closed port and one by emptying the server.
        conta(srv);
        Cls07Email e;
        e.TipoMail = c.tipo;
        e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
        QString a1 = caminho(Mapa), a2;
        c.prepara(e, a1);
        Dialogos d;
        if (c.dialogo) {
            if (c.tipo == 0)
                d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btEnviar->click(); });
            else
                d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
        }
        EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
        EXPECT_FALSE(e.UserCancel());
        const QString prefixo = c.tipo == 0 ? QStringLiteral("(M-002)ENVIO MAIL:") : QStringLiteral("(M-001)ENVIO MAIL:");
        EXPECT_TRUE(e.Mensagem.startsWith(prefixo)) << e.Mensagem.toStdString();
        // The prefix alone would tell the user nothing, so some description must follow it. The
        // next check looks for the particular words, in either case of letters.
        EXPECT_GT(e.Mensagem.size(), prefixo.size());
        EXPECT_TRUE(e.Mensagem.contains(QString::fromUtf8(c.texto), Qt::CaseInsensitive)) << e.Mensagem.toStdString();
        EXPECT_EQ(d.pendentes(), 0);
        EXPECT_EQ(d.inesperados, QStringList());
    }
    // Nothing was sent partly: the refused recipient stopped its whole message.
    EXPECT_EQ(srv.ligacoes(), 2);
    EXPECT_TRUE(srv.mensagens().isEmpty());
}

// Puts line breaks and SMTP syntax into the fields that end up in commands and headers. Left in, a
// CR LF would end the line early and the rest would be read as a command or a header of its own,
// such as another recipient.
TEST_F(Email, HostileFieldsAreRefusedBeforeAnythingIsShownOrSent) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    conta(srv);
    const QString quebrado = caminho(QStringLiteral("Mapa\nBcc: b@y.pt.pdf"));
    // The file really exists, so the refusal has to come from its name and not from a failed
    // reading.
    escreve(quebrado, "x");

    struct Caso {
        const char* nome;
        int tipo;
        std::function<void(Cls07Email&, QString& assunto, QString& anexo)> prepara;
        const char* texto;  // an address is named, its line break written out
    };
    // For the subject and the attachment's name the message does not repeat the value. Addresses
    // are named, so that the user can find the one meant in a long list.
    const char* const campo = "Endereço, assunto ou nome de anexo com mudança de linha.";
    const Caso casos[] = {
        {"To with an RCPT command", 0,
         [](Cls07Email& e, QString&, QString&) { e.AddAdress(0, QStringLiteral("a@x.pt\r\nRCPT TO:<b@y.pt>")); },
         "Endereço de correio com mudança de linha: a@x.pt\\r\\nRCPT TO:<b@y.pt>."},
        {"Cc with a line feed", 1, [](Cls07Email& e, QString&, QString&) { e.AddAdress(1, QStringLiteral("a@x.pt\nb@y.pt")); },
         "Endereço de correio com mudança de linha: a@x.pt\\nb@y.pt."},
        {"To with SMTP parameters", 0,
         [](Cls07Email& e, QString&, QString&) { e.AddAdress(0, QStringLiteral("b@y.pt> NOTIFY=SUCCESS")); },
         "Endereço de correio inválido: b@y.pt> NOTIFY=SUCCESS (tem < ou > a mais)."},
        {"subject with a Bcc header", 0, [](Cls07Email&, QString& s, QString&) { s = QStringLiteral(" ENVIAR x\r\nBcc: b@y.pt"); },
         campo},
        {"attachment named with a line break", 1, [&](Cls07Email&, QString&, QString& a) { a = quebrado; }, campo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Cls07Email e;
        e.TipoMail = c.tipo;
        e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
        QString assunto = QStringLiteral("Mapa"), a1 = caminho(Mapa), a2;
        // The cases get the second attachment to change. The first stays good, so a check that
        // looked at the first alone would let the last case through.
        c.prepara(e, assunto, a2);
        Dialogos d;
        EXPECT_FALSE(e.EnviarDocumentoMail(assunto, QString(), a1, a2));
        EXPECT_FALSE(e.UserCancel());
        // The whole text is compared, not a part of it. For the first case it shows the break as
        // the four characters \r\n, which keeps the message on one line.
        EXPECT_EQ(e.Mensagem, (c.tipo == 0 ? QStringLiteral("(M-002)ENVIO MAIL:") : QStringLiteral("(M-001)ENVIO MAIL:")) +
                                  QString::fromUtf8(c.texto));
        EXPECT_EQ(d.inesperados, QStringList());
    }
    EXPECT_EQ(srv.ligacoes(), 0);

    // A line break typed into the message window is refused as well.
    Cls07Email e;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    d.responde<frm07EmailCompor>([](frm07EmailCompor* f) {
        // The arguments are clean this time and the break comes in through the window, so the
        // check has to be made again on what the window returns.
        f->txtAssunto->setText(QStringLiteral("Mapa\r\nBcc: b@y.pt"));
        f->btEnviar->click();
    });
    EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
    EXPECT_EQ(e.Mensagem, QStringLiteral("(M-002)ENVIO MAIL:Endereço, assunto ou nome de anexo com mudança de linha."));
    EXPECT_EQ(srv.ligacoes(), 0);

    // The same object sends once the fields are clean: the server was there all along. The
    // message window shows again what was typed, for it to be mended.
    QString mostrado;
    d.responde<frm07EmailCompor>([&](frm07EmailCompor* f) {
        // The call below passes "Mapa" as the subject, but the window opens with the text of the
        // failed send. The object therefore keeps the draft after a failure and prefers it to the
        // new argument.
        mostrado = f->txtAssunto->text();
        f->txtAssunto->setText(QStringLiteral("Mapa"));
        f->btEnviar->click();
    });
    EXPECT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_EQ(mostrado, QStringLiteral("Mapa\r\nBcc: b@y.pt"));
    EXPECT_EQ(srv.mensagens().size(), 1);
    // Searches the raw bytes of the whole conversation, so the address would be found in a command
    // or a header as well as in the text.
    EXPECT_FALSE(srv.tudoRecebido().contains("b@y.pt"));
}

namespace {

QStringList pares(const QJsonObject& mensagem, const char16_t* cabecalho) {
    QStringList r;
    for (const QJsonValue& par : mensagem[u"enderecos"].toObject()[cabecalho].toArray())
        r << par.toArray()[0].toString() + QLatin1Char('|') + par.toArray()[1].toString();
    return r;
}

// Reads the file from the disk at each call, so it shows what the last save wrote and not what the
// program holds in memory. A file that cannot be opened gives empty bytes.
QByteArray definicoes() {
    QFile f(platform::settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(Email, TheMessageWindowRefusesAnAddressItCannotSendToAndAMessageWithoutRecipients) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    conta(srv);
    testsupport::RecordingPresenter presenter;
    Cls07Email e;
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    QStringList avisos;
    // Starts true and is joined with the state after each refused click, so one closing is enough
    // to make it false. The check is made after the send, outside the callback.
    bool ficouAberta = true;
    // One callback clicks Enviar three times. That works because a refused click leaves the window
    // open; the third, with good addresses, closes it and lets the send begin.
    d.responde<frm07EmailCompor>([&](frm07EmailCompor* f) {
        f->txtPara->setText(QStringLiteral("ana@cliente.pt> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;evil@x.pt <"));
        f->btEnviar->click();
        ficouAberta = ficouAberta && f->isVisible() && f->result() != QDialog::Accepted;
        // A separator between blanks gives no address at all, which is a different refusal from an
        // address that is wrong.
        f->txtPara->setText(QStringLiteral(" ; "));
        f->btEnviar->click();
        ficouAberta = ficouAberta && f->isVisible();
        avisos = presenter.texts(QStringLiteral("info"));
        // The comma inside the quotes belongs to the name. Splitting there would give three
        // pieces, the first of them no address; the server must get two recipients, with "Lopes,
        // Rui" whole.
        f->txtPara->setText(QStringLiteral("\"Lopes, Rui\" <rui@cliente.pt>; ana@cliente.pt"));
        f->btEnviar->click();
    });
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_TRUE(ficouAberta);
    ASSERT_EQ(avisos.size(), 2);
    // The notice names a single piece of what was typed. The field is split at the comma after
    // SUCCESS, and that first piece already has a > without its <.
    EXPECT_EQ(avisos[0], QStringLiteral("Endereço de correio inválido: ana@cliente.pt> NOTIFY=SUCCESS (tem < ou > a mais)."));
    EXPECT_TRUE(avisos[1].startsWith(QStringLiteral("Mensagem sem destinatários"))) << avisos[1].toStdString();
    ASSERT_EQ(srv.mensagens().size(), 1);
    EXPECT_EQ(textos(srv.mensagens()[0][u"destinatarios"]), (QStringList{QStringLiteral("rui@cliente.pt"), QStringLiteral("ana@cliente.pt")}));
    EXPECT_EQ(pares(srv.mensagens()[0], u"to"), (QStringList{QStringLiteral("Lopes, Rui|rui@cliente.pt"), QStringLiteral("|ana@cliente.pt")}));
    EXPECT_EQ(srv.ligacoes(), 1);
}

TEST_F(Email, TheSendRunsInTheBackgroundAndItsProgressDialogCancelsIt) {
    ServidorSmtp mudo({{}, {}, {}, true});
    ASSERT_EQ(mudo.erro(), QString());
    conta(mudo);
    // Two minutes for the mail and no limit for the session: neither can end the wait within the
    // ten seconds allowed below, so the return has to come from the Cancel button.
    platform::saveSetting(ContaEmail::ChaveTempo, QStringLiteral("120"));
    Globais::TempoComando = 0;

    Cls07Email e;
    e.TipoMail = 1;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    e.Mensagem = QStringLiteral("(M-001)ENVIO MAIL:de antes");
    QString a1 = caminho(Mapa), a2;
    // The program's own event loop keeps running while the server says nothing.
    int batidas = 0;
    // This timer belongs to the test's own thread. It ticks during the send only if that thread
    // keeps handling events, so the ticks show that the wait for the server does not block the
    // windows.
    QTimer batida;
    QObject::connect(&batida, &QTimer::timeout, [&] { ++batidas; });
    batida.start(50);
    Dialogos d;
    d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
    // Stays at -1 if the button is not reached, which makes the comparison with 15 fail.
    int batidasAoCancelar = -1;
    d.responde<QProgressDialog>([&](QProgressDialog* p) {
        EXPECT_EQ(p->objectName(), QStringLiteral("frm07EmailEnvio"));
        // Waits 1.5 seconds, so that the ticks can gather and the connection is made, before
        // pressing the dialog's button. The timer has the dialog as its context and does not fire
        // if the dialog is gone by then.
        QTimer::singleShot(1500, p, [&, p] {
            batidasAoCancelar = batidas;
            p->findChild<QPushButton*>()->click();
        });
    });
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
    EXPECT_LT(relogio.elapsed(), 10000);
    EXPECT_TRUE(e.UserCancel());
    EXPECT_EQ(e.Mensagem, QStringLiteral("(M-001)ENVIO MAIL:de antes"));
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(d.inesperados, QStringList());
    // In 1.5 seconds a tick every 50 ms makes about 30. Half of them is enough, which leaves room
    // for a slow machine but not for a blocked event loop.
    EXPECT_GE(batidasAoCancelar, 15);
    // The connection had been opened, so this cancels a send under way, not one still waiting to
    // start. It leaves the earlier message alone, like a cancelled dialog.
    EXPECT_EQ(mudo.ligacoes(), 1);
    Globais::TempoComando = 30;
}

// Nobody cancels here and the session's limits are off, so the two seconds of the mail setting are
// all that can end the wait. The outcome is a failure with its reason, not a cancellation.
TEST_F(Email, ASilentServerIsGivenUpAfterTheMailsOwnTime) {
    ServidorSmtp mudo({{}, {}, {}, true});
    ASSERT_EQ(mudo.erro(), QString());
    conta(mudo);
    platform::saveSetting(ContaEmail::ChaveTempo, QStringLiteral("2"));
    Globais::TempoLigacao = 0;
    Globais::TempoComando = 0;  // no session time-out: the mail's own ends the wait
    EXPECT_EQ(ContaEmail::Ler({}).tempoEspera, 2);

    Cls07Email e;
    e.TipoMail = 1;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
    // Far above the two seconds set, to allow for a slow machine, and still a proof that the wait
    // ends.
    EXPECT_LT(relogio.elapsed(), 15000);
    EXPECT_FALSE(e.UserCancel());
    EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-001)ENVIO MAIL:O servidor de correio 127.0.0.1 não respondeu a tempo")))
        << e.Mensagem.toStdString();
    EXPECT_EQ(d.inesperados, QStringList());

    // Blank or nonsense, the mail's time is the default.
    platform::saveSetting(ContaEmail::ChaveTempo, QStringLiteral(""));
    // A blank or a negative time must not be taken as zero or as no limit, since a silent server
    // would then end the send at once or hold it for good.
    EXPECT_EQ(ContaEmail::Ler({}).tempoEspera, ContaEmail::TempoMailDefeito);
    platform::saveSetting(ContaEmail::ChaveTempo, QStringLiteral("-5"));
    EXPECT_EQ(ContaEmail::Ler({}).tempoEspera, ContaEmail::TempoMailDefeito);
    Globais::TempoLigacao = 10;
    Globais::TempoComando = 30;
}

TEST_F(Email, APasswordInClearIsRefusedAndTheAccountCanBeSetUpFromTheMessage) {
    const QString senha = QStringLiteral("Pw-claro-5");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});  // AUTH offered, no TLS
    ASSERT_EQ(srv.erro(), QString());
    conta(srv, QStringLiteral("vendas"));
    // Takes back the permission that conta gives along with a user; the refusal tested here
    // depends on it.
    platform::saveSetting(ContaEmail::ChavePermitirSemCifra, QStringLiteral("0"));
    // A blank security is STARTTLS, only an explicit one goes without.
    platform::saveSetting(ContaEmail::ChaveSeguranca, QString());
    // This reading depends on the account having a user and no permission for a clear password.
    // Without a user the same blank is read as Automatica, as the relay test shows.
    EXPECT_EQ(ContaEmail::Ler({}).seguranca, platform::SegurancaSmtp::StartTls);
    platform::saveSetting(ContaEmail::ChaveSeguranca, QStringLiteral("NENHUMA"));

    testsupport::RecordingPresenter presenter;
    Cls07Email e;
    e.TipoMail = 1;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    QString a1 = caminho(Mapa), a2;
    {
        // Not now: refused, with no password asked and nothing sent.
        Dialogos d;
        // No answers are queued, so neither a logon nor a confirmation may appear: the account is
        // judged before the user is asked for a password that could not be sent.
        EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
        EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-001)ENVIO MAIL:A conta de correio não cifra a ligação")))
            << e.Mensagem.toStdString();
        EXPECT_EQ(d.inesperados, QStringList());
        ASSERT_EQ(presenter.count(QStringLiteral("info")), 1);
        EXPECT_EQ(presenter.entries.back().mode, 3);
        EXPECT_TRUE(presenter.entries.back().text.endsWith(QStringLiteral("Configurar a conta de correio agora?")));
    }
    EXPECT_EQ(srv.ligacoes(), 0);

    // Yes: the account dialog warns, STARTTLS is chosen, and the send goes on with it; this
    // server has no TLS, so the password never leaves.
    presenter.infoAnswer = true;
    Dialogos d;
    QString aviso;
    bool semAvisoDepois = false;
    // The three answers follow the order of the send: the account is mended, then the password is
    // asked, then the message is confirmed. The send reads the account again after the dialog, or
    // it would stop at the same refusal.
    d.responde<frm07EmailConta>([&](frm07EmailConta* f) {
        // The warning has to be read before the choice is changed, because choosing STARTTLS at
        // index 0 hides it at once.
        if (!f->lblAviso->isHidden()) aviso = f->lblAviso->text();
        f->cbSeguranca->setCurrentIndex(0);
        semAvisoDepois = f->lblAviso->isHidden();
        f->btGuardar->click();
    });
    d.responde<frm07EmailLogon>([&](frm07EmailLogon* f) {
        f->txtSenha->setText(senha);
        f->btOk->click();
    });
    d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
    EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(d.inesperados, QStringList());
    EXPECT_TRUE(aviso.contains(QStringLiteral("sem cifra"))) << aviso.toStdString();
    EXPECT_TRUE(semAvisoDepois);
    EXPECT_TRUE(e.Mensagem.contains(QStringLiteral("não oferece STARTTLS"))) << e.Mensagem.toStdString();
    EXPECT_EQ(ContaEmail::Ler({}).seguranca, platform::SegurancaSmtp::StartTls);
    // One connection is needed to learn that the server offers no STARTTLS. The send stops there,
    // before AUTH, so the typed password does not appear among the bytes received.
    EXPECT_EQ(srv.ligacoes(), 1);
    EXPECT_FALSE(srv.comandos().contains(QStringLiteral("AUTH")));
    EXPECT_TRUE(srv.mensagens().isEmpty());
    EXPECT_FALSE(srv.tudoRecebido().contains(senha.toUtf8()));
    EXPECT_FALSE(definicoes().contains(senha.toUtf8()));
}

TEST_F(Email, AMailSettingOutOfRangeIsRefusedNamingItAtTheSendAndInTheAccountDialog) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    // Each row spoils one setting: ports above the range, zero, negative and not a number, a
    // server name of 300 letters, and two senders that are no address. The message must give the
    // setting's name in the file and its value, or its length when the value is too long to
    // repeat.
    const struct {
        QString chave, valor;
        QStringList ditos;  // what the message names
    } casos[] = {
        {ContaEmail::ChavePorta, QStringLiteral("70000"), {QStringLiteral("MailPorta"), QStringLiteral("\"70000\"")}},
        {ContaEmail::ChavePorta, QStringLiteral("0"), {QStringLiteral("MailPorta"), QStringLiteral("\"0\"")}},
        {ContaEmail::ChavePorta, QStringLiteral("-25"), {QStringLiteral("MailPorta"), QStringLiteral("\"-25\"")}},
        {ContaEmail::ChavePorta, QStringLiteral("smtp"), {QStringLiteral("MailPorta"), QStringLiteral("\"smtp\"")}},
        {ContaEmail::ChaveServidor, QString(300, QLatin1Char('a')), {QStringLiteral("MailServidor"), QStringLiteral("300 caracteres")}},
        {ContaEmail::ChaveRemetente, QStringLiteral("<>"), {QStringLiteral("MailRemetente"), QStringLiteral("\"<>\"")}},
        {ContaEmail::ChaveRemetente, QStringLiteral("vendas@"), {QStringLiteral("MailRemetente"), QStringLiteral("\"vendas@\"")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.chave + QLatin1Char('=') + c.valor.left(20)).toStdString());
        // Starts each case from a good account, so the setting saved next is the one thing wrong
        // with it.
        conta(srv);
        platform::saveSetting(c.chave, c.valor);
        const auto nomeiaTudo = [&](const QString& texto) {
            for (const QString& d : c.ditos)
                if (!texto.contains(d)) return false;
            // A value that is there but unusable must not be reported as a missing server, which
            // would send the user to the wrong setting.
            return !texto.contains(QStringLiteral("não configurado"));
        };

        // At the send: refused before any window or connection, the account offered to mend it.
        testsupport::RecordingPresenter presenter;
        Cls07Email e;
        e.TipoMail = 1;
        e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
        QString a1 = caminho(Mapa), a2;
        {
            Dialogos d;
            EXPECT_FALSE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2));
            EXPECT_EQ(d.inesperados, QStringList());
        }
        EXPECT_FALSE(e.UserCancel());
        EXPECT_TRUE(e.Mensagem.startsWith(QStringLiteral("(M-001)ENVIO MAIL:")) && nomeiaTudo(e.Mensagem)) << e.Mensagem.toStdString();
        ASSERT_EQ(presenter.count(QStringLiteral("info")), 1);
        EXPECT_TRUE(presenter.texts(QStringLiteral("info")).first().endsWith(QStringLiteral("Configurar a conta de correio agora?")));
        EXPECT_EQ(srv.ligacoes(), 0);

        // The account dialog says it on opening; a port it cannot show is shown as the usual one.
        frm07EmailConta f;
        // The dialog is filled without being shown; Preencher alone must put the reason in the
        // outcome label.
        f.Preencher(QString());
        EXPECT_TRUE(nomeiaTudo(f.lblTeste->text())) << f.lblTeste->text().toStdString();
        // The field cannot hold "smtp" or 70000, so it falls back to 0, its value for the usual
        // port. The message is then the one place where the user still sees what the file says.
        if (c.chave == ContaEmail::ChavePorta) EXPECT_EQ(f.txtPorta->value(), 0);
    }
    EXPECT_TRUE(srv.mensagens().isEmpty());

    // A server name typed longer than a host name is refused on saving, and the dialog stays.
    conta(srv);
    testsupport::RecordingPresenter presenter;
    frm07EmailConta f;
    f.Preencher(QString());
    f.show();
    f.txtServidor->setText(QString(300, QLatin1Char('a')));
    f.btGuardar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).value(0).contains(QStringLiteral("300 caracteres")))
        << presenter.texts(QStringLiteral("info")).value(0).toStdString();
    // The refused save left the stored server as it was, so the next send still has a working
    // account.
    EXPECT_EQ(ContaEmail::Ler({}).servidor, QStringLiteral("127.0.0.1"));
}

// A blank security setting, against a server that offers no STARTTLS (a relay): without a user
// the message goes in plain SMTP on the port the setting names; with a user STARTTLS is required,
// and only MailPermitirSemCifra lets the password go in clear. The account dialog shows the blank
// setting as it is, warns, and writes it back blank.
TEST_F(Email, ABlankSecurityGoesPlainToARelayWithoutLoginButNeverSendsAPasswordInClearUnlessAllowed) {
    ServidorSmtp relay;
    ASSERT_EQ(relay.erro(), QString());
    // The settings are written one by one because conta stores an explicit choice of no
    // encryption, and this test is about the blank one.
    platform::saveSetting(ContaEmail::ChaveServidor, QStringLiteral("127.0.0.1"));
    platform::saveSetting(ContaEmail::ChavePorta, QString::number(relay.porta()));
    platform::saveSetting(ContaEmail::ChaveSeguranca, QString());
    platform::saveSetting(ContaEmail::ChaveUtilizador, QString());
    platform::saveSetting(ContaEmail::ChaveRemetente, QStringLiteral("vendas@empresa.pt"));
    platform::saveSetting(ContaEmail::ChavePermitirSemCifra, QStringLiteral("0"));
    testsupport::RecordingPresenter presenter;
    QString a1 = caminho(Mapa), a2;
    // Sends from a new object each time, so no message, draft or password is carried from one send
    // to the next. A text returned with false therefore belongs to that send.
    const auto envia = [&](const QString& senha) {
        Cls07Email e;
        e.TipoMail = 1;
        e.MapiSenha = senha;
        e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
        Dialogos d;
        d.responde<frm07EmailConfirmar>([](frm07EmailConfirmar* f) { f->btEnviar->click(); });
        const bool ok = e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2);
        EXPECT_EQ(d.inesperados, QStringList());
        return std::pair{ok, e.Mensagem};
    };

    EXPECT_EQ(ContaEmail::Ler({}).seguranca, platform::SegurancaSmtp::Automatica);
    auto [ok, mensagem] = envia({});
    ASSERT_TRUE(ok) << mensagem.toStdString();
    ASSERT_EQ(relay.mensagens().size(), 1);
    EXPECT_EQ(relay.mensagens()[0][u"remetente"].toString(), QStringLiteral("vendas@empresa.pt"));
    {
        frm07EmailConta f;
        f.Preencher({});
        EXPECT_EQ(f.cbSeguranca->currentText(), QStringLiteral("Automática: STARTTLS se oferecido"));
        EXPECT_FALSE(f.lblAviso->isHidden());
        EXPECT_TRUE(f.lblAviso->text().contains(QStringLiteral("se o servidor não oferecer STARTTLS"))) << f.lblAviso->text().toStdString();
        // Saves without touching a field. The blank setting and the port must come back as they
        // were, so opening the dialog and pressing Guardar does not change how the account works.
        f.btGuardar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(platform::getSetting(ContaEmail::ChaveSeguranca).toString(), QString());
        EXPECT_EQ(platform::getSetting(ContaEmail::ChavePorta).toString(), QString::number(relay.porta()));
    }

    // A user: the password would go, so STARTTLS is required and this server gets neither.
    const QString senha = QStringLiteral("Pw-branco-7");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});
    ASSERT_EQ(srv.erro(), QString());
    platform::saveSetting(ContaEmail::ChavePorta, QString::number(srv.porta()));
    platform::saveSetting(ContaEmail::ChaveUtilizador, QStringLiteral("vendas"));
    // Nothing about security was changed since the first send; adding the user alone turns the
    // same blank from Automatica into StartTls.
    EXPECT_EQ(ContaEmail::Ler({}).seguranca, platform::SegurancaSmtp::StartTls);
    std::tie(ok, mensagem) = envia(senha);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("não oferece STARTTLS: nada foi enviado"))) << mensagem.toStdString();
    // Connected once and gave up after the server's list of extensions, without AUTH and without a
    // message.
    EXPECT_EQ(srv.ligacoes(), 1);
    EXPECT_FALSE(srv.comandos().contains(QStringLiteral("AUTH")));
    EXPECT_FALSE(srv.tudoRecebido().contains(senha.toUtf8()));
    EXPECT_TRUE(srv.mensagens().isEmpty());

    // Allowed by the account: the same setting logs in and sends without encryption.
    platform::saveSetting(ContaEmail::ChavePermitirSemCifra, QStringLiteral("1"));
    std::tie(ok, mensagem) = envia(senha);
    ASSERT_TRUE(ok) << mensagem.toStdString();
    // The same blank setting and the same server, with the permission as the one difference:
    // STARTTLS is used if offered and done without if not, so the login goes ahead.
    EXPECT_TRUE(srv.comandos().contains(QStringLiteral("AUTH")));
    EXPECT_EQ(srv.mensagens().size(), 1);
    EXPECT_FALSE(definicoes().contains(senha.toUtf8()));
}

// Goes from an empty account to a delivered message in one call: the question is answered yes, the
// account dialog is filled, tested and saved, and then the message window follows.
TEST_F(Email, WithNoServerTheAccountDialogSetsItUpTestsItAndTheSendGoesOn) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    platform::saveSetting(ContaEmail::ChaveServidor, QString());
    platform::saveSetting(ContaEmail::ChavePorta, QString());
    platform::saveSetting(ContaEmail::ChaveSeguranca, QString());
    platform::saveSetting(ContaEmail::ChaveUtilizador, QString());
    testsupport::RecordingPresenter presenter;
    presenter.infoAnswer = true;

    Cls07Email e;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    QString teste;
    d.responde<frm07EmailConta>([&](frm07EmailConta* f) {
        EXPECT_EQ(f->cbSeguranca->currentIndex(), 3);  // blank: STARTTLS when the server offers it
        f->txtServidor->setText(QStringLiteral("127.0.0.1"));
        f->txtPorta->setValue(srv.porta());
        // Index 2 is the choice without encryption, written as NENHUMA in the file. It is needed
        // because this server offers no TLS.
        f->cbSeguranca->setCurrentIndex(2);
        f->txtRemetente->setText(QStringLiteral("Vendas <vendas@empresa.pt>"));
        // The test uses what stands in the fields, which is not saved yet. The click returns with
        // the outcome in the label, so it can be read on the next line.
        f->btTestar->click();
        teste = f->lblTeste->text();
        f->btGuardar->click();
    });
    d.responde<frm07EmailCompor>([](frm07EmailCompor* f) { f->btEnviar->click(); });
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(d.inesperados, QStringList());
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).value(0),
              QStringLiteral("Servidor de correio não configurado.\n\nConfigurar a conta de correio agora?"));
    EXPECT_EQ(teste, QStringLiteral("Ligação estabelecida: o servidor aceitou a conta."));
    ASSERT_EQ(srv.mensagens().size(), 1);
    // The connection test ends with a NOOP and sends no message, so the single message counted
    // above is that of the real send.
    EXPECT_EQ(srv.comandos().value(0), QStringLiteral("NOOP"));
    EXPECT_EQ(srv.mensagens()[0][u"remetente"].toString(), QStringLiteral("vendas@empresa.pt"));
    const QByteArray gravado = definicoes();
    EXPECT_TRUE(gravado.contains("MailServidor=127.0.0.1")) << gravado.toStdString();
    EXPECT_TRUE(gravado.contains("MailSeguranca=NENHUMA"));
}

TEST_F(Email, TheAccountDialogWarnsWithoutEncryptionAndNeverWritesThePassword) {
    const QString senha = QStringLiteral("Pw-conta-3");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});
    ASSERT_EQ(srv.erro(), QString());
    testsupport::RecordingPresenter presenter;
    frm07EmailConta f;
    f.Preencher(QStringLiteral("Comercial"));
    f.show();
    // The title names the profile, which tells the user that this is not the installation's
    // account.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Conta de Correio - Comercial"));
    f.txtServidor->setText(QStringLiteral("127.0.0.1"));
    f.txtPorta->setValue(srv.porta());
    f.txtUtilizador->setText(QStringLiteral("vendas"));
    f.txtRemetente->setText(QStringLiteral("vendas@empresa.pt"));
    f.txtTempo->setValue(45);
    f.cbSeguranca->setCurrentIndex(2);
    EXPECT_FALSE(f.lblAviso->isHidden());
    EXPECT_TRUE(f.lblAviso->text().contains(QStringLiteral("não é enviada"))) << f.lblAviso->text().toStdString();

    // A test needs the password; without permission it is not sent in clear.
    f.btTestar->click();
    // With a user in the account, a test without a password could not say whether the login works,
    // so the dialog asks for it and does not connect.
    EXPECT_EQ(f.lblTeste->text(), QStringLiteral("Escreva a palavra-passe para testar a autenticação."));
    f.txtSenha->setText(senha);
    f.btTestar->click();
    EXPECT_TRUE(f.lblTeste->text().contains(QStringLiteral("sem cifra"))) << f.lblTeste->text().toStdString();
    // Counted after two presses of the button: one lacked the password, the other the permission
    // to send it in clear. Both ended before a connection.
    EXPECT_EQ(srv.ligacoes(), 0);
    f.chkSemCifra->setChecked(true);
    EXPECT_TRUE(f.lblAviso->text().contains(QStringLiteral("legíveis"))) << f.lblAviso->text().toStdString();
    f.btTestar->click();
    EXPECT_EQ(f.lblTeste->text(), QStringLiteral("Ligação estabelecida: o servidor aceitou a conta."));
    f.txtSenha->setText(QStringLiteral("errada"));
    f.btTestar->click();
    EXPECT_TRUE(f.lblTeste->text().contains(QStringLiteral("535"))) << f.lblTeste->text().toStdString();
    EXPECT_TRUE(srv.mensagens().isEmpty());

    // A sender that is no address is refused on saving, and the dialog stays.
    f.txtRemetente->setText(QStringLiteral("vendas@empresa.pt>"));
    // Unlike the test button, saving checks that the sender is an address. The dialog stays open
    // with the fields as typed, and the corrected sender is accepted at the next press.
    f.btGuardar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).value(0).contains(QStringLiteral("vendas@empresa.pt>")));
    f.txtRemetente->setText(QStringLiteral("vendas@empresa.pt"));
    f.txtSenha->setText(senha);
    f.btGuardar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // Read back through the profile's name, as a send would do it, so this also shows that the
    // dialog saved to the profile it was opened for.
    const platform::ContaSmtp lida = ContaEmail::Ler(QStringLiteral("Comercial"));
    EXPECT_EQ(lida.servidor, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lida.porta, srv.porta());
    EXPECT_EQ(lida.seguranca, platform::SegurancaSmtp::Nenhuma);
    EXPECT_TRUE(lida.permitirSemCifra);
    EXPECT_EQ(lida.utilizador, QStringLiteral("vendas"));
    EXPECT_EQ(lida.tempoEspera, 45);
    const QByteArray gravado = definicoes();
    EXPECT_TRUE(gravado.contains("MailPermitirSemCifra=1")) << gravado.toStdString();
    // Both passwords typed during the tests are looked for, the accepted and the refused one,
    // since the dialog held each of them for a time.
    EXPECT_FALSE(gravado.contains(senha.toUtf8()));
    EXPECT_FALSE(gravado.contains("errada"));
}

// The dialog at its own size: the longest warning and a long test outcome are shown whole, wrapped,
// the dialog as high as they need; "Testar Ligação" does not move when a warning appears.
TEST_F(Email, TheAccountDialogTakesTheHeightItsTextsNeedAndTheTestButtonStays) {
    ServidorSmtp srv({QStringLiteral("vendas"), QStringLiteral("Pw-certa-1"), {}, false});
    ASSERT_EQ(srv.erro(), QString());
    testsupport::RecordingPresenter presenter;
    frm07EmailConta f;
    f.Preencher({});
    f.txtServidor->setText(QStringLiteral("127.0.0.1"));
    f.txtPorta->setValue(srv.porta());
    f.txtRemetente->setText(QStringLiteral("vendas@empresa.pt"));
    // Opens with STARTTLS and no user, the state without a warning, so the button's place is
    // measured before the warning takes any room.
    f.cbSeguranca->setCurrentIndex(0);
    f.chkSemCifra->setChecked(false);
    f.show();
    // Sizes and positions are settled when the window is laid out on the screen; measured earlier
    // they would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Gives a widget's rectangle in the dialog's coordinates, because a widget inside another
    // container counts its position from that container.
    const auto ondeEsta = [&](QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
    // Every text wholly inside the dialog, as high as its wrapped lines.
    const auto inteiro = [&](QLabel* l) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->wordWrap());
        // heightForWidth is what the wrapped text needs at the label's present width. A lower
        // label would cut off its last lines.
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        EXPECT_TRUE(f.rect().contains(ondeEsta(l))) << l->text().toStdString();
    };
    ASSERT_TRUE(f.lblAviso->isHidden());
    const QRect botao = ondeEsta(f.btTestar);

    // The longest warning: no encryption, a user, and the password not allowed in clear.
    f.txtUtilizador->setText(QStringLiteral("vendas"));
    f.cbSeguranca->setCurrentIndex(2);
    // The layout adjusts through posted events. Without handling them here, the measures below
    // would still be those from before the warning.
    QApplication::processEvents();
    ASSERT_FALSE(f.lblAviso->isHidden());
    ASSERT_TRUE(f.lblAviso->text().contains(QStringLiteral("não é enviada")));
    inteiro(f.lblAviso);
    EXPECT_EQ(ondeEsta(f.btTestar), botao);
    f.chkSemCifra->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(ondeEsta(f.btTestar), botao);

    // A refused login: the server's reply wraps beside the button, and the dialog grows for it.
    f.txtSenha->setText(QStringLiteral("errada"));
    f.btTestar->click();
    QApplication::processEvents();
    ASSERT_TRUE(f.lblTeste->text().contains(QStringLiteral("535"))) << f.lblTeste->text().toStdString();
    // Makes sure that the reply really takes more than one line in this font; otherwise the checks
    // after it would pass without any wrapping.
    ASSERT_GT(f.lblTeste->heightForWidth(f.lblTeste->width()), f.lblTeste->fontMetrics().height());  // more than one line
    inteiro(f.lblTeste);
    inteiro(f.lblAviso);
    EXPECT_EQ(ondeEsta(f.btTestar), botao);
    EXPECT_TRUE(f.rect().contains(ondeEsta(f.btGuardar)));
    // The dialog must be at least as high as its layout asks for at this width, which covers the
    // widgets not measured one by one.
    EXPECT_GE(f.height(), f.layout()->totalHeightForWidth(f.width()));
}

// A test's outcome belongs to the settings it was made with: any change clears it, and the dialog
// gives back the height it grew for the outcome.
TEST_F(Email, TheAccountDialogClearsATestsOutcomeWhenASettingChangesAndShrinksBack) {
    const QString senha = QStringLiteral("Pw-certa-2");
    ServidorSmtp srv({QStringLiteral("vendas"), senha, {}, false});
    ASSERT_EQ(srv.erro(), QString());
    testsupport::RecordingPresenter presenter;
    frm07EmailConta f;
    f.Preencher({});
    // Puts all the fields back, with a wrong password, so each case starts from the same refused
    // login and differs by one change.
    const auto iniciais = [&] {
        f.txtServidor->setText(QStringLiteral("127.0.0.1"));
        f.txtPorta->setValue(srv.porta());
        f.cbSeguranca->setCurrentIndex(2);
        f.txtUtilizador->setText(QStringLiteral("vendas"));
        f.txtSenha->setText(QStringLiteral("errada"));
        f.txtRemetente->setText(QStringLiteral("vendas@empresa.pt"));
        f.txtTempo->setValue(30);
        f.chkSemCifra->setChecked(true);
    };
    iniciais();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    ASSERT_EQ(f.lblTeste->text(), QString());
    // The height with the warning shown and no outcome. It is the height the dialog has to come
    // back to after each change.
    const int altura = f.height();

    const struct {
        const char* nome;
        std::function<void()> muda;
    } mudancas[] = {
        {"servidor", [&] { f.txtServidor->setText(QStringLiteral("localhost")); }},
        {"porta", [&] { f.txtPorta->setValue(srv.porta() + 1); }},
        {"segurança", [&] { f.cbSeguranca->setCurrentIndex(3); }},
        {"utilizador", [&] { f.txtUtilizador->setText(QStringLiteral("compras")); }},
        {"palavra-passe", [&] { f.txtSenha->setText(senha); }},
        {"remetente", [&] { f.txtRemetente->setText(QStringLiteral("compras@empresa.pt")); }},
        {"tempo de espera", [&] { f.txtTempo->setValue(45); }},
        {"sem cifra", [&] { f.chkSemCifra->setChecked(false); }},
    };
    for (const auto& m : mudancas) {
        SCOPED_TRACE(m.nome);
        iniciais();
        // A refused login: the server's reply, over several lines, and the dialog grown for it.
        f.btTestar->click();
        QApplication::processEvents();
        ASSERT_TRUE(f.lblTeste->text().contains(QStringLiteral("535"))) << f.lblTeste->text().toStdString();
        // The refusal needs more room than the empty label did. If the dialog did not grow here,
        // finding the old height afterwards would prove nothing.
        EXPECT_GT(f.height(), altura);
        m.muda();
        QApplication::processEvents();
        // The outcome goes although nothing was tested again: left there, it would speak of
        // settings no longer in the fields.
        EXPECT_EQ(f.lblTeste->text(), QString());
        EXPECT_EQ(f.height(), altura);
    }
    // The outcome of a test made after the change is shown; a shorter one than the last gives
    // the height back as well.
    iniciais();
    f.btTestar->click();
    QApplication::processEvents();
    ASSERT_GT(f.height(), altura);
    f.txtSenha->setText(senha);
    f.btTestar->click();
    QApplication::processEvents();
    EXPECT_EQ(f.lblTeste->text(), QStringLiteral("Ligação estabelecida: o servidor aceitou a conta."));
    // The accepted text is short but may still need more than the base height with some fonts, so
    // the expected height is the larger of the two.
    EXPECT_EQ(f.height(), qMax(altura, f.layout()->totalHeightForWidth(f.width())));
}

// A blank security ("Automática") says the rule it applies: STARTTLS when the server offers it
// without a user, or with a user whose password may go in clear; STARTTLS required with a user
// otherwise. Saved blank with a user, it reopens as "Automática" and is saved blank again.
TEST_F(Email, TheAccountDialogSaysTheRuleOfABlankSecurityAndKeepsItBlank) {
    testsupport::RecordingPresenter presenter;
    {
        frm07EmailConta f;
        f.Preencher({});
        f.cbSeguranca->setCurrentIndex(3);
        // The last case shows that a user of blanks counts as no user, so STARTTLS is not made
        // compulsory by a space left in the field.
        const struct {
            const char* utilizador;
            bool semCifra;
            const char* texto;
        } casos[] = {
            {"", false, "Automática: STARTTLS se oferecido"},
            {"vendas", false, "Automática: STARTTLS obrigatório"},
            {"vendas", true, "Automática: STARTTLS se oferecido"},
            {"  ", false, "Automática: STARTTLS se oferecido"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.utilizador);
            f.txtUtilizador->setText(QString::fromUtf8(c.utilizador));
            f.chkSemCifra->setChecked(c.semCifra);
            EXPECT_EQ(f.cbSeguranca->currentText(), QString::fromUtf8(c.texto));
            // The wording follows the user and the permission, but the choice returned stays
            // Automatica. The rule is applied when the account is read for a send and is not
            // written into the setting.
            EXPECT_EQ(f.Conta().seguranca, platform::SegurancaSmtp::Automatica);
        }
    }

    platform::saveSetting(ContaEmail::ChaveServidor, QStringLiteral("correio.empresa.pt"));
    platform::saveSetting(ContaEmail::ChavePorta, QString());
    platform::saveSetting(ContaEmail::ChaveSeguranca, QString());
    platform::saveSetting(ContaEmail::ChaveUtilizador, QStringLiteral("vendas"));
    platform::saveSetting(ContaEmail::ChaveRemetente, QStringLiteral("vendas@empresa.pt"));
    platform::saveSetting(ContaEmail::ChavePermitirSemCifra, QStringLiteral("0"));
    // The send reads it as STARTTLS required.
    ASSERT_EQ(ContaEmail::Ler({}).seguranca, platform::SegurancaSmtp::StartTls);
    // The second pass opens what the first one saved. A dialog that stored the rule in place of
    // the blank would show STARTTLS as a fixed choice by then.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        frm07EmailConta f;
        f.Preencher({});
        EXPECT_EQ(f.cbSeguranca->currentIndex(), 3);
        EXPECT_EQ(f.cbSeguranca->currentText(), QStringLiteral("Automática: STARTTLS obrigatório"));
        f.btGuardar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // The default tells a key that is present and empty from one that was removed, which would
        // give "<sem chave>".
        EXPECT_EQ(platform::getSetting(ContaEmail::ChaveSeguranca, QStringLiteral("<sem chave>")).toString(), QString());
        EXPECT_FALSE(definicoes().contains("MailSeguranca=STARTTLS")) << definicoes().toStdString();
    }
}

TEST_F(Email, TheMessageWindowOpensTheAccountDialogAndTheSendUsesWhatItSaved) {
    ServidorSmtp srv;
    ASSERT_EQ(srv.erro(), QString());
    int fechada = 0;
    {
        ServidorSmtp outro;
        fechada = outro.porta();
    }
    conta(srv, {}, {}, fechada);  // a port where nobody listens
    Cls07Email e;
    e.AddAdress(0, QStringLiteral("ana@cliente.pt"));
    QString a1 = caminho(Mapa), a2;
    Dialogos d;
    d.responde<frm07EmailCompor>([&](frm07EmailCompor* f) {
        // The account dialog, answered below, is modal over the message window.
        QTimer::singleShot(0, f, [f] {
            f->btConta->click();
            // Runs after the account dialog was saved and closed, so the send starts with the new
            // port already in the settings.
            f->btEnviar->click();
        });
    });
    d.responde<frm07EmailConta>([&](frm07EmailConta* c) {
        EXPECT_EQ(c->txtPorta->value(), fechada);
        c->txtPorta->setValue(srv.porta());
        c->btGuardar->click();
    });
    // The account in force when the call began pointed at the closed port. Success therefore means
    // that it is read again after the message window and not kept from the start.
    ASSERT_TRUE(e.EnviarDocumentoMail(QStringLiteral("Mapa"), QString(), a1, a2)) << e.Mensagem.toStdString();
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(d.inesperados, QStringList());
    EXPECT_EQ(srv.mensagens().size(), 1);
    EXPECT_EQ(ContaEmail::Ler({}).porta, srv.porta());
}
