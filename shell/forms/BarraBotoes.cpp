// The button bar of the working windows.
#include "shell/forms/BarraBotoes.h"

#include <QFont>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Stacks buttons and group headings in one column and reports clicks by key. Buttons, icon keys,
// pictures and group membership sit in separate maps joined by those keys, so a picture may arrive
// before or after the button that shows it; refresca matches them again after each change. Groups
// must be added before their items, since addBotaoGrupo looks the heading up. Opening a group only
// changes which items are visible, and the size hints still count the hidden ones.
BarraBotoes::BarraBotoes(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(2);
    layout_->addStretch();
}

QToolButton* BarraBotoes::addBotao(const QString& key, const QString& texto, const QString& iconKey) {
    auto* b = new QToolButton(this);
    b->setObjectName(key);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, [this, key] { emit clicado(key); });
    // The constructor's stretch stays last in the layout, so count() - 1 is the place just above
    // it: with three buttons the count is 4 and the new one goes in at index 3.
    layout_->insertWidget(layout_->count() - 1, b);
    botoes_.insert(key, b);
    ordem_ << key;
    iconeDoBotao_.insert(key, iconKey.isEmpty() ? key : iconKey);
    refresca();
    return b;
}

QToolButton* BarraBotoes::botao(const QString& key) const { return botoes_.value(key); }

QStringList BarraBotoes::botoes() const { return ordem_; }

bool BarraBotoes::addIconeGrande(const QString& key, const QIcon& imagem) {
    if (key.isEmpty() || iconesGrandes_.contains(key)) return false;
    iconesGrandes_.insert(key, imagem);
    refresca();
    return true;
}

bool BarraBotoes::removeIconeGrande(const QString& key) {
    const bool tinha = iconesGrandes_.remove(key) > 0;
    refresca();
    return tinha;
}

void BarraBotoes::refresca() {
    // An icon key without a picture yields a null QIcon, which clears the icon the button had;
    // this is how a removed picture disappears.
    for (auto it = botoes_.cbegin(); it != botoes_.cend(); ++it) it.value()->setIcon(iconesGrandes_.value(iconeDoBotao_.value(it.key())));
    // A hidden button's new picture changes the bar's width without telling the layouts.
    updateGeometry();
}

namespace {
// The widest caption's width: every button and heading, shown or not, with the bar's margins.
int LarguraConteudo(const QWidget* barra, const QMargins& margens) {
    // Starting from 0, a bar without buttons gives its margins alone: 2 + 2 = 4 pixels.
    int largura = 0;
    for (const QToolButton* b : barra->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        largura = std::max(largura, b->sizeHint().width());
    return largura + margens.left() + margens.right();
}
}  // namespace

QSize BarraBotoes::sizeHint() const {
    QSize s = QWidget::sizeHint();
    // The base hint comes from the layout, which leaves hidden widgets out. Taking the larger
    // width counts closed groups too, while the height still follows the shown buttons.
    s.setWidth(std::max(s.width(), LarguraConteudo(this, layout_->contentsMargins())));
    return s;
}

QSize BarraBotoes::minimumSizeHint() const {
    QSize s = QWidget::minimumSizeHint();
    s.setWidth(std::max(s.width(), LarguraConteudo(this, layout_->contentsMargins())));
    return s;
}

QToolButton* BarraBotoes::addGrupo(const QString& key, const QString& texto, const QString& dica) {
    auto* g = new QToolButton(this);
    g->setObjectName(key);
    g->setText(texto);
    g->setToolTip(dica);
    g->setToolButtonStyle(Qt::ToolButtonTextOnly);
    g->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    connect(g, &QToolButton::clicked, this, [this, key] {
        // The group opens before the signal goes out, so a receiver reading grupoAberto() gets the
        // new key.
        setGrupoAberto(key);
        emit grupoClicado(key);
    });
    layout_->insertWidget(layout_->count() - 1, g);
    grupos_.insert(key, g);
    ordemGrupos_ << key;
    // The first group added starts open; items of later groups start hidden.
    if (grupoAberto_.isEmpty()) grupoAberto_ = key;
    return g;
}

QToolButton* BarraBotoes::addBotaoGrupo(const QString& grupo, const QString& key, const QString& texto,
                                        const QString& iconKey) {
    QToolButton* g = grupos_.value(grupo);
    QToolButton* b = addBotao(key, texto, iconKey);
    // With an unknown group the button stays at the end of the column, outside every group, and
    // setGrupoAberto does not hide it.
    if (!g) return b;
    // Under the group's heading and its items so far.
    QWidget* ultimo = g;
    // ordem_ keeps the order of adding, so the last match is the group's lowest item: with a and b
    // in the group, c goes in right after b.
    for (const QString& k : ordem_)
        if (k != key && grupoDoBotao_.value(k) == grupo) ultimo = botoes_.value(k);
    // addBotao has already placed the button at the end; it is taken out before being inserted in
    // its final place.
    layout_->removeWidget(b);
    layout_->insertWidget(layout_->indexOf(ultimo) + 1, b);
    grupoDoBotao_.insert(key, grupo);
    b->setVisible(grupo == grupoAberto_);
    return b;
}

void BarraBotoes::setGrupoAberto(const QString& key) {
    if (!grupos_.contains(key)) return;
    grupoAberto_ = key;
    for (auto it = grupoDoBotao_.cbegin(); it != grupoDoBotao_.cend(); ++it)
        if (QToolButton* b = botoes_.value(it.key())) b->setVisible(it.value() == key);
    updateGeometry();
}
