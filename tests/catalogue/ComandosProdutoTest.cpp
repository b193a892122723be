// The product record's prepared searches on a shop's catalogue: the three variants of the search
// row, the stock expressions, the warehouse and supplier written into the texts, codes bound as
// values, and the preparation's failures.
#include "catalogue/clsProduto.h"
#include "common/Catalogo.h"
#include "common/Dinheiro.h"
#include "common/TestDb.h"
#include "platform/PreparedStatement.h"
#include "platform/Transaction.h"
#include "shell/Schema.h"

#include <QSet>

using catalogue::clsProduto;
using platform::Failure;
using platform::Money;
using platform::Record;
using testsupport::dinheiro;
using testsupport::M;

namespace {

// Names are lowered before they enter the set, so the differences between two variants compare
// columns whatever the case each query spells them in.
QSet<QString> colunas(const Record& r) {
    QSet<QString> nomes;
    for (int i = 0; i < r.count(); ++i) nomes.insert(r.name(i).toLower());
    return nomes;
}

// Each test starts with the shop's catalogue written and the record connected, but with no search
// prepared. A test has to call setArmazem, setFornecedorID or PrepararComandos before it runs a
// command, and whatever goes into the query texts has to be set before that call.
class ComandosProduto : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        loja = testsupport::gravaCatalogoLoja(cn);
        p.AdoCn = &cn;
    }
    // The rows of a search by reference or barcode (the code bound twice).
    std::vector<Record> porReferencia(platform::PreparedStatement& cmd, const QString& codigo) {
        return cmd.select({codigo, codigo});
    }
    testsupport::CatalogoLoja loja;
    clsProduto p;
};
VELMORA_PG_TEST(ComandosProduto);

// The supplier is set first and the warehouse second, yet the supplier variant also answers with
// the 40 units of that warehouse: the second setter prepares the supplier search again and keeps
// the supplier already given.
TEST_P(ComandosProduto, TheThreeVariantsNameWhatTheyShareAlike) {
    p.setFornecedorID(loja.Fornecedor);
    p.setArmazem(loja.Armazem);
    // The setters' outcome is read from TimeOut. The test stops here on failure, because running a
    // command that is not prepared throws.
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    const auto simples = p.cmdProdutoID().select({qlonglong(loja.Cafe)});
    const auto fornecedor = p.cmdProdutoCodForn().select({QStringLiteral("FC-900")});
    const auto armazem = p.cmdProdutoIDArmazem().select({qlonglong(loja.Cafe)});
    ASSERT_EQ(simples.size(), 1u);
    ASSERT_EQ(fornecedor.size(), 1u);
    ASSERT_EQ(armazem.size(), 1u);
    for (const auto* r : {&simples[0], &fornecedor[0], &armazem[0]}) {
        EXPECT_EQ(r->text("IdProduto").toInt(), loja.Cafe);
        EXPECT_EQ(r->text("RefDoProduto"), QStringLiteral("CAFE"));
        EXPECT_EQ(r->text("DescProduto"), QStringLiteral("Café moído 250 g"));
        EXPECT_EQ(dinheiro(*r, "QtExiste"), M("40"));
        EXPECT_EQ(dinheiro(*r, "QtDisponivel"), M("40"));
    }
    // The plain variant has the RefFornecedor column too, only without a value, so a caller can
    // read the same name from either row.
    EXPECT_EQ(simples[0].text("RefFornecedor"), QString());
    EXPECT_EQ(fornecedor[0].text("RefFornecedor"), QStringLiteral("FC-900"));
    EXPECT_EQ(fornecedor[0].text("DescFornProduto"), QStringLiteral("CAFE MOIDO 250G"));

    // The supplier variant adds its description; the warehouse variant renames the card's prices
    // and flags and adds the price schemes, and keeps every other name.
    const QSet<QString> s = colunas(simples[0]), f = colunas(fornecedor[0]), a = colunas(armazem[0]);
    // Both differences are checked: together they prove that the supplier variant has every plain
    // column and exactly one more.
    EXPECT_EQ(f - s, QSet<QString>{QStringLiteral("descfornproduto")});
    EXPECT_TRUE((s - f).isEmpty());
    const QSet<QString> renomeadas{"pvpproduto", "pvp1produto", "pvp2produto", "pvp3produto", "pvpivainc"};
    // This difference is exact, so a sixth plain column missing from the warehouse variant fails
    // here. The columns it adds are only sampled in the loop below.
    EXPECT_EQ(s - a, renomeadas);
    for (const char* nome : {"pvpprod0", "pvpprod3", "pvpivainc0", "pvparm0", "igualpvp0", "armcomesquema", "prodcomesquema",
                             "pvp4produto", "pvp5produto", "descbasefam", "codtipoproduto"})
        EXPECT_TRUE(a.contains(QString::fromLatin1(nome))) << nome;
}

