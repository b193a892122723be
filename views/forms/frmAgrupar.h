// The group dialog of a list grid: four rows ("Agrupar por", then "Depois por") that replace
// the grid's group levels.
#pragma once

#include "views/forms/QuatroChaves.h"

namespace views {

class ColeccaoChaves;

class frmAgrupar : public QuatroChaves {
    Q_OBJECT
public:
    explicit frmAgrupar(QWidget* parent = nullptr);

    // Set by the caller before showing the dialog: the grid's group levels.
    ColeccaoChaves* myGroup = nullptr;
    // Read by the caller after "&Aplicar" (close every group when True, open them otherwise);
    // nothing in the dialog sets it.
    bool Grupos = false;

    // "&Aplicar": the group levels become the rows' levels.
    void Aplicar();

protected:
    bool Qualifica(const ColunaGrelha& coluna) const override;
};

}  // namespace views
