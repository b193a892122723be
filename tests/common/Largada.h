// A drag's data carried over a widget and let go there, as the windowing system delivers it:
// for the forms tests of drag and drop (header-only: only widget test programs include it).
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>

namespace testsupport {

// Enters, moves over and drops on the widget's centre; true when the widget took the drop. The
// data is deleted afterwards.
inline bool larga(QWidget* alvo, QMimeData* dados) {
    std::unique_ptr<QMimeData> d(dados);
    const QPoint p = alvo->rect().center();
    const Qt::DropActions accoes = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent entra(p, accoes, d.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &entra);
    if (!entra.isAccepted()) return false;
    QDragMoveEvent passa(p, accoes, d.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &passa);
    if (!passa.isAccepted()) return false;
    QDropEvent solta(QPointF(p), accoes, d.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &solta);
    return solta.isAccepted();
}

}  // namespace testsupport
