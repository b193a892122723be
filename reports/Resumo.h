// The running value of a summary field: count, sum, average, minimum, maximum or distinct count
// of a column over the rows it has been given. Money and quantities are summed exactly.
#pragma once

#include "platform/Money.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace reports {

// A row's value that stands for no number: a floating NaN or infinity, or the text a server
// writes for one ("NaN", "Infinity", "-Infinity"; letter case aside).
bool ValorNaoNumero(const QVariant& valor);

class Resumo {
public:
    // A row's value: NULL counts for nothing; numbers (and texts that are numbers, as NUMERIC
    // columns read) are summed exactly; any value counts and takes part in the minimum, the
    // maximum and the distinct count. Never raises: a value that is no number, or one that
    // takes the sum beyond the amounts' range, is kept for Impedimento.
    void Acumula(const QVariant& valor);
    void Reinicia() { *this = Resumo(); }
    int Linhas() const { return conta_; }

    // What keeps a function from being made over the values given: the first value that is no
    // number (for a sum, an average, a minimum or a maximum), or the one with which the values
    // leave the amounts' range (a sum or an average past it, or a value itself beyond it).
    // Counts are always made.
    struct Impedimento {
        bool excede = false;  // beyond the amounts' range; else no number
        QString valor;        // the row's value, as it was read
    };
    std::optional<Impedimento> Impede(int funcao) const;

    // The value of the function (FuncaoResumo) as a field shows it before its mask: a number as
    // plain text with the decimals its values had (an average with four at most, divided once
    // with the rounding mode given), a date or a text as it is. Nothing summed: 0 for a count
    // or a sum, NULL for the others. A function that Impede stops gives NULL.
    QVariant Valor(int funcao, platform::Rounding arredondamento) const;

private:
    int conta_ = 0;
    int numeros_ = 0;
    int decimais_ = 0;  // most decimals of any number summed
    platform::Money soma_;
    QVariant minimo_, maximo_;
    QSet<QString> distintos_;
    std::optional<Impedimento> naoNumero_;  // the first value that is no number
    std::optional<Impedimento> foraSoma_;   // the value that took the sum beyond the range
    std::optional<Impedimento> foraValor_;  // the first value itself beyond the range
};

}  // namespace reports
