// The running value of a summary field: count, sum, average, minimum, maximum or distinct count
// of a column over the rows it has been given. Money and quantities are summed exactly.
#pragma once

#include "platform/Money.h"

#include <QSet>
#include <QString>
#include <QVariant>

namespace reports {

class Resumo {
public:
    // A row's value: NULL counts for nothing; numbers (and texts that are numbers, as NUMERIC
    // columns read) are summed exactly; any value counts and takes part in the minimum, the
    // maximum and the distinct count. A sum beyond the amounts' range raises the overflow failure.
    void Acumula(const QVariant& valor);
    void Reinicia() { *this = Resumo(); }
    int Linhas() const { return conta_; }

    // The value of the function (FuncaoResumo) as a field shows it before its mask: a number as
    // plain text with the decimals its values had (an average with four at most, divided once
    // with the rounding mode given), a date or a text as it is. Nothing summed: 0 for a count
    // or a sum, NULL for the others.
    QVariant Valor(int funcao, platform::Rounding arredondamento) const;

private:
    int conta_ = 0;
    int numeros_ = 0;
    int decimais_ = 0;  // most decimals of any number summed
    platform::Money soma_;
    QVariant minimo_, maximo_;
    QSet<QString> distintos_;
};

}  // namespace reports
