// The class that acts on one stored document (a Documento row with its lines): its connection,
// its last refusal, its optional progress control and the operations on the document. It works
// on its caller's connection and inside its caller's transaction: it never opens, begins or
// ends anything.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace platform {
class Progress;
}

class clsDocumento {
public:
    clsDocumento() = default;
    clsDocumento(const clsDocumento&) = delete;
    clsDocumento& operator=(const clsDocumento&) = delete;

    // ---- Properties ------------------------------------------------------------------------
    // Id (IdCC) of the current-account entry posted by the last posting; 0 when none.
    int IDCC = 0;
    // Optional progress control of the long operations; not owned, nullptr for none.
    platform::Progress* ObjBarra = nullptr;
    // The connection every operation reads and writes on; set by the owner, never owned.
    platform::Connection* AdoDoc = nullptr;
    // Message of the last refusal or failure; a successful operation leaves it as it was.
    QString DescErro = QStringLiteral("Ligação não estabelecida.");
    // Kept for callers that read it; no operation changes it.
    short Erro = -2;

protected:
    // ---- Progress control ------------------------------------------------------------------
    // Each does nothing and returns false without a control; a failure of the control is
    // ignored, so a broken bar never stops the work it shows.
    bool IniciarBarra(int contagem);
    bool MaximoBarra(int contagem);
    bool AvancarBarra(short passo);
    bool FecharBarra();
};
