// The main window driven headless: placement, closing, the toolbar, the exchange windows and the logo.
#include "Programa.h"

#include "common/RecordingPresenter.h"
#include "config/ConfigBase.h"
#include "shell/JanelaPrincipal.h"
#include "shell/forms/JanelasTroca.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/frmLogo.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using testsupport::Programa;

namespace {

const char* kChaves[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};

void limpaPosicao() {
    for (const char* c : kChaves) platform::removeSetting(QLatin1String(c));
}

void gravaPosicao(int l, int t, int w, int h) {
    const int v[] = {l, t, w, h};
    for (int i = 0; i < 4; ++i) platform::saveSetting(QLatin1String(kChaves[i]), QString::number(v[i]));
}

QStringList posicao() {
    QStringList p;
    for (const char* c : kChaves) p << platform::getSetting(QLatin1String(c), QStringLiteral("-")).toString();
    return p;
}

// An exchange window as the exchange makes it: hides the main window's toolbar while open.
class JanelaTroca : public QWidget {
public:
    explicit JanelaTroca(const QString& titulo) {
        setWindowTitle(titulo);
        frmMain::instancia()->PedeBarra(this, false);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        frmMain::instancia()->PedeBarra(this, true);
        e->accept();
    }
};

class Troca : public JanelasTroca {
public:
    Troca() { setJanelasTroca(this); }
    ~Troca() override { setJanelasTroca(nullptr); }
    int criadas = 0;
    int definicoes = 0;
    QWidget* frmMasterExport() override {
        ++criadas;
        return new JanelaTroca(QStringLiteral("EXPORTAR DADOS DA SEDE"));
    }
    QWidget* frmDadosImp() override {
        ++criadas;
        return new JanelaTroca(QStringLiteral("Importar Dados"));
    }
    QDialog* frmCFGSede(QWidget* dono) override {
        ++definicoes;
        auto* d = new QDialog(dono);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    }
};

}  // namespace

TEST(frmMain, FirstStartOpensAtDefaultsWidenedToMinimum) {
    limpaPosicao();
    Programa p;
    frmMain& w = p.Arranca();
    ASSERT_TRUE(w.isVisible());
    EXPECT_NEAR(TwipsDePixels(w.x()), 1000, TwipsPorPixel);
    EXPECT_NEAR(TwipsDePixels(w.y()), 1000, TwipsPorPixel);
    EXPECT_EQ(TwipsDePixels(w.width()), 12000);
    EXPECT_GE(TwipsDePixels(w.height()), 8500);
    EXPECT_LT(TwipsDePixels(w.height()), 8500 + TwipsPorPixel);
    EXPECT_TRUE(w.windowTitle().endsWith(QString::fromUtf8(" - Versão 2010.1.3"))) << w.windowTitle().toStdString();

    // Made smaller in the normal state, it snaps back.
    w.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(TwipsDePixels(w.width()), 12000);
    EXPECT_GE(TwipsDePixels(w.height()), 8500);
}

TEST(frmMain, PlacementValuesOutOfRangeAreClampedToTheScreenOrTakeTheirDefaults) {
    // Two screens side by side; the first is the primary one.
    const QList<QRect> ecras = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char *esquerda, *topo, *largura, *altura;
        QRect esperado;
    } casos[] = {
        {"", "", "", "", QRect(67, 67, 433, 433)},                        // no settings: the defaults
        {"-99999999999", "1000", "6500", "6500", QRect(67, 67, 433, 433)},  // absurd: its default
        {"1000", "1000", "1e308", "6500", QRect(67, 67, 433, 433)},
        {"nan", "inf", "-inf", "abc", QRect(67, 67, 433, 433)},
        {"1000", "1000", "0", "-6500", QRect(67, 67, 433, 433)},          // no size at all
        {"60000", "1000", "6500", "6500", QRect(1487, 67, 433, 433)},     // beyond every screen: back onto the first
        {"-3000", "-3000", "6500", "6500", QRect(0, 0, 433, 433)},
        {"1000", "1000", "90000", "90000", QRect(0, 0, 1920, 1040)},      // larger than the screen
        {"30000", "1500", "15000", "9000", QRect(2000, 100, 1000, 600)},  // on the second screen, whole
        {"45000", "1500", "15000", "9000", QRect(2200, 100, 1000, 600)},  // its right edge kept on it
        {" 1500.4 ", "1800", "13500", "9000", QRect(100, 120, 900, 600)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.esquerda) + " " + c.topo + " " + c.largura + " " + c.altura);
        EXPECT_EQ(frmMain::Colocacao(QLatin1String(c.esquerda), QLatin1String(c.topo), QLatin1String(c.largura),
                                     QLatin1String(c.altura), ecras),
                  c.esperado);
    }
}

