// The database layer's own parts of a direct connection (libpq): what a statement prepared on the
// session keeps, and a cursor's pages. Used by Db.cpp and DbDirect.cpp only.
#pragma once

#include "platform/Db.h"
#include "platform/PgSession.h"

#include <QByteArray>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace platform::detail {

// The columns of a result: names, each name's first position (names without case), and types.
// Kept with the statement that answers them, so its rows are read without describing them again.
struct PgColumns {
    QVector<QString> names;
    std::shared_ptr<const QHash<CaselessName, int>> index;
    std::vector<unsigned> types;
};

// A statement prepared on the session: its name there, the types it was prepared with, and the
// columns of its last result.
struct PgStatement {
    QByteArray name;
    std::vector<unsigned> types;
    quint64 lastUse = 0;
    std::shared_ptr<const PgColumns> columns;
};

// The columns of a result, the ones given when they still match it.
std::shared_ptr<const PgColumns> pgColumns(const PgResult& r, std::shared_ptr<const PgColumns> known = {});

// The fields of a result as the ODBC driver describes the same columns: name, value kind, the
// driver's SQL type code (a NUMERIC told from a floating number) and a NUMERIC's decimals.
QSqlRecord pgFields(const PgResult& r);

// A value of a result as the ODBC connection reads the same column: whole numbers as int or
// qlonglong, NUMERIC as its exact text, dates and times as QDate/QDateTime/QTime, a boolean as "1"
// or "0", bytes as QByteArray, texts as QString; NULL as a null value of that kind.
QVariant pgValue(const PgResult& r, int row, int column, unsigned type);

// A value bound to a "?" marker, as the ODBC connection sends the same value.
PgValue pgBind(const QVariant& v);

// The value a statement's literal stands for: a quoted text without its quotes, NULL as NULL, a
// number as written.
PgValue literalValue(const QString& literal);

// A text of several statements (a ";" with more after it outside quotes, or dollar quoting).
bool isScript(const QString& sql);

// A server cursor of a direct connection, read a page at a time.
struct PgCursor {
    Connection* cn = nullptr;
    quint64 session = 0;       // the opening of the connection it was declared on
    quint64 transaction = 0;   // the transaction it lives in (0: held, outside one)
    QString name;
    int page = 0;
    PgResult rows;             // the page being read
    int at = 0;                // the next row of the page
    bool lastPage = false;
    std::shared_ptr<const PgColumns> columns;
};

}  // namespace platform::detail
