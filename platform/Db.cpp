// Database layer over QSqlDatabase/QSqlQuery with the QODBC driver.
#include "platform/Db.h"

#include "platform/ConnectString.h"
#include "platform/DbDirect.h"
#include "platform/NumberedStatement.h"
#include "platform/SqliteFile.h"
#include "platform/StatementSent.h"
#include "platform/StatementWatchFicheiro.h"
#include "platform/Timeouts.h"
#include "platform/Transaction.h"
#include "platform/WholeNumber.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>

#include <sql.h>
#include <sqlext.h>

#include <langinfo.h>
#include <locale.h>
#include <malloc.h>

#include <array>
#include <atomic>
#include <utility>

namespace platform {

using detail::isScript;
using detail::PgResult;

namespace {
std::atomic<long long> gStatementsSent{0};
}  // namespace

long long statementsSent() { return gStatementsSent.load(std::memory_order_relaxed); }

namespace {
std::atomic<StatementObserver> gStatementObserver{nullptr};

void observe(const QString& sql) {
    if (StatementObserver o = gStatementObserver.load(std::memory_order_acquire)) o(sql);
}
}  // namespace

void setStatementObserver(StatementObserver observer) { gStatementObserver.store(observer, std::memory_order_release); }

void observeStatement(const QString& sql) { observe(sql); }

void statementSent(const QString& sql) {
    gStatementsSent.fetch_add(1, std::memory_order_relaxed);
    observe(sql);
}

namespace {

QAtomicInt gConnectionCounter;
QAtomicInt gCursorCounter;
QAtomicInt gShapeCounter;

}  // namespace

void countStatement() { gStatementsSent.fetch_add(1, std::memory_order_relaxed); }

namespace {

Failure dbFailure(long number, const QSqlError& e, const QString& context = QString()) {
    QString text = e.databaseText().trimmed();
    QString driver = e.driverText().trimmed();
    if (text.isEmpty()) text = driver;
    else if (!driver.isEmpty() && !text.contains(driver)) text = driver + QStringLiteral(": ") + text;
    if (text.isEmpty()) text = context;
    return Failure(number, text);
}

// The failure of a call that the server left unanswered beyond its bound, or of a statement on
// a file that was interrupted when it outlived its bound (the file's connection stays open).
Failure noAnswer(const CallDeadline& deadline, bool interrupted) {
    if (interrupted)
        return Failure(ErrDbStatement,
                       QStringLiteral("A instrução na base de dados não terminou em %1 segundos e foi interrompida.")
                           .arg(deadline.seconds()));
    return Failure(ErrDbConnection,
                   QStringLiteral("O servidor da base de dados não respondeu em %1 segundos: a ligação foi fechada.")
                       .arg(deadline.seconds()));
}

// The SQLite driver's wait for a locked file, per attempt. A write that finds the file locked
// is attempted twice by the driver, each attempt waiting this long (measured): half the command
// time-out each bounds the whole wait by it. 0 is no limit (the longest wait the driver takes).
qint64 sqliteBusyMilliseconds(int commandTimeout) {
    return commandTimeout > 0 ? qMax<qint64>(1, qint64(commandTimeout) * 500) : qint64(2147483647);
}

bool isSqliteDriverName(const QString& d) { return d.contains(QLatin1String("sqlite"), Qt::CaseInsensitive); }

// The ODBC driver manager hands a driver without wide-character calls (the SQLite driver) the
// program's texts in the character set of the process's locale, as each connection starts, and
// reads the driver's texts back in it. A post's file and the export file hold UTF-8: under a
// locale that is not UTF-8 (the C locale, or one the machine does not have, which leaves the C
// locale) "à" would reach them as a Latin-1 byte. So as each connection opens, the character type
// is UTF-8: the locale's own language when the machine has it in UTF-8, else C.UTF-8; the rest of
// the locale stays as the machine has it. Looked at every time: the PostgreSQL driver sets the
// locale back from the machine's settings when it starts.
void caracteresUtf8() {
    const char* conjunto = nl_langinfo(CODESET);
    if (conjunto && (qstricmp(conjunto, "UTF-8") == 0 || qstricmp(conjunto, "utf8") == 0)) return;
    QByteArray nome = setlocale(LC_CTYPE, nullptr);
    for (char corte : {'.', '@'})
        if (const qsizetype i = nome.indexOf(corte); i >= 0) nome.truncate(i);
    QList<QByteArray> nomes;
    if (!nome.isEmpty()) nomes << nome + ".UTF-8";
    nomes << "C.UTF-8" << "C.utf8";
    for (const QByteArray& utf8 : nomes)
        if (setlocale(LC_CTYPE, utf8.constData())) return;
    // A machine with no UTF-8 locale at all keeps its own: there is none to set.
}

// The names of a driver's record of columns, in their order.
QStringList fieldNames(const QSqlRecord& r) {
    QStringList names;
    names.reserve(r.count());
    for (int i = 0; i < r.count(); ++i) names << r.fieldName(i);
    return names;
}

}  // namespace

// ---------------------------------------------------------------- Record

void Record::append(const QString& name, const QVariant& value) {
    names_.append(name);
    values_.append(value);
    index_.reset();
}

size_t qHash(const CaselessName& key, size_t seed) noexcept {
    // Letters that compare equal without regard to case fold to one: equal keys hash alike.
    size_t h = seed;
    for (const QChar c : key.text) h = h * 31 + c.toCaseFolded().unicode();
    return h;
}

int Record::indexOf(const QString& name) const {
    if (index_) {
        const auto it = index_->constFind(CaselessName{name});
        return it == index_->cend() ? -1 : it.value();
    }
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Record::value(const QString& name) const {
    int i = indexOf(name);
    if (i < 0)
        throw Failure(ErrDbNoColumn,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal (%1).")
                          .arg(name));
    return values_[i];
}

bool Record::isNull(const QString& name) const { return value(name).isNull(); }

QString Record::text(const QString& name) const {
    QVariant v = value(name);
    if (v.isNull()) return QString();
    return v.toString();
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(std::unique_ptr<QSqlQuery> q, std::shared_ptr<const WatchedSocket> socket, const QString& serverCursor,
               int page)
    : q_(std::move(q)), socket_(std::move(socket)), serverCursor_(serverCursor), page_(page), lastPage_(false) {
    try {
        fetchPage();
    } catch (...) {
        closeServerCursor();
        throw;
    }
}

Cursor::Cursor(std::unique_ptr<QSqlQuery> q, std::shared_ptr<const WatchedSocket> socket)
    : q_(std::move(q)), socket_(std::move(socket)) {}

Cursor::Cursor(std::unique_ptr<detail::PgCursor> direct) : direct_(std::move(direct)), lastPage_(false) {
    Connection* cn = direct_->cn;
    try {
        cn->directFetch(*direct_);
    } catch (...) {
        cn->directClose(*direct_);
        throw;
    }
}

Cursor::Cursor(Cursor&& other) noexcept = default;

Cursor& Cursor::operator=(Cursor&& other) noexcept {
    if (this != &other) {
        closeServerCursor();
        q_ = std::move(other.q_);
        direct_ = std::move(other.direct_);
        socket_ = std::move(other.socket_);
        serverCursor_ = std::move(other.serverCursor_);
        page_ = other.page_;
        inPage_ = other.inPage_;
        lastPage_ = other.lastPage_;
        names_ = std::move(other.names_);
        index_ = std::move(other.index_);
    }
    return *this;
}

Cursor::~Cursor() { closeServerCursor(); }

void Cursor::fetchPage() {
    inPage_ = 0;
    CallDeadline deadline(socket_.get());
    countStatement();
    if (!q_->exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(page_).arg(serverCursor_))) {
        if (deadline.expired()) throw noAnswer(deadline, false);
        throw dbFailure(ErrDbStatement, q_->lastError(), QStringLiteral("Falha na leitura do cursor"));
    }
    if (names_.isEmpty()) readNames();
}

void Cursor::readNames() {
    names_ = fieldNames(q_->record());
    auto index = std::make_shared<QHash<CaselessName, int>>();
    for (int i = 0; i < names_.size(); ++i) {
        // Of two columns of one name, the first is the one read by it, as a scan finds it.
        const CaselessName key{names_[i]};
        if (!index->contains(key)) index->insert(key, i);
    }
    index_ = std::move(index);
}

void Cursor::closeServerCursor() noexcept {
    if (direct_) {
        const std::unique_ptr<detail::PgCursor> c = std::move(direct_);
        c->cn->directClose(*c);
        return;
    }
    if (!q_ || serverCursor_.isEmpty()) return;
    const QString name = std::exchange(serverCursor_, QString());
    lastPage_ = true;
    try {
        CallDeadline deadline(socket_.get());
        // A cursor of a transaction that has ended is gone with it: a CLOSE would fail, and a
        // failed statement must not reach a transaction the caller has open now.
        q_->prepare(QStringLiteral("SELECT COUNT(*) FROM pg_cursors WHERE name = ?"));
        q_->addBindValue(name);
        countStatement();
        if (!q_->exec() || !q_->next() || q_->value(0).toInt() == 0) return;
        countStatement();
        q_->exec(QStringLiteral("CLOSE ") + name);
    } catch (...) {
        // A cursor left open ends with its transaction or its connection; the rows are read.
    }
}

bool Cursor::next(Record& row) {
    row = Record();
    if (direct_) {
        detail::PgCursor& c = *direct_;
        while (c.at >= c.rows.rows()) {
            if (c.lastPage) {
                closeServerCursor();
                return false;
            }
            c.cn->directFetch(c);
        }
        row = detail::pgRecord(c.rows, c.at++, c.columns);
        return true;
    }
    if (!q_) return false;
    if (serverCursor_.isEmpty()) {
        bool more;
        {
            CallDeadline deadline(socket_.get());
            more = q_->next();
            if (!more && deadline.expired()) throw noAnswer(deadline, interruptStatement(socket_.get()) != nullptr);
        }
        if (!more) return false;
    } else {
        while (!q_->next()) {
            // A page shorter than asked for was the last one.
            if (inPage_ < page_) lastPage_ = true;
            if (lastPage_) {
                closeServerCursor();
                return false;
            }
            fetchPage();
        }
        ++inPage_;
    }
    // The column names are read once per cursor and shared by its rows: building the driver's
    // record for every row cost a bulk read a quarter of its time.
    if (names_.isEmpty()) readNames();
    row.names_ = names_;
    row.values_.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i) row.values_.append(q_->value(i));
    row.index_ = index_;
    return true;
}

QStringList Cursor::columnNames() const {
    if (direct_) return direct_->columns ? QStringList(direct_->columns->names.begin(), direct_->columns->names.end()) : QStringList();
    if (!names_.isEmpty()) return names_;
    if (!q_) return {};
    return fieldNames(q_->record());
}

QSqlRecord Cursor::fields() const {
    if (direct_) return detail::pgFields(direct_->rows);
    if (!q_) return {};
    return q_->record();
}

// ---------------------------------------------------------------- connection strings

QVector<QPair<QString, QString>> connectStringItems(const QString& s) {
    QVector<QPair<QString, QString>> items;
    for (const ConnectItem& it : ConnectString(s).items()) items.append({it.key, it.value});
    return items;
}

QString connectStringItem(const QString& s, const QString& key) { return ConnectString(s).value(key); }

namespace {

Engine engineOfDriver(const QString& driver) {
    if (driver.isEmpty()) return Engine::Unknown;
    if (isSqliteDriverName(driver)) return Engine::SQLite;
    if (driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return Engine::PostgreSQL;
    return Engine::Unknown;
}

// The engine a string leads to: its DRIVER item's and its DSN's driver's. The driver manager
// takes whichever of DSN and DRIVER comes first; SQLite wins here when either names it, so that
// the checks that keep a SQLite file from being created apply whenever the file engine could answer.
Engine engineOf(const ConnectString& cs) {
    const Engine byDriver = engineOfDriver(cs.value(QStringLiteral("DRIVER")));
    const Engine byDsn = engineOfDriver(dataSourceDriver(cs.value(QStringLiteral("DSN"))));
    if (byDriver == Engine::SQLite || byDsn == Engine::SQLite) return Engine::SQLite;
    return byDriver != Engine::Unknown ? byDriver : byDsn;
}

// The file of a SQLite string: its DATABASE (or DBQ) item, else the DSN's Database setting.
QString sqliteFile(const ConnectString& cs) {
    QString file = cs.value(QStringLiteral("DATABASE"));
    if (file.isEmpty()) file = cs.value(QStringLiteral("DBQ"));
    if (file.isEmpty()) file = dataSourceSetting(cs.value(QStringLiteral("DSN")), QStringLiteral("Database"));
    return file;
}

// A file path as the SQLite driver can be given it when the path holds ";": the driver splits
// its string at every ";" and reads no braces, but SQLite opens a "file:" URI, whose path may
// carry any character percent-encoded (";" as %3B), so the file named is the one opened.
QString sqliteUri(const QString& path) {
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"));
}

ConnectString parsedOrRaise(const QString& connectString) {
    ConnectString cs(connectString);
    if (!cs.isValid()) throw Failure(ErrDbConnection, cs.error());
    return cs;
}

}  // namespace

Engine engineFromDriverName(const QString& s) { return engineOfDriver(ConnectString(s).value(QStringLiteral("DRIVER"))); }

Engine engineOfConnectString(const QString& s) { return engineOf(ConnectString(s)); }

QString sqliteFileOf(const QString& s) {
    const ConnectString cs(s);
    return cs.isValid() ? sqliteFile(cs) : QString();
}

QString normaliseConnectString(const QString& connectString, bool createFile, int commandTimeout) {
    const ConnectString cs = parsedOrRaise(connectString);
    const bool sqlite = engineOf(cs) == Engine::SQLite;
    if (sqlite && cs.contains(QStringLiteral("DBQ")) && cs.contains(QStringLiteral("DATABASE")))
        throw Failure(ErrDbConnection, QStringLiteral("Ligação inválida: DATABASE e DBQ indicam ambos o ficheiro; deixe só um."));
    auto is = [](const ConnectItem& it, const char* key) { return ConnectString::sameKey(it.key, QLatin1String(key)); };

    QStringList parts;
    int dsnAt = -1;
    bool hasTimeout = false;
    for (const ConnectItem& it : cs.items()) {
        if (is(it, "DSN")) dsnAt = static_cast<int>(parts.size());
        if (!sqlite || is(it, "DSN") || is(it, "DRIVER")) {
            // The driver manager reads braces in DRIVER and DSN; psqlODBC reads them as they were written.
            parts << it.raw;
            continue;
        }
        // The SQLite driver reads no braces and splits at every ";": its values go as they stand,
        // a file's path holding ";" as a URI, and any other value holding ";" cannot be given to it.
        const bool file = is(it, "DBQ") || is(it, "DATABASE");
        if (file && it.value.contains(QLatin1Char(';'))) {
            parts << QStringLiteral("DATABASE=") + sqliteUri(it.value);
            continue;
        }
        if (it.value.contains(QLatin1Char(';')))
            throw Failure(ErrDbConnection,
                          QStringLiteral("Ligação inválida: o valor de \"%1\" tem \";\", que o controlador SQLite não lê.").arg(it.key));
        if (is(it, "NoCreat")) continue;  // the caller decides, below
        if (is(it, "Timeout")) hasTimeout = true;
        parts << (is(it, "DBQ") ? QStringLiteral("DATABASE") : it.key) + QLatin1Char('=') + it.value;
    }
    if (sqlite) {
        parts << QStringLiteral("NoCreat=") + (createFile ? QLatin1Char('0') : QLatin1Char('1'));
        if (!hasTimeout) parts << QStringLiteral("Timeout=") + QString::number(sqliteBusyMilliseconds(commandTimeout));
    }
    if (engineOf(cs) == Engine::PostgreSQL) {
        // Debian's set-up of psqlODBC turns its communication log on: every run would leave a
        // log file in /tmp. The program's connections keep no driver log unless the string
        // itself asks for one (by the item's name or its short form).
        const struct { const char* nome; const char* abreviado; } registos[] = {{"CommLog", "B3"}, {"Debug", "B2"}};
        for (const auto& r : registos)
            if (!cs.contains(QLatin1String(r.nome)) && !cs.contains(QLatin1String(r.abreviado)))
                parts << QLatin1String(r.nome) + QStringLiteral("=0");
        // The driver's server-side prepare stays on. Off, a bound statement would cost one round
        // trip instead of five, but after one the driver no longer wraps the next statements of
        // a transaction in its own savepoint: a failed statement then undoes the whole
        // transaction, the caller's savepoints with it (psqlODBC 13).
    }
    // Qt's driver takes a text without "DRIVER=" or "SERVER=" for a DSN name and puts "DSN=" before
    // it: such a text starts with the DSN's name, without its key. Any other text goes as it stands,
    // so a bare DSN name then gets its key.
    const QString text = parts.join(QLatin1Char(';'));
    if (dsnAt >= 0) {
        const ConnectItem dsn = cs.items().at(cs.indexOf(QStringLiteral("DSN")));
        const bool bare = dsn.raw.indexOf(QLatin1Char('=')) < 0;  // the name alone, first in the string
        parts.removeAt(dsnAt);
        if (!text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) && !text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
            parts.prepend(bare ? dsn.raw.trimmed() : ConnectString::quote(dsn.value));
        else
            parts.insert(dsnAt, bare ? ConnectString::write(QStringLiteral("DSN"), dsn.value) : dsn.raw);
    }
    return parts.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------- Connection

Connection::Connection() {
    name_ = QStringLiteral("velmora-%1").arg(gConnectionCounter.fetchAndAddRelaxed(1));
}

Connection::~Connection() {
    close();
}

void Connection::open(const QString& connectString, int connectTimeout, int commandTimeout, bool createFile) {
    caracteresUtf8();
    close();
    connectTimeout = boundedTimeout(connectTimeout);
    commandTimeout = boundedTimeout(commandTimeout);
    connectString_ = connectString;
    connectTimeout_ = connectTimeout;
    commandTimeout_ = commandTimeout;
    if (connectString.trimmed().isEmpty())
        throw Failure(ErrDbConnection, QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified"));

    // A string the drivers would read otherwise than this program is refused before it reaches
    // them; a DSN is looked up in odbc.ini, so that a SQLite file is never created by opening.
    const ConnectString parsed = parsedOrRaise(connectString);
    Engine named = engineOf(parsed);
    if (named == Engine::SQLite) {
        const QString file = sqliteFile(parsed);
        if (file.isEmpty())
            throw Failure(ErrDbConnection, QStringLiteral("A ligação não indica o ficheiro da base de dados."));
        if (!createFile && !QFileInfo(file).isFile())
            throw Failure(ErrDbConnection, QStringLiteral("O ficheiro da base de dados não existe: %1").arg(file));
    }

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    db_.setDatabaseName(normaliseConnectString(connectString, createFile, commandTimeout));
    // psqlODBC hands the login time-out to libpq as its connect_timeout, which bounds the whole
    // start of the session (a server that accepts and never answers included).
    if (connectTimeout > 0)
        db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(connectTimeout));
    const SocketSnapshot socketsBefore;
    if (!db_.open()) {
        Failure f = dbFailure(ErrDbConnection, db_.lastError(), QStringLiteral("Falha na ligação"));
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw f;
    }

    // Which engine answers: asked of the driver, so a DSN is told apart as well.
    engine_ = named;
    QVariant h = db_.driver()->handle();
    if (h.isValid() && h.metaType().sizeOf() == sizeof(SQLHANDLE)) {
        SQLHANDLE hdbc = *static_cast<SQLHANDLE*>(h.data());
        SQLCHAR name[128] = {0};
        SQLSMALLINT len = 0;
        if (hdbc && SQL_SUCCEEDED(SQLGetInfoA(hdbc, SQL_DBMS_NAME, name, sizeof name, &len))) {
            QString dbms = QString::fromLatin1(reinterpret_cast<const char*>(name));
            if (dbms.contains(QLatin1String("SQLite"), Qt::CaseInsensitive)) engine_ = Engine::SQLite;
            else if (dbms.contains(QLatin1String("Postgre"), Qt::CaseInsensitive)) engine_ = Engine::PostgreSQL;
        }
    }
    if (engine_ == Engine::SQLite && commandTimeout > 0 && h.isValid() && h.metaType().sizeOf() == sizeof(SQLHANDLE)) {
        // SQLite bounds no statement by time: a spare statement of the connection's own is
        // cancelled when a call outlives the command time-out, which interrupts that call.
        SQLHANDLE hdbc = *static_cast<SQLHANDLE*>(h.data());
        SQLHANDLE spare = nullptr;
        if (hdbc && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &spare)) && spare) {
            WatchedSocket watched;
            watched.seconds = commandTimeout;
            socket_ = std::make_shared<WatchedSocket>(watched);
            setInterruptStatement(socket_.get(), spare);
        }
    }
    if (engine_ == Engine::PostgreSQL) {
        WatchedSocket watched = socketsBefore.openedSince();
        watched.seconds = commandTimeout > 0 ? commandTimeout : 0;
        socket_ = std::make_shared<WatchedSocket>(watched);
        try {
            execute(QStringLiteral("SET statement_timeout = %1").arg(qint64(commandTimeout > 0 ? commandTimeout : 0) * 1000));
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close() {
    if (pq_) {
        // The session's prepared statements and cursors go with it.
        pq_.reset();
        directPrepared_.clear();
        failed_.reset();
        undoneAlone_ = true;
        inTransaction_ = false;
        engine_ = Engine::Unknown;
        return;
    }
    // Prepared statements go first: the SQLite driver keeps a connection open while one is held.
    // The server's own go with the session.
    clearPrepared();
    shapes_.clear();
    if (socket_) {
        socket_->fd = -1;  // cursors left over bound nothing more
        if (void* spare = interruptStatement(socket_.get())) {
            setInterruptStatement(socket_.get(), nullptr);
            SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHANDLE>(spare));
        }
        socket_.reset();
    }
    if (db_.isValid()) {
        if (inTransaction_ && db_.isOpen()) db_.rollback();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    inTransaction_ = false;
    engine_ = Engine::Unknown;
}

bool Connection::isOpen() const {
    if (pq_) return pq_->isOpen();
    return db_.isValid() && db_.isOpen();
}

void Connection::ensureOpen() const {
    if (!isOpen())
        throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
}

namespace {

// How many prepared statements a connection keeps: the import runs a few dozen texts over and
// over; beyond this the least recently used one is let go.
constexpr size_t kPreparedKept = 200;

// The cache's key of a statement: its text and the kind of each value. The driver gives the
// server each marker's type from its value's kind when it prepares, so a text run with values of
// other kinds (a NULL where a number was, a long text) is another prepared statement.
QString preparedKey(const QString& sql, const QVariantList& binds) {
    QString key = sql;
    key.reserve(sql.size() + binds.size() * 4 + 1);
    key += QChar(0);
    for (const QVariant& b : binds) {
        key += QString::number(b.typeId());
        if (b.typeId() == QMetaType::QString && b.toString().size() > 254) key += QLatin1Char('L');
        else if (b.typeId() == QMetaType::QByteArray && b.toByteArray().size() > 254) key += QLatin1Char('L');
        key += QLatin1Char(',');
    }
    return key;
}

// The cache's key of a shape: two hashes of its text and the types of its numbers, with seeds
// drawn once per process, and its length. A run of lines is a statement of tens of kilobytes and
// a connection keeps up to kPreparedKept shapes: keyed by their texts, the cache held megabytes
// more the more shapes a long import met. Two independent 64-bit hashes under seeds no one
// outside the process knows put two texts sharing a key, by chance or on purpose, out of reach.
QString shapeKey(const QString& types, const QString& shape) {
    static const std::array<size_t, 2> seeds = [] {
        QRandomGenerator* g = QRandomGenerator::system();
        return std::array<size_t, 2>{static_cast<size_t>(g->generate64()), static_cast<size_t>(g->generate64())};
    }();
    const QString text = types + QChar(0) + shape;
    return QStringLiteral("%1:%2:%3")
        .arg(static_cast<quint64>(qHash(text, seeds[0])), 16, 16, QLatin1Char('0'))
        .arg(static_cast<quint64>(qHash(text, seeds[1])), 16, 16, QLatin1Char('0'))
        .arg(text.size());
}

// The entry of a non-empty cache (prepared statements or shapes) used least recently.
template <typename Cache>
typename Cache::iterator leastUsed(Cache& cache) {
    auto oldest = cache.begin();
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    return oldest;
}

}  // namespace

// A statement that changes tables: the plans kept of statements over them may no longer hold.
bool changesSchema(const QString& sql) {
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("ALTER")) || head.startsWith(QLatin1String("DROP")) ||
           head.startsWith(QLatin1String("CREATE"));
}

std::unique_ptr<QSqlQuery> Connection::run(const QString& sql, const QVariantList& binds, QString* cacheKey,
                                           const QString* shownAs) {
    ensureOpen();
    const bool cached = cacheKey && !binds.isEmpty() && engine_ == Engine::PostgreSQL;
    std::unique_ptr<QSqlQuery> q;
    bool ok = true;
    observe(shownAs ? *shownAs : sql);
    CallDeadline deadline(socket_.get());
    countStatement();
    if (cached) {
        *cacheKey = preparedKey(sql, binds);
        const auto it = prepared_.find(*cacheKey);
        if (it != prepared_.end()) {
            q = std::move(it->second.query);
            prepared_.erase(it);
        }
    } else if (cacheKey) {
        cacheKey->clear();
    }
    const auto fresh = [&] {
        q = std::make_unique<QSqlQuery>(db_);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        return binds.isEmpty() || q->prepare(sql);
    };
    const auto runBound = [&] {
        for (int i = 0; i < binds.size(); ++i) q->bindValue(i, binds.at(i));
        return q->exec();
    };
    if (!q) ok = fresh();
    if (binds.isEmpty()) {
        if (changesSchema(sql)) clearPrepared();
        ok = q->exec(sql);
    } else if (ok) {
        ok = runBound();
        if (!ok && cached && q->lastError().databaseText().contains(QLatin1String("cached plan must not change result type"))) {
            // Another connection changed the table's columns since the statement was prepared:
            // the server refused it before running it. Prepared anew, it reads the table as it is.
            clearPrepared();
            ok = fresh() && runBound();
        }
    }
    if (!ok && deadline.expired()) throw noAnswer(deadline, engine_ == Engine::SQLite);
    if (!ok) throw dbFailure(ErrDbStatement, q->lastError(), QStringLiteral("Falha na instrução SQL"));
    return q;
}

void Connection::keep(const QString& cacheKey, std::unique_ptr<QSqlQuery> q) {
    if (cacheKey.isEmpty() || !q || !isOpen()) return;
    q->finish();
    if (prepared_.size() >= kPreparedKept) {
        prepared_.erase(leastUsed(prepared_));
    }
    prepared_[cacheKey] = PreparedEntry{std::move(q), ++useClock_};
}

void Connection::clearPrepared() { prepared_.clear(); }

long long Connection::execute(const QString& sql, const QVariantList& binds) {
    if (pq_) {
        ensureOpen();
        if (binds.isEmpty() && isScript(sql)) return directScript(sql).affected();
        const long long n = directRunOne(directCall(sql, binds)).affected();
        if (binds.isEmpty() && changesSchema(sql)) directForgetPrepared();
        return n;
    }
    QString key;
    auto q = run(sql, binds, &key);
    int n = q->numRowsAffected();
    keep(key, std::move(q));
    return n < 0 ? 0 : n;
}

std::vector<Record> Connection::select(const QString& sql, const QVariantList& binds) {
    if (pq_) {
        ensureOpen();
        if (binds.isEmpty() && isScript(sql)) {
            const PgResult r = directScript(sql);
            return directRows(r, QString());
        }
        DirectCall c = directCall(sql, binds);
        return directRowsOf(std::move(c));
    }
    QString key;
    Cursor c(run(sql, binds, &key));
    std::vector<Record> rows;
    Record r;
    while (c.next(r)) rows.push_back(r);
    keep(key, std::move(c.q_));
    return rows;
}

QSqlRecord Connection::describe(const QString& sql, const QVariantList& binds) {
    ensureOpen();
    if (pq_) return directDescribe(sql, binds);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    ok = ok && q.exec();
    if (!ok) throw Failure(ErrDbStatement, q.lastError().text());
    return q.record();
}

std::optional<Record> Connection::selectOne(const QString& sql, const QVariantList& binds) {
    if (pq_) {
        std::vector<Record> rows = select(sql, binds);
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    QString key;
    Cursor c(run(sql, binds, &key));
    Record r;
    const bool found = c.next(r);
    keep(key, std::move(c.q_));
    if (found) return r;
    return std::nullopt;
}

namespace {

// The rank of a number's type: a parameter of a higher rank takes the values of a lower one.
int numberRank(const QString& type) {
    if (type == QLatin1String("integer")) return 1;
    if (type == QLatin1String("bigint")) return 2;
    if (type == QLatin1String("numeric")) return 3;
    return 0;
}

}  // namespace

// The types a shape is prepared with to take the values of both runs: where one run wrote a
// whole number and the other a decimal (a quantity of 2 and one of 2.5), the wider type. None
// when a parameter is a number in one and not in the other.
std::optional<QStringList> widerTypes(const QStringList& kept, const QStringList& run) {
    if (kept.size() != run.size()) return std::nullopt;
    QStringList out = kept;
    for (qsizetype k = 0; k < run.size(); ++k) {
        if (kept.at(k) == run.at(k)) continue;
        const int a = numberRank(kept.at(k)), b = numberRank(run.at(k));
        if (a == 0 || b == 0) return std::nullopt;
        if (b > a) out[k] = run.at(k);
    }
    return out;
}

// A shape is kept by its text alone, prepared with the widest type each of its numbers has had:
// the values of a line's statement are whole in one run and decimal in the next, and keyed by
// their types too a shape of a dozen amounts was prepared over and over, one for each mix.
QString Connection::preparedShape(const NumberedStatement& numbered) {
    QString key = shapeKey(QString(), numbered.shape);
    QStringList types = numbered.types;
    auto it = shapes_.find(key);
    if (it != shapes_.end()) {
        const std::optional<QStringList> wider = widerTypes(it->second.types, types);
        if (!wider) {
            // A parameter that is a day in one run and a number in another: kept by its types too.
            key = shapeKey(types.join(QLatin1Char(',')), numbered.shape);
            it = shapes_.find(key);
        } else if (*wider != it->second.types) {
            // Prepared anew with the types that take both its earlier values and these.
            types = *wider;
            letGoShape(it);
            it = shapes_.end();
        }
    }
    if (it != shapes_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.name;
    }
    if (shapes_.size() >= kPreparedKept) letGoShape(leastUsed(shapes_));
    const QString name = QStringLiteral("velmora_forma_%1").arg(gShapeCounter.fetchAndAddRelaxed(1) + 1);
    execute(types.isEmpty() ? QStringLiteral("PREPARE %1 AS %2").arg(name, numbered.shape)
                            : QStringLiteral("PREPARE %1 (%2) AS %3").arg(name, types.join(QStringLiteral(", ")), numbered.shape));
    shapes_.emplace(key, PreparedShape{name, ++useClock_, types});
    return name;
}

void Connection::letGoShape(Shapes::iterator it) {
    const QString name = it->second.name;
    shapes_.erase(it);
    execute(QStringLiteral("DEALLOCATE ") + name);
}

bool Connection::forgetShapeOnFailure(const Failure& f, const QString& name) {
    // Prepared in a transaction since undone, or its table's columns changed by another
    // connection: to be prepared again.
    const bool gone = f.Description.contains(name) && f.Description.contains(QLatin1String("does not exist"));
    const bool changed = f.Description.contains(QLatin1String("cached plan must not change result type"));
    if (!gone && !changed) return false;
    for (auto e = shapes_.begin(); e != shapes_.end(); ++e)
        if (e->second.name == name) {
            shapes_.erase(e);
            break;
        }
    if (changed) {
        try {
            execute(QStringLiteral("DEALLOCATE ") + name);
        } catch (const Failure&) {
            // Already gone: nothing to let go.
        }
    }
    return true;
}

namespace {
QString executeText(const QString& name, const NumberedStatement& numbered) {
    if (numbered.values.isEmpty()) return QStringLiteral("EXECUTE ") + name;
    return QStringLiteral("EXECUTE %1 (%2)").arg(name, numbered.values.join(QStringLiteral(", ")));
}
}  // namespace

// The shape is prepared and run by SQL text (PREPARE once, then EXECUTE with the values), not
// through the driver's bound parameters: inside a transaction the driver keeps each statement's
// failure from undoing the transaction with a savepoint, which it sends in the same message as a
// statement's text but as a round trip of its own before every bound execution. Measured on the
// import's posting, bound executions took 17.7 round trips a document where EXECUTE takes 9.5.
void Connection::runByShape(const QString& sql, const NumberedStatement& numbered, const std::function<void(Cursor&)>& read) {
    for (int attempt = 0;; ++attempt) {
        const QString name = preparedShape(numbered);
        try {
            Cursor c(run(executeText(name, numbered), {}, nullptr, &sql));
            read(c);
            return;
        } catch (const Failure& f) {
            if (attempt > 0 || !forgetShapeOnFailure(f, name)) throw;
        }
    }
}

// One message of EXECUTEs: the driver sends it as one request and keeps its failure from undoing
// the transaction with one savepoint around the whole message, so a failure in any of its
// statements undoes all of them and the transaction goes on.
void Connection::executeByShapes(const QStringList& statements) {
    ensureOpen();
    if (statements.isEmpty()) return;
    if (pq_) {
        // One message of the statements in order, inside a savepoint of its own in a transaction
        // (outside one, a message is a transaction of its own): all of them undone when one fails.
        raiseIfFailed();
        observe(statements.join(QStringLiteral(";\n")));
        // Statements of one shape take the widest type each of its numbers has in any of them.
        std::vector<NumberedStatement> numbered;
        numbered.reserve(static_cast<size_t>(statements.size()));
        for (const QString& sql : statements) numbered.push_back(numberedStatement(sql));
        for (size_t i = 0; i < numbered.size(); ++i)
            for (size_t j = i + 1; j < numbered.size(); ++j)
                if (numbered[j].shape == numbered[i].shape)
                    if (const std::optional<QStringList> wider = widerTypes(numbered[i].types, numbered[j].types))
                        numbered[i].types = numbered[j].types = *wider;
        std::vector<DirectCall> calls;
        calls.reserve(static_cast<size_t>(statements.size()));
        for (qsizetype k = 0; k < statements.size(); ++k) {
            countStatement();
            const NumberedStatement& n = numbered[static_cast<size_t>(k)];
            DirectCall c = n.values.isEmpty() ? directCall(statements[k], {}) : directShape(statements[k], n);
            c.observed = false;
            calls.push_back(std::move(c));
        }
        directRun(std::move(calls), true);
        return;
    }
    if (engine_ != Engine::PostgreSQL) {
        // One by one, all of them undone when one fails.
        Transaction together(*this);
        for (const QString& sql : statements) select(sql);
        together.commit();
        return;
    }
    std::vector<NumberedStatement> numbered;
    numbered.reserve(statements.size());
    for (const QString& sql : statements) numbered.push_back(numberedStatement(sql));
    const QString shownAs = statements.join(QStringLiteral(";\n"));
    for (int attempt = 0;; ++attempt) {
        QStringList names, message;
        // Preparing one statement's shape can widen the types of a shape an earlier statement of
        // the message took, and prepare that anew: the names are read once all are prepared.
        for (const NumberedStatement& n : numbered) preparedShape(n);
        for (const NumberedStatement& n : numbered) names << preparedShape(n);
        for (qsizetype k = 0; k < names.size(); ++k) message << executeText(names.at(k), numbered.at(static_cast<size_t>(k)));
        try {
            // run() counts the message once; the server runs each of its statements.
            for (qsizetype k = 1; k < statements.size(); ++k) countStatement();
            std::unique_ptr<QSqlQuery> q = run(message.join(QStringLiteral("; ")), {}, nullptr, &shownAs);
            q->finish();
            return;
        } catch (const Failure& f) {
            bool forgot = false;
            if (attempt == 0)
                for (qsizetype k = 0; k < names.size(); ++k)
                    forgot = forgetShapeOnFailure(f, names.at(k)) || forgot;
            if (!forgot) throw;
        }
    }
}

std::vector<Record> Connection::rowsByShape(const QString& sql, const NumberedStatement& numbered) {
    if (pq_) {
        DirectCall c = directShape(sql, numbered);
        return directRowsOf(std::move(c));
    }
    std::vector<Record> rows;
    runByShape(sql, numbered, [&](Cursor& c) {
        rows.clear();  // a run prepared again reads its rows anew
        Record r;
        while (c.next(r)) rows.push_back(r);
    });
    return rows;
}

std::optional<NumberedStatement> Connection::shapeToRun(const QString& sql) {
    ensureOpen();
    if (engine_ != Engine::PostgreSQL) return std::nullopt;
    NumberedStatement numbered = numberedStatement(sql);
    if (numbered.values.isEmpty()) return std::nullopt;
    return numbered;
}

std::optional<Record> Connection::selectOneByShape(const QString& sql) {
    const std::optional<NumberedStatement> numbered = shapeToRun(sql);
    if (!numbered) return selectOne(sql);
    if (pq_) {
        std::vector<Record> rows = rowsByShape(sql, *numbered);
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    std::optional<Record> row;
    runByShape(sql, *numbered, [&](Cursor& c) {
        Record r;
        row = c.next(r) ? std::optional<Record>(std::move(r)) : std::nullopt;
    });
    return row;
}

std::vector<Record> Connection::selectByShape(const QString& sql) {
    const std::optional<NumberedStatement> numbered = shapeToRun(sql);
    if (!numbered) return select(sql);
    return rowsByShape(sql, *numbered);
}

std::vector<Record> Connection::selectWithValues(const QString& sql, const QStringList& values) {
    ensureOpen();
    if (engine_ != Engine::PostgreSQL || values.isEmpty()) return select(statementWithValues(sql, values));
    if (pq_) {
        const NumberedStatement marked = markedStatement(sql, values);
        DirectCall c;
        c.shownAs = sql;
        c.sql = marked.shape;
        c.key = QStringLiteral("V") + marked.shape;
        c.types.assign(static_cast<size_t>(values.size()), 0);
        for (const QString& v : values) {
            detail::PgValue p = detail::literalValue(v);
            c.values.push_back(std::move(p.text));
            c.nulls.push_back(p.null);
        }
        return directRowsOf(std::move(c));
    }
    return rowsByShape(sql, markedStatement(sql, values));
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    auto r = selectOne(sql, binds);
    if (!r || r->count() == 0) return QVariant();
    return r->value(0);
}

Cursor Connection::cursor(const QString& sql, const QVariantList& binds) {
    if (pq_) {
        ensureOpen();
        return directCursor(sql, binds);
    }
    if (engine_ != Engine::PostgreSQL) return Cursor(run(sql, binds), socket_);
    // A server cursor read a page at a time. Inside a transaction it lives as long as the
    // transaction; outside one it is held (WITH HOLD), the server keeping its rows until it is
    // closed, so that the statements the caller runs meanwhile on this connection are free.
    QString query = sql.trimmed();
    while (query.endsWith(QLatin1Char(';'))) query.chop(1);
    const QString name = QStringLiteral("velmora_cursor_%1").arg(gCursorCounter.fetchAndAddRelaxed(1));
    auto q = run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR %2FOR %3")
                     .arg(name, inTransaction_ ? QString() : QStringLiteral("WITH HOLD "), query),
                 binds);
    return Cursor(std::move(q), socket_, name, 1000);
}

void Connection::begin() {
    if (pq_) return directBegin();
    ensureOpen();
    observe(QStringLiteral("BEGIN"));
    CallDeadline deadline(socket_.get());
    if (!db_.transaction()) {
        if (deadline.expired()) throw noAnswer(deadline, engine_ == Engine::SQLite);
        throw dbFailure(ErrDbStatement, db_.lastError(), QStringLiteral("Falha ao iniciar a transacção"));
    }
    inTransaction_ = true;
}

void Connection::commit() {
    if (pq_) return directCommit();
    ensureOpen();
    observe(QStringLiteral("COMMIT"));
    CallDeadline deadline(socket_.get());
    if (!db_.commit()) {
        Failure f = deadline.expired() ? noAnswer(deadline, engine_ == Engine::SQLite)
                                       : dbFailure(ErrDbStatement, db_.lastError(), QStringLiteral("Falha ao confirmar a transacção"));
        db_.rollback();
        inTransaction_ = false;
        throw f;
    }
    inTransaction_ = false;
}

void Connection::rollback() {
    if (pq_) {
        observe(QStringLiteral("ROLLBACK"));
        return directRollback();
    }
    ensureOpen();
    observe(QStringLiteral("ROLLBACK"));
    CallDeadline deadline(socket_.get());
    bool ok = db_.rollback();
    inTransaction_ = false;
    if (!ok && deadline.expired()) throw noAnswer(deadline, engine_ == Engine::SQLite);
    if (!ok) throw dbFailure(ErrDbStatement, db_.lastError(), QStringLiteral("Falha ao anular a transacção"));
}

void Connection::savepoint(const QString& name) {
    if (pq_) return directSavepoint(QStringLiteral("SAVEPOINT ") + name, false);
    execute(QStringLiteral("SAVEPOINT ") + name);
}
void Connection::rollbackToSavepoint(const QString& name) {
    if (pq_) return directSavepoint(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, true);
    execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}
void Connection::releaseSavepoint(const QString& name) {
    if (pq_) return directSavepoint(QStringLiteral("RELEASE SAVEPOINT ") + name, false);
    execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

QStringList Connection::columnNames(const QString& table) {
    ensureOpen();
    if (pq_) return directColumnNames(table);
    CallDeadline deadline(socket_.get());
    QSqlRecord r = db_.record(table);
    if (r.isEmpty() && engine_ == Engine::PostgreSQL) r = db_.record(table.toLower());
    return fieldNames(r);
}

bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 128) return false;
    if (!(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')) || name.at(0).unicode() > 127) return false;
    for (QChar c : name)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    return true;
}

QString sqlName(const QString& identifier) {
    // PostgreSQL's reserved words that the company's tables use as column names.
    static const QStringList reserved = {QStringLiteral("user"),  QStringLiteral("order"), QStringLiteral("group"),
                                         QStringLiteral("desc"),  QStringLiteral("check"), QStringLiteral("default")};
    const QString lower = identifier.toLower();
    if (reserved.contains(lower)) return QLatin1Char('"') + lower + QLatin1Char('"');
    return identifier;
}

namespace {
void requireIdentifier(const QString& name) {
    if (!isPlainIdentifier(name)) throw Failure(ErrDbStatement, QStringLiteral("Nome inválido: %1").arg(name));
}
}  // namespace

std::vector<ColumnInfo> Connection::columns(const QString& table) {
    ColumnCache* cache = ColumnCache::active(this);
    if (cache) {
        const auto it = cache->tables_.find(table.toLower());
        if (it != cache->tables_.end()) return it->second;
    }
    std::vector<ColumnInfo> out = catalogueColumns(table);
    if (cache && !out.empty()) cache->tables_[table.toLower()] = out;
    return out;
}

std::vector<ColumnInfo> Connection::catalogueColumns(const QString& table) {
    ensureOpen();
    requireIdentifier(table);
    std::vector<ColumnInfo> out;
    if (engine_ == Engine::PostgreSQL) {
        const auto rows = select(QStringLiteral(
            "SELECT column_name, udt_name, character_maximum_length, numeric_precision, numeric_scale, is_nullable, "
            "is_identity, column_default FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND lower(table_name) = lower(?) ORDER BY ordinal_position"), {table});
        for (const Record& r : rows) {
            ColumnInfo c;
            c.name = r.text(QStringLiteral("column_name"));
            c.type = r.text(QStringLiteral("udt_name")).toLower();
            if (c.type == QLatin1String("int4")) c.type = QStringLiteral("integer");
            else if (c.type == QLatin1String("int2")) c.type = QStringLiteral("smallint");
            c.size = r.text(c.type == QLatin1String("numeric") ? QStringLiteral("numeric_precision")
                                                                : QStringLiteral("character_maximum_length")).toInt();
            c.scale = r.text(QStringLiteral("numeric_scale")).toInt();
            c.nullable = r.text(QStringLiteral("is_nullable")) == QLatin1String("YES");
            c.identity = r.text(QStringLiteral("is_identity")) == QLatin1String("YES") ||
                         r.text(QStringLiteral("column_default")).startsWith(QLatin1String("nextval("));
            out.push_back(c);
        }
        return out;
    }
    const auto rows = select(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    const QString sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                               {table}).toString();
    for (const Record& r : rows) {
        ColumnInfo c;
        c.name = r.text(QStringLiteral("name"));
        QString type = r.text(QStringLiteral("type")).toLower().simplified();
        const int paren = type.indexOf(QLatin1Char('('));
        if (paren >= 0) {
            const QStringList nums = type.mid(paren + 1).remove(QLatin1Char(')')).split(QLatin1Char(','));
            c.size = nums.value(0).trimmed().toInt();
            c.scale = nums.value(1).trimmed().toInt();
            type = type.left(paren).trimmed();
        }
        c.type = type.section(QLatin1Char(' '), 0, 0);
        c.nullable = r.text(QStringLiteral("notnull")) != QLatin1String("1");
        c.identity = r.text(QStringLiteral("pk")) == QLatin1String("1") && c.type == QLatin1String("integer") &&
                     sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        if (c.identity) c.nullable = false;
        out.push_back(c);
    }
    return out;
}

namespace {

// A value as a JSON value of a batch sent to PostgreSQL: numbers as they stand (a double with the
// 17 significant digits the driver sends of a bound one), texts, dates and bytes as strings the column
// type's own input reads, so each value arrives as it would as a bound value.
void appendJson(QString& out, const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        out += QLatin1String("null");
        return;
    }
    if (fitsInt64(v.typeId())) {
        out += QString::number(v.toLongLong());
        return;
    }
    if (isUnsigned64(v.typeId())) {
        out += QString::number(v.toULongLong());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        out += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (qIsFinite(d)) out += QString::number(d, 'g', 17);
        else out += qIsNaN(d) ? QLatin1String("\"NaN\"") : d > 0 ? QLatin1String("\"Infinity\"") : QLatin1String("\"-Infinity\"");
        return;
    }
    default:
        break;
    }
    QString text;
    if (v.typeId() == QMetaType::QDate) text = v.toDate().toString(Qt::ISODate);
    else if (v.typeId() == QMetaType::QDateTime) text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    else if (v.typeId() == QMetaType::QTime) text = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    else if (v.typeId() == QMetaType::QByteArray) text = QStringLiteral("\\x") + QString::fromLatin1(v.toByteArray().toHex());
    else text = v.toString();
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

long long Connection::insertRows(const QString& table, const QStringList& columnList,
                                 const std::vector<QVariantList>& rows) {
    requireIdentifier(table);
    if (columnList.isEmpty()) throw Failure(ErrDbStatement, QStringLiteral("Sem colunas a inserir"));
    QStringList names;
    for (const QString& c : columnList) {
        requireIdentifier(c);
        names << sqlName(c);
    }
    const int width = static_cast<int>(columnList.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() != width)
            throw Failure(ErrDbStatement, QStringLiteral("Linha %1 com %2 valores para %3 colunas").arg(i + 1).arg(rows[i].size()).arg(width));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) ").arg(sqlName(table), names.join(QStringLiteral(", ")));
    long long done = 0;

    if (insertsThroughLibrary()) {
        // The file's rows through SQLite's own library, as the driver would store them; a
        // transaction of its own, all or none.
        SqliteFile file;
        file.open(*this, SqliteFile::Mode::ReadWrite);
        file.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            {
                SqliteStatement insert(file, head + QStringLiteral("VALUES (") +
                                                 QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'));
                for (const QVariantList& row : rows) {
                    for (int j = 0; j < width; ++j) insert.bind(j, valueAsOdbcBinds(row[j]));
                    insert.step();
                    insert.reset();
                    ++done;
                }
            }
            file.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                file.execute(QStringLiteral("ROLLBACK"));
            } catch (const std::exception&) {
                // SQLite has rolled back already (a full disk, an interrupted statement): no
                // transaction is left to end, and the first failure is the one raised.
            }
            throw;
        }
        return done;
    }

    if (engine_ == Engine::PostgreSQL) {
        // A batch is one parameter, its rows as a JSON array read into the table's row type: the
        // statement is planned in no time whatever the batch holds (a VALUES list of thousands of
        // parameters costs the server more to plan than to run), and each value goes through its
        // column type's input, as a bound text would.
        QStringList keys;
        for (const QString& c : columnList) keys << c.toLower();
        const QString sql = head + QStringLiteral("SELECT %1 FROM json_populate_recordset(NULL::%2, CAST(? AS json))")
                                       .arg(names.join(QStringLiteral(", ")), sqlName(table));
        constexpr size_t perBatch = 1000;
        for (size_t start = 0; start < rows.size(); start += perBatch) {
            const size_t end = qMin(rows.size(), start + perBatch);
            QString json;
            json.reserve(static_cast<qsizetype>((end - start) * width * 12));
            json += QLatin1Char('[');
            for (size_t i = start; i < end; ++i) {
                if (i > start) json += QLatin1Char(',');
                json += QLatin1Char('{');
                for (int j = 0; j < width; ++j) {
                    if (j > 0) json += QLatin1Char(',');
                    json += QLatin1Char('"') + keys[j] + QLatin1String("\":");
                    appendJson(json, rows[i][j]);
                }
                json += QLatin1Char('}');
            }
            json += QLatin1Char(']');
            done += execute(sql, {json});
            json = QString();
            // A batch's text and the driver's copies of it are large and short-lived, taken
            // between the many small values of the rows: the pages they leave free in the
            // middle of the heap go back to the system at once, or the process's memory grows
            // with the number of batches of a long file.
            malloc_trim(0);
        }
        return done;
    }

    // Elsewhere multi-row VALUES with bound values. SQLite bounds the parameters of one
    // statement (at 32766): keep each batch below it.
    const int perBatch = qMax(1, qMin(500, 7000 / width));
    const QString tuple = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    for (size_t start = 0; start < rows.size(); start += perBatch) {
        const size_t end = qMin(rows.size(), start + static_cast<size_t>(perBatch));
        QStringList tuples;
        QVariantList binds;
        for (size_t i = start; i < end; ++i) {
            tuples << tuple;
            binds += rows[i];
        }
        done += execute(head + QStringLiteral("VALUES ") + tuples.join(QStringLiteral(", ")), binds);
    }
    return done;
}

bool Connection::insertsThroughLibrary() const {
    if (engine_ != Engine::SQLite || inTransaction_ || !isOpen()) return false;
    // Only a file another connection can open: never a database in memory or named by a URI.
    const QString file = sqliteFileOf(connectString_);
    return !file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && QFileInfo(file).isFile();
}

bool Connection::tableExists(const QString& table) {
    ensureOpen();
    if (engine_ == Engine::PostgreSQL)
        return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                     "AND lower(table_name) = lower(?)"),
                      {table})
                   .toInt() > 0;
    if (engine_ == Engine::SQLite)
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {table})
                   .toInt() > 0;
    return !columnNames(table).isEmpty();
}

}  // namespace platform
