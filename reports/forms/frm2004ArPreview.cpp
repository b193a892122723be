// The preview of a listing.
#include "reports/forms/frm2004ArPreview.h"

#include "platform/Conversao.h"
#include "reports/Relatorio.h"
#include "shell/Globais.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/Presenter.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace reports::forms {

namespace {

// Runs a report in a preview window. Mostra hands the report to the viewer through RunReport and
// places the window, and the viewer's signals later fill in the page count and current page.
// Toolbar clicks and most keys go through Toolbar1_ButtonClick or SeleccionaZoom, so a button and
// its key share one implementation. Zoom and page texts pass through static parsers that bring
// unusable input back into range before the viewer gets it. Exporting gathers the window's state
// into a PedidoExportacao and gives it to one handler shared by the preview windows, which
// setJanelaExportacao has to install beforehand.
JanelaExportacao& janelaExportacao() {
    static JanelaExportacao j;
    return j;
}

// Control and window sizes are written in twips, 1440 to the inch, and become pixels only where
// they are given to Qt.
int px(double twips) { return PixelsDeTwips(twips); }
int tw(int pixels) { return TwipsDePixels(pixels); }

// The toolbar, left to right: key, tip, and how many separators follow the button.
struct BotaoBarra {
    // Serves as the action's object name, as the key in botoes_ and as the argument of
    // Toolbar1_ButtonClick, so a renamed key has to be changed there and in the picture functions
    // too.
    const char* chave;
    const char* dica;
    int separadores;
};
// The ZOOM and NUMPAG rows are placeholders for controls and EXPORT carries a menu; the
// constructor treats those three apart and turns the other rows into plain buttons.
const BotaoBarra BotoesBarra[] = {
    {"CONTEUDOS", "Conteúdo (On/Off)", 1},
    {"IMPRIMIR", "Imprimir Tudo", 0},
    {"PRINT", "Imprimir com Selecção de Páginas", 0},
    {"SETUP", "Configuar Página", 2},
    {"ZOOM-", "", 0},
    {"ZOOM+", "", 1},
    {"ZOOM", "", 2},
    {"FIRSTPAGE", "1ª Página", 0},
    {"PREVIEWPAGE", "Página Anterior", 1},
    {"NUMPAG", "", 1},
    {"NEXTPAGE", "Página Seguinte", 0},
    {"LASTPAGE", "Última Página", 2},
    {"EXPORT", "Exportar Documento", 1},
    {"HELP", "", 1},
    {"SAIR", "", 0},
};

// The export menu: caption and key; an empty key is the separator line.
const std::pair<const char*, const char*> EntradasExport[] = {
    {"Folha de cálculo (&XLSX)", "EXCEL"},
    {"Formato &HTML", "HTML"},
    {"Documento &PDF", "PDF"},
    {"Documento RTF", "RTF"},
    {"", ""},
    {"Documento &Texto (;)", "TXT"},
    {"Documento Te&xto Plano", "TXT2"},
};

// These are hints only. The keys are handled in teclaDaJanela, so both have to be changed
// together.
const char* const PainelTextos[] = {"F5 - Imprimir",        "F4 - Maximizar/Restaurar", "F10 - Larg. Página",
                                    "F3 - Conteúdo ON/OFF", "F11 - 200%",               "F9 - 100%",
                                    "F8 - Pág. Inteira"};

// SeleccionaZoom is called with positions in this list: 2 is 200 %, 3 is 100 %, 8 the whole page
// and 9 the page width. Reordering or inserting entries changes what F8 to F11 and RunReport do.
// ZoomDoTexto compares the last two texts letter for letter.
const char* const EntradasZoom[] = {"800 %", "400 %", "200 %", "100 %", "75 %",
                                    "50 %",  "25 %",  "10 %",  "Pág.Inteira", "Larg.Página"};

// The colour of each button's picture, by key.
QColor corBotao(const QString& chave) {
    if (chave == QLatin1String("SAIR")) return QColor(0x99, 0x00, 0x00);
    // Catches the four paging keys; NUMPAG lacks the final E and does not match.
    if (chave.contains(QLatin1String("PAGE"))) return QColor(0x00, 0x66, 0x99);
    if (chave.startsWith(QLatin1String("ZOOM"))) return QColor(0x33, 0x66, 0x33);
    if (chave == QLatin1String("HELP")) return QColor(0x66, 0x66, 0x99);
    return QColor(0x55, 0x55, 0x55);
}

// A key without an entry gets its own first two letters, so a new button has a picture even before
// it is listed here.
QString textoBotao(const QString& chave) {
    static const QHash<QString, QString> textos = {
        {"CONTEUDOS", "Ct"}, {"IMPRIMIR", "Im"}, {"PRINT", "Pr"},      {"SETUP", "Cf"},      {"ZOOM-", "-"},
        {"ZOOM+", "+"},      {"FIRSTPAGE", "|<"}, {"PREVIEWPAGE", "<"}, {"NEXTPAGE", ">"}, {"LASTPAGE", ">|"},
        {"EXPORT", "Ex"},    {"HELP", "?"},       {"SAIR", "X"},
    };
    return textos.value(chave, chave.left(2));
}

}  // namespace

