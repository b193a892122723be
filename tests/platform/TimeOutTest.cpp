// Time-outs that hold on both engines: the login against a server that never answers, a
// statement that cannot go on (a frozen server backend, a SQLite file another connection
// holds locked).
#include "common/ServidorMudo.h"
#include "common/TestDb.h"
#include "platform/SqliteFile.h"
#include "platform/StatementWatch.h"
#include "platform/Timeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>

using namespace testsupport;
using platform::Failure;

namespace {
constexpr int kTempo = 2;
// What a wait bounded by a time-out of kTempo seconds is meant to take: the time-out itself where
// the driver or the server keeps it (a login, a locked file), and the time-out with the watch's
// margin where the watch ends the call (a frozen server, a file statement that never ends).
constexpr qint64 kTempoMs = kTempo * 1000;
qint64 tempoVigiadoMs() { return 1000LL * (kTempo + platform::callMarginSeconds(kTempo)); }
// Loose on purpose: each wait ends well within three times what it is meant to take, room of
// twice its time for a loaded machine.
constexpr qint64 limiteMs(qint64 tempoMs) { return 3 * tempoMs; }
constexpr qint64 kLimiteMs = limiteMs(kTempoMs);
}  // namespace

TEST(TimeOuts, TheLoginTimeOutEndsTheWaitForAServerThatNeverAnswers) {
    ServidorMudo mudo;
    ASSERT_GT(mudo.porta(), 0);
    platform::Connection cn;
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(cn.open(mudo.ligacao(), kTempo, kTempo), Failure);
    EXPECT_LT(t.elapsed(), kLimiteMs);
    EXPECT_FALSE(cn.isOpen());
}

class TimeOutDeComando : public DbTest {};
VELMORA_LAYER_TEST(TimeOutDeComando);

// A frozen server's call is ended by the watch, once the time-out and its margin pass; a locked
// file's wait by the driver, at the time-out.
TEST_P(TimeOutDeComando, AStatementThatCannotGoOnEndsAtTheTimeOutOnAFileAndOnceTheMarginPassesOnAFrozenServer) {
    platform::Connection lenta;
    lenta.open(db->connectString(), kTempo, kTempo);
    std::unique_ptr<ProcessoParado> parado;
    if (isPg()) {
        // The server's own statement time-out cannot end a statement on a frozen backend.
        parado = std::make_unique<ProcessoParado>(lenta.scalar("SELECT pg_backend_pid()").toLongLong());
    } else {
        cn.begin();
        cn.execute("UPDATE ConfigBase SET IdConf = IdConf");
    }
    QElapsedTimer t;
    t.start();
    try {
        lenta.execute("UPDATE ConfigBase SET IdConf = IdConf");
        ADD_FAILURE() << "the statement went through";
    } catch (const Failure& f) {
        if (isPg()) EXPECT_TRUE(f.Description.contains(QStringLiteral("não respondeu"))) << f.Description.toStdString();
    }
    EXPECT_LT(t.elapsed(), limiteMs(isPg() ? tempoVigiadoMs() : kTempoMs));
    parado.reset();
    if (!isPg()) {
        cn.rollback();
        // Once the lock is gone the same connection goes on.
        EXPECT_EQ(lenta.execute("UPDATE ConfigBase SET IdConf = IdConf"), 1);
    }
}

TEST_P(TimeOutDeComando, ALiveServerIsNotCutOffWithinItsTimeOut) {
    platform::Connection cn2;
    cn2.open(db->connectString(), kTempo, kTempo);
    const QString espera = isPg() ? QStringLiteral("SELECT pg_sleep(1)") : QStringLiteral("SELECT 1");
    EXPECT_NO_THROW(cn2.scalar(espera));
    EXPECT_EQ(cn2.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 1);
}

