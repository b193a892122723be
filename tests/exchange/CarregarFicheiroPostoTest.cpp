// The load of a post's data file into the central work tables: plain and zipped files, files
// without lots or sessions, the lot codes added to the post's file, the stamp and the taxpayer
// check, the types to import, the failures that leave the import disabled, and hostile files
// (damaged, false, or with texts and values meant to break the statements).
#include "common/ContasTeste.h"
#include "common/FicheiroExportacao.h"
#include "common/FicheiroPosto.h"
#include "common/ImportacaoFixture.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "exchange/DadosImp.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace testsupport;
using exchange::DadosImp;

namespace {

// What the window would show.
struct Janela {
    // The load appends line by line, and tests compare the whole list, so the order of the lines
    // counts as well as their text.
    QStringList log, estados, listaTipos;
    QString ficheiro, botao;
    // Stays at -1 until the load calls ActivarControlos, so a test that expects 0 (disabled) also
    // fails when the load ends without a word to the window.
    int activos = -1;
    // Counts how often the load asked for the document list: 1 after a load that got that far, 0
    // when it stopped earlier.
    int listas = 0;
    // The last text shown in each status panel, by panel index; earlier texts of the same panel
    // are overwritten.
    QMap<int, QString> paineis;

    // The callbacks keep the address of this object, so it must stay in place while d can still
    // call them. Assigning a fresh Janela over it resets the fields without moving it, and calling
    // liga again puts back any callback a test has replaced.
    void liga(DadosImp& d) {
        d.Vista.EscreverLog = [this](const QString& l) { log << l; };
        d.Vista.LimparLog = [this] { log.clear(); };
        d.Vista.MostrarEstadoFicheiro = [this](const QString& t) { ficheiro = t; };
        d.Vista.MostrarBotaoImportar = [this](const QString& t) { botao = t; };
        // The bool becomes 1 or 0, which keeps both answers apart from the initial -1.
        d.Vista.ActivarControlos = [this](bool a) { activos = a; };
        d.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] = t; };
        // Only list 0, the document types, is followed here and in AdicionarLista; calls for other
        // lists are accepted and ignored.
        d.Vista.LimparLista = [this](int i) {
            if (i == 0) listaTipos.clear();
        };
        d.Vista.AdicionarLista = [this](int i, const QString& t) {
            if (i == 0) listaTipos << t;
        };
        d.Vista.CarregarListaDocumentos = [this] { ++listas; };
    }
};

// Each test writes a post's file at dados.FicheiroPosto, runs the load and compares three
// outcomes: what the window was told (janela), what messages were shown (presenter) and which Tmp_
// tables and rows the second connection cn finds in the central database.
class CarregarFicheiroPosto : public ImportacaoTest {
protected:
    // The base SetUp has to run first, since cn, db and dados are used right after it. Linking
    // janela comes last, so nothing said during the preparation reaches it.
    void SetUp() override {
        ImportacaoTest::SetUp();
        // These two lines are where the types FT and NC, expected by the tests further down, come
        // from.
        sede("DOC=FT\r\nDOC=NC\r\n");
        // The account the post's movements name.
        criaConta(cn, {});
        pasta = db->folder();
        janela.liga(dados);
    }

    // A post's file with a row in every table.
    void preenche(FicheiroPosto& f, bool lotes = true, bool sessoes = true) {
        // Two documents here and one row in each table below give the counts the tests expect
        // after a load. INFOEXPORT gets no row: without a call to carimbo the load takes the file
        // for a first import.
        f.insere("Documento", {{"IdDocumento", 1}, {"TxtNumDocumento", "FT 1"}, {"Facturado", 1}});
        f.insere("Documento", {{"IdDocumento", 2}, {"TxtNumDocumento", "FT 2"}, {"Facturado", 2}});
        f.insere("LinhaDocumento", {{"IdLinhaDoc", 5}, {"IdDocumento", 1}});
        f.insere("Cliente", {{"CodEntidade", "C1"}});
        f.insere("Entidade", {{"CodEntidade", "E1"}});
        f.insere("MovimentoContaB", {{"IdMovBanco", 9}, {"IdMovConta", 1}});
        // Callers pass false when the file they built lacks the column or table this insert names,
        // or when they want a single lot row of their own.
        if (lotes) f.insere("ProdutoLote", {{"IdLote", -1}, {"IdProduto", 3}});
        if (sessoes) f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}});
    }

    // The table name is joined into the statement as it stands, so pass only names fixed in the
    // tests, not a value read from a file.
    long long linhas(const QString& tabela) { return cn.scalar("SELECT COUNT(*) FROM " + tabela).toLongLong(); }
    bool existe(const QString& tabela) { return cn.tableExists(tabela); }

    Janela janela;
    QString pasta;
};
VELMORA_PG_TEST(CarregarFicheiroPosto);

