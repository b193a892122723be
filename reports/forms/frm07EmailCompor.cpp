// The message window of the mail object.
#include "reports/forms/frm07EmailCompor.h"

#include "platform/Smtp.h"
#include "reports/forms/BotoesDialogo.h"
#include "reports/forms/frm07EmailConta.h"
#include "shell/KV2004Mensagens.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Holds a message as editable text between two conversions. Preencher joins each address list into
// one line, and the getters split whatever stands in the fields when they are called, so a caller
// fills the window before showing it and reads it after it closes. In between, accept() parses the
// same split lists and keeps the window open until they pass. Nothing is sent from here.
frm07EmailCompor::frm07EmailCompor(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm07EmailCompor"));
    setWindowTitle(QStringLiteral("Enviar Mensagem"));
    setModal(true);
    resize(620, 480);

    txtPara = new QLineEdit(this);
    txtPara->setObjectName(QStringLiteral("txtPara"));
    txtCc = new QLineEdit(this);
    txtCc->setObjectName(QStringLiteral("txtCc"));
    txtBcc = new QLineEdit(this);
    txtBcc->setObjectName(QStringLiteral("txtBcc"));
    txtAssunto = new QLineEdit(this);
    txtAssunto->setObjectName(QStringLiteral("txtAssunto"));
    txtTexto = new QPlainTextEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    lstAnexos = new QListWidget(this);
    lstAnexos->setObjectName(QStringLiteral("lstAnexos"));
    lstAnexos->setMaximumHeight(70);
    lstAnexos->setSelectionMode(QAbstractItemView::NoSelection);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Para:"), txtPara);
    campos->addRow(QStringLiteral("&Cc:"), txtCc);
    campos->addRow(QStringLiteral("&Bcc:"), txtBcc);
    campos->addRow(QStringLiteral("&Assunto:"), txtAssunto);
    campos->addRow(QStringLiteral("Anexos:"), lstAnexos);

    auto* botoes = reports::forms::BotoesConfirmarCancelar(this, QStringLiteral("&Enviar"), QStringLiteral("btEnviar"), btEnviar, btCancelar);
    btConta = botoes->addButton(QStringLiteral("Conta de C&orreio..."), QDialogButtonBox::ActionRole);
    btConta->setObjectName(QStringLiteral("btConta"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // open the account dialog.
    btConta->setAutoDefault(false);
    // Perfil is read at the click, so it may be set after construction. The dialog's result is
    // ignored: saved or cancelled, the message stays as typed.
    connect(btConta, &QPushButton::clicked, this, [this] { frm07EmailConta::Configurar(this, Perfil); });

    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(txtTexto, 1);
    l->addWidget(botoes);
}

void frm07EmailCompor::Preencher(const QStringList& para, const QStringList& cc, const QStringList& bcc,
                                 const QString& assunto, const QString& texto, const QStringList& anexos) {
    txtPara->setText(JuntaEnderecos(para));
    txtCc->setText(JuntaEnderecos(cc));
    txtBcc->setText(JuntaEnderecos(bcc));
    txtAssunto->setText(assunto);
    txtTexto->setPlainText(texto);
    // addItems appends, so without the clear a second fill would show the earlier attachments too.
    lstAnexos->clear();
    lstAnexos->addItems(anexos);
}

QString frm07EmailCompor::JuntaEnderecos(const QStringList& enderecos) {
    QStringList r;
    for (const QString& e : enderecos)
        if (!e.trimmed().isEmpty()) r << e.trimmed();
    return r.join(QStringLiteral("; "));
}

QStringList frm07EmailCompor::SeparaEnderecos(const QString& texto) { return platform::separaEnderecos(texto); }

void frm07EmailCompor::accept() {
    QList<platform::EnderecoEmail> enderecos;
    QString erro;
    // The three fields are checked as one list, so a bad address in any of them stops the send;
    // returning before the base call keeps the window and its text.
    if (!platform::analisaEnderecos(Para() + Cc() + Bcc(), enderecos, erro)) {
        KV2004RotinasBase::MostraInfo(erro, QStringLiteral("Velmora"), 4, 0, this);
        return;
    }
    if (enderecos.isEmpty()) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("Mensagem sem destinatários: indique pelo menos um endereço em Para, Cc ou Bcc."),
                                      QStringLiteral("Velmora"), 4, 0, this);
        txtPara->setFocus();
        return;
    }
    // The qualified call ends the dialog as accepted; an unqualified one would call this override
    // again without end.
    QDialog::accept();
}

QStringList frm07EmailCompor::Para() const { return SeparaEnderecos(txtPara->text()); }
QStringList frm07EmailCompor::Cc() const { return SeparaEnderecos(txtCc->text()); }
QStringList frm07EmailCompor::Bcc() const { return SeparaEnderecos(txtBcc->text()); }
QString frm07EmailCompor::Assunto() const { return txtAssunto->text(); }
QString frm07EmailCompor::Texto() const { return txtTexto->toPlainText(); }
