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
#include "reports/forms/PedidoListagem.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/frmAgrupar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString CR = QStringLiteral("\r");

// The narrowest the button bar along the left may be, in twips.
constexpr int LarguraBarraBotoes = 1350;

int px(int twips) { return PixelsDeTwips(twips); }
int tw(int pixels) { return TwipsDePixels(pixels); }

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
    // The ZIP choice belongs to the file named beside it: kept with it in the settings.
    connect(chkZip, &QCheckBox::toggled, this, [this](bool v) {
        Dados.ComZip = v;
        if (carregada_) platform::saveSetting(QStringLiteral("SEDEIMP") + Globais::IdInstalacao, v ? QStringLiteral("1") : QStringLiteral("0"));
    });

    // The lists, counts, log and bars.
    FrFiltro = new QFrame(FrDados[0]);
    FrFiltro->setObjectName(QStringLiteral("FrFiltro"));
    FrFiltro->setFrameShape(QFrame::NoFrame);
    auto* g = new QGridLayout(FrFiltro);
    g->setContentsMargins(0, 0, 0, 0);
    const char* titulosListas[] = {" IMPORTAR", " EM CURSO", " Nº DOC'S"};
    auto* listas = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* l = new QListWidget(FrFiltro);
        l->setObjectName(QStringLiteral("lstVer(%1)").arg(i));
        listas->addWidget(Rotulo(QString::fromUtf8(titulosListas[i]), FrFiltro), 0, i);
        // Narrow lists of short codes: the window's minimum width leaves room for every label.
        l->setMinimumWidth(px(600));
        listas->addWidget(l, 1, i);
        lstVer << l;
    }
    g->addLayout(listas, 0, 0, 2, 1);
    // The counts of new records in a row of their own under the lists and the log.
    nCli = new QLineEdit(FrFiltro);
    nCli->setObjectName(QStringLiteral("nCli"));
    nCli->setReadOnly(true);
    nEnt = new QLineEdit(FrFiltro);
    nEnt->setObjectName(QStringLiteral("nEnt"));
    nEnt->setReadOnly(true);
    for (QLineEdit* n : {nCli, nEnt}) n->setMaximumWidth(px(1200));
    auto* contagens = new QHBoxLayout;
    contagens->addWidget(Rotulo(QStringLiteral(" Novos Registos a Importar"), FrFiltro));
    contagens->addWidget(Rotulo(QStringLiteral(" Nº Clientes"), FrFiltro));
    contagens->addWidget(nCli);
    contagens->addWidget(Rotulo(QStringLiteral(" Nº Entidades"), FrFiltro));
    contagens->addWidget(nEnt);
    contagens->addStretch();
    g->addLayout(contagens, 4, 0, 1, 2);
    auto* log = new QVBoxLayout;
    log->addWidget(Rotulo(QStringLiteral(" Evolução do Processo"), FrFiltro));
    InfoTxt = new QPlainTextEdit(FrFiltro);
    InfoTxt->setObjectName(QStringLiteral("InfoTxt"));
    InfoTxt->setReadOnly(true);
    InfoTxt->setLineWrapMode(QPlainTextEdit::NoWrap);
    InfoTxt->setMaximumBlockCount(LinhasCaixaLog);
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

    // The staged documents: a read-only list grid, empty until the first load.
    GridEX1 = new views::GrelhaLista(FrDados[1]);
    GridEX1->setObjectName(QStringLiteral("GridEX1"));
    GridEX1->setTag(QStringLiteral("LISTA DE DOCUMENTOS"));
    GridEX1->setAllowEdit(false);
    GridEX1->setGroupByBoxInfoText(
        QStringLiteral("Arraste para este local a coluna pela qual pretende agrupar a informação."));
    GridEX1->setGroupByBoxVisible(false);
    {
        views::LayoutGrelha& l = GridEX1->Layout();
        l.Font = QFont(QStringLiteral("Arial"));
        l.HeaderFont = QFont(QStringLiteral("Arial"));
        l.HeaderFont.setBold(true);
        GridEX1->Refresh();
    }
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

    // The arrangement: Qt layouts, so that every control follows every size the window takes
    // (tiled, cascaded, maximised and restored) and no label is cut.
    auto* barraLateral = new QVBoxLayout(FrJSBar);
    barraLateral->setContentsMargins(px(60), px(150), px(60), px(60));
    barraLateral->addWidget(BTBar);
    // The button bar as wide as its widest caption, whatever size or state the window takes:
    // its width comes from its contents through the layouts, never fixed at a resize.
    BTBar->setMinimumWidth(px(LarguraBarraBotoes));
    FrJSBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    for (int i = 0; i < 2; ++i) {
        auto* pagina = new QVBoxLayout(FrDados[i]);
        pagina->setContentsMargins(px(120), px(120), px(120), px(60));
        auto* titulo = new QHBoxLayout;
        titulo->addWidget(lblTitulo[i], 1);
        titulo->addWidget(Imagem[i]);
        pagina->addLayout(titulo);
        if (i == 0) {
            pagina->addWidget(frFile);
            pagina->addWidget(FrFiltro, 1);
        } else {
            pagina->addWidget(GridEX1, 1);
        }
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(frBt[i]);
        pagina->addLayout(botoes);
    }
    auto* corpo = new QGridLayout;
    corpo->setContentsMargins(px(30), 0, px(60), px(60));
    corpo->setHorizontalSpacing(px(60));
    corpo->addWidget(FrJSBar, 0, 0);
    // The two pages share one place; the hidden one takes none.
    corpo->addWidget(FrDados[0], 0, 1);
    corpo->addWidget(FrDados[1], 0, 1);
    corpo->setColumnStretch(1, 1);
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(TBar);
    janela->addLayout(corpo, 1);
    janela->addWidget(StBar);

    // Nothing to print or to show as cards before the first load.
    LimparLista();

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
        // The newest line in view from its start: a long line does not carry the box sideways.
        QTextCursor c = InfoTxt->textCursor();
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::StartOfBlock);
        InfoTxt->setTextCursor(c);
        InfoTxt->ensureCursorVisible();
        InfoTxt->horizontalScrollBar()->setValue(0);
        InfoTxt->repaint();
    };
    v.LimparLog = [this] { InfoTxt->clear(); };
    v.MostrarEstadoFicheiro = [this](const QString& t) { lblLAST->setText(t); };
    // A longer caption ("Importar(???)", "Importar (P01)") may need a wider window: its minimum
    // is worked out again, so that the caption is never cut.
    v.MostrarBotaoImportar = [this](const QString& t) {
        botao[0]->setText(t);
        // The layouts between the button and the window learn of its new size now, not when
        // their posted requests come round, so that the minimum below counts it.
        for (QWidget* w = botao[0]; w && w != this; w = w->parentWidget()) {
            if (w->layout()) w->layout()->invalidate();
            w->updateGeometry();
        }
        if (layout()) layout()->invalidate();
        DisporControlos();
    };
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
    const auto contagem = [](ProgressoTexto* caixa) {
        return [caixa](long long n) {
            caixa->setText(QString::number(n));
            caixa->refresh();
        };
    };
    Dados.Vista.MostrarNovosClientes = contagem(nCliTexto_.get());
    Dados.Vista.MostrarNovasEntidades = contagem(nEntTexto_.get());
}

