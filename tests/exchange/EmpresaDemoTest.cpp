// The demo company as velmora-admin prepares it: a second set-up changes nothing, a company with
// data of its own is left alone, the sample post's file the set-up writes imports whole through
// the engine, every closed document posted, with stock, current account and cash moved and
// consistent, and the export file it leaves takes the export to the posts as it is.
#include "app/demo/EmpresaDemo.h"
#include "common/ImportacaoFixture.h"
#include "common/RetratoStock.h"
#include "exchange/DefinicoesTroca.h"
#include "exchange/clsMasterExport.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace testsupport;

namespace {

class EmpresaDemo : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        // The program folder and settings start as a fresh installation's.
        pasta = platform::programFolder();
        for (const char* f : {"SedeKV.txt", "ImportSede.txt", "ExportSede.txt", "DadosSede.mdb", "posto/DadosPosto.mdb"})
            QFile::remove(pasta + QLatin1Char('/') + QLatin1String(f));
        platform::removeSetting(DefinicoesTroca::Chave(DefinicoesTroca::ChaveImportacao));
    }

    // Every row of every table of the company, as text, table by table.
    QString retratoEmpresa() {
        QStringList r;
        for (const platform::Record& t :
             cn.select("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY table_name")) {
            const QString tabela = t.value(0).toString();
            for (const platform::Record& rec : cn.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela))) {
                QStringList v{tabela};
                for (int i = 0; i < rec.count(); ++i) v << rec.text(rec.name(i));
                r << v.join(QLatin1Char('|'));
            }
        }
        return r.join(QLatin1Char('\n'));
    }

    // Each file of the program folder with a digest of its bytes.
    QStringList retratoPasta() {
        QStringList r;
        QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile ficheiro(f);
            if (!ficheiro.open(QIODevice::ReadOnly)) continue;
            r << f + QLatin1Char(' ') + QCryptographicHash::hash(ficheiro.readAll(), QCryptographicHash::Sha1).toHex();
        }
        r.sort();
        return r;
    }

    // What no import may leave: cards that are not the sum of their ledger rows, product cards
    // that are not the sum of their warehouses', account totals that are not the sum of their
    // effective movements.
    QStringList incoerencias() {
        QStringList d;
        for (const auto& [o_que, sql] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ficha <> razão",
                  "SELECT M.IdProduto FROM ArmProd AP FULL JOIN (SELECT IdProduto, IdArmazemMov, SUM(QtInMov - QtOutMov) AS Q "
                  "FROM Movimento GROUP BY IdProduto, IdArmazemMov) M ON M.IdProduto = AP.IdProduto AND M.IdArmazemMov = AP.IdArmazem "
                  "WHERE COALESCE(AP.QtStockProduto, 0) <> COALESCE(M.Q, 0)"},
                 {"produto <> armazéns",
                  "SELECT P.IdProduto FROM Produto P LEFT JOIN (SELECT IdProduto, SUM(QtStockProduto) AS Q FROM ArmProd "
                  "GROUP BY IdProduto) A ON A.IdProduto = P.IdProduto WHERE P.QtStockProduto <> COALESCE(A.Q, 0)"},
                 {"conta <> movimentos",
                  "SELECT C.IdContaB FROM Contabanco C LEFT JOIN (SELECT IdMovConta, SUM(DebMovConta) AS D, SUM(CreMovConta) AS C "
                  "FROM MovimentoContaB WHERE COALESCE(PendenteMov, 0) = 0 GROUP BY IdMovConta) M ON M.IdMovConta = C.IdContaB "
                  "WHERE C.AcumDebContaB <> COALESCE(M.D, 0) OR C.AcumCreContaB <> COALESCE(M.C, 0)"}})
            for (const platform::Record& r : cn.select(QString::fromLatin1(sql))) d << QString::fromUtf8(o_que) + ": " + r.text(r.name(0));
        return d;
    }

    QString pasta;
};
VELMORA_PG_TEST(EmpresaDemo);

TEST_P(EmpresaDemo, PreparadaDuasVezesASegundaNadaMuda) {
    ASSERT_EQ(demo::preparaEmpresaDemo(cn), demo::EstadoDemo::Preparada);
    demo::EmpresaSintetica empresa;
    QString motivo;
    ASSERT_TRUE(demo::leEmpresaSintetica(cn, empresa, motivo)) << qPrintable(motivo);
    const QStringList escritos = demo::preparaPastaDemo(pasta, empresa);
    EXPECT_EQ(escritos.size(), 6) << qPrintable(escritos.join(", "));
    // The set-up did its work: master data, types with their options, opening stock posted.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Produto"), 36);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Armazem"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Contabanco WHERE ExportContaB = 1"), 3);
    EXPECT_EQ(cn.scalar("SELECT ContribuinteEmpresa FROM Empresa").toString(), empresa.contribuinte);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TipoDocumento WHERE MovStockDoc = 1 AND ActQuantDoc = 1"), 7);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 1);
    EXPECT_EQ(stockParado(cn), QString());
    EXPECT_EQ(incoerencias(), QStringList());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ArmProd WHERE QtStockProduto <= 0"), 0);
    EXPECT_EQ(DefinicoesTroca::FicheiroImportacao(), QDir(pasta).absoluteFilePath("posto/DadosPosto.mdb"));

    const QString empresaAntes = retratoEmpresa();
    const QStringList pastaAntes = retratoPasta();
    EXPECT_EQ(demo::preparaEmpresaDemo(cn), demo::EstadoDemo::JaPreparada);
    EXPECT_EQ(demo::preparaPastaDemo(pasta, empresa), QStringList());
    EXPECT_EQ(retratoEmpresa(), empresaAntes);
    EXPECT_EQ(retratoPasta(), pastaAntes);
}

