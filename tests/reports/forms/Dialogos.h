// Answers the modal dialogs a mail send opens, in the order a test expects them; any other
// dialog is closed and recorded, so a test never hangs on a window nobody answers (a progress
// dialog, which closes by itself, is left alone unless a test expects it).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class Dialogos {
public:
    Dialogos() {
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, [this] { olha(); });
        timer_.start();
    }

    // The next dialog must be a T; passo answers it (accepts or rejects).
    template <class T>
    void responde(std::function<void(T*)> passo) {
        esperados_.push_back([passo](QDialog* d) {
            auto* t = qobject_cast<T*>(d);
            if (!t) return false;
            passo(t);
            return true;
        });
    }

    // Dialogs expected and never shown.
    int pendentes() const { return static_cast<int>(esperados_.size()); }
    // Object names of the dialogs nobody expected (each was rejected).
    QStringList inesperados;

private:
    void olha() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (!esperados_.empty() && esperados_.front()(d)) {
            esperados_.pop_front();
            return;
        }
        // A send's progress ends by itself when the send does.
        if (qobject_cast<QProgressDialog*>(d)) return;
        inesperados << d->objectName();
        d->reject();
    }

    QTimer timer_;
    std::deque<std::function<bool(QDialog*)>> esperados_;
};
