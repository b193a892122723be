// The parameter tables ConfigParam and ConfigBIG on both engines: load, creation, rewrite,
// export number.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "shell/cls2004UserFact.h"

#include <climits>
#include <functional>

using namespace testsupport;
using platform::Failure;
using platform::Money;

// Runs the load and rewrite of both parameter tables against a real database. Rows are planted and
// inspected through the fixture's cn, while cfg works through its own connection to the same
// database, so the tests see what cfg really stored. LerParametros applies presets, then reads
// ConfigParam, then ConfigBIG; GravarParametros and GravarGrandesParametros each rewrite one
// table. Two helpers support the full round trip, one filling an object with telling values and
// one turning it into a list of texts. Dialogs are recorded in dialogos.
class Parametros : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The connection has to be open before a test loads or writes through cfg. Inicializar
        // then gives a known start, with GerirDoc off, which is why a plain rewrite stores 95 rows
        // and not 96.
        cfg.Ligacao.open(db->connectString());
        cfg.Inicializar();
        // The rewrites stamp this code on their rows. Setting it here also undoes the overlong
        // code that one of the tests leaves behind.
        UserFact().CODIGO = "ADM";
    }
    void TearDown() override {
        // cfg lets go of its connection before the base class takes down what it set up.
        cfg.Ligacao.close();
        DbTest::TearDown();
    }
    // Writes key and text exactly as given, past the rules of cfg, so a test can plant blanks, odd
    // case, unknown keys or bad numbers.
    void param(const QString& chave, const QString& valor) {
        cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES (?, ?)", {chave, valor});
    }
    void big(const QString& chave, const QString& valor) {
        cn.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES (?, ?)", {chave, valor});
    }
    // The table name is joined into the statement because a placeholder cannot stand for a name;
    // the key is bound. The key must match as stored, without the tolerance LerParametros has.
    QString valorGuardado(const QString& tabela, const QString& chave) {
        return cn.scalar("SELECT ValueCFG FROM " + tabela + " WHERE FieldCFG = ?", {chave}).toString();
    }
    int linhas(const QString& tabela) { return cn.scalar("SELECT COUNT(*) FROM " + tabela).toInt(); }

    RecordingPresenter dialogos;
    ConfigBase cfg;
};
VELMORA_DB_TEST(Parametros);

