// Supplier-product cards for tests: a supplier's row for a product with the quantities and the
// last price a test starts from, written as the purchase posting writes a new one.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

struct FornecedorProdutoTeste {
    int IdFornecedor = 1;
    int IdProduto = 0;
    platform::Money AcQtCompForn;
    platform::Money QtEncForn;
    platform::Money PUCArtForn;
    // 'yyyy-MM-dd'.
    QString DtUltCompraForn = QStringLiteral("2026-01-02");
};

// Inserts the row (today's Registo, user "SYS"). Raises platform::Failure.
void gravaFornecedorProduto(platform::Connection& cn, const FornecedorProdutoTeste& f);

}  // namespace testsupport
