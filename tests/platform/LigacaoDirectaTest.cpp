// A direct connection (libpq) beside the ODBC one on the same database: every kind of value bound
// and read alike, and a transaction without a savepoint per statement, where a failed statement
// takes the transaction down unless it ran undone alone.
#include "common/TestDb.h"
#include "platform/BulkCopy.h"
#include "platform/Passo.h"
#include "platform/Transaction.h"
#include "platform/UndoneAlone.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryFile>
#include <QTime>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <unistd.h>

using namespace testsupport;
using platform::Connection;
using platform::Failure;

namespace {

class Directa : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<ScratchDb>(Motor::PostgreSQL);
        odbc.open(db->connectString());
        directa.openDirect(db->connectString());
    }
    // A value as a comparison shows it: its kind, whether it is NULL, and its text (bytes in hex).
    static QString descreve(const QVariant& v) {
        const QString texto = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
        return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "-"))
            .arg(v.isNull() ? 1 : 0)
            .arg(texto);
    }
    std::unique_ptr<ScratchDb> db;
    Connection odbc, directa;
};

TEST_F(Directa, OpensOnTheServerOfAnOdbcString) {
    EXPECT_TRUE(directa.isDirect());
    EXPECT_FALSE(odbc.isDirect());
    EXPECT_EQ(directa.engine(), platform::Engine::PostgreSQL);
    EXPECT_EQ(directa.scalar("SELECT current_database()").toString(), db->dbName());
    // A string that leads to a file opens as the ODBC connection does.
    ScratchDb ficheiro(Motor::SQLite);
    Connection f;
    f.openDirect(ficheiro.connectString());
    EXPECT_FALSE(f.isDirect());
    EXPECT_EQ(f.engine(), platform::Engine::SQLite);
}

// Each kind of column reads as the ODBC connection reads it: kind, NULL and text.
TEST_F(Directa, EveryKindOfColumnReadsAsTheOdbcConnectionReadsIt) {
    const char* const expressoes[] = {
        "CAST(-32768 AS SMALLINT)", "CAST(2147483647 AS INTEGER)", "CAST(-9223372036854775807 AS BIGINT)", "COUNT(*)",
        "CAST(99999999999999.9999 AS NUMERIC(19,4))", "CAST(-99999999999999.9999 AS NUMERIC(19,4))",
        "CAST(0.0001 AS NUMERIC(19,4))", "CAST(12.34 AS NUMERIC(19,4))", "CAST(0.1 AS DOUBLE PRECISION)",
        "CAST(1e300 AS DOUBLE PRECISION)", "CAST(1.5 AS REAL)", "TRUE", "FALSE", "CAST('x' AS CHAR(3))",
        "CAST('Ação' AS VARCHAR(10))", "CAST('AbC' AS CITEXT)", "CAST('a''b\\c\"d' AS TEXT)", "''",
        "CAST('2024-02-29' AS DATE)", "CAST('2024-02-29 13:14:15.123' AS TIMESTAMP)", "CAST('2024-02-29 13:14:15' AS TIMESTAMP)",
        "CAST('13:14:15.25' AS TIME)", "CAST('\\x0102ff' AS BYTEA)", "CAST(7 AS OID)",
        "CAST(NULL AS SMALLINT)", "CAST(NULL AS INTEGER)", "CAST(NULL AS BIGINT)", "CAST(NULL AS NUMERIC(19,4))",
        "CAST(NULL AS DOUBLE PRECISION)", "CAST(NULL AS BOOLEAN)", "CAST(NULL AS TEXT)", "CAST(NULL AS CITEXT)",
        "CAST(NULL AS DATE)", "CAST(NULL AS TIMESTAMP)", "CAST(NULL AS TIME)", "CAST(NULL AS BYTEA)", "NULL"};
    for (const char* e : expressoes) {
        SCOPED_TRACE(e);
        const QString sql = QStringLiteral("SELECT %1 AS Valor").arg(QString::fromUtf8(e));
        const auto a = odbc.selectOne(sql), b = directa.selectOne(sql);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(descreve(b->value(0)), descreve(a->value(0)));
        EXPECT_EQ(b->name(0), a->name(0));
    }
}

