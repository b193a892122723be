// The export run end to end, from a PostgreSQL central database into a SQLite export file read
// back afterwards: the tables it writes, the stamp, the compaction and the ZIP archive.
#include "MotorExportacaoTeste.h"
#include "common/ContasTeste.h"
#include "common/FicheiroExportacao.h"
#include "common/ProdutosExportacao.h"
#include "common/ProcessoFilho.h"
#include "common/ProgressoGravado.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "common/TransaccoesServidor.h"
#include "config/ConfigBase.h"
#include "exchange/DefinicoesTroca.h"
#include "platform/SqliteFile.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <csignal>

#include <unistd.h>

namespace {

using platform::Connection;

// The bytes of a file, to tell whether a run touched it.
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder this process cannot write, root included (through a read-only bind mount), put back
// as it was at the end; ok is false when the system allows neither way.
struct PastaSoLeitura {
    explicit PastaSoLeitura(const QString& p) : pasta(p) {
        if (geteuid() != 0) {
            ok = QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        montada = QProcess::execute("mount", {"--bind", pasta, pasta}) == 0;
        ok = montada && QProcess::execute("mount", {"-o", "remount,bind,ro", pasta}) == 0;
    }
    ~PastaSoLeitura() {
        if (montada) QProcess::execute("umount", {pasta});
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString pasta;
    bool montada = false;
    bool ok = false;
};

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
    // The new file was written beside and took the old one's place: nothing is left beside it.
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(ficheiro)));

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
                descricao.startsWith(QStringLiteral("Dados EXPORTADOS em ") + QDate::currentDate().toString("dd-MM-yyyy") +
                                     QStringLiteral(" às ")))
        << qPrintable(descricao);
    EXPECT_EQ(stamp[0].text("Ctr"), QStringLiteral("500 100 200"));
    EXPECT_EQ(stamp[0].text("DtPMC"), QStringLiteral("2010-01-31"));
    // Compacted: no free page left.
    EXPECT_EQ(conta(f, "PRAGMA freelist_count"), 0);
}

// The stamp is Portuguese text: its date and time are written in the program's own formats,
// never with the machine's month names (an English locale would give "5 Mar 2010").
TEST_P(ExportarDados, TheDescriptionReadsTheDateAndTime) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime quando(QDate(2010, 3, 5), QTime(14, 7, 9));
    const QString descricao = clsMasterExport::DescricaoExportacao(quando);
    QLocale::setDefault(antes);
    EXPECT_EQ(descricao, QStringLiteral("Dados EXPORTADOS em 05-03-2010 às 14:07:09"));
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
    // The file as the posts read it once the window connected (with its stamp table).
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    exp.AdoExport.close();
    const QByteArray antes = conteudo(ficheiro);
    ASSERT_FALSE(antes.isEmpty());
    EXPECT_FALSE(corre());
    EXPECT_TRUE(exp.ErroExportacao.startsWith("FALHA PESQUISA TABELA TipoIva")) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(exp.ErroExportacao, exp.Tabelas->MsgErro);
    EXPECT_EQ(progBar.vezesValor, 8);  // six tables, Mesa with Localizacao, ModoPagamento

    // The copies before the failure went into the new file, which is dropped: the file the
    // posts read is as it was, and nothing is left beside it.
    EXPECT_EQ(conteudo(ficheiro), antes);
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(ficheiro)));
    abreFicheiro();
    for (const char* t : {"Familia", "ModoPagamento", "Comissoes", "Contabanco", "Armazem", "Cliente"})
        EXPECT_EQ(conta(f, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(t)), 0) << t;
    EXPECT_EQ(cn.scalar("SELECT ExportEntidade FROM Cliente WHERE IdEntidade = 1").toInt(), 0);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto WHERE IdProduto = %1").arg(produto)).toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT Descricao FROM INFOEXPORT").toString(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
}

