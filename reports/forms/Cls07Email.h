// The mail object of the report export: three address lists (0 To, 1 Cc, 2 Bcc) and the send
// of one message with up to two attachments over SMTP, shown to the user before it leaves.
#pragma once

#include "platform/Smtp.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

class Cls07Email {
public:
    // Runs Iniciar.
    Cls07Email();

    // The text of the last failed send: "(M-002)ENVIO MAIL:" (type 0) or "(M-001)ENVIO MAIL:"
    // and the description; "" after Iniciar. Never holds the password.
    QString Mensagem;
    // The account's password for this object's sends; when blank the password typed once in
    // the logon dialog serves. Held in memory only.
    QString MapiSenha;
    // A named account of the settings store; blank for the installation's own.
    QString MapiProfile;
    // 0: the message window, where the user may change recipients, subject and text before
    // sending; any other value: a short confirmation.
    int TipoMail = 0;
    // True when the user confirmed the address book.
    bool Ok = false;

    // True when the last send ended as a cancellation (a dialog closed or cancelled).
    bool UserCancel() const { return userCancel_; }

    // Empties the three lists; Mensagem, MapiSenha and MapiProfile become "", UserCancel false.
    // TipoMail and Ok keep their values.
    void Iniciar();
    // The number of addresses of list Index; 0 for a list other than 0, 1 and 2.
    int AdressCount(int Index) const;
    // Appends Adress (stored as given) to list Index; True, and nothing stored, for another list.
    bool AddAdress(int Index, const QString& Adress);
    // The address at Item (from 1) of list Index; "" when there is none.
    QString GetAdress(int Index, int Item) const;
    // Sends Notas with subject Assunto and the attachments whose paths are not blank (used as
    // given). True when the message left; False after a cancellation (UserCancel, Mensagem
    // unchanged) or a failure (Mensagem set). Nothing leaves before the user confirms. The
    // recipients the user typed in the message window become the lists; the subject and text
    // typed are kept until the message leaves, and shown again when the same message (the same
    // Assunto and Notas) is sent again after a failure.
    bool EnviarDocumentoMail(const QString& Assunto, const QString& Notas, QString& AttachFile, QString& AttachFile1);

    // The lines of the text file FicheiroTexto in the program's folder, each followed by CR LF;
    // "" when it is missing or empty.
    static QString LerFicheiroTexto();
    inline static const QString FicheiroTexto = QStringLiteral("TextoEmail.txt");

private:
    // The two presentations of the one SMTP send, and the send itself.
    bool EnviarCompondo(platform::MensagemSmtp m, const QString& Assunto, const QString& Notas);
    bool EnviarConfirmando(platform::MensagemSmtp m);
    bool Enviar(const platform::MensagemSmtp& m, bool compor, const QString& assuntoDado, const QString& textoDado);
    bool Falha(const QString& prefixo, QString descricao, const QString& senha);
    // The account's password: this object's, one kept from earlier, else asked in the logon
    // dialog. False when the user cancelled it.
    bool PedeSenha(platform::ContaSmtp& conta, QWidget* dono);

    QStringList* Lista(int Index);
    const QStringList* Lista(int Index) const;

    QStringList ListaPara;
    QStringList ListaCc;
    QStringList ListaBcc;
    bool userCancel_ = false;
    // The subject and text the user typed for a message that has not left yet, and the ones
    // the caller gave that message.
    struct Rascunho {
        QString assuntoDado, textoDado;
        QString assunto, texto;
    };
    std::optional<Rascunho> rascunho_;
};