// A value bound to a marker reaches the column as the ODBC connection sends it, whatever its
// kind: written by each connection into its own row, the two rows hold the same, read back alike.
TEST_F(Directa, EveryKindOfBoundValueIsStoredAsTheOdbcConnectionStoresIt) {
    odbc.execute("CREATE TABLE Valores (Quem INTEGER, Caso INTEGER, Inteiro INTEGER, Grande BIGINT, Quantia NUMERIC(19,4), "
                 "Real DOUBLE PRECISION, Texto TEXT, Nome CITEXT, Dia DATE, Momento TIMESTAMP, Hora TIME, Sim SMALLINT)");
    struct Caso {
        const char* coluna;
        QVariant valor;
    };
    const std::vector<Caso> casos = {
        {"Inteiro", 2147483647},
        {"Inteiro", QVariant(QMetaType(QMetaType::Int))},
        {"Grande", qlonglong(-9223372036854775807LL)},
        {"Grande", QVariant()},
        {"Quantia", QStringLiteral("99999999999999.9999")},
        {"Quantia", QStringLiteral("-99999999999999.9999")},
        {"Quantia", QStringLiteral("0.0001")},
        {"Quantia", 12.25},
        {"Quantia", QVariant(QMetaType(QMetaType::QString))},
        {"Real", 0.1},
        {"Real", -0.0},
        {"Texto", QStringLiteral("aspas ' simples, \" duplas, \\ barra, ´ e ? ; fim")},
        {"Texto", QStringLiteral("")},
        {"Texto", QString()},
        {"Texto", QStringLiteral("linha\nnova\tcom tab e ação")},
        {"Nome", QStringLiteral("Maiúsculas")},
        {"Dia", QDate(2024, 2, 29)},
        {"Dia", QDate()},
        {"Momento", QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 123))},
        {"Momento", QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))},
        {"Hora", QTime(13, 14, 15)},
        {"Sim", true},
        {"Sim", false},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        const QString sql = QStringLiteral("INSERT INTO Valores (Quem, Caso, %1) VALUES (?, ?, ?)").arg(QLatin1String(casos[i].coluna));
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(casos[i].coluna), casos[i].valor.toString())));
        EXPECT_EQ(odbc.execute(sql, {1, static_cast<int>(i), casos[i].valor}), 1);
        EXPECT_EQ(directa.execute(sql, {2, static_cast<int>(i), casos[i].valor}), 1);
        const QString ler = QStringLiteral("SELECT %1 FROM Valores WHERE Quem = ? AND Caso = ?").arg(QLatin1String(casos[i].coluna));
        const QVariant pelaOdbc = odbc.scalar(ler, {1, static_cast<int>(i)});
        EXPECT_EQ(descreve(directa.scalar(ler, {2, static_cast<int>(i)})), descreve(pelaOdbc));
        EXPECT_EQ(descreve(directa.scalar(ler, {1, static_cast<int>(i)})), descreve(pelaOdbc));
    }
    // The same texts as the server keeps them, column by column.
    EXPECT_EQ(odbc.scalar("SELECT COUNT(*) FROM (SELECT Caso, Inteiro, Grande, Quantia, Real, Texto, Nome, Dia, Momento, Hora, Sim "
                          "FROM Valores WHERE Quem = 1 EXCEPT SELECT Caso, Inteiro, Grande, Quantia, Real, Texto, Nome, Dia, Momento, "
                          "Hora, Sim FROM Valores WHERE Quem = 2) AS Diferentes")
                  .toInt(),
              0);
    // A bound text compares with a case-insensitive column without case, as it does through ODBC.
    EXPECT_EQ(directa.scalar("SELECT COUNT(*) FROM Valores WHERE Nome = ?", {QStringLiteral("MAIÚSCULAS")}).toInt(), 2);
}

