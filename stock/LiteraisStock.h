// Small pieces that the stock record's source files share: the literal of a movement date and
// the failure of a record used before its connection was set.
#pragma once

#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"

#include <QString>

namespace stock {

// A date column takes a 'yyyy-MM-dd' text as its literal; a movement without a date has none.
inline QString DataTextoSQL(const QString& data) {
    return data.trimmed().isEmpty() ? QStringLiteral("NULL") : KV2004RotinasBase::TextoSQL(data.trimmed());
}

[[noreturn]] inline void SemLigacao() {
    throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace stock
