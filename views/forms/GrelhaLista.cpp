// The list grid widget.
#include "views/forms/GrelhaLista.h"

#include "reports/ImpressaoGrelha.h"
#include "shell/forms/Imagens.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace views {

// ---------------------------------------------------------------- the view

VistaGrelha::VistaGrelha(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The tree takes one row's height for all of them, so DelegadoGrelha::sizeHint must not give
    // heights that differ from row to row.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
}

// Writes a cell still being edited to the model through the delegate's setModelData, then closes
// its editor without moving to another cell. Outside editing it does nothing. A caller about to
// read the model needs this first, or the text being typed is not in it yet.
void VistaGrelha::ConfirmaEdicao() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The signal comes from the view itself and not from its selection model, so the connections made
// once in GrelhaLista's constructor go on working when aplicaLayout replaces the selection models.
void VistaGrelha::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    emit CelulaActual(current);
}

// ---------------------------------------------------------------- the delegate

DelegadoGrelha::DelegadoGrelha(GrelhaLista& grelha, QObject* parent) : QStyledItemDelegate(parent), grelha_(grelha) {}

// Both table views use this delegate; parent() tells which of them is being painted. The cell is
// drawn first and the grid lines over it, so that a selected or coloured background does not cover
// them.
void DelegadoGrelha::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.model() == &grelha_.Grupos() && grelha_.Grupos().NoDe(index) >= 0 && parent() == &grelha_.Vista() &&
        grelha_.VistaFixa().isVisible()) {
        // A group row's text is in the frozen columns' view; beside it the row is left blank.
        QStyleOptionViewItem o = option;
        // initStyleOption fills in the text from the model, so the text can be cleared only after
        // it. The background and the selection are still drawn, and the row looks continuous
        // across both views.
        initStyleOption(&o, index);
        o.text.clear();
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Codes of GridLines: 0 draws none, 1 the line on the cell's right, 2 the line under it, and
    // -1 both.
    const int linhas = grelha_.GridLines();
    if (linhas == 0) return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const QRect r = option.rect;
    if (linhas == -1 || linhas == 1) painter->drawLine(r.topRight(), r.bottomRight());
    if (linhas == -1 || linhas == 2) painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

// The height comes from the layout's RowHeight and not from the font, and is at least one pixel.
// The main and the frozen view get the same height this way, which keeps their rows side by side.
QSize DelegadoGrelha::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(PixelsDeTwips(grelha_.Layout().RowHeight, grelha_.Dpi()), 1));
    return s;
}

// Decides for the three editor methods below whether a cell is edited with a list; nullptr sends
// them to the standard editor. They must all ask here, so that the editor created is the one later
// filled and read. Model columns count from 0 and the layout's from 1.
const ColunaGrelha* DelegadoGrelha::listaDe(const QModelIndex& index) const {
    if (index.column() < 0 || index.column() >= grelha_.Columns().Count()) return nullptr;
    const ColunaGrelha& c = grelha_.Columns().Item(index.column() + 1);
    return c.HasValueList && c.EditType == 3 ? &c : nullptr;
}

// The list shows the captions and carries the values as item data. Its items keep the order of
// ValueList, which setEditorData relies on to find the current one.
QWidget* DelegadoGrelha::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ColunaGrelha* c = listaDe(index);
    if (!c) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* lista = new QComboBox(parent);
    lista->setObjectName(QStringLiteral("ListaValores"));
    for (const ItemValor& i : c->ValueList) {
        const QImage imagem = grelha_.Layout().Imagem(i.ImageIndex);
        lista->addItem(imagem.isNull() ? QIcon() : QIcon(QPixmap::fromImage(imagem)), i.Caption, i.Value);
    }
    return lista;
}

void DelegadoGrelha::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const ColunaGrelha* c = listaDe(index);
    auto* lista = qobject_cast<QComboBox*>(editor);
    if (!c || !lista) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const ItemValor* i = c->ItemDeValor(index.data(Qt::EditRole));
    // The item found lies inside ValueList, so its distance from the start is its place in the
    // list: the third item gives 2. A value the list does not know selects nothing.
    lista->setCurrentIndex(i ? static_cast<int>(i - c->ValueList.constData()) : -1);
}

void DelegadoGrelha::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* lista = qobject_cast<QComboBox*>(editor);
    if (!listaDe(index) || !lista) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With nothing selected the cell keeps its value, so opening and closing the editor on a value
    // unknown to the list does not blank it.
    if (lista->currentIndex() >= 0) model->setData(index, lista->currentData(), Qt::EditRole);
}

// ---------------------------------------------------------------- the cards

DelegadoCartao::DelegadoCartao(GrelhaLista& grelha, QObject* parent) : QStyledItemDelegate(parent), grelha_(grelha) {}

// The columns a card shows, in display order, as column indexes counted from 1. The caption's
// column is left out because the card's title already shows it. sizeHint and paint both use this
// list, so the height fits what is drawn.
std::vector<int> DelegadoCartao::linhas() const {
    std::vector<int> r;
    const ColunasGrelha& c = grelha_.Columns();
    for (int p = 1; p <= c.Count(); ++p) {
        const ColunaGrelha& col = c.ItemPorPosicao(p);
        if (col.Visible && col.Index() != grelha_.CardCaption()) r.push_back(col.Index());
    }
    return r;
}

// One text line per field, one more for the title, and 8 pixels for the 4 left free above and
// below. With a line of 16 pixels, three fields and a title, a card is 4 * 16 + 8 = 72 pixels
// high. The line height must stay the same sum as in paint.
QSize DelegadoCartao::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int linha = option.fontMetrics.height() + 2;
    const int n = static_cast<int>(linhas().size()) + (grelha_.CardCaption() > 0 ? 1 : 0);
    return {std::max(PixelsDeTwips(grelha_.CardWidth(), grelha_.Dpi()), 40), n * linha + 8};
}

