// The database layer's direct connections: PostgreSQL through libpq, each statement with values
// prepared once per connection and run with its values bound, several statements to a message.
#include "platform/DbDirect.h"

#include "platform/ConnectString.h"
#include "platform/NumberedStatement.h"
#include "platform/Passo.h"
#include "platform/StatementSent.h"
#include "platform/Timeouts.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>

#include <libpq-fe.h>

#include <cmath>
#include <limits>

namespace platform {

// Db.cpp's own, shared with the direct connections.
void observeStatement(const QString& sql);
void countStatement();
bool changesSchema(const QString& sql);
std::optional<QStringList> widerTypes(const QStringList& kept, const QStringList& run);

namespace detail {

namespace {

// Digits of a fixed-width field of a date or time text; -1 when one is not a digit.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-MM-dd" at p (the server's ISO form).
QDate dateAt(const char* p, int len) {
    if (len < 10 || p[4] != '-' || p[7] != '-') return QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

// "HH:mm:ss[.ffffff]" at p; the fraction read to milliseconds when withFraction is set.
QTime timeAt(const char* p, int len, bool withFraction) {
    if (len < 8 || p[2] != ':' || p[5] != ':') return QTime();
    int ms = 0;
    if (withFraction && len > 9 && p[8] == '.') {
        int scale = 100;
        for (int i = 9; i < len && scale > 0 && p[i] >= '0' && p[i] <= '9'; ++i, scale /= 10) ms += (p[i] - '0') * scale;
    }
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), ms);
}

QByteArray fromHex(const char* p, int len) {
    if (len >= 2 && p[0] == '\\' && p[1] == 'x') return QByteArray::fromHex(QByteArray::fromRawData(p + 2, len - 2));
    return QByteArray(p, len);
}

QAtomicInt gStatementCounter;
QAtomicInt gDirectCursorCounter;

unsigned typeOid(const QString& type) {
    if (type == QLatin1String("integer")) return oid::Int4;
    if (type == QLatin1String("bigint")) return oid::Int8;
    if (type == QLatin1String("numeric")) return oid::Numeric;
    return 0;
}

}  // namespace

PgValue literalValue(const QString& literal) {
    PgValue v;
    if (literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        v.null = true;
        return v;
    }
    if (literal.size() >= 2 && literal.front() == QLatin1Char('\'') && literal.back() == QLatin1Char('\'')) {
        QString inner = literal.mid(1, literal.size() - 2);
        inner.replace(QLatin1String("''"), QLatin1String("'"));
        v.text = inner.toUtf8();
        return v;
    }
    v.text = literal.toUtf8();
    return v;
}

std::shared_ptr<const PgColumns> pgColumns(const PgResult& r, std::shared_ptr<const PgColumns> known) {
    const int n = r.columns();
    if (known && known->names.size() == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) same = PQftype(r.get(), i) == known->types[static_cast<size_t>(i)];
        if (same) return known;
    }
    auto c = std::make_shared<PgColumns>();
    c->names.reserve(n);
    c->types.reserve(static_cast<size_t>(n));
    auto index = std::make_shared<QHash<CaselessName, int>>();
    for (int i = 0; i < n; ++i) {
        c->names.append(QString::fromUtf8(PQfname(r.get(), i)));
        c->types.push_back(PQftype(r.get(), i));
        // Of two columns of one name, the first is the one read by it.
        const CaselessName key{c->names.back()};
        if (!index->contains(key)) index->insert(key, i);
    }
    c->index = std::move(index);
    return c;
}

QVariant pgValue(const PgResult& r, int row, int column, unsigned type) {
    pg_result* res = r.get();
    const bool null = PQgetisnull(res, row, column);
    const char* p = null ? nullptr : PQgetvalue(res, row, column);
    const int len = null ? 0 : PQgetlength(res, row, column);
    switch (type) {
    case oid::Int2:
    case oid::Int4:
        return null ? QVariant(QMetaType(QMetaType::Int)) : QVariant(QByteArray::fromRawData(p, len).toInt());
    case oid::Int8:
        return null ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QByteArray::fromRawData(p, len).toLongLong());
    case oid::Oid:
        return null ? QVariant(QMetaType(QMetaType::Int)) : QVariant(QByteArray::fromRawData(p, len).toUInt());
    case oid::Bool:
        if (null) return QVariant();
        return QVariant(QString(p[0] == 't' ? QLatin1Char('1') : QLatin1Char('0')));
    case oid::Date:
        return null ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(dateAt(p, len));
    case oid::Timestamp:
    case oid::TimestampTz:
        // The date and time as the server writes them, without a zone it may add.
        if (null) return QVariant(QMetaType(QMetaType::QDateTime));
        return QVariant(QDateTime(dateAt(p, len), len > 11 ? timeAt(p + 11, len - 11, true) : QTime(0, 0)));
    case oid::Time:
        // Whole seconds, as the ODBC driver reads a time.
        return null ? QVariant(QMetaType(QMetaType::QTime)) : QVariant(timeAt(p, len, false));
    case oid::Bytea:
        return null ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(fromHex(p, len));
    default:
        // Texts, NUMERIC (exact, as written: "12.3400") and floating numbers as their text.
        return null ? QVariant() : QVariant(QString::fromUtf8(p, len));
    }
}

