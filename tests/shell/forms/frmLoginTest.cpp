// The login window driven as an operator would, on both engines, with users written by the
// set-up command.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "common/UtilizadoresTeste.h"
#include "config/ConfigBase.h"
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/frmLogin.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Expected after each of the first two refused logins; the third shows another text.
const QString kInvalido = QStringLiteral("Utilizador inválido!");
}

// Gives each test a company database with one known user, ANA with password Segredo1, and nobody
// logged in. The form is built without arguments, so what it needs is put into the shared globals
// and the database before a test creates it.
class LoginForm : public testsupport::DbTest {
protected:
    // The base set-up has to run first: db and cn are used right after it.
    void SetUp() override {
        DbTest::SetUp();
        Globais::LigacaoEmpresa = db->connectString();
        Globais::IdInstalacao = QStringLiteral("KV-0042");
        // Settings outlive a single test, so a leftover value is removed before the form can read
        // it.
        platform::removeSetting(QStringLiteral("MotorBaseDados"));
        // The user object is shared by the whole process; without this, a user admitted by one
        // test would still be there in the next.
        UserFact().LogOff();
        // The opening test looks for this name on the form and for both values in Config().
        cn.execute("UPDATE Empresa SET DesignacaoEmpresa = 'Quendar Lda', MoedaBaseEmpresa = 2");
        testsupport::adicionaUtilizador(db->connectString(), QStringLiteral("ANA"), QStringLiteral("Ana Silva"),
                                        QStringLiteral("011"), QStringLiteral("Segredo1"));
    }
    // Shows the window active, so that the focus moves as on a desktop.
    void mostra(frmLogin& f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QApplication::processEvents();
    }
    // Sends Return straight to w, whether or not it has the focus, and lets the resulting focus
    // change finish. Tests therefore check the focus separately to prove the path.
    static void enter(QWidget* w) {
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Collects the message boxes, so a test can compare their texts, or require that there were
    // none, without anyone answering them.
    testsupport::RecordingPresenter rec;
};
VELMORA_DB_TEST(LoginForm);

// The texts are checked before the window is shown, so they must be in place once the constructor
// returns. Visibility and focus can only be checked after showing, since a child of a hidden
// window is never visible.
TEST_P(LoginForm, OpensInTheInputStateWithTheSessionsTexts) {
    frmLogin f;
    EXPECT_EQ(f.windowTitle(), "CONTROLO DE ACESSO");
    EXPECT_EQ(f.lblNomePrograma->text(), Globais::TituloAplicacao());
    EXPECT_EQ(f.lbNomeCliente->text(), "Quendar Lda");
    EXPECT_EQ(Config().DesignacaoEmpresa, "Quendar Lda");
    EXPECT_EQ(Config().MoedaBaseEmpresa, 2);
    EXPECT_EQ(f.lbNumSerie->text(), "KV-0042");
    EXPECT_EQ(f.txtData->text(), QDate::currentDate().toString("dd-MM-yyyy"));
    EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
    f.txtPassword->setText(QStringLiteral("Segredo1"));
    // Eight characters give eight asterisks: the box masks with '*' and not with the style's own
    // password character.
    EXPECT_EQ(f.txtPassword->displayText(), "********");
    f.txtPassword->clear();
    EXPECT_EQ(f.cmdOK->text(), "&Entrar");
    EXPECT_EQ(f.cmdCancel->text(), "&Abandonar");
    mostra(f);
    EXPECT_FALSE(f.lbMensErro->isVisible());
    EXPECT_TRUE(f.cmdOK->isVisible());
    EXPECT_TRUE(f.cmdOK->isEnabled());
    EXPECT_TRUE(f.txtData->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.txtUsername);
    EXPECT_FALSE(f.Ok());
}

// Spaces around the name and the case of both name and password do not matter: "  ana " with
// "sEGREDO1" admits ANA, stored with Segredo1.
TEST_P(LoginForm, EnterMovesOnAndAValidUserIsAdmittedWithTheTypedDate) {
    frmLogin f;
    mostra(f);
    QTest::keyClicks(f.txtUsername, QStringLiteral("  ana "));
    enter(f.txtUsername);
    EXPECT_EQ(QApplication::focusWidget(), f.txtPassword);
    // The name is normalised only for the check; the box keeps what was typed.
    EXPECT_EQ(f.txtUsername->text(), "  ana ");
    QTest::keyClicks(f.txtPassword, QStringLiteral("sEGREDO1"));
    enter(f.txtPassword);
    ASSERT_EQ(QApplication::focusWidget(), f.txtData);
    EXPECT_EQ(f.txtPassword->text(), "sEGREDO1");
    // The caret is at the start and typing overwrites the date shown.
    QTest::keyClicks(f.txtData, QStringLiteral("05032010"));
    // The eight digits replace the old ones and step over the dashes, so 05032010 reads as
    // 05-03-2010, day first.
    EXPECT_EQ(f.txtData->text(), "05-03-2010");
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Ok());
    EXPECT_EQ(Globais::DataTrabalho, QDate(2010, 3, 5));
    EXPECT_EQ(Globais::AnoTrabalho, 2010);
    EXPECT_EQ(UserFact().CODIGO, "ANA");
    EXPECT_TRUE(rec.entries.isEmpty());
}

