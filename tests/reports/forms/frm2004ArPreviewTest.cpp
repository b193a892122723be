// The preview window of a listing, driven offscreen in the main window: its size and place, the
// zoom list and buttons, the page box and buttons, the keys, the export hand-off and printing.
#include "common/LeituraPdf.h"
#include "common/QtPrinters.h"
#include "common/RecordingPresenter.h"
#include "reports/Listagem.h"
#include "reports/Relatorio.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/Globais.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/frmMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;
using namespace reports::forms;
using namespace listagem;
using testsupport::paginasPdf;
using testsupport::textoPdf;

namespace {

// Gives the page room for exactly linhasPorPagina rows, so the page count is linhasTotal /
// linhasPorPagina rounded up: 10 rows at 2 a page make 5 pages, 900 at 3 make 300. The tests rest
// their page numbers on this.
std::unique_ptr<Relatorio> listagemDe(int linhasTotal, int linhasPorPagina) {
    auto r = std::make_unique<Relatorio>();
    prepara(*r, linhasPorPagina * AlturaLinha);
    r->Caption = "Visualizar Diário";
    r->setDataRows(linhas("N", "L", linhasTotal));
    return r;
}

// Each test gets its own shown main window and a presenter that records messages instead of
// displaying them. Events are processed in SetUp so that the main window is laid out before a
// preview takes its place from the area's size.
class Previsao : public ::testing::Test {
protected:
    void SetUp() override {
        principal = std::make_unique<frmMain>();
        principal->resize(1800, 1100);
        principal->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // A test's export handler captures that test's locals by reference. They are gone by the
        // time TearDown runs, so the handler is removed before the windows are destroyed.
        setJanelaExportacao({});
        principal.reset();
    }
    // A preview of a listing in the main window, loaded.
    frm2004ArPreview* abre(int linhasTotal = 10, int linhasPorPagina = 2) {
        QPointer<frm2004ArPreview> f = frm2004ArPreview::Mostra(listagemDe(linhasTotal, linhasPorPagina));
        espera(f);
        return f;
    }
    // The report loads in steps run by the event loop, so waiting means processing events. After
    // 20 seconds it returns without failing by itself, and the caller's own checks then show the
    // load did not finish.
    static void espera(frm2004ArPreview* f) {
        QDeadlineTimer limite(20000);
        while (f->arv->Loading() && !limite.hasExpired()) QApplication::processEvents();
        // One more round delivers what the last loading step may have queued.
        QApplication::processEvents();
    }
    // Null when the preview is not inside an MDI subwindow, as with one created directly by new.
    QMdiSubWindow* sub(frm2004ArPreview* f) { return qobject_cast<QMdiSubWindow*>(f->parentWidget()); }

    // Declared before the main window, so it is destroyed after it and can still record messages
    // raised while the windows close.
    testsupport::RecordingPresenter presenter;
    std::unique_ptr<frmMain> principal;
};

TEST_F(Previsao, AbreCentradaComLarguraDePaginaEOTituloDoRelatorio) {
    QPointer<frm2004ArPreview> f = frm2004ArPreview::Mostra(listagemDe(900, 3));
    // Both checks must come before espera: no events have run since the window opened, so the
    // total still shows the reading mark and the page box its starting value.
    EXPECT_EQ(f->MaxPag->text(), "<Ler>");
    EXPECT_EQ(f->NumPag->text(), "1");
    espera(f);
    QMdiSubWindow* s = sub(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), QSize(PixelsDeTwips(10200), PixelsDeTwips(6000)));
    const QSize area = principal->mdiArea->viewport()->size();
    // The centring is worked out in twips with whole-number division and only then turned into
    // pixels. Doing it directly in pixels could round differently and miss by one.
    EXPECT_EQ(s->pos(), QPoint(PixelsDeTwips((TwipsDePixels(area.width()) - 10200) / 2),
                               PixelsDeTwips((TwipsDePixels(area.height()) - 6000) / 2)));
    EXPECT_EQ(f->ListZoom->currentText(), "Larg.Página");
    // -1 is the page-width zoom and -2 the whole page; positive values are percentages.
    EXPECT_EQ(f->arv->Zoom(), -1);
    EXPECT_EQ(f->windowTitle(), "Visualizar Diário");
    EXPECT_EQ(f->MaxPag->text(), "300");
    // Smaller than the minimum snaps back to it.
    s->resize(200, 150);
    QApplication::processEvents();
    EXPECT_GE(s->width(), PixelsDeTwips(10200));
    EXPECT_GE(s->height(), PixelsDeTwips(6000));
}

