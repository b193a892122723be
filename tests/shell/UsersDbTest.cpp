// Table Users on both engines: writing the margins, converting the rights column, checking
// the user against the document manager's database; and reading a user's personal settings.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "shell/ChavesInstalacao.h"
#include "shell/ClsTreskTabelas.h"
#include "shell/Cls2001Criptar.h"
#include "shell/Globais.h"
#include "shell/Schema.h"
#include "shell/cls2004User.h"
#include "shell/cls2004UserFact.h"
#include "shell/clsTreskUsr.h"

#include <QLocale>
#include <functional>

using namespace testsupport;

namespace {

// Follows the user classes through table Users: saving margins over a connection string held in a
// global, converting the rights column of an older table, checking a user against a second
// database, loading personal settings from a record, and deriving the connection string for
// another database. Fixtures prepare the rows, the classes do the work, and RecordingPresenter
// collects the messages they show. The global connection string, the shared BD and the default
// locale outlive a test, so fixtures and a scope object put them back.
const QString kFalhaUsers = QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES");
const QString kFalhaTresk = QStringLiteral("FALHA AO ACTUALIZAR DADOS DO UTILIZADOR");
const QString kFalhaSorvane = QString::fromUtf8("FALHA AO VERIFICAR AUTORIZAÇÃO PARA SORVANE");

// Each class writes its margins with its own message.
struct SaveCase {
    const char* name;
    QString falha;
    // Wraps building, filling and saving a new object, so that one loop can drive classes whose
    // members share names but no type.
    std::function<void(const QString& codigo, float esq, float dir, float topo, float fundo)> save;
};

std::vector<SaveCase> saveCases() {
    return {
        {"cls2004UserFact", kFalhaUsers,
         [](const QString& c, float l, float r, float t, float b) {
             cls2004UserFact u;
             u.CODIGO = c;
             u.LeftMargin = l, u.RightMargin = r, u.TopMargin = t, u.BottomMargin = b;
             u.SaveConfigUsr();
         }},
        {"cls2004User", kFalhaUsers,
         [](const QString& c, float l, float r, float t, float b) {
             cls2004User u;
             u.CODIGO = c;
             u.LeftMargin = l, u.RightMargin = r, u.TopMargin = t, u.BottomMargin = b;
             u.SaveConfigUsr();
         }},
        {"clsTreskUsr", kFalhaTresk,
         [](const QString& c, float l, float r, float t, float b) {
             clsTreskUsr u;
             u.CODIGO = c;
             u.LeftMargin = l, u.RightMargin = r, u.TopMargin = t, u.BottomMargin = b;
             u.SaveConfigUsr();
         }},
    };
}

// A comma as the decimal separator for the length of a test.
class CommaLocale {
public:
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }
    ~CommaLocale() { QLocale::setDefault(before_); }

private:
    // Initialised before the constructor's body runs, so it holds the earlier default locale. The
    // destructor puts it back even when an ASSERT leaves the test early.
    QLocale before_;
};

}  // namespace

// Gives each test one row, ANA with all four margins at 1, so that an unwanted write shows up as
// another value.
class UsersMargins : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // SaveConfigUsr takes no connection; this global is what leads it to the scratch database.
        Globais::LigacaoAlternativa = db->connectString();
        cn.execute("INSERT INTO Users (CodUsr, NomeUsr, MarginLeft, MarginRight, MarginTop, MarginBottom) "
                   "VALUES ('ANA', 'Ana', 1, 1, 1, 1)");
    }
    void TearDown() override {
        // Both values are global to the program and would carry over into later tests.
        Globais::LigacaoAlternativa.clear();
        TreskTabelas().BD.clear();
        DbTest::TearDown();
    }
    // Reads the columns by position, in the order left, right, top, bottom. ANA's row must exist,
    // as the result is used directly.
    QVariantList margins() {
        auto r = cn.selectOne("SELECT MarginLeft, MarginRight, MarginTop, MarginBottom FROM Users WHERE CodUsr = 'ANA'");
        return {r->value(0).toDouble(), r->value(1).toDouble(), r->value(2).toDouble(), r->value(3).toDouble()};
    }
};
VELMORA_DB_TEST(UsersMargins);

