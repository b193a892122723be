// Database fixtures: a fresh company database per test, on SQLite and on the test server.
#pragma once

#include "common/QtPrinters.h"
#include "platform/Db.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testsupport {

// PostgreSQLDirecto: the same server's database reached by a direct connection (libpq,
// Connection::openDirect) in place of the ODBC driver.
enum class Motor { SQLite, PostgreSQL, PostgreSQLDirecto };

std::string motorName(const ::testing::TestParamInfo<Motor>& info);

// The engines the two-engine tests run on: SQLite and PostgreSQL, always. A PostgreSQL case
// without a server fails (see servidorPg), it never drops out of the run.
std::vector<Motor> motores();

// The test server's connection string without DATABASE=. In this order: the server the
// environment names (VELMORA_TEST_PG, with VELMORA_TEST_PG_TEMPLATE and
// VELMORA_TEST_SQLITE_TEMPLATE), the one the set-up of this process's ctest run started (its
// environment file, or the one VELMORA_TEST_PG_STATE names), for a program run by hand the one
// of a ctest run going on in the build folder, or one this process starts for itself and stops
// when it ends.
// Raises std::runtime_error saying what is missing and how to run the tests when there is none.
QString servidorPg();

// A scratch company database, removed when the object goes.
class ScratchDb {
public:
    // empty = true gives a database without the schema's tables.
    explicit ScratchDb(Motor motor, bool empty = false);
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    Motor motor() const { return motor_; }
    // A full ODBC connection string to the database.
    QString connectString() const { return connect_; }
    // The file of a SQLite database; the database name on the server.
    QString file() const { return file_; }
    QString dbName() const { return dbName_; }
    // A folder the test may use; removed with the database.
    QString folder() const { return dir_.path(); }
    // A connection string to another database on the same server, or another file in the folder.
    QString siblingConnectString(const QString& name) const;
    // Creates an empty sibling database (SQLite file or server database).
    void createSibling(const QString& name);

private:
    Motor motor_;
    QTemporaryDir dir_;
    QString connect_, file_, dbName_;
    QStringList siblings_;
};

// Connection string to the test server's maintenance database.
QString serverAdminConnectString();

// Waits, for six seconds at most, until a session on cn's database (only this test's: other tests
// run beside it on the same server) waits for a lock; answers whether one did.
bool esperaBloqueio(platform::Connection& cn);

// A test that runs once per engine, with a fresh company database and an open connection.
class DbTest : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool isPg() const { return GetParam() != Motor::SQLite; }
    bool isDirect() const { return GetParam() == Motor::PostgreSQLDirecto; }
    // The whole number a statement answers on the test's connection (a count, a sum).
    long long conta(const QString& sql, const QVariantList& binds = {}) { return cn.scalar(sql, binds).toLongLong(); }
    std::unique_ptr<ScratchDb> db;
    platform::Connection cn;
};

// A test of the program's server-only parts (document types onwards), on PostgreSQL only: a fresh company database, an open
// connection, the global table names and the server's SQL dialect, as after a login.
class PgTest : public DbTest {
protected:
    void SetUp() override;
};

}  // namespace testsupport

// class X : public testsupport::DbTest {}; VELMORA_DB_TEST(X); TEST_P(X, ...) runs on both engines.
#define VELMORA_DB_TEST(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(::testsupport::motores()), ::testsupport::motorName)
// class X : public testsupport::DbTest {}; VELMORA_LAYER_TEST(X); TEST_P(X, ...) runs on both engines
// and on PostgreSQL through a direct connection too: for the database layer's own behaviour.
#define VELMORA_LAYER_TEST(Suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite,                                                                        \
                             ::testing::Values(::testsupport::Motor::SQLite, ::testsupport::Motor::PostgreSQL,     \
                                               ::testsupport::Motor::PostgreSQLDirecto),                           \
                             ::testsupport::motorName)
// class X : public testsupport::PgTest {}; VELMORA_PG_TEST(X); TEST_P(X, ...) runs on PostgreSQL.
#define VELMORA_PG_TEST(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::Values(::testsupport::Motor::PostgreSQL), \
                             ::testsupport::motorName)
