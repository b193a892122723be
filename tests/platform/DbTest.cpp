// The database layer on both engines: statements, reads, transactions, failures.
#include "common/TestDb.h"
#include "platform/ConnectString.h"
#include "platform/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;
using platform::Failure;

class Layer : public DbTest {};
VELMORA_LAYER_TEST(Layer);

TEST_P(Layer, DetectsTheEngine) {
    EXPECT_EQ(cn.engine(), isPg() ? platform::Engine::PostgreSQL : platform::Engine::SQLite);
}

TEST_P(Layer, RowsAffectedOfANoOpUpdate) {
    EXPECT_EQ(cn.execute("UPDATE ConfigBase SET IdConf = IdConf WHERE IdConf = 1"), 1);
    EXPECT_EQ(cn.execute("UPDATE ConfigBase SET IdConf = IdConf WHERE IdConf = 99"), 0);
}

TEST_P(Layer, NullReadsEmptyAndAbsentColumnIsToldApart) {
    cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('ADM', NULL)");
    auto r = cn.selectOne("SELECT CodUsr, NomeUsr FROM Users");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->contains("nomeusr"));
    EXPECT_TRUE(r->isNull("NomeUsr"));
    EXPECT_EQ(r->text("NOMEUSR"), "");
    EXPECT_FALSE(r->contains("EmailUsr"));
    EXPECT_THROW(r->text("EmailUsr"), Failure);
}

// A read row finds a column by its name in any case: the first of two of one name, and a name
// appended to the row afterwards.
TEST_P(Layer, ARowFindsTheFirstColumnOfANameAndOneAppendedLater) {
    cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('ADM', 'Administrador')");
    auto r = cn.selectOne("SELECT CodUsr AS Codigo, NomeUsr AS Codigo, NomeUsr, NomeUsr AS \"Descrição\" FROM Users");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("CODIGO"), "ADM");
    EXPECT_EQ(r->indexOf("nomeusr"), 2);
    // A name beyond ASCII matches in any case too (the SQLite driver reports such a name's
    // length in bytes, so it reads it with a tail: checked on the server only).
    if (isPg()) EXPECT_EQ(r->indexOf(QStringLiteral("DESCRIÇÃO")), 3);
    EXPECT_EQ(r->indexOf("EmailUsr"), -1);
    r->append("Extra", 7);
    EXPECT_EQ(r->value("EXTRA").toInt(), 7);
    EXPECT_EQ(r->text("codigo"), "ADM");
}

TEST_P(Layer, NumericWithFourDecimalsReadsExactly) {
    cn.execute("INSERT INTO Users (CodUsr, MarginLeft) VALUES ('A', 922337203685.4775)");
    QString v = cn.scalar("SELECT MarginLeft FROM Users").toString();
    if (isPg()) EXPECT_EQ(v, "922337203685.4775");
    else EXPECT_DOUBLE_EQ(v.toDouble(), 922337203685.4775);
    cn.execute("UPDATE Users SET MarginLeft = 12.3456");
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users").toString(), "12.3456");
}

TEST_P(Layer, TextComparesWithoutCase) {
    cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('adm', 'Administrador')");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users WHERE CodUsr = 'ADM'").toInt(), 1);
}

TEST_P(Layer, BoundTextLongerThanTheColumnFails) {
    EXPECT_THROW(cn.execute("INSERT INTO InfoBase (DescST) VALUES (?)", {QString(51, 'x')}), Failure);
    EXPECT_EQ(cn.execute("INSERT INTO InfoBase (DescST) VALUES (?)", {QString(50, 'x')}), 1);
}

TEST_P(Layer, RollbackUndoesAndCommitKeeps) {
    cn.begin();
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('X1')");
    cn.rollback();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 0);
    cn.begin();
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('X2')");
    cn.commit();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 1);
}

TEST_P(Layer, TransactionSurvivesAFailedStatementInsideASavepoint) {
    cn.begin();
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('A')");
    cn.savepoint("sp1");
    EXPECT_THROW(cn.execute("INSERT INTO TabelaQueNaoExiste VALUES (1)"), Failure);
    cn.rollbackToSavepoint("sp1");
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('B')");
    cn.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
}

// A statement with bound values is kept prepared by its connection and run again with new ones:
// each run must see its own values, whatever their kind, and a read left half way must not keep
// the next run from starting.
TEST_P(Layer, ABoundStatementRunAgainTakesItsOwnValues) {
    const QString inserir = QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, MarginLeft) VALUES (?, ?, ?)");
    EXPECT_EQ(cn.execute(inserir, {QStringLiteral("A"), QStringLiteral("Ana"), 1.25}), 1);
    EXPECT_EQ(cn.execute(inserir, {QStringLiteral("B"), QVariant(), 2}), 1);
    EXPECT_EQ(cn.execute(inserir, {QStringLiteral("C"), QString(45, QLatin1Char('c')), QVariant()}), 1);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM Users WHERE CodUsr = ?");
    EXPECT_EQ(cn.scalar(contar, {QStringLiteral("A")}).toInt(), 1);
    EXPECT_EQ(cn.scalar(contar, {QStringLiteral("Z")}).toInt(), 0);
    EXPECT_EQ(cn.scalar(contar, {QStringLiteral("c")}).toInt(), 1);
    const QString ler = QStringLiteral("SELECT CodUsr, NomeUsr, MarginLeft FROM Users WHERE CodUsr >= ? ORDER BY CodUsr");
    auto primeira = cn.selectOne(ler, {QStringLiteral("A")});  // three rows, one read
    ASSERT_TRUE(primeira.has_value());
    EXPECT_EQ(primeira->text("NomeUsr"), "Ana");
    EXPECT_DOUBLE_EQ(primeira->value("MarginLeft").toDouble(), 1.25);
    const auto resto = cn.select(ler, {QStringLiteral("B")});
    ASSERT_EQ(resto.size(), 2u);
    EXPECT_TRUE(resto[0].isNull("NomeUsr"));
    EXPECT_DOUBLE_EQ(resto[0].value("MarginLeft").toDouble(), 2);
    EXPECT_EQ(resto[1].text("NomeUsr").size(), 45);
    EXPECT_TRUE(resto[1].isNull("MarginLeft"));
}