TEST_P(UsersMargins, EachClassWritesFractionalMarginsWithAPointUnderACommaLocale) {
    CommaLocale virgula;
    // Shows that the comma is really in force for texts meant for the user. The SQL below must
    // still use a point, because a comma there would separate assignments.
    EXPECT_EQ(TextoSingle(567.5f), "567,5");
    // The apostrophe in O'N turns into an acute accent, so it cannot end the quoted text. Whole
    // margins are written without decimals.
    EXPECT_EQ(InstrucaoMargensUser("Users", "O'N", {567.5f, 10, 0.25f, 1440}),
              QString::fromUtf8("UPDATE Users SET MarginLeft = 567.5 , MarginRight = 10 , MarginTop = 0.25 , "
                                "MarginBottom = 1440 WHERE CodUsr = 'O´N'"));
    for (const SaveCase& c : saveCases()) {
        SCOPED_TRACE(c.name);
        RecordingPresenter ui;
        // Sets the row back so that each class has to write the values itself and cannot pass on
        // those of the class before.
        cn.execute("UPDATE Users SET MarginLeft = 1, MarginRight = 1, MarginTop = 1, MarginBottom = 1");
        // 567.5 and 0.25 are exact in binary, so going from float to double does not shift them
        // and they can be compared for equality.
        c.save("ANA", 567.5f, 10, 0.25f, 1440);
        EXPECT_TRUE(ui.entries.isEmpty());
        EXPECT_EQ(margins(), (QVariantList{567.5, 10.0, 0.25, 1440.0}));
    }
}

TEST_P(UsersMargins, AFailureShowsTheClassMessageAndWritesNothing) {
    for (const SaveCase& c : saveCases()) {
        SCOPED_TRACE(c.name);
        RecordingPresenter ui;
        // Names a database that does not exist, so the save fails on connecting. The fixture's own
        // connection stays on the real one and can still read the margins.
        Globais::LigacaoAlternativa = db->siblingConnectString(isPg() ? db->dbName() + "_nao_existe" : "nao_existe.db");
        c.save("ANA", 567.5f, 567.5f, 567.5f, 567.5f);
        ASSERT_EQ(ui.count("erro"), 1);
        EXPECT_EQ(ui.entries[0].text, c.falha);
        EXPECT_EQ(ui.entries[0].mode, 0);
        // The error number only has to be set; its value is not compared.
        EXPECT_NE(ui.entries[0].number, 0);
        EXPECT_EQ(margins(), (QVariantList{1.0, 1.0, 1.0, 1.0}));
    }
}

TEST_P(UsersMargins, ADocumentManagerTableQualifiedByADatabaseIsNeverExecuted) {
    RecordingPresenter ui;
    // Where the scratch database has a name, that very name is used, so the statement is held back
    // even when the qualifier names the connected database.
    TreskTabelas().BD = db->dbName().isEmpty() ? QStringLiteral("outra") : db->dbName();
    clsTreskUsr u;
    u.CODIGO = "ANA";
    u.LeftMargin = 99;
    u.SaveConfigUsr();
    EXPECT_EQ(ui.texts("erro"), QStringList{kFalhaTresk});
    EXPECT_EQ(margins(), (QVariantList{1.0, 1.0, 1.0, 1.0}));
}

// ---- Converting the rights column of an older table

