// The export window driven as an operator would: its connection on opening, the file and its
// ZIP option, the criteria and their enabling rules, and what it shows when it cannot connect.
#include "RespondeDialogo.h"
#include "common/FicheiroExportacao.h"
#include "common/ProdutosExportacao.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/forms/FabricaJanelasTroca.h"
#include "exchange/forms/frmCFGSede.h"
#include "exchange/forms/frmMasterExport.h"
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/frmMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Opens frmMasterExport against a test database and a temporary home folder, then works its
// controls and reads the results from the settings, the recorded messages and the exported file.
// SetUp fills the globals the window starts from, and abre creates the window and waits for its
// timer to finish the first connection attempt. A file meant to be there must therefore be
// created, and settings saved, before abre is called. Later tests run the export, provoke failures
// and reach the window through the file dialog, the settings dialog, the factory and the main
// window.
class JanelaExportacao : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // The home folder and the settings file are redirected into the temporary folder, so saved
        // settings do not carry over from one test to the next.
        casa.emplace("VELMORA_HOME", home.path().toUtf8());
        definicoes.emplace("VELMORA_SETTINGS", home.filePath("settings.ini").toUtf8());
        // Ends the names of the settings used here, as in SEDEZIPP1 and RI_P1.
        Globais::IdInstalacao = QStringLiteral("P1");
        Globais::LigacaoEmpresa = db->connectString();
        Globais::TempoLigacao = Globais::TempoComando = 240;
        Globais::DataTrabalho = QDate(2010, 3, 5);
        Config().ContribuinteEmpresa = QStringLiteral("500100200");
        testsupport::escreveSedeKV(home.path());
    }
    void TearDown() override {
        // The window goes first, while the environment and the globals it works with are still
        // those of the test.
        janela.reset();
        casa.reset();
        definicoes.reset();
        Globais::IdInstalacao.clear();
        Globais::LigacaoEmpresa.clear();
        Globais::DataTrabalho = QDate();
        Config().ContribuinteEmpresa.clear();
        // Set by the test that uses the settings dialog, and put back here even if that test stops
        // early.
        UserFact().Supervisor = false;
        PgTest::TearDown();
    }
    // Creates a real SQLite file under a .mdb name in the home folder. The default name is the one
    // the window picks when no path has been saved.
    QString ficheiroExistente(const QString& nome = QStringLiteral("DadosSede.mdb")) {
        const QString caminho = home.filePath(nome);
        testsupport::criaFicheiroSQLite(caminho);
        return caminho;
    }
    // Opens the window and waits for the timer's connection.
    frmMasterExport& abre() {
        // A second call replaces the window and destroys the earlier one, so a reference from a
        // previous call must not be used again.
        janela = std::make_unique<frmMasterExport>();
        janela->show();
        // The criteria stay disabled until the connection is made, which keeps an export from
        // starting too early.
        EXPECT_FALSE(janela->FrFiltro->isEnabled());
        // A stopped timer means that the attempt is over, not that it succeeded: a missing file
        // ends it as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !janela->Timer1->isActive(); }, 5000));
        return *janela;
    }

    // Declared first and so destroyed last, after anything that may still use files in the folder.
    QTemporaryDir home;
    std::optional<testsupport::ReporAmbiente> casa, definicoes;
    testsupport::RecordingPresenter mensagens;
    std::unique_ptr<frmMasterExport> janela;
};
VELMORA_PG_TEST(JanelaExportacao);