TEST_P(CarregarFicheiroPosto, PlainFileStagesEveryWorkTable) {
    {
        // The block ends the life of f before the load opens the same file; the other tests follow
        // the same pattern.
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        // The blanks are on purpose. The taxpayer number must match once they are taken out, and "
        // P01 " must come back trimmed, as P01, both in CodigoPosto and on the button.
        f.carimbo("Exportação de 2024-05-01", "PT 500 100 200", " P01 ");
    }
    dados.CarregarFicheiroPosto();
    // value(0) yields a default entry when the list is empty, so building the failure text does
    // not itself go out of range.
    EXPECT_EQ(presenter.entries.size(), 0) << qPrintable(presenter.entries.value(0).text);
    EXPECT_EQ(janela.activos, 1);
    EXPECT_EQ(janela.ficheiro, "Exportação de 2024-05-01");
    EXPECT_EQ(janela.botao, "Importar (P01)");
    EXPECT_EQ(dados.CodigoPosto, "P01");
    EXPECT_TRUE(dados.TemLotes);
    EXPECT_TRUE(dados.TemSessoes);
    // The types must reach both the window's list and the field the import works from, in the
    // order of the types file.
    EXPECT_EQ(janela.listaTipos, QStringList({"FT", "NC"}));
    EXPECT_EQ(dados.TiposImportar, QStringList({"FT", "NC"}));
    EXPECT_EQ(janela.listas, 1);
    EXPECT_EQ(linhas("Tmp_Documento"), 2);
    EXPECT_EQ(linhas("Tmp_LinhaDocumento"), 1);
    EXPECT_EQ(linhas("Tmp_Cliente"), 1);
    EXPECT_EQ(linhas("Tmp_Entidade"), 1);
    EXPECT_EQ(linhas("Tmp_MovimentoContaB"), 1);
    EXPECT_EQ(linhas("Tmp_ProdutoLote"), 1);
    EXPECT_EQ(linhas("Tmp_Sessao"), 1);
    EXPECT_EQ(linhas("TMP_INFOEXPORT"), 1);
    // The errors table must be there after the load and hold no row; a missing table would not
    // pass for an empty one.
    EXPECT_EQ(linhas("Tmp_Erros"), 0);
    // The three control columns are not in the post's file: the load adds them, and both documents
    // must start with NULL in all of them.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Tmp_Documento WHERE PodeImportar IS NULL AND EmProcessamento IS NULL "
                        "AND Tmp_Facturado IS NULL").toInt(), 2);
    // A column passes only if it exists, is a smallint and accepts NULL. The name is compared
    // without regard to case, and achada stays false when no column bears it.
    for (const QString c : {"podeimportar", "emprocessamento", "tmp_facturado"}) {
        bool achada = false;
        for (const auto& col : cn.columns("Tmp_Documento"))
            if (col.name.compare(c, Qt::CaseInsensitive) == 0) achada = col.type == "smallint" && col.nullable;
        EXPECT_TRUE(achada) << qPrintable(c);
    }
    // This fixes the order of the steps: types list, connection, tables one by one, stamp. The
    // failure tests lean on it: Entidade is copied before Cliente and MovimentoContaB after it,
    // which is how they tell which work tables must exist when Cliente is refused.
    EXPECT_EQ(janela.log, QStringList({dados.FicheiroPosto, "»» Ficheiro encontrado ««",
                                       "> Carregar Lista de Documentos a Importar...", "»» Executado ««",
                                       "> Preparar Tabelas temporárias...", ">Verificar ligação aos dados a importar...",
                                       "»» Ligação Operacional ««", ">Passagem de Dados...", "«Documento OK»",
                                       "«LinhaDocumento OK»", "«Entidade OK»", "«Cliente OK»", "«MovimentoContaB OK»",
                                       "«ProdutoLote OK»", "«Sessao OK»", "«InfoExport OK»",
                                       "»» Exportação de 2024-05-01 ««", "»» Executado. Dados do Posto> P01 ««"}));
}

TEST_P(CarregarFicheiroPosto, ZippedFileIsExtractedBesideItReplacingAnOldOne) {
    // The extracted database is expected next to the archive, under the archive's base name: X.zip
    // gives X.mdb.
    const QString mdb = pasta + "/X.mdb";
    {
        FicheiroPosto f(pasta + "/origem.db");
        preenche(f);
        ASSERT_TRUE(f.zip(pasta + "/X.zip", "X.mdb"));
    }
    // An older file already sits where the extraction writes. The check of the first bytes at the
    // end fails if this text is still there.
    escreve(mdb, "um ficheiro antigo");
    dados.FicheiroPosto = pasta + "/X.zip";
    dados.ComZip = true;
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    EXPECT_TRUE(dados.DescompactacaoOk);
    // Panel 1 keeps just its last text, so this also shows that the extraction's closing message
    // was the final one.
    EXPECT_EQ(janela.paineis[1], "ZIP-->Fim  da descompressão de dados...");
    EXPECT_TRUE(janela.log.contains(">Descompactar ficheiro..."));
    EXPECT_EQ(linhas("Tmp_Documento"), 2);
    EXPECT_EQ(linhas("Tmp_Sessao"), 1);
    // The first import: no stamp.
    EXPECT_EQ(janela.ficheiro, "Primeira Importação de Dados");
    QFile extraido(mdb);
    ASSERT_TRUE(extraido.open(QIODevice::ReadOnly));
    // An SQLite database begins with a 16-byte header string, which tells the extracted database
    // from the old text.
    EXPECT_TRUE(extraido.read(16).startsWith("SQLite format 3"));
}

TEST_P(CarregarFicheiroPosto, ArchiveWithoutTheDatabaseFails) {
    {
        FicheiroPosto f(pasta + "/origem.db");
        preenche(f);
        // The entry has neither the name the load looks for, X.mdb, nor a path inside the folder:
        // followed literally, it would land one level above pasta.
        ASSERT_TRUE(f.zip(pasta + "/X.zip", "../Outro.mdb"));
    }
    dados.FicheiroPosto = pasta + "/X.zip";
    dados.ComZip = true;
    dados.CarregarFicheiroPosto();
    EXPECT_FALSE(dados.DescompactacaoOk);
    EXPECT_EQ(janela.activos, 0);
    EXPECT_TRUE(janela.paineis[1].startsWith("ZIP-->Falha ao descompactar :"));
    EXPECT_TRUE(janela.log.contains("«Falha ao descompactar ficheiro»"));
    // A failed extraction ends under the same window text as a failed copy; the log line and panel
    // 1 are what tell the two apart.
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    // Nothing may be written either under the expected name or at the place the entry's own path
    // leads to.
    EXPECT_FALSE(QFile::exists(pasta + "/X.mdb"));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("../Outro.mdb")));
}

TEST_P(CarregarFicheiroPosto, FileWithoutLotsOrSessionsStagesWithoutThem) {
    {
        FicheiroPosto::Opcoes o;
        // Two ways of lacking optional data: ProdutoLote exists but has no IdLote column, while
        // Sessao is missing altogether. The load must treat both as absent and go on.
        o.semColunas["ProdutoLote"] = QStringList{"IdLote"};
        o.semTabelas << "Sessao";
        FicheiroPosto f(dados.FicheiroPosto, o);
        preenche(f, false, false);
    }
    // Set to true beforehand so that the load has to turn them off itself; values left over from
    // an earlier file must not decide what is staged.
    dados.TemLotes = dados.TemSessoes = true;
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    EXPECT_FALSE(dados.TemLotes);
    EXPECT_FALSE(dados.TemSessoes);
    EXPECT_FALSE(existe("Tmp_ProdutoLote"));
    EXPECT_FALSE(existe("Tmp_Sessao"));
    EXPECT_FALSE(janela.log.contains("«ProdutoLote OK»"));
    // InfoExport comes after both optional tables, so this line shows that the load went on past
    // them to the end.
    EXPECT_TRUE(janela.log.contains("«InfoExport OK»"));
}

TEST_P(CarregarFicheiroPosto, LotsWithANumberOnlyGetTheirCodeInThePostsFile) {
    {
        FicheiroPosto::Opcoes o;
        // The table has NumLote in place of CodLote. The load must add the missing column to the
        // post's own file and fill it from NumLote.
        o.semColunas["ProdutoLote"] = QStringList{"CodLote"};
        o.colunasExtra["ProdutoLote"] = QStringList{"NumLote"};
        FicheiroPosto f(dados.FicheiroPosto, o);
        // Without the usual lot, row -2 is the only one, so the scalar read from Tmp_ProdutoLote
        // below can only be its code.
        preenche(f, false);
        f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", 3}, {"NumLote", "L-77"}});
    }
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    EXPECT_TRUE(dados.TemLotes);
    EXPECT_EQ(cn.scalar("SELECT CodLote FROM Tmp_ProdutoLote").toString(), "L-77");
    // The file is opened again on a connection of the test's own, to show that the code was
    // written into the post's file and not just into the work table.
    platform::Connection posto;
    posto.open("DRIVER=SQLite3;DATABASE=" + dados.FicheiroPosto);
    EXPECT_EQ(posto.scalar("SELECT CodLote FROM ProdutoLote WHERE IdLote = -2").toString(), "L-77");
}