class UsersConversion : public DbTest {
protected:
    // Table Users as an older database has it: rights of up to 400 characters.
    void olderUsers(bool comCtrlUsr) {
        cn.execute("DROP TABLE Users");
        // With comCtrlUsr the table already has the column the conversion adds, which is how a
        // failing run is brought about.
        cn.execute(QStringLiteral("CREATE TABLE Users (CodUsr VARCHAR(10) PRIMARY KEY, NomeUsr VARCHAR(50) NULL, "
                                  "Permissoes VARCHAR(400) NULL%1)")
                       .arg(comCtrlUsr ? ", CtrlUsr VARCHAR(10) NULL" : ""));
        // 350 characters fit the old width of 400 and leave 650 to be filled in; the short '01' of
        // the next row needs 998.
        cn.execute("INSERT INTO Users (CodUsr, NomeUsr, Permissoes) VALUES ('ANA', 'Ana', ?)", {QString(350, '1')});
        cn.execute("INSERT INTO Users (CodUsr, NomeUsr, Permissoes) VALUES ('RUI', 'Rui', '01')");
    }
    // Asks the information schema, which SQLite does not have, so callers check isPg() first. The
    // names are in lower case because PostgreSQL folds them.
    int declaredLength() {
        return cn.scalar("SELECT character_maximum_length FROM information_schema.columns "
                         "WHERE table_name = 'users' AND column_name = 'permissoes'")
            .toInt();
    }
};
VELMORA_DB_TEST(UsersConversion);

TEST_P(UsersConversion, RightsArePaddedToAThousandAndControlCodesEmptied) {
    olderUsers(false);
    cls2004UserFact u;
    EXPECT_TRUE(u.ReconverterTabelaUsers(cn));
    // The conversion runs in a transaction of its own and must not leave it open for the caller.
    EXPECT_FALSE(cn.inTransaction());
    auto ana = cn.selectOne("SELECT Permissoes, CtrlUsr FROM Users WHERE CodUsr = 'ANA'");
    // The padding grants nothing new, since only '1' counts as a right, and the rights already
    // held keep their positions.
    EXPECT_EQ(ana->text("Permissoes"), QString(350, '1') + QString(650, '0'));
    // The column is new to this table and must hold an empty text, not NULL.
    EXPECT_FALSE(ana->isNull("CtrlUsr"));
    EXPECT_EQ(ana->text("CtrlUsr"), "");
    EXPECT_EQ(cn.scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'RUI'").toString(), "01" + QString(998, '0'));
    // Only PostgreSQL is asked, since SQLite does not enforce a declared length.
    if (isPg()) EXPECT_EQ(declaredLength(), 1000);
}

TEST_P(UsersConversion, AFailingRunRollsBackAndRaises) {
    olderUsers(true);  // CtrlUsr already there: adding it fails
    cls2004UserFact u;
    EXPECT_THROW(u.ReconverterTabelaUsers(cn), platform::Failure);
    EXPECT_FALSE(cn.inTransaction());
    // The data must be as before and, on PostgreSQL, so must the column's width: table changes
    // there belong to the transaction and are undone by the rollback.
    EXPECT_EQ(cn.scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'ANA'").toString(), QString(350, '1'));
    if (isPg()) EXPECT_EQ(declaredLength(), 400);
    // The connection is free for the caller's next transaction.
    cn.begin();
    cn.execute("UPDATE Users SET NomeUsr = 'Ana Maria' WHERE CodUsr = 'ANA'");
    cn.commit();
    EXPECT_EQ(cn.scalar("SELECT NomeUsr FROM Users WHERE CodUsr = 'ANA'").toString(), "Ana Maria");
}

// ---- Checking the user against the document manager's database

class UsersTresk : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // On SQLite the document manager's database is named by a bare file name beside the company's.
        base = isPg() ? db->dbName() + "_tresk" : QStringLiteral("tresk.db");
        // The second database has to exist before it is opened. It gets table Users and no other,
        // built from the registered description.
        db->createSibling(base);
        tcn.open(db->siblingConnectString(base));
        schema::createTable(tcn, "Users");
    }
    void TearDown() override {
        // Closed ahead of the base teardown, because PostgreSQL does not drop a database while a
        // session is connected to it.
        tcn.close();
        DbTest::TearDown();
    }
    // A row as the user administration writes it; the control code and level are scrambled
    // with the code unless given.
    void addUser(const QString& codUsr, const QString& codigo, const QString& direitos, const QString& nivel,
                 const QString* ctrl = nullptr, const QString* nivelGravado = nullptr) {
        // The code is scrambled with the installation's key and then serves itself as the key for
        // the rights and the level. The same object does all the scrambling, so each result is
        // copied out before the next call.
        Cls2001Criptar c;
        c.DoEncrypta(codigo, ChavesInstalacao::ChaveUtilizadores());
        const QString numUsr = c.Texto;
        QString ctrlUsr;
        // A null pointer means the control code is computed from the rights, while a pointer to an
        // empty text stores just that. An empty code is one of the cases, so emptiness could not
        // serve as the signal.
        if (ctrl) {
            ctrlUsr = *ctrl;
        } else {
            c.DoEncrypta(direitos, codigo);
            ctrlUsr = c.CodigoSeguranca();
        }
        c.DoEncrypta(nivel, codigo);
        const QString nivelUsr = nivelGravado ? *nivelGravado : c.Texto;
        tcn.execute("INSERT INTO Users (CodUsr, NumUsr, CtrlUsr, NomeUsr, NivelUsr, Permissoes) VALUES (?, ?, ?, ?, ?, ?)",
                    {codUsr, numUsr, ctrlUsr, QStringLiteral("Nome"), nivelUsr, direitos});
    }
    QString base;
    platform::Connection tcn;
};
VELMORA_DB_TEST(UsersTresk);

