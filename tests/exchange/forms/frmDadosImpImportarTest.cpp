// The import window running the import from its "Importar" button and cleaning up from the
// button bar: what its buttons, lists, status bar and document list show afterwards.
#include "JanelaImportacao.h"
#include "common/FicheiroPosto.h"
#include "common/LinhasTipoDocumento.h"
#include "exchange/forms/frmDadosImp.h"
#include "platform/Settings.h"
#include "shell/forms/BarraBotoes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include "views/forms/GrelhaLista.h"
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;

namespace {

// Runs a whole import of one GT document and checks the window before, during the next load and
// after. SetUp stores the document type in the test database, writes a post's file holding that
// document and saves its path with the zip option off, all before a test constructs the window.
// Each test then stops Timer1 and works from the button bar: DADOS must load the file before
// botao[4] can import it, and ELIMINAR removes documents after a question.
class JanelaImportar : public JanelaImportacaoTest {
protected:
    void SetUp() override {
        JanelaImportacaoTest::SetUp();
        sede("DOC=GT\r\n");
        LinhaTipoDocumento(2, "GT").grava(cn);
        const QString ficheiro = db->folder() + "/Posto.mdb";
        {
            // The file is closed with fecha before its path is handed to the window through the
            // settings.
            FicheiroPosto p(ficheiro);
            p.insere("Documento", {{"IdDocumento", 1}, {"CodTipoDoc", "GT"}, {"NumDocumento", 1},
                                   {"TxtNumDocumento", "GT 1"}, {"Facturado", 1}});
            p.carimbo("Exportação", "PT500100200", "L01");
            p.fecha();
        }
        platform::saveSetting("SEDEIMPORT1", ficheiro);
        platform::saveSetting("SEDEIMP1", "0");
    }
};
VELMORA_PG_TEST(JanelaImportar);

TEST_P(JanelaImportar, ImportButtonRunsTheImportAndLeavesItOffUntilTheNextLoad) {
    frmDadosImp f;
    f.Timer1->stop();
    QTest::mouseClick(f.BTBar->botao("DADOS"), Qt::LeftButton);
    ASSERT_TRUE(f.botao[0]->isEnabled()) << qPrintable(f.TextoLog());
    ASSERT_TRUE(f.BTBar->botao("IMPORTAR")->isEnabled());
    // Moves to the list page first, so that finding page 0 visible after the import shows that the
    // import itself switched back.
    f.MostrarPainel(1);

    QTest::mouseClick(f.botao[4], Qt::LeftButton);

    EXPECT_FALSE(f.FrDados[0]->isHidden());
    EXPECT_FALSE(f.botao[0]->isEnabled());
    EXPECT_FALSE(f.botao[4]->isEnabled());
    EXPECT_FALSE(f.BTBar->botao("IMPORTAR")->isEnabled());
    // Buttons 0 and 4 are the two that start an import. The rest must stay usable once it ends.
    for (int i : {1, 2, 3, 5}) EXPECT_TRUE(f.botao[i]->isEnabled()) << i;
    EXPECT_EQ(f.lstVer[1]->count(), 1);
    EXPECT_EQ(f.lstVer[2]->item(0)->text(), "1");
    ASSERT_EQ(f.GridEX1->RowCount(), 1);
    const views::ModeloGrelha& m = f.GridEX1->Modelo();
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "Imp. e Processado");
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), "Importado Com Sucesso");
    EXPECT_TRUE(f.TextoLog().endsWith(QStringLiteral("» IMPORTAÇÃO CONCLUÍDA «\r\n")));
    EXPECT_EQ(presenter.texts("msgbox"), QStringList({"FIM DE IMPORTAÇÃO DE DOCUMENTOS"}));
    EXPECT_FALSE(f.Barra->isVisible());

    // Loading the same file again is what turns the import back on.
    QTest::mouseClick(f.BTBar->botao("DADOS"), Qt::LeftButton);
    EXPECT_TRUE(f.botao[0]->isEnabled());
    EXPECT_TRUE(f.BTBar->botao("IMPORTAR")->isEnabled());
}

TEST_P(JanelaImportar, EliminarAsksFirst) {
    frmDadosImp f;
    f.Timer1->stop();
    // A refused question must end there: the one entry recorded is the question itself, shown with
    // mode 3, and no result message follows it.
    presenter.infoAnswer = false;
    QTest::mouseClick(f.BTBar->botao("ELIMINAR"), Qt::LeftButton);
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].mode, 3);
    presenter.infoAnswer = true;
    QTest::mouseClick(f.BTBar->botao("ELIMINAR"), Qt::LeftButton);
    // The questions are recorded as "info" too, so last() picks the closing message after them.
    // Nothing was imported in this test, hence the count of 0.
    EXPECT_EQ(presenter.texts("info").last(), QStringLiteral("REMOÇÃO DE 0 DOCUMENTO(S) CONCLUÍDA"));
}

}  // namespace
