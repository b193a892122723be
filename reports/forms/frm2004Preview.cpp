// The print preview of a list grid as the grid itself prints it.
#include "reports/forms/frm2004Preview.h"

#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "shell/forms/KV2004RotinasForms.h"
#include "shell/forms/frmMain.h"
#include "views/forms/GrelhaLista.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace reports::forms {

namespace {
// Previews a list grid exactly as it would print, working on the live grid and not on a copy. The
// first show runs Form_Load, which stores the grid's settings in guardado_, fills the controls
// from them and has the grid draw into grPrev. Edits only enable btRever; pressing it writes the
// options and titles to the grid and draws again. Form_Unload gives the stored settings back, at
// closing or in the destructor, whichever comes first.
int px(double twips) { return PixelsDeTwips(twips); }
int tw(int pixels) { return TwipsDePixels(pixels); }
// Lengths of the print settings: computed in floating point, kept as whole twips (halves to even).
float twipsInteiros(double v) { return static_cast<float>(platform::clng(v)); }
}  // namespace

QString frm2004Preview::TextoSemGrelha() {
    return QStringLiteral("FALHA AO ABRIR A PRÉ-VISUALIZAÇÃO: NÃO FOI INDICADA A GRELHA A PRÉ-VISUALIZAR.");
}

// Only builds and connects the controls. Obj is not set yet, so whatever reads the grid waits for
// the first show.
frm2004Preview::frm2004Preview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm2004Preview"));
    setWindowTitle(QStringLiteral("Pré-Visualizar Grelha de Dados"));
    setAttribute(Qt::WA_DeleteOnClose);

    grPrev = new PrevisaoGrelha(this);
    frForm = new QFrame(this);
    frForm->setObjectName(QStringLiteral("frForm"));
    frForm->setFrameShape(QFrame::StyledPanel);
    lbTitulo = new QLabel(QStringLiteral(" Titulo"), frForm);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    for (int i = 0; i < 2; ++i) {
        TxtTitulo[i] = new QLineEdit(frForm);
        TxtTitulo[i]->setObjectName(QStringLiteral("TxtTitulo%1").arg(i));
        TxtTitulo[i]->setAlignment(Qt::AlignCenter);
        TxtTitulo[i]->installEventFilter(this);
    }
    lbEmissao = new QLabel(QStringLiteral(" Emissão"), frForm);
    lbEmissao->setObjectName(QStringLiteral("lbEmissao"));
    DTEmi = new QDateEdit(frForm);
    DTEmi->setObjectName(QStringLiteral("DTEmi"));
    DTEmi->setCalendarPopup(true);
    DTEmi->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    FitPag = new QCheckBox(QStringLiteral("Ajustar Colunas à Largura de Página"), frForm);
    FitPag->setObjectName(QStringLiteral("FitPag"));
    RepeatHeaders = new QCheckBox(QStringLiteral("Titulos das Colunas em todas as Páginas"), frForm);
    RepeatHeaders->setObjectName(QStringLiteral("RepeatHeaders"));
    GridLines = new QCheckBox(QStringLiteral("Imprimir Linhas de Grelha"), frForm);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    btRever = new QPushButton(QStringLiteral("&Pré-Visualizar Configuração"), frForm);
    btRever->setObjectName(QStringLiteral("btRever"));
    btRever->setDefault(true);
    colocaControlos();

    // Qt sends textEdited only for the user's typing, so filling the boxes in Form_Load does not
    // count as a change.
    for (QLineEdit* t : TxtTitulo) connect(t, &QLineEdit::textEdited, this, &frm2004Preview::MarcaAlteracao);
    // Unlike the other signals here, dateChanged also fires when Form_Load sets the date; the
    // ConfiguraImpressao call that follows there disables the button again.
    connect(DTEmi, &QDateEdit::dateChanged, this, &frm2004Preview::MarcaAlteracao);
    for (QCheckBox* c : {FitPag, RepeatHeaders, GridLines}) connect(c, &QCheckBox::clicked, this, &frm2004Preview::MarcaAlteracao);
    connect(btRever, &QPushButton::clicked, this, &frm2004Preview::btRever_Click);
    connect(grPrev, &PrevisaoGrelha::Fechar, this, [this] { Janela()->close(); });
    // ConfiguraImpressao reads the paper size from grPrev's Printer, so running it on this signal
    // carries the present size into the grid's print properties.
    connect(grPrev, &PrevisaoGrelha::Notificacao, this, &frm2004Preview::ConfiguraImpressao);

    // Enter moves the focus on in the title boxes and the date; the window's own filter, installed
    // after it and so asked first, lets Enter apply while there is something to apply.
    new EnterComoTab(this);
    qApp->installEventFilter(this);
}

