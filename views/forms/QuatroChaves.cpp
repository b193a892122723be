// The rows shared by the sort and group dialogs of a list grid.
#include "views/forms/QuatroChaves.h"

#include "shell/forms/EnterComoTab.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace views {

// Builds a dialog of four rows, each pairing a column list with an order, and turns the rows into
// sort or group keys. The caller sets grid, then Load fills the lists with the captions that the
// derived class admits through Qualifica. Derived classes preset rows with Selecciona and Ordem
// and read them back with Chaves. Entry 0 of the lists is this text, which is why Escolha
// returning 0 means an unused row.
const QString QuatroChaves::Nenhum = QStringLiteral("(Nenhum)");

QuatroChaves::QuatroChaves(const QString& primeiro, bool listaEditavel, bool comLimpar, QWidget* parent) : QDialog(parent) {
    setModal(true);
    lblFaixa = new QFrame(this);
    lblFaixa->setObjectName(QStringLiteral("lblFaixa"));
    lblFaixa->setAutoFillBackground(true);
    lblTitulo = new QLabel(lblFaixa);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    auto* faixa = new QHBoxLayout(lblFaixa);
    faixa->addWidget(lblTitulo);

    auto* linhas = new QVBoxLayout;
    for (int r = 0; r < 4; ++r) {
        Frame[r] = new QGroupBox(r == 0 ? primeiro : QStringLiteral("Depois por"), this);
        Frame[r]->setObjectName(QStringLiteral("Frame%1").arg(r));
        QFont negrito = Frame[r]->font();
        negrito.setBold(true);
        Frame[r]->setFont(negrito);
        cbField[r] = new QComboBox(Frame[r]);
        cbField[r]->setObjectName(QStringLiteral("cbField%1").arg(r));
        cbField[r]->setEditable(listaEditavel);
        // Without this, pressing Enter on typed text would add it to the list, and Escolha would
        // then count it as a real entry.
        if (listaEditavel) cbField[r]->setInsertPolicy(QComboBox::NoInsert);
        cbField[r]->setMinimumContentsLength(24);
        auto* linha = new QHBoxLayout(Frame[r]);
        linha->addWidget(cbField[r], 1);
        for (int k = 0; k < 2; ++k) {
            // A reference into the flat array, so the assignment below fills the slot: row 2 has
            // its buttons at 4 and 5.
            QRadioButton*& o = OptOrd[static_cast<size_t>(2 * r + k)];
            // Each row's buttons share its frame, so they exclude each other and nothing else.
            o = new QRadioButton(k == 0 ? QStringLiteral("Ascendente") : QStringLiteral("Descendente"), Frame[r]);
            o->setObjectName(QStringLiteral("OptOrd%1").arg(2 * r + k));
            QFont normal = o->font();
            normal.setBold(false);
            o->setFont(normal);
            linha->addWidget(o);
        }
        // The frame's bold font, meant for its title, is inherited by the widgets inside it, so
        // the list and the buttons are set back to normal weight.
        QFont normal = cbField[r]->font();
        normal.setBold(false);
        cbField[r]->setFont(normal);
        linhas->addWidget(Frame[r]);
    }

    botoes_ = new QHBoxLayout;
    botoes_->addStretch();
    const QString textos[] = {QStringLiteral("&Aplicar"), QStringLiteral("Cancelar"), QStringLiteral("Limpar")};
    // Indices in display order: Limpar, Aplicar, Cancelar. Without comLimpar, botao[2] stays null,
    // so code using it must test it, as the focus loop below does.
    for (int i : {2, 0, 1}) {
        if (i == 2 && !comLimpar) continue;
        botao[i] = new QPushButton(textos[i], this);
        botao[i]->setObjectName(QStringLiteral("botao%1").arg(i));
        // No default button: Enter moves the focus on.
        botao[i]->setAutoDefault(false);
        botao[i]->setDefault(false);
        botoes_->addWidget(botao[i]);
    }
    connect(botao[1], &QPushButton::clicked, this, &QuatroChaves::Cancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblFaixa);
    l->addLayout(linhas);
    l->addLayout(botoes_);
    l->setSizeConstraint(QLayout::SetFixedSize);
    // The focus walks each row (list, then its order), then the buttons.
    QWidget* anterior = nullptr;
    for (int r = 0; r < 4; ++r)
        for (QWidget* w : {static_cast<QWidget*>(cbField[r]), static_cast<QWidget*>(OptOrd[2 * r]), static_cast<QWidget*>(OptOrd[2 * r + 1])}) {
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
    for (int i : {2, 0, 1})
        if (botao[i]) {
            setTabOrder(anterior, botao[i]);
            anterior = botao[i];
        }
    new EnterComoTab(this);
}

// Qualifica is pure virtual here, so this cannot run from the constructor; it waits for the caller
// or the first showEvent. Setting carregado_ lets a caller load and preset the rows before showing
// the dialog without showEvent wiping them.
void QuatroChaves::Load() {
    carregado_ = true;
    for (QComboBox* c : cbField) {
        c->clear();
        c->addItem(Nenhum);
    }
    if (grid) {
        // The columns in display order; equal positions keep their index order.
        std::vector<const ColunaGrelha*> colunas;
        // The grid's columns count from 1, not 0.
        for (int i = 1; i <= grid->Count(); ++i) colunas.push_back(&grid->Item(i));
        std::stable_sort(colunas.begin(), colunas.end(),
                         [](const ColunaGrelha* a, const ColunaGrelha* b) { return a->ColPosition() < b->ColPosition(); });
        for (const ColunaGrelha* c : colunas)
            if (Qualifica(*c))
                for (QComboBox* lista : cbField) lista->addItem(c->Caption);
    }
    for (int r = 0; r < 4; ++r) {
        // Index 0 exists even without a grid, because the "(Nenhum)" entry is added before the
        // columns.
        cbField[r]->setCurrentIndex(0);
        OptOrd[static_cast<size_t>(2 * r)]->setChecked(true);
    }
}

void QuatroChaves::showEvent(QShowEvent* e) {
    if (!carregado_) Load();
    QDialog::showEvent(e);
}

void QuatroChaves::reject() {
    // QDialog also sends Escape and the close box through reject, so Ok is cleared on those ways
    // out as well as on the button.
    Ok = false;
    QDialog::reject();
}

int QuatroChaves::Escolha(int linha) const {
    const QComboBox* c = cbField[static_cast<size_t>(linha)];
    if (!c->isEditable()) return c->currentIndex();
    // An editable list counts only a text that is one of its entries.
    return c->findText(c->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool QuatroChaves::Selecciona(int linha, const QString& legenda) {
    QComboBox* c = cbField[static_cast<size_t>(linha)];
    const int i = c->findText(legenda, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return false;
    c->setCurrentIndex(i);
    return true;
}

// Only 1 selects "Ascendente"; other values select "Descendente". Row 2 with -1 ticks button 5.
void QuatroChaves::Ordem(int linha, int ordem) { OptOrd[static_cast<size_t>(2 * linha + (ordem == 1 ? 0 : 1))]->setChecked(true); }

ChavesGrelha QuatroChaves::Chaves() const {
    ChavesGrelha chaves;
    int posicao = 1;
    for (int r = 0; r < 4; ++r) {
        const int escolha = Escolha(r);
        // Skips both "(Nenhum)" (0) and typed text that is not in the list (-1) without using up a
        // position: with rows 0 and 2 filled and row 1 on "(Nenhum)", the keys get positions 1 and
        // 2.
        if (escolha <= 0) continue;
        const QString texto = cbField[static_cast<size_t>(r)]->itemText(escolha);
        int indice = 0;
        // The test on indice ends the search at the first match. With no grid the loop does not
        // run, indice stays 0 and the row yields no key.
        for (int i = 1; grid && i <= grid->Count() && indice == 0; ++i)
            if (grid->Item(i).Caption == texto) indice = i;
        const int ordem = OptOrd[static_cast<size_t>(2 * r)]->isChecked() ? 1 : -1;
        // A key whose column is gone is left out; the positions still count it, and a position
        // past the end appends.
        if (indice > 0) chaves.Add(indice, ordem, posicao);
        ++posicao;
    }
    return chaves;
}

}  // namespace views
