// The money values of one document line: gross, two cascaded discounts, net, VAT and per-unit
// extra charges, in the decimals of the line's currency.
#pragma once

#include "platform/Money.h"

class clsCalculoLinha {
public:
    // Takes the company's base currency as the line's currency (the configuration must be
    // loaded); every option off, every value 0.
    clsCalculoLinha();

    // Discounts from a rate are rounded half up instead of cut down.
    bool DescontosOLD = false;
    // The extra charges are included in the unit price instead of added to it.
    bool TaxasIncluidas = false;
    // Result: PvpTaxa × QtTaxa rounded; 0 without charges; capped at the net when included.
    platform::Money CustosExtra;
    // Quantity the charge applies to, and the charge per unit. The line has charges unless
    // both are 0 or less.
    double QtTaxa = 0;
    platform::Money PvpTaxa;
    // Both set: a line without unit price has gross 0 in the ways that add charges or that
    // keep VAT in the price.
    bool ColunaPVP = false;
    bool AnulaIliquido = false;
    // For prices with VAT, the VAT is taken out of the gross before the discounts.
    bool DescontosIVA = false;

    // Currency kind of the line: 1 escudo, 2 euro, 3 other. Writing 1, 2 or 3 sets the line's
    // decimals from that currency's sales format; any other value keeps them.
    short Moeda() const { return moeda_; }
    void setMoeda(short vData);

    // Results.
    platform::Money Desc2Total;
    platform::Money Desc1Total;
    platform::Money IvaTotal;
    // Gross less both discounts, without VAT.
    platform::Money Liquido;
    // Gross: a result, and the input used as the gross when Pvp is 0.
    platform::Money Iliquido;

    // Inputs. Iva and the discount rates are in percent (23 for 23 %); ValD1/ValD2 above 0 are
    // the discounts as amounts, and the rate beside them is then ignored.
    double Quant = 0;
    platform::Money Pvp;
    platform::Money Iva;
    platform::Money TxD2;
    platform::Money TxD1;
    platform::Money ValD1;
    platform::Money ValD2;

    // Computes the line. IsentoIva non-zero: exempt, every VAT figure 0. iIvaInc: 1 the price
    // includes VAT; the ways chosen without DescontosIVA take any non-zero value so. Checks
    // nothing; leaving money's range raises overflow with the results partly written.
    void Calculo(short IsentoIva, short iIvaInc);

private:
    void CalcularSemTaxas(short IsentoIva, short iIvaInc);
    void CalcularSemTaxasBaseSemIva(short IsentoIva, short iIvaInc);
    void CalcularComTaxas(short IsentoIva, short iIvaInc);
    void CalcularComTaxasBaseSemIva(short IsentoIva, short iIvaInc);
    void CalcularTaxasIncluidas(short IsentoIva, short iIvaInc);
    void CalcularTaxasIncluidasBaseSemIva(short IsentoIva, short iIvaInc);

    // The building blocks the ways are made of.
    platform::Money arredonda(platform::Money x) const;
    platform::Money percentagem(platform::Money x, platform::Money taxa) const;
    platform::Money ivaSobre(short IsentoIva, platform::Money x) const;
    platform::Money ivaContido(short IsentoIva, platform::Money x) const;
    bool brutoDoPreco();                     // G; false when Pvp is 0
    void primeiroDesconto();                 // D1
    void segundoDesconto();                  // D2
    void liquido();                          // N
    void ivaDoLiquido(short IsentoIva);      // V
    void custos();                           // C
    void retiraIvaDoBruto(short IsentoIva);  // X
    void precoComIva(short IsentoIva);       // I
    // With Pvp 0 in the ways that add or include charges: the given gross rounded, less the
    // charges, 0 when annulled or below 0.
    void brutoDadoSemCustos();

    short moeda_ = 0;
    int decimais_ = 0;
};
