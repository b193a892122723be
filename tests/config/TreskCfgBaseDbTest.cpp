// The document manager's settings against a database of its own beside the company's: load,
// save, the long parameters and the report sequence number, on both engines.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/NumeroMapa.h"
#include "config/cls2004ListaCfg.h"
#include "config/clsTreskCfgBase.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

using namespace testsupport;

namespace {

// Drives the document manager's settings object against a real second database and checks the
// result from both sides: rows written by hand are loaded and read off the object, or the object
// is saved and the rows are read back. The fixture opens its own connection to that database and
// gives the object only the connect string, so the two meet in the tables alone. Failures surface
// as entries in the recording presenter, and many tests therefore end by expecting none.
const QString kErroLer = QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");
const QString kFalhaLer = QStringLiteral("FALHA AO LER CONFIGURAÇÕES");
const QString kFalhaGravar = QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO");

}  // namespace

// The object under test and the checking connection tk share ligacaoTresk. A test that needs a
// second reader makes another clsTreskCfgBase on the same string.
class TreskDb : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Server databases are shared by the tests that run at the same time: the name is the test's own.
        const QString nome = isPg() ? db->dbName() + QStringLiteral("_tresk") : QStringLiteral("tresk.db");
        // The sibling has to exist before its connect string is opened two lines below.
        db->createSibling(nome);
        ligacaoTresk = db->siblingConnectString(nome);
        tk.open(ligacaoTresk);
        // The document manager's own tables, as far as the settings use them.
        tk.execute("CREATE TABLE ConfigBase (IdConf INTEGER PRIMARY KEY, NumMapa INTEGER NULL)");
        // NumMapa is left out and starts as NULL, a state the number draw has to cope with.
        tk.execute("INSERT INTO ConfigBase (IdConf) VALUES (1)");
        const schema::Table param{"ConfigParam",
                                  {{"FieldCFG", schema::Type::Varchar, 20, false, true},
                                   {"ValueCFG", schema::Type::Varchar, 255},
                                   {"RegistoCFG", schema::Type::Varchar, 10},
                                   {"UserCFG", schema::Type::Varchar, 10}},
                                  {}};
        // The statement is built for the engine behind tk, so one description serves both engines.
        tk.execute(schema::createTableSql(param, MotorSQL(tk)));
        schema::createTable(tk, "ConfigBIG");
        // Saves stamp this code into UserCFG. Setting it here also undoes the longer code that one
        // test puts in its place.
        UserFact().CODIGO = "ADM";
        t.AdoConnection = ligacaoTresk;
    }
    void TearDown() override {
        // PostgreSQL refuses to drop a database that still has sessions, so this connection ends
        // before the base class cleans up.
        tk.close();
        DbTest::TearDown();
    }
    // Writes the key exactly as given, with its case and blanks, and leaves the date and user
    // columns NULL.
    void param(const QString& chave, const QString& valor) {
        tk.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES (?, ?)", {chave, valor});
    }
    QString guardado(const QString& chave) {
        return tk.scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = ?", {chave}).toString();
    }
    QVariant numMapa() { return tk.scalar("SELECT NumMapa FROM ConfigBase WHERE IdConf = 1"); }

    QString ligacaoTresk;
    platform::Connection tk;
    RecordingPresenter dialogos;
    clsTreskCfgBase t;
};
VELMORA_DB_TEST(TreskDb);

