// A statement this program wrote with its numbers in the text, split into its shape (the text with
// the numbers as parameters $1, $2, ...) and those numbers, so that the server can keep one plan
// per shape.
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

}  // namespace platform
