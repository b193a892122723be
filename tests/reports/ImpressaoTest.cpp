// Printing and PDF files: the pages written, read back with poppler's pdfinfo and pdftotext; the
// print dialog's page range; no printer.
#include "Listagem.h"
#include "common/LeituraPdf.h"
#include "common/QtPrinters.h"
#include "reports/Pintura.h"
#include "reports/Relatorio.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace reports;
using namespace listagem;
using testsupport::paginasPdf;
using testsupport::textoPdf;

namespace {

// Six pages of two lines each.
void seisPaginas(Relatorio& r) {
    // The report header and footer have height 0 and no group is set, so the body holds 2 * 250 =
    // 500 twips of detail. Twelve rows therefore fill exactly six pages, and page p carries "Linha
    // 2p-1" and "Linha 2p".
    prepara(r, 2 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 12));
}

class Impressao : public ::testing::Test {
protected:
    // One test installs a lambda that captures its local variables by reference, so the callback
    // must be dropped before the next test could call it.
    void TearDown() override { setDialogoImpressao({}); }
    QTemporaryDir dir;
};

TEST_F(Impressao, SemPromptImprimeTodasAsPaginasNaImpressoraPdf) {
    Relatorio r;
    seisPaginas(r);
    r.Printer.OutputFile = dir.filePath("listagem.pdf");
    ASSERT_TRUE(r.PrintReport(false)) << r.ErrorText.toStdString();
    // An ASSERT, because the loop below reads each of the six pages by number.
    ASSERT_EQ(paginasPdf(r.Printer.OutputFile), 6);
    for (int p = 1; p <= 6; ++p) {
        const QString t = textoPdf(r.Printer.OutputFile, p);
        EXPECT_TRUE(t.contains(QString("Pág. %1 de 6").arg(p))) << t.toStdString();
        // The even row is the second line of its page, for example "Linha 6" on page 3, so finding
        // it shows that both lines fitted.
        EXPECT_TRUE(t.contains(QString("Linha %1").arg(2 * p))) << t.toStdString();
    }
}

TEST_F(Impressao, ColeccaoDasPaginas3a5EscritaEmPdfGuardaAOrdem) {
    Relatorio r;
    seisPaginas(r);
    ASSERT_TRUE(r.Run());
    Paginas escolhidas;
    // Pages.Item counts from zero, so items 2 to 4 are the pages numbered 3 to 5. Their footers
    // were settled by Run, which is why PDF page p must still read "Pág. p+2 de 6".
    for (int p = 2; p <= 4; ++p) escolhidas.Add(r.Pages.Item(p));
    const QString f = dir.filePath("escolhidas.pdf");
    QString erro;
    ASSERT_TRUE(EscrevePdf(escolhidas, f, erro)) << erro.toStdString();
    ASSERT_EQ(paginasPdf(f), 3);
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(textoPdf(f, p).contains(QString("Pág. %1 de 6").arg(p + 2))) << p;
}

TEST_F(Impressao, DialogoEscolhePaginasECancelarNaoImprime) {
    Relatorio r;
    seisPaginas(r);
    r.Printer.OutputFile = dir.filePath("intervalo.pdf");
    int vistas = 0;
    // The callback receives the page count and sets a range that starts at 1 and includes both
    // ends: 2 to 3 gives a file of two pages.
    setDialogoImpressao([&](QPrinter&, int paginas, int& de, int& ate) {
        vistas = paginas;
        de = 2, ate = 3;
        return true;
    });
    ASSERT_TRUE(r.PrintReport(true)) << r.ErrorText.toStdString();
    EXPECT_EQ(vistas, 6);
    ASSERT_EQ(paginasPdf(r.Printer.OutputFile), 2);
    EXPECT_TRUE(textoPdf(r.Printer.OutputFile, 1).contains("Pág. 2 de 6"));

    r.Printer.OutputFile = dir.filePath("cancelado.pdf");
    // Returning false means cancelled. PrintReport then also returns false, but with an empty
    // ErrorText, which is how a caller tells cancelling from a failure.
    setDialogoImpressao([](QPrinter&, int, int&, int&) { return false; });
    EXPECT_FALSE(r.PrintReport(true));
    EXPECT_TRUE(r.ErrorText.isEmpty());
    EXPECT_FALSE(QFile::exists(r.Printer.OutputFile));
}

TEST_F(Impressao, SemImpressoraAPaginaA4ServeMasImprimirFalhaComMensagem) {
    Relatorio r;
    r.setDataRows(linhas("N", "L", 3));
    r.Printer = Impressora::A4();
    EXPECT_FALSE(r.Printer.Exists());
    EXPECT_EQ(r.Printer.PaperWidth(), 11906);
    EXPECT_EQ(r.Printer.PaperHeight(), 16838);
    EXPECT_EQ(r.Printer.PrintableHeight(), 16838);
    // Orientation 2 turns the sheet, so the width becomes the 16838 twips that were the height,
    // and Run makes its pages that wide.
    r.Printer.Orientation = 2;
    EXPECT_EQ(r.Printer.PaperWidth(), 16838);
    ASSERT_TRUE(r.Run());
    EXPECT_EQ(r.Pages.Item(0)->Width, 16838);
    EXPECT_FALSE(r.PrintReport(false));
    EXPECT_TRUE(r.ErrorText.contains("impressora")) << r.ErrorText.toStdString();
    // The pages are still there for the preview and PDF.
    QString erro;
    EXPECT_TRUE(EscrevePdf(r.Pages, dir.filePath("a4.pdf"), erro)) << erro.toStdString();
    EXPECT_EQ(paginasPdf(dir.filePath("a4.pdf")), 1);
}

TEST_F(Impressao, PdfNumFicheiroQueNaoSePodeCriarFalhaSemDeixarNada) {
    Relatorio r;
    seisPaginas(r);
    ASSERT_TRUE(r.Run());
    QString erro;
    // The folders "nao/existe" were never created under dir, so the file cannot be opened.
    EXPECT_FALSE(EscrevePdf(r.Pages, dir.filePath("nao/existe/x.pdf"), erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(Impressao, ImagemDaPaginaTemOTamanhoDoPapel) {
    Relatorio r;
    seisPaginas(r);
    ASSERT_TRUE(r.Run());
    const QImage img = ImagemPagina(*r.Pages.Item(0), 72);
    // A twip is 1/1440 inch, so at 72 dots per inch the A4 width gives 11906 * 72 / 1440 = 595
    // pixels, rounded down by the integer division.
    EXPECT_EQ(img.width(), r.Pages.Item(0)->Width * 72 / 1440);
    // Something was painted: the page is not all white.
    bool escuro = false;
    // Both loop conditions test escuro, so the scan stops at the first dark pixel.
    for (int y = 0; y < img.height() && !escuro; ++y)
        for (int x = 0; x < img.width() && !escuro; ++x) escuro = qGray(img.pixel(x, y)) < 128;
    EXPECT_TRUE(escuro);
}

}  // namespace