// ------------------------------------------------------------------ the stamp

struct CasoCarimbo {
    // Used for SCOPED_TRACE, so a failure inside the loop names its case.
    const char* nome;
    // When false, INFOEXPORT stays empty and contribuinte is not used.
    bool comCarimbo;
    const char* contribuinte;
    bool aceite;
};

TEST_P(CarregarFicheiroPosto, StampCasesDecideTheImport) {
    // The accepted number is PT500100200. " PT 500 100  200 " equals it once its blanks are out,
    // wherever they stand; "pt500100200" has the same digits but is refused, because the
    // comparison heeds letter case.
    const CasoCarimbo casos[] = {
        {"blanks between the digit groups", true, " PT 500 100  200 ", true},
        {"letter case differing", true, "pt500100200", false},
        {"another number", true, "PT500100201", false},
        {"no stamp: the first import", false, "", true},
    };
    for (const CasoCarimbo& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            FicheiroPosto f(dados.FicheiroPosto);
            preenche(f);
            if (c.comCarimbo) f.carimbo("Última", QString::fromUtf8(c.contribuinte), "P09");
        }
        // A code left from an earlier stamped file.
        dados.CodigoPosto = "ANTIGO";
        // Each case starts from a fresh window, with activos at -1 and listas at 0, so the single
        // list load expected below belongs to this case alone.
        janela = Janela();
        janela.liga(dados);
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        EXPECT_EQ(janela.activos, c.aceite ? 1 : 0);
        // A stamp sets the code even when its number is then refused; without a stamp the old
        // "ANTIGO" must be cleared, not kept.
        EXPECT_EQ(dados.CodigoPosto, c.comCarimbo ? "P09" : "");
        // The list is loaded also when the number is refused.
        EXPECT_EQ(janela.listas, 1);
        EXPECT_EQ(presenter.entries.size(), 0);
        if (!c.comCarimbo) {
            EXPECT_EQ(janela.ficheiro, "Primeira Importação de Dados");
            EXPECT_EQ(janela.log.last(), "»» Executado - 1º Importação de dados ««");
        } else if (c.aceite) {
            EXPECT_EQ(janela.ficheiro, "Última");
        } else {
            EXPECT_EQ(janela.ficheiro, "Nº DE CONTRIBUINTE É INVÁLIDO");
            EXPECT_EQ(janela.log.last(), "«Nº de Contribuinte Inválido»");
            EXPECT_EQ(janela.botao, "Importar(\?\?\?)");
        }
    }
}

TEST_P(CarregarFicheiroPosto, UnexpectedFilesAreRefused) {
    {
        // A post's Documento that already has one of the run's control columns.
        FicheiroPosto::Opcoes o;
        // The load adds PodeImportar to the work table itself, so a file that brings the column
        // along clashes with it and the copy has to fail.
        o.colunasExtra["Documento"] = QStringList{"PodeImportar"};
        FicheiroPosto f(dados.FicheiroPosto, o);
        preenche(f);
    }
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS") << qPrintable(janela.log.join('\n'));
    // This failure is shown as an error, while most of the refusals in this suite are shown as
    // information; the two kinds are counted apart.
    EXPECT_EQ(presenter.texts("erro"), QStringList({"FALHA EFECTUAR COPIA DE DADOS PARA TABELAS TEMPORÁRIAS"}));
    EXPECT_EQ(janela.listas, 0);

    // A stamp without the post's code.
    {
        FicheiroPosto::Opcoes o;
        // INFOEXPORT has a row and a matching taxpayer number but no Posto column: the tables can
        // be staged, yet the post cannot be named, and the window gets a text of its own for that.
        o.semColunas["INFOEXPORT"] = QStringList{"Posto"};
        FicheiroPosto f(dados.FicheiroPosto, o);
        preenche(f);
        f.insere("INFOEXPORT", {{"DESCRICAO", "x"}, {"CTR", "PT500100200"}});
    }
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, QStringLiteral("VERSÃO DE FICHEIRO DE IMPORTAÇÃO É INVÁLIDA"));
}

// ------------------------------------------------------------------ failures

TEST_P(CarregarFicheiroPosto, MissingFileDisablesTheImport) {
    // A code from an earlier load must not survive a failed one; it is expected empty below.
    dados.CodigoPosto = "P01";
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    // Two lines and no more: the file is looked for before the types list is read or any
    // connection is opened.
    EXPECT_EQ(janela.log, QStringList({dados.FicheiroPosto, "«Ficheiro não existe»"}));
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.texts("info").first().startsWith("FICHEIRO DE IMPORTAÇÃO NÃO EXISTE OU CAMINHO ERRADO.\r("));
    EXPECT_EQ(presenter.entries[0].caption, "Importar Dados");
    EXPECT_EQ(janela.ficheiro, "FALHA AO EFECTUAR LIGAÇÕES");
    EXPECT_EQ(dados.CodigoPosto, "");
    // The early way out must not leave the import's connection open.
    EXPECT_FALSE(dados.AdoImp.isOpen());
}

TEST_P(CarregarFicheiroPosto, UnreadableTypesListStopsTheLoad) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
    }
    // The post's file itself is good; only the types list is gone. As that list is read before the
    // copy, no work table may appear.
    QFile::remove(platform::inProgramFolder("ImportSede.txt"));
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_TRUE(presenter.texts("erro").first().startsWith("Ficheiro [ImportSede.txt] não existente.\r"));
    EXPECT_EQ(janela.ficheiro, "FALHA NA LEITURA DOS TIPOS DE DOCUMENTOS A IMPORTAR");
    EXPECT_EQ(janela.log.last(), "«Falha ao ler lista de Documentos»");
    EXPECT_FALSE(existe("Tmp_Documento"));
}

TEST_P(CarregarFicheiroPosto, ExtensionMustFitTheZipOption) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
    }
    // The path is the one other tests load as a plain file. With ComZip set, the same path must be
    // refused before anything is staged.
    dados.ComZip = true;
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(presenter.texts("info"), QStringList({"Ficheiro Inválido para o tipo de Importação."}));
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    EXPECT_TRUE(janela.log.contains("«Ficheiro Inválido para a Operação»"));
    EXPECT_FALSE(existe("Tmp_Documento"));
}

