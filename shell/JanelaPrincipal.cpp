// The installed main window, as the login sees it.
#include "shell/JanelaPrincipal.h"

namespace shell {

namespace {
JanelaPrincipal* gJanela = nullptr;
}

JanelaPrincipal* janelaPrincipal() { return gJanela; }
void setJanelaPrincipal(JanelaPrincipal* w) { gJanela = w; }

}  // namespace shell
