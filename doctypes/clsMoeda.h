// The currency context of a document: the base, current and previous currencies, an optional
// double currency, their rates and decimals, and the conversions between them.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

// Currency kinds: 1 escudo, 2 euro (200.482 escudos to the euro), 3 another currency with the
// rates of its row of table Moeda (the value of one unit in escudos and in euros).
class clsMoeda {
public:
    // Takes the base currency and the decimals from the configuration, which must be loaded;
    // reads nothing from the database.
    clsMoeda();

    // The document also shows its euro amounts in a double currency.
    bool MoedaDupla = false;
    // IdMoeda of the double currency; 0 when none was read.
    int IdMoedaDupla() const { return idMoedaDupla_; }
    // Euros per unit of the double currency.
    double TaxaConvOutraEuro = 0;
    // CodMoeda of the current currency of kind 3.
    QString SiglaMoeda;
    double OldTaxaConvEuro = 0;
    // Euros and escudos per unit of the current currency (used when it is of kind 3).
    double TaxaConvActualEuro = 1;
    // Decimals of converted amounts in each currency and in the base.
    short nDecOutra = 0;
    short nDecEsc = 0;
    short nDecEuro = 0;
    short nDecBase = 0;
    short MoedaBase = 0;
    // The owner's connection, used only to read table Moeda; never opened or closed here.
    platform::Connection* mAdoCn = nullptr;
    double OldTaxaConvEsc = 0;
    double TaxaConvActualEsc = 1;
    int IdOldMoeda = 0;
    // IdMoeda of the current currency when it is of kind 3, else 0.
    int IdMoedaActual = 0;
    // Kind of the current currency; 0 (none) on a new object.
    short MoedaActual = 0;
    // Kind of the previous currency.
    short OldMoeda = 0;

    // Tipo picks the decimals for the one call: 0 the four nDec... as they stand, 1 the price
    // formats, any other value the sales-value formats (ConversorMoeda) or the financial-value
    // formats (ConversorBase, ConversorDupMoeda). No property is changed by a conversion.
    // A rate of 0 divides as 1, as a rate read as 0 does. The amounts are exact; the rates are
    // floating values, as the currency rows' rates are handed about, each taken as the shortest
    // decimal that reads back as it, so that an amount times or over a rate is rounded once.

    // An amount in the previous currency, in the current currency.
    platform::Money ConversorMoeda(platform::Money vValor, short Tipo) const;
    // Makes the currency current, keeping the one that was current as the previous one; for
    // kind 3, and for the double currency (kind 2 with an id while MoedaDupla is on), reads its
    // row of Moeda through mAdoCn. An id without a row gives rates 1. A failed read raises.
    void CarregaInfo(short iTipoMoeda, int MoedaActualID);
    // An amount in the current currency, in the base currency.
    platform::Money ConversorBase(platform::Money vValor, short Tipo) const;
    // An amount in a euro base, in the double currency (rounded to the base's decimals); 0
    // unless base and current currency are both the euro.
    platform::Money ConversorDupMoeda(platform::Money vValor, short Tipo) const;

private:
    int idMoedaDupla_ = 0;
};
