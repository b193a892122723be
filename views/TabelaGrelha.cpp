// The rows of an unbound list grid.
#include "views/TabelaGrelha.h"

#include <algorithm>

namespace views {

// A negative count is clamped to zero first, because converted straight to size_t it would ask for
// an enormous vector.
void TabelaGrelha::setRowCount(int linhas) { linhas_.resize(static_cast<size_t>(std::max(linhas, 0))); }

QVariant TabelaGrelha::Value(int linha, int coluna) const {
    if (linha < 1 || linha > RowCount() || coluna < 1) return {};
    const QVariantList& l = linhas_[static_cast<size_t>(linha - 1)];
    // Rows can have different lengths; a column past the end of this one reads as NULL without
    // lengthening the row.
    return coluna <= l.size() ? l.at(coluna - 1) : QVariant();
}

bool TabelaGrelha::setValue(int linha, int coluna, const QVariant& valor) {
    if (linha < 1 || linha > RowCount() || coluna < 1) return false;
    // The row grows only as far as the write needs: setting column 5 of a two-value row first
    // appends three NULLs.
    QVariantList& l = linhas_[static_cast<size_t>(linha - 1)];
    while (l.size() < coluna) l.append(QVariant());
    l[coluna - 1] = valor;
    return true;
}

void TabelaGrelha::AddRow(const QVariantList& valores) { linhas_.push_back(valores); }

QVariantList TabelaGrelha::Row(int linha) const {
    if (linha < 1 || linha > RowCount()) return {};
    return linhas_[static_cast<size_t>(linha - 1)];
}

}  // namespace views