TEST_P(TreskDb, SaveThenLoadGivesBackEverySetting) {
    // Longer than the 50 characters one row takes, so the path has to be split: 50 go to DIR_I1
    // and the other 20 to DIR_I2.
    const QString imagens = "/dados/documentos/imagens/" + QString(40, 'i') + "/fim";  // 70 characters
    // 71 characters, with the apostrophe in the second half.
    const QString ficheiros = "/dados/documentos/ficheiros/" + QString(30, 'f') + "/ultima'parte";
    t.DirImagens = imagens;
    t.DirFiles = ficheiros;
    t.CodigoPastas = true;
    t.CodigoClassificacao = true;
    t.Compactar = true;
    t.Eliminar = true;
    t.PastaTmp = "temporarios";
    t.Autorizacao = 2;
    // With no row left, the save has to put back the one with IdConf 1.
    tk.execute("DELETE FROM ConfigBase");

    t.SaveConfig();
    ASSERT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigBase WHERE IdConf = 1").toInt(), 1);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigParam").toInt(), 11);
    EXPECT_EQ(guardado("DIR_I1"), imagens.left(50));
    EXPECT_EQ(guardado("DIR_I2"), imagens.mid(50));
    EXPECT_EQ(guardado("MCOD_1"), "0");
    EXPECT_EQ(guardado("ZIP"), "1");
    EXPECT_EQ(tk.scalar("SELECT MIN(UserCFG) FROM ConfigParam").toString(), "ADM");
    EXPECT_EQ(tk.scalar("SELECT MAX(RegistoCFG) FROM ConfigParam").toString(),
              QDate::currentDate().toString("yyyy-MM-dd"));

    // A new object holds nothing from the save, so what it shows can only have come from the
    // database.
    clsTreskCfgBase lido;
    lido.AdoConnection = ligacaoTresk;
    lido.LoadConfig();
    EXPECT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
    EXPECT_EQ(lido.DirImagens, imagens);
    // The apostrophe is stored as "´" and a path is not turned back on loading, unlike the long
    // parameters.
    EXPECT_EQ(lido.DirFiles, QString(ficheiros).replace("'", "´"));
    EXPECT_TRUE(lido.CodigoPastas);
    EXPECT_FALSE(lido.CodigoSeparadores);
    EXPECT_TRUE(lido.CodigoClassificacao);
    EXPECT_TRUE(lido.Compactar);
    EXPECT_TRUE(lido.Eliminar);
    EXPECT_EQ(lido.PastaTmp, "temporarios");
    EXPECT_EQ(lido.Autorizacao, 2);
    EXPECT_EQ(lido.DiasTresk, 120);
}

// The save adds a ConfigBase row only where there is none, but it rewrites ConfigParam whole: a
// key it does not know, such as OUTRA, is gone afterwards.
TEST_P(TreskDb, SaveOverSeveralConfigurationRowsInsertsNone) {
    tk.execute("INSERT INTO ConfigBase (IdConf) VALUES (2)");
    param("OUTRA", "x");
    t.SaveConfig();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 2);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigParam WHERE FieldCFG = 'OUTRA'").toInt(), 0);
}

// The text is read as a number and compared with 1, so "1.0" and " 1 " count while "2" and "-1" do
// not. The same object goes through all the cases, so the first false after three trues also shows
// that an old true does not linger.
TEST_P(TreskDb, FlagsAreTrueOnlyForTheNumberOne) {
    const struct {
        const char* valor;
        bool esperado;
    } casos[] = {{"1", true}, {"1.0", true}, {" 1 ", true}, {"2", false}, {"-1", false}, {"S", false}, {"", false}};
    for (const auto& c : casos) {
        tk.execute("DELETE FROM ConfigParam");
        // The odd case and blanks are deliberate: keys are matched without regard to either.
        for (const char* chave : {"MCOD_0", "mcod_1", " MCOD_2 ", "ZIP", "DELO"}) param(chave, c.valor);
        t.LoadConfig();
        EXPECT_EQ(t.CodigoPastas, c.esperado) << c.valor;
        EXPECT_EQ(t.CodigoSeparadores, c.esperado) << c.valor;
        EXPECT_EQ(t.CodigoClassificacao, c.esperado) << c.valor;
        EXPECT_EQ(t.Compactar, c.esperado) << c.valor;
        EXPECT_EQ(t.Eliminar, c.esperado) << c.valor;
    }
    EXPECT_EQ(dialogos.entries.size(), 0);
}

// Rows are read in key order and 40000 is above 32767, the 16-bit maximum. DELO, before PERMI, is
// therefore taken, while ZIP and the long parameters that follow are never reached.
TEST_P(TreskDb, PermiBeyondSixteenBitsStopsTheReading) {
    param("PERMI", "2");
    t.LoadConfig();
    EXPECT_EQ(t.Autorizacao, 2);

    tk.execute("DELETE FROM ConfigParam");
    param("DELO", "1");      // read before PERMI
    param("PERMI", "40000");
    param("ZIP", "1");       // after it in key order
    tk.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P001', 'um')");
    t.LoadConfig();
    EXPECT_EQ(dialogos.texts("erro"), QStringList{kFalhaLer});
    EXPECT_TRUE(t.Eliminar);
    EXPECT_FALSE(t.Compactar);
    EXPECT_EQ(t.ParametroBIG(1), "");
}

