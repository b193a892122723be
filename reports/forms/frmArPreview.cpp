// The older preview of a report, which exports through the save dialog.
#include "reports/forms/frmArPreview.h"

#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "reports/Relatorio.h"
#include "reports/forms/TiposExportacao.h"
#include "reports/forms/frm2004ArPreview.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004CommonDlg.h"
#include "shell/forms/KV2004RotinasForms.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace reports::forms {

namespace {

int px(double twips) { return PixelsDeTwips(twips); }

// The toolbar, left to right: key, tip, picture text and colour, and the separators after it.
struct BotaoBarra {
    // The key becomes the action's object name, its index in botoes_ and the text
    // Toolbar1_ButtonClick compares, so a renamed key has to change in the constructor's branches,
    // the handler and the event filter too.
    const char* chave;
    const char* dica;
    const char* imagem;
    QRgb cor;
    int separadores;
};
const BotaoBarra BotoesBarra[] = {
    {"CONTEUDOS", "Conteúdo (On/Off)", "Ct", 0x555555, 2},
    {"PRINT", "Imprimir", "Pr", 0x555555, 0},
    {"SETUP", "Configuar Página", "Cf", 0x555555, 2},
    {"ZOOM-", "", "-", 0x336633, 0},
    {"ZOOM+", "", "+", 0x336633, 1},
    {"ZOOM", "", "", 0, 2},
    {"FIRSTPAGE", "1ª Página", "|<", 0x006699, 0},
    {"PREVIEWPAGE", "Página Anterior", "<", 0x006699, 1},
    {"NUMPAG", "", "", 0, 1},
    {"NEXTPAGE", "Página Seguinte", ">", 0x006699, 0},
    {"LASTPAGE", "Última Página", ">|", 0x006699, 2},
    {"EXPORT", "Exportar Documento", "Ex", 0x555555, 1},
    {"HELP", "", "?", 0x666699, 1},
    {"SAIR", "", "X", 0x990000, 0},
};

// The second text of each pair goes through Toolbar1_ButtonMenuClick to TipoExportacaoDe; a key
// unknown there makes the entry do nothing.
const std::pair<const char*, const char*> EntradasExport[] = {
    {"Folha de cálculo (&XLSX)", "EXCEL"},
    {"Formato &HTML", "HTML"},
    {"Documento &PDF", "PDF"},
    {"Documento RTF", "RTF"},
};

// Positions count: RunReport selects entry 9, counted from 0, which is "Larg.Página". An entry
// added or removed before it needs that number changed.
const char* const EntradasZoom[] = {"800 %", "400 %", "200 %", "100 %", "75 %",
                                    "50 %",  "25 %",  "10 %",  "Pág.Inteira", "Larg.Página"};

}  // namespace

