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
    return {NumeroSQL(valor), QStringLiteral("?"), inteiro ? QVariant(static_cast<int>(valor)) : QVariant(valor)};
}

ValorSQL valorSQL(Money valor) {
    const QString t = NumeroSQL(valor);
    return {t, QStringLiteral("CAST(? AS NUMERIC)"), t};
}

ValorSQL textoSQL(const QString& texto, int maximo) {
    QString t = maximo < 0 ? texto : texto.left(maximo);
    const QString literal = TextoSQL(t);  // turns the apostrophes of t too
    return {literal, QStringLiteral("?"), t};
}

ValorSQL dataSQL(const QDate& data) {
    return {DataSQLNula(data), QStringLiteral("?"),
            data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate))};
}

}  // namespace accounts
