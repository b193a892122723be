// The find dialog of a list grid.
#include "views/forms/frm2004Procurar.h"

#include "shell/Globais.h"
#include "shell/forms/EnterComoTab.h"
#include "shell/forms/Imagens.h"
#include "views/FiltroColuna.h"
#include "views/LayoutGrelha.h"
#include "views/ModeloGrelha.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace views {

namespace {
// Twips: the fields' frame and the left edges of its fields.
constexpr int LarguraQuadro = 7845;
// The left edge of the value area, 120 twips after the operator list, which ends at 2040 + 1980 =
// 4020. The " Valor(es)" heading then gets 7845 - 240 - 4140 = 3465 twips, and dispoe() places the
// value fields from the same edge.
constexpr int EsquerdaValor = 4140;
}  // namespace

// The array index is the row of the Operador list, because Load() adds the items in this order.
// CondicaoDaPosicao() must keep the same order, and two positions are used as plain numbers
// elsewhere: 6 and 7 (the ranges) in EscolheOperador() and 8 (contains) as the newer dialog's
// starting choice.
const std::array<int, 10>& frm2004Procurar::OperadorDaPosicao() {
    static const std::array<int, 10> p = {FiltroMaiorIgual, FiltroMaior,      FiltroMenorIgual,    FiltroMenor,  FiltroIgual,
                                          FiltroDiferente,  FiltroNoIntervalo, FiltroForaIntervalo, FiltroContem, FiltroNaoContem};
    return p;
}

const std::array<int, 10>& frm2004Procurar::CondicaoDaPosicao() {
    // Row for row with OperadorDaPosicao(): position 0, greater or equal, is sent to the grid's
    // find as 4, and position 4, equal, as 0. Changing one array alone would make the list show
    // one condition and search by another.
    static const std::array<int, 10> c = {4, 2, 5, 3, 0, 1, 6, 7, 8, 9};
    return c;
}

frm2004Procurar::frm2004Procurar(QWidget* parent) : frm2004Procurar(false, parent) {}

// Only the widgets are built here. The lists are filled by Load() on the first show, since grid
// and Obj are still null while the constructor runs.
frm2004Procurar::frm2004Procurar(bool antigo, QWidget* parent) : QDialog(parent), antigo_(antigo) { constroi(); }

