// Small pieces that the stock record's source files share: the codes of entity types and stock
// operations, the literals of a movement date, of today and of the user, the failure of a
// record used before its connection was set and the refusal of a production movement without a
// production side.
#pragma once

#include "platform/Failure.h"
#include "platform/Today.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QString>
#include <utility>

namespace stock {

// A document's entity type. Customers and suppliers keep order accumulators of their own;
// every other type (0 internal, 3, 4, 5 works) orders internally.
constexpr short EntidadeInterna = 0;
constexpr short EntidadeCliente = 1;
constexpr short EntidadeFornecedor = 2;
constexpr short EntidadeObras = 5;

// A document type's stock operation.
constexpr short OpEntradaStock = 0;
constexpr short OpSaidaStock = 10;
constexpr short OpEncomenda = 12;

// A date column takes a 'yyyy-MM-dd' text as its literal; a movement without a date has none.
inline QString DataTextoSQL(const QString& data) {
    return data.trimmed().isEmpty() ? QStringLiteral("NULL") : KV2004RotinasBase::TextoSQL(data.trimmed());
}

// Today's date as the literal the stock's rows are stamped with.
inline QString HojeSQL() { return KV2004RotinasBase::DataSQL(platform::today()); }

// The user's code as the literal the stock's rows are stamped with.
inline QString UtilizadorSQL() { return KV2004RotinasBase::TextoSQL(std::as_const(UserFact().CODIGO)); }

// The refusal of a movement to or from production while no production side is installed.
inline QString SemProducao() { return QStringLiteral("Movimentos de produção não disponíveis."); }

[[noreturn]] inline void SemLigacao() {
    throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace stock
