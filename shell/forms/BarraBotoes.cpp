// The button bar of the working windows.
#include "shell/forms/BarraBotoes.h"

#include <QToolButton>
#include <QVBoxLayout>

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
    for (auto it = botoes_.cbegin(); it != botoes_.cend(); ++it) it.value()->setIcon(iconesGrandes_.value(iconeDoBotao_.value(it.key())));
}
