// Loading the configuration from table ConfigBase on both engines: kinds of reading, the
// accounting connection, base-currency formats, failure groups and column upgrades.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ColunasConfigBase.h"
#include "config/ConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace testsupport;
using platform::Money;

namespace {
// Changes the ConfigBase row, its columns or the ConfigParam rows through the fixture's connection
// cn, runs LoadConfig, and checks what arrived in cfg, in the list settings and in the recorded
// dialogs. The load opens a connection of its own from cfg.AdoConnection, so each change must be
// made before carregar(). Fields are often given a marker value first, to tell a field that the
// load set from one it left alone. The two plain tests at the end need no database: they check the
// column list against the schema and the literals written by the save.
const QString kErro = QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");
}

// One cfg lives through a whole test, so a second load starts from what the first left. lista is
// declared before cfg, which holds a pointer to it, and is therefore destroyed after it.
class Carga : public DbTest {
protected:
    // The base set-up comes first because it creates db, whose connection string is needed below.
    void SetUp() override {
        DbTest::SetUp();
        // An empty temporary folder stands as the program folder, so the expected default of
        // DirFiles and DirImagens is known.
        qputenv("VELMORA_HOME", home.path().toUtf8());
        Globais::LigacaoEmpresa = db->connectString();
        // The load reaches the same database as cn, but on a separate connection.
        cfg.AdoConnection = db->connectString();
        cfg.setCfgLista(&lista);
        // Currency 2 is the one whose default formats have two decimals; the tests that do not set
        // it rely on this.
        cfg.MoedaBaseEmpresa = 2;
    }
    // The environment variable and LigacaoEmpresa belong to the process, not to the fixture, and
    // would otherwise reach the next test. The base goes last: it closes cn and removes the
    // database.
    void TearDown() override {
        qunsetenv("VELMORA_HOME");
        Globais::LigacaoEmpresa.clear();
        DbTest::TearDown();
    }
    // valores is pasted into the statement as it stands, so the caller writes the quotes. After
    // the row has been deleted this changes nothing and raises nothing.
    void linha(const QString& valores) { cn.execute("UPDATE ConfigBase SET " + valores + " WHERE IdConf = 1"); }
    void semColunas(const QStringList& colunas) {
        // One statement per column, since SQLite drops a single column in each ALTER TABLE.
        for (const QString& c : colunas) cn.execute("ALTER TABLE ConfigBase DROP COLUMN " + c);
    }
    void carregar() {
        // Emptied first, so that the counts checked afterwards belong to the latest load alone.
        dialogos.entries.clear();
        cfg.LoadConfig();
    }
    QString pastaPrograma() const { return home.path(); }

    QTemporaryDir home;
    RecordingPresenter dialogos;
    cls2004ListaCfg lista;
    ConfigBase cfg;
};
VELMORA_DB_TEST(Carga);

TEST_P(Carga, AFreshRowGivesTheDefaultsWithoutADialog) {
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.TxtPVP, "PVP");
    EXPECT_EQ(cfg.txtPvp3, "PVP3");
    EXPECT_EQ(cfg.OBSProd(1), "Obs1:");
    EXPECT_EQ(cfg.OBSProd(4), "");  // taken even when empty
    EXPECT_EQ(cfg.PesoFormato, "#,##0.0");
    EXPECT_EQ(cfg.PercentagemFormato, "#0");
    EXPECT_EQ(cfg.PvpFormato, "#,##0.00");
    EXPECT_EQ(cfg.PrFinFormato, "#,##0.000");
    EXPECT_FALSE(cfg.RefFornecedor);  // a NULL flag reads False after the default True
    EXPECT_EQ(cfg.PmcData, "1900-01-01");
    EXPECT_EQ(cfg.DirFiles, pastaPrograma());
    EXPECT_EQ(cfg.DirImagens, pastaPrograma());
    EXPECT_EQ(cfg.PeriodoDias, 30);
    EXPECT_EQ(cfg.DiasComissoes, 90);
    EXPECT_EQ(cfg.sConnectCTB, "");
    EXPECT_FALSE(cfg.ConnectCTB);
    EXPECT_EQ(config::colunaConfigBase("MargEsq").ler(cfg).toDouble(), 0.0);  // NULL margins read 0
    // The name shown for the database is its server name on PostgreSQL and the file's full path on
    // SQLite.
    if (isPg()) EXPECT_EQ(cfg.BaseDados(), db->dbName());
    else EXPECT_EQ(cfg.BaseDados(), db->file());
    EXPECT_EQ(lista.Pvp1, "PVP");
    EXPECT_EQ(lista.ProdutoSt(3), "N/D");
    // The decimals come from the format's digits after the point: "#,##0.00" gives 2.
    EXPECT_EQ(lista.DecimaisPvp, 2);
    EXPECT_EQ(lista.DecimaisVendas, 2);
    // The load closes its own connection when it ends.
    EXPECT_FALSE(cfg.Ligacao.isOpen());
}