TEST_P(JanelaExportacao, OpensConnectsAndShowsTheStampOfAFreshFile) {
    ficheiroExistente();
    frmMasterExport& f = abre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("EXPORTAR DADOS DA SEDE"));
    EXPECT_EQ(f.EcrMdb->text(), home.filePath("DadosSede.mdb"));
    EXPECT_TRUE(f.EcrMdb->isReadOnly());
    // The date comes from the working date set in SetUp and not from the system's clock. The 240
    // below comes from the time limits set there.
    EXPECT_EQ(f.EcrData->date(), QDate(2010, 3, 5));
    EXPECT_EQ(f.nProd->text(), QStringLiteral("0"));
    EXPECT_EQ(f.TmpCn->text(), QStringLiteral("240"));
    EXPECT_TRUE(f.OptProd[0]->isChecked());
    EXPECT_TRUE(f.EcrVisto[0]->isChecked());
    EXPECT_TRUE(f.EcrVisto[1]->isChecked());
    EXPECT_TRUE(f.EcrVisto[2]->isChecked());
    EXPECT_TRUE(f.EcrVisto[3]->isChecked());
    EXPECT_FALSE(f.EcrVisto[4]->isChecked());
    EXPECT_FALSE(f.EcrVisto[5]->isChecked());

    EXPECT_EQ(mensagens.texts("erro"), QStringList());
    EXPECT_EQ(f.lblLAST->text(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
    EXPECT_TRUE(f.FrFiltro->isEnabled());
    EXPECT_TRUE(f.btExportar->isEnabled());
    EXPECT_TRUE(f.Exportacao.AdoCentral.isOpen());

    // Closing closes the central connection.
    f.close();
    EXPECT_FALSE(f.Exportacao.AdoCentral.isOpen());
}

TEST_P(JanelaExportacao, MissingFileIsAStopBoxAndTheWindowStaysNotConnected) {
    frmMasterExport& f = abre();
    ASSERT_EQ(mensagens.count("info"), 1);
    EXPECT_TRUE(mensagens.texts("info").first().startsWith(QStringLiteral("Ficheiro de Exportação não definido ou Caminho Incorrecto\r")));
    EXPECT_EQ(mensagens.entries.first().caption, QStringLiteral("EXPORTAR DADOS DA SEDE"));
    EXPECT_EQ(mensagens.entries.first().mode, 4);
    EXPECT_EQ(f.lblLAST->text(), frmMasterExport::FalhaLigacoes);
    EXPECT_EQ(f.StBarPainel[0]->text(), frmMasterExport::SemLigacao);
    EXPECT_FALSE(f.FrFiltro->isEnabled());
    EXPECT_FALSE(f.btExportar->isEnabled());
    // Choosing a file must stay possible, since that is how the operator gets out of this state.
    EXPECT_TRUE(f.cmdMDB->isEnabled());
    EXPECT_TRUE(f.chkZip->isEnabled());
}

TEST_P(JanelaExportacao, ZipBoxFollowsTheNumberOfItsSetting) {
    struct Caso { const char* guardado; bool marcado; };
    // Text that is no number, and an empty value, count as zero and leave the box unticked.
    const Caso casos[] = {{"1", true}, {"0", false}, {"", false}, {"x", false}};
    // The setting is read when the window opens, so each case opens a new one. No file exists
    // here, and the resulting message does not matter to this test.
    for (const Caso& c : casos) {
        platform::saveSetting("SEDEZIPP1", c.guardado);
        frmMasterExport& f = abre();
        EXPECT_EQ(f.chkZip->isChecked(), c.marcado) << c.guardado;
    }
}

TEST_P(JanelaExportacao, AllProductsAfterChosenOnesClearsTheCriteriaAndSavesNothing) {
    // The position in this list is the criterion's index: 0 is RI, 3 is FS and 8 is ES.
    const char* chaves[] = {"RI_P1", "RS_P1", "FI_P1", "FS_P1", "CI_P1", "CS_P1", "MI_P1", "MS_P1", "ES_P1"};
    platform::saveSetting("RI_P1", " A001 ");
    platform::saveSetting("FS_P1", "F9");
    ficheiroExistente();
    frmMasterExport& f = abre();
    // Saved texts are trimmed for display. The stored " A001 " keeps its spaces until a run saves
    // it anew.
    EXPECT_EQ(f.TextoCriterio(0), QStringLiteral("A001"));
    EXPECT_EQ(f.TextoCriterio(3), QStringLiteral("F9"));
    for (QCheckBox* c : f.EcrFlag) EXPECT_FALSE(c->isEnabled());

    f.OptProd[2]->click();
    for (QCheckBox* c : f.EcrFlag) EXPECT_TRUE(c->isEnabled());
    // The first tick enables the texts 0 and 1, and the fifth the free condition in EcrTxt8. Text
    // 2 belongs to a box still unticked.
    f.EcrFlag[0]->click();
    f.EcrFlag[4]->click();
    EXPECT_TRUE(f.EcrTxt[0]->isEnabled());
    EXPECT_TRUE(f.EcrTxt[1]->isEnabled());
    EXPECT_TRUE(f.EcrTxt8->isEnabled());
    EXPECT_FALSE(f.EcrTxt[2]->isEnabled());
    f.setTextoCriterio(1, "  A999 ");
    f.setTextoCriterio(8, "PrecoProduto > 0");

    // Leaving the chosen products unticks and disables the five boxes but does not erase the typed
    // texts, so "  A999 " is still there.
    f.OptProd[1]->click();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(f.EcrFlag[i]->isChecked()) << i;
        EXPECT_FALSE(f.EcrFlag[i]->isEnabled()) << i;
    }
    EXPECT_FALSE(f.EcrTxt[0]->isEnabled());
    EXPECT_FALSE(f.EcrTxt8->isEnabled());
    // A disabled text box takes the window's background colour.
    EXPECT_EQ(f.EcrTxt[0]->palette().color(QPalette::Base), f.palette().color(QPalette::Window));
    EXPECT_EQ(f.TextoCriterio(1), QStringLiteral("  A999 "));

    // A run with "Todos" keeps the texts saved earlier.
    f.ExportarDados();
    EXPECT_EQ(platform::getSetting("RI_P1").toString(), QStringLiteral(" A001 "));
    // The setting is absent, not merely empty: the typed "  A999 " was never saved.
    EXPECT_FALSE(platform::hasSetting("RS_P1"));

    // With "Indicados" the nine texts are saved trimmed.
    f.OptProd[2]->click();
    f.ExportarDados();
    const QStringList esperados = {"A001", "A999", "", "F9", "", "", "", "", "PrecoProduto > 0"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(platform::getSetting(chaves[i]).toString(), esperados.at(i)) << chaves[i];
}

TEST_P(JanelaExportacao, TheProductOptionsOfTheWindowChooseTheProducts) {
    testsupport::criaTabelasCentraisExportacao(cn);
    const int a = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    const int b = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("B")});
    const QString caminho = ficheiroExistente();
    frmMasterExport& f = abre();
    // The steps of a run are called one by one here, and the file's tables must exist before the
    // products are copied.
    ASSERT_TRUE(f.CriarTabelasLigacao());
    f.OptProd[2]->click();
    f.EcrFlag[0]->click();
    // The range runs from B to B, its upper end padded with spaces. Product A falls below it, so
    // one product is sent.
    f.setTextoCriterio(0, "B");
    f.setTextoCriterio(1, " B ");
    f.EcrVisto[0]->setChecked(false);
    f.EcrVisto[1]->setChecked(false);
    ASSERT_TRUE(f.ExportarProdutos()) << qPrintable(f.Exportacao.ErroExportacao);
    EXPECT_EQ(f.nProd->text(), QStringLiteral("1"));

    platform::Connection ficheiro;
    // A separate connection reads what was written to the file, independently of the window.
    ficheiro.open(QStringLiteral("DRIVER=SQLite3;DBQ=") + caminho);
    EXPECT_EQ(ficheiro.scalar("SELECT RefProduto FROM Produto").toString(), QStringLiteral("B"));
    EXPECT_EQ(ficheiro.scalar("SELECT COUNT(*) FROM Produto").toInt(), 1);
    // The run leaves ExportProduto at 0 in the central database for the product sent as well as
    // for the other.
    for (int id : {a, b}) EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto WHERE IdProduto = %1").arg(id)).toInt(), 0);
}

