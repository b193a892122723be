// The import window: its controls, opening and closing, pages, layout, keys, toolbar, button
// bar, log and document list.
#include "exchange/forms/frmDadosImp.h"

#include "exchange/forms/EscolhaFicheiroTroca.h"

#include "platform/Conversao.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/BarraBotoes.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/ProgressoWidgets.h"
#include "shell/forms/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString CR = QStringLiteral("\r");

// Sizes of the controls laid out by hand, in twips.
constexpr int LarguraBarraBotoes = 1350;
constexpr int AlturaTBar = 390;
constexpr int LarguraFicheiro = 8100;
constexpr int AlturaFicheiro = 900;
constexpr int LarguraFiltro = 8100;
constexpr int AlturaFiltro = 3900;
constexpr int AlturaTitulo = 300;
constexpr int LarguraBotoes = 4500;
constexpr int AlturaBotoes = 480;

int px(int twips) { return PixelsDeTwips(twips); }
int tw(int pixels) { return TwipsDePixels(pixels); }

void Coloca(QWidget* w, int esquerda, int topo, int largura, int altura) {
    w->setGeometry(px(esquerda), px(topo), std::max(0, px(largura)), std::max(0, px(altura)));
}

// A step of the layout: one that fails does not keep the next from running.
template <class F>
void Passo(F f) {
    try {
        f();
    } catch (...) {
    }
}

QLabel* Rotulo(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    return l;
}

}  // namespace

frmDadosImp::frmDadosImp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDadosImp"));
    setWindowTitle(QStringLiteral("Importar Dados"));
    CriarControlos();
    LigarDados();
    Form_Load();
}

frmDadosImp::~frmDadosImp() {
    qApp->removeEventFilter(this);
    if (!descarregada_) Form_Unload();
}

