// The check that the program's runtime parts are in place: hides itself at once, answering Ok,
// when every part is there; otherwise shows which part is missing until the operator closes it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class frm07OCX : public QDialog {
    Q_OBJECT
public:
    explicit frm07OCX(QWidget* dono = nullptr);

    // True when the form hid itself after a check without failure; false after "Fechar".
    bool Ok = false;
    // Set before showing: the alternative look, dark texts on the alternative background.
    bool ModoOFF = false;
    // The description of the missing part shown on the error frame.
    QString Mensagem;
    // The check run when the form loads: the missing part's description, "" when none.
    std::function<QString()> Verificar;

    QTimer* Timer1;
    QLabel* Label2;
    QLabel* LblErro;
    QFrame* frErro;
    QLabel* Label1_0;
    QLabel* Label1_1;
    QPushButton* Command1;

    void Form_Load();
    void Timer1_Timer();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool carregado_ = false;
    void poeFundo(bool alternativo);
};