frm2004Preview::~frm2004Preview() {
    qApp->removeEventFilter(this);
    // A window that goes without being closed still gives the grid back its settings.
    Form_Unload();
}

// Positions are in twips inside frForm. The lowest control ends at 1110 + 375 = 1485 twips, so
// AlturaQuadro has to leave at least that much room.
void frm2004Preview::colocaControlos() {
    lbTitulo->setGeometry(px(120), px(150), px(840), px(315));
    TxtTitulo[0]->setGeometry(px(960), px(120), px(5355), px(315));
    TxtTitulo[1]->setGeometry(px(960), px(480), px(5355), px(315));
    lbEmissao->setGeometry(px(120), px(930), px(840), px(315));
    DTEmi->setGeometry(px(960), px(900), px(1695), px(315));
    FitPag->setGeometry(px(6600), px(120), px(4200), px(285));
    RepeatHeaders->setGeometry(px(6600), px(450), px(4200), px(285));
    GridLines->setGeometry(px(6600), px(780), px(4200), px(285));
    btRever->setGeometry(px(6600), px(1110), px(3000), px(375));
}

// Returns null, after an error message, when there is no grid. Otherwise the window belongs to
// itself and is deleted on closing.
frm2004Preview* frm2004Preview::Mostra(views::GrelhaLista* grelha) {
    if (!grelha) {
        KV2004RotinasBase::MostraErro(TextoSemGrelha(), 0);
        return nullptr;
    }
    auto* f = new frm2004Preview;
    // Has to be set before the window is shown, because showing it runs Form_Load, which reads the
    // grid.
    f->Obj = grelha;
    frmMain* m = frmMain::instancia();
    if (m && m->mdiArea) {
        QMdiSubWindow* sub = m->mdiArea->addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        m->mdiArea->setActiveSubWindow(sub);
    } else {
        f->showMaximized();
    }
    return f;
}

bool frm2004Preview::Form_Load() {
    if (!Obj) {
        KV2004RotinasBase::MostraErro(TextoSemGrelha(), 0);
        return false;
    }
    views::PropriedadesImpressao& p = Obj->PrinterProperties();
    // Everything is copied before ConfiguraImpressao overwrites the headers; a later copy would
    // store this window's own values as the grid's.
    Guardado g;
    g.GridLines = Obj->GridLines();
    g.Tag = Obj->Tag();
    g.RepeatHeaders = p.RepeatHeaders;
    g.FitColumns = p.FitColumns;
    g.HeaderString1 = p.HeaderString(1);
    // The second header text also carries a saved view's print flags: it is given back too.
    g.HeaderString2 = p.HeaderString(2);
    // A filled guardado_ is also the sign for Form_Unload that there is something to give back.
    guardado_ = g;

    // The title: what the window wrote before begins with a carriage return; the grid's tag
    // adds a line.
    QString t = g.HeaderString1.startsWith(QLatin1Char('\r')) ? g.HeaderString1.mid(1) : g.HeaderString1;
    // With a header of "\rStock" and a tag of "Norte", t becomes "Stock\rNorte" and the boxes show
    // "Stock" and "Norte".
    if (!g.Tag.trimmed().isEmpty()) t += QLatin1Char('\r') + g.Tag;
    TxtTitulo[1]->clear();
    if (const qsizetype cr = t.indexOf(QLatin1Char('\r')); cr >= 0) {
        TxtTitulo[0]->setText(t.left(cr));
        // Everything after the first carriage return goes into the second box, including a tag
        // added to a header that already had two lines.
        TxtTitulo[1]->setText(t.mid(cr + 1));
    } else {
        TxtTitulo[0]->setText(t);
    }
    setWindowTitle(QStringLiteral("Pré-Visualizar Grelha de Dados"));
    DTEmi->setDate(Globais::DataTrabalho.isValid() ? Globais::DataTrabalho : QDate::currentDate());
    // The check box only knows whether there are lines; the style itself is kept in guardado_ for
    // AplicaOpcoes to bring back.
    GridLines->setChecked(g.GridLines != 0);
    RepeatHeaders->setChecked(g.RepeatHeaders);
    FitPag->setChecked(g.FitColumns);
    // Comes after the controls are filled, since it reads titles and date from them, and before
    // the preview, which prints with the properties it sets.
    ConfiguraImpressao();
    Obj->PrintPreview(*grPrev);
    return true;
}

