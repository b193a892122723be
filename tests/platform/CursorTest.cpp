// Large reads through the forward-only cursor, and bulk inserts into columns with reserved
// names.
#include "common/TestDb.h"
#include "platform/Transaction.h"

using namespace testsupport;
using platform::Connection;
using platform::Failure;
using platform::Record;

namespace {

// On the server through the ODBC driver, and through a direct connection.
class CursorServidor : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        db = std::make_unique<ScratchDb>(GetParam());
        if (GetParam() == Motor::PostgreSQLDirecto) cn.openDirect(db->connectString());
        else cn.open(db->connectString());
        cn.execute("CREATE TABLE Muitas AS SELECT n AS Id, 'linha ' || n AS Texto FROM generate_series(1, 2500) n");
        cn.execute("CREATE TABLE Escritas (Id INTEGER)");
    }
    // The cursors declared on the connection (a statement sent by the protocol's own steps is a
    // portal without a name there too).
    int cursoresAbertos() { return cn.scalar("SELECT COUNT(*) FROM pg_cursors WHERE name <> ''").toInt(); }

    std::unique_ptr<ScratchDb> db;
    Connection cn;
};

// The rows come from a cursor on the server, a page at a time, in order and all of them;
// statements run on the same connection meanwhile are committed as they go.
TEST_P(CursorServidor, ReadsEveryRowFromTheServerWhileTheConnectionWorks) {
    auto c = cn.cursor("SELECT Id, Texto FROM Muitas WHERE Id > ? ORDER BY Id;", {100});
    EXPECT_EQ(c.columnNames(), (QStringList{"id", "texto"}));
    Record r;
    int esperado = 101;
    while (c.next(r)) {
        ASSERT_EQ(r.value("Id").toInt(), esperado);
        EXPECT_EQ(r.text("Texto"), QStringLiteral("linha %1").arg(esperado));
        if (esperado == 101) EXPECT_EQ(cursoresAbertos(), 1);
        if (esperado % 1000 == 0) cn.execute("INSERT INTO Escritas VALUES (?)", {esperado});
        ++esperado;
    }
    EXPECT_EQ(esperado, 2501);
    EXPECT_FALSE(c.next(r));
    EXPECT_EQ(cursoresAbertos(), 0);
    EXPECT_FALSE(cn.inTransaction());
    Connection outra;
    outra.open(db->connectString());
    EXPECT_EQ(outra.scalar("SELECT COUNT(*) FROM Escritas").toInt(), 2);
}

TEST_P(CursorServidor, InsideATransactionLivesWithIt) {
    platform::Transaction tr(cn);
    {
        auto c = cn.cursor("SELECT Id FROM Muitas ORDER BY Id");
        Record r;
        int n = 0;
        while (c.next(r)) ++n;
        EXPECT_EQ(n, 2500);
    }
    cn.execute("INSERT INTO Escritas VALUES (1)");
    tr.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Escritas").toInt(), 1);
}

// A cursor left before its end is closed; one whose transaction ended is left alone, and the
// transaction open then is not disturbed.
TEST_P(CursorServidor, ACursorLeftEarlyIsClosed) {
    {
        auto c = cn.cursor("SELECT Id FROM Muitas");
        Record r;
        ASSERT_TRUE(c.next(r));
    }
    EXPECT_EQ(cursoresAbertos(), 0);

    std::optional<platform::Cursor> c;
    {
        platform::Transaction tr(cn);
        c.emplace(cn.cursor("SELECT Id FROM Muitas"));
        tr.commit();
    }
    platform::Transaction outra(cn);
    cn.execute("INSERT INTO Escritas VALUES (7)");
    c.reset();
    outra.commit();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Escritas").toInt(), 1);
    EXPECT_EQ(cursoresAbertos(), 0);
}

TEST_P(CursorServidor, AQueryTheServerRefusesRaises) {
    EXPECT_THROW(cn.cursor("SELECT NaoHa FROM Muitas"), Failure);
    EXPECT_EQ(cursoresAbertos(), 0);
    auto vazio = cn.cursor("SELECT Id FROM Muitas WHERE Id < 0");
    Record r;
    EXPECT_FALSE(vazio.next(r));
}

INSTANTIATE_TEST_SUITE_P(Motores, CursorServidor, ::testing::Values(Motor::PostgreSQL, Motor::PostgreSQLDirecto), motorName);

class InsercaoReservada : public DbTest {};

// Columns called User or Order are written as the dialect writes them.
TEST_P(InsercaoReservada, InsertRowsQuotesReservedNames) {
    cn.execute("CREATE TABLE Acesso (Id INTEGER, \"user\" VARCHAR(10), \"order\" INTEGER)");
    EXPECT_EQ(cn.insertRows("Acesso", {"Id", "User", "Order"}, {{1, QStringLiteral("ADM"), 3}, {2, QStringLiteral("OPR"), 4}}), 2);
    EXPECT_EQ(cn.scalar("SELECT \"user\" FROM Acesso WHERE \"order\" = 4").toString(), "OPR");
    EXPECT_EQ(platform::sqlName("User"), "\"user\"");
    EXPECT_EQ(platform::sqlName("Utilizador"), "Utilizador");
}

VELMORA_LAYER_TEST(InsercaoReservada);

}  // namespace
