// The entity card's reset.
#include "doctypes/clsFichaEntidade.h"

// The constructor calls this after the header's member initialisers have run, so for a new card
// too the values set here override those defaults.
void clsFichaEntidade::IniciarClass() {
    mCodEntidade.clear();
    mNomeEntidade.clear();
    mMoraEntidade.clear();
    mCPostalEntidade.clear();
    mNCtrEntidade.clear();
    mCCusto = 0;
    TipoClienteID = 0;
    IdCondPagamento = 0;
    ClasseDescontoClasse = 0;
    ClasseDescontoCliente = 0;
    DescontoBaseClasse = platform::Money();
    DescontoBaseCliente = platform::Money();
    Agravamento = false;
    UsaDescontosClasse = false;
    TipoPreco = -1;
}