// The zoom and page boxes are created before the toolbar loop because the loop hands them to the
// "ZOOM" and "NUMPAG" actions. The viewer comes before the connections that use it.
frmArPreview::frmArPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmArPreview"));
    setWindowTitle(QStringLiteral("Pré-Visualização de Documentos"));
    // Closing deletes the window, and with it the report in relatorio_, so the window has to be
    // created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(Largura), px(Altura));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMinimumHeight(px(AlturaBarra));
    ListZoom = new QComboBox(this);
    ListZoom->setObjectName(QStringLiteral("ListZoom"));
    ListZoom->setEditable(true);
    // Without this, Qt would add a typed zoom to the list when Enter is pressed.
    ListZoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char* e : EntradasZoom) ListZoom->addItem(QString::fromUtf8(e));
    ListZoom->setFixedWidth(px(1275));
    NumPag = new QLineEdit(this);
    NumPag->setObjectName(QStringLiteral("NumPag"));
    NumPag->setAlignment(Qt::AlignCenter);
    NumPag->setFixedWidth(px(555));
    PagDe = new QLineEdit(QStringLiteral("de"), this);
    PagDe->setObjectName(QStringLiteral("PagDe"));
    PagDe->setReadOnly(true);
    PagDe->setEnabled(false);
    PagDe->setFrame(false);
    PagDe->setAlignment(Qt::AlignCenter);
    PagDe->setFixedWidth(px(255));
    MaxPag = new QLineEdit(this);
    MaxPag->setObjectName(QStringLiteral("MaxPag"));
    MaxPag->setReadOnly(true);
    MaxPag->setEnabled(false);
    MaxPag->setAlignment(Qt::AlignCenter);
    MaxPag->setFixedWidth(px(555));

    for (const BotaoBarra& b : BotoesBarra) {
        const QString chave = QString::fromLatin1(b.chave);
        QAction* a = nullptr;
        if (chave == QLatin1String("ZOOM")) {
            a = frm2004ArPreview::AcaoDeControlos(Toolbar1, {ListZoom});
        } else if (chave == QLatin1String("NUMPAG")) {
            a = frm2004ArPreview::AcaoDeControlos(Toolbar1, {NumPag, PagDe, MaxPag});
        } else if (chave == QLatin1String("EXPORT")) {
            MenuExport = new QMenu(this);
            MenuExport->setObjectName(QStringLiteral("MenuExport"));
            for (const auto& [titulo, k] : EntradasExport) {
                const QString chaveEntrada = QString::fromLatin1(k);
                QAction* e = MenuExport->addAction(QString::fromUtf8(titulo));
                e->setObjectName(chaveEntrada);
                entradas_.insert(chaveEntrada, e);
                connect(e, &QAction::triggered, this, [this, chaveEntrada] { Toolbar1_ButtonMenuClick(chaveEntrada); });
            }
            a = Toolbar1->addAction(QString());
            a->setMenu(MenuExport);
            // The toolbar makes the button for the action by itself, so it has to be looked up
            // here. MenuButtonPopup splits it: the arrow opens the menu, the rest of the button
            // triggers the action.
            if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            a = Toolbar1->addAction(QString());
        }
        a->setObjectName(chave);
        a->setToolTip(QString::fromUtf8(b.dica));
        // An action that holds controls has no picture and no click of its own; its boxes are
        // connected separately below.
        if (!qobject_cast<QWidgetAction*>(a)) {
            a->setIcon(QIcon(Imagens::Icone(QString::fromLatin1(b.imagem), QColor(b.cor), 16)));
            connect(a, &QAction::triggered, this, [this, chave] { Toolbar1_ButtonClick(chave); });
        }
        botoes_.insert(chave, a);
        for (int s = 0; s < b.separadores; ++s) Toolbar1->addSeparator();
    }

    arv = new VisorRelatorio(this);
    arv->setObjectName(QStringLiteral("arv"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Toolbar1);
    l->addWidget(arv, 1);

    // Ends the waiting state set at the end of the constructor: the page count replaces "<Ler>"
    // and the wait cursor goes.
    connect(arv, &VisorRelatorio::LoadCompleted, this, [this] {
        MaxPag->setText(QString::number(arv->Pages().Count()));
        unsetCursor();
    });
    // The viewer counts pages from 0 and the box from 1, so page 0 shows as "1".
    connect(arv, &VisorRelatorio::PageChanged, this, [this](int pagina) { NumPag->setText(QString::number(pagina + 1)); });
    // Qt emits activated only for a choice made by the user. A selection made in code has to call
    // ListZoom_Aplica itself, as SeleccionaZoom does.
    connect(ListZoom, qOverload<int>(&QComboBox::activated), this, [this](int) { ListZoom_Aplica(); });
    connect(ListZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { ListZoom_Aplica(); });
    connect(NumPag, &QLineEdit::editingFinished, this, &frmArPreview::NumPag_Validate);
    // Enter in the zoom list and the page box moves the focus on.
    new EnterComoTab(ListZoom);
    new EnterComoTab(NumPag);
    // The filter sits on the application, not on this window, so that the page keys are caught
    // whichever child has the focus. The destructor has to take it off again.
    qApp->installEventFilter(this);

    setCursor(Qt::WaitCursor);
    MaxPag->setText(QStringLiteral("<Ler>"));
    NumPag->setText(QStringLiteral("1"));
}

frmArPreview::~frmArPreview() {
    // The zoom and page boxes apply their text when the focus leaves them, which the window's
    // hiding as the base class goes would do.
    KV2004RotinasForms::DesligaFilhos(this);
    qApp->removeEventFilter(this);
    // The viewer is a child widget and is destroyed by the base class, after relatorio_ has
    // already gone; it must let go of the report before that.
    arv->setReport(nullptr);
}

void frmArPreview::RunReport(std::unique_ptr<Relatorio> rpt) {
    // The viewer drops the old report first, because the assignment on the next line destroys it.
    arv->setReport(nullptr);
    relatorio_ = std::move(rpt);
    arv->setReport(relatorio_.get());
    arv->setZoom(75);
    SeleccionaZoom(9);
    if (relatorio_) setWindowTitle(relatorio_->Caption);
}