namespace {

// Distinct values for every property the key table carries.
void preencher(ConfigBase& c) {
    c.InfoNew = true;
    c.Marca = "Marca";
    for (short i = 0; i <= 5; ++i) c.setGama(i, QString("Gama %1").arg(i));
    c.setTecnicos(0, "Tec0");
    c.setTecnicos(1, "Tec1");
    c.Sinalizacao = "Sinal";
    c.ImportExport = 3;
    // Too large for a 16-bit number, so a narrower type anywhere on the way out or back would
    // show.
    c.ExportNum = 2000000000;
    c.ExportTipo = -4;
    // Raw amounts count ten-thousandths, so 235000 is 23.5.
    c.IvaDefault = Money::fromRaw(235000);
    c.DepTrf = 2;
    c.TextoAssociado = "Assoc";
    c.setStProd(3, "St3");
    c.setStProd(4, "St4");
    c.MapaCarga = 5;
    c.setCodBarraAuto(1);
    c.CodBarraDig = 13;
    c.UltimaVersao = "2010.1";
    c.LotesUsa = true;
    c.LotesDevSem = true;
    c.LotesNome = "Lotes";
    c.DocOutQt = "SQ";
    c.DocOutVal = "SV";
    c.DocInQt = "EQ";
    c.DocInVal = "EV";
    // Gives -1, 0, 1 and 2, so the sign and the index are both checked.
    for (short i = 0; i <= 3; ++i) c.setProcDoc(i, static_cast<short>(i - 1));
    c.PmcCV = true;
    for (int i = 0; i <= 1; ++i) {
        // The two slots get opposite values in most of these pairs, so that swapped indexes would
        // not go unnoticed.
        c.setImpExpProdutos(i, i == 0);
        c.setImpExpMesas(i, i == 1);
        c.setImpExpEntidades(i, true);
        c.setImpExpTesouraria(i, i == 0);
        c.setImpExpOperacao(i, i == 1);
    }
    c.ImpExpDocumentos = true;
    c.TimerAss = false;
    c.TimerAssValor = 9;
    c.PainelAss = true;
    for (short i = 0; i <= 3; ++i) c.setPainelInfo(i, QString("Painel %1").arg(i));
    c.setDocDt(1, "Dt1");
    c.setDocDt(2, "Dt2");
    for (short i = 1; i <= 3; ++i) c.setDocObs(i, QString("DocObs%1").arg(i));
    c.GerirDoc = true;
    c.BDTresk = "Sorvane";
    c.FL_ProdSimples = true;
    // With FL_ProdSimples on, a true answer can only come from the value set here; with it off,
    // the answer would be true even after setting false.
    c.setOP_ProdNormal(true);
    c.Regra_FL = 11;
    c.Regra_OP = 12;
    c.DiasProducao = 13;
    // This flag starts as true in a new object, like PlanearEnc, BloqPrImp and LotesClose below.
    // Storing false shows that the loaded value really came from the table.
    c.PlanearNecess = false;
    c.PlanearProd = true;
    c.PlanearEnc = false;
    c.Regra_GP = 14;
    c.Regra_PMC = -15;
    c.TempoSimples = true;
    c.RefInvalida = "XX";
    c.BloqPrImp = false;
    c.NotasImp = true;
    c.LotesClose = false;
    c.SAFTCSCity = "Lisboa";
    c.SAFTCSNumero = "123";
    c.UsaPercentagem = true;
    // Gives 1.25, 2.25, 3.25 and 4.25, amounts that lose something if the fraction is dropped.
    for (short i = 1; i <= 4; ++i) c.setMargens(i, Money::fromRaw(10000 * i + 2500));
    for (short i = 1; i <= 3; ++i) {
        c.setStEnt(i, QString("StEnt%1").arg(i));
        c.setOBSEnt(i, QString("ObsEnt%1").arg(i));
    }
    for (short i = 1; i <= 8; ++i) c.setControloOP(i, QString("Ctr %1").arg(i));
    // The blank at the end of the text would be lost if ConfigBIG values were trimmed on the way.
    for (short i = 1; i <= 12; ++i) c.setParametroBIG(i, QString("Parametro %1 ").arg(i));
}

// Every value the key tables carry, as text.
QStringList resumo(const ConfigBase& c) {
    // One flat list lets a single comparison cover the whole object. The order only has to be the
    // same for both objects, but a property added to the key table has to be added here and in
    // preencher, or the round trip will not notice it.
    QStringList r;
    auto b = [](bool v) { return QString(v ? "T" : "F"); };
    r << b(c.InfoNew) << c.Marca;
    for (short i = 0; i <= 5; ++i) r << c.Gama(i);
    // CodBarraAuto and, further down, OP_ProdNormal are read through their getters, so the list
    // holds what callers see and not the value that was set.
    r << c.Tecnicos(0) << c.Tecnicos(1) << c.Sinalizacao << QString::number(c.ImportExport) << QString::number(c.ExportNum)
      << QString::number(c.ExportTipo) << c.IvaDefault.toSql() << QString::number(c.DepTrf) << c.TextoAssociado << c.StProd(3)
      << c.StProd(4) << QString::number(c.MapaCarga) << QString::number(c.CodBarraAuto()) << QString::number(c.CodBarraDig)
      << c.UltimaVersao << b(c.LotesUsa) << b(c.LotesDevSem) << c.LotesNome << c.DocOutQt << c.DocOutVal << c.DocInQt
      << c.DocInVal;
    for (short i = 0; i <= 3; ++i) r << QString::number(c.ProcDoc(i));
    r << b(c.PmcCV);
    for (int i = 0; i <= 1; ++i)
        r << b(c.ImpExpProdutos(i)) << b(c.ImpExpMesas(i)) << b(c.ImpExpEntidades(i)) << b(c.ImpExpTesouraria(i))
          << b(c.ImpExpOperacao(i));
    r << b(c.ImpExpDocumentos) << b(c.TimerAss) << QString::number(c.TimerAssValor) << b(c.PainelAss);
    for (short i = 0; i <= 3; ++i) r << c.PainelInfo(i);
    r << c.DocDt(1) << c.DocDt(2);
    for (short i = 1; i <= 3; ++i) r << c.DocObs(i);
    r << b(c.GerirDoc) << c.BDTresk << b(c.FL_ProdSimples) << b(c.OP_ProdNormal()) << QString::number(c.Regra_FL)
      << QString::number(c.Regra_OP) << QString::number(c.DiasProducao) << b(c.PlanearNecess) << b(c.PlanearProd)
      << b(c.PlanearEnc) << QString::number(c.Regra_GP) << QString::number(c.Regra_PMC) << b(c.TempoSimples) << c.RefInvalida
      << b(c.BloqPrImp) << b(c.NotasImp) << b(c.LotesClose) << c.SAFTCSCity << c.SAFTCSNumero << b(c.UsaPercentagem);
    for (short i = 1; i <= 4; ++i) r << c.Margens(i).toSql();
    for (short i = 1; i <= 3; ++i) r << c.StEnt(i) << c.OBSEnt(i);
    for (short i = 1; i <= 8; ++i) r << c.ControloOP(i);
    for (short i = 1; i <= 12; ++i) r << c.ParametroBIG(i);
    return r;
}

}  // namespace

