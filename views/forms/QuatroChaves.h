// What the sort and group dialogs of a list grid share: a title band, four rows (a column list
// and "Ascendente"/"Descendente"), the column lists in the grid's display order, and the
// reading of the rows back into keys.
#pragma once

#include "views/LayoutGrelha.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace views {

class QuatroChaves : public QDialog {
    Q_OBJECT
public:
    // The entry of a list that takes its row out.
    static const QString Nenhum;

    // Set by the caller before showing the dialog: the grid's columns.
    ColunasGrelha* grid = nullptr;
    // True after "&Aplicar", False after "Cancelar".
    bool Ok = false;

    QLabel* lblTitulo = nullptr;
    // The band behind the title: a frame, so that it is as high as the title its layout holds.
    QFrame* lblFaixa = nullptr;
    std::array<QGroupBox*, 4> Frame{};
    std::array<QComboBox*, 4> cbField{};
    // Row r: 2r "Ascendente", 2r+1 "Descendente".
    std::array<QRadioButton*, 8> OptOrd{};
    // 0 "&Aplicar", 1 "Cancelar", 2 "Limpar" (where the dialog has it).
    std::array<QPushButton*, 3> botao{};

    // Fills the lists from the grid and sets every row on "(Nenhum)" and "Ascendente"; shown the
    // first time, the dialog does it itself.
    virtual void Load();
    // "Cancelar" (and the close box): nothing changes, Ok is False.
    void Cancelar() { reject(); }
    void reject() override;

protected:
    // The column lists are drop-down lists (editable combo boxes when listaEditavel: only a
    // choice from the list counts); the first frame is titled primeiro, the others "Depois por".
    QuatroChaves(const QString& primeiro, bool listaEditavel, bool comLimpar, QWidget* parent);
    void showEvent(QShowEvent* e) override;

    // Whether a column is offered in the lists.
    virtual bool Qualifica(const ColunaGrelha& coluna) const = 0;
    // The keys the rows name, in row order, positions without gaps: the first column in index
    // order whose caption equals the row's text exactly; a row on "(Nenhum)", or on a text no
    // column has, is left out.
    ChavesGrelha Chaves() const;
    // The list entry of a row that counts (0 "(Nenhum)", -1 nothing from the list).
    int Escolha(int linha) const;
    // Selects a caption in a row (exact, letter case included); false when the list lacks it.
    bool Selecciona(int linha, const QString& legenda);
    void Ordem(int linha, int ordem);

    QHBoxLayout* botoes_ = nullptr;

private:
    bool carregado_ = false;
};

}  // namespace views
