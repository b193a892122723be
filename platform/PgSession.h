// A PostgreSQL session over libpq in pipeline mode: the back end of a direct connection
// (platform::Connection::openDirect). Statements go out as the extended protocol's messages, their
// values bound as parameters; several go in one message with one round trip, and a statement whose
// answer nobody waits for (a BEGIN, a savepoint) goes with the next one that is waited for.
#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform::detail {

// A value of a statement as the server reads it: its text (UTF-8), or NULL, and its type's oid
// (0: the type the value's place in the statement gives it).
struct PgValue {
    QByteArray text;
    bool null = false;
    unsigned type = 0;
};

// Type oids of the built-in types the layer reads and binds.
namespace oid {
constexpr unsigned Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Oid = 26, Float4 = 700,
                   Float8 = 701, Bpchar = 1042, Varchar = 1043, Date = 1082, Time = 1083, Timestamp = 1114,
                   TimestampTz = 1184, Numeric = 1700;
}

// A result of one statement; frees it when it goes.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* r) : r_(r) {}
    PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    PgResult& operator=(PgResult&& o) noexcept;
    ~PgResult();
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    pg_result* get() const { return r_; }
    explicit operator bool() const { return r_ != nullptr; }
    int rows() const;
    int columns() const;
    // The rows a statement changed (or read), as its command tag says; 0 when it says none.
    long long affected() const;
    // The command tag ("COMMIT", "ROLLBACK", "INSERT 0 1").
    QByteArray tag() const;

private:
    pg_result* r_ = nullptr;
};

// One statement of a message to the server.
struct PgStep {
    enum class Kind { Text, Prepare, Prepared };
    Kind kind = Kind::Text;
    QByteArray sql;                   // Text, Prepare: the statement's text ($1, $2, ... for its values)
    QByteArray name;                  // Prepare, Prepared: the prepared statement's name
    std::vector<unsigned> types;      // Prepare: each parameter's type oid (0: from its place)
    std::vector<PgValue> values;      // Text, Prepared
    // A step whose result nobody reads: it may wait for the next message that is waited for, and
    // only its failure matters.
    bool quiet = false;
    QString shownAs;                  // the statement as a failure names it (its text when empty)
};

// What a message's answer held: the results of its steps that are not quiet, in order (an empty
// result for a step not run); and, when a step failed, its failure. The steps after a failed one
// were not run.
struct PgAnswer {
    std::vector<PgResult> results;
    std::optional<Failure> failure;
};

class PgSession {
public:
    PgSession() = default;
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Opens on the libpq settings of an ODBC connection string (platform/BulkCopy.h:
    // libpqSettings). Raises Failure (ErrDbConnection).
    void open(const QString& connectString, int connectTimeout, int commandTimeout);
    void close();
    bool isOpen() const { return conn_ != nullptr; }

    // Keeps quiet steps to go out with the next message that is waited for.
    void defer(PgStep step);
    bool hasDeferred() const { return !deferred_.empty(); }
    // Sends the deferred steps and these, then waits for every answer (one round trip). A
    // failure does not raise: the answer says which step failed and why; a server that does not
    // answer within the command time-out (and its margin), or a connection lost, raises Failure
    // (ErrDbConnection) and closes the session.
    PgAnswer exchange(std::vector<PgStep> steps);
    // Runs a text that may hold several statements (the simple protocol, outside the pipeline):
    // the deferred steps go first. Answers the last result, and the failure of a step or of the
    // text in failure; raises as exchange does.
    PgResult runScript(const QByteArray& sql, std::optional<Failure>& failure);

    // Whether the server holds a statement prepared under that name (a Prepare step that ran, or
    // one deferred to go before the next message's other steps).
    bool holds(const QByteArray& name) const { return prepared_.contains(name) || waiting_.contains(name); }
    // Lets the server let a prepared statement go (with the next message).
    void forget(const QByteArray& name);
    // The session's transaction as the server last reported it.
    bool inTransaction() const;
    // A statement failed in the open transaction: nothing but a rollback (to a savepoint set
    // before it) runs there now.
    bool transactionFailed() const;

private:
    void send(const PgStep& step);
    void wait(bool forWrite, long long deadlineMs);
    void flush(long long deadlineMs);
    pg_result* nextResult(long long deadlineMs);
    [[noreturn]] void lost(const QString& context);
    long long deadline() const;

    pg_conn* conn_ = nullptr;
    int commandTimeout_ = 0;
    std::deque<PgStep> deferred_;
    QSet<QByteArray> prepared_;
    QSet<QByteArray> waiting_;  // prepared by a deferred step still to go
};

// The failure a server's error result describes: its message as the server gives it, with its
// detail and hint.
Failure pgFailure(const pg_result* result, const QString& context);

}  // namespace platform::detail
