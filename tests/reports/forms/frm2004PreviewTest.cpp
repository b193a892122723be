// The print preview of a list grid, offscreen: the title lines it reads from the grid, the
// print settings it writes (margins, emission date, company, application), its apply button,
// the Enter key, the grid's settings given back on closing, printing to a PDF printer
// stand-in, and a window opened without a grid.
#include "common/LeituraPdf.h"
#include "common/QtPrinters.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "config/ConfigBase.h"
#include "reports/Impressora.h"
#include "reports/forms/frm2004Preview.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/frmMain.h"
#include "views/TabelaGrelha.h"
#include "views/forms/GrelhaLista.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using reports::forms::frm2004Preview;
using testsupport::paginasPdf;
using testsupport::textoPdf;

namespace {

// A head office's customers' list: code, name, town, balance; the user's margins of 500 twips,
// the company and working date of the session; no printer, so the A4 page stands in.
class PrevisaoGrelha : public ::testing::Test {
protected:
    void SetUp() override {
        grelha.Columns().Add(QStringLiteral("Codigo"), QStringLiteral("Código")).Width = 1000;
        grelha.Columns().Add(QStringLiteral("Nome"), QStringLiteral("Nome")).Width = 3500;
        grelha.Columns().Add(QStringLiteral("Localidade"), QStringLiteral("Localidade")).Width = 2000;
        views::ColunaGrelha& saldo = grelha.Columns().Add(QStringLiteral("Saldo"), QStringLiteral("Saldo"));
        saldo.Width = 1500;
        saldo.Format = QStringLiteral("#,##0.00");
        grelha.Layout().RowHeight = 255;
        grelha.Layout().ColumnHeaderHeight = 300;
        clientes(12);
    }
    void TearDown() override { reports::setDialogoImpressao({}); }

    void clientes(int n) {
        tabela.Clear();
        for (int i = 1; i <= n; ++i)
            tabela.AddRow({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')),
                           i % 2 ? QStringLiteral("Braga") : QStringLiteral("Porto"), 10.5 * i});
        grelha.SetTabela(&tabela);
    }

    // A window over the grid, opened as a free window on the A4 stand-in.
    frm2004Preview* abre() {
        auto* f = new frm2004Preview;
        f->grPrev->Printer = reports::Impressora::A4();
        f->Obj = &grelha;
        f->show();
        QApplication::processEvents();
        return f;
    }

