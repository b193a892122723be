// Saving the configuration to table ConfigBase, the lock date, the report sequence number and
// the document manager reached from the configuration load, on both engines.
#include "common/RecordingPresenter.h"
#include "common/ServidorMudo.h"
#include "common/TestDb.h"
#include "config/ColunasConfigBase.h"
#include "config/ConfigBase.h"
#include "config/GravarConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <thread>

using namespace testsupport;
using platform::Money;

namespace {
// Tests compare this with the whole list of recorded error texts, so a failing save must report
// exactly one error, worded like this.
const QString kFalhaGravar = QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO");
}

// Without a WHERE clause the update reaches whatever rows the table holds, which the two-row test
// further down depends on.
TEST(GravarConfigBase, TheStatementWritesEveryWrittenColumnOnceAndHasNoWhere) {
    ConfigBase cfg;
    const QString sql = config::InstrucaoGravarConfigBase(cfg);
    EXPECT_TRUE(sql.startsWith("UPDATE ConfigBase SET MargInf = "));
    EXPECT_FALSE(sql.contains("WHERE", Qt::CaseInsensitive));

    QStringList escritas;
    // A column name is taken wherever a word stands between "SET " or ", " and " =". A text value
    // containing such a sequence would be counted as a column too.
    for (const QRegularExpressionMatch& m : QRegularExpression("(?:SET |, )(\\w+) =").globalMatch(sql)) escritas << m.captured(1).toLower();
    QStringList esperadas;
    for (const config::ColunaConfigBase& c : config::colunasConfigBase())
        if (c.escrita != config::Escrita::NaoEscrita) esperadas << c.coluna.toLower();
    // Sorting leaves duplicates in place, so a column written twice still makes the lists differ.
    // Order and letter case are left to the next test.
    escritas.sort();
    esperadas.sort();
    EXPECT_EQ(escritas, esperadas);
}

TEST(GravarConfigBase, TheColumnsInTheOrderOfTheOneColumnList) {
    QStringList esperadas;
    for (const config::ColunaConfigBase& c : config::colunasConfigBase())
        if (c.escrita != config::Escrita::NaoEscrita) esperadas << c.coluna;
    // Adding or removing a written column in the table means changing this number as well.
    ASSERT_EQ(esperadas.size(), 82);
    EXPECT_EQ(esperadas.first(), "MargInf");
    EXPECT_EQ(esperadas.mid(esperadas.size() - 3), (QStringList{"UsaLetraCliente", "Registo", "ControloUser"}));

    ConfigBase cfg;
    cfg.Inicializar();
    const QString sql = config::InstrucaoGravarConfigBase(cfg);
    QStringList escritas;
    for (const QRegularExpressionMatch& m : QRegularExpression("(?:SET |, )(\\w+) =").globalMatch(sql)) escritas << m.captured(1);
    // Compared unsorted and with letter case, so the statement must follow the column table
    // exactly.
    EXPECT_EQ(escritas, esperadas);
    // The unit-price format's value is followed by a blank; TextObs4 has none before its value.
    EXPECT_TRUE(sql.contains("FormatoBasePrecoUnitario = '#,##0' , FormatoBaseQuantidade = ")) << sql.toStdString();
    EXPECT_TRUE(sql.contains(", TextObs4 =' Obs 4', DescSt1Doc = ")) << sql.toStdString();
}

// Saves go through cfg and loads through lido, a separate object, so a value seen in lido must
// have come from the database and not from memory left by the save. Both share one list object,
// and cn looks at the tables directly.
class Gravacao : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The environment belongs to the whole process, so TearDown removes the variable again and
        // later tests do not see a temporary folder that is gone.
        qputenv("VELMORA_HOME", home.path().toUtf8());
        // The save writes this user code into ControloUser, where the round-trip test looks for
        // it.
        UserFact().CODIGO = "ADM";
        cfg.AdoConnection = db->connectString();
        cfg.MoedaBaseEmpresa = 2;
        cfg.setCfgLista(&lista);
        cfg.Inicializar();
        lido.AdoConnection = db->connectString();
        lido.MoedaBaseEmpresa = 2;
        lido.setCfgLista(&lista);
    }
    void TearDown() override {
        qunsetenv("VELMORA_HOME");
        DbTest::TearDown();
    }
    // The column name is joined into the text because a placeholder can stand only for a value.
    // Callers must pass a plain column name; the row number is bound.
    QVariant valor(const QString& coluna, int id = 1) {
        return cn.scalar("SELECT " + coluna + " FROM ConfigBase WHERE IdConf = ?", {id});
    }

    QTemporaryDir home;
    // Collects the messages raised during a save or load. An empty list is how the tests tell that
    // nothing was reported.
    RecordingPresenter dialogos;
    cls2004ListaCfg lista;
    ConfigBase cfg;
    ConfigBase lido;
};
VELMORA_DB_TEST(Gravacao);

