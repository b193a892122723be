// The filter dialog of a list grid: up to four conditions (column, operator, value and, for the
// ranges, a limit), the second to fourth switched on and joined by AND or OR, kept as the
// columns' filter definitions. It filters no rows and runs no query. frmFiltrar is the older
// variant.
#pragma once

#include "views/FiltroColuna.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace views {

class ColunasGrelha;
class ColunaGrelha;
class ModeloGrelha;

class frm2004Filtrar : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Filtrar(QWidget* parent = nullptr);

    // Set by the caller before showing the dialog.
    ColunasGrelha* grid = nullptr;
    ModeloGrelha* Obj = nullptr;
    // True after "&Aplicar" or "&Limpar", false after "Cancelar".
    bool Ok = false;

    struct Linha {
        QGroupBox* FrmFiltro = nullptr;
        QCheckBox* Check1 = nullptr;  // rows 2-4
        QLabel* lblComecar = nullptr;  // row 1
        QRadioButton* OptionE = nullptr;
        QRadioButton* OptionOu = nullptr;
        QComboBox* cbfield = nullptr;
        QComboBox* Operador = nullptr;
        QLineEdit* txtValor = nullptr;
        QComboBox* ListaValor = nullptr;
        QLabel* lblLimite = nullptr;
        QLineEdit* txtLimite = nullptr;
        QComboBox* ListaLimite = nullptr;
        bool modoLista = false;
    };
    std::array<Linha, 4> linhas;
    QLabel* lblTitulo = nullptr;
    // "&Aplicar", "&Limpar", "Cancelar".
    std::array<QPushButton*, 3> botao{};

    // The definition text of a row (1..4; "" outside): the value trimmed, the limit as typed.
    static QString TextoFiltroColuna(int linha, int operador, const QString& valor, const QString& limite, int juncao);
    // Reads a definition, without messages.
    static bool LeFiltroColuna(const QString& texto, DefinicaoFiltro& def);
    // Whether every row in use holds values its column can take; the first that does not is
    // said (a date column given no date, 30 February included) and its value field focused.
    bool ValoresAceites();
    // Writes row i (0..3) into its column's filter text.
    void AplicaLinhaFiltro(int i);
    // Puts the columns' stored definitions into the rows; raises a failure on a definition the
    // rows cannot show.
    void CarregaFiltros();
    // Prepares row i's column (value lists when it has one) and lays the row out.
    void PreparaColuna(int i);
    // Lays row i out for its operator and list mode.
    void DispoeLinha(int i);

protected:
    frm2004Filtrar(bool antigo, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroi();
    void Load();
    void activaLinha(int i, bool activa);
    // The first column, in collection order, with that caption.
    ColunaGrelha* colunaDeLegenda(const QString& legenda) const;
    void esvazia();
    void aplicar();
    void limpar();

    bool antigo_ = false;
    bool carregado_ = false;
    // Pixels every row's fields stand right of their drawn place, where the texts left of them
    // need the room at the font in use (0 when they fit).
    int alarga_ = 0;
};

class frmFiltrar : public frm2004Filtrar {
    Q_OBJECT
public:
    explicit frmFiltrar(QWidget* parent = nullptr) : frm2004Filtrar(true, parent) {}
};

}  // namespace views
