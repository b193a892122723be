// A control of a report section.
#include "reports/Controlo.h"

namespace reports {

Controlo::Controlo(TipoControlo tipo, const QString& nome) : tipo_(tipo), nome_(nome) {
    // The template's font: Arial 8 (Liberation Sans stands in for it, metric for metric).
    Font = QFont(QStringLiteral("Arial"));
    Font.setPointSizeF(8);
    if (tipo == TipoControlo::Line) Height = 0;
}

}  // namespace reports