TEST_P(Layer, ABoundStatementThatFailedRunsAgain) {
    const QString inserir = QStringLiteral("INSERT INTO InfoBase (DescST) VALUES (?)");
    cn.begin();
    cn.savepoint("sp1");
    EXPECT_THROW(cn.execute(inserir, {QString(51, 'x')}), Failure);
    cn.rollbackToSavepoint("sp1");
    EXPECT_EQ(cn.execute(inserir, {QStringLiteral("dentro")}), 1);
    cn.rollback();
    // Prepared inside a transaction that was undone, it still runs after it.
    EXPECT_EQ(cn.execute(inserir, {QStringLiteral("depois")}), 1);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM InfoBase WHERE DescST = ?", {QStringLiteral("dentro")}).toInt(), 0);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM InfoBase WHERE DescST = ?", {QStringLiteral("depois")}).toInt(), 1);
}

// A table changed after a read of all its columns ran: the next run reads the columns it has
// now, whether this connection or another one changed it.
TEST_P(Layer, ABoundReadOfAllColumnsSeesATableChangedSinceItRan) {
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('A')");
    const QString ler = QStringLiteral("SELECT * FROM Users WHERE CodUsr = ?");
    ASSERT_TRUE(cn.selectOne(ler, {QStringLiteral("A")}).has_value());
    EXPECT_FALSE(cn.selectOne(ler, {QStringLiteral("A")})->contains("Extra1"));
    cn.execute("ALTER TABLE Users ADD Extra1 INTEGER");
    EXPECT_TRUE(cn.selectOne(ler, {QStringLiteral("A")})->contains("Extra1"));
    if (!isPg()) return;  // one connection at a time to a file here
    platform::Connection outra;
    outra.open(cn.connectString());
    outra.execute("ALTER TABLE Users ADD Extra2 INTEGER");
    outra.close();
    EXPECT_TRUE(cn.selectOne(ler, {QStringLiteral("A")})->contains("Extra2"));
    cn.begin();
    outra.open(cn.connectString());
    outra.execute("ALTER TABLE Users ADD Extra3 INTEGER");
    outra.close();
    EXPECT_TRUE(cn.selectOne(ler, {QStringLiteral("A")})->contains("Extra3"));
    EXPECT_EQ(cn.execute("INSERT INTO Users (CodUsr) VALUES (?)", {QStringLiteral("B")}), 1);
    cn.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
}

// A statement run again and again with other numbers in its text: each run sees its own numbers,
// also after a transaction that prepared its shape was undone, and a refusal is the statement's.
TEST_P(Layer, AStatementRunByItsShapeTakesItsOwnNumbers) {
    if (!isPg()) return;  // a file's engine runs it as written
    cn.execute("INSERT INTO Users (CodUsr, MarginLeft) VALUES ('A', 10), ('B', 20)");
    const auto tirar = [&](const char* cod, const char* quanto) {
        return cn.selectOneByShape(QStringLiteral("WITH M AS (UPDATE Users SET MarginLeft = MarginLeft - %2 WHERE CodUsr = '%1' "
                                                  "AND MarginLeft >= %2 RETURNING 1) SELECT COUNT(*), 7 FROM M")
                                       .arg(QLatin1String(cod), QLatin1String(quanto)));
    };
    cn.begin();
    EXPECT_EQ(tirar("A", "2.5")->value(0).toInt(), 1);
    cn.rollback();
    EXPECT_EQ(tirar("A", "2.5")->value(0).toInt(), 1);
    EXPECT_EQ(tirar("B", "20.0000")->value(0).toInt(), 1);
    EXPECT_EQ(tirar("B", "0.0001")->value(0).toInt(), 0);  // the guard refuses
    const auto r = tirar("A", "1");
    EXPECT_EQ(r->value(1).toInt(), 7);
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'A'").toDouble(), 6.5);
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'B'").toDouble(), 0.0);
    cn.begin();
    cn.savepoint("sp1");
    EXPECT_THROW(cn.selectOneByShape("SELECT 1 / 0 FROM Users"), Failure);
    cn.rollbackToSavepoint("sp1");
    EXPECT_EQ(tirar("A", "0.5")->value(0).toInt(), 1);
    cn.commit();
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'A'").toDouble(), 6.0);
}