TEST_P(Carga, AFullRowLoadsEveryKindOfReading) {
    // The blanks are deliberate: captions lose those at the end and keep those at the start, while
    // formats, DirFiles and IntMercNac lose both. TextObs1 fills OBSProd(1), whereas Obs1 and Obs2
    // fill TextoArea and TextoVolume.
    linha("MargInf = 1.5, MargSup = 2, MargEsq = 3.25, MargDir = 4, TextPVP = 'Preço   ', TextPVP1 = '  P1', "
          "TextObs1 = 'Cor', FormatoBasePercentagem = ' #0.0 ', FormatoPVPEuro = '#,##0.000', FormatoVendasEuro = '#,##0.0', "
          "IncIvaPvp = 1, IncIvaPvp2 = -1, CalcIvaFinal = 1, LimiteCredito = 1234.5, NDiasCredito = 30, "
          "UsaLimiteCredito = 1, GestaoStock = 1, ExistNegativa = 0, FlagConf1 = 0, Obs1 = 'Área  ', Obs2 = ' Vol', "
          "ControloData = '2010-03-05', CtrPrint = 1, DirFiles = ' /dados ', FileLogo = 'logo.bmp', ChaveLogo = 'K1', "
          "TpLigCTB = 3, LigacaoCTB = '', AutoEncCliente = -1, AutoEncFornecedor = 2, TemArmazens = -1, PeriodoDias = 15, "
          "ReservasData = 1, MargemMinima = 12.5, CtrMargemMinima = 1, CtrPVPMinimo = 2, FlagConf2 = 7, FlagConf3 = 45, "
          "DescObs1Ent = 'O1  ', DescSt1Ent = 'S1', DescSt4Ent = 'S4', DescObs2For = 'OF2', DescSt4For = 'SF4', "
          "DescSt1Prod = 'SP1', TextObs4 = 'O4', DescSt2Doc = 'SD2', DescSt3CC = 'CC3', IntMercNac = ' 711 ', "
          "UsaLetraCliente = 1");
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(config::colunaConfigBase("MargInf").ler(cfg).toDouble(), 1.5);
    EXPECT_EQ(config::colunaConfigBase("MargEsq").ler(cfg).toDouble(), 3.25);
    EXPECT_EQ(cfg.TxtPVP, "Preço");
    EXPECT_EQ(cfg.txtPvp1, "  P1");
    EXPECT_EQ(cfg.txtPvp2, "PVP2");
    EXPECT_EQ(cfg.OBSProd(1), "Cor");
    EXPECT_EQ(cfg.OBSProd(2), "Obs2:");
    EXPECT_EQ(cfg.PercentagemFormato, "#0.0");
    EXPECT_EQ(cfg.PvpFormato, "#,##0.000");
    EXPECT_EQ(cfg.VendasFormato, "#,##0.0");
    EXPECT_EQ(cfg.IncIvaPvp, 1);
    // Kept as a number, so -1 is not turned into a flag or into 1.
    EXPECT_EQ(cfg.IncIvaPvp2, -1);
    EXPECT_TRUE(cfg.CalculoIvaFinal);
    EXPECT_DOUBLE_EQ(cfg.LimiteCredito, 1234.5);
    EXPECT_EQ(cfg.MaxDiasCredito, 30);
    EXPECT_TRUE(cfg.UsaLimiteCredito && cfg.GestaoStock && cfg.CtrPrint);
    EXPECT_FALSE(cfg.ExistenciaNegativa || cfg.RefFornecedor);
    EXPECT_EQ(cfg.TextoArea, "Área");
    EXPECT_EQ(cfg.TextoVolume, " Vol");
    EXPECT_EQ(cfg.PmcData, "2010-03-05");
    EXPECT_EQ(cfg.DirFiles, "/dados");
    EXPECT_EQ(cfg.FileLogo, "logo.bmp");
    EXPECT_EQ(cfg.ChaveLogo, "K1");
    EXPECT_EQ(cfg.TipoLigacao, 3);
    EXPECT_TRUE(cfg.AutoEncCliente);
    // The column holds 2, which does not count as true, whereas the -1 of AutoEncCliente does.
    EXPECT_FALSE(cfg.AutoEncFornecedor);
    EXPECT_TRUE(cfg.TemArmazens);
    EXPECT_EQ(cfg.PeriodoDias, 15);
    EXPECT_TRUE(cfg.ReservaData);
    // Money's raw value counts ten-thousandths: 12.5 * 10000 = 125000.
    EXPECT_EQ(cfg.MargemMinima, Money::fromRaw(125000));
    EXPECT_EQ(cfg.ControlaMargMin, 1);
    EXPECT_EQ(cfg.ControlaPVPMin, 2);
    // FlagConf2 and FlagConf3 arrive under other names: 7 in Comissoes and 45 in DiasComissoes.
    EXPECT_EQ(cfg.Comissoes, 7);
    EXPECT_EQ(cfg.DiasComissoes, 45);
    EXPECT_EQ(cfg.OBSCli(1), "O1");
    EXPECT_EQ(cfg.OBSCli(2), "");
    EXPECT_EQ(cfg.StCli(1), "S1");
    EXPECT_EQ(cfg.StCli(4), "S4");
    EXPECT_EQ(cfg.OBSFor(2), "OF2");
    EXPECT_EQ(cfg.StFor(4), "SF4");
    EXPECT_EQ(cfg.StProd(1), "SP1");
    EXPECT_EQ(cfg.OBSProd(4), "O4");
    EXPECT_EQ(cfg.DocSt(2), "SD2");
    EXPECT_EQ(cfg.StCC(3), "CC3");
    EXPECT_EQ(cfg.ContaInt(1), "711");
    EXPECT_TRUE(cfg.LetraCliente);
    // The list settings number the prices one higher: Pvp1 takes TextPVP and Pvp2 takes TextPVP1.
    EXPECT_EQ(lista.Pvp1, "Preço");
    EXPECT_EQ(lista.Pvp2, "  P1");
    EXPECT_EQ(lista.ClienteSt(4), "S4");
    EXPECT_EQ(lista.ProdutoSt(1), "SP1");
    // Taken from the loaded formats: "#,##0.000" gives 3 and "#,##0.0" gives 1.
    EXPECT_EQ(lista.DecimaisPvp, 3);
    EXPECT_EQ(lista.DecimaisVendas, 1);
}