namespace {
// NULL as the ODBC connection sends it: no value, or a null text, bytes or date, or an invalid
// date-time or time (whose text would be empty).
bool nuloParaOdbc(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    default: return false;
    }
}
}  // namespace

PgValue pgBind(const QVariant& v) {
    PgValue out;
    if (nuloParaOdbc(v)) {
        out.null = true;
        return out;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        out.text = v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Seventeen digits, the sign of a negative zero kept.
        out.text = d == 0 && std::signbit(d) ? QByteArrayLiteral("-0") : QByteArray::number(d, 'g', 17);
        break;
    }
    case QMetaType::QDate:
        out.text = v.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        out.text = d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        out.text = t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1();
        break;
    }
    case QMetaType::QByteArray:
        out.text = QByteArrayLiteral("\\x") + v.toByteArray().toHex();
        break;
    default:
        out.text = v.toString().toUtf8();
    }
    return out;
}

// Dollar quoting's bodies hold statements of their own.
bool isScript(const QString& sql) {
    if (sql.contains(QLatin1String("$$"))) return true;
    const qsizetype n = sql.size();
    QChar quote;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            for (qsizetype j = i + 1; j < n; ++j)
                if (!sql.at(j).isSpace() && sql.at(j) != QLatin1Char(';')) return true;
            return false;
        }
    }
    return false;
}

Record pgRecord(const PgResult& result, int row, const std::shared_ptr<const PgColumns>& columns) {
    Record r;
    r.names_ = columns->names;
    r.index_ = columns->index;
    const int n = static_cast<int>(columns->types.size());
    r.values_.reserve(n);
    for (int i = 0; i < n; ++i) r.values_.append(pgValue(result, row, i, columns->types[static_cast<size_t>(i)]));
    return r;
}

}  // namespace detail

using detail::PgResult;
using detail::PgStep;

namespace {

// How many prepared statements a direct connection keeps before it lets the least used go.
constexpr size_t kDirectKept = 200;

// The savepoint around a statement that must fail alone inside a transaction.
const QByteArray kStatementSavepoint = QByteArrayLiteral("velmora_instrucao");

PgStep textStep(const QByteArray& sql) {
    PgStep s;
    s.sql = sql;
    return s;
}

}  // namespace

