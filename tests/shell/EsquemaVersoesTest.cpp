// The company schema's versions: a database built by an earlier version is brought up once, in
// order, and ends as a fresh one; a database of a newer program is refused; a second login
// upgrades nothing; a failing upgrade leaves the database as it was.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "common/UtilizadoresTeste.h"
#include "platform/Money.h"
#include "platform/Settings.h"
#include "shell/ControloAcesso.h"
#include "shell/Globais.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"

#include <QProcess>

using namespace testsupport;

namespace {

// The schema as the catalogue shows it, one line per column (its type, size, scale, nullability
// and identity) and per index, sorted: two databases with the same schema give the same text,
// whatever order their columns were added in.
QString esquema(platform::Connection& cn) {
    QStringList linhas;
    for (const schema::Table& t : schema::companyTables()) {
        if (!cn.tableExists(t.name)) continue;
        for (const platform::ColumnInfo& c : cn.columns(t.name))
            linhas << QStringLiteral("%1.%2 %3 %4,%5 %6 %7")
                          .arg(t.name.toLower(), c.name.toLower(), c.type)
                          .arg(c.size)
                          .arg(c.scale)
                          .arg(c.nullable ? "NULL" : "NOT NULL", c.identity ? "IDENTITY" : "");
    }
    const QString indices = cn.engine() == platform::Engine::PostgreSQL
                                ? QStringLiteral("SELECT LOWER(tablename || ' ' || indexname || ' ' || indexdef) FROM pg_indexes "
                                                 "WHERE schemaname = current_schema()")
                                : QStringLiteral("SELECT LOWER(tbl_name || ' ' || name || ' ' || COALESCE(sql, '')) FROM sqlite_master "
                                                 "WHERE type = 'index'");
    for (const platform::Record& r : cn.select(indices)) linhas << QStringLiteral("index ") + r.value(0).toString();
    linhas.sort();
    return linhas.join(QLatin1Char('\n'));
}

// The columns of ConfigBase's row that the upgrade fills.
QString configuracao(platform::Connection& cn) {
    const auto r = cn.selectOne(QStringLiteral("SELECT PeriodoDias, ReservasData, MargemMinima, CtrMargemMinima, CtrPVPMinimo "
                                               "FROM ConfigBase WHERE IdConf = 1"));
    if (!r) return QStringLiteral("(sem linha)");
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r->text(QStringLiteral("PeriodoDias")), r->text(QStringLiteral("ReservasData")),
             platform::Money::parse(r->text(QStringLiteral("MargemMinima"))).toText(2), r->text(QStringLiteral("CtrMargemMinima")),
             r->text(QStringLiteral("CtrPVPMinimo")));
}

}  // namespace

class VersoesEsquema : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        qputenv("VELMORA_HOME", home.path().toUtf8());
        platform::removeSetting(QStringLiteral("MotorBaseDados"));
        UserFact().LogOff();
    }
    void TearDown() override {
        qunsetenv("VELMORA_HOME");
        Globais::LigacaoEmpresa.clear();
        DbTest::TearDown();
    }
    // A company database as the program of that schema version created it, open on antiga.
    std::unique_ptr<ScratchDb> baseDaVersao(int versao, platform::Connection& antiga) {
        auto b = std::make_unique<ScratchDb>(GetParam(), true);
        antiga.open(b->connectString());
        schema::createCompanyDatabase(antiga, versao);
        return b;
    }
    ControloAcesso::Resultado entra(ControloAcesso& login) {
        login.Abrir();
        return login.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010"));
    }
    QTemporaryDir home;
    RecordingPresenter dialogos;
};
VELMORA_DB_TEST(VersoesEsquema);

