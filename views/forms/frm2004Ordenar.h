// The sort dialog of a list grid: four rows ("Ordenar por", then "Depois por") that show the
// grid's sort keys and replace them. frmOrdenar is the older, plainer variant.
#pragma once

#include "views/forms/QuatroChaves.h"

namespace views {

class ColeccaoChaves;

class frm2004Ordenar : public QuatroChaves {
    Q_OBJECT
public:
    explicit frm2004Ordenar(QWidget* parent = nullptr);

    // Set by the caller before showing the dialog: the grid's sort keys.
    ColeccaoChaves* mySort = nullptr;

    // The lists, then (this dialog only) up to four of the grid's sort keys.
    void Load() override;
    // "&Aplicar": the sort keys become the rows' keys.
    void Aplicar();
    // "Limpar" (and Esc): every row on "(Nenhum)"; the dialog stays open.
    void Limpar();

protected:
    frm2004Ordenar(bool antigo, QWidget* parent);
    bool Qualifica(const ColunaGrelha& coluna) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool antigo_;
};

// The older sort dialog: two buttons (Esc cancels), editable lists, rows not preloaded, and the
// help file left as it is.
class frmOrdenar : public frm2004Ordenar {
    Q_OBJECT
public:
    explicit frmOrdenar(QWidget* parent = nullptr) : frm2004Ordenar(true, parent) {}
};

}  // namespace views
