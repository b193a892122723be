// Pending and effective current-account entries: turning an entry's nature, with the settled
// amounts it moves between paid and pending paid columns and the entity's pending balances.
#include "accounts/clsContaCorrente.h"

#include "shell/Fact2004Rotinas.h"
#include "platform/Conversao.h"
#include "shell/KV2004RotinasBase.h"

#include <cstdlib>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;

Money valor(const platform::Record& r, const char* c) { return KV2004RotinasBase::TextoParaValor(r.text(QString::fromLatin1(c))); }
// The result is narrowed to short, so this reader suits the small code columns; ids go through
// clng into an int instead.
short inteiro(const platform::Record& r, const char* c) {
    return static_cast<short>(platform::cint(platform::val(r.text(QString::fromLatin1(c)))));
}

}  // namespace

// Moves settled amounts of one entry between its paid columns (Pago...) and its pending paid
// columns (PagPend...) in one UPDATE. Each amount is added on one side and subtracted on the
// other, so their sum stays the same, and with it the remainder that
// clsLiquidar::AplicarLiquidacao tests to mark an entry settled. With Modo 1 and Debito 100,
// PagoDebCC gains 100 and PagPendDebCC loses 100; with Modo 0 the reverse.
bool clsContaCorrente::ActualizaPagamentosCC(int IdCC, Money Debito, Money Credito, Money DebitoMd, Money CreditoMd,
                                             short Modo) {
    try {
        // Mode 1: what pending entries had settled becomes paid; any other mode the reverse.
        const QString paraPago = Modo == 1 ? QStringLiteral("+") : QStringLiteral("-");
        const QString paraPend = Modo == 1 ? QStringLiteral("-") : QStringLiteral("+");
        // The new values are computed from the row's own columns in the database, so nothing has
        // to be read beforehand. %2 and %3 carry the two opposite signs.
        const QString sql =
            QStringLiteral("UPDATE %1 SET PagoDebCC = PagoDebCC %2 %4, PagoCreCC = PagoCreCC %2 %5, "
                           "PagoDebCCMd = PagoDebCCMd %2 %6, PagoCreCCMd = PagoCreCCMd %2 %7, "
                           "PagPendDebCC = PagPendDebCC %3 %4, PagPendCreCC = PagPendCreCC %3 %5, "
                           "PagPendDebCCMd = PagPendDebCCMd %3 %6, PagPendCreCCMd = PagPendCreCCMd %3 %7 "
                           "WHERE IdCC = %8")
                .arg(NomeTabCCorrente, paraPago, paraPend, NumeroSQL(Debito), NumeroSQL(Credito), NumeroSQL(DebitoMd), NumeroSQL(CreditoMd),
                     NumeroSQL(IdCC));
        // The count of changed rows is the existence test: an IdCC that matches no row gives 0 and
        // is reported as not found.
        if (ligacao().execute(sql) == 1) return true;
        DescErro = QStringLiteral("(CC-P03)MOVIMENTO DE LIQUIDAÇÃO NÃO ENCONTRADO");
        return false;
    } catch (const Failure&) {
        DescErro = QStringLiteral("(CC-P03)MOVIMENTO DE C.CORRENTE EM USO EXCLUSIVO");
        return false;
    }
}

// Moves Valor in or out of the entity's pending balance after AlterarNatureza has changed an
// entry; NovaNatureza is the nature the entry has now. Take a balance and an accumulation both at
// 100 from one pending entry of 100. Settling it (bLiquidar) leaves 0 and 100, and restoring it
// (bRepor) gives 100 and 100 again. Without the flags both columns move together, to 0 and 0 and
// back. The two flags must therefore be used as a pair, or the accumulation drifts.
bool clsContaCorrente::ActualizaResponsabilidadeEntidade(short TipoEntidade, int IdEntidade, Money Valor,
                                                         short NovaNatureza, bool bLiquidar, bool bRepor) {
    try {
        const QString v = NumeroSQL(Valor);
        QString atribuicoes;
        if (NovaNatureza == 0) {
            // Made effective: out of the pending balance; the accumulation keeps a settled one.
            atribuicoes = QStringLiteral("SaldoRespEntidade = SaldoRespEntidade - %1").arg(v);
            if (!bLiquidar) atribuicoes += QStringLiteral(", AcumRespEntidade = AcumRespEntidade - %1").arg(v);
        } else {
            // Made pending: into the pending balance; a restored one is accumulated already.
            atribuicoes = QStringLiteral("SaldoRespEntidade = SaldoRespEntidade + %1").arg(v);
            if (!bRepor) atribuicoes += QStringLiteral(", AcumRespEntidade = AcumRespEntidade + %1").arg(v);
        }
        // Only type 1 goes to the customer table; every other type goes to the supplier one.
        // ExportEntidade is reset in the same statement, so a changed balance cannot be left
        // without its export mark.
        const QString sql = QStringLiteral("UPDATE %1 SET %2, ExportEntidade = 0 WHERE IdEntidade = %3")
                                .arg(TipoEntidade == 1 ? NomeTabCliente : NomeTabFornecedor, atribuicoes,
                                     NumeroSQL(IdEntidade));
        if (ligacao().execute(sql) == 1) return true;
        DescErro = QStringLiteral("(CC-P03)ENTIDADE NÃO ENCONTRADA");
        return false;
    } catch (const Failure&) {
        DescErro = QStringLiteral("(CC-P02)ENTIDADE EM USO EXCLUSIVO");
        return false;
    }
}

