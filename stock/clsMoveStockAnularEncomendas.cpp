// The stock record's undo of order lines (the quantities on order and reserved, and the line's
// open-order row), the giving back of a delivered order's quantities when the delivery is
// undone, and the undo of the supplier-product accumulators (on order, bought).
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <cmath>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
using namespace stock;

// Runs as the last step of both order undos, after the counters have been taken back, and relies
// on them for the connection check and for catching a Failure. Any row count other than 1 is a
// failure, so an order line with no open row makes the whole undo answer false.
bool clsMoveStock::ApagaMovimentoEnc() {
    // The row of an order line that later documents processed in full is already gone: the
    // undo of such a line must fail, since its deliveries still stand.
    if (AdoST_->execute(QStringLiteral("DELETE FROM MovimentoEnc WHERE IdLinhaDoc = %1").arg(NumeroSQL(LinActual))) == 1)
        return true;
    MsgErro_ = QStringLiteral("Falha ao eliminar o registo de encomenda do produto [") + RefProduto + QStringLiteral("]");
    return false;
}

// Takes qt off the quantity on order in turn on the product card, the supplier's row for the
// product and, when FazMovArmazem is set, the warehouse card, then deletes the open-order row.
// Each update must change exactly one row. A failure returns at once and does not put back the
// updates already run, so the caller must roll the line back.
bool clsMoveStock::AnularEncomendaFornecedor() {
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        // Formed once, so the product and warehouse cards go down by the same figure. A quantity
        // beyond the range of Money throws here, before any card is changed, and ends in the catch
        // below.
        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        if (cn.execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0, AcQtEncForproduto = AcQtEncForproduto - %2 "
                                      "WHERE IdProduto = %3")
                           .arg(NomeTabProduto, q, NumeroSQL(Produto))) != 1) {
            MsgErro_ = QStringLiteral("Falha na actualização da ficha do produto [") + RefProduto + QStringLiteral("]");
            return false;
        }
        // This step writes its own message on failure, so nothing is added to MsgErro_ here.
        if (!AnularEncomendaFornecedorProduto()) return false;
        // Without FazMovArmazem the update is not run and the step counts as passed. LimpaMovStock
        // clears that flag before this undo when TemArmazens is off.
        if (FazMovArmazem && cn.execute(QStringLiteral("UPDATE %1 SET AcQtEncForproduto = AcQtEncForproduto - %2 "
                                                       "WHERE IdProduto = %3 AND IdArmazem = %4")
                                            .arg(NomeTabArmProd, q, NumeroSQL(Produto), NumeroSQL(ArmazemID))) != 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [") + RefProduto +
                       QStringLiteral("]");
            return false;
        }
        return ApagaMovimentoEnc();
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularEncomendaFornecedor, f.Description);
        return false;
    }
}

bool clsMoveStock::AnularEncomendaCliente() { return AnularEncomendaComReserva(EntidadeCliente); }

bool clsMoveStock::AnularEncomendaInterna() { return AnularEncomendaComReserva(EntidadeInterna); }