TEST(frmMain, AbsurdSavedPlacementOpensOnTheScreen) {
    limpaPosicao();
    platform::saveSetting(QStringLiteral("MainLeft"), QStringLiteral("-99999999999"));
    platform::saveSetting(QStringLiteral("MainWidth"), QStringLiteral("1e308"));
    Programa p;
    frmMain& w = p.Arranca();
    const QRect ecra = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(ecra.contains(w.pos())) << w.x() << "," << w.y();
    EXPECT_LE(w.width(), qMax(ecra.width(), PixelsDeTwips(12000)));
    limpaPosicao();
}

TEST(frmMain, ClosingSavesPlacementAndStartsNextSession) {
    limpaPosicao();
    Programa p;
    frmMain& w = p.Arranca();
    w.move(PixelsDeTwips(1500), PixelsDeTwips(1800));
    w.resize(PixelsDeTwips(13500), PixelsDeTwips(9000));
    w.close();
    // Without a company list the next session ends the program; the window itself stays.
    EXPECT_TRUE(p.terminou);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(posicao(), QStringList({"1500", "1800", "13500", "9000"}));
}

TEST(frmMain, AMaximisedWindowKeepsItsNormalPlacementAndOpensMaximised) {
    limpaPosicao();
    platform::removeSetting(QStringLiteral("MainMaximized"));
    {
        Programa p;
        frmMain& w = p.Arranca();
        // A placement that fits the test's screen (800 by 800 pixels) as it stands.
        w.move(0, PixelsDeTwips(300));
        w.resize(PixelsDeTwips(12000), PixelsDeTwips(8700));
        w.showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.isMaximized());
        ASSERT_NE(w.size(), QSize(PixelsDeTwips(12000), PixelsDeTwips(8700)));
        w.close();
        EXPECT_EQ(posicao(), QStringList({"0", "300", "12000", "8700"}));
        EXPECT_EQ(platform::getSetting(QStringLiteral("MainMaximized")).toString(), "1");
    }
    {
        // The next start opens maximised and returns to that placement.
        Programa p;
        frmMain& w = p.Arranca();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isMaximized());
        w.showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(posicao(), QStringList({"0", "300", "12000", "8700"}));
        EXPECT_NEAR(TwipsDePixels(w.x()), 0, TwipsPorPixel);
        EXPECT_NEAR(TwipsDePixels(w.y()), 300, TwipsPorPixel);
        EXPECT_EQ(TwipsDePixels(w.width()), 12000);
        EXPECT_EQ(TwipsDePixels(w.height()), 8700);
        // Closed in the normal state, it opens normal the next time.
        w.close();
        EXPECT_EQ(platform::getSetting(QStringLiteral("MainMaximized")).toString(), "0");
    }
    platform::removeSetting(QStringLiteral("MainMaximized"));
}

