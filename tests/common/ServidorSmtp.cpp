// Starting and reading the loopback SMTP server of the mail tests.
#include "common/ServidorSmtp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace testsupport {

// Runs the SMTP script as a child process and reads what it did from the files it leaves in a
// temporary folder. Construction waits for the port; a failed start leaves a text in erro_ instead
// of throwing, so a test looks at erro() before it uses porta(). The reading methods open the
// files anew on each call and show what was written by then.
ServidorSmtp::ServidorSmtp() : ServidorSmtp(Opcoes{}) {}

ServidorSmtp::ServidorSmtp(const Opcoes& o) {
    QStringList args{QStringLiteral(VELMORA_SERVIDOR_SMTP), pasta_.path()};
    if (!o.utilizador.isEmpty()) args << QStringLiteral("--auth") << o.utilizador + QLatin1Char(':') + o.senha;
    for (const QString& r : o.recusar) args << QStringLiteral("--recusar") << r;
    if (o.mudo) args << QStringLiteral("--mudo");
    if (o.starttls) args << QStringLiteral("--starttls");
    if (o.tls) args << QStringLiteral("--tls");
    // The script's errors go to the test's own error output, which leaves standard output for the
    // port line.
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(QStringLiteral(VELMORA_PYTHON3), args);
    if (!processo_.waitForStarted(10000)) {
        erro_ = QStringLiteral("não arrancou %1: %2").arg(QStringLiteral(VELMORA_PYTHON3), processo_.errorString());
        return;
    }
    // The script prints "PORTA <n>" once it listens.
    QByteArray saida;
    QDeadlineTimer prazo(20000);
    // Output may come in pieces, so it is gathered until a line ends, 20 seconds pass or the
    // script exits.
    while (!saida.contains('\n') && !prazo.hasExpired() && processo_.state() == QProcess::Running) {
        processo_.waitForReadyRead(200);
        saida += processo_.readAllStandardOutput();
    }
    const QByteArray linha = saida.left(saida.indexOf('\n')).trimmed();
    // "PORTA 2525" gives 2525; a text that is no number gives 0 and ends in the error below.
    if (linha.startsWith("PORTA ")) porta_ = linha.mid(6).toInt();
    if (porta_ <= 0)
        erro_ = QStringLiteral("o servidor SMTP de teste não indicou a porta (python3-aiosmtpd instalado?): %1")
                    .arg(QString::fromUtf8(saida));
}

ServidorSmtp::~ServidorSmtp() {
    if (processo_.state() != QProcess::NotRunning) {
        // Asks first and kills after 5 seconds.
        processo_.terminate();
        if (!processo_.waitForFinished(5000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }
}

int ServidorSmtp::ligacoes() const {
    QFile f(pasta_.filePath(QStringLiteral("ligacoes.txt")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // Counts line ends, so a last line still being written is left out.
    return static_cast<int>(f.readAll().count('\n'));
}

QStringList ServidorSmtp::comandos() const {
    QFile f(pasta_.filePath(QStringLiteral("comandos.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList r = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // "A\nB\n" splits into A, B and an empty text, which is dropped.
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

QList<QJsonObject> ServidorSmtp::mensagens() const {
    QList<QJsonObject> r;
    // Files are numbered from 1 without gaps; the first one that does not open ends the list.
    for (int n = 1;; ++n) {
        QFile f(pasta_.filePath(QStringLiteral("%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly)) break;
        r << QJsonDocument::fromJson(f.readAll()).object();
    }
    return r;
}

QByteArray ServidorSmtp::tudoRecebido() const {
    QByteArray r;
    // Takes in the logs and JSON files too, in name order with nothing between them.
    for (const QString& nome : QDir(pasta_.path()).entryList(QDir::Files)) {
        QFile f(pasta_.filePath(nome));
        if (f.open(QIODevice::ReadOnly)) r += f.readAll();
    }
    return r;
}

}  // namespace testsupport
