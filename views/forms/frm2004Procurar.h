// The find dialog of a list grid: moves the grid's current row to the next or previous row whose
// value in a chosen column satisfies a condition (column, operator, value and, for the ranges, a
// limit), through the grid's own find. frmProcurar is the older variant.
#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace views {

class ColunasGrelha;
class ModeloGrelha;

class frm2004Procurar : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Procurar(QWidget* parent = nullptr);

    // Set by the caller before showing the dialog.
    ColunasGrelha* grid = nullptr;
    ModeloGrelha* Obj = nullptr;

    // The operator list's positions: the filter's operator code each shows and the condition
    // code the grid's find takes.
    static const std::array<int, 10>& OperadorDaPosicao();
    static const std::array<int, 10>& CondicaoDaPosicao();

    QLabel* lblTitulo;
    QComboBox* cbfield;
    QComboBox* Operador;
    QLineEdit* txtValor;
    QComboBox* ListaValor;
    QLabel* lblLimite;
    QLineEdit* txtLimite;
    QComboBox* ListaLimite;
    // "&Seguinte", "&Anterior", "&Fechar".
    std::array<QPushButton*, 3> botao{};
    QLabel* MSG = nullptr;  // none in the older dialog

    // Prepares the chosen column (value lists when it has one), the chosen operator, and lays
    // the fields out.
    void EscolheColuna();
    void EscolheOperador();
    // Searches forwards (1) or backwards (-1) from the grid's current row.
    void Procura(int direccao);

    bool ModoLista() const { return modoLista_; }
    bool ModoIntervalo() const { return modoIntervalo_; }

protected:
    frm2004Procurar(bool antigo, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroi();
    void Load();
    void dispoe();
    // The first column, in index order (hidden ones included), with that caption; 0 when none.
    int indiceDeLegenda(const QString& legenda) const;

    bool antigo_ = false;
    bool carregado_ = false;
    bool modoLista_ = false;
    bool modoIntervalo_ = false;
};

class frmProcurar : public frm2004Procurar {
    Q_OBJECT
public:
    explicit frmProcurar(QWidget* parent = nullptr) : frm2004Procurar(true, parent) {}
};

}  // namespace views
