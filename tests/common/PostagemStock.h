// What the tests of a stored document's stock posting set up as a company posting stock does: a
// document type that moves stock, and the session's settings the posting reads, put back when the
// test's fixture goes.
#pragma once

#include "common/Repor.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "shell/cls2004UserFact.h"

namespace testsupport {

// Makes the loaded type post stock by the operation `operacao`, moving quantities and values.
inline void movimentaStock(Cls2004Numeracao& tipo, short operacao) {
    auto& v = Cls2004NumeracaoCarga(tipo).Valores();
    v.MovStock = true;
    v.OperacaoStock = operacao;
    v.ActQuantidade = true;
    v.ActValor = true;
}

// The user ANA, no average-cost lock, sales in two decimals, reservations not by date, and stock
// kept per warehouse or not, as `armazens` says.
class DefinicoesPostagemStock {
public:
    explicit DefinicoesPostagemStock(bool armazens) : armazens_{Config().TemArmazens, armazens} {}

private:
    Repor<QString> user_{UserFact().CODIGO, QStringLiteral("ANA")};
    Repor<QString> pmc_{Config().PmcData, QStringLiteral("1900-01-01")};
    Repor<QString> formato_{Config().VendasFormato, QStringLiteral("#,##0.00")};
    Repor<bool> armazens_;
    Repor<bool> reservaData_{Config().ReservaData, false};
};

}  // namespace testsupport
