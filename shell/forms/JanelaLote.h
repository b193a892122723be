// The batch and edition dialog of a periodical product, as the program's presenter opens it.
// The catalogue's forms install the opener at start-up; until then the presenter answers a cancel.
#pragma once

#include "shell/Presenter.h"

class JanelaLote {
public:
    virtual ~JanelaLote() = default;
    // Shows the dialog modally for the request and answers the batch chosen, or a cancel.
    virtual shell::RespostaLote EscolheLote(const shell::PedidoLote& pedido) = 0;
};

// The installed opener, or nullptr.
JanelaLote* janelaLote();
// Installs j (not owned); nullptr removes it.
void setJanelaLote(JanelaLote* j);