TEST_P(CarregarFicheiroPosto, ConnectionFailureHidesThePassword) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
    }
    // The driver does not exist, so opening the connection is bound to fail, and the connection
    // text holds a password that could slip into the messages.
    escreve(platform::inProgramFolder("SedeKV.txt"), "DRIVER=SemEsteDriver;PWD=segredo\r\n");
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.entries[0].text.startsWith("LIGAÇÃO Á BASE DE DADOS NÃO ESTABELECIDA \r("));
    EXPECT_TRUE(janela.log.contains("«Falha ao copiar dados:»"));
    // Log and message are searched together. The password must be in neither, while "DBQ=", which
    // the text written above does not contain, must be there: this shows that the connection text
    // is still reported, less its password.
    const QString tudo = janela.log.join('\n') + presenter.entries[0].text;
    EXPECT_FALSE(tudo.contains("segredo"));
    EXPECT_TRUE(tudo.contains("DBQ="));
}

TEST_P(CarregarFicheiroPosto, UnreachableCentralDatabaseIsSaidSoWithTheDriversTextInTheErrorLog) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        f.carimbo("Exportação de 2024-05-01", "PT500100200", "P01");
    }
    // The company's server does not answer on that port.
    Repor<QString> ligacao(Globais::LigacaoEmpresa, QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;"
                                                                   "DATABASE=empresa;UID=velmora;PWD=segredo"));
    // An old error log is removed first, so that what is found in it afterwards comes from this
    // load.
    QFile::remove(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, "FALHA AO EFECTUAR LIGAÇÕES");
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.entries[0].text.startsWith("FALHA NA LIGAÇÃO Á BASE DE DADOS CENTRAL.\r(")) << qPrintable(presenter.entries[0].text);
    // The connection text set above holds a password too, and it must not reach the user's
    // message.
    EXPECT_FALSE(presenter.entries[0].text.contains("segredo"));
    EXPECT_TRUE(janela.log.contains("«Falha na Ligação à base de dados central»"));
    EXPECT_EQ(janela.listas, 0);
    // The driver's own words are kept for whoever looks into it.
    QFile log(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(log.readAll());
    // The searched words stop before the first accented letter, so the check does not depend on
    // how the log encodes accents.
    EXPECT_TRUE(texto.contains("FALHA NA LIGA")) << qPrintable(texto);
    // The platform's number for connection errors has to be logged as well, so the kind of failure
    // can be told without reading the driver's text.
    EXPECT_TRUE(texto.contains("ERRO:" + QString::number(platform::ErrDbConnection))) << qPrintable(texto);
}

TEST_P(CarregarFicheiroPosto, AViewInThePostsFileIsNeverRead) {
    // A view where the post's table should be: a plain one, and one whose query never ends.
    const struct {
        const char* nome;
        const char* vista;
    } casos[] = {
        {"vista simples", "CREATE VIEW Cliente AS SELECT 'C9' AS CodEntidade"},
        {"vista recursiva sem fim",
         "CREATE VIEW Cliente AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS CodEntidade FROM r"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        presenter.entries.clear();
        // Dropped before each case, so that finding no Tmp_Cliente afterwards says something about
        // this load and not about an earlier one.
        KV2004RotinasBase::ApagaTabela("Tmp_Cliente", cn);
        {
            FicheiroPosto::Opcoes o;
            // SQLite keeps tables and views under one set of names, so the table has to be left
            // out before a view can be called Cliente.
            o.semTabelas << "Cliente";
            FicheiroPosto f(dados.FicheiroPosto, o);
            f.insere("Documento", {{"IdDocumento", 1}, {"TxtNumDocumento", "FT 1"}, {"Facturado", 1}});
            // Entidade is copied just before Cliente, so its work table shows how far the load got
            // before it met the view.
            f.insere("Entidade", {{"CodEntidade", "E1"}});
            f.cn.execute(QString::fromLatin1(caso.vista));
        }
        dados.CarregarFicheiroPosto();
        EXPECT_EQ(janela.activos, 0);
        EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS") << qPrintable(janela.log.join('\n'));
        ASSERT_EQ(presenter.count("info"), 1);
        EXPECT_TRUE(presenter.entries[0].text.startsWith("FALHA PESQUISA TABELA Cliente\r")) << qPrintable(presenter.entries[0].text);
        // The reason must say that the object is not a table. A generic query error would mean
        // that the view had been read, and the second view would not even come back with one.
        EXPECT_TRUE(presenter.entries[0].text.contains("não é uma tabela"));
        // The tables before it were staged; the view's rows never were.
        EXPECT_TRUE(existe("Tmp_Entidade"));
        EXPECT_FALSE(existe("Tmp_Cliente"));
    }
}

TEST_P(CarregarFicheiroPosto, AViewThatNeverAnswersInAnyTableTheLoadReadsIsRefusedAtOnce) {
    // A view whose query runs for ever without giving a row, in place of each table in turn:
    // nothing reads it, not even the probes of the optional tables. A load that read it would
    // wait for the whole command time-out, a long one here, while one that never reads it ends
    // in a few seconds even under the sanitizers on a busy machine: the bound lies far from both.
    constexpr int TempoComando = 60;
    // In milliseconds, the unit QElapsedTimer::elapsed returns.
    constexpr qint64 Limite = 20000;
    // The previous time-out comes back when tempo goes out of scope, also when an ASSERT leaves
    // the test early.
    Repor<int> tempo(Globais::TempoComando, TempoComando);
    // Every table name the file helper knows takes a turn as the view, so a new table there is
    // covered without a change here.
    for (const QString& tabela : FicheiroPosto::Tabelas()) {
        SCOPED_TRACE(qPrintable(tabela));
        presenter.entries.clear();
        {
            FicheiroPosto::Opcoes o;
            o.semTabelas << tabela;
            FicheiroPosto f(dados.FicheiroPosto, o);
            // SQLite does not accept an insert into a plain view, so the row is left out when
            // Documento is the view; the stamp below is skipped for INFOEXPORT for the same
            // reason.
            if (tabela != "Documento") f.insere("Documento", {{"IdDocumento", 1}, {"TxtNumDocumento", "FT 1"}, {"Facturado", 1}});
            // The view offers the key columns, so a look at column names alone would take it for
            // the real table. Its n starts at 1 and only grows, so n < 0 is not met: the query
            // gives no row and does not end, and even a probe for a single row would hang.
            f.cn.execute("CREATE VIEW " + tabela + " AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                         "SELECT n AS IdLote, n AS IdSessao, n AS IdDocumento, n AS CodEntidade FROM r WHERE n < 0");
            if (tabela != "INFOEXPORT") f.carimbo("Exportação", "PT500100200", "P01");
        }
        QElapsedTimer relogio;
        // Started after the file is written, so only the load is timed.
        relogio.start();
        dados.CarregarFicheiroPosto();
        // Stops at the first table read: each would cost the whole time-out.
        ASSERT_LT(relogio.elapsed(), Limite);
        EXPECT_EQ(janela.activos, 0);
        EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS") << qPrintable(janela.log.join('\n'));
        ASSERT_EQ(presenter.count("info"), 1) << qPrintable(janela.log.join('\n'));
        EXPECT_TRUE(presenter.entries[0].text.startsWith("FALHA PESQUISA TABELA " + tabela + "\r")) << qPrintable(presenter.entries[0].text);
        EXPECT_TRUE(presenter.entries[0].text.contains("não é uma tabela"));
    }
}

TEST_P(CarregarFicheiroPosto, AConnectionLostDuringTheLoadIsSaidSo) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        f.carimbo("Exportação de 2024-05-01", "PT500100200", "P01");
    }
    // The company's server ends the import's session once the first table is staged.
    dados.Vista.EscreverLog = [this](const QString& l) {
        janela.log << l;
        // This log line comes once Documento is staged, so LinhaDocumento is the next table to
        // need the connection. The import's own connection is asked for its server process id, and
        // cn, a separate session, then ends that process.
        if (l == "«Documento OK»")
            cn.scalar("SELECT pg_terminate_backend(?)", {dados.AdoImp.scalar("SELECT pg_backend_pid()")});
    };
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    ASSERT_EQ(presenter.count("info"), 1) << qPrintable(janela.log.join('\n'));
    const QString texto = presenter.texts("info").first();
    EXPECT_TRUE(texto.contains("Perdeu-se a ligação à base de dados da empresa durante a cópia da tabela LinhaDocumento")) << qPrintable(texto);
    // A lost connection must not be explained to the user as a value that does not fit, which
    // would send them looking for a fault in the post's file.
    EXPECT_FALSE(texto.contains("não cabe"));
    EXPECT_TRUE(janela.log.contains("«Perdeu-se a ligação à base de dados da empresa»"));
}

