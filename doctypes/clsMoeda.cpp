// The currency context: loading a currency and converting amounts between the previous, the
// current, the base and the double currency.
#include "doctypes/clsMoeda.h"

#include "config/ConfigBase.h"
#include "platform/Money.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::ArredondaPar;
using KV2004RotinasBase::NumDecimais;
using platform::Money;

namespace {

constexpr double EscudosPorEuro = 200.482;

struct Decimais {
    int base, esc, euro, outra;
};

// The formats that Tipo 1 and the other non-zero values stand for.
enum class Valores { Vendas, Financeiros };

Decimais decimaisDaChamada(const clsMoeda& m, short tipo, Valores outros) {
    if (tipo == 0) return {m.nDecBase, m.nDecEsc, m.nDecEuro, m.nDecOutra};
    const ConfigBase& c = Config();
    if (tipo == 1)
        return {NumDecimais(c.PvpFormato), NumDecimais(c.PVPEscudos), NumDecimais(c.PVPEuros), NumDecimais(c.PVPOutras)};
    if (outros == Valores::Vendas)
        return {NumDecimais(c.VendasFormato), NumDecimais(c.VendasEscudos), NumDecimais(c.VendasEuros),
                NumDecimais(c.VendasOutras)};
    return {NumDecimais(c.PrFinFormato), NumDecimais(c.PrFinEscudos), NumDecimais(c.PRFinEuros), NumDecimais(c.PrFinOutras)};
}

// The amount times a rate, rounded once to n decimals with halves to even.
Money vezes(Money valor, double taxa, int n) { return valor.multiply(taxa, platform::Rounding::HalfEven, n); }

// The amount divided by a rate, as above. A rate of 0 (a new object's double-currency rate, or
// one a caller wrote) divides as 1, the value a rate read as 0 takes: a conversion never
// yields an infinite or undefined amount.
Money dividido(Money valor, double taxa, int n) {
    return valor.divide(taxa == 0.0 ? 1.0 : taxa, platform::Rounding::HalfEven, n);
}

// A rate column read as text to four decimals; 0 (or NULL) stands for 1.
double taxaLida(const platform::Record& row, const QString& coluna) {
    const double taxa = KV2004RotinasBase::TextoParaValor(row.text(coluna)).toDouble();
    return taxa == 0.0 ? 1.0 : taxa;
}

}  // namespace

clsMoeda::clsMoeda() {
    const ConfigBase& c = Config();
    MoedaBase = c.MoedaBaseEmpresa;
    OldMoeda = c.MoedaBaseEmpresa;
    nDecBase = static_cast<short>(NumDecimais(c.VendasFormato));
    nDecEsc = static_cast<short>(NumDecimais(c.VendasEscudos));
    nDecEuro = static_cast<short>(NumDecimais(c.VendasEuros));
    nDecOutra = static_cast<short>(NumDecimais(c.VendasOutras));
}

void clsMoeda::CarregaInfo(short iTipoMoeda, int MoedaActualID) {
    OldMoeda = MoedaActual;
    OldTaxaConvEsc = TaxaConvActualEsc;
    OldTaxaConvEuro = TaxaConvActualEuro;
    IdOldMoeda = IdMoedaActual;
    MoedaActual = iTipoMoeda;

    // The euro of a document that also shows its amounts in another currency: the id names
    // that other currency, and the current one stays the euro.
    const bool dupla = iTipoMoeda == 2 && MoedaActualID > 0 && MoedaDupla;
    if (iTipoMoeda == 3) {
        IdMoedaActual = MoedaActualID;
    } else {
        IdMoedaActual = 0;
        TaxaConvActualEsc = 1;
        TaxaConvActualEuro = 1;
        if (!dupla) return;  // escudo and euro need no row
    }

    if (!mAdoCn) throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Ligação à Base dados não estabelecida."));
    const std::optional<platform::Record> row =
        mAdoCn->selectOne(QStringLiteral("SELECT TxConvEsc,TxConvEuro, CodMoeda FROM ") + NomeTabMoeda +
                          QStringLiteral(" WHERE IdMoeda = ") + KV2004RotinasBase::NumeroSQL(MoedaActualID));
    if (dupla) {
        if (row) {
            idMoedaDupla_ = MoedaActualID;
            TaxaConvOutraEuro = taxaLida(*row, QStringLiteral("TxConvEuro"));
        } else {
            idMoedaDupla_ = 0;
            TaxaConvOutraEuro = 1;
        }
        return;
    }
    if (row) {
        TaxaConvActualEsc = taxaLida(*row, QStringLiteral("TxConvEsc"));
        TaxaConvActualEuro = taxaLida(*row, QStringLiteral("TxConvEuro"));
        SiglaMoeda = row->text(QStringLiteral("CodMoeda")).trimmed();
    } else {
        // An unknown currency converts one to one; it stays of kind 3.
        TaxaConvActualEsc = 1;
        TaxaConvActualEuro = 1;
        SiglaMoeda.clear();
        IdMoedaActual = 0;
    }
}

Money clsMoeda::ConversorMoeda(Money vValor, short Tipo) const {
    const Decimais d = decimaisDaChamada(*this, Tipo, Valores::Vendas);
    const short B = MoedaBase, O = OldMoeda, A = MoedaActual;
    const Money v = vValor;

    // First into the base currency; an amount already in it is taken as it stands.
    Money w;
    if (O == B) w = v;
    else if (B == 1 && O == 2) w = vezes(v, EscudosPorEuro, d.base);
    else if (B == 1 && O == 3) w = vezes(v, OldTaxaConvEsc, d.base);
    else if (B == 2 && O == 1) w = dividido(v, EscudosPorEuro, d.base);
    else if (B == 2 && O == 3) w = vezes(v, OldTaxaConvEuro, d.base);

    // Then from the base into the current currency.
    Money r;
    if (A == 1) r = B == 1 ? ArredondaPar(w, d.esc) : vezes(w, EscudosPorEuro, d.esc);
    else if (A == 2) r = B == 2 ? ArredondaPar(w, d.euro) : dividido(w, EscudosPorEuro, d.euro);
    else if (A == 3 && B == 1) r = dividido(w, TaxaConvActualEsc, d.outra);
    else if (A == 3 && B == 2) r = dividido(w, TaxaConvActualEuro, d.outra);
    else r = ArredondaPar(v, d.base);
    return r;
}

Money clsMoeda::ConversorBase(Money vValor, short Tipo) const {
    const short B = MoedaBase, A = MoedaActual;
    if (A == B) return vValor;
    const Decimais d = decimaisDaChamada(*this, Tipo, Valores::Financeiros);
    const Money v = vValor;
    Money r;
    if (B == 1 && A == 2) r = vezes(v, EscudosPorEuro, d.base);
    else if (B == 1 && A == 3) r = vezes(v, TaxaConvActualEsc, d.base);
    else if (B == 2 && A == 1) r = dividido(v, EscudosPorEuro, d.base);
    else if (B == 2 && A == 3) r = vezes(v, TaxaConvActualEuro, d.base);
    return r;
}

Money clsMoeda::ConversorDupMoeda(Money vValor, short Tipo) const {
    if (MoedaActual != 2 || MoedaBase != 2) return Money();
    const Decimais d = decimaisDaChamada(*this, Tipo, Valores::Financeiros);
    return dividido(vValor, TaxaConvOutraEuro, d.base);
}