TEST(PrevisaoTextos, ZoomDoTextoEPaginaDoTexto) {
    // Non-digits are dropped and at most three digits count: "7a5" gives 75, "1.5" gives 15 and
    // "1000" gives 100. Too small, too large or no number at all gives 10, so "900" is not cut
    // down to an upper limit. The named zooms match only with their exact capitals.
    const std::pair<const char*, int> zooms[] = {{"150", 150}, {"75 %", 75}, {"5", 10},     {"900", 10},
                                                 {"1000", 100}, {"7a5", 75},  {"1.5", 15},   {"", 10},
                                                 {"abc", 10},  {"pág.inteira", 10}, {"Pág.Inteira", -2}, {"Larg.Página", -1}};
    for (const auto& [texto, zoom] : zooms) EXPECT_EQ(frm2004ArPreview::ZoomDoTexto(QString::fromUtf8(texto)), zoom) << texto;
    // Takes the text, the page total and the page expected. Spaces are skipped and the fraction
    // dropped, so " 4 .9" is 4. Anything outside 1 to the total gives page 1, even when the total
    // is 0.
    const std::tuple<const char*, int, int> paginas[] = {{"3", 5, 3}, {"9", 5, 1}, {"0", 5, 1}, {"-2", 5, 1},
                                                         {" 4 .9", 5, 4}, {"x", 5, 1}, {"4", 0, 1}};
    for (const auto& [texto, total, pagina] : paginas) EXPECT_EQ(frm2004ArPreview::PaginaDoTexto(texto, total), pagina) << texto;
}

TEST_F(Previsao, ListaDeZoomEscreveONumeroLido) {
    frm2004ArPreview* f = abre();
    const std::tuple<const char*, int, const char*> casos[] = {
        {"150", 150, "150 %"}, {"5", 10, "10 %"}, {"900", 10, "10 %"}, {"1000", 100, "100 %"},
        {"sem", 10, "10 %"},   {"pág.inteira", 10, "10 %"}};
    for (const auto& [texto, zoom, mostrado] : casos) {
        // Setting the text alone applies nothing; ListZoom_Aplica reads it, sets the viewer's zoom
        // and writes back the number really used.
        f->ListZoom->setEditText(QString::fromUtf8(texto));
        f->ListZoom_Aplica();
        EXPECT_EQ(f->arv->Zoom(), zoom) << texto;
        EXPECT_EQ(f->ListZoom->currentText(), QString::fromUtf8(mostrado)) << texto;
    }
}

TEST_F(Previsao, BotoesDeZoomComLimitesDeUmSoLado) {
    frm2004ArPreview* f = abre();
    // The step is 10, and each button checks only the limit it moves towards. ZOOM+ stops at 800
    // (795 + 10) but lets -1 + 10 = 9 stand below the minimum; ZOOM- stops at 10, so 15 - 10 = 5
    // and -1 - 10 = -11 both become 10.
    const std::tuple<int, const char*, int> casos[] = {{15, "ZOOM-", 10}, {10, "ZOOM-", 10}, {795, "ZOOM+", 800},
                                                      {-1, "ZOOM+", 9},   {-1, "ZOOM-", 10}, {-2, "ZOOM+", 8}};
    for (const auto& [antes, botao, depois] : casos) {
        f->arv->setZoom(antes);
        f->Botao(botao)->trigger();
        EXPECT_EQ(f->arv->Zoom(), depois) << antes << botao;
        EXPECT_EQ(f->ListZoom->currentText(), QString("%1 %").arg(depois));
    }
}

