// The list grid widget.
#include "views/forms/GrelhaLista.h"

#include "shell/forms/Imagens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace views {

// ---------------------------------------------------------------- the view

VistaGrelha::VistaGrelha(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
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

void VistaGrelha::ConfirmaEdicao() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void VistaGrelha::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    emit CelulaActual(current);
}

// ---------------------------------------------------------------- the delegate

DelegadoGrelha::DelegadoGrelha(GrelhaLista& grelha, QObject* parent) : QStyledItemDelegate(parent), grelha_(grelha) {}

void DelegadoGrelha::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const int linhas = grelha_.GridLines();
    if (linhas == 0) return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const QRect r = option.rect;
    if (linhas == -1 || linhas == 1) painter->drawLine(r.topRight(), r.bottomRight());
    if (linhas == -1 || linhas == 2) painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

QSize DelegadoGrelha::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(PixelsDeTwips(grelha_.Layout().RowHeight, grelha_.Dpi()), 1));
    return s;
}

const ColunaGrelha* DelegadoGrelha::listaDe(const QModelIndex& index) const {
    if (index.column() < 0 || index.column() >= grelha_.Columns().Count()) return nullptr;
    const ColunaGrelha& c = grelha_.Columns().Item(index.column() + 1);
    return c.HasValueList && c.EditType == 3 ? &c : nullptr;
}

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
    lista->setCurrentIndex(i ? static_cast<int>(i - c->ValueList.constData()) : -1);
}

void DelegadoGrelha::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* lista = qobject_cast<QComboBox*>(editor);
    if (!listaDe(index) || !lista) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (lista->currentIndex() >= 0) model->setData(index, lista->currentData(), Qt::EditRole);
}

// ---------------------------------------------------------------- the grid

