// The exchange windows as a new user meets them: an export window without its file still offers
// Sair and the choice of a file, and takes a new file's name, preparing the file without an error
// dialog; the import window keeps its ZIP choice with the file, clears what a previous file left
// in its status bar, and a run is never cut half-way by closing the window.
#include "JanelaImportacao.h"
#include "RespondeDialogo.h"
#include "common/FicheiroExportacao.h"
#include "common/FicheiroPosto.h"
#include "common/LinhasTipoDocumento.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/forms/frmDadosImp.h"
#include "exchange/forms/frmMasterExport.h"
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/forms/BarraBotoes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using namespace testsupport;

namespace {

// ------------------------------------------------------------------ export window

class ExportacaoPrimeiraVez : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ASSERT_TRUE(home.isValid());
        casa.emplace("VELMORA_HOME", home.path().toUtf8());
        definicoes.emplace("VELMORA_SETTINGS", home.filePath("settings.ini").toUtf8());
        Globais::IdInstalacao = QStringLiteral("P1");
        Globais::LigacaoEmpresa = db->connectString();
        Globais::TempoLigacao = Globais::TempoComando = 240;
        Config().ContribuinteEmpresa = QStringLiteral("500100200");
        escreveSedeKV(home.path());
    }
    void TearDown() override {
        janela.reset();
        casa.reset();
        definicoes.reset();
        Globais::IdInstalacao.clear();
        Globais::LigacaoEmpresa.clear();
        Config().ContribuinteEmpresa.clear();
        PgTest::TearDown();
    }
    frmMasterExport& abre() {
        janela = std::make_unique<frmMasterExport>();
        janela->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !janela->Timer1->isActive(); }, 5000));
        return *janela;
    }

    QTemporaryDir home;
    std::optional<ReporAmbiente> casa, definicoes;
    RecordingPresenter mensagens;
    std::unique_ptr<frmMasterExport> janela;
};
VELMORA_PG_TEST(ExportacaoPrimeiraVez);

TEST_P(ExportacaoPrimeiraVez, SemFicheiroSairEAEscolhaFicamDisponiveisEONovoFicheiroEPreparado) {
    // No export file yet: the message names where it was looked for and how to name one.
    frmMasterExport& f = abre();
    ASSERT_EQ(mensagens.count("info"), 1);
    EXPECT_TRUE(mensagens.texts("info").first().startsWith("Ficheiro de Exportação não definido ou Caminho Incorrecto\r("));
    EXPECT_TRUE(mensagens.texts("info").first().contains(home.filePath("DadosSede.mdb")));
    EXPECT_FALSE(f.btExportar->isEnabled());
    EXPECT_FALSE(f.FrFiltro->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{f.btSair, f.cmdMDB, f.chkZip}) EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());

    // A name that does not exist yet is taken: the file is made and prepared, no error shown.
    const QString novo = home.filePath("novo/Sede.mdb");
    QDir().mkpath(home.filePath("novo"));
    respondeDialogo([&](QFileDialog* d) {
        d->selectFile(novo);
        static_cast<QDialog*>(d)->accept();
    });
    f.cmdMDB->click();
    EXPECT_EQ(f.EcrMdb->text(), home.filePath("novo/Sede.MDB"));
    EXPECT_TRUE(QFile::exists(home.filePath("novo/Sede.MDB")) || QFile::exists(novo));
    EXPECT_EQ(mensagens.count("erro"), 0) << qPrintable(mensagens.texts("erro").join('\n'));
    EXPECT_EQ(f.lblLAST->text(), QStringLiteral("SEM EXPORTAÇÃO DEFINIDA"));
    EXPECT_TRUE(f.btExportar->isEnabled());
    EXPECT_TRUE(f.FrFiltro->isEnabled());

    // Sair closes the window.
    f.btSair->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_P(ExportacaoPrimeiraVez, OFimDaExportacaoDizOndeFicaramOFicheiroEOZip) {
    criaTabelasCentraisExportacao(cn);
    const QString caminho = home.filePath("Sede.mdb");
    criaFicheiroSQLite(caminho);
    platform::saveSetting("SEDEEXPORTP1", caminho);
    platform::saveSetting("SEDEZIPP1", "1");
    frmMasterExport& f = abre();
    ASSERT_TRUE(f.btExportar->isEnabled());
    mensagens.entries.clear();
    ASSERT_TRUE(f.ExportarDados()) << qPrintable(f.Exportacao.ErroExportacao);
    ASSERT_EQ(mensagens.count("info"), 1);
    EXPECT_EQ(mensagens.texts("info").first(), QStringLiteral("EXPORTAÇÃO DE DADOS CONCLUIDA COM EXITO.\rFicheiro: ") +
                                                   QDir::toNativeSeparators(caminho) + QStringLiteral("\rZIP: ") +
                                                   QDir::toNativeSeparators(home.filePath("Sede.zip")));
    EXPECT_TRUE(QFile::exists(home.filePath("Sede.zip")));
}

