// The report viewer.
#include "reports/forms/VisorRelatorio.h"

#include "reports/Impressora.h"
#include "reports/Pintura.h"
#include "reports/Relatorio.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace reports::forms {

namespace {
// Rows made between two events while a report loads: the window stays responsive.
constexpr int LinhasPorPasso = 200;
}  // namespace

// A dialog that is already installed is kept, so creating further viewers does not replace it.
void InstalaDialogoImpressao() {
    if (dialogoImpressao()) return;
    // The page limits are counted from 1 and are written only when the user picks a page range.
    // For any other choice the caller's starting values stand, so they must already cover all the
    // pages.
    setDialogoImpressao([](QPrinter& impressora, int paginas, int& de, int& ate) {
        QPrintDialog dialogo(&impressora, QApplication::activeWindow());
        dialogo.setWindowTitle(QStringLiteral("Imprimir"));
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
        dialogo.setMinMax(1, paginas);
        dialogo.setFromTo(1, paginas);
        if (dialogo.exec() != QDialog::Accepted) return false;
        if (dialogo.printRange() == QAbstractPrintDialog::PageRange) {
            // The range is cut to the pages that exist: 3 to 99 in a report of 10 pages becomes 3
            // to 10.
            de = std::max(1, dialogo.fromPage());
            ate = std::min(paginas, dialogo.toPage());
        }
        return true;
    });
}

VisorRelatorio::VisorRelatorio(QWidget* parent) : QWidget(parent) {
    InstalaDialogoImpressao();
    // This printer only serves the preview. PDF output needs no installed printer, and full-page
    // mode puts the origin at the sheet's corner, so the width and height used in pintaJanela
    // cover the whole sheet. It must exist before the preview widget, which keeps the pointer
    // without owning it.
    impressora_ = new QPrinter(QPrinter::ScreenResolution);
    impressora_->setOutputFormat(QPrinter::PdfFormat);
    impressora_->setFullPage(true);

    divisor_ = new QSplitter(Qt::Horizontal, this);
    arvore_ = new QTreeWidget(divisor_);
    arvore_->setObjectName(QStringLiteral("arvConteudos"));
    arvore_->setHeaderHidden(true);
    arvore_->setVisible(false);
    previsao_ = new QPrintPreviewWidget(impressora_, divisor_);
    previsao_->setObjectName(QStringLiteral("previsao"));
    previsao_->setViewMode(QPrintPreviewWidget::SinglePageView);
    divisor_->addWidget(arvore_);
    divisor_->addWidget(previsao_);
    divisor_->setStretchFactor(0, 0);
    divisor_->setStretchFactor(1, 1);
    divisor_->setSizes({2200 / 15, 8000 / 15});
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(divisor_);

    temporizador_ = new QTimer(this);
    // With an interval of 0 the timer fires each time the event loop has dealt with its pending
    // events, so each passo runs between the user's actions.
    temporizador_->setInterval(0);
    connect(temporizador_, &QTimer::timeout, this, &VisorRelatorio::passo);
    connect(previsao_, &QPrintPreviewWidget::paintRequested, this, &VisorRelatorio::pintaJanela);
    connect(previsao_, &QPrintPreviewWidget::previewChanged, this, &VisorRelatorio::previsaoMudou);
    // The page number was stored in the item by preencheConteudos; setCurrentPage limits it to the
    // pages made so far.
    connect(arvore_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item) setCurrentPage(item->data(0, Qt::UserRole).toInt());
    });
    aplicaZoom();
}

// The preview holds a pointer to the printer, so it is deleted first. Left to Qt's deletion of
// children, which runs after this body, it would outlive the printer.
VisorRelatorio::~VisorRelatorio() {
    temporizador_->stop();
    delete previsao_;
    delete impressora_;
}

const Paginas& VisorRelatorio::Pages() const { return relatorio_ ? relatorio_->Pages : paginas_; }