TEST_P(UsersTresk, EachOutcomeLeavesItsCode) {
    QString direitos(400, '0');
    direitos[0] = '1';
    direitos[398] = '1';
    const QString vazio;
    const QString ilegivel = QStringLiteral("!!!!");
    // Each row but the last has one thing out of order: CV has no rights, CS an empty control
    // code, NI a level that cannot be unscrambled. ZE gets no row at all, which is the first case
    // below.
    addUser("CV", "cv", "", "111");
    addUser("CS", "cs", direitos, "111", &vazio);
    addUser("NI", "ni", direitos, "111", nullptr, &ilegivel);
    addUser("OK", "ok", direitos, "110");

    struct Case {
        const char* codigo;
        bool result;
        const char* code;
    };
    // The order matters: one user object runs through all the cases, and OK expects #NI# only
    // because NI comes just before it.
    const Case cases[] = {{"ZE", false, "#??#"}, {"CV", false, "#CV#"}, {"CS", false, "#CS#"},
                          {"NI", false, "#NI#"}, {"OK", true, "#NI#"}};  // a success keeps the last code
    RecordingPresenter ui;
    cls2004UserFact u;
    u.nome = "Ana";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        u.CODIGO = c.codigo;
        EXPECT_EQ(u.ConnectarUser(db->connectString(), base), c.result);
        EXPECT_EQ(u.CodeErro(), c.code);
    }
    // All these outcomes are told by the code alone, without a dialog.
    EXPECT_TRUE(ui.entries.isEmpty());
    // The code comes from the row's scrambled code; the document manager's user is filled.
    EXPECT_EQ(u.CODIGO, "OK");
    const clsTreskUsr& t = u.TreskUsr();
    EXPECT_EQ(t.CODIGO, "OK");
    // The row holds "Nome", so this name was taken from the session user and not from the
    // database.
    EXPECT_EQ(t.nome, "Ana");
    EXPECT_EQ(t.Propriedades, direitos);
    // Level "110" sets the hundreds and tens flags; the units digit is 0, so AnularDoc stays
    // false.
    EXPECT_TRUE(t.Supervisor && t.Iva && t.Reflete);
    EXPECT_FALSE(t.AnularDoc);
    EXPECT_TRUE(t.LogOn());
    u.Propriedades = direitos;  // right 399 lets the document manager's rights through
    EXPECT_TRUE(u.GestorTresk());
    // Right 700 lies beyond the 400 characters stored, so it is the document manager's supervisor
    // flag that grants it.
    EXPECT_TRUE(u.PropTresk(700));

    // A failed check starts from a reset document-manager user.
    u.CODIGO = "NI";
    EXPECT_FALSE(u.ConnectarUser(db->connectString(), base));
    EXPECT_FALSE(u.TreskUsr().Supervisor);
    EXPECT_FALSE(u.TreskUsr().LogOn());
    // NI fails at the level, after the rights were taken over: the string is filled while the
    // flags and the log-on stay reset.
    EXPECT_EQ(u.TreskUsr().Propriedades, direitos);
}

