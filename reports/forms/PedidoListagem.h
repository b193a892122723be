// How a window asks for the listing of its grid: the list's SQL and the grid's layout text,
// printed at once or previewed.
#pragma once

#include <QString>

namespace reports {
class Impressora;
}

namespace reports::forms {

class frm2004ArPreview;

// Prints the listing on the default printer (or on the printer given) without a printer
// dialog, or shows it in a new preview window (returned; nullptr when printing or when the
// request failed). The pointer is an hourglass until the listing has been handed on; a
// failure shows the error window.
frm2004ArPreview* PedeListagem(const QString& sql, const QString& layout, bool visualizar,
                               const Impressora* impressora = nullptr);

}  // namespace reports::forms
