// Qt's own model tester over a grid model, its complaints gathered for the test to check.
#pragma once

#include <QAbstractItemModelTester>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace {

class VigiaModelo {
public:
    // Checks the model at once and at every change it signals from now on.
    explicit VigiaModelo(QAbstractItemModel* modelo) {
        if (activas().isEmpty()) anterior() = qInstallMessageHandler(&VigiaModelo::recebe);
        activas() << this;
        tester_ = std::make_unique<QAbstractItemModelTester>(modelo, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~VigiaModelo() {
        tester_.reset();
        activas().removeAll(this);
        if (activas().isEmpty()) qInstallMessageHandler(anterior());
    }
    VigiaModelo(const VigiaModelo&) = delete;
    VigiaModelo& operator=(const VigiaModelo&) = delete;

    // What the testers alive found wrong so far (each complaint goes to every one of them).
    const QStringList& Queixas() const { return queixas_; }

private:
    static QList<VigiaModelo*>& activas() {
        static QList<VigiaModelo*> v;
        return v;
    }
    static QtMessageHandler& anterior() {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void recebe(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
        if (contexto.category && qstrcmp(contexto.category, "qt.modeltest") == 0) {
            if (tipo != QtDebugMsg)
                for (VigiaModelo* v : activas()) v->queixas_ << texto;
            return;
        }
        if (anterior()) anterior()(tipo, contexto, texto);
    }

    std::unique_ptr<QAbstractItemModelTester> tester_;
    QStringList queixas_;
};

}  // namespace
