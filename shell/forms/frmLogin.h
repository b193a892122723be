// The login window: user code, password and working date, checked by the login's engine.
#pragma once

#include "shell/ControloAcesso.h"
#include "shell/forms/Arranque.h"

#include <QDialog>
#include <QString>

class QCalendarWidget;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // Opens the login's connection and prepares the session (dialect, company data, the main
    // window's caption); shown modally over owner by the start-up loop.
    explicit frmLogin(QWidget* owner = nullptr);
    ~frmLogin() override;

    // Shows a new login modally over dono and answers its Ok flag.
    static bool Mostra(QWidget* dono);

    // True only after a successful check.
    bool Ok() const { return controlo_.Ok; }
    ControloAcesso& Controlo() { return controlo_; }

    // The input state (true) or the error state, where only "&Abandonar" is left.
    void ModoEcra(bool entrada);
    void MostraErroAcesso(const QString& texto);

    QLabel* lblNomePrograma;
    QLabel* lbNomeCliente;
    QLabel* Label6;
    QLabel* lbNumSerie;
    QLabel* lbMensErro;
    QLabel* lblLabels[3];
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;
    QLineEdit* txtData;
    QDateEdit* DTPicker1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    // "&Abandonar", and Escape.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    void DTPicker1_CloseUp(const QDate& data);
    // A wrong date: the box shows the corrected one, the operator is told and types again.
    void CorrigeData(const QString& corrigida);

    QCalendarWidget* calendario_;
    // The date box was left with a wrong date and took the focus back.
    bool dataPorCorrigir_ = false;
    ControloAcesso controlo_;
};

// The login as the start-up loop shows it.
class DialogoLoginReal : public DialogoLogin {
public:
    bool MostraLogin(QWidget* dono) override { return frmLogin::Mostra(dono); }
};