void Connection::openDirect(const QString& connectString, int connectTimeout, int commandTimeout) {
    if (engineOfConnectString(connectString) == Engine::SQLite) {
        open(connectString, connectTimeout, commandTimeout);
        return;
    }
    close();
    connectTimeout = boundedTimeout(connectTimeout);
    commandTimeout = boundedTimeout(commandTimeout);
    if (connectString.trimmed().isEmpty())
        throw Failure(ErrDbConnection, QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified"));
    connectString_ = connectString;
    connectTimeout_ = connectTimeout;
    commandTimeout_ = commandTimeout;
    auto session = std::make_unique<detail::PgSession>();
    session->open(connectString, connectTimeout, commandTimeout);
    pq_ = std::move(session);
    engine_ = Engine::PostgreSQL;
    ++opening_;
}

void Connection::setStatementsUndoneAlone(bool on) {
    // The ODBC driver's savepoint per statement is its own: only a direct connection goes without.
    if (!pq_) return;
    undoneAlone_ = on;
}

void Connection::raiseIfFailed() const {
    if (failed_ && inTransaction_) throw *failed_;
}

Connection::DirectCall Connection::directCall(const QString& sql, const QVariantList& binds) {
    DirectCall c;
    c.shownAs = sql;
    if (binds.isEmpty()) {
        c.sql = sql;
        return c;
    }
    // Every value goes with the type its place gives it, as the ODBC driver sends its values.
    c.sql = markedStatement(sql, QStringList(binds.size(), QString())).shape;
    c.key = QStringLiteral("B") + sql;
    c.types.assign(static_cast<size_t>(binds.size()), 0);
    c.values.reserve(static_cast<size_t>(binds.size()));
    c.nulls.reserve(static_cast<size_t>(binds.size()));
    for (const QVariant& b : binds) {
        detail::PgValue v = detail::pgBind(b);
        c.values.push_back(std::move(v.text));
        c.nulls.push_back(v.null);
    }
    return c;
}

Connection::DirectCall Connection::directShape(const QString& sql, const NumberedStatement& numbered) {
    DirectCall c;
    c.shownAs = sql;
    c.sql = numbered.shape;
    // A shape is kept by its text, prepared with the widest type each of its numbers has had.
    QStringList types = numbered.types;
    c.key = QStringLiteral("S") + numbered.shape;
    auto it = directPrepared_.find(c.key);
    if (it != directPrepared_.end()) {
        QStringList kept;
        for (unsigned t : it->second->types)
            kept << (t == detail::oid::Int4 ? QStringLiteral("integer") : t == detail::oid::Int8 ? QStringLiteral("bigint")
                     : t == detail::oid::Numeric ? QStringLiteral("numeric") : QStringLiteral("unknown"));
        const std::optional<QStringList> wider = widerTypes(kept, types);
        if (!wider) {
            // A value that is a day in one run and a number in another: kept by its types too.
            c.key = QStringLiteral("S") + types.join(QLatin1Char(',')) + QChar(0) + numbered.shape;
        } else if (*wider != kept) {
            types = *wider;
            if (!failed_) {
                pq_->forget(it->second->name);
                directPrepared_.erase(it);
            } else {
                c.key = QStringLiteral("S") + types.join(QLatin1Char(',')) + QChar(0) + numbered.shape;
            }
        }
    }
    c.types.reserve(static_cast<size_t>(types.size()));
    for (const QString& t : types) c.types.push_back(detail::typeOid(t));
    c.values.reserve(static_cast<size_t>(numbered.values.size()));
    c.nulls.assign(static_cast<size_t>(numbered.values.size()), false);
    for (const QString& v : numbered.values) {
        // A quoted day goes without its quotes.
        if (v.startsWith(QLatin1Char('\''))) c.values.push_back(v.mid(1, v.size() - 2).toLatin1());
        else c.values.push_back(v.toLatin1());
    }
    return c;
}

std::vector<PgResult> Connection::directRun(std::vector<DirectCall> calls, bool together) {
    ensureOpen();
    raiseIfFailed();
    const bool wrap = inTransaction_ && (together || undoneAlone_);
    for (int attempt = 0;; ++attempt) {
        std::vector<PgStep> steps;
        steps.reserve(calls.size() * 2 + 1);
        if (wrap) {
            steps.push_back(textStep(QByteArrayLiteral("SAVEPOINT ") + kStatementSavepoint));
            steps.back().quiet = true;
        }
        std::vector<detail::PgStatement*> used;
        QSet<QByteArray> preparing;  // prepared by this message already
        for (DirectCall& c : calls) {
            if (attempt == 0 && c.observed) {
                observeStatement(c.shownAs);
                countStatement();
            }
            detail::PgStatement* st = nullptr;
            if (!c.key.isEmpty()) {
                auto it = directPrepared_.find(c.key);
                if (it == directPrepared_.end()) {
                    if (directPrepared_.size() >= kDirectKept && !failed_) {
                        auto oldest = directPrepared_.begin();
                        for (auto e = directPrepared_.begin(); e != directPrepared_.end(); ++e)
                            if (e->second->lastUse < oldest->second->lastUse) oldest = e;
                        pq_->forget(oldest->second->name);
                        directPrepared_.erase(oldest);
                    }
                    auto fresh = std::make_unique<detail::PgStatement>();
                    fresh->name = QByteArrayLiteral("velmora_p") + QByteArray::number(detail::gStatementCounter.fetchAndAddRelaxed(1) + 1);
                    fresh->types = c.types;
                    it = directPrepared_.emplace(c.key, std::move(fresh)).first;
                }
                st = it->second.get();
                st->lastUse = ++useClock_;
                if (!pq_->holds(st->name) && !preparing.contains(st->name)) {
                    preparing.insert(st->name);
                    PgStep p;
                    p.kind = PgStep::Kind::Prepare;
                    p.name = st->name;
                    p.sql = c.sql.toUtf8();
                    p.types = st->types;
                    p.quiet = true;
                    p.shownAs = c.shownAs;
                    steps.push_back(std::move(p));
                }
            }
            used.push_back(st);
            PgStep s;
            s.kind = st ? PgStep::Kind::Prepared : PgStep::Kind::Text;
            if (st) s.name = st->name;
            else s.sql = c.sql.toUtf8();
            s.values.reserve(c.values.size());
            for (size_t k = 0; k < c.values.size(); ++k) s.values.push_back({c.values[k], c.nulls[k], 0});
            s.shownAs = c.shownAs;
            steps.push_back(std::move(s));
        }
        detail::PgAnswer a = pq_->exchange(std::move(steps));
        if (!a.failure) {
            if (wrap) pq_->defer(textStep(QByteArrayLiteral("RELEASE SAVEPOINT ") + kStatementSavepoint));
            for (size_t k = 0; k < used.size(); ++k)
                if (used[k]) used[k]->columns = detail::pgColumns(a.results[k], used[k]->columns);
            return std::move(a.results);
        }
        bool undone = !inTransaction_;
        if (wrap) {
            const detail::PgAnswer back = pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK TO SAVEPOINT ") + kStatementSavepoint),
                                                          textStep(QByteArrayLiteral("RELEASE SAVEPOINT ") + kStatementSavepoint)});
            undone = !back.failure;
        }
        if (inTransaction_ && !undone) failed_ = a.failure;
        // Another connection changed a table's columns since a statement was prepared: the server
        // refused it before running it. Prepared anew, it reads the table as it is.
        const bool changed = a.failure->Description.contains(QLatin1String("cached plan must not change result type"));
        if (changed && undone && attempt == 0) {
            for (detail::PgStatement* st : used)
                if (st) pq_->forget(st->name);
            continue;
        }
        throw *a.failure;
    }
}

