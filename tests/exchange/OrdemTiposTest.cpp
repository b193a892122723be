// The order in which the import posts the listed types: an invoice made from a delivery note of the
// same file posts after it whatever the order of ImportSede.txt, and one made from a delivery note
// not imported yet stays open, listed with its reason, until the import that brings the note
// posts it.
#include "common/ImportacaoFixture.h"
#include "common/PostoSintetico.h"

using namespace testsupport;

namespace {

class OrdemTipos : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        presenter.infoAnswer = true;
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        posto.documentos = 40;
        posto.linhasMax = 4;
        posto.clientesNovos = 0;
        posto.entidadesNovas = 0;
        // Every document names a customer: one of a customer's type issued to an internal entity
        // is refused, which is another suite's subject.
        posto.pctEntidades = 0;
        posto.lotes = 0;
        posto.sessoes = 1;
        posto.movimentosLivres = 1;
        resumo = escrevePostoSintetico(dados.FicheiroPosto, empresa, posto);
    }

    void importa(const char* lista) {
        sede(lista, empresa.contribuinte);
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, posto.posto) << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    }

    // The central documents not posted, with the reason the list gives for each.
    QStringList porLancar() {
        QStringList r;
        for (const platform::Record& l :
             cn.select("SELECT D.TxtNumDocumento, COALESCE(E.DescErro, '') FROM Documento D LEFT JOIN Tmp_Erros E "
                       "ON E.ID = D.IdDocumentoOld WHERE D.Facturado NOT IN (1, 2) ORDER BY D.TxtNumDocumento"))
            r << l.value(0).toString() + QStringLiteral(": ") + l.value(1).toString();
        return r;
    }

    // Invoices (FT) in the given states with a line made from a delivery note's line.
    long long facturasDeGuias(const char* estados) {
        return conta(QStringLiteral("SELECT COUNT(DISTINCT D.IdDocumento) FROM Documento D INNER JOIN LinhaDocumento L "
                                    "ON L.IdDocumento = D.IdDocumento INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                    "WHERE T.CodTipoDoc = 'FT' AND L.LinProcOrigem = 1 AND D.Facturado IN (%1)")
                         .arg(QLatin1String(estados)));
    }

    // Every invoice line made from a line points at a central delivery note's line of the same
    // product, and no line waits for its source any more.
    void esperaOrigensCentrais() {
        EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento L WHERE L.LinProcOrigem = 1 AND NOT EXISTS "
                        "(SELECT 1 FROM LinhaDocumento O INNER JOIN Documento OD ON OD.IdDocumento = O.IdDocumento "
                        "INNER JOIN TipoDocumento OT ON OT.IdTipoDoc = OD.IdTipoDoc WHERE O.IdLinhaDoc = L.IdLinOrigem "
                        "AND OD.IdDocumento = L.IdDocOrigem AND OT.CodTipoDoc = 'GT' AND O.IdProduto = L.IdProduto)"),
                  0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE LinProcOrigem = 1 AND FlagLinhaDoc = 1"), 0);
    }

    EmpresaSintetica empresa;
    PostoSintetico posto;
    ResumoPosto resumo;
};
VELMORA_PG_TEST(OrdemTipos);

TEST_P(OrdemTipos, AnInvoiceListedBeforeItsDeliveryNotePostsAfterIt) {
    importa("DOC=FT\r\nDOC=GT\r\nDOC=NC\r\n");

    EXPECT_EQ(porLancar(), QStringList()) << qPrintable(dados.TextoLog);
    EXPECT_GT(facturasDeGuias("1"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado IN (1, 2)"), resumo.documentosFechados);
    esperaOrigensCentrais();
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral(">Ordem de actualização (documentos depois das suas origens): GT, FT, NC")))
        << qPrintable(dados.TextoLog);
    EXPECT_EQ(presenter.texts("msgbox"), QStringList({"FIM DE IMPORTAÇÃO DE DOCUMENTOS"}));
}

TEST_P(OrdemTipos, AnInvoiceWhoseNoteIsNotImportedYetWaitsOpenAndPostsWhenTheNoteArrives) {
    // The delivery notes are not listed: every invoice made from one is left open, its stock and
    // payment untouched, with the reason in the list.
    importa("DOC=FT\r\nDOC=NC\r\n");

    const long long esperam = facturasDeGuias("0");
    ASSERT_GT(esperam, 0);
    EXPECT_EQ(facturasDeGuias("1"), 0);
    // (A credit note may fail too, its invoice's sale not posted yet; it is tried again below.)
    const QStringList abertas = porLancar();
    EXPECT_EQ(abertas.filter(QStringLiteral("FT ")).size(), esperam);
    for (const QString& l : abertas.filter(QStringLiteral("FT ")))
        EXPECT_TRUE(l.endsWith(QStringLiteral(": ORIGEM POR IMPORTAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO IMPORTADO"))) << qPrintable(l);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento M INNER JOIN Documento D ON D.IdDocumento = M.IdDocQtMov WHERE D.Facturado = 0"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente C INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento WHERE D.Facturado = 0"), 0);
    EXPECT_EQ(presenter.texts("msgbox").last(),
              QStringLiteral("IMPORTAÇÃO TERMINADA COM %1 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista de Erros: uma nova "
                             "importação do mesmo ficheiro tenta lançá-los de novo.")
                  .arg(abertas.size()));

    // The same file with the notes listed (after the invoices): the notes come in and post, and
    // then the invoices made from them, once, with their payments.
    importa("DOC=FT\r\nDOC=GT\r\nDOC=NC\r\n");

    EXPECT_EQ(porLancar(), QStringList());
    EXPECT_EQ(facturasDeGuias("1"), esperam);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado IN (1, 2)"), resumo.documentosFechados);
    esperaOrigensCentrais();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM (SELECT IdDocumento FROM CCorrente GROUP BY IdDocumento HAVING COUNT(*) > 1) AS X"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM (SELECT IdMovOld FROM MovimentoContaB WHERE IdMovOld > 0 GROUP BY IdMovOld "
                    "HAVING COUNT(*) > 1) AS X"),
              0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 0);
    EXPECT_EQ(presenter.texts("msgbox"), QStringList({"FIM DE IMPORTAÇÃO DE DOCUMENTOS"}));
}

}  // namespace
