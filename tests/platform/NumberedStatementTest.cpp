// A statement's numbers taken out as parameters: which are taken, which stay written.
#include "platform/NumberedStatement.h"

#include <gtest/gtest.h>

TEST(NumberedStatement, NumbersBecomeParametersOfTheTypeTheServerGivesThemWrittenOut) {
    struct Caso {
        const char* sql;
        const char* forma;
        QStringList valores;
        QStringList tipos;
    };
    const Caso casos[] = {
        {"UPDATE Produto SET Qt = Qt - 2.5000 WHERE IdProduto = 17", "UPDATE Produto SET Qt = Qt - $1 WHERE IdProduto = $2",
         {"2.5000", "17"}, {"numeric", "integer"}},
        {"SELECT 3000000000, -4, .5", "SELECT $1, -$2, $3", {"3000000000", "4", ".5"}, {"bigint", "integer", "numeric"}},
        // Quoted texts and names, names holding digits, sizes of types and exponents stay as written.
        {"INSERT INTO T1 (Ref, \"Col 2\") VALUES ('A''12', CAST(x AS NUMERIC(19,4))) RETURNING 1",
         "INSERT INTO T1 (Ref, \"Col 2\") VALUES ('A''12', CAST(x AS NUMERIC(19,4))) RETURNING $1", {"1"}, {"integer"}},
        {"SELECT CAST(a AS varchar (50)), 1e5, P2.x FROM P2", "SELECT CAST(a AS varchar (50)), 1e5, P2.x FROM P2", {}, {}},
        // A day is taken out with its type left to its place; DATE '...' and other texts stay.
        {"SELECT substr(x, 49, 1) FROM t WHERE d = '2024-01-05' AND e = DATE '2024-01-06' AND f = '2024-1-7'",
         "SELECT substr(x, $1, $2) FROM t WHERE d = $3 AND e = DATE '2024-01-06' AND f = '2024-1-7'",
         {"49", "1", "'2024-01-05'"}, {"integer", "integer", "unknown"}},
        {"SELECT 1 WHERE e = date '2024-01-06' OR f = '2024-01-0a' OR g = '12024-01-05'",
         "SELECT $1 WHERE e = date '2024-01-06' OR f = '2024-01-0a' OR g = '12024-01-05'", {"1"}, {"integer"}},
        // A text left open runs to the end, numbers in it included.
        {"SELECT 7, 'ab 12", "SELECT $1, 'ab 12", {"7"}, {"integer"}},
    };
    for (const Caso& c : casos) {
        const auto n = platform::numberedStatement(QString::fromUtf8(c.sql));
        EXPECT_EQ(n.shape, QString::fromUtf8(c.forma)) << c.sql;
        EXPECT_EQ(n.values, c.valores) << c.sql;
        EXPECT_EQ(n.types, c.tipos) << c.sql;
    }
}
