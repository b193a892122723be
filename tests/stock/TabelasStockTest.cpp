// The stock tables on PostgreSQL: the backbone created from the registry, a warehouse card
// made with its key alone, and the record's four lookups run with their parameters.
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/TestDb.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Schema.h"
#include "stock/clsMoveStock.h"

#include <map>

using namespace testsupport;

namespace {

// Adds the table names' initialisation to the database fixture, so that it is done before any test
// body runs.
class StockDb : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Fact2004Rotinas::IniciaNomesTabelas();
    }
};
// The suite takes the engine as its parameter and is given PostgreSQL alone, so every test runs
// once.
INSTANTIATE_TEST_SUITE_P(Motores, StockDb, ::testing::Values(Motor::PostgreSQL), motorName);

}  // namespace

TEST_P(StockDb, TheBackboneCreatesWithItsTypesKeysAndIndexes) {
    // Creation is tried in a scratch database of its own, not in the fixture's. The connection is
    // declared after it and so is destroyed first, letting go of the database before the scratch
    // object ends.
    ScratchDb vazia(Motor::PostgreSQL, true);
    platform::Connection c;
    c.open(vazia.connectString());
    schema::createCompanyDatabase(c);

    std::map<QString, platform::ColumnInfo> col;
    for (const char* t : {"Produto", "ArmProd", "Movimento", "Processa", "OrdemFase_In"}) {
        const auto cols = c.columns(QString::fromLatin1(t));
        // A table that was not created gives no columns; stopping here names it, where the checks
        // below would fail one by one.
        ASSERT_FALSE(cols.empty()) << t;
        // Column names are put in lower case because PostgreSQL folds unquoted names, so the keys
        // do not depend on how the driver spells them.
        for (const platform::ColumnInfo& i : cols) col[QString::fromLatin1(t) + "." + i.name.toLower()] = i;
    }
    EXPECT_TRUE(col["Produto.idproduto"].identity);
    EXPECT_TRUE(col["Movimento.idmov"].identity);
    for (const char* money : {"Produto.qtstockproduto", "Produto.pmcproduto", "ArmProd.valacvendproduto",
                              "Movimento.custovendamov", "Processa.qtproc", "OrdemFase_In.qtufasein"}) {
        EXPECT_EQ(col[money].type, "numeric") << money;
        EXPECT_EQ(col[money].size, 19) << money;
        EXPECT_EQ(col[money].scale, 4) << money;
    }
    for (const char* data : {"Produto.dtultcompproduto", "ArmProd.registo", "Movimento.datamov", "Movimento.controlodata",
                             "Movimento.registo"}) {
        // The presence check comes before operator[], which would quietly insert a blank entry for
        // a missing column.
        ASSERT_EQ(col.count(data), 1u) << data;
        EXPECT_EQ(col[data].type, "date") << data;
    }
    // The columns only the product card has.
    for (const char* soProduto : {"exportproduto", "qtacomppmc", "valaccomppmc", "qtacinipmc", "valacinipmc",
                                  "valaccvproduto", "pmcproduto"})
        EXPECT_EQ(col.count(QStringLiteral("ArmProd.") + soProduto), 0u) << soProduto;
    EXPECT_EQ(c.columns("Processa").size(), 10u);
    // The names are written in lower case because that is how the catalogue stores unquoted
    // identifiers; finding 2 means both indexes exist.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'movimento' AND indexname IN "
                       "('chavemovimentolinhaqt', 'chavemovimentolinhaval')")
                  .toInt(),
              2);
}

// Only the warehouse and product are given, so what is read back are the column defaults:
// quantities and values are zero and not null, while the last purchase date stays null. The same
// product may have a card in warehouse 4, but a second one in warehouse 3 must throw.
TEST_P(StockDb, AWarehouseCardMadeWithItsKeyReadsZeroAndIsOnePerWarehouseAndProduct) {
    const int p = gravaProduto(cn);
    gravaArmProd(cn, 3, p);
    auto r = cn.selectOne(QStringLiteral("SELECT QtStockProduto, QtResProduto, ValAcCompProduto, PontoEncProduto, "
                                         "CtrStockProduto, DtUltCompProduto FROM ArmProd WHERE IdArmazem = 3 AND IdProduto = %1")
                              .arg(p));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(platform::Money::parse(r->text("QtStockProduto")), platform::Money());
    EXPECT_EQ(platform::Money::parse(r->text("QtResProduto")), platform::Money());
    EXPECT_EQ(platform::Money::parse(r->text("ValAcCompProduto")), platform::Money());
    EXPECT_EQ(platform::Money::parse(r->text("PontoEncProduto")), platform::Money());
    EXPECT_EQ(r->text("CtrStockProduto"), "0");
    EXPECT_TRUE(r->isNull("DtUltCompProduto"));

    EXPECT_NO_THROW(gravaArmProd(cn, 4, p));
    EXPECT_THROW(gravaArmProd(cn, 3, p), platform::Failure);
}