// Replaces the handler for the windows already open as well, since they look it up at each export.
// An empty function brings back the message that exporting is not available.
void setJanelaExportacao(JanelaExportacao janela) { janelaExportacao() = std::move(janela); }

// The zoom and page boxes are created before the toolbar loop because the loop moves them into its
// placeholders. No report is loaded here; that is left to RunReport.
frm2004ArPreview::frm2004ArPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm2004ArPreview"));
    setWindowTitle(QStringLiteral("Pré-Visualização de Documentos"));
    // Closing deletes the window, so a pointer returned by Mostra must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    ListZoom = new QComboBox(this);
    ListZoom->setObjectName(QStringLiteral("ListZoom"));
    ListZoom->setEditable(true);
    // A typed zoom such as 130 is applied without becoming a list entry, which keeps the positions
    // used by SeleccionaZoom fixed.
    ListZoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char* e : EntradasZoom) ListZoom->addItem(QString::fromUtf8(e));
    NumPag = new QLineEdit(this);
    NumPag->setObjectName(QStringLiteral("NumPag"));
    NumPag->setAlignment(Qt::AlignCenter);
    PagDe = new QLineEdit(QStringLiteral("de"), this);
    PagDe->setObjectName(QStringLiteral("PagDe"));
    PagDe->setReadOnly(true);
    PagDe->setEnabled(false);
    PagDe->setFrame(false);
    PagDe->setAlignment(Qt::AlignCenter);
    MaxPag = new QLineEdit(this);
    MaxPag->setObjectName(QStringLiteral("MaxPag"));
    MaxPag->setReadOnly(true);
    MaxPag->setEnabled(false);
    MaxPag->setAlignment(Qt::AlignCenter);

    for (const BotaoBarra& b : BotoesBarra) {
        const QString chave = QString::fromLatin1(b.chave);
        QAction* a = nullptr;
        if (chave == QLatin1String("ZOOM")) {
            a = AcaoDeControlos(Toolbar1, {ListZoom});
        } else if (chave == QLatin1String("NUMPAG")) {
            a = AcaoDeControlos(Toolbar1, {NumPag, PagDe, MaxPag});
        } else if (chave == QLatin1String("EXPORT")) {
            MenuExport = new QMenu(this);
            MenuExport->setObjectName(QStringLiteral("MenuExport"));
            for (const auto& [titulo, k] : EntradasExport) {
                if (!*k) {
                    MenuExport->addSeparator();
                    continue;
                }
                const QString chaveEntrada = QString::fromLatin1(k);
                QAction* e = MenuExport->addAction(QString::fromUtf8(titulo));
                e->setObjectName(chaveEntrada);
                entradas_.insert(chaveEntrada, e);
                connect(e, &QAction::triggered, this, [this, chaveEntrada] { Toolbar1_ButtonMenuClick(chaveEntrada); });
            }
            a = Toolbar1->addAction(QString());
            a->setMenu(MenuExport);
            // The tool button exists only after the action has been added, so it is fetched from
            // the toolbar here. In this popup mode the arrow opens the menu, while the main part
            // still triggers the action.
            if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            a = Toolbar1->addAction(QString());
        }
        a->setObjectName(chave);
        a->setToolTip(QString::fromUtf8(b.dica));
        // Placeholders have no click of their own: their controls report through the signals
        // connected further down.
        if (!qobject_cast<QWidgetAction*>(a))
            connect(a, &QAction::triggered, this, [this, chave] { Toolbar1_ButtonClick(chave); });
        botoes_.insert(chave, a);
        for (int s = 0; s < b.separadores; ++s) Toolbar1->addSeparator();
    }

    arv = new VisorRelatorio(this);
    arv->setObjectName(QStringLiteral("arv"));
    StBarView = new QStatusBar(this);
    StBarView->setObjectName(QStringLiteral("StBarView"));
    StBarView->setSizeGripEnabled(false);
    for (const char* t : PainelTextos) {
        auto* p = new QLabel(QString::fromUtf8(t), StBarView);
        StBarView->addWidget(p, 1);
        Panels << p;
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Toolbar1);
    l->addWidget(arv, 1);
    l->addWidget(StBarView);

    connect(arv, &VisorRelatorio::LoadCompleted, this, &frm2004ArPreview::arv_LoadCompleted);
    connect(arv, &VisorRelatorio::PageChanged, this, &frm2004ArPreview::arv_PageChanged);
    // Qt sends activated only for a choice made by the user, even of the same entry, so the
    // setCurrentIndex in SeleccionaZoom does not apply the zoom a second time.
    connect(ListZoom, qOverload<int>(&QComboBox::activated), this, [this](int) { ListZoom_Aplica(); });
    // Covers a typed zoom, which is applied on Enter or when the focus leaves the box.
    connect(ListZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { ListZoom_Aplica(); });
    connect(NumPag, &QLineEdit::editingFinished, this, &frm2004ArPreview::NumPag_Validate);
    new EnterComoTab(this);
    // Installed on the application rather than on the window, so the function keys work whichever
    // child has the focus. The price is that events of other windows arrive too, and eventFilter
    // has to sort them out.
    qApp->installEventFilter(this);

    // Loading: the hourglass, the boxes over the toolbar's placeholders, the page boxes' first
    // texts, the pictures; the window's size and place follow when it is first shown in the
    // main window's area.
    setCursor(Qt::WaitCursor);
    AjustaBarra();
    // This text stands until arv_LoadCompleted writes the page count.
    MaxPag->setText(QStringLiteral("<Ler>"));
    NumPag->setText(QStringLiteral("1"));
    CarregaImagens();
}