// With no warehouse chosen, the plain search still returns the card and leaves the two computed
// stocks null, which is not the same as a stock of 0. The warehouse variant needs a warehouse row
// and so returns nothing for the same product.
TEST_P(ComandosProduto, WithoutAWarehouseTheCardIsFoundWithoutStockAndNoWarehouseRowIs) {
    ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    const auto simples = porReferencia(p.cmdProdutoRef(), QStringLiteral("AGUA15"));
    ASSERT_EQ(simples.size(), 1u);
    EXPECT_TRUE(simples[0].isNull("QtDisponivel"));
    EXPECT_TRUE(simples[0].isNull("QtExiste"));
    // This column comes from the card itself, so its 12 units are there even without a warehouse.
    EXPECT_EQ(dinheiro(simples[0], "QtStockProduto"), M("12"));
    EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15")).empty());
    EXPECT_TRUE(p.cmdProdutoIDArmazem().select({qlonglong(loja.Agua)}).empty());
}

// The shop's row for the water has 10 on hand, 3 reserved and 2 external, so 10 - 3 - 2 leaves 5
// available. The plain and the warehouse variant must both arrive at these figures.
TEST_P(ComandosProduto, AvailableIsOnHandLessReservedAndExternal) {
    p.setArmazem(loja.Loja);
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    for (auto* cmd : {&p.cmdProdutoRef(), &p.cmdProdutoRefArmazem()}) {
        const auto r = porReferencia(*cmd, QStringLiteral("5601234000017"));  // by the card's barcode
        ASSERT_EQ(r.size(), 1u) << qPrintable(cmd->text());
        EXPECT_EQ(dinheiro(r[0], "QtExiste"), M("10"));
        EXPECT_EQ(dinheiro(r[0], "QtDisponivel"), M("5"));
    }
    // The plain variant's stock columns are the card's, the warehouse variant's the shop's row.
    EXPECT_EQ(dinheiro(porReferencia(p.cmdProdutoRef(), QStringLiteral("AGUA15"))[0], "QtStockProduto"), M("12"));
    const auto a = porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15"));
    EXPECT_EQ(dinheiro(a[0], "QtStockProduto"), M("10"));
    // The warehouse variant carries both prices side by side, 0.70 from the warehouse row and 0.65
    // from the card, so the choice between them is left to whoever reads the row.
    EXPECT_EQ(dinheiro(a[0], "PvpArm0"), M("0.70"));
    EXPECT_EQ(dinheiro(a[0], "PvpProd0"), M("0.65"));
}

// The water has 12 units on its card and 10 in the shop's row, so the result tells which row a
// prefix reached. PA gives the warehouse row just as P does. The last case mixes the two: 12 on
// the card less the 3 reserved in the shop is 9.
TEST_P(ComandosProduto, StockExpressionsReadTheWarehouseRowWithPAndTheCardWithO) {
    const struct {
        const char* expressao;
        const char* disponivel;
    } casos[] = {{"P.QtStockProduto", "10"}, {"O.QtStockProduto", "12"}, {"PA.QtStockProduto", "10"},
                 {"O.QtStockProduto - P.QtResProduto", "9"}};
    for (const auto& c : casos) {
        // A new record for each case keeps one expression from carrying over into the next. The
        // expression is given before the warehouse, so that the preparation made by setArmazem
        // already writes it into the texts.
        clsProduto q;
        q.AdoCn = &cn;
        q.setST_Disponivel(QString::fromLatin1(c.expressao));
        q.setArmazem(loja.Loja);
        ASSERT_FALSE(q.TimeOut) << c.expressao << ": " << qPrintable(q.MsgErro());
        for (auto* cmd : {&q.cmdProdutoID(), &q.cmdProdutoIDArmazem()}) {
            const auto r = cmd->select({qlonglong(loja.Agua)});
            ASSERT_EQ(r.size(), 1u) << c.expressao;
            EXPECT_EQ(dinheiro(r[0], "QtDisponivel"), M(c.disponivel)) << c.expressao;
        }
    }
}

