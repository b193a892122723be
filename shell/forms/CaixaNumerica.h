// The numeric text box of the forms: a one-line box that takes a signed number with one
// decimal separator ("." or ",") and gives its value.
#pragma once

#include <QLineEdit>

class CaixaNumerica : public QLineEdit {
    Q_OBJECT
public:
    explicit CaixaNumerica(QWidget* parent = nullptr);

    // The leading number of the text, "," read as "."; 0 when there is none.
    double Value() const;
    // Shows the value with up to four decimals, without trailing zeros.
    void setValue(double valor);
};