TEST_P(Parametros, MissingTablesAreCreatedOneLoadAtATime) {
    cn.execute("DROP TABLE ConfigParam");
    cn.execute("DROP TABLE ConfigBIG");
    // A text that differs from the preset " Data 1", so the test can tell whether the presets ran.
    cfg.setDocDt(1, "antes");
    cfg.LerParametros();
    EXPECT_TRUE(cn.tableExists("ConfigParam"));
    EXPECT_FALSE(cn.tableExists("ConfigBIG"));
    EXPECT_EQ(cfg.DocDt(1), "antes");  // no preset applied
    // The first load created ConfigParam and stopped there. This one finds it empty, applies the
    // presets, goes on to ConfigBIG and creates that.
    cfg.LerParametros();
    EXPECT_TRUE(cn.tableExists("ConfigBIG"));
    EXPECT_EQ(cfg.DocDt(1), " Data 1");
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Parametros, EmptyTableGivesThePresetsAndKeepsTheRest) {
    // These values are set first to split the properties in two groups: the presets overwrite
    // Marca, StEnt, OBSEnt and ExportNum, while ImportExport and ParametroBIG have no preset and
    // keep theirs.
    cfg.Marca = "antiga";
    cfg.setStEnt(2, "x");
    cfg.setOBSEnt(3, "y");
    cfg.ExportNum = 9;
    cfg.ImportExport = 7;
    cfg.setParametroBIG(3, "tres");
    cfg.LerParametros();
    EXPECT_EQ(cfg.Marca, "");
    EXPECT_EQ(cfg.StEnt(1), "Recolha de Tempos");
    EXPECT_EQ(cfg.StEnt(2), " N/D");
    EXPECT_EQ(cfg.OBSEnt(3), " Obs 3");
    EXPECT_EQ(cfg.DocObs(2), " Obs 2");
    EXPECT_EQ(cfg.DocDt(2), " Data 2");
    EXPECT_EQ(cfg.ExportNum, 0);
    EXPECT_EQ(cfg.ImportExport, 7);
    EXPECT_EQ(cfg.ParametroBIG(3), "tres");
}

TEST_P(Parametros, FlagsAreTrueOnlyForOne) {
    struct Caso {
        const char* texto;
        bool esperado;
    };
    // The text is compared as a number, so "1.0" counts as one. "-1" does not, although
    // CodBarraAuto holds -1 when true; a rewrite must therefore store that flag as 1 for it to
    // load again.
    for (const Caso& k : {Caso{"1", true}, Caso{"1.0", true}, Caso{"-1", false}, Caso{"2", false}, Caso{"S", false},
                          Caso{"", false}}) {
        // Without this the rows of earlier cases would stay beside the new ones under the same
        // keys.
        cn.execute("DELETE FROM ConfigParam");
        param("LT", k.texto);
        param("BARAUTO", k.texto);
        // Starting from the opposite value catches a load that leaves the flag untouched.
        cfg.LotesUsa = !k.esperado;
        cfg.LerParametros();
        EXPECT_EQ(cfg.LotesUsa, k.esperado) << k.texto;
        EXPECT_EQ(cfg.CodBarraAuto(), k.esperado ? -1 : 0) << k.texto;
    }
}

