// The import window driven headless: opening from the main window, pages, keys, sizing, the
// settings of the post's file, the log and its files, and the list of staged documents.
#include "common/Importacao.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "exchange/forms/FabricaJanelasTroca.h"
#include "exchange/forms/frmDadosImp.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/forms/BarraBotoes.h"
#include "shell/forms/frmMain.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include "views/forms/GrelhaLista.h"
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace testsupport;

namespace {

// Exercises frmDadosImp both as a child of the main window and on its own. The JanelaImportacao
// fixture installs the exchange factory, and its abre goes through the main window's menu; tests
// of settings, log and ticker construct the form directly and call its methods without waiting for
// timers. Sizing has a table of cases for the pure calculation and one test on a real MDI area.
// The document list needs a database and has its own fixture. Log files are read back as raw bytes
// through conteudo, whose marker text tells a missing file from an empty one.
QByteArray conteudo(const QString& nome) {
    QFile f(platform::inProgramFolder(nome));
    if (!f.open(QIODevice::ReadOnly)) return "<sem ficheiro>";
    return f.readAll();
}

// The main window with the exchange's factory installed.
class JanelaImportacao : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory must be in place before the menu is used, since the main window gets its
        // exchange windows through it.
        setJanelasTroca(&fabrica);
        principal = std::make_unique<frmMain>();
        principal->resize(900, 700);
        principal->show();
    }
    void TearDown() override {
        // The main window and its children go first, while the factory is still installed. The
        // global pointer is then cleared so that it does not outlive the fabrica member.
        principal.reset();
        setJanelasTroca(nullptr);
    }

    // Opens the import window through the menu. It answers null unless the area holds exactly one
    // child and that child is a frmDadosImp, so callers assert on the result before using it.
    frmDadosImp* abre() {
        principal->mnuPostoImport_Click();
        const auto janelas = principal->mdiArea->subWindowList();
        if (janelas.size() != 1) return nullptr;
        return qobject_cast<frmDadosImp*>(janelas.first()->widget());
    }

    // Members are destroyed in reverse order, so the presenter and the factory outlast the main
    // window.
    RecordingPresenter presenter;
    FabricaJanelasTroca fabrica;
    std::unique_ptr<frmMain> principal;
};

