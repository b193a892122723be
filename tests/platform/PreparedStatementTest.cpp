// Statements prepared once and run many times: values bound, faulty texts refused when prepared,
// the caller's transaction left usable, a closed connection told apart.
#include "common/TestDb.h"
#include "platform/PreparedStatement.h"
#include "platform/Transaction.h"

using namespace testsupport;
using platform::Failure;

class Prepared : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('ANA', 'Ana'), ('RUI', 'Rui'), ('EVA', 'Eva')");
    }
};
VELMORA_DB_TEST(Prepared);

TEST_P(Prepared, RunsAgainWithNewValuesAndReadsAtMostTheRowsAsked) {
    platform::PreparedStatement st;
    st.prepare(cn, "SELECT NomeUsr FROM Users WHERE CodUsr = ? OR CodUsr = ? ORDER BY NomeUsr");
    ASSERT_TRUE(st.isPrepared());
    auto rows = st.select({QStringLiteral("ANA"), QStringLiteral("RUI")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("NomeUsr"), "Ana");
    EXPECT_EQ(rows[1].text("NomeUsr"), "Rui");
    EXPECT_EQ(st.select({QStringLiteral("EVA"), QStringLiteral("RUI")}, 1).size(), 1u);
    rows = st.select({QStringLiteral("EVA"), QStringLiteral("EVA")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NomeUsr"), "Eva");
    // A value is compared, never read as SQL.
    EXPECT_TRUE(st.select({QStringLiteral("X' OR '1'='1"), QStringLiteral("A'; DELETE FROM Users; --")}).empty());
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 3);
}

// On the server a text is checked when it is prepared (the file engine checks it when it runs).
class PreparedPg : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('ANA', 'Ana'), ('RUI', 'Rui'), ('EVA', 'Eva')");
    }
};
VELMORA_PG_TEST(PreparedPg);

TEST_P(PreparedPg, AFaultyTextFailsWhenPrepared) {
    platform::PreparedStatement st;
    EXPECT_THROW(st.prepare(cn, "SELECT NaoExiste FROM Users WHERE CodUsr = ?"), Failure);
    EXPECT_FALSE(st.isPrepared());
    EXPECT_EQ(st.text(), "SELECT NaoExiste FROM Users WHERE CodUsr = ?");
    EXPECT_THROW(st.select({QStringLiteral("ANA")}), Failure);
}

TEST_P(PreparedPg, ARefusedTextLeavesTheCallersTransactionUsable) {
    platform::Transaction tr(cn);
    cn.execute("INSERT INTO Users (CodUsr, NomeUsr) VALUES ('LIA', 'Lia')");
    platform::PreparedStatement st;
    EXPECT_THROW(st.prepare(cn, "SELECT (1/ FROM Users"), Failure);
    st.prepare(cn, "SELECT NomeUsr FROM Users WHERE CodUsr = ?");
    ASSERT_EQ(st.select({QStringLiteral("LIA")}).size(), 1u);
    tr.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users").toInt(), 4);
}

// (A file engine's connection cannot be closed while a statement of it is prepared: clear it first.)
TEST_P(PreparedPg, AClosedConnectionUnpreparesIt) {
    platform::PreparedStatement st;
    st.prepare(cn, "SELECT NomeUsr FROM Users WHERE CodUsr = ?");
    ASSERT_EQ(st.select({QStringLiteral("ANA")}).size(), 1u);
    const QString ligacao = cn.connectString();
    cn.close();
    EXPECT_FALSE(st.isPrepared());
    cn.open(ligacao);
    EXPECT_FALSE(st.isPrepared());
    EXPECT_THROW(st.select({QStringLiteral("ANA")}), Failure);
    st.prepare(cn, st.text());
    EXPECT_EQ(st.select({QStringLiteral("ANA")}).size(), 1u);
}