void frmDadosImp::Form_Load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The main window's toolbar is hidden while this window is open.
        if (frmMain* m = frmMain::instancia()) m->PedeBarra(this, false);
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
        carregada_ = true;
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
    if (frmMain* m = frmMain::instancia()) m->PedeBarra(this, true);
}

void frmDadosImp::Form_Activate() { Globais::AjudaActual = Globais::AjudaPrograma; }

void frmDadosImp::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    if (auto* sub = KV2004RotinasForms::AoActivar(this, [this] { Form_Activate(); })) {
        // The main window's arrangements (tile, cascade) and the operator's resizing stop at the
        // window's minimum size.
        AjustarMinimo();
        if (sub->isActiveWindow()) Form_Activate();
    }
    DimensionarJanela(false);
}

void frmDadosImp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DisporControlos();
}

void frmDadosImp::closeEvent(QCloseEvent* e) {
    // A run is never cut half-way: the window closes when it ends.
    if (emCurso_) {
        fechoPedido_ = true;
        e->ignore();
        return;
    }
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
    FrDados[importacao ? 0 : 1]->setGeometry(FrDados[importacao ? 1 : 0]->geometry());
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
    // Halves with their fraction dropped; never above or left of the area, where the title bar
    // would be out of reach under the main window's menu.
    c.esquerda = std::max(0, (larguraArea - LarguraMinima) / 2);
    c.topo = std::max(0, (alturaArea - AlturaMinima) / 2);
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

void frmDadosImp::AjustarMinimo() {
    // The window's minimum, or more where its controls need more room: no caption is cut at
    // the smallest size the window can take.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const QSize minimo = QSize(px(LarguraMinima), px(AlturaMinima)).expandedTo(sub->minimumSizeHint());
        if (sub->minimumSize() != minimo) sub->setMinimumSize(minimo);
    }
}

