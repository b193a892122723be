// The export window.
#include "exchange/forms/frmMasterExport.h"

#include "exchange/DefinicoesTroca.h"
#include "exchange/forms/EscolhaFicheiroTroca.h"
#include "shell/Globais.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/CaixaNumerica.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/forms/ProgressoWidgets.h"

namespace {
// Names a control as it is created and hands back the same pointer in its own type, so creation,
// naming and assignment to a member fit in one expression.
template <class W>
W* nomeia(W* w, const QString& nome) {
    w->setObjectName(nome);
    return w;
}
// Builds the object name of an element in a control array: indice("EcrTxt", 8) gives "EcrTxt(8)".
// The number is the caller's, so it may differ from the array index, as it does for the status bar
// panels.
QString indice(const char* nome, int i) { return QString::fromLatin1(nome) + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); }

// The main window's toolbar is hidden while this window is open.
void mostraBarraPrincipal(QWidget* janela, bool visivel) {
    // Without a main window nothing is asked for. The request carries the window making it;
    // Form_Load's false is answered by Form_Unload's true, so the two calls must stay paired.
    if (frmMain* m = frmMain::instancia()) m->PedeBarra(janela, visivel);
}
}  // namespace

// Builds the controls, hands their progress adapters to the engine (Exportacao) and ends in
// Form_Load, which fills in the options and starts Timer1. The databases are connected from the
// timer's first tick, not here. From then on "Exportar" goes through ExportarDados, which guards
// the run, to Exportar, which connects, passes the options and lets the engine work. Choosing
// another file with "..." goes back through the same loading step as the timer.
frmMasterExport::frmMasterExport(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmMasterExport"));
    setWindowTitle(clsMasterExport::Titulo);
    // Closing hides this widget without deleting it; its members stay valid until its owner
    // destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The export file.
    auto* lblFicheiro = new QLabel(QStringLiteral(" Ficheiro "), this);
    EcrMdb = nomeia(new QLineEdit(this), QStringLiteral("EcrMdb"));
    // The path comes from the settings and changes only through "...": every step of the
    // connection and of the run uses the one saved path.
    EcrMdb->setReadOnly(true);
    cmdMDB = nomeia(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdMDB"));
    chkZip = nomeia(new QCheckBox(QStringLiteral("c/ ZIP"), this), QStringLiteral("chkZip"));
    lblLAST = nomeia(new QLabel(this), QStringLiteral("lblLAST"));
    QFont negrito = lblLAST->font();
    negrito.setBold(true);
    lblLAST->setFont(negrito);

    FrFiltro = nomeia(new QGroupBox(this), QStringLiteral("FrFiltro"));

    // Which products, by which criteria.
    auto* frProdutos = new QGroupBox(QStringLiteral("Exportar os produtos :"), FrFiltro);
    const char* opcoes[3] = {"Alterados", "Todos", "Indicados"};
    auto* linhaOpcoes = new QHBoxLayout;
    for (int j = 0; j < 3; ++j) {
        OptProd[j] = nomeia(new QRadioButton(QString::fromUtf8(opcoes[j]), frProdutos), indice("OptProd", j));
        linhaOpcoes->addWidget(OptProd[j]);
        // The signal is clicked, which Qt does not emit for setChecked. Code that ticks an option
        // itself must therefore call OptProd_Click afterwards, as CarregarFiltros does; the same
        // holds for EcrFlag and EcrFlag_Click.
        connect(OptProd[j], &QRadioButton::clicked, this, [this, j] { OptProd_Click(j); });
    }
    const char* criterios[5] = {"Da Referência", "Da Família", "Da Classe", "Da Marca", "Especial"};
    auto* grelha = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        EcrFlag[i] = nomeia(new QCheckBox(QString::fromUtf8(criterios[i]), frProdutos), indice("EcrFlag", i));
        connect(EcrFlag[i], &QCheckBox::clicked, this, [this, i] { EcrFlag_Click(i); });
        grelha->addWidget(EcrFlag[i], i, 0);
        // Criteria 0 to 3 each own a from/to pair at 2*i and 2*i+1: "Da Classe" is criterion 2 and
        // uses boxes 4 and 5. Criterion 4 has no pair; its one text is the multi-line box numbered
        // 8.
        if (i < 4) {
            EcrTxt[2 * i] = nomeia(new QLineEdit(frProdutos), indice("EcrTxt", 2 * i));
            EcrTxt[2 * i + 1] = nomeia(new QLineEdit(frProdutos), indice("EcrTxt", 2 * i + 1));
            grelha->addWidget(EcrTxt[2 * i], i, 1);
            grelha->addWidget(new QLabel(QStringLiteral("a"), frProdutos), i, 2);
            grelha->addWidget(EcrTxt[2 * i + 1], i, 3);
        }
    }
    EcrTxt8 = nomeia(new QPlainTextEdit(frProdutos), indice("EcrTxt", 8));
    // Tab moves on to the next control instead of putting a tab character into the criterion's
    // text.
    EcrTxt8->setTabChangesFocus(true);
    EcrTxt8->setFixedHeight(EcrTxt8->fontMetrics().lineSpacing() * 3 + 8);
    grelha->addWidget(EcrTxt8, 4, 1, 1, 3);
    auto* produtos = new QVBoxLayout(frProdutos);
    produtos->addLayout(linhaOpcoes);
    produtos->addLayout(grelha);

    const char* vistos[6] = {"Aceitar Existências Negativas", "Marcar produtos exportados", "Marcar exportados",
                             "Marcar exportadas", "Exportar todos", "Exportar todas"};
    // The boxes start as children of FrFiltro; adding them to a group's layout below moves them
    // into that group. Their numbers do not follow the screen order: 0 and 1 belong to the
    // products, 4 and 2 to the customers, 5 and 3 to the entities. PassarOpcoes reads them by
    // these numbers.
    for (int i = 0; i < 6; ++i) EcrVisto[i] = nomeia(new QCheckBox(QString::fromUtf8(vistos[i]), FrFiltro), indice("EcrVisto", i));
    produtos->addWidget(EcrVisto[0]);
    produtos->addWidget(EcrVisto[1]);

    auto* frClientes = new QGroupBox(QStringLiteral("Clientes"), FrFiltro);
    auto* cl = new QVBoxLayout(frClientes);
    cl->addWidget(EcrVisto[4]);
    cl->addWidget(EcrVisto[2]);
    auto* frEntidades = new QGroupBox(QStringLiteral("Entidades "), FrFiltro);
    auto* en = new QVBoxLayout(frEntidades);
    en->addWidget(EcrVisto[5]);
    en->addWidget(EcrVisto[3]);

    auto* frData = new QGroupBox(QStringLiteral(" Data da Exportação"), FrFiltro);
    EcrData = nomeia(new QDateEdit(frData), QStringLiteral("EcrData"));
    EcrData->setCalendarPopup(true);
    EcrData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    (new QVBoxLayout(frData))->addWidget(EcrData);
    frConn = nomeia(new QGroupBox(QStringLiteral(" Tempo Máximo de Espera"), FrFiltro), QStringLiteral("frConn"));
    TmpCn = nomeia(new CaixaNumerica(frConn), QStringLiteral("TmpCn"));
    auto* conn = new QHBoxLayout(frConn);
    conn->addWidget(TmpCn);
    conn->addWidget(new QLabel(QStringLiteral("Seg."), frConn));

    // Makes one titled read-only counter. The box is stored through the reference into the member
    // passed in, while the group around it is returned for the layout; the members nProd, nCli and
    // nEnt are unset until these calls.
    auto contador = [this](const char* nome, const char* titulo, QLineEdit*& caixa) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), FrFiltro);
        caixa = nomeia(new QLineEdit(g), QString::fromLatin1(nome));
        caixa->setReadOnly(true);
        caixa->setAlignment(Qt::AlignRight);
        (new QVBoxLayout(g))->addWidget(caixa);
        return g;
    };
    auto* gProd = contador("nProd", "Produtos", nProd);
    auto* gCli = contador("nCli", "Clientes", nCli);
    auto* gEnt = contador("nEnt", "Entidades", nEnt);

    ProgBar = nomeia(new QProgressBar(FrFiltro), QStringLiteral("ProgBar"));
    BARRA = nomeia(new QProgressBar(FrFiltro), QStringLiteral("BARRA"));
    BarProd = nomeia(new QProgressBar(FrFiltro), QStringLiteral("BarProd"));
    for (QProgressBar* b : {ProgBar, BARRA, BarProd}) b->hide();

    btExportar = nomeia(new QPushButton(QStringLiteral("Exportar"), FrFiltro), QStringLiteral("btExportar"));
    // Outside the options: the window can always be left, connected or not.
    btSair = nomeia(new QPushButton(QStringLiteral("Sair"), this), QStringLiteral("btSair"));

    auto* direita = new QVBoxLayout;
    direita->addWidget(frClientes);
    direita->addWidget(frEntidades);
    direita->addWidget(frData);
    direita->addWidget(frConn);
    direita->addStretch();
    auto* cima = new QHBoxLayout;
    cima->addWidget(frProdutos, 1);
    cima->addLayout(direita);
    auto* contadores = new QHBoxLayout;
    contadores->addWidget(gProd);
    contadores->addWidget(gCli);
    contadores->addWidget(gEnt);
    contadores->addStretch();
    contadores->addWidget(btExportar);
    auto* filtro = new QVBoxLayout(FrFiltro);
    filtro->addLayout(cima);
    filtro->addWidget(ProgBar);
    filtro->addWidget(BARRA);
    filtro->addWidget(BarProd);
    filtro->addLayout(contadores);

    StBar = nomeia(new QStatusBar(this), QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        // The array counts from 0 but the object names count from 1: StBarPainel[0] is named
        // "StBarPainel(1)". The first panel takes the spare width because it carries the status
        // text.
        StBarPainel[i] = nomeia(new QLabel(StBar), indice("StBarPainel", i + 1));
        StBar->addWidget(StBarPainel[i], i == 0 ? 1 : 0);
    }

    auto* ficheiro = new QHBoxLayout;
    ficheiro->addWidget(lblFicheiro);
    ficheiro->addWidget(EcrMdb, 1);
    ficheiro->addWidget(cmdMDB);
    ficheiro->addWidget(chkZip);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(ficheiro);
    geral->addWidget(lblLAST);
    geral->addWidget(FrFiltro, 1);
    auto* sair = new QHBoxLayout;
    sair->addStretch();
    sair->addWidget(btSair);
    geral->addLayout(sair);
    geral->addWidget(StBar);

    Timer1 = nomeia(new QTimer(this), QStringLiteral("Timer1"));
    // One tick, 100 ms after Form_Load, lets the event loop show the window before the connection
    // attempt occupies it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmMasterExport::Timer1_Timer);
    connect(cmdMDB, &QPushButton::clicked, this, &frmMasterExport::cmdMDB_Click);
    connect(btExportar, &QPushButton::clicked, this, &frmMasterExport::ExportarDados);
    connect(btSair, &QPushButton::clicked, this, [this] {
        // Inside the main window's area the sub-window is closed, so that its frame goes too. It
        // passes the close on to this widget, whose closeEvent can still refuse it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });

    // The adapters belong to this window; the engine gets plain pointers to them. They must be in
    // place before a run starts and must outlive the engine's use of them.
    painel_ = std::make_unique<ProgressoRotulo>(StBarPainel[0]);
    barra_ = std::make_unique<ProgressoBarra>(BARRA);
    Exportacao.Painel = painel_.get();
    Exportacao.BARRA = barra_.get();
    painel2_ = std::make_unique<ProgressoRotulo>(StBarPainel[1]);
    painel3_ = std::make_unique<ProgressoRotulo>(StBarPainel[2]);
    nCli_ = std::make_unique<ProgressoTexto>(nCli);
    nEnt_ = std::make_unique<ProgressoTexto>(nEnt);
    Exportacao.Painel2 = painel2_.get();
    Exportacao.Painel3 = painel3_.get();
    Exportacao.nCli = nCli_.get();
    Exportacao.nEnt = nEnt_.get();
    barProd_ = std::make_unique<ProgressoBarra>(BarProd);
    nProd_ = std::make_unique<ProgressoTexto>(nProd);
    Exportacao.BarProd = barProd_.get();
    Exportacao.nProd = nProd_.get();
    progBar_ = std::make_unique<ProgressoBarra>(ProgBar);
    Exportacao.ProgBar = progBar_.get();

    Form_Load();
}

// The body runs before the members and child controls are destroyed, so unloading can still use
// the timer and the engine. After an ordinary close it does nothing more.
frmMasterExport::~frmMasterExport() { Form_Unload(); }

void frmMasterExport::Form_Load() {
    // Options start disabled: the timer's tick connects.
    FrFiltro->setEnabled(false);
    btExportar->setEnabled(false);
    // Without a valid working date the export is dated today.
    EcrData->setDate(Globais::DataTrabalho.isValid() ? Globais::DataTrabalho : QDate::currentDate());
    for (QLineEdit* n : {nProd, nCli, nEnt}) n->setText(QStringLiteral("0"));
    resize(PixelsDeTwips(LarguraTwips), PixelsDeTwips(AlturaTwips));
    // This must come before the timer's tick: it fills TmpCn, from which LigarBasesDados takes the
    // waiting time of the first connection.
    CarregarFiltros();
    mostraBarraPrincipal(this, false);
    Timer1->start();
}

void frmMasterExport::Form_Activate() { Globais::AjudaActual = Globais::AjudaPrograma; }

// Reached from closeEvent and again from the destructor; the flag makes the second call return at
// once. Stopping the timer keeps a window closed within its first 100 ms from connecting
// afterwards.
void frmMasterExport::Form_Unload() {
    if (descarregada_) return;
    descarregada_ = true;
    Timer1->stop();
    Exportacao.Fechar();
    mostraBarraPrincipal(this, true);
}

void frmMasterExport::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A show event comes each time the window is shown again, so the flag limits centring to the
    // first one and a position chosen by the operator is kept.
    if (!centrada_) {
        centrada_ = true;
        centra();
    }
}

