// Velmora's entry point: installs the real windows and services and runs the start-up loop.
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/DialogPresenter.h"
#include "shell/forms/frmLogin.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Dialogs are owned by the active window: the main window once it is shown.
    DialogPresenter presenter;
    shell::setPresenter(&presenter);
    JanelasArranque janelas;
    ServicosArranque servicos;
    DialogoLoginReal login;
    setDialogoLogin(&login);
    Principal::Instala(&janelas, &servicos);
    Principal::Main();
    return app.exec();
}