void frmDadosImp::CriarControlos() {
    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    TBar->setIconSize(QSize(16, 16));
    const struct { const char* chave; const char* dica; } botoesTBar[] = {
        {"PREVIEW", "Pré-visualizar"}, {"IMPRIMIR", "Imprimir"},   {"COMBO", nullptr},
        {"LAYOUT", "Guardar Vista"},  {"MOVETOP", "Primeiro"},     {"MOVEPREV", "Anterior"},
        {"MOVENEXT", "Seguinte"},     {"MOVEBOTTOM", "Último"},    {"HELP", "Ajuda"},
        {"SAIR", "Sair"},
    };
    cbViews = new QComboBox(TBar);
    cbViews->setObjectName(QStringLiteral("cbViews"));
    for (const auto& b : botoesTBar) {
        const QString chave = QLatin1String(b.chave);
        QAction* a = nullptr;
        if (chave == QLatin1String("COMBO")) {
            a = TBar->addWidget(cbViews);
            // The place of a list of views that this window does not offer.
            a->setVisible(false);
        } else {
            a = TBar->addAction(QString::fromUtf8(b.dica));
            a->setToolTip(QString::fromUtf8(b.dica));
            connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
        }
        a->setObjectName(chave);
    }

    FrJSBar = new QFrame(this);
    FrJSBar->setObjectName(QStringLiteral("FrJSBar"));
    BTBar = new BarraBotoes(FrJSBar);
    BTBar->setObjectName(QStringLiteral("BTBar"));
    BTBar->addGrupo(QStringLiteral("FICHA"), QStringLiteral("Ficha"));
    BTBar->addGrupo(QStringLiteral("CONSULTA"), QStringLiteral("Grelha"), QStringLiteral("Consulta de Documentos"));
    const struct { const char* grupo; const char* chave; const char* texto; } itens[] = {
        {"FICHA", "LISTA", "Ver Lista de Documentos"},
        {"FICHA", "IMPORTAR", "Importar p/ Sistema Central"},
        {"FICHA", "DADOS", "Carregar Ficheiro do Posto"},
        {"FICHA", "ELIMINAR", "Limpar Documentos c/ Erros"},
        {"CONSULTA", "CARTAO", "Cartão/Lista"},
        {"CONSULTA", "GRUPO", "Grupos"},
        {"CONSULTA", "ABRIR", "Abrir Grupos"},
        {"CONSULTA", "FECHAR", "Fechar Grupos"},
    };
    for (const auto& i : itens)
        BTBar->addBotaoGrupo(QLatin1String(i.grupo), QLatin1String(i.chave), QString::fromUtf8(i.texto));
    connect(BTBar, &BarraBotoes::clicado, this, &frmDadosImp::BTBar_ItemClick);
    connect(BTBar, &BarraBotoes::grupoClicado, this, &frmDadosImp::BTBar_GroupClick);

    const char* titulos[] = {"Importar Dados do Posto", "Documentos a Importar"};
    for (int i = 0; i < 2; ++i) {
        auto* f = new QFrame(this);
        f->setObjectName(QStringLiteral("FrDados(%1)").arg(i));
        f->setFrameShape(QFrame::StyledPanel);
        FrDados << f;
        auto* t = new QLabel(QString::fromUtf8(titulos[i]), f);
        t->setObjectName(QStringLiteral("lblTitulo(%1)").arg(i));
        QFont fonte = t->font();
        fonte.setBold(true);
        fonte.setPointSizeF(fonte.pointSizeF() * 1.2);
        t->setFont(fonte);
        lblTitulo << t;
        auto* im = new QLabel(f);
        im->setObjectName(QStringLiteral("Imagem(%1)").arg(i));
        im->setPixmap(Imagens::Icone(QStringLiteral("IM"), QColor(0x00, 0x80, 0x40), 20));
        Imagem << im;
        auto* b = new QFrame(f);
        b->setObjectName(QStringLiteral("frBt(%1)").arg(i));
        b->setFrameShape(QFrame::NoFrame);
        b->resize(px(LarguraBotoes), px(AlturaBotoes));
        new QHBoxLayout(b);
        b->layout()->setContentsMargins(0, 0, 0, 0);
        frBt << b;
    }
    const char* textosBotoes[] = {"&Importar", "&Fechar", "&Ver Lista >>", "<<<  &Regressar", "&Importar", "&Fechar"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(textosBotoes[i]), frBt[i / 3]);
        b->setObjectName(QStringLiteral("botao(%1)").arg(i));
        frBt[i / 3]->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { botao_Click(i); });
        botao << b;
    }

    // The post's file.
    frFile = new QFrame(FrDados[0]);
    frFile->setObjectName(QStringLiteral("frFile"));
    frFile->resize(px(LarguraFicheiro), px(AlturaFicheiro));
    auto* gf = new QGridLayout(frFile);
    gf->setContentsMargins(0, 0, 0, 0);
    EcrMdb = new QLineEdit(frFile);
    EcrMdb->setObjectName(QStringLiteral("EcrMdb"));
    // The path changes only through "...", which also saves it: the file loaded is always the
    // one the settings and the log name.
    EcrMdb->setReadOnly(true);
    chkZip = new QCheckBox(QStringLiteral("c/ ZIP"), frFile);
    chkZip->setObjectName(QStringLiteral("chkZip"));
    cmdMDB = new QPushButton(QStringLiteral("..."), frFile);
    cmdMDB->setObjectName(QStringLiteral("cmdMDB"));
    cmdMDB->setFixedWidth(px(450));
    lblLAST = new QLabel(frFile);
    lblLAST->setObjectName(QStringLiteral("lblLAST"));
    gf->addWidget(EcrMdb, 0, 0);
    gf->addWidget(cmdMDB, 0, 1);
    gf->addWidget(chkZip, 0, 2);
    gf->addWidget(lblLAST, 1, 0, 1, 3);
    connect(cmdMDB, &QPushButton::clicked, this, &frmDadosImp::cmdMDB_Click);
    connect(chkZip, &QCheckBox::toggled, this, [this](bool v) { Dados.ComZip = v; });

    // The lists, counts, log and bars.
    FrFiltro = new QFrame(FrDados[0]);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    FrFiltro->setFrameShape(QFrame::NoFrame);
    FrFiltro->resize(px(LarguraFiltro), px(AlturaFiltro));
    auto* g = new QGridLayout(FrFiltro);
    g->setContentsMargins(0, 0, 0, 0);
    const char* titulosListas[] = {" IMPORTAR", " EM CURSO", " Nº DOC'S"};
    auto* listas = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* l = new QListWidget(FrFiltro);
        l->setObjectName(QStringLiteral("lstVer(%1)").arg(i));
        listas->addWidget(Rotulo(QString::fromUtf8(titulosListas[i]), FrFiltro), 0, i);
        listas->addWidget(l, 1, i);
        lstVer << l;
    }
    listas->addWidget(Rotulo(QStringLiteral(" Novos Registos a Importar"), FrFiltro), 2, 0, 1, 3);
    nCli = new QLineEdit(FrFiltro);
    nCli->setObjectName(QStringLiteral("nCli"));
    nCli->setReadOnly(true);
    nEnt = new QLineEdit(FrFiltro);
    nEnt->setObjectName(QStringLiteral("nEnt"));
    nEnt->setReadOnly(true);
    listas->addWidget(Rotulo(QStringLiteral(" Nº Clientes"), FrFiltro), 3, 0);
    listas->addWidget(nCli, 3, 1, 1, 2);
    listas->addWidget(Rotulo(QStringLiteral(" Nº Entidades"), FrFiltro), 4, 0);
    listas->addWidget(nEnt, 4, 1, 1, 2);
    g->addLayout(listas, 0, 0, 2, 1);
    auto* log = new QVBoxLayout;
    log->addWidget(Rotulo(QStringLiteral(" Evolução do Processo"), FrFiltro));
    InfoTxt = new QPlainTextEdit(FrFiltro);
    InfoTxt->setObjectName(QStringLiteral("InfoTxt"));
    InfoTxt->setReadOnly(true);
    InfoTxt->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->addWidget(InfoTxt);
    auto* botoesLog = new QHBoxLayout;
    btSave = new QPushButton(QStringLiteral("Guardar Informações"), FrFiltro);
    btSave->setObjectName(QStringLiteral("btSave"));
    btOpen = new QPushButton(QStringLiteral("Editar Informações"), FrFiltro);
    btOpen->setObjectName(QStringLiteral("btOpen"));
    botoesLog->addWidget(btSave);
    botoesLog->addWidget(btOpen);
    log->addLayout(botoesLog);
    g->addLayout(log, 0, 1, 2, 1);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    Barra = new QProgressBar(FrFiltro);
    Barra->setObjectName(QStringLiteral("Barra"));
    DBar = new QProgressBar(FrFiltro);
    DBar->setObjectName(QStringLiteral("DBar"));
    Barra->hide();
    DBar->hide();
    g->addWidget(Barra, 2, 0, 1, 2);
    g->addWidget(DBar, 3, 0, 1, 2);
    connect(btSave, &QPushButton::clicked, this, &frmDadosImp::btSave_Click);
    connect(btOpen, &QPushButton::clicked, this, &frmDadosImp::btOpen_Click);

    // The staged documents.
    GridEX1 = new QTableWidget(0, 4, FrDados[1]);
    GridEX1->setObjectName(QStringLiteral("GridEX1"));
    GridEX1->setHorizontalHeaderLabels({QStringLiteral("Situação"), QStringLiteral("Documento"),
                                        QStringLiteral("Dt.Emissão"), QStringLiteral("Ocorrência")});
    GridEX1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEX1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEX1->verticalHeader()->hide();
    GridEX1->setColumnWidth(0, px(1500));
    GridEX1->horizontalHeader()->setStretchLastSection(true);
    FrDados[1]->hide();

    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* p = new QLabel(StBar);
        p->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        StBar->addWidget(p, i == 0 ? 3 : 1);
        Panels << p;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmDadosImp::Timer1_Timer);
    EcrTimer = new QTimer(this);
    EcrTimer->setObjectName(QStringLiteral("EcrTimer"));
    EcrTimer->setInterval(25);
    connect(EcrTimer, &QTimer::timeout, this, &frmDadosImp::EcrTimer_Timer);

    barra_ = std::make_unique<ProgressoBarra>(Barra);
    dBar_ = std::make_unique<ProgressoBarra>(DBar);
    nCliTexto_ = std::make_unique<ProgressoTexto>(nCli);
    nEntTexto_ = std::make_unique<ProgressoTexto>(nEnt);
}

