// The in-memory line table: loads at the position after the count, reads bounded by the rows held.
#include "doctypes/clsLinhasDoc.h"

#include "platform/Failure.h"

#include <algorithm>

void clsLinhasDoc::Limpar() {
    linhas_.clear();
    // Left at its old value, the count would make the next load pad the emptied table with blank
    // rows.
    n_ = 0;
}

void clsLinhasDoc::junta(const Linha& l) {
    // A negative count set from outside counts as 0; overflow raises here, before the table
    // changes.
    const short n = platform::toInteger16(std::max<int>(n_, 0) + 1);
    // With 5 rows held and the count set to 2, rows 3 to 5 go and the new one becomes row 3.
    linhas_.resize(static_cast<std::size_t>(n - 1));
    linhas_.push_back(l);
    n_ = n;
}

void clsLinhasDoc::LoadValores(short nLin, int IdLin, double QtDisp, double qtProc, const QString& RefDoc, short ProcEnc,
                               int LoteID, const QString& LoteCod) {
    // The values must follow the field order of Linha; nLin is stored as data and does not choose
    // the position.
    junta({nLin, IdLin, QtDisp, qtProc, RefDoc, ProcEnc, LoteID, LoteCod});
}

void clsLinhasDoc::LoadLotes(int IdProduto, double qtProc, int LoteID, const QString& LoteCodigo) {
    Linha l;
    l.IdLin = IdProduto;
    l.qtProc = qtProc;
    l.LoteID = LoteID;
    l.LoteCod = LoteCodigo;
    junta(l);
}

const clsLinhasDoc::Linha* clsLinhasDoc::linha(short iLinha) const {
    // The count can be written above the rows held, so both limits are checked.
    if (iLinha < 1 || iLinha > n_ || static_cast<std::size_t>(iLinha) > linhas_.size()) return nullptr;
    return &linhas_[static_cast<std::size_t>(iLinha - 1)];
}

void clsLinhasDoc::ReadValores(short iLinha, short& nLin, int& IdLin, double& QtDisp, double& qtProc, QString& RefDoc,
                               short& ProcEnc, int& LoteID, QString& LoteCod) const {
    const Linha* l = linha(iLinha);
    if (!l) return;
    nLin = l->nLin;
    IdLin = l->IdLin;
    QtDisp = l->QtDisp;
    qtProc = l->qtProc;
    RefDoc = l->RefDoc;
    ProcEnc = l->ProcEnc;
    LoteID = l->LoteID;
    LoteCod = l->LoteCod;
}

// Rows from LoadValores are readable too, giving their IdLin as the product.
void clsLinhasDoc::ReadLotes(short iLinha, int& IdProduto, double& qtProc, int& LoteID, QString& LoteCodigo) const {
    const Linha* l = linha(iLinha);
    if (!l) return;
    IdProduto = l->IdLin;
    qtProc = l->qtProc;
    LoteID = l->LoteID;
    LoteCodigo = l->LoteCod;
}
