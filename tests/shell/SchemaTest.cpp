// The schema registry: a fresh company database on each engine, defaults, indexes and the
// columns added at run time.
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "shell/Schema.h"

using namespace testsupport;

// Runs the schema registry against scratch databases on each engine the test parameter supplies,
// and checks name lookups that need no database. The fresh-company test opens its own connection
// and lets the schema code build everything, while the Registo tests use the connection their base
// fixture provides and create extra tables from descriptions declared in place. Results are read
// back with plain SQL, so what counts is what the engine stored and enforces.
class FreshCompany : public ::testing::TestWithParam<Motor> {};
VELMORA_DB_TEST(FreshCompany);

TEST_P(FreshCompany, EveryTableIsCreatedWithItsRows) {
    ScratchDb db(GetParam(), true);
    platform::Connection cn;
    cn.open(db.connectString());
    schema::createCompanyDatabase(cn);
    for (const schema::Table& t : schema::companyTables()) {
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_TRUE(cn.tableExists(t.name));
        // Compares the number of columns only; their names and types are not looked at here.
        EXPECT_EQ(cn.columnNames(t.name).size(), t.columns.size());
    }
    // Nothing here inserts a row, so both values must come from the rows that creation itself
    // writes.
    EXPECT_EQ(cn.scalar("SELECT IdConf FROM ConfigBase").toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT MoedaBaseEmpresa FROM Empresa").toInt(), 2);
}

TEST(SchemaRegistry, TablesAndColumnsAreFoundByNameInAnyCase) {
    ASSERT_NE(schema::findTable("users"), nullptr);
    EXPECT_EQ(schema::column("USERS", "permissoes").size, 1000);
    EXPECT_EQ(schema::column("ConfigBase", "IdConf").primaryKey, true);
    EXPECT_THROW(schema::column("Users", "NaoExiste"), platform::Failure);
    EXPECT_THROW(schema::column("NaoExiste", "Id"), platform::Failure);
    // The name Users is already taken in the registry, so registering it again raises, whatever
    // its columns.
    EXPECT_THROW(schema::registerTable({"Users", {{"CodUsr", schema::Type::Text}}}), platform::Failure);
}

class Registo : public DbTest {};
VELMORA_DB_TEST(Registo);

TEST_P(Registo, DefaultsAndIndexesAreWrittenOnEachEngine) {
    // After a column's type come its size, whether it may be NULL and, last, its default as SQL
    // text: "''" therefore means an empty string, not two quote characters.
    const schema::Table t{"Ensaio",
                          {{"Id", schema::Type::Identity},
                           {"Codigo", schema::Type::Text, 10, false},
                           {"Estado", schema::Type::SmallInt, 0, false, false, "0"},
                           {"Nota", schema::Type::Varchar, 20, true, false, "''"},
                           {"Valor", schema::Type::Money}},
                          {},
                          {{"Ensaio_Codigo", {"Codigo"}, true}, {"Ensaio_Estado", {"Estado", "Valor"}}}};
    schema::createTable(cn, t);
    // Leaves out Estado and Nota so that their defaults fill them in, and Id so that the engine
    // numbers the row.
    cn.execute("INSERT INTO Ensaio (Codigo, Valor) VALUES ('A1', 2.5)");
    auto r = cn.selectOne("SELECT Estado, Nota FROM Ensaio");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("Estado"), "0");
    // Tested apart from the text, since the default has to be stored as an empty string and not as
    // NULL.
    EXPECT_FALSE(r->isNull("Nota"));
    EXPECT_EQ(r->text("Nota"), "");
    // The unique index refuses the same code in any case (the text compares without case).
    EXPECT_THROW(cn.execute("INSERT INTO Ensaio (Codigo) VALUES ('a1')"), platform::Failure);
    EXPECT_NO_THROW(cn.execute("INSERT INTO Ensaio (Codigo) VALUES ('A2')"));
    EXPECT_THROW(cn.execute("INSERT INTO Ensaio (Valor) VALUES (1)"), platform::Failure);  // Codigo NOT NULL

    // PostgreSQL folds unquoted names to lower case in its catalogue; SQLite keeps the spelling
    // used at creation.
    const QString indices = isPg() ? "SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'ensaio' AND indexname IN "
                                     "('ensaio_codigo', 'ensaio_estado')"
                                   : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                     "('Ensaio_Codigo', 'Ensaio_Estado')";
    EXPECT_EQ(cn.scalar(indices).toInt(), 2);
}

TEST_P(Registo, AKeyOverTwoColumnsRefusesTheSamePairOnly) {
    // The last list is the key over both columns: after (1, 2), the pairs (2, 1) and (1, 3) are
    // new, and only a second (1, 2) is refused.
    const schema::Table t{"Ensaio2",
                          {{"IdA", schema::Type::Integer, 0, false}, {"IdB", schema::Type::Integer, 0, false},
                           {"Qt", schema::Type::Money}},
                          {},
                          {},
                          {"IdA", "IdB"}};
    schema::createTable(cn, t);
    cn.execute("INSERT INTO Ensaio2 (IdA, IdB) VALUES (1, 2)");
    EXPECT_NO_THROW(cn.execute("INSERT INTO Ensaio2 (IdA, IdB) VALUES (2, 1)"));
    EXPECT_NO_THROW(cn.execute("INSERT INTO Ensaio2 (IdA, IdB) VALUES (1, 3)"));
    EXPECT_THROW(cn.execute("INSERT INTO Ensaio2 (IdA, IdB) VALUES (1, 2)"), platform::Failure);
}

TEST_P(Registo, AColumnAnotherProgramAddedCountsAsAdded) {
    // The column is dropped first so that there is something to add: true means this call added
    // it, false that it was already there.
    cn.execute("ALTER TABLE Users DROP COLUMN MarginTop");
    EXPECT_TRUE(schema::addColumn(cn, "Users", "MarginTop"));
    EXPECT_FALSE(schema::addColumn(cn, "Users", "MarginTop"));
    // Inside a transaction the refused statement leaves it usable.
    platform::Transaction t(cn);
    // An error left unhandled would put the PostgreSQL transaction in a failed state, and the
    // insert and commit below would fail with it.
    EXPECT_FALSE(schema::addColumn(cn, "Users", "MarginTop"));
    cn.execute("INSERT INTO Users (CodUsr, MarginTop) VALUES ('X', 1)");
    t.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 1);
    EXPECT_THROW(schema::addColumn(cn, "Users", "ColunaNaoRegistada"), platform::Failure);
}