namespace {

// A distinct value, not a default of the load, for the property behind each written column.
void preencher(ConfigBase& cfg) {
    int i = 0;
    for (const config::ColunaConfigBase& c : config::colunasConfigBase()) {
        // Counted before the skip below, so the number is the column's position in the table even
        // when earlier columns are passed over.
        ++i;
        if (!c.gravar || c.escrita == config::Escrita::NaoEscrita) continue;
        switch (c.tipo) {
        // The apostrophe checks that texts are quoted properly in the statement. Position 12 with
        // a column name of eight or more letters gives 14 characters: "v12 d'" and the first eight
        // letters.
        case config::Tipo::Texto: c.gravar(cfg, QString("v%1 d'%2").arg(i).arg(c.coluna.left(8))); break;
        case config::Tipo::Booleano: c.gravar(cfg, true); break;
        case config::Tipo::Integer:
        case config::Tipo::Long: c.gravar(cfg, qlonglong(i)); break;
        case config::Tipo::Single:
        case config::Tipo::Double: c.gravar(cfg, i + 0.5); break;
        // The raw amount counts ten-thousandths: position 3 gives 32500, which is 3.25, so the
        // decimals have to survive the round trip too.
        case config::Tipo::Currency: c.gravar(cfg, QVariant::fromValue(Money::fromRaw(i * 10000 + 2500))); break;
        case config::Tipo::Nenhum: break;
        }
    }
    // Set after the loop, so a real date stands here whatever the loop assigned.
    cfg.PmcData = "2024-05-06";
}

}  // namespace

TEST_P(Gravacao, ASaveFollowedByALoadGivesBackEverySavedProperty) {
    preencher(cfg);
    cfg.SaveConfig();
    ASSERT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
    EXPECT_EQ(valor("ControloUser").toString(), "ADM");
    EXPECT_EQ(valor("Registo").toDate(), QDate::currentDate());

    lido.LoadConfig();
    EXPECT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
    for (const config::ColunaConfigBase& c : config::colunasConfigBase()) {
        if (!c.ler || c.escrita == config::Escrita::NaoEscrita) continue;
        // Both sides are turned into the literal a save would write, so any cutting or formatting
        // by the column's rule applies equally to both, and only a real difference in the stored
        // value fails.
        EXPECT_EQ(config::literalColuna(c, lido), config::literalColuna(c, cfg)) << c.coluna.toStdString();
    }
}