// Members are destroyed before the QWidget base deletes the children, so relatorio_ would go while
// the viewer still pointed to it. That is why the viewer is emptied in this body.
frm2004ArPreview::~frm2004ArPreview() {
    // The zoom and page boxes apply their text when the focus leaves them, which the window's
    // hiding as the base class goes would do.
    KV2004RotinasForms::DesligaFilhos(this);
    qApp->removeEventFilter(this);
    // The viewer lets go of the report before the report goes.
    arv->setReport(nullptr);
}

// The report is handed over before the window is placed, so the caption is already the report's
// when the window appears. The returned pointer stays valid until the window is closed.
frm2004ArPreview* frm2004ArPreview::Mostra(std::unique_ptr<Relatorio> rpt) {
    auto* f = new frm2004ArPreview;
    f->RunReport(std::move(rpt));
    frmMain* m = frmMain::instancia();
    if (m && m->mdiArea) {
        QMdiSubWindow* sub = m->mdiArea->addSubWindow(f);
        // The MDI wrapper needs the attribute too: closing it deletes it, and the preview goes
        // with it as its child.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        sub->show();
        m->mdiArea->setActiveSubWindow(sub);
    } else {
        f->show();
    }
    return f;
}

// A QWidgetAction takes a single widget, so the controls are first laid out in a holder. The
// layout makes the holder their parent and the action then owns the holder, so the controls live
// as long as the toolbar entry.
QAction* frm2004ArPreview::AcaoDeControlos(QToolBar* barra, std::initializer_list<QWidget*> controlos) {
    auto* wa = new QWidgetAction(barra);
    auto* suporte = new QWidget(barra);
    auto* l = new QHBoxLayout(suporte);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (QWidget* c : controlos) l->addWidget(c);
    wa->setDefaultWidget(suporte);
    barra->addAction(wa);
    return wa;
}

