// Velmora's entry point: installs the real windows and services and runs the start-up loop.
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/frmLogin.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // ADAPTER: install the real message dialogs here (shell::setPresenter) when they are on main.
    JanelasArranque janelas;
    ServicosArranque servicos;
    DialogoLoginReal login;
    setDialogoLogin(&login);
    Principal::Instala(&janelas, &servicos);
    Principal::Main();
    return app.exec();
}
