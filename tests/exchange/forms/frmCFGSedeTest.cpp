// The exchange settings dialog driven as a supervisor would: what it shows, saves and refuses.
#include "RespondeDialogo.h"
#include "common/FicheiroPosto.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "exchange/DefinicoesTroca.h"
#include "exchange/forms/FabricaJanelasTroca.h"
#include "exchange/forms/frmCFGSede.h"
#include "exchange/forms/frmDadosImp.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/Principal.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/CaixaNumerica.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using testsupport::escreve;

namespace {

// Reads the raw bytes with no text translation, so a test can tell "\r\n" from "\n". A file that
// cannot be opened gives a marker text instead of empty bytes, so a missing file never passes for
// an empty one.
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

// Gives each test its own temporary folder as program home and settings file, so a test starts
// with no stored setting and no list file. The session is a supervisor's at installation "A1", and
// the messages the dialog raises are read back from `mensagens` by kind.
class CfgSede : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        casa.emplace("VELMORA_HOME", dir.path().toUtf8());
        definicoes.emplace("VELMORA_SETTINGS", dir.filePath("settings.ini").toUtf8());
        // The installation's code ends the names of its settings: with "A1" the import path is
        // stored under SEDEIMPORTA1 and the export path under SEDEEXPORTA1.
        Globais::IdInstalacao = QStringLiteral("A1");
        // Has to come after the settings variable is set, because it reads "Connection" from
        // there. With nothing stored, both time-outs become 240, the value later tests expect to
        // find untouched.
        arranque();
        UserFact().Supervisor = true;
    }
    // The globals outlive the fixture, so they are put back here for whatever suite runs next in
    // the same process. The time-outs need no reset for this suite, since SetUp reads them again.
    void TearDown() override {
        casa.reset();
        definicoes.reset();
        Globais::IdInstalacao.clear();
        UserFact().Supervisor = false;
    }
    // The session's time-outs as the start-up reads them.
    static void arranque() {
        // The default is given as text so that it goes through the same conversion as a stored
        // value.
        const int t = Principal::TempoDaLigacao(platform::getSetting(QStringLiteral("Connection"), QStringLiteral("240")).toString());
        Globais::TempoLigacao = t;
        Globais::TempoComando = t;
    }
    QString emCasa(const QString& nome) const { return dir.filePath(nome); }
    // The mark for a missing file is the box's base colour, yellow, so the tests read it from the
    // palette.
    static QColor fundo(QLineEdit* e) { return e->palette().color(QPalette::Base); }

    // Declared before the two environment holders, so it is destroyed after them even when
    // TearDown does not run.
    QTemporaryDir dir;
    std::optional<testsupport::ReporAmbiente> casa, definicoes;
    testsupport::RecordingPresenter mensagens;
};

// Neither default file exists in the new folder, hence both boxes are yellow. A list that cannot
// be read shows a fixed text rather than an empty box.
TEST_F(CfgSede, WithoutSettingsShowsDefaultsAndMarksMissingFiles) {
    frmCFGSede f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurar ligações de Importação"));
    EXPECT_EQ(f.TxtImp->text(), emCasa("DadosPosto.mdb"));
    EXPECT_EQ(f.txtExp->text(), emCasa("DadosSede.mdb"));
    EXPECT_FALSE(f.chkOp0->isChecked());
    EXPECT_FALSE(f.chkOp1->isChecked());
    EXPECT_EQ(f.TimeConn->text(), QStringLiteral("240"));
    EXPECT_EQ(fundo(f.TxtImp), QColor(Qt::yellow));
    EXPECT_EQ(fundo(f.txtExp), QColor(Qt::yellow));
    EXPECT_EQ(f.ImportTxt->toPlainText(), DefinicoesTroca::ListaIlegivel);
    EXPECT_EQ(f.ExportTxt->toPlainText(), DefinicoesTroca::ListaIlegivel);
    // Ties each box to its object name and caption. The numbering is easy to mix up: box 0 is
    // stored in SEDEZIP and belongs to the export, box 1 is stored in SEDEIMP and belongs to the
    // import.
    EXPECT_EQ(f.findChild<QCheckBox*>("chkOp(0)")->text(), QStringLiteral("Ficheiro ZIP automático"));
    EXPECT_EQ(f.findChild<QCheckBox*>("chkOp(1)")->text(), QStringLiteral("Pesquisa Ficheiros ZIP"));
}