// Four Enters lead from the user name through password, date and picker to the button, and the
// fifth presses it. The steps use ASSERT because each following key is sent to a named control and
// would prove nothing if the focus were elsewhere.
TEST_P(LoginForm, EnterWalksPastTheDateAndItsPickerAndPressesEntrar) {
    frmLogin f;
    mostra(f);
    QTest::keyClicks(f.txtUsername, QStringLiteral("ana"));
    enter(f.txtUsername);
    QTest::keyClicks(f.txtPassword, QStringLiteral("Segredo1"));
    enter(f.txtPassword);
    ASSERT_EQ(QApplication::focusWidget(), f.txtData);
    enter(f.txtData);
    ASSERT_EQ(QApplication::focusWidget(), f.DTPicker1);
    // The picker keeps Tab for its day, month and year; Enter leaves it all the same.
    enter(f.DTPicker1);
    ASSERT_EQ(QApplication::focusWidget(), f.cmdOK);
    enter(f.cmdOK);
    EXPECT_TRUE(f.Ok());
    EXPECT_EQ(UserFact().CODIGO, "ANA");
}

TEST_P(LoginForm, TheThirdFailureClosesTheWindow) {
    frmLogin f;
    mostra(f);
    // The second one is the right password with extra text behind it, so matching only its
    // beginning is not enough.
    const char* senhas[] = {"errada", "Segredo1 x", "nada"};
    for (int i = 0; i < 3; ++i) {
        f.txtUsername->setText(QStringLiteral("ana"));
        f.txtPassword->setText(QString::fromLatin1(senhas[i]));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        // The first two failures keep the window open and return the focus to the user name; the
        // third one closes it.
        if (i < 2) {
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), f.txtUsername);
        }
    }
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Ok());
    // The last failure shows only the message about the attempts, without the invalid-user text
    // before it.
    EXPECT_EQ(rec.texts("msgbox"), QStringList({kInvalido, kInvalido, QStringLiteral("Esgotou o número de tentativas.")}));
}