// Draws from top to bottom, y moving down one line after the title and after each field. The
// values are read through the index's own model, at the card's row and the field's column less
// one.
void DelegadoCartao::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QRect r = option.rect.adjusted(2, 2, -2, -2);
    const bool seleccionado = option.state & QStyle::State_Selected;
    painter->fillRect(r, option.palette.color(seleccionado ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(r);
    const int alto = option.fontMetrics.height() + 2;
    int y = r.top() + 2;
    const QAbstractItemModel* m = index.model();
    const QColor texto = option.palette.color(seleccionado ? QPalette::HighlightedText : QPalette::Text);
    if (grelha_.CardCaption() > 0) {
        const QRect titulo(r.left() + 1, y, r.width() - 2, alto);
        painter->fillRect(titulo, option.palette.color(QPalette::Button));
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(titulo.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          m->index(index.row(), grelha_.CardCaption() - 1).data().toString());
        y += alto;
    }
    painter->setFont(option.font);
    painter->setPen(texto);
    // Captions take the left two fifths and values the rest: in a card 200 pixels wide the values
    // start 80 pixels from its left edge.
    const int meio = r.left() + r.width() * 2 / 5;
    for (int c : linhas()) {
        painter->drawText(QRect(r.left() + 4, y, meio - r.left() - 8, alto), Qt::AlignVCenter | Qt::AlignLeft,
                          grelha_.Columns().Item(c).Caption + QLatin1Char(':'));
        const QModelIndex celula = m->index(index.row(), c - 1);
        if (grelha_.Columns().Item(c).ColumnType == 3) {
            // A check-box column shows its box.
            QStyleOptionButton caixa;
            // The box is 13 pixels square and centred in the line: in a line of 17 pixels it
            // starts 2 below the top.
            caixa.rect = QRect(meio, y + (alto - 13) / 2, 13, 13);
            caixa.state = QStyle::State_Enabled |
                          (celula.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter, w);
        } else {
            painter->drawText(QRect(meio, y, r.right() - meio - 4, alto), Qt::AlignVCenter | Qt::AlignLeft, celula.data().toString());
        }
        y += alto;
    }
    painter->restore();
}

// ---------------------------------------------------------------- the grid

GrelhaLista::GrelhaLista(QWidget* parent)
    : QWidget(parent), modelo_(new ModeloGrelha(this)), grupos_(new ModeloGrupos(*modelo_, this)), vista_(new VistaGrelha(this)),
      vistaFixa_(new VistaGrelha(this)), cartoes_(new QListView(this)), pilha_(new QStackedWidget(this)) {
    vista_->setObjectName(QStringLiteral("VistaGrelha"));
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoGrelha(*this, vista_));
    // The frozen columns: a second view over the same rows, kept in step with the first.
    vistaFixa_->setObjectName(QStringLiteral("VistaFixa"));
    vistaFixa_->setModel(modelo_);
    // setModel gives a view a selection model of its own, so the sharing comes after both views
    // have their model. From then on a row selected in one view is selected in the other.
    vistaFixa_->setSelectionModel(vista_->selectionModel());
    vistaFixa_->setItemDelegate(new DelegadoGrelha(*this, vistaFixa_));
    vistaFixa_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vistaFixa_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vistaFixa_->header()->setSectionsMovable(false);
    vistaFixa_->hide();
    // The hidden scroll bars still hold a position, which is how the frozen view follows the main
    // one and the other way round. The two connections do not run in circles, because a scroll bar
    // given the value it already has sends no signal.
    connect(vista_->verticalScrollBar(), &QScrollBar::valueChanged, vistaFixa_->verticalScrollBar(), &QScrollBar::setValue);
    connect(vistaFixa_->verticalScrollBar(), &QScrollBar::valueChanged, vista_->verticalScrollBar(), &QScrollBar::setValue);
    // A group opened or closed in one view is opened or closed in the other; opening or closing
    // every group is done on both at once (one by one it would cost a pass per group).
    for (auto [de, para] : {std::pair{vista_, vistaFixa_}, std::pair{vistaFixa_, vista_}}) {
        // The echo from the other view ends by itself: expanding a group that is already open
        // sends no signal. The flag is set while ExpandAll or CollapseAll works on both views.
        connect(de, &QTreeView::expanded, para, [this, para](const QModelIndex& i) {
            if (!todosGrupos_) para->expand(i);
        });
        connect(de, &QTreeView::collapsed, para, [this, para](const QModelIndex& i) {
            if (!todosGrupos_) para->collapse(i);
        });
    }

    cartoes_->setObjectName(QStringLiteral("Cartoes"));
    cartoes_->setModel(modelo_);
    cartoes_->setItemDelegate(new DelegadoCartao(*this, cartoes_));
    cartoes_->setViewMode(QListView::ListMode);
    cartoes_->setFlow(QListView::LeftToRight);
    cartoes_->setWrapping(true);
    cartoes_->setResizeMode(QListView::Adjust);
    cartoes_->setUniformItemSizes(true);
    cartoes_->setSpacing(4);
    cartoes_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cards show the plain model even when the rows are grouped, so the row number follows
    // directly from the index.
    connect(cartoes_, &QListView::clicked, this, [this](const QModelIndex& i) { modelo_->setRow(i.row() + 1); });
    connect(cartoes_, &QListView::doubleClicked, this, [this] { emit DblClick(); });

    auto* tabela = new QWidget(pilha_);
    auto* lado = new QHBoxLayout(tabela);
    lado->setContentsMargins(0, 0, 0, 0);
    lado->setSpacing(0);
    lado->addWidget(vistaFixa_);
    lado->addWidget(vista_, 1);
    // The order of these two pages matters: the table is page 0 and the cards page 1, the numbers
    // aplicaLayout and caixaDeGrupos use.
    pilha_->addWidget(tabela);
    pilha_->addWidget(cartoes_);

    caixaGrupos_ = new QWidget(this);
    caixaGrupos_->setObjectName(QStringLiteral("CaixaGrupos"));
    entradasGrupos_ = new QHBoxLayout(caixaGrupos_);
    entradasGrupos_->setContentsMargins(4, 4, 4, 4);
    textoCaixaGrupos_ = new QLabel(caixaGrupos_);
    textoCaixaGrupos_->setObjectName(QStringLiteral("TextoCaixaGrupos"));
    // A grid narrower than the hint shows it on more lines.
    textoCaixaGrupos_->setWordWrap(true);
    entradasGrupos_->addWidget(textoCaixaGrupos_);
    // The stretch must stay the last item of the box: caixaDeGrupos inserts the group entries just
    // before it.
    entradasGrupos_->addStretch();
    caixaGrupos_->hide();
    // A header dragged onto the box groups by its column.
    caixaGrupos_->setAcceptDrops(true);
    caixaGrupos_->installEventFilter(this);

    navegador_ = new QWidget(this);
    navegador_->setObjectName(QStringLiteral("NavegadorRegistos"));
    auto* barra = new QHBoxLayout(navegador_);
    barra->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* nome;
        const char* texto;
        void (ModeloGrelha::*mover)();
    } botoes[] = {{"Primeira", "|<", &ModeloGrelha::MoveFirst},
                  {"Anterior", "<", &ModeloGrelha::MovePrevious},
                  {"Seguinte", ">", &ModeloGrelha::MoveNext},
                  {"Ultima", ">|", &ModeloGrelha::MoveLast}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(navegador_);
        b->setObjectName(QString::fromLatin1(botoes[i].nome));
        b->setText(QString::fromLatin1(botoes[i].texto));
        // Copied out of the local array, which no longer exists when a button is clicked.
        const auto mover = botoes[i].mover;
        connect(b, &QToolButton::clicked, this, [modelo = modelo_, mover] { (modelo->*mover)(); });
        barra->addWidget(b);
        // The text goes in after the second button, between the two that move back and the two
        // that move forward.
        if (i == 1) {
            textoNavegador_ = new QLabel(navegador_);
            textoNavegador_->setObjectName(QStringLiteral("TextoNavegador"));
            barra->addWidget(textoNavegador_);
        }
    }
    barra->addStretch();
    navegador_->hide();

    auto* caixa = new QVBoxLayout(this);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->setSpacing(0);
    caixa->addWidget(caixaGrupos_);
    caixa->addWidget(pilha_, 1);
    caixa->addWidget(navegador_);

    // The listeners of RowFormat get a pointer to the caller's own format and may change it in
    // place. They must be connected directly: a queued call would find the pointer out of date.
    modelo_->FormatoLinhaHook = [this](int row, FormatoLinha& f) { emit RowFormat(row, &f); };
    connect(modelo_, &ModeloGrelha::RowChanged, this, &GrelhaLista::mostraLinha);
    connect(modelo_, &ModeloGrelha::LayoutChanged, this, &GrelhaLista::aplicaLayout);
    // The main view was given this model above, so its own handling of a reset runs before this
    // connection. By then its header has the new columns, and aplicaLayout can size and order
    // them.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &GrelhaLista::aplicaLayout);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &GrelhaLista::actualizaNavegador);
    for (VistaGrelha* v : {vista_, vistaFixa_}) {
        connect(v, &VistaGrelha::CelulaActual, this, [this](const QModelIndex& i) {
            // While a layout is being applied or a row shown, the change of cell is the grid's own
            // and is not sent back to the model.
            if (aplicando_ || !i.isValid()) return;
            // In the tree of groups an index's row is its place within its parent, so the row
            // number is asked of the groups. A result of 0 or less leaves the current row as it
            // was.
            const int row = i.model() == grupos_ ? grupos_->LinhaDe(i) : i.row() + 1;
            // The column is set before the row, because RowChanged runs mostraLinha, which selects
            // the cell in the model's current column.
            modelo_->setCol(i.column() + 1);
            if (row > 0 && modelo_->Row() != row) modelo_->setRow(row);
        });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
        QHeaderView* h = v->header();
        connect(h, &QHeaderView::sectionResized, this, [this](int s, int antes, int novo) { guardaLarguras(s, antes, novo); });
        connect(h, &QHeaderView::sectionClicked, this, &GrelhaLista::cabecalhoClicado);
    }
    // The main header alone reports moves, since the sections of the frozen one cannot be moved.
    connect(vista_->header(), &QHeaderView::sectionMoved, this, [this] { guardaOrdem(); });
    // A header's drag may go up onto the group-by box; a group's entry dragged onto the rows or
    // the headers is removed.
    for (VistaGrelha* v : {vista_, vistaFixa_}) {
        for (QWidget* alvo : {v->viewport(), v->header()->viewport()}) {
            alvo->setAcceptDrops(true);
            alvo->installEventFilter(this);
        }
    }
    // Comes last, because it uses the views, the cards, the group-by box and the navigator's text
    // made above.
    aplicaLayout();
}

