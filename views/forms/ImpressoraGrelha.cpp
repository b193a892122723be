// The default printer of the list grids' print page set-up.
#include "views/forms/ImpressoraGrelha.h"

#include "views/cls2004ViewGrelha.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace views {

// Registers a function that reads the default printer's page in points and returns it in twips, 20
// to the point: a page 595 points wide gives 11900. With no default printer it returns the
// measures exactly as MedidasImpressora initialises them.
void InstalaImpressoraPredefinida() {
    setImpressoraPredefinida([] {
        MedidasImpressora m;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return m;
        QPrinter impressora(info, QPrinter::HighResolution);
        const QPageLayout pagina = impressora.pageLayout();
        // Points are 1/72 inch; twips 1/1440.
        const QSizeF papel = pagina.fullRect(QPageLayout::Point).size();
        const QRectF imprimivel = pagina.paintRect(QPageLayout::Point);
        m.PaperWidth = papel.width() * 20;
        m.PaperHeight = papel.height() * 20;
        m.PrintableHeight = imprimivel.height() * 20;
        return m;
    });
}

}  // namespace views
