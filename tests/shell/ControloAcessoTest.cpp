// The login's engine: the user check against table Users, the attempt counter, the working
// date and the repairs of older Users tables, on both engines.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "common/UtilizadoresTeste.h"
#include "platform/Settings.h"
#include "shell/ControloAcesso.h"
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <thread>

using testsupport::RecordingPresenter;
using R = ControloAcesso::Resultado;

namespace {

// Runs the login object against a test database, on the server engine and on the file engine. A
// test prepares the Users table or the settings, calls Abrir and then Entrar, and checks the
// result code, the attempt counter, the facts of the user read, the recorded messages and the
// state left in the table. The login finds its connection string in a global and leaves the user
// and the working date in global state, so the fixture resets what one test could hand to the
// next. Two tests need no database and check only how the typed date is read and corrected.
const QString kInvalido = QStringLiteral("Utilizador inválido!");
const QString kEsgotou = QStringLiteral("Esgotou o número de tentativas.");

// Stands in for the main window and keeps the last title and euro flag it was given, so a test can
// see what Abrir sent to it.
class JanelaFalsa : public shell::JanelaPrincipal {
public:
    void MudaTitulo(const QString& t) override { titulo = t; }
    void MostraEuro(bool v) override { euro = v; }
    QString titulo;
    bool euro = false;
};

}  // namespace

class Login : public testsupport::DbTest {
protected:
    // The base class goes first because the connection string comes from the database it prepares.
    // The global has to be set for each test, since one of them points it at broken databases.
    void SetUp() override {
        DbTest::SetUp();
        Globais::LigacaoEmpresa = db->connectString();
        // An engine code left behind by another test would change what MotorDaInstalacao answers,
        // so each test starts without the setting.
        platform::removeSetting(QStringLiteral("MotorBaseDados"));
        // The user facts are shared by the whole program; logging off keeps the previous test's
        // user from passing for the result of this one.
        UserFact().LogOff();
        // The two users differ in level on purpose: ANA's 011 reads as no supervisor but with Iva
        // and AnularDoc, while RUI's 100 reads as supervisor.
        testsupport::adicionaUtilizador(db->connectString(), QStringLiteral("ANA"), QStringLiteral("Ana Silva"),
                                        QStringLiteral("011"), QStringLiteral("Segredo1"));
        testsupport::adicionaUtilizador(db->connectString(), QStringLiteral("RUI"), QStringLiteral("Rui Costa"),
                                        QStringLiteral("100"), QStringLiteral("outra"));
    }
    void TearDown() override {
        // A test may have registered a window that is a local variable of its own body. That
        // object is gone by now, so the global pointer to it must be cleared.
        shell::setJanelaPrincipal(nullptr);
        DbTest::TearDown();
    }
    // Names are lowered because PostgreSQL folds unquoted names to lower case while SQLite keeps
    // them as declared. Callers must therefore look for lower-case names.
    QStringList colunasUsers() {
        QStringList c;
        for (const QString& n : cn.columnNames(QStringLiteral("Users"))) c << n.toLower();
        return c;
    }
    // Runs one statement per column, as SQLite drops only a single column in each ALTER TABLE.
    // Tests use it to turn the current table into an older one.
    void apagaColunas(const QStringList& colunas) {
        for (const QString& c : colunas) cn.execute(QStringLiteral("ALTER TABLE Users DROP COLUMN ") + c);
    }
    RecordingPresenter rec;
};
VELMORA_DB_TEST(Login);

