// The parameter tables ConfigParam and ConfigBIG on both engines: load, creation, rewrite,
// export number.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "shell/cls2004UserFact.h"

#include <climits>

using namespace testsupport;
using platform::Failure;
using platform::Money;

class Parametros : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        cfg.Ligacao.open(db->connectString());
        cfg.Inicializar();
        UserFact().CODIGO = "ADM";
    }
    void TearDown() override {
        cfg.Ligacao.close();
        DbTest::TearDown();
    }
    void param(const QString& chave, const QString& valor) {
        cn.execute("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES (?, ?)", {chave, valor});
    }
    void big(const QString& chave, const QString& valor) {
        cn.execute("INSERT INTO ConfigBIG (FieldCFG, ValueCFG) VALUES (?, ?)", {chave, valor});
    }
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
    c.ExportNum = 2000000000;
    c.ExportTipo = -4;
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
    for (short i = 0; i <= 3; ++i) c.setProcDoc(i, static_cast<short>(i - 1));
    c.PmcCV = true;
    for (int i = 0; i <= 1; ++i) {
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
    c.setOP_ProdNormal(true);
    c.Regra_FL = 11;
    c.Regra_OP = 12;
    c.DiasProducao = 13;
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
    for (short i = 1; i <= 4; ++i) c.setMargens(i, Money::fromRaw(10000 * i + 2500));
    for (short i = 1; i <= 3; ++i) {
        c.setStEnt(i, QString("StEnt%1").arg(i));
        c.setOBSEnt(i, QString("ObsEnt%1").arg(i));
    }
    for (short i = 1; i <= 8; ++i) c.setControloOP(i, QString("Ctr %1").arg(i));
    for (short i = 1; i <= 12; ++i) c.setParametroBIG(i, QString("Parametro %1 ").arg(i));
}

// Every value the key tables carry, as text.
QStringList resumo(const ConfigBase& c) {
    QStringList r;
    auto b = [](bool v) { return QString(v ? "T" : "F"); };
    r << b(c.InfoNew) << c.Marca;
    for (short i = 0; i <= 5; ++i) r << c.Gama(i);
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
    cfg.setDocDt(1, "antes");
    cfg.LerParametros();
    EXPECT_TRUE(cn.tableExists("ConfigParam"));
    EXPECT_FALSE(cn.tableExists("ConfigBIG"));
    EXPECT_EQ(cfg.DocDt(1), "antes");  // no preset applied
    cfg.LerParametros();
    EXPECT_TRUE(cn.tableExists("ConfigBIG"));
    EXPECT_EQ(cfg.DocDt(1), " Data 1");
    EXPECT_EQ(dialogos.entries.size(), 0);
}

TEST_P(Parametros, EmptyTableGivesThePresetsAndKeepsTheRest) {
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
    for (const Caso& k : {Caso{"1", true}, Caso{"1.0", true}, Caso{"-1", false}, Caso{"2", false}, Caso{"S", false},
                          Caso{"", false}}) {
        cn.execute("DELETE FROM ConfigParam");
        param("LT", k.texto);
        param("BARAUTO", k.texto);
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
    for (const Caso& k : {Caso{"12abc", 12}, Caso{"2.5", 2}, Caso{"3.5", 4}, Caso{" -7 ", -7}, Caso{"abc", 0}}) {
        cn.execute("DELETE FROM ConfigParam");
        param("IMPEXP", k.texto);
        cfg.LerParametros();
        EXPECT_EQ(cfg.ImportExport, k.esperado) << k.texto;
    }
}

TEST_P(Parametros, ANumberBeyondItsWidthEndsTheLoad) {
    param("IMPEXP", "40000");
    big("P001", "grande");
    cfg.ImportExport = 5;
    cfg.Marca = "antes";
    try {
        cfg.LerParametros();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrOverflow);
    }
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
    EXPECT_EQ(cfg.DepTrf, 2);
    cfg.GravarParametros();
    EXPECT_EQ(valorGuardado("ConfigParam", "IVA"), "23.5");
}