// The inactive product is tried by reference, barcode, id and supplier code, since each search has
// its own text and each must leave it out.
TEST_P(ComandosProduto, AnInactiveProductIsNeverFound) {
    p.setArmazem(loja.Loja);
    p.setFornecedorID(loja.Fornecedor);
    // The inactive product gets a supplier code of its own. Without it the supplier search would
    // come back empty for lack of a code, and would prove nothing about the active flag.
    testsupport::gravaCodigoFornecedor(cn, loja.Fornecedor, loja.Velho, QStringLiteral("FV-1"), QStringLiteral("SUMO"));
    for (const char* codigo : {"VELHO", "5601234000024"}) {
        EXPECT_TRUE(porReferencia(p.cmdProdutoRef(), QString::fromLatin1(codigo)).empty()) << codigo;
        EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), QString::fromLatin1(codigo)).empty()) << codigo;
    }
    EXPECT_TRUE(p.cmdProdutoID().select({qlonglong(loja.Velho)}).empty());
    EXPECT_TRUE(p.cmdProdutoIDArmazem().select({qlonglong(loja.Velho)}).empty());
    EXPECT_TRUE(p.cmdProdutoCodForn().select({QStringLiteral("FV-1")}).empty());
    // The same product made active is found: the rows are there.
    cn.execute("UPDATE Produto SET ActivoProduto = 1 WHERE IdProduto = ?", {loja.Velho});
    // Nothing was prepared again after the UPDATE, so the active flag is tested each time a search
    // runs and not fixed at preparation.
    EXPECT_EQ(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("VELHO")).size(), 1u);
    EXPECT_EQ(p.cmdProdutoCodForn().select({QStringLiteral("FV-1")}).size(), 1u);
}

// The water has a row only in the shop and the coffee only in the other warehouse, so each
// setArmazem must swap which of the two is found. No call to PrepararComandos is needed in
// between.
TEST_P(ComandosProduto, SettingTheWarehousePreparesTheSearchesForIt) {
    p.setArmazem(loja.Loja);
    ASSERT_EQ(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15")).size(), 1u);
    EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("CAFE")).empty());
    p.setArmazem(loja.Armazem);
    EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15")).empty());
    const auto cafe = porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("CAFE"));
    ASSERT_EQ(cafe.size(), 1u);
    EXPECT_EQ(dinheiro(cafe[0], "QtExiste"), M("40"));
    // The plain variant reads the new warehouse's row too: the water has none there.
    EXPECT_TRUE(porReferencia(p.cmdProdutoRef(), QStringLiteral("AGUA15"))[0].isNull("QtExiste"));
}

TEST_P(ComandosProduto, SettingTheSupplierPreparesTheSupplierSearchForIt) {
    const int outro = cn.scalar("INSERT INTO Fornecedor (CodEntidade, NomeEntidade) VALUES ('F002', 'Torrefação Lusa') "
                                "RETURNING IdEntidade").toInt();
    // The second supplier uses the code FC-900 for the water, while the first uses it for the
    // coffee. The same bound code must therefore lead to a different product once the supplier
    // changes.
    testsupport::gravaCodigoFornecedor(cn, outro, loja.Agua, QStringLiteral("FC-900"), QStringLiteral("AGUA 1.5"));
    p.setFornecedorID(loja.Fornecedor);
    auto r = p.cmdProdutoCodForn().select({QStringLiteral("FC-900")});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text("IdProduto").toInt(), loja.Cafe);
    p.setFornecedorID(outro);
    r = p.cmdProdutoCodForn().select({QStringLiteral("FC-900")});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text("IdProduto").toInt(), loja.Agua);
}

// The cheese answers 1 with index 2 and 0 with indexes 1 and 0, while the water answers 0 with all
// three. The flag thus depends on both the index and the product, and ComPeso is a column of the
// row in every case.
TEST_P(ComandosProduto, TheWeightFlagIsTheColumnTheDocumentTypeNames) {
    for (short indice : {short(2), short(1), short(0)}) {
        clsProduto q;
        q.AdoCn = &cn;
        q.setIndicePeso(indice);
        ASSERT_TRUE(q.PrepararComandos()) << qPrintable(q.MsgErro());
        EXPECT_EQ(porReferencia(q.cmdProdutoRef(), QStringLiteral("QUEIJO"))[0].text("ComPeso").toInt(), indice == 2 ? 1 : 0);
        EXPECT_EQ(porReferencia(q.cmdProdutoRef(), QStringLiteral("AGUA15"))[0].text("ComPeso").toInt(), 0);
    }
}