TEST_P(Login, AdmitsATrimmedCodeInAnyCaseAndSetsTheWorkingDate) {
    ControloAcesso c;
    c.Abrir();
    // With no setting stored, the code follows the connection itself: 2 on the server, 1 on the
    // file engine.
    EXPECT_EQ(cls2004MotorSQL::MotorDaInstalacao(c.Ligacao()), isPg() ? 2 : 1);
    EXPECT_EQ(Globais::LigacaoAlternativa, Globais::LigacaoEmpresa);

    // Blanks around the code and the password are dropped and case is ignored in both, so "  ana "
    // finds ANA and " sEGREDO1 " matches Segredo1. The date is day, month, year: 5 March 2010.
    EXPECT_EQ(c.Entrar(QStringLiteral("  ana "), QStringLiteral(" sEGREDO1 "), QStringLiteral("05-03-2010")), R::Admitido);
    EXPECT_TRUE(c.Ok);
    EXPECT_EQ(Globais::DataTrabalho, QDate(2010, 3, 5));
    EXPECT_EQ(Globais::AnoTrabalho, 2010);
    const cls2004UserFact& u = UserFact();
    EXPECT_EQ(u.CODIGO, "ANA");
    EXPECT_EQ(u.nome, "Ana Silva");
    EXPECT_FALSE(u.Supervisor);
    EXPECT_TRUE(u.Iva);
    EXPECT_TRUE(u.AnularDoc);
    // The rights stored for this user are 1000 characters long. The repair of a missing column
    // grants only 350, so the length tells which of the two a login has read.
    EXPECT_EQ(u.Propriedades, QString(1000, QLatin1Char('1')));
    EXPECT_EQ(u.LeftMargin, 566.0f);
    EXPECT_EQ(u.BottomMargin, 566.0f);
    EXPECT_EQ(rec.entries.size(), 0);
}

// Three different causes feed the same counter: an unknown code, a wrong password, and a password
// that belongs to another user.
TEST_P(Login, TheThirdFailedCheckEndsTheLogin) {
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ZE"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Recusado);
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo2"), QStringLiteral("05-03-2010")), R::Recusado);
    EXPECT_EQ(c.Entrar(QStringLiteral("rui"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Esgotado);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Tentativas, 3);
    ASSERT_EQ(rec.entries.size(), 3);
    // The third refusal shows the exhausted message in place of the invalid user one, not after
    // it, which is why three checks give exactly three boxes.
    EXPECT_EQ(rec.texts("msgbox"), QStringList({kInvalido, kInvalido, kEsgotou}));
    EXPECT_EQ(rec.entries[0].mode, shell::vbCritical);
    // The last one is a refusal as well.
    EXPECT_EQ(rec.entries[2].mode, shell::vbCritical);
    for (const auto& e : rec.entries) EXPECT_EQ(e.caption, "Controlo de Acesso");
}

// A typed password is trimmed before it is compared, so "abc  " arrives as "abc" and can't equal a
// stored text that still has its blanks. Both spellings are tried, and both are refused.
TEST_P(Login, AStoredPasswordEndingInBlanksNeverMatches) {
    const QString ctrl = cn.scalar("SELECT CtrlUsr FROM Users WHERE CodUsr = 'ANA'").toString().trimmed();
    // The key is the user's code followed by the row's CtrlUsr. A text scrambled under another key
    // would be refused for that reason and would prove nothing about the blanks.
    const QString comBrancos = testsupport::encriptaSemAparar(QStringLiteral("abc  "), QStringLiteral("ANA") + ctrl);
    const QString semBrancos = testsupport::encriptaSemAparar(QStringLiteral("abc"), QStringLiteral("ANA") + ctrl);
    ControloAcesso c;
    c.Abrir();
    cn.execute("UPDATE Users SET PwdUsr = ? WHERE CodUsr = 'ANA'", {comBrancos});
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("abc"), QStringLiteral("05-03-2010")), R::Recusado);
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("abc  "), QStringLiteral("05-03-2010")), R::Recusado);
    // The counterpart: the same key and word without the blanks are admitted, so the two refusals
    // above came from the blanks alone. Two refusals also stay below the limit of three.
    cn.execute("UPDATE Users SET PwdUsr = ? WHERE CodUsr = 'ANA'", {semBrancos});
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("ABC"), QStringLiteral("05-03-2010")), R::Admitido);
}

// Only NumUsr is changed, to the value of RUI's row. Code and password are still right, so the
// refusal shows that NumUsr must agree with the code of its own row.
TEST_P(Login, ARowWhoseScrambledCodeIsAnotherUsersIsRefused) {
    cn.execute("UPDATE Users SET NumUsr = (SELECT u.NumUsr FROM Users u WHERE u.CodUsr = 'RUI') WHERE CodUsr = 'ANA'");
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Recusado);
    EXPECT_FALSE(c.Ok);
}