PgResult Connection::directRunOne(DirectCall call) {
    std::vector<DirectCall> calls;
    calls.push_back(std::move(call));
    return std::move(directRun(std::move(calls)).front());
}

std::vector<Record> Connection::directRowsOf(DirectCall call) {
    const QString key = call.key;
    return directRows(directRunOne(std::move(call)), key);
}

std::vector<Record> Connection::directRows(const PgResult& r, const QString& key) {
    std::shared_ptr<const detail::PgColumns> columns;
    if (!key.isEmpty()) {
        const auto it = directPrepared_.find(key);
        if (it != directPrepared_.end()) columns = it->second->columns;
    }
    if (!columns) columns = detail::pgColumns(r);
    std::vector<Record> rows;
    const int n = r.rows();
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(detail::pgRecord(r, i, columns));
    return rows;
}

void Connection::directBegin() {
    ensureOpen();
    observeStatement(QStringLiteral("BEGIN"));
    // Sent with the transaction's first statement.
    pq_->defer(textStep(QByteArrayLiteral("BEGIN")));
    inTransaction_ = true;
    failed_.reset();
    ++transactionNo_;
}

void Connection::directCommit() {
    ensureOpen();
    observeStatement(QStringLiteral("COMMIT"));
    if (failed_) {
        // The server would end a failed transaction with a rollback: nothing of it stays.
        const Failure f = *failed_;
        directRollback();
        throw f;
    }
    detail::PgAnswer a = pq_->exchange({textStep(QByteArrayLiteral("COMMIT"))});
    inTransaction_ = false;
    if (a.failure) {
        if (pq_->inTransaction()) pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK"))});
        throw *a.failure;
    }
    if (a.results.front().tag() == "ROLLBACK")
        throw Failure(ErrDbStatement, QStringLiteral("A transacção foi anulada pelo servidor."));
}

void Connection::directRollback() {
    ensureOpen();
    inTransaction_ = false;
    failed_.reset();
    const detail::PgAnswer a = pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK"))});
    if (a.failure) {
        // A write that waited failed in the same message: the ROLLBACK after it was not run, and
        // the server's transaction is ended here, as the commit ends it, before the next one begins.
        if (pq_->inTransaction()) pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK"))});
        throw *a.failure;
    }
}

