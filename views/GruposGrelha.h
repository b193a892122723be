// The group levels of a list grid as a tree over its rows: one node per group of each level
// (a range of the grid's sorted rows, no copy of them), its header text, and the totals of its
// footer, computed in one pass over the rows. The rows themselves stay in views::ModeloGrelha,
// which sorts them by the group columns first.
#pragma once

#include "views/ModeloGrelha.h"

#include <QAbstractItemModel>
#include <QSet>

#include <vector>

namespace views {

// One group: rows primeira..ultima (1..n, in the grid's order) share the values of the group
// columns of its level and of the levels above.
struct NoGrupo {
    int nivel = 1;  // 1 the outermost
    int primeira = 1;
    int ultima = 0;
    int pai = -1;
    int posicao = 0;          // its place among its parent's groups
    std::vector<int> filhos;  // the groups of the next level inside it
    QVariant valor;           // the group column's value
    QString texto;            // the group row: prefix and value as the grid shows it
    std::vector<QString> totais;  // per model column: the footer's text ("" where none)
};

// The rows of a grouped grid as a tree: groups, inside each the groups of the next level or, at
// the last level, the grid's rows, then the group's footer when the layout shows them.
class ModeloGrupos : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ModeloGrupos(ModeloGrelha& linhas, QObject* parent = nullptr);

    const std::vector<NoGrupo>& Grupos() const { return nos_; }
    // The top-level groups (node indexes).
    const std::vector<int>& Raiz() const { return raiz_; }
    // Builds the groups again from the grid's rows (every row is read).
    void Reagrupa();
    // The node an index stands for, -1 when it is a row or a footer.
    int NoDe(const QModelIndex& index) const;
    QModelIndex IndiceDe(int no) const;
    // The grid's row (1..n) an index shows, 0 for a group row or a footer.
    int LinhaDe(const QModelIndex& index) const;
    bool Rodape(const QModelIndex& index) const;
    // The index that shows a row (1..n) of the grid in a column; invalid outside the rows.
    QModelIndex IndiceDaLinha(int row, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool rodapes() const;
    void totaliza();
    ModeloGrelha& linhas_;
    std::vector<NoGrupo> nos_;
    std::vector<int> raiz_;
};

// The text a group row shows for a value: the prefix, then the value-list caption (or the
// column's text for a value its list lacks, when it has one) or the value through the
// group-value format; an empty value otherwise shows the prefix alone.
QString TextoGrupo(const ColunaGrelha& coluna, const QVariant& valor);

// A column's total over values of one kind (aggregate-function codes of the grid: 1 count, 2
// sum, 3 average, 4 minimum, 5 maximum, 7 distinct count; NULLs are left out). Sums and averages
// of whole numbers and decimals are exact (platform::Money, the average rounded halves to even).
class TotalColuna {
public:
    TotalColuna(int funcao, TipoValor tipo) : funcao_(funcao), tipo_(tipo) {}
    void Soma(const QVariant& valor);
    QVariant Resultado() const;

private:
    int funcao_;
    TipoValor tipo_;
    long long n_ = 0;
    platform::Money soma_;
    double somaReal_ = 0;
    bool excedeu_ = false;
    QVariant min_, max_;
    QSet<QString> distintos_;
};

}  // namespace views
