// The preview of a listing: a child window of the main window with the report viewer, a toolbar
// (contents, printing, printer set-up, zoom, paging, export, help, exit), a zoom list, a page box
// and a status bar of key hints. It owns the report it runs.
#pragma once

#include "reports/forms/VisorRelatorio.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace reports::forms {

// What the preview hands to the export window: the viewer whose pages are exported, whether the
// file goes straight to the mail, the recipient, the file's name, the page shown and the kind of
// file ("EXCEL", "HTML", "PDF", "RTF", "TXT", "TXT2").
struct PedidoExportacao {
    VisorRelatorio* Folhas = nullptr;
    bool Directo = false;
    QString MailAdress;
    QString NomeFicheiro;
    int PagActual = 0;
    QString TipoExport;
};
// The export window, shown modal over the main window: it returns when the window has closed.
// The program installs it; without one the preview says the function is not available.
using JanelaExportacao = std::function<void(const PedidoExportacao&)>;
void setJanelaExportacao(JanelaExportacao janela);

class frm2004ArPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr long TopicoAjuda = 10008;
    static constexpr int LarguraMinima = 10200;  // twips
    static constexpr int AlturaMinima = 6000;

    explicit frm2004ArPreview(QWidget* parent = nullptr);
    ~frm2004ArPreview() override;

    // A new preview in the main window's area (a free window when there is none), running the
    // report, shown without waiting. The window owns the report and is deleted when closed.
    static frm2004ArPreview* Mostra(std::unique_ptr<Relatorio> rpt);

    // The viewer takes the report (its pages are made while the window is shown) at zoom 75, then
    // the zoom list's "Larg.Página" is applied as a click does; the caption becomes the report's.
    void RunReport(std::unique_ptr<Relatorio> rpt);
    Relatorio* Report() const { return relatorio_.get(); }

    bool UsoMail = false;
    QString MailAdress;
    QString Ficheiro;
    // Kept only: nothing in the window reads them.
    bool WritePDF() const { return writePdf_; }
    void setWritePDF(bool v) { writePdf_ = v; }
    QString FilePDF() const { return filePdf_; }
    void setFilePDF(const QString& v) { filePdf_ = v; }

    QToolBar* Toolbar1;
    QComboBox* ListZoom;
    QLineEdit* NumPag;
    QLineEdit* PagDe;
    QLineEdit* MaxPag;
    VisorRelatorio* arv;
    QStatusBar* StBarView;
    QVector<QLabel*> Panels;
    QMenu* MenuExport;
    // The toolbar's buttons and placeholders, and the export menu's entries, by key.
    QAction* Botao(const QString& chave) const { return botoes_.value(chave); }
    QAction* EntradaExport(const QString& chave) const { return entradas_.value(chave); }

    // The zoom a text of the list gives: -2 and -1 for the two fitted entries (as written), else
    // the digits among its first three characters, and 10 for 10 or less or above 800.
    static int ZoomDoTexto(const QString& texto);
    // The page a typed text gives: its leading number, rounded down; 1 when 0 or less or above
    // the page count.
    static int PaginaDoTexto(const QString& texto, int paginas);
    // A tool bar entry holding controls side by side (the zoom list; the page number "de" count),
    // shared by the older preview window.
    static QAction* AcaoDeControlos(QToolBar* barra, std::initializer_list<QWidget*> controlos);

    // The handlers, as the controls call them.
    void ListZoom_Aplica();
    void SeleccionaZoom(int posicao);
    void NumPag_Validate();
    void Toolbar1_ButtonClick(const QString& chave);
    void Toolbar1_ButtonMenuClick(const QString& chave);
    void ImprimirRelatorio();
    void ExportarPrevisao(const QString& tipo, bool directo);
    // Sizes and places the window; with centrar it takes exactly the minimum size, centred in
    // the main window's area.
    void AjustaJanela(bool centrar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AjustaBarra();
    void CarregaImagens();
    void Form_Activate();
    void arv_LoadCompleted();
    void arv_PageChanged(int pagina);
    void mostraPaginaActual();
    void mostraZoom();
    void falhaImpressao();
    bool teclaDaJanela(int tecla, Qt::KeyboardModifiers modificadores);
    QWidget* Janela();

    std::unique_ptr<Relatorio> relatorio_;
    QHash<QString, QAction*> botoes_;
    QHash<QString, QAction*> entradas_;
    bool writePdf_ = false;
    QString filePdf_;
    bool mostrada_ = false;
};

}  // namespace reports::forms