// The check of the file's values cannot open it (it is away from its place once the load's
// connection to it is open, and back before the first table is copied): the load is refused, as
// one whose check did not end is, and no work table is touched.
TEST_P(CarregarFicheiroPosto, AFileTheCheckCannotOpenIsRefused) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        f.carimbo("Exportação de 2024-05-01", "PT500100200", "P01");
    }
    // A complete first load leaves two documents in the work table, the state that the refused
    // load must keep.
    dados.CarregarFicheiroPosto();
    ASSERT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    // The third row marks the earlier load's table. Had the second load rebuilt Tmp_Documento, the
    // count at the end would be 2, not 3.
    cn.execute("INSERT INTO Tmp_Documento (IdDocumento) VALUES (77)");
    // Static because the observer captures nothing and a local struct's member functions cannot
    // use the automatic variables of the function around them.
    static QString ficheiro, longe;
    ficheiro = dados.FicheiroPosto;
    longe = ficheiro + ".longe";
    dados.Vista.EscreverLog = [this](const QString& l) {
        janela.log << l;
        // By this log line the load's own connection to the file is open and keeps working after
        // the rename; only an opening by path fails from here on. ASSERT_TRUE leaves just the
        // lambda, not the test.
        if (l == "»» Ligação Operacional ««") ASSERT_TRUE(QFile::rename(ficheiro, longe));
    };
    platform::setStatementObserver([](const QString& sql) {
        // Put back at the first statement that names Tmp_Documento. If the load wrongly went on
        // after the failed check, the copy would find its file and succeed, so the refusal
        // expected below can only come from the check.
        if (sql.contains("Tmp_Documento", Qt::CaseInsensitive) && QFile::exists(longe)) QFile::rename(longe, ficheiro);
    });
    // Runs on every way out, failed ASSERTs included: the observer must not stay set for later
    // tests, and the file must return to its place if no statement brought it back.
    const struct Desliga {
        ~Desliga() {
            platform::setStatementObserver(nullptr);
            if (QFile::exists(longe)) QFile::rename(longe, ficheiro);
        }
    } desliga;
    presenter.entries.clear();
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0) << qPrintable(janela.log.join('\n'));
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    ASSERT_EQ(presenter.count("info"), 1) << qPrintable(janela.log.join('\n'));
    const QString texto = presenter.texts("info").first();
    // The message must name the file and say that the check was not made, which differs from
    // saying that a bad value was found.
    EXPECT_TRUE(texto.startsWith("FICHEIRO DO POSTO RECUSADO\r" + dados.FicheiroPosto + "\rA verificação dos valores do ficheiro não se fez: "
                                 "o ficheiro não se abriu para a leitura ("))
        << qPrintable(texto);
    // The work tables are the earlier load's.
    EXPECT_EQ(linhas("Tmp_Documento"), 3);
}

// The server ends the load's COPY connection as the copy of a table is about to start, a given
// number of times; what the process sent meanwhile is kept.
struct FimDaCopia {
    // The connection that ends the others. The test must set it before it installs the observer,
    // and it must not be the one the load copies through.
    static inline platform::Connection* central = nullptr;
    static inline QString tabela;
    // How many more COPY attempts are to be cut off; each one that is cut takes one away, so 0
    // afterwards shows that all the planned cuts took place.
    static inline int vezes = 0;
    // Set while the terminating query runs, because the observer may see that statement too and it
    // must not enter the list of what the load sent.
    static inline bool aTerminar = false;
    static inline QStringList enviadas;
    static void observa(const QString& sql) {
        if (aTerminar) return;
        // Recorded before any decision to cut, so an attempt that is cut off still counts in
        // copias.
        enviadas << sql;
        // The blank after the table name keeps a longer name that begins the same way from
        // matching.
        if (vezes <= 0 || !sql.startsWith("COPY " + tabela + " ")) return;
        --vezes;
        aTerminar = true;
        // The second argument makes the server wait up to 5000 ms for the process to end, so the
        // connection is gone before the COPY is sent. The filters pick only the copy connection of
        // this database; the import's main session is not ended, and neither are those of other
        // databases.
        central->scalar("SELECT COUNT(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND application_name = 'velmora-copia'");
        aTerminar = false;
    }
    // Counts attempts, not successes: one cut and one completed copy make 2.
    static int copias() { return enviadas.filter(QRegularExpression("^COPY " + tabela + " .* FROM STDIN$")).size(); }
    // Counts inserts into the table, which would betray a fall back to row batches. It allows
    // leading white space and any letter case, and the word boundary keeps out longer names.
    static int insercoes() {
        return enviadas.filter(QRegularExpression("^\\s*INSERT INTO " + tabela + "\\b", QRegularExpression::CaseInsensitiveOption)).size();
    }
};