// A shape is prepared on the server once per connection: after many runs with other numbers and
// days the server holds one prepared statement for it, and the rows written are each run's own.
TEST_P(Layer, AShapeIsPreparedOnceForAllItsRuns) {
    if (!isPg()) return;  // a file's engine runs it as written
    cn.execute("CREATE TABLE Formas (Id INTEGER, Valor NUMERIC(19,4), Dia DATE)");
    for (int i = 1; i <= 20; ++i)
        cn.selectOneByShape(QStringLiteral("INSERT INTO Formas (Id, Valor, Dia) VALUES (%1, %2.0099, '2024-01-%3') RETURNING Id")
                                .arg(i)
                                .arg(98765432109876LL + i)
                                .arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Formas WHERE Valor = 98765432109877.0099 AND Dia = '2024-01-01' AND Id = 1").toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT SUM(Id) FROM Formas").toInt(), 210);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%INSERT INTO Formas%'").toInt(), 1);
}

// A shape whose numbers are whole in one run and decimal in another (a quantity of 2, then 2.5)
// is prepared again once with the wider types, and then takes both: each run adds its own
// amount, and the server holds one prepared statement for it.
TEST_P(Layer, AShapeOfWholeAndDecimalNumbersIsPreparedOnceMoreWiderAndTakesBoth) {
    if (!isPg()) return;  // a file's engine runs it as written
    cn.execute("CREATE TABLE Somas (Id INTEGER, Valor NUMERIC(19,4))");
    cn.execute("INSERT INTO Somas (Id, Valor) VALUES (1, 0)");
    static int preparadas = 0;
    platform::setStatementObserver(+[](const QString& sql) {
        if (sql.startsWith(QLatin1String("PREPARE"))) ++preparadas;
    });
    const auto soma = [&](const char* quanto) {
        cn.selectOneByShape(QStringLiteral("UPDATE Somas SET Valor = Valor + %1 * 1 WHERE Id = 1 RETURNING Id").arg(QLatin1String(quanto)));
    };
    for (const char* q : {"2", "3", "2.5", "4", "0.25", "10"}) soma(q);
    platform::setStatementObserver(nullptr);
    EXPECT_EQ(cn.scalar("SELECT Valor FROM Somas").toString(), "21.7500");
    // The ODBC connection prepares by a statement of its own; a direct one by the protocol.
    if (!isDirect()) EXPECT_EQ(preparadas, 2);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%UPDATE Somas%'").toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT CAST(parameter_types AS TEXT) FROM pg_prepared_statements WHERE statement LIKE '%UPDATE Somas%'")
                  .toString(),
              "{numeric,integer,integer}");
}

// Statements run by their shapes in one message: they run in order (each sees what the one
// before wrote), in one round trip; one that fails undoes all of them and the transaction
// goes on; run again, the same shapes are not prepared again.
TEST_P(Layer, StatementsRunByTheirShapesTogetherRunInOrderAndAreUndoneTogether) {
    cn.execute("CREATE TABLE Passos (Id INTEGER, Valor NUMERIC(19,4) CHECK (Valor >= 0))");
    cn.execute("INSERT INTO Passos (Id, Valor) VALUES (1, 10)");
    // Takes from the balance; refused when the balance is short.
    const auto tira = [](const char* quanto) {
        return QStringLiteral("UPDATE Passos SET Valor = Valor - %1 WHERE Id = 1").arg(QLatin1String(quanto));
    };
    const auto regista = [](const char* nota) {
        return QStringLiteral("INSERT INTO Passos (Id, Valor) SELECT 2, Valor + %1 FROM Passos WHERE Id = 1").arg(QLatin1String(nota));
    };
    const auto saldos = [&] {
        QStringList l;
        for (const platform::Record& r : cn.select("SELECT Id, Valor FROM Passos ORDER BY Id, Valor"))
            l << r.text("Id") + QLatin1Char('=') + QString::number(r.value("Valor").toDouble());
        return l.join(QLatin1Char(' '));
    };
    platform::Transaction tr(cn);
    cn.executeByShapes({tira("3"), regista("0"), tira("2.5")});
    EXPECT_EQ(saldos(), "1=4.5 2=7");
    if (isPg()) {
        // On a server, one message: preparing left aside, one statement sent for the three.
        static QStringList enviadas;
        enviadas.clear();
        platform::setStatementObserver(+[](const QString& sql) { enviadas << sql; });
        cn.executeByShapes({tira("1"), regista("100"), tira("0.5")});
        platform::setStatementObserver(nullptr);
        EXPECT_EQ(enviadas.size(), 1);
        EXPECT_EQ(saldos(), "1=3 2=7 2=103.5");
    } else {
        cn.executeByShapes({tira("1"), regista("100"), tira("0.5")});
    }
    // The third statement finds the balance short: the first two are undone with it.
    EXPECT_THROW(cn.executeByShapes({tira("1"), regista("200"), tira("5")}), Failure);
    EXPECT_EQ(saldos(), "1=3 2=7 2=103.5");
    cn.executeByShapes({tira("3")});
    tr.commit();
    EXPECT_EQ(saldos(), "1=0 2=7 2=103.5");
}