// This one resolution converts widths and heights alike, so both turn from twips to pixels at the
// same scale.
double GrelhaLista::Dpi() const { return vista_->logicalDpiX(); }

// Takes the widest of the header, the cells of the rows read so far and the value list's captions.
// A caption of 60 pixels, a widest cell of 95 and a margin of 16 give 111 pixels, or 1665 twips at
// 96 dpi. Rows read later do not widen the column. An index out of range does nothing.
void GrelhaLista::AutoSizeColumn(int colIndex) {
    if (colIndex < 1 || colIndex > Columns().Count()) return;
    ColunaGrelha& c = Columns().Item(colIndex);
    const LayoutGrelha& l = modelo_->Layout();
    const QFontMetrics cabecalho(l.HeaderFont);
    const QFontMetrics linhas(l.Font);
    // The header's and the cells' own margins and the sort arrow.
    const int margem = 2 * vista_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, vista_) +
                       vista_->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, vista_);
    int pixels = cabecalho.horizontalAdvance(c.Caption) + margem;
    const int lidas = modelo_->LinhasLidas();
    for (int r = 0; r < lidas; ++r) {
        const QString texto = modelo_->data(modelo_->index(r, colIndex - 1), Qt::DisplayRole).toString();
        pixels = std::max(pixels, linhas.horizontalAdvance(texto) + margem);
    }
    // A value-list column fits every caption its list can show, also those no row read has yet.
    if (c.HasValueList) {
        for (const auto& v : c.ValueList) pixels = std::max(pixels, linhas.horizontalAdvance(v.Caption) + margem);
        pixels = std::max(pixels, linhas.horizontalAdvance(c.InvalidValueText) + margem);
    }
    c.Width = TwipsDePixels(pixels, Dpi());
    modelo_->LayoutAlterado();
}

