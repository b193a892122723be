// The configuration dialog of a list grid: per column its visibility, title, formats, group
// prefix, group-total function and alignments, edited in a grid of its own; for the whole grid
// its frozen columns, grid lines and group totals. frmVerColunas is the older, plainer variant.
#pragma once

#include "views/TabelaGrelha.h"

#include <QDialog>

#include <array>

class CaixaNumerica;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace views {

class ColunaGrelha;
class ColunasGrelha;
class GrelhaLista;
class PaginaFerramentas;
class PaginaOutros;

class frm2004VerColunas : public QDialog {
    Q_OBJECT
public:
    explicit frm2004VerColunas(QWidget* parent = nullptr);

    // Set by the caller before showing the dialog: the grid's columns and the grid.
    ColunasGrelha* grid = nullptr;
    GrelhaLista* Obj = nullptr;
    // On entry 1 shows "&Guardar"; on exit 1 after "&Guardar", 0 after "&Aplicar" or "Cancelar".
    short Operacao = 0;

    // The grid lines each option of "Linhas na Grelha" stands for: "Todas", "Nenhuma",
    // "Horizontal", "Vertical".
    static constexpr std::array<int, 4> ValorLinhas = {-1, 0, 2, 1};

    QLabel* lblTitulo;
    QTabWidget* SSTab1;
    GrelhaLista* GridColunas;  // the configuration grid
    QGroupBox* FrameLinhas;
    std::array<QRadioButton*, 4> OptLinhas{};
    CaixaNumerica* txtFixas;
    QCheckBox* chkTotais;
    QPushButton* cmdAplicar;
    QPushButton* cmdGuardar = nullptr;  // none in the older dialog
    QPushButton* cmdCancelar;
    QPushButton* cmdCartao = nullptr;   // "Cartão"/"Linhas"; none in the older dialog
    QPushButton* cmdSeleccionar = nullptr;
    QPushButton* cmdAnular = nullptr;
    // The older dialog's tab "&Impressão": the two titles and the five print options.
    QLineEdit* txtTituloCentro = nullptr;
    QLineEdit* txtTituloEsquerda = nullptr;
    std::array<QCheckBox*, 5> chkImpressao{};
    // The newer dialog's tabs "&Outros" and "F&erramentas".
    PaginaOutros* PagOutros = nullptr;
    PaginaFerramentas* PagFerramentas = nullptr;

    // The configuration table: one row per configurable column, in display order.
    TabelaGrelha Tabela;

    // Fills the dialog from the grid (the first time it is shown it does so itself).
    void Load();
    // "&Aplicar" (guardar false) and "&Guardar" (true): false when nothing was written (no
    // column selected: the message says so and the dialog stays open).
    bool Aplicar(bool guardar = false);
    void Cancelar() { reject(); }
    void reject() override;
    // "Cartão"/"Linhas", "Seleccionar todas as colunas", "Anular a Selecção em todas as colunas".
    void Cartao();
    void SeleccionaTodas(bool sim);
    // Whether a column is shown and edited here.
    static bool Configuravel(const ColunaGrelha& coluna);

protected:
    frm2004VerColunas(bool antigo, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The tabs "&Outros" and "F&erramentas": the list's SQL text shown, their controls filled
    // from the grid, and written back to it on "&Aplicar"/"&Guardar" (the older dialog has none).
    virtual void MostraSQL();
    virtual void PreencheOutros();
    virtual void EscreveOutros();

private:
    void constroi();
    void constroiGrelha();
    void mudaSeparador(int indice);
    void cabecalhoClicado(int colIndex);
    ColunasGrelha* colunas() const;

    bool antigo_ = false;
    bool carregado_ = false;
    int campos_ = 10;
};

class frmVerColunas : public frm2004VerColunas {
    Q_OBJECT
public:
    explicit frmVerColunas(QWidget* parent = nullptr) : frm2004VerColunas(true, parent) {}
};

}  // namespace views
