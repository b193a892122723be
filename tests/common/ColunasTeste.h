// Columns of list grids for tests, written as a table: key, caption, shown or hidden, width.
#pragma once

#include "views/LayoutGrelha.h"

#include <initializer_list>
#include <optional>

namespace testsupport {

struct ColunaTeste {
    const char* key;
    const char* caption;  // UTF-8
    bool visivel = true;
    std::optional<int> largura;  // twips; the column's own default when not given
};

// Adds the columns at the end of the grid's columns, in that order.
void adicionaColunas(views::ColunasGrelha& colunas, std::initializer_list<ColunaTeste> lista);

}  // namespace testsupport
