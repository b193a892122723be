// The export's connections, its stamp table INFOEXPORT and the work tables of a run, on a
// PostgreSQL central database and SQLite export files.
#include "common/FicheiroExportacao.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/clsMasterExport.h"
#include "shell/Globais.h"
#include "shell/Schema.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using platform::Connection;

// Names come back in the order the connection reports them, so comparing two of these lists checks
// column order as well as spelling.
QStringList nomes(Connection& cn, const QString& tabela) {
    QStringList n;
    for (const auto& c : cn.columns(tabela)) n << c.name;
    return n;
}

// Joins the base fixture's export file and central connection to the engine under test. Each test
// drives exp, reads its dialogs back from mensagens and inspects the file through a connection of
// its own.
class MasterExport : public testsupport::ExportacaoTeste {
protected:
    void SetUp() override {
        ExportacaoTeste::SetUp();
    }
    // Both calls come before the base teardown, so the engine no longer holds the export file or
    // the central database when the fixture is taken down.
    void TearDown() override {
        exp.Fechar();
        exp.AdoExport.close();
        ExportacaoTeste::TearDown();
    }
    void abreFicheiro(Connection& f) { testsupport::abreFicheiroTroca(f, ficheiro); }

    // Written with blanks on purpose: the stamp test expects "500 100 200" to reach the Ctr column
    // as "500100200".
    testsupport::Repor<QString> contribuinte{Config().ContribuinteEmpresa, QStringLiteral("500 100 200")};
    testsupport::Repor<QString> pmc{Config().PmcData, QStringLiteral("2010-01-31")};
    // Declared before exp, so it is constructed first and destroyed last; the engine never
    // outlives the presenter that records its messages.
    testsupport::RecordingPresenter mensagens;
    clsMasterExport exp;
};
VELMORA_PG_TEST(MasterExport);

TEST_P(MasterExport, FreshFileGetsItsStampWithoutAnErrorDialog) {
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_EQ(mensagens.count("erro"), 0) << qPrintable(mensagens.texts("erro").join('\n'));
    EXPECT_EQ(mensagens.count("info"), 0);
    // This answer belongs to a stamp row still holding the initial date 1900-01-01. A stamp table
    // with no row at all gives a different text, checked in the next test.
    EXPECT_EQ(exp.UltimaExportacao(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
    EXPECT_TRUE(exp.AdoCentral.isOpen());
    ASSERT_NE(exp.Tabelas, nullptr);

    // A second connection reads the file, so the checks see what was really written to it and not
    // only what the engine's own connection holds.
    Connection f;
    abreFicheiro(f);
    EXPECT_EQ(nomes(f, "INFOEXPORT"), (QStringList{"ID", "DataExport", "Descricao", "Ctr", "DtPMC"}));
    const auto linhas = f.select("SELECT ID, DataExport, Descricao, Ctr, DtPMC FROM INFOEXPORT");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].value(0).toInt(), 1);
    EXPECT_EQ(linhas[0].text("DataExport"), QStringLiteral("1900-01-01"));
    EXPECT_EQ(linhas[0].text("Ctr"), QStringLiteral("500100200"));
    EXPECT_EQ(linhas[0].text("DtPMC"), QStringLiteral("2010-01-31"));

    // Connected again: the stamp is there, nothing is shown or written.
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_EQ(mensagens.count("erro"), 0);
    // Still 1 after the second connection: an existing stamp row is kept, not added to.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM INFOEXPORT").toInt(), 1);
}

