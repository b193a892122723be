// The states of a production order (0 new, 1 confirmed, 2 set aside, 3 in production,
// 4 suspended, 5 finished, 6 closed): the transitions allowed, the checks that guard some of
// them, the new state recorded with an audit row, and the work a transition sets off
// (confirming or unconfirming the order's plan by its factor, concluding, closing or reopening
// its phases). Each works on the clsMoveStock handed to it, on its connection AdoST and inside
// its caller's transaction; false with the record's MsgErro (an unexpected failure recorded with
// the procedure's number), and nothing written before a failing step is undone here. Progress
// is reported through the record's OnBegin/OnExecute/OnStop and their Detail forms when set.
#pragma once

class clsMoveStock;
class QDate;

namespace production {

// Moves order iOrdem from OldEst (its state as the caller knows it) to NewEst on DataMov, which
// becomes the record's DATA. dFactor: the order's factor, applied on confirmation (0 to 1) and
// removed on unconfirmation (1 to 0); it must be greater than 0 there, and a refused factor
// writes nothing. Forcar lets a phase with nothing to value be concluded; Especial turns the
// record's SemControlo on (and leaves it on). Sets ReferenciasInvalidas and CircuitoErro when a
// confirmation is refused for them. Success leaves "2" in MsgErro.
bool MudaEstadoOrdem(clsMoveStock& r, int OldEst, int NewEst, int iOrdem, double dFactor, const QDate& DataMov, bool Forcar,
                     bool Especial);

// The steps of the change.
// The transition table; "2" in MsgErro when allowed, else the reason.
bool ValidaTransicaoOrdem(clsMoveStock& r, int antigo, int novo, int ordem);
// No phase of the order is past launched (an order without phases passes).
bool FasesTodasLancadas(clsMoveStock& r, int ordem);
// No stock ledger row belongs to the order.
bool OrdemSemMovimentos(clsMoveStock& r, int ordem);
// Writes the state (with the end date for 5 and 6) and its audit row.
bool GravaEstadoOrdem(clsMoveStock& r, int novo, int ordem);
// No input of the order is a product whose reference begins with the company's invalid
// reference prefix (none set: passes). Raises platform::Failure on an unexpected failure.
bool ValidaReferenciasOrdem(clsMoveStock& r, int ordem);
// The order has a work circuit of its own or work-circuit lines, when the record's Circuito asks
// for one. Raises platform::Failure on an unexpected failure.
bool OrdemComCircuito(clsMoveStock& r, int ordem);
// The situation a phase in situation f takes when its order goes to state s (9: none).
int SituacaoFaseParaEstado(int s, int f);

}  // namespace production
