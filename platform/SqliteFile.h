// A SQLite file through SQLite's own library, for the rows that move in bulk: a post's file read
// read-only, the export file written with prepared inserts in one transaction.
#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

namespace platform {

class Connection;

// A statement refused a text or blob longer than the file's length limit (setLengthLimit),
// without reading it.
class SqliteValueTooLong : public Failure {
public:
    using Failure::Failure;
};

// A statement or a read went past the command time-out and was stopped.
class SqliteInterrupted : public Failure {
public:
    using Failure::Failure;
};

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
    // The longest text or blob, in bytes, a statement reads: one that would read a longer one
    // raises SqliteValueTooLong instead, having read none of it (SqliteBlob reads it a piece at a
    // time). SQLite's own bound until set.
    void setLengthLimit(int bytes);
    // From now on every statement and every read of a SqliteBlob shares one bound, the command
    // time-out counted from this call, rather than a bound of its own: a run of many statements
    // (a check that reads a table row by row, and its long values a piece at a time) ends
    // within the time-out as one statement does. Nothing when the file has no time-out.
    void startSharedDeadline();
    // Runs statements without a result. Raises Failure.
    void execute(const QString& sql);

private:
    friend class SqliteStatement;
    friend class SqliteBlob;
    [[noreturn]] void raise(int code, const QString& context);
    static int progress(void* self);
    // The bound of a statement starting now (0: none); raises SqliteInterrupted when a shared
    // bound has passed already.
    long long statementDeadline();

    sqlite3* db_ = nullptr;
    int commandTimeout_ = 0;
    long long deadlineMs_ = 0;        // the running statement's bound; 0: none
    long long sharedDeadlineMs_ = 0;  // the bound every statement shares; 0: none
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
    // A column of the current row as the bytes of its text, read where SQLite holds them (valid
    // until the next step): a text's own bytes, whether or not they are UTF-8, a blob's bytes, a
    // number as SQLite writes it; empty for NULL.
    QByteArrayView bytes(int i) const;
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

// A text or blob of one row of a table (by its rowid), measured and read a piece at a time, never
// loaded whole: whatever its size, reading it takes the memory of the piece read.
class SqliteBlob {
public:
    // Raises Failure when the table, the column or the row is not there, and when the value is
    // NULL or a number.
    SqliteBlob(SqliteFile& file, const QString& table, const QString& column, qint64 rowid);
    ~SqliteBlob();
    SqliteBlob(const SqliteBlob&) = delete;
    SqliteBlob& operator=(const SqliteBlob&) = delete;

    // Its length in bytes.
    qint64 size() const;
    // Up to n bytes from offset (fewer at the end). Raises Failure.
    QByteArray read(qint64 offset, int n) const;

private:
    SqliteFile& file_;
    sqlite3_blob* blob_ = nullptr;
};
// A value as the file's ODBC driver stores it when it is bound to a statement, for rows written
// through this library in that driver's place: a null text or bytes and an invalid date or time
// as NULL, a date as 'yyyy-MM-dd', a time as 'HH:mm:ss', a date-time as 'yyyy-MM-dd HH:mm:ss.zzz'
// (its own figures); any other value as it is.
QVariant valueAsOdbcBinds(const QVariant& value);

}  // namespace platform