bool GrelhaLista::LoadLayoutString(const QString& texto, QString* motivo) {
    return modelo_->LoadLayoutString(texto, motivo);
}

// The file is read into a layout of its own first, so a file that cannot be read leaves the live
// one untouched. What was read then takes the same way in as a layout given as text.
bool GrelhaLista::LoadLayoutFile(const QString& caminho, QString* motivo) {
    LayoutGrelha lido;
    if (!lido.LoadLayoutFile(caminho, motivo)) return false;
    return modelo_->LoadLayoutString(lido.LayoutString(), motivo);
}

void GrelhaLista::Refresh() { modelo_->LayoutAlterado(); }

void GrelhaLista::setGridLines(int valor) {
    modelo_->Layout().GridLines = valor;
    vista_->viewport()->update();
}

bool GrelhaLista::SetRecordset(platform::Connection& cn, const QString& sql, const QVariantList& binds) {
    return modelo_->SetRecordset(cn, sql, binds);
}

void GrelhaLista::setAllowEdit(bool sim) { modelo_->AllowEdit = sim; }

// mostraLinha moves the selection to the new column; it does not come back here as a user's move,
// because the views' signal is ignored meanwhile.
void GrelhaLista::setCol(int col) {
    modelo_->setCol(col);
    mostraLinha(modelo_->Row());
}

// Brings the widgets in line with the model's layout, and runs after each reset or layout change.
// Resizing, hiding and moving sections makes the headers signal, so aplicando_ stays set
// throughout: without it guardaLarguras and guardaOrdem would write half-applied widths and
// positions back into the layout being read.
void GrelhaLista::aplicaLayout() {
    aplicando_ = true;
    const LayoutGrelha& l = modelo_->Layout();
    const double dpi = Dpi();
    // Grouped rows are shown as a tree of groups; plain rows as a list.
    QAbstractItemModel* linhas = grupos_->Raiz().empty() ? static_cast<QAbstractItemModel*>(modelo_) : grupos_;
    if (vista_->model() != linhas) {
        // Each setModel makes a selection model; the two views share the main one, and the ones
        // left over go.
        QItemSelectionModel* velha = vista_->selectionModel();
        // The old selection model is noted before this call replaces it. The frozen view must
        // change model too before it can share the new selection model.
        vista_->setModel(linhas);
        vistaFixa_->setModel(linhas);
        QItemSelectionModel* propria = vistaFixa_->selectionModel();
        vistaFixa_->setSelectionModel(vista_->selectionModel());
        for (QItemSelectionModel* m : {velha, propria})
            if (m && m != vista_->selectionModel()) m->deleteLater();
        // The views forget which rows span when the groups are made again: they are marked
        // again after the views' own reset (a connection made after theirs runs after it).
        disconnect(grupos_, &QAbstractItemModel::modelReset, this, &GrelhaLista::reagrupado);
        if (linhas == grupos_) connect(grupos_, &QAbstractItemModel::modelReset, this, &GrelhaLista::reagrupado);
        for (VistaGrelha* v : {vista_, vistaFixa_}) {
            v->setRootIsDecorated(linhas == grupos_);
            v->setItemsExpandable(linhas == grupos_);
        }
        // Called directly this time, since the groups were made before the connection above and
        // their reset will not come again.
        reagrupado();
    }
    pilha_->setCurrentIndex(l.View == 1 ? 1 : 0);
    caixaDeGrupos();
    QHeaderView* h = vista_->header();
    vista_->setFont(l.Font);
    h->setFont(l.HeaderFont);
    h->setVisible(l.ColumnHeaders);
    h->setFixedHeight(std::max(PixelsDeTwips(l.ColumnHeaderHeight, dpi), 1));
    QPalette p = vista_->palette();
    // A colour the layout does not set is invalid and leaves the palette's present one.
    if (l.ForeColor.isValid()) p.setColor(QPalette::Text, l.ForeColor);
    if (l.BackColor.isValid()) p.setColor(QPalette::Base, l.BackColor);
    if (l.BackColorBkg.isValid()) p.setColor(QPalette::Window, l.BackColorBkg);
    vista_->setPalette(p);
    QPalette ph = h->palette();
    if (l.HeaderForeColor.isValid()) ph.setColor(QPalette::ButtonText, l.HeaderForeColor);
    h->setPalette(ph);
    const int n = l.Columns.Count();
    // Puts the sections in display order from left to right. A place once settled is not
    // disturbed, because later moves bring sections from further right. For the order C, A, B over
    // A, B, C, the first step moves C to the front, and the other two find their columns in place.
    for (int p = 1; p <= n; ++p) {
        const int logico = l.Columns.ItemPorPosicao(p).Index() - 1;
        const int visual = h->visualIndex(logico);
        if (visual >= 0 && visual != p - 1) h->moveSection(visual, p - 1);
    }
    // The first FrozenColumns columns in display order stay in the frozen view; the main view
    // shows the others.
    const int fixas = std::clamp<int>(l.FrozenColumns, 0, n);
    QHeaderView* hf = vistaFixa_->header();
    hf->setFont(l.HeaderFont);
    hf->setVisible(l.ColumnHeaders);
    hf->setFixedHeight(std::max(PixelsDeTwips(l.ColumnHeaderHeight, dpi), 1));
    hf->setPalette(ph);
    vistaFixa_->setFont(l.Font);
    vistaFixa_->setPalette(p);
    // The frozen header holds all the columns too, most usefully in the same order, so it is
    // sorted the same way and the next loop just hides those that belong to the other view.
    for (int p = 1; p <= n; ++p) {
        const int logico = l.Columns.ItemPorPosicao(p).Index() - 1;
        const int visual = hf->visualIndex(logico);
        if (visual >= 0 && visual != p - 1) hf->moveSection(visual, p - 1);
    }
    int larguraFixa = 0;
    // A visible column is shown in one of the two views and hidden in the other. Both headers get
    // its width, so it keeps its size when the number of frozen columns changes.
    for (int i = 1; i <= n; ++i) {
        const ColunaGrelha& c = l.Columns.Item(i);
        const bool fixa = c.ColPosition() <= fixas;
        h->resizeSection(i - 1, PixelsDeTwips(c.Width, dpi));
        h->setSectionHidden(i - 1, !c.Visible || fixa);
        hf->resizeSection(i - 1, PixelsDeTwips(c.Width, dpi));
        hf->setSectionHidden(i - 1, !c.Visible || !fixa);
        if (c.Visible && fixa) larguraFixa += PixelsDeTwips(c.Width, dpi);
    }
    // Without a visible frozen column the view goes away altogether. Otherwise it is as wide as
    // its columns and its frame on both sides: columns of 100 and 60 pixels with a frame of 1 make
    // 162.
    vistaFixa_->setVisible(fixas > 0 && larguraFixa > 0);
    vistaFixa_->setFixedWidth(larguraFixa + 2 * vistaFixa_->frameWidth());
    // The header has a single sort arrow, so it shows the first sort key. A key that names no
    // column of this layout shows none.
    const ChavesGrelha& k = l.SortKeys;
    if (k.Count() > 0 && k.Item(1).ColIndex >= 1 && k.Item(1).ColIndex <= n) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(k.Item(1).ColIndex - 1, k.Item(1).SortOrder == -1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        h->setSortIndicatorShown(false);
    }
    // The views keep the row heights they measured, so a new RowHeight or font shows after they
    // are laid out again.
    vista_->doItemsLayout();
    vistaFixa_->doItemsLayout();
    cartoes_->doItemsLayout();
    aplicando_ = false;
    // Laying out again may have lost the current cell or scrolled it away, so it is selected and
    // brought into view once more.
    mostraLinha(modelo_->Row());
}

