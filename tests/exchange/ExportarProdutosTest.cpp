// The export's products, batch by batch, from a PostgreSQL central database into a SQLite
// export file; and the emptying of the document work tables.
#include "MotorExportacaoTeste.h"
#include "common/FichasStock.h"
#include "common/FicheiroExportacao.h"
#include "common/Lotes.h"
#include "common/ProdutosExportacao.h"
#include "common/ProgressoGravado.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "shell/Globais.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using platform::Connection;
using testsupport::ProdutoExportacao;

// Runs a product export from the central connection cn into the file connection f, then checks
// which rows arrived, which central flags changed and what was shown to the user. SetUp builds the
// central tables and plugs recorders into exp; each test calls liga() before it exports or reads
// f. The central ExportProduto flag is the state that links one export to the next: 0 is still to
// send, 1 is sent. A batch marked by one call is therefore no longer chosen by a later "Alterados"
// call in the same test. Failures show up as a false result plus a text in exp.ErroExportacao, and
// in some cases a dialog recorded in mensagens.
class ExportarProdutos : public MotorExportacaoTeste {
protected:
    void SetUp() override {
        ExportacaoTeste::SetUp();
        testsupport::criaTabelasCentraisExportacao(cn);
        // The recorders are handed over by address, so they have to be fixture members that last
        // through every export call of a test.
        exp.Painel = &painel;
        exp.BarProd = &barProd;
        exp.nProd = &contador;
    }
    // As the base's, then the messages start afterwards: the new file's stamp table was made,
    // after a dialog for the drop that found none.
    void liga() {
        MotorExportacaoTeste::liga();
        // A fatal assertion inside the base's function only returns from that function, so the
        // failure has to be looked for here. Returning early also keeps the messages recorded up
        // to that point.
        if (HasFatalFailure()) return;
        mensagens.entries.clear();
    }
    // The references in the file's Produto, in order.
    QStringList referencias() {
        QStringList r;
        // Sorted, so the result can be compared with a literal list whatever order the batches
        // wrote the rows in. A product sent twice would appear twice.
        for (const auto& l : f.select("SELECT RefProduto FROM Produto ORDER BY RefProduto")) r << l.value(0).toString();
        return r;
    }
    // toInt() turns NULL into 0, so an expected 0 does not tell the two apart. Where that matters,
    // the tests count rows with IS NULL instead.
    int conta(Connection& c, const QString& sql) { return c.scalar(sql).toInt(); }
    int flag(int id) { return cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto WHERE IdProduto = %1").arg(id)).toInt(); }

    // The texts are kept in the order they were set, so a test can check the whole sequence
    // (contador) or just the last one (painel). barProd is also asked for its value and whether it
    // is still visible.
    testsupport::ProgressoGravado painel, barProd, contador;
};
VELMORA_PG_TEST(ExportarProdutos);

TEST_P(ExportarProdutos, NoProductChosenLeavesTheFileTablesEmpty) {
    // Already exported: "Alterados" finds nothing.
    const int id = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A"), .ExportProduto = 1});
    testsupport::gravaArmProd(cn, 1, id);
    liga();
    // A row left over in the file. The export has to empty the file's tables even when it finds
    // nothing to send, otherwise the Produto count below would be 1.
    f.execute("INSERT INTO Produto (IdProduto, RefProduto) VALUES (77, 'VELHO')");
    ASSERT_TRUE(exp.ExportarProdutos()) << qPrintable(exp.ErroExportacao);
    for (const char* t : {"Produto", "ArmProd", "ProdutoPmc", "ProdutoLote", "ArmazemLote"})
        EXPECT_EQ(conta(f, QStringLiteral("SELECT COUNT(*) FROM ") + t), 0) << t;
    EXPECT_EQ(painel.textos.last(), QStringLiteral("SEM FICHAS DE PRODUTOS PARA PASSAR..."));
    EXPECT_EQ(contador.textos.last(), QStringLiteral("0"));
    EXPECT_EQ(barProd.value(), 2);
    EXPECT_EQ(mensagens.count("erro"), 0);
}

TEST_P(ExportarProdutos, BatchesOfAThousandReferences) {
    testsupport::gravaProdutosSerie(cn, "R", 2500);
    liga();
    ASSERT_TRUE(exp.ExportarProdutos()) << qPrintable(exp.ErroExportacao);
    // The counter shows the running total after each batch, not the batch's size: 1000, then 2000,
    // then 2500 after the last 500.
    EXPECT_EQ(contador.textos, (QStringList{"1000", "2000", "2500"}));
    // The two counts together cover the joins between batches: a lost product would lower both,
    // and one sent twice would raise only the plain count.
    EXPECT_EQ(conta(f, "SELECT COUNT(DISTINCT IdProduto) FROM Produto"), 2500);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 2500);
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 2500);
    EXPECT_EQ(painel.textos.last(), QStringLiteral("COPIAR PRODUTOS DE SERVIDOR PARA FICHEIRO"));
    EXPECT_FALSE(barProd.visivel);
    // Everything marked: the next "Alterados" export has nothing to send.
    ASSERT_TRUE(exp.ExportarProdutos());
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 0);
}

