// A progress bar for tests: keeps what the engine set on it, and can refuse every value.
#pragma once

#include "platform/Failure.h"
#include "platform/Progress.h"

#include <QStringList>

namespace testsupport {

class ProgressoGravado : public platform::Progress {
public:
    void setRange(long long minimo, long long maximo) override {
        minimo_ = minimo;
        maximo_ = maximo;
    }
    void setValue(long long v) override {
        ++vezesValor;
        if (recusa) throw platform::Failure(platform::ErrSubscriptOutOfRange, QStringLiteral("Invalid property value"));
        valor_ = v;
    }
    long long value() const override { return valor_; }
    long long maximum() const override { return maximo_; }
    void setVisible(bool v) override { visivel = v; }
    void setText(const QString& t) override { textos << t; }
    void refresh() override { ++refrescos; }

    long long minimo() const { return minimo_; }
    bool visivel = false;
    bool recusa = false;  // every setValue raises
    int vezesValor = 0;
    int refrescos = 0;
    QStringList textos;

    void fixaValor(long long v) { valor_ = v; }

private:
    long long minimo_ = 0, maximo_ = 0, valor_ = 0;
};

}  // namespace testsupport
