// Scratch databases for the tests: SQLite files in a temporary folder and server databases
// copied from the template databases of the tests' server.
#include "common/TestDb.h"

#include "shell/Fact2004Rotinas.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTextStream>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {
QAtomicInt gCounter;

const char* const kVariaveis[] = {"VELMORA_TEST_PG", "VELMORA_TEST_PG_TEMPLATE", "VELMORA_TEST_PG_EMPTY_TEMPLATE",
                                  "VELMORA_TEST_SQLITE_TEMPLATE", "VELMORA_TEST_PGDIR"};

QString pgBase() { return qEnvironmentVariable("VELMORA_TEST_PG"); }

QString pgConnect(const QString& db) { return pgBase() + QStringLiteral(";DATABASE=") + db; }

// One connection to the server's maintenance database for the whole process: a connection
// costs the server a new backend, and every scratch database is created and dropped on it.
std::mutex gAdmin;

void adminExec(const QString& sql) {
    std::lock_guard<std::mutex> lock(gAdmin);
    static platform::Connection* admin = new platform::Connection;  // left open until the process ends
    if (!admin->isOpen()) admin->open(serverAdminConnectString());
    try {
        admin->execute(sql);
    } catch (const platform::Failure&) {
        // A connection the server dropped is opened again once; a failing statement fails again.
        admin->close();
        admin->open(serverAdminConnectString());
        admin->execute(sql);
    }
}

// An empty server database: from the tests' empty template when there is one (citext already
// in it), else from template0. FILE_COPY copies the template's files: a few milliseconds,
// where copying it through the write-ahead log takes ten times as long.
void criaBaseVazia(const QString& nome) {
    const QString vazia = qEnvironmentVariable("VELMORA_TEST_PG_EMPTY_TEMPLATE");
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                  .arg(nome, vazia.isEmpty() ? QStringLiteral("template0") : vazia));
    if (vazia.isEmpty()) {
        platform::Connection c;
        c.open(pgConnect(nome));
        c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    }
}

// ---------------------------------------------------------------- the tests' server

std::mutex gServidor;
bool gLido = false;       // the environment (or ctest's environment file) has been looked at
bool gDoAmbiente = false;  // the server is the one the environment named
bool gResolvido = false;   // the server has been checked (or started)
QString gErro;
QByteArray gEstadoProprio;  // the environment file of the server this process started

// The environment file of the ctest run this process belongs to: ctest starts the test
// programs itself, so the run is the parent process (VELMORA_TEST_PG_STATE names another file).
QString ficheiroEstado() {
    const QString f = qEnvironmentVariable("VELMORA_TEST_PG_STATE");
    if (!f.isEmpty()) return f;
    return QDir(QStringLiteral(VELMORA_TEST_PG_STATE_DIR)).filePath(QStringLiteral("velmora-pg.%1.env").arg(::getppid()));
}

// Puts the NAME=value lines of an environment file into this process's environment.
bool carregaEstado(const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        const QString nome = linha.left(igual);
        for (const char* v : kVariaveis)
            if (nome == QLatin1String(v)) qputenv(v, linha.mid(igual + 1).toUtf8());
    }
    return !pgBase().isEmpty();
}

void esqueceEstado() {
    for (const char* v : kVariaveis) qunsetenv(v);
}

// Whether the server of an environment file is still running: its postmaster.pid names a live
// process (no connection needed: each one costs the server a backend). A server named by
// VELMORA_TEST_PG alone is asked with a connection.
bool responde() {
    const QString pasta = qEnvironmentVariable("VELMORA_TEST_PGDIR");
    if (!pasta.isEmpty()) {
        QFile pid(pasta + QStringLiteral("/data/postmaster.pid"));
        if (!pid.open(QIODevice::ReadOnly)) return false;
        const qint64 n = QString::fromLatin1(pid.readLine()).trimmed().toLongLong();
        return n > 0 && ::kill(static_cast<pid_t>(n), 0) == 0;
    }
    try {
        platform::Connection c;
        c.open(serverAdminConnectString(), 5);
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

// Reads the environment once: a server named there, else ctest's environment file (run under
// the lock).
// A program run by hand (not a child of a ctest run) takes the server of a ctest run that is
// running in this build folder, if there is one.
void carregaEstadoDeOutraCorrida() {
    const QDir pasta(QStringLiteral(VELMORA_TEST_PG_STATE_DIR));
    for (const QString& nome : pasta.entryList({QStringLiteral("velmora-pg.*.env")}, QDir::Files)) {
        if (carregaEstado(pasta.filePath(nome)) && responde()) return;
        esqueceEstado();
    }
}

void leAmbiente() {
    if (gLido) return;
    gLido = true;
    gDoAmbiente = !pgBase().isEmpty();
    if (!gDoAmbiente && !carregaEstado(ficheiroEstado()) && qEnvironmentVariable("VELMORA_TEST_PG_STATE").isEmpty())
        carregaEstadoDeOutraCorrida();
}

QByteArray citado(const QByteArray& s) { return "'" + QByteArray(s).replace("'", "'\\''") + "'"; }

void paraServidorProprio() {
    if (gEstadoProprio.isEmpty()) return;
    const QByteArray cmd = "bash " + citado(VELMORA_TEST_PG_SCRIPT) + " stop " + citado(gEstadoProprio) + " >/dev/null 2>&1";
    [[maybe_unused]] const int r = std::system(cmd.constData());
}

// Starts a server of this process's own with the script ctest's set-up runs.
QString arrancaServidorProprio() {
    const QString estado = QDir::temp().filePath(QStringLiteral("velmora-pgtest-%1.env").arg(QCoreApplication::applicationPid()));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(VELMORA_TEST_PG_SCRIPT), QStringLiteral("start"), estado,
                                     QStringLiteral(VELMORA_ADMIN_EXE)});
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
        while (saida.endsWith(QLatin1Char('.'))) saida.chop(1);
        return saida.isEmpty() ? QStringLiteral("o arranque do servidor falhou") : saida;
    }
    gEstadoProprio = estado.toLocal8Bit();
    std::atexit(paraServidorProprio);
    if (!carregaEstado(estado) || !responde()) return QStringLiteral("o servidor arrancado não responde");
    return QString();
}

}  // namespace