TEST_F(Previsao, CaixaDePaginaBotoesETeclas) {
    frm2004ArPreview* f = abre(10, 2);  // five pages
    ASSERT_EQ(f->MaxPag->text(), "5");
    // The box counts from 1 and CurrentPage from 0, so "3" is index 2. A page past the fifth, or
    // no number, goes to the first.
    const std::pair<const char*, int> casos[] = {{"3", 2}, {"9", 0}, {"abc", 0}, {"5", 4}};
    for (const auto& [texto, pagina] : casos) {
        f->NumPag->setText(texto);
        f->NumPag_Validate();
        EXPECT_EQ(f->arv->CurrentPage(), pagina) << texto;
        EXPECT_EQ(f->NumPag->text(), QString::number(pagina + 1));
    }
    f->Botao("FIRSTPAGE")->trigger();
    EXPECT_EQ(f->NumPag->text(), "1");
    f->Botao("LASTPAGE")->trigger();
    EXPECT_EQ(f->arv->CurrentPage(), 4);
    EXPECT_EQ(f->NumPag->text(), "5");
    QTest::keyClick(f->NumPag, Qt::Key_PageUp);
    EXPECT_EQ(f->NumPag->text(), "4");
    // Up and down again from page 4 ends where it began, at index 3, which shows the keys work on
    // the viewer as well as in the page box.
    QTest::keyClick(f->arv, Qt::Key_PageUp);
    QTest::keyClick(f->arv, Qt::Key_PageDown);
    EXPECT_EQ(f->arv->CurrentPage(), 3);
    EXPECT_EQ(f->NumPag->text(), "4");
    // Typed while the pages are still being read: page 1.
    f->MaxPag->setText("<Ler>");
    // With the reading mark in place of a total no page number can be accepted, the same result as
    // PaginaDoTexto gives for a total of 0.
    f->NumPag->setText("3");
    f->NumPag_Validate();
    EXPECT_EQ(f->NumPag->text(), "1");
}

TEST_F(Previsao, EnterNaCaixaDePaginaENaListaDeZoomValidaEPassaOFocoEF1AbreOTopicoDaJanela) {
    // The two help files start out different, so the check after opening proves that the preview
    // switches the current one to the general one.
    Globais::AjudaGeral = "geral.chm";
    Globais::AjudaActual = "programa.chm";
    frm2004ArPreview* f = abre(10, 2);
    EXPECT_EQ(Globais::AjudaActual, "geral.chm");
    f->activateWindow();
    f->NumPag->setFocus();
    QApplication::processEvents();
    // Without the selection the typed 4 would join the 1 already there, giving a number beyond the
    // five pages and so page 1.
    f->NumPag->selectAll();
    QTest::keyClicks(f->NumPag, "4");
    QTest::keyClick(f->NumPag, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f->arv->CurrentPage(), 3);
    EXPECT_EQ(f->NumPag->text(), "4");
    EXPECT_FALSE(f->NumPag->hasFocus());
    // The zoom list too: the typed zoom applies as the focus leaves it.
    f->ListZoom->setFocus();
    QApplication::processEvents();
    f->ListZoom->lineEdit()->selectAll();
    QTest::keyClicks(f->ListZoom->lineEdit(), "150");
    QTest::keyClick(f->ListZoom->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f->arv->Zoom(), 150);
    EXPECT_EQ(f->ListZoom->currentText(), "150 %");
    EXPECT_FALSE(f->ListZoom->hasFocus());
    QTest::keyClick(f->arv, Qt::Key_F1);
    // Must stop the test when nothing was recorded, as back() needs an entry.
    ASSERT_EQ(presenter.count("ajuda"), 1);
    EXPECT_EQ(presenter.entries.back().number, frm2004ArPreview::TopicoAjuda);
}