void frmDadosImp::DisporControlos() {
    AjustarMinimo();
    QWidget* janela = Janela();
    // A normal window smaller than the minimum is set back to it; the layouts then place every
    // control for the size the window has now.
    if (!(janela->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        (tw(janela->width()) < LarguraMinima || tw(janela->height()) < AlturaMinima))
        janela->resize(std::max(janela->width(), px(LarguraMinima)), std::max(janela->height(), px(AlturaMinima)));
    if (layout()) layout()->activate();
    // The hidden page keeps the shown one's place, ready to take it.
    const bool primeira = !FrDados[0]->isHidden();
    FrDados[primeira ? 1 : 0]->setGeometry(FrDados[primeira ? 0 : 1]->geometry());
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
    const QString ficheiro = platform::inProgramFolder(nome);
    bool aberto = Dados.GravarLog(nome);
    // The desktop's own program for text files opens it.
    if (aberto) aberto = AbrirEditor ? AbrirEditor(ficheiro) : QDesktopServices::openUrl(QUrl::fromLocalFile(ficheiro));
    if (!aberto)
        KV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível abrir o ficheiro ") + QDir::toNativeSeparators(ficheiro) +
                                          QStringLiteral(" com o programa de texto do sistema."),
                                      0);
}

const QStringList& frmDadosImp::TextosSituacao() {
    // Padded as the operators know them: the texts line up in the centred column.
    static const QStringList textos = {
        QStringLiteral("(Não Autorizado)"),  QStringLiteral("-----------------"), QStringLiteral("Já Importado     "),
        QStringLiteral("Imp. e Processado"), QStringLiteral("Não Processado   "), QStringLiteral("Não mudou Estado "),
        QStringLiteral("Imp. mas Anulado "),
    };
    return textos;
}

void frmDadosImp::LimparLista() {
    GridEX1->SetTabela(nullptr);
    listaCarregada_ = false;
    for (const char* chave : {"PREVIEW", "IMPRIMIR"})
        if (auto* a = TBar->findChild<QAction*>(QLatin1String(chave))) a->setEnabled(false);
    if (QToolButton* b = BTBar->botao(QStringLiteral("CARTAO"))) b->setEnabled(false);
}

