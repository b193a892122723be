// The older preview: its toolbar and export menu, and each kind of file written through the save
// dialog answered as the user would, read back.
#include "DialogoFicheiro.h"
#include "common/LeituraPdf.h"
#include "common/RecordingPresenter.h"
#include "reports/Listagem.h"
#include "reports/Relatorio.h"
#include "reports/forms/frmArPreview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <quazip/quazipfile.h>

using namespace reports;
using namespace reports::forms;
using namespace listagem;
using testsupport::corre;
using testsupport::paginasPdf;

namespace {

// Builds a fresh preview window over a ten-row report for each test, waits until its pages have
// loaded, then drives it through toolbar actions, key presses and export menu entries. Exports go
// into the fixture's temporary folder, so a test can compare that folder's contents with what it
// asked for and open the results. Messages to the user land in the recording presenter, where an
// empty list means that nothing was reported. A dialog answer has to be set up before the export
// entry that opens the dialog is triggered.
class PrevisaoAntiga : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        f = new frmArPreview;
        auto r = std::make_unique<Relatorio>();
        // The page height leaves room for two rows, so the ten rows below fill 10 / 2 = 5 pages,
        // the count the tests expect in the toolbar and in the PDF.
        prepara(*r, 2 * AlturaLinha);
        r->Caption = "Mapa de Vendas";
        auto v = linhas("N", "L", 10);  // five pages
        // The last row carries an accent and braces, so the exports show whether encoding and
        // escaping survive.
        v.back() = linha("N", "L", "10", QStringLiteral("Café {x}"));
        r->setDataRows(std::move(v));
        f->RunReport(std::move(r));
        f->show();
        // Loading advances through the event loop, so it is pumped here; the 20-second limit keeps
        // a stuck load from hanging the run.
        QDeadlineTimer limite(20000);
        while (f->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
        QApplication::processEvents();
    }
    // The QPointer turns null if the window has already been destroyed, and deleting null does
    // nothing, which also covers a SetUp that stopped before creating it.
    void TearDown() override { delete f.data(); }

    // Hidden files are listed too, so a leftover whose name starts with a dot would also be
    // noticed.
    QStringList ficheiros() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden); }

    testsupport::RecordingPresenter presenter;
    QTemporaryDir dir;
    QPointer<frmArPreview> f;
};

// A file that cannot be opened gives a null string, so the content checks on it fail instead of
// passing unnoticed.
QString le(const QString& ficheiro) {
    QFile q(ficheiro);
    return q.open(QIODevice::ReadOnly) ? QString::fromUtf8(q.readAll()) : QString();
}