// Without a savepoint per statement, a failed statement takes its transaction down: every
// statement after it raises the same failure, unsent, and the commit undoes all of it; a
// rollback, or one back to a savepoint set before it, lets the connection go on.
TEST_F(Directa, WithoutItsSavepointAFailedStatementTakesTheTransactionDown) {
    directa.execute("CREATE TABLE Passos (Id INTEGER)");
    const platform::WithoutStatementSavepoints sem(directa);
    EXPECT_FALSE(directa.statementsUndoneAlone());
    directa.begin();
    directa.execute("INSERT INTO Passos VALUES (1)");
    QString causa;
    try {
        directa.execute("INSERT INTO Passos VALUES (1 / 0)");
        ADD_FAILURE() << "the statement went through";
    } catch (const Failure& f) {
        causa = f.Description;
    }
    EXPECT_TRUE(causa.contains(QStringLiteral("division by zero"))) << causa.toStdString();
    try {
        directa.execute("INSERT INTO Passos VALUES (2)");
        ADD_FAILURE() << "the statement went through";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Description, causa);
    }
    EXPECT_THROW(directa.commit(), Failure);
    EXPECT_FALSE(directa.inTransaction());
    EXPECT_EQ(odbc.scalar("SELECT COUNT(*) FROM Passos").toInt(), 0);
    // Back to a savepoint set before the failure, the transaction goes on.
    {
        platform::Transaction tr(directa);
        directa.execute("INSERT INTO Passos VALUES (3)");
        {
            platform::Transaction dentro(directa);
            EXPECT_THROW(directa.execute("INSERT INTO Passos VALUES (1 / 0)"), Failure);
        }
        directa.execute("INSERT INTO Passos VALUES (4)");
        tr.commit();
    }
    EXPECT_EQ(odbc.scalar("SELECT string_agg(CAST(Id AS TEXT), ',' ORDER BY Id) FROM Passos").toString(), "3,4");
    // Its setting comes back when the run ends; with it a failed statement fails alone.
    directa.setStatementsUndoneAlone(true);
    directa.begin();
    EXPECT_THROW(directa.execute("INSERT INTO Passos VALUES (1 / 0)"), Failure);
    directa.execute("INSERT INTO Passos VALUES (5)");
    directa.commit();
    EXPECT_EQ(odbc.scalar("SELECT COUNT(*) FROM Passos").toInt(), 3);
}

// A statement the caller goes on after is undone alone and the transaction goes on, on a direct
// connection that spends no savepoint on the others as through the ODBC driver (a savepoint of its
// own per statement); its savepoint goes in its own message, no statement of its own.
TEST_F(Directa, AStatementUndoneAloneLeavesTheTransactionGoingOn) {
    odbc.execute("CREATE TABLE Passos (Id INTEGER)");
    static QStringList enviadas;
    for (Connection* cn : {&directa, &odbc}) {
        SCOPED_TRACE(cn->isDirect() ? "directa" : "odbc");
        const platform::WithoutStatementSavepoints sem(*cn);
        enviadas.clear();
        platform::setStatementObserver(+[](const QString& sql) { enviadas << sql; });
        {
            platform::Transaction tr(*cn);
            cn->execute("INSERT INTO Passos VALUES (1)");
            try {
                const platform::UndoneAlone sozinha(*cn);
                cn->execute("INSERT INTO Passos VALUES (1 / 0)");
                ADD_FAILURE() << "the statement went through";
            } catch (const Failure&) {
                // The refusal the test makes: the transaction goes on.
                cn->execute("INSERT INTO Passos VALUES (2)");
            }
            {
                const platform::UndoneAlone sozinha(*cn);
                cn->execute("INSERT INTO Passos VALUES (3)");
            }
            EXPECT_EQ(cn->statementsUndoneAlone(), !cn->isDirect());
            tr.commit();
        }
        platform::setStatementObserver(nullptr);
        EXPECT_EQ(odbc.scalar("SELECT string_agg(CAST(Id AS TEXT), ',' ORDER BY Id) FROM Passos").toString(), "1,2,3");
        EXPECT_EQ(enviadas.filter(QStringLiteral("SAVEPOINT")).size(), 0) << qPrintable(enviadas.join('\n'));
        odbc.execute("DELETE FROM Passos");
    }
}

