// The libpq session of a direct connection: messages of pipelined statements, each call bounded
// by the command time-out.
#include "platform/PgSession.h"

#include "platform/AvisosServidor.h"
#include "platform/BulkCopy.h"
#include "platform/Db.h"
#include "platform/StatementWatch.h"

#include <libpq-fe.h>

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace platform::detail {

namespace {

using libpq::nowMs;

QString serverText(const char* t) { return libpq::text(t); }

}  // namespace

// ---------------------------------------------------------------- PgResult

PgResult& PgResult::operator=(PgResult&& o) noexcept {
    // Without this test, assigning an object to itself would clear the very result it goes on
    // holding.
    if (this != &o) {
        if (r_) PQclear(r_);
        r_ = o.r_;
        // The source gives up its pointer, so its destructor does not clear the same result a
        // second time.
        o.r_ = nullptr;
    }
    return *this;
}

PgResult::~PgResult() {
    if (r_) PQclear(r_);
}

int PgResult::rows() const { return r_ ? PQntuples(r_) : 0; }
int PgResult::columns() const { return r_ ? PQnfields(r_) : 0; }

// libpq gives the count as text, and an empty text for a command that has none: "INSERT 0 3"
// answers 3, BEGIN answers 0.
long long PgResult::affected() const {
    if (!r_) return 0;
    const char* n = PQcmdTuples(r_);
    return n && *n ? QByteArray(n).toLongLong() : 0;
}

QByteArray PgResult::tag() const { return r_ ? QByteArray(PQcmdStatus(r_)) : QByteArray(); }

// Joins severity, message, detail and hint, such as "ERROR: duplicate key" followed by ";\n" and
// the detail. The context stands in only when the result is null or yields no text at all. The
// SQLSTATE travels apart from the text, as the failure's third value.
Failure pgFailure(const pg_result* result, const QString& context) {
    QString text;
    if (result) {
        // As the server words it, with its severity: "ERROR: division by zero".
        const QString severity = serverText(PQresultErrorField(result, PG_DIAG_SEVERITY));
        text = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (!severity.isEmpty() && !text.isEmpty()) text = severity + QStringLiteral(": ") + text;
        const QString detail = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty()) text += QStringLiteral(";\n") + detail;
        const QString hint = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_HINT));
        if (!hint.isEmpty()) text += QStringLiteral(";\n") + hint;
        // An error that libpq itself makes may carry no separate fields, only the whole message.
        if (text.isEmpty()) text = serverText(PQresultErrorMessage(result));
    }
    if (text.isEmpty()) text = context;
    return Failure(ErrDbStatement, text, result ? serverText(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString());
}

// ---------------------------------------------------------------- PgSession

PgSession::~PgSession() { close(); }

// The handle goes into conn_ only once pipeline mode is on, so an opening that raises leaves the
// session closed and not half set up.
void PgSession::open(const QString& connectString, int connectTimeout, int commandTimeout) {
    close();
    auto settings = libpqSettings(connectString, connectTimeout, commandTimeout);
    // The session is the program's own, not a copy's.
    for (auto& [k, v] : settings) {
        if (k == "application_name") v = QByteArrayLiteral("velmora");
    }
    PGconn* c = libpq::connect(settings);
    // Calls wait in this program's own loop, bounded by the command time-out; statements go out
    // as a pipeline, several to a message.
    if (PQsetnonblocking(c, 1) != 0 || PQenterPipelineMode(c) != 1) {
        // The text is copied before PQfinish, which frees the connection that owns it.
        const QString text = serverText(PQerrorMessage(c));
        PQfinish(c);
        throw Failure(ErrDbConnection, text);
    }
    conn_ = c;
    commandTimeout_ = commandTimeout;
}

void PgSession::close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    // Steps still waiting are dropped unsent. Prepared names go too, because the server keeps them
    // only as long as its session.
    deferred_.clear();
    prepared_.clear();
    waiting_.clear();
}