TEST_P(UsersTresk, AnUnreachableDatabaseGivesERAndTheErrorDialog) {
    RecordingPresenter ui;
    cls2004UserFact u;
    u.CODIGO = "OK";
    EXPECT_FALSE(u.ConnectarUser(db->connectString(), isPg() ? db->dbName() + "_nenhuma" : QStringLiteral("nenhuma.db")));
    // Failing to connect is the one outcome here that has both a code and a dialog.
    EXPECT_EQ(u.CodeErro(), "#ER#");
    ASSERT_EQ(ui.count("erro"), 1);
    EXPECT_EQ(ui.entries[0].text, kFalhaSorvane);
    EXPECT_EQ(ui.entries[0].mode, 0);
    EXPECT_FALSE(u.TreskUsr().LogOn());
}

// ---- Personal settings from a row of Users

namespace {
// Builds the record by hand, so these tests need no database. The blanks around the address are
// there to be trimmed and the NULL in ObsUsr to be read as an empty text; without comPessoais the
// last four columns are missing altogether.
platform::Record usersRow(const QVariant& permissoes, const QVariant& activo, const QVariant& livrePwd,
                          bool comPessoais = true) {
    platform::Record r;
    r.append("CodUsr", "ANA");
    r.append("Permissoes", permissoes);
    if (comPessoais) {
        r.append("ActivoUsr", activo);
        r.append("LivrePwdUsr", livrePwd);
        r.append("EmailUsr", " ana@exemplo.pt ");
        r.append("ObsUsr", QVariant());
    }
    return r;
}
}  // namespace