TEST_P(ExportarProdutos, ProductsSharingTheThousandthReferenceGoTogether) {
    testsupport::gravaProdutosSerie(cn, "R", 999);
    // Three products share the 1000th reference (one in another case); 300 references follow.
    for (const char* r : {"S0", "S0", "s0"}) testsupport::gravaProdutoExportacao(cn, {.RefProduto = QString::fromLatin1(r)});
    // These sort after the S references, so they fall in the second batch.
    testsupport::gravaProdutosSerie(cn, "T", 300);
    liga();
    ASSERT_TRUE(exp.ExportarProdutos()) << qPrintable(exp.ErroExportacao);
    // A batch ends at a reference, not at a row count. The 1000th row has reference S0, so all
    // three S0 rows go along: 999 + 3 = 1002, then 1002 + 300 = 1302. "s0" counts as the same
    // reference, so the bound ignores case.
    EXPECT_EQ(contador.textos, (QStringList{"1002", "1302"}));
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 1302);
    EXPECT_EQ(conta(f, "SELECT COUNT(DISTINCT IdProduto) FROM Produto"), 1302);
}

TEST_P(ExportarProdutos, TheOptionsChooseTheProducts) {
    using testsupport::gravaCatalogo;
    cn.execute("ALTER TABLE Produto ALTER COLUMN ExportProduto DROP NOT NULL");  // an older database's products
    const int famA = gravaCatalogo(cn, "Familia", "FA"), famB = gravaCatalogo(cn, "Familia", "FB");
    const int tipo = gravaCatalogo(cn, "TipoProduto", "T1"), marca = gravaCatalogo(cn, "Marca", "M1");
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A"), .IdFamilia = famA});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("B"), .ExportProduto = 1, .IdFamilia = famB});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("C"), .IdTipoProduto = tipo});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("D"), .StockNegativo = 1, .IdMarca = marca});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("N"), .ExportProduto = std::nullopt});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("O'B")});
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = std::nullopt});
    liga();

    struct Caso {
        const char* descricao;
        int opcao;
        std::vector<std::pair<int, std::pair<QString, QString>>> criterios;  // box, from, to (special: from)
        QStringList esperadas;
    };
    // Option 0 takes flag 0 only, which leaves out B. Option 1 takes 0 and 1. Option 2 applies the
    // ticked boxes and also takes flag 1, so B appears in the range A to C. N, with a NULL flag,
    // is absent even from the open family range that its missing family would satisfy. In the last
    // case A meets the OR but lies outside B to Z, so only C goes.
    const std::vector<Caso> casos = {
        {"Alterados ignores ticked criteria; NULL flag and NULL reference never go", 0, {{0, {"C", "D"}}}, {"A", "C", "D", "O'B"}},
        {"Todos takes flag 0 and 1", 1, {}, {"A", "B", "C", "D", "O'B"}},
        {"reference range includes both ends", 2, {{0, {"A", "C"}}}, {"A", "B", "C"}},
        {"a reference with an apostrophe is its own bound", 2, {{0, {"O'B", "O'B"}}}, {"O'B"}},
        {"empty lower family bound takes products without family", 2, {{1, {"", "FA"}}}, {"A", "C", "D", "O'B"}},
        {"family range", 2, {{1, {"FB", "FZ"}}}, {"B"}},
        {"class range", 2, {{2, {"T1", "T1"}}}, {"C"}},
        {"brand range", 2, {{3, {"M", "M9"}}}, {"D"}},
        {"special condition with its connective", 2, {{4, {" AND P.StockNegativo = 1", ""}}}, {"D"}},
        {"special condition stays one condition", 2, {{4, {"and P.RefProduto = 'A' OR P.RefProduto = 'C'", ""}}, {0, {"B", "Z"}}},
         {"C"}},
    };
    for (const Caso& c : casos) {
        // Each export marks what it sent, so the flags are put back before the next case. N is
        // left out to keep its NULL. The product without reference is not reached either, because
        // NULL <> 'B' is not true in SQL; its 0 at the end of the test is what the exports left,
        // not this reset.
        cn.execute("UPDATE Produto SET ExportProduto = 0 WHERE RefProduto <> 'B' AND RefProduto <> 'N'");
        cn.execute("UPDATE Produto SET ExportProduto = 1 WHERE RefProduto = 'B'");
        exp.OpcaoProdutos = c.opcao;
        for (int i = 0; i < 5; ++i) exp.Criterios[i] = false;
        for (const auto& [caixa, textos] : c.criterios) {
            exp.Criterios[caixa] = true;
            // Boxes 0 to 3 each own two texts, at 2 * caixa and the next index, so box 3 uses 6
            // and 7; box 4 has one text, at 8. Only the ticks are cleared between cases. Old texts
            // stay in place, so the export must ignore those of an unticked box.
            exp.TextosCriterios[caixa == 4 ? 8 : 2 * caixa] = textos.first;
            if (caixa < 4) exp.TextosCriterios[2 * caixa + 1] = textos.second;
        }
        ASSERT_TRUE(exp.ExportarProdutos()) << c.descricao << ": " << qPrintable(exp.ErroExportacao);
        EXPECT_EQ(referencias(), c.esperadas) << c.descricao;
    }
    // The product without reference was counted but never sent, and stays changed.
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE RefProduto IS NULL AND ExportProduto = 0"), 1);
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto IS NULL"), 1);
    EXPECT_EQ(mensagens.count("erro"), 0);
}

