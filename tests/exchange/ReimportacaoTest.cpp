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
    // as text in key order. A document the first run held back is copied again by the second
    // from the file, under new central ids: documents and lines are read by their natural keys
    // (type and number; the post's line id), with the ids that name them or their sources
    // written as those keys.
    std::map<QString, QStringList> retrato() {
        std::map<QString, QStringList> r = retratoStock(cn);
        const QString documento = QStringLiteral(
            "(SELECT CAST(K.IdTipoDoc AS text) || ' ' || CAST(K.NumDocumento AS text) FROM Documento AS K WHERE K.IdDocumento = %1)");
        const QString linha = QStringLiteral("(SELECT K.CodPosto || '#' || CAST(K.IdLinhaDocOld AS text) FROM LinhaDocumento AS K "
                                             "WHERE K.IdLinhaDoc = %1)");
        const std::pair<const char*, QString> porChave[] = {
            {"Documento", QStringLiteral("SELECT * FROM Documento ORDER BY IdTipoDoc, NumDocumento")},
            {"LinhaDocumento",
             QStringLiteral("SELECT X.*, %1 AS Documento, %2 AS Origem, %3 AS DocOrigem FROM LinhaDocumento AS X "
                            "ORDER BY X.CodPosto, X.IdLinhaDocOld")
                 .arg(documento.arg(QStringLiteral("X.IdDocumento")), linha.arg(QStringLiteral("X.IdLinOrigem")),
                      documento.arg(QStringLiteral("X.IdDocOrigem")))}};
        const QStringList ids{QStringLiteral("iddocumento"), QStringLiteral("idlinhadoc"), QStringLiteral("idlinorigem"),
                              QStringLiteral("iddocorigem")};
        for (const auto& [tabela, sql] : porChave) {
            QStringList linhas;
            for (const platform::Record& rec : cn.select(sql)) {
                QStringList v;
                for (int i = 0; i < rec.count(); ++i)
                    if (!ids.contains(rec.name(i), Qt::CaseInsensitive)) v << rec.name(i) + "=" + rec.value(i).toString();
                linhas << v.join(QLatin1Char('|'));
            }
            r[QString::fromLatin1(tabela)] = linhas;
        }
        for (const auto& [tabela, chave] : std::initializer_list<std::pair<const char*, const char*>>{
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

    const long long abertos = conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 0");

    importa();
    // The second run finds every closed or annulled document already central and posts none; it
    // tries again only those the first left open, which fail again.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 1"), resumo.documentosFechados - abertos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 3"), abertos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (2, 4, 5)"), 0);
    const auto depois = retrato();
    EXPECT_EQ(diferencasRetrato(antes, depois), QString());
}

// The documents of a listed type still open at the post are left out (only closed and annulled
// ones are imported): each says so in the list's outcome column and in the log, which counts them.
TEST_P(Reimportacao, DocumentosEmAbertoNoPostoExplicadosNaListaENoLog) {
    importa();
    const long long abertos = conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 0");
    ASSERT_GT(abertos, 0);
    // They were open at the post, and no central document came of them.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 0 AND Facturado <= 0"), abertos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento AS T JOIN Documento AS D ON D.IdDocumentoOld = T.IdDocumento "
                    "AND D.CodPosto = 'P01' WHERE T.ImportDoc = 0"),
              0);
    long long explicados = 0;
    for (const exchange::DocumentoImportar& d : dados.ListaDocumentos()) {
        if (d.ImportDoc != 0) continue;
        EXPECT_EQ(d.DescErro, exchange::DadosImp::TextoEmAbertoNoPosto) << d.TxtNumDocumento.toStdString();
        EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("«Não importado, em aberto no posto: ") + d.TxtNumDocumento.trimmed() +
                                            QStringLiteral("»")))
            << d.TxtNumDocumento.toStdString();
        ++explicados;
    }
    EXPECT_EQ(explicados, abertos);
    EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("«Atenção: %1 Documento(s) em aberto no posto não foram importados").arg(abertos)))
        << qPrintable(dados.TextoLog.right(2000));
    // Closed documents keep their own outcome.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Erros WHERE DescErro = '%1'").arg(exchange::DadosImp::TextoEmAbertoNoPosto)),
              abertos);
}

}  // namespace