// The zoom is read back after it is set, so the box shows what the viewer really holds, for
// example "75 %" for 75. The values -1 and -2 are not percentages, and for them the box keeps its
// text.
void frmArPreview::ListZoom_Aplica() {
    arv->setZoom(frm2004ArPreview::ZoomDoTexto(ListZoom->currentText()));
    const int z = arv->Zoom();
    if (z != -1 && z != -2) ListZoom->setEditText(QStringLiteral("%1 %").arg(z));
}

// ListZoom_Aplica reads the text of the box and not its index, so the entry's text has to be in
// the edit field before the call.
void frmArPreview::SeleccionaZoom(int posicao) {
    ListZoom->setCurrentIndex(posicao);
    ListZoom->setEditText(ListZoom->itemText(posicao));
    ListZoom_Aplica();
}

// PaginaDoTexto gets the typed text and the page total, and its answer is written back over what
// was typed. It counts from 1: an answer of 3 becomes page 2 in the viewer.
void frmArPreview::NumPag_Validate() {
    const int n = frm2004ArPreview::PaginaDoTexto(NumPag->text(), static_cast<int>(platform::val(MaxPag->text())));
    NumPag->setText(QString::number(n));
    arv->setCurrentPage(n - 1);
}

void frmArPreview::mostraPaginaActual() { NumPag->setText(QString::number(arv->CurrentPage() + 1)); }

// Called by the toolbar's actions and, for the page keys, by eventFilter. A key that is not one of
// the first three is offered to the viewer, whose true answer means it has dealt with it.
void frmArPreview::Toolbar1_ButtonClick(const QString& chave) {
    if (chave == QLatin1String("CONTEUDOS")) {
        arv->setTOCVisible(!arv->TOCVisible());
    } else if (chave == QLatin1String("PRINT")) {
        // A print that returns false without an error text passes silently; the error window opens
        // only when the viewer has something to say.
        if (!arv->PrintReport(true) && !arv->ErrorText().isEmpty()) KV2004RotinasBase::MostraErro(arv->ErrorText(), 0);
    } else if (chave == QLatin1String("SETUP")) {
        arv->PrinterSetup();
    } else if (arv->TeclaNavegacao(chave)) {
        // The navigation keys can change zoom or page, so both boxes are refreshed here. A zoom
        // that is not positive leaves the zoom text alone.
        if (arv->Zoom() > 0) ListZoom->setEditText(QStringLiteral("%1 %").arg(arv->Zoom()));
        mostraPaginaActual();
    } else if (chave == QLatin1String("SAIR")) {
        // Inside an MDI area the parent is the subwindow; closing only this widget would leave its
        // frame behind.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    }
}

void frmArPreview::Toolbar1_ButtonMenuClick(const QString& chave) {
    const TipoExportacao* tipo = TipoExportacaoDe(chave);
    if (!tipo) return;
    QString ficheiro, titulo;
    QString filtro = tipo->Filtro;
    long indice = 1;
    // The overwrite flag makes the dialog ask before an existing file is chosen.
    long flags = KV2004CommonDlg::FlagsFicheiros | KV2004CommonDlg::OFN_OVERWRITEPROMPT;
    if (!KV2004CommonDlg::DialogoGravarFicheiro(ficheiro, titulo, true, filtro, indice, QString(), tipo->TituloDialogo,
                                                tipo->ExtensaoDefeito, this, flags))
        return;
    try {
        ExportaFicheiro(tipo->Chave, ficheiro, arv->Pages(), arv->Report());
    } catch (const platform::Failure& f) {
        // Only platform::Failure is turned into a message; an exception of another type leaves
        // this method.
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXPORTAR FICHEIRO"), 0, shell::ErrorInfo{f.Number, f.Description});
    }
}

// Being on the application, this sees the events of all its windows, so whatever is not a key
// press for this window or its children must return false at once. isAncestorOf stops at window
// borders, so an open menu or the drop-down list keeps its own page keys.
bool frmArPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !(w == this || isAncestorOf(w))) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_PageDown:
        Toolbar1_ButtonClick(QStringLiteral("NEXTPAGE"));
        // True consumes the key, so the focused control does not act on it as well.
        return true;
    case Qt::Key_PageUp:
        Toolbar1_ButtonClick(QStringLiteral("PREVIEWPAGE"));
        return true;
    default:
        return false;
    }
}

}  // namespace reports::forms
