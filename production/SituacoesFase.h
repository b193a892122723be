// The situations of a production order's phase (0 launched, 1 scheduled, 2 in production,
// 3 closed, 4 suspended, 5 concluded): which changes the order's state and the later phases
// allow, and the stock work of each change: reserving the phase's stock inputs when it is
// scheduled and releasing them, starting production, undoing a start that left no trace, and
// ending the phase (what is still expected cancelled, the reservation released, the phase valued,
// its end date stamped, the order finished with its last open phase). Each works on the
// clsMoveStock handed to it, on its connection AdoST and inside its caller's transaction; false
// with the record's MsgErro (an unexpected failure recorded with the procedure's number), and
// nothing written before a failing step is undone here. Progress is reported through the
// record's OnBegin/OnExecute/OnStop and their Detail forms when set.
#pragma once

class clsMoveStock;
class QDate;

namespace production {

// Changes phase iFase (number iNumFase) of order iOrdem (state EstOrdem, as the caller knows it)
// from OldSit to NewSit on DataMov. OrdemDaOrdem: the change is part of the order's own state
// change, which skips the validation, the progress frame and every change of the order's state
// here. Forcar lets a phase be concluded when its valuation finds nothing to value.
bool MudaSituacaoFase(clsMoveStock& r, int EstOrdem, int OldSit, int NewSit, int iNumFase, int iFase, int iOrdem,
                      const QDate& DataMov, bool OrdemDaOrdem, bool Forcar);
// Schedules every phase of the order in phase-number order (as for a confirmed order), and
// brings every scheduled phase back to launched when all of them are scheduled. Failures,
// unexpected ones included, are a false result with MsgErro.
bool AgendarTodasFases(clsMoveStock& r, int iOrdem);
bool MudaAgendadasLancadas(clsMoveStock& r, int iOrdem);

// The steps of the changes.
// The change allowed by the order's state (1 or 3), the table of situations and the later phases.
bool ValidaMudancaSituacao(clsMoveStock& r, int estadoOrdem, int ordem, int antiga, int nova, int numFase);
// True (with its message) when a later phase of the order that takes phase number numFase's
// outputs is at situation `limiar` or past it; also when the search fails (recorded).
bool VerificaDependenciasFase(clsMoveStock& r, int limiar, int numFase, int ordem);
// Reserves for production what the phase's stock inputs still plan (Qt - QtReal), and releases
// it; a line that fails leaves the others processed.
bool AgendarFase(clsMoveStock& r, int fase);
bool AnularAgendamentoFase(clsMoveStock& r, int fase);
// Undoes the start of production of phase FaseControlo when nothing was produced, consumed or
// booked on it: its planned outputs are no longer expected.
bool ReporSituacaoProducao(clsMoveStock& r);
bool AnulaQtEmProducao(clsMoveStock& r);
// At the end of a phase: what its outputs still expect is no longer expected.
bool AnulaQtProducaoFase(clsMoveStock& r, int fase);
// Values the phase's consumption, then its production, through two generated documents of the
// company's valuation types; finding nothing to value counts as done unless `estrito`.
bool ValorizarFase(clsMoveStock& r, int ordem, int fase, bool estrito);
bool GravaSituacaoFase(clsMoveStock& r, int nova, int fase);

}  // namespace production
