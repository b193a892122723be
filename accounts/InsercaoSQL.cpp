// The accounts' values as literals and as bound values, from the same routines as every literal.
#include "accounts/InsercaoSQL.h"

#include "shell/KV2004RotinasBase.h"

#include <limits>

namespace accounts {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Money;

ValorSQL numeroSQL(long long valor) {
    // Typed as its literal is: an integer, a bigint only beyond an integer's range.
    const bool inteiro = valor >= std::numeric_limits<int>::min() && valor <= std::numeric_limits<int>::max();
    return {NumeroSQL(valor), inteiro ? QStringLiteral("?") : QStringLiteral("CAST(? AS BIGINT)")};
}

ValorSQL valorSQL(Money valor) {
    return {NumeroSQL(valor), QStringLiteral("CAST(? AS NUMERIC)")};
}

ValorSQL textoSQL(const QString& texto, int maximo) {
    return {TextoSQL(maximo < 0 ? texto : KV2004RotinasBase::InicioTexto(texto, maximo)), QStringLiteral("?")};
}

ValorSQL dataSQL(const QDate& data) {
    return {DataSQLNula(data), QStringLiteral("?")};
}

}  // namespace accounts
