// The view manager dialog on PostgreSQL, offscreen: new views, rewriting and deleting the
// owner's view, system views refused, fixed names, owners and names with apostrophes, failing
// statements, and the older variant's differences.
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "common/VistasGrelha.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"
#include "views/forms/DataComboVistas.h"
#include "views/forms/frm2004Layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::gravaVista;
using testsupport::textoVista;
using views::DataComboVistas;
using views::frm2004Layout;

// The first test also writes 500 inside the SQL of its row count, so a change here has to be made
// there too.
constexpr int Janela = 500;

// The combo and the grid belong to the fixture and outlive each dialog, so a test can read in them
// what a dialog left behind after it closed.
class GestaoVistas : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // Built here rather than as a plain member because it needs the connect string of db,
        // which is read once the base SetUp has run.
        ligacao = std::make_unique<testsupport::Repor<QString>>(Globais::LigacaoEmpresa, db->connectString());
        // One column gives the grid a layout of its own to store; the first test changes this
        // width later to get a different layout text.
        grelha.Columns().Add("Numero", "Número").Width = 1234;
    }
    // Lists the window's views in the combo as the window does (its own and the system's).
    void listaVistas(const QString& dono = "ANA") {
        // The view object lasts only for this call; the rows it listed stay in the combo. The
        // result of OpenLayoutForm is not checked, so a test that depends on the list has to check
        // the combo itself.
        views::cls2004ViewGrelha v;
        v.setIdForm(Janela);
        v.LocalUser = dono;
        v.Combo = &combo;
        v.AdoCn = &cn;
        v.OpenLayoutForm();
    }
    // Opens the dialog as the window does and presses a button.
    void prepara(frm2004Layout& d) {
        // Window, combo and grid are set before show, and a fixed name has to be set before this
        // call. The caller clicks the button itself afterwards.
        d.setmyIdForm(Janela);
        d.myObj = &combo;
        d.myGrelha = &grelha;
        d.show();
        // Handles the events that show left waiting, so the tests read the buttons and the name
        // box in their opened state.
        QApplication::processEvents();
    }
    QStringList nomes() const {
        QStringList r;
        for (int i = 0; i < combo.count(); ++i) r << combo.itemText(i);
        return r;
    }

    std::unique_ptr<testsupport::Repor<QString>> ligacao;
    // A dialog opened without a LocalUser takes this code as the owner, which is why most rows in
    // these tests are written for ANA.
    testsupport::Repor<QString> utilizador{UserFact().CODIGO, QStringLiteral("ANA")};
    testsupport::RecordingPresenter presenter;
    views::ModeloGrelha grelha;
    DataComboVistas combo;
};
VELMORA_PG_TEST(GestaoVistas);