TEST_P(MasterExport, StampTableWithoutRowsIsTheFirstExportAndOneWithoutCtrIsMadeAgain) {
    {
        Connection f;
        abreFicheiro(f);
        // The table has the Ctr column but no row. It is accepted as it stands, and the missing
        // row is what makes this the first export.
        f.execute("CREATE TABLE INFOEXPORT (ID INTEGER, DataExport VARCHAR(10), Descricao VARCHAR(50), Ctr VARCHAR(20), DtPMC VARCHAR(10))");
    }
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_EQ(mensagens.entries.size(), 0);
    EXPECT_EQ(exp.UltimaExportacao(), QStringLiteral("Primeira Exportação de Dados"));
    // The engine must let go of the SQLite file here, since a connection still using it could
    // block the DROP TABLE below.
    exp.AdoExport.close();

    {
        Connection f;
        abreFicheiro(f);
        f.execute("DROP TABLE INFOEXPORT");
        // Without Ctr the table counts as unusable even though it has a row. The answer expected
        // below is that of a new stamp, not 'Dados antigos'.
        f.execute("CREATE TABLE INFOEXPORT (ID INTEGER, Descricao VARCHAR(50))");
        f.execute("INSERT INTO INFOEXPORT VALUES (1, 'Dados antigos')");
    }
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    EXPECT_EQ(mensagens.count("erro"), 0);
    EXPECT_EQ(exp.UltimaExportacao(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
}

TEST_P(MasterExport, UnreachableFileIsAStopBoxWithTheConnectionMasked) {
    // A null esperado means the full text is not compared; only the opening words and the absence
    // of the password are checked.
    struct Caso { const char* sedeKV; bool apagaFicheiro; const char* esperado; };
    const Caso casos[] = {
        // No SedeKV.txt line: an empty connection string.
        {"", false, "FALHA NA LIGAÇÃO Á BASE DE DADOS DE EXPORTAÇÃO.\r()"},
        // The file is gone: the string is shown with its password hidden.
        {"DRIVER=SQLite3;PWD=segredo", true, nullptr},
    };
    for (const Caso& c : casos) {
        mensagens.entries.clear();
        testsupport::escreveSedeKV(home.path(), QString::fromLatin1(c.sedeKV));
        // The file is not put back afterwards, so a case that needs it must stand before this one
        // in the list.
        if (c.apagaFicheiro) QFile::remove(ficheiro);
        EXPECT_FALSE(exp.LigarBasesDados(ficheiro, 60)) << c.sedeKV;
        ASSERT_EQ(mensagens.count("info"), 1) << c.sedeKV;
        const auto& e = mensagens.entries.first();
        EXPECT_EQ(e.caption, QStringLiteral("EXPORTAR DADOS DA SEDE"));
        EXPECT_EQ(e.mode, 4);
        if (c.esperado) EXPECT_EQ(e.text, QString::fromUtf8(c.esperado));
        EXPECT_TRUE(e.text.startsWith(QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS DE EXPORTAÇÃO.\r("))) << qPrintable(e.text);
        EXPECT_FALSE(e.text.contains("segredo")) << qPrintable(e.text);
    }
}

TEST_P(MasterExport, UnreachableCentralDatabaseIsAFailedConnection) {
    // The export file is intact here, so the failure can only come from the central side: port 1
    // on the local machine normally has no server listening.
    Globais::LigacaoEmpresa = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=nada;UID=x;PWD=segredo");
    EXPECT_FALSE(exp.LigarBasesDados(ficheiro, 5));
    ASSERT_EQ(mensagens.count("info"), 1);
    EXPECT_FALSE(mensagens.entries.first().text.contains("segredo"));
    EXPECT_FALSE(exp.AdoCentral.isOpen());
}

TEST_P(MasterExport, WorkTablesFollowTheCentralTablesAndFileTablesAreEmptyWithTheSchemaNames) {
    testsupport::criaTabelasCentraisExportacao(cn);
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    // Drops whatever connecting recorded, so the count below covers CriarTabelasLigacao alone.
    mensagens.entries.clear();
    ASSERT_TRUE(exp.CriarTabelasLigacao()) << qPrintable(exp.Tabelas->MsgErro);
    EXPECT_EQ(mensagens.entries.size(), 0);

    Connection f;
    abreFicheiro(f);
    for (const auto& l : clsMasterExport::TabelasLigacao()) {
        const QString trabalho = clsMasterExport::NomeTrabalho(l.tabela);
        QStringList esperadas = nomes(cn, l.tabela);
        // A table with a textoAlterar gets one more column, placed last: central columns a, b
        // become a, b, codentidade in the work table.
        if (!l.textoAlterar.isEmpty()) esperadas << QStringLiteral("codentidade");
        QStringList obtidas = nomes(cn, trabalho);
        // Compared in lower case because PostgreSQL folds unquoted names. The file's columns are
        // compared exactly further down, since there the schema's spelling must survive.
        EXPECT_EQ(obtidas.join(',').toLower(), esperadas.join(',').toLower()) << qPrintable(trabalho);
        EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM " + trabalho).toInt(), 0);

        // In the file: the central name, empty, columns spelt as the schema spells them.
        ASSERT_TRUE(f.tableExists(l.tabela)) << qPrintable(l.tabela);
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + l.tabela).toInt(), 0);
        // A table the schema does not list is checked only for being present and empty in the
        // file.
        if (const schema::Table* t = schema::findTable(l.tabela)) {
            QStringList registo;
            for (const auto& c : t->columns) registo << c.name;
            if (!l.textoAlterar.isEmpty()) registo << QStringLiteral("CodEntidade");
            EXPECT_EQ(nomes(f, l.tabela), registo) << qPrintable(l.tabela);
        }
    }
    const QStringList ficheiroTabelas = [&] {
        QStringList t;
        for (const auto& r : f.select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) t << r.value(0).toString();
        return t;
    }();
    EXPECT_TRUE(ficheiroTabelas.contains("ClienteRCC")) << qPrintable(ficheiroTabelas.join(','));
    // The search ignores case, so a work table copied under its working name is caught however it
    // is spelt.
    EXPECT_FALSE(ficheiroTabelas.contains("ZTmp_ClienteRCC", Qt::CaseInsensitive));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM INFOEXPORT").toInt(), 1);
}

TEST_P(MasterExport, AWorkTableThatCannotBeMadeIsShownAndStopsTheRest) {
    testsupport::criaTabelasCentraisExportacao(cn);
    // Removes the source of one work table. Connecting still succeeds below, because a central
    // table's absence only shows when the work tables are made.
    cn.execute("DROP TABLE ProdutoPmc");
    ASSERT_TRUE(exp.LigarBasesDados(ficheiro, 60));
    mensagens.entries.clear();
    EXPECT_FALSE(exp.CriarTabelasLigacao());
    ASSERT_EQ(mensagens.count("erro"), 1);
    EXPECT_FALSE(mensagens.texts("erro").first().isEmpty());
    // Tables made before the failure stay; none after it is made.
    EXPECT_TRUE(cn.tableExists("ZTmp_Produto"));
    // This relies on the order of TabelasLigacao(): Produto comes before ProdutoPmc and
    // ProdutoLote after it. Reordering that list can break these two checks.
    EXPECT_FALSE(cn.tableExists("ZTmp_ProdutoLote"));
}

// A fresh company database holds the export's central tables, on both engines.
class TabelasExportacao : public testsupport::DbTest {};
VELMORA_DB_TEST(TabelasExportacao);

TEST_P(TabelasExportacao, FreshCompanyDatabaseHoldsThem) {
    const char* tabelas[] = {"Familia", "Mercado", "TipoCliente", "TipoClienteDesconto", "TipoProduto", "Marca",
                             "ModoPagamento", "TipoIva", "Comissoes", "Zona", "VendedorVendas", "TipoBanco", "TipoConta",
                             "TipoPagamento", "Categoria", "CCusto", "Vendedor", "Promocao", "PromocaoLinha",
                             "ClienteDesconto", "FamiliaDesconto", "ProdutoPmc", "Mesa", "Localizacao", "ClienteRCC"};
    for (const char* t : tabelas) EXPECT_TRUE(cn.tableExists(QString::fromLatin1(t))) << t;
    // Names are lowered before the search because the two engines may report the same column in
    // different case.
    const QStringList rcc = [&] {
        QStringList n;
        for (const auto& c : cn.columns("ClienteRCC")) n << c.name.toLower();
        return n;
    }();
    EXPECT_TRUE(rcc.contains("idcliente"));
    EXPECT_TRUE(rcc.contains("dtdocantigo"));
    EXPECT_TRUE(cn.columnNames("Familia").join(',').contains("CodFamilia", Qt::CaseInsensitive));
}

}  // namespace
