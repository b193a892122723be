// The older user class.
#include "shell/cls2004User.h"

#include "shell/cls2004UserFact.h"

cls2004User::cls2004User() {
    // Until the first GuardaValores the saved copy holds empty texts, false flags and zero margins.
    guardados_.LeftMargin = guardados_.RightMargin = guardados_.TopMargin = guardados_.BottomMargin = 0;
}

bool cls2004User::Permissao(const QString& sCod) {
    AplicaNivel(sCod, Supervisor, Iva, RECLASSIFICA, Anular, Reflete);
    return false;
}

void cls2004User::GuardaValores() { guardados_ = *this; }

void cls2004User::ReporValores() { static_cast<cls2004UserEstado&>(*this) = guardados_; }

void cls2004User::SaveConfigUsr() {
    GravaMargensUser(QStringLiteral("Users"), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin},
                     QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
}
