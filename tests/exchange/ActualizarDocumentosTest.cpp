// What the posting of the imported documents reads of the post and writes back per document:
// the treasury record built from the post's staged payment movement, and the outcome rows.
#include "accounts/clsDadTesouraria.h"
#include "common/FicheiroPosto.h"
#include "common/ImportacaoFixture.h"

using namespace testsupport;

namespace {

class ActualizarDocumentos : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\n");
    }

    // Stages a post's file holding these bank and cash movements.
    void carrega(const std::vector<QVariantMap>& movimentos) {
        {
            FicheiroPosto f(dados.FicheiroPosto);
            for (const QVariantMap& m : movimentos) f.insere("MovimentoContaB", m);
            f.carimbo("Exportação", "PT500100200", "P01");
            f.fecha();
        }
        dados.CarregarFicheiroPosto();
        ASSERT_TRUE(cn.tableExists("Tmp_MovimentoContaB"));
        ASSERT_TRUE(cn.tableExists("Tmp_Erros"));
    }
};
VELMORA_PG_TEST(ActualizarDocumentos);

TEST_P(ActualizarDocumentos, FirstPaymentMovementOfTheDocumentBuildsTheTreasuryRecord) {
    carrega({
        // The post's later movement of the same document, written first.
        {{"IdMovBanco", 9}, {"IdMovCC", 5}, {"IdMovConta", 99}, {"TotalMov", "1"}},
        {{"IdMovBanco", 7},
         {"IdMovCC", 5},
         {"IdMovConta", 4},
         {"IdTipoMovInterno", 2},
         {"NumDocInterno", "  FT 5 "},
         {"DescMovInterno", " Pagamento "},
         {"Banco", "BCP "},
         {"Balcao", " Sé"},
         {"DtMovConta", QDateTime(QDate(2026, 3, 2), QTime(10, 45, 31))},
         {"DtValorConta", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
         {"IdCategoria", 8},
         {"IdCCusto", 6},
         {"ObsMovConta", " nota "},
         {"PendenteMov", 1},
         {"SituacaoMov", 2},
         {"TotalMov", "20.5"},
         {"TrocoMov", "2.25"},
         {"IdSessao", 12}},
        // Another document's.
        {{"IdMovBanco", 3}, {"IdMovCC", 6}, {"IdMovConta", 98}},
    });
    // A post whose file holds the date and time as text: the date is still the day written.
    dados.AdoImp.execute("ALTER TABLE Tmp_MovimentoContaB ALTER COLUMN DtMovConta TYPE VARCHAR(30)");

    clsDadTesouraria r;
    ASSERT_TRUE(dados.CarregarInfoTesouraria(5, r));
    EXPECT_EQ(r.MovConta, 4);
    EXPECT_EQ(r.MovInterno, 2);
    EXPECT_EQ(r.TxtNumDoc, "FT 5");
    EXPECT_EQ(r.DescMovInterno, "Pagamento");
    EXPECT_EQ(r.Banco, "BCP");
    EXPECT_EQ(r.Balcao, "Sé");
    EXPECT_EQ(r.DataLancamento, QDate(2026, 3, 2));
    // No due date at the post: none, never the day of the import.
    EXPECT_FALSE(r.DataVencimento.isValid());
    EXPECT_EQ(r.DataValor, QDate(2026, 3, 5));
    EXPECT_EQ(r.Categoria, 8);
    EXPECT_EQ(r.CentroCusto, 6);
    EXPECT_EQ(r.Observacoes, "nota");
    EXPECT_EQ(r.Pendente, 1);
    EXPECT_EQ(r.Situacao, 2);
    EXPECT_EQ(r.ValorEntregue.toText(4), "20.5000");
    EXPECT_EQ(r.Troco.toText(4), "2.2500");
    EXPECT_EQ(r.Sessao, 12);
    EXPECT_EQ(r.ImportadoID, 7);
    // What the post does not say keeps its cleared value.
    const clsDadTesouraria limpo;
    EXPECT_EQ(r.QuemUsaID, limpo.QuemUsaID);
    EXPECT_EQ(r.MovimentoID, limpo.MovimentoID);
    EXPECT_EQ(r.ValorReter.toText(4), limpo.ValorReter.toText(4));
}

TEST_P(ActualizarDocumentos, DocumentWithoutMovementLeavesTheRecordAsItWas) {
    carrega({{{"IdMovBanco", 3}, {"IdMovCC", 6}, {"IdMovConta", 98}}});
    clsDadTesouraria r;
    r.MovConta = 77;
    EXPECT_FALSE(dados.CarregarInfoTesouraria(5, r));
    EXPECT_EQ(r.MovConta, 77);
    EXPECT_EQ(r.ImportadoID, 0);
}

TEST_P(ActualizarDocumentos, MovementsReadTogetherGiveEachDocumentItsFirstMovement) {
    carrega({
        // Two movements pay document 5: the post's first (by its id) builds the record.
        {{"IdMovBanco", 9}, {"IdMovCC", 5}, {"IdMovConta", 40}, {"TotalMov", "9"}},
        {{"IdMovBanco", 7}, {"IdMovCC", 5}, {"IdMovConta", 4}, {"TotalMov", "20.5"}, {"NumDocInterno", " FT 5 "}},
        {{"IdMovBanco", 3}, {"IdMovCC", 6}, {"IdMovConta", 98}},
        // Of a document not asked for.
        {{"IdMovBanco", 4}, {"IdMovCC", 8}, {"IdMovConta", 97}},
    });
    std::unordered_map<int, platform::Record> movimentos;
    dados.LerInfoTesouraria(exchange::DadosImp::InstrucaoInfoTesouraria({5, 6, 11}), movimentos);
    ASSERT_EQ(movimentos.size(), 2u);
    ASSERT_EQ(movimentos.count(11), 0u);
    // Each record the same as the one read alone.
    for (int id : {5, 6}) {
        clsDadTesouraria junto, so;
        exchange::DadosImp::PreencherInfoTesouraria(movimentos.at(id), junto);
        ASSERT_TRUE(dados.CarregarInfoTesouraria(id, so));
        EXPECT_EQ(junto.MovConta, so.MovConta) << id;
        EXPECT_EQ(junto.TxtNumDoc, so.TxtNumDoc) << id;
        EXPECT_EQ(junto.ValorEntregue.toText(4), so.ValorEntregue.toText(4)) << id;
        EXPECT_EQ(junto.ImportadoID, so.ImportadoID) << id;
    }
    clsDadTesouraria r;
    exchange::DadosImp::PreencherInfoTesouraria(movimentos.at(5), r);
    EXPECT_EQ(r.MovConta, 4);
    EXPECT_EQ(r.TxtNumDoc, "FT 5");
    EXPECT_EQ(r.ImportadoID, 7);
    // No document asked: nothing read.
    dados.LerInfoTesouraria(exchange::DadosImp::InstrucaoInfoTesouraria({}), movimentos);
    EXPECT_TRUE(movimentos.empty());
}

TEST_P(ActualizarDocumentos, OutcomeRowsKeepTheirTextWithinTheColumn) {
    carrega({});
    const QString longo = QStringLiteral("Cliente d'A") + QString(139, QLatin1Char('x'));
    ASSERT_EQ(longo.size(), 150);
    // The statement the error log shows is the one that runs, text cut and "´" included.
    EXPECT_EQ(exchange::DadosImp::InstrucaoResultado(4, longo),
              QStringLiteral("INSERT INTO Tmp_Erros ( Id, DescErro ) VALUES ( 4, 'Cliente d´A") + QString(89, QLatin1Char('x')) +
                  QStringLiteral("' )"));
    dados.RegistarResultadoDocumento(4, longo);
    dados.RegistarResultadoDocumento(5, "Importado Com Sucesso");

    const auto linhas = cn.select("SELECT ID, DescErro FROM Tmp_Erros ORDER BY ID");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].value(0).toInt(), 4);
    EXPECT_EQ(linhas[0].text("DescErro"), QStringLiteral("Cliente d´A") + QString(89, QLatin1Char('x')));
    EXPECT_EQ(linhas[1].value(0).toInt(), 5);
    EXPECT_EQ(linhas[1].text("DescErro"), "Importado Com Sucesso");
}

}  // namespace
