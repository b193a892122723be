// The linear-unit stock on PostgreSQL: elements added, taken out and moved between warehouses by
// the movement kind, their undo, the rows made on demand, and the failures.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "common/UnidadesLineares.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

// The movement kinds by the document's entity type, stock operation and service kind.
struct Origem {
    // Brace initialisers fill these in the order entity type, stock operation, service kind, and
    // carrega passes them unchanged to the record's three setters.
    short entidade, operacao, requisicao;
};
// Compra and Venda reappear in the table of kinds below as TipoMovStock 1 and 4. Transferencia is
// left out there because it changes two warehouses, and has its own test.
constexpr Origem Compra{2, 0, 0}, Venda{1, 10, 0}, Transferencia{3, 4, 0};

class UnidadesLineares : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("BARRA-6");
        // The id given by the database ties the helpers together: carrega, linha and linhaDe all
        // use it, so a movement and the row it is checked against share one product.
        produto = gravaProduto(cn, p);
    }

    // A line of n elements of dimension x in warehouse 1 (destination 2 for a transfer).
    void carrega(clsMoveStock& r, Origem o, double n, double x, bool anular = false) {
        r.setAdoST(&cn);
        r.setTipoEntidade(o.entidade);
        r.setOperacao(o.operacao);
        r.setRequisicao(o.requisicao);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("BARRA-6");
        r.ArmazemID = 1;
        // For a transfer this is the receiving warehouse, which is why the transfer tests look for
        // the elements in warehouse 2.
        r.Entidade = 2;
        r.ElementoQt = n;
        r.ElementoDimX = x;
        r.ElementoDesc = QStringLiteral("Barra cortada");
        r.UniLinear = true;
        r.DATA = QStringLiteral("2024-03-15");
        // An undo is loaded with the same positive count as the movement it reverses; this flag
        // alone turns the direction round.
        r.Anular = anular;
    }

    // Sets no date, so the row keeps the default of ProdutoLinearTeste, the 2024-01-10 that the
    // sale test expects to survive.
    void linha(int armazem, const char* dim, const char* n) {
        ProdutoLinearTeste l;
        l.IdProduto = produto;
        l.IdArmazem = armazem;
        l.DimXProduto = M(dim);
        l.NumElemProduto = M(n);
        gravaProdutoLinear(cn, l);
    }

    // The dimension goes into the SQL as a number, so it must be given as the column stores it:
    // the row made from 0.123456 is found as 0.1235.
    std::optional<platform::Record> linhaDe(int armazem, const char* dim) {
        return cn.selectOne(QStringLiteral("SELECT * FROM ProdutoLinear WHERE IdProduto = %1 AND IdArmazem = %2 "
                                           "AND DimXProduto = %3")
                                .arg(produto)
                                .arg(armazem)
                                .arg(QString::fromLatin1(dim)));
    }
    // A missing row reads as -999, which no test expects, so a row emptied to 0 is told apart from
    // a row that was never made.
    Money elementos(int armazem, const char* dim) {
        const auto l = linhaDe(armazem, dim);
        return l ? doctypes::LeitorRegisto(*l).Valor(QStringLiteral("NumElemProduto")) : M("-999");
    }
    QString texto(int armazem, const char* dim, const char* coluna) {
        const auto l = linhaDe(armazem, dim);
        if (!l) return QStringLiteral("(sem linha)");
        const doctypes::LeitorRegisto r(*l);
        const QString c = QString::fromLatin1(coluna);
        // The two date columns go through DataTexto so that they compare as ISO text such as
        // 2024-03-15.
        return c == QLatin1String("ControloData") || c == QLatin1String("Registo") ? r.DataTexto(c) : r.Texto(c);
    }
    // Counts the whole table without a filter, so a stray row in another warehouse or dimension
    // also shows.
    int linhas() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ProdutoLinear")).toInt(); }

    Repor<QString> utilizador{UserFact().CODIGO, QStringLiteral("ANA")};
    int produto = 0;
};
VELMORA_PG_TEST(UnidadesLineares);

}  // namespace