// Shared undo for customer and internal orders: tipoEnc picks the on-order column, the kind of
// reservation, the guard, the messages and the error number. With Reserva set, the same quantity
// also leaves QtResProduto, on the product card and on the warehouse card alike.
bool clsMoveStock::AnularEncomendaComReserva(short tipoEnc) {
    // Kept outside the try because the catch needs it to choose the error number.
    const bool cliente = tipoEnc == EntidadeCliente;
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        // The reservation goes back first: when it cannot, no card is touched.
        if (Reserva && !AnulaReserva(qt, DataEntregaEnc, cliente ? ReservaCliente : ReservaInterna)) return false;

        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        const QString coluna = cliente ? QStringLiteral("AcQtEncCliproduto") : QStringLiteral("AcQtEncIntProduto");
        // The column name fills both places of %1. The resulting text is used for both cards, so
        // the two tables must name these columns alike.
        QString colunas = QStringLiteral("%1 = %1 - %2").arg(coluna, q);
        if (Reserva) colunas += QStringLiteral(", QtResProduto = QtResProduto - ") + q;
        // A customer's quantity on order never goes below what this line ordered.
        const QString guarda = cliente ? QStringLiteral(" AND AcQtEncCliproduto >= ") + q : QString();
        // The guard is part of the WHERE, so test and subtraction are one statement. For a
        // customer line of 5 on a card holding 3, no row matches, the count is 0 rather than 1,
        // and the undo fails with the card unchanged.
        if (cn.execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3")
                           .arg(NomeTabProduto, colunas, NumeroSQL(Produto)) +
                       guarda) != 1) {
            MsgErro_ = (cliente ? QStringLiteral("Falha na actualização de Encomendas do produto [")
                                : QStringLiteral("Falha na actualização da ficha do produto [")) +
                       RefProduto + QStringLiteral("]");
            return false;
        }
        // The customer guard applies to this warehouse on its own: a product total that covers the
        // line is not enough if this warehouse's card holds less.
        if (FazMovArmazem && cn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                                                .arg(NomeTabArmProd, colunas, NumeroSQL(Produto), NumeroSQL(ArmazemID)) +
                                            guarda) != 1) {
            MsgErro_ = (cliente ? QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização de encomenda do produto [")
                                : QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [")) +
                       RefProduto + QStringLiteral("]");
            return false;
        }
        return ApagaMovimentoEnc();
    } catch (const Failure& f) {
        RegistaErroStock(cliente ? stock::erros::AnularEncomendaCliente : stock::erros::AnularEncomendaInterna,
                         f.Description);
        return false;
    }
}

// The row is found by product and supplier (Entidade). A pair with no row changes nothing, which
// counts as a failure and stops the order's undo before the warehouse card.
bool clsMoveStock::AnularEncomendaFornecedorProduto() {
    try {
        if (!AdoST_) stock::SemLigacao();
        if (AdoST_->execute(QStringLiteral("UPDATE %1 SET QtEncForn = QtEncForn - %2 WHERE IdProduto = %3 AND IdFornecedor = %4")
                                .arg(NomeTabFornecedorProduto, NumeroSQL(platform::Money::fromDouble(qt)), NumeroSQL(Produto), NumeroSQL(Entidade))) == 1)
            return true;
        MsgErro_ = QStringLiteral("Falha ao Anular a Encomenda para o Fornecedor do Produto [") + QString::number(Produto) +
                   QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularEncomendaFornecedorProduto, f.Description);
        return false;
    }
}

bool clsMoveStock::AnularCompraFornecedorProduto() {
    return AnularCompradoFornecedor(-1, stock::erros::AnularCompraFornecedorProduto,
                                    QStringLiteral("Falha ao Anular a Compra ao Fornecedor do Produto ["));
}

bool clsMoveStock::AnularDevolucaoFornecedorProduto() {
    return AnularCompradoFornecedor(1, stock::erros::AnularDevolucaoFornecedorProduto,
                                    QStringLiteral("Falha ao Anular a Devolucao ao Fornecedor do Produto ["));
}

// sinal alone sets the direction, since the quantity is taken without its sign: with sinal -1, a
// qt of 4 or of -4 lowers AcQtCompForn by 4. AnularMovimentos sets the flags row by row. A row
// valued by this line counts if the line also moved its quantity or another line did; a row with
// no quantity line (IdLinDocQtMov 0) leaves both ActQt and ProcStock false, and the method answers
// true without an update.
bool clsMoveStock::AnularCompradoFornecedor(int sinal, short numeroErro, const QString& falha) {
    // Only a line that valued the movement changed what was bought from the supplier.
    if (!ActValor || !(ActQt || ProcStock)) return true;
    try {
        if (!AdoST_) stock::SemLigacao();
        if (AdoST_->execute(QStringLiteral("UPDATE %1 SET AcQtCompForn = AcQtCompForn %2 %3 WHERE IdProduto = %4 "
                                           "AND IdFornecedor = %5")
                                .arg(NomeTabFornecedorProduto, sinal < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                                     NumeroSQL(platform::Money::fromDouble(std::fabs(qt))), NumeroSQL(Produto), NumeroSQL(Entidade))) == 1)
            return true;
        MsgErro_ = falha + QString::number(Produto) + QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(numeroErro, f.Description);
        return false;
    }
}

