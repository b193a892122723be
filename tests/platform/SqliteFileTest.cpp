// A SQLite file through SQLite's own library: read-only means no write, only tables count as
// tables, values come back in their stored class, a statement that outlives the command time-out
// is interrupted (under a shared bound, any started after it has passed), and rows written with
// a prepared insert in one transaction are all there.
#include "platform/Db.h"
#include "platform/SqliteFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using platform::Failure;
using platform::SqliteFile;
using platform::SqliteStatement;

namespace {

// A file made with the library itself, holding what a post's file may hold.
QString ficheiro(const QTemporaryDir& dir) {
    const QString caminho = dir.filePath(QStringLiteral("posto.mdb"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(caminho.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Documento (Id INTEGER, Nome VARCHAR(20), Valor REAL, Dia DATE, Dados BLOB);"
                           "INSERT INTO Documento VALUES (1, 'um\ttab', 1.25, '2024-02-29', x'00ff');"
                           "INSERT INTO Documento VALUES (2, NULL, NULL, NULL, NULL);"
                           "INSERT INTO Documento VALUES (9007199254740993, '', 2.5, '', NULL);"
                           "CREATE VIEW Vista AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return caminho;
}

TEST(FicheiroSqlite, ReadsTablesOnlyAndWritesNothingWhenReadOnly) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    SqliteFile f;
    f.open(caminho, SqliteFile::Mode::ReadOnly, 5);
    EXPECT_TRUE(f.isTable(QStringLiteral("documento")));
    EXPECT_FALSE(f.isTable(QStringLiteral("Vista")));
    EXPECT_FALSE(f.isTable(QStringLiteral("Ninguem")));

    SqliteStatement s(f, QStringLiteral("SELECT Id, Nome, Valor, Dia, Dados FROM Documento ORDER BY Id"));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.value(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(s.value(0).toLongLong(), 1);
    EXPECT_EQ(s.value(1).toString(), QStringLiteral("um\ttab"));
    EXPECT_EQ(s.value(2).typeId(), QMetaType::Double);
    EXPECT_EQ(s.value(2).toDouble(), 1.25);
    EXPECT_EQ(s.value(3).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(s.value(4).toByteArray(), QByteArray("\x00\xff", 2));
    ASSERT_TRUE(s.step());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(s.value(i).isNull()) << i;
    ASSERT_TRUE(s.step());
    EXPECT_FALSE(s.isNull(1));
    EXPECT_EQ(s.value(1).toString(), QString(""));
    // A whole number beyond a double's exactness stays exact.
    EXPECT_EQ(s.value(0).toLongLong(), 9007199254740993LL);
    EXPECT_FALSE(s.step());

    EXPECT_THROW(f.execute(QStringLiteral("INSERT INTO Documento (Id) VALUES (4)")), Failure);
    EXPECT_THROW(f.execute(QStringLiteral("CREATE TABLE Nova (x)")), Failure);
    f.close();
    // Nothing was written.
    f.open(caminho, SqliteFile::Mode::ReadOnly, 5);
    SqliteStatement n(f, QStringLiteral("SELECT COUNT(*) FROM Documento"));
    ASSERT_TRUE(n.step());
    EXPECT_EQ(n.value(0).toInt(), 3);
}

TEST(FicheiroSqlite, AMissingFileIsNotCreated) {
    QTemporaryDir dir;
    SqliteFile f;
    const QString caminho = dir.filePath(QStringLiteral("nao-existe.mdb"));
    EXPECT_THROW(f.open(caminho, SqliteFile::Mode::ReadOnly), Failure);
    EXPECT_THROW(f.open(caminho, SqliteFile::Mode::ReadWrite), Failure);
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_FALSE(f.isOpen());
}

TEST(FicheiroSqlite, AStatementThatOutlivesTheCommandTimeOutIsInterrupted) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    SqliteFile f;
    f.open(caminho, SqliteFile::Mode::ReadOnly, 1);
    SqliteStatement s(f, QStringLiteral("SELECT COUNT(*) FROM Vista"));
    QElapsedTimer t;
    t.start();
    try {
        s.step();
        ADD_FAILURE() << "the statement ended";
    } catch (const Failure& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("interrompida"))) << e.Description.toStdString();
    }
    EXPECT_LT(t.elapsed(), 4000);
    // The file goes on.
    SqliteStatement n(f, QStringLiteral("SELECT COUNT(*) FROM Documento"));
    ASSERT_TRUE(n.step());
    EXPECT_EQ(n.value(0).toInt(), 3);
}

TEST(FicheiroSqlite, RowsWrittenWithAPreparedInsertInOneTransaction) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    SqliteFile f;
    f.open(caminho, SqliteFile::Mode::ReadWrite, 5);
    f.execute(QStringLiteral("BEGIN IMMEDIATE"));
    {
        SqliteStatement ins(f, QStringLiteral("INSERT INTO Documento (Id, Nome, Valor, Dia, Dados) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 10; i < 100010; ++i) {
            ins.bind(0, i);
            ins.bind(1, i % 2 ? QVariant(QStringLiteral("n\n%1").arg(i)) : QVariant());
            ins.bind(2, QStringLiteral("12.5"));
            ins.bind(3, QStringLiteral("2024-01-01"));
            ins.bind(4, QByteArray("\x01", 1));
            EXPECT_FALSE(ins.step());
            ins.reset();
        }
    }
    f.execute(QStringLiteral("COMMIT"));
    SqliteStatement n(f, QStringLiteral("SELECT COUNT(*), SUM(Valor), COUNT(Nome), typeof(MAX(Valor)) FROM Documento WHERE Id BETWEEN 10 AND 100009"));
    ASSERT_TRUE(n.step());
    EXPECT_EQ(n.value(0).toInt(), 100000);
    EXPECT_EQ(n.value(1).toDouble(), 1250000.0);
    EXPECT_EQ(n.value(2).toInt(), 50000);
    // The column's affinity took the text for a number, as a bound text through the driver.
    EXPECT_EQ(n.value(3).toString(), QStringLiteral("real"));
}

// A text bound stays bound, read where the statement keeps it, after the value it came from is
// gone; bound again, the marker takes the new text, or NULL.
TEST(FicheiroSqlite, ATextBoundStaysUntilBoundAgain) {
    QTemporaryDir dir;
    SqliteFile f;
    f.open(ficheiro(dir), SqliteFile::Mode::ReadWrite, 5);
    {
        SqliteStatement ins(f, QStringLiteral("INSERT INTO Documento (Id, Nome) VALUES (?, ?)"));
        ins.bind(1, QString(QStringLiteral("um texto que já não existe fora da instrução ") + QString::number(42)));
        for (int i = 20; i < 23; ++i) {
            ins.bind(0, i);
            EXPECT_FALSE(ins.step());
            ins.reset();
            // Other texts come and go between the runs.
            ins.bind(0, QString(200, QLatin1Char('x')));
        }
        const QVariantList outros = {QStringLiteral("ç"), QVariant(), QStringLiteral("")};
        for (int i = 0; i < outros.size(); ++i) {
            ins.bind(0, 23 + i);
            ins.bind(1, outros[i]);
            EXPECT_FALSE(ins.step());
            ins.reset();
        }
    }
    SqliteStatement l(f, QStringLiteral("SELECT Id, Nome FROM Documento WHERE Id BETWEEN 20 AND 25 ORDER BY Id"));
    QStringList lidos;
    while (l.step()) lidos << QStringLiteral("%1=%2").arg(l.value(0).toInt()).arg(l.isNull(1) ? QStringLiteral("NULL") : l.text(1));
    const QString antigo = QStringLiteral("um texto que já não existe fora da instrução 42");
    EXPECT_EQ(lidos, QStringList({"20=" + antigo, "21=" + antigo, "22=" + antigo, QStringLiteral("23=ç"), "24=NULL", "25="}));
}

// Whole numbers of every kind are written as integers, a truth value as 0 or 1; an unsigned one
// beyond a signed 64-bit integer's range keeps its digits as text rather than turning negative.
TEST(FicheiroSqlite, WholeNumbersOfEveryKindAreWrittenAsTheyStand) {
    QTemporaryDir dir;
    SqliteFile f;
    f.open(ficheiro(dir), SqliteFile::Mode::ReadWrite, 5);
    f.execute(QStringLiteral("CREATE TABLE Numeros (Caso INTEGER, N)"));
    const struct {
        QVariant valor;
        const char* classe;
        const char* texto;
    } casos[] = {
        {QVariant(true), "integer", "1"},
        {QVariant(short(-7)), "integer", "-7"},
        {QVariant(4000000000u), "integer", "4000000000"},
        {QVariant(qlonglong(-9223372036854775807LL - 1)), "integer", "-9223372036854775808"},
        {QVariant(qulonglong(9223372036854775807ULL)), "integer", "9223372036854775807"},
        {QVariant(qulonglong(18446744073709551615ULL)), "text", "18446744073709551615"},
    };
    int caso = 0;
    for (const auto& c : casos) {
        SqliteStatement ins(f, QStringLiteral("INSERT INTO Numeros (Caso, N) VALUES (?, ?)"));
        ins.bind(0, ++caso);
        ins.bind(1, c.valor);
        EXPECT_FALSE(ins.step());
        SqliteStatement ler(f, QStringLiteral("SELECT typeof(N), CAST(N AS TEXT) FROM Numeros WHERE Caso = %1").arg(caso));
        ASSERT_TRUE(ler.step());
        EXPECT_EQ(ler.text(0), QString::fromLatin1(c.classe)) << c.texto;
        EXPECT_EQ(ler.text(1), QString::fromLatin1(c.texto));
    }
}

// A text or blob longer than the file's length limit is refused unread by a statement that would
// read it (its class is still told), and is measured and read a piece at a time; a text's bytes
// are read as stored, UTF-8 or not.
// Once a shared bound is started, every statement and every read of a value a piece at a time
// shares the command time-out counted from then: past it, none runs, however short; without it,
// each statement has a time-out of its own.
TEST(FicheiroSqlite, StatementsAndPiecesShareOneBoundOnceStarted) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    SqliteFile f;
    f.open(caminho, SqliteFile::Mode::ReadOnly, 1);
    f.startSharedDeadline();
    SqliteStatement conta(f, QStringLiteral("SELECT COUNT(*) FROM Documento"));
    ASSERT_TRUE(conta.step());
    EXPECT_EQ(conta.value(0).toInt(), 3);
    conta.reset();
    const platform::SqliteBlob dados(f, QStringLiteral("Documento"), QStringLiteral("Dados"), 1);
    EXPECT_EQ(dados.read(0, 2), QByteArray("\x00\xff", 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_THROW(conta.step(), platform::SqliteInterrupted);
    EXPECT_THROW(SqliteStatement(f, QStringLiteral("SELECT 1")).step(), platform::SqliteInterrupted);
    EXPECT_THROW(dados.read(0, 2), platform::SqliteInterrupted);

    SqliteFile g;
    g.open(caminho, SqliteFile::Mode::ReadOnly, 1);
    SqliteStatement um(g, QStringLiteral("SELECT COUNT(*) FROM Documento"));
    ASSERT_TRUE(um.step());
    um.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(um.step());
}

TEST(FicheiroSqlite, AValueBeyondTheLengthLimitIsReadOnlyAPieceAtATime) {
    QTemporaryDir dir;
    SqliteFile f;
    f.open(ficheiro(dir), SqliteFile::Mode::ReadWrite, 5);
    f.execute(QStringLiteral("INSERT INTO Documento (Id, Nome, Dados) VALUES (7, replace(hex(zeroblob(3000)), '0', 'n'), zeroblob(5000)), "
                             "(8, CAST(X'41FF42' AS TEXT), NULL)"));
    f.setLengthLimit(1000);
    SqliteStatement classes(f, QStringLiteral("SELECT typeof(Nome), typeof(Dados) FROM Documento WHERE Id = 7"));
    ASSERT_TRUE(classes.step());
    EXPECT_EQ(classes.text(0), QStringLiteral("text"));
    EXPECT_EQ(classes.text(1), QStringLiteral("blob"));
    for (const char* coluna : {"Nome", "Dados"}) {
        SqliteStatement s(f, QStringLiteral("SELECT Id, %1 FROM Documento WHERE Id >= 7 ORDER BY Id").arg(QLatin1String(coluna)));
        EXPECT_THROW(s.step(), platform::SqliteValueTooLong) << coluna;
    }
    SqliteStatement numero(f, QStringLiteral("SELECT rowid FROM Documento WHERE Id = 7"));
    ASSERT_TRUE(numero.step());
    const qint64 linha = numero.value(0).toLongLong();
    platform::SqliteBlob nome(f, QStringLiteral("Documento"), QStringLiteral("Nome"), linha);
    EXPECT_EQ(nome.size(), 6000);
    QByteArray lido;
    for (qint64 i = 0; i < nome.size(); i += 999) lido += nome.read(i, 999);
    EXPECT_EQ(lido, QByteArray(6000, 'n'));
    EXPECT_EQ(nome.read(5990, 999).size(), 10);
    EXPECT_EQ(platform::SqliteBlob(f, QStringLiteral("Documento"), QStringLiteral("Dados"), linha).size(), 5000);
    EXPECT_THROW(platform::SqliteBlob(f, QStringLiteral("Documento"), QStringLiteral("Valor"), linha), Failure);
    SqliteStatement bytes(f, QStringLiteral("SELECT Nome, Valor FROM Documento WHERE Id = 8"));
    ASSERT_TRUE(bytes.step());
    EXPECT_EQ(bytes.bytes(0), QByteArrayView("A\xff" "B"));
    EXPECT_TRUE(bytes.bytes(1).isEmpty());
}

// A value's stored class reads the same after its bytes or its text were read: a blob stays a
// blob, whatever a reader asks first (SQLite's own reading of a blob as text would turn its class
// into a text's).
TEST(FicheiroSqlite, AValuesClassReadsTheSameAfterItsBytesOrText) {
    QTemporaryDir dir;
    SqliteFile f;
    f.open(ficheiro(dir), SqliteFile::Mode::ReadWrite, 5);
    SqliteStatement s(f, QStringLiteral("SELECT X'310039', X'20', 12, 1.5, 'texto', NULL"));
    ASSERT_TRUE(s.step());
    const QMetaType::Type classes[] = {QMetaType::QByteArray, QMetaType::QByteArray, QMetaType::LongLong, QMetaType::Double,
                                       QMetaType::QString};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QByteArray antes = s.bytes(i).toByteArray();
        EXPECT_EQ(s.value(i).typeId(), classes[i]);
        EXPECT_EQ(s.bytes(i), antes);
        (void)s.text(i);
        EXPECT_EQ(s.value(i).typeId(), classes[i]);
        EXPECT_FALSE(s.isNull(i));
    }
    EXPECT_EQ(s.bytes(0), QByteArrayView("1\0" "9", 3));
    EXPECT_EQ(s.value(0).toByteArray(), QByteArray("1\0" "9", 3));
    EXPECT_EQ(s.text(1), QStringLiteral(" "));
    EXPECT_TRUE(s.bytes(5).isEmpty());
    EXPECT_TRUE(s.isNull(5));
}

TEST(FicheiroSqlite, OpensTheFileAConnectionStringNames) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    EXPECT_EQ(platform::sqliteFileOf(QStringLiteral("DRIVER=SQLite3;DBQ={") + caminho + QLatin1Char('}')), caminho);
    platform::Connection cn;
    cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 5, 7);
    SqliteFile f;
    f.open(cn, SqliteFile::Mode::ReadOnly);
    EXPECT_EQ(f.commandTimeout(), 7);
    EXPECT_TRUE(f.isTable(QStringLiteral("Documento")));
}

// A working file synced once when complete is opened with SyncPragma=OFF: the bulk writes on it
// wait for the disk no more than its connection's do.
TEST(FicheiroSqlite, WritesAsTheConnectionsSyncPragmaSays) {
    QTemporaryDir dir;
    const QString caminho = ficheiro(dir);
    // What SQLite's PRAGMA synchronous reads: 0 OFF, 1 NORMAL, 2 FULL (the library's own default,
    // kept when the connection sets none).
    const std::pair<const char*, int> casos[] = {{"", 2}, {";SyncPragma=OFF", 0}, {";SyncPragma=normal", 1}, {";SyncPragma=FULL", 2}};
    for (const auto& [item, esperado] : casos) {
        SCOPED_TRACE(item);
        platform::Connection cn;
        cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho + QLatin1String(item));
        if (*item) EXPECT_EQ(cn.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), esperado);
        SqliteFile f;
        f.open(cn, SqliteFile::Mode::ReadWrite);
        SqliteStatement s(f, QStringLiteral("PRAGMA synchronous"));
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.value(0).toInt(), esperado);
    }
}

}  // namespace
