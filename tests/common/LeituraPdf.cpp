// PDF files read back in the tests with poppler's pdfinfo and pdftotext.
#include "common/LeituraPdf.h"

#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

QString corre(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    // waitForFinished gives false both when the 30 seconds run out and when the program could not
    // start, so the exit code is looked at only after a finished run.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginasPdf(const QString& ficheiro) {
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(corre("pdfinfo", {ficheiro}));
    // The failure text of corre normally has no "Pages:" followed by digits, so a failed run ends
    // up as -1 without a check of its own.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString textoPdf(const QString& ficheiro, int pagina) {
    const QString n = QString::number(pagina);
    // The same number as first and last page limits the output to that page, and the closing "-"
    // sends the text to standard output, where corre picks it up.
    return corre("pdftotext", {"-layout", "-f", n, "-l", n, ficheiro, "-"}).simplified();
}

}  // namespace testsupport