TEST_P(ExportarProdutos, RelatedRowsNegativeStockAndMarking) {
    const int a = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    const int b = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("B"), .StockNegativo = 1});
    const int c = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("C"), .ExportProduto = 1});
    // C is already exported but gets the same related rows as A and B. The file must then hold 2 x
    // 2 = 4 ArmProd rows and not 6: related rows travel only with a chosen product.
    for (int id : {a, b, c}) {
        testsupport::gravaArmProd(cn, 1, id);
        testsupport::gravaArmProd(cn, 2, id);
        testsupport::gravaProdutoPmc(cn, id);
        testsupport::gravaArmazemLote(cn, testsupport::gravaLote(cn, id), id, 1);
    }
    liga();

    // Negative stock not accepted, no marking: the central values travel and the flags stay.
    exp.AceitarNegativas = false;
    exp.MarcarProdutos = false;
    ASSERT_TRUE(exp.ExportarProdutos()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(conta(f, "SELECT StockNegativo FROM Produto WHERE RefProduto = 'A'"), 0);
    EXPECT_EQ(conta(f, "SELECT StockNegativo FROM Produto WHERE RefProduto = 'B'"), 1);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM ArmProd"), 4);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM ProdutoPmc"), 2);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM ProdutoLote"), 2);
    EXPECT_EQ(conta(f, QStringLiteral("SELECT COUNT(*) FROM ArmazemLote WHERE IdProduto = %1").arg(c)), 0);
    EXPECT_EQ(flag(a), 0);
    EXPECT_EQ(flag(b), 0);

    // Accepted and marked: every product sent allows negative stock, and is marked; the file
    // holds each row once.
    exp.AceitarNegativas = true;
    // The first run left both flags at 0, so the same two products are chosen again without a
    // reset. The counts stay at 2 rather than 4 because the file's tables are emptied first.
    exp.MarcarProdutos = true;
    ASSERT_TRUE(exp.ExportarProdutos()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto WHERE StockNegativo = 1"), 2);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM ProdutoPmc"), 2);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM ArmazemLote"), 2);
    EXPECT_EQ(flag(a), 1);
    EXPECT_EQ(flag(b), 1);
    // Negative stock is switched on in the file's copy only; A keeps its 0 in the central table.
    EXPECT_EQ(conta(cn, QStringLiteral("SELECT StockNegativo FROM Produto WHERE IdProduto = %1").arg(a)), 0);
}