// Keeps a width the user gave a column in the layout, in twips: 120 pixels at 96 dpi are stored as
// 1800. Both headers report here, with sections counted from 0.
void GrelhaLista::guardaLarguras(int seccao, int antes, int pixels) {
    if (aplicando_ || seccao < 0 || seccao >= Columns().Count()) return;
    ColunaGrelha& c = Columns().Item(seccao + 1);
    // The header hides a column by bringing it to no width, and shows it again at the width it
    // had: that is visibility, and the width stays.
    if (pixels == 0) {
        c.Visible = false;
        return;
    }
    if (antes == 0) c.Visible = true;
    c.Width = TwipsDePixels(pixels, Dpi());
}

// One move shifts the sections between its start and its end as well, so the whole order is
// written and not just the column moved. Frozen columns are hidden in this header but still hold
// their places in it, so their positions are kept.
void GrelhaLista::guardaOrdem() {
    if (aplicando_) return;
    QHeaderView* h = vista_->header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logico = h->logicalIndex(visual);
        if (logico >= 0 && logico < Columns().Count()) Columns().setColPosition(logico + 1, visual + 1);
    }
}

// Selects the model's row in the table and in the cards. A row outside those read leaves the
// selection alone, but the navigator is refreshed all the same. The check on the column count also
// guards the clamp below, which needs an upper bound of at least 1.
void GrelhaLista::mostraLinha(int row) {
    if (row >= 1 && row <= modelo_->LinhasLidas() && modelo_->columnCount() > 0) {
        const int coluna = std::clamp(modelo_->Col(), 1, modelo_->columnCount()) - 1;
        const QModelIndex i = vista_->model() == grupos_ ? grupos_->IndiceDaLinha(row, coluna) : modelo_->index(row - 1, coluna);
        // The flag goes back to what it was and not to false, so a call made while a layout is
        // being applied does not end that protection early.
        const bool antes = aplicando_;
        aplicando_ = true;
        if (i.isValid()) {
            vista_->setCurrentIndex(i);
            vista_->scrollTo(i);
        }
        cartoes_->setCurrentIndex(modelo_->index(row - 1, 0));
        aplicando_ = antes;
    }
    actualizaNavegador();
}

// Goes through the groups of all levels with a list of pending ones instead of recursion. Spanning
// is a setting of the view and not of the model, so the walk is done for both views.
void GrelhaLista::reagrupado() {
    if (vista_->model() != grupos_) return;
    // Group rows show their text across the row.
    for (VistaGrelha* v : {vista_, vistaFixa_}) {
        std::vector<QModelIndex> pendentes;
        for (int i = 0; i < grupos_->rowCount(); ++i) pendentes.push_back(grupos_->index(i, 0));
        while (!pendentes.empty()) {
            const QModelIndex g = pendentes.back();
            pendentes.pop_back();
            v->setFirstColumnSpanned(g.row(), g.parent(), true);
            const int no = grupos_->NoDe(g);
            // These are the group's subgroups. A group with none adds nothing here, so the data
            // rows under it are not made to span.
            for (size_t k = 0; k < grupos_->Grupos()[static_cast<size_t>(no)].filhos.size(); ++k)
                pendentes.push_back(grupos_->index(static_cast<int>(k), 0, g));
        }
    }
}

// The pages follow the screen: when the rows are grouped, the printing asks the main view which
// groups are open. The frozen view is kept in step, so one of them is enough. The callback is used
// while paginating, within this call.
reports::Paginas GrelhaLista::PaginasImpressao() {
    reports::ImpressaoGrelha impressao(*modelo_);
    if (vista_->model() == grupos_) {
        impressao.Grupos = grupos_;
        impressao.GrupoAberto = [this](int no) { return vista_->isExpanded(grupos_->IndiceDe(no)); };
    }
    return impressao.Paginar();
}

