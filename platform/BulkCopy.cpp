// COPY into and out of PostgreSQL over libpq, for rows that move in bulk.
#include "platform/BulkCopy.h"

#include "platform/AvisosServidor.h"
#include "platform/ConnectString.h"
#include "platform/Db.h"
#include "platform/Passo.h"
#include "platform/PgSession.h"
#include "platform/StatementSent.h"
#include "platform/StatementWatch.h"
#include "platform/Timeouts.h"
#include "platform/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <poll.h>

namespace platform {

namespace {

// Bytes gathered before they are handed to libpq: large enough that a row costs no call of its own.
constexpr qsizetype BlockBytes = 256 * 1024;

using libpq::nowMs;

QString serverText(const char* t) { return libpq::text(t); }

// The value of an item of the string or, for a data source, of its odbc.ini entry, under any
// of the spellings psqlODBC reads.
QString setting(const ConnectString& cs, const QString& dsn, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QString key = QLatin1String(k);
        if (cs.contains(key)) return cs.value(key);
    }
    if (dsn.isEmpty()) return QString();
    for (const char* k : keys) {
        const QString v = dataSourceSetting(dsn, QLatin1String(k));
        if (!v.isEmpty()) return v;
    }
    return QString();
}

// A value written as COPY's text format reads it: backslash, tab, newline and carriage return
// escaped. A NUL cannot be carried by a text column and is refused.
bool appendEscaped(QByteArray& out, const QByteArray& utf8) {
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': return false;
        default: out += c;
        }
    }
    return true;
}

// A field of COPY's text format read back: "\N" alone is NULL; escapes give their characters.
void readField(const char* from, const char* to, QByteArray& value, bool& null) {
    null = to - from == 2 && from[0] == '\\' && from[1] == 'N';
    value.clear();
    if (null) return;
    for (const char* p = from; p < to; ++p) {
        if (*p != '\\' || p + 1 >= to) {
            value += *p;
            continue;
        }
        const char e = *++p;
        switch (e) {
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        case 'x': {
            // \xH or \xHH
            int n = 0, digits = 0;
            while (digits < 2 && p + 1 < to && std::isxdigit(static_cast<unsigned char>(p[1]))) {
                n = n * 16 + QByteArray(1, *++p).toInt(nullptr, 16);
                ++digits;
            }
            if (digits == 0) value += 'x';
            else value += static_cast<char>(n);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int n = e - '0', digits = 1;
                while (digits < 3 && p + 1 < to && p[1] >= '0' && p[1] <= '7') {
                    n = n * 8 + (*++p - '0');
                    ++digits;
                }
                value += static_cast<char>(n);
            } else {
                value += e;
            }
        }
    }
}

}  // namespace

std::vector<std::pair<QByteArray, QByteArray>> libpqSettings(const QString& connectString, int connectTimeout,
                                                             int commandTimeout) {
    const ConnectString cs(connectString);
    if (!cs.isValid()) throw Failure(ErrDbConnection, cs.error());
    if (engineOfConnectString(connectString) == Engine::SQLite)
        throw Failure(ErrDbConnection, QStringLiteral("A ligação não é a uma base de dados PostgreSQL."));
    QString dsn = cs.value(QStringLiteral("DSN"));
    if (dsn.isEmpty() && cs.isDataSourceName() && !cs.items().isEmpty()) dsn = cs.items().first().raw.trimmed();

    std::vector<std::pair<QByteArray, QByteArray>> out;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) out.emplace_back(QByteArray(key), value.toUtf8());
    };
    add("host", setting(cs, dsn, {"SERVER", "Servername"}));
    add("port", setting(cs, dsn, {"PORT"}));
    add("dbname", setting(cs, dsn, {"DATABASE"}));
    add("user", setting(cs, dsn, {"UID", "Username"}));
    add("password", setting(cs, dsn, {"PWD", "Password"}));
    add("sslmode", setting(cs, dsn, {"SSLmode", "SSLMode"}).toLower());
    if (connectTimeout > 0) add("connect_timeout", QString::number(qMax(2, connectTimeout)));
    add("client_encoding", QStringLiteral("UTF8"));
    // Dates and numbers written back as the ODBC connection reads them: ISO dates, doubles exact.
    add("options", QStringLiteral("-c statement_timeout=%1 -c DateStyle=ISO,YMD -c extra_float_digits=3")
                       .arg(qint64(commandTimeout > 0 ? commandTimeout : 0) * 1000));
    add("application_name", QStringLiteral("velmora-copia"));
    return out;
}

