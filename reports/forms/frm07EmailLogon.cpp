// The password dialog of the mail account.
#include "reports/forms/frm07EmailLogon.h"

#include "reports/forms/BotoesDialogo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a small modal dialog that asks for one password, with a label for the account, a masked
// field and a confirm and cancel pair from a shared helper.
frm07EmailLogon::frm07EmailLogon(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm07EmailLogon"));
    setWindowTitle(QStringLiteral("Servidor de Correio"));
    setModal(true);

    lblConta = new QLabel(this);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    // Plain text keeps a user or server name that contains markup from being drawn as rich text.
    lblConta->setTextFormat(Qt::PlainText);
    txtSenha = new QLineEdit(this);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setEchoMode(QLineEdit::Password);

    auto* campos = new QFormLayout;
    campos->addRow(lblConta);
    campos->addRow(QStringLiteral("&Palavra-passe:"), txtSenha);

    auto* botoes = reports::forms::BotoesConfirmarCancelar(this, QStringLiteral("&OK"), QStringLiteral("btOk"), btOk, btCancelar);

    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(botoes);
}

void frm07EmailLogon::Preencher(const QString& servidor, const QString& utilizador) {
    // The two-argument arg() fills both places in one pass, so a user name containing "%2" stays
    // as given.
    lblConta->setText(QStringLiteral("Utilizador %1 no servidor %2").arg(utilizador, servidor));
    // Emptied so that a password typed for an earlier account is not offered for this one.
    txtSenha->clear();
}

QString frm07EmailLogon::Senha() const { return txtSenha->text(); }