TEST(UsersPersonal, RightsArePaddedOrCutToAThousandAndFlagsLead) {
    struct Case {
        const char* name;
        QVariant permissoes;
        QString direitos;
    };
    const QString mil(1000, '0');
    // NULL becomes a thousand zeros, " 11 " is trimmed before 998 zeros follow it, and 1200
    // characters are cut to the first 1000.
    const Case cases[] = {{"NULL", QVariant(), mil},
                          {"short", QString(" 11 "), "11" + QString(998, '0')},
                          {"long", QString(1200, '1'), QString(1000, '1')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPresenter ui;
        cls2004UserFact u;
        QString validar;
        EXPECT_EQ(u.CarregadadosUser(usersRow(c.permissoes, 1, 0), validar), c.direitos);
        // The returned text holds the rights alone, while validar gets the two flags in front:
        // active 1 and password change 0 give "10", for 1002 characters in all.
        EXPECT_EQ(validar, "10" + c.direitos);
        EXPECT_TRUE(u.Activo);
        EXPECT_FALSE(u.AlteraPWD);
        EXPECT_EQ(u.Email, "ana@exemplo.pt");
        EXPECT_EQ(u.Notas, "");
        EXPECT_TRUE(ui.entries.isEmpty());
    }
    cls2004UserFact u;
    QString validar;
    // The flags may arrive as a number or as a text: 0 and "1" give "01".
    u.CarregadadosUser(usersRow(QVariant(), 0, "1"), validar);
    EXPECT_TRUE(validar.startsWith("01"));
    EXPECT_EQ(validar.size(), 1002);
}

TEST(UsersPersonal, ARowWithoutThePersonalColumnsGivesTheFallback) {
    RecordingPresenter ui;
    cls2004UserFact u;
    // Old values are set first so that the fallback can be seen to overwrite them.
    u.Email = "antigo@exemplo.pt";
    u.Notas = "antigas";
    u.AlteraPWD = true;
    QString validar = "antes";
    EXPECT_EQ(u.CarregadadosUser(usersRow(QString("1"), 0, 0, false), validar), "1" + QString(999, '0'));
    // Here validar holds the rights without the two leading flags, so 1000 characters and not
    // 1002.
    EXPECT_EQ(validar, "1" + QString(999, '0'));
    // The 0 passed for the active flag never reaches the record, as its column is left out; the
    // fallback makes the user active.
    EXPECT_TRUE(u.Activo);
    EXPECT_FALSE(u.AlteraPWD);
    EXPECT_EQ(u.Email, "");
    EXPECT_EQ(u.Notas, "");
    ASSERT_EQ(ui.count("info"), 1);
    EXPECT_EQ(ui.entries[0].text, "Tem de Actualizar a Base de Dados");
    EXPECT_EQ(ui.entries[0].caption, "Velmora");
    EXPECT_EQ(ui.entries[0].mode, 1);

    // No rights column at all: nothing was read, nothing is answered.
    platform::Record vazio;
    // Set again so that an untouched validar can be told from one that was emptied.
    validar = "antes";
    EXPECT_EQ(u.CarregadadosUser(vazio, validar), "");
    EXPECT_EQ(validar, "antes");
}

TEST(UsersConnection, AnotherDatabaseOnTheSameServerOrBesideTheCompanyFile) {
    struct Case {
        const char* ligacao;
        const char* base;
        const char* esperado;
    };
    // The database item, whether spelled DBQ or Database, becomes DATABASE in the same place and
    // the other items stay; a string without one gets it at the end. On SQLite a bare name lands
    // in the company file's folder, while a full path is taken as it is.
    const Case cases[] = {
        {"DRIVER=SQLite3;DATABASE=/dados/empresa.db", "tresk.db", "DRIVER=SQLite3;DATABASE=/dados/tresk.db"},
        {"DRIVER=SQLite3;DBQ=/dados/empresa.db;Timeout=5", "Sorvane", "DRIVER=SQLite3;DATABASE=/dados/Sorvane;Timeout=5"},
        {"DRIVER=SQLite3;DATABASE=/dados/empresa.db", "/outros/tresk.db", "DRIVER=SQLite3;DATABASE=/outros/tresk.db"},
        {"DRIVER={PostgreSQL Unicode};SERVER=s;Database=empresa;UID=u", "sorvane",
         "DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=sorvane;UID=u"},
        {"DSN=Empresa", "D2", "DSN=Empresa;DATABASE=D2"},
    };
    for (const Case& c : cases) EXPECT_EQ(LigacaoOutraBase(c.ligacao, c.base), c.esperado) << c.ligacao;

    // The name comes from the company database: one that is not a plain database name is
    // refused, so it can never add items (another server) to the company's credentials.
    const Case recusados[] = {
        {"DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=empresa;UID=u;PWD=p", "e;SERVER=127.0.0.2", ""},
        {"DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=empresa", "{e};SERVER=127.0.0.2", ""},
        {"DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=empresa", "docs db", ""},
        {"DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=empresa", "", ""},
        {"DRIVER=SQLite3;DATABASE=/dados/empresa.db", "t.db;DATABASE=/etc/outro.db", ""},
        {"DRIVER=SQLite3;DATABASE=/dados/empresa.db", "{t}.db", ""},
    };
    for (const Case& c : recusados) {
        try {
            const QString l = LigacaoOutraBase(c.ligacao, c.base);
            ADD_FAILURE() << c.base << " -> " << l.toStdString();
        } catch (const platform::Failure& f) {
            // The text has to mention the document manager, so that a failure raised for some
            // other reason does not count as the refusal.
            EXPECT_TRUE(f.Description.contains("gestor documental")) << f.Description.toStdString();
        }
    }
    // Blanks around the name do not count; a file name may hold blanks.
    EXPECT_EQ(LigacaoOutraBase("DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=e", " sorvane "),
              "DRIVER={PostgreSQL Unicode};SERVER=s;DATABASE=sorvane");
    EXPECT_EQ(LigacaoOutraBase("DRIVER=SQLite3;DATABASE=/dados/empresa.db", "Docs 2010.db"),
              "DRIVER=SQLite3;DATABASE=/dados/Docs 2010.db");
}
