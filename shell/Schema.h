// The company database's schema, as data: every table a fresh company database holds,
// created on PostgreSQL (and, for the start-up and configuration tables, on SQLite).
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace schema {

enum class Type {
    Identity,   // whole-number key numbered by the database
    Integer,    // 32-bit whole number
    SmallInt,   // 16-bit whole number and flags 0/1
    Money,      // NUMERIC(19,4): amounts and quantities
    Text,       // case-insensitive text; size > 0 bounds its length
    Varchar,    // VARCHAR(size): compared with case, as work tables rely on
    Date,       // DATE
    Timestamp,  // TIMESTAMP
};

struct Column {
    QString name;
    Type type;
    int size = 0;
    bool nullable = true;
    bool primaryKey = false;
};

struct Table {
    QString name;
    QVector<Column> columns;
    // Rows every fresh database holds, as INSERT statements valid on both engines.
    QStringList rows;
};

// Every table of a fresh company database, in creation order.
const QVector<Table>& companyTables();
const Table* findTable(const QString& name);

// The column's type as the engine writes it (with its length check, if any).
QString columnSql(const Column& c, platform::Engine engine);
QString createTableSql(const Table& t, platform::Engine engine);

// Creates every table of companyTables() and their rows on an empty database, in one
// transaction. Raises Failure.
void createCompanyDatabase(platform::Connection& cn);
// Creates one table of the schema (for repairs and tests). Raises Failure.
void createTable(platform::Connection& cn, const QString& name);

}  // namespace schema