    testsupport::Repor<float> topo{UserFact().TopMargin, 500.0f}, esquerda{UserFact().LeftMargin, 500.0f},
        direita{UserFact().RightMargin, 500.0f}, fundo{UserFact().BottomMargin, 500.0f};
    testsupport::Repor<QString> empresa{Config().DesignacaoEmpresa, QStringLiteral("Distribuidora Minhota, Lda")};
    testsupport::Repor<QDate> data{Globais::DataTrabalho, QDate(2010, 3, 5)};
    testsupport::Repor<QString> ajuda{Globais::AjudaGeral, QStringLiteral("velmora.chm")};
    testsupport::RecordingPresenter presenter;
    views::TabelaGrelha tabela;
    views::GrelhaLista grelha;
};

TEST_F(PrevisaoGrelha, LinhasDoTituloVindasDaGrelha) {
    struct Caso {
        QString titulo, tag, linha1, linha2;
    };
    const Caso casos[] = {
        {"\rClientes\rJaneiro", "  ", "Clientes", "Janeiro"},
        {"", "Clientes", "", "Clientes"},
        {"Clientes", "", "Clientes", ""},
        {"\rA\rB", "C", "A", "B\rC"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString() + " / " + c.tag.toStdString());
        grelha.PrinterProperties().setHeaderString(1, c.titulo);
        grelha.setTag(c.tag);
        QPointer<frm2004Preview> f = abre();
        EXPECT_EQ(f->TxtTitulo[0]->text(), c.linha1);
        EXPECT_EQ(f->TxtTitulo[1]->text(), c.linha2);
        // The grid's title is written back as the window shows it.
        EXPECT_EQ(grelha.PrinterProperties().HeaderString(1), "\r" + c.linha1 + "\r" + c.linha2);
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(f.isNull());
    }
    EXPECT_TRUE(presenter.entries.isEmpty());
}

TEST_F(PrevisaoGrelha, DefinicoesDeImpressaoEBotaoDeAplicar) {
    QPointer<frm2004Preview> f = abre();
    EXPECT_EQ(f->windowTitle(), "Pré-Visualizar Grelha de Dados");
    EXPECT_EQ(Globais::AjudaActual, "velmora.chm");
    EXPECT_EQ(f->DTEmi->date(), QDate(2010, 3, 5));
    const views::PropriedadesImpressao& p = grelha.PrinterProperties();
    EXPECT_EQ(p.MeasurementUnits, 1);
    EXPECT_FALSE(p.TranslateColors);
    EXPECT_EQ(p.PaperHeight, 16838);
    EXPECT_EQ(p.PaperWidth, 11906);
    EXPECT_EQ(p.TopMargin, 1300);
    EXPECT_EQ(p.HeaderDistance, 500);
    EXPECT_EQ(p.LeftMargin, 500);
    EXPECT_EQ(p.RightMargin, 500);
    // The A4 stand-in prints all of its page: only the user's margin and the footer's room.
    EXPECT_EQ(p.BottomMargin, 1300);
    EXPECT_EQ(p.FooterDistance, 1300);
    EXPECT_EQ(p.HeaderString(2), "Distribuidora Minhota, Lda");
    EXPECT_EQ(p.FooterString(2), Globais::NomeAplicacao());
    EXPECT_EQ(p.FooterString(1), "Emitido : 05-03-2010");
    EXPECT_FALSE(f->btRever->isEnabled());

    // Each change enables the button; applying disables it again.
    const std::function<void()> mudancas[] = {
        [&] { f->DTEmi->setDate(QDate(2010, 4, 30)); },
        [&] { QTest::keyClicks(f->TxtTitulo[1], "Norte"); },
        [&] { QTest::mouseClick(f->FitPag, Qt::LeftButton, {}, QPoint(5, f->FitPag->height() / 2)); },
    };
    for (const auto& muda : mudancas) {
        muda();
        EXPECT_TRUE(f->btRever->isEnabled());
        f->btRever->click();
        EXPECT_FALSE(f->btRever->isEnabled());
    }
    EXPECT_EQ(p.FooterString(1), "Emitido : 30-04-2010");
    EXPECT_EQ(p.HeaderString(1), "\r\rNorte");
    EXPECT_TRUE(p.FitColumns);
    f->close();
}

TEST_F(PrevisaoGrelha, EnterAplicaOuPassaAoControloSeguinte) {
    QPointer<frm2004Preview> f = abre();
    f->activateWindow();
    f->TxtTitulo[0]->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(f->btRever->isEnabled());
    f->TxtTitulo[1]->setText("Janeiro");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->TxtTitulo[1]);
    // Entering a title box selects its text, so typing replaces it.
    QApplication::processEvents();
    EXPECT_EQ(f->TxtTitulo[1]->selectedText(), "Janeiro");
    // On the date too Enter moves on.
    f->DTEmi->setFocus();
    QTest::keyClick(f->DTEmi, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f->DTEmi);
    EXPECT_EQ(f->DTEmi->date(), QDate(2010, 3, 5));
    // On a check box Enter moves on without ticking it.
    f->GridLines->setFocus();
    const bool antes = f->GridLines->isChecked();
    QTest::keyClick(f->GridLines, Qt::Key_Return);
    EXPECT_EQ(f->GridLines->isChecked(), antes);
    EXPECT_NE(QApplication::focusWidget(), f->GridLines);
    // With something to apply, Enter applies it.
    f->TxtTitulo[0]->setFocus();
    QTest::keyClicks(f->TxtTitulo[0], "Clientes");
    ASSERT_TRUE(f->btRever->isEnabled());
    QTest::keyClick(f->TxtTitulo[0], Qt::Key_Return);
    EXPECT_FALSE(f->btRever->isEnabled());
    EXPECT_EQ(grelha.PrinterProperties().HeaderString(1), "\rClientes\rJaneiro");
    f->close();
}