// ---------------------------------------------------------------- libpq

namespace libpq {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString text(const char* text) { return QString::fromUtf8(text).trimmed(); }

namespace {

// A notice the program's own statement causes on purpose: a DROP ... IF EXISTS of what is not
// there, a CREATE ... IF NOT EXISTS of what is ("skipping"). The statement itself sends it, not a
// routine it runs (which would give its context), as a NOTICE with the code of success or of the
// object already there.
bool noticeOnPurpose(const PGresult* notice) {
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (!severity) severity = PQresultErrorField(notice, PG_DIAG_SEVERITY);
    const char* context = PQresultErrorField(notice, PG_DIAG_CONTEXT);
    if (!severity || qstrcmp(severity, "NOTICE") != 0 || (context && *context)) return false;
    const QByteArray state(PQresultErrorField(notice, PG_DIAG_SQLSTATE));
    // Successful completion; duplicate table, column, object, schema.
    return state == "00000" || state == "42P07" || state == "42701" || state == "42710" || state == "42P06";
}

// libpq would print every notice on the terminal: one caused on purpose is dropped, any other
// (a routine's notice, a server's warning) goes to the error log with the call's others.
void noticeReceived(void*, const PGresult* notice) {
    if (noticeOnPurpose(notice)) return;
    avisoRecebido(notice);
}

}  // namespace

PGconn* connect(const std::vector<std::pair<QByteArray, QByteArray>>& settings) {
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : settings) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString t = c ? text(PQerrorMessage(c)) : QStringLiteral("sem memória");
        if (c) PQfinish(c);
        throw Failure(ErrDbConnection, t);
    }
    PQsetNoticeReceiver(c, noticeReceived, nullptr);
    return c;
}

Failure notAnswering(int seconds) {
    return Failure(ErrDbConnection,
                   QStringLiteral("O servidor da base de dados não respondeu em %1 segundos: a ligação foi fechada.").arg(seconds));
}

Wait awaitSocket(PGconn* conn, short events, long long deadlineMs) {
    pollfd p{PQsocket(conn), events, 0};
    for (;;) {
        const long long left = deadlineMs > 0 ? deadlineMs - nowMs() : -1;
        if (deadlineMs > 0 && left <= 0) return Wait::TimedOut;
        // Woken once a second at most, so that a deadline is seen when it passes.
        const int r = poll(&p, 1, left < 0 ? 1000 : static_cast<int>(qMin<long long>(left, 1000)));
        if (r > 0) return Wait::Ready;
        if (r < 0 && errno != EINTR) return Wait::Failed;
    }
}

}  // namespace libpq

// ---------------------------------------------------------------- CopyConnection

namespace {
CopyAnswerObserver& answerObserver() {
    static CopyAnswerObserver observer;
    return observer;
}
}  // namespace

void setCopyAnswerObserver(CopyAnswerObserver observer) { answerObserver() = std::move(observer); }

CopyConnection::~CopyConnection() { close(); }

void CopyConnection::open(const QString& connectString, int connectTimeout, int commandTimeout) {
    close();
    connectTimeout = boundedTimeout(connectTimeout);
    commandTimeout = boundedTimeout(commandTimeout);
    PGconn* c = libpq::connect(libpqSettings(connectString, connectTimeout, commandTimeout));
    // Calls wait in this program's own loop, bounded by the command time-out.
    PQsetnonblocking(c, 1);
    conn_ = c;
    commandTimeout_ = commandTimeout;
}

void CopyConnection::open(const Connection& like) {
    open(like.connectString(), like.connectTimeout(), like.commandTimeout());
}

CopyConnection& CopyConnection::forRun(const Connection& like, CopyConnection& own) {
    CopyConnectionCache* cache = CopyConnectionCache::active(&like);
    if (!cache) {
        own.open(like);
        return own;
    }
    CopyConnection& kept = cache->kept_;
    // A copy that failed may have lost the connection, or a cancelled one left it in a
    // transaction: the next copy starts on a fresh one.
    if (kept.conn_ && (PQstatus(kept.conn_) != CONNECTION_OK || PQtransactionStatus(kept.conn_) != PQTRANS_IDLE)) kept.close();
    if (!kept.conn_) kept.open(like);
    return kept;
}