// A write that waits for the commit goes with it; refused, the commit raises its failure and
// nothing of the transaction stays.
TEST_F(Directa, AWriteThatWaitsGoesWithTheCommitAndItsRefusalUndoesAll) {
    odbc.execute("CREATE TABLE Passos (Id INTEGER CHECK (Id < 10))");
    const platform::WithoutStatementSavepoints sem(directa);
    for (const char* ultimo : {"5", "50"}) {
        SCOPED_TRACE(ultimo);
        directa.begin();
        directa.execute("INSERT INTO Passos VALUES (1)");
        directa.executeLater(QStringLiteral("INSERT INTO Passos VALUES (%1)").arg(QLatin1String(ultimo)));
        if (QByteArray(ultimo) == "5") {
            directa.commit();
        } else {
            try {
                directa.commit();
                ADD_FAILURE() << "the commit went through";
            } catch (const Failure& f) {
                EXPECT_TRUE(f.Description.contains(QStringLiteral("check constraint"))) << f.Description.toStdString();
            }
        }
        EXPECT_FALSE(directa.inTransaction());
    }
    EXPECT_EQ(odbc.scalar("SELECT string_agg(CAST(Id AS TEXT), ',' ORDER BY Id) FROM Passos").toString(), "1,5");
    // The connection goes on.
    EXPECT_EQ(directa.scalar("SELECT COUNT(*) FROM Passos").toInt(), 2);
}

// A write that waits, refused when its transaction is rolled back (the document failed after it was
// handed over): nothing of the transaction stays, and the next transaction runs and commits.
TEST_F(Directa, AWriteThatWaitedAndWasRefusedInARollbackLeavesTheNextTransactionWhole) {
    odbc.execute("CREATE TABLE Passos (Id INTEGER CHECK (Id < 10))");
    const platform::WithoutStatementSavepoints sem(directa);
    try {
        platform::Transaction tr(directa);
        directa.execute("INSERT INTO Passos VALUES (1)");
        directa.executeLater("INSERT INTO Passos VALUES (50)");
        throw std::runtime_error("o documento falhou");
    } catch (const std::runtime_error&) {
        // The failure the test makes: the transaction is rolled back as it goes.
        EXPECT_FALSE(directa.inTransaction());
    }
    {
        platform::Transaction tr(directa);
        EXPECT_EQ(directa.execute("INSERT INTO Passos VALUES (2)"), 1);
        tr.commit();
    }
    EXPECT_EQ(odbc.scalar("SELECT string_agg(CAST(Id AS TEXT), ',' ORDER BY Id) FROM Passos").toString(), "2");
    // And so by hand: the rollback raises the write's refusal, and the connection goes on.
    directa.begin();
    directa.execute("INSERT INTO Passos VALUES (3)");
    directa.executeLater("INSERT INTO Passos VALUES (60)");
    try {
        directa.rollback();
        ADD_FAILURE() << "the rollback said nothing of the refused write";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.Description.contains(QStringLiteral("check constraint"))) << f.Description.toStdString();
    }
    directa.begin();
    directa.execute("INSERT INTO Passos VALUES (4)");
    directa.commit();
    EXPECT_EQ(odbc.scalar("SELECT string_agg(CAST(Id AS TEXT), ',' ORDER BY Id) FROM Passos").toString(), "2,4");
}