// Every row of a query run by its shape, for each run's own numbers: the rows in their order,
// none for a number that matches nothing, and again after the transaction that prepared it was undone.
TEST_P(Layer, AQueryRunByItsShapeAnswersEveryRowOfItsNumbers) {
    cn.execute("INSERT INTO Users (CodUsr, MarginLeft) VALUES ('A', 10), ('B', 20), ('C', 30), ('D', 40)");
    const auto acima = [&](int limite) {
        QStringList cods;
        for (const platform::Record& r :
             cn.selectByShape(QStringLiteral("SELECT CodUsr, 7 AS Sete FROM Users WHERE MarginLeft > %1 ORDER BY CodUsr DESC").arg(limite)))
            cods << r.text("CodUsr").trimmed() + r.value("Sete").toString();
        return cods.join(QLatin1Char(','));
    };
    cn.begin();
    EXPECT_EQ(acima(15), "D7,C7,B7");
    cn.rollback();
    EXPECT_EQ(acima(25), "D7,C7");
    EXPECT_EQ(acima(40), "");
    EXPECT_EQ(acima(0), "D7,C7,B7,A7");
}

// A statement with markers run with its values as this program writes them: a text (its "?"
// and quotes its own), an amount, a date and NULL reach the row as given, a "?" inside the
// statement's own quoted text is no marker, each run takes its own values (also after the
// transaction that prepared it was undone), and a count of values that differs is refused.
TEST_P(Layer, AStatementWithValuesWritesEachRunsOwnValues) {
    cn.execute("CREATE TABLE Vales (Cod VARCHAR(10), Valor NUMERIC(19,4), Texto VARCHAR(50), Dia TIMESTAMP)");
    cn.execute("INSERT INTO Vales (Cod, Valor) VALUES ('A', 10)");
    if (!isPg()) {  // the values written into the text
        EXPECT_EQ(cn.selectWithValues("SELECT Valor FROM Vales WHERE Cod = ? AND '?' = '?'", {QStringLiteral("'A'")}).size(), 1u);
        EXPECT_THROW(cn.selectWithValues("SELECT Valor FROM Vales WHERE Cod = ?", {}), Failure);
        return;
    }
    const QString sql = QStringLiteral(
        "WITH M AS (UPDATE Vales SET Valor = Valor + CAST(? AS NUMERIC), Texto = ?, Dia = ? "
        "WHERE Cod = ? RETURNING Valor) SELECT Valor, '?' AS Q FROM M");
    const auto correr = [&](const char* valor, const char* texto, const char* data, const char* cod) {
        return cn.selectWithValues(sql, {QString::fromUtf8(valor), QString::fromUtf8(texto), QString::fromUtf8(data), QString::fromUtf8(cod)});
    };
    cn.begin();
    ASSERT_EQ(correr("2.5", "'x'", "NULL", "'A'").size(), 1u);
    cn.rollback();
    const auto linhas = correr("1.25", "'d''Ávila ? e ; fim'", "'2024-01-05'", "'A'");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas.front().value(0).toDouble(), 11.25);
    EXPECT_EQ(linhas.front().text("Q"), "?");
    EXPECT_EQ(cn.scalar("SELECT Texto FROM Vales WHERE Cod = 'A'").toString(), QString::fromUtf8("d'Ávila ? e ; fim"));
    EXPECT_EQ(cn.scalar("SELECT Dia FROM Vales WHERE Cod = 'A'").toDate(), QDate(2024, 1, 5));
    EXPECT_TRUE(correr("1", "NULL", "NULL", "'B'").empty());
    EXPECT_EQ(correr("-0.25", "NULL", "NULL", "'A'").front().value(0).toDouble(), 11.0);
    EXPECT_TRUE(cn.scalar("SELECT Texto FROM Vales WHERE Cod = 'A'").isNull());
    EXPECT_THROW(cn.selectWithValues(sql, {QStringLiteral("1")}), Failure);
}

TEST_P(Layer, FailedStatementCarriesNumberAndDescription) {
    try {
        cn.execute("SELECT * FROM TabelaQueNaoExiste");
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrDbStatement);
        EXPECT_FALSE(f.Description.isEmpty());
    }
}

TEST_P(Layer, ClosedConnectionRaises) {
    cn.close();
    EXPECT_FALSE(cn.isOpen());
    EXPECT_THROW(cn.execute("SELECT 1"), Failure);
}

TEST_P(Layer, CursorReadsRowsInOrder) {
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('B')");
    cn.execute("INSERT INTO Users (CodUsr) VALUES ('A')");
    auto c = cn.cursor("SELECT CodUsr FROM Users ORDER BY CodUsr");
    platform::Record r;
    QStringList got;
    while (c.next(r)) got << r.text("codusr");
    EXPECT_EQ(got, (QStringList{"A", "B"}));
}

TEST_P(Layer, TableExistsAndColumnNames) {
    EXPECT_TRUE(cn.tableExists("users"));
    EXPECT_FALSE(cn.tableExists("Ninguem"));
    EXPECT_TRUE(cn.columnNames("Users").contains("permissoes", Qt::CaseInsensitive));
}

