// The document's progress routines, shared by its long operations, and the user test of its type.
#include "documents/clsDocumento.h"

#include "doctypes/Cls2004Numeracao.h"
#include "platform/Passo.h"
#include "platform/Progress.h"

namespace {

// Runs one access to the progress display; its failure goes to the error log and the next
// access is still tried.
template <typename F>
void tenta(F&& acesso) {
    platform::passo(QStringLiteral("Barra de progresso do documento"), std::forward<F>(acesso));
}

}  // namespace

bool clsDocumento::IniciarBarra(int contagem) {
    if (!ObjBarra) return false;
    tenta([&] { ObjBarra->setRange(0, contagem); });
    tenta([&] { ObjBarra->setValue(0); });
    tenta([&] { ObjBarra->setVisible(true); });
    return true;
}

bool clsDocumento::MaximoBarra(int contagem) {
    if (!ObjBarra) return false;
    tenta([&] { ObjBarra->setRange(0, contagem); });
    return true;
}

bool clsDocumento::AvancarBarra(short passo) {
    if (!ObjBarra) return false;
    tenta([&] { ObjBarra->setValue(ObjBarra->value() + passo); });
    return true;
}

bool clsDocumento::FecharBarra() {
    if (!ObjBarra) return false;
    tenta([&] { ObjBarra->setVisible(false); });
    return true;
}

bool clsDocumento::UtilizadorPodeUsarTipoDoc(int IdTipoDoc) {
    return doctypes::UtilizadorPodeUsarTipo(*AdoDoc, IdTipoDoc);
}