// ------------------------------------------------------------------ import window

class ImportacaoPrimeiraVez : public JanelaImportacaoTest {
protected:
    void SetUp() override {
        JanelaImportacaoTest::SetUp();
        sede("DOC=GT\r\n");
        LinhaTipoDocumento(2, "GT").grava(cn);
        ficheiro = db->folder() + "/Posto.mdb";
        {
            FicheiroPosto p(ficheiro);
            for (int i = 1; i <= 3; ++i)
                p.insere("Documento", {{"IdDocumento", i}, {"CodTipoDoc", "GT"}, {"NumDocumento", i},
                                       {"TxtNumDocumento", QStringLiteral("GT %1").arg(i)}, {"Facturado", 1}});
            p.carimbo("Exportação", "PT500100200", "L01");
            p.fecha();
        }
        platform::saveSetting("SEDEIMPORT1", ficheiro);
        platform::saveSetting("SEDEIMP1", "0");
    }
    QString ficheiro;
};
VELMORA_PG_TEST(ImportacaoPrimeiraVez);

TEST_P(ImportacaoPrimeiraVez, FecharDuranteAImportacaoEsperaPeloFim) {
    QMdiArea area;
    auto* f = new frmDadosImp;
    QMdiSubWindow* sub = area.addSubWindow(f);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    area.show();
    sub->show();
    f->Timer1->stop();
    QTest::mouseClick(f->BTBar->botao("DADOS"), Qt::LeftButton);
    ASSERT_TRUE(f->botao[0]->isEnabled()) << qPrintable(f->TextoLog());

    // Each line the run writes tries to close the window: none may, the run goes on to its end.
    int tentativas = 0, fechou = 0;
    const auto escreve = f->Dados.Vista.EscreverLog;
    f->Dados.Vista.EscreverLog = [&](const QString& l) {
        escreve(l);
        ++tentativas;
        if (sub->close()) ++fechou;
    };
    QTest::mouseClick(f->botao[0], Qt::LeftButton);
    EXPECT_GT(tentativas, 5);
    EXPECT_EQ(fechou, 0);
    EXPECT_TRUE(f->TextoLog().contains(QStringLiteral("» IMPORTAÇÃO CONCLUÍDA «"))) << qPrintable(f->TextoLog());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 3);
    // The close asked for during the run took effect once it ended.
    EXPECT_FALSE(sub->isVisible());
}

TEST_P(ImportacaoPrimeiraVez, AEscolhaZipFicaComOFicheiroEUmNovoCarregamentoLimpaOAnterior) {
    {
        frmDadosImp f;
        f.Timer1->stop();
        f.chkZip->setChecked(true);
        EXPECT_EQ(platform::getSetting("SEDEIMP1").toString(), "1");
        f.chkZip->setChecked(false);
        EXPECT_EQ(platform::getSetting("SEDEIMP1").toString(), "0");
        f.chkZip->setChecked(true);
    }
    // Reopened on the same file, the window has the choice the operator made with it.
    frmDadosImp f;
    f.Timer1->stop();
    EXPECT_TRUE(f.chkZip->isChecked());
    f.chkZip->setChecked(false);

    // What a previous load left (counters, messages, the post's code) goes with the next load.
    QTest::mouseClick(f.BTBar->botao("DADOS"), Qt::LeftButton);
    ASSERT_EQ(f.botao[0]->text(), "Importar (L01)");
    for (QLabel* p : f.Panels) p->setText(QStringLiteral("ANTIGO"));
    f.nCli->setText("7");
    QFile::remove(ficheiro);
    QTest::mouseClick(f.BTBar->botao("DADOS"), Qt::LeftButton);
    for (QLabel* p : f.Panels) EXPECT_NE(p->text(), QStringLiteral("ANTIGO")) << qPrintable(p->objectName());
    EXPECT_EQ(f.nCli->text(), QString());
    EXPECT_NE(f.botao[0]->text(), "Importar (L01)");
}

}  // namespace
