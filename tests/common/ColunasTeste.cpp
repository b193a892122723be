// Adding a table of columns to a list grid for tests.
#include "common/ColunasTeste.h"

namespace testsupport {

void adicionaColunas(views::ColunasGrelha& colunas, std::initializer_list<ColunaTeste> lista) {
    for (const ColunaTeste& c : lista) {
        views::ColunaGrelha& col = colunas.Add(QString::fromUtf8(c.key), QString::fromUtf8(c.caption));
        col.Visible = c.visivel;
        if (c.largura) col.Width = *c.largura;
    }
}

}  // namespace testsupport
