// The numeric text box of the forms.
#include "shell/forms/CaixaNumerica.h"

#include "platform/Conversao.h"

#include <QRegularExpressionValidator>

CaixaNumerica::CaixaNumerica(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only what can become a number may be typed; an empty box reads 0.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\s*[-+]?\\d{0,12}([.,]\\d{0,4})?\\s*$")), this));
}

double CaixaNumerica::Value() const { return platform::val(QString(text()).replace(QLatin1Char(','), QLatin1Char('.'))); }

void CaixaNumerica::setValue(double valor) { setText(QString::number(valor, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")))); }