TEST_P(ComandosProduto, TheDocumentFilterNarrowsEverySearch) {
    // The filter is a piece of SQL that brings its own AND and surrounding spaces. It is a plain
    // field whose assignment prepares nothing, so it has to be filled in before setArmazem.
    // IdFamilia is a column of Produto, so P means the card here, unlike in the stock expressions,
    // where P reads the warehouse row.
    p.FiltroDocumento = QStringLiteral(" AND P.IdFamilia = %1 ").arg(loja.Familia);
    p.setArmazem(loja.Loja);
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    EXPECT_EQ(porReferencia(p.cmdProdutoRef(), QStringLiteral("AGUA15")).size(), 1u);
    EXPECT_TRUE(porReferencia(p.cmdProdutoRef(), QStringLiteral("QUEIJO")).empty());
    EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("QUEIJO")).empty());
    EXPECT_TRUE(p.cmdProdutoID().select({qlonglong(loja.Queijo)}).empty());
}

TEST_P(ComandosProduto, ACodeIsComparedNeverReadAsSql) {
    p.setFornecedorID(loja.Fornecedor);
    p.setArmazem(loja.Loja);
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    const long long produtos = conta("SELECT COUNT(*) FROM Produto");
    // The exact count shows that the table is filled before the codes are tried; with an empty
    // table every search below would pass.
    ASSERT_EQ(produtos, 4);
    // Pasted into the text, the first code would make the condition true for every row and the
    // next two would bring a DELETE along. The last is the placeholder mark itself, which has to
    // be compared as an ordinary character.
    for (const QString& codigo : {QStringLiteral("X' OR '1'='1"), QStringLiteral("AGUA15; DELETE FROM Produto"),
                                  QStringLiteral("AGUA15'; DELETE FROM Produto; --"), QStringLiteral("?")}) {
        EXPECT_TRUE(porReferencia(p.cmdProdutoRef(), codigo).empty()) << qPrintable(codigo);
        EXPECT_TRUE(porReferencia(p.cmdProdutoRefArmazem(), codigo).empty()) << qPrintable(codigo);
        EXPECT_TRUE(p.cmdProdutoCodForn().select({codigo}).empty()) << qPrintable(codigo);
        EXPECT_TRUE(p.cmdProdutoCodBar().select({codigo}).empty()) << qPrintable(codigo);
    }
    // An empty answer alone would not show that no DELETE ran, hence the second count.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Produto"), produtos);
}

// These lookups take all their keys as bound values, so neither a warehouse nor a supplier has to
// be set before preparing them.
TEST_P(ComandosProduto, TheLookupsOfTheDataLoadFindTheirRows) {
    ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    cn.execute("UPDATE Familia SET DescontoFamilia = 5, ComiFamilia = 2.5 WHERE IdFamilia = ?", {loja.Familia});
    const auto familia = p.cmdFamilia().select({qlonglong(loja.Familia)});
    ASSERT_EQ(familia.size(), 1u);
    // The family's columns come back under other names: DescontoFamilia is read as DescBaseFam and
    // ComiFamilia as ComissaoFamilia.
    EXPECT_EQ(dinheiro(familia[0], "DescBaseFam"), M("5"));
    EXPECT_EQ(dinheiro(familia[0], "ComissaoFamilia"), M("2.5"));
    // This is one of the extra barcodes, not the one on the card. It leads to the water as a pack,
    // with its own quantity of 6 and its own unit.
    const auto barras = p.cmdProdutoCodBar().select({QStringLiteral("5601234000666")});
    ASSERT_EQ(barras.size(), 1u);
    EXPECT_EQ(barras[0].text("IdProduto").toInt(), loja.Agua);
    EXPECT_EQ(dinheiro(barras[0], "QtProduto"), M("6"));
    EXPECT_EQ(barras[0].text("UniBarProduto"), QStringLiteral("PK6"));
    // The supplier is bound first and the product second.
    const auto forn = p.cmdFornecedorProduto().select({qlonglong(loja.Fornecedor), qlonglong(loja.Cafe)});
    ASSERT_EQ(forn.size(), 1u);
    EXPECT_EQ(forn[0].text("RefFornecedor"), QStringLiteral("FC-900"));
    // The key is the id of the associated product itself, not of the product it goes with: the
    // water's id gives the water's own price.
    const auto associado = p.cmdProdutoAssociado().select({qlonglong(loja.Agua)});
    ASSERT_EQ(associado.size(), 1u);
    EXPECT_EQ(dinheiro(associado[0], "PvpProduto"), M("0.65"));
}

