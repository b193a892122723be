// The export run end to end, from a PostgreSQL central database into a SQLite export file read
// back afterwards: the tables it writes, the stamp, the compaction and the ZIP archive.
#include "MotorExportacaoTeste.h"
#include "common/ContasTeste.h"
#include "common/FicheiroExportacao.h"
#include "common/ProdutosExportacao.h"
#include "common/ProgressoGravado.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/DefinicoesTroca.h"
#include "shell/Globais.h"

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace {

using platform::Connection;

class ExportarDados : public MotorExportacaoTeste {
protected:
    void SetUp() override {
        ExportacaoTeste::SetUp();
        settings.emplace("VELMORA_SETTINGS", home.filePath("settings.ini").toUtf8());
        testsupport::criaTabelasCentraisExportacao(cn);
        usaFicheiro(ficheiro);
        exp.ProgBar = &progBar;
        exp.DataExportacao = QDate(2010, 3, 5);
    }
    void TearDown() override {
        MotorExportacaoTeste::TearDown();
        settings.reset();
    }
    // A new export file, named in the settings as the run reads it.
    void usaFicheiro(const QString& caminho) {
        ficheiro = caminho;
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        testsupport::criaFicheiroSQLite(caminho);
        DefinicoesTroca::GravarFicheiroExportacao(caminho);
    }
    // Connects as the run's first step does and runs the rest.
    bool corre() {
        EXPECT_TRUE(exp.LigarBasesDados(ficheiro, 60));
        mensagens.entries.clear();  // the new file's stamp table was made after a failed drop
        return exp.CorrerExportacao();
    }
    int conta(Connection& c, const QString& sql) { return c.scalar(sql).toInt(); }

    std::optional<testsupport::ReporAmbiente> settings;
    testsupport::Repor<QString> contribuinte{Config().ContribuinteEmpresa, QStringLiteral("500 100 200")};
    testsupport::Repor<QString> pmc{Config().PmcData, QStringLiteral("2010-01-31")};
    testsupport::ProgressoGravado progBar;
};
VELMORA_PG_TEST(ExportarDados);

TEST_P(ExportarDados, ARunWritesTheExportFile) {
    testsupport::escreveLinhasTroca(cn, "Familia", {"CodFamilia", "DescFamilia"}, {{"A", "Alimentar"}});
    testsupport::criaConta(cn, {.id = 1, .acumDeb = platform::Money::parse("10"), .acumCre = platform::Money::parse("3"),
                                .acumDebPend = platform::Money::parse("2"), .acumCrePend = platform::Money::parse("1"),
                                .exportConta = 1, .saldoIni = platform::Money::parse("100")});
    testsupport::criaConta(cn, {.id = 2, .exportConta = 0});
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("P1")});
    // Without IdMesa the central Mesa is not the posts' table: the file's Mesa stays as it is.
    cn.execute("ALTER TABLE Mesa DROP COLUMN IdMesa");
    {
        Connection antes;
        testsupport::abreFicheiroTroca(antes, ficheiro);
        antes.execute("CREATE TABLE Mesa (CodMesa TEXT)");
        antes.execute("INSERT INTO Mesa VALUES ('M1')");
        // Pages freed before the run, which the compaction gives back.
        antes.execute("CREATE TABLE Lixo AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                      "SELECT i, randomblob(1000) AS b FROM n");
        antes.execute("DROP TABLE Lixo");
        ASSERT_GT(antes.scalar("PRAGMA freelist_count").toInt(), 0);
    }

    const QDateTime antes = QDateTime::currentDateTime();
    ASSERT_TRUE(corre()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(progBar.vezesValor, 26);
    EXPECT_FALSE(progBar.visivel);
    EXPECT_FALSE(exp.AdoCentral.isOpen());
    EXPECT_FALSE(cn.tableExists("ZTmp_Produto"));
    EXPECT_EQ(mensagens.entries.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("DadosSede.zip")));

    abreFicheiro();
    for (const char* t : {"Documento", "LinhaDocumento", "Entidade", "Cliente", "ClienteRCC", "ClienteDesconto", "FamiliaDesconto",
                          "Produto", "ProdutoPmc", "ArmProd", "ProdutoLote", "ArmazemLote", "Familia", "Mercado", "TabDescontos",
                          "TipoCliente", "TipoClienteDesconto", "TipoProduto", "ModoPagamento", "TipoIva", "Comissoes", "Zona",
                          "VendedorVendas", "TipoBanco", "TipoConta", "TipoPagamento", "Categoria", "CCusto", "Armazem",
                          "Vendedor", "ProdutoComposto", "Promocao", "PromocaoLinha", "Contabanco", "INFOEXPORT"})
        EXPECT_EQ(conta(f, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(t)), 1) << t;
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Documento"), 0);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM LinhaDocumento"), 0);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Familia"), 1);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Cliente"), 1);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 1);
    EXPECT_EQ(f.scalar("SELECT CodMesa FROM Mesa").toString(), QStringLiteral("M1"));
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Localizacao'"), 0);

    const auto contas = f.select("SELECT idContaB, SaldoIniContaB, AcumDebContaB, AcumCreContaB, AcumDebPendente, "
                                 "AcumCrePendente FROM Contabanco");
    ASSERT_EQ(contas.size(), 1u);
    EXPECT_EQ(contas[0].value(0).toInt(), 1);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(contas[0].value(i).toDouble(), 0.0) << i;

    // The stamp: the window's date, the moment of the run, the taxpayer number as configured.
    const auto stamp = f.select("SELECT ID, DataExport, Descricao, Ctr, DtPMC FROM INFOEXPORT");
    ASSERT_EQ(stamp.size(), 1u);
    EXPECT_EQ(stamp[0].value(0).toInt(), 1);
    EXPECT_EQ(stamp[0].text("DataExport"), QStringLiteral("2010-03-05"));
    const QString descricao = stamp[0].text("Descricao");
    EXPECT_TRUE(descricao == clsMasterExport::DescricaoExportacao(antes) ||
                descricao.startsWith(QStringLiteral("Dados EXPORTADOS em ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) +
                                     QStringLiteral(" às ")))
        << qPrintable(descricao);
    EXPECT_EQ(stamp[0].text("Ctr"), QStringLiteral("500 100 200"));
    EXPECT_EQ(stamp[0].text("DtPMC"), QStringLiteral("2010-01-31"));
    // Compacted: no free page left.
    EXPECT_EQ(conta(f, "PRAGMA freelist_count"), 0);
}

