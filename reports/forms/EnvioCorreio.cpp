// The mail operations' worker thread and their progress dialog.
#include "reports/forms/EnvioCorreio.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace reports::forms {

platform::ResultadoSmtp EmSegundoPlano(QWidget* dono, const QString& texto, const OperacaoCorreio& operacao) {
    // Shared with the thread, which may outlive nothing here: the wait below joins it.
    auto controlo = std::make_shared<platform::ControloEnvio>();
    auto resultado = std::make_shared<platform::ResultadoSmtp>();
    std::unique_ptr<QThread> trabalho(QThread::create([operacao, controlo, resultado] { *resultado = operacao(controlo.get()); }));

    QProgressDialog dialogo(texto, QStringLiteral("&Cancelar"), 0, 0, dono);
    dialogo.setObjectName(NomeDialogoEnvio);
    dialogo.setWindowTitle(QStringLiteral("Enviar Mensagem"));
    // Shown at once and modal: no window of the program acts while the operation runs, and
    // each stays painted.
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumDuration(0);
    dialogo.setMinimumWidth(360);
    QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, [&dialogo, controlo] {
        controlo->cancelar = true;
        dialogo.setLabelText(QStringLiteral("A cancelar..."));
    });

    // The bytes of the message that have gone, when the send knows its size.
    QTimer relogio;
    relogio.setInterval(200);
    QObject::connect(&relogio, &QTimer::timeout, &dialogo, [&dialogo, controlo] {
        const long long total = controlo->total, enviados = controlo->enviados;
        if (total > 0 && !controlo->cancelar) {
            dialogo.setRange(0, 1000);
            dialogo.setValue(static_cast<int>(std::min(enviados, total) * 1000 / total));
        }
    });

    QEventLoop ciclo;
    QObject::connect(trabalho.get(), &QThread::finished, &ciclo, &QEventLoop::quit);
    trabalho->start();
    dialogo.show();
    relogio.start();
    if (!trabalho->isFinished()) ciclo.exec(QEventLoop::AllEvents);
    trabalho->wait();
    relogio.stop();
    dialogo.hide();
    return *resultado;
}

}  // namespace reports::forms
