// The in-memory list of processing links: a line's links stand together, numbered from 1.
#include "doctypes/clsProcessa.h"

#include "platform/Failure.h"
#include "platform/Money.h"

#include <algorithm>

namespace {
constexpr std::size_t kMaxLigacoes = 32767;  // the count is a 16-bit Integer
}

bool clsProcessa::InserirProcessamento(short iLinha, int iDocOrigem, int iLinOrigem, double iQtProc) {
    if (links_.size() >= kMaxLigacoes) platform::raiseOverflow();
    // The last link of the line, if any: the new one goes right after it.
    auto ultima = std::find_if(links_.rbegin(), links_.rend(), [&](const Ligacao& l) { return l.linha == iLinha; });
    if (ultima == links_.rend()) {
        links_.push_back({iLinha, 1, iDocOrigem, iLinOrigem, iQtProc});
    } else {
        const short ordem = platform::toInteger16(ultima->ordem + 1);
        links_.insert(ultima.base(), {iLinha, ordem, iDocOrigem, iLinOrigem, iQtProc});
    }
    return true;
}

bool clsProcessa::EliminarLinha(short iLinha) {
    const auto antes = links_.size();
    std::erase_if(links_, [&](const Ligacao& l) { return l.linha == iLinha; });
    return links_.size() != antes;
}

bool clsProcessa::DocumentoProcessado(short iLinha, short iOrdem, int& iDocOrigem, int& iLinOrigem, double& iQtProc) const {
    // Should two links ever match, the last one answers.
    auto l = std::find_if(links_.rbegin(), links_.rend(),
                          [&](const Ligacao& x) { return x.linha == iLinha && x.ordem == iOrdem; });
    if (l == links_.rend()) return false;
    iDocOrigem = l->docOrigem;
    iLinOrigem = l->linOrigem;
    // The quantity is handed on with the four decimals the stock tables hold.
    iQtProc = platform::Money::fromDouble(l->qtProc).toDouble();
    return true;
}

short clsProcessa::NumeroDocProcessados(short iLinha) const {
    return static_cast<short>(std::count_if(links_.begin(), links_.end(), [&](const Ligacao& l) { return l.linha == iLinha; }));
}
