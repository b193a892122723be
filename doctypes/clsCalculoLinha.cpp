// The line calculation: the building blocks and the six ways of putting them together.
#include "doctypes/clsCalculoLinha.h"

#include "config/ConfigBase.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

using platform::Money;

clsCalculoLinha::clsCalculoLinha() {
    setMoeda(Config().MoedaBaseEmpresa);
    AnulaIliquido = false;
    DescontosIVA = false;
    ColunaPVP = false;
}

void clsCalculoLinha::setMoeda(short vData) {
    moeda_ = vData;
    const ConfigBase& c = Config();
    if (vData == 1) decimais_ = KV2004RotinasBase::NumDecimais(c.VendasEscudos);
    else if (vData == 2) decimais_ = KV2004RotinasBase::NumDecimais(c.VendasEuros);
    else if (vData == 3) decimais_ = KV2004RotinasBase::NumDecimais(c.VendasOutras);
}

void clsCalculoLinha::Calculo(short IsentoIva, short iIvaInc) {
    const bool comCustos = !(QtTaxa <= 0 && PvpTaxa <= Money());
    if (!comCustos) {
        CustosExtra = Money();
        if (DescontosIVA) CalcularSemTaxasBaseSemIva(IsentoIva, iIvaInc);
        else CalcularSemTaxas(IsentoIva, iIvaInc);
    } else if (!TaxasIncluidas) {
        if (DescontosIVA) CalcularComTaxasBaseSemIva(IsentoIva, iIvaInc);
        else CalcularComTaxas(IsentoIva, iIvaInc);
    } else {
        if (DescontosIVA) CalcularTaxasIncluidasBaseSemIva(IsentoIva, iIvaInc);
        else CalcularTaxasIncluidas(IsentoIva, iIvaInc);
    }
}

// ---- Building blocks. Every product of money and a rate or quantity is rounded or cut once,
// from its exact value, to the line's decimals.

Money clsCalculoLinha::arredonda(Money x) const { return KV2004RotinasBase::ArredondaValor(x, decimais_); }

// A discount from a rate: amount × rate ÷ 100, cut down once (toward minus infinity, also on
// returns), unless the older half-up rounding is asked for.
Money clsCalculoLinha::percentagem(Money x, Money taxa) const {
    const platform::Rounding modo = DescontosOLD ? platform::Rounding::HalfUp : platform::Rounding::Floor;
    return x.multiplyDivide(taxa, Money::fromInt(100), modo, decimais_);
}

// The VAT added on x: the rate in percent made a fraction of four decimals (23 gives 0.2300;
// a fraction with more decimals goes to the nearest, halves to even), then the exact product
// rounded once.
Money clsCalculoLinha::ivaSobre(short IsentoIva, Money x) const {
    const Money taxa = Iva.divide(Money::fromInt(100), platform::Rounding::HalfEven);
    return Fact2004Rotinas::CalculaIva(IsentoIva != 0, x, taxa, decimais_);
}

// The VAT inside a VAT-inclusive x: x − x ÷ (1 + rate) is x × rate ÷ (100 + rate) with the
// rate in percent, formed exactly from the line's decimals and rounded once, halves up.
Money clsCalculoLinha::ivaContido(short IsentoIva, Money x) const {
    if (IsentoIva != 0) return Money();
    return x.multiplyDivide(Iva, Money::fromInt(100) + Iva, platform::Rounding::HalfUp, decimais_);
}

bool clsCalculoLinha::brutoDoPreco() {
    if (Pvp == Money()) return false;
    Iliquido = Pvp.multiply(Quant, platform::Rounding::HalfUp, decimais_);
    return true;
}

void clsCalculoLinha::primeiroDesconto() {
    if (ValD1 > Money()) Desc1Total = ValD1;
    else Desc1Total = percentagem(Iliquido, TxD1);
}

void clsCalculoLinha::segundoDesconto() {
    if (ValD2 > Money()) Desc2Total = ValD2;
    else Desc2Total = percentagem(Iliquido - Desc1Total, TxD2);
}

void clsCalculoLinha::liquido() { Liquido = arredonda(Iliquido - Desc1Total - Desc2Total); }

void clsCalculoLinha::ivaDoLiquido(short IsentoIva) { IvaTotal = ivaSobre(IsentoIva, Liquido); }

