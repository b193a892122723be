// The exchange's windows as the main window asks for them.
#pragma once

#include "shell/forms/JanelasTroca.h"

class FabricaJanelasTroca : public JanelasTroca {
public:
    QWidget* frmMasterExport() override;
    QWidget* frmDadosImp() override;
    QDialog* frmCFGSede(QWidget* dono) override;
};
