// The program's start on a real company database, SQLite and PostgreSQL: the real connection
// file, connection test, main window and failure window; the login is answered by the test.
#include "common/TestDb.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/frm2004Erro.h"
#include "shell/forms/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class Servicos : public ServicosArranque {
public:
    bool terminou = false;
    void TerminaPrograma() override { terminou = true; }
};

class Login : public DialogoLogin {
public:
    Login() { setDialogoLogin(this); }
    ~Login() override { setDialogoLogin(nullptr); }
    QWidget* dono = nullptr;
    bool MostraLogin(QWidget* d) override {
        dono = d;
        shell::janelaPrincipal()->MudaTitulo(Globais::NomeAplicacao());
        return true;
    }
};

class ArranqueReal : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        qputenv("VELMORA_HOME", home.path().toUtf8());
        Principal::Reinicia();
        Principal::Instala(&janelas, &servicos);
    }
    void TearDown() override {
        Principal::Instala(nullptr, nullptr);
        DbTest::TearDown();
    }
    void instalacao(const QString& ligacao) {
        QFile f(platform::inProgramFolder(QStringLiteral("InstKV.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((ligacao + QStringLiteral("\r\n")).toUtf8());
    }
    QTemporaryDir home;
    JanelasArranque janelas;
    Servicos servicos;
    Login login;
};

}  // namespace

VELMORA_DB_TEST(ArranqueReal);

TEST_P(ArranqueReal, FromInstallationFileToMainWindow) {
    instalacao(db->connectString());
    Principal::Main();
    EXPECT_FALSE(servicos.terminou);
    ASSERT_NE(janelas.JanelaPrincipal(), nullptr);
    EXPECT_TRUE(janelas.JanelaPrincipal()->isVisible());
    EXPECT_EQ(login.dono, janelas.JanelaPrincipal());
    EXPECT_EQ(Globais::LigacaoEmpresa, db->connectString());
    EXPECT_EQ(janelas.JanelaPrincipal()->windowTitle(), Globais::NomeAplicacao());
}

TEST_P(ArranqueReal, UnreachableDatabaseShowsFailureWindowWithoutPasswordAndEnds) {
    const QString ligacao = db->siblingConnectString(QStringLiteral("inexistente")) + QStringLiteral(";PWD=segredo");
    instalacao(ligacao);
    QString mostrado;
    QTimer fecha;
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
