// Reading the columns of a row of the business tables (documents, lines, stock records) the one
// way every posting reads them: each field as text, a NULL as empty, then converted.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <utility>

namespace doctypes {

class LeitorRegisto {
public:
    // Holds its own copy of the row (shared, not copied value by value). A column the row does
    // not hold raises the database layer's missing-column failure, as the raw read does.
    explicit LeitorRegisto(platform::Record linha) : r_(std::move(linha)) {}

    // The field as text; a NULL reads "".
    QString Texto(const QString& campo) const;
    // The text without blanks at either end: names, references, codes held as text.
    QString TextoLimpo(const QString& campo) const;
    // Identifiers (Long) and codes, states and counters (Integer) by their leading number,
    // rounded to a whole number; a NULL or a text without a number reads 0. A value outside the
    // type raises overflow.
    int Longo(const QString& campo) const;
    short Inteiro(const QString& campo) const;
    // A flag: 1 is yes; anything else, or a NULL, is no.
    bool Sim(const QString& campo) const;
    // Amounts, quantities, prices and rates with four decimals; a NULL reads 0.
    platform::Money Valor(const QString& campo) const;
    // The same value where the business object holds a Double (quantities, rates).
    double Duplo(const QString& campo) const { return Valor(campo).toDouble(); }
    // A date through the program's date reading; a NULL or empty field reads as today, as a
    // typed date left blank does.
    QDate Data(const QString& campo) const;
    // A date as the trimmed 'yyyy-MM-dd' text the statements and comparisons use; a NULL
    // reads "". A date and time reads 'yyyy-MM-dd HH:mm:ss'.
    QString DataTexto(const QString& campo) const;

private:
    platform::Record r_;
};

}  // namespace doctypes