// The timer stops before anything is reset, so no step can run between the old report and the new
// one. A null report just empties the viewer.
void VisorRelatorio::setReport(Relatorio* relatorio) {
    temporizador_->stop();
    relatorio_ = relatorio;
    paginas_.Clear();
    arvore_->clear();
    erro_.clear();
    actual_ = 0;
    carregando_ = false;
    if (!relatorio_) {
        mostraJanela(true);
        return;
    }
    carregando_ = true;
    // A report that fails to start, or has nothing left to run after Start, ends its loading here.
    // LoadCompleted is then emitted before setReport returns, so listeners must be connected
    // beforehand.
    if (!relatorio_->Start() || !relatorio_->Running()) {
        terminouCarga();
        return;
    }
    // The window is reset before the first step, so no page of the former report stays on view
    // while the new one is being made.
    mostraJanela(true);
    temporizador_->start();
}

// Leaves report mode: with relatorio_ null, Pages() gives the copy held here. Nothing is loaded,
// so LoadCompleted is not emitted.
void VisorRelatorio::setPages(const Paginas& paginas) {
    temporizador_->stop();
    relatorio_ = nullptr;
    carregando_ = false;
    paginas_ = paginas;
    arvore_->clear();
    actual_ = 0;
    mostraJanela(true);
}

// One slice of the loading, run by the timer. It ends through terminouCarga when Step says there
// is no more to do.
void VisorRelatorio::passo() {
    if (!relatorio_) {
        temporizador_->stop();
        return;
    }
    const bool mais = relatorio_->Step(LinhasPorPasso);
    if (!mais) {
        terminouCarga();
        return;
    }
    // New pages enter the preview while its window is not yet full.
    if (paginasJanela_ < JanelaPaginas && Pages().Count() > inicioJanela_ + paginasJanela_) mostraJanela(true);
}

// The error text and the contents tree are filled in before the signal, so a listener to
// LoadCompleted can already read both.
void VisorRelatorio::terminouCarga() {
    temporizador_->stop();
    carregando_ = false;
    if (relatorio_) erro_ = relatorio_->ErrorText;
    preencheConteudos();
    // The page count is known now: "n of N" is painted again.
    mostraJanela(true);
    emit LoadCompleted();
}

// Each entry is a path of level names, followed from the root; a level is reused when a sibling
// has the same text, else created. Entries A/B on page 2 and A/C on page 5 give one node A with
// children B and C.
void VisorRelatorio::preencheConteudos() {
    arvore_->clear();
    if (!relatorio_) return;
    for (const EntradaConteudo& e : relatorio_->TOC.Entradas()) {
        QTreeWidgetItem* pai = nullptr;
        for (const QString& nivel : e.Niveis()) {
            QTreeWidgetItem* encontrado = nullptr;
            const int filhos = pai ? pai->childCount() : arvore_->topLevelItemCount();
            for (int i = 0; i < filhos && !encontrado; ++i) {
                QTreeWidgetItem* f = pai ? pai->child(i) : arvore_->topLevelItem(i);
                if (f->text(0) == nivel) encontrado = f;
            }
            if (!encontrado) {
                encontrado = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore_);
                encontrado->setText(0, nivel);
                // Set only on creation, so a shared level keeps the page of the first entry that
                // named it: A in the example above goes to page 2.
                encontrado->setData(0, Qt::UserRole, e.Page);
            }
            pai = encontrado;
        }
    }
}

// Runs when the preview asks for its pages, as after updatePreview in mostraJanela. It reads the
// window's start and length, so those must be set before the preview is refreshed.
void VisorRelatorio::pintaJanela(QPrinter* impressora) {
    const Paginas& paginas = Pages();
    if (paginasJanela_ <= 0) return;
    QPainter p;
    for (int n = 0; n < paginasJanela_; ++n) {
        const PaginaPtr pg = paginas.Item(inicioJanela_ + n);
        if (!pg) break;
        if (n == 0) {
            // The preview's pages take the first one's sheet: a printer keeps it while painting.
            impressora->setPageLayout(LayoutPagina(*pg));
            if (!p.begin(impressora)) return;
        } else {
            // Called only between pages; before the first one it would leave a blank sheet.
            impressora->newPage();
        }
        PintaPagina(p, *pg, QRectF(0, 0, impressora->width(), impressora->height()));
    }
    p.end();
}