// A search that works for the shop comes first, so that there is an earlier preparation that could
// wrongly survive. The bad expression then makes the next preparation fail, and the commands must
// refuse to run instead of answering for the old warehouse.
TEST_P(ComandosProduto, AFaultyStockExpressionFailsThePreparationAndNoSearchRunsStale) {
    p.setArmazem(loja.Loja);
    ASSERT_EQ(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15")).size(), 1u);
    p.EnableEvent = true;
    QString descricao, mensagem;
    p.OnErro = [&](QString& d, QString& m) {
        descricao = d;
        mensagem = m;
    };
    p.setST_Disponivel(QStringLiteral("P.ColunaQueNaoExiste"));
    p.setArmazem(loja.Armazem);
    // The new warehouse is kept even though the preparation failed, so Armazem() by itself does
    // not tell that the searches can run.
    EXPECT_EQ(p.Armazem(), loja.Armazem);
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha a preparar pesquisa de produtos"));
    EXPECT_EQ(mensagem, p.MsgErro());
    // PostgreSQL folds unquoted names to lower case in its messages, so the column is looked for
    // without regard to case.
    EXPECT_TRUE(descricao.contains(QStringLiteral("colunaquenaoexiste"), Qt::CaseInsensitive)) << qPrintable(descricao);
    // No search answers with the shop's warehouse any more.
    for (auto* cmd : {&p.cmdProdutoID(), &p.cmdProdutoRefArmazem(), &p.cmdProdutoCodBar()}) {
        EXPECT_FALSE(cmd->isPrepared());
        EXPECT_THROW(cmd->select({QStringLiteral("AGUA15"), QStringLiteral("AGUA15")}), Failure);
    }
}

// TimeOut and the message are the same as when the first search fails, so they do not tell which
// commands can still be used; isPrepared does, command by command.
TEST_P(ComandosProduto, TheCommandsPreparedBeforeAFailureKeepTheirNewText) {
    // An older database without the extra barcodes: the last command fails, the searches stand.
    cn.execute("DROP TABLE ProdutoCodBar");
    p.setArmazem(loja.Loja);
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha a preparar pesquisa de produtos"));
    EXPECT_FALSE(p.cmdProdutoCodBar().isPrepared());
    const auto r = porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("AGUA15"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(dinheiro(r[0], "QtDisponivel"), M("5"));
    EXPECT_EQ(p.cmdFamilia().select({qlonglong(loja.Familia)}).size(), 1u);
}

// PostgreSQL refuses every further statement in a transaction after an error until it is rolled
// back, wholly or to a savepoint. A failed preparation must therefore undo only its own part, so
// that the caller's UPDATE, made before it, can still be read and committed.
TEST_P(ComandosProduto, AFailedPreparationLeavesTheCallersTransactionUsable) {
    platform::Transaction tr(cn);
    cn.execute("UPDATE Produto SET DescProduto = 'Água 1,5 L' WHERE IdProduto = ?", {loja.Agua});
    // The trailing plus leaves the expression unfinished, so this failure is one of syntax, not of
    // a column that does not exist.
    p.setST_Existencia(QStringLiteral("P.QtStockProduto +"));
    EXPECT_FALSE(p.PrepararComandos());
    p.setST_Existencia(QString());
    ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    // The new description is not committed yet. Reading it here shows that the preparation did not
    // roll the caller's work back.
    EXPECT_EQ(porReferencia(p.cmdProdutoRef(), QStringLiteral("AGUA15"))[0].text("DescProduto"), QStringLiteral("Água 1,5 L"));
    tr.commit();
    EXPECT_EQ(cn.scalar("SELECT DescProduto FROM Produto WHERE IdProduto = ?", {loja.Agua}).toString(), QStringLiteral("Água 1,5 L"));
}

TEST_P(ComandosProduto, AFreshCompanyDatabaseHoldsTheCatalogueColumns) {
    const struct {
        const char* tabela;
        std::vector<const char*> colunas;
    } casos[] = {
        {"ProdutoCodBar", {"IdProduto", "CodBarProduto", "QtProduto", "UniBarProduto"}},
        {"Produto",
         {"DescProduto", "CodBarraProduto", "UnidProduto", "ActivoProduto", "DefQuantDocProduto", "TIVACmpProduto",
          "IdAssProduto", "MinMolduraProduto", "TipoPeriodProduto", "DevPeriodProduto", "St1Produto", "St4Produto"}},
        {"ArmProd", {"PvpProduto", "Pvp3Produto", "PvpIvaInc3", "UsaPvpArmazem", "UsaPvpDirecto", "OrigPvp3"}},
        {"Armazem", {"UsaPrArmazem", "IgualPvp", "IgualPvp3", "IvaPvp", "IvaPvp3"}},
        {"FornecedorProduto", {"CodArtForn", "DescArtForn", "PVPArtForn"}},
        {"Familia", {"DescontoFamilia", "D2Familia", "ClasseDescFamilia", "ClasseComiFamilia", "ComiFamilia"}},
        {"TipoProduto", {"CodTipoProduto"}},
    };
    for (const auto& c : casos) {
        QStringList nomes = cn.columnNames(QString::fromLatin1(c.tabela));
        // The catalogue gives unquoted names in lower case while the lists above use mixed case,
        // so both sides are lowered before comparing.
        for (QString& n : nomes) n = n.toLower();
        for (const char* coluna : c.colunas)
            EXPECT_TRUE(nomes.contains(QString::fromLatin1(coluna).toLower())) << c.tabela << "." << coluna;
    }
    // A product made without saying is active; a warehouse row's prices start at 0.
    cn.execute("INSERT INTO Produto (RefProduto) VALUES ('NOVO')");
    EXPECT_EQ(conta("SELECT ActivoProduto FROM Produto WHERE RefProduto = 'NOVO'"), 1);
    // The index name is compared as a string value, which respects case, so it is written in the
    // lower case PostgreSQL stores.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_produtocodbar_codigo'"), 1);
}

}  // namespace

namespace {

// The stored codes are in capitals and each search gets them in another case, so every text has to
// ignore case on its own.
TEST_P(ComandosProduto, ACodeIsFoundWhateverItsCase) {
    p.setFornecedorID(loja.Fornecedor);
    p.setArmazem(loja.Loja);
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    EXPECT_EQ(porReferencia(p.cmdProdutoRef(), QStringLiteral("agua15")).size(), 1u);
    EXPECT_EQ(porReferencia(p.cmdProdutoRefArmazem(), QStringLiteral("Agua15")).size(), 1u);
    EXPECT_EQ(p.cmdProdutoCodForn().select({QStringLiteral("fc-900")}).size(), 1u);
    // The extra barcodes are digits, which have no case, so letters are put in their place first.
    // The search is already prepared and still sees the new value.
    cn.execute("UPDATE ProdutoCodBar SET CodBarProduto = 'PK-AGUA'");
    EXPECT_EQ(p.cmdProdutoCodBar().select({QStringLiteral("pk-agua")}).size(), 1u);
}

}  // namespace

namespace {

// The product is inserted under the old schema, so it exists when the upgrade adds the active
// flag. Finding it afterwards shows that the upgrade made it active, as an inactive product is
// never returned.
TEST_P(ComandosProduto, AnOlderCompanyDatabaseGetsTheCatalogueAndItsProductsStayActive) {
    // Locals are destroyed in reverse order, so the record and the connection go before the
    // scratch database they use. Keep the declarations in this order.
    testsupport::ScratchDb base(testsupport::Motor::PostgreSQL, true);
    platform::Connection antiga;
    antiga.open(base.connectString());
    schema::createCompanyDatabase(antiga, 4);
    antiga.execute("INSERT INTO Produto (RefProduto, QtStockProduto) VALUES ('ANTIGO', 3)");
    // These two checks make sure that version 4 really lacks the table and the column; otherwise
    // the upgrade would have nothing to add and the test would prove nothing.
    ASSERT_FALSE(antiga.tableExists(QStringLiteral("ProdutoCodBar")));
    ASSERT_FALSE(antiga.columnNames(QStringLiteral("Produto")).contains(QStringLiteral("activoproduto"), Qt::CaseInsensitive));
    schema::upgradeCompanyDatabase(antiga);
    EXPECT_TRUE(antiga.tableExists(QStringLiteral("ProdutoCodBar")));
    EXPECT_TRUE(schema::indexExists(antiga, QStringLiteral("IX_Produto_CodBarra")));
    clsProduto q;
    q.AdoCn = &antiga;
    ASSERT_TRUE(q.PrepararComandos()) << qPrintable(q.MsgErro());
    const auto r = q.cmdProdutoRef().select({QStringLiteral("ANTIGO"), QStringLiteral("ANTIGO")});
    ASSERT_EQ(r.size(), 1u);
    // The 3 units written before the upgrade are still on the card.
    EXPECT_EQ(dinheiro(r[0], "QtStockProduto"), M("3"));
}

}  // namespace
