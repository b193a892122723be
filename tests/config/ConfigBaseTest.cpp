// The configuration object, the list settings and the document manager's settings, without a database.
#include "common/FalhaEsperada.h"
#include "config/ConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "config/clsTreskCfgBase.h"
#include "platform/TextFiles.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using platform::Money;
using testsupport::expectSubscript;

// Checks the rules of the configuration objects in memory: which indexes are guarded, what a new
// object holds, what Inicializar resets and how derived values are worked out. Objects are built
// inside the test that uses them, so values set in one do not reach another. Two things do outlive
// a test, the session user behind UserFact() and the VELMORA_HOME variable, and the tests that
// change them put them back before they end.
TEST(ConfigBaseObjeto, ParametroBIGIsGuarded) {
    ConfigBase c;
    EXPECT_EQ(c.ParametroBIG(12), QStringLiteral("Reclamação/Assistência"));
    EXPECT_EQ(c.ParametroBIG(11), QStringLiteral("Reclamações/Assistência"));
    // 0 and 13 lie on either side of the valid range 1 to 12. A write there is dropped and a read
    // gives empty text, with no failure raised.
    for (short i : {0, 13, -1}) {
        c.setParametroBIG(i, "x");
        EXPECT_EQ(c.ParametroBIG(i), "") << i;
    }
    c.setParametroBIG(1, "um");
    EXPECT_EQ(c.ParametroBIG(1), "um");
}

TEST(ConfigBaseObjeto, MargensIsGuarded) {
    ConfigBase c;
    // The valid range is 1 to 4. Outside it the 7 is dropped and the read gives a zero amount.
    for (short i : {0, 5}) {
        c.setMargens(i, Money::fromInt(7));
        EXPECT_EQ(c.Margens(i), Money()) << i;
    }
    c.setMargens(4, Money::fromInt(7));
    EXPECT_EQ(c.Margens(4), Money::fromInt(7));
}

TEST(ConfigBaseObjeto, UnguardedIndexesOutsideTheStorageRaise) {
    ConfigBase c;
    // Unlike ParametroBIG and Margens, these members raise on a bad index. Most of the calls use
    // the first index past the end, so StCli ends at 5, ControloOP at 8 and AutorizaProc at 3.
    // Index 0 is valid storage even where the named texts start at 1.
    expectSubscript([&] { c.StCli(6); });
    expectSubscript([&] { c.ControloOP(9); });
    expectSubscript([&] { c.ImpExpProdutos(2); });
    expectSubscript([&] { c.OBSProd(5); });
    expectSubscript([&] { c.setStCli(-1, "x"); });
    expectSubscript([&] { c.AutorizaProc(4); });
    expectSubscript([&] { c.Tecnicos(2); });
    EXPECT_EQ(c.StCli(0), "");
    EXPECT_EQ(c.ControloOP(0), "");
    EXPECT_EQ(c.StCli(5), "");
}

TEST(ConfigBaseObjeto, ValuesAtCreation) {
    ConfigBase c;
    EXPECT_EQ(c.ControloOP(1), "Pintura");
    EXPECT_EQ(c.ControloOP(8), "Coluna 8");
    EXPECT_EQ(c.StEnt(1), "Recolha de Tempos");
    EXPECT_TRUE(c.PlanearNecess && c.PlanearProd && c.PlanearEnc && c.BloqPrImp && c.LotesClose);
    EXPECT_FALSE(c.SorvaneOFF || c.UseImpOld || c.FL_ProdSimples || c.TempoSimples || c.UsaPercentagem || c.NotasImp);
    EXPECT_EQ(c.DiasTresk(), "0");  // the document manager's settings are empty until Inicializar
}

TEST(ConfigBaseObjeto, CodBarraAutoStoresMinusOneOrZero) {
    ConfigBase c;
    // The value set is not the one read back: 5 becomes -1. Callers have to compare with zero, not
    // with what they stored.
    c.setCodBarraAuto(5);
    EXPECT_EQ(c.CodBarraAuto(), -1);
    c.setCodBarraAuto(0);
    EXPECT_EQ(c.CodBarraAuto(), 0);
}