TEST_P(Gravacao, ValuesAreWrittenAsTheColumnTableSays) {
    // Keeps the current default locale. Portuguese writes 12.5 as "12,5", and such a comma inside
    // the UPDATE would break the statement, so numbers must be written independently of the
    // locale.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    cfg.TextoArea = "Área útil";
    cfg.setStFor(1, "Fornecedor com nome longo");  // 25 characters
    // 45 letters and "fim50" make exactly 50 characters; the ending shows whether the text was
    // stored whole.
    cfg.setDocSt(1, QString(45, 'd') + "fim50");
    cfg.MargemMinima = Money::fromRaw(125000);
    cfg.LimiteCredito = 12.5;
    cfg.LetraCliente = true;
    cfg.RefFornecedor = true;
    cfg.PmcData = "2024-05-06";
    cfg.SaveConfig();
    // Restored before the ASSERT, which leaves the test at once on failure and would otherwise
    // pass the Portuguese locale on to later tests.
    QLocale::setDefault(antes);
    ASSERT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();

    // This column is stored with a blank added at the end; the load below gives the text back
    // without it.
    EXPECT_EQ(valor("Obs1").toString(), "Área útil ");
    // Cut to 20 characters, the last of them the blank after "nome". The load drops that blank,
    // leaving 19.
    EXPECT_EQ(valor("DescSt1For").toString(), "Fornecedor com nome ");
    EXPECT_EQ(valor("DescSt1Doc").toString(), QString(45, 'd') + "fim50");
    EXPECT_DOUBLE_EQ(valor("MargemMinima").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(valor("LimiteCredito").toDouble(), 12.5);
    EXPECT_EQ(valor("UsaLetraCliente").toInt(), 1);
    EXPECT_EQ(valor("FlagConf1").toInt(), 1);

    lido.LoadConfig();
    EXPECT_EQ(lido.TextoArea, "Área útil");
    EXPECT_EQ(lido.StFor(1), "Fornecedor com nome");
    EXPECT_EQ(lido.PmcData, "2024-05-06");
}

TEST_P(Gravacao, AnEmptyTableGetsRowOneAndTwoRowsBothTakeTheValues) {
    cn.execute("DELETE FROM ConfigBase");
    cfg.TxtPVP = "Preço";
    cfg.SaveConfig();
    // An UPDATE alone would change nothing in an empty table, so the save has to put row 1 there
    // first.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 1);
    EXPECT_EQ(valor("TextPVP").toString(), "Preço");

    cn.execute("INSERT INTO ConfigBase (IdConf) VALUES (2)");
    cfg.TxtPVP = "Outro";
    cfg.SaveConfig();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 2);
    EXPECT_EQ(valor("TextPVP", 1).toString(), "Outro");
    EXPECT_EQ(valor("TextPVP", 2).toString(), "Outro");
    EXPECT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
}