TEST_P(Login, AnUnreadableLevelIsRefusedButTheMarginsAreRead) {
    // RUI's stored level can't be read in ANA's row, although it is good in its own. The margins
    // get four distinct contents so that a mix-up between sides would show.
    cn.execute("UPDATE Users SET NivelUsr = (SELECT u.NivelUsr FROM Users u WHERE u.CodUsr = 'RUI'), "
               "MarginLeft = 100, MarginTop = 200, MarginRight = 300.5, MarginBottom = NULL WHERE CodUsr = 'ANA'");
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Recusado);
    // The facts are filled before the level is checked, so a refused login still leaves a name and
    // margins here. Callers must go by the result or by Ok, not by whether the user facts hold
    // something.
    const cls2004UserFact& u = UserFact();
    EXPECT_EQ(u.nome, "Ana Silva");
    EXPECT_EQ(u.LeftMargin, 100.0f);
    EXPECT_EQ(u.TopMargin, 200.0f);
    EXPECT_EQ(u.RightMargin, 300.5f);
    // A NULL margin reads as 0; the 566 of the repair applies only when the column itself is
    // missing.
    EXPECT_EQ(u.BottomMargin, 0.0f);
}

TEST_P(Login, ADatabaseThatCannotBeReadIsToldAsSuchNotAsAWrongUser) {
    // Each case breaks the company database its own way; the typed code may or may not exist.
    struct Caso {
        const char* nome;
        // Runs inside the loop, just before its case, and not when the table of cases is built.
        // The order of the cases therefore matters: the unknown code needs the table its
        // predecessor has altered, and the dropped table has to come last.
        std::function<QString()> prepara;  // answers the company connection string
        const char* codigo;
    };
    const QString ficheiroTexto = db->folder() + QStringLiteral("/notas.db");
    const std::vector<Caso> casos = {
        {"connection that does not open",
         [&] { return isPg() ? db->siblingConnectString(QStringLiteral("nao_existe"))
                             : QStringLiteral("DRIVER=SQLite3;DATABASE=") + db->folder() + QStringLiteral("/nao-existe.db"); },
         "ana"},
        {"file that is not a database",
         [&] {
             if (isPg()) {
                 // The server's counterpart: a database that is no company's.
                 db->createSibling(QStringLiteral("outra_vazia"));
                 return db->siblingConnectString(QStringLiteral("outra_vazia"));
             }
             QFile f(ficheiroTexto);
             f.open(QIODevice::WriteOnly);
             // A SQLite file begins with a fixed header, so 4096 letters z can't be taken for a
             // database. The file object closes when the lambda returns, which puts the bytes on
             // disk before the login opens the path.
             f.write(QByteArray(4096, 'z'));
             return QStringLiteral("DRIVER=SQLite3;DATABASE=") + ficheiroTexto;
         },
         "ana"},
        {"Users without CtrlUsr, known code",
         [&] {
             apagaColunas({QStringLiteral("CtrlUsr")});
             return db->connectString();
         },
         "ana"},
        // The same table as the case above.
        {"Users without CtrlUsr, unknown code", [&] { return db->connectString(); }, "ninguem"},
        {"no table Users",
         [&] {
             cn.execute(QStringLiteral("DROP TABLE Users"));
             return db->connectString();
         },
         "ana"},
    };
    QTemporaryDir home;
    // The earlier value is kept because the variable belongs to the whole process and later tests
    // would otherwise inherit a deleted folder.
    const QByteArray homeAntes = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", home.path().toUtf8());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The log is removed before each case, so a line found afterwards can only come from this
        // one.
        QFile::remove(home.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
        rec.entries.clear();
        Globais::LigacaoEmpresa = caso.prepara();
        ControloAcesso c;
        c.Abrir();
        // The unknown code must give this result too. With CtrlUsr missing, "no such user" would
        // hide that the table itself can't be used.
        EXPECT_EQ(c.Entrar(QString::fromLatin1(caso.codigo), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")),
                  R::BaseIlegivel);
        EXPECT_FALSE(c.Ok);
        // An unreadable database costs the user no attempt and shows no box here; the result code
        // is what tells the caller.
        EXPECT_EQ(c.Tentativas, 0);
        EXPECT_TRUE(rec.texts("msgbox").isEmpty());
        // The reason is kept for support in the error log.
        QFile log(home.filePath(QStringLiteral("LOG_ERROS_KV.txt")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("LER A BASE DE DADOS DA EMPRESA"));
    }
    if (homeAntes.isNull()) qunsetenv("VELMORA_HOME");
    else qputenv("VELMORA_HOME", homeAntes);
}

TEST_P(Login, OpeningReadsTheCompanyAndSetsTheMainWindowAndDialect) {
    // The company row is changed before Abrir, because that is the call that copies it into
    // Empresa and passes the currency on to the window.
    cn.execute("UPDATE Empresa SET DesignacaoEmpresa = 'Quendar Lda', ContribuinteEmpresa = '500 100 200', "
               "MoedaBaseEmpresa = 2");
    JanelaFalsa janela;
    shell::setJanelaPrincipal(&janela);
    // The installation's code stands when it names the connection's kind of engine (3 stays 3;
    // any code but 2 and 3 is the file engine's).
    platform::saveSetting(QStringLiteral("MotorBaseDados"), isPg() ? 3 : 7);
    {
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(c.Empresa.DesignacaoEmpresa, "Quendar Lda");
        EXPECT_EQ(c.Empresa.ContribuinteEmpresa, "500 100 200");
        EXPECT_EQ(c.Empresa.MoedaBaseEmpresa, 2);
        EXPECT_EQ(janela.titulo, Globais::NomeAplicacao());
        // Base currency 2 turns the euro display on; the second half of the test sets it to 1 and
        // expects it off.
        EXPECT_TRUE(janela.euro);
        // Two numbers are in play. The installation's code comes back as stored, 3 or 7, while
        // SQLEngine gives the dialect, 2 for the server and 1 for the file engine.
        EXPECT_EQ(cls2004MotorSQL::MotorDaInstalacao(c.Ligacao()), isPg() ? 3 : 7);
        EXPECT_EQ(MotorSQL(c.Ligacao()).SQLEngine, isPg() ? 2 : 1);
        EXPECT_EQ(c.Tentativas, 0);
        EXPECT_FALSE(c.Ok);
    }
    platform::removeSetting(QStringLiteral("MotorBaseDados"));
    cn.execute("UPDATE Empresa SET MoedaBaseEmpresa = 1");
    ControloAcesso c;
    c.Abrir();
    // The flag was still true from the first opening, so false here proves that Abrir sends the
    // value each time and not only when the euro is on.
    EXPECT_FALSE(janela.euro);
    EXPECT_EQ(c.Entrar(QStringLiteral("rui"), QStringLiteral("OUTRA"), QStringLiteral("05-03-2010")), R::Admitido);
    EXPECT_TRUE(UserFact().Supervisor);
}

// The login repairs the table itself: it adds the column, fills it for the existing users, and
// carries on with the rights it has just granted.
TEST_P(Login, AMissingRightsColumnIsAddedWithRightsForEveryUser) {
    apagaColunas({QStringLiteral("Permissoes")});
    const QString direitos(350, QLatin1Char('1'));
    {
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
        EXPECT_EQ(UserFact().Propriedades, direitos);
        // The repair works in a transaction of its own, which has to be closed by the time the
        // login returns.
        EXPECT_FALSE(c.Ligacao().inTransaction());
    }
    // Both rows count although only ANA has logged in, since the grant covers the table and not
    // just the user at the door.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Users WHERE Permissoes = ?", {direitos}).toInt(), 2);

    // The next login finds the column and changes nothing.
    cn.execute("UPDATE Users SET Permissoes = '0101' WHERE CodUsr = 'RUI'");
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("rui"), QStringLiteral("outra"), QStringLiteral("05-03-2010")), R::Admitido);
    // RUI's short rights text survives. A login that granted again would have put 350 ones in its
    // place.
    EXPECT_EQ(UserFact().Propriedades, "0101");
    EXPECT_EQ(cn.scalar("SELECT Permissoes FROM Users WHERE CodUsr = 'ANA'").toString(), direitos);
}

