// What a posted order line leaves behind, for tests of the later documents that process it:
// its open-order row (MovimentoEnc), the quantity on order (and reserved) on the product and
// warehouse cards, its reservation row and, for a supplier order, the supplier's card.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

namespace testsupport {

struct EncomendaPostadaTeste {
    int IdLinhaDoc = 0;
    int IdProduto = 0;
    platform::Money Quantidade;
    // 0 internal, 1 customer, 2 supplier order.
    short TipoMovEnc = 1;
    int IdEntidade = 0;
    // The warehouse card that also carries the quantity (which must exist); 0 none.
    int IdArmazem = 0;
    // A reserving customer or internal order: QtResProduto and its reservation (no date), added
    // to the row of the same product, entity and warehouse when there is one.
    bool Reserva = false;
    // Leaves out the open-order row, as when the line was closed elsewhere.
    bool SemMovimentoEnc = false;
    // Leaves out the supplier's card of a supplier order.
    bool SemFornecedorProduto = false;
};

// Adds the order's quantities to the cards and writes its rows. Raises platform::Failure.
void gravaEncomendaPostada(platform::Connection& cn, const EncomendaPostadaTeste& e);

}  // namespace testsupport