TEST(LayerOpen, MissingSqliteFileIsNotCreated) {
    QTemporaryDir dir;
    QString f = dir.filePath("nao.db");
    platform::Connection cn;
    EXPECT_THROW(cn.open("DRIVER=SQLite3;DATABASE=" + f), Failure);
    EXPECT_FALSE(QFile::exists(f));
    EXPECT_THROW(cn.open(""), Failure);
}

TEST(LayerOpen, DbqIsTheSqliteDatabase) {
    ScratchDb db(Motor::SQLite);
    platform::Connection cn;
    cn.open("DRIVER=SQLite3;DBQ=" + db.file());
    EXPECT_TRUE(cn.tableExists("ConfigBase"));
}

// The SQLite driver splits its string at every ";" and reads no braces: a file whose path holds
// ";" (set braced through the tokenizer) is opened as itself, never as the file named by the
// text before the ";", and a missing one is not created.
TEST(LayerOpen, ASqlitePathHoldingASemicolonOpensThatFileAndNoOther) {
    QTemporaryDir dir;
    const auto cria = [&](const QString& nome, int marca) {
        platform::ConnectString ligacao("DRIVER=SQLite3");
        ligacao.set("DATABASE", dir.filePath(nome));
        platform::Connection c;
        c.open(ligacao.toString(), 0, 0, true);
        c.execute("CREATE TABLE Marca (N INTEGER)");
        c.execute(QStringLiteral("INSERT INTO Marca VALUES (%1)").arg(marca));
    };
    cria("a", 1);
    cria("a;b.db", 2);
    cria("x%3By;z ?#.db", 3);
    struct Caso {
        const char* ficheiro;
        int marca;
    };
    for (const Caso c : {Caso{"a;b.db", 2}, Caso{"x%3By;z ?#.db", 3}}) {
        SCOPED_TRACE(c.ficheiro);
        platform::ConnectString ligacao("DRIVER=SQLite3");
        ligacao.set("DBQ", dir.filePath(c.ficheiro));
        platform::Connection cn;
        cn.open(ligacao.toString());
        EXPECT_EQ(cn.scalar("SELECT N FROM Marca").toInt(), c.marca);
        // Written where it was read.
        cn.execute("UPDATE Marca SET N = N + 10");
        cn.close();
        cn.open(ligacao.toString());
        EXPECT_EQ(cn.scalar("SELECT N FROM Marca").toInt(), c.marca + 10);
        platform::Connection outra;
        outra.open("DRIVER=SQLite3;DATABASE=" + dir.filePath("a"));
        EXPECT_EQ(outra.scalar("SELECT N FROM Marca").toInt(), 1);
    }
    platform::ConnectString falta("DRIVER=SQLite3");
    falta.set("DBQ", dir.filePath("a;c.db"));
    platform::Connection cn;
    EXPECT_THROW(cn.open(falta.toString()), Failure);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(LayerOpen, DsnFromAnOdbcIniFile) {
    ScratchDb db(Motor::SQLite);
    QTemporaryDir dir;
    QFile ini(dir.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[LOJATESTE]\nDriver=SQLite3\nDatabase=" + db.file() + "\n").toUtf8());
    ini.close();
    QByteArray old = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toUtf8());
    platform::Connection cn;
    cn.open("LOJATESTE");
    EXPECT_EQ(cn.engine(), platform::Engine::SQLite);
    EXPECT_EQ(cn.scalar("SELECT IdConf FROM ConfigBase").toInt(), 1);
    cn.close();
    cn.open("DSN=LOJATESTE;UID=x");
    EXPECT_TRUE(cn.isOpen());
    cn.close();
    EXPECT_THROW(cn.open("LOJAERRADA"), Failure);
    qputenv("ODBCINI", old);
}

// A string whose items the drivers would read otherwise than the program is refused before it
// reaches them: a second DATABASE (psqlODBC would take it, the program's routines the first), a
// second DRIVER (the driver manager takes the last: here the SQLite driver, which would create
// the file), a value with ";" for the SQLite driver (it reads no braces).
TEST_P(Layer, AStringTheDriversWouldReadOtherwiseIsRefused) {
    db->createSibling(isPg() ? QStringLiteral("outra_%1").arg(db->dbName()) : QStringLiteral("outra.db"));
    const QString outra = isPg() ? QStringLiteral("outra_%1").arg(db->dbName()) : db->folder() + "/outra.db";
    const QString semFicheiro = db->folder() + "/criado.db";
    const QString existe = db->folder() + "/existe.db";
    QFile(existe).open(QIODevice::WriteOnly);
    const QString pg = isPg() ? db->connectString() : QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1");
    struct Caso {
        QString ligacao, motivo;
    };
    const Caso casos[] = {
        {db->connectString() + ";DATABASE=" + outra, "DATABASE"},
        {db->connectString() + ";database=" + outra, "mais de uma vez"},
        {"DRIVER=SQLite3;" + pg + ";DATABASE=" + semFicheiro, "DRIVER"},
        {pg + ";DRIVER=SQLite3;DATABASE=" + semFicheiro, "DRIVER"},
        {"DRIVER=SQLite3;DATABASE=" + existe + ";JournalMode={x;DATABASE=" + semFicheiro + "}", "SQLite"},
        {"DRIVER=SQLite3;DBQ=" + semFicheiro + ";DATABASE=" + existe, "DBQ"},
    };
    for (const Caso& c : casos) {
        platform::Connection outro;
        try {
            outro.open(c.ligacao);
            ADD_FAILURE() << c.ligacao.toStdString();
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number, platform::ErrDbConnection);
            EXPECT_TRUE(f.Description.contains(c.motivo)) << f.Description.toStdString();
        }
        EXPECT_FALSE(outro.isOpen());
    }
    EXPECT_FALSE(QFile::exists(semFicheiro));
    EXPECT_FALSE(QFile::exists("criado.db"));

    // A braced password with ";" and "=" reaches psqlODBC whole and leaves the database alone.
    if (isPg()) {
        platform::Connection c;
        c.open(db->connectString() + ";PWD={p;DATABASE=" + outra + "}");
        EXPECT_EQ(c.scalar("SELECT current_database()").toString(), db->dbName());
    }
}