// Adding the column and filling it must stand or fall together. A column left behind empty would
// look repaired to the next login, which changes nothing once it finds the column, and the users
// would stay without rights.
TEST_P(Login, AFailedGrantLeavesTheTableWithoutTheRightsColumn) {
    apagaColunas({QStringLiteral("Permissoes")});
    // The trigger lets ALTER TABLE through and fails the UPDATE that follows, so the failure lands
    // between the two halves of the repair.
    if (isPg()) {
        cn.execute("CREATE FUNCTION recusa_update() RETURNS trigger LANGUAGE plpgsql AS "
                   "'BEGIN RAISE EXCEPTION ''recusado''; END'");
        cn.execute("CREATE TRIGGER recusa BEFORE UPDATE ON Users FOR EACH ROW EXECUTE FUNCTION recusa_update()");
    } else {
        // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction
        // open, so the added column goes away only if the login rolls back.
        cn.execute("CREATE TRIGGER recusa BEFORE UPDATE ON Users BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    }
    ControloAcesso c;
    c.Abrir();
    // A failed repair is a general failure, not a refusal: no attempt is counted and no message is
    // shown.
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::FalhaGeral);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Tentativas, 0);
    EXPECT_FALSE(c.Ligacao().inTransaction());
    EXPECT_FALSE(colunasUsers().contains("permissoes"));
    EXPECT_EQ(rec.entries.size(), 0);
}

