// The rows of an unbound list grid: a table of values kept by the window that owns the grid
// (a dialog's configuration table), read by the grid as it shows the rows and written back as
// the user edits a cell.
#pragma once

#include <QVariant>
#include <QVariantList>

#include <vector>

namespace views {

class TabelaGrelha {
public:
    int RowCount() const { return static_cast<int>(linhas_.size()); }
    // More rows are added empty; fewer drop the last ones.
    void setRowCount(int linhas);
    // Row 1..n and column index 1..m; outside the table a value reads as NULL and a write is
    // refused (false).
    QVariant Value(int linha, int coluna) const;
    bool setValue(int linha, int coluna, const QVariant& valor);
    // A row's values by column index (the first value is column 1's).
    void AddRow(const QVariantList& valores);
    QVariantList Row(int linha) const;
    void Clear() { linhas_.clear(); }

private:
    std::vector<QVariantList> linhas_;
};

}  // namespace views
