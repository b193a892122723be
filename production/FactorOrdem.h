// Scaling a production order's plan by its factor: confirming the order multiplies its phases'
// planned inputs, outputs and people's and equipment's times by the factor and stamps the
// confirmation; unconfirming divides them again. Both then rebuild the order's final outputs
// (what it delivers net of what its own later phases consume) and the quantity of each phase
// output that later phases consume. Each works on the clsMoveStock handed to it, on its
// connection AdoST and inside its caller's transaction; false with the record's MsgErro (an
// unexpected failure recorded with the procedure's number), and nothing written before a failing
// step is undone here.
#pragma once

#include <QString>

class clsMoveStock;

namespace production {

// Confirms order `ordem` (state 1, today's server date, factor f) and multiplies its plan by f,
// which the caller has checked to be greater than 0. An input line whose FixaFaseIN is 1 keeps
// its unit quantity.
bool AplicaFactorOrdem(clsMoveStock& r, int ordem, double f);
// Clears the confirmation date and divides the plan by f, the factor applied at confirmation;
// the order must have input and output lines.
bool RetiraFactorOrdem(clsMoveStock& r, int ordem, double f);
// Rewrites the order's final outputs: per product, what its phases plan to produce less what
// later phases consume, where that is more than 0. False when the order delivers nothing net.
bool ActualizaSaidasFinais(clsMoveStock& r, int ordem);
// Sets on each phase output the quantity later phases of the order take from it; false (the
// groups before kept) when a phase's output plans less than later phases take.
bool RegistaConsumosInternos(clsMoveStock& r, int ordem);

// The factor as an SQL number, written with a point whatever the workstation's separator.
QString FactorSQL(double f);

}  // namespace production