// The login that adds the columns works with 566 on each side, but that figure isn't what later
// logins read: the second one finds the columns present and gets 0.
TEST_P(Login, MissingMarginColumnsAreAddedWith566ThenReadAsZero) {
    apagaColunas({QStringLiteral("MarginLeft"), QStringLiteral("MarginTop"), QStringLiteral("MarginRight"),
                  QStringLiteral("MarginBottom")});
    {
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
        const cls2004UserFact& u = UserFact();
        EXPECT_EQ(u.LeftMargin, 566.0f);
        EXPECT_EQ(u.TopMargin, 566.0f);
        EXPECT_EQ(u.RightMargin, 566.0f);
        EXPECT_EQ(u.BottomMargin, 566.0f);
    }
    for (const char* m : {"marginleft", "margintop", "marginright", "marginbottom"}) EXPECT_TRUE(colunasUsers().contains(m)) << m;
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
    EXPECT_EQ(UserFact().LeftMargin, 0.0f);
    EXPECT_EQ(UserFact().BottomMargin, 0.0f);
}

TEST_P(Login, AFailingMarginRepairIsAGeneralFailureThatLeavesNoTransaction) {
    // Users is a view over a table without the margins: the columns cannot be added to it.
    cn.execute("ALTER TABLE Users RENAME TO UsersBase");
    // The view keeps Permissoes, so the rights need no repair and the failure comes from the
    // margins. It also holds the columns that the user check reads, which lets the login get as
    // far as the repair.
    cn.execute("CREATE VIEW Users AS SELECT CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr, Permissoes FROM UsersBase");
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::FalhaGeral);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Tentativas, 0);
    EXPECT_FALSE(c.Ligacao().inTransaction());
    EXPECT_EQ(rec.entries.size(), 0);
    // The connection still works.
    EXPECT_EQ(c.Ligacao().scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
}