TEST_P(Carga, BaseCurrencyFormats) {
    struct Caso {
        short moeda;
        const char* pvp;
        const char* vendas;
        const char* prFin;
        short decimais;
    };
    // The row is not touched, so the currency alone decides the formats. The second pass also
    // shows that a load replaces the formats left by the one before.
    for (const Caso& k : {Caso{2, "#,##0.00", "#,##0.00", "#,##0.000", 2}, Caso{1, "#,##0", "#,##0", "#,##0.0", 0}}) {
        cfg.MoedaBaseEmpresa = k.moeda;
        carregar();
        EXPECT_EQ(cfg.PvpFormato, k.pvp) << k.moeda;
        EXPECT_EQ(cfg.VendasFormato, k.vendas) << k.moeda;
        EXPECT_EQ(cfg.PrFinFormato, k.prFin) << k.moeda;
        // A format without a point, "#,##0", gives 0 decimals.
        EXPECT_EQ(lista.DecimaisPvp, k.decimais) << k.moeda;
    }
}

TEST_P(Carga, ReadingsByKind) {
    struct Caso {
        const char* valores;
        std::function<bool(const ConfigBase&)> esperado;
    };
    // Flags differ in what counts as true: CalcIvaFinal accepts 1 but not -1, TemArmazens accepts
    // -1 but not 2. Zero days fall back to 90 or 30, and blank texts to their defaults, except
    // TextObs4, which stays empty.
    const Caso casos[] = {
        {"CalcIvaFinal = 1", [](const ConfigBase& c) { return c.CalculoIvaFinal; }},
        {"CalcIvaFinal = -1", [](const ConfigBase& c) { return !c.CalculoIvaFinal; }},
        {"TemArmazens = -1", [](const ConfigBase& c) { return c.TemArmazens; }},
        {"TemArmazens = 2", [](const ConfigBase& c) { return !c.TemArmazens; }},
        {"ControloData = NULL", [](const ConfigBase& c) { return c.PmcData == "1900-01-01"; }},
        {"ControloData = '  '", [](const ConfigBase& c) { return c.PmcData == "1900-01-01"; }},
        {"FlagConf3 = 0", [](const ConfigBase& c) { return c.DiasComissoes == 90; }},
        {"FlagConf3 = 45", [](const ConfigBase& c) { return c.DiasComissoes == 45; }},
        {"PeriodoDias = 0", [](const ConfigBase& c) { return c.PeriodoDias == 30; }},
        {"TextObs4 = '  ', TextObs1 = '  '", [](const ConfigBase& c) { return c.OBSProd(4) == "" && c.OBSProd(1) == "Obs1:"; }},
        {"FormatoBasePrecoUnitario = ' '", [](const ConfigBase& c) { return c.PesoFormato == "#,##0.0"; }},
        {"FormatoBaseQuantidade = ' '", [](const ConfigBase& c) { return c.QuantidadeFormato == "#,##0.000"; }},
        {"FormatoPVPOutras = ' '", [](const ConfigBase& c) { return c.PVPOutras == "#,##0.000"; }},
        {"FormatoPMCOutras = ' '", [](const ConfigBase& c) { return c.PrFinOutras == "#,##0.0000"; }},
        {"FormatoVendasOutras = ' '", [](const ConfigBase& c) { return c.VendasOutras == "#,##0.000"; }},
        {"FormatoPVPOutras = ' #0.0 ', FormatoPMCOutras = '0.00', FormatoVendasOutras = '#0'",
         [](const ConfigBase& c) { return c.PVPOutras == "#0.0" && c.PrFinOutras == "0.00" && c.VendasOutras == "#0"; }},
        {"TextPVP = ' '", [](const ConfigBase& c) { return c.TxtPVP == "PVP"; }},
        {"LimiteCredito = 2.5, NDiasCredito = 3", [](const ConfigBase& c) { return c.LimiteCredito == 2.5 && c.MaxDiasCredito == 3; }},
    };
    for (const Caso& k : casos) {
        // Columns set by earlier cases keep their values, since the row is not restored between
        // cases; a new case must set the columns it depends on.
        linha(k.valores);
        carregar();
        EXPECT_TRUE(k.esperado(cfg)) << k.valores;
        EXPECT_EQ(dialogos.entries.size(), 0) << k.valores;
    }
}