void frm2004Procurar::constroi() {
    setObjectName(antigo_ ? QStringLiteral("frmProcurar") : QStringLiteral("frm2004Procurar"));
    setWindowTitle(antigo_ ? QStringLiteral("Procurar") : QStringLiteral(" Pesquisa"));
    if (!antigo_) setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    const double dpi = logicalDpiX();
    // The measures are in twips, so the fields keep their proportions at any screen resolution.
    const auto px = [dpi](int twips) { return PixelsDeTwips(twips, dpi); };

    lblTitulo = new QLabel(antigo_ ? QStringLiteral("Procurar") : QStringLiteral(" Pesquisa de valores na lista de dados"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    if (antigo_) {
        lblTitulo->setAlignment(Qt::AlignCenter);
        lblTitulo->setStyleSheet(QStringLiteral("QLabel { font-size: 16pt; font-weight: bold; }"));
    } else {
        lblTitulo->setStyleSheet(QStringLiteral("QLabel { background-color: palette(highlight); color: palette(highlighted-text); "
                                                "font-weight: bold; padding: 6px; }"));
    }

    auto* quadro = new QFrame(this);
    quadro->setObjectName(QStringLiteral("Frame1"));
    quadro->setFixedSize(px(LarguraQuadro), px(720));
    const auto cabeca = [&](const QString& t, int x, int w) {
        auto* c = new QLabel(t, quadro);
        c->setFrameShape(QFrame::Box);
        c->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        c->setGeometry(px(x), px(30), px(w), px(270));
    };
    cabeca(QStringLiteral(" Coluna"), 120, 1800);
    cabeca(QStringLiteral(" Operador"), 2040, 1980);
    cabeca(QStringLiteral(" Valor(es)"), EsquerdaValor, LarguraQuadro - 240 - EsquerdaValor);
    cbfield = new QComboBox(quadro);
    cbfield->setObjectName(QStringLiteral("cbfield"));
    cbfield->setGeometry(px(120), px(340), px(1800), px(315));
    Operador = new QComboBox(quadro);
    Operador->setObjectName(QStringLiteral("Operador"));
    Operador->setGeometry(px(2040), px(340), px(1980), px(315));
    txtValor = new QLineEdit(quadro);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    ListaValor = new QComboBox(quadro);
    ListaValor->setObjectName(QStringLiteral("ListaValor"));
    lblLimite = new QLabel(QStringLiteral("a"), quadro);
    lblLimite->setObjectName(QStringLiteral("lblLimite"));
    if (antigo_) lblLimite->setFrameShape(QFrame::Box);
    txtLimite = new QLineEdit(quadro);
    txtLimite->setObjectName(QStringLiteral("txtLimite"));
    ListaLimite = new QComboBox(quadro);
    ListaLimite->setObjectName(QStringLiteral("ListaLimite"));
    // The choices are taken when the focus leaves a list, not while the user runs through its
    // items, so the fields are not laid out again at each step.
    for (QWidget* w : std::initializer_list<QWidget*>{cbfield, Operador, ListaValor, ListaLimite}) w->installEventFilter(this);

    auto* baixo = new QHBoxLayout;
    if (!antigo_) {
        MSG = new QLabel(QStringLiteral("  MANTEVE POSIÇÃO NA LISTA"), this);
        MSG->setObjectName(QStringLiteral("MSG"));
        MSG->setFrameShape(QFrame::Box);
        MSG->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        MSG->hide();
        baixo->addWidget(MSG);
    }
    baixo->addStretch();
    const QString textos[] = {QStringLiteral("&Seguinte"), QStringLiteral("&Anterior"), QStringLiteral("&Fechar")};
    for (int i = 0; i < 3; ++i) {
        botao[i] = new QPushButton(textos[i], this);
        botao[i]->setObjectName(QStringLiteral("botao%1").arg(i));
        // Without this QDialog could treat the button as the one Enter presses, and Enter in a
        // field would start a search.
        botao[i]->setAutoDefault(false);
        baixo->addWidget(botao[i]);
    }
    connect(botao[0], &QPushButton::clicked, this, [this] { Procura(1); });
    connect(botao[1], &QPushButton::clicked, this, [this] { Procura(-1); });
    connect(botao[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitulo);
    l->addWidget(quadro);
    l->addLayout(baixo);
    QWidget* const ordem[] = {cbfield, Operador, txtValor, ListaValor, ListaLimite, botao[0], botao[1], botao[2], txtLimite};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    new EnterComoTab(this);
    if (antigo_) resize(px(8230), px(2610));
}

bool frm2004Procurar::event(QEvent* e) {
    // The general help becomes current on each activation of the newer dialog; the older one
    // leaves the help as it found it.
    if (e->type() == QEvent::WindowActivate && !antigo_) Globais::AjudaActual = Globais::AjudaGeral;
    return QDialog::event(e);
}

// Watches the four lists installed in constroi(). The text chosen in a value list is copied to the
// text field it covers, so the value is still there when the user goes on to a column without a
// list.
bool frm2004Procurar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == cbfield) EscolheColuna();
        else if (o == Operador) EscolheOperador();
        else if (o == ListaValor) txtValor->setText(ListaValor->currentText().trimmed());
        else if (o == ListaLimite) txtLimite->setText(ListaLimite->currentText().trimmed());
    }
    // False lets the list handle the event as well; returning true would keep the focus change
    // from it.
    return false;
}

