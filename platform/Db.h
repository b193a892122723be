// The database layer: connections, statements, forward-only reads and transactions over
// Qt's ODBC driver, for PostgreSQL (the company database) and SQLite files.
#pragma once

#include "platform/Failure.h"
#include "platform/ScopedCache.h"
#include "platform/StatementWatch.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

struct NumberedStatement;
class Connection;
class Record;
namespace detail {
struct PgColumns;
struct PgCursor;
struct PgStatement;
struct PgStep;
class PgResult;
class PgSession;
// A row of a direct connection's result (platform/DbDirect.h).
Record pgRecord(const PgResult& result, int row, const std::shared_ptr<const PgColumns>& columns);
}  // namespace detail

enum class Engine { Unknown, SQLite, PostgreSQL };

// Failure numbers of the database layer: fixed, so the error window and the error log name the
// kind of failure the same way every time, and callers can tell a closed connection or a
// missing column from a failed statement.
constexpr long ErrDbConnection = -2147467259;  // the connection could not be opened
constexpr long ErrDbStatement = -2147217900;   // a statement failed
constexpr long ErrDbNotOpen = 3704;            // operation on a closed connection
constexpr long ErrDbNoColumn = 3265;           // column not in the record

// A column's name as a key matched without regard to case: hashed and compared letter by
// letter, so that finding a field by name makes no folded copy of the name asked for.
struct CaselessName {
    QString text;
    friend bool operator==(const CaselessName& a, const CaselessName& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    }
};
size_t qHash(const CaselessName& key, size_t seed = 0) noexcept;

// One row read from a query. Names are matched without regard to case; a column the
// query did not return is absent (contains() is false and reading it raises), which
// tells it apart from a NULL or empty one.
class Record {
public:
    void append(const QString& name, const QVariant& value);
    int count() const { return static_cast<int>(names_.size()); }
    QString name(int i) const { return names_.at(i); }
    QVariant value(int i) const { return values_.at(i); }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    int indexOf(const QString& name) const;
    // The raw value; a NULL is a null QVariant. Raises ErrDbNoColumn when absent.
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;
    // The value as text; NULL reads "". NUMERIC columns read exactly ("12.3400").
    QString text(const QString& name) const;

private:
    friend class Cursor;  // hands its rows the names and their index, made once per cursor
    friend Record detail::pgRecord(const detail::PgResult&, int, const std::shared_ptr<const detail::PgColumns>&);
    QVector<QString> names_;
    QVector<QVariant> values_;
    // Each name's first position, names matched without regard to case, shared by the rows of
    // one cursor: a posting reads a document's wide rows by name, and a scan of the names for
    // each field cost more than reading the row. A record built by append has none and is scanned.
    std::shared_ptr<const QHash<CaselessName, int>> index_;
};

// A forward-only cursor over a query's rows. On PostgreSQL it reads a server cursor a page at
// a time, so a large read takes the memory of one page, however many rows it has (psqlODBC
// would otherwise load the whole result); elsewhere it reads the result the driver gives. A
// fetch from a server is bounded as the statement is.
class Cursor {
public:
    explicit Cursor(std::unique_ptr<QSqlQuery> q, std::shared_ptr<const WatchedSocket> socket = {});
    // A server cursor already declared under that name, read through q page rows at a time;
    // the first page is read here (raises Failure).
    Cursor(std::unique_ptr<QSqlQuery> q, std::shared_ptr<const WatchedSocket> socket, const QString& serverCursor, int page);
    // A server cursor of a direct connection, its first page read (raises Failure).
    explicit Cursor(std::unique_ptr<detail::PgCursor> direct);
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&& other) noexcept;
    // Closes a server cursor not read to its end; never raises.
    ~Cursor();
    // Reads the next row into row; false at the end.
    bool next(Record& row);
    QStringList columnNames() const;
    // The result's fields as the driver describes them, as describe() gives a query's: what kind
    // of value each column holds (a NUMERIC, read as text, told apart from a text column). Asked
    // before the last row is read: a cursor read to its end has let its result go.
    QSqlRecord fields() const;

