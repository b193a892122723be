// Scratch databases for the tests: SQLite files in a temporary folder and server databases
// copied from the template database the test command prepared.
#include "common/TestDb.h"

#include "shell/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>

namespace testsupport {

namespace {
QAtomicInt gCounter;

QString pgBase() { return qEnvironmentVariable("VELMORA_TEST_PG"); }

QString pgConnect(const QString& db) { return pgBase() + QStringLiteral(";DATABASE=") + db; }

void adminExec(const QString& sql) {
    platform::Connection admin;
    admin.open(serverAdminConnectString());
    admin.execute(sql);
}
}  // namespace

std::string motorName(const ::testing::TestParamInfo<Motor>& info) {
    return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

std::vector<Motor> motores() {
    std::vector<Motor> m{Motor::SQLite};
    if (!pgBase().isEmpty()) m.push_back(Motor::PostgreSQL);
    return m;
}

QString serverAdminConnectString() { return pgConnect(QStringLiteral("postgres")); }

ScratchDb::ScratchDb(Motor motor, bool empty) : motor_(motor) {
    const QString unique = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(gCounter.fetchAndAddRelaxed(1));
    if (motor == Motor::SQLite) {
        file_ = dir_.filePath(QStringLiteral("empresa.db"));
        connect_ = QStringLiteral("DRIVER=SQLite3;DATABASE=") + file_;
        const QString tpl = qEnvironmentVariable("VELMORA_TEST_SQLITE_TEMPLATE");
        if (!empty && !tpl.isEmpty() && QFile::exists(tpl)) {
            QFile::copy(tpl, file_);
            QFile(file_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            platform::Connection c;
            c.open(connect_, 0, 0, true);
            if (!empty) schema::createCompanyDatabase(c);
        }
    } else {
        dbName_ = QStringLiteral("velmora_") + unique;
        const QString tpl = qEnvironmentVariable("VELMORA_TEST_PG_TEMPLATE", QStringLiteral("velmora_tpl"));
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(dbName_, empty ? QStringLiteral("template0") : tpl));
        connect_ = pgConnect(dbName_);
        if (empty) {
            platform::Connection c;
            c.open(connect_);
            c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        }
    }
}

ScratchDb::~ScratchDb() {
    if (motor_ == Motor::PostgreSQL) {
        QStringList all = siblings_;
        all << dbName_;
        for (const QString& d : all) {
            try {
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d));
            } catch (...) {
            }
        }
    }
}

QString ScratchDb::siblingConnectString(const QString& name) const {
    if (motor_ == Motor::SQLite) return QStringLiteral("DRIVER=SQLite3;DATABASE=") + dir_.filePath(name);
    return pgConnect(name);
}

void ScratchDb::createSibling(const QString& name) {
    if (motor_ == Motor::SQLite) {
        platform::Connection c;
        c.open(siblingConnectString(name), 0, 0, true);
        c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Criada (Id INTEGER)"));
        c.execute(QStringLiteral("DROP TABLE Criada"));
    } else {
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name));
        siblings_ << name;
        platform::Connection c;
        c.open(pgConnect(name));
        c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    }
}

void DbTest::SetUp() {
    db = std::make_unique<ScratchDb>(GetParam());
    cn.open(db->connectString());
}

void DbTest::TearDown() {
    cn.close();
    db.reset();
}

}  // namespace testsupport
