// Warehouse cards on PostgreSQL: the card a posting makes on demand, and the transfer of stock
// between two warehouses with its undo.
#include "common/FichasStock.h"
#include "common/TestDb.h"
#include "doctypes/LeitorRegisto.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

Money M(const char* v) { return Money::parse(QString::fromLatin1(v)); }

// The record with the warehouse routines opened to the tests.
class Armazens : public clsMoveStock {
public:
    using clsMoveStock::GarantirArmProd;
    using clsMoveStock::GarantirArmProdDestino;
};

class CartoesArmazem : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("CAIXA-9");
        p.QtStockProduto = M("20");
        produto = gravaProduto(cn, p);
    }

    void carrega(Armazens& r, int armazem, int destino = 0) {
        r.setAdoST(&cn);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("CAIXA-9");
        r.ArmazemID = armazem;
        r.Entidade = destino;
    }

    std::vector<platform::Record> cartoes() {
        return cn.select(QStringLiteral("SELECT * FROM ArmProd ORDER BY IdArmazem, IdProduto"));
    }
    std::optional<platform::Record> cartao(int armazem) {
        return cn.selectOne(
            QStringLiteral("SELECT * FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(produto).arg(armazem));
    }

    int produto = 0;
};
VELMORA_PG_TEST(CartoesArmazem);

// Every column of a row, as text, to compare a row before and after.
QStringList valores(const platform::Record& r) {
    QStringList v;
    for (int i = 0; i < r.count(); ++i) v << r.value(i).toString();
    return v;
}

}  // namespace

TEST_P(CartoesArmazem, ALineWithoutWarehouseOrBatchTouchesNoCardAndMovesOnlyTheProduct) {
    Armazens r;
    carrega(r, 0);
    r.FazMovArmazem = true;
    ASSERT_TRUE(r.GarantirArmProd());
    EXPECT_FALSE(r.FazMovArmazem);
    EXPECT_TRUE(cartoes().empty());

    // Without a connection the early answer still needs none.
    Armazens semLigacao;
    semLigacao.OpLotes = -1;
    EXPECT_TRUE(semLigacao.GarantirArmProd());
}

TEST_P(CartoesArmazem, AMissingCardIsMadeWithItsKeyAndZeroesEvenForWarehouseZeroWithABatch) {
    Armazens r;
    carrega(r, 0);
    r.OpLotes = 1;
    ASSERT_TRUE(r.GarantirArmProd());
    EXPECT_TRUE(r.FazMovArmazem);
    const auto c = cartao(0);
    ASSERT_TRUE(c.has_value());
    const doctypes::LeitorRegisto l(*c);
    EXPECT_EQ(l.Texto("ControloUser"), "SYS");
    EXPECT_EQ(l.DataTexto("Registo"), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(l.DataTexto("ControloData"), QDate::currentDate().toString(Qt::ISODate));
    for (const char* col : {"QtStockProduto", "QtExtProduto", "AcQtOutProduto", "ValAcInProduto", "PUOutProduto"})
        EXPECT_EQ(l.Valor(QString::fromLatin1(col)), Money()) << col;
    EXPECT_EQ(cartoes().size(), 1u);
}

TEST_P(CartoesArmazem, AnExistingCardIsLeftAsItWas) {
    ArmProdTeste a;
    a.IdArmazem = 3;
    a.IdProduto = produto;
    a.QtStockProduto = M("8");
    gravaArmProd(cn, a);
    cn.execute("UPDATE ArmProd SET ControloUser = 'RUI', Registo = '2023-05-01', ControloData = '2023-06-01'");
    const auto antes = valores(*cartao(3));

    Armazens r;
    carrega(r, 3);
    ASSERT_TRUE(r.GarantirArmProd());
    EXPECT_TRUE(r.FazMovArmazem);
    ASSERT_EQ(cartoes().size(), 1u);
    EXPECT_EQ(valores(*cartao(3)), antes);
}

TEST_P(CartoesArmazem, TheDestinationCardIsMadeWithoutDecidingWhetherCardsMove) {
    Armazens r;
    carrega(r, 1, 2);
    r.FazMovArmazem = false;
    EXPECT_TRUE(r.GarantirArmProdDestino());
    EXPECT_FALSE(r.FazMovArmazem);
    ASSERT_TRUE(cartao(2).has_value());
    EXPECT_FALSE(cartao(1).has_value());

    // A second call finds it; no destination, no card.
    EXPECT_TRUE(r.GarantirArmProdDestino());
    Armazens semDestino;
    carrega(semDestino, 1, 0);
    EXPECT_TRUE(semDestino.GarantirArmProdDestino());
    EXPECT_EQ(cartoes().size(), 1u);
}

TEST_P(CartoesArmazem, DatabaseFailuresAreRecordedWithEachRoutinesNumber) {
    cn.execute("DROP TABLE ArmProd");
    Armazens r;
    carrega(r, 1, 2);
    EXPECT_FALSE(r.GarantirArmProd());
    EXPECT_EQ(r.Erro, 1101);
    EXPECT_TRUE(r.CancelarTudo);
    EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("1101")));

    Armazens d;
    carrega(d, 1, 2);
    EXPECT_FALSE(d.GarantirArmProdDestino());
    EXPECT_EQ(d.Erro, 1102);
    EXPECT_TRUE(d.CancelarTudo);
}
