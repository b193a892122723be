// The stock posting of a stored document in a company that keeps stock per warehouse: the
// warehouse cards its lines need are made when missing, whether the lines are written together
// or one by one, and a refused line still reports its own warehouse's shortage.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/PostagemStock.h"
#include "common/TestDb.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int Cliente = 21;
constexpr int Loja = 1;
constexpr int Armazem2 = 2;
constexpr int TipoVenda = 1;
const QDate Data(2024, 3, 15);

class CartoesArmazemDoc : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        LinhaTipoDocumento(TipoVenda, QStringLiteral("FT")).com(QStringLiteral("TipoMovDoc"), 1).grava(cn);
        movimentaStock(venda, 10);
    }

    // A product with `stock` units in the shop's warehouse (no card there when null) and
    // `outro` in the second warehouse (no card there when null).
    int produto(const char* ref, bool negativo, const char* stock, const char* outro = nullptr) {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        p.StockNegativo = negativo;
        p.QtStockProduto = M(stock ? stock : "0") + M(outro ? outro : "0");
        const int id = gravaProduto(cn, p);
        if (stock) gravaArmProd(cn, {.IdArmazem = Loja, .IdProduto = id, .QtStockProduto = M(stock)});
        if (outro) gravaArmProd(cn, {.IdArmazem = Armazem2, .IdProduto = id, .QtStockProduto = M(outro)});
        return id;
    }

    // A sale to the customer of the lines (product, reference, quantity, value) from the shop's
    // warehouse, posted; answers whether the posting went through.
    bool vende(std::initializer_list<std::tuple<int, const char*, const char*, const char*>> linhas) {
        DocumentoTeste d{.IdTipoDoc = TipoVenda, .NumDocumento = ++numero, .TipoDestDocumento = 1, .IdEntidade = Cliente};
        for (const auto& [id, ref, qt, valor] : linhas)
            d.linhas.push_back({.IdProduto = id, .RefProduto = QString::fromLatin1(ref), .Quantidade = M(qt),
                                .Preco = M(valor), .Liquido = M(valor), .IdArmazem = Loja});
        documento = gravaDocumento(cn, d);
        r = std::make_unique<clsMoveStock>();
        r->setAdoST(&cn);
        return r->ActualizarStockDoc(documento, venda, proc, 1, Data);
    }

    bool temCartao(int produto, int armazem) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2")
                             .arg(produto)
                             .arg(armazem))
                   .toInt() == 1;
    }
    Money cartao(const char* coluna, int produto, int armazem = 0) { return valorCartao(cn, coluna, produto, armazem); }
    // The products of the document's ledger rows, in the order they were written.
    QStringList razao() {
        QStringList l;
        for (const auto& row : cn.select(QStringLiteral("SELECT IdProduto FROM Movimento WHERE IdDocQtMov = %1 ORDER BY IdMov")
                                             .arg(documento)))
            l << row.value(0).toString();
        return l;
    }

    Cls2004Numeracao venda;
    clsProcessa proc;
    std::unique_ptr<clsMoveStock> r;
    int documento = 0;
    int numero = 0;

private:
    DefinicoesPostagemStock definicoes_{true};
};
VELMORA_PG_TEST(CartoesArmazemDoc);

// A sale whose lines are written in one statement, two of them for products never moved in the
// shop's warehouse: their cards are made and every line lands on its own card.
TEST_P(CartoesArmazemDoc, LinesWrittenTogetherMakeTheCardsTheyLack) {
    const int a = produto("A", false, "10");
    const int b = produto("B", true, nullptr);
    const int c = produto("C", true, nullptr, "5");
    ASSERT_FALSE(temCartao(b, Loja));
    ASSERT_FALSE(temCartao(c, Loja));

    platform::Transaction tr(cn);
    ASSERT_TRUE(vende({{a, "A", "1", "4.10"}, {b, "B", "2", "6.20"}, {c, "C", "3", "9.30"}})) << qPrintable(r->MsgErro());
    EXPECT_EQ(cartao("QtStockProduto", a, Loja), M("9"));
    EXPECT_EQ(cartao("QtStockProduto", b, Loja), M("-2"));
    EXPECT_EQ(cartao("QtStockProduto", c, Loja), M("-3"));
    EXPECT_EQ(cartao("ValAcVendProduto", b, Loja), M("6.20"));
    EXPECT_EQ(cartao("ValAcVendProduto", c, Loja), M("9.30"));
    // The other warehouse's card is not the shop's.
    EXPECT_EQ(cartao("QtStockProduto", c, Armazem2), M("5"));
    EXPECT_EQ(cartao("QtStockProduto", c), M("2"));
    EXPECT_EQ(razao(), (QStringList{QString::number(a), QString::number(b), QString::number(c)}));

    // Sold again, now that every card is there: each moves once more.
    ASSERT_TRUE(vende({{a, "A", "1", "4.10"}, {b, "B", "1", "3.10"}, {c, "C", "1", "3.10"}})) << qPrintable(r->MsgErro());
    EXPECT_EQ(cartao("QtStockProduto", a, Loja), M("8"));
    EXPECT_EQ(cartao("QtStockProduto", b, Loja), M("-3"));
    EXPECT_EQ(cartao("QtStockProduto", c, Loja), M("-4"));
    EXPECT_EQ(razao(), (QStringList{QString::number(a), QString::number(b), QString::number(c)}));
}

// A line short of stock in the shop's warehouse, beside a line whose card is missing: the sale
// is refused with the short line's own text, whatever the other line's card.
TEST_P(CartoesArmazemDoc, AShortLineBesideAMissingCardKeepsItsOwnRefusal) {
    const int a = produto("A", false, "1");
    const int b = produto("B", true, nullptr);

    platform::Transaction tr(cn);
    EXPECT_FALSE(vende({{b, "B", "2", "6.20"}, {a, "A", "5", "20.50"}}));
    EXPECT_EQ(r->MsgErro(), QStringLiteral("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto [A] não é suficiente."));
    EXPECT_EQ(cartao("QtStockProduto", a, Loja), M("1"));
}

}  // namespace
