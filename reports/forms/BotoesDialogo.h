// The button row the mail dialogs share: one button that confirms and "&Cancelar".
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace reports::forms {

// Adds to dialog a row with the confirming button (text, object name) and "&Cancelar"
// (btCancelar), wired to accept and reject; the tests find the buttons by their object names.
inline QDialogButtonBox* BotoesConfirmarCancelar(QDialog* dialog, const QString& textoAceitar, const QString& nomeAceitar,
                                                 QPushButton*& aceitar, QPushButton*& cancelar) {
    auto* botoes = new QDialogButtonBox(dialog);
    aceitar = botoes->addButton(textoAceitar, QDialogButtonBox::AcceptRole);
    aceitar->setObjectName(nomeAceitar);
    cancelar = botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("btCancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return botoes;
}

}  // namespace reports::forms