// A COPY connection lost is taken up again, once: the table is copied again, whole, by COPY on a
// fresh connection (never a batch at a time through the company's connection). Lost again, the
// load stops and says so, naming the table, with nothing of that table staged.
TEST_P(CarregarFicheiroPosto, ACopyConnectionLostIsTakenUpAgainOnceThenTheLoadStopsSayingSo) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        // 35 rows, numbered 6 to 40, on top of the one from preenche: 36 in all.
        for (int i = 6; i <= 40; ++i) f.insere("LinhaDocumento", {{"IdLinhaDoc", i}, {"IdDocumento", 1}});
        f.carimbo("Exportação de 2024-05-01", "PT500100200", "P01");
    }
    FimDaCopia::central = &cn;
    FimDaCopia::tabela = "Tmp_LinhaDocumento";
    platform::setStatementObserver(&FimDaCopia::observa);
    // Takes the observer off on every way out, since it is a process-wide setting and points at
    // state that this test filled in.
    const struct Desliga {
        ~Desliga() { platform::setStatementObserver(nullptr); }
    } desliga;

    FimDaCopia::vezes = 1;
    FimDaCopia::enviadas.clear();
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(FimDaCopia::vezes, 0);
    EXPECT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    EXPECT_EQ(presenter.entries.size(), 0) << qPrintable(presenter.entries.value(0).text);
    // Exactly 36: fewer would mean that the second attempt was not whole, more that rows of the
    // lost attempt were kept.
    EXPECT_EQ(linhas("Tmp_LinhaDocumento"), 36);
    EXPECT_EQ(FimDaCopia::copias(), 2) << qPrintable(FimDaCopia::enviadas.join('\n'));
    EXPECT_EQ(FimDaCopia::insercoes(), 0);
    EXPECT_TRUE(janela.log.contains("«LinhaDocumento OK»"));

    // Now both the first attempt and its repetition are cut. The count of 2 copies below shows
    // that no third attempt is made.
    FimDaCopia::vezes = 2;
    FimDaCopia::enviadas.clear();
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(FimDaCopia::vezes, 0);
    EXPECT_EQ(FimDaCopia::copias(), 2) << qPrintable(FimDaCopia::enviadas.join('\n'));
    EXPECT_EQ(FimDaCopia::insercoes(), 0);
    EXPECT_EQ(janela.activos, 0);
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    ASSERT_EQ(presenter.count("info"), 1) << qPrintable(janela.log.join('\n'));
    const QString texto = presenter.texts("info").first();
    EXPECT_TRUE(texto.contains("Perdeu-se a ligação à base de dados da empresa durante a cópia da tabela LinhaDocumento")) << qPrintable(texto);
    EXPECT_FALSE(texto.contains("não cabe"));
    // The log says why the load stopped.
    EXPECT_EQ(janela.log.filter("«Falha ao copiar dados:FALHA COPIAR DADOS DE LinhaDocumento PARA Tmp_LinhaDocumento\r"
                                "Perdeu-se a ligação da cópia à base de dados central e, aberta de novo, perdeu-se outra vez: ")
                  .size(),
              1)
        << qPrintable(janela.log.join('\n'));
    EXPECT_TRUE(janela.log.contains("«Perdeu-se a ligação à base de dados da empresa»"));
    // The table exists but is empty: neither the 36 rows of the first load nor part of this one
    // may remain.
    EXPECT_EQ(linhas("Tmp_LinhaDocumento"), 0);
}

TEST_P(CarregarFicheiroPosto, AZipBombIsRefusedAndLeavesNothingBehind) {
    // 96 MiB of zeros under the database's name: an archive of about a tenth of a megabyte.
    const QString arquivo = pasta + "/Bomba.zip";
    {
        QuaZip z(arquivo);
        ASSERT_TRUE(z.open(QuaZip::mdCreate));
        QuaZipFile e(&z);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly, QuaZipNewInfo("Bomba.mdb")));
        const QByteArray zeros(1 << 20, '\0');
        // 96 writes of 1 MiB each; the size is checked because a short write would make the
        // content smaller than the test needs.
        for (int i = 0; i < 96; ++i) ASSERT_EQ(e.write(zeros), zeros.size());
        e.close();
        z.close();
    }
    // The archive itself stays under 1 MiB, so its size on disk gives no hint; the limit has to
    // act on what comes out of it.
    ASSERT_LT(QFileInfo(arquivo).size(), 1 << 20);
    // Hidden files are listed too, so a temporary file with a leading dot would also show up in
    // the comparison at the end.
    const QStringList antes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    dados.FicheiroPosto = arquivo;
    dados.ComZip = true;
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    EXPECT_FALSE(dados.DescompactacaoOk);
    EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS");
    EXPECT_TRUE(janela.log.contains("«Falha ao descompactar ficheiro»"));
    EXPECT_TRUE(janela.paineis[1].startsWith("ZIP-->Falha ao descompactar :o conteúdo de Bomba.mdb excede o limite da extracção"))
        << qPrintable(janela.paineis[1]);
    // Nothing extracted is left: no database, no half-written file beside it.
    EXPECT_FALSE(QFileInfo::exists(pasta + "/Bomba.mdb"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), antes);
    EXPECT_FALSE(existe("Tmp_Documento"));
}

TEST_P(CarregarFicheiroPosto, ColumnNameThatIsNotAnIdentifierStopsTheLoad) {
    {
        FicheiroPosto::Opcoes o;
        // The column sits in Cliente, which puts the stop in the middle of the load: Entidade is
        // already staged, MovimentoContaB and the stamp must not be.
        o.colunasExtra["Cliente"] = QStringList{"a;b"};
        FicheiroPosto f(dados.FicheiroPosto, o);
        preenche(f);
    }
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 0);
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.entries[0].text.startsWith("Nome de coluna inválido: a;b")) << qPrintable(presenter.entries[0].text);
    EXPECT_TRUE(existe("Tmp_Entidade"));
    EXPECT_FALSE(existe("Tmp_MovimentoContaB"));
    EXPECT_FALSE(existe("TMP_INFOEXPORT"));
}

// ------------------------------------------------------------------ hostile files