TEST_P(GestaoVistas, TheFirstViewOfAWindowThenItsUpdateAndDeletion) {
    frm2004Layout d;
    prepara(d);
    EXPECT_EQ(d.windowTitle(), " Gestão de Vistas");
    EXPECT_EQ(d.lblTitulo->text(), "Gestão de Vistas da Grelha");
    // Button 0 rewrites the view shown in the combo, 1 deletes it and 2 inserts a new one. With an
    // empty combo there is nothing to rewrite or delete, so only 2 is enabled.
    EXPECT_FALSE(d.botao[0]->isEnabled());
    EXPECT_FALSE(d.botao[1]->isEnabled());
    EXPECT_TRUE(d.botao[2]->isEnabled());
    EXPECT_EQ(d.LocalUser, "ANA");
    d.txtVista->setText("Minha vista");
    d.botao[2]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.LocalUser, "");  // cleared on unload
    // The id is looked up by name because the later steps need it, and the assertion below ends
    // the test if no row was inserted.
    const int id = conta("SELECT IdLayout FROM Layout WHERE DescLayout = 'Minha vista'");
    ASSERT_GT(id, 0);
    EXPECT_EQ(nomes(), QStringList{"Minha vista"});
    EXPECT_EQ(combo.BoundText(), QString::number(id));
    EXPECT_TRUE(combo.Enabled());
    EXPECT_EQ(textoVista(cn, id), grelha.LayoutString());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout WHERE IdForm = 500 AND UsoLayout = 0 AND CodUsr = 'ANA'"), 1);

    // A second view, then the first one rewritten with the grid's new layout.
    const int sistema = gravaVista(cn, {Janela, 0, "QNKV", "Sistema", "layout-sistema"});
    const int segunda = gravaVista(cn, {Janela, 0, "ANA", "Segunda", "layout-segunda"});
    listaVistas();
    combo.setBoundText(QString::number(id));
    // Without a new width, the comparison after the update would pass even if the button wrote
    // nothing.
    grelha.Columns().Item("Numero")->Width = 4321;
    {
        // The inner block destroys this dialog before the next one opens on the same combo.
        frm2004Layout a;
        prepara(a);
        EXPECT_TRUE(a.botao[0]->isEnabled());
        EXPECT_EQ(a.txtVista->text(), "Minha vista");
        a.botao[0]->click();
    }
    EXPECT_EQ(textoVista(cn, id), grelha.LayoutString());
    EXPECT_EQ(combo.BoundText(), QString::number(id));
    EXPECT_EQ(nomes(), QStringList({"Minha vista", "Segunda"}));  // the owner's own views only

    // Deleted: the combo shows the first remaining view.
    combo.setBoundText(QString::number(id));
    {
        frm2004Layout e;
        prepara(e);
        e.botao[1]->click();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout WHERE IdLayout = ?", {id}), 0);
    EXPECT_EQ(nomes(), QStringList{"Segunda"});
    EXPECT_EQ(combo.BoundText(), QString::number(segunda));
    // The combo no longer lists the system's view, so its row is checked in the table.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout WHERE IdLayout = ?", {sistema}), 1);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(GestaoVistas, SystemViewsAreNeitherUpdatedNorDeleted) {
    const int sistema = gravaVista(cn, {Janela, 0, "QNKV", "Sistema", "layout-sistema"});
    gravaVista(cn, {Janela, 0, "ANA", "Minha", "layout-minha"});
    struct Caso {
        int botao;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{0, "Não Pode Actualizar! Vista do Sistema."}, Caso{1, "Não Pode Eliminar! Vista do Sistema."}}) {
        SCOPED_TRACE(c.mensagem);
        // Emptied on each pass, so that the count of one message and entries[0] concern this
        // button alone.
        presenter.entries.clear();
        listaVistas();
        combo.setBoundText(QString::number(sistema));
        frm2004Layout d;
        prepara(d);
        d.botao[c.botao]->click();
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(presenter.count("msgbox"), 1);
        EXPECT_EQ(presenter.entries[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(presenter.entries[0].caption, "Controlo de Vistas");
        // Only the information flag is compared; the mode may carry other bits.
        EXPECT_EQ(presenter.entries[0].mode & shell::vbInformation, shell::vbInformation);
        // One check serves both buttons: the row must still exist and must still hold its first
        // text.
        EXPECT_EQ(textoVista(cn, sistema), "layout-sistema");
        EXPECT_EQ(nomes(), QStringList({"Sistema", "Minha"}));  // the combo as it was
    }
}

TEST_P(GestaoVistas, AFixedName) {
    struct Caso {
        bool comVista;
        bool novaActiva;
    };
    // Without a stored view the fixed name can only be inserted; with one it can only be
    // rewritten. Either way one row of that name remains.
    for (const Caso& c : {Caso{false, true}, Caso{true, false}}) {
        SCOPED_TRACE(c.comVista);
        cn.execute("DELETE FROM Layout");
        // The first pass leaves its new view bound in the combo. Clearing the rows alone is not
        // enough, since the combo keeps a bound value that no row has.
        combo.setRowSource({});
        combo.setBoundText("");
        if (c.comVista) {
            gravaVista(cn, {Janela, 0, "ANA", "Clientes", "antes"});
            listaVistas();
        }
        frm2004Layout d;
        d.bFixa = true;
        d.NomeVista = "Clientes";
        prepara(d);
        EXPECT_EQ(d.txtVista->text(), "Clientes");
        EXPECT_FALSE(d.txtVista->isEnabled());
        EXPECT_TRUE(d.txtVista->isReadOnly());
        EXPECT_EQ(d.botao[2]->isEnabled(), c.novaActiva);
        EXPECT_EQ(d.botao[0]->isEnabled(), c.comVista);
        d.botao[c.comVista ? 0 : 2]->click();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout WHERE DescLayout = 'Clientes'"), 1);
        EXPECT_EQ(textoVista(cn, combo.BoundText().toInt()), grelha.LayoutString());
    }
}

TEST_P(GestaoVistas, OwnersNamesAndUsage) {
    frm2004Layout d;
    d.setUso(3);
    // Setting the window number puts the usage back to 0, so the 3 given just before is lost. A
    // caller that wants another usage has to set it after this.
    d.setmyIdForm(Janela);  // after Uso: usage 0
    d.LocalUser = "O'NEIL";
    d.myObj = &combo;
    d.myGrelha = &grelha;
    d.show();
    QApplication::processEvents();
    d.txtVista->setText("a'b; DROP TABLE x");
    d.botao[2]->click();
    const auto r = cn.selectOne("SELECT UsoLayout, CodUsr, DescLayout FROM Layout");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(0).toInt(), 0);
    // The owner's apostrophe is stored as "´", while the name below keeps its own and comes back
    // exactly as typed, semicolon included.
    EXPECT_EQ(r->text("CodUsr"), "O´NEIL");
    EXPECT_EQ(r->text("DescLayout"), "a'b; DROP TABLE x");
    EXPECT_EQ(nomes(), QStringList{"a'b; DROP TABLE x"});
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_P(GestaoVistas, AFailingStatementShowsTheErrorAndLeavesTheCombo) {
    gravaVista(cn, {Janela, 0, "ANA", "Minha", "layout-minha"});
    listaVistas();
    for (const int b : {0, 1, 2}) {
        SCOPED_TRACE(b);
        presenter.entries.clear();
        frm2004Layout d;
        prepara(d);
        // Renamed only after the dialog has opened, so the failure comes from the button's
        // statement. The name is put back before the checks, because a failed ASSERT leaves the
        // test at once.
        cn.execute("ALTER TABLE Layout RENAME TO Layout_Fora");
        d.botao[b]->click();
        cn.execute("ALTER TABLE Layout_Fora RENAME TO Layout");
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(presenter.count("erro"), 1);
        EXPECT_EQ(presenter.entries[0].mode, 0);
        // Only the table's name is looked for, in any case, since the rest of the wording is the
        // server's.
        EXPECT_TRUE(presenter.entries[0].description.contains("layout", Qt::CaseInsensitive)) << qPrintable(presenter.entries[0].description);
        EXPECT_EQ(nomes(), QStringList{"Minha"});
        EXPECT_TRUE(combo.Enabled());
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Layout"), 1);
}

TEST_P(GestaoVistas, ActivationMakesTheGeneralHelpCurrent) {
    testsupport::Repor<QString> geral(Globais::AjudaGeral, "/ajuda/KVGeralHelp.chm");
    testsupport::Repor<QString> actual(Globais::AjudaActual, "/ajuda/outra.chm");
    views::frmLayout antigo;
    QEvent activa(QEvent::WindowActivate);
    // sendEvent delivers the event directly, so neither dialog has to be shown. The older dialog
    // goes first because it must leave the current help as it is, which could not be seen once the
    // other had changed it.
    QApplication::sendEvent(&antigo, &activa);
    EXPECT_EQ(Globais::AjudaActual, "/ajuda/outra.chm");
    frm2004Layout d;
    QApplication::sendEvent(&d, &activa);
    EXPECT_EQ(Globais::AjudaActual, "/ajuda/KVGeralHelp.chm");
}

// The older dialog: its captions, a 16-bit window number, no usage written, the system's views
// listed again, and a failed insert told in a message.
TEST_P(GestaoVistas, TheOlderDialog) {
    // 70000 less 65536 is 4464, so this view belongs to the window number the dialog ends up with.
    const int sistema = gravaVista(cn, {4464, 0, "QNKV", "Sistema", "layout-sistema"});
    views::frmLayout d;
    d.setmyIdForm(static_cast<short>(70000));  // kept in 16 bits: 4464
    d.myObj = &combo;
    d.myGrelha = &grelha;
    d.show();
    QApplication::processEvents();
    struct Caso {
        const char* o;
        QString esperado;
        QString obtido;
    };
    // The texts are read while the array is built, before the click below closes the dialog.
    const Caso casos[] = {
        {"título", "Vistas", d.windowTitle()},
        {"faixa", "Vista na Grelha", d.lblTitulo->text()},
        {"rótulo", "", d.findChild<QLabel*>("lblNome") ? "há" : ""},
        {"número da janela", "4464", QString::number(d.myIdForm())},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado) << c.o;
    d.txtVista->setText("Antiga");
    d.botao[2]->click();
    const auto r = cn.selectOne("SELECT IdForm, UsoLayout FROM Layout WHERE DescLayout = 'Antiga'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(0).toInt(), 4464);
    EXPECT_TRUE(r->value(1).isNull());
    // Unlike the newer dialog, which lists the owner's views alone after a change, this one keeps
    // the system's view in the list.
    EXPECT_EQ(nomes(), QStringList({"Sistema", "Antiga"}));
    EXPECT_NE(combo.BoundText(), QString::number(sistema));

    // A failed insert: the error, then "Vista não inserida."; the combo stays.
    views::frmLayout f;
    f.setmyIdForm(1);
    f.myObj = &combo;
    f.myGrelha = &grelha;
    f.show();
    QApplication::processEvents();
    cn.execute("ALTER TABLE Layout RENAME TO Layout_Fora");
    f.botao[2]->click();
    cn.execute("ALTER TABLE Layout_Fora RENAME TO Layout");
    // The presenter is not cleared in this test, so these counts also show that the successful
    // insert above gave no message.
    EXPECT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.texts("msgbox"), QStringList{"Vista não inserida."});
    EXPECT_EQ(nomes(), QStringList({"Sistema", "Antiga"}));
}

}  // namespace