TEST(frmMain, MinimisedCloseAndExitButtonSaveNothing) {
    {
        Programa p;
        frmMain& w = p.Arranca();
        gravaPosicao(1, 2, 3, 4);
        w.showMinimized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.isMinimized());
        w.close();
        EXPECT_TRUE(p.terminou);
        EXPECT_EQ(posicao(), QStringList({"1", "2", "3", "4"}));
    }
    {
        Programa p;
        p.grupo = QStringLiteral("AP=Empresas");  // a close would show the picker again
        p.entradas << Principal::RespostaEntrada{false, QStringLiteral("DSN=Empresa")};
        frmMain& w = p.Arranca();
        gravaPosicao(1, 2, 3, 4);
        w.Botao(QStringLiteral("SAIR"))->trigger();
        EXPECT_TRUE(p.terminou);
        EXPECT_EQ(p.logins, 1);  // the start-up loop did not run again
        EXPECT_EQ(posicao(), QStringList({"1", "2", "3", "4"}));
        // The help button says the program has no help yet.
        testsupport::RecordingPresenter rec;
        p.terminou = false;
        w.Botao(QStringLiteral("HELP"))->trigger();
        EXPECT_FALSE(p.terminou);
        EXPECT_EQ(rec.texts("msgbox"), QStringList{frmMain::TextoIndisponivel});
        EXPECT_EQ(rec.entries.last().mode & 0x70, shell::vbInformation);
    }
}