void CopyConnection::close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

bool CopyConnection::isLost() const { return !conn_ || PQstatus(conn_) != CONNECTION_OK; }

long long CopyConnection::deadline() const {
    return commandTimeout_ > 0 ? nowMs() + 1000LL * commandTimeout_ + 1000LL * callMarginSeconds(commandTimeout_) : 0;
}

void CopyConnection::wait(bool forWrite, long long deadlineMs) {
    switch (libpq::awaitSocket(conn_, forWrite ? POLLOUT : POLLIN, deadlineMs)) {
    case libpq::Wait::Ready: return;
    case libpq::Wait::TimedOut: {
        const int seconds = commandTimeout_;
        close();
        throw libpq::notAnswering(seconds);
    }
    case libpq::Wait::Failed: raise(QStringLiteral("Falha na espera pelo servidor"));
    }
}

void CopyConnection::sendAll(long long deadlineMs) {
    for (;;) {
        const int r = PQflush(conn_);
        if (r == 0) return;
        if (r < 0) raise(QStringLiteral("Falha no envio ao servidor"));
        wait(true, deadlineMs);
        if (!PQconsumeInput(conn_)) raise(QStringLiteral("Falha na leitura do servidor"));
    }
}

PGresult* CopyConnection::nextResult(long long deadlineMs) {
    sendAll(deadlineMs);
    while (PQisBusy(conn_)) {
        wait(false, deadlineMs);
        if (!PQconsumeInput(conn_)) raise(QStringLiteral("Falha na leitura do servidor"));
    }
    return PQgetResult(conn_);
}

void CopyConnection::raise(const QString& context, PGresult* result) {
    QString text;
    if (result) {
        text = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
        PQclear(result);
    }
    if (text.isEmpty() && conn_) text = serverText(PQerrorMessage(conn_));
    if (text.isEmpty()) text = context;
    const bool lost = !conn_ || PQstatus(conn_) != CONNECTION_OK;
    throw Failure(lost ? ErrDbConnection : ErrDbStatement, text);
}

void CopyConnection::execute(const QString& sql) { value(sql); }

QByteArray CopyConnection::value(const QString& sql) {
    if (!conn_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    const libpq::AvisosDaChamada avisos;
    const long long until = deadline();
    statementSent(sql);
    if (!PQsendQuery(conn_, sql.toUtf8().constData())) raise(sql);
    PGresult* failed = nullptr;
    QByteArray first;
    bool read = false;
    while (PGresult* r = nextResult(until)) {
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_TUPLES_OK && !read) {
            read = true;
            if (PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0)) first = QByteArray(PQgetvalue(r, 0, 0));
        }
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && !failed) failed = r;
        else PQclear(r);
    }
    if (failed) raise(sql, failed);
    if (answerObserver()) answerObserver()(*this, sql);
    return first;
}

