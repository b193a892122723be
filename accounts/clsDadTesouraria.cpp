// The treasury movement record.
#include "accounts/clsDadTesouraria.h"

void clsDadTesouraria::Limpar() {
    ValorReter = platform::Money();
    TipoRetencao = 0;
    Sessao = 0;
    ImportadoID = 0;
    TrocarLado = 0;
    IDCCAss = 0;
    IdMovAssTes = 0;
    ProcessaMov = 0;
    Letra = 0;
    LetraOrigem = 0;
    LetraTopoOrigem = 0;
    LetraID = 0;
    QuemUsa = 0;
    MovimentoID = 0;
    FazLigacao = 0;
    // No owner yet: deleting the held rows of this owner removes nothing.
    QuemUsaID = -1;
}