// Chooses which pages the preview holds and which of them is in view. The starting choice puts the
// current page in the middle: page 10 of 20 gives pages 8 to 12, and page 19 gives 15 to 19. With
// fewer than five pages the window starts at 0 and holds them all. With forcar this choice is used
// and the preview is painted again, even if the window is the same.
void VisorRelatorio::mostraJanela(bool forcar) {
    const int total = Pages().Count();
    int inicio = std::clamp(actual_ - JanelaPaginas / 2, 0, std::max(0, total - JanelaPaginas));
    int quantas = std::min(JanelaPaginas, total - inicio);
    if (!forcar && paginasJanela_ == std::min(JanelaPaginas, total) && paginasJanela_ > 0) {
        // A full window is kept while the page shown is inside it and not on an edge with pages
        // beyond: its pages stay painted. Reaching an edge moves the window on ahead of the page,
        // so paging on one page at a time paints a new window only every few pages.
        const int fim = inicioJanela_ + paginasJanela_ - 1;
        const bool bordaAntes = actual_ == inicioJanela_ && inicioJanela_ > 0;
        const bool bordaDepois = actual_ == fim && fim < total - 1;
        if (actual_ >= inicioJanela_ && actual_ <= fim && !bordaAntes && !bordaDepois) {
            inicio = inicioJanela_;
        } else if (bordaDepois) {
            // Moving forward, one page is kept before the current one. With pages 0 to 4 of 20 in
            // the window, reaching page 4 gives the window 3 to 7.
            inicio = std::clamp(actual_ - 1, 0, std::max(0, total - JanelaPaginas));
        } else if (bordaAntes) {
            // Moving back, one page is kept after the current one: with 8 to 12 in the window,
            // reaching page 8 gives 5 to 9. A jump outside the window takes neither branch and
            // keeps the centred start.
            inicio = std::clamp(actual_ - (JanelaPaginas - 2), 0, std::max(0, total - JanelaPaginas));
        }
        quantas = std::min(JanelaPaginas, total - inicio);
    }
    if (forcar || inicio != inicioJanela_ || quantas != paginasJanela_) {
        inicioJanela_ = inicio;
        paginasJanela_ = quantas;
        // While this flag is set previsaoMudou ignores the preview's signals. Without it, the page
        // the preview reports during a refresh would be taken for the user's scrolling and
        // overwrite actual_.
        aMostrar_ = true;
        previsao_->updatePreview();
        aplicaZoom();
        aMostrar_ = false;
    }
    if (paginasJanela_ > 0) {
        aMostrar_ = true;
        // The preview counts from 1 inside its window: page 12 in a window starting at 10 is its
        // page 3.
        previsao_->setCurrentPage(actual_ - inicioJanela_ + 1);
        aMostrar_ = false;
    }
}

// The way back from the preview to the viewer: when the user scrolls, the preview's own page
// number is turned into a report page, the reverse of the sum in mostraJanela.
void VisorRelatorio::previsaoMudou() {
    if (aMostrar_ || paginasJanela_ <= 0) return;
    const int p = inicioJanela_ + previsao_->currentPage() - 1;
    // The preview signals other changes too, so an unchanged page is dropped here and PageChanged
    // is not repeated.
    if (p == actual_ || p < 0 || p >= Pages().Count()) return;
    actual_ = p;
    emit PageChanged(actual_);
    // Scrolled to an edge of the window: the window moves on around the new page.
    QTimer::singleShot(0, this, [this] { mostraJanela(false); });
}

// Zero and negative values other than the two fit codes are ignored and leave the zoom as it was.
void VisorRelatorio::setZoom(int zoom) {
    if (zoom != -1 && zoom != -2 && zoom <= 0) return;
    zoom_ = zoom;
    aplicaZoom();
}