void frm2004Procurar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Load() runs on the first show only, so grid and Obj have to be set by then. A dialog that is
    // hidden and shown again keeps its column, operator and values.
    if (!carregado_) {
        carregado_ = true;
        Load();
    }
}

// The column list keeps captions and no column numbers, so EscolheColuna() and Procura() both come
// back to a column through its text. The comparison is exact, and 0 can stand for "none" because
// columns count from 1.
int frm2004Procurar::indiceDeLegenda(const QString& legenda) const {
    if (!grid) return 0;
    for (int n = 1; n <= grid->Count(); ++n)
        if (grid->Item(n).Caption == legenda) return n;
    return 0;
}

void frm2004Procurar::Load() {
    cbfield->clear();
    bool preseleccionada = false;
    QString lembrada;
    bool achada = false;
    // Without Obj the current column is 0, which matches no column, and the first entry is chosen
    // below.
    const int col = Obj ? Obj->Col() : 0;
    if (grid) {
        for (int p = 1; p <= grid->Count(); ++p) {
            // The newer dialog lists the columns as the grid shows them; the older by index.
            const ColunaGrelha& c = antigo_ ? grid->Item(p) : grid->ItemPorPosicao(p);
            if (!c.Visible) continue;
            cbfield->addItem(c.Caption);
            if (c.Index() == col) {
                lembrada = c.Caption;
                achada = true;
            }
        }
    }
    // Reached when the grid's current column is hidden or has a blank caption. The first column is
    // then chosen but not prepared: the plain text fields stay until the focus leaves the column
    // list.
    if (!achada || lembrada.trimmed().isEmpty()) {
        cbfield->setCurrentIndex(cbfield->count() > 0 ? 0 : -1);
    } else {
        cbfield->setCurrentIndex(cbfield->findText(lembrada, Qt::MatchExactly | Qt::MatchCaseSensitive));
        preseleccionada = true;
    }
    Operador->clear();
    // The filter's operator codes are only used to look up the texts; from here on the operator is
    // known by its position.
    for (const int op : OperadorDaPosicao()) Operador->addItem(OperadoresFiltro().at(op));
    Operador->setCurrentIndex(antigo_ ? 0 : 8);
    txtValor->clear();
    txtLimite->clear();
    // Both modes are cleared before dispoe(), which reads them to decide which fields to show.
    modoLista_ = false;
    modoIntervalo_ = false;
    dispoe();
    if (preseleccionada) {
        // As the user would move on from the column and the operator: the value field takes the focus.
        EscolheColuna();
        EscolheOperador();
        // EscolheColuna() has just set modoLista_, so the focus goes to the field that is in sight
        // and not to the hidden one of the pair.
        if (!antigo_) (modoLista_ ? static_cast<QWidget*>(ListaValor) : txtValor)->setFocus();
    }
    if (MSG) MSG->hide();
}

void frm2004Procurar::EscolheColuna() {
    const int n = indiceDeLegenda(cbfield->currentText());
    // Text mode is the starting point, so an unknown column or one without a value list falls back
    // to the text fields.
    modoLista_ = false;
    // n > 0 also proves that grid is set, because indiceDeLegenda() gives 0 without it.
    if (n > 0 && cbfield->currentIndex() >= 0) {
        const ColunaGrelha& c = grid->Item(n);
        if (c.HasValueList) {
            // Both ends of a range offer the same items. Only captions are kept, and the caption
            // is what Procura() passes on. An empty value list still switches to list mode, with
            // nothing selected and an empty text.
            ListaValor->clear();
            ListaLimite->clear();
            for (const ItemValor& item : c.ValueList) {
                ListaValor->addItem(item.Caption);
                ListaLimite->addItem(item.Caption);
            }
            ListaValor->setCurrentIndex(ListaValor->count() > 0 ? 0 : -1);
            ListaLimite->setCurrentIndex(ListaLimite->count() > 0 ? 0 : -1);
            modoLista_ = true;
        }
    }
    dispoe();
}

