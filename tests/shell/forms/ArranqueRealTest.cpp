// The program's start on a real company database, SQLite and PostgreSQL: the real connection
// file, connection test, login, configuration load, main window and failure window.
#include "common/ServidorMudo.h"
#include "common/TestDb.h"
#include "common/UtilizadoresTeste.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/Frm2004Entrada.h"
#include "shell/forms/frm2004Erro.h"
#include "shell/forms/frmLogin.h"
#include "shell/forms/frmLogo.h"
#include "shell/forms/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Notes the request to end the program instead of carrying it out, so the test process goes on and
// can check that it was made.
class Servicos : public ServicosArranque {
public:
    bool terminou = false;
    void TerminaPrograma() override { terminou = true; }
};

// Runs Principal::Main with the real windows and the real login on the database under test; ending
// the program is the part replaced. Principal and setDialogoLogin are given the addresses of
// fixture members, so TearDown has to withdraw them before those members are destroyed.
class ArranqueReal : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Makes a temporary directory the program folder, where instalacao then writes the
        // connection file through inProgramFolder.
        qputenv("VELMORA_HOME", home.path().toUtf8());
        Principal::Reinicia();
        Principal::Instala(&janelas, &servicos);
        setDialogoLogin(&login);
        platform::removeSetting(QStringLiteral("MotorBaseDados"));
        // UserFact() hands out one object shared by the whole process; a user from an earlier test
        // must not still be logged on when Main starts.
        UserFact().LogOff();
    }
    void TearDown() override {
        Principal::Instala(nullptr, nullptr);
        setDialogoLogin(nullptr);
        DbTest::TearDown();
    }
    // Writes the connection string as the single line of InstKV.txt, ended by CRLF. Has to be
    // called before Principal::Main, which reads it; the file is closed when f goes out of scope,
    // so the text is on disk by the time this returns.
    void instalacao(const QString& ligacao) {
        QFile f(platform::inProgramFolder(QStringLiteral("InstKV.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((ligacao + QStringLiteral("\r\n")).toUtf8());
    }
    QTemporaryDir home;
    JanelasArranque janelas;
    Servicos servicos;
    DialogoLoginReal login;
};

}  // namespace

VELMORA_DB_TEST(ArranqueReal);

TEST_P(ArranqueReal, FromInstallationFileThroughLoginToMainWindow) {
    // A company name known to the test, so that the label checked at the end can be seen to come
    // from the database.
    cn.execute(QStringLiteral("UPDATE Empresa SET DesignacaoEmpresa = 'Quendar Lda'"));
    testsupport::adicionaUtilizador(db->connectString(), QStringLiteral("ADM"), QStringLiteral("Administrador"),
                                    QStringLiteral("111"), QStringLiteral("Chave9"));
    instalacao(db->connectString());
    // The operator types code and password into the login over the main window.
    QWidget* dono = nullptr;
    // Queued before Main, which does not return until the login has been answered; the shot fires
    // in the login's event loop. A failed ASSERT in here leaves the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        dono = f->parentWidget();
        // Typed in lower case while the user is stored as ADM, so the login also has to accept the
        // code whatever its case.
        f->txtUsername->setText(QStringLiteral("adm"));
        f->txtPassword->setText(QStringLiteral("Chave9"));
        f->cmdOK->click();
    });
    Principal::Main();
    EXPECT_FALSE(servicos.terminou);
    frmMain* w = janelas.JanelaPrincipal();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The parent was noted while the login was open, so this shows that the main window was there
    // before the operator logged in.
    EXPECT_EQ(dono, w);
    EXPECT_EQ(Globais::LigacaoEmpresa, db->connectString());
    EXPECT_EQ(w->windowTitle(), Globais::NomeAplicacao());
    EXPECT_EQ(w->Logo()->lblUser->text(), "ADM - Administrador");
    EXPECT_EQ(w->Logo()->lblEmpresa->text(), "Quendar Lda");
    EXPECT_TRUE(w->mnuCfgFiles->isVisible());  // a supervisor
    EXPECT_EQ(Globais::TempoLigacao, 240);
}

TEST_P(ArranqueReal, UnreachableDatabaseShowsFailureWindowWithoutPasswordAndEnds) {
    // A password is added to the connection string for the masking to work on: the window has to
    // show PWD=***** at the end and segredo nowhere.
    const QString ligacao = db->siblingConnectString(QStringLiteral("inexistente")) + QStringLiteral(";PWD=segredo");
    instalacao(ligacao);
    QString mostrado;
    QTimer fecha;
    // Repeats every 20 ms, because the window comes up only after the connection attempt has
    // failed, at a moment the test cannot know. Ticks that find no failure window do nothing.
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<frm2004Erro*>(QApplication::activeModalWidget())) {
            mostrado = d->lblOBDC->text();
            d->cmdOK->click();
        }
    });
    fecha.start(20);
    Principal::Main();
    EXPECT_TRUE(servicos.terminou);
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("DSN(ODBC)="))) << mostrado.toStdString();
    EXPECT_FALSE(mostrado.contains(QStringLiteral("segredo")));
    EXPECT_TRUE(mostrado.endsWith(QStringLiteral("PWD=*****")));
}