// Data sources of odbc.ini that name the SQLite driver: resolved before opening, so that no
// file is created and no empty temporary database is opened in place of the company's.
TEST(LayerOpen, ASqliteDataSourceWithoutItsFileIsNotOpened) {
    ScratchDb db(Motor::SQLite);
    QTemporaryDir dir;
    const QString falta = dir.filePath("falta.db");
    const QString biblioteca = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
    QFile ini(dir.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[VELSEMBASE]\nDriver=SQLite3\n"
                             "[VELSEMFICHEIRO]\nDriver=SQLite3\nDatabase=%1\n"
                             "[VELBIBLIOTECA]\nDriver=%2\nDatabase=%1\n"
                             "[VELCRIAR]\nDriver=SQLite3\nDatabase=%1\nNoCreat=0\n"
                             "[VELBOA]\nDriver=SQLite3\nDatabase=%3\n")
                  .arg(falta, biblioteca, db.file())
                  .toUtf8());
    ini.close();
    const QByteArray antes = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toUtf8());
    const QString casos[] = {
        "VELSEMBASE", "DSN=VELSEMBASE", "VELSEMFICHEIRO", "DSN=VELSEMFICHEIRO;UID=u", "VELCRIAR",
        "DSN=VELBOA;DATABASE=" + falta,
        // The driver manager takes the first of DSN and DRIVER: a SQLite DSN first is a SQLite string.
        "DSN=VELSEMFICHEIRO;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1",
    };
    for (const QString& s : casos) {
        platform::Connection cn;
        EXPECT_THROW(cn.open(s), Failure) << s.toStdString();
        EXPECT_FALSE(cn.isOpen());
    }
    if (QFile::exists(biblioteca)) {
        platform::Connection cn;
        EXPECT_THROW(cn.open("VELBIBLIOTECA"), Failure);
    }
    EXPECT_FALSE(QFile::exists(falta));
    EXPECT_EQ(platform::engineOfConnectString("VELSEMFICHEIRO"), platform::Engine::SQLite);
    EXPECT_EQ(platform::engineOfConnectString("DSN=VELBOA;UID=x"), platform::Engine::SQLite);
    EXPECT_EQ(platform::engineOfConnectString("DSN=NAOEXISTE"), platform::Engine::Unknown);

    // A data source whose file exists opens; one whose file is missing is created only on request.
    platform::Connection cn;
    cn.open("VELBOA");
    EXPECT_TRUE(cn.tableExists("Users"));
    cn.close();
    cn.open("VELSEMFICHEIRO", 0, 0, true);
    cn.close();
    EXPECT_TRUE(QFile::exists(falta));
    qputenv("ODBCINI", antes);
}

TEST(ConnectString, Normalised) {
    EXPECT_EQ(platform::normaliseConnectString("MEUDSN", false, 0), "MEUDSN");
    EXPECT_EQ(platform::normaliseConnectString("UID=a;DSN=X", false, 0), "X;UID=a");
    EXPECT_EQ(platform::normaliseConnectString("DRIVER=SQLite3;DBQ=/a/b.db", false, 5),
              "DRIVER=SQLite3;DATABASE=/a/b.db;NoCreat=1;Timeout=2500");
    EXPECT_EQ(platform::connectStringItem("DRIVER={PostgreSQL Unicode};SERVER=h;PWD={a;b}", "pwd"), "a;b");
}

TEST(ConnectString, ThePostgreSQLDriverKeepsNoLogUnlessAsked) {
    using platform::connectStringItem;
    using platform::normaliseConnectString;
    const QString pg = "DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d";
    const QString s = normaliseConnectString(pg, false, 0);
    EXPECT_EQ(connectStringItem(s, "CommLog"), "0") << s.toStdString();
    EXPECT_EQ(connectStringItem(s, "Debug"), "0") << s.toStdString();
    EXPECT_EQ(connectStringItem(s, "DATABASE"), "d");
    // The string's own choice stands, by the item's name in any case or by its short form.
    const QString pedido = normaliseConnectString(pg + ";commlog=1;B2=1", false, 0);
    EXPECT_EQ(connectStringItem(pedido, "CommLog"), "1") << pedido.toStdString();
    EXPECT_EQ(connectStringItem(pedido, "Debug"), "") << pedido.toStdString();
    EXPECT_EQ(connectStringItem(pedido, "B2"), "1");
    const QString curto = normaliseConnectString(pg + ";B3=1", false, 0);
    EXPECT_EQ(connectStringItem(curto, "CommLog"), "") << curto.toStdString();
    EXPECT_EQ(connectStringItem(curto, "Debug"), "0");
    // Other drivers are given nothing of the kind.
    const QString sqlite = normaliseConnectString("DRIVER=SQLite3;DATABASE=/a.db", false, 0);
    EXPECT_EQ(connectStringItem(sqlite, "CommLog"), "");
    EXPECT_EQ(connectStringItem(sqlite, "Debug"), "");
}