// A run closes its connections; the window connects again at its end, so "Exportar" is ready
// for another run without choosing the file again.
TEST_P(JanelaExportacao, ARunEndsWithItsBoxAndExportarReadyForAnotherRun) {
    testsupport::criaTabelasCentraisExportacao(cn);
    ficheiroExistente();
    frmMasterExport& f = abre();
    // Drops anything recorded while the window opened, so the counts below belong to this run
    // alone.
    mensagens.entries.clear();
    ASSERT_TRUE(f.ExportarDados()) << qPrintable(f.Exportacao.ErroExportacao);
    ASSERT_EQ(mensagens.count("info"), 1);
    // The box says where the file was written.
    EXPECT_EQ(mensagens.entries.last().text, QStringLiteral("EXPORTAÇÃO DE DADOS CONCLUIDA COM EXITO.\rFicheiro: ") +
                                                 QDir::toNativeSeparators(home.filePath("DadosSede.mdb")));
    EXPECT_EQ(mensagens.entries.last().caption, QStringLiteral("EXPORTAR DADOS DA SEDE"));
    EXPECT_EQ(mensagens.count("erro"), 0);
    EXPECT_TRUE(f.btExportar->isEnabled());
    EXPECT_TRUE(f.FrFiltro->isEnabled());
    EXPECT_TRUE(f.btSair->isEnabled());
    EXPECT_FALSE(f.frConn->isHidden());
    EXPECT_TRUE(f.ProgBar->isHidden());
    EXPECT_EQ(f.StBarPainel[0]->text(), QStringLiteral("Exportação Concluída."));
    // No override cursor may remain, or the whole application would keep the busy pointer.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The second run, with no file chosen again, completes too.
    mensagens.entries.clear();
    f.btExportar->click();
    EXPECT_EQ(mensagens.count("info"), 1);
    EXPECT_EQ(mensagens.count("erro"), 0);
    EXPECT_TRUE(f.btExportar->isEnabled());

    // A failing copy: the engine's text in the error dialog once, no success box.
    cn.execute("DROP TABLE TipoIva");
    mensagens.entries.clear();
    EXPECT_FALSE(f.ExportarDados());
    ASSERT_EQ(mensagens.count("erro"), 1);
    EXPECT_TRUE(mensagens.texts("erro").first().startsWith("FALHA PESQUISA TABELA TipoIva")) << qPrintable(mensagens.texts("erro").first());
    EXPECT_EQ(mensagens.count("info"), 0);
    // It connected before it failed: connected again, another run may be tried.
    EXPECT_TRUE(f.btExportar->isEnabled());
    EXPECT_TRUE(f.btSair->isEnabled());
    EXPECT_FALSE(f.frConn->isHidden());
    for (QProgressBar* b : {f.ProgBar, f.BARRA, f.BarProd}) EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A condition of the operator's own that the server refuses: the error window says so and the
// operator goes on past it ("OK"). The run does not end as done: it says it failed, and the file
// the posts read (with the product a first run sent) stays as it was, byte for byte.
TEST_P(JanelaExportacao, AFilterTheServerRefusesEndsTheRunFailedAndLeavesTheFileAsItWas) {
    testsupport::criaTabelasCentraisExportacao(cn);
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    const QString caminho = ficheiroExistente();
    // Opens and drops its own connection on each call, so no handle on the file is held while a
    // run replaces it.
    const auto produtos = [&] {
        platform::Connection lido;
        testsupport::abreFicheiroTroca(lido, caminho);
        return lido.scalar("SELECT COUNT(*) FROM Produto").toInt();
    };
    const auto bytes = [&] {
        QFile ficheiro(caminho);
        // A file that cannot be opened gives an empty array. The check that antes is not empty
        // keeps the later comparison from passing on two failed reads.
        return ficheiro.open(QIODevice::ReadOnly) ? ficheiro.readAll() : QByteArray();
    };
    frmMasterExport& f = abre();
    ASSERT_TRUE(f.ExportarDados()) << qPrintable(f.Exportacao.ErroExportacao);
    ASSERT_EQ(produtos(), 1);
    const QByteArray antes = bytes();
    ASSERT_FALSE(antes.isEmpty());

    f.OptProd[2]->click();
    f.EcrFlag[4]->click();
    // The free condition reaches the server as part of the query, and the column it names does not
    // exist.
    f.setTextoCriterio(8, "AND P.ColunaQueNaoHa = 1");
    mensagens.entries.clear();
    mensagens.errorAnswer = false;
    EXPECT_FALSE(f.ExportarDados());
    // The first message comes from the refused query, with mode 1, and the second from the end of
    // the run, with mode 0. Both begin with the same anomaly text.
    ASSERT_EQ(mensagens.count("erro"), 2);
    const QString anomalia = QStringLiteral("ANOMALIA Nº[P-001] Na passagem de dados de Produtos.");
    EXPECT_EQ(mensagens.entries[0].text, anomalia + QStringLiteral("\rTerminar a Aplicação e Contactar os seus serviços técnicos."));
    EXPECT_EQ(mensagens.entries[0].mode, 1);
    EXPECT_EQ(mensagens.entries[1].text,
              anomalia + QStringLiteral("\rEXPORTAÇÃO DE DADOS NÃO CONCLUÍDA: o ficheiro de exportação ficou como estava."));
    EXPECT_EQ(mensagens.entries[1].mode, 0);
    EXPECT_EQ(mensagens.count("info"), 0);
    EXPECT_EQ(bytes(), antes);
    // The run works on a new file beside the real one, and a failed run must not leave it behind.
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(caminho)));
    EXPECT_EQ(produtos(), 1);
    EXPECT_TRUE(f.btSair->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(JanelaExportacao, ChosenFileIsSavedWithItsExtensionInCapitalsAndConnects) {
    ficheiroExistente("sede.MDB");
    frmMasterExport& f = abre();
    ASSERT_EQ(mensagens.count("info"), 1);  // no DadosSede.mdb yet
    mensagens.entries.clear();

    // The answer has to be prepared before the click, because the click does not return until the
    // dialog is closed.
    respondeDialogo([&](QFileDialog* d) {
        d->selectFile(home.filePath("sede.MDB"));
        // accept is protected in QFileDialog but public in QDialog. Through the base class the
        // call is allowed, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    f.cmdMDB->click();
    EXPECT_EQ(f.EcrMdb->text(), home.filePath("sede.MDB"));
    EXPECT_EQ(platform::getSetting("SEDEEXPORTP1").toString(), home.filePath("sede.MDB"));
    EXPECT_EQ(f.lblLAST->text(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
    EXPECT_TRUE(f.FrFiltro->isEnabled());

    // A chosen file without ".mdb" changes nothing.
    testsupport::criaFicheiroSQLite(home.filePath("outro.db"));
    respondeDialogo([&](QFileDialog* d) {
        d->selectFile(home.filePath("outro.db"));
        static_cast<QDialog*>(d)->accept();
    });
    f.cmdMDB->click();
    EXPECT_EQ(f.EcrMdb->text(), home.filePath("sede.MDB"));
    EXPECT_EQ(platform::getSetting("SEDEEXPORTP1").toString(), home.filePath("sede.MDB"));
}

TEST_P(JanelaExportacao, ReadsWhatTheSettingsDialogSaved) {
    const QString caminho = ficheiroExistente("Postos.mdb");
    // The supervisor flag is set before the settings dialog is created; TearDown takes it back.
    UserFact().Supervisor = true;
    {
        frmCFGSede d;
        // The padded path must come back without its spaces in EcrMdb.
        d.txtExp->setText("  " + caminho + "  ");
        d.chkOp0->setChecked(true);
        d.OKButton->click();
    }
    frmMasterExport& f = abre();
    EXPECT_EQ(f.EcrMdb->text(), caminho);
    EXPECT_TRUE(f.chkZip->isChecked());
    EXPECT_TRUE(f.FrFiltro->isEnabled());
}

TEST_P(JanelaExportacao, FactoryAnswersTheWindowAtItsSize) {
    FabricaJanelasTroca fabrica;
    // The factory's window has no parent here, so the test takes ownership and deletes it.
    std::unique_ptr<QWidget> w(fabrica.frmMasterExport());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmMasterExport"));
    EXPECT_EQ(w->size(), QSize(611, 438));
}

TEST_P(JanelaExportacao, FromTheMainWindowItIsOneCentredChildThatHidesTheToolbar) {
    ficheiroExistente();
    FabricaJanelasTroca fabrica;
    setJanelasTroca(&fabrica);
    auto principal = std::make_unique<frmMain>();
    principal->resize(1000, 750);
    principal->show();
    principal->mnuPassa_Click();
    // The second request must bring up the window already open and not add another.
    principal->mnuPassa_Click();
    const auto janelas = principal->mdiArea->subWindowList();
    ASSERT_EQ(janelas.size(), 1);
    auto* f = qobject_cast<frmMasterExport*>(janelas.first()->widget());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(principal->ToolbarVisible());
    // Centred on the viewport, the part of the area where children are placed. The tolerance of 2
    // pixels absorbs the rounding of halves.
    const QSize area = principal->mdiArea->viewport()->size();
    const QRect g = janelas.first()->geometry();
    EXPECT_NEAR(g.center().x(), area.width() / 2, 2);
    EXPECT_NEAR(g.center().y(), area.height() / 2, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->FrFiltro->isEnabled(); }, 5000));

    f->btSair->click();
    QApplication::processEvents();
    EXPECT_TRUE(principal->ToolbarVisible());
    EXPECT_TRUE(principal->mdiArea->subWindowList().isEmpty());
    // The factory is a local of this test, so the main window is destroyed and the global pointer
    // cleared before it goes out of scope.
    principal.reset();
    setJanelasTroca(nullptr);
}

}  // namespace