TEST_P(Login, EachMissingMarginIsAddedOnItsOwn) {
    // An older table with the rights and the left margin but not the other three.
    apagaColunas({QStringLiteral("MarginTop"), QStringLiteral("MarginRight"), QStringLiteral("MarginBottom")});
    {
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
        // Top and left both show 566 but from different sources: the left one was stored in the
        // table, the top one comes from the repair. The second login below tells them apart, with
        // 566 for the left and 0 for the top.
        EXPECT_EQ(UserFact().TopMargin, 566.0f);
        EXPECT_EQ(UserFact().LeftMargin, 566.0f);
        EXPECT_FALSE(c.Ligacao().inTransaction());
    }
    for (const char* m : {"marginleft", "margintop", "marginright", "marginbottom"}) EXPECT_TRUE(colunasUsers().contains(m)) << m;
    // The left margin the table held is kept.
    EXPECT_EQ(cn.scalar("SELECT MarginLeft FROM Users WHERE CodUsr = 'ANA'").toString().toDouble(), 566.0);
    ControloAcesso c;
    c.Abrir();
    EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
    EXPECT_EQ(UserFact().LeftMargin, 566.0f);
    EXPECT_EQ(UserFact().TopMargin, 0.0f);
    EXPECT_EQ(rec.entries.size(), 0);
}

