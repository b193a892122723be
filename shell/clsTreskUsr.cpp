// The document manager's user.
#include "shell/clsTreskUsr.h"

#include "shell/ClsTreskTabelas.h"
#include "shell/cls2004UserFact.h"

// Keeps the session user's state in a base struct that can be copied whole. Iniciar resets it,
// Permissao has AplicaNivel fill the flags from a level code, and PropTresk answers rights from
// the result.
void clsTreskUsr::Iniciar() {
    logOn_ = false;
    OnLine = false;
    Propriedades = QString(1000, QLatin1Char('0'));
    BottomMargin = TopMargin = RightMargin = LeftMargin = 560;
    Reflete = AnularDoc = Iva = RECLASSIFICA = false;
    nome.clear();
    CODIGO.clear();
    Supervisor = false;
}

bool clsTreskUsr::Permissao(const QString& sCod) {
    AplicaNivel(sCod, Supervisor, Iva, Reflete, AnularDoc, RECLASSIFICA);
    logOn_ = true;
    return true;
}

bool clsTreskUsr::PropTresk(long N) const {
    if (Supervisor) return true;
    return DireitoConcedido(Propriedades, N);
}

void clsTreskUsr::GuardaValores() { guardados_ = *this; }

// Only the base part is assigned, so guardados_ survives and can be restored again; a later
// GuardaValores replaces it.
void clsTreskUsr::ReporValores() { static_cast<clsTreskUsrEstado&>(*this) = guardados_; }

void clsTreskUsr::SaveConfigUsr() {
    GravaMargensUser(TreskTabelas().User(), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin},
                     QStringLiteral("FALHA AO ACTUALIZAR DADOS DO UTILIZADOR"));
}