void frm2004Procurar::EscolheOperador() {
    const int p = Operador->currentIndex();
    // Positions 6 and 7 are inside and outside a range in OperadorDaPosicao(). No selection, -1,
    // counts as a condition without a limit.
    modoIntervalo_ = p == 6 || p == 7;
    dispoe();
}

// Has to run after each change of modoLista_ or modoIntervalo_: it places and shows one widget of
// each text/list pair and hides the other.
void frm2004Procurar::dispoe() {
    const double dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return PixelsDeTwips(twips, dpi); };
    const int w = LarguraQuadro;
    const int x = EsquerdaValor;
    const int larguraRotulo = antigo_ ? 335 : 150;
    DisposicaoValores d = DispoeValores(modoLista_, modoIntervalo_, w, x, larguraRotulo);
    if (antigo_) {
        // The older dialog's own offsets.
        if (!modoIntervalo_) {
            // 7845 - 240 - 4140 + 150 = 3615 twips, so the single field ends at 7755, inside the
            // 7845 of the frame.
            d.LarguraValor = w - 240 - x + 150;
        } else {
            // With a limit the first field gets (7845 - 450 - 4140) / 2 = 1627 twips. The label
            // then starts at 5777 and is 335 wide, and the limit starts at 6122, 10 twips after
            // it, with a width of 1637, ending at 7759.
            d.LarguraValor = (w - 450 - x) / 2;
            d.EsquerdaRotulo = x + 30 + d.LarguraValor - 20;
            d.LarguraLimite = d.LarguraValor + 10;
            d.EsquerdaLimite = x + 30 + d.LarguraValor + larguraRotulo - 10;
        }
    }
    QWidget* valor = modoLista_ ? static_cast<QWidget*>(ListaValor) : txtValor;
    QWidget* limite = modoLista_ ? static_cast<QWidget*>(ListaLimite) : txtLimite;
    (modoLista_ ? static_cast<QWidget*>(txtValor) : ListaValor)->hide();
    (modoLista_ ? static_cast<QWidget*>(txtLimite) : ListaLimite)->hide();
    valor->setGeometry(px(x), px(340), px(d.LarguraValor), px(315));
    valor->show();
    // The label and the limit appear together or not at all; their geometry is set only when they
    // are shown.
    lblLimite->setVisible(d.ComLimite);
    limite->setVisible(d.ComLimite);
    if (d.ComLimite) {
        lblLimite->setGeometry(px(d.EsquerdaRotulo), px(370), px(larguraRotulo), px(270));
        limite->setGeometry(px(d.EsquerdaLimite), px(340), px(d.LarguraLimite), px(315));
    }
}

void frm2004Procurar::Procura(int direccao) {
    // No column to search (a grid with none visible): nothing happens.
    if (!Obj || cbfield->currentIndex() < 0) return;
    const int coluna = indiceDeLegenda(cbfield->currentText());
    const int p = Operador->currentIndex();
    // The caption may no longer be found if the grid's columns were renamed after Load(); no
    // search is made then.
    if (coluna < 1 || p < 0) return;
    // The values are read from the widget in use, not from the copies made by eventFilter(), which
    // may be older than the current choice.
    const QString valor = modoLista_ ? ListaValor->currentText() : txtValor->text();
    const QString limite = modoLista_ ? ListaLimite->currentText() : txtLimite->text();
    // The row is kept before the search because Find moves it; comparing it afterwards is how a
    // search that left the row in place is noticed.
    const int inicio = Obj->Row();
    // The limit is passed for every operator, with whatever its hidden field holds when the
    // condition is not a range.
    Obj->Find(coluna, CondicaoDaPosicao()[static_cast<size_t>(p)], valor, limite, inicio, direccao);
    if (MSG) MSG->setVisible(Obj->Row() == inicio);
}

}  // namespace views