TEST_F(PrevisaoAntiga, BarraEMenuDeExportacao) {
    EXPECT_EQ(f->windowTitle(), "Mapa de Vendas");
    EXPECT_EQ(f->MaxPag->text(), "5");
    EXPECT_EQ(f->ListZoom->currentText(), "Larg.Página");
    QStringList chaves;
    for (QAction* a : f->Toolbar1->actions())
        if (!a->isSeparator()) chaves << a->objectName();
    EXPECT_EQ(chaves, QStringList({"CONTEUDOS", "PRINT", "SETUP", "ZOOM-", "ZOOM+", "ZOOM", "FIRSTPAGE", "PREVIEWPAGE",
                                   "NUMPAG", "NEXTPAGE", "LASTPAGE", "EXPORT", "HELP", "SAIR"}));
    // Fourteen keyed actions plus thirteen separators make 27.
    EXPECT_EQ(f->Toolbar1->actions().size(), 27);
    EXPECT_EQ(f->Botao("PRINT")->toolTip(), "Imprimir");
    QStringList entradas;
    for (QAction* a : f->MenuExport->actions()) entradas << a->text();
    EXPECT_EQ(entradas, QStringList({"Folha de cálculo (&XLSX)", "Formato &HTML", "Documento &PDF", "Documento RTF"}));
    // Only the page keys are the window's; HELP does nothing.
    f->Botao("LASTPAGE")->trigger();
    EXPECT_EQ(f->NumPag->text(), "5");
    QTest::keyClick(f->arv, Qt::Key_PageUp);
    EXPECT_EQ(f->NumPag->text(), "4");
    QTest::keyClick(f->arv, Qt::Key_PageDown);
    EXPECT_EQ(f->NumPag->text(), "5");
    QTest::keyClick(f->arv, Qt::Key_F9);
    f->Botao("HELP")->trigger();
    EXPECT_EQ(f->ListZoom->currentText(), "Larg.Página");
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_F(PrevisaoAntiga, CadaEntradaGravaOSeuFicheiroPeloDialogo) {
    // The two HTML rows differ only in letter case and must produce two separate files, which
    // needs a file system that distinguishes case.
    struct Caso {
        const char* chave;
        const char* escolhido;
        const char* escrito;
        const char* titulo;
        const char* filtro;
        const char* sufixo;
    } casos[] = {
        {"PDF", "Mapa.pdf", "Mapa.pdf", "Export to PDF", "Portable Document Format (*.PDF)", "PDF"},
        {"EXCEL", "Mapa.xlsx", "Mapa.xlsx", "Export to Excel", "Excel Format (*.xlsx)", "xlsx"},
        {"RTF", "Mapa.rtf", "Mapa.rtf", "Export to RTF", "Rich Text Format (*.RTF)", "RTF"},
        {"HTML", "Mapa.HTM", "Mapa.HTM", "Export to HTML", "Hyper Text Mark-Up Language (*.HTM)", "HTM"},
        {"HTML", "mapa.htm", "mapa.htm", "Export to HTML", "Hyper Text Mark-Up Language (*.HTM)", "HTM"},
    };
    QStringList esperados;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escolhido);
        auto visto = respondeFicheiro(dir.filePath(c.escolhido));
        f->EntradaExport(c.chave)->trigger();
        EXPECT_TRUE(visto->aberto);
        EXPECT_EQ(visto->titulo, c.titulo);
        // Fatal on a mismatch, because first() below needs a non-empty list.
        ASSERT_EQ(visto->filtros.size(), 1);
        EXPECT_TRUE(visto->filtros.first().startsWith(QString::fromUtf8(c.filtro))) << visto->filtros.first().toStdString();
        EXPECT_EQ(visto->sufixo, c.sufixo);
        esperados << c.escrito;
    }
    QStringList escritos = ficheiros();
    // Both lists get the same case-sensitive sort, so neither folder order nor export order
    // matters; a missing or extra file still fails the comparison.
    escritos.sort();
    esperados.sort();
    EXPECT_EQ(escritos.join(' ').toStdString(), esperados.join(' ').toStdString());
    EXPECT_TRUE(presenter.entries.isEmpty());
    // Each file read back.
    EXPECT_EQ(paginasPdf(dir.filePath("Mapa.pdf")), 5);
    EXPECT_TRUE(corre("pdftotext", {dir.filePath("Mapa.pdf"), "-"}).contains("Café {x}"));
    // An .xlsx file is a zip archive, and the cell text is looked for in its shared strings part.
    QuaZipFile textos(dir.filePath("Mapa.xlsx"), "xl/sharedStrings.xml");
    ASSERT_TRUE(textos.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(textos.readAll()).contains("<t>Café {x}</t>"));
    const QString rtf = le(dir.filePath("Mapa.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Braces delimit groups in RTF, so literal ones must be written with a backslash.
    EXPECT_TRUE(rtf.contains("\\{x\\}"));
    // The HTML file is the one the dialog named (whose replacement it confirmed), ending and all.
    EXPECT_TRUE(le(dir.filePath("mapa.htm")).contains("Café {x}"));
}

TEST_F(PrevisaoAntiga, DialogoCanceladoNadaFazEFicheiroQueNaoSeGravaEhComunicado) {
    // The false makes the dialog end as cancelled, with no file chosen.
    auto visto = respondeFicheiro(QString(), false);
    f->EntradaExport("PDF")->trigger();
    EXPECT_TRUE(visto->aberto);
    EXPECT_TRUE(ficheiros().isEmpty());
    EXPECT_TRUE(presenter.entries.isEmpty());
    // A folder that does not exist: the failure is shown and nothing is left.
    respondeFicheiro(dir.filePath("falta/Mapa.rtf"));
    f->EntradaExport("RTF")->trigger();
    // Fatal on a mismatch, since back() on an empty list would be undefined.
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.entries.back().text, "FALHA AO EXPORTAR FICHEIRO");
    EXPECT_FALSE(presenter.entries.back().description.isEmpty());
    EXPECT_TRUE(ficheiros().isEmpty());
}

}  // namespace
