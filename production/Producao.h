// The production routines of a stock movement record: the services they share (the warehouse
// card of a phase's product, the in-production check of an order and phase, the error recorder),
// the entry of an order and its phase into production, and the phase records that the issue to
// and receipt from production keep (inputs, outputs, quantities reserved for and expected from
// production). Each works on the clsMoveStock handed to it, on its connection AdoST and inside
// its caller's transaction: nothing here begins or ends one, and nothing already written is
// undone when a later step fails (the owner of the transaction rolls back).
//
// The record's fields read: Entidade (the production order), FaseControlo (the phase), Produto,
// RefProduto, ArmazemID, qt, DATA and SemControlo. A failure answers false with the reason in the
// record's MsgErro; an unexpected one also sets Erro and CancelarTudo through the recorder.
#pragma once

#include "platform/Money.h"

#include <QString>

class clsMoveStock;

namespace production {

// The production texts a refusal leaves.
QString OrdemNaoAceitaMovimentos();
QString FaseNaoPermiteMovimentos();

// ---- Services -------------------------------------------------------------------------------
// Makes sure the card of `produto` in `armazem` exists (nothing for a warehouse of 0 or less);
// the record's own product, warehouse and flags are left as they were.
bool GarantirArmProdProducao(clsMoveStock& r, int armazem, int produto);
// True when order `ordem` is in production (state 3) and phase `fase` too (situation 2); else
// false with "Ordem não está em produção." or "Fase da Ordem não está em Produção.".
bool VerificaEmProducao(clsMoveStock& r, int ordem, int fase);
// Records an unexpected failure of a production procedure: its text, the failure's description
// and the procedure's number in four digits, the number in Erro, and CancelarTudo, which fails
// the posting or undo of the whole document line.
void RegistaErroProducao(clsMoveStock& r, const QString& texto, short numero, const QString& descricao);

// ---- Entry into production and the phase records ---------------------------------------------
// Refuses unless the order is confirmed or in production (state 1 or 3) and the phase scheduled
// or in production (situation 1 or 2), both lifted by SemControlo; then puts the order into
// production (from 1, stamping its start date, or from 4) and, on the phase's first movement,
// the phase (dated DATA) with its planned outputs added to the quantities expected from
// production. bEntraProducao: whether this call put the phase into production.
bool RegistarEntradaProducao(clsMoveStock& r, bool& bEntraProducao);
// Adds the phase's planned outputs to QtEmProdProduto of the product and warehouse cards.
bool LancaQtEmProducao(clsMoveStock& r);
// Records an issue of qt on the phase's input of the product and warehouse: the real quantity of
// the line, created unplanned when there is none; the reservation released for the planned part
// of a stock input, or the source phase's output taken for an internal input.
bool RegistaConsumoFase(clsMoveStock& r);
// Records a receipt of qt on the phase's output, which needs the order and the phase in
// production whatever SemControlo says; the planned part comes off the quantity expected from
// production. A receipt of an unplanned product makes a line of its own and succeeds leaving
// "EXCEDENTES DE PRODUÇÃO SÃO LANÇADOS EM LINHAS SEPARADAS" in MsgErro. It has no handler of its
// own: an unexpected failure raises platform::Failure to the receipt, which records it.
bool RegistaProduzidoFase(clsMoveStock& r);
// Take an annulled issue off the phase's input (restoring the reservation it released or the
// source phase's output it took) and an annulled receipt off its output (restoring the quantity
// expected from production); an unplanned line brought back to nothing is deleted. Both need the
// order and the phase in production.
bool DiminuiConsumoFase(clsMoveStock& r);
bool DiminuiProduzidoFase(clsMoveStock& r);

}  // namespace production