GrelhaLista::GrelhaLista(QWidget* parent) : QWidget(parent), modelo_(new ModeloGrelha(this)), vista_(new VistaGrelha(this)) {
    vista_->setObjectName(QStringLiteral("VistaGrelha"));
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoGrelha(*this, vista_));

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
        const auto mover = botoes[i].mover;
        connect(b, &QToolButton::clicked, this, [this, mover] { (modelo_->*mover)(); });
        barra->addWidget(b);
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
    caixa->addWidget(vista_, 1);
    caixa->addWidget(navegador_);

    modelo_->FormatoLinhaHook = [this](int row, FormatoLinha& f) { emit RowFormat(row, &f); };
    connect(modelo_, &ModeloGrelha::RowChanged, this, &GrelhaLista::mostraLinha);
    connect(modelo_, &ModeloGrelha::LayoutChanged, this, &GrelhaLista::aplicaLayout);
    connect(modelo_, &QAbstractItemModel::modelReset, this, &GrelhaLista::aplicaLayout);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &GrelhaLista::actualizaNavegador);
    connect(vista_, &VistaGrelha::CelulaActual, this, [this](const QModelIndex& i) {
        if (aplicando_ || !i.isValid()) return;
        modelo_->setCol(i.column() + 1);
        if (modelo_->Row() != i.row() + 1) modelo_->setRow(i.row() + 1);
    });
    connect(vista_, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
    QHeaderView* h = vista_->header();
    connect(h, &QHeaderView::sectionResized, this, [this](int s, int antes, int novo) { guardaLarguras(s, antes, novo); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { guardaOrdem(); });
    connect(h, &QHeaderView::sectionClicked, this, &GrelhaLista::cabecalhoClicado);
    aplicaLayout();
}

double GrelhaLista::Dpi() const { return vista_->logicalDpiX(); }

bool GrelhaLista::LoadLayoutString(const QString& texto) { return modelo_->LoadLayoutString(texto); }

bool GrelhaLista::LoadLayoutFile(const QString& caminho) {
    LayoutGrelha lido;
    if (!lido.LoadLayoutFile(caminho)) return false;
    return modelo_->LoadLayoutString(lido.LayoutString());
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

void GrelhaLista::setCol(int col) {
    modelo_->setCol(col);
    mostraLinha(modelo_->Row());
}

void GrelhaLista::aplicaLayout() {
    aplicando_ = true;
    const LayoutGrelha& l = modelo_->Layout();
    const double dpi = Dpi();
    QHeaderView* h = vista_->header();
    vista_->setFont(l.Font);
    h->setFont(l.HeaderFont);
    h->setVisible(l.ColumnHeaders);
    h->setFixedHeight(std::max(PixelsDeTwips(l.ColumnHeaderHeight, dpi), 1));
    QPalette p = vista_->palette();
    if (l.ForeColor.isValid()) p.setColor(QPalette::Text, l.ForeColor);
    if (l.BackColor.isValid()) p.setColor(QPalette::Base, l.BackColor);
    if (l.BackColorBkg.isValid()) p.setColor(QPalette::Window, l.BackColorBkg);
    vista_->setPalette(p);
    QPalette ph = h->palette();
    if (l.HeaderForeColor.isValid()) ph.setColor(QPalette::ButtonText, l.HeaderForeColor);
    h->setPalette(ph);
    const int n = l.Columns.Count();
    for (int p = 1; p <= n; ++p) {
        const int logico = l.Columns.ItemPorPosicao(p).Index() - 1;
        const int visual = h->visualIndex(logico);
        if (visual >= 0 && visual != p - 1) h->moveSection(visual, p - 1);
    }
    for (int i = 1; i <= n; ++i) {
        const ColunaGrelha& c = l.Columns.Item(i);
        h->resizeSection(i - 1, PixelsDeTwips(c.Width, dpi));
        h->setSectionHidden(i - 1, !c.Visible);
    }
    const ChavesGrelha& k = l.SortKeys;
    if (k.Count() > 0 && k.Item(1).ColIndex >= 1 && k.Item(1).ColIndex <= n) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(k.Item(1).ColIndex - 1, k.Item(1).SortOrder == -1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        h->setSortIndicatorShown(false);
    }
    vista_->doItemsLayout();
    aplicando_ = false;
    mostraLinha(modelo_->Row());
}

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

void GrelhaLista::guardaOrdem() {
    if (aplicando_) return;
    QHeaderView* h = vista_->header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logico = h->logicalIndex(visual);
        if (logico >= 0 && logico < Columns().Count()) Columns().setColPosition(logico + 1, visual + 1);
    }
}

void GrelhaLista::mostraLinha(int row) {
    if (row >= 1 && row <= modelo_->LinhasLidas() && modelo_->columnCount() > 0) {
        const QModelIndex i = modelo_->index(row - 1, std::clamp(modelo_->Col(), 1, modelo_->columnCount()) - 1);
        const bool antes = aplicando_;
        aplicando_ = true;
        vista_->setCurrentIndex(i);
        vista_->scrollTo(i);
        aplicando_ = antes;
    }
    actualizaNavegador();
}

void GrelhaLista::setRecordNavigatorString(const QString& texto) {
    navegadorTexto_ = texto;
    navegador_->setVisible(!texto.isEmpty());
    actualizaNavegador();
}

QString GrelhaLista::RecordNavigatorText() const { return textoNavegador_->text(); }

void GrelhaLista::actualizaNavegador() {
    if (navegadorTexto_.isEmpty()) return;
    const QStringList partes = navegadorTexto_.split(QLatin1Char('|'));
    textoNavegador_->setText(QStringLiteral("%1 %2 %3 %4")
                                 .arg(partes.value(0), QString::number(modelo_->Row()), partes.value(1),
                                      QString::number(modelo_->RowCount())));
}

void GrelhaLista::cabecalhoClicado(int seccao) {
    emit ColumnHeaderClick(seccao + 1);
    if (!AllowSort) return;
    const ChavesGrelha& k = modelo_->Layout().SortKeys;
    const bool ascendente = k.Count() == 1 && k.Item(1).ColIndex == seccao + 1 && k.Item(1).SortOrder == 1;
    ChavesGrelha novas;
    novas.Add(seccao + 1, ascendente ? -1 : 1);
    modelo_->SortKeys().Replace(novas);
    aplicaLayout();
}

}  // namespace views