void frmDadosImp::CarregarListaDocumentos() {
    // Nothing staged by this window yet (or the work tables gone): an empty list.
    bool estagiados = false;
    try {
        estagiados = Dados.AdoImp.isOpen() && Dados.AdoImp.tableExists(QStringLiteral("Tmp_Documento")) &&
                     Dados.AdoImp.tableExists(QStringLiteral("Tmp_Erros"));
    } catch (const platform::Failure& f) {
        EscreverLog(QStringLiteral("«Falha ao carregar a lista de documentos:") + f.Description + QStringLiteral("»"));
    }
    if (!estagiados) {
        LimparLista();
        return;
    }
    if (!GridEX1->SetRecordset(Dados.AdoImp, exchange::DadosImp::SqlListaDocumentos())) {
        EscreverLog(QStringLiteral("«Falha ao carregar a lista de documentos:") + GridEX1->DescErro() + QStringLiteral("»"));
        LimparLista();
        return;
    }
    views::ColunasGrelha& colunas = GridEX1->Columns();
    if (views::ColunaGrelha* c = colunas.Item(QStringLiteral("ImportDoc"))) {
        c->Caption = QStringLiteral("Situação");
        c->Width = 1800;
        GridEX1->AutoSizeColumn(c->Index());
        ConfigurarColunaSituacao();
    }
    const struct {
        const char* chave;
        const char* titulo;
        int largura;
        const char* mascara;
    } outras[] = {{"TxtNumDocumento", "Documento", 4000, ""},
                  {"DataEmiDocumento", "Dt.Emissão", 900, "dd-MM-yyyy"},
                  {"DescErro", "Ocorrência", 4000, ""}};
    for (const auto& o : outras) {
        views::ColunaGrelha* c = colunas.Item(QLatin1String(o.chave));
        if (!c) continue;
        c->Caption = QString::fromUtf8(o.titulo);
        c->Width = o.largura;
        c->Format = QLatin1String(o.mascara);
        GridEX1->AutoSizeColumn(c->Index());
    }
    views::PropriedadesImpressao& impressao = GridEX1->Layout().PrinterProperties;
    impressao.setHeaderString(3, QStringLiteral("IMPORTAÇÕES"));
    impressao.setHeaderString(1, QStringLiteral("Documentos importados em ") +
                                     Relogio().date().toString(QStringLiteral("dd-MM-yyyy")));
    GridEX1->Refresh();
    listaCarregada_ = true;
    for (const char* chave : {"PREVIEW", "IMPRIMIR"})
        if (auto* a = TBar->findChild<QAction*>(QLatin1String(chave))) a->setEnabled(true);
    if (QToolButton* b = BTBar->botao(QStringLiteral("CARTAO"))) b->setEnabled(true);
}

void frmDadosImp::ConfigurarColunaSituacao() {
    views::ColunaGrelha* c = GridEX1->Columns().Item(QStringLiteral("ImportDoc"));
    if (!c) return;
    c->HasValueList = true;
    c->Caption = QStringLiteral("Situação");
    c->HeaderToolTip = QStringLiteral("Situação Importação");
    c->ColumnType = 0;
    c->EditType = 0;
    c->InvalidValueText = QStringLiteral("(N/ Definido)");
    c->GroupPrefix = QStringLiteral("Situação : ");
    c->HeaderAlignment = 1;
    c->TextAlignment = 1;
    c->Width = 1500;
    c->Visible = true;
    c->ValueList.clear();
    const QStringList& textos = TextosSituacao();
    for (int codigo = -1; codigo <= 5; ++codigo)
        c->ValueList.append({QVariant(codigo), textos.at(codigo + 1), 0});
    // At least its width, and wide enough for every status text ("Imp. e Processado").
    GridEX1->AutoSizeColumn(c->Index());
    c->Width = std::max(c->Width, 1500);
    GridEX1->Refresh();
}

QVariant frmDadosImp::ValorColuna(const QString& chave) {
    const std::optional<QVariant> v = GridEX1->Value(chave);
    return v ? *v : QVariant();
}

