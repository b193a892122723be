// Runs a mail operation (a send, a connection test) on a worker thread while a progress dialog
// that can cancel it keeps the program's windows painted.
#pragma once

#include "platform/Smtp.h"

#include <functional>

class QWidget;

namespace reports::forms {

using OperacaoCorreio = std::function<platform::ResultadoSmtp(platform::ControloEnvio* controlo)>;

// Object name of the progress dialog ("A enviar..."), a QProgressDialog whose "Cancelar" stops
// the operation (it then ends with ResultadoSmtp::Cancelado).
inline const QString NomeDialogoEnvio = QStringLiteral("frm07EmailEnvio");

// Starts operacao on a thread of its own, shows the dialog (application-modal, over dono) until
// it ends, and gives its result. The operation touches no widget.
platform::ResultadoSmtp EmSegundoPlano(QWidget* dono, const QString& texto, const OperacaoCorreio& operacao);

}  // namespace reports::forms
