// PDF files read back in the tests with poppler's pdfinfo and pdftotext: page count and text.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Runs programa with args and returns what it wrote; when it fails or times out, a text saying so
// with its error output (which no test expects, so the check that reads it fails and shows why).
QString corre(const QString& programa, const QStringList& args);

// The number of pages of the PDF file, -1 when pdfinfo cannot read it.
int paginasPdf(const QString& ficheiro);

// The text of one page (1..n) of the PDF file laid out as printed, blanks run together.
QString textoPdf(const QString& ficheiro, int pagina);

}  // namespace testsupport
