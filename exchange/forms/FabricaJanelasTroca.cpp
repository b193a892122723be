// The exchange's windows as the main window asks for them.
#include "exchange/forms/FabricaJanelasTroca.h"

#include "exchange/forms/frmCFGSede.h"
#include "exchange/forms/frmDadosImp.h"
#include "exchange/forms/frmMasterExport.h"

QWidget* FabricaJanelasTroca::frmMasterExport() { return new ::frmMasterExport; }

QWidget* FabricaJanelasTroca::frmDadosImp() { return new ::frmDadosImp; }

QDialog* FabricaJanelasTroca::frmCFGSede(QWidget* dono) { return new ::frmCFGSede(dono); }
