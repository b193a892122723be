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

enum class Motor { SQLite, PostgreSQL };

std::string motorName(const ::testing::TestParamInfo<Motor>& info);

// The engines the database tests run on: SQLite always, PostgreSQL when the test command
// started a server (VELMORA_TEST_PG names it).
std::vector<Motor> motores();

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

// A test that runs once per engine, with a fresh company database and an open connection.
class DbTest : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool isPg() const { return GetParam() == Motor::PostgreSQL; }
    std::unique_ptr<ScratchDb> db;
    platform::Connection cn;
};

}  // namespace testsupport

#define VELMORA_DB_TEST(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(::testsupport::motores()), ::testsupport::motorName)
