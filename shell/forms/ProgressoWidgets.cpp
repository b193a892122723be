// Progress objects over Qt's progress bar, text box and label.
#include "shell/forms/ProgressoWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace {
// QProgressBar counts in int: a larger count is held at its bound.
int limitado(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void ProgressoBarra::setRange(long long minimum, long long maximum) {
    if (barra_) barra_->setRange(limitado(minimum), limitado(maximum));
}

void ProgressoBarra::setValue(long long value) {
    // A value outside the range leaves the bar as it was.
    if (barra_ && value >= barra_->minimum() && value <= barra_->maximum()) barra_->setValue(limitado(value));
}

long long ProgressoBarra::value() const { return barra_ ? qMax(barra_->value(), barra_->minimum()) : 0; }

long long ProgressoBarra::maximum() const { return barra_ ? barra_->maximum() : 0; }

void ProgressoBarra::setVisible(bool visible) {
    if (barra_) barra_->setVisible(visible);
}

void ProgressoBarra::refresh() {
    if (barra_) barra_->repaint();
}

void ProgressoTexto::setText(const QString& text) {
    if (texto_) texto_->setText(text);
}

void ProgressoTexto::setVisible(bool visible) {
    if (texto_) texto_->setVisible(visible);
}

void ProgressoTexto::refresh() {
    if (texto_) texto_->repaint();
}

void ProgressoRotulo::setText(const QString& text) {
    if (rotulo_) rotulo_->setText(text);
}

void ProgressoRotulo::setVisible(bool visible) {
    if (rotulo_) rotulo_->setVisible(visible);
}

void ProgressoRotulo::refresh() {
    if (rotulo_) rotulo_->repaint();
}