void Connection::directSavepoint(const QString& sql, bool waited) {
    ensureOpen();
    if (!waited) raiseIfFailed();
    observeStatement(sql);
    countStatement();
    if (!waited) {
        pq_->defer(textStep(sql.toUtf8()));
        return;
    }
    const detail::PgAnswer a = pq_->exchange({textStep(sql.toUtf8())});
    if (a.failure) {
        if (inTransaction_) failed_ = a.failure;
        throw *a.failure;
    }
    // Back before the failure: the transaction goes on.
    failed_.reset();
}

Cursor Connection::directCursor(const QString& sql, const QVariantList& binds) {
    QString query = sql.trimmed();
    while (query.endsWith(QLatin1Char(';'))) query.chop(1);
    const QString name = QStringLiteral("velmora_direct_%1").arg(detail::gDirectCursorCounter.fetchAndAddRelaxed(1));
    const QString declare = QStringLiteral("DECLARE %1 NO SCROLL CURSOR %2FOR %3")
                                .arg(name, inTransaction_ ? QString() : QStringLiteral("WITH HOLD "), query);
    DirectCall c = directCall(declare, binds);
    c.key.clear();  // declared once: not kept prepared
    directRunOne(std::move(c));
    auto pg = std::make_unique<detail::PgCursor>();
    pg->cn = this;
    pg->session = opening_;
    pg->transaction = inTransaction_ ? transactionNo_ : 0;
    pg->name = name;
    pg->page = 1000;
    return Cursor(std::move(pg));
}

void Connection::directFetch(detail::PgCursor& c) {
    if (!pq_ || opening_ != c.session) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    countStatement();
    DirectCall f;
    f.sql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(c.page).arg(c.name);
    f.shownAs = f.sql;
    f.observed = false;  // a page of a cursor, as the observer is not told of
    c.rows = directRunOne(std::move(f));
    c.at = 0;
    c.columns = detail::pgColumns(c.rows, c.columns);
    if (c.rows.rows() < c.page) c.lastPage = true;
}

void Connection::directClose(detail::PgCursor& c) noexcept {
    // A cursor of a connection closed since, or of a transaction that has ended, went with them.
    if (!pq_ || !pq_->isOpen() || opening_ != c.session) return;
    if (c.transaction != 0 && (!inTransaction_ || transactionNo_ != c.transaction)) return;
    // In a failed transaction nothing but a rollback runs: that takes a cursor of the transaction,
    // and a held one goes with the session.
    if (failed_ && inTransaction_) return;
    try {
        countStatement();
        const QByteArray close = QByteArrayLiteral("CLOSE ") + c.name.toUtf8();
        if (!inTransaction_) {
            // Outside a transaction a held cursor no longer there fails alone.
            // A held cursor no longer there has nothing left to close: its failure is its answer.
            pq_->exchange({textStep(close)});
            return;
        }
        // Inside one, a cursor declared in a savepoint undone since is gone: its CLOSE fails in a
        // savepoint of its own, and the transaction goes on.
        const detail::PgAnswer a = pq_->exchange({textStep(QByteArrayLiteral("SAVEPOINT velmora_cursor")), textStep(close),
                                                 textStep(QByteArrayLiteral("RELEASE SAVEPOINT velmora_cursor"))});
        if (a.failure)
            pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK TO SAVEPOINT velmora_cursor")),
                           textStep(QByteArrayLiteral("RELEASE SAVEPOINT velmora_cursor"))});
    } catch (const std::exception&) {
        registaFalha(QStringLiteral("Fecho de um cursor do servidor"));
    }
}

QSqlRecord Connection::directDescribe(const QString& sql, const QVariantList& binds) {
    return detail::pgFields(directRunOne(directCall(sql, binds)));
}

QSqlRecord detail::pgFields(const PgResult& r) {
    QSqlRecord record;
    pg_result* res = r.get();
    for (int i = 0; i < PQnfields(res); ++i) {
        // The ODBC driver's SQL type codes: the grid tells a NUMERIC from a floating number by them.
        QMetaType type(QMetaType::QString);
        int sqlType = 12;  // SQL_VARCHAR
        int decimals = -1;
        switch (PQftype(res, i)) {
        case detail::oid::Int2:
        case detail::oid::Int4:
        case detail::oid::Oid: type = QMetaType(QMetaType::Int); sqlType = 4; break;
        case detail::oid::Int8: type = QMetaType(QMetaType::LongLong); sqlType = -5; break;
        case detail::oid::Numeric: {
            type = QMetaType(QMetaType::Double);
            sqlType = 2;  // SQL_NUMERIC
            const int mod = PQfmod(res, i);
            if (mod >= 4) decimals = (mod - 4) & 0xffff;
            break;
        }
        case detail::oid::Float4:
        case detail::oid::Float8: type = QMetaType(QMetaType::Double); sqlType = 8; break;
        case detail::oid::Date: type = QMetaType(QMetaType::QDate); sqlType = 91; break;
        case detail::oid::Timestamp:
        case detail::oid::TimestampTz: type = QMetaType(QMetaType::QDateTime); sqlType = 93; break;
        case detail::oid::Time: type = QMetaType(QMetaType::QTime); sqlType = 92; break;
        case detail::oid::Bytea: type = QMetaType(QMetaType::QByteArray); sqlType = -3; break;
        default: break;  // texts, and a boolean read as "1"/"0"
        }
        QSqlField f(QString::fromUtf8(PQfname(res, i)), type);
        f.setSqlType(sqlType);
        f.setPrecision(decimals);
        record.append(f);
    }
    return record;
}

