// The older user class.
#include "shell/cls2004User.h"

#include "shell/cls2004UserFact.h"

cls2004User::cls2004User() {
    // Until the first GuardaValores the saved copy holds empty texts, false flags and zero margins.
    guardados_.LeftMargin = guardados_.RightMargin = guardados_.TopMargin = guardados_.BottomMargin = 0;
}

bool cls2004User::Permissao(const QString& sCod) {
    Iva = false;
    Anular = false;
    Supervisor = false;
    const NivelDecodificado n = DecodificaNivel(sCod);
    if (n.centenas) Supervisor = true;
    if (n.unidades) Anular = Reflete = true;
    if (n.dezenas) Iva = RECLASSIFICA = true;
    return false;
}

void cls2004User::GuardaValores() { guardados_ = *this; }

void cls2004User::ReporValores() { static_cast<cls2004UserEstado&>(*this) = guardados_; }

void cls2004User::SaveConfigUsr() {
    GravaMargensUser(QStringLiteral("Users"), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin}, false,
                     QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
}