TEST_F(PrevisaoGrelha, FecharDevolveAGrelhaComoEstava) {
    frmMain principal;
    principal.resize(1600, 1000);
    principal.show();
    QApplication::processEvents();
    views::PropriedadesImpressao& p = grelha.PrinterProperties();
    const QString flags = QStringLiteral("1000000010100000000000000") + QString(15, '0');
    p.setHeaderString(1, QStringLiteral("Clientes"));
    p.setHeaderString(2, flags);
    p.RepeatHeaders = true;
    p.FitColumns = false;
    grelha.setTag(QStringLiteral("Janeiro"));
    grelha.setGridLines(2);

    QPointer<frm2004Preview> f = frm2004Preview::Mostra(&grelha);
    ASSERT_TRUE(f);
    f->grPrev->Printer = reports::Impressora::A4();
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(f->TxtTitulo[0]->text(), "Clientes");
    EXPECT_EQ(f->TxtTitulo[1]->text(), "Janeiro");
    EXPECT_TRUE(f->GridLines->isChecked());
    // The preview fills the window above the options' frame.
    EXPECT_EQ(f->grPrev->geometry(), QRect(0, 0, f->width(), f->height() - PixelsDeTwips(1575)));
    EXPECT_EQ(f->frForm->geometry(), QRect(0, f->grPrev->height(), f->width(), PixelsDeTwips(1575)));
    // In the normal state the window is centred in the main window's area.
    sub->showNormal();
    sub->resize(900, 600);
    QApplication::processEvents();
    const QSize area = principal.mdiArea->viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint(PixelsDeTwips((TwipsDePixels(area.width()) - TwipsDePixels(900)) / 2),
                                 PixelsDeTwips((TwipsDePixels(area.height()) - TwipsDePixels(600)) / 2)));
    EXPECT_EQ(f->frForm->geometry().bottom(), f->height() - 1);

    // The user changes everything the window offers and applies it: the grid takes it.
    for (int i = 0; i < 2; ++i) {
        f->TxtTitulo[i]->clear();
        QTest::keyClicks(f->TxtTitulo[i], i == 0 ? "Devedores" : "Fevereiro");
    }
    f->GridLines->click();
    f->RepeatHeaders->click();
    f->FitPag->click();
    ASSERT_FALSE(f->GridLines->isChecked());
    ASSERT_TRUE(f->FitPag->isChecked());
    f->btRever->click();
    ASSERT_EQ(grelha.GridLines(), 0);
    ASSERT_FALSE(p.RepeatHeaders);
    ASSERT_TRUE(p.FitColumns);
    ASSERT_EQ(p.HeaderString(1), "\rDevedores\rFevereiro");
    ASSERT_EQ(p.HeaderString(2), "Distribuidora Minhota, Lda");

    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(p.HeaderString(1), "Clientes");
    // The print flags of the grid's saved view come back too.
    EXPECT_EQ(p.HeaderString(2), flags);
    EXPECT_TRUE(p.RepeatHeaders);
    EXPECT_FALSE(p.FitColumns);
    EXPECT_EQ(grelha.GridLines(), 2);
    EXPECT_EQ(grelha.Tag(), "Janeiro");
    // What the window wrote of the page stays with the grid.
    EXPECT_EQ(p.TopMargin, 1300);
    EXPECT_EQ(p.FooterString(1), "Emitido : 05-03-2010");
}

