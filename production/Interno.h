// Small pieces the production routines share: the record's connection, a movement quantity as an
// SQL number, and the failure text left on the record.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <QString>

namespace production::interno {

// The record's connection; raises platform::Failure when none was set.
inline platform::Connection& ligacao(const clsMoveStock& r) {
    if (!r.AdoST()) stock::SemLigacao();
    return *r.AdoST();
}

// A quantity held as a double by the record, brought once to four decimals.
inline platform::Money valor(double d) { return platform::Money::fromDouble(d); }
inline QString numero(platform::Money m) { return KV2004RotinasBase::NumeroSQL(m); }
inline QString numero(int i) { return KV2004RotinasBase::NumeroSQL(i); }

// Leaves a refusal's text on the record and answers false.
inline bool falha(clsMoveStock& r, const QString& texto) {
    stock::AcessoProducao::setMsgErro(r, texto);
    return false;
}

}  // namespace production::interno
