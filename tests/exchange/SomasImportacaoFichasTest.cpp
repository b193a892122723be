// The import suites' check of the stock cards against their ledger, shown small states with the
// faults it guards against; a file apart from the other checks' cases, whose fixture of staged
// bank movements shares its name with the ledger rows' fixture.
#include "common/FichasStock.h"
#include "common/MovimentosStock.h"
#include "common/SomasImportacao.h"
#include "common/TestDb.h"

#include <utility>
#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

class SomasImportacaoFichas : public PgTest {};
VELMORA_PG_TEST(SomasImportacaoFichas);

// In a company that keeps stock per warehouse, every warehouse card is its ledger rows: a ledger
// row of no warehouse moves the product's card alone, or a card of warehouse 0 where the posting
// made one (a batch's line); a card of warehouse 0 is checked as any other.
TEST_P(SomasImportacaoFichas, EveryWarehouseCardWarehouse0IncludedIsItsLedger) {
    cn.execute("UPDATE ConfigBase SET TemArmazens = 1");
    const struct {
        const char* nome;
        int produto;
        std::vector<std::pair<int, int>> fichas;  // warehouse, stock
        std::vector<std::pair<int, int>> razao;   // warehouse, quantity in
        const char* falta;                        // the check that must say it; empty: none
    } casos[] = {
        {"uma loja e uma linha sem armazém, que move só a ficha do produto", 7, {{1, 5}}, {{1, 5}, {0, 2}}, ""},
        {"a ficha do armazém 0 que um lote sem armazém moveu", 8, {{1, 5}, {0, 3}}, {{1, 5}, {0, 3}}, ""},
        {"uma ficha do armazém 0 movida sem linha sem armazém", 5, {{1, 5}, {0, 3}}, {{1, 5}}, "ficha <> razão"},
        {"a ficha do armazém 0 movida duas vezes", 8, {{1, 5}, {0, 6}}, {{1, 5}, {0, 3}}, "ficha <> razão"},
        {"uma ficha de loja que não é a sua razão", 5, {{1, 4}}, {{1, 5}}, "ficha <> razão"},
        {"uma linha sem armazém que não moveu a ficha do produto", 5, {{1, 5}}, {{1, 5}, {0, 2}}, "produto <> razão"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute("DELETE FROM Movimento");
        cn.execute("DELETE FROM ArmProd");
        cn.execute("DELETE FROM Produto");
        ProdutoTeste p;
        p.QtStockProduto = Money::fromInt(c.produto);
        const int id = gravaProduto(cn, p);
        for (const auto& [armazem, stock] : c.fichas)
            gravaArmProd(cn, ArmProdTeste{.IdArmazem = armazem, .IdProduto = id, .QtStockProduto = Money::fromInt(stock)});
        for (const auto& [armazem, quantidade] : c.razao)
            gravaMovimento(cn, MovimentoTeste{.IdProduto = id, .IdArmazemMov = armazem, .QtInMov = Money::fromInt(quantidade)});
        const QString d = incoerencias(cn);
        if (QString::fromUtf8(c.falta).isEmpty()) EXPECT_EQ(d, QString());
        else EXPECT_TRUE(d.contains(QString::fromUtf8(c.falta) + QStringLiteral(": "))) << qPrintable(d);
    }
}

}  // namespace