TEST(ConfigBaseObjeto, OP_ProdNormalFollowsFL_ProdSimples) {
    ConfigBase c;
    // With the property cleared, the answer is the opposite of FL_ProdSimples: true while that is
    // off, false once it is on. Setting the property gives true even with FL_ProdSimples on.
    c.setOP_ProdNormal(false);
    EXPECT_TRUE(c.OP_ProdNormal());
    c.FL_ProdSimples = true;
    EXPECT_FALSE(c.OP_ProdNormal());
    c.setOP_ProdNormal(true);
    EXPECT_TRUE(c.OP_ProdNormal());
}

TEST(ConfigBaseObjeto, AutorizaProcIsTheAbsoluteValueOne) {
    ConfigBase c;
    c.setProcDoc(2, -1);
    EXPECT_TRUE(c.AutorizaProc(2));
    c.setProcDoc(2, 2);
    EXPECT_FALSE(c.AutorizaProc(2));
    // The zero makes the reset visible, because slot 0 can only be authorised again if Inicializar
    // writes it.
    c.setProcDoc(0, 0);
    c.Inicializar();
    EXPECT_TRUE(c.AutorizaProc(0));
    EXPECT_TRUE(c.AutorizaProc(1));
    EXPECT_FALSE(c.AutorizaProc(2));
    EXPECT_FALSE(c.AutorizaProc(3));
}

TEST(ConfigBaseObjeto, InicializarResetsItsOwnValuesOnly) {
    ConfigBase c;
    // Slots 4 and 5 of the same list are treated differently: Inicializar puts "N/D" in 4 and
    // leaves 5 as it was.
    c.setStProd(5, "cinco");
    c.setStProd(4, "quatro");
    c.setOBSProd(1, "x");
    c.Marca = "marca";
    c.GerirDoc = true;
    c.BDTresk = "docs";
    c.IvaDefault = Money::fromInt(23);
    c.TreskCfg().PastaTmp = "tmp";
    c.Inicializar();
    EXPECT_EQ(c.OBSProd(1), " Obs 1");
    EXPECT_TRUE(c.OBSProd(4).endsWith('4'));
    EXPECT_EQ(c.StProd(4), "N/D");
    EXPECT_EQ(c.StProd(5), "cinco");
    EXPECT_EQ(c.Marca, "marca");
    EXPECT_FALSE(c.GerirDoc);
    EXPECT_EQ(c.BDTresk, "");
    EXPECT_EQ(c.IvaDefault, Money::fromInt(19));
    EXPECT_EQ(c.PainelInfo(3), "Por Entregar");
    EXPECT_EQ(c.QuantidadeFormato, "#,##0.000");
    EXPECT_EQ(c.PesoFormato, "#,##0");
    EXPECT_EQ(c.LotesNome, "Lotes/Edições");
    EXPECT_EQ(c.PastaTmp(), "");
    // This value comes from the document manager's settings, which shows that Inicializar resets
    // those too. Before it runs the same call gives "0".
    EXPECT_EQ(c.DiasTresk(), "120");
    EXPECT_EQ(c.Autorizacao(), 0);
}

TEST(ConfigBaseObjeto, PodeLigarSorvane) {
    ConfigBase c;
    c.Inicializar();
    EXPECT_FALSE(c.PodeLigarSorvane());
    c.GerirDoc = true;
    EXPECT_TRUE(c.PodeLigarSorvane());
    c.SorvaneOFF = true;
    EXPECT_FALSE(c.PodeLigarSorvane());
}

TEST(ConfigBaseObjeto, PrintMarginsAreTheSessionUsers) {
    ConfigBase c;
    // Before any login the user of the session holds its initial values.
    EXPECT_EQ(c.LeftMargin(), 560.0f);
    c.setTopMargin(300);
    EXPECT_EQ(UserFact().TopMargin, 300.0f);
    EXPECT_EQ(c.TreskCfg().TopMargin(), 300.0f);
    // The margin lives in the session user, not in c, so it would stay at 300 for later tests.
    UserFact().TopMargin = 560;
}

TEST(ConfigBaseObjeto, OneObjectForTheRun) {
    // Addresses are compared because two separate objects with equal contents would pass a
    // comparison of values.
    EXPECT_EQ(&Config(), &Config());
    EXPECT_EQ(&ListaCfg(), &ListaCfg());
}