void Connection::executeLater(const QString& sql) {
    ensureOpen();
    if (!pq_ || !inTransaction_ || undoneAlone_) {
        selectOneByShape(sql);
        return;
    }
    raiseIfFailed();
    observeStatement(sql);
    countStatement();
    const NumberedStatement n = numberedStatement(sql);
    DirectCall c = n.values.isEmpty() ? directCall(sql, {}) : directShape(sql, n);
    // Prepared now when it is not yet (its preparation goes with it, the name kept for it).
    auto it = c.key.isEmpty() ? directPrepared_.end() : directPrepared_.find(c.key);
    if (!c.key.isEmpty() && it == directPrepared_.end()) {
        auto fresh = std::make_unique<detail::PgStatement>();
        fresh->name = QByteArrayLiteral("velmora_p") + QByteArray::number(detail::gStatementCounter.fetchAndAddRelaxed(1) + 1);
        fresh->types = c.types;
        it = directPrepared_.emplace(c.key, std::move(fresh)).first;
    }
    PgStep s;
    s.shownAs = c.shownAs;
    if (it != directPrepared_.end()) {
        detail::PgStatement* st = it->second.get();
        st->lastUse = ++useClock_;
        if (!pq_->holds(st->name)) {
            PgStep p;
            p.kind = PgStep::Kind::Prepare;
            p.name = st->name;
            p.sql = c.sql.toUtf8();
            p.types = st->types;
            p.shownAs = c.shownAs;
            pq_->defer(std::move(p));
        }
        s.kind = PgStep::Kind::Prepared;
        s.name = st->name;
    } else {
        s.sql = c.sql.toUtf8();
    }
    for (size_t k = 0; k < c.values.size(); ++k) s.values.push_back({c.values[k], c.nulls[k], 0});
    pq_->defer(std::move(s));
}

PgResult Connection::directScript(const QString& sql) {
    raiseIfFailed();
    observeStatement(sql);
    countStatement();
    const bool wrap = inTransaction_ && undoneAlone_;
    if (wrap) pq_->defer(textStep(QByteArrayLiteral("SAVEPOINT ") + kStatementSavepoint));
    std::optional<Failure> failure;
    PgResult r = pq_->runScript(sql.toUtf8(), failure);
    if (!failure) {
        if (wrap) pq_->defer(textStep(QByteArrayLiteral("RELEASE SAVEPOINT ") + kStatementSavepoint));
        if (changesSchema(sql)) directForgetPrepared();
        return r;
    }
    // Outside a transaction the script's statements are one transaction of their own.
    bool undone = !inTransaction_;
    if (wrap) {
        const detail::PgAnswer back = pq_->exchange({textStep(QByteArrayLiteral("ROLLBACK TO SAVEPOINT ") + kStatementSavepoint),
                                                      textStep(QByteArrayLiteral("RELEASE SAVEPOINT ") + kStatementSavepoint)});
        undone = !back.failure;
    }
    if (inTransaction_ && !undone) failed_ = failure;
    throw *failure;
}

void Connection::directForgetPrepared() {
    // A failed transaction runs nothing else: the statements stay prepared, their plans checked
    // by the server when they run again.
    if (failed_ && inTransaction_) return;
    for (const auto& [key, st] : directPrepared_) pq_->forget(st->name);
    directPrepared_.clear();
}

QStringList Connection::directColumnNames(const QString& table) {
    QStringList names;
    for (const Record& r : select(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                                 "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                                  {table}))
        names << r.value(0).toString();
    return names;
}

}  // namespace platform
