// The report viewer: the pages of a report (made while it is shown) in a print preview, zoomed
// and paged, with the table of contents as a tree beside them; printing and printer set-up.
// Only the pages around the current one are handed to the preview, so a long report never has
// every page painted in memory.
#pragma once

#include "reports/Pagina.h"

#include <QWidget>

class QPrintPreviewWidget;
class QPrinter;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace reports {

class Relatorio;

namespace forms {

// Installs the print dialog that reports show before printing with a prompt (printer, copies
// and the pages from..to); the viewer installs it when it is created.
void InstalaDialogoImpressao();

class VisorRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit VisorRelatorio(QWidget* parent = nullptr);
    ~VisorRelatorio() override;

    // The report shown (not owned; it must outlive the viewer or be replaced first). Its pages
    // are made here, a few rows at a time between events, the first pages shown at once.
    void setReport(Relatorio* relatorio);
    Relatorio* Report() const { return relatorio_; }
    // Pages to show without a report (a copy of chosen pages); replaced by setReport.
    void setPages(const Paginas& paginas);
    // The pages shown: the report's, as far as made, or those given.
    const Paginas& Pages() const;
    bool Loading() const { return carregando_; }

    // A percentage (10..800), or -1 to fit the page's width, -2 to fit the whole page.
    int Zoom() const { return zoom_; }
    void setZoom(int zoom);

    // The page shown, counted from 0; a page beyond the ends goes to that end.
    int CurrentPage() const { return actual_; }
    void setCurrentPage(int pagina);

    // The preview windows' zoom and page keys ("ZOOM-", "ZOOM+" by 10 within 10..800,
    // "FIRSTPAGE", "PREVIEWPAGE", "NEXTPAGE", "LASTPAGE"): true when the key was one of them.
    bool TeclaNavegacao(const QString& chave);

    bool TOCVisible() const;
    void setTOCVisible(bool visivel);

    // Prints: through the report's own printing when there is one (prompt shows the print dialog
    // first), else the pages shown through the print dialog. False when it failed (ErrorText
    // says why) or the dialog was cancelled (ErrorText empty).
    bool PrintReport(bool prompt);
    QString ErrorText() const { return erro_; }
    // The printer set-up dialog; the printer chosen prints the report's pages.
    void PrinterSetup();

    // The pages the preview holds painted at this moment (the window around the current page).
    int PaginasEmCache() const;
    static constexpr int JanelaPaginas = 5;

signals:
    void LoadCompleted();
    void PageChanged(int pagina);

private:
    void passo();
    void terminouCarga();
    void preencheConteudos();
    void pintaJanela(QPrinter* impressora);
    void mostraJanela(bool forcar);
    void previsaoMudou();
    void aplicaZoom();

    Relatorio* relatorio_ = nullptr;
    Paginas paginas_;
    bool carregando_ = false;
    int zoom_ = 100;
    int actual_ = 0;
    int inicioJanela_ = 0;  // the first page handed to the preview
    int paginasJanela_ = 0; // how many were handed
    bool aMostrar_ = false;
    QString erro_;
    QSplitter* divisor_;
    QTreeWidget* arvore_;
    QPrintPreviewWidget* previsao_;
    QPrinter* impressora_;
    QTimer* temporizador_;
};

}  // namespace forms
}  // namespace reports