std::string motorName(const ::testing::TestParamInfo<Motor>& info) {
    switch (info.param) {
    case Motor::SQLite: return "SQLite";
    case Motor::PostgreSQL: return "PostgreSQL";
    case Motor::PostgreSQLDirecto: return "PostgreSQLDirecto";
    }
    return "?";
}

std::vector<Motor> motores() { return {Motor::SQLite, Motor::PostgreSQL}; }

QString servidorPg() {
    std::lock_guard<std::mutex> lock(gServidor);
    if (!gResolvido) {
        gResolvido = true;
        leAmbiente();
        if (pgBase().isEmpty() || !responde()) {
            if (gDoAmbiente) {
                gErro = QStringLiteral("o servidor de VELMORA_TEST_PG não responde");
            } else {
                // No set-up by ctest, or one whose server has gone: this process starts its own.
                esqueceEstado();
                gErro = arrancaServidorProprio();
            }
        }
    }
    if (!gErro.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Sem servidor PostgreSQL para os testes: %1. Corra os testes com ctest na pasta de "
                           "compilação (arranca um servidor descartável) ou com bash scripts/test.sh; ou indique "
                           "um servidor em VELMORA_TEST_PG.")
                .arg(gErro)
                .toStdString());
    return pgBase();
}

QString serverAdminConnectString() { return pgConnect(QStringLiteral("postgres")); }

ScratchDb::ScratchDb(Motor motor, bool empty) : motor_(motor == Motor::PostgreSQLDirecto ? Motor::PostgreSQL : motor) {
    const QString unique = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(gCounter.fetchAndAddRelaxed(1));
    if (motor == Motor::SQLite) {
        file_ = dir_.filePath(QStringLiteral("empresa.db"));
        connect_ = QStringLiteral("DRIVER=SQLite3;DATABASE=") + file_;
        // The template of ctest's set-up, when there is one.
        {
            std::lock_guard<std::mutex> lock(gServidor);
            leAmbiente();
        }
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
        servidorPg();
        dbName_ = QStringLiteral("velmora_") + unique;
        if (empty) {
            criaBaseVazia(dbName_);
        } else {
            const QString tpl = qEnvironmentVariable("VELMORA_TEST_PG_TEMPLATE", QStringLiteral("velmora_tpl"));
            adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(dbName_, tpl));
        }
        connect_ = pgConnect(dbName_);
    }
}

ScratchDb::~ScratchDb() {
    if (motor_ == Motor::PostgreSQL && !dbName_.isEmpty()) {
        QStringList all = siblings_;
        all << dbName_;
        for (const QString& d : all) {
            try {
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d));
            } catch (...) {
                // A scratch database left behind goes with the run's server when it stops.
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
        criaBaseVazia(name);
        siblings_ << name;
    }
}

void DbTest::SetUp() {
    db = std::make_unique<ScratchDb>(GetParam());
    if (GetParam() == Motor::PostgreSQLDirecto) cn.openDirect(db->connectString());
    else cn.open(db->connectString());
}

void DbTest::TearDown() {
    cn.close();
    db.reset();
}

void PgTest::SetUp() {
    DbTest::SetUp();
    // As the start-up and the login leave them for the session.
    Fact2004Rotinas::IniciaNomesTabelas();
}

bool esperaBloqueio(platform::Connection& cn) {
    for (int i = 0; i < 300; ++i) {
        if (cn.scalar("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                      "WHERE NOT l.granted AND a.datname = current_database()")
                .toInt() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace testsupport