// What a call writes to the process's error output (descriptor 2, where libpq prints by default).
QByteArray escritoNoTerminal(const std::function<void()>& f) {
    QTemporaryFile ficheiro;
    if (!ficheiro.open()) return QByteArrayLiteral("(sem ficheiro temporário)");
    std::fflush(stderr);
    const int antes = ::dup(2);
    ::dup2(ficheiro.handle(), 2);
    struct Repoe {
        int antes;
        ~Repoe() {
            std::fflush(stderr);
            ::dup2(antes, 2);
            ::close(antes);
        }
    };
    {
        const Repoe repoe{antes};
        f();
    }
    ficheiro.seek(0);
    return ficheiro.readAll();
}

// The server's notices never reach the terminal, on either libpq connection (the direct one and
// the COPY one): one a statement causes on purpose (a DROP ... IF EXISTS of a table not there, a
// CREATE ... IF NOT EXISTS of one there) is dropped; any other (a routine's notice or warning) goes
// to the error log, those of one statement together, a repeated one counted.
TEST_F(Directa, TheServersNoticesGoToTheErrorLogAndNeverToTheTerminal) {
    static QStringList registo;
    platform::setRegistoAvisos([](const QStringList& avisos) { registo << avisos.join(QLatin1Char('|')); });
    struct Larga {
        ~Larga() { platform::setRegistoAvisos({}); }
    } larga;
    platform::CopyConnection copia;
    copia.open(db->connectString());
    const std::vector<std::pair<const char*, std::function<void(const char*)>>> ligacoes = {
        {"directa", [this](const char* sql) { directa.execute(QString::fromUtf8(sql)); }},
        {"copia", [&copia](const char* sql) { copia.execute(QString::fromUtf8(sql)); }},
    };
    for (const auto& [nome, executa] : ligacoes) {
        SCOPED_TRACE(nome);
        registo.clear();
        const QByteArray terminal = escritoNoTerminal([&] {
            executa("DROP TABLE IF EXISTS Tmp_ListaActualizar");
            executa("CREATE TEMPORARY TABLE IF NOT EXISTS Tmp_Aviso (Id INTEGER)");
            executa("CREATE TEMPORARY TABLE IF NOT EXISTS Tmp_Aviso (Id INTEGER)");
            executa("DO $$ BEGIN RAISE NOTICE 'aviso de um procedimento'; END $$");
            executa("DO $$ BEGIN RAISE WARNING 'cuidado com o stock'; END $$");
            executa("DO $$ BEGIN FOR i IN 1..1000 LOOP RAISE NOTICE 'repetido'; END LOOP; RAISE NOTICE 'o último'; END $$");
        });
        EXPECT_EQ(terminal, QByteArray());
        EXPECT_EQ(registo, QStringList({"NOTICE: aviso de um procedimento", "WARNING: cuidado com o stock",
                                        "NOTICE: repetido (1000 vezes)|NOTICE: o último"}));
    }
}

// A transaction's BEGIN waits for its first statement and goes to the server with it.
TEST_F(Directa, ATransactionsBeginGoesWithItsFirstStatement) {
    directa.execute("CREATE TABLE Passos (Id INTEGER)");
    const QString pid = directa.scalar("SELECT pg_backend_pid()").toString();
    const auto estado = [&] {
        return odbc.scalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)).toString();
    };
    directa.begin();
    EXPECT_EQ(estado(), QStringLiteral("idle"));
    directa.execute("INSERT INTO Passos VALUES (1)");
    EXPECT_EQ(estado(), QStringLiteral("idle in transaction"));
    directa.commit();
    EXPECT_EQ(estado(), QStringLiteral("idle"));
    EXPECT_EQ(odbc.scalar("SELECT COUNT(*) FROM Passos").toInt(), 1);
}

}  // namespace