TEST_P(Carga, TheAccountingConnectionByItsType) {
    const QString existe = home.path() + "/ctb.db";
    // A file of zero bytes is a valid empty SQLite database, so a connection to it opens; the path
    // in falta is never created.
    QFile f(existe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString falta = home.path() + "/falta.db";
    struct Caso {
        QString empresa;
        QString tipo;
        QString ligacao;
        QString esperado;
        bool abre;
    };
    // Type 1 puts the path after DBQ=, and type 0, also used for NULL, swaps the Data Source of
    // the company's string, which leaves "" when there is none to swap. Type 2 appends DATABASE=
    // to the company's string, and type 3 takes LigacaoCTB as a whole string.
    const Caso casos[] = {
        {"DRIVER=SQLite3", "1", existe, "DRIVER=SQLite3;DBQ=" + existe, true},
        {"DRIVER=SQLite3", "1", falta, "DRIVER=SQLite3;DBQ=" + falta, false},
        {"Empresa", "NULL", "x", "", false},
        {"Provider=X;Data Source=SRV1;Initial Catalog=Y", "0", "SRV2", "Provider=X;Data Source=SRV2;Initial Catalog=Y", false},
        {"DSN=Empresa", "2", "ctb", "DSN=Empresa;DATABASE=ctb", false},
        {"Empresa", "3", "DRIVER=SQLite3;DATABASE=" + existe, "DRIVER=SQLite3;DATABASE=" + existe, true},
        {"Empresa", "7", "x", "antes", false},  // another type keeps what it had
    };
    for (const Caso& k : casos) {
        // Only the global string changes; the load itself still opens the test database through
        // cfg.AdoConnection.
        Globais::LigacaoEmpresa = k.empresa;
        // The marker shows which types write the string and which leave it, as type 7 does.
        cfg.sConnectCTB = "antes";
        // The type goes in without quotes, so the text NULL becomes a real NULL.
        linha("TpLigCTB = " + k.tipo + ", LigacaoCTB = '" + k.ligacao + "'");
        carregar();
        EXPECT_EQ(cfg.sConnectCTB, k.esperado) << k.tipo.toStdString();
        EXPECT_EQ(cfg.ConnectCTB, k.abre) << k.tipo.toStdString();
    }
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Carga, WithoutPeriodoDiasTheColumnIsAddedOnce) {
    semColunas({"PeriodoDias"});
    carregar();
    ASSERT_EQ(dialogos.entries.size(), 1);
    EXPECT_EQ(dialogos.entries[0].text, kErro);
    EXPECT_EQ(dialogos.entries[0].mode, 0);
    // The report carries the original missing-column error, although the load then adds the
    // column.
    EXPECT_EQ(dialogos.entries[0].number, platform::ErrDbNoColumn);
    EXPECT_EQ(cfg.PeriodoDias, 30);
    // Read through cn to show that the upgrade stored 30 in the row, not just in cfg.
    EXPECT_EQ(cn.scalar("SELECT PeriodoDias FROM ConfigBase").toInt(), 30);
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.PeriodoDias, 30);
}