// Adds the quantity back to what is on order, the opposite of the order undos above. TipoEntidade_
// chooses the columns; the product card is updated first and the warehouse card last, from the
// same column text.
bool clsMoveStock::RepoeEncomendasOrigem(double quantidade, int armazem, short reserva, int /*linhaEncomenda*/,
                                         const QString& dataReserva) {
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        const QString d = NumeroSQL(platform::Money::fromDouble(quantidade));
        const QString produto = NumeroSQL(Produto);
        const QString falhaProduto =
            QStringLiteral("(AC.ENC) Falha na actualização da ficha do produto [") + RefProduto + QStringLiteral("]");
        // The warehouse comes from the argument, not from ArmazemID, and a number below 1 means
        // that no warehouse card is updated.
        const bool comArmazem = TemArmazens && armazem >= 1;
        // Only the reservation step can turn this false; the other failures return at once.
        bool resultado = true;
        QString colunas;

        // Tested before the range of kinds below, so a supplier can never fall into the customer
        // or internal columns.
        if (TipoEntidade_ == EntidadeFornecedor) {
            colunas = QStringLiteral("AcQtEncForproduto = AcQtEncForproduto + ") + d;
            if (cn.execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3")
                               .arg(NomeTabProduto, colunas, produto)) != 1) {
                MsgErro_ = falhaProduto;
                return false;
            }
            if (cn.execute(QStringLiteral("UPDATE %1 SET QtEncForn = QtEncForn + %2 WHERE IdProduto = %3 AND IdFornecedor = %4")
                               .arg(NomeTabFornecedorProduto, d, produto, NumeroSQL(Entidade))) != 1) {
                MsgErro_ = QStringLiteral("(ENC-FOR) Falha na actualização da ficha do Fornecedor/produto [") + RefProduto +
                           QStringLiteral("]");
                return false;
            }
        } else if (TipoEntidade_ >= EntidadeInterna && TipoEntidade_ <= EntidadeObras) {
            // A customer order, or an internal one (warehouse, production and works order internally).
            const bool cliente = TipoEntidade_ == EntidadeCliente;
            const QString coluna = cliente ? QStringLiteral("AcQtEncCliproduto") : QStringLiteral("AcQtEncIntProduto");
            colunas = QStringLiteral("%1 = %1 + %2").arg(coluna, d);
            // The delivery had released the order's reservation: it is set aside again, in the
            // record's own warehouse. Its failure fails the result but the cards still move.
            if (std::abs(reserva) == 1) {
                // Added before either card is updated, so both regain the reserved quantity
                // together with the quantity on order. A reserva of 1 or -1 leads here; other
                // values leave reservations alone.
                colunas += QStringLiteral(", QtResProduto = QtResProduto + ") + d;
                // The record's own delivery date is replaced and keeps this value after the call.
                DataEntrega = dataReserva;
                resultado = AdicionaReserva(quantidade, DataEntrega, cliente ? ReservaCliente : ReservaInterna);
            }
            if (cn.execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3")
                               .arg(NomeTabProduto, colunas, produto)) != 1) {
                MsgErro_ = falhaProduto;
                return false;
            }
        } else {
            // No card has been changed when this refusal is reached.
            MsgErro_ = QStringLiteral("TENTATIVA DE ACTUALIZAR ENCOMENDAS DE ENTIDADES INTERNAS");
            return false;
        }

        // The quantities on order go back to the order line's own warehouse.
        if (!comArmazem) return resultado;
        if (cn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                           .arg(NomeTabArmProd, colunas, produto, NumeroSQL(armazem))) != 1) {
            MsgErro_ = QStringLiteral("(AC.ENC/ARM) Falha na actualização da ficha do produto [") + RefProduto +
                       QStringLiteral("]");
            return false;
        }
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RepoeEncomendasOrigem, f.Description);
        return false;
    }
}
