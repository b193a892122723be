// Velmora's entry point: installs the real windows and services and runs the start-up loop.
#include "shell/Globais.h"
#include "shell/JanelaPrincipal.h"
#include "shell/Principal.h"
#include "shell/forms/Arranque.h"
#include "shell/forms/DialogPresenter.h"

#include <QApplication>

namespace {

// ADAPTER: stands in for the login window until it is connected (setDialogoLogin with the
// real one). It admits without a user: the session's user stays empty and not a supervisor.
class LoginProvisorio : public DialogoLogin {
public:
    bool MostraLogin(QWidget*) override {
        if (shell::janelaPrincipal()) shell::janelaPrincipal()->MudaTitulo(Globais::NomeAplicacao());
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Dialogs are owned by the active window: the main window once it is shown.
    DialogPresenter presenter;
    shell::setPresenter(&presenter);
    JanelasArranque janelas;
    ServicosArranque servicos;
    LoginProvisorio login;
    setDialogoLogin(&login);
    Principal::Instala(&janelas, &servicos);
    Principal::Main();
    return app.exec();
}