TEST_P(Parametros, KeysInAnyCaseWithBlanksAndUnknownKeysSkipped) {
    param(" marca ", "  Velmora  ");
    param("ctrp03", "Corte");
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
    big(" p12 ", "doze ");
    big("P010", "dez");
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
    cfg.setParametroBIG(2, QString(600, 'x'));
    cfg.GravarParametros();
    cfg.GravarGrandesParametros();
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
    EXPECT_EQ(linhas("ConfigParam"), 96);
    EXPECT_EQ(linhas("ConfigBIG"), 12);
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "2000000000");
    EXPECT_EQ(cn.scalar("SELECT MAX(UserCFG) FROM ConfigParam").toString(), "ADM");
    EXPECT_EQ(cn.scalar("SELECT MIN(RegistoCFG) FROM ConfigBIG").toString(), QDate::currentDate().toString("yyyy-MM-dd"));

    ConfigBase outra;
    outra.Ligacao.open(db->connectString());
    outra.LerParametros();
    EXPECT_EQ(resumo(outra), resumo(cfg));
}

TEST_P(Parametros, BDDOCIsWrittenOnlyWhileGerirDoc) {
    cfg.BDTresk = "Sorvane";
    cfg.GerirDoc = false;
    cfg.GravarParametros();
    EXPECT_EQ(linhas("ConfigParam"), 95);
    cfg.Inicializar();
    cfg.LerParametros();
    EXPECT_EQ(cfg.BDTresk, "");
}

TEST_P(Parametros, AFailingRewriteLeavesThePreviousRows) {
    cfg.Marca = "Primeira";
    cfg.setParametroBIG(1, "Primeiro");
    cfg.GravarParametros();
    cfg.GravarGrandesParametros();

    cfg.Marca = QString(21, 'm');
    EXPECT_THROW(cfg.GravarParametros(), Failure);
    cfg.Marca = "Segunda";
    UserFact().CODIGO = "UTILIZADOR1";  // 11 characters
    EXPECT_THROW(cfg.GravarParametros(), Failure);
    cfg.setParametroBIG(1, "Segundo");
    EXPECT_THROW(cfg.GravarGrandesParametros(), Failure);

    EXPECT_FALSE(cfg.Ligacao.inTransaction());
    EXPECT_EQ(valorGuardado("ConfigParam", "MARCA"), "Primeira");
    EXPECT_EQ(linhas("ConfigParam"), 95);
    EXPECT_EQ(valorGuardado("ConfigBIG", "P001"), "Primeiro");
    EXPECT_EQ(linhas("ConfigBIG"), 12);
}

TEST_P(Parametros, CreatingATableThatExistsShowsTheDialogAndGoesOn) {
    cfg.CriarTabelaParametros();
    cfg.CriarTabelaGrandesParametros();
    ASSERT_EQ(dialogos.count("erro"), 2);
    EXPECT_EQ(dialogos.entries[0].text, "FALHA AO CRIAR TABELA DE PARAMETROS");
    EXPECT_EQ(dialogos.entries[1].text, "FALHA AO CRIAR TABELA DE GRANDES PARAMETROS");
    EXPECT_EQ(dialogos.entries[0].mode, 0);
    EXPECT_NE(dialogos.entries[0].number, 0);
}

TEST_P(Parametros, ExportNumber) {
    EXPECT_EQ(cfg.GetNumExport(cn), 1);
    EXPECT_EQ(cfg.ExportNum, 1);

    param("EXPNUM", "5");
    EXPECT_EQ(cfg.GetNumExport(cn), 5);
    EXPECT_TRUE(cfg.PutNumExport(cn));
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "6");
    EXPECT_EQ(cfg.ExportNum, 5);
    EXPECT_FALSE(cfg.PutNumExport(cn));  // somebody (this caller) advanced it meanwhile

    cn.execute("UPDATE ConfigParam SET ValueCFG = '05' WHERE FieldCFG = 'EXPNUM'");
    EXPECT_FALSE(cfg.PutNumExport(cn));
    EXPECT_EQ(valorGuardado("ConfigParam", "EXPNUM"), "05");

    cfg.ExportNum = INT_MAX;
    EXPECT_THROW(cfg.PutNumExport(cn), Failure);
}