void clsCalculoLinha::custos() { CustosExtra = PvpTaxa.multiply(QtTaxa, platform::Rounding::HalfUp, decimais_); }

void clsCalculoLinha::retiraIvaDoBruto(short IsentoIva) { Iliquido = arredonda(Iliquido - ivaContido(IsentoIva, Iliquido)); }

// The discounts were taken on the VAT-inclusive amounts; the line is reported without VAT,
// both discounts together as the second one.
void clsCalculoLinha::precoComIva(short IsentoIva) {
    const Money semIva = Iliquido - ivaContido(IsentoIva, Iliquido);
    Iliquido = Iliquido - Desc1Total - Desc2Total;
    IvaTotal = ivaContido(IsentoIva, Iliquido);
    Liquido = Iliquido - IvaTotal;
    Desc1Total = Money();
    Desc2Total = semIva - Liquido;
    Iliquido = semIva;
}

void clsCalculoLinha::brutoDadoSemCustos() {
    Iliquido = arredonda(Iliquido) - CustosExtra;
    if (ColunaPVP && AnulaIliquido) Iliquido = Money();
    if (Iliquido < Money()) Iliquido = Money();
}

// ---- The six ways.

void clsCalculoLinha::CalcularSemTaxas(short IsentoIva, short iIvaInc) {
    if (!brutoDoPreco()) {
        Iliquido = arredonda(Iliquido);
        if (ColunaPVP && AnulaIliquido) Iliquido = Money();
    }
    primeiroDesconto();
    segundoDesconto();
    liquido();
    if (iIvaInc != 0) precoComIva(IsentoIva);
    else ivaDoLiquido(IsentoIva);
}

void clsCalculoLinha::CalcularSemTaxasBaseSemIva(short IsentoIva, short iIvaInc) {
    if (!brutoDoPreco() && AnulaIliquido) Iliquido = Money();
    if (iIvaInc == 1) retiraIvaDoBruto(IsentoIva);
    primeiroDesconto();
    segundoDesconto();
    liquido();
    ivaDoLiquido(IsentoIva);
}

// The VAT always covers the net with the charges, also for prices that include VAT.
void clsCalculoLinha::CalcularComTaxas(short IsentoIva, short iIvaInc) {
    custos();
    if (!brutoDoPreco()) brutoDadoSemCustos();
    primeiroDesconto();
    segundoDesconto();
    liquido();
    if (iIvaInc != 0) precoComIva(IsentoIva);
    Iliquido = Iliquido + CustosExtra;
    Liquido = Liquido + CustosExtra;
    ivaDoLiquido(IsentoIva);
}

// The discounts apply to the gross without charges; the charges are part of the net.
void clsCalculoLinha::CalcularComTaxasBaseSemIva(short IsentoIva, short iIvaInc) {
    custos();
    if (!brutoDoPreco() && AnulaIliquido) Iliquido = Money();
    if (iIvaInc == 1) retiraIvaDoBruto(IsentoIva);
    primeiroDesconto();
    segundoDesconto();
    Iliquido = Iliquido + CustosExtra;
    liquido();
    ivaDoLiquido(IsentoIva);
}

// The price already holds the charges: gross and net are not increased by them, and the
// charges reported never exceed the net.
void clsCalculoLinha::CalcularTaxasIncluidas(short IsentoIva, short iIvaInc) {
    custos();
    if (!brutoDoPreco()) brutoDadoSemCustos();
    primeiroDesconto();
    segundoDesconto();
    liquido();
    if (iIvaInc != 0) precoComIva(IsentoIva);
    else ivaDoLiquido(IsentoIva);
    if (CustosExtra > Liquido) CustosExtra = Liquido;
}

void clsCalculoLinha::CalcularTaxasIncluidasBaseSemIva(short IsentoIva, short iIvaInc) {
    custos();
    if (!brutoDoPreco() && AnulaIliquido) Iliquido = Money();
    if (iIvaInc == 1) retiraIvaDoBruto(IsentoIva);
    primeiroDesconto();
    segundoDesconto();
    liquido();
    ivaDoLiquido(IsentoIva);
    if (CustosExtra > Liquido) CustosExtra = Liquido;
}
