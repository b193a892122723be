// The company database's schema as data: a registry of tables (columns with their types,
// nullability, keys and defaults, indexes, first rows) to which each folder's library adds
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
#include <functional>
#include <vector>
#include <initializer_list>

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
    Binary,     // long raw bytes (a saved layout, a configuration)
    // A text of size characters as the tables made for another program's reading hold it: the
    // server's case-insensitive text without a length check, VARCHAR(size) in a file (a long text
    // past 250 characters).
    SizedText,
};

struct Column {
    QString name;
    Type type;
    int size = 0;
    bool nullable = true;
    bool primaryKey = false;
    // The column's DEFAULT as an SQL literal valid on both engines ("0", "''"); empty for none.
    QString defaultValue = {};
    // A day kept as its 'yyyy-MM-dd' text (textosData): a date-time written into it is its day.
    bool dayText = false;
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
    // The name of the key's constraint, a column's or the table's; empty: the engine names it.
    QString keyName = {};

    const Column* column(const QString& name) const;
};

// ---- The one column builder of every folder's Tabelas.cpp ----

// A column a row may leave NULL, without a default.
Column coluna(const QString& nome, Type t, int tamanho = 0);
// The table's own key: an identity numbered by the database unless another type is given.
Column chave(const QString& nome, Type t = Type::Identity, int tamanho = 0);
// A number the set-based statements add to and compare: never NULL, 0 when a row leaves it out.
Column zero(const QString& nome, Type t);
// A number a row may leave NULL (a post's row copied as it is), 0 when a row leaves it out.
Column zeroNulo(const QString& nome, Type t);
// A column every row must give: never NULL, no default (the parts of a key over several columns).
Column obrigatoria(const QString& nome, Type t = Type::Integer, int tamanho = 0);
Index indice(const QString& nome, const QStringList& colunas, bool unico = false);

// A table's columns in the order declared, for the long lists of the business tables. Numbers
// (longos, inteiros, valores) are zero() columns, or zeroNulo() ones for Numeros::Nulos.
class Colunas {
public:
    enum class Numeros { Obrigatorios, Nulos };
    explicit Colunas(Numeros n = Numeros::Obrigatorios) : numeros_(n) {}

    Colunas& chave(const char* nome);
    Colunas& mais(const Column& c);
    // Columns every row must give (parts of a key over several columns): 32-bit, never NULL.
    Colunas& obrigatorios(std::initializer_list<const char*> nomes);
    // 32-bit identifiers and counts.
    Colunas& longos(std::initializer_list<const char*> nomes) { return numeros(nomes, Type::Integer); }
    // 16-bit codes, states and flags 0/1.
    Colunas& inteiros(std::initializer_list<const char*> nomes) { return numeros(nomes, Type::SmallInt); }
    // Amounts, quantities, prices and rates.
    Colunas& valores(std::initializer_list<const char*> nomes) { return numeros(nomes, Type::Money); }
    // Free texts, case-insensitive and unbounded.
    Colunas& textos(std::initializer_list<const char*> nomes);
    // A text of at most tamanho characters, case-insensitive like the others.
    Colunas& texto(const char* nome, int tamanho);
    // Dates kept as 'yyyy-MM-dd' text (compared as text).
    Colunas& textosData(std::initializer_list<const char*> nomes);
    Colunas& datas(std::initializer_list<const char*> nomes);
    // Columns of one type (tamanho: a text's) that a row may leave NULL, without a default.
    Colunas& nulas(std::initializer_list<const char*> nomes, Type t, int tamanho = 0);
    // Columns of one type that every row must give, without a default.
    Colunas& obrigatorias(std::initializer_list<const char*> nomes, Type t, int tamanho = 0);
    QVector<Column> lista() const { return c_; }

private:
    Colunas& numeros(std::initializer_list<const char*> nomes, Type t);
    Numeros numeros_;
    QVector<Column> c_;
};

// Adds a table to the registry; tables are created in the order they were registered.
// Raises Failure when a table of that name is registered already.
void registerTable(const Table& t);
// Adds columns and indexes to a table another library registered: a higher library's own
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

