// The three windows of the exchange with the sales posts, as the main window opens them.
// The exchange installs its factory; until then the menu entries and buttons say that the
// function is not available yet.
#pragma once

class QDialog;
class QWidget;

class JanelasTroca {
public:
    virtual ~JanelasTroca() = default;
    // The export window, to become a child window of the main window; nullptr for none.
    virtual QWidget* frmMasterExport() = 0;
    // The import window, to become a child window of the main window; nullptr for none.
    virtual QWidget* frmDadosImp() = 0;
    // The exchange settings dialog, shown modally and owned by dono; nullptr for none.
    virtual QDialog* frmCFGSede(QWidget* dono) = 0;
};

// The installed factory, or nullptr.
JanelasTroca* janelasTroca();
// Installs f (not owned); nullptr removes it.
void setJanelasTroca(JanelasTroca* f);
