// The send confirmation of the mail object.
#include "reports/forms/frm07EmailConfirmar.h"

#include "reports/forms/BotoesDialogo.h"

#include "reports/forms/frm07EmailCompor.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a read-only summary of a message in a single label, with the send and cancel buttons
// below it. Preencher composes the text line by line, using the message window's JuntaEnderecos so
// that addresses look the same in both, and must run before the window is shown, since the label
// starts empty.
frm07EmailConfirmar::frm07EmailConfirmar(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frm07EmailConfirmar"));
    setWindowTitle(QStringLiteral("Enviar Mensagem"));
    setModal(true);

    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    // The subject and addresses go into this label; as plain text, a subject such as "<b>x</b>"
    // shows as written.
    lblResumo->setTextFormat(Qt::PlainText);
    lblResumo->setWordWrap(true);
    lblResumo->setMinimumWidth(380);

    auto* botoes = reports::forms::BotoesConfirmarCancelar(this, QStringLiteral("&Enviar"), QStringLiteral("btEnviar"), btEnviar, btCancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblResumo);
    l->addWidget(botoes);
}

void frm07EmailConfirmar::Preencher(const QStringList& para, const QStringList& cc, const QStringList& bcc,
                                    const QString& assunto, const QStringList& anexos) {
    QStringList linhas{QStringLiteral("Enviar a mensagem \"%1\"?").arg(assunto.trimmed()), QString()};
    linhas << QStringLiteral("Para: ") + frm07EmailCompor::JuntaEnderecos(para);
    // The joined text is tested, not the list, so a list of blank entries adds no line. "Para" has
    // no such test and is shown even when empty.
    if (!frm07EmailCompor::JuntaEnderecos(cc).isEmpty()) linhas << QStringLiteral("Cc: ") + frm07EmailCompor::JuntaEnderecos(cc);
    if (!frm07EmailCompor::JuntaEnderecos(bcc).isEmpty()) linhas << QStringLiteral("Bcc: ") + frm07EmailCompor::JuntaEnderecos(bcc);
    QStringList nomes;
    // Folders are left out: "/tmp/a/Mapa.pdf" shows as "Mapa.pdf".
    for (const QString& a : anexos) nomes << QFileInfo(a).fileName();
    if (!nomes.isEmpty()) linhas << QStringLiteral("Anexos: ") + nomes.join(QStringLiteral("; "));
    lblResumo->setText(linhas.join(QLatin1Char('\n')));
    adjustSize();
}
