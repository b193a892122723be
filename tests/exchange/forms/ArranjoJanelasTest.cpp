// The exchange windows in the main window's arrangements: the import and the export windows
// opened in a large main window, side by side (Janela › Vertical), then cascaded, then the export
// window closed: the import window keeps every control in view, its toolbar shows every button
// (no "»" overflow), its side panel's captions and its labels whole; and it never gets smaller
// than its minimum.
#include "common/ImportacaoFixture.h"
#include "exchange/forms/FabricaJanelasTroca.h"
#include "exchange/forms/frmDadosImp.h"
#include "exchange/forms/frmMasterExport.h"
#include "shell/forms/BarraBotoes.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/frmMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace testsupport;

namespace {

class ArranjoJanelas : public SedeTest {
protected:
    void SetUp() override {
        SedeTest::SetUp();
        presenter.infoAnswer = true;
        setJanelasTroca(&fabrica);
        principal = std::make_unique<frmMain>();
        principal->resize(1800, 1100);
        principal->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        principal.reset();
        setJanelasTroca(nullptr);
        SedeTest::TearDown();
    }

    QMdiSubWindow* janelaDe(const char* classe) {
        for (QMdiSubWindow* s : principal->mdiArea->subWindowList())
            if (s->widget() && s->widget()->inherits(classe)) return s;
        return nullptr;
    }

