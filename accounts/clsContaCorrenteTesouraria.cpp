// The treasury side of a current-account entry.
#include "accounts/clsContaCorrente.h"

bool clsContaCorrente::LancarTesouraria(clsDadTesouraria& DadosTesouraria, int IdMovCC, int IDEntidade,
                                        short iTipoMovCC, double ValorDoc, short TipoEntidade) {
    Q_UNUSED(DadosTesouraria);
    Q_UNUSED(IdMovCC);
    Q_UNUSED(IDEntidade);
    Q_UNUSED(iTipoMovCC);
    Q_UNUSED(ValorDoc);
    Q_UNUSED(TipoEntidade);
    tes_.setAdoCn(adoCC_);
    // The movement of an entry is not written by this program yet: refuse rather than post an
    // entry whose money never reached its account.
    tes_.MsgErro = QStringLiteral("O lançamento do movimento de tesouraria não está disponível.");
    return false;
}