// A post's file that is damaged, is not what it claims to be, or carries texts and values
// meant to break the statements: the load either refuses it, with the import disabled and the
// central tables (all but the work tables) as they were, or stages it intact.
class FicheiroPostoHostil : public CarregarFicheiroPosto {
protected:
    // Gives the central database a Cliente table with one known customer, the target that the
    // hostile names and texts try to drop or empty.
    void SetUp() override {
        CarregarFicheiroPosto::SetUp();
        criaClientesCentrais(cn);
        escreveEntidade(cn, "Cliente", 1, "C1", 0);
    }
    // Every central table but the work tables, with its row count, and the central
    // customer's name.
    QStringList retrato() {
        QStringList r;
        // In SQL the pattern reads tmp\_%, where the backslash makes the underscore literal
        // instead of a wildcard. lower() brings in TMP_INFOEXPORT as well, and the sorting makes
        // two snapshots comparable as lists.
        for (const auto& l : cn.select("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                       "AND lower(table_name) NOT LIKE 'tmp\\_%' ORDER BY 1")) {
            const QString t = l.value(0).toString();
            // The name is quoted because the catalogue gives it in its stored case, which an
            // unquoted name would lose.
            r << t + "=" + cn.scalar("SELECT COUNT(*) FROM \"" + t + "\"").toString();
        }
        // Counts alone would miss an update that changes values and keeps the number of rows, so
        // one known value is added.
        r << cn.scalar("SELECT NomeEntidade FROM Cliente WHERE IdEntidade = 1").toString();
        return r;
    }
    // A post's file with a row in every table and a valid stamp.
    void ficheiroValido(FicheiroPosto& f) {
        // Valid in everything, stamp included, so that in the cases built on it the damage added
        // afterwards is the one reason for a refusal.
        preenche(f);
        f.carimbo("Exportado", "PT500100200", "P01");
    }
};
VELMORA_PG_TEST(FicheiroPostoHostil);

// Bytes that no reader takes for a database or an archive.
QByteArray lixo(int n) {
    QByteArray b(n, '\0');
    // A fixed pattern, the same in every run: the bytes begin 7, 138, 18 (269 less 251), which
    // matches neither SQLite's header nor the "PK" of a zip archive.
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 131 + 7) % 251);
    return b;
}

TEST_P(FicheiroPostoHostil, DamagedOrFalseFilesAreRefusedLeavingTheCentralTables) {
    struct Caso {
        const char* nome;
        // Sets ComZip and also chooses which of the two paths the case writes and the load reads.
        bool zip;
        // Writes the post's file (or archive) at the path the load reads.
        std::function<void(const QString& caminho)> escreve;
    };
    const QString base = pasta + "/DadosPosto.mdb";
    const Caso casos[] = {
        {"SQLite truncado", false,
         [&](const QString& c) {
             {
                 FicheiroPosto f(c);
                 ficheiroValido(f);
                 // Enough rows that the tables run over many pages.
                 for (int i = 10; i < 400; ++i)
                     f.insere("LinhaDocumento", {{"IdLinhaDoc", i}, {"IdDocumento", 1}, {"DesProduto", QString(200, 'x')}});
             }
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The header still describes the full database, but half of its pages are gone, so
             // the file looks right until the missing pages are needed.
             ASSERT_TRUE(f.resize(f.size() / 2));
         }},
        {"SQLite corrompido", false,
         [&](const QString& c) {
             {
                 FicheiroPosto f(c);
                 ficheiroValido(f);
             }
             // The header stays; every page after the first is overwritten.
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 tamanho = f.size();
             ASSERT_TRUE(f.seek(4096));
             // As many bytes as were there before, so the file keeps its size and only its content
             // is wrong.
             f.write(lixo(static_cast<int>(tamanho - 4096)));
         }},
        {"não é uma base de dados", false, [&](const QString& c) { escreve(c, lixo(20000)); }},
        {"ficheiro vazio", false, [&](const QString& c) { escreve(c, QByteArray()); }},
        {"ZIP que não é ZIP", true, [&](const QString& c) { escreve(c, lixo(5000)); }},
        {"ZIP sem base de dados", true,
         [&](const QString& c) {
             FicheiroPosto f(pasta + "/origem.db");
             ficheiroValido(f);
             // A good database under a name that the load does not look for: the entry's name
             // decides, not its content.
             ASSERT_TRUE(f.zip(c, "LEIAME.txt"));
         }},
        {"ZIP com lixo no lugar da base", true,
         [&](const QString& c) {
             QuaZip z(c);
             ASSERT_TRUE(z.open(QuaZip::mdCreate));
             QuaZipFile e(&z);
             // The reverse of the case above: the name is right and the extraction can succeed, so
             // the refusal has to come from the content.
             ASSERT_TRUE(e.open(QIODevice::WriteOnly, QuaZipNewInfo("DadosPosto.mdb")));
             e.write(lixo(20000));
             e.close();
             z.close();
         }},
        {"sem a tabela MovimentoContaB", false,
         [&](const QString& c) {
             FicheiroPosto::Opcoes o;
             // Unlike ProdutoLote and Sessao, this table is not optional, and its absence must
             // stop the load.
             o.semTabelas << "MovimentoContaB";
             FicheiroPosto f(c, o);
             f.insere("Documento", {{"IdDocumento", 1}, {"TxtNumDocumento", "FT 1"}, {"Facturado", 1}});
         }},
        {"sem a tabela INFOEXPORT", false,
         [&](const QString& c) {
             FicheiroPosto::Opcoes o;
             o.semTabelas << "INFOEXPORT";
             FicheiroPosto f(c, o);
             // No stamp can be written, as its table is missing. That is not the first import,
             // where INFOEXPORT exists and is empty.
             preenche(f);
         }},
        {"coluna com aspas e ponto e vírgula", false,
         [&](const QString& c) {
             FicheiroPosto::Opcoes o;
             // Pasted between quotes into a CREATE TABLE, this name would close the identifier and
             // the column list and then drop the central Cliente.
             o.colunasExtra["Documento"] = QStringList{"x\" TEXT); DROP TABLE Cliente; --"};
             FicheiroPosto f(c, o);
             ficheiroValido(f);
         }},
        {"identificador fora do intervalo", false,
         [&](const QString& c) {
             FicheiroPosto f(c);
             ficheiroValido(f);
             // 1LL << 40 is 1099511627776. SQLite stores it without complaint, but it is far
             // beyond 2147483647, the top of a 32-bit integer.
             f.insere("Documento", {{"IdDocumento", 1LL << 40}, {"TxtNumDocumento", "FT 9"}, {"Facturado", 1}});
         }},
        {"estado fora do intervalo", false,
         [&](const QString& c) {
             FicheiroPosto f(c);
             ficheiroValido(f);
             // 70000 lies above 32767, the top of a smallint, though it would fit a wider integer.
             f.insere("Documento", {{"IdDocumento", 9}, {"TxtNumDocumento", "FT 9"}, {"Facturado", 70000}});
         }},
        {"texto num valor", false,
         [&](const QString& c) {
             FicheiroPosto f(c);
             ficheiroValido(f);
             // An ordinary SQLite table does not hold a column to its declared type, so a text can
             // sit where the load expects an amount.
             f.insere("Documento", {{"IdDocumento", 9}, {"TxtNumDocumento", "FT 9"}, {"TotDoc", "muito'; --"}});
         }},
        {"data que não é data", false,
         [&](const QString& c) {
             FicheiroPosto f(c);
             ficheiroValido(f);
             // Wrong twice over: the day comes first, and February has no 31st.
             f.insere("Documento", {{"IdDocumento", 9}, {"TxtNumDocumento", "FT 9"}, {"DataEmiDocumento", "31/02/2024"}});
         }},
        {"dia que não existe", false,
         [&](const QString& c) {
             FicheiroPosto f(c);
             ficheiroValido(f);
             // Here the form is right and only the day is impossible, as February 2024 ends on the
             // 29th; a check of the pattern alone would let it through.
             f.insere("MovimentoContaB", {{"IdMovBanco", 10}, {"DtMovConta", "2024-02-30"}});
         }},
    };
    // Taken once, before the first case, so damage done by any case shows in that case's
    // comparison and in the later ones.
    const QStringList antes = retrato();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        presenter.entries.clear();
        janela = Janela();
        janela.liga(dados);
        // Both paths are cleared. A database left by an earlier case could otherwise be loaded by
        // a zip case whose archive holds none.
        for (const QString& velho : {base, pasta + "/DadosPosto.zip"}) QFile::remove(velho);
        dados.ComZip = caso.zip;
        dados.FicheiroPosto = caso.zip ? pasta + "/DadosPosto.zip" : base;
        caso.escreve(dados.FicheiroPosto);
        dados.CarregarFicheiroPosto();
        EXPECT_EQ(janela.activos, 0);
        EXPECT_EQ(janela.ficheiro, "FALHA AO CRIAR TABELAS TEMPORÁRIAS") << qPrintable(janela.log.join('\n'));
        EXPECT_TRUE(janela.log.contains("«Falha ao criar tabelas temporárias»"));
        EXPECT_EQ(janela.listas, 0);
        // Whatever the reason for the refusal, the tables outside the work set must have the same
        // names and counts, and the customer the same name.
        EXPECT_EQ(retrato(), antes);
    }
}

