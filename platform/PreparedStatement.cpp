// Prepared statements over Qt's ODBC driver.
#include "platform/PreparedStatement.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace platform {

namespace {

Failure failure(const QSqlError& e, const QString& context) {
    QString text = e.databaseText().trimmed();
    const QString driver = e.driverText().trimmed();
    if (text.isEmpty()) text = driver;
    else if (!driver.isEmpty() && !text.contains(driver)) text = driver + QStringLiteral(": ") + text;
    return Failure(ErrDbStatement, text.isEmpty() ? context : text);
}

// The server's text of a statement handle's first diagnostic.
QString diagnostic(SQLHANDLE hstmt) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {0};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRecA(SQL_HANDLE_STMT, hstmt, 1, state, &native, message, sizeof message, &length)))
        return QString::fromUtf8(reinterpret_cast<const char*>(message)).trimmed();
    return QString();
}

}  // namespace

PreparedStatement::PreparedStatement() = default;

PreparedStatement::~PreparedStatement() { clear(); }

void PreparedStatement::clear() {
    // Qt's driver frees the statement only while its connection is open (a closed one let it go).
    q_.reset();
    cn_ = nullptr;
    driver_.clear();
    sql_.clear();
}

bool PreparedStatement::isPrepared() const {
    return cn_ && q_ && driver_ && cn_->isOpen() && cn_->database().driver() == driver_.data();
}

void PreparedStatement::prepare(Connection& cn, const QString& text) {
    const QString sql = text;  // text may be this statement's own, which clear() empties
    clear();
    sql_ = sql;
    if (!cn.isOpen()) throw Failure(ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
    auto q = std::make_unique<QSqlQuery>(cn.database());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) throw failure(q->lastError(), QStringLiteral("Falha ao preparar a instrução SQL"));
    if (cn.engine() == Engine::PostgreSQL) {
        // psqlODBC sends the text to the server only when it must: asking for the columns of the
        // result makes the server parse and check it now. A refused text would end a transaction
        // the caller has open, so there the check runs in a savepoint.
        const QVariant h = q->result()->handle();
        if (h.isValid() && h.metaType().sizeOf() == sizeof(SQLHANDLE)) {
            SQLHANDLE hstmt = *static_cast<const SQLHANDLE*>(h.constData());
            const QString savepoint = QStringLiteral("velmora_preparar");
            const bool inTransaction = cn.inTransaction();
            if (inTransaction) cn.savepoint(savepoint);
            SQLSMALLINT columns = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(hstmt, &columns))) {
                QString message = diagnostic(hstmt);
                if (message.isEmpty()) message = QStringLiteral("Falha ao preparar a instrução SQL");
                if (inTransaction) {
                    try {
                        cn.rollbackToSavepoint(savepoint);
                        cn.releaseSavepoint(savepoint);
                    } catch (...) {
                        // The refusal raised below is the failure to report.
                    }
                }
                throw Failure(ErrDbStatement, message);
            }
            if (inTransaction) cn.releaseSavepoint(savepoint);
        }
    }
    cn_ = &cn;
    driver_ = cn.database().driver();
    q_ = std::move(q);
}

std::vector<Record> PreparedStatement::select(const QVariantList& binds, int maxRows) {
    if (!isPrepared()) throw Failure(ErrDbNotOpen, QStringLiteral("A instrução SQL não está preparada."));
    for (int i = 0; i < binds.size(); ++i) q_->bindValue(i, binds.at(i));
    if (!q_->exec()) throw failure(q_->lastError(), QStringLiteral("Falha na instrução SQL"));
    std::vector<Record> rows;
    while ((maxRows <= 0 || static_cast<int>(rows.size()) < maxRows) && q_->next()) {
        const QSqlRecord r = q_->record();
        Record row;
        for (int i = 0; i < r.count(); ++i) row.append(r.fieldName(i), q_->value(i));
        rows.push_back(std::move(row));
    }
    // Leaves the statement prepared, its result let go.
    q_->finish();
    return rows;
}

}  // namespace platform
