// Asks the password of the mail account once while the program runs; nothing typed here is
// written anywhere.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frm07EmailLogon : public QDialog {
    Q_OBJECT
public:
    explicit frm07EmailLogon(QWidget* dono = nullptr);

    void Preencher(const QString& servidor, const QString& utilizador);
    QString Senha() const;

    QLabel* lblConta;
    QLineEdit* txtSenha;
    QPushButton* btOk;
    QPushButton* btCancelar;
};