// Without a grid only the button changes.
void frm2004Preview::ConfiguraImpressao() {
    if (Obj) {
        views::PropriedadesImpressao& p = Obj->PrinterProperties();
        const ConfigBase& cfg = Config();
        const Impressora& imp = grPrev->Printer;
        // The leading carriage return is the mark by which Form_Load recognises a text written
        // here and drops it, so titles do not gain an empty line.
        p.setHeaderString(1, QLatin1Char('\r') + TxtTitulo[0]->text() + QLatin1Char('\r') + TxtTitulo[1]->text());
        p.MeasurementUnits = 1;
        p.TranslateColors = false;
        p.PaperHeight = imp.PaperHeight();
        p.PaperWidth = imp.PaperWidth();
        p.TopMargin = twipsInteiros(double(cfg.TopMargin()) + 800);
        p.LeftMargin = twipsInteiros(cfg.LeftMargin());
        p.RightMargin = twipsInteiros(cfg.RightMargin());
        // What the printer cannot print counts into the bottom margin.
        p.BottomMargin = twipsInteiros(double(imp.PaperHeight()) - imp.PrintableHeight() + double(cfg.BottomMargin()) + 800);
        // The header sits at the configured margin and the body starts 800 twips lower: a margin
        // of 567 gives a header distance of 567 and a top margin of 1367.
        p.HeaderDistance = twipsInteiros(cfg.TopMargin());
        // For paper 16838 high of which 16300 can be printed, and a configured margin of 567, both
        // values are 538 + 567 + 800 = 1905.
        p.FooterDistance = p.BottomMargin;
        p.setHeaderString(2, cfg.DesignacaoEmpresa);
        p.setFooterString(2, Globais::NomeAplicacao());
        p.setFooterString(1, QStringLiteral("Emitido : ") + DTEmi->date().toString(QStringLiteral("dd-MM-yyyy")));
    }
    // The button's state doubles as the record of pending changes. Once it is off, Enter in the
    // frame moves the focus on instead of applying.
    btRever->setEnabled(false);
}

void frm2004Preview::MarcaAlteracao() {
    if (!btRever->isEnabled()) btRever->setEnabled(true);
}

// Lines that are already on when the box is ticked are left untouched, so the grid keeps its
// particular style.
void frm2004Preview::AplicaOpcoes() {
    if (!Obj) return;
    views::PropriedadesImpressao& p = Obj->PrinterProperties();
    p.RepeatHeaders = RepeatHeaders->isChecked();
    p.FitColumns = FitPag->isChecked();
    if (!GridLines->isChecked()) {
        Obj->setGridLines(0);
    } else if (Obj->GridLines() == 0) {
        // Checked again after the lines were cleared here: the grid's own style comes back (both
        // directions when the grid had none), rather than printing without lines until closing.
        Obj->setGridLines(guardado_ && guardado_->GridLines != 0 ? guardado_->GridLines : -1);
    }
}

// The preview comes last because it prints with what the two calls before it have set. Form_Load
// can skip AplicaOpcoes, as its check boxes were just filled from the grid.
void frm2004Preview::btRever_Click() {
    AplicaOpcoes();
    ConfiguraImpressao();
    if (Obj) Obj->PrintPreview(*grPrev);
}

