// The progress objects a window hands the engine: a progress bar, a text box that shows a
// count, and a caption, each behind the one progress interface. An object whose widget has
// gone does nothing.
#pragma once

#include "platform/Progress.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QProgressBar;

// A progress bar: its range, value and visibility.
class ProgressoBarra : public platform::Progress {
public:
    explicit ProgressoBarra(QProgressBar* barra) : barra_(barra) {}
    void setRange(long long minimum, long long maximum) override;
    void setValue(long long value) override;
    long long value() const override;
    long long maximum() const override;
    void setVisible(bool visible) override;
    void refresh() override;

private:
    QPointer<QProgressBar> barra_;
};

// A text box: its text.
class ProgressoTexto : public platform::Progress {
public:
    explicit ProgressoTexto(QLineEdit* texto) : texto_(texto) {}
    void setText(const QString& text) override;
    void setVisible(bool visible) override;
    void refresh() override;

private:
    QPointer<QLineEdit> texto_;
};

// A caption: its text.
class ProgressoRotulo : public platform::Progress {
public:
    explicit ProgressoRotulo(QLabel* rotulo) : rotulo_(rotulo) {}
    void setText(const QString& text) override;
    void setVisible(bool visible) override;
    void refresh() override;

private:
    QPointer<QLabel> rotulo_;
};
