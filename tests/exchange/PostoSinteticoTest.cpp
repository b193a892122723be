// The synthetic post's file of the import's benchmark, at a small size: the same seed writes the
// same file, and the file fits the synthetic company, so the import stages and inserts all of it.
#include "common/FicheiroPosto.h"
#include "common/ContasTeste.h"
#include "common/PostoSintetico.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/DadosImp.h"
#include "platform/SqliteFile.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"

#include <QFile>
#include <QRegularExpression>

using namespace testsupport;

namespace {

class PostoSinteticoTest : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        empresa.produtos = 40;
        empresa.clientes = 15;
        empresa.entidades = 5;
        gravaEmpresaSintetica(cn, empresa);
        // The bank and cash accounts the post's movements name.
        for (int id : {1, 2})
            if (conta("SELECT COUNT(*) FROM Contabanco WHERE IdContaB = ?", {id}) == 0) criaConta(cn, {.id = id});
        posto.documentos = 60;
        posto.clientesNovos = 4;
        posto.entidadesNovas = 2;
        posto.lotes = 6;
        posto.sessoes = 3;
        posto.movimentosLivres = 4;
    }
    void TearDown() override {
        Config().ContribuinteEmpresa.clear();
        PgTest::TearDown();
    }

    // Every row of every table of a file, as text, in the order written.
    QStringList conteudo(const QString& ficheiro) {
        platform::Connection f;
        f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + ficheiro);
        QStringList linhas;
        for (const QString& t : FicheiroPosto::Tabelas())
            for (const platform::Record& r : f.select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t))) {
                QStringList v{t};
                for (int i = 0; i < r.count(); ++i) v << r.value(i).toString();
                linhas << v.join(QLatin1Char('|'));
            }
        return linhas;
    }

    RecordingPresenter presenter;
    EmpresaSintetica empresa;
    PostoSintetico posto;
};

VELMORA_PG_TEST(PostoSinteticoTest);

TEST_P(PostoSinteticoTest, AMesmaSementeEscreveOMesmoFicheiro) {
    const QString a = db->folder() + "/a.mdb", b = db->folder() + "/b.mdb", c = db->folder() + "/c.mdb";
    const ResumoPosto r = escrevePostoSintetico(a, empresa, posto);
    escrevePostoSintetico(b, empresa, posto);
    posto.semente = 2;
    escrevePostoSintetico(c, empresa, posto);
    const QStringList linhas = conteudo(a);
    EXPECT_EQ(linhas, conteudo(b));
    EXPECT_NE(linhas, conteudo(c));

    EXPECT_EQ(r.documentos, 60);
    EXPECT_EQ(linhas.filter(QRegularExpression("^LinhaDocumento\\|")).size(), r.linhas);
    EXPECT_EQ(linhas.filter(QRegularExpression("^Movimento")).size(), r.movimentos);
    platform::Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + a);
    EXPECT_EQ(f.scalar("SELECT MIN(n) FROM (SELECT COUNT(*) AS n FROM LinhaDocumento GROUP BY IdDocumento)").toInt() >= 1, true);
    EXPECT_LE(f.scalar("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM LinhaDocumento GROUP BY IdDocumento)").toInt(), 20);
    EXPECT_EQ(f.scalar("SELECT COUNT(DISTINCT IdDocumento) FROM LinhaDocumento").toInt(), 60);
    // Types, numbers per type, and the kinds of rows the import treats apart are all there.
    EXPECT_EQ(f.scalar("SELECT COUNT(DISTINCT CodTipoDoc) FROM Documento").toInt(), 3);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM (SELECT CodTipoDoc, NumDocumento FROM Documento GROUP BY 1, 2 HAVING COUNT(*) > 1)").toInt(), 0);
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdLote < 0").toInt(), 0);
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE LinProcOrigem = 1").toInt(), 0);
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC > 0").toInt(), 0);
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = 0").toInt(), 0);
}

