// The main window.
#include "shell/forms/frmMain.h"

#include "config/ConfigBase.h"
#include "platform/Settings.h"
#include "shell/Globais.h"
#include "shell/Presenter.h"
#include "shell/Principal.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/JanelasTroca.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/frmAbout.h"
#include "shell/forms/frmLogo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace {

frmMain* gInstancia = nullptr;

// The setting that keeps whether the window was closed maximised ("1") or not ("0").
constexpr const char* kMaximizada = "MainMaximized";

// The menu entries and buttons whose windows the program does not have yet say so.
void FuncaoIndisponivel() { shell::presenter().MsgBox(frmMain::TextoIndisponivel, shell::vbInformation, QString()); }

QAction* entrada(QMenu* menu, const char* nome, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    return a;
}

QAction* separador(QMenu* menu, const char* nome) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(nome));
    return a;
}

// A placement setting's text; "" when absent.
QString colocacao(const char* chave) { return platform::getSetting(QLatin1String(chave)).toString(); }

// Beyond this many twips (over 66 000 pixels) a placement value is no screen's: a damaged setting.
constexpr double TwipsAbsurdos = 1000000;

// The child windows' area. A child that does not fit (one larger than the area even at its
// minimum size, or moved past an edge) is reached through the scroll bars; the logo behind the
// children is no child window and stays where it is while they scroll.
class AreaFilhas : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    // True while the children move with the scroll bars.
    bool aRolar = false;
    // The room the children are arranged in: the area without its scroll bars, which come and
    // go with the children's places and change none of them.
    QSize semBarras() const { return maximumViewportSize(); }
    // The last room the children were taken into.
    QSize encaixada;
    // Scrolled back to the start, so that an arrangement begins at the area's top left corner.
    void aoInicio() {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }

protected:
    void scrollContentsBy(int dx, int dy) override {
        aRolar = true;
        QMdiArea::scrollContentsBy(dx, dy);
        aRolar = false;
        for (QObject* o : viewport()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w))
                w->move(w->pos() - QPoint(dx, dy));
    }
};