void GrelhaLista::ExpandAll() {
    todosGrupos_ = true;
    // The views would signal every group they open or close: nobody needs it here.
    const QSignalBlocker a(vista_), b(vistaFixa_);
    vista_->expandAll();
    vistaFixa_->expandAll();
    todosGrupos_ = false;
}

void GrelhaLista::CollapseAll() {
    // Works as ExpandAll does: the flag stops the two views from copying each other, and both are
    // closed in one go.
    todosGrupos_ = true;
    const QSignalBlocker a(vista_), b(vistaFixa_);
    vista_->collapseAll();
    vistaFixa_->collapseAll();
    todosGrupos_ = false;
}

void GrelhaLista::setGroupFooterStyle(int estilo) {
    modelo_->Layout().GroupFooterStyle = estilo;
    grupos_->Reagrupa();
}

void GrelhaLista::setGroupByBoxVisible(bool visivel) {
    caixaGruposVisivel_ = visivel;
    caixaDeGrupos();
}

bool GrelhaLista::GroupByBoxVisible() const { return caixaGruposVisivel_; }

void GrelhaLista::setGroupByBoxInfoText(const QString& texto) {
    caixaGruposTexto_ = texto;
    caixaDeGrupos();
}

// Runs on each aplicaLayout, so it compares the entries' texts with those last shown and keeps the
// buttons when nothing changed. A button under the mouse is then not replaced for a mere change of
// width.
void GrelhaLista::caixaDeGrupos() {
    caixaGrupos_->setVisible(caixaGruposVisivel_);
    const LayoutGrelha& l = modelo_->Layout();
    textoCaixaGrupos_->setText(caixaGruposTexto_);
    textoCaixaGrupos_->setVisible(l.Groups.Count() == 0);
    // One entry per level: its column's caption and an arrow for its order.
    QStringList textos;
    for (int nivel = 1; nivel <= l.Groups.Count(); ++nivel) {
        const ChaveGrelha& k = l.Groups.Item(nivel);
        // A level whose column does not exist adds an empty text, which keeps textos[nivel - 1]
        // matched to its level; the loop below makes no button for it.
        textos << (k.ColIndex < 1 || k.ColIndex > l.Columns.Count()
                       ? QString()
                       : l.Columns.Item(k.ColIndex).Caption + (k.SortOrder == -1 ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")));
    }
    const QString entradas = textos.join(QLatin1Char('\n'));
    if (entradas == entradasDaCaixa_) return;
    entradasDaCaixa_ = entradas;
    // An entry clicked or dragged holds the focus; hidden with it, the focus would go on to the
    // window's next control (a dialog's first field, which may act on getting it). It stays in
    // the grid: on its rows.
    if (QWidget* foco = QApplication::focusWidget(); foco && caixaGrupos_->isAncestorOf(foco))
        (pilha_->currentIndex() == 1 ? static_cast<QWidget*>(cartoes_) : static_cast<QWidget*>(vista_))->setFocus(Qt::OtherFocusReason);
    // This may run inside the clicked signal of one of these very buttons, so they are deleted
    // later and not at once. Until then they are hidden, out of the layout and without a name, so
    // a search for "Grupo1" finds the new button.
    for (QPushButton* b : caixaGrupos_->findChildren<QPushButton*>()) {
        entradasGrupos_->removeWidget(b);
        b->setObjectName(QString());
        b->hide();
        b->deleteLater();
    }
    for (int nivel = 1; nivel <= l.Groups.Count(); ++nivel) {
        const QString& texto = textos[nivel - 1];
        if (texto.isEmpty()) continue;
        auto* b = new QPushButton(texto, caixaGrupos_);
        b->setObjectName(QStringLiteral("Grupo%1").arg(nivel));
        b->setProperty("nivelGrupo", nivel);
        b->setFlat(true);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, nivel] {
            emit GroupByBoxHeaderClick(nivel);
            modelo_->InverteGrupo(nivel);
        });
        // Inserted before the closing stretch. With the hint and the stretch in the box the first
        // entry goes to place 1, the second to place 2, so the entries read from the outer level
        // to the inner.
        entradasGrupos_->insertWidget(entradasGrupos_->count() - 1, b);
    }
}

// Two formats, so that a target can tell from the format alone whether a column or a group is
// being dragged.
const QString GrelhaLista::TipoArrastoColuna = QStringLiteral("application/x-velmora-grelha-coluna");
const QString GrelhaLista::TipoArrastoGrupo = QStringLiteral("application/x-velmora-grelha-grupo");

namespace {
// A drag's data: the grid it came from and the value (a column index or a group level).
QMimeData* dadosArrasto(const GrelhaLista* grelha, const QString& tipo, int valor) {
    auto* d = new QMimeData;
    // The grid's address and the value, in decimal and parted by a colon: column 3 of a grid at
    // address 4096 gives "4096:3". valorArrasto reads the same form.
    d->setData(tipo, QByteArray::number(reinterpret_cast<quintptr>(grelha)) + ':' + QByteArray::number(valor));
    return d;
}
}  // namespace

QMimeData* GrelhaLista::ArrastoColuna(int colIndex) const { return dadosArrasto(this, TipoArrastoColuna, colIndex); }

QMimeData* GrelhaLista::ArrastoGrupo(int nivel) const { return dadosArrasto(this, TipoArrastoGrupo, nivel); }

// Gives the column or level dragged, or 0 when the data is of another kind, badly formed or from
// another grid. 0 can stand for none because both count from 1. The address is compared as text
// and never used as a pointer.
int GrelhaLista::valorArrasto(const QMimeData* dados, const QString& tipo) const {
    if (!dados || !dados->hasFormat(tipo)) return 0;
    const QList<QByteArray> partes = dados->data(tipo).split(':');
    if (partes.size() != 2 || partes[0] != QByteArray::number(reinterpret_cast<quintptr>(this))) return 0;
    bool ok = false;
    const int valor = partes[1].toInt(&ok);
    return ok ? valor : 0;
}

