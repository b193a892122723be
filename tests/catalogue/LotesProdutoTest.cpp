// The editions of a periodical product as the batch dialog writes them: two counters writing the
// same edition at once each take back the row they wrote.
#include "catalogue/LotesProduto.h"
#include "common/Catalogo.h"
#include "common/TestDb.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

namespace lotes = catalogue::LotesProduto;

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

TEST_P(LotesProdutoTest, TwoCountersCreatingTheSameEditionAtOnceEachReadBackTheirOwn) {
    // Counter B's insert, once it holds its id, waits for counter A: A finds no edition 041 (B's is
    // not committed), writes its own, with a later id, and commits before B reads its id back.
    cn.execute(QStringLiteral(
        "CREATE FUNCTION espera_balcao_a() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('velmora.balcao', true) = 'B' THEN PERFORM pg_advisory_xact_lock(4242); END IF; "
        "RETURN NEW; END $$"));
    cn.execute(QStringLiteral("CREATE TRIGGER espera_balcao_a AFTER INSERT ON ProdutoLote FOR EACH ROW "
                              "EXECUTE FUNCTION espera_balcao_a()"));
    cn.scalar(QStringLiteral("SELECT pg_advisory_lock(4242)"));

    // B buys edition 041 from supplier 7; A sells it (no supplier).
    std::promise<lotes::ResultadoRegisto> deB;
    std::thread balcaoB([&] {
        try {
            platform::Connection b;
            b.open(db->connectString());
            b.execute(QStringLiteral("SET velmora.balcao = 'B'"));
            deB.set_value(lotes::RegistaLote(b, pedido(true)));
        } catch (...) {
            deB.set_exception(std::current_exception());
        }
    });
    const bool bEspera = testsupport::esperaBloqueio(cn);
    const lotes::ResultadoRegisto a = lotes::RegistaLote(cn, pedido(false));
    cn.scalar(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    const lotes::ResultadoRegisto b = deB.get_future().get();
    balcaoB.join();

    ASSERT_TRUE(bEspera);
    ASSERT_EQ(a.Estado, lotes::EstadoRegisto::Criado);
    ASSERT_EQ(b.Estado, lotes::EstadoRegisto::Criado);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = '041'")).toInt(), 2);
    EXPECT_GT(a.IdLote, b.IdLote);
    // Each id is the row its counter wrote: the purchase's names the supplier.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdEntidade FROM ProdutoLote WHERE IdLote = ?"), {b.IdLote}).toInt(), 7);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdEntidade FROM ProdutoLote WHERE IdLote = ?"), {a.IdLote}).toInt(), 0);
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
