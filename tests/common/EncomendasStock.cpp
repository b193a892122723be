// What a posted order line leaves behind, for tests.
#include "common/EncomendasStock.h"

#include "common/FornecedoresProduto.h"
#include "common/ReservasTeste.h"
#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

// Builds the state a posted order line leaves in the stock tables, one statement after another on
// the caller's connection. The quantity goes onto the product card first and then, when a
// warehouse is given, onto that warehouse's card. A reserving order next joins or opens a
// reservation row. The supplier's card and the open-order row come last, and each can be left out
// by its flag.
void gravaEncomendaPostada(platform::Connection& cn, const EncomendaPostadaTeste& e) {
    const QString q = NumeroSQL(e.Quantidade);
    // Any type other than 1 or 2 lands in the internal column.
    const char* acumulado = e.TipoMovEnc == 2 ? "AcQtEncForproduto" : e.TipoMovEnc == 1 ? "AcQtEncCliproduto" : "AcQtEncIntProduto";
    QString colunas = QStringLiteral("%1 = %1 + %2").arg(QString::fromLatin1(acumulado), q);
    // The same SET text serves both Produto and ArmProd, so the two cards move by equal amounts. A
    // reserving customer order of 5 adds 5 to AcQtEncCliproduto and 5 to QtResProduto.
    if (e.Reserva) colunas += QStringLiteral(", QtResProduto = QtResProduto + ") + q;
    cn.execute(QStringLiteral("UPDATE Produto SET %1 WHERE IdProduto = %2").arg(colunas).arg(e.IdProduto));
    // The row count is not looked at here, so a missing warehouse card passes without a failure.
    if (e.IdArmazem > 0)
        cn.execute(QStringLiteral("UPDATE ArmProd SET %1 WHERE IdProduto = %2 AND IdArmazem = %3")
                       .arg(colunas)
                       .arg(e.IdProduto)
                       .arg(e.IdArmazem));
    if (e.Reserva) {
        // Orders of one product, entity and warehouse gather in one reservation row.
        const ReservaTeste r{.TipoRes = e.TipoMovEnc, .IdprodutoRes = e.IdProduto,
                             .IdEntidadeRes = e.TipoMovEnc == 0 ? 0 : e.IdEntidade, .IdArmazemRes = e.IdArmazem,
                             .QuantidadeRes = e.Quantidade};
        // The update runs first and the insert only when it touched no row. Orders of 5 and then 3
        // with the same key therefore end as one row of 8.
        if (cn.execute(QStringLiteral("UPDATE Reservas SET QuantidadeRes = QuantidadeRes + %1 WHERE TipoRes = %2 "
                                      "AND IdprodutoRes = %3 AND IdEntidadeRes = %4 AND IdArmazemRes = %5 "
                                      "AND DataEntregaRes = %6")
                           .arg(q)
                           .arg(r.TipoRes)
                           .arg(r.IdprodutoRes)
                           .arg(r.IdEntidadeRes)
                           .arg(r.IdArmazemRes)
                           .arg(TextoSQL(r.DataEntregaRes))) == 0)
            gravaReserva(cn, r);
    }
    if (e.TipoMovEnc == 2 && !e.SemFornecedorProduto)
        gravaFornecedorProduto(cn, {.IdFornecedor = e.IdEntidade, .IdProduto = e.IdProduto, .QtEncForn = e.Quantidade});
    // QtProcMovEnc starts at 0, so the whole quantity is still to be processed. IdEntidade is
    // stored as given, even for an internal order, whose reservation uses 0.
    if (!e.SemMovimentoEnc)
        cn.execute(QStringLiteral("INSERT INTO MovimentoEnc (IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, TipoMovEnc, IdEntidade) "
                                  "VALUES (%1, %2, %3, 0, %4, %5)")
                       .arg(e.IdLinhaDoc)
                       .arg(e.IdProduto)
                       .arg(q)
                       .arg(e.TipoMovEnc)
                       .arg(e.IdEntidade));
}

}  // namespace testsupport
