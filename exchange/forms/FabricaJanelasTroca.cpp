// The exchange's windows as the main window asks for them; a window not built yet is nullptr.
#include "exchange/forms/FabricaJanelasTroca.h"

#include "exchange/forms/frmDadosImp.h"

QWidget* FabricaJanelasTroca::frmMasterExport() { return nullptr; }

QWidget* FabricaJanelasTroca::frmDadosImp() { return new ::frmDadosImp; }

QDialog* FabricaJanelasTroca::frmCFGSede(QWidget* dono) {
    (void)dono;
    return nullptr;
}