TEST(frmMain, ExchangeWindowsAreChildrenClosedBeforeTheMainWindow) {
    Programa p;
    frmMain& w = p.Arranca();
    // Without the exchange the entries open nothing and say so, each of them.
    {
        testsupport::RecordingPresenter rec;
        UserFact().Supervisor = true;
        Principal::AjustaMenusSupervisor();
        for (QAction* a : {w.mnuPassa, w.mnuPostoImport, w.mnuCfgFiles, w.Botao(QStringLiteral("EXPORTAR")),
                           w.Botao(QStringLiteral("IMPORTAR"))})
            a->trigger();
        UserFact().Supervisor = false;
        Principal::AjustaMenusSupervisor();
        EXPECT_TRUE(w.mdiArea->subWindowList().isEmpty());
        EXPECT_EQ(rec.texts("msgbox"), QStringList(5, frmMain::TextoIndisponivel));
    }

    Troca troca;
    w.mnuPassa->trigger();
    ASSERT_EQ(w.mdiArea->subWindowList().size(), 1);
    EXPECT_FALSE(w.ToolbarVisible());
    w.Botao(QStringLiteral("EXPORTAR"))->trigger();  // brought to the front, not opened again
    EXPECT_EQ(troca.criadas, 1);
    w.mnuPostoImport->trigger();
    EXPECT_EQ(w.mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(w.mdiArea->activeSubWindow()->windowTitle(), "Importar Dados");
    // "&Janela" lists the open child windows below its own entries.
    emit w.mnuWindow->aboutToShow();
    QStringList textos;
    for (QAction* a : w.mnuWindow->actions()) textos << a->text();
    EXPECT_TRUE(textos.contains("&1 EXPORTAR DADOS DA SEDE")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("&2 Importar Dados"));

    w.close();
    QCoreApplication::processEvents();
    for (QMdiSubWindow* f : w.mdiArea->subWindowList()) EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(w.ToolbarVisible());
    EXPECT_TRUE(p.terminou);
}

// Janela › Cascata, Horizontal and Vertical keep every child window within reach: inside the area,
// or, where a window is larger than the area even at its minimum, through the area's scroll bars.
// A window whose natural size is wider than the area (the import window) is made smaller in the
// cascade; side by side, no window lies over another (the preview is no sliver under the import
// window), none below its minimum.
TEST(frmMain, EveryArrangementKeepsEachChildWindowWithinReach) {
    Programa p;
    frmMain& w = p.Arranca();
    QMdiArea* area = w.mdiArea;
    // A window that asks for more than any area (the import window) and has a minimum, and a
    // small one (a report preview).
    class Grande : public QWidget {
    public:
        QSize sizeHint() const override { return {2400, 1600}; }
    };
    const QSize minimo(680, 500);
    QMdiSubWindow* grande = area->addSubWindow(new Grande);
    grande->setWindowTitle(QStringLiteral("Importar Dados"));
    grande->setMinimumSize(minimo);
    grande->show();
    auto* pequena = new QWidget;
    pequena->setMinimumSize(120, 80);
    QMdiSubWindow* preview = area->addSubWindow(pequena);
    preview->setWindowTitle(QStringLiteral("PV"));
    preview->show();
    QApplication::processEvents();

    // The part of the area the scroll bars reach.
    const auto alcance = [area] {
        QRect r = area->viewport()->rect();
        if (QScrollBar* h = area->horizontalScrollBar(); h->isVisibleTo(area))
            r.adjust(-(h->value() - h->minimum()), 0, h->maximum() - h->value(), 0);
        if (QScrollBar* v = area->verticalScrollBar(); v->isVisibleTo(area))
            r.adjust(0, -(v->value() - v->minimum()), 0, v->maximum() - v->value());
        return r;
    };
    const struct {
        const char* nome;
        void (frmMain::*arranjo)();
        bool ladoALado;
    } arranjos[] = {
        {"cascata", &frmMain::mnuWindowCascade_Click, false},
        {"horizontal", &frmMain::mnuWindowTileHorizontal_Click, true},
        {"vertical", &frmMain::mnuWindowTileVertical_Click, true},
    };
    // The screen of the first trial (1280x800) and the main window's smallest size, where the
    // import window at its minimum is higher than the area.
    for (const QSize tamanho : {QSize(1280, 800), QSize(300, 200)}) {
        w.resize(tamanho);
        QApplication::processEvents();
        for (const auto& a : arranjos) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(tamanho.width()).arg(tamanho.height()).arg(QLatin1String(a.nome)).toStdString());
            (w.*a.arranjo)();
            QApplication::processEvents();
            const QRect vista = area->viewport()->rect();
            for (QMdiSubWindow* s : {grande, preview}) {
                SCOPED_TRACE(s->windowTitle().toStdString());
                EXPECT_TRUE(alcance().contains(s->geometry()))
                    << s->x() << "," << s->y() << " " << s->width() << "x" << s->height() << " in " << vista.width() << "x"
                    << vista.height();
                EXPECT_GE(s->width(), s->minimumWidth());
                EXPECT_GE(s->height(), s->minimumHeight());
            }
            // Where every window fits at its minimum, all are in view, without scroll bars.
            if (minimo.width() <= vista.width() && minimo.height() + 40 <= vista.height()) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisibleTo(area));
                EXPECT_FALSE(area->verticalScrollBar()->isVisibleTo(area));
            } else if (minimo.height() > vista.height()) {
                EXPECT_TRUE(area->verticalScrollBar()->isVisibleTo(area));
            }
            if (a.ladoALado) EXPECT_FALSE(grande->geometry().intersects(preview->geometry()));
            // The logo stays behind the children, filling the area, however they scroll.
            if (QScrollBar* v = area->verticalScrollBar(); v->isVisibleTo(area)) {
                const QPoint antes = grande->pos();
                const int de = v->value();
                v->setValue(v->maximum());
                QApplication::processEvents();
                ASSERT_GT(v->value(), de);
                EXPECT_EQ(grande->pos(), antes - QPoint(0, v->value() - de));
                EXPECT_EQ(w.Logo()->geometry(), area->viewport()->rect());
                v->setValue(de);
                QApplication::processEvents();
                EXPECT_EQ(grande->pos(), antes);
                // The next arrangement starts from a scrolled area.
                v->setValue(v->maximum());
                QApplication::processEvents();
            }
        }
    }
}

TEST(frmMain, SupervisorSeesConfigurationEntry) {
    Programa p;
    Troca troca;
    p.login = [] {
        UserFact().Supervisor = true;
        return true;
    };
    frmMain& w = p.Arranca();
    EXPECT_TRUE(w.mnuCfgFiles->isVisible());
    EXPECT_TRUE(w.mnuSpConfigurar->isVisible());
    w.mnuCfgFiles->trigger();
    EXPECT_EQ(troca.definicoes, 1);

    UserFact().Supervisor = false;
    Principal::AjustaMenusSupervisor();
    EXPECT_FALSE(w.mnuCfgFiles->isVisible());
    EXPECT_FALSE(w.mnuSpConfigurar->isVisible());
}