void frmDadosImp::LigarDados() {
    exchange::VistaImportacao& v = Dados.Vista;
    // The engine keeps the log's text; the box shows each line at once.
    v.EscreverLog = [this](const QString& l) {
        InfoTxt->appendPlainText(l);
        InfoTxt->moveCursor(QTextCursor::End);
        InfoTxt->ensureCursorVisible();
        InfoTxt->repaint();
    };
    v.LimparLog = [this] { InfoTxt->clear(); };
    v.MostrarEstadoFicheiro = [this](const QString& t) { lblLAST->setText(t); };
    v.MostrarBotaoImportar = [this](const QString& t) { botao[0]->setText(t); };
    v.ActivarControlos = [this](bool a) {
        FrFiltro->setEnabled(a);
        botao[0]->setEnabled(a);
        botao[4]->setEnabled(a);
    };
    v.MostrarEstado = [this](int painel, const QString& t) {
        if (painel >= 1 && painel <= Panels.size()) {
            Panels[painel - 1]->setText(t);
            Panels[painel - 1]->repaint();
        }
    };
    v.LimparLista = [this](int i) {
        if (i >= 0 && i < lstVer.size()) lstVer[i]->clear();
    };
    v.AdicionarLista = [this](int i, const QString& t) {
        if (i >= 0 && i < lstVer.size()) lstVer[i]->addItem(t);
    };
    v.CarregarListaDocumentos = [this] { CarregarListaDocumentos(); };
    v.Refrescar = [this] { repaint(); };
    v.ActivarBotao = [this](int i, bool a) {
        if (i >= 0 && i < botao.size()) botao[i]->setEnabled(a);
    };
    v.ActivarItemImportar = [this](bool a) {
        if (QToolButton* b = BTBar->botao(QStringLiteral("IMPORTAR"))) b->setEnabled(a);
    };
    v.MostrarPainel = [this](int p) { MostrarPainel(p); };
    v.Ocupado = [](bool sim) {
        if (sim)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    Dados.Barra = barra_.get();
    Dados.DBar = dBar_.get();
    Dados.nCli = nCliTexto_.get();
    Dados.nEnt = nEntTexto_.get();
    Dados.Titulo = windowTitle();
}

void frmDadosImp::Form_Load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (frmMain* m = frmMain::instancia()) m->setToolbarVisible(false);
        // The window sees every key first: Enter moves on as Tab, Esc is swallowed.
        new EnterComoTab(this);
        qApp->installEventFilter(this);
        FrFiltro->setFrameShape(QFrame::NoFrame);
        KV2004RotinasBase::ConfiguraBarraFerramentas(TBar);
        KV2004RotinasForms::CarregaIconesBarra(this, BTBar);
        if (Dados.AdoImp.isOpen()) Dados.AdoImp.close();
        botao[0]->setEnabled(false);
        botao[4]->setEnabled(false);
        LimparLog();
        const QString defeito = platform::programFolder() + QDir::separator() + QStringLiteral("DadosPosto.mdb");
        Dados.FicheiroPosto =
            platform::getSetting(QStringLiteral("SEDEIMPORT") + Globais::IdInstalacao, defeito).toString();
        EcrMdb->setText(Dados.FicheiroPosto);
        const QString zip = platform::getSetting(QStringLiteral("SEDEIMP") + Globais::IdInstalacao, QStringLiteral("0")).toString();
        chkZip->setChecked(platform::val(zip) != 0);
        Dados.ComZip = chkZip->isChecked();
        Dados.TemLotes = false;
        MostrarPainel(0);
        Timer1->start();
    } catch (...) {
        KV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível estabelecer a ligação aos dados.") + CR +
                                          QStringLiteral("Abandonar a Aplicação e Contacte os seus serviços técnicos."),
                                      0);
    }
    QApplication::restoreOverrideCursor();
}