// On a server that keeps its data safe every commit that wrote waits for the disk: a run commits
// once per step and per batch of products, not once per statement.
TEST_P(ExportarDados, ARunCommitsOncePerStepAndPerBatchNotPerStatement) {
    testsupport::escreveLinhasTroca(cn, "Familia", {"CodFamilia", "DescFamilia"}, {{"A", "Alimentar"}});
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    // Changed since the last export: two batches of references, 1000 and 500.
    testsupport::gravaProdutosSerie(cn, "R", 1500);
    testsupport::TransaccoesServidor transaccoes(cn);
    const auto exportaContando = [&] {
        cn.execute("VACUUM ANALYZE");  // nothing left for autovacuum to do while the run is counted
        transaccoes.comeca();
        EXPECT_TRUE(corre()) << qPrintable(exp.ErroExportacao);
        return transaccoes.conta();
    };
    const auto produtosNoFicheiro = [&] {
        Connection lido;
        testsupport::abreFicheiroTroca(lido, ficheiro);
        return conta(lido, "SELECT COUNT(*) FROM Produto");
    };

    const long long comLotes = exportaContando();
    ASSERT_EQ(produtosNoFicheiro(), 1500);
    ASSERT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 1500);

    // Nothing changed since: the next run writes the whole tables and no product.
    const long long semNada = exportaContando();
    ASSERT_EQ(produtosNoFicheiro(), 0);
    ASSERT_EQ(conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"), 1500);

    // The connection's own set-up, a commit for each step, one for each table with rows to copy,
    // and the statements the connection lets go of (a run used to commit each statement, some
    // 250 times).
    EXPECT_LE(semNada, 30);
    // Each batch: the read of its highest reference, its work tables filled, its copies' reads
    // and its copies; and the changed customer's copy.
    EXPECT_LE(comLotes - semNada, 2 * 10);
    EXPECT_GE(comLotes - semNada, 2 * 2);
}

// Another connection holds the new file when its compaction begins.
std::optional<Connection> trava;
QString ficheiroTravado;
void travaNaCompactacao(const QString& sql) {
    if (trava || sql.trimmed() != QLatin1String("VACUUM")) return;
    trava.emplace();
    testsupport::abreFicheiroTroca(*trava, ficheiroTravado);
    trava->begin();
    trava->execute("CREATE TABLE Trava (x INTEGER)");
}

TEST_P(ExportarDados, AFailedCompactionShowsItsWarningAndLeavesThePreviousFile) {
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    exp.AdoExport.close();
    const QByteArray antes = conteudo(ficheiro);
    mensagens.entries.clear();
    testsupport::Repor<int> espera(Globais::TempoComando, 1);
    ficheiroTravado = clsMasterExport::FicheiroNovo(ficheiro);
    platform::setStatementObserver(travaNaCompactacao);
    EXPECT_FALSE(exp.CorrerExportacao());
    platform::setStatementObserver(nullptr);
    ASSERT_TRUE(trava);
    trava.reset();
    ASSERT_EQ(mensagens.count("msgbox"), 1);
    EXPECT_TRUE(mensagens.texts("msgbox").first().startsWith("(C:0020)Esta Operação não pode ser efectuada."));
    EXPECT_TRUE(exp.ErroExportacao.isEmpty());
    // The stamp was written, but into the new file, which is dropped: the posts' file is as it
    // was and the customer is not marked.
    EXPECT_EQ(conteudo(ficheiro), antes);
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(ficheiro)));
    EXPECT_EQ(cn.scalar("SELECT ExportEntidade FROM Cliente WHERE IdEntidade = 1").toInt(), 0);
}

TEST_P(ExportarDados, AKilledRunLeavesThePreviousFileAndMarksNothing) {
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    testsupport::escreveEntidade(cn, "Entidade", 2, "E2", 0);
    for (const char* r : {"P1", "P2", "P3"}) testsupport::gravaProdutoExportacao(cn, {.RefProduto = QString::fromLatin1(r)});
    const auto filho = [&](const char* ponto) {
        return testsupport::correFilho({VELMORA_EXPORTADOR_FILHO, db->connectString().toUtf8(), ficheiro.toUtf8(),
                                        Config().ContribuinteEmpresa.toUtf8(), ponto},
                                       home.filePath("filho.txt"));
    };
    const auto marcados = [&] {
        return std::array{conta(cn, "SELECT COUNT(*) FROM Produto WHERE ExportProduto = 1"),
                          conta(cn, "SELECT COUNT(*) FROM Cliente WHERE ExportEntidade = 1"),
                          conta(cn, "SELECT COUNT(*) FROM Entidade WHERE ExportEntidade = 1")};
    };
    const auto produtosNoFicheiro = [&] {
        abreFicheiro();
        const int n = conta(f, "SELECT COUNT(*) FROM Produto");
        f.close();
        return n;
    };

    // A whole run replaces the file and marks what it sent.
    const QByteArray vazio = conteudo(ficheiro);
    testsupport::FimFilho fim = filho("nenhum");
    ASSERT_EQ(fim.codigo, 0) << qPrintable(fim.saida);
    const QByteArray primeiro = conteudo(ficheiro);
    EXPECT_NE(primeiro, vazio);
    EXPECT_EQ(produtosNoFicheiro(), 3);
    EXPECT_EQ(marcados(), (std::array{3, 1, 1}));

    // Everything changed again, and one product more: a run killed while it writes the products,
    // or as it compacts the finished file, leaves the file the posts read and every mark as they were.
    cn.execute("UPDATE Produto SET ExportProduto = 0");
    cn.execute("UPDATE Cliente SET ExportEntidade = 0");
    cn.execute("UPDATE Entidade SET ExportEntidade = 0");
    testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("P4")});
    for (const char* ponto : {"produtos", "compactacao"}) {
        SCOPED_TRACE(ponto);
        fim = filho(ponto);
        EXPECT_EQ(fim.sinal, SIGKILL) << qPrintable(fim.saida);
        EXPECT_EQ(conteudo(ficheiro), primeiro);
        EXPECT_EQ(marcados(), (std::array{0, 0, 0}));
    }
    // Killed once the new file is in place but before its marks: the posts read the whole new
    // file, and the rows stay changed, so the next export sends them again.
    fim = filho("marcas");
    EXPECT_EQ(fim.sinal, SIGKILL) << qPrintable(fim.saida);
    EXPECT_EQ(produtosNoFicheiro(), 4);
    EXPECT_EQ(marcados(), (std::array{0, 0, 0}));

    // The next run, over what the killed ones left beside the file.
    ASSERT_TRUE(corre()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(produtosNoFicheiro(), 4);
    EXPECT_EQ(marcados(), (std::array{4, 1, 1}));
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(ficheiro)));
}