TEST_P(Gravacao, TheSaveAlsoRewritesTheParameterTables) {
    cfg.Marca = "Marca nova";
    cfg.setParametroBIG(12, "Doze");
    cfg.SaveConfig();
    EXPECT_EQ(cn.scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'MARCA'").toString(), "Marca nova");
    // The key is P followed by the parameter number padded to three digits: 12 becomes P012.
    EXPECT_EQ(cn.scalar("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = 'P012'").toString(), "Doze");
}

// Account 1 belongs to column IntMercNac. The load reads it but the save leaves it out, so the
// changed value stays in memory only.
TEST_P(Gravacao, AChangeOfTheAccountsIsNotSaved) {
    cn.execute("UPDATE ConfigBase SET IntMercNac = '2111'");
    cfg.setContaInt(1, "9999");
    cfg.SaveConfig();
    lido.LoadConfig();
    EXPECT_EQ(lido.ContaInt(1), "2111");
}

TEST_P(Gravacao, AFailedSaveLeavesTheStoredConfigurationAsItWas) {
    cn.execute("UPDATE ConfigBase SET TextPVP = 'Antigo', PeriodoDias = 15");
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('MARCA', 'antiga')");
    cn.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES ('P001', 'grande')");
    // The last rewrite refuses its rows.
    const auto recusaConfigBIG = [&](bool recusa) {
        if (!recusa) {
            // PostgreSQL needs the table name to drop a trigger, while SQLite finds it by the
            // trigger name alone.
            cn.execute(isPg() ? "DROP TRIGGER recusa ON ConfigBIG" : "DROP TRIGGER recusa");
        } else if (isPg()) {
            // The function body is itself a quoted string, hence the doubled quotes around the
            // message.
            cn.execute("CREATE OR REPLACE FUNCTION recusa_insert() RETURNS trigger LANGUAGE plpgsql AS "
                       "'BEGIN RAISE EXCEPTION ''recusado''; END'");
            cn.execute("CREATE TRIGGER recusa BEFORE INSERT ON ConfigBIG FOR EACH ROW EXECUTE FUNCTION recusa_insert()");
        } else {
            // ABORT undoes only the failing insert and leaves the transaction open, so the earlier
            // writes disappear only if the save rolls them back itself.
            cn.execute("CREATE TRIGGER recusa BEFORE INSERT ON ConfigBIG BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        }
    };
    // prepara makes the save fail and runs after the defaults are set, so they cannot overwrite
    // it; limpa removes the obstacle again.
    struct Caso {
        const char* falha;
        std::function<void()> prepara, limpa;
    };
    const Caso casos[] = {
        // The parameter rewrite fails after the row was written: the brand is wider than ValueCFG.
        {"ConfigParam", [&] { cfg.Marca = QString(25, 'm'); }, [] {}},
        // The last rewrite fails after the row and ConfigParam were written.
        {"ConfigBIG", [&] { recusaConfigBIG(true); }, [&] { recusaConfigBIG(false); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.falha);
        dialogos.entries.clear();
        // Starts each case from the defaults, so the overlong brand of the first case is not what
        // makes the second one fail.
        cfg.Inicializar();
        cfg.TxtPVP = "Gravado";
        cfg.PeriodoDias = 20;
        k.prepara();
        cfg.SaveConfig();
        // Cleaned up before the ASSERT, which could leave the test with the trigger still in
        // place.
        k.limpa();
        ASSERT_EQ(dialogos.texts("erro"), QStringList{kFalhaGravar});
        EXPECT_NE(dialogos.entries[0].number, 0);
        // The row had already been given "Gravado" and 20 when the later step failed; finding the
        // old values shows that row and parameter tables are undone together.
        EXPECT_EQ(valor("TextPVP").toString(), "Antigo");
        EXPECT_EQ(valor("PeriodoDias").toInt(), 15);
        EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigParam").toInt(), 1);
        EXPECT_EQ(cn.scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'MARCA'").toString(), "antiga");
        EXPECT_EQ(cn.scalar("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = 'P001'").toString(), "grande");
        EXPECT_FALSE(cfg.Ligacao.isOpen());
    }

    // An empty table: the row the failing save inserted does not stay either.
    cn.execute("DELETE FROM ConfigBase");
    dialogos.entries.clear();
    cfg.Inicializar();
    cfg.Marca = QString(25, 'm');
    cfg.SaveConfig();
    EXPECT_EQ(dialogos.texts("erro"), QStringList{kFalhaGravar});
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 0);

    dialogos.entries.clear();
    // Here the database does not exist, so the failure comes when connecting, yet the user gets
    // the same message.
    cfg.AdoConnection = db->siblingConnectString(isPg() ? db->dbName() + "_nenhuma" : "nenhuma.db");
    cfg.SaveConfig();
    EXPECT_EQ(dialogos.texts("erro"), QStringList{kFalhaGravar});
}

TEST(GravarConfigBase, AFrozenServerEndsTheSaveWithinTheConnectionTimeOut) {
    testsupport::ServidorMudo mudo;
    ASSERT_GT(mudo.porta(), 0);
    RecordingPresenter dialogos;
    // Both limits are two seconds, and the save must end in under 3 * 2 * 1000 = 6000 ms. They are
    // shared by the whole program, so they go back to 0 at the end.
    Globais::TempoLigacao = Globais::TempoComando = 2;
    ConfigBase cfg;
    cfg.AdoConnection = mudo.ligacao();
    QElapsedTimer t;
    t.start();
    cfg.SaveConfig();
    EXPECT_LT(t.elapsed(), 3 * 2 * 1000);
    EXPECT_EQ(dialogos.texts("erro"), QStringList{kFalhaGravar});
    EXPECT_FALSE(cfg.Ligacao.isOpen());
    Globais::TempoLigacao = Globais::TempoComando = 0;
}

// Two programs saving at once on the server: the second waits for the first's rewrite of the
// parameter table, then rewrites it in turn, instead of colliding with the keys it inserted.
TEST_P(Gravacao, TwoSavesAtOnceBothSucceed) {
    if (!isPg()) GTEST_SKIP() << "the interleaving relies on the server's table locks";
    ConfigBase primeiro;
    primeiro.AdoConnection = db->connectString();
    primeiro.Inicializar();
    primeiro.Marca = "PRIMEIRA";
    primeiro.Ligacao.open(db->connectString());
    // The open transaction keeps the table lock taken by the rewrite until the commit, which holds
    // the second save at a known point.
    platform::Transaction tr(primeiro.Ligacao);
    primeiro.GravarParametros();  // rewritten, not yet committed

    cfg.Marca = "SEGUNDA";
    // Runs in its own thread because the save blocks until this thread commits.
    std::thread segundo([&] { cfg.SaveConfig(); });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread not yet joined, which
    // ends the whole program.
    EXPECT_TRUE(esperaBloqueio(cn));
    // Must come before the join, or this thread would wait for a save that is itself waiting for
    // this lock.
    tr.commit();
    segundo.join();
    primeiro.Ligacao.close();

    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cn.scalar("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'MARCA'").toString(), "SEGUNDA");
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigParam WHERE FieldCFG = 'MARCA'").toInt(), 1);
}

TEST_P(Gravacao, SaveDataPMCWritesTheLockDateIntoEveryRow) {
    cn.execute("INSERT INTO ConfigBase (IdConf) VALUES (2)");
    cfg.PmcData = "1900-01-01";
    cfg.SaveDataPMC();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBase WHERE ControloData = '1900-01-01'").toInt(), 2);

    cfg.AdoConnection = db->siblingConnectString(isPg() ? db->dbName() + "_nenhuma" : "nenhuma.db");
    cfg.SaveDataPMC();
    // Unlike SaveConfig, this method shows no message when the database cannot be reached.
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Gravacao, NumSeqMapaDrawsFromTheConfigurationRow) {
    cn.execute("UPDATE ConfigBase SET NumMapa = 41");
    EXPECT_EQ(cfg.NumSeqMapa(), 42);
    EXPECT_EQ(valor("NumMapa").toInt(), 42);
    cn.execute("UPDATE ConfigBase SET NumMapa = NULL");
    // An empty number counts as 0, so the first one drawn is 1.
    EXPECT_EQ(cfg.NumSeqMapa(), 1);
    EXPECT_EQ(valor("NumMapa").toInt(), 1);
    cn.execute("DELETE FROM ConfigBase");
    EXPECT_EQ(cfg.NumSeqMapa(), 1);
    // With no row there is nowhere to keep the number, so each call gives 1 again and no row is
    // created.
    EXPECT_EQ(cfg.NumSeqMapa(), 1);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBase").toInt(), 0);
    EXPECT_EQ(dialogos.entries.size(), 0);

    // The largest 32-bit integer has no successor: the call shows one message, returns 0 and
    // leaves the stored number alone.
    cn.execute("INSERT INTO ConfigBase (IdConf, NumMapa) VALUES (1, 2147483647)");
    EXPECT_EQ(cfg.NumSeqMapa(), 0);
    EXPECT_EQ(dialogos.count("msgbox"), 1);
    EXPECT_EQ(valor("NumMapa").toLongLong(), 2147483647);
}

TEST_P(Gravacao, TheDocumentManagerIsReachedOnlyWhenTheCompanyUsesIt) {
    const QString nome = isPg() ? QString(db->dbName()).replace("velmora_", "tk_") : QStringLiteral("tresk.db");
    db->createSibling(nome);
    {
        // The inner block ends this connection before the first load opens the same database.
        platform::Connection tk;
        tk.open(db->siblingConnectString(nome));
        tk.execute("CREATE TABLE ConfigBase (IdConf INTEGER PRIMARY KEY, NumMapa INTEGER NULL)");
        tk.execute("CREATE TABLE ConfigParam (FieldCFG VARCHAR(20) PRIMARY KEY, ValueCFG VARCHAR(255), "
                   "RegistoCFG VARCHAR(10), UserCFG VARCHAR(10))");
        tk.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('PERMI', '3'), ('ZIP', '1')");
    }
    const struct {
        const char* gd;
        QString bd;
        bool ligado;
    } casos[] = {{"1", "", false}, {"0", nome, false}, {"1", nome, true}};
    for (const auto& c : casos) {
        cn.execute("DELETE FROM ConfigParam");
        cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('GD', ?), ('BDDOC', ?)", {QString(c.gd), c.bd});
        dialogos.entries.clear();
        lido.LoadConfig();
        EXPECT_EQ(dialogos.entries.size(), 0) << dialogos.texts("erro").join("|").toStdString();
        EXPECT_EQ(lido.Autorizacao(), c.ligado ? 3 : 0) << c.gd << c.bd.toStdString();
        EXPECT_EQ(lido.Compactar(), c.ligado);
        // The manager's table holds only PERMI and ZIP, so this value and the two flags below keep
        // their defaults even in the linked case.
        EXPECT_EQ(lido.DiasTresk(), "120");
        EXPECT_FALSE(lido.Eliminar());
        EXPECT_FALSE(lido.CodigoPastas());
        if (!c.ligado) EXPECT_EQ(lido.TreskCfg().AdoConnection, "");
    }
}