TEST(ConfigBaseObjeto, MudaDataSourceLigacao) {
    struct Caso {
        QString ligacao, fonte, esperado;
    };
    // The item is found in any letter case and rewritten as "Data Source", with the other items
    // and a final semicolon left in place. Text without such an item gives an empty result. A new
    // value holding a semicolon or a brace is wrapped in braces and its closing brace doubled, so
    // a}b becomes {a}}b}.
    const Caso casos[] = {
        {"Provider=X;data source=SRV1;Initial Catalog=Y", "SRV2", "Provider=X;Data Source=SRV2;Initial Catalog=Y"},
        {"Empresa", "SRV2", ""},
        {"", "SRV2", ""},
        {"Provider=X;DATA SOURCE=SRV1", "C:\\ctb.mdb", "Provider=X;Data Source=C:\\ctb.mdb"},
        {"Data Source=A;", "B", "Data Source=B;"},
        // Braced values: the item after a password holding "Data Source=" is the one changed.
        {"Provider=X;PWD={a;Data Source=q};Data Source=SRV1;UID=u", "SRV2", "Provider=X;PWD={a;Data Source=q};Data Source=SRV2;UID=u"},
        {"Provider=X;DATA SOURCE={a;b};UID=u", "S", "Provider=X;Data Source=S;UID=u"},
        // The data source comes from the company database: it can never add items.
        {"Provider=X;Data Source=A;UID=u", "x;SERVER=127.0.0.2", "Provider=X;Data Source={x;SERVER=127.0.0.2};UID=u"},
        {"Provider=X;Data Source=A", "a}b", "Provider=X;Data Source={a}}b}"},
        // Strings the tokenizer refuses give no connection.
        {"Data Source=A;data source=B", "C", ""},
        {"Provider={X;Data Source=A", "C", ""},
    };
    for (const Caso& k : casos) EXPECT_EQ(ConfigBase::MudaDataSourceLigacao(k.ligacao, k.fonte), k.esperado) << k.ligacao.toStdString();
}

TEST(ListaCfg, MonthAndYearOfTheDayOfCreation) {
    // A fixed day keeps the result independent of the clock, and July shows that the month has no
    // leading zero.
    cls2004ListaCfg l(QDate(2010, 7, 3));
    EXPECT_EQ(l.MesActual, "7");
    EXPECT_EQ(l.AnoActual, "2010");
    EXPECT_EQ(l.ProdutoSt(0), "");
    EXPECT_EQ(l.ClienteSt(0), "");
    l.setClienteSt(5, "c5");
    EXPECT_EQ(l.ClienteSt(5), "c5");
    // The two lists differ in length: ProdutoSt ends at 4, ClienteSt at 5.
    expectSubscript([&] { l.ProdutoSt(5); });
    expectSubscript([&] { l.setClienteSt(6, "x"); });
}

TEST(TreskCfgBase, ArquivoTmpIsInTheProgramFolder) {
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ConfigBase c;
    c.Inicializar();
    EXPECT_EQ(c.ArquivoTmp(), home.path());
    // A folder of blanks counts as none, so the path is the program folder itself. Blanks around a
    // real name are trimmed for the path only, and PastaTmp keeps them.
    c.TreskCfg().PastaTmp = "   ";
    EXPECT_EQ(c.ArquivoTmp(), home.path());
    c.TreskCfg().PastaTmp = " tmp ";
    EXPECT_EQ(c.ArquivoTmp(), home.path() + "/tmp");
    EXPECT_EQ(c.PastaTmp(), " tmp ");
    // The temporary folder is deleted when home goes out of scope, so the variable must not keep
    // pointing at it.
    qunsetenv("VELMORA_HOME");
}

TEST(TreskCfgBase, ParametroBIGKeepsTenAndInicializarLeavesThem) {
    clsTreskCfgBase t;
    t.setParametroBIG(10, "dez");
    // This object has ten slots, while ConfigBase takes twelve, so 11 is dropped here just as 0
    // is.
    t.setParametroBIG(11, "onze");
    t.setParametroBIG(0, "zero");
    t.DirFiles = "pasta";
    t.Eliminar = true;
    t.Inicializar();
    EXPECT_EQ(t.ParametroBIG(10), "dez");
    EXPECT_EQ(t.ParametroBIG(11), "");
    EXPECT_EQ(t.ParametroBIG(0), "");
    EXPECT_EQ(t.DirFiles, "pasta");
    EXPECT_FALSE(t.Eliminar);
    EXPECT_EQ(t.DiasTresk, 120);
    EXPECT_EQ(t.PmcData(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(t.LigacaoCTB(), "");
}
