// The older preview of a report: the viewer (kept between the toolbar and the bottom edge by the
// layout) with a toolbar (contents, printing, printer set-up,
// zoom, paging, export, exit), a zoom list and a page box. It exports by itself, through the
// save dialog, to a spreadsheet, HTML, PDF or rich-text file. It owns the report it runs.
#pragma once

#include "reports/forms/VisorRelatorio.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolBar;

namespace reports::forms {

class frmArPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int Largura = 8670;  // twips
    static constexpr int Altura = 7065;
    static constexpr int AlturaBarra = 630;

    explicit frmArPreview(QWidget* parent = nullptr);
    ~frmArPreview() override;

    // The viewer takes the report at zoom 75, then "Larg.Página" is applied as a click on the
    // zoom list does; the caption becomes the report's.
    void RunReport(std::unique_ptr<Relatorio> rpt);

    QToolBar* Toolbar1;
    QComboBox* ListZoom;
    QLineEdit* NumPag;
    QLineEdit* PagDe;
    QLineEdit* MaxPag;
    VisorRelatorio* arv;
    QMenu* MenuExport;
    QAction* Botao(const QString& chave) const { return botoes_.value(chave); }
    QAction* EntradaExport(const QString& chave) const { return entradas_.value(chave); }

    // The handlers, as the controls call them.
    void ListZoom_Aplica();
    void SeleccionaZoom(int posicao);
    void NumPag_Validate();
    void Toolbar1_ButtonClick(const QString& chave);
    // An entry of the export menu: the save dialog, then the kind's filter over the viewer's
    // pages (or the report's when the viewer holds none). A cancelled dialog does nothing; a
    // file that cannot be written is reported in the error window.
    void Toolbar1_ButtonMenuClick(const QString& chave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraPaginaActual();

    std::unique_ptr<Relatorio> relatorio_;
    QHash<QString, QAction*> botoes_;
    QHash<QString, QAction*> entradas_;
};

}  // namespace reports::forms
