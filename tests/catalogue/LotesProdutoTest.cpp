// The editions of a periodical product as the batch dialog writes them: two counters writing the
// same edition at once make one row and both take it.
#include "catalogue/LotesProduto.h"
#include "common/Catalogo.h"
#include "common/Lotes.h"
#include "common/TestDb.h"

#include <gtest/gtest.h>

#include <QThread>

#include <future>

namespace {

namespace lotes = catalogue::LotesProduto;

// Waits, six seconds at most, until two sessions of this test's database wait for a lock.
bool esperaDoisBloqueios(platform::Connection& cn) {
    for (int i = 0; i < 300; ++i) {
        if (cn.scalar(QStringLiteral("SELECT COUNT(DISTINCT l.pid) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                     "WHERE NOT l.granted AND a.datname = current_database()"))
                .toInt() >= 2)
            return true;
        QThread::msleep(20);
    }
    return false;
}

class LotesProdutoTest : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        testsupport::ProdutoCatalogo jornal;
        jornal.RefProduto = QStringLiteral("DIARIO");
        jornal.DescProduto = QStringLiteral("Diário de Notícias");
        jornal.PapelariaProduto = true;
        produto = testsupport::gravaProdutoCatalogo(cn, jornal);
    }
    lotes::PedidoRegisto pedido(bool compra) const {
        lotes::PedidoRegisto p;
        p.IdProduto = produto;
        p.CodLote = QStringLiteral("041");
        p.DtLote = QDate(2026, 12, 14);
        p.Compra = compra;
        p.IdFornecedor = 7;
        return p;
    }
    int produto = 0;
};
VELMORA_PG_TEST(LotesProdutoTest);

TEST_P(LotesProdutoTest, TwoCountersCreatingTheSameEditionAtOnceMakeOneAndBothHoldIt) {
    // Counter B's insert, once written, waits for the fixture's lock before it commits: counter A
    // asks for edition 041 meanwhile, when B's row is not visible to it yet.
    cn.execute(QStringLiteral(
        "CREATE FUNCTION espera_balcao_a() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('velmora.balcao', true) = 'B' THEN PERFORM pg_advisory_xact_lock(4242); END IF; "
        "RETURN NEW; END $$"));
    cn.execute(QStringLiteral("CREATE TRIGGER espera_balcao_a AFTER INSERT ON ProdutoLote FOR EACH ROW "
                              "EXECUTE FUNCTION espera_balcao_a()"));
    cn.scalar(QStringLiteral("SELECT pg_advisory_lock(4242)"));

    // Each counter on a connection of its own. B buys edition 041 from supplier 7; A sells it.
    const auto balcao = [&](const QString& nome, bool compra) {
        return std::async(std::launch::async, [this, nome, compra] {
            platform::Connection c;
            c.open(db->connectString());
            c.execute(QStringLiteral("SET velmora.balcao = '%1'").arg(nome));
            return lotes::RegistaLote(c, pedido(compra));
        });
    };
    auto deB = balcao(QStringLiteral("B"), true);
    const bool bEspera = testsupport::esperaBloqueio(cn);
    auto deA = balcao(QStringLiteral("A"), false);
    // A must wait for B's edition rather than write one of its own.
    const bool aEspera = esperaDoisBloqueios(cn);
    cn.scalar(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    const lotes::ResultadoRegisto b = deB.get();
    const lotes::ResultadoRegisto a = deA.get();

    ASSERT_TRUE(bEspera);
    EXPECT_TRUE(aEspera);
    EXPECT_EQ(b.Estado, lotes::EstadoRegisto::Criado);
    EXPECT_EQ(a.Estado, lotes::EstadoRegisto::Existente);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = '041'")).toInt(), 1);
    // Both hold the one row, B's purchase, which names its supplier.
    const int id = cn.scalar(QStringLiteral("SELECT IdLote FROM ProdutoLote WHERE CodLote = '041'")).toInt();
    EXPECT_EQ(b.IdLote, id);
    EXPECT_EQ(a.IdLote, id);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdEntidade FROM ProdutoLote WHERE IdLote = ?"), {id}).toInt(), 7);
}

// An older database may hold a code twice, written before its creation was single: the edition
// taken is always the same one, the row of the lowest id, wherever the table holds it.
TEST_P(LotesProdutoTest, ACodeWrittenTwiceIsAlwaysTakenAsTheRowOfItsLowestId) {
    testsupport::LoteTeste l;
    l.CodLote = QStringLiteral("041");
    const int primeiro = testsupport::gravaLote(cn, produto, l);
    const int segundo = testsupport::gravaLote(cn, produto, l);
    // Rewritten in this order, the row of the lowest id is the one the table holds last.
    cn.execute(QStringLiteral("UPDATE ProdutoLote SET IdLote = 1000 WHERE IdLote = ?"), {primeiro});
    cn.execute(QStringLiteral("UPDATE ProdutoLote SET IdLote = 500 WHERE IdLote = ?"), {segundo});
    for (int vez = 0; vez < 2; ++vez) {
        const lotes::ResultadoRegisto r = lotes::RegistaLote(cn, pedido(false));
        EXPECT_EQ(r.Estado, lotes::EstadoRegisto::Existente);
        EXPECT_EQ(r.IdLote, 500);
        EXPECT_EQ(lotes::LoteAberto(cn, produto, QStringLiteral("041")), std::optional<int>(500));
    }
}

TEST_P(LotesProdutoTest, AnOpenEditionIsTakenAndAClosedOneRefused) {
    const lotes::ResultadoRegisto novo = lotes::RegistaLote(cn, pedido(false));
    ASSERT_EQ(novo.Estado, lotes::EstadoRegisto::Criado);
    // A purchase of the same code takes it, restating its return date.
    lotes::PedidoRegisto compra = pedido(true);
    compra.DtValLote = QDate(2026, 12, 21);
    const lotes::ResultadoRegisto outra = lotes::RegistaLote(cn, compra);
    EXPECT_EQ(outra.Estado, lotes::EstadoRegisto::Existente);
    EXPECT_EQ(outra.IdLote, novo.IdLote);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT DtValLote FROM ProdutoLote WHERE IdLote = ?"), {novo.IdLote}).toDate(),
              QDate(2026, 12, 21));
    cn.execute(QStringLiteral("UPDATE ProdutoLote SET CloseLote = 1"));
    EXPECT_EQ(lotes::RegistaLote(cn, pedido(false)).Estado, lotes::EstadoRegisto::Fechado);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProdutoLote")).toInt(), 1);
}

}  // namespace