TEST_F(JanelaImportacao, OpensOnTheImportPageWithTheImportDisabledAndTheToolbarHidden) {
    frmDadosImp* f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Importar Dados");
    EXPECT_FALSE(principal->ToolbarVisible());
    EXPECT_FALSE(f->botao[0]->isEnabled());
    EXPECT_FALSE(f->botao[4]->isEnabled());
    EXPECT_EQ(f->botao[0]->text(), "&Importar");
    EXPECT_FALSE(f->FrDados[0]->isHidden());
    EXPECT_TRUE(f->FrDados[1]->isHidden());
    EXPECT_EQ(f->BTBar->grupoAberto(), "FICHA");
    EXPECT_TRUE(f->EcrMdb->isReadOnly());
    // Showing it again brings the same window forward.
    principal->mnuPostoImport_Click();
    EXPECT_EQ(principal->mdiArea->subWindowList().size(), 1);

    // botao[1] closes the window. Pending events are run before the checks, and f is not touched
    // again.
    QTest::mouseClick(f->botao[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(principal->ToolbarVisible());
    EXPECT_TRUE(principal->mdiArea->subWindowList().isEmpty());
}

// The main window's toolbar stays hidden while the import or the export window is open, whichever
// child window is active: a report preview made active over the import window does not bring it
// back (the area would move down under the pointer). Closing the export window over the open
// import window leaves it hidden; closing the last one brings it back.
TEST_F(JanelaImportacao, TheToolbarStaysHiddenWhileAnExchangeWindowIsOpenWhicheverChildIsActive) {
    frmDadosImp* f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(principal->ToolbarVisible());
    QApplication::processEvents();
    // The area's top corner in main window coordinates. If the toolbar came back, the area would
    // move down and the comparison further on would fail.
    const QPoint cantoArea = principal->mdiArea->mapTo(principal.get(), QPoint(0, 0));

    // A child window that asks nothing of the toolbar (a report preview), made active.
    auto* preview = new QWidget;
    preview->setWindowTitle(QStringLiteral("PV"));
    auto* outra = principal->mdiArea->addSubWindow(preview);
    // The sub window deletes itself when closed, so outra must not be used after its close()
    // below.
    outra->setAttribute(Qt::WA_DeleteOnClose);
    outra->show();
    principal->mdiArea->setActiveSubWindow(outra);
    QApplication::processEvents();
    ASSERT_EQ(principal->mdiArea->activeSubWindow(), outra);
    EXPECT_FALSE(principal->ToolbarVisible());
    EXPECT_EQ(principal->mdiArea->mapTo(principal.get(), QPoint(0, 0)), cantoArea);

    principal->mnuPassa_Click();
    // The import window, the preview and now the export window.
    ASSERT_EQ(principal->mdiArea->subWindowList().size(), 3);
    QMdiSubWindow* exportacao = principal->mdiArea->activeSubWindow();
    ASSERT_NE(exportacao, nullptr);
    // The export window is recognised by its object name and reached through findChild, so this
    // test needs no header of that form.
    ASSERT_EQ(exportacao->widget()->objectName(), QStringLiteral("frmMasterExport"));
    EXPECT_FALSE(principal->ToolbarVisible());
    principal->mdiArea->setActiveSubWindow(outra);
    QApplication::processEvents();
    EXPECT_FALSE(principal->ToolbarVisible());

    // The export window closes while the import window stays open, the preview active.
    principal->mdiArea->setActiveSubWindow(exportacao);
    QTest::mouseClick(exportacao->widget()->findChild<QPushButton*>(QStringLiteral("btSair")), Qt::LeftButton);
    QApplication::processEvents();
    principal->mdiArea->setActiveSubWindow(outra);
    QApplication::processEvents();
    ASSERT_EQ(principal->mdiArea->subWindowList().size(), 2);
    EXPECT_FALSE(principal->ToolbarVisible());

    // The import window closes: only the preview is left, and the toolbar is back.
    QTest::mouseClick(f->botao[1], Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(principal->mdiArea->subWindowList().size(), 1);
    EXPECT_TRUE(principal->ToolbarVisible());
    outra->close();
    QApplication::processEvents();
    EXPECT_TRUE(principal->mdiArea->subWindowList().isEmpty());
    EXPECT_TRUE(principal->ToolbarVisible());
}

TEST_F(JanelaImportacao, PagesFollowTheButtonBarGroupsAndButtons) {
    frmDadosImp* f = abre();
    ASSERT_NE(f, nullptr);
    // Opening a group switches the page and shows that group's buttons in place of the other's:
    // CARTAO belongs to CONSULTA and LISTA to FICHA.
    QTest::mouseClick(f->BTBar->grupo("CONSULTA"), Qt::LeftButton);
    EXPECT_TRUE(f->FrDados[0]->isHidden());
    EXPECT_FALSE(f->FrDados[1]->isHidden());
    EXPECT_EQ(f->BTBar->grupoAberto(), "CONSULTA");
    EXPECT_FALSE(f->BTBar->botao("CARTAO")->isHidden());
    EXPECT_TRUE(f->BTBar->botao("LISTA")->isHidden());
    QTest::mouseClick(f->BTBar->grupo("FICHA"), Qt::LeftButton);
    EXPECT_FALSE(f->FrDados[0]->isHidden());
    EXPECT_TRUE(f->FrDados[1]->isHidden());
    // LISTA sits in the FICHA group but leads to the list page, so it can be clicked only once
    // FICHA is open again.
    QTest::mouseClick(f->BTBar->botao("LISTA"), Qt::LeftButton);
    EXPECT_FALSE(f->FrDados[1]->isHidden());
    // botao[3] goes back to the import page and botao[2] to the list. Both must also move the open
    // group, so that bar and page agree.
    QTest::mouseClick(f->botao[3], Qt::LeftButton);
    EXPECT_FALSE(f->FrDados[0]->isHidden());
    EXPECT_EQ(f->BTBar->grupoAberto(), "FICHA");
    QTest::mouseClick(f->botao[2], Qt::LeftButton);
    EXPECT_FALSE(f->FrDados[1]->isHidden());
    EXPECT_EQ(f->BTBar->grupoAberto(), "CONSULTA");
}

TEST_F(JanelaImportacao, EscOnTheImportPageFocusesClose) {
    frmDadosImp* f = abre();
    ASSERT_NE(f, nullptr);
    f->chkZip->setFocus();
    QTest::keyClick(f->chkZip, Qt::Key_Escape);
    // Asks the window for its focus widget and not the application, because the application has
    // one only while a window of its own is active.
    EXPECT_EQ(f->window()->focusWidget(), f->botao[1]);
    // On the list page the key is only swallowed.
    f->MostrarPainel(1);
    f->GridEX1->Vista().setFocus();
    QTest::keyClick(&f->GridEX1->Vista(), Qt::Key_Escape);
    EXPECT_EQ(f->window()->focusWidget(), &f->GridEX1->Vista());
    EXPECT_EQ(principal->mdiArea->subWindowList().size(), 1);
}

TEST_F(JanelaImportacao, ToolbarHasItsKeysAndTheButtonBarItsItems) {
    frmDadosImp* f = abre();
    ASSERT_NE(f, nullptr);
    QStringList chaves;
    // Collects the object names in toolbar order, so a key that is moved, added or dropped fails
    // the comparison.
    for (QAction* a : f->TBar->actions()) chaves << a->objectName();
    EXPECT_EQ(chaves, QStringList({"PREVIEW", "IMPRIMIR", "COMBO", "LAYOUT", "MOVETOP", "MOVEPREV", "MOVENEXT",
                                   "MOVEBOTTOM", "HELP", "SAIR"}));
    EXPECT_EQ(f->BTBar->grupos(), QStringList({"FICHA", "CONSULTA"}));
    EXPECT_EQ(f->BTBar->grupo("CONSULTA")->toolTip(), "Consulta de Documentos");
    EXPECT_EQ(f->BTBar->grupoDoBotao("ELIMINAR"), "FICHA");
    EXPECT_EQ(f->BTBar->grupoDoBotao("FECHAR"), "CONSULTA");
    EXPECT_EQ(f->BTBar->botao("DADOS")->text(), "Carregar Ficheiro do Posto");
}

// ------------------------------------------------------------------ sizing

struct CasoTamanho {
    // Size of the area in twips and whether maximising is asked for, followed by the expected
    // answer. esquerda and topo matter only when the window is not maximised.
    int largura, altura;
    bool maximizar;
    bool maximizada;
    int esquerda, topo;
};

// Checks the calculation alone, with no window created: Dimensionamento is static and works from
// the numbers it is given.
class DimensionarJanela : public ::testing::TestWithParam<CasoTamanho> {};

TEST_P(DimensionarJanela, MaximisesInASmallAreaElseCentresAtTheMinimum) {
    const CasoTamanho c = GetParam();
    const auto r = frmDadosImp::Dimensionamento(c.largura, c.altura, c.maximizar);
    EXPECT_EQ(r.maximizada, c.maximizada);
    // A maximised result has no position or size worth checking, so the zeros in those cases are
    // fillers.
    if (!c.maximizada) {
        EXPECT_EQ(r.largura, 10200);
        EXPECT_EQ(r.altura, 7500);
        EXPECT_EQ(r.esquerda, c.esquerda);
        EXPECT_EQ(r.topo, c.topo);
    }
}

// Centring is half of what is left over: (12000 - 10200) / 2 = 900 and (8000 - 7500) / 2 = 250. A
// height of 7000 is below 7500, so the first case maximises, and so does a width of exactly 10200,
// which leaves no room to spare. With 12001 x 8001 the halves 900.5 and 250.5 become 900 and 250.
// Unmaximised in 12000 x 7000, the top would be -250 and is held at 0; in 9000 the left would be
// -600 and is held at 0 too.
INSTANTIATE_TEST_SUITE_P(Casos, DimensionarJanela,
                         ::testing::Values(CasoTamanho{12000, 7000, true, true, 0, 0},
                                           CasoTamanho{12000, 8000, true, false, 900, 250},
                                           CasoTamanho{10200, 9000, true, true, 0, 0},
                                           // Halves with their fraction dropped.
                                           CasoTamanho{12001, 8001, true, false, 900, 250},
                                           // Not asked to maximise: centred even when small, its
                                           // title bar never above the area.
                                           CasoTamanho{12000, 7000, false, false, 900, 0},
                                           CasoTamanho{9000, 7000, false, false, 0, 0}));

TEST_F(JanelaImportacao, SizesItselfInTheMainWindowsArea) {
    // A bare MDI area gives the test full control of the size available to the form.
    QMdiArea area;
    auto* f = new frmDadosImp;
    QMdiSubWindow* sub = area.addSubWindow(f);
    // Resizes the area and works out the expected result from the viewport's real size. Turning
    // twips into whole pixels, and any frame around the viewport, can make that size differ from
    // the one asked for.
    const auto tamanho = [&](int largura, int altura) {
        area.resize(PixelsDeTwips(largura), PixelsDeTwips(altura));
        area.show();
        QApplication::processEvents();
        return frmDadosImp::Dimensionamento(TwipsDePixels(area.viewport()->width()),
                                            TwipsDePixels(area.viewport()->height()), true);
    };
    sub->show();
    ASSERT_TRUE(tamanho(12000, 7000).maximizada);
    f->DimensionarJanela(true);
    EXPECT_TRUE(sub->isMaximized());
    // Kept because its esquerda and topo are the position the window must take below.
    const auto c = tamanho(13000, 9000);
    ASSERT_FALSE(c.maximizada);
    f->DimensionarJanela(true);
    EXPECT_FALSE(sub->isMaximized());
    // Its minimum size: 10200 x 7500 twips, or more where its controls need more.
    const QSize minimo = sub->minimumSize();
    // The lower bounds are not exact sizes, since the layout may ask for more than the twips give.
    // The later checks compare with the minimum actually set.
    EXPECT_GE(minimo.width(), PixelsDeTwips(10200));
    EXPECT_GE(minimo.height(), PixelsDeTwips(7500));
    EXPECT_EQ(sub->size(), minimo);
    EXPECT_EQ(sub->pos(), QPoint(PixelsDeTwips(c.esquerda), PixelsDeTwips(c.topo)));
    // Made smaller by hand: set back to the minimum.
    sub->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(sub->size(), minimo);
    // The pages sit beside the button bar, inside the window, above the status bar.
    EXPECT_GE(f->FrDados[0]->x(), f->FrJSBar->x() + f->FrJSBar->width());
    EXPECT_LE(f->FrDados[0]->geometry().bottom(), f->StBar->y());
    EXPECT_EQ(f->FrDados[1]->geometry(), f->FrDados[0]->geometry());
    EXPECT_GT(f->GridEX1->height(), 0);
    EXPECT_LE(f->frBt[0]->geometry().right(), f->FrDados[0]->width());
}

// ------------------------------------------------------------------ settings of the file

TEST_F(JanelaImportacao, ReadsThePostsFileAndTheZipOptionOfTheInstallation) {
    // The installation's id ends the names of its settings, as in SEDEIMPORT07. It is a global, so
    // it is cleared again at the end for the tests that follow.
    Globais::IdInstalacao = "07";
    // Values left by another test would hide the defaults: DadosPosto.mdb in the program folder,
    // not zipped.
    platform::removeSetting("SEDEIMPORT07");
    platform::removeSetting("SEDEIMP07");
    {
        frmDadosImp f;
        EXPECT_EQ(f.EcrMdb->text(), platform::programFolder() + QDir::separator() + "DadosPosto.mdb");
        EXPECT_FALSE(f.chkZip->isChecked());
    }
    platform::saveSetting("SEDEIMPORT07", "/postos/loja.ZIP");
    platform::saveSetting("SEDEIMP07", "1");
    {
        // The settings are read on construction, so the changed values need a new window.
        frmDadosImp f;
        EXPECT_EQ(f.EcrMdb->text(), "/postos/loja.ZIP");
        EXPECT_EQ(f.Dados.FicheiroPosto, "/postos/loja.ZIP");
        EXPECT_TRUE(f.chkZip->isChecked());
        EXPECT_TRUE(f.Dados.ComZip);
        // Construction only starts the timer. The file is not opened until the first tick, so a
        // path that does not exist does no harm here.
        EXPECT_TRUE(f.Timer1->isActive());
        EXPECT_FALSE(f.Dados.AdoImp.isOpen());
    }
    Globais::IdInstalacao.clear();
}

TEST_F(JanelaImportacao, DisablingTheImportMarksTheButtonAndTheFileLine) {
    frmDadosImp f;
    f.ActivarImportacao(true);
    EXPECT_TRUE(f.botao[0]->isEnabled());
    EXPECT_TRUE(f.botao[4]->isEnabled());
    EXPECT_TRUE(f.FrFiltro->isEnabled());
    f.ActivarImportacao(false);
    EXPECT_FALSE(f.botao[0]->isEnabled());
    EXPECT_FALSE(f.botao[4]->isEnabled());
    EXPECT_FALSE(f.FrFiltro->isEnabled());
    // Switching off also disables btSave. The enabling half above makes no claim about that
    // button.
    EXPECT_FALSE(f.btSave->isEnabled());
    EXPECT_EQ(f.botao[0]->text(), "Importar(\?\?\?)");
    EXPECT_EQ(f.lblLAST->text(), "FALHA AO EFECTUAR LIGAÇÕES");
}

TEST_F(JanelaImportacao, TickerAlternatesInTheSecondPanel) {
    frmDadosImp f;
    // The timer's handler is called directly, so the test does not depend on the clock.
    f.EcrTimer_Timer();
    EXPECT_EQ(f.Panels[1]->text(), "--");
    f.EcrTimer_Timer();
    EXPECT_EQ(f.Panels[1]->text(), "|");
}

// ------------------------------------------------------------------ log

TEST_F(JanelaImportacao, LogLinesEndInCrLfAndTheAutomaticSaveReplacesLogImp) {
    frmDadosImp f;
    f.EscreverLog("> Primeira");
    f.EscreverLog("»» Executado ««");
    EXPECT_EQ(f.TextoLog(), "> Primeira\r\n»» Executado ««\r\n");
    // The log text holds CR LF after each line, while the box gives plain line feeds between lines
    // and none after the last.
    EXPECT_EQ(f.InfoTxt->toPlainText(), "> Primeira\n»» Executado ««");
    f.GuardarLog();
    // toUtf8 pins the encoding of the saved file; the »» marks take two bytes each.
    EXPECT_EQ(conteudo("LOG_IMP.txt"), QString("> Primeira\r\n»» Executado ««\r\n").toUtf8());
    // Emptying the log first shows that saving overwrites the file. If it appended, the earlier
    // lines would still be there.
    f.LimparLog();
    f.EscreverLog("outra");
    f.GuardarLog();
    EXPECT_EQ(conteudo("LOG_IMP.txt"), QByteArray("outra\r\n"));
}

TEST_F(JanelaImportacao, TheBoxKeepsTheNewestLinesAndTheSavedLogThemAll) {
    frmDadosImp f;
    const int linhas = frmDadosImp::LinhasCaixaLog + 2;
    QByteArray todas;
    for (int i = 1; i <= linhas; ++i) {
        f.EscreverLog(QStringLiteral("linha %1").arg(i));
        todas += "linha " + QByteArray::number(i) + "\r\n";
    }
    EXPECT_EQ(f.InfoTxt->blockCount(), frmDadosImp::LinhasCaixaLog);
    EXPECT_TRUE(f.InfoTxt->toPlainText().startsWith("linha 3\n"));
    EXPECT_TRUE(f.InfoTxt->toPlainText().endsWith(QStringLiteral("linha %1").arg(linhas)));
    f.GuardarLog();
    EXPECT_EQ(conteudo("LOG_IMP.txt"), todas);
}

TEST_F(JanelaImportacao, TwoDatedSavesInOneMinuteWriteOneFile) {
    frmDadosImp f;
    const QString nome = "LOG_2024-05-01_14h05.txt";
    // A file left by an earlier run would spoil the check on the dated names.
    QFile::remove(platform::inProgramFolder(nome));
    // The name keeps hours and minutes with leading zeros and drops the seconds: 9:07:59 gives
    // 09h07.
    EXPECT_EQ(frmDadosImp::NomeLogDatado(QDateTime(QDate(2024, 5, 1), QTime(9, 7, 59))), "LOG_2024-05-01_09h07.txt");
    // Relogio is the window's clock, replaced so that both saves fall in a known minute.
    f.Relogio = [] { return QDateTime(QDate(2024, 5, 1), QTime(14, 5, 2)); };
    f.EscreverLog("um");
    f.btSave_Click();
    // 56 seconds later but still 14:05, so the name is the same. The second save writes the whole
    // log again, and overwriting the first loses nothing.
    f.Relogio = [] { return QDateTime(QDate(2024, 5, 1), QTime(14, 5, 58)); };
    f.EscreverLog("dois");
    f.btSave_Click();
    EXPECT_EQ(conteudo(nome), QByteArray("um\r\ndois\r\n"));
    const QStringList datados = QDir(platform::programFolder()).entryList({"LOG_2024-05-01_*"});
    EXPECT_EQ(datados, QStringList({nome}));
    ASSERT_EQ(presenter.count("info"), 2);
    EXPECT_EQ(presenter.entries[0].text, "Ficheiro Guardado no disco.");
    EXPECT_EQ(presenter.entries[0].caption, "Velmora");
    EXPECT_EQ(presenter.entries[0].mode, 1);
}

TEST_F(JanelaImportacao, EditOpensTheSavedLogOrSaysItFailed) {
    frmDadosImp f;
    QString aberto;
    // Stands in for starting the system's text program. Its answer tells btOpen_Click whether the
    // file could be opened.
    f.AbrirEditor = [&](const QString& ficheiro) {
        aberto = ficheiro;
        return true;
    };
    f.EscreverLog("linha");
    f.btOpen_Click();
    EXPECT_EQ(aberto, platform::inProgramFolder("LOG_IMP.txt"));
    // btOpen_Click saves the log before opening it, so the operator reads the current lines
    // without a separate save.
    EXPECT_EQ(conteudo("LOG_IMP.txt"), QByteArray("linha\r\n"));
    EXPECT_EQ(presenter.count("erro"), 0);
    f.AbrirEditor = [](const QString&) { return false; };
    f.btOpen_Click();
    // The message names the file, not a program of another system.
    EXPECT_EQ(presenter.texts("erro"), QStringList({"Não foi possível abrir o ficheiro " +
                                                    QDir::toNativeSeparators(platform::inProgramFolder("LOG_IMP.txt")) +
                                                    " com o programa de texto do sistema."}));
}

// ------------------------------------------------------------------ list

class ListaImportacao : public PgTest {
protected:
    // Keeps the window's messages in memory for the length of the test.
    RecordingPresenter presenter;
};
VELMORA_PG_TEST(ListaImportacao);

TEST_P(ListaImportacao, ShowsTheStagedDocumentsInNumberOrderWithTheirOutcome) {
    // Set before the window opens its own connection, so that it reads the database the rows are
    // staged in.
    Globais::LigacaoEmpresa = db->connectString();
    // Document 11 is staged before 10, yet must be listed second because the list goes by number.
    // Only document 11 has an occurrence.
    estagiaDocumentos(cn, {{11, "FT 2024/2", 3, QDate(2024, 3, 9)}, {10, "FT 2024/1", 1, QDate(2024, 3, 8)}},
                      {{11, "Stock insuficiente"}});
    frmDadosImp f;
    // The load is not run here, so the connection has to be opened by hand before the list can be
    // filled.
    f.Dados.AbrirLigacao();
    f.CarregarListaDocumentos();
    views::ModeloGrelha& m = f.GridEX1->Modelo();
    ASSERT_EQ(f.GridEX1->RowCount(), 2);
    const auto celula = [&](int l, int c) { return m.data(m.index(l, c)).toString(); };
    // Row 0 is FT 2024/1, staged with state 1. The trailing spaces belong to the text shown.
    EXPECT_EQ(celula(0, 0), "Já Importado     ");
    EXPECT_EQ(celula(0, 1), "FT 2024/1");
    EXPECT_EQ(celula(0, 2), "08-03-2024");
    // A document without an occurrence gives an empty cell.
    EXPECT_EQ(celula(0, 3), "");
    EXPECT_EQ(celula(1, 1), "FT 2024/2");
    EXPECT_EQ(celula(1, 3), "Stock insuficiente");
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), "Ocorrência");
    // Cells of this list are for reading; none of the four columns may be edited.
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(m.flags(m.index(0, c)) & Qt::ItemIsEditable) << c;
}

}  // namespace