void frm2004ArPreview::AjustaBarra() {
    // At least its width, and wide enough for its longest entry ("Larg.Página") beside its
    // arrow, in the style and font it is shown with.
    ListZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only a lower limit, so the adjust policy can still make the list wider. At 15 twips to the
    // pixel, 1275 twips are 85 pixels.
    ListZoom->setMinimumWidth(px(1275));
    NumPag->setFixedWidth(px(555));
    PagDe->setFixedWidth(px(255));
    MaxPag->setFixedWidth(px(555));
}

void frm2004ArPreview::CarregaImagens() {
    for (auto it = botoes_.cbegin(); it != botoes_.cend(); ++it) {
        // Placeholders show their own controls and take no picture.
        if (qobject_cast<QWidgetAction*>(it.value())) continue;
        it.value()->setIcon(QIcon(Imagens::Icone(textoBotao(it.key()), corBotao(it.key()), 16)));
    }
}

// A null report leaves the viewer empty and the caption as it was.
void frm2004ArPreview::RunReport(std::unique_ptr<Relatorio> rpt) {
    // The viewer has to let go first, because the assignment below destroys the previous report.
    arv->setReport(nullptr);
    relatorio_ = std::move(rpt);
    arv->setReport(relatorio_.get());
    arv->setZoom(75);
    SeleccionaZoom(9);
    if (relatorio_) setWindowTitle(relatorio_->Caption);
}