TEST_P(Parametros, NumbersAreTheLeadingNumberRoundedToEven) {
    struct Caso {
        const char* texto;
        short esperado;
    };
    // Text after the number is ignored and text without a number gives 0. Halves go to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    for (const Caso& k : {Caso{"12abc", 12}, Caso{"2.5", 2}, Caso{"3.5", 4}, Caso{" -7 ", -7}, Caso{"abc", 0}}) {
        cn.execute("DELETE FROM ConfigParam");
        param("IMPEXP", k.texto);
        cfg.LerParametros();
        EXPECT_EQ(cfg.ImportExport, k.esperado) << k.texto;
    }
}

TEST_P(Parametros, ANumberBeyondItsWidthEndsTheLoad) {
    // ImportExport is a 16-bit number with a highest value of 32767, so 40000 cannot be stored.
    param("IMPEXP", "40000");
    big("P001", "grande");
    cfg.ImportExport = 5;
    cfg.Marca = "antes";
    try {
        cfg.LerParametros();
        // Without this line a load that returned normally would skip the check of the failure
        // number.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrOverflow);
    }
    // The failing key leaves its property as it was; the value is neither cut down nor set to
    // zero.
    EXPECT_EQ(cfg.ImportExport, 5);
    EXPECT_EQ(cfg.ParametroBIG(1), "");  // ConfigBIG is not read
    EXPECT_EQ(cfg.Marca, "");            // the presets ran before the failure
}

TEST_P(Parametros, AmountsTakeACommaOrAPoint) {
    param("IVA", "23,5");
    param("MAR2", "1.25");
    param("DEPTRF", "2,5");
    cfg.LerParametros();
    EXPECT_EQ(cfg.IvaDefault, Money::fromRaw(235000));
    EXPECT_EQ(cfg.Margens(2), Money::fromRaw(12500));
    // DEPTRF is a whole number, so its fraction does not survive the load.
    EXPECT_EQ(cfg.DepTrf, 2);
    cfg.GravarParametros();
    // The rewrite settles on the point, so a value that came in as "23,5" is stored as "23.5".
    EXPECT_EQ(valorGuardado("ConfigParam", "IVA"), "23.5");
}

TEST_P(Parametros, KeysInAnyCaseWithBlanksAndUnknownKeysSkipped) {
    param(" marca ", "  Velmora  ");
    param("ctrp03", "Corte");
    // The controls end at 8, so this key belongs to no slot. Like the unknown ZZZ it is passed
    // over without a dialog, and slot 8 keeps its text.
    param("CTRP09", "nove");
    param("ZZZ", "1");
    cfg.LerParametros();
    EXPECT_EQ(cfg.Marca, "Velmora");
    EXPECT_EQ(cfg.ControloOP(3), "Corte");
    EXPECT_EQ(cfg.ControloOP(8), "Coluna 8");
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Parametros, ConfigBIGKeysOutsideOneToTwelveChangeNothing) {
    for (const char* k : {"P000", "P013", "PX", "Q001"}) big(k, "nada");
    // The number is read from the key without needing its zeros, so p12 fills slot 12 as P012
    // would.
    big(" p12 ", "doze ");
    big("P010", "dez");
    // A new object supplies the expected texts, because slots such as 11 are not empty at
    // creation.
    ConfigBase antes;
    cfg.LerParametros();
    for (short i = 1; i <= 11; ++i)
        if (i != 10) EXPECT_EQ(cfg.ParametroBIG(i), antes.ParametroBIG(i)) << i;
    EXPECT_EQ(cfg.ParametroBIG(10), "dez");
    EXPECT_EQ(cfg.ParametroBIG(12), "doze ");  // not trimmed
}

TEST_P(Parametros, ApostrophesComeBackAsAccentsOnlyFromConfigParam) {
    cfg.Marca = "O'Neil";
    cfg.setParametroBIG(1, "d'Ávila");
    // Longer than the 500 characters ConfigBIG keeps. The text is cut without a failure, unlike an
    // overlong Marca, which makes the rewrite fail.
    cfg.setParametroBIG(2, QString(600, 'x'));
    cfg.GravarParametros();
    cfg.GravarGrandesParametros();
    // A second object with its own connection can only know what was stored, so nothing left in
    // cfg can make the check pass.
    ConfigBase outra;
    outra.Ligacao.open(db->connectString());
    outra.LerParametros();
    EXPECT_EQ(outra.Marca, "O´Neil");
    EXPECT_EQ(outra.ParametroBIG(1), "d'Ávila");
    EXPECT_EQ(outra.ParametroBIG(2), QString(500, 'x'));
}

