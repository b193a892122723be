// The error window: the caller's text, the failure's number and description, "OK" and,
// when asked for, "TERMINAR"; closing by a button appends an entry to the error log.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class frm2004Msg : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Msg(QWidget* parent = nullptr);

    // Appends this window's entry to the error log.
    void GravarLog();

    QTabWidget* tabs;
    QPlainTextEdit* lblMsg;
    QLabel* lblnerr;
    QPlainTextEdit* lblSys;
    QPushButton* BTExit;
    QPushButton* OKButton;
    // True after "TERMINAR", False after "OK" or the close box.
    bool bSair = false;

private:
    void fecha(bool sair);
};