// Also called after each refresh of the preview, so the chosen zoom or fit holds for the new
// pages. A percentage becomes a factor: 150 gives 1.5.
void VisorRelatorio::aplicaZoom() {
    if (zoom_ == -1) previsao_->fitToWidth();
    else if (zoom_ == -2) {
        // The preview widget fits a page in view only when the page is not wholly in view
        // already: from a small zoom (10 %) it would stay there. From a page larger than the
        // view, the fit always takes place.
        previsao_->setZoomFactor(8.0);
        previsao_->fitInView();
    }
    else previsao_->setZoomFactor(zoom_ / 100.0);
}

// The page keys rely on setCurrentPage to stay within the ends, so "NEXTPAGE" on the last page
// changes nothing but still counts as handled.
bool VisorRelatorio::TeclaNavegacao(const QString& chave) {
    if (chave == QLatin1String("ZOOM-")) setZoom(std::max(Zoom() - 10, 10));
    else if (chave == QLatin1String("ZOOM+")) setZoom(std::min(Zoom() + 10, 800));
    else if (chave == QLatin1String("FIRSTPAGE")) setCurrentPage(0);
    else if (chave == QLatin1String("PREVIEWPAGE")) setCurrentPage(CurrentPage() - 1);
    else if (chave == QLatin1String("NEXTPAGE")) setCurrentPage(CurrentPage() + 1);
    else if (chave == QLatin1String("LASTPAGE")) setCurrentPage(Pages().Count() - 1);
    else return false;
    return true;
}

// actual_ is set before mostraJanela, which places the window from it, and the signal comes last,
// when the page is already in view. Asking for the page already shown emits nothing.
void VisorRelatorio::setCurrentPage(int pagina) {
    const int total = Pages().Count();
    if (total == 0) return;
    pagina = std::clamp(pagina, 0, total - 1);
    const bool mudou = pagina != actual_;
    actual_ = pagina;
    mostraJanela(false);
    if (mudou) emit PageChanged(actual_);
}

// isHidden tells whether the tree itself was hidden; isVisible would also be false while the
// viewer is not yet on screen.
bool VisorRelatorio::TOCVisible() const { return !arvore_->isHidden(); }

void VisorRelatorio::setTOCVisible(bool visivel) { arvore_->setVisible(visivel); }

int VisorRelatorio::PaginasEmCache() const { return previsao_->pageCount(); }

// The error text is cleared first, so a false result with an empty text can mean a cancelled
// dialog.
bool VisorRelatorio::PrintReport(bool prompt) {
    erro_.clear();
    if (relatorio_) {
        const bool ok = relatorio_->PrintReport(prompt);
        if (!ok) erro_ = relatorio_->ErrorText;
        return ok;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        erro_ = TextoSemImpressora();
        return false;
    }
    QPrinter impressora(info, QPrinter::HighResolution);
    // The dialog counts pages from 1 and ImprimePaginas is given them from 0: choosing 2 to 4
    // passes 1 to 3.
    int de = 1, ate = paginas_.Count();
    if (prompt && dialogoImpressao() && !dialogoImpressao()(impressora, paginas_.Count(), de, ate)) return false;
    return ImprimePaginas(paginas_, impressora, erro_, de - 1, ate - 1);
}

// Works on a temporary printer that starts from the report's device, if it has one; on acceptance
// only the device name goes back to the report.
void VisorRelatorio::PrinterSetup() {
    QPrinter impressora(QPrinter::HighResolution);
    if (relatorio_ && !relatorio_->Printer.DeviceName.isEmpty()) impressora.setPrinterName(relatorio_->Printer.DeviceName);
    QPageSetupDialog dialogo(&impressora, this);
    if (dialogo.exec() != QDialog::Accepted || !relatorio_) return;
    if (!impressora.printerName().isEmpty()) relatorio_->Printer.DeviceName = impressora.printerName();
}

}  // namespace reports::forms