bool PgSession::inTransaction() const {
    // A BEGIN that is only deferred does not count yet: the status changes when exchange sends it
    // and reads its answer.
    if (!conn_) return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

bool PgSession::transactionFailed() const { return conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR; }

// Answers a point in time in milliseconds, not a duration, so the waits of one message share a
// single limit instead of each starting afresh. It is 0 when no time-out is set.
long long PgSession::deadline() const {
    return commandTimeout_ > 0 ? nowMs() + 1000LL * (commandTimeout_ + callMarginSeconds(commandTimeout_)) : 0;
}

void PgSession::lost(const QString& context) {
    // The message has to be read before close() frees the connection.
    QString text = conn_ ? serverText(PQerrorMessage(conn_)) : QString();
    if (text.isEmpty()) text = context;
    close();
    throw Failure(ErrDbConnection, text);
}

void PgSession::wait(bool forWrite, long long deadlineMs) {
    // A wait to write also wakes for input: a server blocked on sending its answers stops reading,
    // and neither side would move.
    switch (libpq::awaitSocket(conn_, forWrite ? POLLOUT | POLLIN : POLLIN, deadlineMs)) {
    case libpq::Wait::Ready: return;
    case libpq::Wait::TimedOut: {
        // A server that stopped answering (a frozen process, whose statement time-out cannot
        // fire): the session is given up, as the ODBC connections' watch gives theirs up.
        const int seconds = commandTimeout_;
        close();
        throw libpq::notAnswering(seconds);
    }
    case libpq::Wait::Failed: lost(QStringLiteral("Falha na espera pelo servidor"));
    }
}

void PgSession::flush(long long deadlineMs) {
    for (;;) {
        // PQflush answers 0 when everything is sent, 1 when some is left and -1 on failure.
        const int r = PQflush(conn_);
        if (r == 0) return;
        if (r < 0) lost(QStringLiteral("Falha no envio ao servidor"));
        wait(true, deadlineMs);
        if (!PQconsumeInput(conn_)) lost(QStringLiteral("Falha na leitura do servidor"));
    }
}

pg_result* PgSession::nextResult(long long deadlineMs) {
    // PQgetResult blocks for as long as the result is incomplete, out of the deadline's reach, so
    // it is called only once PQisBusy says no.
    while (PQisBusy(conn_)) {
        flush(deadlineMs);
        // flush may have read the rest of the result while sending. Waiting then would be for
        // bytes that have already arrived.
        if (!PQisBusy(conn_)) break;
        wait(false, deadlineMs);
        if (!PQconsumeInput(conn_)) lost(QStringLiteral("Falha na leitura do servidor"));
    }
    return PQgetResult(conn_);
}

void PgSession::defer(PgStep step) {
    step.quiet = true;
    // The name counts as held from now on, so holds() answers true before the Prepare has gone
    // out.
    if (step.kind == PgStep::Kind::Prepare) waiting_.insert(step.name);
    deferred_.push_back(std::move(step));
}

void PgSession::forget(const QByteArray& name) {
    // The name leaves the set at once, though the DEALLOCATE waits. A later Prepare of the same
    // name goes out after it, since deferred steps keep their order.
    if (!prepared_.remove(name)) return;
    PgStep s;
    s.sql = QByteArrayLiteral("DEALLOCATE ") + name;
    defer(std::move(s));
}

void PgSession::send(const PgStep& step) {
    // Values as text, each with its type's oid (0: the place gives it).
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    values.reserve(step.values.size());
    lengths.reserve(step.values.size());
    for (const PgValue& v : step.values) {
        // These pointers borrow the step's own bytes, so the step must stay alive until the libpq
        // call below returns.
        values.push_back(v.null ? nullptr : v.text.constData());
        lengths.push_back(v.null ? 0 : static_cast<int>(v.text.size()));
        types.push_back(v.type);
    }
    const int n = static_cast<int>(step.values.size());
    int ok = 0;
    switch (step.kind) {
    case PgStep::Kind::Text:
        // With no formats array each value goes as text, read up to its terminating zero. The last
        // 0 asks for the results as text too.
        ok = PQsendQueryParams(conn_, step.sql.constData(), n, n ? types.data() : nullptr, n ? values.data() : nullptr,
                               n ? lengths.data() : nullptr, nullptr, 0);
        break;
    case PgStep::Kind::Prepare: {
        std::vector<Oid> declared(step.types.begin(), step.types.end());
        ok = PQsendPrepare(conn_, step.name.constData(), step.sql.constData(), static_cast<int>(declared.size()),
                           declared.empty() ? nullptr : declared.data());
        break;
    }
    case PgStep::Kind::Prepared:
        // No types go here: they were settled when the statement was prepared.
        ok = PQsendQueryPrepared(conn_, step.name.constData(), n, n ? values.data() : nullptr, n ? lengths.data() : nullptr,
                                 nullptr, 0);
        break;
    }
    if (!ok) lost(QStringLiteral("Falha no envio ao servidor"));
}

PgAnswer PgSession::exchange(std::vector<PgStep> steps) {
    if (!conn_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    const libpq::AvisosDaChamada avisos;
    std::vector<PgStep> message;
    message.reserve(deferred_.size() + steps.size());
    // Deferred steps come first, so a waiting BEGIN or savepoint runs before the statements that
    // count on it.
    for (PgStep& s : deferred_) message.push_back(std::move(s));
    deferred_.clear();
    for (PgStep& s : steps) message.push_back(std::move(s));
    const long long until = deadline();
    for (const PgStep& s : message) send(s);
    // The sync ends the message. After a failed step the server skips the rest up to this point,
    // then takes statements again.
    if (PQpipelineSync(conn_) != 1) lost(QStringLiteral("Falha no envio ao servidor"));
    flush(until);

    PgAnswer answer;
    for (const PgStep& s : message) {
        PgResult kept;
        // A step's results end with a null; the first is its own.
        while (pg_result* r = nextResult(until)) {
            PgResult result(r);
            const ExecStatusType status = PQresultStatus(r);
            // Only the first error is kept. With a quiet BEGIN, a failing INSERT and a SELECT, the
            // failure is the INSERT's, the SELECT comes back as aborted, and results has two
            // entries.
            if (status == PGRES_FATAL_ERROR && !answer.failure) {
                answer.failure = pgFailure(r, s.shownAs.isEmpty() ? QString::fromUtf8(s.sql) : s.shownAs);
            } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                if (s.kind == PgStep::Kind::Prepare) prepared_.insert(s.name);
            }
            // Removed whatever the outcome, so after a refused Prepare holds() no longer answers
            // true on its account.
            if (s.kind == PgStep::Kind::Prepare) waiting_.remove(s.name);
            if (!kept) kept = std::move(result);
        }
        if (!s.quiet) answer.results.push_back(std::move(kept));
    }
    // The sync's own result closes the message.
    for (;;) {
        pg_result* r = nextResult(until);
        if (!r) {
            // A lost connection would go on giving nulls, and without this test the loop would
            // never end.
            if (PQstatus(conn_) != CONNECTION_OK) lost(QStringLiteral("Falha na leitura do servidor"));
            continue;
        }
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC) break;
    }
    if (PQstatus(conn_) != CONNECTION_OK) lost(QStringLiteral("Falha na leitura do servidor"));
    return answer;
}

