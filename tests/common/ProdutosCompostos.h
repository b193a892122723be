// Composition rows of composite products for tests (table ProdutoComposto): one component of a
// composite with its quantity per base quantity, whether it moves stock and its price source.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

namespace testsupport {

struct ComponenteTeste {
    int IdProduto = 0;        // the composite
    int IdProdutoCompoe = 0;  // the component
    platform::Money QtProdutoComposto;
    // 1: the component moves stock with the composite.
    short OpStProdutoComposto = 1;
    // Price source: 0 PrProdutoComposto, 1 to 4 the component's sale prices, 5 its last purchase
    // price, 6 its average cost.
    short TPProdutoComposto = 0;
    platform::Money PrProdutoComposto;
    int Linha = 1;
};

// Inserts the row. Raises platform::Failure.
void gravaComponente(platform::Connection& cn, const ComponenteTeste& c);

// Stores a component's quantity in the composition as the text given, read by the server as a
// NUMERIC: a value the row may hold that an amount cannot ("NaN", a number beyond the amounts'
// range). Raises platform::Failure.
void gravaQuantidadeComponente(platform::Connection& cn, int idProduto, int idProdutoCompoe, const QString& quantidade);

}  // namespace testsupport