TEST_P(Carga, WithoutReservasDataTheColumnIsAddedAndReported) {
    semColunas({"ReservasData"});
    // Starts true, so the False below must come from the load.
    cfg.ReservaData = true;
    carregar();
    EXPECT_EQ(dialogos.texts("erro"), QStringList{kErro});
    EXPECT_FALSE(cfg.ReservaData);
    EXPECT_EQ(cn.scalar("SELECT ReservasData FROM ConfigBase").toInt(), 0);
    EXPECT_EQ(cfg.MargemMinima, Money());  // the load went on with the next group
}

TEST_P(Carga, WithoutTheMarginControlColumnsTheyAreAddedSilently) {
    semColunas({"MargemMinima", "CtrMargemMinima", "CtrPVPMinimo"});
    // Values other than zero, so the zeros checked below cannot be leftovers.
    cfg.MargemMinima = Money::fromInt(5);
    cfg.ControlaPVPMin = 3;
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.MargemMinima, Money());
    EXPECT_EQ(cfg.ControlaPVPMin, 0);
    auto r = cn.selectOne("SELECT MargemMinima, CtrMargemMinima, CtrPVPMinimo FROM ConfigBase");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value("CtrPVPMinimo").toInt(), 0);
    // The existing row gets a value in the new column, not a NULL.
    EXPECT_FALSE(r->isNull("MargemMinima"));
}

TEST_P(Carga, WithOnlySomeMarginControlColumnsTheMissingOneIsAddedAndTheOthersKeepTheirValues) {
    // The other two columns stay, so an upgrade that treated the three as one block would lose the
    // 3 and the 2 set next.
    semColunas({"CtrPVPMinimo"});
    linha("MargemMinima = 3, CtrMargemMinima = 2, UsaLetraCliente = 1, TextPVP = 'Fim'");
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.MargemMinima, Money::fromInt(3));
    EXPECT_EQ(cfg.ControlaMargMin, 2);
    EXPECT_EQ(cfg.ControlaPVPMin, 0);
    EXPECT_TRUE(cfg.LetraCliente);  // the load completed
    EXPECT_EQ(lista.Pvp1, "Fim");
    auto r = cn.selectOne("SELECT MargemMinima, CtrMargemMinima, CtrPVPMinimo FROM ConfigBase");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("MargemMinima").toDouble(), 3.0);
    EXPECT_EQ(r->value("CtrMargemMinima").toInt(), 2);
    EXPECT_EQ(r->value("CtrPVPMinimo").toInt(), 0);
    EXPECT_FALSE(r->isNull("CtrPVPMinimo"));
}

