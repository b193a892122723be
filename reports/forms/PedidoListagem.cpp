// How a window asks for the listing of its grid.
#include "reports/forms/PedidoListagem.h"

#include "config/FalhasConfig.h"
#include "reports/ar2004Mapas.h"
#include "reports/forms/frm2004ArPreview.h"

#include <QApplication>

#include <exception>

namespace reports::forms {

frm2004ArPreview* PedeListagem(const QString& sql, const QString& layout, bool visualizar, const Impressora* impressora) {
    if (!visualizar) {
        ImprimeListagem(sql, layout, impressora);
        return nullptr;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The reports:: prefix is needed: without it the name would mean this very function, which
        // takes more arguments.
        frm2004ArPreview* janela = frm2004ArPreview::Mostra(reports::PedeListagem(sql, layout));
        QApplication::restoreOverrideCursor();
        return janela;
    } catch (const std::exception& e) {
        // Override cursors stack, so the one set above must be taken off on this path too, and
        // before the error window opens, or the hourglass would stay over it.
        QApplication::restoreOverrideCursor();
        config::MostraFalha(QStringLiteral("FALHA AO PREPARAR LISTAGEM"), e);
        return nullptr;
    }
}

}  // namespace reports::forms