// A load that finds no ConfigBIG creates it and leaves the parameters in memory alone. The next
// load reads it, turning "´" back into an apostrophe and keeping the outer blanks.
TEST_P(TreskDb, AMissingConfigBigIsCreatedAndReadAtTheNextLoad) {
    tk.execute("DROP TABLE ConfigBIG");
    t.setParametroBIG(3, "anterior");
    t.LoadConfig();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(t.ParametroBIG(3), "anterior");
    ASSERT_TRUE(tk.tableExists("ConfigBIG"));

    tk.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P003', ' com ´aspas´ ')");
    t.LoadConfig();
    EXPECT_EQ(t.ParametroBIG(3), " com 'aspas' ");
}

TEST_P(TreskDb, AConfigBigThatCanNeitherBeReadNorCreatedIsReported) {
    tk.execute("DROP TABLE ConfigBIG");
    // The wrong columns make the reading fail, and the name already taken makes the creation fail
    // too.
    tk.execute("CREATE TABLE ConfigBIG (Outra INTEGER)");
    param("ZIP", "1");
    t.LoadConfig();
    EXPECT_EQ(dialogos.texts("erro"), QStringList{"FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"});
    EXPECT_TRUE(t.Compactar);
}

// The two paths differ here: a lone DIR_I2 replaces the old image path, while a lone DIR_F2 is
// appended to the file path already held.
TEST_P(TreskDb, ASecondHalfWithoutItsFirstHalf) {
    t.DirImagens = "antiga";
    t.DirFiles = "pasta";
    param("DIR_I2", "imagens");
    param("DIR_F2", "/ficheiros");
    t.LoadConfig();
    EXPECT_EQ(t.DirImagens, "imagens");
    EXPECT_EQ(t.DirFiles, "pasta/ficheiros");
}

// The number after the P decides, whatever its zeros, case or blanks: " p7 " is parameter 7.
// Numbers outside 1 to 10 and other letters are passed over without a message.
TEST_P(TreskDb, ConfigBigKeysChooseTheParameterByTheirNumber) {
    const struct {
        const char* chave;
        short indice;  // 0: no parameter changes
    } casos[] = {{"P10", 10}, {"P010", 10}, {" p7 ", 7}, {"P011", 0}, {"P0", 0}, {"X001", 0}};
    for (const auto& c : casos) {
        // A load leaves parameters without a row as they were, so the value of the case before has
        // to be blanked first.
        for (short i = 1; i <= 10; ++i) t.setParametroBIG(i, "");
        tk.execute("DELETE FROM ConfigBIG");
        tk.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES (?, 'valor')", {QString(c.chave)});
        t.LoadConfig();
        for (short i = 1; i <= 10; ++i) EXPECT_EQ(t.ParametroBIG(i), i == c.indice ? "valor" : "") << c.chave << " " << i;
    }
    EXPECT_EQ(dialogos.entries.size(), 0);
}

// The decimals are the digits after the point in each format: "#,##0.000" gives 3.
TEST_P(TreskDb, TheLoadGivesTheListSettingsTheirDecimals) {
    cls2004ListaCfg lista;
    t.setCfgLista(&lista);
    t.PvpFormato = "#,##0.00";
    t.VendasFormato = "#,##0.000";
    t.LoadConfig();
    EXPECT_EQ(lista.DecimaisPvp, 2);
    EXPECT_EQ(lista.DecimaisVendas, 3);
}

TEST_P(TreskDb, AnUnreachableDatabaseReportsEachStepAndKeepsTheResetValues) {
    // No sibling was created under this name, so the connection cannot open.
    t.AdoConnection = db->siblingConnectString(isPg() ? db->dbName() + "_nenhuma" : "nenhuma.db");
    t.Autorizacao = 5;
    t.LoadConfig();
    // The open, the probe, the reading and the close each report their failure.
    EXPECT_EQ(dialogos.texts("erro"), (QStringList{kErroLer, kErroLer, kFalhaLer, kErroLer}));
    EXPECT_EQ(t.Autorizacao, 0);
    EXPECT_EQ(t.DiasTresk, 120);
}

