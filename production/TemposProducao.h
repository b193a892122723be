// People's and equipment's time on a production phase: booking it (which puts the order and the
// phase into production) and annulling it. Each works on the clsMoveStock handed to it, on its
// connection AdoST and inside its caller's transaction; false with the record's MsgErro, and an
// unexpected failure recorded with the procedure's number. Nothing already written is undone
// when a later step fails: the owner of the transaction rolls back.
#pragma once

#include "platform/Money.h"

class clsMoveStock;
class QDate;

namespace production {

// Books myTempo of person PessoaID (and, when EquipID > 0, of that equipment) on phase FaseID of
// order OrdemID, dated DataMov: refused unless the order and the phase accept movements (see
// RegistarEntradaProducao, which also puts them into production); the record keeps Entidade,
// FaseControlo and DATA set.
bool ActualizarRecursosPessoa(clsMoveStock& r, int PessoaID, int OrdemID, int FaseID, const QDate& DataMov, int EquipID,
                              platform::Money myTempo);
// Adds t to the person's (equipment's) booked line of phase FaseControlo, or makes the line,
// numbered after the phase's last.
bool ActualizaTempoPessoaFase(clsMoveStock& r, int PessoaID, platform::Money t);
bool ActualizaTempoEquipFase(clsMoveStock& r, int EquipID, platform::Money t);
// Takes myTempo off the person's booked line (the order and the phase must be in production),
// removing the line when nothing planned or done is left on it, then off the equipment's when
// EquipID > 0. More than the line holds, or a negative time, is refused.
bool AnularRecursosPessoa(clsMoveStock& r, int OrdemID, int FaseID, int PessoaID, int EquipID, platform::Money myTempo);
// The same for the equipment alone, whatever the order's state.
bool AnularRecursosEquipamentos(clsMoveStock& r, int FaseID, int EquipID, platform::Money myTempo);

}  // namespace production