TEST(frmMain, LogoShowsUserTitleAndTheLoginsChanges) {
    Programa p;
    p.login = [] {
        UserFact().CODIGO = QStringLiteral("ADM");
        UserFact().nome = QStringLiteral("Administrador");
        shell::janelaPrincipal()->MudaTitulo(Globais::NomeAplicacao());
        shell::janelaPrincipal()->MostraEuro(true);
        return true;
    };
    frmMain& w = p.Arranca();
    frmLogo* logo = w.Logo();
    EXPECT_EQ(logo->lblUser->text(), "ADM - Administrador");
    EXPECT_TRUE(logo->lblTitulo->text().endsWith(" - v2010.01.0003"));
    EXPECT_EQ(w.windowTitle(), Globais::NomeAplicacao());
    EXPECT_TRUE(logo->imgEuro->isVisibleTo(logo));
    // The logo fills the client area behind the children.
    EXPECT_EQ(logo->geometry(), w.mdiArea->viewport()->rect());

    // Closed with the main window, made again by the next refresh.
    p.grupo = QStringLiteral("AP=Empresas");
    w.close();
    EXPECT_TRUE(p.terminou);  // the picker was given up
    EXPECT_NE(w.Logo(), nullptr);
}

TEST(frmMain, WhileThePickerIsUpTheBackgroundShowsNoCompanyAndNoUser) {
    // What the main window shows behind the picker, each time it is shown.
    struct ComPicker : Programa {
        QStringList visto;
        Principal::RespostaEntrada MostraEntrada() override {
            frmMain* w = frmMain::instancia();
            frmLogo* logo = w->Logo();
            visto << logo->lblEmpresa->text() + "|" + logo->lblMorada->text() + "|" + logo->lblUser->text() + "|" +
                         logo->lblSinal[0]->text() + "|" + w->Panels[0]->text() + "|" +
                         (logo->imgEuro->isVisibleTo(logo) ? "euro" : "");
            return Programa::MostraEntrada();
        }
    } p;
    p.grupo = QStringLiteral("AP=Empresas");
    p.entradas << Principal::RespostaEntrada{false, QStringLiteral("DSN=Empresa")};
    p.login = [] {
        UserFact().CODIGO = QStringLiteral("ADM");
        UserFact().nome = QStringLiteral("Administrador");
        Config().DesignacaoEmpresa = QStringLiteral("Quendar Lda");
        Config().EnderecoEmpresa = QStringLiteral("Rua Direita 1");
        Config().MoedaBaseEmpresa = 2;
        shell::janelaPrincipal()->MostraEuro(true);
        return true;
    };
    frmMain& w = p.Arranca();
    Config().Sinalizacao = QStringLiteral("LOJA NORTE");
    w.MDIForm_Activate();
    ASSERT_EQ(w.Logo()->lblUser->text(), "ADM - Administrador");
    ASSERT_EQ(w.Logo()->lblEmpresa->text(), "Quendar Lda");
    ASSERT_EQ(w.Panels[0]->text(), "Quendar Lda");

    // The session ends: the picker comes up over a background without it.
    w.close();
    EXPECT_TRUE(p.terminou);  // the picker was given up
    ASSERT_EQ(p.visto.size(), 2);
    EXPECT_EQ(p.visto[1], "|||||");
    EXPECT_TRUE(UserFact().CODIGO.isEmpty());
    EXPECT_FALSE(UserFact().Supervisor);
}

TEST(frmMain, LogoShowsTheSignalTextOfTheCompanyLoggedInto) {
    // The configuration is loaded after the logo's refresh of the session's start.
    struct ComSinal : Programa {
        void CarregaConfiguracao() override { Config().Sinalizacao = QStringLiteral("LOJA NORTE"); }
    } p;
    frmMain& w = p.Arranca();
    // The main window becomes active again when the login closes.
    w.MDIForm_Activate();
    EXPECT_EQ(w.Logo()->lblSinal[0]->text(), "LOJA NORTE");
    Config().Sinalizacao.clear();
}

