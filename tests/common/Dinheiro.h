// Amounts in tests: written as the text the program reads them from (M("12.5")), and read from a
// stored row as the program reads them (dinheiro).
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"
#include "shell/KV2004RotinasBase.h"

#include <QString>

namespace testsupport {

inline platform::Money M(const char* texto) { return platform::Money::parse(QString::fromLatin1(texto)); }

// The amount in column `coluna` of row r.
inline platform::Money dinheiro(const platform::Record& r, const char* coluna) {
    return KV2004RotinasBase::TextoParaValor(r.text(coluna));
}

}  // namespace testsupport
