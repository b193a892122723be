// The document manager's user.
#include "shell/clsTreskUsr.h"

#include "shell/ClsTreskTabelas.h"
#include "shell/cls2004UserFact.h"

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
    Iva = false;
    AnularDoc = false;
    Supervisor = false;
    const NivelDecodificado n = DecodificaNivel(sCod);
    if (n.centenas) Supervisor = true;
    if (n.dezenas) Iva = Reflete = true;
    if (n.unidades) AnularDoc = RECLASSIFICA = true;
    logOn_ = true;
    return true;
}

bool clsTreskUsr::PropTresk(long N) const {
    if (Supervisor) return true;
    return DireitoConcedido(Propriedades, N);
}

void clsTreskUsr::GuardaValores() {
    Valores& g = guardados_;
    g.CODIGO = CODIGO;
    g.nome = nome;
    g.Propriedades = Propriedades;
    g.Iva = Iva;
    g.AnularDoc = AnularDoc;
    g.RECLASSIFICA = RECLASSIFICA;
    g.Reflete = Reflete;
    g.Supervisor = Supervisor;
    g.OnLine = OnLine;
    g.LogOn = logOn_;
    g.LeftMargin = LeftMargin;
    g.RightMargin = RightMargin;
    g.TopMargin = TopMargin;
    g.BottomMargin = BottomMargin;
}

void clsTreskUsr::ReporValores() {
    const Valores& g = guardados_;
    CODIGO = g.CODIGO;
    nome = g.nome;
    Propriedades = g.Propriedades;
    Iva = g.Iva;
    AnularDoc = g.AnularDoc;
    RECLASSIFICA = g.RECLASSIFICA;
    Reflete = g.Reflete;
    Supervisor = g.Supervisor;
    OnLine = g.OnLine;
    logOn_ = g.LogOn;
    LeftMargin = g.LeftMargin;
    RightMargin = g.RightMargin;
    TopMargin = g.TopMargin;
    BottomMargin = g.BottomMargin;
}

void clsTreskUsr::SaveConfigUsr() {
    GravaMargensUser(TreskTabelas().User(), CODIGO, {LeftMargin, RightMargin, TopMargin, BottomMargin}, false,
                     QStringLiteral("FALHA AO ACTUALIZAR DADOS DO UTILIZADOR"));
}