// Adds the column as the innermost level, in ascending order: groups on 2 and 5 with column 3
// added become 2, 5, 3. A column already grouped is refused. The new list is built apart and put
// in with a single Replace.
bool GrelhaLista::AgrupaPorColuna(int colIndex) {
    const ColeccaoChaves& grupos = modelo_->Groups();
    // As many levels as the group dialog offers.
    if (colIndex < 1 || colIndex > Columns().Count() || grupos.Count() >= 4) return false;
    ChavesGrelha novas;
    for (int nivel = 1; nivel <= grupos.Count(); ++nivel) {
        const ChaveGrelha& k = grupos.Item(nivel);
        if (k.ColIndex == colIndex) return false;
        novas.Add(k.ColIndex, k.SortOrder);
    }
    novas.Add(colIndex, 1);
    modelo_->Groups().Replace(novas);
    return true;
}

// The levels below the one removed move up: taking level 1 from 2, 5, 3 leaves 5, 3. A level that
// does not exist changes nothing.
void GrelhaLista::RetiraGrupo(int nivel) {
    const ColeccaoChaves& grupos = modelo_->Groups();
    if (nivel < 1 || nivel > grupos.Count()) return;
    ChavesGrelha novas;
    for (int n = 1; n <= grupos.Count(); ++n)
        if (n != nivel) novas.Add(grupos.Item(n).ColIndex, grupos.Item(n).SortOrder);
    modelo_->Groups().Replace(novas);
}

// Shares out the events of the watched widgets. Drops are tried first, then the start of a drag
// from a header or from a group's entry, known by its nivelGrupo property. Returning true keeps
// the event from the widget; the presses and releases noted on the way are passed on, so clicks
// still work.
bool GrelhaLista::eventFilter(QObject* o, QEvent* e) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
        if (w == caixaGrupos_ || w == vista_->viewport() || w == vistaFixa_->viewport() ||
            w == vista_->header()->viewport() || w == vistaFixa_->header()->viewport()) {
            if (largada(w, e)) return true;
            for (QHeaderView* h : {vista_->header(), vistaFixa_->header()})
                if (w == h->viewport() && arrastoDoCabecalho(h, e)) return true;
        } else if (w->parentWidget() == caixaGrupos_ && w->property("nivelGrupo").isValid()) {
            if (arrastoDoGrupo(w, e)) return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool GrelhaLista::largada(QWidget* alvo, QEvent* e) {
    const auto tipo = e->type();
    if (tipo != QEvent::DragEnter && tipo != QEvent::DragMove && tipo != QEvent::Drop) return false;
    // Enter, move and drop events all derive from QDropEvent, so the one cast serves the three
    // kinds let through above.
    auto* d = static_cast<QDropEvent*>(e);
    const bool naCaixa = alvo == caixaGrupos_;
    // The box takes columns and the rows and headers take groups; the other way round the value
    // stays 0 and the drag is not taken.
    const int coluna = naCaixa ? valorArrasto(d->mimeData(), TipoArrastoColuna) : 0;
    const int nivel = naCaixa ? 0 : valorArrasto(d->mimeData(), TipoArrastoGrupo);
    // A header within the header itself is the view's own move of a column: left to it.
    if (coluna == 0 && nivel == 0) {
        // The box refuses what it does not know and ends the event there. Over the rows and
        // headers the event goes on to the view.
        if (naCaixa) e->ignore();
        return naCaixa;
    }
    // The action must be one that the drag offered to exec: a copy for a column, which stays in
    // the grid, and a move for a group, which leaves the box.
    d->setDropAction(naCaixa ? Qt::CopyAction : Qt::MoveAction);
    d->accept();
    if (tipo == QEvent::Drop) {
        std::function<void()> accao = naCaixa ? std::function<void()>([this, coluna] { AgrupaPorColuna(coluna); })
                                              : std::function<void()>([this, nivel] { RetiraGrupo(nivel); });
        // While the drag's own event loop runs, the change is put off: regrouping now would
        // replace models and buttons the drag is still using. The method that started the drag
        // runs it once exec returns.
        if (arrastando_) aposArrasto_ = std::move(accao);
        else accao();
    }
    return true;
}

// Follows a press, the moves after it and the release. Press and release are just noted and left
// to the header, so that clicking, resizing and moving go on as usual. seccaoPremida_ is -1 when
// no section is held.
bool GrelhaLista::arrastoDoCabecalho(QHeaderView* h, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        seccaoPremida_ = m->button() == Qt::LeftButton ? h->logicalIndexAt(m->position().toPoint()) : -1;
        pontoPremido_ = m->position().toPoint();
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        seccaoPremida_ = -1;
        return false;
    }
    // Without the box in view there is nowhere to drop a column, so the header keeps the move.
    if (e->type() != QEvent::MouseMove || seccaoPremida_ < 0 || !caixaGrupos_->isVisible()) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    // Up out of the header, towards the box: a drag of the column, no longer a move of it.
    if (!(m->buttons() & Qt::LeftButton) || m->position().y() >= 0 ||
        (m->position().toPoint() - pontoPremido_).manhattanLength() < QApplication::startDragDistance())
        return false;
    // The header holds the mouse while the button is down, so a pointer above it gives a negative
    // y. With a start distance of 10, a press at (50, 8) and a move to (52, -3) make 2 + 11 = 13,
    // and the drag starts.
    const int coluna = seccaoPremida_ + 1;
    // Cleared before the two events below, which pass through this same filter and must reach the
    // header.
    seccaoPremida_ = -1;
    {
        // The header's own move ends where it began, with no click: nothing moves or sorts.
        const QSignalBlocker bloqueio(h);
        // Taking the pointer back to where it was pressed undoes the header's move in progress;
        // the release after it ends the header's hold.
        QMouseEvent volta(QEvent::MouseMove, pontoPremido_, h->viewport()->mapToGlobal(pontoPremido_), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &volta);
        QMouseEvent solta(QEvent::MouseButtonRelease, pontoPremido_, h->viewport()->mapToGlobal(pontoPremido_),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &solta);
    }
    auto* arrasto = new QDrag(h->viewport());
    arrasto->setMimeData(ArrastoColuna(coluna));
    arrastando_ = true;
    // Returns when the drag is over; a drop on the box reaches largada in the meantime, which
    // leaves its action in aposArrasto_.
    arrasto->exec(Qt::CopyAction);
    arrastando_ = false;
    // The stored action is emptied as it is taken, so the next drag cannot run it again. With no
    // drop on the box there is none.
    if (auto accao = std::exchange(aposArrasto_, nullptr)) accao();
    return true;
}