TEST_F(CfgSede, LoadsStoredSettingsListsAndColours) {
    // One byte is no database, so the colour depends on the file being there and not on its
    // content.
    escreve(emCasa("posto.mdb"), "x");
    platform::saveSetting("SEDEIMPORTA1", emCasa("posto.mdb"));
    platform::saveSetting("SEDEEXPORTA1", emCasa("falta.mdb"));
    platform::saveSetting("SEDEIMPA1", "1");
    platform::saveSetting("SEDEZIPA1", "0");
    escreve(emCasa("ImportSede.txt"), "DOC=FA\r\nDOC=NC\r\n");
    escreve(emCasa("ExportSede.txt"), "DOC=GT");
    frmCFGSede f;
    EXPECT_EQ(f.TxtImp->text(), emCasa("posto.mdb"));
    EXPECT_TRUE(f.chkOp1->isChecked());
    EXPECT_FALSE(f.chkOp0->isChecked());
    EXPECT_EQ(fundo(f.TxtImp), QApplication::palette(f.TxtImp).color(QPalette::Base));
    EXPECT_EQ(fundo(f.txtExp), QColor(Qt::yellow));
    // The final CRLF of the file adds no empty third line, and the export list is read in full
    // although its only line has no terminator.
    EXPECT_EQ(f.ImportTxt->toPlainText(), QStringLiteral("DOC=FA\nDOC=NC"));
    EXPECT_EQ(f.ExportTxt->toPlainText(), QStringLiteral("DOC=GT"));

    // Typing a path does not recolour the box.
    f.TxtImp->setText(emCasa("falta.mdb"));
    // The two boxes now hold each other's kind of path, the missing one in import and the existing
    // one in export, so a recolouring on typing would show in both.
    f.txtExp->setText(emCasa("posto.mdb"));
    EXPECT_NE(fundo(f.TxtImp), QColor(Qt::yellow));
    EXPECT_EQ(fundo(f.txtExp), QColor(Qt::yellow));
}

// A tie goes to the even neighbour: 90.5 gives 90 and 91.5 gives 92. Comma and point both work as
// decimal separator, and an empty, zero or negative entry is raised to 60.
TEST_F(CfgSede, WaitTimeIsRoundedHalfToEvenAndNeverBelowSixty) {
    struct Caso { const char* escrito; int gravado; };
    const Caso casos[] = {{"30", 60}, {"0", 60}, {"-5", 60}, {"", 60}, {"60", 60}, {"90.5", 90},
                          {"91.5", 92}, {"91,5", 92}, {"300", 300}};
    for (const Caso& c : casos) {
        // Back to 240 for each case, so that the value left by the case before cannot satisfy the
        // checks on the globals.
        Globais::TempoLigacao = Globais::TempoComando = 240;
        frmCFGSede f;
        f.TimeConn->setText(QString::fromLatin1(c.escrito));
        f.OKButton->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(platform::getSetting("Connection").toString(), QString::number(c.gravado)) << c.escrito;
        EXPECT_EQ(Globais::TempoLigacao, c.gravado) << c.escrito;
        EXPECT_EQ(Globais::TempoComando, c.gravado) << c.escrito;
        // Reads the saved text back as a new session would, so the stored value and the one
        // applied at once must agree.
        arranque();
        EXPECT_EQ(Globais::TempoLigacao, c.gravado) << "next start-up, " << c.escrito;
    }
}

