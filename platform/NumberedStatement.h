// A statement this program wrote with its numbers in the text (or with "?" markers and their values
// beside it), split into its shape (the text with the values as parameters $1, $2, ...) and those
// values, so that the server can keep one plan per shape.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct NumberedStatement {
    QString shape;       // the text, each number taken out as $1, $2, ... in order
    QStringList values;  // each value as written
    QStringList types;   // the type the server gives each value written out: integer, bigint or numeric,
                         // unknown for a day (its type inferred from where it stands)
};

// Each number of sql outside quotes and names becomes a parameter, and so does each quoted day
// ('2024-01-05'); the sizes of types (NUMERIC(19,4), VARCHAR(50)), other quoted texts and names
// stay as written. Meant for statements
// this program builds from its own values: the shape run with the values does what sql does.
NumberedStatement numberedStatement(const QString& sql);

// A statement with "?" markers and a value for each, written as this program writes values into
// a statement's text (a number, a quoted text, a date, NULL): its shape has $1, $2, ... for the
// markers outside quotes, each typed by where it stands (unknown), and the values given.
// statementWithValues writes the values into the text instead. Both raise Failure when the
// markers and the values differ in count.
NumberedStatement markedStatement(const QString& sql, const QStringList& values);
QString statementWithValues(const QString& sql, const QStringList& values);

}  // namespace platform