namespace {

// The start-up against a server that takes connections and never answers, "Connection" at 2.
class ArranqueCongelado : public ::testing::Test {
protected:
    // Seconds, saved as the "Connection" setting. The tests allow three times that until the
    // failure window: 3 * 2 * 1000 = 6000 ms.
    static constexpr int kTempo = 2;
    void SetUp() override {
        // Without a listening port the attempt could be refused at once, and the time-out would
        // not be put to the test.
        ASSERT_GT(mudo.porta(), 0);
        qputenv("VELMORA_HOME", home.path().toUtf8());
        platform::saveSetting(QStringLiteral("Connection"), QString::number(kTempo));
        Principal::Reinicia();
        Principal::Instala(&janelas, &servicos);
        setDialogoLogin(&login);
        // A static member, which outlives each picker, so it is put back to 0 before every test.
        Frm2004Entrada::myIndice = 0;
    }
    void TearDown() override {
        Principal::Instala(nullptr, nullptr);
        setDialogoLogin(nullptr);
        platform::removeSetting(QStringLiteral("Connection"));
        // Both are globals that outlive the fixture; zeroed so that the short time-out does not
        // reach later tests.
        Globais::TempoLigacao = Globais::TempoComando = 0;
    }
    // Writes the text exactly as given into the program folder, so the callers add the CRLF
    // themselves.
    void ficheiro(const QString& nome, const QString& texto) {
        QFile f(platform::inProgramFolder(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    testsupport::ServidorMudo mudo;
    QTemporaryDir home;
    JanelasArranque janelas;
    Servicos servicos;
    DialogoLoginReal login;
};

}  // namespace

TEST_F(ArranqueCongelado, StartUpEndsWithTheFailureWindowWithinTheTimeOut) {
    ficheiro(QStringLiteral("InstKV.txt"), mudo.ligacao() + QStringLiteral("\r\n"));
    QElapsedTimer t;
    // Stays at -1 until the failure window is seen, which lets the check after Main tell a window
    // that did not come from one that came within the first millisecond.
    qint64 aos = -1;
    QString mostrado;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<frm2004Erro*>(QApplication::activeModalWidget())) {
            // Keeps the time of the first sighting; later ticks must not overwrite it with a
            // longer one.
            if (aos < 0) aos = t.elapsed();
            mostrado = d->lblOBDC->text();
            d->cmdOK->click();
        }
    });
    vigia.start(20);
    t.start();
    Principal::Main();
    EXPECT_TRUE(servicos.terminou);
    ASSERT_GE(aos, 0) << "no failure window";
    EXPECT_LT(aos, 3 * kTempo * 1000);
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("DSN(ODBC)="))) << mostrado.toStdString();
}

TEST_F(ArranqueCongelado, AChoiceInThePickerEndsWithTheFailureWindowWithinTheTimeOutAndThePickerAgain) {
    // With GrupoKV.txt in place of InstKV.txt the start goes through the picker. The BD line holds
    // the entry's name, Congelada, and then the connection to the mute server.
    ficheiro(QStringLiteral("GrupoKV.txt"), QStringLiteral("AP=Grupo\r\nBD=Congelada=") + mudo.ligacao() + QStringLiteral("\r\n"));
    QElapsedTimer t;
    qint64 aos = -1;
    int escolhas = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<frm2004Erro*>(w)) {
            if (aos < 0) aos = t.elapsed();
            d->cmdOK->click();
        } else if (auto* e = qobject_cast<Frm2004Entrada*>(w)) {
            if (e->List1->count() == 0) return;  // not filled yet
            // The first filled picker gets OK, and the clock starts there so that the time spent
            // opening it is not counted. The second, which comes after the failure, is cancelled
            // to let Main end, so escolhas finishes at 2.
            if (escolhas++ == 0) {
                t.start();
                e->OKButton->click();
            } else {
                e->CancelButton->click();
            }
        }
    });
    vigia.start(20);
    Principal::Main();
    EXPECT_TRUE(servicos.terminou);
    EXPECT_EQ(escolhas, 2);  // back to the picker after the failure
    ASSERT_GE(aos, 0) << "no failure window";
    EXPECT_LT(aos, 3 * kTempo * 1000);
}
