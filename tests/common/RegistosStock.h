// Stock movement records for tests: the record of one document line of each movement kind,
// filled as the posting of a document fills it (document type, product flags, line values), so
// that stock tests start from the same record and change only what they test.
#pragma once

#include "platform/Db.h"
#include "stock/clsMoveStock.h"

#include <QString>

namespace testsupport {

// The movement kinds, by the document that makes them; the two forms of initial existence are
// the internal entry and exit on a type that posts initial existence.
enum class MovimentoTeste {
    Compra,
    EntradaInterna,
    DevolucaoFornecedor,
    Venda,
    SaidaInterna,
    DevolucaoCliente,
    SaidaExterna,
    EntradaExterna,
    Transferencia,
    EncomendaCliente,
    EncomendaFornecedor,
    EncomendaInterna,
    Requisicao,
    SaidaServico,
    EntradaServico,
    ExistenciaInicial,
    ExistenciaInicialRetirada,
    // Stock issued to and received from a production phase (entity: the order).
    SaidaProducao,
    EntradaProducao,
};

// The entity of each kind's document: the customer, the supplier, the destination warehouse of
// a transfer; none for the internal kinds.
constexpr int ClienteTeste = 41;
constexpr int FornecedorTeste = 7;
constexpr int ArmazemDestinoTeste = 2;
constexpr int OrdemTeste = 0;

// The line's own values.
struct LinhaStockTeste {
    int Produto = 0;
    QString RefProduto = QStringLiteral("P001");
    // 0: a line without a warehouse.
    int ArmazemID = 1;
    double qt = 5;
    platform::Money ValorLiq = platform::Money::fromInt(50);
    platform::Money Preco = platform::Money::fromInt(10);
    QString DATA = QStringLiteral("2024-03-15");
    int DocActual = 900;
    int LinActual = 9001;
};

// Fills the record on `cn` for a line of that kind: entity type, stock operation and service
// kind (the record computes the movement kind), a type that moves quantities and values (and
// initial existence for its two kinds), a product that keeps stock and may not go negative, an
// installation with warehouses (FazMovArmazem when the line has one), no processing, no batch,
// no controls. Raises platform::Failure when the record cannot prepare its lookups.
void preparaRegisto(clsMoveStock& r, platform::Connection& cn, MovimentoTeste m, const LinhaStockTeste& l = {});

}  // namespace testsupport