TEST_P(LoginForm, AnInvalidDateKeepsTheFocusAndShowsTodaysValueInTheWrongPart) {
    frmLogin f;
    mostra(f);
    f.txtData->setFocus();
    QApplication::processEvents();
    f.txtData->setText(QStringLiteral("31-13-2010"));
    // Leaving the box is what triggers the date check, which then brings the focus back.
    QTest::keyClick(f.txtData, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.txtData);
    // Only the impossible month is replaced, padded to two digits: in July the box reads
    // 31-07-2010. Day and year stay as typed.
    EXPECT_EQ(f.txtData->text(), QStringLiteral("31-%1-2010").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')));

    // "&Entrar" clicked from a wrong date only corrects it; the next click goes on.
    f.txtUsername->setText(QStringLiteral("ana"));
    f.txtPassword->setText(QStringLiteral("Segredo1"));
    f.txtData->setText(QStringLiteral("32-01-2010"));
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Ok());
    // A click stopped by the date does not count as a login attempt.
    EXPECT_EQ(f.Controlo().Tentativas, 0);
    EXPECT_EQ(QApplication::focusWidget(), f.txtData);
    // January has 31 days, so today's day always makes a valid date with it and the second click
    // can succeed on any day of the month.
    const QString corrigida = QStringLiteral("%1-01-2010").arg(QDate::currentDate().day(), 2, 10, QLatin1Char('0'));
    EXPECT_EQ(f.txtData->text(), corrigida);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(f.Ok());
    EXPECT_EQ(Globais::DataTrabalho, ControloAcesso::DataDoTexto(corrigida));
}

// Unlike the test before, the date is already right again when the button is clicked, so a single
// click must be enough: the earlier correction may not hold it back.
TEST_P(LoginForm, ADateRetypedAfterACorrectionEntersByTheButtonsKey) {
    frmLogin f;
    mostra(f);
    f.txtUsername->setText(QStringLiteral("ana"));
    f.txtPassword->setText(QStringLiteral("Segredo1"));
    f.txtData->setFocus();
    QApplication::processEvents();
    f.txtData->setText(QStringLiteral("31-13-2010"));
    QTest::keyClick(f.txtData, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.txtData);
    // The operator types the date again and presses "&Entrar"'s Alt+E without leaving the box.
    f.txtData->setCursorPosition(0);
    QTest::keyClicks(f.txtData, QStringLiteral("05032010"));
    ASSERT_EQ(f.txtData->text(), "05-03-2010");
    // What the button's key does: a click that leaves the focus where it is.
    f.cmdOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(f.Ok());
    EXPECT_EQ(Globais::DataTrabalho, QDate(2010, 3, 5));
}

TEST_P(LoginForm, ThePickerTakesAndGivesBackTheBoxsDate) {
    frmLogin f;
    mostra(f);
    f.txtData->setText(QStringLiteral("05-03-2010"));
    // Giving the picker the focus is what makes it take over the date in the box.
    f.DTPicker1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.DTPicker1->date(), QDate(2010, 3, 5));
    // The calendar speaks Portuguese.
    QToolButton* mes = f.DTPicker1->calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    // The month button is found by the object name Qt gives it inside the calendar; the check
    // guards the use of the pointer below.
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->text(), QString::fromUtf8("março"));
    // Stands for choosing a day without opening the calendar's popup. The date goes back to the
    // box, and so does the focus.
    emit f.DTPicker1->calendarWidget()->clicked(QDate(2011, 4, 6));
    QApplication::processEvents();
    EXPECT_EQ(f.txtData->text(), "06-04-2011");
    EXPECT_EQ(QApplication::focusWidget(), f.txtData);
}

TEST_P(LoginForm, AGeneralFailureLeavesOnlyAbandonar) {
    // Users is a view without the margins: the margin repair cannot add them.
    cn.execute("ALTER TABLE Users RENAME TO UsersBase");
    // The view takes over the name Users, so the columns it lists can still be read while the
    // table's structure can no longer be altered under that name.
    cn.execute("CREATE VIEW Users AS SELECT CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr, Permissoes FROM UsersBase");
    frmLogin f;
    mostra(f);
    f.txtUsername->setText(QStringLiteral("ana"));
    f.txtPassword->setText(QStringLiteral("Segredo1"));
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.lbMensErro->isVisible());
    EXPECT_EQ(f.lbMensErro->text(), "FALHA GERAL NO ACESSO À TABELA DE UTILIZADORES");
    // The casts give the list one common pointer type, as a braced list of different widget
    // classes would not compile.
    for (QWidget* w : {static_cast<QWidget*>(f.cmdOK), static_cast<QWidget*>(f.txtUsername),
                       static_cast<QWidget*>(f.txtPassword), static_cast<QWidget*>(f.txtData),
                       static_cast<QWidget*>(f.DTPicker1), static_cast<QWidget*>(f.lblLabels[0])})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f.cmdCancel);
    EXPECT_FALSE(f.Ok());
    // A failure of the table is not the operator's mistake: no attempt is counted, no transaction
    // stays open, and the message goes to the form's label instead of a box.
    EXPECT_EQ(f.Controlo().Tentativas, 0);
    EXPECT_FALSE(f.Controlo().Ligacao().inTransaction());
    EXPECT_TRUE(rec.entries.isEmpty());
    // The one control left must still close the window, without admitting anyone.
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Ok());
}

