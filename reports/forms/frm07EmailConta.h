// The mail account dialog: server, port, security, user, sender and time-out of the
// installation's account or of a named profile, written to the settings store; a connection
// test; the password typed for the test is never written anywhere.
#pragma once

#include "platform/Smtp.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class frm07EmailConta : public QDialog {
    Q_OBJECT
public:
    explicit frm07EmailConta(QWidget* dono = nullptr);

    // Shows the account of perfil ("" for the installation's) as the settings hold it.
    void Preencher(const QString& perfil);
    // The account as the fields give it (the password is the one typed here, if any).
    platform::ContaSmtp Conta() const;

    // Opens the dialog over dono on perfil's account; True when the user saved it.
    static bool Configurar(QWidget* dono, const QString& perfil);

    QLineEdit* txtServidor;
    QSpinBox* txtPorta;  // 0: the security's usual port
    QComboBox* cbSeguranca;
    QLineEdit* txtUtilizador;
    QLineEdit* txtSenha;
    QLineEdit* txtRemetente;
    QSpinBox* txtTempo;
    QCheckBox* chkSemCifra;
    QLabel* lblAviso;
    QPushButton* btTestar;
    QLabel* lblTeste;
    QPushButton* btGuardar;
    QPushButton* btCancelar;

    // Checks the fields and writes the account; the dialog closes only when this succeeds.
    void accept() override;
    // Runs the connection test in the background and shows its outcome in lblTeste.
    void Testar();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void actualizaAviso();
    void mostraTeste(const QString& texto);
    // Clears a test's outcome (a change of the settings it was made with).
    void limpaTeste();
    // Before lblTeste's text changes: keeps the height to go back to.
    void antesDoTexto();
    // textoMudou: lblTeste's text changed, and a shorter one may give height back.
    void ajustaAltura(bool textoMudou = false);
    // "" when the fields may be saved or tested, else what is wrong.
    QString verifica() const;

    QString perfil_;
    // lblTeste shows a test's outcome (not what the stored keys hold).
    bool resultadoTeste_ = false;
    // The height the dialog had before its test's outcome, and the one the outcome gave it.
    int alturaAntes_ = -1;
    int alturaDada_ = -1;
};
