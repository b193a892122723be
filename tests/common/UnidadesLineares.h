// Rows of the linear-unit stock (table ProdutoLinear) for tests: the elements of a product held
// in a warehouse at one dimension.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

// Dated 2024-01-10 (its last entry), created on 2024-01-02 by user "SYS".
struct ProdutoLinearTeste {
    int IdProduto = 0;
    int IdArmazem = 1;
    platform::Money DimXProduto;
    platform::Money NumElemProduto;
    QString DescElemProduto = QStringLiteral("Barra");
    QString ControloData = QStringLiteral("2024-01-10");
};

// Inserts the row. Raises platform::Failure.
void gravaProdutoLinear(platform::Connection& cn, const ProdutoLinearTeste& l);

}  // namespace testsupport