// The stamp reaches the posts as UTF-8 whatever the machine's locale: a run under the C locale,
// and one under a locale the machine does not have, write the bytes of "às", and the window reads
// the text back as it was written.
TEST_P(ExportarDados, TheStampIsUtf8WhateverTheMachinesLocale) {
    const struct {
        const char* nome;
        const char* lcAll;  // nullptr: not set
        const char* lang;
    } casos[] = {{"LC_ALL=C", "C", "C"}, {"a locale the machine does not have", nullptr, "xx_XX.UTF-8"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // The child's locale comes from these alone (each put back as it was afterwards).
        testsupport::ReporAmbiente lcAll("LC_ALL", QByteArray(k.lcAll ? k.lcAll : ""));
        testsupport::ReporAmbiente lcCtype("LC_CTYPE", QByteArray());
        testsupport::ReporAmbiente lang("LANG", QByteArray(k.lang));
        if (!k.lcAll) qunsetenv("LC_ALL");
        qunsetenv("LC_CTYPE");
        const testsupport::FimFilho fim =
            testsupport::correFilho({VELMORA_EXPORTADOR_FILHO, db->connectString().toUtf8(), ficheiro.toUtf8(),
                                     Config().ContribuinteEmpresa.toUtf8(), "nenhum"},
                                    home.filePath("filho.txt"));
        ASSERT_EQ(fim.codigo, 0) << qPrintable(fim.saida);

        platform::SqliteFile bruto;
        bruto.open(ficheiro, platform::SqliteFile::Mode::ReadOnly, 5);
        platform::SqliteStatement s(bruto, QStringLiteral("SELECT CAST(Descricao AS BLOB) FROM INFOEXPORT WHERE ID = 1"));
        ASSERT_TRUE(s.step());
        const QByteArray bytes = s.value(0).toByteArray();
        EXPECT_TRUE(bytes.startsWith("Dados EXPORTADOS em ")) << bytes.toHex(' ').toStdString();
        EXPECT_TRUE(bytes.contains(" \xC3\xA0s ")) << bytes.toHex(' ').toStdString();
        EXPECT_FALSE(bytes.contains('\xE0')) << bytes.toHex(' ').toStdString();
        bruto.close();
        // Read back through the database layer, as the export window shows the last export.
        abreFicheiro();
        EXPECT_EQ(f.scalar("SELECT Descricao FROM INFOEXPORT WHERE ID = 1").toString(), QString::fromUtf8(bytes));
        f.close();
    }
}

TEST_P(ExportarDados, ARowChangedWhileTheRunWentOnStaysChanged) {
    const int produto = testsupport::gravaProdutoExportacao(cn, {.RefProduto = QStringLiteral("P1")});
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    // The run records what it copies; a posting changes both rows before the marks are set.
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    mensagens.entries.clear();
    static platform::Connection* central = nullptr;
    static bool mudou = false;
    central = &cn;
    mudou = false;
    platform::setStatementObserver([](const QString& sql) {
        if (mudou || sql.trimmed() != QLatin1String("VACUUM")) return;
        mudou = true;
        central->execute("UPDATE Produto SET ExportProduto = 0");
        central->execute("UPDATE Cliente SET ExportEntidade = 0");
    });
    const bool feito = exp.CorrerExportacao();
    platform::setStatementObserver(nullptr);
    ASSERT_TRUE(feito) << qPrintable(exp.ErroExportacao);
    ASSERT_TRUE(mudou);
    abreFicheiro();
    EXPECT_EQ(conta(f, "SELECT COUNT(*) FROM Produto"), 1);
    // The file has them as they were copied; the change is sent by the next export.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto WHERE IdProduto = %1").arg(produto)).toInt(), 0);
    EXPECT_EQ(cn.scalar("SELECT ExportEntidade FROM Cliente WHERE IdEntidade = 1").toInt(), 0);
}

TEST_P(ExportarDados, AReadOnlyFolderIsSaidSoAndTheFileStaysAsItWas) {
    usaFicheiro(home.filePath("SoLeitura/DadosSede.mdb"));
    // The stamp table made while the folder could still be written.
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    exp.AdoExport.close();
    const QByteArray antes = conteudo(ficheiro);
    PastaSoLeitura pasta(home.filePath("SoLeitura"));
    if (!pasta.ok) GTEST_SKIP() << "this system lets no folder be made read-only for this process";
    mensagens.entries.clear();
    QFile::remove(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_FALSE(exp.CorrerExportacao());
    EXPECT_TRUE(exp.ErroExportacao.startsWith(QStringLiteral("A pasta do ficheiro de exportação não permite escrita: ") +
                                              QDir::toNativeSeparators(home.filePath("SoLeitura"))))
        << qPrintable(exp.ErroExportacao);
    for (const auto& e : mensagens.entries) EXPECT_FALSE(e.text.contains("already exists")) << qPrintable(e.text);
    EXPECT_EQ(conteudo(ficheiro), antes);
    EXPECT_TRUE(QFileInfo::exists(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros)));
}

TEST_P(ExportarDados, AFullDiskIsSaidSoNamingTheFileAndTheFileStaysAsItWas) {
    // A disk of one megabyte for the export file, and more families than it holds.
    const QString pasta = home.filePath("Pequeno");
    QDir().mkpath(pasta);
    if (geteuid() != 0 || QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", pasta}) != 0)
        GTEST_SKIP() << "a small disk of its own needs a tmpfs mount, which this process may not make";
    // Unmounted once nothing holds a file there (the engine's connections are closed first).
    struct Desmonta {
        clsMasterExport& exp;
        QString pasta;
        ~Desmonta() {
            exp.Fechar();
            exp.AdoExport.close();
            // Lazily: a handle the driver still keeps there cannot keep the small disk mounted.
            QProcess::execute("umount", {"-l", pasta});
        }
    } desmonta{exp, pasta};
    usaFicheiro(pasta + "/DadosSede.mdb");
    cn.execute("INSERT INTO Familia (CodFamilia, DescFamilia) SELECT 'F' || g, repeat('x', 50) FROM generate_series(1, 30000) AS g");
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    exp.AdoExport.close();
    const QByteArray antes = conteudo(ficheiro);
    mensagens.entries.clear();
    QFile::remove(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_FALSE(exp.CorrerExportacao());
    EXPECT_TRUE(exp.ErroExportacao.startsWith(QStringLiteral("DISCO CHEIO: não há espaço em disco para gravar o ficheiro de exportação ") +
                                              QDir::toNativeSeparators(ficheiro) + QStringLiteral(".")))
        << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(conteudo(ficheiro), antes);
    EXPECT_FALSE(QFileInfo::exists(clsMasterExport::FicheiroNovo(ficheiro)));
    // What the database said goes to the error log.
    QFile log(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("disk is full"));
}

TEST(DiscoCheio, AFullDiskIsNamedWithTheFileWhateverTheStatementSaid) {
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath("DadosSede.mdb");
    const struct {
        const char* erro;
        bool cheio;
    } casos[] = {
        {"[SQLite]database or disk is full (13)", true},
        {"FALHA COPIAR DADOS DE ZTmp_Produto PARA Produto\rdatabase or disk is full", true},
        {"No space left on device", true},
        {"table Documento already exists", false},
        {"FALHA PESQUISA TABELA TipoIva", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erro);
        const QString texto = clsMasterExport::TextoDiscoCheio(ficheiro, QString::fromUtf8(c.erro));
        if (!c.cheio) {
            EXPECT_TRUE(texto.isEmpty()) << qPrintable(texto);
            continue;
        }
        EXPECT_TRUE(texto.startsWith(QStringLiteral("DISCO CHEIO: não há espaço em disco para gravar o ficheiro de exportação ") +
                                     QDir::toNativeSeparators(ficheiro) + QStringLiteral(".")))
            << qPrintable(texto);
    }
}

}  // namespace
