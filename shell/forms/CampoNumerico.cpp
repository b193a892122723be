// The numeric entry field.
#include "shell/forms/CampoNumerico.h"

#include <QRegularExpressionValidator>

// Holds a whole number as text in a line edit: Value parses it, setValue clamps and formats it,
// and a text change from either typing or setValue is reported as valorMudou.
CampoNumerico::CampoNumerico(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { emit valorMudou(Value()); });
}

long long CampoNumerico::Value() const { return text().trimmed().toLongLong(); }

void CampoNumerico::setValue(long long valor) {
    // Limits work only when the maximum exceeds the minimum: with 1 and 99, 150 becomes 99.
    if (maximo_ > minimo_) valor = qBound(minimo_, valor, maximo_);
    // A mask ending in "0" shows 0; one of "#" only shows nothing for 0.
    const QString texto = valor == 0 && !formato_.endsWith(QLatin1Char('0')) ? QString() : QString::number(valor);
    if (texto != text()) setText(texto);
}

void CampoNumerico::setLimites(long long minimo, long long maximo) {
    minimo_ = minimo;
    maximo_ = maximo;
}
