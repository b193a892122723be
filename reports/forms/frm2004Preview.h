// The print preview of a list grid as the grid itself prints it: the grid's pages in a preview
// control (page set-up, printing, closing), and below it a two-line title, the emission date and
// three print options that "&Pré-Visualizar Configuração" applies to the grid before rendering
// again. A child window of the main window, maximised when it opens. The grid gets back, when the
// window closes, the settings the window let the user change and the header text it overwrote.
#pragma once

#include "reports/forms/PrevisaoGrelha.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace views {
class GrelhaLista;
}

namespace reports::forms {

class frm2004Preview : public QWidget {
    Q_OBJECT
public:
    static constexpr int AlturaQuadro = 1575;  // twips, the options' frame at the bottom

    explicit frm2004Preview(QWidget* parent = nullptr);
    ~frm2004Preview() override;

    // The grid to preview: set it before the window is shown. A window shown without one opens
    // nothing and says so in the error window.
    QPointer<views::GrelhaLista> Obj;

    // A new window over the grid in the main window's area (a free window when there is none),
    // maximised and shown without waiting; it is deleted when closed. Without a grid: nothing
    // opens, the error window says so, and the answer is nullptr.
    static frm2004Preview* Mostra(views::GrelhaLista* grelha);

    PrevisaoGrelha* grPrev;
    QFrame* frForm;
    QLabel* lbTitulo;
    std::array<QLineEdit*, 2> TxtTitulo;
    QLabel* lbEmissao;
    QDateEdit* DTEmi;
    QCheckBox* FitPag;
    QCheckBox* RepeatHeaders;
    QCheckBox* GridLines;
    QPushButton* btRever;

    // What the window does, as its events call it.
    // Keeps the grid's settings, fills the title, date and options from them, writes the print
    // settings and renders. False (with the error window) when no grid was given.
    bool Form_Load();
    // Writes the grid's print settings from the window (title, printer's page, the user's
    // margins, company, application, emission date); the apply button is disabled afterwards.
    void ConfiguraImpressao();
    // The title, the date or an option changed: the apply button is enabled.
    void MarcaAlteracao();
    // The three options into the grid: a cleared box takes the grid lines away; a checked box
    // leaves the grid's own style, or gives it back when the lines had been taken away.
    void AplicaOpcoes();
    void btRever_Click();
    // The preview above the options' frame; in the normal state the window centred in the main
    // window's area.
    void Form_Resize();
    // Gives the grid back what the window changed of its own settings.
    void Form_Unload();
    void Form_Activate();

    // The error text when a window is shown without a grid.
    static QString TextoSemGrelha();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Janela();
    void colocaControlos();

    // The grid's settings as the window found them.
    struct Guardado {
        int GridLines = 0;
        QString Tag;
        bool RepeatHeaders = false;
        bool FitColumns = false;
        QString HeaderString1;
        QString HeaderString2;
    };
    std::optional<Guardado> guardado_;
    bool mostrada_ = false;
};

}  // namespace reports::forms