void frmDadosImp::Form_Unload() {
    descarregada_ = true;
    Timer1->stop();
    EcrTimer->stop();
    if (frmMain* m = frmMain::instancia()) m->setToolbarVisible(true);
}

void frmDadosImp::Form_Activate() { Globais::AjudaActual = Globais::AjudaPrograma; }

void frmDadosImp::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates agora) {
            if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive)) Form_Activate();
        });
        if (sub->isActiveWindow()) Form_Activate();
    }
    DimensionarJanela(false);
}

void frmDadosImp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DisporControlos();
}

void frmDadosImp::closeEvent(QCloseEvent* e) {
    if (!descarregada_) Form_Unload();
    QWidget::closeEvent(e);
}

bool frmDadosImp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != Qt::Key_Escape) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !(w == this || isAncestorOf(w))) return false;
    if (!FrDados[0]->isHidden()) botao[1]->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* frmDadosImp::Janela() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void frmDadosImp::MostrarPainel(int pagina) {
    const bool importacao = pagina == 0;
    FrDados[0]->setVisible(importacao);
    FrDados[1]->setVisible(!importacao);
    BTBar->setGrupoAberto(importacao ? QStringLiteral("FICHA") : QStringLiteral("CONSULTA"));
}

void frmDadosImp::ActivarImportacao(bool activar) { Dados.ActivarImportacao(activar); }

