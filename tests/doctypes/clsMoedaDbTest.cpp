// The currency context reading table Moeda on the caller's connection: a currency found, one
// with empty rates, one without a row, the double currency, and a failed read.
#include "ConfigMoedasTeste.h"
#include "common/TestDb.h"
#include "common/Dinheiro.h"
#include "doctypes/clsMoeda.h"
#include "shell/Fact2004Rotinas.h"

using namespace testsupport;

class MoedaDb : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Fact2004Rotinas::IniciaNomesTabelas();
        cn.execute("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (4, '  USD ', 160.5, 0.8)");
        cn.execute("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (5, 'XYZ', 0, NULL)");
        m.mAdoCn = &cn;
    }
    ConfigMoedasTeste cfg;
    clsMoeda m;
};

TEST_P(MoedaDb, CurrencyWithARow) {
    m.MoedaActual = 2;  // the document was in euros
    m.CarregaInfo(3, 4);
    EXPECT_EQ(m.MoedaActual, 3);
    EXPECT_EQ(m.IdMoedaActual, 4);
    EXPECT_EQ(m.TaxaConvActualEsc, 160.5);
    EXPECT_EQ(m.TaxaConvActualEuro, 0.8);
    EXPECT_EQ(m.SiglaMoeda, QStringLiteral("USD"));
    // Euros of the base into the currency, and back into the base.
    EXPECT_EQ(m.ConversorMoeda(testsupport::M("10"), 0), testsupport::M("12.5"));
    EXPECT_EQ(m.ConversorBase(testsupport::M("12.5"), 0), testsupport::M("10"));

    // Rates read as 0 or NULL are 1.
    m.CarregaInfo(3, 5);
    EXPECT_EQ(m.IdOldMoeda, 4);
    EXPECT_EQ(m.OldTaxaConvEuro, 0.8);
    EXPECT_EQ(m.IdMoedaActual, 5);
    EXPECT_EQ(m.TaxaConvActualEsc, 1.0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    EXPECT_EQ(m.SiglaMoeda, QStringLiteral("XYZ"));
    // 10 units of USD are 8 euros, 8 units of XYZ.
    EXPECT_EQ(m.ConversorMoeda(testsupport::M("10"), 0), testsupport::M("8"));
}

TEST_P(MoedaDb, CurrencyWithoutARow) {
    m.CarregaInfo(3, 4);
    m.CarregaInfo(3, 99);
    EXPECT_EQ(m.MoedaActual, 3);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.TaxaConvActualEsc, 1.0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    EXPECT_EQ(m.SiglaMoeda, QString());
}

TEST_P(MoedaDb, DoubleCurrency) {
    m.CarregaInfo(3, 4);
    m.MoedaDupla = true;
    m.CarregaInfo(2, 4);
    EXPECT_EQ(m.MoedaActual, 2);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.TaxaConvActualEsc, 1.0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    EXPECT_EQ(m.IdMoedaDupla(), 4);
    EXPECT_EQ(m.TaxaConvOutraEuro, 0.8);
    EXPECT_EQ(m.SiglaMoeda, QStringLiteral("USD"));  // left as it was
    EXPECT_EQ(m.ConversorDupMoeda(testsupport::M("10"), 0), testsupport::M("12.5"));

    m.CarregaInfo(2, 5);
    EXPECT_EQ(m.IdMoedaDupla(), 5);
    EXPECT_EQ(m.TaxaConvOutraEuro, 1.0);

    m.CarregaInfo(2, 99);
    EXPECT_EQ(m.IdMoedaDupla(), 0);
    EXPECT_EQ(m.TaxaConvOutraEuro, 1.0);
}

TEST_P(MoedaDb, FailedReadReachesTheCaller) {
    cn.execute("DROP TABLE Moeda");
    EXPECT_THROW(m.CarregaInfo(3, 4), platform::Failure);
}

VELMORA_DB_TEST(MoedaDb);
