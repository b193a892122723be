// The view manager: saves the current layout of a list grid as a new view of the window,
// rewrites the view the window shows, or deletes it, and then lists the owner's views in the
// window's view combo again. frmLayout is the older, plainer variant.
#pragma once

#include "views/VistasGuardadas.h"
#include "views/ComboVistas.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace views {

class ModeloGrelha;

class frm2004Layout : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Layout(QWidget* parent = nullptr);
    ~frm2004Layout() override;

    // Set by the caller before showing the dialog.
    QObject* Dono = nullptr;  // its property "BaseDados" names the database of the views
    ComboVistas* myObj = nullptr;
    ModeloGrelha* myGrelha = nullptr;
    QString LocalUser;
    bool AppStatus = false;  // the connection on the login's copy of the company string
    bool bFixa = false;      // the view's name is fixed to NomeVista
    QString NomeVista;

    qint32 myIdForm() const { return idForm_; }
    // Also resets Uso to 0.
    void setmyIdForm(qint32 valor);
    short Uso() const { return uso_; }
    void setUso(short valor) { uso_ = valor; }

    // Saves the grid's layout into the current view (novo False) or as a new view; false when
    // the current view is not the owner's (or the statement failed).
    bool GravaVista(bool novo);
    // Lists the owner's own views of the window and usage in the combo.
    void CarregaVistas();

    QLabel* lblTitulo;
    QLineEdit* txtVista;
    // "&Actualizar", "&Eliminar", "&Nova", "Cancelar".
    std::array<QPushButton*, 4> botao{};

protected:
    // The older dialog: 16-bit window numbers, no usage, owner object or fixed name.
    frm2004Layout(bool antigo, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void done(int r) override;

private:
    void constroi();
    void Load();
    void clicado(int indice);
    // The store follows the window, usage and owner set on the dialog.
    void acertaVistas();
    void falha(const std::exception& e);

    bool antigo_ = false;
    bool carregado_ = false;
    qint32 idForm_ = 0;
    short uso_ = 0;
    qint32 idActual_ = 0;
    VistasGuardadas vistas_;
};

class frmLayout : public frm2004Layout {
    Q_OBJECT
public:
    explicit frmLayout(QWidget* parent = nullptr) : frm2004Layout(true, parent) {}
    short myIdForm() const { return static_cast<short>(frm2004Layout::myIdForm()); }
    void setmyIdForm(short valor) { frm2004Layout::setmyIdForm(valor); }
};

}  // namespace views