void frmDadosImp::ImprimirLista(bool imprimir) {
    // Before the first load there is no list to print (the toolbar's buttons are off then).
    if (!listaCarregada_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The listing reads the rows again through its own connection with the list's SQL, laid
    // out by a copy of the grid's layout (columns, captions, widths, groups, sort, headers).
    const reports::Impressora impressora = ImpressoraLista();
    reports::forms::PedeListagem(GridEX1->Modelo().SQL(), GridEX1->LayoutString(), !imprimir, &impressora);
    QApplication::restoreOverrideCursor();
}

void frmDadosImp::Cartao() {
    views::ColunaGrelha* numero = GridEX1->Columns().Item(QStringLiteral("TxtNumDocumento"));
    if (GridEX1->View() == 1) {
        // Back to the table: the number is an ordinary column again.
        GridEX1->setCardCaption(0);
        if (numero) numero->Visible = true;
        GridEX1->setView(0);
        GridEX1->Refresh();
        return;
    }
    if (!listaCarregada_ || !numero) return;
    // Each card headed by its document's number; two cards side by side.
    GridEX1->setCardCaption(numero->Index());
    GridEX1->setCardWidth((TwipsDePixels(GridEX1->width(), GridEX1->Dpi()) - 500) / 2);
    GridEX1->setView(1);
}

void frmDadosImp::Agrupar() {
    views::frmAgrupar d(this);
    d.grid = &GridEX1->Columns();
    d.myGroup = &GridEX1->Groups();
    d.exec();
    if (!d.Ok) return;
    if (d.Grupos)
        GridEX1->CollapseAll();
    else
        GridEX1->ExpandAll();
}

void frmDadosImp::CarregarFicheiroPosto() {
    if (emCurso_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Nothing of the file loaded before stays: counters, messages, the post's code, the list.
    for (QLabel* p : Panels) p->clear();
    nCli->clear();
    nEnt->clear();
    botao[0]->setText(QStringLiteral("&Importar"));
    // The list is bound to AdoImp, which the load opens again: it is bound again at the end.
    LimparLista();
    Dados.FicheiroPosto = EcrMdb->text();
    Dados.ComZip = chkZip->isChecked();
    Dados.CarregarFicheiroPosto();
    QApplication::restoreOverrideCursor();
}

void frmDadosImp::Importar() {
    if (emCurso_) return;
    CorrerSemInterrupcao([this] { Dados.ImportarDados(); });
}

void frmDadosImp::EliminarDocumentos() {
    if (emCurso_) return;
    CorrerSemInterrupcao([this] { Dados.LimparDocumentosErros(); });
}

void frmDadosImp::CorrerSemInterrupcao(const std::function<void()>& trabalho) {
    emCurso_ = true;
    fechoPedido_ = false;
    // The run closes and reopens AdoImp: the list lets go of it and is loaded again when the
    // run has changed the work tables (or, when the run stopped before, at its end).
    LimparLista();
    try {
        trabalho();
    } catch (...) {
        emCurso_ = false;
        if (!listaCarregada_) CarregarListaDocumentos();
        throw;
    }
    emCurso_ = false;
    if (!listaCarregada_) CarregarListaDocumentos();
    // A close asked for while the work ran takes effect now that it is whole.
    if (fechoPedido_) {
        fechoPedido_ = false;
        Janela()->close();
    }
}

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
    if (chave == QLatin1String("IMPRIMIR"))
        ImprimirLista(true);
    else if (chave == QLatin1String("PREVIEW"))
        ImprimirLista(false);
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
    } else if (chave == QLatin1String("CARTAO")) {
        Cartao();
    } else if (chave == QLatin1String("GRUPO")) {
        Agrupar();
    } else if (chave == QLatin1String("ABRIR")) {
        GridEX1->ExpandAll();
    } else if (chave == QLatin1String("FECHAR")) {
        GridEX1->CollapseAll();
    }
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
    platform::saveSetting(QStringLiteral("SEDEIMP") + Globais::IdInstalacao,
                          chkZip->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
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
