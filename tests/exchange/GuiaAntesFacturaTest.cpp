// Delivery notes that move the quantity only, posted before the invoices made from them in the
// same run: each invoice line made from a note's line values the ledger row with which the note
// moved the quantity, in that run, and writes no quantity row of its own.
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/ContasTeste.h"
#include "common/PostoSintetico.h"

using namespace testsupport;

namespace {

class GuiaAntesFactura : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        empresa.produtos = 30;
        empresa.clientes = 10;
        empresa.entidades = 4;
        gravaEmpresaSintetica(cn, empresa);
        // The bank and cash accounts the post's movements name.
        for (int id : {1, 2})
            if (conta("SELECT COUNT(*) FROM Contabanco WHERE IdContaB = ?", {id}) == 0) criaConta(cn, {.id = id});
        // The notes first, so that the invoices' sources are central and posted when they post.
        sede("DOC=GT\r\nDOC=FT\r\nDOC=NC\r\n", empresa.contribuinte);
        guiasFacturadas(cn);
        cn.execute("UPDATE Produto SET ControlaStock = 1, StockNegativo = 1");
        posto.documentos = 80;
        posto.clientesNovos = 0;
        posto.entidadesNovas = 0;
        posto.lotes = 0;
        posto.sessoes = 1;
        posto.movimentosLivres = 0;
        escrevePostoSintetico(dados.FicheiroPosto, empresa, posto);
    }

    EmpresaSintetica empresa;
    PostoSintetico posto;
};
VELMORA_PG_TEST(GuiaAntesFactura);

TEST_P(GuiaAntesFactura, FacturaFeitaDeGuiaValorizaOMovimentoDaGuiaNaMesmaExecucao) {
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(dados.CodigoPosto, posto.posto) << qPrintable(dados.TextoLog);
    ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);

    QStringList falhas;
    for (const platform::Record& r : cn.select("SELECT Id, DescErro FROM Tmp_Erros WHERE DescErro NOT IN ('Importado Com Sucesso', ?) ORDER BY Id",
                                               {exchange::DadosImp::TextoEmAbertoNoPosto}))
        falhas << r.value(0).toString() + ": " + r.value(1).toString();
    EXPECT_EQ(falhas.join(QLatin1Char('\n')), QString());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (3, 4)"), 0);

    // The posted invoice lines made from a note's line, each with its central source.
    const QString feitas = QStringLiteral(
        "SELECT L.IdLinhaDoc, L.IdLinOrigem FROM LinhaDocumento AS L "
        "INNER JOIN Documento AS D ON D.IdDocumento = L.IdDocumento "
        "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
        "WHERE T.CodTipoDoc = 'FT' AND D.Facturado = 1 AND L.LinProcOrigem = 1");
    const long long linhas = conta("SELECT COUNT(*) FROM (" + feitas + ") AS F");
    ASSERT_GT(linhas, 0);
    // Each valued the note line's row...
    EXPECT_EQ(conta("SELECT COUNT(*) FROM (" + feitas + ") AS F INNER JOIN Movimento AS M "
                    "ON M.IdLinDocValMov = F.IdLinhaDoc AND M.IdLinDocQtMov = F.IdLinOrigem "
                    "INNER JOIN LinhaDocumento AS G ON G.IdLinhaDoc = F.IdLinOrigem "
                    "INNER JOIN Documento AS GD ON GD.IdDocumento = G.IdDocumento "
                    "INNER JOIN TipoDocumento AS GT ON GT.IdTipoDoc = GD.IdTipoDoc AND GT.CodTipoDoc = 'GT'"),
              linhas);
    // ...and moved no quantity of its own.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM (" + feitas + ") AS F INNER JOIN Movimento AS M ON M.IdLinDocQtMov = F.IdLinhaDoc"), 0);
}

}  // namespace
