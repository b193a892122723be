// The list grid: the grid of the list windows and dialogs, a tree view over the grid's rows
// (views::ModeloGrelha) showing them as the grid's layout says (columns in display order,
// widths in twips, captions, formats and value lists, fonts, colours, heights, grid lines),
// with its navigation, sorting, find, layout text and, for an unbound grid, cell editing and a
// record navigator. What the grid does lives in the model; this widget shows it and passes
// the user's changes (widths, order, visibility) back into the layout.
#pragma once

#include "views/ModeloGrelha.h"

#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

class QLabel;
class QToolButton;

namespace views {

class GrelhaLista;

// The tree view inside the grid; it lets the grid end the cell edit in progress.
class VistaGrelha : public QTreeView {
    Q_OBJECT
public:
    explicit VistaGrelha(QWidget* parent = nullptr);
    // Stores the value being edited in the model and closes the editor; nothing when no cell
    // is being edited.
    void ConfirmaEdicao();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

signals:
    void CelulaActual(const QModelIndex& current);
};

// Paints the grid lines the layout asks for, sizes rows to the layout's row height, and edits
// value-list cells with a drop-down list of the list's captions.
class DelegadoGrelha : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoGrelha(GrelhaLista& grelha, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const ColunaGrelha* listaDe(const QModelIndex& index) const;
    GrelhaLista& grelha_;
};

class GrelhaLista : public QWidget {
    Q_OBJECT
public:
    explicit GrelhaLista(QWidget* parent = nullptr);

    ModeloGrelha& Modelo() { return *modelo_; }
    VistaGrelha& Vista() { return *vista_; }

    // ----- layout
    LayoutGrelha& Layout() { return modelo_->Layout(); }
    ColunasGrelha& Columns() { return modelo_->Columns(); }
    QString LayoutString() const { return modelo_->LayoutString(); }
    bool LoadLayoutString(const QString& texto);
    bool SaveLayoutFile(const QString& caminho) const { return modelo_->Layout().SaveLayoutFile(caminho); }
    bool LoadLayoutFile(const QString& caminho);
    // Shows the layout again after its settings were changed in code (columns' widths,
    // captions, formats; fonts, colours, heights, grid lines).
    void Refresh();
    int GridLines() const { return modelo_->Layout().GridLines; }
    void setGridLines(int valor);
    QString Tag() const { return modelo_->Layout().Tag; }
    void setTag(const QString& tag) { modelo_->Layout().Tag = tag; }
    // The screen's logical dots per inch, by which twips become pixels.
    double Dpi() const;

    // ----- rows
    bool SetRecordset(platform::Connection& cn, const QString& sql, const QVariantList& binds = {});
    bool Rebind() { return modelo_->Rebind(); }
    QString DescErro() const { return modelo_->DescErro(); }
    void SetTabela(TabelaGrelha* tabela) { modelo_->SetTabela(tabela); }
    void Refetch() { modelo_->Refetch(); }
    void setAllowEdit(bool sim);
    // Commits the cell edit in progress into the rows (the unbound table).
    void ConfirmaEdicao() { vista_->ConfirmaEdicao(); }
    ColeccaoChaves& SortKeys() { return modelo_->SortKeys(); }
    // A click on a column header sorts by that column (ascending, then descending).
    bool AllowSort = true;

    // ----- position
    int Row() const { return modelo_->Row(); }
    bool setRow(int row) { return modelo_->setRow(row); }
    int Col() const { return modelo_->Col(); }
    void setCol(int col);
    int RowCount() { return modelo_->RowCount(); }
    void MoveFirst() { modelo_->MoveFirst(); }
    void MovePrevious() { modelo_->MovePrevious(); }
    void MoveNext() { modelo_->MoveNext(); }
    void MoveLast() { modelo_->MoveLast(); }
    bool Find(int colIndex, int condicao, const QString& valor, const QString& limite, int linhaInicio, int direccao) {
        return modelo_->Find(colIndex, condicao, valor, limite, linhaInicio, direccao);
    }
    std::optional<QVariant> Value(const QString& key) { return modelo_->Value(key); }

    // ----- record navigator: "Linha:|de" shows "Linha: 3 de 10"; an empty text hides it.
    void setRecordNavigatorString(const QString& texto);
    QString RecordNavigatorText() const;

signals:
    void ColumnHeaderClick(int colIndex);
    void DblClick();
    // A row (1..n) is being shown: the receiver may give it a style or colours.
    void RowFormat(int row, views::FormatoLinha* formato);

private:
    void aplicaLayout();
    void guardaLarguras(int seccao, int antes, int pixels);
    void guardaOrdem();
    void mostraLinha(int row);
    void actualizaNavegador();
    void cabecalhoClicado(int seccao);

    ModeloGrelha* modelo_;
    VistaGrelha* vista_;
    QWidget* navegador_;
    QLabel* textoNavegador_;
    QString navegadorTexto_;
    bool aplicando_ = false;
};

}  // namespace views
