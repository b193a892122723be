// The "PROBLEMA GRAVE" message: a part the program needs is missing; the operator can only leave.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frm07OcxMsg : public QDialog {
    Q_OBJECT
public:
    explicit frm07OcxMsg(QWidget* dono = nullptr);

    // Read by the code that showed the form; "Abandonar" leaves it false.
    bool Ok = false;
    // Set before showing: the message shown in the box.
    QString Mensagem;

    QLabel* Label3;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* lblMsg;
    QLabel* Label4;
    QLabel* Label1_0;
    QLabel* Label1_1;
    QPushButton* Command1;

    void Form_Load();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool carregado_ = false;
};
