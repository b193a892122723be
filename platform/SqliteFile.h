// A SQLite file through SQLite's own library, for the rows that move in bulk: a post's file read
// read-only, the export file written with prepared inserts in one transaction.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Connection;

class SqliteFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Opens an existing file (never creates one). A statement is bounded by the command time-out
    // (seconds, 0 for none): one that runs longer is interrupted and raises, as is a wait for a
    // file another connection has locked. Raises Failure (ErrDbConnection).
    void open(const QString& path, Mode mode, int commandTimeout = 0);
    // Opens the file a connection of the database layer is open on, with its command time-out and
    // its SyncPragma (how far a commit waits for the disk: OFF, NORMAL, FULL or EXTRA), when it sets one.
    void open(const Connection& like, Mode mode);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    int commandTimeout() const { return commandTimeout_; }

    // True when the file holds a table of that name (any case); false for a view, an index or
    // another object, and when it holds none.
    bool isTable(const QString& name);
    // Runs statements without a result. Raises Failure.
    void execute(const QString& sql);

private:
    friend class SqliteStatement;
    [[noreturn]] void raise(int code, const QString& context);
    static int progress(void* self);

    sqlite3* db_ = nullptr;
    int commandTimeout_ = 0;
    long long deadlineMs_ = 0;  // the running statement's bound; 0: none
    bool interrupted_ = false;
};

// One statement of a SqliteFile, prepared once and stepped (and run again with other values).
class SqliteStatement {
public:
    SqliteStatement(SqliteFile& file, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The next row: true with one, false at the end. Raises Failure.
    bool step();
    // Ready to run again; the values bound stay until bound again.
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    // A column of the current row as its stored class reads: a whole number as qlonglong, a real
    // as double, a text as QString, a blob as QByteArray, NULL as a null QVariant.
    QVariant value(int i) const;
    // A column of the current row as text ("" for NULL); isNull tells them apart.
    QString text(int i) const;
    bool isNull(int i) const;
    // Binds a value to the i-th marker (from 0): a null QVariant as NULL, whole numbers and flags
    // as integers, doubles as reals, bytes as a blob, anything else as its text (UTF-8).
    void bind(int i, const QVariant& value);

private:
    SqliteFile& file_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    // The texts bound, by marker: SQLite reads them in place until they are bound again.
    std::vector<QByteArray> held_;
    bool running_ = false;  // stepped since prepared or reset
};

// A value as the file's ODBC driver stores it when it is bound to a statement, for rows written
// through this library in that driver's place: a null text or bytes and an invalid date or time
// as NULL, a date as 'yyyy-MM-dd', a time as 'HH:mm:ss', a date-time as 'yyyy-MM-dd HH:mm:ss.zzz'
// (its own figures); any other value as it is.
QVariant valueAsOdbcBinds(const QVariant& value);

}  // namespace platform
