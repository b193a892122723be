// Enter as Tab, through the program's keyboard: the Tab is queued and arrives after the Enter
// has been swallowed.
#include "shell/forms/EnterComoTab.h"

#include "shell/forms/cls2004Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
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
    if (qobject_cast<QAbstractButton*>(w)) return false;
    if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly()) return false;
    if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !t->isReadOnly()) return false;
    Keyboard().PressKeyVK(9, false, false, false);
    return true;
}
