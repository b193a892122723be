// The older user class.
#include "shell/cls2004User.h"

#include "shell/cls2004UserFact.h"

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

void cls2004User::GuardaValores() {
    Valores& g = guardados_;
    g.CODIGO = CODIGO;
    g.nome = nome;
    g.Iva = Iva;
    g.Anular = Anular;
    g.RECLASSIFICA = RECLASSIFICA;
    g.Reflete = Reflete;
    g.Supervisor = Supervisor;
    g.LeftMargin = LeftMargin;
    g.RightMargin = RightMargin;
    g.TopMargin = TopMargin;
    g.BottomMargin = BottomMargin;
}

void cls2004User::ReporValores() {
    const Valores& g = guardados_;
    CODIGO = g.CODIGO;
    nome = g.nome;
    Iva = g.Iva;
    Anular = g.Anular;
    RECLASSIFICA = g.RECLASSIFICA;
    Reflete = g.Reflete;
    Supervisor = g.Supervisor;
    LeftMargin = g.LeftMargin;
    RightMargin = g.RightMargin;
    TopMargin = g.TopMargin;
    BottomMargin = g.BottomMargin;
}

void cls2004User::SaveConfigUsr() {
    GravaMargensUser(QStringLiteral("Users"), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin}, false,
                     QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
}