TEST_P(FicheiroPostoHostil, QuotesSemicolonsAndOddTableNamesAreStagedIntact) {
    // The texts hold quotes of both kinds, semicolons and a comment mark, so a statement built by
    // joining strings would break or run the rest as SQL.
    const QString numero = "FT 'A'; DROP TABLE Cliente; --";
    const QString nome = "O'Neil \"o\" ; DELETE FROM Cliente";
    const QString codigo = "C'1;\"";
    const QString descricao = "Exportado em '1/1'; \"ok\"";
    {
        FicheiroPosto f(dados.FicheiroPosto);
        preenche(f);
        // The date and the amount are unusual but valid: 2024 is a leap year, so the 29th exists,
        // in contrast to the 30th that the previous test has refused.
        f.insere("Documento", {{"IdDocumento", 3}, {"TxtNumDocumento", numero}, {"CodEntidade", codigo}, {"Facturado", 1},
                               {"DataEmiDocumento", "2024-02-29"}, {"TotDoc", 999999999.99}});
        f.insere("Cliente", {{"CodEntidade", codigo}, {"NomeEntidade", nome}});
        f.carimbo(descricao, "PT500100200", "P'1");
        // A table the load does not read, whatever its name.
        f.cn.execute("CREATE TABLE \"Cliente\"\"; DROP TABLE Cliente; --\" (x TEXT)");
    }
    const QStringList antes = retrato();
    dados.CarregarFicheiroPosto();
    EXPECT_EQ(janela.activos, 1) << qPrintable(janela.log.join('\n'));
    EXPECT_EQ(janela.ficheiro, descricao);
    EXPECT_EQ(dados.CodigoPosto, "P'1");
    EXPECT_EQ(presenter.entries.size(), 0);
    // The texts name Cliente in DROP and DELETE, so an unchanged snapshot shows that none of them
    // ran.
    EXPECT_EQ(retrato(), antes);
    const auto doc = cn.selectOne("SELECT TxtNumDocumento, CodEntidade, DataEmiDocumento, TotDoc FROM Tmp_Documento WHERE IdDocumento = 3");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->value(0).toString(), numero);
    EXPECT_EQ(doc->value(1).toString(), codigo);
    EXPECT_EQ(doc->value(2).toDate(), QDate(2024, 2, 29));
    // Compared without a tolerance: the amount must arrive with its cents, not rounded on the way.
    EXPECT_EQ(doc->value(3).toDouble(), 999999999.99);
    // The code is passed as a parameter because it contains a quote itself.
    EXPECT_EQ(cn.scalar("SELECT NomeEntidade FROM Tmp_Cliente WHERE CodEntidade = ?", {codigo}).toString(), nome);
}

// ------------------------------------------------------------------ ImportSede.txt

TEST(TiposImportar, CodeRunsFromTheFifthCharacter) {
    // The first four characters are dropped: "DOC=FT" leaves "FT". A line of four characters or
    // fewer leaves an empty code, and blanks inside the rest are kept, as in "NC FT".
    EXPECT_EQ(DadosImp::CodigoTipoImportar("DOC=FT"), "FT");
    EXPECT_EQ(DadosImp::CodigoTipoImportar("FT"), "");
    EXPECT_EQ(DadosImp::CodigoTipoImportar("1234"), "");
    EXPECT_EQ(DadosImp::CodigoTipoImportar("DOC=NC FT"), "NC FT");
}

TEST(TiposImportar, AnyLineEndingAndWindows1252) {
    // These tests have no fixture, so they set up their own recorder; at the end it must be empty,
    // showing that no reading raised a message.
    RecordingPresenter presenter;
    // A lone CR must end a line, CR LF must not yield an empty type between two lines, and the
    // last line counts even without an ending, as in the LF case.
    const struct { const char* nome; QByteArray bytes; } casos[] = {
        {"CR LF", "DOC=FT\r\nDOC=NC\r\n"},
        {"LF", "DOC=FT\nDOC=NC"},
        {"CR", "DOC=FT\rDOC=NC\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        escreve(platform::inProgramFolder("ImportSede.txt"), c.bytes);
        // A new object for each case, so the types read from the previous file cannot stand in for
        // this one's.
        DadosImp d;
        ASSERT_TRUE(d.LerTiposImportar());
        EXPECT_EQ(d.TiposImportar, QStringList({"FT", "NC"}));
    }
    // Byte BA is "º" in Windows-1252 and is not valid alone in UTF-8, so a reader that assumed
    // UTF-8 would not give "Nº".
    escreve(platform::inProgramFolder("ImportSede.txt"), "DOC=N\xBA\r\n");
    DadosImp d;
    ASSERT_TRUE(d.LerTiposImportar());
    EXPECT_EQ(d.TiposImportar, QStringList({"Nº"}));
    EXPECT_EQ(presenter.entries.size(), 0);
}

}  // namespace