private:
    friend class Connection;  // takes back the statement of a read it keeps prepared
    void fetchPage();
    void readNames();
    void closeServerCursor() noexcept;

    std::unique_ptr<QSqlQuery> q_;
    std::unique_ptr<detail::PgCursor> direct_;  // a direct connection's cursor, in place of q_
    std::shared_ptr<const WatchedSocket> socket_;
    QString serverCursor_;  // empty: q_ holds the whole result
    int page_ = 0;
    int inPage_ = 0;        // rows read from the current page
    bool lastPage_ = true;  // the server has no rows beyond the current page
    QStringList names_;
    std::shared_ptr<const QHash<CaselessName, int>> index_;  // of names_, made with them
};

// A column of a table as the engine's catalogue describes it.
struct ColumnInfo {
    QString name;
    QString type;      // the engine's type name, lower case ("integer", "numeric", "citext", "varchar")
    int size = 0;      // characters of a bounded text, precision of a NUMERIC; 0 otherwise
    int scale = 0;     // decimals of a NUMERIC
    bool nullable = true;
    bool identity = false;  // numbered by the database
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens on a DSN name or a full ODBC connection string. Time-outs in seconds, 0 for
    // no limit: the first bounds the login, the second every statement (on a server its own
    // statement time-out, and a call that outlives it by a margin because the server stopped
    // answering is cut off here, which loses the connection; on SQLite the wait for a file
    // another connection has locked). A SQLite file (named by the string or by its DSN's
    // odbc.ini entry) is opened only when it exists unless createFile is set. A string that the
    // tokenizer refuses (a repeated key, an unclosed "{") is refused here with its message.
    // Raises Failure.
    void open(const QString& connectString, int connectTimeout = 0, int commandTimeout = 0, bool createFile = false);
    // Opens on a PostgreSQL database through libpq (a direct connection) rather than through the
    // ODBC driver: the same connection string (its server, port, database, user, password and SSL
    // mode, or its DSN's) and time-outs; a string that leads to SQLite opens as open() does. Every
    // call of this class works on it as on an ODBC connection and reads each value as that one
    // does; statements with values go to the server prepared once and run with their values bound,
    // the columns of their results kept, and a statement nobody waits for (BEGIN, a savepoint, its
    // release) goes with the next one, in one round trip. For work of many small statements, such
    // as the import's posting. Raises Failure.
    void openDirect(const QString& connectString, int connectTimeout = 0, int commandTimeout = 0);
    bool isDirect() const { return pq_ != nullptr; }
    void close();
    bool isOpen() const;

    // Whether a statement that fails inside a transaction undoes only itself, the transaction going
    // on. On by default: the ODBC driver wraps each statement in a savepoint of its own, and a direct
    // connection does the same. Set off on a direct connection, no savepoint is spent per statement:
    // a failed statement leaves the transaction failed, and every statement after it raises that
    // failure, unsent, until the transaction is rolled back, or back to a savepoint set before it
    // (platform::UndoneAlone, around a statement the caller goes on after when it fails). An ODBC
    // connection keeps it on.
    bool statementsUndoneAlone() const { return undoneAlone_; }
    void setStatementsUndoneAlone(bool on);
    Engine engine() const { return engine_; }
    QString connectString() const { return connectString_; }
    // The time-outs the connection was opened with, in seconds (0: no limit).
    int connectTimeout() const { return connectTimeout_; }
    int commandTimeout() const { return commandTimeout_; }

    // Statements with values bound to their "?" markers are kept prepared on a server, by their
    // text and the kinds of their values (the least used let go beyond a bound, all of them when
    // the connection closes or changes a table), so a text run once per document or row is
    // parsed and planned once; a text with its values written in is planned at every run.