// The setting only counts when it fits the kind of engine the driver reports. Code 5 on the server
// is answered with 2, and code 2 on the file engine with 1.
TEST_P(Login, TheInstallationsEngineCodeNeverOverridesTheDriver) {
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    // Codes that name the other kind of engine; no other test uses them, so nothing was logged yet.
    platform::saveSetting(QStringLiteral("MotorBaseDados"), isPg() ? 5 : 2);
    // Two logins meet the same mismatch, so that the count of log entries below can show it is
    // reported once and not at every login.
    for (int i = 0; i < 2; ++i) {
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(cls2004MotorSQL::MotorDaInstalacao(c.Ligacao()), isPg() ? 2 : 1);
        EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
    }
    platform::removeSetting(QStringLiteral("MotorBaseDados"));
    QFile log(home.filePath("LOG_ERROS_KV.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(log.readAll());
    qunsetenv("VELMORA_HOME");
    EXPECT_EQ(texto.count("MotorBaseDados"), 1) << texto.toStdString();
    // The log names the code that was set aside, in brackets.
    EXPECT_TRUE(texto.contains(isPg() ? "(5)" : "(2)"));
}

// Two programs logging in at once to an older table: the second finds the column the first
// added while it waited, and goes on as if it had added it.
TEST_P(Login, TwoLoginsRepairingTheSameTableBothGetIn) {
    if (!isPg()) GTEST_SKIP() << "the interleaving relies on the server's table locks";
    apagaColunas({QStringLiteral("Permissoes")});
    // The first program holds the table (as its own repair does) after the second has read the row.
    platform::Connection primeiro;
    primeiro.open(db->connectString());
    primeiro.begin();
    // On PostgreSQL the read takes a shared lock that lasts until the commit. The second program
    // can still read the table, but its ALTER TABLE needs an exclusive lock and has to wait.
    primeiro.select("SELECT * FROM Users");

    // Starts as a refusal, so a thread that ends without setting it can't pass for an admission.
    ControloAcesso::Resultado resultado = R::Recusado;
    QString propriedades;
    std::thread segundo([&] {
        ControloAcesso c;
        c.Abrir();
        resultado = c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010"));
        // The rights are copied inside the thread and read only after join, so the two threads
        // never touch the copy at the same time.
        propriedades = UserFact().Propriedades;
    });
    // Wait until the second program's ALTER TABLE waits for the first's lock.
    EXPECT_TRUE(testsupport::esperaBloqueio(cn));
    // The definition comes from the schema, so the column the second program runs into is the one
    // the program's own table description gives.
    primeiro.execute(QStringLiteral("ALTER TABLE Users ADD ") +
                     schema::columnSql(schema::column("Users", "Permissoes"), MotorSQL(primeiro)));
    primeiro.execute("UPDATE Users SET Permissoes = ?", {QString(350, QLatin1Char('1'))});
    // The commit frees the lock. The waiting ALTER TABLE now meets a column that exists already,
    // and the login must accept that and read the rights stored here.
    primeiro.commit();
    segundo.join();
    EXPECT_EQ(resultado, R::Admitido);
    EXPECT_EQ(propriedades, QString(350, QLatin1Char('1')));
    EXPECT_EQ(rec.entries.size(), 0);
}

// Days and months past their end roll over. 31-02-2012 is two days beyond 29 February and becomes
// 2 March; month 13 of 2010 becomes January 2011. A mask with no digits can't be read and raises a
// failure.
TEST(LoginData, TheWorkingDateFromTheDateBox) {
    EXPECT_EQ(ControloAcesso::DataDoTexto(QStringLiteral("05-03-2010")), QDate(2010, 3, 5));
    EXPECT_EQ(ControloAcesso::DataDoTexto(QStringLiteral("31-02-2012")), QDate(2012, 3, 2));
    EXPECT_EQ(ControloAcesso::DataDoTexto(QStringLiteral("01-13-2010")), QDate(2011, 1, 1));
    EXPECT_THROW(ControloAcesso::DataDoTexto(QStringLiteral("  -  -    ")), platform::Failure);
}

TEST(LoginData, AWrongWorkingDateIsRefusedAndCompleted) {
    // Rejected parts are replaced from today's date, so the expected texts are built from it, with
    // day and month padded to two digits as in the date box.
    const QDate hoje = QDate::currentDate();
    const QString dia = QStringLiteral("%1").arg(hoje.day(), 2, 10, QLatin1Char('0'));
    const QString mes = QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'));
    const QString ano = QString::number(hoje.year());
    const struct {
        // The typed text, whether it is accepted, and the text afterwards. Years 1900 and 2099 are
        // still accepted, 1899 and 2100 are not. Only the wrong parts change: 31-02-9999 keeps its
        // month and takes today's day and year.
        QString texto;
        bool valida;
        QString depois;
    } casos[] = {
        {"05-03-2010", true, "05-03-2010"},
        {"29-02-2012", true, "29-02-2012"},
        {"01-01-1900", true, "01-01-1900"},
        {"31-12-2099", true, "31-12-2099"},
        {"31-02-2026", false, dia + "-02-2026"},
        // Every part wrong: day and month as ValidaData puts them, the year a working year.
        {"99-99-9999", false, dia + "-" + mes + "-" + ano},
        {"05-03-2100", false, "05-03-" + ano},
        {"05-03-1899", false, "05-03-" + ano},
        {"31-02-9999", false, dia + "-02-" + ano},
    };
    for (const auto& c : casos) {
        // The check rewrites its argument, so it gets a copy and the original stays for the
        // failure message.
        QString t = c.texto;
        EXPECT_EQ(ControloAcesso::ValidaDataTrabalho(t), c.valida) << c.texto.toStdString();
        EXPECT_EQ(t, c.depois) << c.texto.toStdString();
    }
}

TEST_P(Login, ACodeNoStoredUserHoldsIsAnUnknownUser) {
    // Texts a statement's text cannot carry on every engine (a NUL, half of a UTF-16 pair, a
    // character beyond the 16-bit plane), an apostrophe, and SQL of their own: each is only a code
    // looked up.
    const QString casos[] = {
        QStringLiteral("ANA") + QChar(0) + QStringLiteral("X"),
        QStringLiteral("ANA") + QChar(0xD800),
        QStringLiteral("ANA\U0001F600"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("ANA' OR '1'='1"),
        QStringLiteral("O'NEIL"),
    };
    // The password is ANA's own. If a code were cut at the NUL, or lost its odd character on the
    // way to the database, it would become ANA and be admitted. A fresh login for each code keeps
    // the counter away from its limit.
    for (const QString& codigo : casos) {
        SCOPED_TRACE(codigo.toStdString());
        rec.entries.clear();
        ControloAcesso c;
        c.Abrir();
        EXPECT_EQ(c.Entrar(codigo, QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Recusado);
        EXPECT_EQ(rec.texts("msgbox"), QStringList{kInvalido});
        // The lookup simply finds no row; no database error is left in the text.
        EXPECT_EQ(c.TextoErro, QString());
        // The same login goes on to admit a known user.
        EXPECT_EQ(c.Entrar(QStringLiteral("ana"), QStringLiteral("Segredo1"), QStringLiteral("05-03-2010")), R::Admitido);
    }
}