TEST_P(Carga, AFailingPeriodUpgradeIsReportedAndZeroStillBecomes30) {
    semColunas({"PeriodoDias"});
    // The upgrade adds the column but cannot set it.
    if (isPg()) {
        // The function body is itself a quoted text, hence the doubled quotes inside it. The
        // trigger stops updates but not ALTER TABLE, so the column appears and filling it fails.
        cn.execute("CREATE FUNCTION recusa_update() RETURNS trigger LANGUAGE plpgsql AS "
                   "'BEGIN RAISE EXCEPTION ''recusado''; END'");
        cn.execute("CREATE TRIGGER recusa BEFORE UPDATE ON ConfigBase FOR EACH ROW EXECUTE FUNCTION recusa_update()");
    } else {
        cn.execute("CREATE TRIGGER recusa BEFORE UPDATE ON ConfigBase BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    }
    // Zero is set beforehand because the failed step reads no value: the 30 below must come from
    // the fallback.
    cfg.PeriodoDias = 0;
    carregar();
    ASSERT_EQ(dialogos.texts("erro"), QStringList{kErro});
    EXPECT_NE(dialogos.entries[0].number, platform::ErrDbNoColumn);  // the upgrade's own failure
    EXPECT_EQ(cfg.PeriodoDias, 30);
    EXPECT_EQ(lista.Pvp1, "PVP");  // the load went on to the end
}

TEST_P(Carga, WithoutTheFirstDescriptionsTheFallbacksApply) {
    // With this column gone, none of the descriptions are taken, even those whose columns exist
    // and are filled in the next line.
    semColunas({"DescObs1Ent"});
    linha("DescSt1Ent = 'S1', DescSt4Ent = 'S4', DescSt1For = 'F1', IntMercNac = '71'");
    // These markers stand for an earlier load; statuses outside the fallbacks keep them.
    cfg.setStCli(4, "antiga");
    cfg.setStFor(1, "antigo");
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.OBSCli(1), "Obs1:");
    EXPECT_EQ(cfg.OBSCli(3), "Obs3:");
    // The row holds 'S1', yet the fallback wins because the reading failed before that value was
    // used.
    EXPECT_EQ(cfg.StCli(1), "N/CFG");
    EXPECT_EQ(cfg.StCli(3), "N/CFG");
    EXPECT_EQ(cfg.StCli(4), "antiga");
    EXPECT_EQ(cfg.StFor(1), "antigo");
    EXPECT_EQ(cfg.ContaInt(1), "");
}

TEST_P(Carga, AFailureInTheSecondDescriptionsKeepsWhatWasReadAndNoDialog) {
    // This column is read midway: the customer and supplier statuses come before it, while the
    // remaining product statuses, TextObs4, the document statuses and the accounts come after it
    // and are not reached.
    semColunas({"DescSt1Prod"});
    linha("DescSt4Ent = 'S4', DescSt5For = 'F5', DescSt2Prod = 'P2', TextObs4 = 'O4', DescSt1Doc = 'D1', "
          "IntMercNac = '71', UsaLetraCliente = 1");
    cfg.setDocSt(1, "antigo");
    cfg.setContaInt(1, "antiga");
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.StCli(4), "S4");  // read before the failure
    EXPECT_EQ(cfg.StFor(5), "F5");
    EXPECT_EQ(cfg.StProd(2), "N/D");     // after it: what Inicializar gave
    EXPECT_EQ(cfg.OBSProd(4), "Obs4:");  // and the row's default
    EXPECT_EQ(cfg.DocSt(1), "antigo");
    EXPECT_EQ(cfg.ContaInt(1), "antiga");
    EXPECT_TRUE(cfg.LetraCliente);  // the bills are still read
}

TEST_P(Carga, WithoutTheBillsColumnLetraClienteIsFalseWithoutADialog) {
    semColunas({"UsaLetraCliente"});
    linha("TextPVP = 'Fim'");
    // Starts true, to show that the failed reading sets it to False and does not merely leave it.
    cfg.LetraCliente = true;
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_FALSE(cfg.LetraCliente);
    EXPECT_EQ(lista.Pvp1, "Fim");
}

TEST_P(Carga, TheListSettingsTakeTheStatusesAfterTheParameterTables) {
    linha("DescSt1Prod = 'P1', DescSt5Ent = 'C5', TextPVP3 = 'Quarto'");
    // ST3PRD and ST4PRD set product statuses 3 and 4 from ConfigParam, while status 1 comes from
    // the row. lista must be filled after both sources, or P3 and P4 would be missing from it.
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('ST3PRD', 'P3'), ('ST4PRD', 'P4')");
    carregar();
    EXPECT_EQ(lista.ProdutoSt(1), "P1");
    EXPECT_EQ(lista.ProdutoSt(3), "P3");
    EXPECT_EQ(lista.ProdutoSt(4), "P4");
    EXPECT_EQ(lista.ClienteSt(5), "C5");
    EXPECT_EQ(lista.Pvp4, "Quarto");
}

TEST_P(Carga, AMissingCaptionColumnShowsTheDialogTwice) {
    semColunas({"TextPVP"});
    carregar();
    // The same failure is reported two times in one load, and the caption still ends as its
    // default.
    EXPECT_EQ(dialogos.texts("erro"), (QStringList{kErro, kErro}));
    EXPECT_EQ(cfg.TxtPVP, "PVP");
}

TEST_P(Carga, AnOlderDatabaseGetsTheFolderLogoAndLinkColumns) {
    semColunas({"DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo"});
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.DirFiles, pastaPrograma());
    // Updating a column that does not exist raises, so each update that passes proves its column
    // was added.
    for (const char* c : {"DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo"})
        EXPECT_NO_THROW(cn.execute(QString("UPDATE ConfigBase SET %1 = NULL").arg(c))) << c;
    // The second load shows that an added column is also read, and that nothing is left to
    // upgrade.
    linha("ChaveLogo = 'K'");
    carregar();
    EXPECT_EQ(cfg.ChaveLogo, "K");
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Carga, WithoutARowTheRowStepsAreSkipped) {
    cn.execute("DELETE FROM ConfigBase");
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('MARCA', 'M')");
    // Markers for fields that come from the row: without one they must survive the load.
    cfg.PvpFormato = "#,##0.000";
    cfg.TxtPVP = "Antigo";
    cfg.PmcData = "2001-01-01";
    carregar();
    EXPECT_EQ(dialogos.entries.size(), 0);
    EXPECT_EQ(cfg.PvpFormato, "#,##0.000");
    EXPECT_EQ(cfg.PmcData, "2001-01-01");
    EXPECT_EQ(cfg.Marca, "M");
    EXPECT_EQ(lista.Pvp1, "Antigo");
    // The list settings are filled even without a row, from what cfg already held: "#,##0.000"
    // gives 3.
    EXPECT_EQ(lista.DecimaisPvp, 3);
}