TEST_P(PostoSinteticoTest, OFicheiroCabeNaEmpresaEEntraInteiro) {
    Globais::LigacaoEmpresa = db->connectString();
    Config().ContribuinteEmpresa = empresa.contribuinte;
    for (const auto& [nome, texto] : {std::pair{"SedeKV.txt", "DRIVER=SQLite3\r\n"}, {"ImportSede.txt", "DOC=FT\r\nDOC=GT\r\nDOC=NC\r\n"}}) {
        QFile f(platform::inProgramFolder(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    exchange::DadosImp dados;
    dados.FicheiroPosto = db->folder() + "/DadosPosto.mdb";
    const ResumoPosto r = escrevePostoSintetico(dados.FicheiroPosto, empresa, posto);
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(dados.CodigoPosto, posto.posto);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento"), r.documentos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_LinhaDocumento"), r.linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_MovimentoContaB"), r.movimentos);

    ASSERT_TRUE(dados.ImportarNovasEntidades()) << qPrintable(dados.TextoFase);
    dados.AdoImp.begin();
    int progresso = 0;
    dados.ActualizarIdsDocumentos(progresso);
    ASSERT_TRUE(dados.ImportarSessoes()) << qPrintable(dados.TextoFase);
    ASSERT_TRUE(dados.ImportarLotes()) << qPrintable(dados.TextoFase);
    dados.MarcarDocumentosImportar();
    for (const QString& tipo : dados.TiposImportar) ASSERT_TRUE(dados.ImportarDocumentosTipo(tipo)) << qPrintable(dados.TextoFase);
    ASSERT_TRUE(dados.AjustarIdLinhas());
    ASSERT_TRUE(dados.ImportarLinhasDocumentos()) << qPrintable(dados.TextoFase);
    dados.AdoImp.commit();
    dados.AdoImp.close();

    // Every code of the file names a central row now: no document lacks its type or entity,
    // no line its product or (when it had one) its lot.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'"), r.documentosFechados);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = 'P01'"), r.linhasFechadas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND (IdTipoDoc NOT BETWEEN 1 AND 3 OR IdEntidade IS NULL)"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento AS D WHERE CodPosto = 'P01' AND TipoDestDocumento = 1 "
                    "AND NOT EXISTS (SELECT 1 FROM Cliente AS C WHERE C.IdEntidade = D.IdEntidade)"),
              0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento AS L WHERE CodPosto = 'P01' "
                    "AND NOT EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = L.IdProduto)"),
              0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento AS L WHERE CodPosto = 'P01' AND IdLote <> 0 "
                    "AND NOT EXISTS (SELECT 1 FROM ProdutoLote AS T WHERE T.IdLote = L.IdLote AND T.IdProduto = L.IdProduto)"),
              0);
    // Invoice lines made from delivery-note lines of the same file point at the central lines.
    EXPECT_GT(conta("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = 'P01' AND LinProcOrigem = 1"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento AS L WHERE CodPosto = 'P01' AND LinProcOrigem = 1 AND "
                    "(FlagLinhaDoc <> 0 OR NOT EXISTS (SELECT 1 FROM LinhaDocumento AS O WHERE O.IdLinhaDoc = L.IdLinOrigem "
                    "AND O.IdDocumento = L.IdDocOrigem AND O.CodPosto = 'P01'))"),
              0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), empresa.clientes + posto.clientesNovos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Sessao"), posto.sessoes);
}

// Each value is kept in the form a post's file has, which the load of the file reads: date-times
// and dates as text, amounts and quantities as numbers, a name or text left out as NULL.
TEST_P(PostoSinteticoTest, CadaValorFicaNaFormaDoFicheiroDeUmPosto) {
    const QString caminho = db->folder() + "/formas.mdb";
    escrevePostoSintetico(caminho, empresa, posto);
    platform::SqliteFile f;
    f.open(caminho, platform::SqliteFile::Mode::ReadOnly);
    const auto valor = [&](const QString& sql) {
        platform::SqliteStatement s(f, sql);
        EXPECT_TRUE(s.step()) << qPrintable(sql);
        return s.text(0);
    };
    // Each case: a query answering the stored class and value of a column in one text.
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT typeof(DataEmiDocumento) || ' ' || DataEmiDocumento FROM Documento WHERE IdDocumento = 1", "text 2026-01-05 10:00:00.000"},
        {"SELECT typeof(DataVencDocumento) || ' ' || DataVencDocumento FROM Documento WHERE IdDocumento = 1", "text 2026-02-04 00:00:00.000"},
        {"SELECT typeof(DtIniSessao) || ' ' || DtIniSessao FROM Sessao WHERE IdSessao = 2", "text 2026-01-06 08:00:00.000"},
        {"SELECT typeof(dtLote) || ' ' || dtLote || ' ' || typeof(DtValLote) || ' ' || DtValLote FROM ProdutoLote WHERE IdLote = -1",
         "text 2026-01-02 text 2027-01-02"},
        {"SELECT typeof(DtMovConta) || ' ' || DtMovConta FROM MovimentoContaB WHERE IdMovCC = 0 ORDER BY IdMovBanco LIMIT 1",
         "text 2026-01-06 18:00:00.000"},
        {"SELECT typeof(IdLote) || ' ' || IdLote FROM ProdutoLote WHERE IdLote = -1", "integer -1"},
        // Amounts and quantities go in as decimal texts and are kept as the column's numbers.
        {"SELECT COUNT(*) FROM Documento WHERE typeof(TotDoc) NOT IN ('integer', 'real') OR typeof(TotIva) NOT IN ('integer', 'real')", "0"},
        {"SELECT COUNT(*) FROM LinhaDocumento WHERE typeof(QuantLinhaDoc) NOT IN ('integer', 'real') "
         "OR typeof(PvpLinhaDoc) NOT IN ('integer', 'real') OR typeof(IdLinhaDoc) <> 'integer'", "0"},
        // Nothing left empty where the post's program leaves a column out.
        {"SELECT COUNT(*) FROM MovimentoContaB WHERE NumDocInterno = '' OR Banco = '' OR Balcao = ''", "0"},
        {"SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = 0 AND NumDocInterno IS NULL AND Banco IS NULL", "4"},
        {"SELECT typeof(CTR) || ' ' || CTR || ' ' || Posto FROM INFOEXPORT", "text PT500100200 P01"},
    };
    for (const auto& [sql, esperado] : casos) EXPECT_EQ(valor(QString::fromUtf8(sql)), QString::fromUtf8(esperado)) << sql;
}

}  // namespace
