// Amounts past the digits of a double through the stock posting of a stored document: a
// purchase, a sale, a customer's return and a transfer between warehouses carry every digit of
// the line's value to the product card, the warehouse cards and the ledger row.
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
constexpr int Fornecedor = 7;
constexpr int Armazem = 1;
constexpr int Destino = 2;
const QDate Data(2024, 3, 15);

// Two values a double cannot hold: read through a double they come back as ...876.5469 and
// ...474.0992.
const char* const Valores[] = {"98765432109876.54", "900719925474.0993"};

class ValoresGrandesStock : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        for (int t : {1, 2, 3, 4}) LinhaTipoDocumento(t, QStringLiteral("T%1").arg(t)).grava(cn);
        movimentaStock(compra, 0);
        movimentaStock(venda, 10);
        movimentaStock(devolucao, 0);
        movimentaStock(transferencia, 4);
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("GRANDE");
        produto = gravaProduto(cn, p);
    }

    // Posts one line of quantity 1 and value `valor` from warehouse 1 in a document of type
    // `tipo` to `entidade` of kind `destino`; answers the document's id.
    int posta(Cls2004Numeracao& tipo, int idTipo, short destino, int entidade, Money valor) {
        LinhaTeste l{.IdProduto = produto, .RefProduto = QStringLiteral("GRANDE"), .Quantidade = M("1"),
                     .Preco = valor, .Liquido = valor, .IdArmazem = Armazem};
        DocumentoTeste d{.IdTipoDoc = idTipo, .NumDocumento = ++numero, .TipoDestDocumento = destino,
                         .IdEntidade = entidade};
        d.linhas = {l};
        const int id = gravaDocumento(cn, d);
        clsMoveStock r;
        r.setAdoST(&cn);
        clsProcessa proc;
        EXPECT_TRUE(r.ActualizarStockDoc(id, tipo, proc, destino, Data)) << qPrintable(r.MsgErro());
        return id;
    }

    Money cartao(const char* coluna, int armazem = 0) { return valorCartao(cn, coluna, produto, armazem); }
    // A ledger column of the row of document `id` (the origin leg for a transfer).
    Money razao(const char* coluna, int id) {
        return Money::parse(cn.scalar(QStringLiteral("SELECT %1 FROM Movimento WHERE IdDocQtMov = %2 AND IdArmazemMov = %3")
                                          .arg(QString::fromLatin1(coluna))
                                          .arg(id)
                                          .arg(Armazem))
                                .toString());
    }

    Cls2004Numeracao compra, venda, devolucao, transferencia;
    int produto = 0;
    int numero = 0;

private:
    DefinicoesPostagemStock definicoes_{true};
};
VELMORA_PG_TEST(ValoresGrandesStock);

TEST_P(ValoresGrandesStock, EveryKindOfLineCarriesEveryDigitToTheCardsAndTheLedger) {
    for (const char* texto : Valores) {
        SCOPED_TRACE(texto);
        platform::Transaction tr(cn);
        const Money v = M(texto);

        // Bought: the value and the unit price on both cards, the average cost from them.
        const int c = posta(compra, 1, 2, Fornecedor, v);
        EXPECT_EQ(valoresCartoes(cn, "ValAcCompProduto", produto, Armazem), std::pair(v, v));
        EXPECT_EQ(valoresCartoes(cn, "PUCProduto", produto, Armazem), std::pair(v, v));
        EXPECT_EQ(cartao("ValAcCompPMC"), v);
        EXPECT_EQ(cartao("PMCProduto"), v);
        EXPECT_EQ(razao("ValInMov", c), v);
        EXPECT_EQ(razao("PvpMov", c), v);

        // Sold: its value, and its cost of sale at that average cost.
        const int s = posta(venda, 2, 1, Cliente, v);
        EXPECT_EQ(valoresCartoes(cn, "ValAcVendProduto", produto, Armazem), std::pair(v, v));
        EXPECT_EQ(valoresCartoes(cn, "PUVProduto", produto, Armazem), std::pair(v, v));
        EXPECT_EQ(cartao("ValAcCVProduto"), v);
        EXPECT_EQ(razao("ValOutMov", s), v);
        EXPECT_EQ(razao("PvpMov", s), v);
        EXPECT_EQ(razao("CustoVendaMov", s), v);

        // Returned by the customer: the sale's value comes off to the last digit.
        const int d = posta(devolucao, 3, 1, Cliente, v);
        EXPECT_EQ(valoresCartoes(cn, "ValAcVendProduto", produto, Armazem), std::pair(Money(), Money()));
        EXPECT_EQ(cartao("ValAcCVProduto"), Money());
        EXPECT_EQ(razao("ValOutMov", d), -v);
        EXPECT_EQ(razao("CustoVendaMov", d), -v);
        EXPECT_EQ(valoresCartoes(cn, "QtStockProduto", produto, Armazem), std::pair(M("1"), M("1")));

        // Moved to the second warehouse: out of the one and into the other at the same value.
        const int t = posta(transferencia, 4, 3, Destino, v);
        EXPECT_EQ(cartao("ValAcOutProduto", Armazem), v);
        EXPECT_EQ(cartao("PUOutProduto", Armazem), v);
        EXPECT_EQ(cartao("ValAcInProduto", Destino), v);
        EXPECT_EQ(cartao("PUInProduto", Destino), v);
        EXPECT_EQ(cartao("QtStockProduto", Destino), M("1"));
        EXPECT_EQ(razao("ValOutMov", t), v);
    }
}

}  // namespace
