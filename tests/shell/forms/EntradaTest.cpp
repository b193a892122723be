// The company picker and the connection-failure window, driven as an operator would.
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/forms/Frm2004Entrada.h"
#include "shell/forms/frm2004Erro.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Each test gets its own temporary home, a company file written by lista, and a picker that abre
// shows and waits on. The chosen row and connection are static members of the picker, so they
// outlive each dialog; SetUp resets them, as a choice made by one test would otherwise reach the
// next.
class Entrada : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("VELMORA_HOME", home.path().toUtf8());
        Frm2004Entrada::myIndice = 0;
        Frm2004Entrada::myOBDC.clear();
    }
    // Truncating lets a second call in the same test replace a longer list without leaving its
    // tail. The file is closed when f goes out of scope, so the text is on disk before a picker is
    // shown.
    void lista(const QByteArray& conteudo) {
        QFile f(platform::inProgramFolder(QStringLiteral("GrupoKV.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    // Shows the picker and waits for its first fill.
    static void abre(Frm2004Entrada& d) {
        d.show();
        // Checked before the wait: a timer that never started would also count as "not active",
        // and the wait would end at once with nothing filled.
        ASSERT_TRUE(d.Timer1->isActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Timer1->isActive(); }));
    }
    QTemporaryDir home;
};

// In a BD entry the name ends at the first "=" after the tag and the rest is the connection, with
// its own "=" and ";" kept: "BD=Sul=DSN=S;UID=u" gives the name "Sul" and the connection
// "DSN=S;UID=u", at row 2.
const QByteArray kTres = "AP=Empresas do Grupo\r\nEP=Escolha a empresa\r\nBD=Norte=DSN=N\r\nBD=Centro=DSN=C\r\nBD=Sul=DSN=S;UID=u\r\n";

}  // namespace

TEST_F(Entrada, ChoiceIsRememberedForTheNextShowing) {
    lista(kTres);
    {
        Frm2004Entrada d;
        abre(d);
        EXPECT_EQ(d.windowTitle(), "Empresas do Grupo");
        EXPECT_EQ(d.LblEmp->text(), "Escolha a empresa");
        ASSERT_EQ(d.List1->count(), 3);
        EXPECT_EQ(d.List1->currentRow(), 0);
        d.List1->setCurrentRow(2);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.bSaida);
        EXPECT_EQ(Frm2004Entrada::myOBDC, "DSN=S;UID=u");
        EXPECT_EQ(Frm2004Entrada::myIndice, 2);
    }
    {
        // The first picker is already destroyed here, so row 2 can only come from the static
        // index.
        Frm2004Entrada d;
        abre(d);
        EXPECT_EQ(d.List1->currentRow(), 2);
    }
    // The file was cut to two companies: the first is preselected.
    lista("BD=Norte=DSN=N\r\nBD=Centro=DSN=C\r\n");
    // The remembered index is still 2 while the rows now run from 0 to 1. The new file has no AP
    // line either, so the title has nothing to replace it.
    Frm2004Entrada d;
    abre(d);
    EXPECT_EQ(d.List1->count(), 2);
    EXPECT_EQ(d.List1->currentRow(), 0);
    EXPECT_EQ(d.windowTitle(), "Empresas do Grupo");  // kept from the earlier reading
}