QWidget* frm2004Preview::Janela() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void frm2004Preview::Form_Resize() {
    const int alturaQuadro = px(AlturaQuadro);
    // A window lower than the frame leaves the preview with height 0 instead of a negative one.
    grPrev->setGeometry(0, 0, width(), std::max(0, height() - alturaQuadro));
    // Starts where the preview ends, so the preview has to be sized first.
    frForm->setGeometry(0, grPrev->height(), width(), alturaQuadro);
    QWidget* janela = Janela();
    // A window in its normal state is centred again at each resize; maximised and minimised ones
    // keep their place. Moving sends no resize event, so this does not repeat itself.
    if (janela->isMaximized() || janela->isMinimized()) return;
    QSize area;
    // A wrapper outside an MDI area is left where it is, and a free window is centred only when it
    // has a parent.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela); sub && sub->mdiArea())
        area = sub->mdiArea()->viewport()->size();
    else if (janela != this)
        return;
    else if (frmMain* m = frmMain::instancia(); m && m->mdiArea && janela->parentWidget())
        area = m->mdiArea->viewport()->size();
    if (!area.isValid()) return;
    // Whole twips, each difference halved with the remainder dropped.
    janela->move(px((tw(area.width()) - tw(janela->width())) / 2), px((tw(area.height()) - tw(janela->height())) / 2));
}

void frm2004Preview::Form_Unload() {
    if (!guardado_ || !Obj) return;
    const Guardado g = *guardado_;
    // Emptied before the settings go back, so the destructor's call after a normal close finds
    // nothing to do and cannot overwrite later changes to the grid.
    guardado_.reset();
    Obj->setGridLines(g.GridLines);
    Obj->setTag(g.Tag);
    views::PropriedadesImpressao& p = Obj->PrinterProperties();
    p.RepeatHeaders = g.RepeatHeaders;
    p.FitColumns = g.FitColumns;
    p.setHeaderString(1, g.HeaderString1);
    p.setHeaderString(2, g.HeaderString2);
}

void frm2004Preview::Form_Activate() { Globais::AjudaActual = Globais::AjudaGeral; }

void frm2004Preview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A second run of Form_Load would store the settings this window has already changed, and the
    // grid's own would be lost.
    if (mostrada_) return;
    mostrada_ = true;
    KV2004RotinasForms::AoActivar(this, [this] { Form_Activate(); });
    Form_Activate();
    // The close is put off to the next turn of the event loop, because the window is still being
    // shown at this point.
    if (!Form_Load()) {
        // Nothing opens without a grid.
        QTimer::singleShot(0, this, [this] { Janela()->close(); });
        return;
    }
    Form_Resize();
}

void frm2004Preview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm2004Preview::closeEvent(QCloseEvent* e) {
    // The grid has its settings back as soon as the window closes, without waiting for the
    // deferred deletion.
    Form_Unload();
    QWidget::closeEvent(e);
}

bool frm2004Preview::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // The selection waits for the next turn of the event loop, because a mouse press that gives
    // the focus places the cursor afterwards and would clear it. Using the box as the timer's
    // context drops the call if the box is deleted first.
    if (event->type() == QEvent::FocusIn) {
        // Entering a title box selects its whole text.
        if (auto* t = qobject_cast<QLineEdit*>(watched); t && (t == TxtTitulo[0] || t == TxtTitulo[1]))
            QTimer::singleShot(0, t, [t] { t->selectAll(); });
        return false;
    }
    // Popups are windows of their own and isAncestorOf stops there, so Escape in the date's
    // calendar does not close the preview.
    if (event->type() != QEvent::KeyPress || !w || !(w == this || isAncestorOf(w))) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Escape) {
        Janela()->close();
        return true;
    }
    // Enter is handled only inside the settings frame; in the preview area it goes on to the
    // focused control.
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        !frForm->isAncestorOf(w))
        return false;
    if (btRever->isEnabled()) {
        // The click runs btRever_Click, which disables the button, so a second Enter falls through
        // to moving the focus.
        btRever->click();
        return true;
    }
    if (qobject_cast<QCheckBox*>(w)) {
        // On a check box Enter moves on too, rather than ticking it.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers at once, so the event can live on the stack. It passes through this
        // filter too, which lets Tab go by.
        QApplication::sendEvent(w->window(), &tab);
        return true;
    }
    return false;
}

}  // namespace reports::forms
