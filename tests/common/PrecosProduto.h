// Test fixture rows of the pricing: a product card's prices, VAT and discount type, and the
// discount table of customer types.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace testsupport {

// The pricing columns of a product card. A price left empty keeps what the card holds (the sale
// prices of a new card are NULL, its costs 0).
struct PrecosProdutoTeste {
    std::optional<platform::Money> Pvp, Pvp1, Pvp2, Pvp3, PUC, PMC;
    short PvpIVAInc = 0;
    std::array<short, 3> PVPIVAInc{};  // slots 1 to 3
    platform::Money TIvaProduto;
    short TipoDescProduto = 0;
    // The rate before the last change of rate, and the date from which TIvaProduto applies
    // (a null date is written NULL).
    platform::Money TxIvaOld;
    QDate DtTxIva;
};

// Writes the pricing columns onto an existing product card. Raises platform::Failure.
void gravaPrecosProduto(platform::Connection& cn, int idProduto, const PrecosProdutoTeste& p);

// Inserts a row of the discount table. Raises platform::Failure.
void gravaTabDesconto(platform::Connection& cn, int idTipoProduto, int idTipoCliente, platform::Money perc);

}  // namespace testsupport