TEST(frmMain, AboutEntryOpensAboutBoxOwnedByMainWindow) {
    Programa p;
    frmMain& w = p.Arranca();
    QString classe;
    QWidget* dono = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget* aberta = QApplication::activeModalWidget()) {
            classe = QLatin1String(aberta->metaObject()->className());
            dono = aberta->parentWidget();
            aberta->close();
        }
    });
    w.mnuHelpAbout->trigger();
    EXPECT_EQ(classe, "frmAbout");
    EXPECT_EQ(dono, &w);
}

TEST(frmMain, OtherWindowsBarsTakeTheMainWindowsPictures) {
    Programa p;
    frmMain& w = p.Arranca();

    // A list window's toolbar: pictures from ListaImgGlobal by the button's key.
    QToolBar lista;
    QAction* novo = lista.addAction(QStringLiteral("Novo"));
    novo->setObjectName(QStringLiteral("NOVO"));
    KV2004RotinasBase::ConfiguraBarraFerramentas(&lista);
    EXPECT_EQ(novo->icon().cacheKey(), w.ListaImgGlobal.value(QStringLiteral("NOVO")).cacheKey());

    // A window's button bar: pictures from BarImgGlobal; a key the main window lacks is dropped.
    QWidget janela;
    auto* bar = new BarraBotoes(&janela);
    bar->setObjectName(QStringLiteral("BTBar"));
    bar->addIconeGrande(QStringLiteral("CARTAO"), QIcon(QPixmap(8, 8)));
    bar->addIconeGrande(QStringLiteral("ABRIR"), QIcon(QPixmap(8, 8)));
    KV2004RotinasForms::CarregaIconesBarra(&janela);
    EXPECT_FALSE(bar->temIconeGrande(QStringLiteral("CARTAO")));
    EXPECT_EQ(bar->iconeGrande(QStringLiteral("ABRIR")).cacheKey(), w.BarImgGlobal.value(QStringLiteral("ABRIR")).cacheKey());
}

TEST(frmMain, ControlsAndTextsByName) {
    Programa p;
    frmMain& w = p.Arranca();
    const struct {
        const char* nome;
        const char* texto;
    } entradas[] = {
        {"mnuPassa", "&Exportar Dados para Posto(s)"}, {"mnuPostoImport", "&Importar Dados do(s) Posto(s)"},
        {"mnuCfgFiles", "&Configurar"},                {"mnuGeralSair", "&Sair"},
        {"mnuWindowCascade", "&Cascata"},              {"mnuWindowTileHorizontal", "&Horizontal"},
        {"mnuWindowTileVertical", "&Vertical"},        {"mnuHelpAbout", "&Acerca de ..."},
        {"EXPORTAR", "Exportar Dados"},                {"IMPORTAR", "Importar dados"},
        {"HELP", "Ajuda"},                             {"SAIR", "Terminar"},
    };
    for (const auto& e : entradas) {
        auto* a = w.findChild<QAction*>(QLatin1String(e.nome));
        ASSERT_NE(a, nullptr) << e.nome;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.texto));
    }
    EXPECT_TRUE(w.findChild<QAction*>("mnuSpConfigurar")->isSeparator());
    EXPECT_TRUE(w.findChild<QAction*>("mnuGeralSp1")->isSeparator());
    EXPECT_EQ(w.mnugeral->title(), "&Geral");
    EXPECT_EQ(w.mnuWindow->title(), "&Janela");
    EXPECT_EQ(w.mnuHelp->title(), "&Sobre");
    EXPECT_NE(w.findChild<QToolBar*>("TBar"), nullptr);
    ASSERT_EQ(w.Panels.size(), 7);
    EXPECT_EQ(w.Panels[1]->objectName(), "NUMSERIE");
    EXPECT_EQ(w.Panels[2]->text(), QString::fromUtf8("Módulo"));
    EXPECT_EQ(w.Panels[6]->text(), QString::fromUtf8("Operação"));
    EXPECT_TRUE(w.BarImgGlobal.contains("VERLST"));
    EXPECT_TRUE(w.ListaImgGlobal.contains("MOVEBOTTOM"));
    EXPECT_TRUE(w.ListaFundos.contains(Globais::CodigoFundo));
}
