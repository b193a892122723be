// A date picker that may be left empty: an empty field shows nothing and reads as a null date;
// Delete or Backspace with the whole field selected empties it.
#pragma once

#include <QDateEdit>

class DataOpcional : public QDateEdit {
    Q_OBJECT
public:
    explicit DataOpcional(QWidget* parent = nullptr);

    // The date, or a null QDate when empty.
    QDate Data() const;
    // A null date empties the field.
    void setData(const QDate& data);

signals:
    // The date changed (null when emptied), by the operator or by setData.
    void dataMudou(const QDate& data);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    static QDate Vazia() { return QDate(1752, 9, 14); }
};