TEST_F(Previsao, TeclasDeZoomEMaximizar) {
    frm2004ArPreview* f = abre();
    const std::pair<Qt::Key, const char*> teclas[] = {
        {Qt::Key_F8, "Pág.Inteira"}, {Qt::Key_F9, "100 %"}, {Qt::Key_F10, "Larg.Página"}, {Qt::Key_F11, "200 %"}};
    for (const auto& [tecla, texto] : teclas) {
        QTest::keyClick(f->arv, tecla);
        EXPECT_EQ(f->ListZoom->currentText(), QString::fromUtf8(texto));
    }
    // F11 is the last key of the table, so its 200 % is the zoom left in force.
    EXPECT_EQ(f->arv->Zoom(), 200);
    QMdiSubWindow* s = sub(f);
    // Only plain F4 toggles the maximized state; with Shift it must do nothing.
    QTest::keyClick(f->arv, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_FALSE(s->isMaximized());
    QTest::keyClick(f->arv, Qt::Key_F4);
    EXPECT_TRUE(s->isMaximized());
    QTest::keyClick(f->arv, Qt::Key_F4);
    EXPECT_FALSE(s->isMaximized());
    QTest::keyClick(f->arv, Qt::Key_F3);
    EXPECT_TRUE(f->arv->TOCVisible());
    QPointer<QMdiSubWindow> janela = s;
    QTest::keyClick(f->arv, Qt::Key_Escape);
    // Deferred deletions wait for an event loop to deliver them, so they are sent by hand before
    // checking that the subwindow is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

// "Pág.Inteira" fits the page in view from any zoom: from 10 % or less too, where the page is
// already wholly in view; the zoom box shows its longest entry whole.
TEST_F(Previsao, PaginaInteiraDeUmZoomPequenoEnchePagina) {
    frm2004ArPreview* f = abre();
    // The Qt widget inside the viewer gives the scale really drawn, while arv->Zoom() gives only a
    // code for the fitted zooms.
    auto* previsao = f->arv->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(previsao, nullptr);
    for (const char* antes : {"10 %", "50 %", "400 %"}) {
        SCOPED_TRACE(antes);
        f->ListZoom->setEditText(QString::fromUtf8(antes));
        f->ListZoom_Aplica();
        QApplication::processEvents();
        const double pequeno = previsao->zoomFactor();
        QTest::keyClick(f->arv, Qt::Key_F8);
        QApplication::processEvents();
        EXPECT_EQ(f->ListZoom->currentText(), QStringLiteral("Pág.Inteira"));
        // The page's height fills the view's, within a little.
        const double pagina = previsao->zoomFactor();
        // Fitting again from 100 % gives the reference scale: the fit must come out the same
        // whatever zoom came before.
        f->ListZoom->setEditText(QStringLiteral("100 %"));
        f->ListZoom_Aplica();
        QTest::keyClick(f->arv, Qt::Key_F8);
        QApplication::processEvents();
        EXPECT_NEAR(pagina, previsao->zoomFactor(), 0.001);
        // From 10 % the page must clearly grow, so a fit that left the small scale alone would
        // fail here.
        if (QString::fromUtf8(antes) == QStringLiteral("10 %")) EXPECT_GT(pagina, pequeno * 1.5);
    }
    EXPECT_GE(f->ListZoom->width(), f->ListZoom->sizeHint().width());
}

TEST_F(Previsao, ExportarEntregaOsDadosAJanelaDeExportacao) {
    std::vector<PedidoExportacao> pedidos;
    setJanelaExportacao([&](const PedidoExportacao& p) { pedidos.push_back(p); });
    frm2004ArPreview* f = abre(10, 2);
    // Moves off the first page so that the request shows PagActual counting from 1: 3 here, where
    // CurrentPage is 2.
    f->NumPag->setText("3");
    f->NumPag_Validate();
    f->EntradaExport("TXT2")->trigger();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].TipoExport, "TXT2");
    EXPECT_FALSE(pedidos[0].Directo);
    EXPECT_EQ(pedidos[0].PagActual, 3);
    EXPECT_EQ(pedidos[0].NomeFicheiro, "");
    EXPECT_EQ(pedidos[0].Folhas, f->arv);

    // For the mail: the hand-off happens by itself once the report has loaded.
    auto* m = new frm2004ArPreview;
    m->UsoMail = true;
    m->MailAdress = "contabilidade@empresa.pt";
    m->Ficheiro = "Vendas 2026/12";
    // The mail fields are set before this call, since the hand-off takes them when loading ends.
    // RunReport returns before that, so the count of requests is still 1 just after it.
    m->RunReport(listagemDe(10, 2));
    EXPECT_EQ(pedidos.size(), 1u);
    espera(m);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].TipoExport, "PDF");
    EXPECT_TRUE(pedidos[1].Directo);
    EXPECT_EQ(pedidos[1].MailAdress, "contabilidade@empresa.pt");
    // The slash cannot be part of a file name, so it is replaced with an underscore.
    EXPECT_EQ(pedidos[1].NomeFicheiro, "Vendas 2026_12");
    // This preview was never put in the main window, so the test deletes it itself.
    delete m;
}

