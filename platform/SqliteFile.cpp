// SQLite files through SQLite's own C library, with the command time-out as a progress handler.
#include "platform/SqliteFile.h"

#include "platform/ConnectString.h"
#include "platform/Db.h"
#include "platform/StatementSent.h"
#include "platform/Timeouts.h"
#include "platform/Failure.h"
#include "platform/WholeNumber.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <sqlite3.h>

#include <chrono>
#include <limits>

namespace platform {

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Instructions SQLite runs between two looks at the clock: often enough to stop within a few
// milliseconds, rare enough to cost nothing.
constexpr int ProgressSteps = 10000;

}  // namespace

SqliteFile::~SqliteFile() { close(); }

void SqliteFile::open(const QString& path, Mode mode, int commandTimeout) {
    close();
    commandTimeout = boundedTimeout(commandTimeout);
    const bool uri = path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (path.trimmed().isEmpty())
        throw Failure(ErrDbConnection, QStringLiteral("A ligação não indica o ficheiro da base de dados."));
    if (!uri && !QFileInfo(path).isFile())
        throw Failure(ErrDbConnection, QStringLiteral("O ficheiro da base de dados não existe: %1").arg(path));
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A SqliteFile is used by one thread at a time: no lock of the library's around every call.
    flags |= SQLITE_OPEN_NOMUTEX;
    if (uri) flags |= SQLITE_OPEN_URI;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Failure(ErrDbConnection, text + QStringLiteral(": ") + path);
    }
    db_ = db;
    commandTimeout_ = commandTimeout;
    // A file another connection has locked is waited for up to the command time-out.
    sqlite3_busy_timeout(db_, commandTimeout > 0 ? static_cast<int>(1000LL * commandTimeout) : 2147483647);
    if (commandTimeout > 0) sqlite3_progress_handler(db_, ProgressSteps, &SqliteFile::progress, this);
}

void SqliteFile::open(const Connection& like, Mode mode) {
    open(sqliteFileOf(like.connectString()), mode, like.commandTimeout());
    // A file the connection writes without waiting for the disk at each commit (a working copy
    // synced once when complete) is written here the same way.
    const QString sync = ConnectString(like.connectString()).value(QStringLiteral("SyncPragma")).trimmed().toUpper();
    for (const char* modo : {"OFF", "NORMAL", "FULL", "EXTRA"})
        if (sync == QLatin1String(modo)) execute(QStringLiteral("PRAGMA synchronous = ") + sync);
}

void SqliteFile::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    sharedDeadlineMs_ = 0;
}

int SqliteFile::progress(void* self) {
    auto* f = static_cast<SqliteFile*>(self);
    if (f->deadlineMs_ > 0 && nowMs() > f->deadlineMs_) {
        f->interrupted_ = true;
        return 1;
    }
    return 0;
}

void SqliteFile::raise(int code, const QString& context) {
    if (code == SQLITE_TOOBIG)
        throw SqliteValueTooLong(ErrDbStatement, QStringLiteral("Um valor do ficheiro passa de %1 bytes e não se lê inteiro.")
                                                     .arg(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1)));
    if (interrupted_ || code == SQLITE_INTERRUPT) {
        interrupted_ = false;
        throw SqliteInterrupted(ErrDbStatement,
                      QStringLiteral("A instrução na base de dados não terminou em %1 segundos e foi interrompida.")
                          .arg(commandTimeout_));
    }
    QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
    if (!context.isEmpty()) text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw Failure(ErrDbStatement, text);
}

bool SqliteFile::isTable(const QString& name) {
    SqliteStatement s(*this, QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?) "
                                            "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END LIMIT 1"));
    s.bind(0, name);
    return s.step() && s.text(0).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0;
}

void SqliteFile::setLengthLimit(int bytes) {
    if (!db_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, bytes);
}