    // Runs one statement and answers the rows it affected (0 for statements without a count).
    long long execute(const QString& sql, const QVariantList& binds = {});
    // Every row of a query.
    std::vector<Record> select(const QString& sql, const QVariantList& binds = {});
    // The first row of a query, if any.
    std::optional<Record> selectOne(const QString& sql, const QVariantList& binds = {});
    // The first row of a statement this program wrote with its numbers in the text and runs
    // again and again with other numbers (a stock line's statement). On a server its shape (the
    // text without its numbers) is prepared once per connection and each run executes that with
    // its numbers: planned once, one round trip a run, the statement observed as written. Elsewhere
    // it runs as written. Raises Failure as selectOne.
    std::optional<Record> selectOneByShape(const QString& sql);
    // Every row of such a statement (the lines of a document read at each posting).
    std::vector<Record> selectByShape(const QString& sql);
    // Runs statements of that kind in order, each by its shape, as one message to a server: one
    // round trip for all of them, however many. A failure in any of them undoes all of them (the
    // transaction, if one is open, goes on) and raises Failure; a statement that must refuse
    // raises an error (a division by zero), since its rows are not read. Elsewhere they run one
    // by one and are undone together the same way.
    void executeByShapes(const QStringList& statements);
    // Every row of a statement whose "?" markers take the values given, each as this program
    // writes it into a statement's text (a number, a quoted text, a date, NULL). On a server the
    // statement is prepared once per connection by name, each marker's type taken from where it
    // stands, and each run executes it with its values: one round trip a run, where a statement
    // with bound values costs the driver's savepoint a second one. Elsewhere the values are
    // written into the text. Raises Failure as select, and for a count of values that differs
    // from the markers'.
    std::vector<Record> selectWithValues(const QString& sql, const QStringList& values);
    // A write of that kind whose answer the caller does not read, the last ones before a commit
    // (a document's outcome): on a direct connection, inside a transaction whose statements are
    // not undone alone, it waits to go out with the next statement or the commit, in the same
    // round trip, and its failure is raised by that one, the transaction failed with it (a commit
    // then raises it, nothing kept). Elsewhere it runs now, as selectOneByShape runs it.
    void executeLater(const QString& sql);
    // The fields of a query's result (name, type, decimals of a NUMERIC) as the ODBC driver
    // describes them, without reading its rows: the caller asks for none (LIMIT 0). On a direct
    // connection each server type is described as that driver describes it. Raises Failure.
    QSqlRecord describe(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    Cursor cursor(const QString& sql, const QVariantList& binds = {});

    void begin();
    // A commit that fails is rolled back before the failure is raised.
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Column names of a table as the engine reports them (empty when it does not exist).
    QStringList columnNames(const QString& table);
    // The table's columns from the engine's catalogue, in their order (empty when it does not
    // exist). Raises for a name that is not a plain identifier.
    std::vector<ColumnInfo> columns(const QString& table);

    // Inserts many rows with one statement per batch of rows (multi-row VALUES with bound
    // values), so bulk work costs a round trip per batch rather than per row. Answers the rows
    // inserted. Table and column names must be plain identifiers; a reserved one is written as
    // sqlName writes it. On a SQLite file's connection that holds no transaction the rows go
    // through SQLite's own library instead (insertsThroughLibrary), one prepared insert run for
    // each row, all of them in one transaction there: all or none, each value stored as the
    // file's ODBC driver stores a bound one. That driver grows the buffer of a statement's values
    // by copying it, a time that grows with the square of the values one statement carries.
    long long insertRows(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows);
    // True when insertRows writes through SQLite's own library: an open connection on an existing
    // SQLite file, holding no transaction.
    bool insertsThroughLibrary() const;
    bool tableExists(const QString& table);

    // The ODBC connection (not valid on a direct connection).
    QSqlDatabase& database() { return db_; }

private:
    friend class Cursor;  // a direct connection's cursor fetches and closes through it
    // ---- A direct connection (DbDirect.cpp)
    // One statement of a message: its text ($1, $2, ... for its values), its values, the key it is
    // kept prepared under (empty: run as it stands), the types it is prepared with, the text the
    // observer is told of.
    struct DirectCall {
        QString shownAs;
        QString sql;
        std::vector<unsigned> types;
        QString key;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        bool observed = true;  // told to the statement observer and counted when sent
    };
    // Runs the calls as one message (one round trip), in order, inside one savepoint when the
    // connection undoes statements alone or together is set (all of them undone when one fails).
    // Answers each call's result; raises Failure.
    std::vector<detail::PgResult> directRun(std::vector<DirectCall> calls, bool together = false);
    // One call alone, as directRun runs it.
    detail::PgResult directRunOne(DirectCall call);
    // The rows of one call alone, its columns kept under the call's key.
    std::vector<Record> directRowsOf(DirectCall call);
    DirectCall directCall(const QString& sql, const QVariantList& binds);
    DirectCall directShape(const QString& sql, const NumberedStatement& numbered);
    std::vector<Record> directRows(const detail::PgResult& r, const QString& key);
    // A text of several statements, run as one script.
    detail::PgResult directScript(const QString& sql);
    // Lets every prepared statement go (this connection changed a table).
    void directForgetPrepared();
    void directBegin();
    void directCommit();
    void directRollback();
    void directSavepoint(const QString& sql, bool waited);
    Cursor directCursor(const QString& sql, const QVariantList& binds);
    void directFetch(detail::PgCursor& c);
    void directClose(detail::PgCursor& c) noexcept;
    QStringList directColumnNames(const QString& table);
    QSqlRecord directDescribe(const QString& sql, const QVariantList& binds);
    // The failure that left the direct connection's open transaction unusable, raised again.
    void raiseIfFailed() const;

    std::unique_ptr<detail::PgSession> pq_;
    bool undoneAlone_ = true;
    std::optional<Failure> failed_;
    quint64 opening_ = 0;       // each opening of a direct connection, for its cursors
    quint64 transactionNo_ = 0;  // each transaction begun, for the cursors that live in one
    std::unordered_map<QString, std::unique_ptr<detail::PgStatement>> directPrepared_;

    // The table's columns read from the engine's catalogue (columns() keeps them while a
    // ColumnCache of this connection lives).
    std::vector<ColumnInfo> catalogueColumns(const QString& table);
    // Runs sql. A statement with values for its markers on a server is taken from the cache of
    // prepared statements (prepared on first use); cacheKey then names its entry, to be given
    // back with keep() once its result has been read. Raises Failure.
    // shownAs, when given, is the text the observer is told of in place of sql.
    std::unique_ptr<QSqlQuery> run(const QString& sql, const QVariantList& binds, QString* cacheKey = nullptr,
                                   const QString* shownAs = nullptr);
    // The shape a statement runs by: none elsewhere than on a server, nor for a statement
    // without numbers (it runs as written).
    std::optional<NumberedStatement> shapeToRun(const QString& sql);
    // Runs a statement by its shape (its text with $1, $2, ... for its values) prepared on the
    // server by name, read taking the result; the shape is prepared again once when the server
    // no longer has it or its columns changed.
    void runByShape(const QString& sql, const NumberedStatement& numbered, const std::function<void(Cursor&)>& read);
    std::vector<Record> rowsByShape(const QString& sql, const NumberedStatement& numbered);
    // The name of the shape prepared on the server, prepared now when it is not yet, or again
    // with wider types when its numbers do not fit those it was prepared with (the least used
    // one let go beyond the bound).
    QString preparedShape(const NumberedStatement& numbered);
    // Whether a failure of the shape's run means the server no longer has it as prepared (undone,
    // or its table's columns changed): it is then forgotten, to be prepared again.
    bool forgetShapeOnFailure(const Failure& f, const QString& name);
    // Gives back a statement run() took from the cache, its result let go.
    void keep(const QString& cacheKey, std::unique_ptr<QSqlQuery> q);
    void clearPrepared();
    void ensureOpen() const;

    QString name_;
    QSqlDatabase db_;
    QString connectString_;
    int connectTimeout_ = 0;
    int commandTimeout_ = 0;
    Engine engine_ = Engine::Unknown;
    // The server connection's socket and command time-out, shared with its cursors.
    std::shared_ptr<WatchedSocket> socket_;
    bool inTransaction_ = false;
    // Statements prepared on the server, by their text and the kinds of their values: a statement
    // run once per document or row is planned once per connection rather than at every run.
    struct PreparedEntry {
        std::unique_ptr<QSqlQuery> query;
        quint64 lastUse = 0;
    };
    std::unordered_map<QString, PreparedEntry> prepared_;
    // Shapes of statements prepared on the server by name (selectOneByShape), by a key made from
    // their shape (not the text itself, which can be long), with the types they were prepared with.
    struct PreparedShape {
        QString name;
        quint64 lastUse = 0;
        QStringList types;
    };
    using Shapes = std::unordered_map<QString, PreparedShape>;
    Shapes shapes_;
    // Forgets a prepared shape and lets the server let it go.
    void letGoShape(Shapes::iterator it);
    quint64 useClock_ = 0;
};

// While one lives, Connection::columns on the connection it was made for (in this thread) reads
// each table's columns from the catalogue once, by the table's name without case, and then from
// here. Made by a run that changes no table's columns, such as the export's batches, which read
// the same work tables' columns for every batch; a table not found is not kept.
class ColumnCache : public ScopedCache<ColumnCache> {
public:
    explicit ColumnCache(const Connection& cn) : ScopedCache(cn) {}

private:
    friend class Connection;
    std::unordered_map<QString, std::vector<ColumnInfo>> tables_;
};

// The ODBC connection string that Qt's driver must be given for a DSN name or a full string
// (DBQ= of a SQLite driver becomes DATABASE=, its values go without braces, a file's path
// holding ";" as a "file:" URI, NoCreat=1 unless createFile). Raises Failure for a string that the tokenizer refuses (platform/ConnectString.h)
// or that the SQLite driver cannot be given.
QString normaliseConnectString(const QString& connectString, bool createFile, int commandTimeout);
// The statements this process has sent to any engine so far (each one run, each page of a
// server cursor fetched or closed): a cheap count, read by the benchmark around a phase.
long long statementsSent();
// An observer of what this process sends to any engine: called with each statement's text just
// before it is sent, and with "BEGIN", "COMMIT" or "ROLLBACK" as a transaction begins or ends
// (not with the pages of server cursors). One per process, for tools that watch a run from
// outside the code that runs it, such as the import's fault tests; nullptr, the default,
// observes nothing.
using StatementObserver = void (*)(const QString& sql);
void setStatementObserver(StatementObserver observer);
// The engine named by a connection string's DRIVER item, Unknown when it names none (a DSN).
Engine engineFromDriverName(const QString& connectString);
// The engine a connection string leads to before it is opened: its DRIVER item's or the driver
// of its DSN in odbc.ini (SQLite when either is SQLite); Unknown when neither says.
Engine engineOfConnectString(const QString& connectString);

// The file a SQLite connection string names (its DATABASE or DBQ item, or its DSN's Database in
// odbc.ini); "" when it names none.
QString sqliteFileOf(const QString& connectString);

// Items of a connection string "k=v;k2={v;2}" in order, keys as written (platform::ConnectString).
QVector<QPair<QString, QString>> connectStringItems(const QString& connectString);
QString connectStringItem(const QString& connectString, const QString& key);

// True for a plain SQL identifier (ASCII letters, digits and "_", not leading with a digit, at
// most 128 characters): the only kind of name that may be written into a statement from outside.
bool isPlainIdentifier(const QString& name);

// A table or column name as statements write it, on either engine: a name that PostgreSQL
// reserves (a column called User) quoted in lower case ("user"), any other as given. The one
// rule of reserved names: the SQL dialect's Nome writes names through it too.
QString sqlName(const QString& identifier);

}  // namespace platform