// "75 %" gives 75 and "100 %" gives 100. Only three characters are read, so "1000" also gives 100,
// while "5" and a text without digits give 10.
int frm2004ArPreview::ZoomDoTexto(const QString& texto) {
    if (texto == QStringLiteral("Pág.Inteira")) return -2;
    if (texto == QStringLiteral("Larg.Página")) return -1;
    QString digitos;
    for (int i = 0; i < std::min<qsizetype>(3, texto.size()); ++i)
        if (texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9')) digitos += texto[i];
    const int z = digitos.isEmpty() ? 0 : digitos.toInt();
    // At most three digits arrive here, so the conversion cannot overflow and the upper test
    // catches 801 to 999. Those fall to 10, not to 800.
    return z <= 10 || z > 800 ? 10 : z;
}

// With 12 pages, "2.7" gives 2, while "0.5" and "13" both give 1: a number that is too high goes
// to the first page, not the last.
int frm2004ArPreview::PaginaDoTexto(const QString& texto, int paginas) {
    const double v = std::floor(platform::val(texto));
    // The range is tested on the double, so a huge number is turned away before the cast to int
    // could overflow.
    if (v <= 0 || v > paginas) return 1;
    return static_cast<int>(v);
}

void frm2004ArPreview::mostraZoom() {
    const int z = arv->Zoom();
    // The fitted zooms have no percentage to show, so the box keeps its text. For other values the
    // text written here reads back as the same number: 80 becomes "80 %", which ZoomDoTexto turns
    // into 80.
    if (z != -1 && z != -2) ListZoom->setEditText(QStringLiteral("%1 %").arg(z));
}

void frm2004ArPreview::ListZoom_Aplica() {
    // The text is read rather than the list position, so typed values and list choices take the
    // same path.
    arv->setZoom(ZoomDoTexto(ListZoom->currentText()));
    mostraZoom();
}

void frm2004ArPreview::SeleccionaZoom(int posicao) {
    ListZoom->setCurrentIndex(posicao);
    // The text is what ListZoom_Aplica reads, and typing or mostraZoom may have replaced it while
    // the position stayed the same, so it is written outright.
    ListZoom->setEditText(ListZoom->itemText(posicao));
    ListZoom_Aplica();
}

// The box counts pages from 1 and the viewer from 0, so "7" in a report of 12 pages asks the
// viewer for page 6. The accepted number is written back over whatever was typed.
void frm2004ArPreview::NumPag_Validate() {
    const int n = PaginaDoTexto(NumPag->text(), static_cast<int>(platform::val(MaxPag->text())));
    NumPag->setText(QString::number(n));
    arv->setCurrentPage(n - 1);
}

// Asks the viewer for its page after a navigation button; arv_PageChanged shows the same number
// when the viewer announces it.
void frm2004ArPreview::mostraPaginaActual() { NumPag->setText(QString::number(arv->CurrentPage() + 1)); }

void frm2004ArPreview::arv_PageChanged(int pagina) { NumPag->setText(QString::number(pagina + 1)); }

void frm2004ArPreview::arv_LoadCompleted() {
    // NumPag_Validate takes its upper limit from this text, so page numbers can be checked only
    // from here on.
    MaxPag->setText(QString::number(arv->Pages().Count()));
    unsetCursor();
    // A report that failed while its pages were made says so once; its pages so far stay.
    if (relatorio_ && !arv->ErrorText().isEmpty()) KV2004RotinasBase::MostraErro(arv->ErrorText(), 0);
    // The mail export waits for this point because the pages now exist. UsoMail, MailAdress and
    // Ficheiro therefore have to be set before loading ends.
    if (UsoMail) ExportarPrevisao(QStringLiteral("PDF"), true);
}

// A print that returns false without an error text passes in silence.
void frm2004ArPreview::falhaImpressao() {
    if (!arv->ErrorText().isEmpty()) KV2004RotinasBase::MostraErro(arv->ErrorText(), 0);
}

void frm2004ArPreview::ImprimirRelatorio() {
    // With a report, its own printing with the print dialog; without one, the viewer's.
    if (!arv->PrintReport(true)) falhaImpressao();
}

void frm2004ArPreview::Toolbar1_ButtonClick(const QString& chave) {
    if (chave == QLatin1String("HELP")) {
        QString ficheiro;
        KV2004RotinasBase::MostraAjuda(this, TopicoAjuda, ficheiro);
    } else if (chave == QLatin1String("CONTEUDOS")) {
        arv->setTOCVisible(!arv->TOCVisible());
    } else if (chave == QLatin1String("PRINT")) {
        ImprimirRelatorio();
    } else if (chave == QLatin1String("IMPRIMIR")) {
        // With a report the argument is false and printing goes ahead without the dialog; with
        // none it is true, the same call as PRINT makes.
        if (!arv->PrintReport(!arv->Report())) falhaImpressao();
    } else if (chave == QLatin1String("SETUP")) {
        arv->PrinterSetup();
    } else if (arv->TeclaNavegacao(chave)) {
        // TeclaNavegacao has already acted on the key when it returns true. It may have changed
        // the zoom or the page, so both boxes are read again from the viewer.
        mostraZoom();
        mostraPaginaActual();
    } else if (chave == QLatin1String("SAIR")) {
        Janela()->close();
    }
}

// The kinds of file are written in upper case, and a choice from the menu never goes straight to
// the mail.
void frm2004ArPreview::Toolbar1_ButtonMenuClick(const QString& chave) { ExportarPrevisao(chave.toUpper(), false); }

void frm2004ArPreview::ExportarPrevisao(const QString& tipo, bool directo) {
    PedidoExportacao p;
    p.Folhas = arv;
    p.Directo = directo;
    p.MailAdress = MailAdress;
    p.NomeFicheiro = KV2004RotinasBase::NomeFicheiroValido(Ficheiro);
    const double pagina = platform::val(NumPag->text());
    // The box may hold a number not yet validated. The limit of 2e9 lies below the largest int,
    // 2147483647, so the cast cannot overflow; anything beyond it is passed as page 0.
    p.PagActual = std::abs(pagina) < 2e9 ? static_cast<int>(std::lround(pagina)) : 0;
    p.TipoExport = tipo;
    if (!janelaExportacao()) {
        shell::presenter().MsgBox(frmMain::TextoIndisponivel, shell::vbInformation, QString());
        return;
    }
    // The request is a local object and its Folhas points to this window's viewer, so the handler
    // must not keep a reference to the request after returning.
    janelaExportacao()(p);
}

// Closing, sizing and maximising have to act on the MDI wrapper when there is one; acting on the
// inner widget would leave the frame behind.
QWidget* frm2004ArPreview::Janela() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void frm2004ArPreview::AjustaJanela(bool centrar) {
    QWidget* janela = Janela();
    if (janela->isMinimized()) return;
    if (!janela->isMaximized()) {
        // Each side grows on its own: a window of 9000 by 7000 twips becomes 10200 wide and keeps
        // its height.
        if (tw(janela->width()) < LarguraMinima || tw(janela->height()) < AlturaMinima)
            janela->resize(std::max(janela->width(), px(LarguraMinima)), std::max(janela->height(), px(AlturaMinima)));
        if (centrar) {
            // A default QSize is invalid and stays so when no main window is found; the window is
            // then sized but not moved.
            QSize area;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(janela); sub && sub->mdiArea())
                area = sub->mdiArea()->viewport()->size();
            else if (frmMain* m = frmMain::instancia())
                area = m->mdiArea->viewport()->size();
            janela->resize(px(LarguraMinima), px(AlturaMinima));
            // With 15 twips to the pixel, an area 1000 pixels wide is 15000 twips, so the left
            // edge lands at (15000 - 10200) / 2 = 2400 twips, or 160 pixels. A smaller area gives
            // a negative position.
            if (area.isValid()) janela->move(px((tw(area.width()) - LarguraMinima) / 2), px((tw(area.height()) - AlturaMinima) / 2));
        }
    }
    // Places the children at once instead of waiting for the event loop, also when the window is
    // maximised and its size was left alone.
    if (layout()) layout()->activate();
}