void frmMasterExport::centra() {
    // Centred in the main window's client area.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Outside an MDI area there is nothing to centre in, and the window stays where it was placed.
    if (!sub || !sub->mdiArea()) return;
    const QSize area = sub->mdiArea()->viewport()->size();
    // The lower limit of 0 keeps the top left corner in view when the window is larger than the
    // area: 800 wide for a window of 1000 would give -100 and becomes 0.
    sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
}

// During a run the close is refused and remembered; ExportarDados asks for it again when the run
// ends. Otherwise the window unloads before it closes.
void frmMasterExport::closeEvent(QCloseEvent* e) {
    if (emCurso_) {
        fechoPedido_ = true;
        e->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(e);
}

void frmMasterExport::changeEvent(QEvent* e) {
    // Qt sends this event both when the window gains and when it loses activation; the test keeps
    // the gain alone.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QWidget::changeEvent(e);
}

void frmMasterExport::Timer1_Timer() {
    Timer1->stop();
    CarregarFicheiroExportacao();
}

// Hides that criterion text 8 lives in a different kind of control, so loading, saving and passing
// the options can treat the texts as one run from 0 to 8.
QString frmMasterExport::TextoCriterio(int i) const { return i == 8 ? EcrTxt8->toPlainText() : EcrTxt[i]->text(); }

void frmMasterExport::setTextoCriterio(int i, const QString& texto) {
    if (i == 8) EcrTxt8->setPlainText(texto);
    else EcrTxt[i]->setText(texto);
}

// Sets the opening state: changed products, no criteria, boxes 0 to 3 ticked, 4 and 5 clear. The
// saved texts go in last, after the clearing. They sit in disabled boxes until the operator picks
// "Indicados" and ticks their criterion. A saved list shorter than nine leaves the remaining texts
// empty.
void frmMasterExport::CarregarFiltros() {
    for (int i = 0; i < 9; ++i) setTextoCriterio(i, QString());
    for (QCheckBox* v : EcrVisto) v->setChecked(false);
    for (int i = 0; i < 5; ++i) {
        EcrFlag[i]->setChecked(false);
        EcrFlag_Click(i);
    }
    OptProd[0]->setChecked(true);
    OptProd_Click(0);
    EcrVisto[0]->setChecked(true);
    TmpCn->setValue(Globais::TempoComando);
    EcrVisto[2]->setChecked(true);
    EcrVisto[3]->setChecked(true);
    EcrVisto[1]->setChecked(true);
    const QStringList textos = DefinicoesTroca::FiltrosExportacao();
    for (int i = 0; i < 9 && i < textos.size(); ++i) setTextoCriterio(i, textos.at(i));
}

void frmMasterExport::GuardarFiltros() {
    // Criteria are saved just for "Indicados". With the other two options the texts saved earlier
    // stay as they were.
    if (!OptProd[2]->isChecked()) return;
    QStringList textos;
    for (int i = 0; i < 9; ++i) textos << TextoCriterio(i);
    DefinicoesTroca::GravarFiltrosExportacao(textos);
}

// Makes the text boxes of criterion i follow its tick, which is read from the control, so it
// serves both a click and a change made by code.
void frmMasterExport::EcrFlag_Click(int i) {
    const bool ligado = EcrFlag[i]->isChecked();
    QList<QWidget*> caixas;
    if (i < 4) caixas << EcrTxt[2 * i] << EcrTxt[2 * i + 1];
    else caixas << EcrTxt8;
    for (QWidget* c : caixas) {
        c->setEnabled(ligado);
        // Enabled: the system's window colour; disabled: the window's own background.
        QPalette p = c->palette();
        // The enabled colour is taken from the application's palette, because the box's own
        // palette may still hold the grey set here when it was last disabled.
        p.setColor(QPalette::Base, ligado ? QApplication::palette(c).color(QPalette::Base) : palette().color(QPalette::Window));
        c->setPalette(p);
    }
}

void frmMasterExport::OptProd_Click(int j) {
    for (int i = 0; i < 5; ++i) {
        EcrFlag[i]->setEnabled(j == 2);
        if (j != 2) {
            EcrFlag[i]->setChecked(false);
            EcrFlag_Click(i);
        }
    }
}

// Takes the path and the ZIP choice from the settings, replacing what the controls show, then
// connects if the file exists. A missing file or a failed connection leaves the options disabled;
// the missing file is also reported in a box.
void frmMasterExport::CarregarFicheiroExportacao() {
    EcrMdb->setText(DefinicoesTroca::FicheiroExportacao());
    chkZip->setChecked(DefinicoesTroca::ZipExportacao());
    // Paints the new path at once, because the connection attempt below holds up the event loop.
    repaint();
    if (KV2004RotinasBase::ExisteFicheiro(EcrMdb->text().trimmed())) {
        if (!LigarBasesDados()) ActivarExportacao(false);
    } else {
        ActivarExportacao(false);
        KV2004RotinasBase::MostraInfo(QStringLiteral("Ficheiro de Exportação não definido ou Caminho Incorrecto") + QChar(13) +
                                          QLatin1Char('(') + EcrMdb->text().trimmed() + QLatin1Char(')') + QChar(13) +
                                          QStringLiteral("Escolha o ficheiro, ou dê o nome de um novo, com \"...\"."),
                                      windowTitle(), 4, 0, this);
    }
}

bool frmMasterExport::EscolherFicheiroExportacao(QString& caminho) {
    // The export file may be a new one: the dialog accepts a name that does not exist yet.
    return EscolhaFicheiroTroca::EscolherFicheiro(caminho, false, this, false);
}

// Ignored during a run, whose file must not change. A name that does not exist yet is created
// first; if that fails, the previous path stays both on screen and in the settings.
void frmMasterExport::cmdMDB_Click() {
    if (emCurso_) return;
    QString caminho = EcrMdb->text();
    if (!EscolherFicheiroExportacao(caminho)) return;
    if (!KV2004RotinasBase::ExisteFicheiro(caminho.trimmed())) {
        QString erro;
        if (!clsMasterExport::CriarFicheiro(caminho, erro)) {
            KV2004RotinasBase::MostraInfo(erro, windowTitle(), 4, 0, this);
            return;
        }
    }
    EcrMdb->setText(caminho);
    // Saved before reloading, because CarregarFicheiroExportacao reads the path back from the
    // settings, not from the box.
    DefinicoesTroca::GravarFicheiroExportacao(caminho);
    ActivarExportacao(false);
    CarregarFicheiroExportacao();
}

// Switching off also writes the two failure texts. Switching on leaves the labels alone, so
// LigarBasesDados fills in the last export itself.
void frmMasterExport::ActivarExportacao(bool ligada) {
    FrFiltro->setEnabled(ligada);
    btExportar->setEnabled(ligada);
    if (ligada) return;
    lblLAST->setText(FalhaLigacoes);
    StBarPainel[0]->setText(SemLigacao);
}

// On failure the controls are left untouched and the caller decides what to show. The last export
// is asked for only once the connection stands.
bool frmMasterExport::LigarBasesDados() {
    if (!Exportacao.LigarBasesDados(EcrMdb->text(), DefinicoesTroca::Segundos(TmpCn->text()))) return false;
    ActivarExportacao(true);
    lblLAST->setText(Exportacao.UltimaExportacao());
    return true;
}

// Copies the controls into the engine as they are at this moment; later changes on screen reach it
// at the next call. It must precede each engine step that depends on the options.
void frmMasterExport::PassarOpcoes() {
    Exportacao.MarcarClientes = EcrVisto[2]->isChecked();
    Exportacao.MarcarEntidades = EcrVisto[3]->isChecked();
    Exportacao.TodosClientes = EcrVisto[4]->isChecked();
    Exportacao.TodasEntidades = EcrVisto[5]->isChecked();
    Exportacao.OpcaoProdutos = OptProd[2]->isChecked() ? 2 : OptProd[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 5; ++i) Exportacao.Criterios[i] = EcrFlag[i]->isChecked();
    for (int i = 0; i < 9; ++i) Exportacao.TextosCriterios[i] = TextoCriterio(i);
    Exportacao.AceitarNegativas = EcrVisto[0]->isChecked();
    Exportacao.MarcarProdutos = EcrVisto[1]->isChecked();
    Exportacao.DataExportacao = EcrData->date();
    Exportacao.Zip = chkZip->isChecked();
}

bool frmMasterExport::ExportarClientesEntidades() {
    PassarOpcoes();
    return Exportacao.ExportarClientesEntidades();
}

bool frmMasterExport::ExportarProdutos() {
    PassarOpcoes();
    return Exportacao.ExportarProdutos();
}

bool frmMasterExport::EliminarDocumentosAnteriores() {
    // Qt stacks override cursors, so this one is matched by a single restore, whether or not the
    // deletion succeeded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool feito = Exportacao.EliminarDocumentosAnteriores();
    QApplication::restoreOverrideCursor();
    return feito;
}

// Wraps Exportar so that a second call during a run returns false at once. Afterwards it either
// carries out a postponed close, skipping the new connection, or connects again for the next run.
// The result is that of the run, whatever the reconnection gives.
bool frmMasterExport::ExportarDados() {
    if (emCurso_) return false;
    // While the run goes on the window does not close: a close asked for comes after it.
    emCurso_ = true;
    fechoPedido_ = false;
    ligadaNaCorrida_ = false;
    const bool feito = Exportar();
    emCurso_ = false;
    if (fechoPedido_) {
        fechoPedido_ = false;
        // emCurso_ is already false here, so closeEvent lets this close through.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
        return feito;
    }
    // A run ends with its connections closed. Another run may follow once the window is
    // connected again, as choosing the file does: it connects at once, which enables
    // "Exportar". A run that could not connect leaves it off (its failure was said).
    if (ligadaNaCorrida_) {
        // The status bar keeps what the run ended with ("Exportação Concluída.").
        const QString estado = StBarPainel[0]->text();
        if (LigarBasesDados()) StBarPainel[0]->setText(estado);
        else ActivarExportacao(false);
    }
    return feito;
}

bool frmMasterExport::Exportar() {
    // Step 1: the window waits for the run.
    btExportar->setEnabled(false);
    btSair->setEnabled(false);
    frConn->hide();
    ProgBar->setRange(0, 29);
    ProgBar->setValue(0);
    ProgBar->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    // Undoes the waiting state on success and failure alike, once per run. It leaves "Exportar"
    // off: enabling it again is up to the reconnection in ExportarDados.
    const auto fim = [this] {
        QApplication::restoreOverrideCursor();
        btSair->setEnabled(true);
        frConn->show();
    };
    // A failed run: what was done stays; the step's text is shown once (a step that showed its
    // own box leaves none).
    const auto falha = [&] {
        fim();
        for (QProgressBar* b : {ProgBar, BARRA, BarProd}) b->hide();
        if (!Exportacao.ErroExportacao.isEmpty()) KV2004RotinasBase::MostraErro(Exportacao.ErroExportacao, 0);
        return false;
    };

    // Steps 2 and 3: a new connection (which enables "Exportar" again), then the criteria saved.
    if (!LigarBasesDados()) return falha();
    ligadaNaCorrida_ = true;
    btExportar->setEnabled(false);
    repaint();
    // Saved before the export itself, so the criteria are kept even when the run then fails.
    GuardarFiltros();

    PassarOpcoes();
    if (!Exportacao.CorrerExportacao()) return falha();

    // Step 16, saying where the file and its archive are.
    const QString caminho = DefinicoesTroca::FicheiroExportacao().trimmed();
    QString onde = QStringLiteral("Ficheiro: ") + QDir::toNativeSeparators(caminho);
    const QFileInfo info(caminho);
    // The archive's name is the file's name with its last four characters replaced: "vendas.mdb"
    // gives "vendas.zip" in the same folder.
    const QString arquivo = info.absolutePath() + QLatin1Char('/') + info.fileName().left(info.fileName().size() - 4) +
                            QStringLiteral(".zip");
    // The archive is mentioned only if ZIP is ticked and the file is really there. Names of four
    // characters or fewer are left out, as nothing would remain of them before ".zip".
    if (chkZip->isChecked() && info.fileName().size() > 4 && QFileInfo::exists(arquivo))
        onde += QChar(13) + QStringLiteral("ZIP: ") + QDir::toNativeSeparators(arquivo);
    KV2004RotinasBase::MostraInfo(QStringLiteral("EXPORTAÇÃO DE DADOS CONCLUIDA COM EXITO.") + QChar(13) + onde,
                                  clsMasterExport::Titulo, 1);
    fim();
    return true;
}