bool frmDadosImp::EscolherFicheiroPosto(QString& caminho) {
    // The one file-pick routine of the exchange windows.
    return EscolhaFicheiroTroca::EscolherFicheiro(caminho, chkZip->isChecked(), this);
}

frmDadosImp::Colocacao frmDadosImp::Dimensionamento(int larguraArea, int alturaArea, bool maximizar) {
    Colocacao c;
    if (maximizar && (larguraArea <= LarguraMinima || alturaArea <= AlturaMinima)) {
        c.maximizada = true;
        return c;
    }
    c.largura = LarguraMinima;
    c.altura = AlturaMinima;
    // Halves with their fraction dropped.
    c.esquerda = (larguraArea - LarguraMinima) / 2;
    c.topo = (alturaArea - AlturaMinima) / 2;
    return c;
}

void frmDadosImp::DimensionarJanela(bool maximizar) {
    QWidget* janela = Janela();
    QSize area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela); sub && sub->mdiArea())
        area = sub->mdiArea()->viewport()->size();
    else if (janela->parentWidget())
        area = janela->parentWidget()->size();
    else
        area = QSize(tw(0), tw(0));
    const Colocacao c = Dimensionamento(tw(area.width()), tw(area.height()), maximizar);
    if (c.maximizada) {
        janela->showMaximized();
        DisporControlos();
        return;
    }
    if (janela->isMaximized() || janela->isMinimized()) janela->showNormal();
    janela->resize(px(c.largura), px(c.altura));
    DisporControlos();
    janela->move(px(c.esquerda), px(c.topo));
}

