// The message window of a send of type 0: recipients, subject and text that the user may change
// before sending, and the attachments; closing or cancelling it cancels the send. "Enviar"
// closes it only when every address reads as one and there is a recipient; "Conta de Correio"
// opens the account dialog.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frm07EmailCompor : public QDialog {
    Q_OBJECT
public:
    explicit frm07EmailCompor(QWidget* dono = nullptr);

    // Fills the window; lists are shown separated by "; ".
    void Preencher(const QStringList& para, const QStringList& cc, const QStringList& bcc, const QString& assunto,
                   const QString& texto, const QStringList& anexos);

    // The account the send uses ("" for the installation's), for the account dialog.
    QString Perfil;

    // Refuses, with a message naming it, an address that cannot be sent to, and a message
    // without recipients; otherwise closes the window as accepted.
    void accept() override;

    // What the user left in the window; an address list is split at ";" and "," outside quotes.
    QStringList Para() const;
    QStringList Cc() const;
    QStringList Bcc() const;
    QString Assunto() const;
    QString Texto() const;

    // The addresses of a list as the window writes them, and back.
    static QString JuntaEnderecos(const QStringList& enderecos);
    static QStringList SeparaEnderecos(const QString& texto);

    QLineEdit* txtPara;
    QLineEdit* txtCc;
    QLineEdit* txtBcc;
    QLineEdit* txtAssunto;
    QPlainTextEdit* txtTexto;
    QListWidget* lstAnexos;
    QPushButton* btEnviar;
    QPushButton* btCancelar;
    QPushButton* btConta;
};
