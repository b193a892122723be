// The running value of a summary field: count, sum, average, minimum, maximum or distinct count
// of a column over the rows it has been given. Money and quantities are summed exactly.
#pragma once

#include "platform/Money.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace reports {

// A row's value that stands for no number. Only a number column's values are numbers or not:
// there a floating NaN or infinity, or a text that reads as no number whatever its spelling
// ("NaN", "-nan", "inf", "+Infinity", SQLite's "Inf"), is one; a blank text is none. A text
// column's values are texts, whatever they spell (a name "Nan", a word "Infinity").
bool ValorNaoNumero(const QVariant& valor, bool numerica);

class Resumo {
public:
    // A row's value, and whether its column holds numbers (as the query describes the field, or
    // for rows held in memory without a description, as the value's own kind says). NULL counts
    // for nothing. In a number column every value is a number, summed exactly and compared as
    // one, or a value that is no number. In a text column a text that is a number is summed (as
    // an amount kept as text), and the minimum and the maximum compare the texts as they stand;
    // dates compare as dates. Any value counts and takes part in the distinct count. Never
    // raises: a value that is no number, or one that takes the sum beyond the amounts' range, is
    // kept for Impedimento.
    void Acumula(const QVariant& valor, bool numerica);
    void Reinicia() { *this = Resumo(); }
    int Linhas() const { return conta_; }

    // What keeps a function from being made over the values given: the first value of a number
    // column that is no number (for a sum, an average, a minimum or a maximum), or the one with
    // which the values leave the amounts' range (a sum or an average past it, or a value itself
    // beyond it; a minimum or a maximum only over a number column's). Counts are always made.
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
    // A minimum or a maximum: the row's value, and the number it is when its column holds numbers.
    struct Extremo {
        QVariant valor;
        std::optional<platform::Money> numero;
    };

    int conta_ = 0;
    int numeros_ = 0;
    int decimais_ = 0;  // most decimals of any number summed
    platform::Money soma_;
    std::optional<Extremo> minimo_, maximo_;
    QSet<QString> distintos_;
    std::optional<Impedimento> naoNumero_;    // the first value of a number column that is no number
    std::optional<Impedimento> foraSoma_;     // the value that took the sum beyond the range
    std::optional<Impedimento> foraValor_;    // the first value itself beyond the range
    std::optional<Impedimento> foraExtremo_;  // the first such value of a number column
};

}  // namespace reports
