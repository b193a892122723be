// The production side of a stock movement, which the production library implements and installs
// at start-up, so that the stock library never depends on it: stock issued to a production phase
// and received from it.
#pragma once

#include "platform/Money.h"

#include <QString>

class clsMoveStock;

namespace stock {

class ProducaoStock {
public:
    virtual ~ProducaoStock() = default;
    // Issues the record's qt of Produto to the production phase FaseControlo (kind 5 with entity
    // type 4). True on success; False with the record's MsgErro set.
    virtual bool SaidaParaProducao(clsMoveStock& registo) = 0;
    // Receives the record's qt of Produto from the production phase (kind 2 with entity type 4).
    virtual bool EntradaDaProducao(clsMoveStock& registo) = 0;
    // Give back an issue to, and a receipt from, the production phase when a line is undone: the
    // record holds the ledger row's quantity (qt), value (ValorLiq), unit price (Preco) and cost
    // of sale, and which sides the line moved (ActQt, ActValor).
    virtual bool AnulaSaidaParaProducao(clsMoveStock& registo) = 0;
    virtual bool AnulaEntradaDaProducao(clsMoveStock& registo) = 0;
};

// What the production side does on the record handed to it beyond its public fields: it leaves
// its failures' texts there, and runs the steps it shares with the stock postings on the record's
// connection, inside its caller's transaction.
class AcessoProducao {
public:
    static void setMsgErro(clsMoveStock& r, const QString& texto);
    // Whether the last confirmation of a production order was refused for want of a work circuit.
    static void setCircuitoErro(clsMoveStock& r, bool erro);
    // Makes sure the card of `produto` in `armazem` exists, as every posting does; the record's
    // own product, warehouse and flags stay as they were. Raises platform::Failure.
    static void GarantirCartaoArmazem(clsMoveStock& r, int armazem, int produto);
    // The minimum-stock alert of an outgoing movement (advice only).
    static void AvisoStockMinimo(clsMoveStock& r);
    static bool RecalcularPMC(clsMoveStock& r);
    // The ledger row of the record's movement.
    static bool RegistarMovimentoStock(clsMoveStock& r);
    // While a line is undone: the cost of sale stored on the ledger row being undone.
    static platform::Money CustoVendaAnular(const clsMoveStock& r);
};

// The installed implementation; nullptr while none is (a production movement is then refused).
ProducaoStock* producao();
// Installs one (nullptr removes it). The caller keeps ownership.
void setProducao(ProducaoStock* p);

}  // namespace stock
