// Pending and effective current-account entries: moving an entry's settled amounts between
// its paid and its pending paid columns.
#include "accounts/clsContaCorrente.h"

#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;

QString num(double v) { return NumeroSQL(Money::fromDouble(v)); }

}  // namespace

bool clsContaCorrente::ActualizaPagamentosCC(int IdCC, double Debito, double Credito, double DebitoMd,
                                             double CreditoMd, short Modo) {
    try {
        // Mode 1: what pending entries had settled becomes paid; any other mode the reverse.
        const QString paraPago = Modo == 1 ? QStringLiteral("+") : QStringLiteral("-");
        const QString paraPend = Modo == 1 ? QStringLiteral("-") : QStringLiteral("+");
        const QString sql =
            QStringLiteral("UPDATE %1 SET PagoDebCC = PagoDebCC %2 %4, PagoCreCC = PagoCreCC %2 %5, "
                           "PagoDebCCMd = PagoDebCCMd %2 %6, PagoCreCCMd = PagoCreCCMd %2 %7, "
                           "PagPendDebCC = PagPendDebCC %3 %4, PagPendCreCC = PagPendCreCC %3 %5, "
                           "PagPendDebCCMd = PagPendDebCCMd %3 %6, PagPendCreCCMd = PagPendCreCCMd %3 %7 "
                           "WHERE IdCC = %8")
                .arg(NomeTabCCorrente, paraPago, paraPend, num(Debito), num(Credito), num(DebitoMd), num(CreditoMd),
                     NumeroSQL(IdCC));
        if (ligacao().execute(sql) == 1) return true;
        DescErro = QStringLiteral("(CC-P03)MOVIMENTO DE LIQUIDAÇÃO NÃO ENCONTRADO");
        return false;
    } catch (const Failure&) {
        DescErro = QStringLiteral("(CC-P03)MOVIMENTO DE C.CORRENTE EM USO EXCLUSIVO");
        return false;
    }
}
