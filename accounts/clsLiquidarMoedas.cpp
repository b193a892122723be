// The amounts of a settlement in the base currency, in the settled entry's currency and in the
// settling entry's currency, worked out on the settlement's own currency context.
#include "accounts/clsLiquidar.h"

#include "config/ConfigBase.h"
#include "shell/KV2004RotinasBase.h"

using platform::Money;

namespace {

// An escudo amount in euros, and a euro amount in escudos, at the fixed rate and rounded to the
// decimals of the sales format of the currency reached.
Money euro(Money v) { return KV2004RotinasBase::ConverteEuro(v, 2, Config().VendasEuros); }
Money escudo(Money v) { return KV2004RotinasBase::ConverteEuro(v, 1, Config().VendasEscudos); }

}  // namespace

void clsLiquidar::ConverterValores(Money ValorPago, Money ValorDesc, short MoedaActual, short MoedaLinha,
                                   double CambioLinha, short MoedaDoc, double CambioDoc, RegistoLiquidacao& Liquidador,
                                   RegistoLiquidacao& /*Liquidado*/) {
    const short base = Config().MoedaBaseEmpresa;
    clsMoeda& c = moeda_;
    const auto aBase = [&c](Money v) { return c.ConversorBase(v, 0); };
    const auto converte = [&c](Money v) { return c.ConversorMoeda(v, 0); };
    const auto ambasTaxas = [&c](double r) {
        c.TaxaConvActualEsc = r;
        c.TaxaConvActualEuro = r;
    };

    c.MoedaActual = MoedaActual;

    if (MoedaActual == MoedaDoc && MoedaDoc == MoedaLinha) {
        defineTaxa(CambioLinha);
        const Money pL = aBase(ValorPago), dL = aBase(ValorDesc);
        defineTaxa(CambioDoc);
        const Money pD = aBase(ValorPago), dD = aBase(ValorDesc);
        if (MoedaActual == base) {
            c.OldMoeda = base;
            c.MoedaActual = MoedaLinha;
            ambasTaxas(CambioLinha);
            PagoBase = ValorPago;
            DescontoBase = ValorDesc;
            PagoMd = converte(ValorPago);
            DescontoMd = converte(ValorDesc);
        } else {
            PagoMd = ValorPago;
            DescontoMd = ValorDesc;
            // A customer's amounts are valued at the rate of the credit entry, a supplier's at
            // the rate of the debit entry.
            const bool cliente = Liquidador.TipoEntidadeCC == 1;
            const bool credito = Liquidador.TipoLancCC == 2;
            const bool taxaDocumento = cliente ? credito : !credito;
            PagoBase = taxaDocumento ? pD : pL;
            DescontoBase = taxaDocumento ? dD : dL;
        }
        PagoMdDocLiq = PagoMd;
        DescontoMdDocLiq = DescontoMd;
        return;
    }

    if (MoedaActual == MoedaDoc) {
        // The amounts are in the settling entry's currency.
        bool feito = true;
        if (MoedaActual == 1 && MoedaLinha == 2) {
            PagoBase = aBase(ValorPago);
            DescontoBase = aBase(ValorDesc);
            // Escudos straight into euros: under a euro base the base amounts are euros already,
            // and turning them again would divide twice.
            PagoMd = euro(ValorPago);
            DescontoMd = euro(ValorDesc);
        } else if (MoedaActual == 1 && MoedaLinha == 3) {
            PagoBase = aBase(ValorPago);
            DescontoBase = aBase(ValorDesc);
            c.MoedaActual = MoedaLinha;
            ambasTaxas(CambioLinha);
            PagoMd = converte(ValorPago);
            DescontoMd = converte(ValorDesc);
        } else if (MoedaActual == 2 && MoedaLinha == 1) {
            PagoBase = aBase(ValorPago);
            DescontoBase = aBase(ValorDesc);
            PagoMd = escudo(ValorPago);
            DescontoMd = escudo(ValorDesc);
        } else if (MoedaActual == 2 && MoedaLinha == 3) {
            PagoBase = aBase(ValorPago);
            DescontoBase = aBase(ValorDesc);
            c.MoedaActual = MoedaLinha;
            ambasTaxas(CambioLinha);
            PagoMd = converte(PagoBase);
            DescontoMd = converte(DescontoBase);
        } else if (MoedaActual == 3 && (MoedaLinha == 1 || MoedaLinha == 2)) {
            defineTaxa(CambioDoc);
            PagoBase = aBase(ValorPago);
            DescontoBase = aBase(ValorDesc);
            if (MoedaLinha == base) {
                PagoMd = Money();
                DescontoMd = Money();
            } else if (MoedaLinha == 1) {
                PagoMd = escudo(PagoBase);
                DescontoMd = escudo(DescontoBase);
            } else {
                PagoMd = euro(PagoBase);
                DescontoMd = euro(DescontoBase);
            }
        } else {
            feito = false;  // kinds outside 1 to 3 set nothing
        }
        if (feito) {
            PagoMdDocLiq = ValorPago;
            DescontoMdDocLiq = ValorDesc;
        }
        return;
    }

    if (MoedaLinha == MoedaActual) {
        // The amounts are in the settled entry's currency and are taken as base amounts.
        PagoBase = ValorPago;
        DescontoBase = ValorDesc;
        PagoMd = Money();
        DescontoMd = Money();
        c.MoedaActual = MoedaDoc;
        ambasTaxas(CambioDoc);
        PagoMdDocLiq = converte(ValorPago);
        DescontoMdDocLiq = converte(ValorDesc);
        return;
    }

    // A third currency: valued at the rates the context holds, then into each entry's currency.
    PagoBase = aBase(ValorPago);
    DescontoBase = aBase(ValorDesc);
    c.MoedaActual = MoedaLinha;
    ambasTaxas(CambioLinha);
    PagoMd = converte(PagoBase);
    DescontoMd = converte(DescontoBase);
    c.OldMoeda = MoedaActual;
    c.MoedaActual = MoedaDoc;
    ambasTaxas(MoedaLinha == 3 ? CambioLinha : CambioDoc);
    PagoMdDocLiq = converte(ValorPago);
    DescontoMdDocLiq = converte(ValorDesc);
}
