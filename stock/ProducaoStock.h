// The production side of a stock movement, which the production library implements and installs
// at start-up, so that the stock library never depends on it: stock issued to a production phase
// and received from it.
#pragma once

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

// The installed implementation; nullptr while none is (a production movement is then refused).
ProducaoStock* producao();
// Installs one (nullptr removes it). The caller keeps ownership.
void setProducao(ProducaoStock* p);

}  // namespace stock
