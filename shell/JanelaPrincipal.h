// What the login may change on the main window, reached through this interface so that the
// login runs without a main window (tests) and the engine holds no widget.
#pragma once

#include <QString>

namespace shell {

class JanelaPrincipal {
public:
    virtual ~JanelaPrincipal() = default;
    // The main window's caption (the login sets NomeAplicacao()).
    virtual void MudaTitulo(const QString& titulo) = 0;
    // Shows the euro picture on the background when the base currency is the euro.
    virtual void MostraEuro(bool visivel) = 0;
};

// The main window of the program, or nullptr when there is none.
JanelaPrincipal* janelaPrincipal();
// Installs w (not owned); nullptr removes it.
void setJanelaPrincipal(JanelaPrincipal* w);

}  // namespace shell
