// The export window driven offscreen over a ten-page listing: the proposed file, the pages
// gathered, the archive, the mail through a loopback SMTP server, the failures, and the whole
// way from the preview's export menu.
#include "Dialogos.h"
#include "DialogoFicheiro.h"
#include "common/LeituraPdf.h"
#include "common/LimiteTamanhoFicheiro.h"
#include "common/RecordingPresenter.h"
#include "common/ServidorSmtp.h"
#include "config/ConfigBase.h"
#include "platform/Smtp.h"
#include "reports/Listagem.h"
#include "reports/FicheiroSeguro.h"
#include "reports/Relatorio.h"
#include "reports/forms/ContaEmail.h"
#include "reports/forms/VisorRelatorio.h"
#include "reports/forms/frm07EmailCompor.h"
#include "reports/forms/frm07Export.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/Imagens.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <sys/statvfs.h>
#include <unistd.h>

using namespace reports;
using namespace reports::forms;
using namespace listagem;
using testsupport::paginasPdf;
using testsupport::ServidorSmtp;

namespace {

// The entries of an archive and the bytes of one of them.
QStringList entradas(const QString& arquivo) {
    QuaZip z(arquivo);
    return z.open(QuaZip::mdUnzip) ? z.getFileNameList() : QStringList{"<sem arquivo>"};
}
QByteArray entrada(const QString& arquivo, const QString& nome) {
    QuaZipFile f(arquivo, nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Exportar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pastaAntes = Config().DirFiles;
        Config().DirFiles = dir.path();
        relatorio = std::make_unique<Relatorio>();
        prepara(*relatorio, 2 * AlturaLinha);
        auto v = linhas("N", "L", 20);  // ten pages of two lines
        v[17] = linha("N", "L", "18", QStringLiteral("Café {x}"));  // on page 9
        relatorio->setDataRows(std::move(v));
        visor = std::make_unique<VisorRelatorio>();
        visor->setReport(relatorio.get());
        visor->show();
        QDeadlineTimer limite(20000);
        while (visor->Loading() && !limite.hasExpired()) QApplication::processEvents();
        ASSERT_EQ(visor->Pages().Count(), 10);
    }
    void TearDown() override {
        setLivroEnderecos({});
        janela.reset();
        visor.reset();
        Config().DirFiles = pastaAntes;
    }
    frm07Export& abre(const QString& tipo, const QString& nome, bool directo = false, const QString& mail = {},
                      int pagActual = 0) {
        janela = std::make_unique<frm07Export>();
        janela->Folhas = visor.get();
        janela->TipoExport = tipo;
        janela->NomeFicheiro = nome;
        janela->Directo = directo;
        janela->MailAdress = mail;
        janela->PagActual = pagActual;
        janela->show();
        QApplication::processEvents();
        return *janela;
    }
    QStringList ficheiros() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // The page of the listing at a position, for comparing what was gathered.
    PaginaPtr pagina(int n) const { return visor->Pages().Item(n - 1); }

    testsupport::RecordingPresenter presenter;
    QTemporaryDir dir;
    QString pastaAntes;
    std::unique_ptr<Relatorio> relatorio;
    std::unique_ptr<VisorRelatorio> visor;
    std::unique_ptr<frm07Export> janela;
};

TEST_F(Exportar, TituloNomePropostoEOpcoesAoAbrir) {
    struct Caso {
        const char* tipo;
        const char* nome;
        const char* titulo;
        const char* proposto;  // "" when nothing is proposed
    } casos[] = {
        {"pdf", "Mapa", "EXPORTAR FICHEIRO PDF (*.PDF)", "Mapa.pdf"},
        {"PDF", "", "EXPORTAR FICHEIRO PDF (*.PDF)", ""},
        {"PDF", "ab", "EXPORTAR FICHEIRO PDF (*.PDF)", "ab.pdf"},
        {"PDF", "a", "EXPORTAR FICHEIRO PDF (*.PDF)", ""},
        {"EXCEL", "Mapa", "EXPORTAR FICHEIRO DE EXCEL (*.xlsx)", "Mapa.xlsx"},
        {"html", "Mapa", "EXPORTAR FICHEIRO HTML (*.htm)", "Mapa.html"},
        {"TXT2", "Mapa", "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)", "Mapa.txt"},
        {"DOC", "Mapa12", "EXPORTAR SEM DEFINIÇÃO", "Mapa12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.nome);
        frm07Export& f = abre(c.tipo, c.nome);
        EXPECT_EQ(f.windowTitle(), "Exportar");
        EXPECT_EQ(f.lblTitulo->text(), QString::fromUtf8(c.titulo));
        const QString proposto = *c.proposto ? dir.filePath(c.proposto) : QString();
        EXPECT_EQ(f.lblFile->text(), proposto);
        EXPECT_EQ(f.FicheiroExport(), proposto);
        EXPECT_EQ(f.Botao[0]->isEnabled(), !proposto.isEmpty());
        EXPECT_TRUE(f.OptPag[0]->isChecked());
        EXPECT_EQ(f.PagInf->Value(), 1);
        EXPECT_EQ(f.PagSup->Value(), 10);
        EXPECT_FALSE(f.PagInf->isEnabled());
        EXPECT_FALSE(f.PagSup->isEnabled());
        EXPECT_FALSE(f.chkMail->isChecked());
        EXPECT_FALSE(f.btAdress->isEnabled());
        EXPECT_FALSE(f.Barra->isVisible());
        EXPECT_EQ(f.size(), QSize(PixelsDeTwips(frm07Export::Largura), PixelsDeTwips(frm07Export::Altura)));
    }
    frm07Export& f = abre("PDF", "Mapa");
    f.OptPag[1]->click();
    EXPECT_TRUE(f.PagInf->isEnabled());
    EXPECT_TRUE(f.PagSup->isEnabled());
}

TEST_F(Exportar, PaginasReunidasPorIntervaloOuPaginaActual) {
    struct Caso {
        int opcao;  // 1 a range, 2 the current page
        double inf, sup;
        int actual;
        std::vector<int> paginas;  // what is gathered; none: no file
    } casos[] = {
        {1, 3, 5, 0, {3, 4, 5}},
        {1, 0, 99, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, 5, 3, 0, {}},
        {1, 2.5, 3.5, 0, {2, 3, 4}},  // a half to the even neighbour
        {2, 0, 0, 4, {4}},
        {2, 0, 0, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.inf << "-" << c.sup << " actual " << c.actual);
        QFile::remove(dir.filePath("Mapa.pdf"));
        frm07Export& f = abre("PDF", "Mapa", false, {}, c.actual);
        f.OptPag[c.opcao]->click();
        f.PagInf->setValue(c.inf);
        f.PagSup->setValue(c.sup);
        QList<int> barra;
        QObject::connect(f.Barra, &QProgressBar::valueChanged, [&](int v) { barra << v; });
        f.Botao[0]->click();
        EXPECT_TRUE(f.Ok);
        EXPECT_FALSE(f.isVisible());
        ASSERT_EQ(f.Apoio().Count(), static_cast<int>(c.paginas.size()));
        for (size_t i = 0; i < c.paginas.size(); ++i) EXPECT_EQ(f.Apoio().Item(static_cast<int>(i)), pagina(c.paginas[i]));
        if (c.paginas.empty()) {
            EXPECT_FALSE(QFile::exists(dir.filePath("Mapa.pdf")));
        } else {
            EXPECT_EQ(paginasPdf(dir.filePath("Mapa.pdf")), static_cast<int>(c.paginas.size()));
        }
        if (c.inf == 3 && c.sup == 5) EXPECT_EQ(barra, (QList<int>{0, 33, 66, 100}));
    }
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_F(Exportar, ArquivoSubstituiOAnteriorEFicaSoComOFicheiro) {
    QFile antigo(dir.filePath("Mapa.zip"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("arquivo antigo");
    antigo.close();
    frm07Export& f = abre("PDF", "Mapa");
    f.ChkZIP->click();
    // The archive was not chosen in the save dialog: the user is asked before it is replaced.
    presenter.msgBoxAnswer = shell::vbYes;
    f.Botao[0]->click();
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(presenter.texts("msgbox"), QStringList{"O ficheiro " + dir.filePath("Mapa.zip") + " já existe.\nDeseja substituí-lo?"});
    EXPECT_EQ(ficheiros(), QStringList{"Mapa.zip"});
    EXPECT_EQ(f.FicheiroMail(), dir.filePath("Mapa.zip"));
    EXPECT_EQ(entradas(dir.filePath("Mapa.zip")), QStringList{"Mapa.pdf"});
    // The packed file is the whole PDF.
    QTemporaryFile copia;
    ASSERT_TRUE(copia.open());
    copia.write(entrada(dir.filePath("Mapa.zip"), "Mapa.pdf"));
    copia.flush();
    EXPECT_EQ(paginasPdf(copia.fileName()), 10);
}

// An archive that cannot be made is said; the run is not done, nothing is mailed, and the file
// written stays for the user to pack again or send as it is.
TEST_F(Exportar, ArquivoQueNaoSeFazEDitoEDeixaAJanelaAberta) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mapa.zip"));  // the archive's place is taken by a folder
    frm07Export& f = abre("PDF", "Mapa");
    f.ChkZIP->click();
    f.Botao[0]->click();
    EXPECT_FALSE(f.Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    EXPECT_TRUE(f.Botao[1]->isEnabled());
    EXPECT_EQ(f.FicheiroMail(), QString());
    EXPECT_EQ(paginasPdf(dir.filePath("Mapa.pdf")), 10);
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.entries.back().text, "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_EQ(presenter.entries.back().description, DescricaoErroFicheiro(dir.filePath("Mapa.zip"), EISDIR));
    EXPECT_EQ(ficheiros(), QStringList({"Mapa.pdf", "Mapa.zip"}));
}

// The name the save dialog gives (with its default extension) is the file written, the entry
// packed and, zipped, the archive's name, for every kind; nothing else is left in the folder.
TEST_F(Exportar, NomeDoDialogoEOFicheiroGravadoEOArquivoDeCadaTipo) {
    struct Caso {
        const char* tipo;
        const char* escrito;   // typed in the dialog
        const char* ficheiro;  // the file the dialog gives back and the entry packed
        const char* arquivo;
        const char* conteudo;  // found in the packed file
    } casos[] = {
        {"HTML", "Mapa", "Mapa.HTM", "Mapa.zip", "Linha 20"},
        {"HTML", "Vendas.html", "Vendas.html", "Vendas.zip", "Linha 20"},
        {"RTF", "Mapa", "Mapa.RTF", "Mapa.zip", "{\\rtf1"},
        {"TXT", "Linhas", "Linhas.txt", "Linhas.zip", "Linha 20;20"},
        {"TXT2", "Plano.txt", "Plano.txt", "Plano.zip", "Linha 2020"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.escrito);
        frm07Export& f = abre(c.tipo, "");
        auto visto = respondeFicheiro(dir.filePath(c.escrito));
        f.BtFile->click();
        ASSERT_EQ(f.FicheiroExport(), dir.filePath(c.ficheiro));
        f.ChkZIP->click();
        f.Botao[0]->click();
        EXPECT_TRUE(f.Ok);
        EXPECT_EQ(presenter.entries.size(), 0);
        EXPECT_EQ(ficheiros(), QStringList{c.arquivo});
        EXPECT_EQ(f.FicheiroMail(), dir.filePath(c.arquivo));
        EXPECT_EQ(entradas(dir.filePath(c.arquivo)), QStringList{c.ficheiro});
        EXPECT_TRUE(entrada(dir.filePath(c.arquivo), c.ficheiro).contains(c.conteudo));
        QFile::remove(dir.filePath(c.arquivo));
    }
    // Unzipped, the file is the dialog's.
    frm07Export& f = abre("HTML", "");
    respondeFicheiro(dir.filePath("Mapa"));
    f.BtFile->click();
    f.Botao[0]->click();
    EXPECT_TRUE(f.Ok);
    EXPECT_EQ(ficheiros(), QStringList{"Mapa.HTM"});
    EXPECT_EQ(f.FicheiroMail(), dir.filePath("Mapa.HTM"));
}

// A name ending in ".zip" with the archive asked for names the archive: the file packed takes
// the kind's extension, and the two never share a path.
TEST_F(Exportar, NomeDeArquivoEscolhidoComZipFazOArquivoComOFicheiroDentro) {
    frm07Export& f = abre("PDF", "");
    respondeFicheiro(dir.filePath("mapa.zip"));
    f.BtFile->click();
    ASSERT_EQ(f.FicheiroExport(), dir.filePath("mapa.zip"));
    f.ChkZIP->click();
    f.Botao[0]->click();
    EXPECT_TRUE(f.Ok);
    EXPECT_EQ(presenter.entries.size(), 0);
    EXPECT_EQ(ficheiros(), QStringList{"mapa.zip"});
    EXPECT_EQ(f.FicheiroMail(), dir.filePath("mapa.zip"));
    ASSERT_EQ(entradas(dir.filePath("mapa.zip")), QStringList{"mapa.pdf"});
    QTemporaryFile copia;
    ASSERT_TRUE(copia.open());
    copia.write(entrada(dir.filePath("mapa.zip"), "mapa.pdf"));
    copia.flush();
    EXPECT_EQ(paginasPdf(copia.fileName()), 10);
    EXPECT_EQ(frm07Export::NomeArquivo(dir.filePath("a.zip")), dir.filePath("a.zip.zip"));
    EXPECT_EQ(frm07Export::NomeArquivo(dir.filePath("a.pdf")), dir.filePath("a.zip"));
    EXPECT_EQ(frm07Export::NomeArquivo(dir.filePath("a")), dir.filePath("a.zip"));
}

// A proposed file (not chosen in the save dialog) that already exists is replaced only when the
// user says so; a "no" keeps it and the window; a file this window wrote itself is not asked for.
TEST_F(Exportar, FicheiroPropostoQueExisteSoESubstituidoSeOUtilizadorDisser) {
    struct Caso {
        bool directo;
        const char* nome;
        const char* ficheiro;
    } casos[] = {{false, "Mapa", "Mapa.pdf"}, {true, "", "Documento.pdf"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ficheiro);
        presenter.entries.clear();
        QFile antigo(dir.filePath(c.ficheiro));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("ficheiro do utilizador");
        antigo.close();
        frm07Export& f = abre("PDF", c.nome, c.directo, "ana@cliente.pt");
        ASSERT_EQ(f.FicheiroExport(), dir.filePath(c.ficheiro));
        presenter.msgBoxAnswer = shell::vbNo;
        f.Botao[0]->click();
        EXPECT_FALSE(f.Ok);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.Botao[0]->isEnabled());
        ASSERT_EQ(presenter.count("msgbox"), 1);
        EXPECT_EQ(presenter.entries.back().text, "O ficheiro " + dir.filePath(c.ficheiro) + " já existe.\nDeseja substituí-lo?");
        EXPECT_EQ(presenter.entries.back().mode, shell::vbYesNo + shell::vbQuestion);
        EXPECT_EQ(presenter.entries.size(), 1);  // nothing written, nothing mailed
        QFile ainda(dir.filePath(c.ficheiro));
        ASSERT_TRUE(ainda.open(QIODevice::ReadOnly));
        EXPECT_EQ(ainda.readAll(), "ficheiro do utilizador");
        if (c.directo) continue;
        presenter.msgBoxAnswer = shell::vbYes;
        f.Botao[0]->click();
        EXPECT_TRUE(f.Ok);
        EXPECT_EQ(paginasPdf(dir.filePath(c.ficheiro)), 10);
        // Again in the same window: its own file is replaced without a question.
        presenter.entries.clear();
        f.Botao[0]->click();
        EXPECT_EQ(presenter.count("msgbox"), 0);
        QFile::remove(dir.filePath(c.ficheiro));
    }
}

// A text export on a disk that fills up fails, saying which file and why: no truncated file is
// left and the window stays open.
TEST_F(Exportar, TextoNumDiscoQueEncheFalhaENaoDeixaFicheiroCortado) {
    for (const char* tipo : {"TXT", "TXT2", "HTML", "RTF"}) {
        SCOPED_TRACE(tipo);
        presenter.entries.clear();
        frm07Export& f = abre(tipo, "Mapa");
        const QString ficheiro = f.FicheiroExport();
        {
            testsupport::LimiteTamanhoFicheiro disco(256);
            ASSERT_TRUE(disco.ok());
            f.Botao[0]->click();
        }
        EXPECT_FALSE(f.Ok);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(presenter.count("erro"), 1);
        EXPECT_EQ(presenter.entries.back().text, "FALHA AO EXPORTAR FICHEIRO");
        EXPECT_EQ(presenter.entries.back().description, DescricaoErroFicheiro(ficheiro, EFBIG));
        EXPECT_TRUE(ficheiros().isEmpty()) << ficheiros().join(",").toStdString();
        // With room again the same window writes it whole.
        f.Botao[0]->click();
        EXPECT_TRUE(f.Ok);
        EXPECT_GT(QFileInfo(ficheiro).size(), 256);
        QFile::remove(ficheiro);
    }
}

TEST_F(Exportar, FiltroQueFalhaMostraAFalhaEDeixaAJanelaAberta) {
    frm07Export& f = abre("PDF", dir.filePath("falta/Mapa"));
    EXPECT_EQ(f.FicheiroExport(), dir.filePath("falta/Mapa.pdf"));
    f.Botao[0]->click();
    EXPECT_FALSE(f.Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    EXPECT_TRUE(f.Botao[1]->isEnabled());
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.entries.back().text, "FALHA AO EXPORTAR FICHEIRO");
    EXPECT_FALSE(presenter.entries.back().description.isEmpty());
    // A kind without definition writes nothing and ends as done.
    frm07Export& g = abre("DOC", "Mapa12");
    auto visto = respondeFicheiro(dir.filePath("x.doc"));
    g.BtFile->click();
    QApplication::processEvents();
    EXPECT_FALSE(visto->aberto);
    EXPECT_FALSE(g.Botao[0]->isEnabled());
    visto->aberto = true;  // the responder stops
    g.Botao[0]->setEnabled(true);
    g.Botao[0]->click();
    EXPECT_TRUE(g.Ok);
    EXPECT_TRUE(ficheiros().isEmpty());
}

TEST_F(Exportar, DialogoDeGravarEscolheECancelar) {
    frm07Export& f = abre("RTF", "");
    auto visto = respondeFicheiro(dir.filePath("Vendas.rtf"));
    f.BtFile->click();
    EXPECT_EQ(visto->titulo, "Export to RTF");
    EXPECT_EQ(f.lblFile->text(), dir.filePath("Vendas.rtf"));
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    respondeFicheiro(QString(), false);
    f.BtFile->click();
    EXPECT_FALSE(f.Botao[0]->isEnabled());
    EXPECT_EQ(f.lblFile->text(), dir.filePath("Vendas.rtf"));
    EXPECT_EQ(f.FicheiroExport(), QString());
}

class ExportarMail : public Exportar {
protected:
    void SetUp() override {
        Exportar::SetUp();
        ASSERT_EQ(srv.erro(), QString());
        ContaEmail::EsqueceSenhas();
        platform::ContaSmtp c;
        c.servidor = QStringLiteral("127.0.0.1");
        c.porta = srv.porta();
        c.remetente = QStringLiteral("vendas@empresa.pt");
        c.seguranca = platform::SegurancaSmtp::Nenhuma;  // the loopback test server has no TLS
        ContaEmail::Gravar({}, c);
    }
    ServidorSmtp srv;
};

TEST_F(ExportarMail, ArquivoEnviadoAosEscolhidosNoLivroDeEnderecos) {
    setLivroEnderecos([](Cls07Email& e) {
        e.Iniciar();
        e.AddAdress(0, "ana@cliente.pt");
        e.AddAdress(1, "rui@cliente.pt");
        e.Ok = true;
    });
    frm07Export& f = abre("PDF", "Mapa");
    f.chkMail->click();
    EXPECT_TRUE(f.btAdress->isEnabled());
    f.btAdress->click();
    ASSERT_EQ(f.ListAdress->count(), 2);
    EXPECT_EQ(f.ListAdress->item(0)->text(), "Para:ana@cliente.pt");
    EXPECT_EQ(f.ListAdress->item(1)->text(), "Cc:rui@cliente.pt");
    f.ChkZIP->click();
    Dialogos d;
    d.responde<frm07EmailCompor>([](frm07EmailCompor* c) { c->btEnviar->click(); });
    f.Botao[0]->click();
    EXPECT_TRUE(f.Ok);
    EXPECT_EQ(d.pendentes(), 0);
    const QList<QJsonObject> recebidas = srv.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0][u"assunto"].toString(), " ENVIAR Mapa.zip");
    EXPECT_EQ(recebidas[0][u"texto"].toString(), "Documento em anexo");
    QStringList para;
    for (const QJsonValue& v : recebidas[0][u"destinatarios"].toArray()) para << v.toString();
    EXPECT_EQ(para, QStringList({"ana@cliente.pt", "rui@cliente.pt"}));
    const QJsonArray anexos = recebidas[0][u"anexos"].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject()[u"nome"].toString(), "Mapa.zip");
}

TEST_F(ExportarMail, ModoDirectoPropoeEnviaERecusaUmEnderecoComQuebra) {
    {
        frm07Export& f = abre("PDF", "", true, "ana@cliente.pt");
        ASSERT_EQ(f.ListAdress->count(), 1);
        EXPECT_EQ(f.ListAdress->item(0)->text(), "Para: ana@cliente.pt");
        EXPECT_TRUE(f.chkMail->isChecked());
        EXPECT_TRUE(f.Botao[0]->isEnabled());
        EXPECT_EQ(f.focusWidget(), f.Botao[0]);
        EXPECT_EQ(QFileInfo(f.lblFile->text()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(f.lblFile->text().endsWith(".pdf"));
    }
    frm07Export& vazio = abre("PDF", "Mapa", true, "   ");
    EXPECT_EQ(vazio.ListAdress->count(), 0);
    EXPECT_EQ(vazio.Email()->AdressCount(0), 0);

    // An address with a line break is refused before anything leaves, naming it; the window
    // stays for the address to be mended.
    frm07Export& f = abre("PDF", "Mapa", true, "ana@cliente.pt\r\nBcc: outro@x.pt");
    Dialogos d;
    f.Botao[0]->click();
    EXPECT_FALSE(f.Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    EXPECT_EQ(d.inesperados, QStringList());
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_EQ(presenter.entries.back().caption, "Velmora");
    EXPECT_EQ(presenter.entries.back().text,
              "(M-002)ENVIO MAIL:Endereço de correio com mudança de linha: ana@cliente.pt\\r\\nBcc: outro@x.pt.");
    EXPECT_EQ(srv.ligacoes(), 0);
    EXPECT_TRUE(srv.mensagens().isEmpty());
}

TEST_F(ExportarMail, SemDestinatarioAJanelaFicaEDizOQueFalta) {
    {
    frm07Export& f = abre("PDF", "Mapa");
    f.chkMail->click();
    ASSERT_EQ(f.ListAdress->count(), 0);
    Dialogos d;
    bool aberta = false;
    d.responde<frm07EmailCompor>([&](frm07EmailCompor* c) {
        c->btEnviar->click();  // nobody to send to: said, and the message window stays
        aberta = c->isVisible();
        c->txtPara->setText("Ana <ana@cliente.pt>");
        c->btEnviar->click();
    });
    f.Botao[0]->click();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(d.pendentes(), 0);
    ASSERT_GE(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.texts("info")[0].startsWith(QString::fromUtf8("Mensagem sem destinatários"))) << presenter.texts("info")[0].toStdString();
    EXPECT_TRUE(f.Ok);
    ASSERT_EQ(srv.mensagens().size(), 1);
    }

    // A send the server refuses keeps the window, with the file written, and says why.
    platform::ContaSmtp c = ContaEmail::Ler({});
    c.porta = 1;  // nobody listens there
    ContaEmail::Gravar({}, c);
    frm07Export& g = abre("PDF", "Outro");
    g.chkMail->click();
    Dialogos d2;
    d2.responde<frm07EmailCompor>([&](frm07EmailCompor* m) {
        m->txtPara->setText("ana@cliente.pt");
        m->btEnviar->click();
    });
    const int antes = presenter.count("info");
    g.Botao[0]->click();
    EXPECT_EQ(d2.pendentes(), 0);
    EXPECT_FALSE(g.Ok);
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(g.Botao[0]->isEnabled());
    ASSERT_EQ(presenter.count("info"), antes + 1);
    EXPECT_TRUE(presenter.texts("info").last().startsWith("(M-002)ENVIO MAIL:")) << presenter.texts("info").last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Outro.pdf")));
    EXPECT_EQ(srv.mensagens().size(), 1);
}

// A send that fails says in Portuguese what failed (a server nobody answers at, a recipient the
// server refuses, with its reply), and the next try shows what the user typed; the send that
// leaves is confirmed, naming its recipients.
TEST_F(ExportarMail, UmEnvioFalhadoDizOQueFalhouEGuardaOQueSeEscreveuParaONovoEnvio) {
    ServidorSmtp recusa({{}, {}, {QStringLiteral("ninguem@cliente.pt")}, false});
    ASSERT_EQ(recusa.erro(), QString());
    int fechada = 0;
    {
        ServidorSmtp outro;
        fechada = outro.porta();
    }
    const auto portaDaConta = [](int porta) {
        platform::ContaSmtp c = ContaEmail::Ler({});
        c.porta = porta;
        ContaEmail::Gravar({}, c);
    };
    // Nothing of libcurl's own English reaches the user.
    const auto semIngles = [](const QString& texto) {
        for (const char* palavra : {"Failed", "connect", "Couldn't", "server", "RCPT", "after"})
            EXPECT_FALSE(texto.contains(QString::fromLatin1(palavra))) << texto.toStdString();
    };
    setLivroEnderecos([](Cls07Email& e) {
        e.Iniciar();
        e.AddAdress(0, "ana@cliente.pt");
        e.Ok = true;
    });
    frm07Export& f = abre("PDF", "Mapa");
    f.chkMail->click();
    f.btAdress->click();

    // A port nobody listens at: the server cannot be reached.
    portaDaConta(fechada);
    {
        Dialogos d;
        d.responde<frm07EmailCompor>([](frm07EmailCompor* c) {
            c->txtPara->setText("Rui <rui@cliente.pt>; ninguem@cliente.pt");
            c->txtCc->setText("ana@cliente.pt");
            c->txtAssunto->setText("Mapa de Março");
            c->txtTexto->setPlainText("Segue o mapa pedido.");
            c->btEnviar->click();
        });
        f.Botao[0]->click();
        EXPECT_EQ(d.pendentes(), 0);
    }
    EXPECT_FALSE(f.Ok);
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(presenter.count("info"), 1);
    const QString semServidor = presenter.texts("info").last();
    EXPECT_EQ(semServidor, QStringLiteral("(M-002)ENVIO MAIL:Não foi possível ligar ao servidor de correio 127.0.0.1 na porta %1: "
                                          "o servidor não está acessível (desligado, porta errada ou ligação bloqueada). "
                                          "Nada foi enviado.")
                               .arg(fechada));
    semIngles(semServidor);
    // The window lists what the user typed.
    QStringList listados;
    for (int i = 0; i < f.ListAdress->count(); ++i) listados << f.ListAdress->item(i)->text();
    EXPECT_EQ(listados, QStringList({"Para:Rui <rui@cliente.pt>", "Para:ninguem@cliente.pt", "Cc:ana@cliente.pt"}));

    // A server that refuses one recipient: named, with the server's reply; nothing leaves.
    portaDaConta(recusa.porta());
    {
        Dialogos d;
        QStringList vistos;
        d.responde<frm07EmailCompor>([&](frm07EmailCompor* c) {
            vistos << c->txtPara->text() << c->txtCc->text() << c->txtAssunto->text() << c->txtTexto->toPlainText();
            c->btEnviar->click();
        });
        f.Botao[0]->click();
        EXPECT_EQ(d.pendentes(), 0);
        EXPECT_EQ(vistos, QStringList({"Rui <rui@cliente.pt>; ninguem@cliente.pt", "ana@cliente.pt", "Mapa de Março",
                                       "Segue o mapa pedido."}));
    }
    EXPECT_FALSE(f.Ok);
    ASSERT_EQ(presenter.count("info"), 2);
    const QString recusado = presenter.texts("info").last();
    EXPECT_TRUE(recusado.startsWith(QStringLiteral("(M-002)ENVIO MAIL:O servidor de correio recusou o destinatário "
                                                   "ninguem@cliente.pt: nada foi enviado (resposta do servidor: 550 5.1.1")))
        << recusado.toStdString();
    EXPECT_TRUE(recusa.mensagens().isEmpty());

    // Mended in the message window, the message leaves, and the user is told to whom.
    {
        Dialogos d;
        d.responde<frm07EmailCompor>([](frm07EmailCompor* c) {
            c->txtPara->setText("Rui <rui@cliente.pt>");
            c->btEnviar->click();
        });
        f.Botao[0]->click();
        EXPECT_EQ(d.pendentes(), 0);
    }
    EXPECT_TRUE(f.Ok);
    ASSERT_EQ(presenter.count("info"), 3);
    EXPECT_EQ(presenter.texts("info").last(), QStringLiteral("Mensagem enviada para Rui <rui@cliente.pt>, ana@cliente.pt."));
    const QList<QJsonObject> recebidas = recusa.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0][u"assunto"].toString(), "Mapa de Março");
    EXPECT_EQ(recebidas[0][u"texto"].toString(), "Segue o mapa pedido.");
    QStringList para;
    for (const QJsonValue& v : recebidas[0][u"destinatarios"].toArray()) para << v.toString();
    EXPECT_EQ(para, QStringList({"rui@cliente.pt", "ana@cliente.pt"}));
}

// An HTML file chosen through the save dialog is mailed under the dialog's name.
TEST_F(ExportarMail, HtmlEscolhidoNoDialogoEnviadoComONomeDoDialogo) {
    setLivroEnderecos([](Cls07Email& e) {
        e.Iniciar();
        e.AddAdress(0, "ana@cliente.pt");
        e.Ok = true;
    });
    frm07Export& f = abre("HTML", "");
    respondeFicheiro(dir.filePath("Mapa"));
    f.BtFile->click();
    f.chkMail->click();
    f.btAdress->click();
    Dialogos d;
    d.responde<frm07EmailCompor>([](frm07EmailCompor* c) { c->btEnviar->click(); });
    f.Botao[0]->click();
    EXPECT_TRUE(f.Ok);
    EXPECT_EQ(d.pendentes(), 0);
    EXPECT_EQ(presenter.entries.size(), 1);  // nothing but the confirmation
    EXPECT_EQ(presenter.texts("info"), QStringList{"Mensagem enviada para ana@cliente.pt."});
    const QList<QJsonObject> recebidas = srv.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0][u"assunto"].toString(), " ENVIAR Mapa.HTM");
    const QJsonObject anexo = recebidas[0][u"anexos"].toArray()[0].toObject();
    EXPECT_EQ(anexo[u"nome"].toString(), "Mapa.HTM");
    QFile html(dir.filePath("Mapa.HTM"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromBase64(anexo[u"dados"].toString().toLatin1()), html.readAll());
}

// A disk with room for the exported file but not for its archive: the failed archive is said as
// a full disk, the run is not done and nothing is mailed, the file written stays.
TEST_F(ExportarMail, ArquivoQueNaoCabeNoDiscoEDitoENadaSeEnvia) {
    const QString pasta = dir.filePath("Pequeno");
    QDir().mkpath(pasta);
    if (geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", pasta}) != 0)
        GTEST_SKIP() << "a small disk of its own needs a tmpfs mount, which this process may not make";
    struct Desmonta {
        QString pasta;
        ~Desmonta() { QProcess::execute("umount", {"-l", pasta}); }
    } desmonta{pasta};
    // The PDF's size, from an export elsewhere; the small disk is then filled to leave it room
    // and a little more.
    frm07Export& livre = abre("PDF", "Livre");
    livre.Botao[0]->click();
    ASSERT_TRUE(livre.Ok);
    const qint64 tamanho = QFileInfo(dir.filePath("Livre.pdf")).size();
    ASSERT_GT(tamanho, 16 * 1024);
    {
        struct statvfs disco {};
        ASSERT_EQ(::statvfs(QFile::encodeName(pasta).constData(), &disco), 0);
        const qint64 folga = static_cast<qint64>(disco.f_bavail) * static_cast<qint64>(disco.f_frsize) - tamanho - 8 * 1024;
        ASSERT_GT(folga, 0);
        QFile enche(pasta + "/enchimento");
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
        ASSERT_EQ(enche.write(QByteArray(folga, 'x')), folga);
    }
    frm07Export& f = abre("PDF", pasta + "/Mapa", true, "ana@cliente.pt");
    f.ChkZIP->click();
    Dialogos d;
    f.Botao[0]->click();
    EXPECT_FALSE(f.Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(d.inesperados, QStringList());
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.entries.back().text, "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_EQ(presenter.entries.back().description, DescricaoErroFicheiro(pasta + "/Mapa.zip", ENOSPC));
    EXPECT_EQ(paginasPdf(pasta + "/Mapa.pdf"), 10);
    QStringList restam = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    restam.sort();
    EXPECT_EQ(restam, QStringList({"Mapa.pdf", "enchimento"}));
    EXPECT_EQ(srv.ligacoes(), 0);
}

// From the preview's export menu to the server: each file arrives zipped and reads back.
TEST_F(ExportarMail, DaPrevisaoAoServidorEmPdfEXlsx) {
    frm07Export::Instala();
    setLivroEnderecos([](Cls07Email& e) {
        e.Iniciar();
        e.AddAdress(0, "ana@cliente.pt");
        e.Ok = true;
    });
    auto rel = std::make_unique<Relatorio>();
    prepara(*rel, 2 * AlturaLinha);
    rel->setDataRows(linhas("N", "L", 20));
    auto* previsao = new frm2004ArPreview;
    previsao->Ficheiro = "Mapa";
    previsao->RunReport(std::move(rel));
    previsao->show();
    QDeadlineTimer limite(20000);
    while (previsao->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
    struct Caso {
        const char* menu;
        const char* ficheiro;
    } casos[] = {{"PDF", "Mapa.pdf"}, {"EXCEL", "Mapa.xlsx"}};
    // The second archive takes the first one's place, once the user agrees.
    presenter.msgBoxAnswer = shell::vbYes;
    for (const Caso& c : casos) {
        Dialogos d;
        d.responde<frm07Export>([](frm07Export* f) {
            f->ChkZIP->click();
            f->chkMail->click();
            f->btAdress->click();
            // Pressed after this answer returns: the mail's own window is answered meanwhile.
            QTimer::singleShot(0, f->Botao[0], &QPushButton::click);
        });
        d.responde<frm07EmailCompor>([](frm07EmailCompor* m) { m->btEnviar->click(); });
        previsao->EntradaExport(c.menu)->trigger();
        EXPECT_EQ(d.pendentes(), 0) << c.menu;
        EXPECT_EQ(d.inesperados, QStringList()) << c.menu;
    }
    EXPECT_EQ(presenter.texts("msgbox"), QStringList{"O ficheiro " + dir.filePath("Mapa.zip") + " já existe.\nDeseja substituí-lo?"});
    const QList<QJsonObject> recebidas = srv.mensagens();
    ASSERT_EQ(recebidas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(recebidas[i][u"assunto"].toString(), " ENVIAR Mapa.zip");
        const QJsonObject anexo = recebidas[i][u"anexos"].toArray()[0].toObject();
        QTemporaryFile zip(dir.filePath("XXXXXX.zip"));
        ASSERT_TRUE(zip.open());
        zip.write(QByteArray::fromBase64(anexo[u"dados"].toString().toLatin1()));
        zip.flush();
        EXPECT_EQ(entradas(zip.fileName()), QStringList{casos[i].ficheiro});
        if (i == 0) {
            QTemporaryFile pdf;
            ASSERT_TRUE(pdf.open());
            pdf.write(entrada(zip.fileName(), "Mapa.pdf"));
            pdf.flush();
            EXPECT_EQ(paginasPdf(pdf.fileName()), 10);
        } else {
            QTemporaryFile xlsx(dir.filePath("XXXXXX.xlsx"));
            ASSERT_TRUE(xlsx.open());
            xlsx.write(entrada(zip.fileName(), "Mapa.xlsx"));
            xlsx.flush();
            const QString folha = QString::fromUtf8(entrada(xlsx.fileName(), "xl/worksheets/sheet1.xml"));
            EXPECT_TRUE(folha.contains("<v>20</v>")) << folha.toStdString();  // the last amount, a number
        }
    }
    delete previsao;
}

}  // namespace