TEST_P(ExportarProdutos, AFailingAppendStopsTheExportAndLeavesItsBatchUnmarked) {
    testsupport::gravaProdutosSerie(cn, "R", 1500);
    const int ultimo = cn.scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'R01500'").toInt();
    // The only ArmazemLote row belongs to the last reference, which is in the second batch (1001
    // to 1500). The first batch has nothing to copy into that table, so it gets through and the
    // failure falls on the second.
    testsupport::gravaArmazemLote(cn, testsupport::gravaLote(cn, ultimo), ultimo, 1);
    liga();
    // The file's ArmazemLote lacks a column the batch's rows carry.
    f.execute("DROP TABLE ArmazemLote");
    f.execute("CREATE TABLE ArmazemLote (IdLote INTEGER, IdProduto INTEGER)");
    EXPECT_FALSE(exp.ExportarProdutos());
    EXPECT_TRUE(exp.ErroExportacao.startsWith("FALHA COPIAR DADOS DE ZTmp_ArmazemLote PARA ArmazemLote\r"))
        << qPrintable(exp.ErroExportacao);
    // The first batch reached the file and is marked; the failed one is not.
    EXPECT_EQ(contador.textos, QStringList{"1000"});
    // Batches are marked one by one, and a later failure does not undo the earlier marks. The
    // other 500 products keep flag 0 and remain to be sent.
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 1000);
    EXPECT_EQ(flag(ultimo), 0);
    EXPECT_FALSE(barProd.visivel);
}

TEST_P(ExportarProdutos, AFailingStatementAsksWhetherToEnd) {
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    liga();
    f.execute("DROP TABLE ProdutoLote");
    const QString anomalia = QStringLiteral("ANOMALIA Nº[P-001] Na passagem de dados de Produtos.\r"
                                            "Terminar a Aplicação e Contactar os seus serviços técnicos.");

    // "TERMINAR": the export ends at once, false, and nothing was sent.
    mensagens.errorAnswer = true;
    EXPECT_FALSE(exp.ExportarProdutos());
    ASSERT_EQ(mensagens.count("erro"), 1);
    EXPECT_EQ(mensagens.entries[0].text, anomalia);
    EXPECT_EQ(mensagens.entries[0].mode, 1);
    EXPECT_EQ(exp.ErroExportacao, anomalia);
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 0);

    // Going on: the next statements run, and the copy into the missing table fails the batch.
    mensagens.errorAnswer = false;
    EXPECT_FALSE(exp.ExportarProdutos());
    // mensagens is not cleared between the two calls, so 2 means one dialog from each. The failed
    // copy in the second call opens no dialog of its own and is reported through ErroExportacao
    // alone.
    EXPECT_EQ(mensagens.count("erro"), 2);
    EXPECT_TRUE(exp.ErroExportacao.startsWith("FALHA PESQUISA TABELA ProdutoLote")) << qPrintable(exp.ErroExportacao);
    // The product's row was already in the file when the copy of its lots failed. Marking comes
    // after the batch's copies, so the central flag is still 0 and the product will be chosen
    // again.
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 1);
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 0);
}

TEST_P(ExportarProdutos, ABatchStatementThatFailsNamesTheBatch) {
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    liga();
    cn.execute("DROP TABLE ZTmp_ArmProd");
    EXPECT_FALSE(exp.ExportarProdutos());
    // The batch is named by its own condition: its last reference as the upper bound, here 'A' as
    // the only product, followed by the filter of option 0. The two spaces after AND are part of
    // the text.
    EXPECT_TRUE(exp.ErroExportacao.startsWith("Falha em copia de Produtos: RefProduto <= 'A' AND  ExportProduto = 0 \r"))
        << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(conta(cn, "SELECT ExportProduto FROM Produto"), 0);
}