TEST_P(TimeOutDeComando, ATimeOutBeyondTheLargestIsTakenAsTheLargest) {
    // Each beyond what the server's statement time-out holds (milliseconds in 32 bits) or what a
    // deadline in seconds plus its margin holds in 32 bits; a day and a second, beyond the largest.
    // Through ODBC and through libpq (the direct connection; on a file it opens as through ODBC).
    for (const bool directa : {false, true}) {
        for (const int tempo : {platform::MaxTimeoutSeconds + 1, 2147484, 1999999999, std::numeric_limits<int>::max()}) {
            SCOPED_TRACE(directa ? "directa" : "odbc");
            SCOPED_TRACE(tempo);
            platform::Connection c;
            if (directa) ASSERT_NO_THROW(c.openDirect(db->connectString(), tempo, tempo));
            else ASSERT_NO_THROW(c.open(db->connectString(), tempo, tempo));
            EXPECT_EQ(c.commandTimeout(), platform::MaxTimeoutSeconds);
            EXPECT_EQ(c.connectTimeout(), platform::MaxTimeoutSeconds);
            if (isPg()) EXPECT_EQ(c.scalar("SHOW statement_timeout").toString(), QStringLiteral("1d"));
            // A statement that takes a moment runs to its end: it is not cut off at once.
            EXPECT_EQ(c.scalar("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 200000) "
                               "SELECT COUNT(*) FROM r")
                          .toLongLong(),
                      200000);
            if (!isPg() && !directa) {
                // The post's file read through SQLite's own library, given the same time-out.
                platform::SqliteFile f;
                ASSERT_NO_THROW(f.open(db->file(), platform::SqliteFile::Mode::ReadOnly, tempo));
                EXPECT_EQ(f.commandTimeout(), platform::MaxTimeoutSeconds);
                platform::SqliteStatement conta(f, QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                                                                  "WHERE n < 200000) SELECT COUNT(*) FROM r"));
                ASSERT_TRUE(conta.step());
                EXPECT_EQ(conta.value(0).toLongLong(), 200000);
            }
        }
    }
}

TEST(TimeOuts, ASqliteDataSourceWaitsForALockedFileNoLongerThanTheCommandTimeOut) {
    ScratchDb db(Motor::SQLite);
    QTemporaryDir dir;
    QFile ini(dir.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[LOJALENTA]\nDriver=SQLite3\nDatabase=" + db.file() + "\n").toUtf8());
    ini.close();
    const QByteArray antes = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toUtf8());
    platform::Connection dono, lenta;
    dono.open(db.connectString());
    dono.begin();
    dono.execute("UPDATE ConfigBase SET IdConf = IdConf");
    lenta.open("LOJALENTA", kTempo, kTempo);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(lenta.execute("UPDATE ConfigBase SET IdConf = IdConf"), Failure);
    EXPECT_LT(t.elapsed(), kLimiteMs);
    dono.rollback();
    qputenv("ODBCINI", antes);
}

TEST(TimeOuts, ASqliteStatementThatNeverEndsIsInterruptedOnceTheTimeOutAndItsMarginPassAndTheFileGoesOn) {
    ScratchDb db(Motor::SQLite);
    {
        platform::Connection c;
        c.open(db.connectString());
        c.execute("CREATE VIEW SemFim AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
    }
    // A query run whole, and a view read a row at a time as the staging of a post's file reads.
    const struct {
        const char* nome;
        const char* ligacao;
        std::function<void(platform::Connection&)> corre;
    } casos[] = {
        {"consulta", "", [](platform::Connection& c) { c.scalar("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) FROM r"); }},
        {"vista lida linha a linha", ";StepAPI=1",
         [](platform::Connection& c) {
             platform::Cursor linhas = c.cursor("SELECT n FROM SemFim WHERE n < 0");
             platform::Record r;
             linhas.next(r);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        platform::Connection c;
        c.open(db.connectString() + QString::fromLatin1(caso.ligacao), kTempo, kTempo);
        QElapsedTimer t;
        t.start();
        try {
            caso.corre(c);
            ADD_FAILURE() << "the statement ended";
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number, platform::ErrDbStatement);
            EXPECT_EQ(f.Description, QStringLiteral("A instrução na base de dados não terminou em %1 segundos e foi interrompida.").arg(kTempo))
                << f.Description.toStdString();
        }
        EXPECT_LT(t.elapsed(), limiteMs(tempoVigiadoMs()));
        // Only the statement went: the file's connection goes on.
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 1);
    }
}