TEST_F(PrevisaoGrelha, LinhasDeGrelhaTiradasEDevolvidas) {
    struct Caso {
        int daGrelha, depoisDeVoltarAMarcar;
    };
    // A grid without lines whose box the user checks gets lines both ways.
    const Caso casos[] = {{2, 2}, {1, 1}, {-1, -1}, {0, -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.daGrelha);
        grelha.setGridLines(c.daGrelha);
        QPointer<frm2004Preview> f = abre();
        ASSERT_EQ(f->GridLines->isChecked(), c.daGrelha != 0);
        if (f->GridLines->isChecked()) {
            f->GridLines->click();
            f->btRever->click();
            ASSERT_EQ(grelha.GridLines(), 0);
        }
        f->GridLines->click();
        f->btRever->click();
        EXPECT_EQ(grelha.GridLines(), c.depoisDeVoltarAMarcar);
        // The preview's own close command closes the window, which gives the style back.
        f->grPrev->Botao("FECHAR")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(grelha.GridLines(), c.daGrelha);
    }
}

TEST_F(PrevisaoGrelha, ImprimeNaImpressoraPdfAsPaginasDaPrevisao) {
    clientes(200);
    grelha.PrinterProperties().RepeatHeaders = true;
    grelha.PrinterProperties().setHeaderString(1, QStringLiteral("\rClientes\rJaneiro"));
    QPointer<frm2004Preview> f = abre();
    // A4 less 1300 at the top and bottom leaves 14238 twips: under the column titles
    // (14238 - 300) / 255 = 54 rows a page, so 200 rows take 4 pages.
    EXPECT_EQ(f->grPrev->Visor->Pages().Count(), 4);
    EXPECT_EQ(f->grPrev->MaxPag->text(), "4");
    EXPECT_LE(f->grPrev->Visor->PaginasEmCache(), reports::forms::VisorRelatorio::JanelaPaginas);

    // Without a printer printing says so.
    EXPECT_FALSE(f->grPrev->Imprimir());
    EXPECT_EQ(presenter.texts("erro"), QStringList{reports::TextoSemImpressora()});

    QTemporaryDir dir;
    f->grPrev->Printer.OutputFile = dir.filePath("clientes.pdf");
    int dialogos = 0;
    reports::setDialogoImpressao([&](QPrinter&, int paginas, int& de, int& ate) {
        ++dialogos;
        EXPECT_EQ(paginas, 4);
        de = 1, ate = paginas;
        return true;
    });
    // The user had changed the date without applying it: printing writes the settings first and
    // prints them (the preview shows the pages printed).
    f->DTEmi->setDate(QDate(2010, 3, 6));
    f->grPrev->Botao("IMPRIMIR")->trigger();
    EXPECT_EQ(dialogos, 1);
    EXPECT_FALSE(f->btRever->isEnabled());
    EXPECT_EQ(grelha.PrinterProperties().FooterString(1), "Emitido : 06-03-2010");
    const QString pdf = f->grPrev->Printer.OutputFile;
    ASSERT_EQ(paginasPdf(pdf), 4);
    for (int n = 1; n <= 4; ++n) {
        const QString t = textoPdf(pdf, n);
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(t.contains("Clientes"));
        EXPECT_TRUE(t.contains("Janeiro"));
        EXPECT_TRUE(t.contains("Emitido : 06-03-2010"));
        EXPECT_TRUE(t.contains("Distribuidora Minhota, Lda"));
        EXPECT_TRUE(t.contains("Localidade"));
        EXPECT_TRUE(t.contains(QStringLiteral("Pág. %1 de 4").arg(n)));
    }
    EXPECT_TRUE(textoPdf(pdf, 4).contains("Cliente 200"));
    f->close();
}

