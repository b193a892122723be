// An older company database brought up to date at run time (the login's repairs of Users and the
// configuration load's upgrades of ConfigBase) ends with the column types of a fresh one.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "common/UtilizadoresTeste.h"
#include "config/ConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "platform/Settings.h"
#include "shell/ControloAcesso.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <QTemporaryDir>
#include <map>

using namespace testsupport;

namespace {

// The columns as the catalogue describes them, by lower-case name.
std::map<QString, platform::ColumnInfo> colunas(platform::Connection& cn, const QString& tabela) {
    std::map<QString, platform::ColumnInfo> m;
    for (const platform::ColumnInfo& c : cn.columns(tabela)) m[c.name.toLower()] = c;
    return m;
}

}  // namespace

class EsquemaActualizado : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        qputenv("VELMORA_HOME", home.path().toUtf8());
        platform::removeSetting(QStringLiteral("MotorBaseDados"));
    }
    void TearDown() override {
        qunsetenv("VELMORA_HOME");
        Globais::LigacaoEmpresa.clear();
        DbTest::TearDown();
    }
    QTemporaryDir home;
    RecordingPresenter dialogos;
};
VELMORA_DB_TEST(EsquemaActualizado);

TEST_P(EsquemaActualizado, TheRepairedTablesHaveTheFreshColumnTypes) {
    const QStringList users = {"Permissoes", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    const QStringList configBase = {"PeriodoDias", "ReservasData", "MargemMinima", "CtrMargemMinima", "CtrPVPMinimo",
                                    "DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo"};
    const auto novaUsers = colunas(cn, "Users");
    const auto novaConfig = colunas(cn, "ConfigBase");

    // An older database: the same tables without the columns the program adds at run time.
    adicionaUtilizador(db->connectString(), "ANA", "Ana", "011", "Segredo1");
    for (const QString& c : users) cn.execute("ALTER TABLE Users DROP COLUMN " + c);
    for (const QString& c : configBase) cn.execute("ALTER TABLE ConfigBase DROP COLUMN " + c);

    Globais::LigacaoEmpresa = db->connectString();
    {
        ControloAcesso login;
        login.Abrir();
        ASSERT_EQ(login.Entrar("ana", "Segredo1", "05-03-2010"), ControloAcesso::Resultado::Admitido);
    }
    cls2004ListaCfg lista;
    ConfigBase cfg;
    cfg.AdoConnection = db->connectString();
    cfg.setCfgLista(&lista);
    cfg.LoadConfig();

    const auto velhaUsers = colunas(cn, "Users");
    const auto velhaConfig = colunas(cn, "ConfigBase");
    ASSERT_EQ(velhaUsers.size(), novaUsers.size());
    ASSERT_EQ(velhaConfig.size(), novaConfig.size());
    const auto compara = [](const std::map<QString, platform::ColumnInfo>& nova, const std::map<QString, platform::ColumnInfo>& velha,
                            const QStringList& nomes) {
        for (const QString& n : nomes) {
            SCOPED_TRACE(n.toStdString());
            ASSERT_EQ(velha.count(n.toLower()), 1u);
            const platform::ColumnInfo& a = nova.at(n.toLower());
            const platform::ColumnInfo& b = velha.at(n.toLower());
            EXPECT_EQ(b.type, a.type);
            EXPECT_EQ(b.size, a.size);
            EXPECT_EQ(b.scale, a.scale);
            EXPECT_EQ(b.nullable, a.nullable);
        }
    };
    compara(novaUsers, velhaUsers, users);
    compara(novaConfig, velhaConfig, configBase);
    // The rights column has one width, in a fresh database and after the repair.
    EXPECT_EQ(velhaUsers.at("permissoes").size, 1000);
}