TEST_P(UnidadesLineares, ASaleTakesElementsOutKeepingTheRowsDateAndItsUndoPutsThemBack) {
    linha(1, "2.5", "10");
    clsMoveStock r;
    carrega(r, Venda, 3, 2.5);
    ASSERT_TRUE(r.InsereMovUnidadeLinear());
    EXPECT_EQ(elementos(1, "2.5"), M("7"));
    EXPECT_EQ(texto(1, "2.5", "DescElemProduto"), "Barra cortada");
    // An exit changes the count, 10 - 3 = 7, but leaves the date of an existing row alone; the
    // movement's own date is 2024-03-15.
    EXPECT_EQ(texto(1, "2.5", "ControloData"), "2024-01-10");

    // The undo adds them back as an entry does, dating the row with the movement.
    clsMoveStock u;
    carrega(u, Venda, 3, 2.5, true);
    ASSERT_TRUE(u.InsereMovUnidadeLinear());
    EXPECT_EQ(elementos(1, "2.5"), M("10"));
    EXPECT_EQ(texto(1, "2.5", "ControloData"), "2024-03-15");
    EXPECT_EQ(linhas(), 1);
}

TEST_P(UnidadesLineares, APurchaseCreatesAMissingRowAndItsUndoTakesTheElementsOut) {
    linha(1, "4", "10");  // another dimension: a row of its own
    clsMoveStock r;
    carrega(r, Compra, 3, 2.5);
    ASSERT_TRUE(r.InsereMovUnidadeLinear());
    EXPECT_EQ(elementos(1, "2.5"), M("3"));
    EXPECT_EQ(texto(1, "2.5", "ControloData"), "2024-03-15");
    EXPECT_EQ(texto(1, "2.5", "Registo"), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(texto(1, "2.5", "ControloUser"), "ANA");
    EXPECT_EQ(elementos(1, "4"), M("10"));

    clsMoveStock u;
    carrega(u, Compra, 3, 2.5, true);
    ASSERT_TRUE(u.InsereMovUnidadeLinear());
    // The undo takes 3 from 3 and keeps the emptied row, so two rows remain: this one and the one
    // of dimension 4.
    EXPECT_EQ(elementos(1, "2.5"), M("0"));
    EXPECT_EQ(linhas(), 2);
}

TEST_P(UnidadesLineares, ASaleFromAMissingRowLeavesItNegative) {
    clsMoveStock r;
    carrega(r, Venda, 3, 2.5);
    ASSERT_TRUE(r.InsereMovUnidadeLinear());
    // Stock is not checked before an exit: with no row to update, one is inserted with 0 - 3 = -3.
    // It takes the movement's date, having no earlier one to keep.
    EXPECT_EQ(elementos(1, "2.5"), M("-3"));
    EXPECT_EQ(texto(1, "2.5", "ControloData"), "2024-03-15");
}

TEST_P(UnidadesLineares, EachKindMovesItsDirectionAndTheOthersLeaveTheTableAlone) {
    struct Caso {
        Origem origem;
        int tipo;
        const char* fica;  // the count left in warehouse 1 from 10, after 2 elements
    };
    // With 2 elements against 10, kinds 1, 2 and 6 are entries and leave 12, kinds 3, 4 and 5 are
    // exits and leave 8, and the remaining ten leave 10.
    const Caso casos[] = {
        {{2, 0, 0}, 1, "12"},  {{0, 0, 0}, 2, "12"},  {{1, 0, 0}, 6, "12"},  {{2, 10, 0}, 3, "8"},
        {{1, 10, 0}, 4, "8"},  {{0, 10, 0}, 5, "8"},  {{0, 13, 0}, 7, "10"}, {{0, 3, 0}, 8, "10"},
        {{1, 12, 0}, 10, "10"}, {{2, 12, 0}, 11, "10"}, {{0, 12, 0}, 12, "10"}, {{2, 4, 1}, 13, "10"},
        {{2, 4, 2}, 14, "10"}, {{2, 4, 3}, 15, "10"}, {{3, 0, 0}, 0, "10"},  {{1, 4, 0}, -1, "10"},
    };
    for (const Caso& c : casos) {
        // Each case starts again from a single row of 10; otherwise the counts would carry over
        // from the case before.
        cn.execute("DELETE FROM ProdutoLinear");
        linha(1, "2.5", "10");
        clsMoveStock r;
        carrega(r, c.origem, 2, 2.5);
        ASSERT_EQ(r.TipoMovStock(), c.tipo);
        // A kind that does not touch the table still answers true: having nothing to do is not a
        // failure.
        EXPECT_TRUE(r.InsereMovUnidadeLinear()) << c.tipo;
        EXPECT_EQ(elementos(1, "2.5"), M(c.fica)) << c.tipo;
        EXPECT_EQ(linhas(), 1) << c.tipo;
    }
}

TEST_P(UnidadesLineares, ATransferMovesTheElementsToTheDestinationAndItsUndoBringsThemBack) {
    linha(1, "2.5", "10");
    clsMoveStock r;
    carrega(r, Transferencia, 4, 2.5);
    ASSERT_TRUE(r.InsereMovUnidadeLinear());
    // The origin loses 4 of its 10, and warehouse 2, which had no row, gets one holding 4.
    EXPECT_EQ(elementos(1, "2.5"), M("6"));
    EXPECT_EQ(elementos(2, "2.5"), M("4"));
    EXPECT_EQ(texto(2, "2.5", "ControloData"), "2024-03-15");

    clsMoveStock u;
    carrega(u, Transferencia, 4, 2.5, true);
    ASSERT_TRUE(u.InsereMovUnidadeLinear());
    EXPECT_EQ(elementos(1, "2.5"), M("10"));
    EXPECT_EQ(elementos(2, "2.5"), M("0"));
}

TEST_P(UnidadesLineares, FractionsAreWrittenWithAPointInEveryStatement) {
    // A transfer runs both statements of both legs: two inserts into missing rows, then an
    // update of each.
    for (int vez = 1; vez <= 2; ++vez) {
        // The origin goes 0, -2.5, -5 and the destination 0, 2.5, 5. Both count and dimension have
        // decimals, so a comma in any of the statements would break the SQL or its result.
        clsMoveStock r;
        carrega(r, Transferencia, 2.5, 0.75);
        ASSERT_TRUE(r.InsereMovUnidadeLinear());
    }
    EXPECT_EQ(elementos(2, "0.75"), M("5"));
    EXPECT_EQ(elementos(1, "0.75"), M("-5"));
    EXPECT_EQ(linhas(), 2);

    // A dimension with more decimals than the column keeps still finds the row it made.
    for (int vez = 1; vez <= 2; ++vez) {
        clsMoveStock r;
        // 0.123456 is stored as 0.1235. The second pass must look for the rounded value, or it
        // would miss the row and fail to reach 1.25 + 1.25 = 2.5.
        carrega(r, Compra, 1.25, 0.123456);
        ASSERT_TRUE(r.InsereMovUnidadeLinear());
    }
    EXPECT_EQ(elementos(1, "0.1235"), M("2.5"));
}

TEST_P(UnidadesLineares, ARowNeitherUpdatedNorInsertedFailsAnEntryOrExitButNotATransfer) {
    // In PostgreSQL a BEFORE INSERT row trigger that returns NULL skips the row without an error,
    // so the insert succeeds but writes nothing.
    cn.execute("CREATE FUNCTION recusa_linear() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$");
    cn.execute("CREATE TRIGGER recusa_linear BEFORE INSERT ON ProdutoLinear FOR EACH ROW "
               "EXECUTE FUNCTION recusa_linear()");
    for (Origem o : {Compra, Venda}) {
        clsMoveStock r;
        carrega(r, o, 3, 2.5);
        // With the table empty the update finds no row and the insert writes none. That is
        // answered with false and a message, while CancelarTudo stays false, unlike the database
        // failure in the next test.
        EXPECT_FALSE(r.InsereMovUnidadeLinear());
        EXPECT_EQ(r.MsgErro(),
                  QString::fromUtf8("(PL-001) Falha a inserir Movimento de Unidade Lineares no produto : BARRA-6"));
        EXPECT_FALSE(r.CancelarTudo);
    }
    clsMoveStock t;
    carrega(t, Transferencia, 3, 2.5);
    // The transfer answers true although neither leg was written, so its result does not tell
    // whether the rows exist.
    EXPECT_TRUE(t.InsereMovUnidadeLinear());
    EXPECT_EQ(linhas(), 0);
}

TEST_P(UnidadesLineares, ADatabaseFailureReachesTheCallersHandler) {
    cn.execute("DROP TABLE ProdutoLinear");
    clsMoveStock r;
    carrega(r, Venda, 3, 2.5);
    EXPECT_THROW(r.InsereMovUnidadeLinear(), platform::Failure);
    // The method lets the exception through without recording it; setting Erro is left to the
    // caller.
    EXPECT_EQ(r.Erro, 0);

    // Through the ledger insert, the failure is recorded under the insert's number.
    class Livro : public clsMoveStock {
    public:
        using clsMoveStock::RegistarMovimentoStock;
    } l;
    carrega(l, Venda, 3, 2.5);
    l.ActQt = true;
    l.qt = 3;
    EXPECT_FALSE(l.RegistarMovimentoStock());
    // RegistarMovimentoStock catches the same failure, so here the caller sees false, the number
    // 1020 and the whole operation marked for cancelling, not an exception.
    EXPECT_EQ(l.Erro, 1020);
    EXPECT_TRUE(l.CancelarTudo);
}
