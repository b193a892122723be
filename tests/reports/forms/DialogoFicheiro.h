// Answers the next file dialog as the user would: a path typed in its name box and accepted, or
// a cancel. The step is repeated until that dialog closes (Qt's dialog reads its folder in the
// background and may reset the typed name on the first try). What the dialog showed is kept.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

struct DialogoFicheiroVisto {
    QString titulo;
    QStringList filtros;
    QString sufixo;
    bool aberto = false;
};

inline std::shared_ptr<DialogoFicheiroVisto> respondeFicheiro(const QString& caminho, bool aceitar = true) {
    auto visto = std::make_shared<DialogoFicheiroVisto>();
    auto* t = new QTimer;
    t->setInterval(10);
    auto alvo = std::make_shared<QPointer<QFileDialog>>();
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, caminho, aceitar, alvo, visto, tentativas] {
        if (visto->aberto && (alvo->isNull() || !(*alvo)->isVisible())) {
            t->stop();
            t->deleteLater();
            return;
        }
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || (visto->aberto && d != alvo->data())) return;
        *alvo = d;
        visto->aberto = true;
        visto->titulo = d->windowTitle();
        visto->filtros = d->nameFilters();
        visto->sufixo = d->defaultSuffix();
        // A dialog that will not take the name (a folder's, say) is closed in the end.
        if (!aceitar || ++*tentativas > 200) {
            d->reject();
            return;
        }
        if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nome->setText(caminho);
        static_cast<QDialog*>(d)->accept();
    });
    t->start();
    return visto;
}
