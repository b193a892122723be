// The group dialog of a list grid.
#include "views/forms/frmAgrupar.h"

#include "views/ModeloGrelha.h"

#include <QLabel>
#include <QPushButton>

namespace views {

// Specialises the four-row key dialog for grouping: the constructor sets its texts and wires the
// first button to Aplicar, which passes the chosen rows to the grid's group levels in one call.
frmAgrupar::frmAgrupar(QWidget* parent) : QuatroChaves(QStringLiteral("Agrupar por"), true, false, parent) {
    setObjectName(QStringLiteral("frmAgrupar"));
    setWindowTitle(QStringLiteral("Agrupar Colunas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    lblTitulo->setText(QStringLiteral("Agrupar Colunas"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblFaixa->setStyleSheet(QStringLiteral("QFrame#lblFaixa { background-color: palette(highlight); }"
                                           "QLabel#lblTitulo { color: palette(highlighted-text); font-size: 16pt; font-weight: bold; }"));
    connect(botao[0], &QPushButton::clicked, this, &frmAgrupar::Aplicar);
}

// A column of width 0 or with a caption of only spaces does not qualify, as trimming leaves that
// caption empty.
bool frmAgrupar::Qualifica(const ColunaGrelha& coluna) const { return coluna.Width > 0 && !coluna.Caption.trimmed().isEmpty(); }

void frmAgrupar::Aplicar() {
    // One change of the collection: the grid regroups its rows once.
    if (myGroup) myGroup->Replace(Chaves());
    // Set even when myGroup is null and nothing was replaced, and before accept() so that it
    // already holds when the dialog closes.
    Ok = true;
    accept();
}

}  // namespace views