void SqliteFile::startSharedDeadline() {
    if (!db_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    sharedDeadlineMs_ = commandTimeout_ > 0 ? nowMs() + 1000LL * commandTimeout_ : 0;
}

long long SqliteFile::statementDeadline() {
    if (sharedDeadlineMs_ == 0) return commandTimeout_ > 0 ? nowMs() + 1000LL * commandTimeout_ : 0;
    // A short statement may end before SQLite looks at the clock: past the bound, none starts.
    if (nowMs() > sharedDeadlineMs_) raise(SQLITE_INTERRUPT, QString());
    return sharedDeadlineMs_;
}

void SqliteFile::execute(const QString& sql) {
    if (!db_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    deadlineMs_ = statementDeadline();
    interrupted_ = false;
    statementSent(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    deadlineMs_ = 0;
    if (rc != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        if (interrupted_ || rc == SQLITE_INTERRUPT) raise(SQLITE_INTERRUPT, QString());
        throw Failure(ErrDbStatement, text.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : text);
    }
}

// ---------------------------------------------------------------- SqliteStatement

SqliteStatement::SqliteStatement(SqliteFile& file, const QString& sql) : file_(file), sql_(sql) {
    if (!file_.db_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(file_.db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        file_.raise(rc, sql);
    }
    held_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(stmt_)));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::step() {
    const long long deadline = file_.statementDeadline();
    // Each run is a statement sent (the rows a read steps through are not).
    if (!running_) statementSent(sql_);
    running_ = true;
    file_.deadlineMs_ = deadline;
    file_.interrupted_ = false;
    const int rc = sqlite3_step(stmt_);
    file_.deadlineMs_ = 0;
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    running_ = false;
    file_.raise(rc, QString());
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    running_ = false;
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqliteStatement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

QVariant SqliteStatement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt_, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i)));
    }
    case SQLITE_NULL: return QVariant();
    default: return QVariant(text(i));
    }
}

QString SqliteStatement::text(int i) const {
    const QByteArrayView b = bytes(i);
    if (b.data() == nullptr) return QString();
    return QString::fromUtf8(b);
}

QByteArrayView SqliteStatement::bytes(int i) const {
    // A blob is read as a blob: SQLite's reading of it as text would leave its class a text's for
    // every later read of the row's value (sqlite3_column_type is undefined after a conversion),
    // so the class is read first, in a call of its own. A number read as text keeps its class.
    const bool blob = sqlite3_column_type(stmt_, i) == SQLITE_BLOB;
    const auto* p = static_cast<const char*>(blob ? sqlite3_column_blob(stmt_, i) : sqlite3_column_text(stmt_, i));
    const int n = sqlite3_column_bytes(stmt_, i);
    // An empty blob has no pointer: its bytes are an empty text's, not a NULL's.
    if (!p) return blob ? QByteArrayView("", 0) : QByteArrayView();
    return QByteArrayView(p, n);
}

bool SqliteStatement::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

void SqliteStatement::bind(int i, const QVariant& v) {
    int rc = SQLITE_OK;
    const int at = i + 1;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(stmt_, at);
    } else if (v.typeId() == QMetaType::Bool || fitsInt64(v.typeId()) ||
               (isUnsigned64(v.typeId()) && v.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max()))) {
        rc = sqlite3_bind_int64(stmt_, at, v.toLongLong());
    } else {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt_, at, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, at, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // The text stays with the statement while it is bound, and SQLite reads it there: no
            // copy of its own for every value of a bulk insert.
            if (static_cast<size_t>(i) >= held_.size()) held_.resize(static_cast<size_t>(i) + 1);
            QByteArray& t = held_[static_cast<size_t>(i)];
            t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, at, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_STATIC, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK) file_.raise(rc, QString());
}

// ---------------------------------------------------------------- SqliteBlob

SqliteBlob::SqliteBlob(SqliteFile& file, const QString& table, const QString& column, qint64 rowid) : file_(file) {
    if (!file_.db_) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    const int rc = sqlite3_blob_open(file_.db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0, &blob_);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(file_.db_));
        sqlite3_blob_close(blob_);
        blob_ = nullptr;
        throw Failure(ErrDbStatement, text + QStringLiteral(" (%1.%2, linha %3)").arg(table, column).arg(rowid));
    }
}

SqliteBlob::~SqliteBlob() { sqlite3_blob_close(blob_); }

qint64 SqliteBlob::size() const { return sqlite3_blob_bytes(blob_); }

QByteArray SqliteBlob::read(qint64 offset, int n) const {
    // SQLite does not bound a read of a value: the file's shared bound, when set, does.
    if (file_.sharedDeadlineMs_ > 0 && nowMs() > file_.sharedDeadlineMs_) file_.raise(SQLITE_INTERRUPT, QString());
    const qint64 resto = qMax<qint64>(0, size() - offset);
    QByteArray r(static_cast<qsizetype>(qMin<qint64>(n, resto)), Qt::Uninitialized);
    if (r.isEmpty()) return r;
    const int rc = sqlite3_blob_read(blob_, r.data(), static_cast<int>(r.size()), static_cast<int>(offset));
    if (rc != SQLITE_OK) file_.raise(rc, QString());
    return r;
}

QVariant valueAsOdbcBinds(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull() ? QVariant() : v;
    case QMetaType::QByteArray: return v.toByteArray().isNull() ? QVariant() : v;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))) : QVariant();
    }
    default: return v;
    }
}

}  // namespace platform
