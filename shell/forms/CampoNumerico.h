// The numeric entry field of the forms: whole numbers only, at most a given number of digits,
// shown through a format mask ("##0": no leading zeros, 0 shown); Enter and the other keys
// reach the form's own handlers as usual.
#pragma once

#include <QLineEdit>

class CampoNumerico : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoNumerico(QWidget* parent = nullptr);

    // The value typed; 0 for an empty field.
    long long Value() const;
    // Shows the value through the mask.
    void setValue(long long valor);
    QString Formato() const { return formato_; }
    void setFormato(const QString& formato) { formato_ = formato; }
    // The least and most value accepted (both 0: any).
    void setLimites(long long minimo, long long maximo);

signals:
    // The value changed, by typing or by setValue.
    void valorMudou(long long valor);

private:
    QString formato_ = QStringLiteral("##0");
    long long minimo_ = 0, maximo_ = 0;
};