TEST_F(PrevisaoGrelha, ConfigurarPaginaDeitadaRefazAsPaginas) {
    clientes(40);
    QPointer<frm2004Preview> f = abre();
    ASSERT_EQ(f->grPrev->Visor->Pages().Count(), 1);
    // The user turns the A4 sheet in the page set-up, having typed a title not yet applied.
    QTest::keyClicks(f->TxtTitulo[0], "Clientes");
    ASSERT_TRUE(f->btRever->isEnabled());
    int vistos = 0;
    f->grPrev->DialogoPagina = [&](QPrinter& impressora) {
        ++vistos;
        EXPECT_EQ(impressora.pageLayout().orientation(), QPageLayout::Portrait);
        impressora.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    f->grPrev->Botao("CONFIGURAR")->trigger();
    EXPECT_EQ(vistos, 1);
    const views::PropriedadesImpressao& p = grelha.PrinterProperties();
    EXPECT_EQ(p.PaperWidth, 16838);
    EXPECT_EQ(p.PaperHeight, 11906);
    EXPECT_EQ(p.HeaderString(1), "\rClientes\r");
    EXPECT_FALSE(f->btRever->isEnabled());
    // 11906 - 1300 - 1300 - 300 = 9006 twips: 35 rows a page, so the 40 rows now take 2 pages.
    const reports::Paginas& ps = f->grPrev->Visor->Pages();
    ASSERT_EQ(ps.Count(), 2);
    EXPECT_EQ(ps.Item(0)->Width, 16838);
    EXPECT_NE(ps.Item(0)->TextoPagina().indexOf("Clientes"), -1);

    // A cancelled set-up changes nothing.
    f->grPrev->DialogoPagina = [](QPrinter& impressora) {
        impressora.setPageOrientation(QPageLayout::Portrait);
        return false;
    };
    f->grPrev->Configurar();
    EXPECT_EQ(f->grPrev->Printer.Orientation, 2);
    EXPECT_EQ(p.PaperWidth, 16838);
    f->close();
}

TEST_F(PrevisaoGrelha, GrelhaAgrupadaImprimeOsGruposComoEstaoAbertos) {
    grelha.resize(800, 400);
    grelha.show();
    views::ColunaGrelha& localidade = *grelha.Columns().Item(QStringLiteral("Localidade"));
    localidade.GroupPrefix = QStringLiteral("Localidade: ");
    grelha.Groups().Add(localidade.Index(), 1);
    QApplication::processEvents();
    grelha.CollapseAll();
    reports::Paginas ps = grelha.PaginasImpressao();
    ASSERT_EQ(ps.Count(), 1);
    QString t = ps.Item(0)->TextoPagina();
    EXPECT_TRUE(t.contains("Localidade: Braga")) << t.toStdString();
    EXPECT_TRUE(t.contains("Localidade: Porto")) << t.toStdString();
    EXPECT_FALSE(t.contains("Cliente 001")) << t.toStdString();
    // Opened, the groups print their rows under them.
    grelha.ExpandAll();
    ps = grelha.PaginasImpressao();
    t = ps.Item(0)->TextoPagina();
    EXPECT_LT(t.indexOf("Localidade: Braga"), t.indexOf("Cliente 001"));
    EXPECT_LT(t.indexOf("Cliente 011"), t.indexOf("Localidade: Porto"));
    EXPECT_LT(t.indexOf("Localidade: Porto"), t.indexOf("Cliente 002"));
}

TEST_F(PrevisaoGrelha, SemGrelhaNadaAbre) {
    EXPECT_EQ(frm2004Preview::Mostra(nullptr), nullptr);
    QPointer<frm2004Preview> f = new frm2004Preview;
    f->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(f.isNull());
    ASSERT_EQ(presenter.entries.size(), 2);
    for (const auto& e : presenter.entries) {
        EXPECT_EQ(e.kind, "erro");
        EXPECT_EQ(e.mode, 0);
        EXPECT_EQ(e.text, frm2004Preview::TextoSemGrelha());
    }
}

}  // namespace
