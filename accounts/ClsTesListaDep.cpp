// The deposit list: its header, and its lines addressed by number with bounds checked.
#include "accounts/ClsTesListaDep.h"

#include "platform/Failure.h"

#include <limits>

// Keeps a deposit's lines in a vector whose element 0 is a placeholder, so that a line's number is
// also its index. Limpar sets up that placeholder, AddLinha raises TotalLinhas and the vector's
// size together, and both linha accessors go through one bounds check.
void ClsTesListaDep::Limpar() {
    TotalLinhas = 0;
    linhas_.assign(1, LinhaDep{});
    ContaID = 0;
    DepNumerario = 0;
    DepPendente = 0;
    ValorCredito = platform::Money();
    ValorDebito = platform::Money();
    processado_ = QStringLiteral("0");
    DataValor = QDate::currentDate();
    ContaCodigo.clear();
    ContaNome.clear();
}

bool ClsTesListaDep::AddLinha(int IdMovBanco, int IdMovCC, platform::Money vDebito, platform::Money vCredito,
                              short MovPendente, const QDate& DtVenc) {
    // Tested before the increment, so a list already at 32767 lines is unchanged when the Failure
    // is raised.
    if (TotalLinhas == std::numeric_limits<short>::max()) platform::raiseOverflow();
    ++TotalLinhas;
    linhas_.resize(static_cast<std::size_t>(TotalLinhas) + 1);
    LinhaDep& l = linhas_[static_cast<std::size_t>(TotalLinhas)];
    l.Erro = 0;
    l.Pendente = MovPendente;
    l.Credito = vCredito;
    l.Debito = vDebito;
    l.BancoMovID = IdMovBanco;
    l.CCorrenteID = IdMovCC;
    l.DtVenc = DtVenc;
    return true;
}

const ClsTesListaDep::LinhaDep& ClsTesListaDep::linha(short Index) const {
    // TotalLinhas is a public field, so the size test also stops an Index that it allows but the
    // vector does not hold.
    if (Index < 0 || Index > TotalLinhas || static_cast<std::size_t>(Index) >= linhas_.size()) platform::raiseSubscript();
    return linhas_[static_cast<std::size_t>(Index)];
}

ClsTesListaDep::LinhaDep& ClsTesListaDep::linha(short Index) {
    return const_cast<LinhaDep&>(static_cast<const ClsTesListaDep&>(*this).linha(Index));
}
