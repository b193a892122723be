// Scoped transactions on both engines: rolled back unless committed, savepoints when nested.
#include "common/TestDb.h"
#include "platform/Transaction.h"

#include <stdexcept>

using namespace testsupport;
using platform::Failure;
using platform::Transaction;

class Transacao : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        cn.execute("CREATE TABLE Ensaio (Nome VARCHAR(20) NOT NULL)");
    }
    QStringList nomes(platform::Connection& c) {
        QStringList n;
        for (const platform::Record& r : c.select("SELECT Nome FROM Ensaio ORDER BY Nome")) n << r.text("Nome");
        return n;
    }
    void insere(const char* nome) { cn.execute("INSERT INTO Ensaio (Nome) VALUES (?)", {QString::fromLatin1(nome)}); }
};
VELMORA_LAYER_TEST(Transacao);

TEST_P(Transacao, DestroyedByAnExceptionWritesNothingAndLeavesNoTransaction) {
    try {
        Transaction t(cn);
        EXPECT_FALSE(t.nested());
        EXPECT_TRUE(cn.inTransaction());
        insere("a");
        insere("b");
        throw std::runtime_error("falha a meio");
    } catch (const std::runtime_error&) {
        // The failure the case throws on purpose: what it checks is what the rollback left.
    }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_TRUE(nomes(cn).isEmpty());

    // The connection is back in autocommit and holds no lock: another connection sees the next
    // row at once and can write beside it without waiting.
    insere("depois");
    platform::Connection outra;
    outra.open(db->connectString(), 5, 5);
    EXPECT_EQ(nomes(outra), QStringList{"depois"});
    EXPECT_NO_THROW(outra.execute("INSERT INTO Ensaio (Nome) VALUES ('outra')"));
    if (isPg())
        // This test's database only: other tests run beside it on the same server.
        EXPECT_EQ(outra.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND state LIKE 'idle in transaction%'")
                      .toInt(),
                  0);
}

TEST_P(Transacao, CommitKeepsAndAnEarlyReturnRollsBack) {
    {
        Transaction t(cn);
        insere("mantido");
        t.commit();
        EXPECT_THROW(t.commit(), Failure);  // a finished transaction cannot be committed again
    }
    const auto desiste = [&] {
        Transaction t(cn);
        insere("desistido");
        return;  // no commit
    };
    desiste();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(nomes(cn), QStringList{"mantido"});
}

TEST_P(Transacao, InsideAnotherOneItIsASavepoint) {
    Transaction fora(cn);
    insere("fora");
    {
        Transaction dentro(cn);
        EXPECT_TRUE(dentro.nested());
        insere("desfeito");
    }
    EXPECT_TRUE(cn.inTransaction());
    {
        Transaction dentro(cn);
        insere("guardado");
        dentro.commit();
    }
    // A statement that fails inside a savepoint leaves the outer transaction usable.
    try {
        Transaction dentro(cn);
        insere("tambem desfeito");
        cn.execute("INSERT INTO TabelaQueNaoExiste VALUES (1)");
        dentro.commit();
    } catch (const Failure&) {
        // The statement fails on purpose: what the case checks is the outer transaction after it.
    }
    insere("fim");
    fora.commit();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(nomes(cn), (QStringList{"fim", "fora", "guardado"}));
}

TEST_P(Transacao, TheOuterRollbackUndoesACommittedSavepoint) {
    {
        Transaction fora(cn);
        Transaction dentro(cn);
        insere("dentro");
        dentro.commit();
    }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_TRUE(nomes(cn).isEmpty());
}

TEST_P(Transacao, ACommitTheEngineRefusesLeavesNothingAndRaises) {
    // A check the engine makes only at the commit.
    if (isPg()) {
        cn.execute("CREATE TABLE Adiada (Id INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)");
    } else {
        cn.execute("PRAGMA foreign_keys = ON");
        cn.execute("CREATE TABLE Pai (Id INTEGER PRIMARY KEY)");
        cn.execute("CREATE TABLE Adiada (Id INTEGER REFERENCES Pai (Id) DEFERRABLE INITIALLY DEFERRED)");
    }
    Transaction t(cn);
    insere("perdido");
    cn.execute("INSERT INTO Adiada (Id) VALUES (1)");
    if (isPg()) cn.execute("INSERT INTO Adiada (Id) VALUES (1)");
    EXPECT_THROW(t.commit(), Failure);
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_TRUE(nomes(cn).isEmpty());
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Adiada").toInt(), 0);
}