TEST_P(VersoesEsquema, ThisProgramsVersionsRunFromOneWithoutAGap) {
    const int n = schema::programVersion();
    ASSERT_GE(n, 4);
    const std::vector<const schema::Upgrade*> u = schema::upgrades();
    ASSERT_EQ(int(u.size()), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(u[i]->version, i + 1);
    // A fresh database (the fixture's, made by "velmora-admin criar-empresa") is at this version.
    EXPECT_EQ(schema::databaseVersion(cn), n);
    EXPECT_EQ(schema::upgradeCompanyDatabase(cn), 0);
    EXPECT_THROW(schema::registerUpgrade({1, QStringLiteral("outra")}), platform::Failure);
}

TEST_P(VersoesEsquema, ADatabaseOfEveryEarlierVersionIsUpgradedOnceToAFreshOnesSchema) {
    const QString nova = esquema(cn);
    const int n = schema::programVersion();
    for (int versao = 0; versao < n; ++versao) {
        SCOPED_TRACE(versao);
        platform::Connection antiga;
        auto base = baseDaVersao(versao, antiga);
        EXPECT_EQ(schema::databaseVersion(antiga), versao);
        // The earlier schema really is another one: the upgrades have work to do (a change of a
        // column's type alone is none on SQLite, which keeps the type it has).
        bool muda = false;
        for (const schema::Upgrade* u : schema::upgrades())
            if (u->version > versao)
                muda = muda || !u->tables.isEmpty() || !u->columns.isEmpty() || !u->indexes.isEmpty() ||
                       (isPg() && !u->typeChanges.isEmpty());
        if (muda) EXPECT_NE(esquema(antiga), nova);
        else EXPECT_EQ(esquema(antiga), nova);

        EXPECT_EQ(schema::upgradeCompanyDatabase(antiga), n - versao);
        EXPECT_EQ(schema::databaseVersion(antiga), n);
        EXPECT_EQ(esquema(antiga), nova);
        EXPECT_EQ(antiga.scalar(QStringLiteral("SELECT COUNT(*) FROM VersaoEsquema")).toInt(), 1);
        // Done once: the next call finds nothing to do.
        EXPECT_EQ(schema::upgradeCompanyDatabase(antiga), 0);
    }
}

TEST_P(VersoesEsquema, TheUpgradeFillsTheNewColumnsOfTheRowsAnOlderDatabaseHas) {
    platform::Connection antiga;
    auto base = baseDaVersao(0, antiga);
    ASSERT_FALSE(antiga.tableExists(QStringLiteral("ConfigParam")));
    ASSERT_EQ(schema::upgradeCompanyDatabase(antiga), schema::programVersion());
    // The period 30 days, no reservations, no margin control, as the configuration's own repairs.
    EXPECT_EQ(configuracao(antiga), QStringLiteral("30 0 0.00 0 0"));
    EXPECT_TRUE(antiga.tableExists(QStringLiteral("ConfigParam")));
    EXPECT_TRUE(antiga.tableExists(QStringLiteral("InfoBase")));
    EXPECT_TRUE(schema::indexExists(antiga, QStringLiteral("ChkPrimOldDocumento")));
}

TEST_P(VersoesEsquema, TheFirstLoginUpgradesAndGrantsTheOlderUsersTheirRightsTheSecondUpgradesNothing) {
    platform::Connection antiga;
    auto base = baseDaVersao(0, antiga);
    // A user of the older table: the rights and margins columns do not exist yet.
    {
        platform::Connection nova;
        ScratchDb outra(GetParam());
        nova.open(outra.connectString());
        adicionaUtilizador(outra.connectString(), "ANA", "Ana", "011", "Segredo1");
        const auto r = nova.selectOne(QStringLiteral("SELECT CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr FROM Users"));
        ASSERT_TRUE(r.has_value());
        antiga.execute(QStringLiteral("INSERT INTO Users (CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr) VALUES (?, ?, ?, ?, ?, ?)"),
                       {r->value(0), r->value(1), r->value(2), r->value(3), r->value(4), r->value(5)});
    }
    Globais::LigacaoEmpresa = base->connectString();
    {
        ControloAcesso login;
        ASSERT_EQ(entra(login), ControloAcesso::Resultado::Admitido);
        EXPECT_EQ(login.ActualizacoesFeitas, schema::programVersion());
    }
    EXPECT_EQ(schema::databaseVersion(antiga), schema::programVersion());
    EXPECT_EQ(antiga.scalar(QStringLiteral("SELECT Permissoes FROM Users")).toString(), QString(350, QLatin1Char('1')));
    const QString quando = antiga.scalar(QStringLiteral("SELECT DataVersao FROM VersaoEsquema")).toString();

    ControloAcesso outraVez;
    ASSERT_EQ(entra(outraVez), ControloAcesso::Resultado::Admitido);
    EXPECT_EQ(outraVez.ActualizacoesFeitas, 0);
    EXPECT_EQ(antiga.scalar(QStringLiteral("SELECT DataVersao FROM VersaoEsquema")).toString(), quando);
    EXPECT_TRUE(dialogos.entries.isEmpty());
}

TEST_P(VersoesEsquema, ADatabaseOfANewerProgramIsRefusedAndLeftAsItIs) {
    const int n = schema::programVersion();
    adicionaUtilizador(db->connectString(), "ANA", "Ana", "011", "Segredo1");
    cn.execute(QStringLiteral("UPDATE VersaoEsquema SET Versao = %1").arg(n + 1));

    try {
        schema::upgradeCompanyDatabase(cn);
        ADD_FAILURE() << "a newer database was not refused";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.Number, schema::ErrSchemaNewer);
        EXPECT_EQ(f.Description, schema::newerDatabaseText(n + 1, n));
        EXPECT_TRUE(f.Description.startsWith(QStringLiteral("A base de dados da empresa foi actualizada por uma versão mais recente")));
    }

    Globais::LigacaoEmpresa = db->connectString();
    ControloAcesso login;
    EXPECT_EQ(entra(login), ControloAcesso::Resultado::EsquemaRecusado);
    EXPECT_FALSE(login.Ok);
    EXPECT_EQ(login.TextoErro, ControloAcesso::TextoBaseMaisRecente);
    ASSERT_EQ(dialogos.entries.size(), 1);
    EXPECT_EQ(dialogos.entries[0].text, schema::newerDatabaseText(n + 1, n));
    EXPECT_EQ(schema::databaseVersion(cn), n + 1);
}

