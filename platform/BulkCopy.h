// Bulk rows into and out of PostgreSQL through COPY, on a libpq connection of its own opened from
// the same ODBC connection string and time-outs as the program's connection to that database.
#pragma once

#include "platform/Failure.h"
#include "platform/ScopedCache.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform {

class Connection;

// The libpq settings (keyword, value) an ODBC connection string of psqlODBC leads to: server,
// port, database, user, password and SSL mode from its items or, for a DSN, from odbc.ini; the
// login time-out as connect_timeout; the command time-out as the session's statement_timeout.
// Raises Failure for a string the tokenizer refuses or one that names no PostgreSQL database.
std::vector<std::pair<QByteArray, QByteArray>> libpqSettings(const QString& connectString, int connectTimeout,
                                                             int commandTimeout);

namespace libpq {
// What the libpq connections of this program share: the clock their deadlines are read on, a
// text of libpq's trimmed, the opening on a list of settings (raises Failure, ErrDbConnection;
// the server's notices never reach the terminal: one a statement causes on purpose, an IF EXISTS
// that skips, is dropped, any other goes to the error log with its call's others, AvisosServidor.h),
// and the wait for their socket up to a deadline (0: none).
long long nowMs();
QString text(const char* text);
pg_conn* connect(const std::vector<std::pair<QByteArray, QByteArray>>& settings);
enum class Wait { Ready, TimedOut, Failed };
Wait awaitSocket(pg_conn* conn, short events, long long deadlineMs);
// The failure of a connection given up after its server did not answer within the deadline.
Failure notAnswering(int seconds);
}  // namespace libpq

// One row read by COPY ... TO STDOUT: each field's text as the server writes it (escapes read),
// and whether it is NULL.
struct CopyRow {
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    int size() const { return static_cast<int>(values.size()); }
    bool isNull(int i) const { return nulls[static_cast<size_t>(i)]; }
    const QByteArray& value(int i) const { return values[static_cast<size_t>(i)]; }
};

// A connection used only for COPY. Every call is bounded by the command time-out (plus the
// margin the database layer gives a live server to answer with its own time-out): a server
// that stops answering loses the connection, and the call raises.
class CopyConnection {
public:
    CopyConnection() = default;
    ~CopyConnection();
    CopyConnection(const CopyConnection&) = delete;
    CopyConnection& operator=(const CopyConnection&) = delete;

    // Opens on the settings libpqSettings gives. Raises Failure (ErrDbConnection).
    void open(const QString& connectString, int connectTimeout = 0, int commandTimeout = 0);
    // Opens on the string and time-outs the program's connection was opened with.
    void open(const Connection& like);
    // The connection a copy like `like` is to use: the run's shared one while a
    // CopyConnectionCache of `like` lives in this thread (opened at its first use, and again when
    // a failure left it lost or inside a transaction), otherwise `own`, opened here.
    static CopyConnection& forRun(const Connection& like, CopyConnection& own);
    void close();
    bool isOpen() const { return conn_ != nullptr; }
    // True when the connection is closed or the server no longer holds it (it ended the session,
    // or a failure closed it): a copy that failed so may go again on a fresh one.
    bool isLost() const;
    int commandTimeout() const { return commandTimeout_; }

    // Reads a query's rows with COPY (query) TO STDOUT, handing each to row as it arrives (the
    // memory of one row, whatever the result's size). Answers the rows read. Raises Failure.
    long long copyOut(const QString& query, const std::function<void(const CopyRow&)>& row);

    // Runs a statement without a result; raises Failure.
    void execute(const QString& sql);
    // Runs statements and answers the first value of the first row they read (empty: none).
    // Raises Failure.
    QByteArray value(const QString& sql);
    // Whether the transaction of that id (CopyIn::transaction) committed, asked once it has ended:
    // one whose connection was lost may still be open on the server, and is waited for, up to the
    // command time-out (EsperaCopiaIncerta without one), through the lock it holds on table, which
    // it has written. Raises Failure when that cannot be told, saying why.
    bool committed(const QByteArray& transaction, const QString& table);

private:
    friend class CopyIn;
    // Waits until the socket can be read (or written) or the call's deadline passes; a passed
    // deadline closes the connection and raises.
    void wait(bool forWrite, long long deadlineMs);
    long long deadline() const;
    // The next result of the statement sent (nullptr at the end), waited for within the deadline.
    pg_result* nextResult(long long deadlineMs);
    [[noreturn]] void raise(const QString& context, pg_result* result = nullptr);
    void sendAll(long long deadlineMs);