TEST_P(Parametros, RoundTripOfEveryKey) {
    preencher(cfg);
    cfg.GravarParametros();
    cfg.GravarGrandesParametros();
    // preencher turns GerirDoc on, which adds the BDDOC row to the usual 95.
    EXPECT_EQ(linhas("ConfigParam"), 96);
    EXPECT_EQ(linhas("ConfigBIG"), 12);
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "2000000000");
    EXPECT_EQ(cn.scalar("SELECT MAX(UserCFG) FROM ConfigParam").toString(), "ADM");
    EXPECT_EQ(cn.scalar("SELECT MIN(RegistoCFG) FROM ConfigBIG").toString(), QDate::currentDate().toString("yyyy-MM-dd"));

    // Inicializar is not called here, so whatever differs from a new object must have come from
    // the two tables.
    ConfigBase outra;
    outra.Ligacao.open(db->connectString());
    outra.LerParametros();
    EXPECT_EQ(resumo(outra), resumo(cfg));
}

TEST_P(Parametros, BDDOCIsWrittenOnlyWhileGerirDoc) {
    // The name is set while GerirDoc is off, so the missing row is due to the flag and not to an
    // empty name.
    cfg.BDTresk = "Sorvane";
    cfg.GerirDoc = false;
    cfg.GravarParametros();
    EXPECT_EQ(linhas("ConfigParam"), 95);
    // Clears the name still held in memory; otherwise the load, which finds no BDDOC row, could
    // not be told from one that brought it back.
    cfg.Inicializar();
    cfg.LerParametros();
    EXPECT_EQ(cfg.BDTresk, "");
}

TEST_P(Parametros, AFailingRewriteLeavesThePreviousRows) {
    cfg.Marca = "Primeira";
    cfg.setParametroBIG(1, "Primeiro");
    cfg.GravarParametros();
    cfg.GravarGrandesParametros();

    // One character more than MARCA accepts.
    cfg.Marca = QString(21, 'm');
    EXPECT_THROW(cfg.GravarParametros(), Failure);
    // The text is valid again, so the next failure can only come from the user code.
    cfg.Marca = "Segunda";
    UserFact().CODIGO = "UTILIZADOR1";  // 11 characters
    EXPECT_THROW(cfg.GravarParametros(), Failure);
    cfg.setParametroBIG(1, "Segundo");
    // ConfigBIG carries the user code too, so the same overlong code makes this rewrite fail.
    EXPECT_THROW(cfg.GravarGrandesParametros(), Failure);

    // The rewrite replaces all the rows inside one transaction. A failure rolls it back and closes
    // it, so the earlier values and the full row counts return, and the connection can be used for
    // the next attempt.
    EXPECT_FALSE(cfg.Ligacao.inTransaction());
    EXPECT_EQ(valorGuardado("ConfigParam", "MARCA"), "Primeira");
    EXPECT_EQ(linhas("ConfigParam"), 95);
    EXPECT_EQ(valorGuardado("ConfigBIG", "P001"), "Primeiro");
    EXPECT_EQ(linhas("ConfigBIG"), 12);
}

TEST_P(Parametros, CreatingATableThatExistsShowsTheDialogAndGoesOn) {
    // The fixture already has both tables, so the two creations fail. The failure ends in a dialog
    // and does not reach the caller.
    cfg.CriarTabelaParametros();
    cfg.CriarTabelaGrandesParametros();
    // An ASSERT, because the lines below index the first two entries and must not run without
    // them.
    ASSERT_EQ(dialogos.count("erro"), 2);
    EXPECT_EQ(dialogos.entries[0].text, "FALHA AO CRIAR TABELA DE PARAMETROS");
    EXPECT_EQ(dialogos.entries[1].text, "FALHA AO CRIAR TABELA DE GRANDES PARAMETROS");
    EXPECT_EQ(dialogos.entries[0].mode, 0);
    // Only checked as non-zero, since the error number may differ between engines.
    EXPECT_NE(dialogos.entries[0].number, 0);
}