TEST_F(Previsao, ImprimirTudoNumaImpressoraPdfSemDialogo) {
    QTemporaryDir dir;
    auto r = listagemDe(10, 2);
    // The output file has to be set before Mostra takes the report over, as r is empty afterwards.
    r->Printer.OutputFile = dir.filePath("previsao.pdf");
    frm2004ArPreview* f = frm2004ArPreview::Mostra(std::move(r));
    espera(f);
    int dialogos = 0;
    // Counts the calls and accepts, leaving the page range as it was given.
    setDialogoImpressao([&](QPrinter&, int, int&, int&) { return ++dialogos, true; });
    f->Botao("IMPRIMIR")->trigger();
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(paginasPdf(dir.filePath("previsao.pdf")), 5);
    const QString t = textoPdf(dir.filePath("previsao.pdf"), 2);
    EXPECT_TRUE(t.contains("Vendas por zona")) << t.toStdString();
    EXPECT_TRUE(t.contains("Pág. 2 de 5")) << t.toStdString();
    // PRINT and F5 show the print dialog first.
    f->Botao("PRINT")->trigger();
    QTest::keyClick(f->arv, Qt::Key_F5);
    EXPECT_EQ(dialogos, 2);
    // The handler refers to the local counter and TearDown clears only the export handler, so this
    // one is removed here.
    setDialogoImpressao({});
    EXPECT_EQ(presenter.count("erro"), 0);
}

TEST_F(Previsao, SemImpressoraOErroEMostrado) {
    frm2004ArPreview* f = abre();
    // The plain A4 page has no printer behind it, so printing must end in one recorded error.
    f->Report()->Printer = Impressora::A4();
    f->Botao("IMPRIMIR")->trigger();
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_TRUE(presenter.texts("erro").front().contains("impressora"));
}

TEST_F(Previsao, RelatorioQueFalhaAMeioMostraAFalhaUmaVezEGuardaAsPaginas) {
    auto r = listagemDe(40, 2);
    int linhas = 0;
    // The handler counts rows in a local variable of the test, so loading must finish before the
    // test returns.
    r->Detail().Format = [&](Seccao&, bool) {
        // Throws on the seventh row only. The full 40 rows would make 20 pages, so a total of 3
        // also shows that loading stopped there.
        if (++linhas == 7) throw platform::Failure(platform::ErrDatabase, "A ligação ao servidor perdeu-se.");
    };
    frm2004ArPreview* f = frm2004ArPreview::Mostra(std::move(r));
    espera(f);
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.texts("erro").front(), "A ligação ao servidor perdeu-se.");
    // Rows 1 to 6 made three pages, the third still open when row 7 failed: it is kept.
    EXPECT_EQ(f->MaxPag->text(), "3");
    f->Botao("LASTPAGE")->trigger();
    EXPECT_EQ(f->NumPag->text(), "3");
    // Item counts from 0: the third page holds rows 5 and 6.
    EXPECT_TRUE(f->Report()->Pages.Item(2)->TextoPagina().contains("Linha 6"));
}

}  // namespace