TEST_P(VersoesEsquema, AFailingUpgradeLeavesTheOlderDatabaseAsItWas) {
    platform::Connection antiga;
    auto base = baseDaVersao(0, antiga);
    // Another object holds the name of the index upgrade 3 creates: its statement fails.
    antiga.execute(QStringLiteral("CREATE TABLE ChkPrimOldDocumento (Id INTEGER)"));
    const QString antes = esquema(antiga);
    EXPECT_THROW(schema::upgradeCompanyDatabase(antiga), platform::Failure);
    EXPECT_EQ(schema::databaseVersion(antiga), 0);
    EXPECT_FALSE(antiga.tableExists(QStringLiteral("VersaoEsquema")));
    EXPECT_EQ(esquema(antiga), antes);
}

TEST_P(VersoesEsquema, TheAdministrationCommandUpgradesOnceAndRefusesANewerDatabase) {
    platform::Connection antiga;
    auto base = baseDaVersao(1, antiga);
    antiga.close();
    const auto corre = [&](const QString& ligacao, QString& saida) {
        QProcess p;
        p.start(QStringLiteral(VELMORA_ADMIN_EXE), {QStringLiteral("actualizar"), ligacao});
        EXPECT_TRUE(p.waitForFinished(60000));
        saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    const int n = schema::programVersion();
    QString saida;
    EXPECT_EQ(corre(base->connectString(), saida), 0);
    EXPECT_EQ(saida.trimmed(), QStringLiteral("Base de dados actualizada da versão 1 para a versão %1 do esquema.").arg(n));
    EXPECT_EQ(corre(base->connectString(), saida), 0);
    EXPECT_EQ(saida.trimmed(), QStringLiteral("A base de dados já está na versão %1 do esquema.").arg(n));

    cn.execute(QStringLiteral("UPDATE VersaoEsquema SET Versao = %1").arg(n + 1));
    EXPECT_EQ(corre(db->connectString(), saida), 1);
    EXPECT_EQ(saida.trimmed(), QStringLiteral("Falha: ") + schema::newerDatabaseText(n + 1, n));
}
