// Print models read from table Modelos, and the grid layout they hand to the report grid.
#include "common/TestDb.h"
#include "config/clsConfigMapa.h"
#include "shell/GrelhaLogo.h"

#include <QStringList>

using namespace testsupport;

// Checks how LoadMapa finds a model by its code and fills the margins, then the kind, then the
// grid layout. The fixture stores three models and replaces the report grid with a callback that
// collects the layouts it is given, so a test can tell whether the grid was touched. When a step
// fails, LoadMapa returns false and what was read before it stays.
class ConfigMapa : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The callback holds this, so TearDown has to remove it before the fixture is destroyed.
        shell::setGrelhaLogo([this](const QString& layout) { layouts << layout; });
        // The code as the back office stores a code typed with an apostrophe.
        cn.execute(QStringLiteral("INSERT INTO Modelos (CodModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, TipoModelo, ConfModelo) "
                                  "VALUES ('O´NEIL', 100.5, 200, 300, 400, 0, 'nao usado')"));
        cn.execute(QStringLiteral("INSERT INTO Modelos (CodModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, TipoModelo, ConfModelo) "
                                  "VALUES ('GRELHA', 10, 20, 30, 40, 2, '  <layout colunas=\"3\"/>  ')"));
        // Only the code is given, which leaves the margins, the kind and the layout null.
        cn.execute(QStringLiteral("INSERT INTO Modelos (CodModelo) VALUES ('VAZIO')"));
    }
    void TearDown() override {
        shell::setGrelhaLogo({});
        DbTest::TearDown();
    }
    // The arguments follow the column order of the inserts: bottom, top, left, right.
    static void esperaMargens(const clsConfigMapa& m, float inf, float top, float esq, float dir) {
        EXPECT_FLOAT_EQ(m.BottomMargin, inf);
        EXPECT_FLOAT_EQ(m.TopMargin, top);
        EXPECT_FLOAT_EQ(m.LeftMargin, esq);
        EXPECT_FLOAT_EQ(m.RightMargin, dir);
    }
    QStringList layouts;
};
VELMORA_DB_TEST(ConfigMapa);

TEST_P(ConfigMapa, LigacaoFechadaNaoMudaNada) {
    platform::Connection nuncaAberta;
    platform::Connection fechada;
    fechada.open(db->connectString());
    fechada.close();
    // A connection that was never opened and one already closed must behave alike: false, no
    // failure raised, and the initial margins of 800 kept.
    for (platform::Connection* c : {&nuncaAberta, &fechada}) {
        clsConfigMapa m;
        EXPECT_FALSE(m.LoadMapa(QStringLiteral("GRELHA"), *c));
        esperaMargens(m, 800, 800, 800, 800);
        EXPECT_EQ(m.TipoMapa, 0);
    }
    EXPECT_TRUE(layouts.isEmpty());
}

TEST_P(ConfigMapa, CodigoComApostrofoEBrancos) {
    clsConfigMapa m;
    // The typed code differs from the stored one in its blanks, its case and its apostrophe, and
    // still has to find it.
    EXPECT_TRUE(m.LoadMapa(QStringLiteral("  o'neil "), cn));
    esperaMargens(m, 100.5f, 200, 300, 400);
    EXPECT_EQ(m.TipoMapa, 0);
    EXPECT_TRUE(layouts.isEmpty());  // kind 0: the grid is left alone
}

TEST_P(ConfigMapa, ModeloComGrelhaCarregaOLayout) {
    clsConfigMapa m;
    EXPECT_TRUE(m.LoadMapa(QStringLiteral("GRELHA"), cn));
    esperaMargens(m, 10, 20, 30, 40);
    EXPECT_EQ(m.TipoMapa, 2);
    // The grid is called exactly once, and the blanks stored around the layout are gone.
    EXPECT_EQ(layouts, QStringList{QStringLiteral("<layout colunas=\"3\"/>")});
}

TEST_P(ConfigMapa, ColunasNulasDaoZero) {
    clsConfigMapa m;
    EXPECT_TRUE(m.LoadMapa(QStringLiteral("VAZIO"), cn));
    // A null margin overwrites the initial 800 with 0, and the load still counts as successful
    // because the row was found.
    esperaMargens(m, 0, 0, 0, 0);
    EXPECT_EQ(m.TipoMapa, 0);
    EXPECT_TRUE(layouts.isEmpty());
}

TEST_P(ConfigMapa, CodigoDesconhecidoMantemOsValores) {
    clsConfigMapa m;
    // The 5 tells a kind that was left alone from one that was reset to 0.
    m.TipoMapa = 5;
    EXPECT_FALSE(m.LoadMapa(QStringLiteral("NAOHA"), cn));
    esperaMargens(m, 800, 800, 800, 800);
    EXPECT_EQ(m.TipoMapa, 5);
}

TEST_P(ConfigMapa, FalhaAMeioGuardaOQueJaLeu) {
    // A grid that cannot take the layout: the margins and the kind were already set.
    shell::setGrelhaLogo([](const QString&) { throw platform::Failure(5, QStringLiteral("layout inválido")); });
    clsConfigMapa m;
    EXPECT_FALSE(m.LoadMapa(QStringLiteral("GRELHA"), cn));
    esperaMargens(m, 10, 20, 30, 40);
    EXPECT_EQ(m.TipoMapa, 2);

    // A table without the kind's column: the margins are read, the kind fails.
    cn.execute(QStringLiteral("DROP TABLE Modelos"));
    // This table also lacks the layout column, but the kind is read first, so the load stops there
    // with the margins 1 to 4 already set.
    cn.execute(QStringLiteral("CREATE TABLE Modelos (CodModelo VARCHAR(20), MInfModelo INTEGER, MTopModelo INTEGER, "
                              "MEsqModelo INTEGER, MDirModelo INTEGER)"));
    cn.execute(QStringLiteral("INSERT INTO Modelos VALUES ('VELHO', 1, 2, 3, 4)"));
    clsConfigMapa v;
    EXPECT_FALSE(v.LoadMapa(QStringLiteral("VELHO"), cn));
    esperaMargens(v, 1, 2, 3, 4);
    EXPECT_EQ(v.TipoMapa, 0);
}
