// The about box, driven as a user would.
#include "common/RecordingPresenter.h"
#include "shell/Globais.h"
#include "shell/forms/frmAbout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// Checks the about window's texts, the ways of closing it, its modal run and its answer when
// system information can't be had. Most tests build the window directly and work on its public
// widgets, while one goes through the static mostrar, which holds control until the window closes
// and so needs a timer queued beforehand to press OK. Globais is shared state here: the window
// takes its title from it and changes the current help path in it.
TEST(frmAbout, MostraTituloEVersao) {
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Acerca de ..."));
    EXPECT_EQ(box.lblTitle->text(), Globais::TituloPrograma + QStringLiteral(" v2010.1.3"));
    EXPECT_EQ(box.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.cmdOK->isDefault());
}

TEST(frmAbout, FechaComEnterEscEOK) {
    const std::function<void(frmAbout&)> accoes[] = {
        [](frmAbout& b) { QTest::keyClick(&b, Qt::Key_Return); },
        [](frmAbout& b) { QTest::keyClick(&b, Qt::Key_Escape); },
        [](frmAbout& b) { QTest::mouseClick(b.cmdOK, Qt::LeftButton); },
    };
    int i = 0;
    // A new window for each way of closing, as the one before is already hidden. The trace number
    // tells which one failed: 0 is Return, 1 is Escape, 2 is a click on OK.
    for (const auto& accao : accoes) {
        SCOPED_TRACE(i++);
        frmAbout box;
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        accao(box);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(frmAbout, TornaActualAAjudaDoPrograma) {
    // The two paths start out different, so the equality at the end can only come from opening and
    // activating the window.
    Globais::AjudaPrograma = QStringLiteral("/ajuda/programa.chm");
    Globais::AjudaActual = QStringLiteral("/ajuda/geral.chm");
    frmAbout box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(Globais::AjudaActual, Globais::AjudaPrograma);
}

TEST(frmAbout, MostrarAbreModalEFechaNoOK) {
    bool viuModal = false;
    // Queued before mostrar is called, since that call does not return while the window is open;
    // the shot fires inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        viuModal = box != nullptr;
        if (box) box->cmdOK->click();
    });
    QWidget principal;
    frmAbout::mostrar(&principal);
    EXPECT_TRUE(viuModal);
}

TEST(frmAbout, SemInformacaoDoSistema) {
    testsupport::RecordingPresenter p;
    frmAbout box;
    box.StartSysInfo();
    ASSERT_EQ(p.count(QStringLiteral("msgbox")), 1);
    EXPECT_EQ(p.entries[0].text, QStringLiteral("System Information Is Unavailable At This Time"));
    EXPECT_EQ(p.entries[0].mode, shell::vbOKOnly);

    // Starts with text in it, to show that a failed read empties the variable instead of leaving
    // the old value.
    QString valor = QStringLiteral("anterior");
    EXPECT_FALSE(frmAbout::GetKeyValue(0, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), valor));
    EXPECT_TRUE(valor.isEmpty());
}
