// The company database's schema as data: a registry of tables (columns with their types,
// nullability, keys and defaults, indexes, first rows) to which each subsystem's library adds
// its own tables, by an explicit registration call (see DEVELOPING.md). A fresh company
// database is created from everything registered; a column that a routine adds at run time to
// an older database takes its type from the registry. Types are written through the dialect
// of the connection.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>

class cls2004MotorSQL;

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
    // The column's DEFAULT as an SQL literal valid on both engines ("0", "''"); empty for none.
    QString defaultValue = {};
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QVector<Column> columns;
    // Rows every fresh database holds, as INSERT statements valid on both engines.
    QStringList rows = {};
    QVector<Index> indexes = {};
    // A key over several columns, declared for the table as a whole (a warehouse card is one
    // row per warehouse and product); empty when the table's key is a column's own.
    QStringList primaryKey = {};

    const Column* column(const QString& name) const;
};

// Adds a table to the registry; tables are created in the order they were registered.
// Raises Failure when a table of that name is registered already.
void registerTable(const Table& t);
// Adds columns and indexes to a table another library registered: a higher subsystem's own
// columns of a shared table (the catalogue's columns of the product card), declared where they
// are used. A column or index the table declares already keeps its declaration. Raises Failure
// when the table is not registered.
void extendTable(const QString& table, const QVector<Column>& columns, const QVector<Index>& indexes = {});
// Every registered table, in creation order.
const std::deque<Table>& companyTables();
// The registered table of that name (compared without case), or nullptr.
const Table* findTable(const QString& name);
// The registered column; raises Failure when the table or the column is not registered.
const Column& column(const QString& table, const QString& name);

// The column's declared type as the dialect writes it, without its name, nullability or checks
// (for a change of type).
QString columnType(const Column& c, const cls2004MotorSQL& m);
// The column's declaration as CREATE TABLE and ALTER TABLE ... ADD write it.
QString columnSql(const Column& c, const cls2004MotorSQL& m);
QString createTableSql(const Table& t, const cls2004MotorSQL& m);
QStringList createIndexesSql(const Table& t, const cls2004MotorSQL& m);

// Creates every registered table with its indexes and rows on an empty database, in one
// transaction. Raises Failure.
void createCompanyDatabase(platform::Connection& cn);
// Creates one registered table with its indexes (for repairs and tests). Raises Failure.
void createTable(platform::Connection& cn, const QString& name);
void createTable(platform::Connection& cn, const Table& t);

// Adds a registered column that an older database's table lacks. Answers true when this call
// added it, false when the table has it already (another program added it meanwhile): the
// caller goes on as if it had added it. Runs as a savepoint inside the caller's transaction,
// so a refused statement leaves that transaction usable. Raises any other failure.
bool addColumn(platform::Connection& cn, const QString& table, const QString& name);

// Gives a column of an older database's table the type the registry declares now, when the
// catalogue shows it with one of the older types named (catalogue names in lower case, such as
// "date"). Answers true when this call changed it; false when the column has another type
// already, or the engine cannot change a column's type (SQLite). Runs inside the caller's
// transaction, whose rollback takes the change back. Raises Failure.
bool upgradeColumnType(platform::Connection& cn, const QString& table, const QString& name,
                       const QStringList& olderTypes);

}  // namespace schema