// CODIGOLONGO has 11 characters and UserCFG takes 10. The old row must survive, so a save that
// fails halfway may not leave its deletions behind.
TEST_P(TreskDb, AFailingSaveLeavesConfigParamAsItWas) {
    param("DIR_I1", "antes");
    UserFact().CODIGO = "CODIGOLONGO";  // wider than UserCFG
    t.DirImagens = "depois";
    t.SaveConfig();
    ASSERT_EQ(dialogos.texts("erro"), QStringList{kFalhaGravar});
    EXPECT_NE(dialogos.entries[0].number, 0);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigParam").toInt(), 1);
    EXPECT_EQ(guardado("DIR_I1"), "antes");
}

// The rewrite empties the table first, which removes P012, and then writes ten rows. A text of 600
// characters is cut to 500.
TEST_P(TreskDb, TheTenParametersAreRewrittenOnRequest) {
    tk.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P012', 'fica?')");
    t.setParametroBIG(1, "d'um");
    t.setParametroBIG(10, QString(600, 'x'));
    t.GravarGrandesParametros();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigBIG").toInt(), 10);
    EXPECT_EQ(tk.scalar("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = 'P001'").toString(), "d´um");
    EXPECT_EQ(tk.scalar("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = 'P010'").toString(), QString(500, 'x'));

    clsTreskCfgBase lido;
    lido.AdoConnection = ligacaoTresk;
    lido.LoadConfig();
    EXPECT_EQ(lido.ParametroBIG(1), "d'um");
}

// A NULL counter counts as zero and gives 1. Without a row the answer is 1 each time, because
// there is nowhere to store it and the draw inserts none.
TEST_P(TreskDb, NumSeqMapaDrawsTheNextNumber) {
    tk.execute("UPDATE ConfigBase SET NumMapa = 41");
    EXPECT_EQ(t.NumSeqMapa(), 42);
    EXPECT_EQ(numMapa().toInt(), 42);

    tk.execute("UPDATE ConfigBase SET NumMapa = NULL");
    EXPECT_EQ(t.NumSeqMapa(), 1);
    EXPECT_EQ(numMapa().toInt(), 1);

    tk.execute("DELETE FROM ConfigBase");
    EXPECT_EQ(t.NumSeqMapa(), 1);
    EXPECT_EQ(t.NumSeqMapa(), 1);
    EXPECT_EQ(tk.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 0);
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(TreskDb, AFailedDrawShowsTheMessageBoxAndAnswersZero) {
    tk.execute("DROP TABLE ConfigBase");
    EXPECT_EQ(t.NumSeqMapa(), 0);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(dialogos.count("msgbox"), 1);
    EXPECT_EQ(dialogos.entries[0].text, QString("Número sequêncial da Listagem incorrecto.") + QChar(13) +
                                            "Contacte o seu revendedor ou os n/ serviços técnicos.");
    EXPECT_EQ(dialogos.entries[0].caption, "Emissão de Mapas");
    EXPECT_EQ(dialogos.entries[0].mode, shell::vbCritical);
}

// Both sessions start from 41. The callback lets the other one draw 42 while this draw is still
// under way, so this one must notice the change and go on to 43 instead of handing out 42 twice.
TEST_P(TreskDb, ADrawInterleavedWithAnotherSessionGetsANumberOfItsOwn) {
    tk.execute("UPDATE ConfigBase SET NumMapa = 41");
    int outra = 0;
    platform::Connection minha;
    minha.open(ligacaoTresk);
    const int n = config::SorteiaNumMapa(minha, "ConfigBase", [&] {
        // The callback may run again when the draw is repeated; the test on zero keeps the other
        // session to a single draw.
        if (outra == 0) outra = config::SorteiaNumMapa(tk, "ConfigBase");
    });
    EXPECT_EQ(outra, 42);
    EXPECT_EQ(n, 43);
    EXPECT_EQ(numMapa().toInt(), 43);
}