void frmDadosImp::DisporControlos() {
    QWidget* janela = Janela();
    const int W = tw(width());
    const int H = tw(height());
    QFrame* P = FrDados[0];
    // 1: a normal window smaller than the minimum is set back to it.
    Passo([&] {
        if (!(janela->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            (tw(janela->width()) < LarguraMinima || tw(janela->height()) < AlturaMinima))
            janela->resize(px(LarguraMinima), px(AlturaMinima));
    });
    Passo([&] { Coloca(TBar, 0, 0, W, AlturaTBar); });
    const int alturaStBar = tw(StBar->sizeHint().height());
    Passo([&] { Coloca(StBar, 0, H - alturaStBar, W, alturaStBar); });
    // 2: the button bar along the left.
    Passo([&] {
        Coloca(FrJSBar, 30, 390, LarguraBarraBotoes + 120, tw(FrJSBar->height()));
        Coloca(BTBar, 60, 150, LarguraBarraBotoes, tw(BTBar->height()));
    });
    // 3: the pages beside it.
    Passo([&] {
        const int esquerda = tw(FrJSBar->width()) + 90;
        const int topo = tw(FrJSBar->y());
        Coloca(P, esquerda, topo, W - 60 - esquerda, H - 60 - topo - alturaStBar);
        FrDados[1]->setGeometry(P->geometry());
    });
    const int PW = tw(P->width());
    const int PH = tw(P->height());
    // 4: the file and the lists centred on the import page.
    Passo([&] {
        const int y = (PH - 600 - (tw(frFile->height()) + tw(FrFiltro->height()))) / 2 + 420;
        frFile->move(px((PW - 240 - tw(frFile->width())) / 2 + 120), px(y));
        FrFiltro->move(px((PW - 240 - tw(FrFiltro->width())) / 2 + 120), px(y + tw(frFile->height())));
    });
    // 5: the button bar as high as the page.
    Passo([&] {
        FrJSBar->resize(FrJSBar->width(), P->height());
        Coloca(BTBar, 60, 150, LarguraBarraBotoes, tw(FrJSBar->height()) - 200);
    });
    // 6: titles and pictures.
    Passo([&] {
        for (QLabel* t : lblTitulo) Coloca(t, 120, 240, PW - 240, AlturaTitulo);
        for (QLabel* i : Imagem) Coloca(i, PW - 800, 240, 400, AlturaTitulo);
    });
    // 7: the buttons at the bottom right of each page.
    Passo([&] {
        for (QFrame* b : frBt) b->move(px(PW - tw(b->width()) - 120), px(PH - tw(b->height()) - 60));
    });
    // 8: the grid fills the list page above its buttons.
    Passo([&] {
        const int topo = tw(lblTitulo[1]->y()) + tw(lblTitulo[1]->height()) + 30;
        Coloca(GridEX1, 120, topo, tw(lblTitulo[1]->width()), tw(FrDados[1]->height()) - topo - tw(frBt[1]->height()) - 90);
    });
}

void frmDadosImp::EscreverLog(const QString& texto) { Dados.EscreverLog(texto); }

void frmDadosImp::LimparLog() { Dados.LimparLog(); }

void frmDadosImp::GuardarLog() { Dados.GuardarLog(); }

QString frmDadosImp::NomeLogDatado(const QDateTime& quando) {
    return QStringLiteral("LOG_") + quando.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
           quando.toString(QStringLiteral("HH:mm")).replace(QLatin1Char(':'), QLatin1Char('h')) + QStringLiteral(".txt");
}

void frmDadosImp::btSave_Click() {
    const QString nome = NomeLogDatado(Relogio());
    if (!Dados.GravarLog(nome)) {
        KV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível guardar o ficheiro ") + nome + QLatin1Char('.'), 0);
        return;
    }
    KV2004RotinasBase::MostraInfo(QStringLiteral("Ficheiro Guardado no disco."), QStringLiteral("Velmora"), 1);
}

void frmDadosImp::btOpen_Click() {
    const QString nome = QStringLiteral("LOG_IMP.txt");
    bool aberto = Dados.GravarLog(nome);
    if (aberto) {
        const QString ficheiro = platform::inProgramFolder(nome);
        aberto = AbrirEditor ? AbrirEditor(ficheiro) : QDesktopServices::openUrl(QUrl::fromLocalFile(ficheiro));
    }
    if (!aberto) KV2004RotinasBase::MostraErro(QStringLiteral("Falha ao carregar o Bloco de Notas do Windows."), 0);
}

void frmDadosImp::CarregarListaDocumentos() {
    std::vector<exchange::DocumentoImportar> lista;
    try {
        lista = Dados.ListaDocumentos();
    } catch (const platform::Failure& f) {
        EscreverLog(QStringLiteral("«Falha ao carregar a lista de documentos:") + f.Description + QStringLiteral("»"));
    }
    GridEX1->setRowCount(0);
    GridEX1->setRowCount(static_cast<int>(lista.size()));
    for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
        const auto& d = lista[static_cast<size_t>(i)];
        const QDate data = d.DataEmiDocumento.toDate();
        const QString textos[] = {QString::number(d.ImportDoc), d.TxtNumDocumento,
                                  data.isValid() ? data.toString(QStringLiteral("dd-MM-yyyy")) : QString(), d.DescErro};
        for (int c = 0; c < 4; ++c) GridEX1->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
    GridEX1->resizeColumnsToContents();
    GridEX1->setColumnWidth(0, std::max(GridEX1->columnWidth(0), px(1500)));
}

void frmDadosImp::CarregarFicheiroPosto() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dados.FicheiroPosto = EcrMdb->text();
    Dados.ComZip = chkZip->isChecked();
    Dados.CarregarFicheiroPosto();
    QApplication::restoreOverrideCursor();
}

