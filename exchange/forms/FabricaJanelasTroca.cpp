// The exchange's windows as the main window asks for them; a window not built yet answers
// nullptr, and the main window says the function is not available.
#include "exchange/forms/FabricaJanelasTroca.h"

#include "exchange/forms/frmCFGSede.h"
#include "exchange/forms/frmDadosImp.h"

QWidget* FabricaJanelasTroca::frmMasterExport() { return nullptr; }

QWidget* FabricaJanelasTroca::frmDadosImp() { return new ::frmDadosImp; }

QDialog* FabricaJanelasTroca::frmCFGSede(QWidget* dono) { return new ::frmCFGSede(dono); }
