// A fresh company database on each engine, from the schema.
#include "common/TestDb.h"
#include "shell/Schema.h"

using namespace testsupport;

class FreshCompany : public ::testing::TestWithParam<Motor> {};
VELMORA_DB_TEST(FreshCompany);

TEST_P(FreshCompany, EveryTableIsCreatedWithItsRows) {
    ScratchDb db(GetParam(), true);
    platform::Connection cn;
    cn.open(db.connectString());
    schema::createCompanyDatabase(cn);
    for (const schema::Table& t : schema::companyTables()) {
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_TRUE(cn.tableExists(t.name));
        EXPECT_EQ(cn.columnNames(t.name).size(), t.columns.size());
    }
    EXPECT_EQ(cn.scalar("SELECT IdConf FROM ConfigBase").toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT MoedaBaseEmpresa FROM Empresa").toInt(), 2);
}