TEST_P(Layer, ColumnMetadataFromTheCatalogue) {
    const auto cols = cn.columns("InfoBase");
    ASSERT_EQ(cols.size(), 10u);
    EXPECT_EQ(cols[0].name.toLower(), "idst");
    EXPECT_TRUE(cols[0].identity);
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[0].type, "integer");
    EXPECT_EQ(cols[6].name.toLower(), "descst");
    EXPECT_EQ(cols[6].type, "varchar");
    EXPECT_EQ(cols[6].size, 50);
    EXPECT_FALSE(cols[6].identity);
    EXPECT_EQ(cols[8].type, "numeric");
    EXPECT_EQ(cols[8].size, 19);
    EXPECT_EQ(cols[8].scale, 4);
    EXPECT_TRUE(cols[8].nullable);
    EXPECT_TRUE(cn.columns("Ninguem").empty());
    EXPECT_THROW(cn.columns("Users; DROP TABLE Users"), Failure);
}

// While a cache of the connection lives, each table's columns are read once: a column added
// meanwhile is seen through another connection and after the cache; a table not found is not
// kept, and once made it is seen.
TEST_P(Layer, AColumnCacheReadsEachTablesColumnsOnce) {
    {
        const platform::ColumnCache cache(cn);
        ASSERT_EQ(cn.columns("InfoBase").size(), 10u);
        cn.execute("ALTER TABLE InfoBase ADD COLUMN Extra INTEGER");
        EXPECT_EQ(cn.columns("infobase").size(), 10u);
        if (isPg()) {  // one connection at a time to a file here
            platform::Connection outra;
            outra.open(cn.connectString());
            EXPECT_EQ(outra.columns("InfoBase").size(), 11u);
        }
        EXPECT_TRUE(cn.columns("Nova").empty());
        cn.execute("CREATE TABLE Nova (IdNova INTEGER)");
        EXPECT_EQ(cn.columns("Nova").size(), 1u);
    }
    EXPECT_EQ(cn.columns("InfoBase").size(), 11u);
}

TEST_P(Layer, InsertRowsInBatchesWithBoundValues) {
    std::vector<QVariantList> rows;
    for (int i = 0; i < 1234; ++i)
        rows.push_back({QStringLiteral("u%1").arg(i), QStringLiteral("O'Neil %1").arg(i), QVariant(), 12.5 + i});
    EXPECT_EQ(cn.insertRows("Users", {"CodUsr", "NomeUsr", "EmailUsr", "MarginLeft"}, rows), 1234);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 1234);
    EXPECT_EQ(cn.scalar("SELECT NomeUsr FROM Users WHERE CodUsr = 'U7'").toString(), "O'Neil 7");
    EXPECT_TRUE(cn.selectOne("SELECT EmailUsr FROM Users WHERE CodUsr = 'u7'")->isNull("EmailUsr"));
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'u1000'").toDouble(), 1012.5);
    // A failing batch inside a transaction leaves nothing of it behind after the rollback.
    cn.begin();
    EXPECT_THROW(cn.insertRows("Users", {"CodUsr"}, {{QStringLiteral("novo")}, {QStringLiteral("u1")}}), Failure);
    cn.rollback();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 1234);
    EXPECT_THROW(cn.insertRows("Users", {"CodUsr", "x y"}, {}), Failure);
    EXPECT_THROW(cn.insertRows("Users", {"CodUsr"}, {{1, 2}}), Failure);
}