TEST_P(Parametros, ExportNumber) {
    // With no EXPNUM row the numbering starts at 1, and the number is also kept in ExportNum for
    // PutNumExport to use.
    EXPECT_EQ(cfg.GetNumExport(cn), 1);
    EXPECT_EQ(cfg.ExportNum, 1);

    param("EXPNUM", "5");
    EXPECT_EQ(cfg.GetNumExport(cn), 5);
    // Stores ExportNum plus one, but only while the row still holds ExportNum. Here 5 matches and
    // the row becomes 6. ExportNum itself stays at 5, so a second call without a new GetNumExport
    // finds 6 and returns false.
    EXPECT_TRUE(cfg.PutNumExport(cn));
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "6");
    EXPECT_EQ(cfg.ExportNum, 5);
    EXPECT_FALSE(cfg.PutNumExport(cn));  // somebody (this caller) advanced it meanwhile

    // The stored value is compared as text: "05" is not "5", although both are the number five,
    // and the row is left alone.
    cn.execute("UPDATE ConfigParam SET ValueCFG = '05' WHERE FieldCFG = 'EXPNUM'");
    EXPECT_FALSE(cfg.PutNumExport(cn));
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "05");

    // One more than this does not fit an int, so the call raises a failure and does not wrap round
    // to a negative number.
    cfg.ExportNum = INT_MAX;
    EXPECT_THROW(cfg.PutNumExport(cn), Failure);
}

TEST_P(Parametros, TheRewriteWritesTheNinetySixKeysInTheirOrder) {
    const QStringList esperadas = {
        "INFONEW", "MARCA", "GAMA1", "GAMA2", "GAMA3", "GAMA4", "GAMA5", "GAMA6", "SERTEC1", "SERTEC2", "SINAL", "IMPEXP",
        "EXPNUM", "EXPTIPO", "IVA", "DEPTRF", "QTASS", "ST3PRD", "ST4PRD", "CARGA", "BARAUTO", "BARTAM", "VERSAO", "LT",
        "LTDEVS", "LTNOME", "PR_S_QT", "PR_S_VAL", "PR_E_QT", "PR_E_VAL", "LOTE_FT", "FT_RES", "RES_FT", "PROC_P", "PMC_CV",
        "IE_PD_0", "IE_PD_1", "IE_ME_0", "IE_ME_1", "IE_EN_0", "IE_EN_1", "IE_TE_0", "IE_TE_1", "IE_OP_0", "IE_OP_1",
        "IE_DOC", "AS_ON", "AS_TIME", "AS_PAN", "AS_PAN0", "AS_PAN1", "AS_PAN2", "AS_PAN3", "DT1DOC", "DT2DOC", "OB1DOC",
        "OB2DOC", "OB3DOC", "GD", "BDDOC", "FL_PRD", "OP_PRD", "R_FT_P", "R_OP_P", "D_OP_P", "PL_001", "PL_002", "PL_003",
        "R_GP_P", "R_PMC", "RT_SP", "RI_PR", "BPR_I", "NOT_I", "LT_CL", "SF_CY", "SF_NU", "MG_PR", "MAR1", "MAR2", "MAR3",
        "MAR4", "ST1ENT", "ST2ENT", "ST3ENT", "OBS1EN", "OBS2EN", "OBS3EN", "CTRP01", "CTRP02", "CTRP03", "CTRP04",
        "CTRP05", "CTRP06", "CTRP07", "CTRP08"};
    // Checks the list itself first, so that a key lost while editing it is reported as such and
    // not as a fault of the rewrite.
    ASSERT_EQ(esperadas.size(), 96);
    // Needed for BDDOC to be written; without it one key of the list would be missing.
    cfg.GerirDoc = true;
    cfg.GravarParametros();
    // A fresh table keeps its rows in the order they were inserted.
    QStringList escritas;
    // Without an ORDER BY the engine may return rows in any order. The position column is called
    // ctid in PostgreSQL and rowid in the other engine.
    for (const platform::Record& r :
         cn.select(QString("SELECT FieldCFG FROM ConfigParam ORDER BY ") + (isPg() ? "ctid" : "rowid")))
        escritas << r.text("FieldCFG");
    EXPECT_EQ(escritas, esperadas);
}