bool emEstadoNormal(const QMdiSubWindow* f) {
    return !(f->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// A placement value in twips as a whole number, or the default when it is not a sound one.
int twipsOuOmissao(const QString& texto, int omissao, bool tamanho) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > TwipsAbsurdos || (tamanho && v <= 0)) return omissao;
    return static_cast<int>(std::lround(v));
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    gInstancia = this;
    shell::setJanelaPrincipal(this);
    setObjectName(QStringLiteral("frmMain"));

    mdiArea = new AreaFilhas(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setBackground(QColor(0x00, 0x00, 0x80));
    mdiArea->viewport()->setMouseTracking(true);
    mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { seguePedidosBarra(); });

    NewImageList.insert(QStringLiteral("EXPORTAR"), QIcon(Imagens::Icone(QStringLiteral("EX"), QColor(0x00, 0x66, 0x99))));
    NewImageList.insert(QStringLiteral("IMPORTAR"), QIcon(Imagens::Icone(QStringLiteral("IM"), QColor(0x00, 0x80, 0x40))));
    NewImageList.insert(QStringLiteral("HELP"), QIcon(Imagens::Icone(QStringLiteral("?"), QColor(0x66, 0x66, 0x99))));
    NewImageList.insert(QStringLiteral("SAIR"), QIcon(Imagens::Icone(QStringLiteral("X"), QColor(0x99, 0x00, 0x00))));
    const struct { const char* chave; const char* texto; QColor cor; } barra[] = {
        {"ABRIR", "AB", QColor(0x00, 0x66, 0x99)}, {"VERCFG", "CF", QColor(0x66, 0x66, 0x00)},
        {"FECHAR", "FE", QColor(0x99, 0x00, 0x00)}, {"GRUPO", "GR", QColor(0x00, 0x80, 0x40)},
        {"VERLST", "LS", QColor(0x66, 0x00, 0x99)},
    };
    for (const auto& b : barra) BarImgGlobal.insert(QLatin1String(b.chave), QIcon(Imagens::Icone(QLatin1String(b.texto), b.cor)));
    KV2004RotinasForms::setImagensBarra(&BarImgGlobal);
    // Each key its own picture: keys that begin alike (the four moves) must not look alike.
    const struct { const char* chave; const char* texto; } lista[] = {
        {"NOVO", "NV"},     {"GRAVAR", "GR"},    {"ELIMINAR", "EL"},  {"ANULAR", "AN"},     {"FILTRAR", "FI"},
        {"ORDENAR", "OR"},  {"PROCURAR", "PC"},  {"AGRUPAR", "AG"},   {"COLUNAS", "CO"},    {"LAYOUT", "VI"},
        {"PREVIEW", "PV"},  {"IMPRIMIR", "IP"},  {"REFRESCAR", "RF"}, {"MOVETOP", "|<"},    {"MOVEPREV", "<"},
        {"MOVENEXT", ">"},  {"MOVEBOTTOM", ">|"}, {"HELP", "?"},      {"SAIR", "X"}};
    for (const auto& b : lista)
        ListaImgGlobal.insert(QLatin1String(b.chave), QIcon(Imagens::Icone(QLatin1String(b.texto), QColor(0x33, 0x55, 0x88))));
    KV2004RotinasBase::setListaImgGlobal(&ListaImgGlobal);
    ListaFundos.insert(QStringLiteral("PT"), QIcon(Imagens::Fundo(QStringLiteral("PT"))));

    mnugeral = menuBar()->addMenu(QStringLiteral("&Geral"));
    mnugeral->setObjectName(QStringLiteral("mnugeral"));
    mnuPassa = entrada(mnugeral, "mnuPassa", QStringLiteral("&Exportar Dados para Posto(s)"));
    mnuPostoImport = entrada(mnugeral, "mnuPostoImport", QStringLiteral("&Importar Dados do(s) Posto(s)"));
    mnuSpConfigurar = separador(mnugeral, "mnuSpConfigurar");
    mnuCfgFiles = entrada(mnugeral, "mnuCfgFiles", QStringLiteral("&Configurar"));
    mnuGeralSp1 = separador(mnugeral, "mnuGeralSp1");
    mnuGeralSair = entrada(mnugeral, "mnuGeralSair", QStringLiteral("&Sair"));
    // Supervisors only; hidden until a supervisor logs in.
    mnuSpConfigurar->setVisible(false);
    mnuCfgFiles->setVisible(false);

    mnuWindow = menuBar()->addMenu(QStringLiteral("&Janela"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuWindowCascade = entrada(mnuWindow, "mnuWindowCascade", QStringLiteral("&Cascata"));
    mnuWindowTileHorizontal = entrada(mnuWindow, "mnuWindowTileHorizontal", QStringLiteral("&Horizontal"));
    mnuWindowTileVertical = entrada(mnuWindow, "mnuWindowTileVertical", QStringLiteral("&Vertical"));
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::ListaJanelas);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Sobre"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = entrada(mnuHelp, "mnuHelpAbout", QStringLiteral("&Acerca de ..."));

    connect(mnuPassa, &QAction::triggered, this, &frmMain::mnuPassa_Click);
    connect(mnuPostoImport, &QAction::triggered, this, &frmMain::mnuPostoImport_Click);
    connect(mnuCfgFiles, &QAction::triggered, this, &frmMain::mnuCfgFiles_Click);
    connect(mnuGeralSair, &QAction::triggered, this, &frmMain::mnuGeralSair_Click);
    connect(mnuWindowCascade, &QAction::triggered, this, &frmMain::mnuWindowCascade_Click);
    connect(mnuWindowTileHorizontal, &QAction::triggered, this, &frmMain::mnuWindowTileHorizontal_Click);
    connect(mnuWindowTileVertical, &QAction::triggered, this, &frmMain::mnuWindowTileVertical_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);

    TBar = addToolBar(QStringLiteral("TBar"));
    TBar->setObjectName(QStringLiteral("TBar"));
    TBar->setMovable(false);
    TBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct { const char* chave; const char* texto; const char* dica; } botoes[] = {
        {"EXPORTAR", "Exportar Dados", nullptr},
        {"IMPORTAR", "Importar dados", nullptr},
        {"HELP", "Ajuda", nullptr},
        {"SAIR", "Terminar", "Sair"},
    };
    for (const auto& b : botoes) {
        const QString chave = QLatin1String(b.chave);
        QAction* a = TBar->addAction(NewImageList.value(chave), QString::fromUtf8(b.texto));
        a->setObjectName(chave);
        if (b.dica) a->setToolTip(QString::fromUtf8(b.dica));
        connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    const struct { const char* chave; const char* texto; } paineis[] = {
        {"EMPRESA", ""}, {"NUMSERIE", ""}, {"MODULO", "Módulo"}, {"CAPS", "CAPS"},
        {"NUM", "NUM"}, {"INS", "INS"}, {"OPERACAO", "Operação"},
    };
    for (const auto& p : paineis) {
        auto* l = new QLabel(QString::fromUtf8(p.texto), StatusBar1);
        l->setObjectName(QLatin1String(p.chave));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(60);
        StatusBar1->addPermanentWidget(l, Panels.isEmpty() ? 1 : 0);
        Panels.append(l);
    }
    // The platform does not tell the state of the lock keys: their panels stay dimmed.
    for (int i = 3; i <= 5; ++i) Panels[i]->setEnabled(false);
}

frmMain::~frmMain() {
    // The child windows go with the area after this object's own part: none of its signals may
    // reach it then.
    disconnect(mdiArea, nullptr, this, nullptr);
    if (gInstancia == this) gInstancia = nullptr;
    if (shell::janelaPrincipal() == this) shell::setJanelaPrincipal(nullptr);
    KV2004RotinasForms::setImagensBarra(nullptr);
    KV2004RotinasBase::setListaImgGlobal(nullptr);
}

frmMain* frmMain::instancia() { return gInstancia; }

const QString frmMain::TextoIndisponivel = QStringLiteral("Esta função ainda não está disponível.");

QString frmMain::TextoTitulo() {
    return Globais::TituloPrograma + QStringLiteral(" - Versão ") + Globais::Versao(1, 1);
}

QAction* frmMain::Botao(const QString& chave) const { return TBar->findChild<QAction*>(chave); }

frmLogo* frmMain::Logo() {
    if (!logo_) {
        logo_ = new frmLogo(mdiArea->viewport());
        logo_->imgEuro->setVisible(euro_);
        logo_->show();
        logo_->lower();
    }
    return logo_;
}

void frmMain::MDIForm_Load() {
    QList<QRect> ecras;
    if (QScreen* principal = QGuiApplication::primaryScreen()) ecras << principal->availableGeometry();
    for (QScreen* s : QGuiApplication::screens()) ecras << s->availableGeometry();
    const QRect g = Colocacao(colocacao("MainLeft"), colocacao("MainTop"), colocacao("MainWidth"), colocacao("MainHeight"), ecras);
    move(g.topLeft());
    resize(g.size());
    // A window closed maximised opens maximised; the placement read above is the one it
    // returns to.
    if (platform::getSetting(QLatin1String(kMaximizada), 0).toString().trimmed() == QLatin1String("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
    setWindowTitle(TextoTitulo());
    Principal::AjustaMenusSupervisor();
    Panels[0]->setText(Config().DesignacaoEmpresa);
    Panels[1]->setText(Globais::IdInstalacao);
    RePaintLogo();
    MDIForm_Resize();
}

QRect frmMain::Colocacao(const QString& esquerda, const QString& topo, const QString& largura, const QString& altura,
                         const QList<QRect>& ecras) {
    QRect g(PixelsDeTwips(twipsOuOmissao(esquerda, 1000, false)), PixelsDeTwips(twipsOuOmissao(topo, 1000, false)),
            PixelsDeTwips(twipsOuOmissao(largura, 6500, true)), PixelsDeTwips(twipsOuOmissao(altura, 6500, true)));
    if (ecras.isEmpty()) return g;
    QRect ecra = ecras.first();
    for (const QRect& e : ecras)
        if (e.contains(g.topLeft())) {
            ecra = e;
            break;
        }
    g.setWidth(qMin(g.width(), ecra.width()));
    g.setHeight(qMin(g.height(), ecra.height()));
    g.moveLeft(qBound(ecra.left(), g.left(), ecra.left() + ecra.width() - g.width()));
    g.moveTop(qBound(ecra.top(), g.top(), ecra.top() + ecra.height() - g.height()));
    return g;
}

QRect frmMain::DentroDaArea(const QRect& janela, const QSize& minimo, const QSize& area, bool encolher) {
    QRect g = janela;
    if (encolher) {
        g.setWidth(qMax(qMin(g.width(), area.width()), minimo.width()));
        g.setHeight(qMax(qMin(g.height(), area.height()), minimo.height()));
    }
    g.moveLeft(qBound(0, g.left(), qMax(0, area.width() - g.width())));
    g.moveTop(qBound(0, g.top(), qMax(0, area.height() - g.height())));
    return g;
}

void frmMain::EncaixaFilha(QMdiSubWindow* janela, bool encolher) {
    if (!janela || !janela->isVisible() ||
        (janela->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect g = DentroDaArea(janela->geometry(), janela->minimumSize(), static_cast<AreaFilhas*>(mdiArea)->semBarras(), encolher);
    if (g != janela->geometry()) janela->setGeometry(g);
}

void frmMain::MDIForm_Activate() {
    Globais::AjudaActual = Globais::AjudaPrograma;
    Principal::AjustaMenusSupervisor();
    Panels[0]->setText(Config().DesignacaoEmpresa);
    Panels[1]->setText(Globais::IdInstalacao);
    RePaintLogo();
}

void frmMain::RePaintLogo() {
    frmLogo* logo = Logo();
    const ConfigBase& d = Config();
    logo->lblTitulo->setText(frmLogo::TextoTitulo());
    logo->lblContribuinte->setText(d.ContribuinteEmpresa);
    logo->lblCPostal->setText(d.CPostalEmpresa);
    logo->lblEmpresa->setText(d.DesignacaoEmpresa);
    logo->lblMorada->setText(d.EnderecoEmpresa);
    // Without a user (before the first login, while the picker is up) the line stays empty.
    const bool semUtilizador = UserFact().CODIGO.isEmpty() && UserFact().nome.isEmpty();
    logo->lblUser->setText(semUtilizador ? QString() : UserFact().CODIGO + QStringLiteral(" - ") + UserFact().nome);
    logo->move(0, 0);
    MDIForm_Resize();
}

bool frmMain::ToolbarVisible() const { return !TBar->isHidden(); }

void frmMain::setToolbarVisible(bool visivel) {
    TBar->setVisible(visivel);
    MDIForm_Resize();
}

namespace {
// The property a child window's request for the toolbar is kept in.
const char* const PedidoBarra = "velmoraBarraPrincipal";
}  // namespace

void frmMain::PedeBarra(QWidget* janela, bool visivel) {
    if (janela) janela->setProperty(PedidoBarra, visivel);
    seguePedidosBarra();
}

void frmMain::seguePedidosBarra() {
    // Hidden while an open child (one not closing) asks so, whichever child is active: the
    // toolbar coming back over another child would move the whole area down under the pointer.
    bool ocultar = false;
    for (const QMdiSubWindow* s : mdiArea->subWindowList()) {
        const QWidget* w = !s->isHidden() ? s->widget() : nullptr;
        const QVariant pedido = w ? w->property(PedidoBarra) : QVariant();
        ocultar = ocultar || (pedido.isValid() && !pedido.toBool());
    }
    if (ToolbarVisible() == ocultar) setToolbarVisible(!ocultar);
}

void frmMain::CallListagem(int, const QString&, const QString&, const QString&) {}

void frmMain::MDIForm_Resize() {
    // Each step may fail while the window changes state; a failure only skips that step.
    const Qt::WindowStates s = windowState();
    if (!(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (TwipsDePixels(width()) < 12000) resize(PixelsDeTwips(12000), height());
        if (TwipsDePixels(height()) < 8500) resize(width(), PixelsDeTwips(8500));
    }
    if (logo_) {
        logo_->setGeometry(0, 0, mdiArea->viewport()->width(), mdiArea->viewport()->height());
        // Run the logo's own resize also when its size stays: it shows the signal text of the
        // company loaded since, which a refresh before the configuration load could not.
        logo_->Form_Resize();
        logo_->lower();
    }
}

void frmMain::MDIForm_MouseMove() {
    if (logo_) logo_->lower();
}

void frmMain::TBar_ButtonClick(const QString& chave) {
    if (chave == QLatin1String("HELP")) {
        // The program has no help file yet.
        FuncaoIndisponivel();
    } else if (chave == QLatin1String("EXPORTAR")) {
        mnuPassa_Click();
    } else if (chave == QLatin1String("IMPORTAR")) {
        mnuPostoImport_Click();
    } else if (chave == QLatin1String("SAIR")) {
        Principal::TerminaPrograma();
    }
}

void frmMain::MostraJanelaTroca(QPointer<QMdiSubWindow>& janela, QWidget* (*cria)()) {
    if (janela) {
        janela->showNormal();
        mdiArea->setActiveSubWindow(janela);
        janela->raise();
        return;
    }
    QWidget* w = janelasTroca() ? cria() : nullptr;
    if (!w) {
        FuncaoIndisponivel();
        return;
    }
    janela = mdiArea->addSubWindow(w);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    janela->show();
    mdiArea->setActiveSubWindow(janela);
}

void frmMain::mnuPassa_Click() {
    MostraJanelaTroca(export_, [] { return janelasTroca()->frmMasterExport(); });
}

void frmMain::mnuPostoImport_Click() {
    MostraJanelaTroca(import_, [] { return janelasTroca()->frmDadosImp(); });
}

void frmMain::mnuCfgFiles_Click() {
    QDialog* d = janelasTroca() ? janelasTroca()->frmCFGSede(this) : nullptr;
    if (!d) {
        FuncaoIndisponivel();
        return;
    }
    d->exec();
    delete d;
}

void frmMain::mnuGeralSair_Click() { close(); }

void frmMain::mnuWindowCascade_Click() {
    static_cast<AreaFilhas*>(mdiArea)->aoInicio();
    mdiArea->cascadeSubWindows();
    // The cascade gives each window its natural size from its step: one that would reach past
    // the area's edges is made smaller, down to its minimum; one that still does not fit is
    // brought in (the area scrolls to what is larger than it).
    const QSize area = static_cast<AreaFilhas*>(mdiArea)->semBarras();
    for (QMdiSubWindow* f : mdiArea->subWindowList()) {
        if (!f->isVisible() || !emEstadoNormal(f)) continue;
        QRect g = f->geometry();
        g.setWidth(qMax(qMin(g.width(), area.width() - g.x()), f->minimumWidth()));
        g.setHeight(qMax(qMin(g.height(), area.height() - g.y()), f->minimumHeight()));
        g = DentroDaArea(g, f->minimumSize(), area, false);
        if (g != f->geometry()) f->setGeometry(g);
    }
}

void frmMain::mnuWindowTileHorizontal_Click() { LadoALado(false); }

void frmMain::mnuWindowTileVertical_Click() { LadoALado(true); }

void frmMain::LadoALado(bool colunas) {
    // Visible children side by side (columns) or one above the other, filling the client area.
    QList<QMdiSubWindow*> visiveis;
    for (QMdiSubWindow* f : mdiArea->subWindowList())
        if (f->isVisible() && !f->isMinimized()) visiveis << f;
    if (visiveis.isEmpty()) return;
    static_cast<AreaFilhas*>(mdiArea)->aoInicio();
    const QSize area = static_cast<AreaFilhas*>(mdiArea)->semBarras();
    const int n = static_cast<int>(visiveis.size());
    // The area divided evenly, but no window below its minimum: a window that needs more than
    // an even share has its minimum, and the others share what is left. Where the minimums
    // together need more than the area, the area scrolls to the windows beyond its edge.
    const auto comprimento = [colunas](const QSize& t) { return colunas ? t.width() : t.height(); };
    std::vector<int> parte(n, 0);
    std::vector<bool> fixa(n, false);
    int resto = comprimento(area), livres = n;
    for (bool mudou = true; mudou && livres > 0;) {
        mudou = false;
        const int quinhao = resto / livres;
        for (int i = 0; i < n; ++i)
            if (!fixa[i] && comprimento(visiveis[i]->minimumSize()) > quinhao) {
                fixa[i] = true;
                parte[i] = comprimento(visiveis[i]->minimumSize());
                resto -= parte[i];
                --livres;
                mudou = true;
            }
    }
    for (int i = 0; i < n; ++i)
        if (!fixa[i]) parte[i] = resto / livres;
    int inicio = 0;
    for (int i = 0; i < n; ++i) {
        visiveis[i]->showNormal();
        if (colunas) visiveis[i]->setGeometry(inicio, 0, parte[i], area.height());
        else visiveis[i]->setGeometry(0, inicio, area.width(), parte[i]);
        inicio += parte[i];
    }
}

void frmMain::mnuHelpAbout_Click() { frmAbout::mostrar(this); }

void frmMain::ListaJanelas() {
    // The open child windows below the menu's own entries; the active one is checked.
    for (QAction* a : janelas_) {
        mnuWindow->removeAction(a);
        delete a;
    }
    janelas_.clear();
    const QList<QMdiSubWindow*> filhas = mdiArea->subWindowList();
    bool primeira = true;
    int n = 0;
    for (QMdiSubWindow* f : filhas) {
        if (!f->isVisible()) continue;
        if (primeira) {
            janelas_ << mnuWindow->addSeparator();
            primeira = false;
        }
        QAction* a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(f->windowTitle()));
        a->setCheckable(true);
        a->setChecked(f == mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> alvo(f);
        connect(a, &QAction::triggered, this, [this, alvo] {
            if (alvo) mdiArea->setActiveSubWindow(alvo);
        });
        janelas_ << a;
    }
}

void frmMain::MudaTitulo(const QString& titulo) { setWindowTitle(titulo); }

void frmMain::MostraEuro(bool visivel) {
    euro_ = visivel;
    if (logo_) logo_->imgEuro->setVisible(visivel);
}

void frmMain::closeEvent(QCloseEvent* e) {
    // The main window stays: closing it starts a new company session.
    e->ignore();
    // Every child window is closed first; one that refuses keeps the main window as it is.
    mdiArea->closeAllSubWindows();
    for (QMdiSubWindow* f : mdiArea->subWindowList())
        if (f->isVisible()) return;
    delete logo_;

    if (!isMinimized()) {
        // A maximised window saves the placement it returns to (not the screen's size) and,
        // apart, that it was maximised.
        const bool maximizada = isMaximized();
        const QRect g = maximizada ? normalGeometry() : geometry();
        const QPoint canto = g.topLeft() - (geometry().topLeft() - pos());  // the frame's corner
        platform::saveSetting(QStringLiteral("MainLeft"), QString::number(TwipsDePixels(canto.x())));
        platform::saveSetting(QStringLiteral("MainTop"), QString::number(TwipsDePixels(canto.y())));
        platform::saveSetting(QStringLiteral("MainWidth"), QString::number(TwipsDePixels(g.width())));
        platform::saveSetting(QStringLiteral("MainHeight"), QString::number(TwipsDePixels(g.height())));
        platform::saveSetting(QLatin1String(kMaximizada), maximizada ? QStringLiteral("1") : QStringLiteral("0"));
    }
    Principal::Main();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void frmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) MDIForm_Activate();
    // A change of state runs the resize logic through the resize it brings: a window coming
    // back from maximised is not snapped while it still has the maximised size, which would
    // take the place of the placement it returns to.
}

bool frmMain::eventFilter(QObject* o, QEvent* e) {
    if (o == mdiArea->viewport()) {
        if (e->type() == QEvent::MouseMove) MDIForm_MouseMove();
        if (e->type() == QEvent::Resize) {
            MDIForm_Resize();
            // A smaller client area takes every child window in with it (the scroll bars
            // coming or going leave them where they are).
            auto* area = static_cast<AreaFilhas*>(mdiArea);
            if (area->semBarras() != area->encaixada) {
                area->encaixada = area->semBarras();
                for (QMdiSubWindow* f : mdiArea->subWindowList()) EncaixaFilha(f, false);
            }
        }
        // Every child window is watched from its first showing on, whoever opened it.
        if (e->type() == QEvent::ChildPolished)
            if (auto* f = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child())) f->installEventFilter(this);
    } else if (auto* f = qobject_cast<QMdiSubWindow*>(o)) {
        if (e->type() == QEvent::Show) {
            // A window opens inside the client area: once it has placed and sized itself (its
            // own showing may centre it in an area smaller than itself), it is brought in.
            QTimer::singleShot(0, this, [this, janela = QPointer<QMdiSubWindow>(f)] { EncaixaFilha(janela, true); });
        } else if (e->type() == QEvent::Move && f->y() < 0 && emEstadoNormal(f) &&
                   !static_cast<AreaFilhas*>(mdiArea)->aRolar) {
            // A title bar above the client area, under the menu, could not be taken to move it.
            f->move(f->x(), 0);
        }
    }
    return QMainWindow::eventFilter(o, e);
}