TEST_P(EmpresaDemo, UmaEmpresaComDadosSeusFicaComoEsta) {
    for (const char* sql : {"INSERT INTO Produto (RefProduto) VALUES ('P-1')", "INSERT INTO Cliente (CodEntidade) VALUES ('X1')",
                            "INSERT INTO Armazem (CodArmazem) VALUES ('Z')",
                            "INSERT INTO Contabanco (idContaB, ExportContaB) VALUES (9, 0)"}) {
        SCOPED_TRACE(sql);
        cn.execute("DELETE FROM Produto");
        cn.execute("DELETE FROM Cliente");
        cn.execute("DELETE FROM Armazem");
        cn.execute("DELETE FROM Contabanco");
        cn.execute(sql);
        const QString antes = retratoEmpresa();
        EXPECT_EQ(demo::preparaEmpresaDemo(cn), demo::EstadoDemo::DadosProprios);
        EXPECT_EQ(retratoEmpresa(), antes);
    }
}

TEST_P(EmpresaDemo, OFicheiroDeExemploEntraInteiroEMexeStockContasECaixa) {
    ASSERT_EQ(demo::preparaEmpresaDemo(cn), demo::EstadoDemo::Preparada);
    demo::EmpresaSintetica empresa;
    QString motivo;
    ASSERT_TRUE(demo::leEmpresaSintetica(cn, empresa, motivo)) << qPrintable(motivo);
    demo::preparaPastaDemo(pasta, empresa);
    // As the login leaves the session of the demo company.
    Config().ContribuinteEmpresa = cn.scalar("SELECT ContribuinteEmpresa FROM Empresa").toString();
    armazensDaEmpresa();
    const long long stockInicial = conta("SELECT COUNT(*) FROM Movimento");
    const QString caixaInicial = cn.scalar("SELECT SUM(AcumDebContaB) FROM Contabanco").toString();

    dados.FicheiroPosto = DefinicoesTroca::FicheiroImportacao();
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(dados.CodigoPosto, QStringLiteral("P01")) << qPrintable(dados.TextoLog);
    const long long fechados = conta("SELECT COUNT(*) FROM Tmp_Documento WHERE Facturado IN (1, 2)");
    ASSERT_GT(fechados, 200);
    ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);

    // Every closed document posted, every annulled one set annulled; none failed. Those still
    // open at the post are not imported and say so.
    QStringList falhas;
    for (const platform::Record& r :
         cn.select("SELECT E.Id, E.DescErro FROM Tmp_Erros E WHERE E.DescErro NOT IN ('Importado Com Sucesso', ?) ORDER BY E.Id",
                   {exchange::DadosImp::TextoEmAbertoNoPosto}))
        falhas << r.text("Id") + ": " + r.text("DescErro");
    EXPECT_EQ(falhas.join('\n'), QString());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (3, 4)"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE Facturado = 1 AND ImportDoc <> 2"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'"), fechados);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01' AND Facturado NOT IN (1, 2)"), 0);
    // Each type moved what it should: stock by the post's documents, the customers' current
    // account, the cash and bank accounts.
    EXPECT_GT(conta("SELECT COUNT(*) FROM Movimento"), stockInicial);
    for (const char* tipo : {"GT", "FT", "VD", "NC", "TR", "QB"})
        EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento M INNER JOIN Documento D ON D.IdDocumento IN "
                                       "(M.IdDocQtMov, M.IdDocValMov) INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                       "WHERE T.CodTipoDoc = '%1' AND D.CodPosto = 'P01'")
                            .arg(tipo)),
                  0)
            << tipo;
    for (const char* tipo : {"FT", "VD", "NC", "RC"})
        EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente C INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento "
                                       "INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc = '%1'")
                            .arg(tipo)),
                  0)
            << tipo;
    EXPECT_GT(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC > 0"), 0);
    EXPECT_GT(conta("SELECT COUNT(*) FROM Sessao WHERE IdFechoSessao > 0"), 0);
    EXPECT_NE(cn.scalar("SELECT SUM(AcumDebContaB) FROM Contabanco").toString(), caixaInicial);
    EXPECT_EQ(stockParado(cn), QString());
    EXPECT_EQ(incoerencias(), QStringList());
}

TEST_P(EmpresaDemo, AExportacaoParaOsPostosEscreveOFicheiroDaPastaSemErros) {
    ASSERT_EQ(demo::preparaEmpresaDemo(cn), demo::EstadoDemo::Preparada);
    demo::EmpresaSintetica empresa;
    QString motivo;
    ASSERT_TRUE(demo::leEmpresaSintetica(cn, empresa, motivo)) << qPrintable(motivo);
    demo::preparaPastaDemo(pasta, empresa);
    Config().ContribuinteEmpresa = empresa.contribuinte;

    // The export file the set-up left is taken as it is: no dialog, its first export.
    clsMasterExport exp;
    exp.DataExportacao = QDate(2026, 1, 12);
    ASSERT_TRUE(exp.LigarBasesDados(DefinicoesTroca::FicheiroExportacao(), 60));
    EXPECT_EQ(exp.UltimaExportacao(), clsMasterExport::PrimeiraExportacao);
    ASSERT_TRUE(exp.CorrerExportacao()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(presenter.count("erro"), 0) << qPrintable(presenter.texts("erro").join('\n'));

    platform::Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + DefinicoesTroca::FicheiroExportacao());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Produto").toInt(), 36);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Armazem").toInt(), 2);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Contabanco").toInt(), 3);
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM ArmProd WHERE QtStockProduto > 0").toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT Ctr FROM INFOEXPORT WHERE ID = 1").toString(), QStringLiteral("PT500100200"));
}

}  // namespace