TEST_P(StockDb, TheFourLookupsPrepareAndRunWithTheirParameters) {
    clsMoveStock r;
    r.setAdoST(&cn);
    // Comes after setAdoST and before the lookups, which are run below through the commands it
    // prepares.
    r.PrepararProcessamento();

    // Processing links of a line, with the source document's type and the source line's
    // warehouse and delivery date.
    DocumentoTeste origem;
    origem.IdTipoDoc = 7;
    LinhaTeste lo;
    lo.IdProduto = 11;
    lo.IdArmazem = 3;
    lo.DtLimiteEnc = QStringLiteral("2024-04-01");
    origem.linhas = {lo};
    const int idOrigem = gravaDocumento(cn, origem);
    const int linOrigem = linhasDoDocumento(cn, idOrigem).at(0);
    cn.execute(QStringLiteral("INSERT INTO Processa (IdDocOrigem, IdDocDestino, IdLinOrigem, IdLinDestino, QtProc, StatusProc) "
                              "VALUES (%1, 50, %2, 500, 2.5, 1), (%1, 51, %2, 501, 1, 1)")
                   .arg(idOrigem)
                   .arg(linOrigem));
    auto links = r.cmdProcessa().Executar({500});
    ASSERT_EQ(links.size(), 1u);
    // Type 7, warehouse 3 and the delivery date were never written to Processa, so they can only
    // come from the source document and its line.
    EXPECT_EQ(links[0].value("IdTipoDoc").toInt(), 7);
    EXPECT_EQ(links[0].value("IdArmazemLinhaDoc").toInt(), 3);
    EXPECT_EQ(links[0].text("DataReserva"), "2024-04-01");
    EXPECT_EQ(links[0].value("IdDocDestino").toInt(), 50);

    // Unvalued ledger rows of a source line: only those still without value, for that
    // warehouse, product and entity, the first written first.
    cn.execute("INSERT INTO Movimento (IdProduto, IdEntidade, IdArmazemMov, IdLinDocQtMov, IdLinDocValMov, QtInMov, ValInMov) "
               "VALUES (11, 8, 3, 700, 0, 2, 0), (11, 8, 3, 700, 0, 3, 1.5), (11, 8, 3, 700, 701, 9, 9), "
               "(11, 8, 4, 700, 0, 9, 9), (12, 8, 3, 700, 0, 9, 9), (11, 9, 3, 700, 0, 9, 9)");
    auto mov = r.cmdMovimentoPorValorizar().Executar({700, 3, 11, 8});
    ASSERT_EQ(mov.size(), 2u);
    // The order of writing matters to the caller, and the ascending IdMov is what shows it.
    EXPECT_LT(mov[0].value("IdMov").toInt(), mov[1].value("IdMov").toInt());
    EXPECT_EQ(platform::Money::parse(mov[0].text("QtMov")), platform::Money::parse("2"));
    EXPECT_EQ(platform::Money::parse(mov[1].text("ValorMov")), platform::Money::parse("1.5"));

    // A production phase's stock input, skipping the lines marked off.
    cn.execute("INSERT INTO OrdemFase_In (IdFase, IdProduto, IdArmazem, Qt, QtReal, Origem, NCatFaseIn, OffStFaseIN) "
               "VALUES (5, 11, 3, 10, 4, 0, 0, 0), (5, 11, 3, 99, 99, 0, 1, 0), (5, 11, 3, 99, 99, 0, 0, -1)");
    // Parameters are phase, product and warehouse. The two rows of 99 share that key but have
    // NCatFaseIn 1 or OffStFaseIN -1, and either one is enough to leave a row out.
    auto fase = r.cmdFaseEntrada().Executar({5, 11, 3});
    ASSERT_EQ(fase.size(), 1u);
    EXPECT_EQ(platform::Money::parse(fase[0].text("Qt")), platform::Money::parse("10"));
    EXPECT_EQ(platform::Money::parse(fase[0].text("QtReal")), platform::Money::parse("4"));

    // Stock operation and service kind of a document type.
    LinhaTipoDocumento(77, QStringLiteral("GT"))
        .com(QStringLiteral("TipoMovDoc"), 1)
        .com(QStringLiteral("TipoStockDoc"), 0)
        .com(QStringLiteral("ServicoTipoDoc"), 2)
        .grava(cn);
    auto tipo = r.cmdOpStock().Executar({77});
    ASSERT_EQ(tipo.size(), 1u);
    // TipoMovDoc 1 and TipoStockDoc 0 come back joined in the single number 10, and ServicoTipoDoc
    // comes back under the name Requisicao.
    EXPECT_EQ(tipo[0].value("OpStock").toInt(), 10);
    EXPECT_EQ(tipo[0].value("Requisicao").toInt(), 2);
}
