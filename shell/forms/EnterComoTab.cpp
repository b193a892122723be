// Enter as Tab: the focus moves on before the next key is read, so a quick run of Enters
// walks the form one control at a time.
#include "shell/forms/EnterComoTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

EnterComoTab::EnterComoTab(QWidget* form) : QObject(form), form_(form) {
    // The application sees keys before any control, including controls created later.
    qApp->installEventFilter(this);
}

bool EnterComoTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !form_) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !(w == form_ || form_->isAncestorOf(w))) return false;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QRadioButton*>(w)) {
        // A button with the focus is pressed by Enter, whatever its dialog's default is.
        if (b->isEnabled()) b->click();
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly()) return false;
    if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !t->isReadOnly()) return false;
    // The Tab goes to the window, which moves the focus along its chain: a control that keeps
    // Tab for itself (a date box walking its day, month and year) is left all the same.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w->window(), &tab);
    return true;
}
