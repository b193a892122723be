// Answers the next file dialog a window opens, for the exchange windows' suites.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <memory>

// `passo` gets the dialog once it is up (and picks or cancels); the test fails when none comes
// within about three seconds.
inline void respondeDialogo(std::function<void(QFileDialog*)> passo) {
    auto tentar = std::make_shared<std::function<void(int)>>();
    *tentar = [passo, tentar](int resta) {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            passo(d);
        } else if (resta > 0) {
            QTimer::singleShot(10, [tentar, resta] { (*tentar)(resta - 1); });
        } else {
            ADD_FAILURE() << "no file dialog";
        }
    };
    QTimer::singleShot(0, [tentar] { (*tentar)(300); });
}
