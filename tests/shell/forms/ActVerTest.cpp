// The data-version window: the index on the documents and the installation's data version.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/forms/frmActVer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {
// Ends in the installation's id, the same INST7 that SetUp puts in Globais::IdInstalacao; change
// one and the other has to follow, or the tests look at a setting the window does not write.
const QString chave = QStringLiteral("SEDEVERSAOINST7");
}

// Each test starts with a company database that lacks the index and with no saved version. The
// window is given no arguments, so Globais tells it which connection and installation to work on,
// and SetUp has to fill both in before corre is called.
class ActVer : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // An older company database: its documents' table without the index the window adds.
        cn.execute(QStringLiteral("DROP INDEX ChkPrimOldDocumento"));
        Globais::LigacaoEmpresa = db->connectString();
        Globais::IdInstalacao = QStringLiteral("INST7");
        // Cleared here and again in TearDown, so that a value from another test cannot pass for
        // one saved by the window.
        platform::removeSetting(chave);
    }
    void TearDown() override {
        platform::removeSetting(chave);
        DbTest::TearDown();
    }
    // Asks the engine's own catalogue, so the count does not depend on what the window reports.
    // PostgreSQL folds unquoted names to lower case, hence the lower-case names in its query;
    // SQLite keeps them as they were written.
    int indices() {
        return cn.scalar(isPg() ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'documento' AND indexname = 'chkprimolddocumento'")
                                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Documento' AND name = 'ChkPrimOldDocumento'"))
            .toInt();
    }
    // Opens the window, presses OK and answers whether it closed.
    static bool corre() {
        frmActVer w;
        w.show();
        // A window that does not appear also answers false, so true means it was shown and then
        // closed by the click.
        if (!QTest::qWaitForWindowExposed(&w)) return false;
        QTest::mouseClick(w.OKButton, Qt::LeftButton);
        return !w.isVisible();
    }
};
VELMORA_DB_TEST(ActVer);

TEST_P(ActVer, CriaOIndiceEGuardaAVersao) {
    RecordingPresenter p;
    {
        frmActVer w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Actualizar Versão"));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("TEM DE ACTUALIZAR VERSÃO"));
        EXPECT_EQ(w.OKButton->text(), QStringLiteral("OK"));
    }
    EXPECT_TRUE(corre());
    EXPECT_TRUE(p.entries.isEmpty());
    EXPECT_EQ(indices(), 1);
    EXPECT_EQ(platform::getSetting(chave).toString(), QStringLiteral("2.2.3"));
}

TEST_P(ActVer, SegundaVezFalhaENaoGrava) {
    RecordingPresenter p;
    // This run leaves the index in place, so the next one cannot create it and takes the failure
    // path.
    ASSERT_TRUE(corre());
    // Changed by hand after the first run: the failing run must not write it again.
    platform::saveSetting(chave, QStringLiteral("manual"));

    EXPECT_TRUE(corre());
    ASSERT_EQ(p.count(QStringLiteral("erro")), 1);
    EXPECT_EQ(p.entries[0].text, QStringLiteral("Falha ao actualizar Versão"));
    // Mode 0 is the error window without the button that ends the program.
    EXPECT_EQ(p.entries[0].mode, 0);
    EXPECT_EQ(indices(), 1);
    EXPECT_EQ(platform::getSetting(chave).toString(), QStringLiteral("manual"));
}

TEST_P(ActVer, SemLigacaoOOKMostraAFalha) {
    RecordingPresenter p;
    // Only the window's connection is pointed at a missing database. The fixture's cn still
    // reaches the real one, so the count of 0 below shows that nothing was created there.
    Globais::LigacaoEmpresa = db->siblingConnectString(QStringLiteral("naoexiste"));
    EXPECT_TRUE(corre());
    ASSERT_EQ(p.count(QStringLiteral("erro")), 1);
    EXPECT_EQ(p.entries[0].text, QStringLiteral("Falha ao actualizar Versão"));
    EXPECT_NE(p.entries[0].number, 0);
    EXPECT_EQ(indices(), 0);
    EXPECT_FALSE(platform::hasSetting(chave));
}
