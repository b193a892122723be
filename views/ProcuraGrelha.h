// A list grid's find condition: a column's values against a value (and a limit) typed as text,
// compared by the column's kind, in memory or in the database with the values bound.
#pragma once

#include "views/ValoresGrelha.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace views {

// A date typed in the program's own forms: dd-MM-yyyy, dd/MM/yyyy, dd.MM.yyyy, d-M-yyyy,
// d/M/yyyy, yyyy-MM-dd or yyyy/MM/dd; an invalid date (none, or one that does not exist, such
// as 30 February) otherwise.
QDate DataEscrita(const QString& texto);
// A number typed with "." or "," as the decimal point, as plain decimal text with a point and
// every digit typed ("-0,00001" gives "-0.00001"); "" when the text is no such number.
QString NumeroEscrito(const QString& texto);

// The condition codes of the grid's find.
enum CodigoProcura {
    ProcuraIgual = 0,
    ProcuraDiferente = 1,
    ProcuraMaior = 2,
    ProcuraMenor = 3,
    ProcuraMaiorOuIgual = 4,
    ProcuraMenorOuIgual = 5,
    ProcuraEntre = 6,      // value <= x <= limit
    ProcuraFora = 7,       // x < value or x > limit
    ProcuraContem = 8,     // the value's text holds the text, case aside
    ProcuraNaoContem = 9,
};

class CondicaoProcura {
public:
    // The value and the limit as the user typed them. Comparisons (codes 0 to 7) read them as
    // the column's kind: numbers with "." or "," as the decimal point, dates as dd-MM-yyyy,
    // dd/MM/yyyy or yyyy-MM-dd (a date-time column searched with a date alone compares the
    // day), texts as typed and without regard to case. "Contains" looks for the text in the
    // value as the database writes it. A value that does not suit the kind, or an unknown code,
    // matches nothing.
    CondicaoProcura(int codigo, const QString& valor, const QString& limite, TipoValor tipo, int casas = 4);

    bool Valida() const { return valida_; }
    // Whether a value of the column satisfies the condition. NULL reads as an empty text in a
    // text column and matches no comparison in any other.
    bool Confere(const QVariant& valor) const;
    // The same test in SQL on a field (written as statements write it), its values appended
    // to binds: never written into the text. "FALSE" when nothing can match.
    QString Sql(const QString& campo, QVariantList& binds) const;

private:
    bool compara(int c, int lim) const;  // c: the value against the first, lim: against the limit
    QVariant typed(const QString& texto, bool& ok, bool& resto, QString& numero);
    QVariant bind(const QVariant& v) const;
    QString cast() const;

    int codigo_;
    TipoValor tipo_;
    int casas_;
    bool valida_ = false;
    bool soData_ = false;  // a date-time column searched by day
    QVariant valor_, limite_;
    // A number typed with more decimals than a decimal column holds: the value is kept cut
    // toward minus infinity with this mark, so it compares at the number as typed; the text
    // as typed is what the server is given.
    bool restoValor_ = false, restoLimite_ = false;
    QString numeroValor_, numeroLimite_;
    QString texto_;  // as typed, for "contains"
};

}  // namespace views