TEST_P(Parametros, EachKeyFillsItsPropertyAndIndex) {
    struct Caso {
        const char* chave;
        const char* valor;
        std::function<bool(const ConfigBase&)> lido;
    };
    // The number in a key is not always the index: GAMA1 and SERTEC1 fill index 0, while CTRP01
    // and MAR1 fill index 1, and LOTE_FT, FT_RES, RES_FT and PROC_P are ProcDoc 0 to 3. The IE_
    // pairs also check that the other slot stayed false. EXPNUM and R_FT_P take values above
    // 32767, which IMPEXP would refuse.
    const Caso casos[] = {
        {"GAMA1", "g1", [](const ConfigBase& c) { return c.Gama(0) == "g1"; }},
        {"GAMA6", "g6", [](const ConfigBase& c) { return c.Gama(5) == "g6"; }},
        {"SERTEC1", "t1", [](const ConfigBase& c) { return c.Tecnicos(0) == "t1"; }},
        {"SERTEC2", "t2", [](const ConfigBase& c) { return c.Tecnicos(1) == "t2"; }},
        {"SINAL", "sinal", [](const ConfigBase& c) { return c.Sinalizacao == "sinal"; }},
        {"EXPNUM", "40000", [](const ConfigBase& c) { return c.ExportNum == 40000; }},
        {"EXPTIPO", "3", [](const ConfigBase& c) { return c.ExportTipo == 3; }},
        {"QTASS", "qa", [](const ConfigBase& c) { return c.TextoAssociado == "qa"; }},
        {"ST3PRD", "p3", [](const ConfigBase& c) { return c.StProd(3) == "p3"; }},
        {"ST4PRD", "p4", [](const ConfigBase& c) { return c.StProd(4) == "p4"; }},
        {"CARGA", "6", [](const ConfigBase& c) { return c.MapaCarga == 6; }},
        {"BARTAM", "13", [](const ConfigBase& c) { return c.CodBarraDig == 13; }},
        {"VERSAO", "v9", [](const ConfigBase& c) { return c.UltimaVersao == "v9"; }},
        {"LTDEVS", "1", [](const ConfigBase& c) { return c.LotesDevSem; }},
        {"LTNOME", "ln", [](const ConfigBase& c) { return c.LotesNome == "ln"; }},
        {"PR_S_QT", "sq", [](const ConfigBase& c) { return c.DocOutQt == "sq"; }},
        {"PR_S_VAL", "sv", [](const ConfigBase& c) { return c.DocOutVal == "sv"; }},
        {"PR_E_QT", "eq", [](const ConfigBase& c) { return c.DocInQt == "eq"; }},
        {"PR_E_VAL", "ev", [](const ConfigBase& c) { return c.DocInVal == "ev"; }},
        {"LOTE_FT", "-1", [](const ConfigBase& c) { return c.ProcDoc(0) == -1; }},
        {"FT_RES", "2", [](const ConfigBase& c) { return c.ProcDoc(1) == 2; }},
        {"RES_FT", "1", [](const ConfigBase& c) { return c.ProcDoc(2) == 1; }},
        {"PROC_P", "-1", [](const ConfigBase& c) { return c.ProcDoc(3) == -1; }},
        {"PMC_CV", "1", [](const ConfigBase& c) { return c.PmcCV; }},
        {"IE_PD_1", "1", [](const ConfigBase& c) { return c.ImpExpProdutos(1) && !c.ImpExpProdutos(0); }},
        {"IE_ME_0", "1", [](const ConfigBase& c) { return c.ImpExpMesas(0) && !c.ImpExpMesas(1); }},
        {"IE_EN_1", "1", [](const ConfigBase& c) { return c.ImpExpEntidades(1) && !c.ImpExpEntidades(0); }},
        {"IE_TE_0", "1", [](const ConfigBase& c) { return c.ImpExpTesouraria(0) && !c.ImpExpTesouraria(1); }},
        {"IE_OP_1", "1", [](const ConfigBase& c) { return c.ImpExpOperacao(1) && !c.ImpExpOperacao(0); }},
        {"IE_DOC", "1", [](const ConfigBase& c) { return c.ImpExpDocumentos; }},
        {"AS_ON", "0", [](const ConfigBase& c) { return !c.TimerAss; }},
        {"AS_TIME", "5", [](const ConfigBase& c) { return c.TimerAssValor == 5; }},
        {"AS_PAN", "1", [](const ConfigBase& c) { return c.PainelAss; }},
        {"AS_PAN0", "a0", [](const ConfigBase& c) { return c.PainelInfo(0) == "a0"; }},
        {"AS_PAN3", "a3", [](const ConfigBase& c) { return c.PainelInfo(3) == "a3"; }},
        {"DT2DOC", "d2", [](const ConfigBase& c) { return c.DocDt(2) == "d2"; }},
        {"OB3DOC", "o3", [](const ConfigBase& c) { return c.DocObs(3) == "o3"; }},
        {"GD", "1", [](const ConfigBase& c) { return c.GerirDoc; }},
        {"BDDOC", "docs", [](const ConfigBase& c) { return c.BDTresk == "docs"; }},
        {"FL_PRD", "1", [](const ConfigBase& c) { return c.FL_ProdSimples; }},
        {"OP_PRD", "0", [](const ConfigBase& c) { return !c.OP_ProdNormal(); }},
        {"R_FT_P", "70000", [](const ConfigBase& c) { return c.Regra_FL == 70000; }},
        {"R_OP_P", "71", [](const ConfigBase& c) { return c.Regra_OP == 71; }},
        {"D_OP_P", "72", [](const ConfigBase& c) { return c.DiasProducao == 72; }},
        {"PL_001", "0", [](const ConfigBase& c) { return !c.PlanearNecess; }},
        {"PL_003", "0", [](const ConfigBase& c) { return !c.PlanearEnc; }},
        {"R_GP_P", "73", [](const ConfigBase& c) { return c.Regra_GP == 73; }},
        {"R_PMC", "-74", [](const ConfigBase& c) { return c.Regra_PMC == -74; }},
        {"RT_SP", "1", [](const ConfigBase& c) { return c.TempoSimples; }},
        {"RI_PR", "ri", [](const ConfigBase& c) { return c.RefInvalida == "ri"; }},
        {"BPR_I", "0", [](const ConfigBase& c) { return !c.BloqPrImp; }},
        {"NOT_I", "1", [](const ConfigBase& c) { return c.NotasImp; }},
        {"LT_CL", "0", [](const ConfigBase& c) { return !c.LotesClose; }},
        {"SF_CY", "cy", [](const ConfigBase& c) { return c.SAFTCSCity == "cy"; }},
        {"SF_NU", "nu", [](const ConfigBase& c) { return c.SAFTCSNumero == "nu"; }},
        {"MG_PR", "1", [](const ConfigBase& c) { return c.UsaPercentagem; }},
        {"MAR1", "1,5", [](const ConfigBase& c) { return c.Margens(1) == Money::fromRaw(15000); }},
        {"MAR4", "4.25", [](const ConfigBase& c) { return c.Margens(4) == Money::fromRaw(42500); }},
        {"ST3ENT", "e3", [](const ConfigBase& c) { return c.StEnt(3) == "e3"; }},
        {"OBS1EN", "b1", [](const ConfigBase& c) { return c.OBSEnt(1) == "b1"; }},
        {"OBS3EN", "b3", [](const ConfigBase& c) { return c.OBSEnt(3) == "b3"; }},
        {"CTRP01", "c1", [](const ConfigBase& c) { return c.ControloOP(1) == "c1"; }},
        {"CTRP08", "c8", [](const ConfigBase& c) { return c.ControloOP(8) == "c8"; }},
    };
    // All the rows go in before a single load, so a key that wrote into the property of another
    // key listed here can show up as well.
    for (const Caso& k : casos) param(k.chave, k.valor);
    cfg.LerParametros();
    // The key is added to the message because the check itself only reports that a condition was
    // false.
    for (const Caso& k : casos) EXPECT_TRUE(k.lido(cfg)) << k.chave;
}

TEST_P(Parametros, OfTwoRowsWithTheSameKeyTheLaterWins) {
    param("MARCA", "primeira");
    // The two keys are different texts in the table and become the same only once the load trims
    // them and ignores case. The rows are applied one after the other, so the second replaces the
    // first.
    param(" marca ", "segunda");
    cfg.LerParametros();
    EXPECT_EQ(cfg.Marca, "segunda");
}