void frmDadosImp::Importar() {}

void frmDadosImp::EliminarDocumentos() { Dados.LimparDocumentosErros(); }

void frmDadosImp::botao_Click(int index) {
    switch (index) {
    case 1:
    case 5: Janela()->close(); break;
    case 2: MostrarPainel(1); break;
    case 3: MostrarPainel(0); break;
    case 0:
    case 4: Importar(); break;
    default: break;
    }
}

void frmDadosImp::TBar_ButtonClick(const QString& chave) {
    // Printing and previewing the document list come with the list's report.
    Q_UNUSED(chave);
}

void frmDadosImp::BTBar_ItemClick(const QString& chave) {
    if (chave == QLatin1String("LISTA")) {
        MostrarPainel(1);
    } else if (chave == QLatin1String("IMPORTAR")) {
        Importar();
    } else if (chave == QLatin1String("DADOS")) {
        ActivarImportacao(false);
        CarregarFicheiroPosto();
    } else if (chave == QLatin1String("ELIMINAR")) {
        EliminarDocumentos();
    }
    // CARTAO, GRUPO, ABRIR and FECHAR act on the list grid, which comes later.
}

void frmDadosImp::BTBar_GroupClick(const QString& chave) {
    if (chave == QLatin1String("FICHA"))
        MostrarPainel(0);
    else if (chave == QLatin1String("CONSULTA"))
        MostrarPainel(1);
}

void frmDadosImp::cmdMDB_Click() {
    QString caminho = EcrMdb->text();
    if (!EscolherFicheiroPosto(caminho)) return;
    EcrMdb->setText(caminho);
    Dados.FicheiroPosto = caminho;
    platform::saveSetting(QStringLiteral("SEDEIMPORT") + Globais::IdInstalacao, caminho.trimmed());
    repaint();
    ActivarImportacao(false);
    CarregarFicheiroPosto();
}

void frmDadosImp::Timer1_Timer() {
    Timer1->stop();
    CarregarFicheiroPosto();
}

void frmDadosImp::EcrTimer_Timer() {
    ticker_ = !ticker_;
    Panels[1]->setText(ticker_ ? QStringLiteral("--") : QStringLiteral("|"));
}
