// The sort dialog of a list grid.
#include "views/forms/frm2004Ordenar.h"

#include "shell/Globais.h"
#include "views/ModeloGrelha.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace views {

frm2004Ordenar::frm2004Ordenar(QWidget* parent) : frm2004Ordenar(false, parent) {}

frm2004Ordenar::frm2004Ordenar(bool antigo, QWidget* parent)
    : QuatroChaves(QStringLiteral("Ordenar por"), antigo, !antigo, parent), antigo_(antigo) {
    setObjectName(antigo ? QStringLiteral("frmOrdenar") : QStringLiteral("frm2004Ordenar"));
    setWindowTitle(QStringLiteral("Ordenar Colunas"));
    if (antigo) {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::CustomizeWindowHint);
        lblTitulo->setText(QStringLiteral("Ordenar Colunas"));
        lblTitulo->setAlignment(Qt::AlignCenter);
        lblTitulo->setStyleSheet(QStringLiteral("QLabel { font-size: 14pt; font-weight: bold; }"));
    } else {
        setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::CustomizeWindowHint);
        lblTitulo->setText(QStringLiteral("Ordenação de Colunas na Grelha"));
        // The band in the colours of an active title bar, with the dialog's icon.
        lblFaixa->setStyleSheet(QStringLiteral("QFrame#lblFaixa { background-color: palette(highlight); }"
                                               "QLabel#lblTitulo { color: palette(highlighted-text); font-weight: bold; }"));
        auto* icone = new QLabel(lblFaixa);
        icone->setObjectName(QStringLiteral("imgFaixa"));
        icone->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16));
        lblFaixa->layout()->addWidget(icone);
        connect(botao[2], &QPushButton::clicked, this, &frm2004Ordenar::Limpar);
    }
    connect(botao[0], &QPushButton::clicked, this, &frm2004Ordenar::Aplicar);
}

bool frm2004Ordenar::Qualifica(const ColunaGrelha& coluna) const { return coluna.Visible; }

void frm2004Ordenar::Load() {
    QuatroChaves::Load();
    if (antigo_ || !mySort || !grid) return;
    // The grid's first four keys; a key whose column is not listed (hidden) leaves its row on
    // "(Nenhum)" with its order set all the same.
    for (int i = 1; i <= std::min(mySort->Count(), 4); ++i) {
        const ChaveGrelha& k = mySort->Item(i);
        if (k.ColIndex >= 1 && k.ColIndex <= grid->Count()) Selecciona(i - 1, grid->Item(k.ColIndex).Caption);
        Ordem(i - 1, k.SortOrder == 1 ? 1 : -1);
    }
}

void frm2004Ordenar::Aplicar() {
    // One change of the collection: the grid sorts its rows once.
    if (mySort) mySort->Replace(Chaves());
    Ok = true;
    accept();
}

void frm2004Ordenar::Limpar() {
    for (QComboBox* c : cbField) c->setCurrentIndex(0);
}

void frm2004Ordenar::keyPressEvent(QKeyEvent* e) {
    // Esc is the "Limpar" button's here.
    if (!antigo_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        botao[2]->click();
        return;
    }
    QuatroChaves::keyPressEvent(e);
}

void frm2004Ordenar::changeEvent(QEvent* e) {
    if (!antigo_ && e->type() == QEvent::ActivationChange && isActiveWindow()) Globais::AjudaActual = Globais::AjudaGeral;
    QuatroChaves::changeEvent(e);
}

}  // namespace views
