// The report's printer.
#include "reports/Impressora.h"

#include "reports/Pagina.h"
#include "reports/Pintura.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace reports {

namespace {
// The static is built on the first call, and both setDialogoImpressao and dialogoImpressao go
// through this reference, so a dialog installed once serves later prints.
DialogoImpressao& dialogo() {
    static DialogoImpressao d;
    return d;
}
// A point is 20 twips: a width of 595 points gives 11900. Fractions round to the nearest twip.
int twips(qreal pontos) { return qRound(pontos * 20); }
}  // namespace

Impressora::Impressora() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the members keep their initial values: the A4 sizes, an empty
    // DeviceName and existe_ false.
    if (info.isNull()) return;
    existe_ = true;
    DeviceName = info.printerName();
    const QPageSize papel = info.defaultPageSize();
    // A printer that gives no valid page size keeps the A4 measures.
    if (papel.isValid()) {
        const QSizeF pt = papel.size(QPageSize::Point);
        largura_ = twips(pt.width());
        altura_ = twips(pt.height());
    }
    // The printable area is the sheet less the printer's own least margins.
    QPrinter impressora(info);
    QPageLayout layout = impressora.pageLayout();
    // The layout answers in its current units, so points must be set before the margins are read,
    // as twips() expects points.
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins();
    imprimivelLargura_ = largura_ - twips(m.left() + m.right());
    imprimivelAltura_ = altura_ - twips(m.top() + m.bottom());
}

Impressora Impressora::A4() { return Impressora(SemSistema{}); }

void Impressora::setPaperSize(int largura, int altura) {
    // Margins measured on the printer belong to the earlier sheet, so the printable sizes are
    // overwritten too.
    largura_ = imprimivelLargura_ = largura;
    altura_ = imprimivelAltura_ = altura;
}

QString TextoSemImpressora() {
    return QStringLiteral("Não existe nenhuma impressora instalada: o relatório não pode ser impresso.");
}

bool ImprimeEm(const Impressora& imp, const Paginas& paginas, const QString& documento, bool prompt, QString& erro) {
    erro.clear();
    QPrinter impressora(QPrinter::HighResolution);
    if (!imp.OutputFile.isEmpty()) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(imp.OutputFile);
    } else if (!imp.Exists()) {
        erro = TextoSemImpressora();
        return false;
    } else {
        impressora.setPrinterName(imp.DeviceName);
    }
    impressora.setDocName(documento);
    int de = 1, ate = paginas.Count();
    if (prompt && dialogoImpressao()) {
        // erro was cleared at the start and stays empty here, which is how the caller tells a
        // cancelled dialog from a failure.
        if (!dialogoImpressao()(impressora, paginas.Count(), de, ate)) return false;
    }
    // The dialog counts pages from 1 and the collection from 0: pages 2 to 5 go on as 1 to 4.
    return ImprimePaginas(paginas, impressora, erro, de - 1, ate - 1);
}

void setDialogoImpressao(DialogoImpressao d) { dialogo() = std::move(d); }
const DialogoImpressao& dialogoImpressao() { return dialogo(); }

}  // namespace reports