TEST_P(ExportarDados, TheDescriptionReadsTheDateAndTime) {
    const QDateTime quando(QDate(2010, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(clsMasterExport::DescricaoExportacao(quando),
              QStringLiteral("Dados EXPORTADOS em ") + QLocale::system().toString(QDate(2010, 3, 5), QLocale::ShortFormat) +
                  QStringLiteral(" às 14:07:09"));
}

TEST_P(ExportarDados, AMissingStampRowIsInsertedWithoutBlanks) {
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    exp.AdoExport.execute("DELETE FROM INFOEXPORT");
    ASSERT_TRUE(exp.CorrerExportacao()) << qPrintable(exp.ErroExportacao);
    abreFicheiro();
    EXPECT_EQ(f.scalar("SELECT Ctr FROM INFOEXPORT WHERE ID = 1").toString(), QStringLiteral("500100200"));
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM INFOEXPORT"), 1);
}

TEST_P(ExportarDados, TheZipArchiveHoldsTheFileUnderItsName) {
    usaFicheiro(home.filePath("Postos/Sede2010.mdb"));
    exp.Zip = true;
    ASSERT_TRUE(corre()) << qPrintable(exp.ErroExportacao);
    const QString arquivo = home.filePath("Postos/Sede2010.zip");
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    QuaZip zip(arquivo);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    EXPECT_EQ(zip.getFileNameList(), QStringList{"Sede2010.mdb"});
    ASSERT_TRUE(zip.setCurrentFile("Sede2010.mdb"));
    QuaZipFile dentro(&zip);
    ASSERT_TRUE(dentro.open(QIODevice::ReadOnly));
    QFile original(ficheiro);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(dentro.readAll(), original.readAll());
    EXPECT_EQ(mensagens.count("info"), 0);
}

TEST_P(ExportarDados, AFailedZipIsShownAndTheRunStillEndsWell) {
    usaFicheiro(home.filePath("Postos/Sede2010.mdb"));
    // A folder holds the archive's name: the archive cannot be written.
    QDir().mkpath(home.filePath("Postos/Sede2010.zip"));
    exp.Zip = true;
    ASSERT_TRUE(corre()) << qPrintable(exp.ErroExportacao);
    ASSERT_EQ(mensagens.count("info"), 1);
    EXPECT_EQ(mensagens.entries[0].text, QStringLiteral("FALHA AO ZIPAR O FICHEIRO"));
    EXPECT_EQ(mensagens.entries[0].caption, QStringLiteral("Velmora"));
    EXPECT_TRUE(QFileInfo(home.filePath("Postos/Sede2010.zip")).isDir());

    // Paths that leave no archive to make.
    for (const QString& caminho : {QStringLiteral("Sede2010.mdb"), home.filePath("Postos/.mdb"), home.filePath("Postos/a.b")})
        EXPECT_FALSE(exp.CompactarZip(caminho)) << qPrintable(caminho);
}

TEST_P(ExportarDados, AFailingCopyStopsTheRunAndMarksNothing) {
    testsupport::escreveLinhasTroca(cn, "Familia", {"CodFamilia", "DescFamilia"}, {{"A", "Alimentar"}});
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    const int produto = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("P1")});
    cn.execute("DROP TABLE TipoIva");
    EXPECT_FALSE(corre());
    EXPECT_TRUE(exp.ErroExportacao.startsWith("FALHA PESQUISA TABELA TipoIva")) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(exp.ErroExportacao, exp.Tabelas->MsgErro);
    EXPECT_EQ(progBar.vezesValor, 8);  // six tables, Mesa with Localizacao, ModoPagamento

    abreFicheiro();
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Familia"), 1);
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ModoPagamento'"), 1);
    for (const char* t : {"Comissoes", "Contabanco", "Armazem"})
        EXPECT_EQ(conta(f, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(t)), 0) << t;
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Cliente"), 0);
    EXPECT_EQ(cn.scalar("SELECT ExportEntidade FROM Cliente WHERE IdEntidade = 1").toInt(), 0);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto WHERE IdProduto = %1").arg(produto)).toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT Descricao FROM INFOEXPORT").toString(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
}

TEST_P(ExportarDados, AFailedCompactionShowsItsWarningAndFails) {
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    mensagens.entries.clear();
    // The settings name a file that is not there.
    DefinicoesTroca::GravarFicheiroExportacao(home.filePath("Outro.mdb"));
    EXPECT_FALSE(exp.CorrerExportacao());
    ASSERT_EQ(mensagens.count("msgbox"), 1);
    EXPECT_TRUE(mensagens.texts("msgbox").first().startsWith("(C:0020)Esta Operação não pode ser efectuada."));
    EXPECT_TRUE(exp.ErroExportacao.isEmpty());
    // The stamp was written before.
    abreFicheiro();
    EXPECT_EQ(f.scalar("SELECT DataExport FROM INFOEXPORT").toString(), QStringLiteral("2010-03-05"));
}

}  // namespace
