// Pages painted with QPainter: onto any paint device (the screen, a picture, a printer), into an
// image, into a PDF file, and onto a printer page by page.
#pragma once

#include "reports/Pagina.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

namespace reports {

// Paints the page into target (device coordinates of the painter), twips scaled to fit it.
void PintaPagina(QPainter& pintor, const Pagina& pagina, const QRectF& destino);
// The page as a picture at the resolution given (dots per inch), on white.
QImage ImagemPagina(const Pagina& pagina, int dpi);

// The sheet of a page for a printer or a PDF writer: its paper upright or turned, no margins.
QPageLayout LayoutPagina(const Pagina& pagina);

// The font of a text item as it is drawn on a painter that works in twips (its size in twips).
QFont FonteEmTwips(const QFont& fonte);

// Pages first..last of the collection (0-based, both included; last -1 for the last page),
// one page at a time. Answer false with the reason in erro.
// To a PDF file, written beside it and put in its place when complete (a reader never finds it
// half written); each page takes the size of its own paper.
bool EscrevePdf(const Paginas& paginas, const QString& ficheiro, QString& erro, int primeira = 0, int ultima = -1);
// To a printer already set up (its name or output file, copies...); the pages set its paper
// size and orientation.
bool ImprimePaginas(const Paginas& paginas, QPrinter& impressora, QString& erro, int primeira = 0, int ultima = -1);

}  // namespace reports