    // What of the import window is not in view, not whole or cut, one line each.
    static QStringList problemas(frmDadosImp* f) {
        QStringList p;
        const QRect janela = f->rect();
        const auto inteiro = [&](QWidget* w, const QString& nome) {
            if (!w->isVisible()) {
                p << nome + QStringLiteral(" escondido");
                return;
            }
            const QRect r(w->mapTo(f, QPoint(0, 0)), w->size());
            if (r.width() <= 0 || r.height() <= 0 || !janela.contains(r)) p << nome + QStringLiteral(" fora da janela");
        };
        for (QWidget* w : std::initializer_list<QWidget*>{f->EcrMdb, f->cmdMDB, f->chkZip, f->InfoTxt, f->btSave, f->btOpen,
                                                         f->lstVer[0], f->lstVer[1], f->lstVer[2], f->nCli, f->nEnt,
                                                         f->botao[0], f->botao[1], f->botao[2], f->TBar, f->StBar, f->BTBar})
            inteiro(w, w->objectName());
        // Every toolbar button but the hidden view list, none put away behind "»".
        for (QAction* a : f->TBar->actions()) {
            if (a->objectName() == QLatin1String("COMBO")) continue;
            QWidget* w = f->TBar->widgetForAction(a);
            if (!w) p << a->objectName() + QStringLiteral(" sem botão");
            else inteiro(w, a->objectName());
        }
        for (QToolButton* b : f->TBar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            if (b->isVisible()) p << QStringLiteral("botão » da barra");
        // Captions whole: the side panel's items and the labels of the import page.
        for (const QString& chave : f->BTBar->botoes()) {
            QToolButton* b = f->BTBar->botao(chave);
            if (b && b->isVisible() && b->width() < b->sizeHint().width()) p << chave + QStringLiteral(" cortado");
        }
        for (QLabel* l : f->FrDados[0]->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty() && (l->width() < l->minimumSizeHint().width() ||
                                                           l->height() < l->minimumSizeHint().height()))
                p << QStringLiteral("rótulo \"%1\" cortado").arg(l->text());
        return p;
    }

    FabricaJanelasTroca fabrica;
    std::unique_ptr<frmMain> principal;
};
VELMORA_PG_TEST(ArranjoJanelas);

TEST_P(ArranjoJanelas, DepoisDeVerticalCascataEFecharAExportacaoAImportacaoFicaInteira) {
    principal->mnuPostoImport_Click();
    principal->mnuPassa_Click();
    QApplication::processEvents();
    QMdiSubWindow* importacao = janelaDe("frmDadosImp");
    QMdiSubWindow* exportacao = janelaDe("frmMasterExport");
    ASSERT_TRUE(importacao && exportacao);
    auto* f = qobject_cast<frmDadosImp*>(importacao->widget());
    const QSize minimo(PixelsDeTwips(frmDadosImp::LarguraMinima), PixelsDeTwips(frmDadosImp::AlturaMinima));

    // Each step of the arrangement leaves the window whole, at its minimum size or more.
    const std::vector<std::pair<const char*, std::function<void()>>> passos = {
        {"aberta", [] {}},
        {"vertical", [&] { principal->mnuWindowTileVertical_Click(); }},
        {"cascata", [&] { principal->mnuWindowCascade_Click(); }},
        {"exportação fechada", [&] { exportacao->close(); }},
        {"maximizada", [&] { importacao->showMaximized(); }},
        {"reposta", [&] { importacao->showNormal(); }},
        {"encolhida à mão", [&] { importacao->resize(200, 150); }},
    };
    for (const auto& [nome, passo] : passos) {
        SCOPED_TRACE(nome);
        passo();
        QApplication::processEvents();
        EXPECT_GE(importacao->width(), minimo.width());
        EXPECT_GE(importacao->height(), minimo.height());
        EXPECT_EQ(problemas(f), QStringList());
    }
    EXPECT_EQ(principal->mdiArea->subWindowList().size(), 1);
}

// Every child window opens inside the client area, its title bar in reach, whatever the main
// window's size: at the smallest the main window takes, the import window's centring in an area
// lower than itself would put its title bar under the menu.
TEST_P(ArranjoJanelas, CadaJanelaAbreDentroDaAreaEmQualquerTamanhoDaPrincipal) {
    for (const QSize tamanho : {QSize(200, 150), QSize(1800, 1100)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        principal->resize(tamanho);
        QApplication::processEvents();
        principal->mnuPostoImport_Click();
        principal->mnuPassa_Click();
        QApplication::processEvents();
        const QRect area = principal->mdiArea->viewport()->rect();
        ASSERT_EQ(principal->mdiArea->subWindowList().size(), 2);
        for (QMdiSubWindow* s : principal->mdiArea->subWindowList()) {
            SCOPED_TRACE(s->widget()->metaObject()->className());
            EXPECT_GE(s->y(), 0);
            EXPECT_GE(s->x(), 0);
            // Wholly inside when it can be, else from the area's corner.
            if (s->minimumWidth() <= area.width() && s->minimumHeight() <= area.height())
                EXPECT_TRUE(area.contains(s->geometry())) << s->geometry().x() << "," << s->geometry().y() << " "
                                                          << s->width() << "x" << s->height() << " in " << area.width()
                                                          << "x" << area.height();
        }
        // Moved above the area by its own code, a window comes back under the menu.
        QMdiSubWindow* importacao = janelaDe("frmDadosImp");
        importacao->move(10, -40);
        QApplication::processEvents();
        EXPECT_EQ(importacao->y(), 0);
        for (QMdiSubWindow* s : principal->mdiArea->subWindowList()) s->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// At its minimum size the import window cuts no button's caption ("Guardar Informações"), also
// when the import button says the connections failed ("Importar(???)") or names the post whose
// file is loaded.
TEST_P(ArranjoJanelas, NoTamanhoMinimoNenhumBotaoFicaCortado) {
    principal->mnuPostoImport_Click();
    QApplication::processEvents();
    QMdiSubWindow* importacao = janelaDe("frmDadosImp");
    auto* f = qobject_cast<frmDadosImp*>(importacao->widget());
    for (const char* legenda : {"", "Importar(\?\?\?)", "Importar (POSTO-CENTRAL-01)"}) {
        SCOPED_TRACE(legenda);
        // The caption changes while the window is at its minimum, as when the connections fail
        // after it opened.
        importacao->resize(10, 10);
        QApplication::processEvents();
        if (*legenda) f->Dados.Vista.MostrarBotaoImportar(QString::fromUtf8(legenda));
        QApplication::processEvents();
        EXPECT_EQ(importacao->size(), importacao->minimumSize());
        QStringList cortados;
        for (QPushButton* b : f->findChildren<QPushButton*>())
            // The caption's width with the button's margins (a fixed "..." button is narrower than
            // the style's usual button, and whole).
            if (b->isVisible() && b->width() < b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 8)
                cortados << QStringLiteral("%1 (%2)").arg(b->text()).arg(b->width());
        EXPECT_EQ(cortados, QStringList()) << cortados.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(problemas(f), QStringList());
    }
}

TEST_P(ArranjoJanelas, CadaBotaoDaBarraTemOSeuIconeEASuaDica) {
    principal->mnuPostoImport_Click();
    QApplication::processEvents();
    auto* f = qobject_cast<frmDadosImp*>(janelaDe("frmDadosImp")->widget());
    QStringList vistos, sem;
    for (QAction* a : f->TBar->actions()) {
        if (a->objectName() == QLatin1String("COMBO")) continue;
        if (a->icon().isNull() || a->toolTip().isEmpty()) sem << a->objectName();
        const QImage imagem = a->icon().pixmap(16, 16).toImage();
        const QByteArray bytes(reinterpret_cast<const char*>(imagem.constBits()), static_cast<int>(imagem.sizeInBytes()));
        const QString assinatura = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        if (vistos.contains(assinatura)) sem << a->objectName() + QStringLiteral(" (ícone repetido)");
        vistos << assinatura;
    }
    EXPECT_EQ(sem, QStringList());
}

}  // namespace