// The counterpart for a group's entry. It may be dragged in any direction, so the distance alone
// tells a drag from a click. grupoPremido_ is 0 when no entry is held.
bool GrelhaLista::arrastoDoGrupo(QWidget* entrada, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        grupoPremido_ = m->button() == Qt::LeftButton ? entrada->property("nivelGrupo").toInt() : 0;
        pontoPremido_ = m->position().toPoint();
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        grupoPremido_ = 0;
        return false;
    }
    if (e->type() != QEvent::MouseMove || grupoPremido_ <= 0) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (!(m->buttons() & Qt::LeftButton) ||
        (m->position().toPoint() - pontoPremido_).manhattanLength() < QApplication::startDragDistance())
        return false;
    const int nivel = grupoPremido_;
    grupoPremido_ = 0;
    // The drag takes the mouse, so the button does not get its release; without this it would stay
    // drawn as pressed.
    if (auto* b = qobject_cast<QPushButton*>(entrada)) b->setDown(false);
    // The drag belongs to the box and not to the entry, which caixaDeGrupos may delete.
    auto* arrasto = new QDrag(caixaGrupos_);
    arrasto->setMimeData(ArrastoGrupo(nivel));
    arrastando_ = true;
    const Qt::DropAction feito = arrasto->exec(Qt::MoveAction);
    arrastando_ = false;
    // A drop on the rows or headers has left its action here. A group let go within the box stays
    // where it was, since the box does not take groups.
    auto accao = std::exchange(aposArrasto_, nullptr);
    // Let go outside the box, where nothing takes it, the group goes too.
    if (!accao && feito == Qt::IgnoreAction && !caixaGrupos_->rect().contains(caixaGrupos_->mapFromGlobal(QCursor::pos())))
        accao = [this, nivel] { RetiraGrupo(nivel); };
    if (accao) accao();
    return true;
}

// Any value other than 1 means the table.
void GrelhaLista::setView(int vista) {
    modelo_->Layout().View = vista == 1 ? 1 : 0;
    aplicaLayout();
}

// A column that does not exist becomes 0, which means cards without a title.
void GrelhaLista::setCardCaption(int colIndex) {
    cardCaption_ = colIndex >= 1 && colIndex <= Columns().Count() ? colIndex : 0;
    cartoes_->doItemsLayout();
}

// The least width, 600 twips, is 40 pixels at 96 dpi, the same floor the cards' sizeHint uses.
void GrelhaLista::setCardWidth(int twips) {
    cardWidth_ = std::max(twips, 600);
    cartoes_->doItemsLayout();
}

// Negative numbers become 0 here; a number above the column count is stored as given and limited
// in aplicaLayout.
void GrelhaLista::setFrozenColumns(short n) {
    modelo_->Layout().FrozenColumns = std::max<short>(n, 0);
    aplicaLayout();
}

void GrelhaLista::setRecordNavigatorString(const QString& texto) {
    navegadorTexto_ = texto;
    navegador_->setVisible(!texto.isEmpty());
    actualizaNavegador();
}

QString GrelhaLista::RecordNavigatorText() const { return textoNavegador_->text(); }

// The text's parts go around the two numbers: "Registo|de" on row 3 of 120 gives "Registo 3 de
// 120". A missing part reads as "". The four values are put in by one arg call, so a percent sign
// in a part is not taken for a marker.
void GrelhaLista::actualizaNavegador() {
    if (navegadorTexto_.isEmpty()) return;
    const QStringList partes = navegadorTexto_.split(QLatin1Char('|'));
    textoNavegador_->setText(QStringLiteral("%1 %2 %3 %4")
                                 .arg(partes.value(0), QString::number(modelo_->Row()), partes.value(1),
                                      QString::number(modelo_->RowCount())));
}

// The signal goes out even when sorting is not allowed, so the window can still act on the click.
// A grouped column never becomes a sort key here: its group's order is reversed instead.
void GrelhaLista::cabecalhoClicado(int seccao) {
    emit ColumnHeaderClick(seccao + 1);
    if (!AllowSort) return;
    // The header of a grouped column reverses its group's order, as its entry in the group-by
    // box does.
    const ChavesGrelha& grupos = modelo_->Layout().Groups;
    for (int nivel = 1; nivel <= grupos.Count(); ++nivel)
        if (grupos.Item(nivel).ColIndex == seccao + 1) {
            modelo_->InverteGrupo(nivel);
            return;
        }
    const ChavesGrelha& k = modelo_->Layout().SortKeys;
    // Ascending turns to descending when this column is the sole key; in any other case the sort
    // starts again ascending. Clicks on column 4 give ascending, descending, ascending. With keys
    // on 4 and 2, a click on 4 leaves 4 alone, ascending.
    const bool ascendente = k.Count() == 1 && k.Item(1).ColIndex == seccao + 1 && k.Item(1).SortOrder == 1;
    ChavesGrelha novas;
    novas.Add(seccao + 1, ascendente ? -1 : 1);
    modelo_->SortKeys().Replace(novas);
    aplicaLayout();
}

}  // namespace views
