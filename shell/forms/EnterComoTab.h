// Data-entry forms: Enter moves the focus to the next control, as Tab does, and is swallowed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class EnterComoTab : public QObject {
    Q_OBJECT
public:
    // Serves `form` and every control inside it, also those added later; owned by the form.
    // Push buttons and check boxes keep Enter (it presses them) and multi-line editors keep it
    // (a new line); on an option button Enter moves on like anywhere else, leaving it as it is.
    explicit EnterComoTab(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
};
