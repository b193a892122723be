// The tab "&Outros" of the grid configuration dialog: the two print titles, the print options
// of the print-flags text, and the fonts, text colours, heights and visibility of the column
// headers and of the rows. The dialog hosts it, fills it when it opens and writes it on apply.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace views {

class ModeloGrelha;

// The font dialog: preset with a font and a text colour; true with the choice taken back, false
// (nothing changed) when the user cancels. Tests put one of their own in its place.
using DialogoFonte = std::function<bool(QFont& fonte, QColor& cor, QWidget* dono)>;
void setDialogoFonte(DialogoFonte dialogo);
// The program's own: Qt's font dialog of existing fonts with a text colour beside it.
bool EscolheFonte(QFont& fonte, QColor& cor, QWidget* dono);

class PaginaOutros : public QWidget {
    Q_OBJECT
public:
    explicit PaginaOutros(QWidget* parent = nullptr);

    // Fills the tab from the grid (titles, options, heights, header visibility, working fonts).
    void Preenche(ModeloGrelha& grelha);
    // Writes the tab into the grid.
    void Escreve(ModeloGrelha& grelha);
    // "Tipo Letra..." of the headers (0) or of the rows (1).
    void TipoLetra(int i);

    QLineEdit* txtTituloCentro;
    QLineEdit* txtTituloEsquerda;
    QRadioButton* optVertical;
    QRadioButton* optHorizontal;
    std::array<QPushButton*, 2> btTipoLetra{};
    std::array<QLabel*, 2> lblFonte{};
    QDoubleSpinBox* txtAlturaTitulos;
    QDoubleSpinBox* txtAlturaLinhas;
    QCheckBox* chkTitulosVisiveis;
    QCheckBox* chkLinhasGrelha;
    QCheckBox* chkIcons;
    QCheckBox* chkLimitesSQL;
    QCheckBox* chkPrimeiroGrupo;
    QCheckBox* chkSoResumo;
    QCheckBox* chkTotaisGerais;
    // Per group level (0..3): "Junto c/ Detalhes", "Roda-pé", "Linhas".
    std::array<QCheckBox*, 4> chkJunto{};
    std::array<QCheckBox*, 4> chkRodape{};
    std::array<QCheckBox*, 4> chkLinhas{};

    // The working fonts (0 headers, 1 rows: the scratch layout's) and colours.
    QFont Fonte(int i) const;
    QColor Cor(int i) const { return cores_[static_cast<size_t>(i)]; }

private:
    // The check box of a print-flags position (nullptr for position 1 and the ones not shown).
    QCheckBox* caixa(int posicao) const;
    void mostraFontes();
    std::array<QColor, 2> cores_;
};

}  // namespace views