// Turns an entry's nature round: pending becomes effective, effective becomes pending. The settled
// amounts move first, then the entry's TipoMovCC, then the entity's balance. A false result can
// come after some of these updates have run, and this method undoes none of them, so the caller
// has to roll back.
bool clsContaCorrente::AlterarNatureza(int IdMovCC, bool bLiquidar, bool bRepor) {
    // Stays so after a success too: callers read it only after a false result.
    DescErro = QStringLiteral("Erro não controlado");
    try {
        platform::Connection& cn = ligacao();
        const QString id = NumeroSQL(IdMovCC);
        // A cancelled entry never changes; settling only makes a pending entry effective.
        QString sql = QStringLiteral("SELECT TipoMovCC, TipoEntidadeCC, IdEntidade, TipoLancCC, ValorDebCC, ValorCreCC, "
                                     "ValorDebCCMd FROM %1 WHERE IdCC = %2 AND SituacaoCC >= 0")
                          .arg(NomeTabCCorrente, id);
        // With this condition an entry that is already effective gives no row and is answered as
        // not found, so it cannot be turned back to pending by a settlement.
        if (bLiquidar) sql += QStringLiteral(" AND TipoMovCC = 1");
        const auto r = cn.selectOne(sql);
        if (!r) {
            DescErro = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0");
            return false;
        }
        const short natureza = inteiro(*r, "TipoMovCC");
        // Swaps the two natures: 1 gives 0, and 0 gives |0 - 1| = 1.
        const short nova = static_cast<short>(std::abs(natureza - 1));
        const short tipoEntidade = inteiro(*r, "TipoEntidadeCC");
        const int idEntidade = platform::clng(platform::val(r->text(QStringLiteral("IdEntidade"))));
        const short tipoLanc = inteiro(*r, "TipoLancCC");
        const Money valorDeb = valor(*r, "ValorDebCC");
        const Money valorDebMd = valor(*r, "ValorDebCCMd");
        const Money montante = valorDeb + valor(*r, "ValorCreCC");

        // Last step of both branches below. The entry's row must change before the entity's
        // balance does, and a miss there stops the balance from moving.
        const auto mudaNatureza = [&](Money responsabilidade) {
            if (cn.execute(QStringLiteral("UPDATE %1 SET TipoMovCC = %2 WHERE IdCC = %3")
                               .arg(NomeTabCCorrente, NumeroSQL(static_cast<int>(nova)), id)) != 1) {
                DescErro = QStringLiteral("(CC-P01)FALHOU AO ACTUALIZAR MOVIMENTO ");
                return false;
            }
            return ActualizaResponsabilidadeEntidade(tipoEntidade, idEntidade, responsabilidade, nova,
                                                     bLiquidar, bRepor);
        };

        if ((tipoLanc == 2 && tipoEntidade == 1) || (tipoLanc == 1 && tipoEntidade == 2)) {
            // What this entry settled while pending sits in the other entries' pending paid
            // columns (or, made pending, goes back there): each settlement moves on the side of
            // the other entry.
            const QString liga = tipoLanc == 1 ? QStringLiteral("BaseLiq.IdCCLiquidador = BaseCC.IdCC WHERE IdCCLiquidado = ")
                                               : QStringLiteral("BaseLiq.IdCCLiquidado = BaseCC.IdCC WHERE IdCCLiquidador = ");
            const auto liquidacoes =
                cn.select(QStringLiteral("SELECT BaseLiq.ValorLiqCC, BaseLiq.ValorLiqCCMd, BaseCC.IdCC AS IDLanc, "
                                         "BaseCC.TipoLancCC AS TipoMov FROM LiquidaCC AS BaseLiq LEFT JOIN %1 AS BaseCC ON ")
                              .arg(NomeTabCCorrente) +
                          liga + id + QStringLiteral(" ORDER BY BaseCC.IdCC"));
            for (const platform::Record& l : liquidacoes) {
                const Money v = valor(l, "ValorLiqCC");
                const Money vMd = valor(l, "ValorLiqCCMd");
                const int outro = platform::clng(platform::val(l.text(QStringLiteral("IDLanc"))));
                const bool lado = inteiro(l, "TipoMov") == 1;
                // The old nature serves as the mode: 1, pending until now, turns the other entry's
                // pending paid amounts into paid ones, and 0 takes them back.
                const bool ok = lado ? ActualizaPagamentosCC(outro, v, Money(), vMd, Money(), natureza)
                                     : ActualizaPagamentosCC(outro, Money(), v, Money(), vMd, natureza);
                if (!ok) return false;
            }
            return mudaNatureza(montante);
        }
        if (tipoLanc == 3) {
            // Settled on the spot: its own paid amounts follow its nature.
            if (!ActualizaPagamentosCC(IdMovCC, valorDeb, valorDeb, valorDebMd, valorDebMd, natureza))
                return false;
            return mudaNatureza(valorDeb);
        }
        // Reached by the remaining combinations, such as a customer's debit or a supplier's
        // credit; nothing has been written by then.
        DescErro = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE INVÁLIDO");
        return false;
    } catch (const Failure&) {
        // Failures inside the two Actualiza... methods are caught there and arrive as false with
        // their own text. This handler covers the statements run directly here.
        DescErro = QStringLiteral("(CC-P01)CONTAS CORRENTES EM USO POR OUTRO UTILIZADOR");
        return false;
    }
}