// Rounding comes before the range check: "86400,4" becomes 86400 and is taken, while 86401 is
// refused. The last value does not fit a 32-bit integer and must be refused too, not wrapped into
// the range.
TEST_F(CfgSede, AWaitTimeTheDatabaseCannotTakeIsRefusedNamingTheRange) {
    struct Caso { const char* escrito; bool aceite; };
    // PostgreSQL's statement time-out ends at 2147483 seconds; the program's largest is a day.
    const Caso casos[] = {{"86400", true}, {"86400,4", true}, {"86401", false}, {"2147484", false}, {"99999999999", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        // An accepted case leaves its settings behind. Without these removals the hasSetting
        // checks of the refused cases would find them.
        platform::removeSetting("Connection");
        platform::removeSetting("SEDEIMPORTA1");
        Globais::TempoLigacao = Globais::TempoComando = 240;
        mensagens.entries.clear();
        frmCFGSede f;
        // A valid change beside the wait time: when the time is refused this path must not be
        // saved either, so the check has to precede the first write.
        f.TxtImp->setText("/dados/posto.mdb");
        f.TimeConn->setText(QString::fromLatin1(c.escrito));
        f.OKButton->click();
        if (c.aceite) {
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(platform::getSetting("Connection").toString(), QStringLiteral("86400"));
            EXPECT_EQ(mensagens.count("info"), 0);
            continue;
        }
        // Nothing is saved and the dialog stays open, saying which value and which range.
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_FALSE(platform::hasSetting("Connection"));
        EXPECT_FALSE(platform::hasSetting("SEDEIMPORTA1"));
        EXPECT_EQ(Globais::TempoLigacao, 240);
        ASSERT_EQ(mensagens.count("info"), 1);
        const QString texto = mensagens.texts("info").first();
        // The message repeats the value as it was typed, not as converted, and names the setting
        // as well as the limits.
        EXPECT_TRUE(texto.contains(QLatin1String(c.escrito)) && texto.contains(QStringLiteral("de 60 a 86400 segundos")) &&
                    texto.contains(QStringLiteral("Connection")))
            << texto.toStdString();
    }
}

TEST_F(CfgSede, SavesPathsTrimmedOptionsAndListsWithCrLf) {
    frmCFGSede f;
    // Outer spaces go, but the extension keeps its capitals, and a path that does not exist is
    // saved all the same.
    f.TxtImp->setText("  /dados/posto.ZIP  ");
    f.txtExp->setText(" /dados/sede.MDB");
    f.chkOp0->setChecked(true);
    f.chkOp1->setChecked(true);
    // The trailing newline must not become an empty line in the file, and the export list, typed
    // without one, still gets its CRLF: each saved line ends in exactly one.
    f.ImportTxt->setPlainText("DOC=FA\nDOC=NC\n");
    f.ExportTxt->setPlainText("DOC=GT");
    f.OKButton->click();
    EXPECT_EQ(platform::getSetting("SEDEIMPORTA1").toString(), QStringLiteral("/dados/posto.ZIP"));
    EXPECT_EQ(platform::getSetting("SEDEEXPORTA1").toString(), QStringLiteral("/dados/sede.MDB"));
    EXPECT_EQ(platform::getSetting("SEDEZIPA1").toString(), QStringLiteral("1"));
    EXPECT_EQ(platform::getSetting("SEDEIMPA1").toString(), QStringLiteral("1"));
    EXPECT_EQ(conteudo(emCasa("ImportSede.txt")), QByteArray("DOC=FA\r\nDOC=NC\r\n"));
    EXPECT_EQ(conteudo(emCasa("ExportSede.txt")), QByteArray("DOC=GT\r\n"));

    // Saved again with both boxes clear: "0".
    frmCFGSede g;
    EXPECT_EQ(g.TxtImp->text(), QStringLiteral("/dados/posto.ZIP"));
    EXPECT_EQ(g.ImportTxt->toPlainText(), QStringLiteral("DOC=FA\nDOC=NC"));
    g.chkOp0->setChecked(false);
    g.chkOp1->setChecked(false);
    g.OKButton->click();
    EXPECT_EQ(platform::getSetting("SEDEZIPA1").toString(), QStringLiteral("0"));
    EXPECT_EQ(platform::getSetting("SEDEIMPA1").toString(), QStringLiteral("0"));
}

TEST_F(CfgSede, UnreadableListIsSavedAsItsSingleLine) {
    escreve(emCasa("ImportSede.txt"), "DOC=FA\r\n");
    ASSERT_TRUE(QFile::remove(emCasa("ImportSede.txt")));
    frmCFGSede f;
    EXPECT_EQ(f.ImportTxt->toPlainText(), QStringLiteral("DOC=???"));
    f.OKButton->click();
    EXPECT_EQ(conteudo(emCasa("ImportSede.txt")), QByteArray("DOC=???\r\n"));
    QStringList linhas;
    ASSERT_TRUE(platform::readLines(emCasa("ImportSede.txt"), linhas));
    EXPECT_EQ(linhas, QStringList{"DOC=???"});
}

TEST_F(CfgSede, CancelAndCloseBoxSaveNothing) {
    escreve(emCasa("ImportSede.txt"), "DOC=FA\r\n");
    // The first pass leaves by the cancel button, the second by closing the window.
    for (int fecho = 0; fecho < 2; ++fecho) {
        frmCFGSede f;
        f.TxtImp->setText("/outro.mdb");
        f.chkOp1->setChecked(true);
        f.TimeConn->setText("500");
        f.ImportTxt->setPlainText("DOC=XX");
        if (fecho == 0) {
            f.CancelButton->click();
        } else {
            // QDialog turns a close into a reject only while it is visible, so the dialog is shown
            // first.
            f.show();
            f.close();
        }
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_FALSE(platform::hasSetting("SEDEIMPORTA1"));
        EXPECT_FALSE(platform::hasSetting("SEDEIMPA1"));
        EXPECT_FALSE(platform::hasSetting("Connection"));
        EXPECT_EQ(Globais::TempoLigacao, 240);
        EXPECT_EQ(conteudo(emCasa("ImportSede.txt")), QByteArray("DOC=FA\r\n"));
        // This list was never there, and opening the dialog must not create it.
        EXPECT_FALSE(QFile::exists(emCasa("ExportSede.txt")));
    }
}

TEST_F(CfgSede, InstallationsKeepTheirOwnFilesButShareTheWaitTime) {
    {
        frmCFGSede f;
        f.TxtImp->setText("/a/posto.mdb");
        f.chkOp0->setChecked(true);
        f.TimeConn->setText("120");
        f.OKButton->click();
    }
    // Changed before the second dialog is built, since the boxes are filled on construction from
    // the settings of the current installation.
    Globais::IdInstalacao = QStringLiteral("B2");
    {
        frmCFGSede f;
        EXPECT_EQ(f.TxtImp->text(), emCasa("DadosPosto.mdb"));
        EXPECT_FALSE(f.chkOp0->isChecked());
        EXPECT_EQ(f.TimeConn->text(), QStringLiteral("120"));
        f.TxtImp->setText("/b/posto.mdb");
        f.OKButton->click();
    }
    EXPECT_EQ(platform::getSetting("SEDEIMPORTA1").toString(), QStringLiteral("/a/posto.mdb"));
    EXPECT_EQ(platform::getSetting("SEDEIMPORTB2").toString(), QStringLiteral("/b/posto.mdb"));
    EXPECT_EQ(platform::getSetting("SEDEZIPA1").toString(), QStringLiteral("1"));
    // OK writes the options even when nobody touched them: B2 gets an explicit "0", not an absent
    // setting. "Connection" carries no installation code, which is why B2 already showed 120.
    EXPECT_EQ(platform::getSetting("SEDEZIPB2").toString(), QStringLiteral("0"));
    EXPECT_EQ(platform::getSetting("Connection").toString(), QStringLiteral("120"));
}

// The stored text is taken as a number: "2" ticks the box, while an empty text and "x" count as
// zero and leave it clear.
TEST_F(CfgSede, ZipOptionReadsAnyNumberOtherThanZero) {
    struct Caso { const char* guardado; bool marcado; };
    const Caso casos[] = {{"1", true}, {"0", false}, {"", false}, {"x", false}, {"2", true}};
    for (const Caso& c : casos) {
        platform::saveSetting("SEDEIMPA1", c.guardado);
        frmCFGSede f;
        EXPECT_EQ(f.chkOp1->isChecked(), c.marcado) << c.guardado;
    }
}

TEST_F(CfgSede, ImportButtonAsksForZipOnlyWhenTickedExportAlwaysForADatabase) {
    escreve(emCasa("loja.Zip"), "z");
    frmCFGSede f;
    f.show();
    // Filled inside the answering lambdas and read after each click. That order holds because the
    // click returns only when the file dialog has closed.
    QStringList filtros;
    // Import, ZIP ticked: picks the archive; the path is cut at the extension, which keeps the
    // spelling of the file on disk (only "loja.Zip" exists).
    f.chkOp1->setChecked(true);
    // Must be queued before the click, which blocks in the file dialog's own event loop; the
    // answer runs inside that loop.
    respondeDialogo([&](QFileDialog* d) {
        filtros = d->nameFilters();
        d->selectFile(emCasa("loja.Zip"));
        // QFileDialog declares accept() protected, so it is called through QDialog, where it is
        // public. Being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();
    });
    f.btImp->click();
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_TRUE(filtros.first().contains("*.zip")) << filtros.first().toStdString();
    EXPECT_EQ(f.TxtImp->text(), emCasa("loja.Zip"));

    // Import, ZIP clear: databases; a cancel changes nothing.
    f.chkOp1->setChecked(false);
    respondeDialogo([&](QFileDialog* d) {
        filtros = d->nameFilters();
        d->reject();
    });
    f.btImp->click();
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_TRUE(filtros.first().contains("*.Mdb")) << filtros.first().toStdString();
    EXPECT_EQ(f.TxtImp->text(), emCasa("loja.Zip"));

    // Export with its ZIP option ticked: still a database.
    f.chkOp0->setChecked(true);
    escreve(emCasa("sede.mdb"), "m");
    respondeDialogo([&](QFileDialog* d) {
        filtros = d->nameFilters();
        d->selectFile(emCasa("sede.mdb"));
        static_cast<QDialog*>(d)->accept();
    });
    f.btExp->click();
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_TRUE(filtros.first().contains("*.Mdb")) << filtros.first().toStdString();
    EXPECT_EQ(f.txtExp->text(), emCasa("sede.mdb"));
    f.close();
}

// Unlike typing, choosing a file checks the path again: the yellow of the missing default goes
// once an existing file is picked.
TEST_F(CfgSede, PickedFileIsMarkedAgain) {
    escreve(emCasa("posto.MDB"), "m");
    frmCFGSede f;
    f.show();
    ASSERT_EQ(fundo(f.TxtImp), QColor(Qt::yellow));
    respondeDialogo([&](QFileDialog* d) {
        d->selectFile(emCasa("posto.MDB"));
        static_cast<QDialog*>(d)->accept();
    });
    f.btImp->click();
    EXPECT_EQ(f.TxtImp->text(), emCasa("posto.MDB"));
    EXPECT_EQ(fundo(f.TxtImp), QApplication::palette(f.TxtImp).color(QPalette::Base));
    f.close();
}

TEST_F(CfgSede, HelpOpensTopic10004) {
    frmCFGSede f;
    f.HelpButton->click();
    f.imgHelp->click();
    ASSERT_EQ(mensagens.count("ajuda"), 2);
    EXPECT_EQ(mensagens.entries.at(0).number, 10004);
    EXPECT_EQ(mensagens.entries.at(1).number, 10004);
}

// The factory still returns a dialog, so a caller can run it without testing for null. That dialog
// never appears: exec() comes back as rejected and show() leaves it hidden.
TEST_F(CfgSede, NonSupervisorCannotOpenTheDialog) {
    UserFact().Supervisor = false;
    FabricaJanelasTroca fabrica;
    std::unique_ptr<QDialog> d(fabrica.frmCFGSede(nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    EXPECT_FALSE(d->isVisible());
    d->show();
    EXPECT_FALSE(d->isVisible());
    // One message for exec() and one for show(), so each attempt to open is answered.
    EXPECT_EQ(mensagens.count("info"), 2);
    EXPECT_FALSE(platform::hasSetting("Connection"));
}

TEST_F(CfgSede, SupervisorOpensItModalFromTheFactory) {
    FabricaJanelasTroca fabrica;
    // Declared before the pointer that owns the dialog, so the dialog is deleted first. The other
    // way round, the parent would delete its child and the pointer would delete it again.
    QWidget dono;
    std::unique_ptr<QDialog> d(fabrica.frmCFGSede(&dono));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parentWidget(), &dono);
    // exec() blocks until the dialog closes, so the checks and the click are queued beforehand and
    // run in its event loop.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        d->findChild<QPushButton*>("OKButton")->click();
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    EXPECT_EQ(mensagens.count("info"), 0);
    // Nothing was typed, yet OK stores the default that was on display.
    EXPECT_EQ(platform::getSetting("Connection").toString(), QStringLiteral("240"));
}

// Checks that both windows use the same settings: box 1 of the dialog reaches the import window's
// ZIP box, and the path arrives trimmed although the file does not exist.
TEST_F(CfgSede, TheImportWindowReadsWhatTheDialogSaved) {
    {
        frmCFGSede d;
        d.TxtImp->setText("  " + emCasa("Posto7.ZIP") + " ");
        d.chkOp1->setChecked(true);
        d.OKButton->click();
    }
    // Built only after the dialog has saved, because the window is read here straight after
    // construction, without being shown.
    auto f = std::make_unique<frmDadosImp>();
    EXPECT_EQ(f->EcrMdb->text(), emCasa("Posto7.ZIP"));
    EXPECT_TRUE(f->chkZip->isChecked());
}

}  // namespace