// ---- Work tables ----
// Tables (or the columns of a copied table) that a run creates in a database and drops again:
// the import's and the export's work tables and the export file's stamp. They are declared here
// as the company's tables are, so that their types are written by the dialect in one place, but
// a fresh company database does not hold them. Registering one twice raises Failure.
void registerWorkTable(const Table& t);
// The registered work table of that name (compared without case); raises Failure when unknown.
const Table& workTable(const QString& name);
// "ALTER TABLE table ADD <declaration>" of a registered work table's column.
QString addWorkColumnSql(const QString& table, const QString& name, const cls2004MotorSQL& m);
// "ALTER TABLE table ALTER COLUMN name TYPE <declared type> USING conversion" of a registered
// work table's column (PostgreSQL): a copied column given the type the run compares it as.
QString changeWorkColumnTypeSql(const QString& table, const QString& name, const QString& conversion, const cls2004MotorSQL& m);
// "CREATE TEMPORARY TABLE IF NOT EXISTS" of a registered work table: one the connection keeps
// to itself for its session.
QString createTemporaryWorkTableSql(const QString& table, const cls2004MotorSQL& m);

// The column's declared type as the dialect writes it, without its name, nullability or checks
// (for a change of type).
QString columnType(const Column& c, const cls2004MotorSQL& m);
// The column's declaration as CREATE TABLE and ALTER TABLE ... ADD write it.
QString columnSql(const Column& c, const cls2004MotorSQL& m);
QString createTableSql(const Table& t, const cls2004MotorSQL& m);
QStringList createIndexesSql(const Table& t, const cls2004MotorSQL& m);

// ---- Versions of the company schema ----
// Every change to the schema of an existing company database is an upgrade with a number: the
// tables, columns and indexes it adds, the column types it widens (as data, so that a database
// can be built as an earlier version had it) and the rows it fills afterwards. The company
// database keeps the number of the last upgrade it went through in table VersaoEsquema; a
// database from before that table is version 0. Upgrades run once, in order, at the login or by
// "velmora-admin actualizar", all in one transaction.
struct Upgrade {
    struct TypeChange {
        QString table;
        QString column;
        Column older;            // the column as the versions before this one declared it
        QStringList olderTypes;  // the catalogue's names of that type (lower case, as "date")
    };
    int version = 0;
    QString description;
    QStringList tables = {};                        // tables created (with their indexes and rows)
    QVector<QPair<QString, QString>> columns = {};  // {table, column} added
    QVector<QPair<QString, QString>> indexes = {};  // {table, index} created
    QVector<TypeChange> typeChanges = {};
    // The rows' work after the schema's, given the columns this run found missing and added,
    // as "Table.Column". Runs inside the upgrade's transaction.
    std::function<void(platform::Connection&, const QStringList&)> data = {};
};

// Adds an upgrade; raises Failure when its number is taken already.
void registerUpgrade(const Upgrade& u);
// The registered upgrades in the order of their numbers.
std::vector<const Upgrade*> upgrades();
// The schema version of this program: the highest upgrade number (numbers run from 1 without a
// gap; a gap raises Failure).
int programVersion();
// The version a company database was last brought to (0 without table VersaoEsquema).
int databaseVersion(platform::Connection& cn);
// The text that refuses a database of a newer program.
QString newerDatabaseText(int database, int program);
// Brings a company database to the program's version: the missing upgrades in order, in one
// transaction (on PostgreSQL under a lock of its own, so two logins at once upgrade once).
// Answers how many upgrades ran (0 for a database that is up to date). A database of a newer
// program raises Failure (ErrSchemaNewer) with newerDatabaseText and is left untouched; a
// failing upgrade raises its Failure with nothing changed.
int upgradeCompanyDatabase(platform::Connection& cn);
constexpr long ErrSchemaNewer = 3251;

// Creates every registered table with its indexes and rows on an empty database, in one
// transaction, at the program's version. Raises Failure.
void createCompanyDatabase(platform::Connection& cn);
// The same as an earlier version of the program created it: without what later upgrades add,
// with the column types they widen as they were (where the engine can change a type), and with
// that version in VersaoEsquema (none at version 0). For tests of upgrades. Raises Failure.
void createCompanyDatabase(platform::Connection& cn, int version);
// Creates a registered table's index (one the table declares). Raises Failure, also when an
// index of that name exists already.
void createIndex(platform::Connection& cn, const QString& table, const QString& index);
// True when the database has an index of that name (compared without case).
bool indexExists(platform::Connection& cn, const QString& index);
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
