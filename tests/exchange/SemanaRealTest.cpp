// A post's week, generated (the synthetic post's file), imported whole into a company whose
// document types move stock, current-account entries and cash, then imported again plainly.
// After each run the central sums are the file's: per product and warehouse the stock its
// posted lines moved, per customer the balance of its posted documents, per bank or cash
// account its payments and free movements, per cash session its documents and movements, per
// lot its card equal to its ledger; and nothing is left unfinished, doubled or with a card that
// is not its ledger. One table of shapes of the week.
#include "common/ImportacaoFixture.h"
#include "common/PostoSintetico.h"
#include "common/RetratoStock.h"
#include "common/SomasImportacao.h"
#include "exchange/DefinicoesTroca.h"

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// A shape of the week: the company's types (the list to import, in that order) and the file.
struct Semana {
    const char* nome;
    QStringList tipos;
    std::function<void(PostoSintetico&)> forma;
    // What the file's types move, so the case shows the work was done before comparing sums.
    bool contaCorrente;
    bool valores;
    // The documents that must post at least (the walk's pages crossed).
    long long postadosMinimo = 0;
};

PostoSintetico semanaBase() {
    PostoSintetico p;
    p.documentos = 160;
    p.linhasMax = 6;
    p.clientesNovos = 3;
    p.entidadesNovas = 2;
    p.lotes = 5;
    p.sessoes = 6;
    p.movimentosLivres = 8;
    p.dias = 7;
    p.fechosSessao = true;
    // Some documents name an internal entity: delivery notes post with it, invoices and credit
    // notes (customer types) are refused and left open, listed.
    p.pctEntidades = 15;
    return p;
}

class SemanaReal : public ImportacaoTest {
protected:
    void corre(const Semana& s) {
        EmpresaSintetica empresa;
        empresa.tipos = s.tipos;
        sede(DefinicoesTroca::TextoListaTipos(s.tipos).constData(), empresa.contribuinte);
        presenter.infoAnswer = true;
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        PostoSintetico posto = semanaBase();
        s.forma(posto);
        const ResumoPosto resumo = escrevePostoSintetico(dados.FicheiroPosto, empresa, posto);

        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez == 1 ? "primeira importação" : "a mesma outra vez");
            dados.CarregarFicheiroPosto();
            ASSERT_EQ(dados.CodigoPosto, posto.posto) << qPrintable(dados.TextoLog);
            guardaSessoesDoFicheiro(cn, posto.posto);
            ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
            EXPECT_EQ(presenter.count(QStringLiteral("erro")), 0) << qPrintable(presenter.texts(QStringLiteral("erro")).join('\n'));

            // The work was done: the file's closed documents came in, most posted, stock and
            // cash moved, sessions hold documents.
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = ?", {posto.posto}), resumo.documentosFechados);
            EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), std::max(resumo.documentosFechados / 2, s.postadosMinimo));
            if (s.valores) {
                EXPECT_EQ(stockParado(cn), QString());
            } else {
                EXPECT_GT(conta("SELECT COUNT(*) FROM Movimento WHERE QtOutMov <> 0"), 0);
                EXPECT_GT(conta("SELECT COUNT(*) FROM ArmProd WHERE QtStockProduto <> 0"), 0);
            }
            EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = 0 AND CodPosto = ?", {posto.posto}), 0);
            EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE IdSessao > 0 AND Facturado = 1"), 0);
            if (s.contaCorrente) EXPECT_GT(conta("SELECT COUNT(*) FROM CCorrente"), 0);
            // Documents to internal entities: those of types without entries posted, those of
            // customer types refused, listed with the reason.
            if (posto.pctEntidades > 0)
                EXPECT_GT(conta("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 0 AND IdEntidade > 0 AND Facturado = 1"), 0);
            if (s.contaCorrente)
                EXPECT_GT(conta("SELECT COUNT(*) FROM Documento D INNER JOIN Tmp_Erros E ON E.Id = D.IdDocumentoOld "
                                "WHERE D.Facturado = 0 AND D.TipoDestDocumento = 0 AND E.DescErro LIKE 'DOCUMENTO DE ENTIDADE INTERNA %'"),
                          0);
            // Every closed document of the file posted or annulled, or left open with its reason
            // listed.
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento D LEFT JOIN Tmp_Erros E ON E.Id = D.IdDocumentoOld "
                            "WHERE D.Facturado NOT IN (1, 2) AND (D.Facturado <> 0 OR COALESCE(E.DescErro, '') = '')"),
                      0);

            EXPECT_EQ(incoerencias(cn), QString());
            // The file's lines as the first run staged them: a re-import stages no line of a
            // document imported before.
            if (vez == 1) cn.execute("CREATE TABLE Ficheiro_LinhaDocumento AS SELECT * FROM Tmp_LinhaDocumento");
            EXPECT_EQ(stockDiferenteDoFicheiro(cn, posto.posto, QStringLiteral("Ficheiro_LinhaDocumento")), QString());
            EXPECT_EQ(saldosDiferentesDoFicheiro(cn, posto.posto), QString());
            EXPECT_EQ(contasDiferentesDoFicheiro(cn, posto.posto), QString());
            EXPECT_EQ(sessoesDesligadas(cn, posto.posto), QString());
            EXPECT_EQ(lotesIncoerentes(cn), QString());
        }
    }
};
VELMORA_PG_TEST(SemanaReal);

const Semana Semanas[] = {
    {"a semana de uma loja", {"GT", "FT", "VD", "NC", "RC", "TR", "QB"}, [](PostoSintetico&) {}, true, true},
    // A post that only sends goods out on delivery notes, the invoices made at the head office.
    {"só guias de remessa", {"GT"}, [](PostoSintetico& p) { p.semente = 7; }, false, false},
    // More cash sales than the posting walks at a time (it holds the list a page at a time and
    // reads the payments of a group of documents ahead): each document posts once, with its own
    // payment, across the pages.
    {"uma semana longa de vendas a dinheiro", {"VD"},
     [](PostoSintetico& p) {
         p.documentos = 1300;
         p.linhasMax = 2;
         p.semente = 11;
         p.pctEntidades = 0;
     },
     false, true, 1000},
};

TEST_P(SemanaReal, ASemanaDeUmaLoja) { corre(Semanas[0]); }

TEST_P(SemanaReal, SoGuiasDeRemessa) { corre(Semanas[1]); }

TEST_P(SemanaReal, MaisDocumentosQueUmaPagina) { corre(Semanas[2]); }

}  // namespace
