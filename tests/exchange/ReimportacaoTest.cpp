// Importing the same post's file twice: the second run finds every document already central and
// changes nothing in the documents, current account, stock cards and ledger, or treasury.
#include "common/ImportacaoFixture.h"
#include "common/PostoSintetico.h"
#include "common/RetratoStock.h"

using namespace testsupport;

namespace {

class Reimportacao : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        sede("DOC=FT\r\nDOC=GT\r\nDOC=NC\r\n", empresa.contribuinte);
        posto.documentos = 30;
        posto.clientesNovos = 3;
        posto.entidadesNovas = 2;
        posto.lotes = 4;
        posto.sessoes = 3;
        posto.movimentosLivres = 4;
        resumo = escrevePostoSintetico(dados.FicheiroPosto, empresa, posto);
    }

    void importa() {
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, posto.posto) << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    }

    // Every row of the central tables an import writes (the stock ones through retratoStock),
    // as text in key order.
    std::map<QString, QStringList> retrato() {
        std::map<QString, QStringList> r = retratoStock(cn);
        for (const auto& [tabela, chave] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Documento", "IdDocumento"},
                 {"LinhaDocumento", "IdLinhaDoc"},
                 {"CCorrente", "1"},
                 {"MovimentoContaB", "IdMovBanco"},
                 {"Contabanco", "idContaB"},
                 {"Sessao", "IdSessao"},
                 {"Cliente", "IdEntidade"},
                 {"Entidade", "IdEntidade"},
                 {"ProdutoLote", "IdLote"}}) {
            QStringList linhas;
            for (const platform::Record& rec : cn.select(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, chave))) {
                QStringList v;
                for (int i = 0; i < rec.count(); ++i) v << rec.name(i) + "=" + rec.value(i).toString();
                linhas << v.join(QLatin1Char('|'));
            }
            r[QString::fromLatin1(tabela)] = linhas;
        }
        return r;
    }

    EmpresaSintetica empresa;
    PostoSintetico posto;
    ResumoPosto resumo;
};
VELMORA_PG_TEST(Reimportacao);

TEST_P(Reimportacao, OMesmoFicheiroImportadoDuasVezesNadaMudaNaSegunda) {
    importa();
    // The first run did the work: the closed documents posted, their entries, cards and movements made.
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'"), resumo.documentosFechados);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado < 0"), 0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 2"), 0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM CCorrente"), 0);
    EXPECT_EQ(stockParado(cn), QString());
    EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoContaB"), 0);
    const auto antes = retrato();

    importa();
    // The second run finds every closed or annulled document already central and posts none.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 1"), resumo.documentosFechados);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (2, 3, 4, 5)"), 0);
    const auto depois = retrato();
    EXPECT_EQ(diferencasRetrato(antes, depois), QString());
}

}  // namespace