void frm2004ArPreview::Form_Activate() { Globais::AjudaActual = Globais::AjudaGeral; }

void frm2004ArPreview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrada_) return;
    // Set before AjustaJanela runs, whose resizing comes back through resizeEvent. Later shows of
    // the same window skip the set-up and keep the user's size and place.
    mostrada_ = true;
    if (auto* sub = KV2004RotinasForms::AoActivar(this, [this] { Form_Activate(); })) {
        // The limit belongs on the wrapper, since that is the frame the user drags.
        sub->setMinimumSize(px(LarguraMinima), px(AlturaMinima));
    } else {
        setMinimumSize(px(LarguraMinima), px(AlturaMinima));
    }
    Form_Activate();
    AjustaJanela(true);
}

void frm2004ArPreview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // AjustaJanela may resize and so come back here. Passing false keeps it from centring again,
    // and at the minimum size there is nothing left to change.
    if (mostrada_) AjustaJanela(false);
}

// Returns true when the key has been used, which stops it from reaching the focused control.
bool frm2004ArPreview::teclaDaJanela(int tecla, Qt::KeyboardModifiers mod) {
    switch (tecla) {
    case Qt::Key_Escape:
        Janela()->close();
        return true;
    case Qt::Key_F1:
        Toolbar1_ButtonClick(QStringLiteral("HELP"));
        return true;
    case Qt::Key_F3:
        Toolbar1_ButtonClick(QStringLiteral("CONTEUDOS"));
        return true;
    case Qt::Key_F4: {
        // Leaves combinations such as Alt+F4 and Ctrl+F4 to the system and the MDI area. The other
        // keys here are taken whatever the modifiers.
        if (mod & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
        QWidget* j = Janela();
        j->isMaximized() ? j->showNormal() : j->showMaximized();
        return true;
    }
    case Qt::Key_F5:
        ImprimirRelatorio();
        return true;
    case Qt::Key_F8:
        SeleccionaZoom(8);
        return true;
    case Qt::Key_F9:
        SeleccionaZoom(3);
        return true;
    case Qt::Key_F10:
        SeleccionaZoom(9);
        return true;
    case Qt::Key_F11:
        SeleccionaZoom(2);
        return true;
    // The paging keys turn the report's pages even while the focus is in the zoom list or the page
    // box.
    case Qt::Key_PageDown:
        Toolbar1_ButtonClick(QStringLiteral("NEXTPAGE"));
        return true;
    case Qt::Key_PageUp:
        Toolbar1_ButtonClick(QStringLiteral("PREVIEWPAGE"));
        return true;
    default:
        return false;
    }
}

bool frm2004ArPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // isAncestorOf does not look past a window boundary, so keys pressed in the open export menu
    // or in the drop-down list of zooms are left alone, and Escape there does not close the
    // preview.
    if (!w || !(w == this || isAncestorOf(w))) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    return teclaDaJanela(k->key(), k->modifiers());
}

}  // namespace reports::forms