    pg_conn* conn_ = nullptr;
    int commandTimeout_ = 0;
};

// While one lives, the copies a run makes through CopyConnection::forRun for the connection it was
// made for share one COPY connection, closed with it, in place of a connection of their own each:
// a connection costs the server a process of its own (some 20 ms on a local server), and the
// export copies five tables a batch. Made by a run that copies table after table and holds no
// transaction of the copy connection open between them.
class CopyConnectionCache : public ScopedCache<CopyConnectionCache> {
public:
    explicit CopyConnectionCache(const Connection& cn) : ScopedCache(cn) {}

private:
    friend class CopyConnection;
    CopyConnection kept_;
};

// Rows into one table with COPY ... FROM STDIN (text format), in a transaction of its own on the
// copy connection: all of them or none. Rows are added one at a time and sent in blocks, so the
// memory stays that of a block however many rows go. A value that cannot be sent (a text with a
// NUL character) or a row the server refuses rolls the whole batch back, and the failure names the
// row (counted from 1 in the order added) and, where known, the column.
class CopyIn {
public:
    // Table and column names must be plain identifiers; a reserved one is written as sqlName
    // writes it. Begins the transaction and the COPY. Raises Failure. With ownTransaction false
    // the COPY runs inside a transaction the caller began on cn with execute("BEGIN"), which a
    // failure leaves for the caller to roll back, and finish() commits nothing.
    CopyIn(CopyConnection& cn, const QString& table, const QStringList& columns, bool ownTransaction = true);
    // A COPY not finished is cancelled and its transaction rolled back.
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    // One row, its values in the columns' order, each written as the column type's input reads
    // it (a number as it stands, a double with 17 significant digits, a date 'yyyy-MM-dd', a
    // date-time 'yyyy-MM-dd HH:mm:ss.zzz', bytes as '\x' and hex, a null QVariant as NULL, an
    // empty text as an empty text). Raises Failure (the batch is then rolled back).
    void add(const QVariantList& row);
    // Ends the COPY and commits: answers the rows the server took. Raises Failure.
    long long finish();
    long long rows() const { return rows_; }
    // The server's id of the copy's own transaction (empty with the caller's).
    const QByteArray& transaction() const { return transaction_; }
    // True when the connection was lost once the COMMIT was sent and before its answer was read:
    // the rows may be committed or not, which CopyConnection::committed tells on another one.
    bool commitUnanswered() const { return commitUnanswered_; }

private:
    [[noreturn]] void fail(const QString& description);
    void flush(bool all);
    void abandon() noexcept;

    CopyConnection& cn_;
    QString table_;
    QStringList columns_;
    QByteArray buffer_;
    long long rows_ = 0;
    bool open_ = false;
    bool ownTransaction_ = true;
    QByteArray transaction_;
    bool commitUnanswered_ = false;
};

// The longest, in seconds, the question whether a copy committed waits for its transaction to end
// when no command time-out bounds it: a server ends the transaction of a connection it has lost
// as soon as it sees it gone; one that does not within this time cannot be told.
inline constexpr int EsperaCopiaIncerta = 10;

// CopyConnection::committed asked on the program's connection cn, in a transaction of its own
// (cn must have none open): for a copy whose own connection cannot be opened again. Raises
// Failure when it cannot be told.
bool copyCommitted(Connection& cn, const QByteArray& transaction, const QString& table);

// For tests: told of each statement a copy connection has run once its answer is read (nullptr:
// none). One that closes the connection and raises there stands for a connection lost with the
// server's answer on its way.
using CopyAnswerObserver = std::function<void(CopyConnection& cn, const QString& sql)>;
void setCopyAnswerObserver(CopyAnswerObserver observer);

// Inserts rows into a table of the database cn is open on, through COPY on a connection of its
// own opened like cn, in one transaction of that connection: all the rows or none. cn must have
// no transaction open (the rows would not join it). Raises Failure naming the row that failed.
long long copyRows(const Connection& cn, const QString& table, const QStringList& columns,
                   const std::vector<QVariantList>& rows);

}  // namespace platform
