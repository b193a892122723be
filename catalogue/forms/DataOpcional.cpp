// The date picker that may be left empty: the earliest date it takes stands for empty.
#include "catalogue/forms/DataOpcional.h"

#include <QKeyEvent>
#include <QLineEdit>

DataOpcional::DataOpcional(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setCalendarPopup(true);
    setMinimumDate(Vazia());
    // Qt shows this text while the date equals the minimum. It is a space because an empty text
    // would switch the feature off and show the minimum date itself.
    setSpecialValueText(QStringLiteral(" "));
    setDate(Vazia());
    connect(this, &QDateEdit::dateChanged, this, [this] { emit dataMudou(Data()); });
}

QDate DataOpcional::Data() const { return date() == Vazia() ? QDate() : date(); }

void DataOpcional::setData(const QDate& data) { setDate(data.isValid() ? data : Vazia()); }

void DataOpcional::keyPressEvent(QKeyEvent* e) {
    // With only part of the text selected, the key goes on to QDateEdit as ordinary editing.
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        setData(QDate());
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}
