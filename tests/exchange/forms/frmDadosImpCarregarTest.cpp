// The import window loading a post's file: on its first tick, from the button bar's DADOS,
// zipped, and with the file missing.
#include "JanelaImportacao.h"
#include "common/FicheiroPosto.h"
#include "exchange/forms/frmDadosImp.h"
#include "platform/Settings.h"
#include "shell/forms/BarraBotoes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "views/forms/GrelhaLista.h"
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;

namespace {

// Loads a post's file into frmDadosImp and checks what its buttons, labels, lists and grid show
// afterwards. The path and the zip option go into the settings before the window is constructed,
// because the window reads them there. A load then starts either from the window's own Timer1 or,
// with that timer stopped, from a click on DADOS.
class JanelaCarregar : public JanelaImportacaoTest {
protected:
    void SetUp() override {
        JanelaImportacaoTest::SetUp();
        sede("DOC=FT\r\n");
    }
};
VELMORA_PG_TEST(JanelaCarregar);

TEST_P(JanelaCarregar, MissingFileOnTheFirstTickDisablesTheImport) {
    platform::saveSetting("SEDEIMPORT1", db->folder() + "/NaoExiste.mdb");
    frmDadosImp f;
    f.show();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Timer1->isActive(), 5000);
    EXPECT_FALSE(f.botao[0]->isEnabled());
    EXPECT_FALSE(f.botao[4]->isEnabled());
    EXPECT_EQ(f.botao[0]->text(), "Importar(\?\?\?)");
    EXPECT_EQ(f.lblLAST->text(), "FALHA AO EFECTUAR LIGAÇÕES");
    ASSERT_EQ(presenter.count("info"), 1);
    EXPECT_TRUE(presenter.texts("info").first().startsWith("FICHEIRO DE IMPORTAÇÃO NÃO EXISTE OU CAMINHO ERRADO.\r("));
    EXPECT_TRUE(f.TextoLog().endsWith("«Ficheiro não existe»\r\n"));
}

TEST_P(JanelaCarregar, ZippedFileLoadsFromTheButtonBar) {
    const QString pasta = db->folder();
    {
        // The inner block destroys the file's writer before the window opens the zip.
        FicheiroPosto p(pasta + "/origem.db");
        // Document 2 goes in before document 1, so the grid checks below prove sorting and not
        // insertion order.
        p.insere("Documento", {{"IdDocumento", 2}, {"TxtNumDocumento", "FT 2"}, {"ImportDoc", 0}});
        p.insere("Documento", {{"IdDocumento", 1}, {"TxtNumDocumento", "FT 1"}, {"ImportDoc", 0}});
        p.carimbo("Exportação de Maio", "PT500100200", "L01");
        ASSERT_TRUE(p.zip(pasta + "/Loja.zip", "Loja.mdb"));
    }
    // A stale Loja.mdb already sits where the zip unpacks. The load must replace it, which the
    // SQLite header read at the end proves.
    escreve(pasta + "/Loja.mdb", "antigo");
    platform::saveSetting("SEDEIMPORT1", pasta + "/Loja.zip");
    platform::saveSetting("SEDEIMP1", "1");
    frmDadosImp f;
    // With the timer stopped, the click below is the one thing that loads the file.
    f.Timer1->stop();
    QTest::mouseClick(f.BTBar->botao("DADOS"), Qt::LeftButton);
    EXPECT_TRUE(f.botao[0]->isEnabled()) << qPrintable(f.TextoLog());
    EXPECT_TRUE(f.botao[4]->isEnabled());
    EXPECT_EQ(f.botao[0]->text(), "Importar (L01)");
    EXPECT_EQ(f.lblLAST->text(), "Exportação de Maio");
    ASSERT_EQ(f.lstVer[0]->count(), 1);
    EXPECT_EQ(f.lstVer[0]->item(0)->text(), "FT");
    EXPECT_EQ(f.Panels[0]->text(), "ZIP-->Fim  da descompressão de dados...");
    ASSERT_EQ(f.GridEX1->RowCount(), 2);
    // Value counts rows and columns from 1, unlike the model's index(), which counts from 0.
    EXPECT_EQ(f.GridEX1->Modelo().Value(1, 2).toString(), "FT 1");
    EXPECT_EQ(f.GridEX1->Modelo().Value(2, 2).toString(), "FT 2");
    QFile extraido(pasta + "/Loja.mdb");
    ASSERT_TRUE(extraido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(extraido.read(16).startsWith("SQLite format 3"));
    EXPECT_EQ(presenter.entries.size(), 0);
}

}  // namespace