TEST_P(Carga, ASecondLoadResetsOnlyWhatTheLoadsSet) {
    linha("TextPVP = 'Primeira', ControloData = '2010-01-01'");
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('LT', '1'), ('IMPEXP', '4'), ('MARCA', 'M'), "
               "('ST3PRD', 'P3')");
    carregar();
    EXPECT_TRUE(cfg.LotesUsa);
    EXPECT_EQ(cfg.StProd(3), "P3");

    // With both sources empty, any value that changes now was reset by the load itself.
    cn.execute("DELETE FROM ConfigBase");
    cn.execute("DELETE FROM ConfigParam");
    carregar();
    EXPECT_FALSE(cfg.LotesUsa);          // reset at each load
    EXPECT_EQ(cfg.StProd(3), "N/D");     // likewise
    EXPECT_EQ(cfg.Marca, "");            // a preset
    EXPECT_EQ(cfg.ImportExport, 4);      // a key without a preset keeps the earlier company's value
    EXPECT_EQ(cfg.TxtPVP, "Primeira");   // no row: the row's steps did not run
    EXPECT_EQ(cfg.PmcData, "2010-01-01");
}

TEST_P(Carga, AFailingParameterLoadIsReportedAndTheLoadGoesOn) {
    // 99999 does not fit the setting behind IMPEXP, which makes the parameter step fail with an
    // overflow.
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('IMPEXP', '99999')");
    linha("TextPVP = 'Depois'");
    carregar();
    ASSERT_EQ(dialogos.entries.size(), 1);
    EXPECT_EQ(dialogos.entries[0].text, kErro);
    EXPECT_EQ(dialogos.entries[0].number, platform::ErrOverflow);
    // The caption comes from the row, so the failed parameter step neither undid it nor stopped
    // the list settings.
    EXPECT_EQ(lista.Pvp1, "Depois");
    EXPECT_FALSE(cfg.Ligacao.isOpen());
}

TEST_P(Carga, AConnectionThatCannotOpenIsReportedOnceAndEndsTheLoad) {
    // The file does not exist, and the load does not create it. Only cfg is redirected; the test's
    // own database stays open on cn.
    cfg.AdoConnection = "DRIVER=SQLite3;DATABASE=" + home.path() + "/nao-existe.db";
    cfg.TxtPVP = "Antes";
    EXPECT_NO_THROW(cfg.LoadConfig());
    ASSERT_EQ(dialogos.texts("erro"), QStringList{kErro});
    EXPECT_EQ(dialogos.entries[0].number, platform::ErrDbConnection);
    EXPECT_EQ(cfg.TxtPVP, "Antes");  // none of the row's steps ran
    EXPECT_FALSE(cfg.Ligacao.isOpen());
}

TEST_P(Carga, AConnectionLostDuringTheLoadIsReportedOnceAndEndsTheLoad) {
    if (!isPg()) GTEST_SKIP() << "a file connection is not lost to a server";
    // Reading the configuration row ends the load's own server connection.
    cn.execute("ALTER TABLE ConfigBase RENAME TO ConfigBaseDados");
    // The condition runs in whichever session reads the view, so it ends the load's connection.
    // Creating the view does not evaluate it, and cn survives as long as it does not read
    // ConfigBase.
    cn.execute("CREATE VIEW ConfigBase AS SELECT * FROM ConfigBaseDados WHERE pg_terminate_backend(pg_backend_pid())");
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('MARCA', 'M')");
    // ConfigParam holds 'M', so this marker would be replaced if the load went on.
    cfg.Marca = "Antes";
    EXPECT_NO_THROW(cfg.LoadConfig());
    ASSERT_EQ(dialogos.texts("erro"), QStringList{kErro});
    EXPECT_EQ(cfg.Marca, "Antes");  // the parameter tables were not read on the lost connection
    EXPECT_FALSE(cfg.Ligacao.isOpen());
    // The server is still there for everyone else.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ConfigBaseDados").toInt(), 1);
}