// Rows inserted in bulk hold what the same values bound one by one to an INSERT hold, whatever
// their kind: texts with quotes, backslashes, line breaks and accents, exact and binary
// numbers, dates, times, flags and NULLs; a value the column refuses fails both ways.
TEST_P(Layer, InsertRowsStoreEachValueAsABoundValueWould) {
    const QString definicao = QStringLiteral("(Texto VARCHAR(60), Valor NUMERIC(19,4), Inteiro INTEGER, Data DATE, Momento TIMESTAMP)");
    cn.execute(QStringLiteral("CREATE TABLE EmBruto ") + definicao);
    cn.execute(QStringLiteral("CREATE TABLE UmAUm ") + definicao);
    const QStringList colunas = {"Texto", "Valor", "Inteiro", "Data", "Momento"};
    const std::vector<QVariantList> casos = {
        {QStringLiteral("O'Neil \"aspas\" \\ barra\nlinha\ttab ção €{}[],:"), QStringLiteral("12.3456"), 7, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678))},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral(""), 0.1, 2147483647, QDate(1900, 1, 1), QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59))},
        {QStringLiteral("?"), 1.0 / 3.0, -42LL, QDate(2024, 12, 31), QDate(2024, 6, 1)},
        {QStringLiteral("\x01\x1f fim"), QStringLiteral("1.23456"), true, QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04 05:06:07")},
        {QStringLiteral("  espaços  "), 922337203685.4775, QStringLiteral(" 12 "), QVariant(), QVariant()},
    };
    EXPECT_EQ(cn.insertRows("EmBruto", colunas, casos), static_cast<long long>(casos.size()));
    for (const QVariantList& c : casos) cn.execute("INSERT INTO UmAUm (Texto, Valor, Inteiro, Data, Momento) VALUES (?, ?, ?, ?, ?)", c);
    const QString leitura = QStringLiteral("SELECT Texto, CAST(Valor AS VARCHAR(40)), Inteiro, CAST(Data AS VARCHAR(40)), "
                                           "CAST(Momento AS VARCHAR(40)) FROM %1 ORDER BY Inteiro, Texto, Valor");
    const auto emBruto = cn.select(leitura.arg("EmBruto"));
    const auto umAUm = cn.select(leitura.arg("UmAUm"));
    ASSERT_EQ(emBruto.size(), casos.size());
    ASSERT_EQ(umAUm.size(), casos.size());
    for (size_t i = 0; i < casos.size(); ++i)
        for (int j = 0; j < colunas.size(); ++j)
            EXPECT_EQ(emBruto[i].value(j).toString(), umAUm[i].value(j).toString()) << "linha " << i << ", coluna " << colunas[j].toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto WHERE Texto LIKE 'O''Neil \"aspas\"%'"), 1);

    // What the column refuses.
    const std::vector<QVariantList> recusados = {
        {QString(61, 'x'), QVariant(), QVariant(), QVariant(), QVariant()},
        {QVariant(), QVariant(), QStringLiteral("abc"), QVariant(), QVariant()},
    };
    if (isPg()) {
        for (const QVariantList& r : recusados) {
            EXPECT_THROW(cn.execute("INSERT INTO UmAUm (Texto, Valor, Inteiro, Data, Momento) VALUES (?, ?, ?, ?, ?)", r), Failure);
            EXPECT_THROW(cn.insertRows("EmBruto", colunas, {r}), Failure);
        }
        EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), static_cast<long long>(casos.size()));
    }
}

// Wide rows: a batch of many columns is split so no one statement carries more parameters than
// the engine and its client take (PostgreSQL's client dropped the connection at 30,000).
TEST_P(Layer, InsertRowsOfManyColumns) {
    QStringList colunas, definicoes;
    for (int c = 1; c <= 60; ++c) {
        colunas << QStringLiteral("C%1").arg(c);
        definicoes << QStringLiteral("C%1 INTEGER").arg(c);
    }
    cn.execute(QStringLiteral("CREATE TABLE Larga (%1)").arg(definicoes.join(QStringLiteral(", "))));
    std::vector<QVariantList> rows;
    for (int i = 0; i < 600; ++i) {
        QVariantList l;
        for (int c = 1; c <= 60; ++c) l << i * 100 + c;
        rows.push_back(l);
    }
    EXPECT_EQ(cn.insertRows("Larga", colunas, rows), 600);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Larga").toInt(), 600);
    EXPECT_EQ(cn.scalar("SELECT SUM(C60) FROM Larga").toLongLong(), 600LL * 60 + 100LL * (599 * 600 / 2));
}

// Rows inserted into a SQLite file by a connection holding no transaction go whole or not at all:
// a refused last row leaves none of the rows before it, whatever number of statements they took.
TEST(LayerSqlite, RowsInsertedOutsideATransactionGoWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString ficheiro = dir.filePath("linhas.db");
    {
        QFile vazio(ficheiro);
        ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    }
    platform::Connection cn;
    cn.open("DRIVER=SQLite3;DATABASE=" + ficheiro, 10, 10);
    QStringList colunas, definicoes;
    for (int c = 1; c <= 60; ++c) {
        colunas << QStringLiteral("C%1").arg(c);
        definicoes << QStringLiteral("C%1 INTEGER").arg(c);
    }
    cn.execute(QStringLiteral("CREATE TABLE Larga (%1, UNIQUE (C1))").arg(definicoes.join(QStringLiteral(", "))));
    const auto linhas = [&](int de, int ate) {
        std::vector<QVariantList> rows;
        for (int i = de; i < ate; ++i) {
            QVariantList l;
            for (int c = 1; c <= 60; ++c) l << i * 100 + c;
            rows.push_back(l);
        }
        return rows;
    };
    ASSERT_EQ(cn.insertRows("Larga", colunas, linhas(0, 300)), 300);
    ASSERT_EQ(cn.scalar("SELECT COUNT(*) FROM Larga").toInt(), 300);

    // 300 new rows and, last, one whose C1 is taken.
    std::vector<QVariantList> recusadas = linhas(300, 600);
    recusadas.push_back(linhas(0, 1).front());
    EXPECT_THROW(cn.insertRows("Larga", colunas, recusadas), Failure);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Larga").toInt(), 300);
    EXPECT_FALSE(cn.inTransaction());
    // The connection writes on afterwards.
    EXPECT_EQ(cn.insertRows("Larga", colunas, linhas(300, 301)), 1);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Larga").toInt(), 301);
}