namespace {

// The statements that ask whether the copy's transaction committed, once it has ended: its lock
// on the table it wrote is had first (the transaction holds it to its end), waited for at most
// `segundos`. Raises Failure for a transaction or a table that cannot be written into them.
QStringList PerguntaCopia(const QByteArray& transaction, const QString& table, int segundos) {
    const bool digits = !transaction.isEmpty() && std::all_of(transaction.cbegin(), transaction.cend(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || !isPlainIdentifier(table))
        throw Failure(ErrDbStatement, QStringLiteral("Não se sabe se a cópia para %1 ficou gravada.").arg(table));
    return {QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(segundos),
            QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(sqlName(table)),
            QStringLiteral("SELECT pg_xact_status('%1')").arg(QString::fromLatin1(transaction))};
}

// The server's answer, pg_xact_status's text (empty: NULL): true committed, false aborted; any
// other raises Failure saying in words why it cannot be told.
bool CopiaGravada(const QByteArray& state, const QByteArray& transaction, const QString& table) {
    if (state == "committed") return true;
    if (state == "aborted") return false;
    const QString porque = state.isEmpty() ? QStringLiteral("o servidor já não guarda o estado da transacção %1").arg(QString::fromLatin1(transaction))
                           : state == "in progress" ? QStringLiteral("a transacção %1 ainda está em curso").arg(QString::fromLatin1(transaction))
                                                    : QStringLiteral("a transacção %1 está «%2»").arg(QString::fromLatin1(transaction), QString::fromUtf8(state));
    throw Failure(ErrDbStatement, QStringLiteral("Não se sabe se a cópia para %1 ficou gravada (%2).").arg(table, porque));
}

// The longest the question waits for the copy's transaction to end: the command time-out, or,
// when there is none, EsperaCopiaIncerta.
int EsperaDaPergunta(int commandTimeout) { return commandTimeout > 0 ? commandTimeout : EsperaCopiaIncerta; }

}  // namespace

bool CopyConnection::committed(const QByteArray& transaction, const QString& table) {
    const QStringList pergunta = PerguntaCopia(transaction, table, EsperaDaPergunta(commandTimeout_));
    return CopiaGravada(value(QStringLiteral("BEGIN; ") + pergunta.join(QStringLiteral("; ")) + QStringLiteral("; COMMIT")), transaction, table);
}

bool copyCommitted(Connection& cn, const QByteArray& transaction, const QString& table) {
    const QStringList partes = PerguntaCopia(transaction, table, EsperaDaPergunta(cn.commandTimeout()));
    Transaction t(cn);
    cn.execute(partes[0]);
    cn.execute(partes[1]);
    const QVariant estado = cn.scalar(partes[2]);
    t.commit();
    return CopiaGravada(estado.isNull() ? QByteArray() : estado.toString().toUtf8(), transaction, table);
}

long long CopyConnection::copyOut(const QString& query, const std::function<void(const CopyRow&)>& row) {
    if (!conn_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    const libpq::AvisosDaChamada avisos;
    long long until = deadline();
    const QString sql = QStringLiteral("COPY (") + query + QStringLiteral(") TO STDOUT");
    statementSent(sql);
    if (!PQsendQuery(conn_, sql.toUtf8().constData())) raise(sql);
    PGresult* r = nextResult(until);
    if (!r || PQresultStatus(r) != PGRES_COPY_OUT) {
        if (r && PQresultStatus(r) != PGRES_FATAL_ERROR) PQclear(r), r = nullptr;
        while (PGresult* more = nextResult(until)) PQclear(more);
        raise(sql, r);
    }
    PQclear(r);

    CopyRow out;
    long long n = 0;
    std::exception_ptr stopped;  // a reader's failure, raised once the server's answer is drained
    for (;;) {
        char* line = nullptr;
        const int len = PQgetCopyData(conn_, &line, 1);
        if (len == 0) {
            // Each piece of the result that arrives renews the bound: a long read that goes on
            // moving is not cut off.
            wait(false, until);
            if (!PQconsumeInput(conn_)) raise(QStringLiteral("Falha na leitura do servidor"));
            until = deadline();
            continue;
        }
        if (len == -1) break;
        if (len < 0) raise(QStringLiteral("Falha na leitura do servidor"));
        if (!stopped) {
            try {
                // One line a row, fields separated by tabs (an escaped tab is "\t").
                const char* end = line + len;
                if (end > line && end[-1] == '\n') --end;
                size_t field = 0;
                const char* from = line;
                for (const char* p = line;; ++p) {
                    if (p == end || *p == '\t') {
                        if (out.values.size() <= field) {
                            out.values.emplace_back();
                            out.nulls.push_back(false);
                        }
                        bool null = false;
                        readField(from, p, out.values[field], null);
                        out.nulls[field] = null;
                        ++field;
                        from = p + 1;
                        if (p == end) break;
                    }
                }
                out.values.resize(field);
                out.nulls.resize(field);
                ++n;
                row(out);
            } catch (...) {
                stopped = std::current_exception();
            }
        }
        PQfreemem(line);
    }
    PGresult* failed = nullptr;
    while (PGresult* more = nextResult(until)) {
        if (PQresultStatus(more) != PGRES_COMMAND_OK && !failed) failed = more;
        else PQclear(more);
    }
    if (failed) raise(sql, failed);
    if (stopped) std::rethrow_exception(stopped);
    return n;
}

// ---------------------------------------------------------------- CopyIn

CopyIn::CopyIn(CopyConnection& cn, const QString& table, const QStringList& columns, bool ownTransaction)
    : cn_(cn), table_(table), columns_(columns), ownTransaction_(ownTransaction) {
    if (!cn_.isOpen()) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    if (!isPlainIdentifier(table)) throw Failure(ErrDbStatement, QStringLiteral("Nome inválido: %1").arg(table));
    if (columns.isEmpty()) throw Failure(ErrDbStatement, QStringLiteral("Sem colunas a inserir"));
    QStringList names;
    for (const QString& c : columns) {
        if (!isPlainIdentifier(c)) throw Failure(ErrDbStatement, QStringLiteral("Nome inválido: %1").arg(c));
        names << sqlName(c);
    }
    const libpq::AvisosDaChamada avisos;
    // The transaction's id, should the connection be lost with the COMMIT's answer.
    if (ownTransaction_) transaction_ = cn_.value(QStringLiteral("BEGIN; SELECT pg_current_xact_id()"));
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(sqlName(table), names.join(QStringLiteral(", ")));
    const long long until = cn_.deadline();
    statementSent(sql);
    if (!PQsendQuery(cn_.conn_, sql.toUtf8().constData())) {
        abandon();
        cn_.raise(sql);
    }
    PGresult* r = nullptr;
    try {
        r = cn_.nextResult(until);
    } catch (...) {
        abandon();
        throw;
    }
    if (!r || PQresultStatus(r) != PGRES_COPY_IN) {
        try {
            while (PGresult* more = cn_.nextResult(until)) PQclear(more);
        } catch (...) {
            // The refusal of the COPY itself, raised below, is what the caller is told.
            registaFalha(QStringLiteral("Cópia em massa: o resto da resposta do servidor"));
        }
        abandon();
        cn_.raise(sql, r);
    }
    PQclear(r);
    open_ = true;
    buffer_.reserve(BlockBytes + 4096);
}

CopyIn::~CopyIn() {
    if (open_) abandon();
}

void CopyIn::abandon() noexcept {
    const libpq::AvisosDaChamada avisos;
    try {
        if (!cn_.isOpen()) return;
        const long long until = cn_.deadline();
        if (open_) {
            open_ = false;
            PQputCopyEnd(cn_.conn_, "lote cancelado");
            while (PGresult* r = cn_.nextResult(until)) PQclear(r);
        }
        if (ownTransaction_) cn_.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // A connection that can no longer roll back is lost, and its transaction with it.
        cn_.close();
    }
}

void CopyIn::fail(const QString& description) {
    abandon();
    throw Failure(ErrDbStatement, description + QStringLiteral(" Nenhuma linha do lote ficou gravada."));
}

void CopyIn::add(const QVariantList& row) {
    if (!open_) throw Failure(ErrDbStatement, QStringLiteral("A cópia para %1 já terminou.").arg(table_));
    const long long number = rows_ + 1;
    if (row.size() != columns_.size())
        fail(QStringLiteral("Linha %1 com %2 valores para %3 colunas.").arg(number).arg(row.size()).arg(columns_.size()));
    for (int j = 0; j < row.size(); ++j) {
        if (j > 0) buffer_ += '\t';
        const QVariant& v = row[j];
        if (v.isNull() || !v.isValid()) {
            buffer_ += "\\N";
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool: buffer_ += v.toBool() ? '1' : '0'; continue;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong: buffer_ += QByteArray::number(v.toLongLong()); continue;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong: buffer_ += QByteArray::number(v.toULongLong()); continue;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (qIsFinite(d)) buffer_ += QByteArray::number(d, 'g', 17);
            else buffer_ += qIsNaN(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
            continue;
        }
        case QMetaType::QDate: buffer_ += v.toDate().toString(Qt::ISODate).toLatin1(); continue;
        case QMetaType::QDateTime:
            buffer_ += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            continue;
        case QMetaType::QTime: buffer_ += v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); continue;
        case QMetaType::QByteArray:
            // bytea's hex input; its backslash is COPY's escape, so it goes doubled.
            buffer_ += "\\\\x";
            buffer_ += v.toByteArray().toHex();
            continue;
        default: break;
        }
        if (!appendEscaped(buffer_, v.toString().toUtf8()))
            fail(QStringLiteral("Linha %1 da cópia para %2, coluna %3: um texto com o carácter NUL não se pode gravar.")
                     .arg(number)
                     .arg(table_, columns_[j]));
    }
    buffer_ += '\n';
    ++rows_;
    if (buffer_.size() >= BlockBytes) flush(false);
}

void CopyIn::flush(bool all) {
    (void)all;
    if (buffer_.isEmpty()) return;
    const libpq::AvisosDaChamada avisos;
    const long long until = cn_.deadline();
    try {
        for (;;) {
            const int r = PQputCopyData(cn_.conn_, buffer_.constData(), static_cast<int>(buffer_.size()));
            if (r == 1) break;
            if (r < 0) cn_.raise(QStringLiteral("Falha no envio ao servidor"));
            cn_.wait(true, until);
            if (!PQconsumeInput(cn_.conn_)) cn_.raise(QStringLiteral("Falha na leitura do servidor"));
        }
        // The block goes out now: a server that refused an earlier row says so while it is read.
        cn_.sendAll(until);
    } catch (const Failure&) {
        abandon();
        throw;
    }
    buffer_.clear();
}

long long CopyIn::finish() {
    if (!open_) throw Failure(ErrDbStatement, QStringLiteral("A cópia para %1 já terminou.").arg(table_));
    const libpq::AvisosDaChamada avisos;
    flush(true);
    const long long until = cn_.deadline();
    PGresult* failed = nullptr;
    long long taken = 0;
    try {
        for (;;) {
            const int r = PQputCopyEnd(cn_.conn_, nullptr);
            if (r == 1) break;
            if (r < 0) cn_.raise(QStringLiteral("Falha no envio ao servidor"));
            cn_.wait(true, until);
        }
        open_ = false;
        while (PGresult* r = cn_.nextResult(until)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed) {
                failed = r;
                continue;
            }
            if (!failed) taken += QByteArray(PQcmdTuples(r)).toLongLong();
            PQclear(r);
        }
    } catch (const Failure&) {
        open_ = false;
        abandon();
        throw;
    }
    if (failed) {
        // The server names the line of the COPY, which is the row in the order added.
        QString text = serverText(PQresultErrorField(failed, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = serverText(PQresultErrorField(failed, PG_DIAG_MESSAGE_DETAIL));
        const QString context = serverText(PQresultErrorField(failed, PG_DIAG_CONTEXT));
        PQclear(failed);
        if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
        static const QRegularExpression line(QStringLiteral("line (\\d+)(?:, column (\\w+))?"));
        const QRegularExpressionMatch m = line.match(context);
        QString where = QStringLiteral("Cópia para %1").arg(table_);
        if (m.hasMatch()) {
            where = QStringLiteral("Linha %1 da cópia para %2").arg(m.captured(1), table_);
            if (!m.captured(2).isEmpty()) {
                // The column as the caller named it, the server's being folded to lower case.
                QString column = m.captured(2);
                for (const QString& c : columns_)
                    if (c.compare(column, Qt::CaseInsensitive) == 0) column = c;
                where += QStringLiteral(", coluna ") + column;
            }
        }
        fail(where + QStringLiteral(": ") + text + QLatin1Char('.'));
    }
    try {
        if (ownTransaction_) cn_.execute(QStringLiteral("COMMIT"));
    } catch (const Failure&) {
        // A COMMIT the server refused ended in a rollback; on a lost connection it may have gone.
        commitUnanswered_ = ownTransaction_ && cn_.isLost();
        abandon();
        throw;
    }
    return taken;
}

long long copyRows(const Connection& cn, const QString& table, const QStringList& columns,
                   const std::vector<QVariantList>& rows) {
    if (cn.inTransaction())
        throw Failure(ErrDbStatement, QStringLiteral("A cópia em massa não entra numa transacção aberta da ligação."));
    CopyConnection copy;
    copy.open(cn);
    CopyIn in(copy, table, columns);
    for (const QVariantList& r : rows) in.add(r);
    return in.finish();
}

}  // namespace platform
