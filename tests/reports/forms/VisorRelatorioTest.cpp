// The report viewer driven headless: zoom, current page and its signal, loading finished once
// after the last page, the table of contents as a tree, and only a few pages painted at a time.
#include "common/QtPrinters.h"
#include "reports/Listagem.h"
#include "reports/Relatorio.h"
#include "reports/forms/VisorRelatorio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace reports;
using namespace reports::forms;
using namespace listagem;

namespace {

// Pumps events until the viewer stops loading or 20 s pass. A timeout gives false, so callers wrap
// it in ASSERT_TRUE and never check a half-loaded report.
bool esperaCarga(VisorRelatorio& v) {
    QDeadlineTimer limite(20000);
    while (v.Loading() && !limite.hasExpired()) QApplication::processEvents();
    return !v.Loading();
}

TEST(VisorRelatorio, ZoomEmPercentagemOuAjustadoLeSeDeVolta) {
    VisorRelatorio v;
    v.resize(900, 700);
    v.show();
    // Positive values are percentages and the negative ones are fit modes, read back as set and
    // not as the percentage they work out to. 800 comes last because the check after the loop
    // depends on it.
    for (int z : {150, -1, -2, 75, 800}) {
        v.setZoom(z);
        EXPECT_EQ(v.Zoom(), z);
    }
    // Zero is ignored, so the 800 left by the loop stays.
    v.setZoom(0);
    EXPECT_EQ(v.Zoom(), 800);
}

TEST(VisorRelatorio, CarregaPorPassosAvisaUmaVezNoFimEMudaDePagina) {
    Relatorio r;
    // Three lines fit on a page, so the 900 rows make the 300 pages expected below.
    prepara(r, 3 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 900));
    VisorRelatorio v;
    v.resize(900, 700);
    v.show();
    QSignalSpy mudou(&v, &VisorRelatorio::PageChanged);
    int paginasNoFim = -1, avisos = 0;
    QObject::connect(&v, &VisorRelatorio::LoadCompleted, [&] {
        ++avisos;
        paginasNoFim = v.Pages().Count();
    });
    // Must come after the LoadCompleted connection. The call returns with loading still under way,
    // so no notice has been counted yet.
    v.setReport(&r);
    EXPECT_TRUE(v.Loading());
    EXPECT_EQ(avisos, 0);
    ASSERT_TRUE(esperaCarga(v));
    // Extra event rounds give a repeated LoadCompleted the chance to show up before the count is
    // checked.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(paginasNoFim, 300);
    // Even the first page, laid out long before the last, reports the final total.
    EXPECT_EQ(r.Pages.Item(0)->TotalPages(), 300);

    // Page numbers start at 0, so 200 is the 201st page. A count of exactly 1 also shows that
    // loading itself emitted no PageChanged.
    v.setCurrentPage(200);
    ASSERT_EQ(mudou.count(), 1);
    EXPECT_EQ(mudou.at(0).at(0).toInt(), 200);
    EXPECT_EQ(v.CurrentPage(), 200);
    // Only the pages around the current one are painted.
    EXPECT_GE(v.PaginasEmCache(), 1);
    EXPECT_LE(v.PaginasEmCache(), VisorRelatorio::JanelaPaginas);
    v.setCurrentPage(200);
    EXPECT_EQ(mudou.count(), 1);
    // A number past the end is clamped to the last index, 299 of 300 pages, and the move still
    // signals once.
    v.setCurrentPage(5000);
    EXPECT_EQ(v.CurrentPage(), 299);
    EXPECT_EQ(mudou.count(), 2);
}

TEST(VisorRelatorio, ConteudosEmArvoreLevamAPaginaDaEntrada) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    grupo(r, 1, "zona");
    grupo(r, 2, "loja");
    // Each new zone starts a page: A falls on page 0 and B on page 1.
    r.GroupHeader(1).NewPage = NovaPaginaAntes;
    r.GroupHeader(1).Format = [&](Seccao& s, bool) { r.AddContents(s.Controls("fdGR1")->Text); };
    // A backslash separates tree levels, so "B\L2" hangs L2 under B. The zone is read from the
    // group 1 header, which must already hold the current zone when this one is formatted.
    r.GroupHeader(2).Format = [&](Seccao& s, bool) {
        r.AddContents(r.GroupHeader(1).Controls("fdGR1")->Text + "\\" + s.Controls("fdGR2")->Text);
    };
    auto v1 = linhas("A", "L1", 2);
    // L1 appears under both zones, so entries have to be told apart by their whole path, not by
    // the last name.
    junta(v1, linhas("B", "L1", 2, 3));
    junta(v1, linhas("B", "L2", 2, 5));
    r.setDataRows(v1);
    VisorRelatorio v;
    v.resize(900, 700);
    v.show();
    v.setTOCVisible(true);
    EXPECT_TRUE(v.TOCVisible());
    v.setReport(&r);
    ASSERT_TRUE(esperaCarga(v));
    auto* arvore = v.findChild<QTreeWidget*>("arvConteudos");
    ASSERT_NE(arvore, nullptr);
    ASSERT_EQ(arvore->topLevelItemCount(), 2);
    QTreeWidgetItem* b = arvore->topLevelItem(1);
    EXPECT_EQ(b->text(0), "B");
    ASSERT_EQ(b->childCount(), 2);
    EXPECT_EQ(b->child(1)->text(0), "L2");
    QSignalSpy mudou(&v, &VisorRelatorio::PageChanged);
    // Emitting the tree's signal stands in for a mouse click. L2 is on zone B's page, so the
    // viewer goes from page 0 to 1 and signals once.
    emit arvore->itemClicked(b->child(1), 0);
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_EQ(mudou.count(), 1);
    v.setTOCVisible(false);
    EXPECT_FALSE(v.TOCVisible());
}

TEST(VisorRelatorio, ImprimirSemImpressoraDizPorqueNaoImprimiu) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 3));
    VisorRelatorio v;
    // The viewer is never shown here; processing events is enough to finish the load.
    v.setReport(&r);
    ASSERT_TRUE(esperaCarga(v));
    EXPECT_FALSE(v.PrintReport(false));
    EXPECT_TRUE(v.ErrorText().contains("impressora")) << v.ErrorText().toStdString();
}

}  // namespace