PgResult PgSession::runScript(const QByteArray& sql, std::optional<Failure>& failure) {
    if (!conn_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    failure.reset();
    const libpq::AvisosDaChamada avisos;
    if (!deferred_.empty()) {
        // An empty list sends just the deferred steps. If one fails, the script is not run.
        PgAnswer a = exchange({});
        if (a.failure) {
            failure = a.failure;
            return PgResult();
        }
    }
    // The simple protocol runs several statements in one text; it is not the pipeline's.
    if (PQexitPipelineMode(conn_) != 1) lost(QStringLiteral("Falha na ligação ao servidor"));
    // The script gets a full time-out of its own, apart from what the deferred steps used.
    const long long until = deadline();
    if (!PQsendQuery(conn_, sql.constData())) lost(QStringLiteral("Falha no envio ao servidor"));
    flush(until);
    PgResult last;
    while (pg_result* r = nextResult(until)) {
        PgResult result(r);
        if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
            if (!failure) failure = pgFailure(r, QString::fromUtf8(sql));
        } else {
            // Each good result replaces the one before: "SELECT 1; SELECT 2" answers the second.
            // When a later statement fails, the last good result is returned along with the
            // failure.
            last = std::move(result);
        }
    }
    if (PQstatus(conn_) != CONNECTION_OK) lost(QStringLiteral("Falha na leitura do servidor"));
    // exchange needs pipeline mode again. The errors raised since leaving it close the session, so
    // no open session stays outside it.
    if (PQenterPipelineMode(conn_) != 1) lost(QStringLiteral("Falha na ligação ao servidor"));
    return last;
}

}  // namespace platform::detail