TEST_P(LoginForm, ACompanyDatabaseThatCannotBeReadSaysSoAndLeavesOnlyAbandonar) {
    QTemporaryDir home;  // the error log's folder
    // Kept so that the end of the test can put the variable back for the tests that follow.
    const QByteArray antes = qgetenv("VELMORA_HOME");
    // Has to be set before the login fails, so that the error log is written to the temporary
    // folder.
    qputenv("VELMORA_HOME", home.path().toUtf8());
    // Here a column of the login table itself is missing, which gives a different message from the
    // failed margin repair.
    cn.execute("ALTER TABLE Users DROP COLUMN CtrlUsr");
    {
        // The inner block destroys the form before the variable is restored.
        frmLogin f;
        mostra(f);
        f.txtUsername->setText(QStringLiteral("ana"));
        f.txtPassword->setText(QStringLiteral("Segredo1"));
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(f.lbMensErro->isVisible());
        EXPECT_EQ(f.lbMensErro->text(), QString::fromUtf8("NÃO FOI POSSÍVEL LER A BASE DE DADOS DA EMPRESA"));
        EXPECT_FALSE(f.cmdOK->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.cmdCancel);
        EXPECT_TRUE(rec.texts("msgbox").isEmpty());  // never "Utilizador inválido!"
        EXPECT_EQ(f.Controlo().Tentativas, 0);
        EXPECT_FALSE(f.Ok());
    }
    // Checked while home still exists, since QTemporaryDir deletes its folder when it goes out of
    // scope.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("LOG_ERROS_KV.txt"))));
    // A null value means the variable was not set at all, so it is removed rather than left behind
    // as an empty one.
    if (antes.isNull()) qunsetenv("VELMORA_HOME");
    else qputenv("VELMORA_HOME", antes);
}

// The name and password typed are valid, which shows that leaving this way does not check them.
TEST_P(LoginForm, AbandonarLeavesWithoutAUser) {
    frmLogin f;
    mostra(f);
    f.txtUsername->setText(QStringLiteral("ana"));
    f.txtPassword->setText(QStringLiteral("Segredo1"));
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Ok());
    EXPECT_TRUE(UserFact().CODIGO.isEmpty());
}

TEST_P(LoginForm, TheStartUpLoopGetsTheModalWindowsOkFlag) {
    for (const bool admite : {true, false}) {
        // MostraLogin blocks while its window is open, so the operator's part is queued beforehand
        // and runs inside the modal window's event loop.
        QTimer::singleShot(0, [admite] {
            // The test holds no pointer to the window that MostraLogin opens and reaches it as the
            // active modal one.
            auto* f = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            f->txtUsername->setText(QStringLiteral("ana"));
            f->txtPassword->setText(QStringLiteral("Segredo1"));
            QTest::mouseClick(admite ? f->cmdOK : f->cmdCancel, Qt::LeftButton);
        });
        DialogoLoginReal login;
        // Runs once for each way out: true after a valid login, false after Abandonar, though the
        // same credentials were filled in.
        EXPECT_EQ(login.MostraLogin(nullptr), admite);
    }
}