TEST_P(ExportarProdutos, TheSpecialConditionIsOneConditionOrRefused) {
    struct Caso {
        const char* texto;
        const char* condicao;  // nullptr: refused
    };
    // A blank text means no condition. Otherwise a leading AND, in either case, is dropped as a
    // whole word (ANDAR stays) and the rest is put in brackets after a new AND. A semicolon or --
    // is accepted inside a quoted text and refused outside it. Brackets must also close in order:
    // "1 = 1) OR (1 = 1" has as many of each, but would become ( 1 = 1) OR (1 = 1 ) and no longer
    // be one condition.
    const Caso casos[] = {
        {"", ""},
        {"   ", ""},
        {" AND P.PVPProduto > 10", " AND ( P.PVPProduto > 10 ) "},
        {"and (A = 1 OR B = 2)", " AND ( (A = 1 OR B = 2) ) "},
        {"P.RefProduto = 'a;b' AND F.CodFamilia <> 'x--y'", " AND ( P.RefProduto = 'a;b' AND F.CodFamilia <> 'x--y' ) "},
        {"P.RefProduto = 'O''B'", " AND ( P.RefProduto = 'O''B' ) "},
        {"ANDAR = 1", " AND ( ANDAR = 1 ) "},
        {"AND 1 = 1; DELETE FROM Produto", nullptr},
        {"AND 1 = 1 -- comentário", nullptr},
        {"AND 1 = 1 /* x */", nullptr},
        {"AND P.RefProduto = $$a$$", nullptr},
        {"AND P.RefProduto = E'\\''", nullptr},
        {"AND P.RefProduto = 'aberto", nullptr},
        {"AND 1 = 1) OR (1 = 1", nullptr},
        {"AND (1 = 1", nullptr},
        {"AND", nullptr},
    };
    for (const Caso& c : casos) {
        const std::optional<QString> r = clsMasterExport::CondicaoEspecial(QString::fromUtf8(c.texto));
        if (!c.condicao) {
            // No value means refused, which differs from an empty string, the valid result for a
            // blank text.
            EXPECT_FALSE(r.has_value()) << c.texto;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.texto;
        EXPECT_EQ(*r, QString::fromUtf8(c.condicao)) << c.texto;
    }

    // A refused condition ends the export before anything is touched.
    const int id = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("A")});
    liga();
    exp.OpcaoProdutos = 2;
    exp.Criterios[4] = true;
    // Had the second statement run, the flag would be 7, so the 0 read back below shows that it
    // did not.
    exp.TextosCriterios[8] = QStringLiteral("AND 1 = 1; UPDATE Produto SET ExportProduto = 7");
    EXPECT_FALSE(exp.ExportarProdutos());
    EXPECT_TRUE(exp.ErroExportacao.startsWith("Critério especial não aceite")) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(flag(id), 0);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 0);
}

TEST_P(ExportarProdutos, TheDocumentWorkTablesAreEmptied) {
    liga();
    // These work tables are in the central database, so they are filled and counted through cn and
    // not f.
    testsupport::escreveLinhasTroca(cn, "ZTmp_Documento", {"IdDocumento"}, {{1}, {2}});
    testsupport::escreveLinhasTroca(cn, "ZTmp_LinhaDocumento", {"IdLinhaDoc"}, {{1}});
    ASSERT_TRUE(exp.EliminarDocumentosAnteriores());
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM ZTmp_Documento"), 0);
    EXPECT_EQ(conta(cn, "SELECT COUNT(*) FROM ZTmp_LinhaDocumento"), 0);

    // One missing table is enough for a false result. The message carries no further detail after
    // its fixed text, so it is compared whole, where other failures are matched by their start.
    cn.execute("DROP TABLE ZTmp_LinhaDocumento");
    EXPECT_FALSE(exp.EliminarDocumentosAnteriores());
    EXPECT_EQ(exp.ErroExportacao, QStringLiteral("Falha ao limpar a informação anterior de Documentos.\r"
                                                 "Terminar a aplicação e contacte os seus serviços técnicos."));
}

}  // namespace