TEST_F(Entrada, WaysOfAnswering) {
    lista(kTres);
    // One way of answering: its name for the trace, the gesture, and the bSaida expected
    // afterwards, true where the operator leaves without choosing.
    struct Caso {
        const char* nome;
        std::function<void(Frm2004Entrada&)> accao;
        bool bSaida;
    };
    const Caso casos[] = {
        {"Enter", [](Frm2004Entrada& d) { QTest::keyClick(d.List1, Qt::Key_Return); }, false},
        {"duplo clique",
         [](Frm2004Entrada& d) {
             // Item rectangles are in the viewport's coordinates, so the clicks go to the viewport
             // and not to the list itself. A plain click comes before the double one, as with a
             // real mouse.
             const QRect r = d.List1->visualItemRect(d.List1->item(1));
             QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(d.List1->viewport(), Qt::LeftButton, {}, r.center());
         },
         false},
        {"Esc", [](Frm2004Entrada& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
        {"Abandonar", [](Frm2004Entrada& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }, true},
        {"fechar", [](Frm2004Entrada& d) { d.close(); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Frm2004Entrada d;
        abre(d);
        // Row 1 is "Centro", which is not the row a fresh picker starts on, so "DSN=C" can't come
        // from the default selection.
        d.List1->setCurrentRow(1);
        c.accao(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.bSaida, c.bSaida);
        if (!c.bSaida) EXPECT_EQ(Frm2004Entrada::myOBDC, "DSN=C");
    }
}

TEST_F(Entrada, ListWithoutCompaniesAnswersEmptyConnection) {
    lista("AP=Grupo\r\nEP=Sem empresas\r\n");
    // Seeded with an old connection so that the empty value at the end proves OK overwrote it.
    Frm2004Entrada::myOBDC = QStringLiteral("DSN=Anterior");
    Frm2004Entrada d;
    abre(d);
    EXPECT_EQ(d.List1->count(), 0);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_FALSE(d.bSaida);
    EXPECT_TRUE(Frm2004Entrada::myOBDC.isEmpty());
}

TEST_F(Entrada, DuplicateNamesEachOpenTheirOwnAndEmptyEntriesAreNotShown) {
    // Four BD entries give two rows: "Vazia" has no connection and the third has no name. Both
    // rows read "Loja", so the answer has to follow the row: looking up by name would find
    // "DSN=PRIMEIRA" for row 1 too.
    lista("AP=Grupo\r\nBD=Vazia=\r\nBD=Loja=DSN=PRIMEIRA\r\nBD==DSN=SEMNOME\r\nBD=Loja=DSN=SEGUNDA\r\n");
    Frm2004Entrada d;
    abre(d);
    ASSERT_EQ(d.List1->count(), 2);
    EXPECT_EQ(d.List1->item(0)->text(), "Loja");
    EXPECT_EQ(d.List1->item(1)->text(), "Loja");
    d.List1->setCurrentRow(1);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_FALSE(d.bSaida);
    EXPECT_EQ(Frm2004Entrada::myOBDC, "DSN=SEGUNDA");
}

TEST(frm2004Erro, TextsAndEveryWayOfClosing) {
    const struct {
        const char* nome;
        std::function<void(frm2004Erro&)> accao;
    } casos[] = {
        {"Enter", [](frm2004Erro& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"Esc", [](frm2004Erro& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"OK", [](frm2004Erro& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); }},
    };
    // A window is built afresh for each way of closing, since the gesture of the round before has
    // hidden its own.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        frm2004Erro d;
        d.lblOBDC->setText(QStringLiteral("DSN(ODBC)=DSN=X"));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The two blanks before "Base" belong to the expected text, here and in Label4.
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Comunicação com a  Base de Dados"));
        EXPECT_EQ(d.lblTitle->text(), Globais::TituloPrograma + QString::fromUtf8(" - Versão 2010.1.03"));
        EXPECT_EQ(d.Label4->text(),
                  QString::fromUtf8("Canal de comunicação com a  Base de Dados não foi encontrada ou está em uso exclusivo."));
        EXPECT_EQ(d.cmdOK->text(), "OK");
        c.accao(d);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(frm2004Erro, ALongConnectionStringIsShownWholeInsideItsBox) {
    // One blank only: a label that breaks at words alone shows two lines and cuts the rest off.
    const QString texto = QStringLiteral(
        "DSN(ODBC)=DRIVER={PostgreSQL Unicode};SERVER=servidor-central.empresa.local;PORT=5432;"
        "DATABASE=empresa_norte;UID=operador_da_loja;PWD=********");
    frm2004Erro d;
    d.lblOBDC->setText(texto);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.lblOBDC->text(), texto);

    // The rows of the label where its white text is painted.
    const QImage img = d.lblOBDC->grab().toImage();
    // faixas counts the painted lines of text, as runs of rows holding white pixels, and fundo
    // keeps the last such row, or -1 if none is found.
    int faixas = 0, fundo = -1;
    bool antes = false;
    for (int y = 0; y < img.height(); ++y) {
        bool branca = false;
        for (int x = 0; x < img.width() && !branca; ++x) {
            const QColor c = img.pixelColor(x, y);
            // The threshold of 200 also accepts the slightly darker edges of smoothed letters;
            // transparent pixels are ignored.
            branca = c.alpha() > 0 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
        // A run counts once, at its first row: white in rows 3 to 10 and 14 to 21 gives 2.
        if (branca && !antes) ++faixas;
        if (branca) fundo = y;
        antes = branca;
    }
    EXPECT_GE(faixas, 3);
    // White in the very last row would mean the text reaches the edge and may be cut, so at least
    // one clear row must remain below it.
    EXPECT_LT(fundo, img.height() - 1);
    // The box stays above the message below it.
    EXPECT_LE(d.lblOBDC->parentWidget()->geometry().bottom(), d.Label4->geometry().top());
}
