// The message window of a send of type 0: recipients, subject and text that the user may change
// before sending, and the attachments; closing or cancelling it cancels the send.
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

    // What the user left in the window; an address list is split at ";" and ",".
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
};
