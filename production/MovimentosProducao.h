// Stock issued to a production phase and received from it, and their undo: the product and
// warehouse cards with the production accumulators, the stock ledger, then the phase records.
// The stock postings reach these through the production side they declare (stock::ProducaoStock),
// which this library implements and the program installs at start-up.
#pragma once

#include "stock/ProducaoStock.h"

class clsMoveStock;

namespace production {

// Each works on the record handed to it as the stock posting filled it (for an undo, with the
// ledger row's quantity, value and cost of sale) on its connection, inside its caller's
// transaction; false with the record's MsgErro, and an unexpected failure recorded with the
// procedure's number (CancelarTudo then fails the whole line). Nothing is undone here.
bool SaidaParaProducao(clsMoveStock& r);
bool EntradaDaProducao(clsMoveStock& r);
bool AnulaSaidaParaProducao(clsMoveStock& r);
bool AnulaEntradaDaProducao(clsMoveStock& r);

// The production side of the stock postings.
class MovimentosProducao : public stock::ProducaoStock {
public:
    bool SaidaParaProducao(clsMoveStock& r) override { return production::SaidaParaProducao(r); }
    bool EntradaDaProducao(clsMoveStock& r) override { return production::EntradaDaProducao(r); }
    bool AnulaSaidaParaProducao(clsMoveStock& r) override { return production::AnulaSaidaParaProducao(r); }
    bool AnulaEntradaDaProducao(clsMoveStock& r) override { return production::AnulaEntradaDaProducao(r); }
};

// Installs the production side for the stock postings (the program's start-up does, before any
// posting); it stays installed until another is.
void InstalaProducao();

}  // namespace production