TEST_P(Carga, WithoutListSettingsThatStepAloneIsReported) {
    // The missing target affects just the step that copies to the list settings; the load still
    // reaches its end and closes the connection.
    cfg.setCfgLista(nullptr);
    carregar();
    ASSERT_EQ(dialogos.texts("erro"), QStringList{kErro});
    EXPECT_EQ(dialogos.entries[0].number, 91);
    EXPECT_FALSE(cfg.Ligacao.isOpen());
}

TEST_P(Carga, TheDocumentManagerIsReachedInItsOwnDatabase) {
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('GD', '1'), ('BDDOC', 'Sorvane')");
    carregar();
    // The string is the company's own with the database changed to the one BDDOC names.
    EXPECT_EQ(cfg.TreskCfg().AdoConnection, LigacaoOutraBase(cfg.AdoConnection, "Sorvane"));
    EXPECT_EQ(cfg.DiasTresk(), "120");
}

// A document-manager database name read from the company database that is not a plain name
// is refused with a message; the company's credentials never go to the server it names.
TEST_P(Carga, ADocumentManagerNameThatIsNotPlainIsRefused) {
    // Inside a connection string the semicolon would end the database name and start a second
    // SERVER entry.
    cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('GD', '1'), ('BDDOC', 'e;SERVER=127.0.0.2')");
    carregar();
    // The setting keeps the text as it was read; the refusal shows in the connection string.
    EXPECT_EQ(cfg.BDTresk, "e;SERVER=127.0.0.2");
    EXPECT_FALSE(cfg.TreskCfg().AdoConnection.contains("127.0.0.2"));
    bool dito = false;
    // The wording may be in either the message or its description, so both are searched.
    for (const auto& e : dialogos.entries) dito = dito || e.text.contains("gestor documental") || e.description.contains("gestor documental");
    EXPECT_TRUE(dito);
}

TEST(ColunasConfigBase, EveryColumnIsInTheSchemaAndReadOnce) {
    const schema::Table* t = schema::findTable("ConfigBase");
    ASSERT_NE(t, nullptr);
    int lidas = 0;
    QStringList nomes;
    for (const config::ColunaConfigBase& c : config::colunasConfigBase()) {
        bool existe = false;
        // Names are compared without regard to case.
        for (const schema::Column& s : t->columns) existe = existe || s.name.compare(c.coluna, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(existe) << c.coluna.toStdString();
        EXPECT_FALSE(nomes.contains(c.coluna)) << c.coluna.toStdString();
        nomes << c.coluna;
        if (c.leitura != config::Leitura::NaoLida) {
            ++lidas;
            // A column that is read needs both directions: ler takes the value out of a ConfigBase
            // and gravar puts one in.
            EXPECT_TRUE(c.ler && c.gravar) << c.coluna.toStdString();
        }
    }
    // Adding or removing a column that is read means changing this number.
    EXPECT_EQ(lidas, 83);
    // Names that are unique and all in the schema, in equal number, leave no schema column out of
    // the list.
    EXPECT_EQ(nomes.size(), t->columns.size());
}

TEST(ColunasConfigBase, LiteralsOfTheSave) {
    ConfigBase c;
    // The presets supply the values not assigned below, such as the 2 expected for MargEsq and the
    // 0 for CalcIvaFinal.
    c.Inicializar();
    c.TextoArea = "Área d'x";
    // Both texts are longer than the save allows: 25 characters are cut to 20 here, and the 60 of
    // the next line to 50.
    c.setStFor(1, QString(25, 'f'));
    c.setDocSt(1, QString(60, 'd'));
    c.MargemMinima = Money::fromRaw(125000);
    c.LimiteCredito = 12.5;
    c.LetraCliente = true;
    c.RefFornecedor = true;
    c.TipoLigacao = -1;
    c.setContaInt(1, "711");
    struct Caso {
        const char* coluna;
        QString literal;
    };
    // In Obs1 the apostrophe becomes an acute accent, so it cannot close the literal, and a blank
    // is added at the end. IntMercNac gives an empty literal although an account is set.
    const Caso casos[] = {
        {"Obs1", "'Área d´x '"},
        {"DescSt1For", "'" + QString(20, 'f') + "'"},
        {"DescSt1Doc", "'" + QString(50, 'd') + "'"},
        {"MargemMinima", "12.5"},
        {"LimiteCredito", "12.5"},
        {"MargEsq", "2"},
        {"UsaLetraCliente", "1"},
        {"FlagConf1", "1"},
        {"CalcIvaFinal", "0"},
        {"TpLigCTB", "-1"},
        {"IntMercNac", ""},
        {"Registo", "'" + QDate::currentDate().toString("yyyy-MM-dd") + "'"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(config::literalColuna(config::colunaConfigBase(k.coluna), c), k.literal) << k.coluna;
}
