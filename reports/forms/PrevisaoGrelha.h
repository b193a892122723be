// The preview control of a list grid's own printout: the report viewer showing the grid's pages,
// with its tool bar ("&Configurar Página", "&Imprimir", the page box, "&Fechar"). The window that
// holds it hears of the tool bar's commands: before the page set-up and before printing it may
// write the grid's print settings again; the close command is the window's to carry out.
#pragma once

#include "reports/Impressora.h"
#include "reports/forms/VisorRelatorio.h"
#include "views/forms/GrelhaLista.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QPrinter;
class QToolBar;

namespace reports::forms {

class PrevisaoGrelha : public QWidget, public views::ControloPrevisao {
    Q_OBJECT
public:
    explicit PrevisaoGrelha(QWidget* parent = nullptr);
    ~PrevisaoGrelha() override;

    // The pages shown: the viewer keeps the painted form of only the pages around the one shown.
    void MostraPaginas(const Paginas& paginas, views::GrelhaLista* grelha) override;
    VisorRelatorio* Visor;
    QToolBar* Barra;
    QLineEdit* NumPag;
    QLineEdit* PagDe;
    QLineEdit* MaxPag;
    QAction* Botao(const QString& chave) const;  // "CONFIGURAR", "IMPRIMIR", "FECHAR"

    // The printer the pages print on: the system's default printer, or the A4 page standing in
    // for it (printing then says no printer exists); an output file makes it a PDF printer.
    Impressora Printer;

    // The page set-up dialog over a printer set up as the control's: false when cancelled. A
    // QPageSetupDialog unless replaced.
    std::function<bool(QPrinter& impressora)> DialogoPagina;

    // The tool bar's commands.
    // The page set-up: the printer, paper and orientation chosen become the control's printer;
    // then the window is told (it writes the grid's print settings from that printer) and the
    // pages are made again from the grid.
    void Configurar();
    // Prints through the print dialog: after the window was told, the pages are made again from
    // the grid's settings as they are then (and shown). A failure is shown in the error window.
    bool Imprimir();

signals:
    // The page set-up or printing is about to run.
    void Notificacao();
    // The close command.
    void Fechar();

private:
    void mostraPagina();
    QPointer<views::GrelhaLista> grelha_;
};

}  // namespace reports::forms
