// The currency amounts of a settlement: each case of currencies, and the currency context that
// one call leaves to the next on the same object.
#include "LiquidarTeste.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::ConfigLiquidacao;

namespace {

struct CasoMoedas {
    const char* nome;
    short base;
    double pago, desc;
    short moedaActual, moedaLinha;
    double cambioLinha;
    short moedaDoc;
    double cambioDoc;
    short tipoEntidade, tipoLanc;  // the settling entry
    const char* pagoBase;
    const char* descontoBase;
    const char* pagoMd;
    const char* descontoMd;
    const char* pagoMdDocLiq;
    const char* descontoMdDocLiq;
};

// Euro base unless stated; rates are base units per unit.
const CasoMoedas kCasos[] = {
    // Everything in the base: the currency amounts are the amount at the euro decimals.
    {"tudo_na_base", 2, 12.345, 1.235, 2, 2, 1, 2, 1, 1, 2, "12.345", "1.235", "12.34", "1.24", "12.34", "1.24"},
    // One other currency at two rates: a customer's receipt settling is valued at its own
    // (the document's) rate; settled by the invoice, the receipt's rate is the line's.
    {"outra_recibo_liquida", 2, 10, 1, 3, 3, 2, 3, 3, 1, 2, "30", "3", "10", "1", "10", "1"},
    {"outra_recibo_liquidado", 2, 10, 1, 3, 3, 3, 3, 2, 1, 1, "30", "3", "10", "1", "10", "1"},
    {"outra_factura_liquida_recibo", 2, 10, 1, 3, 3, 2, 3, 3, 1, 1, "20", "2", "10", "1", "10", "1"},
    // A supplier's amounts at the debit entry's rate: its payment (a debit) settling.
    {"outra_fornecedor_pagamento", 2, 10, 1, 3, 3, 2, 3, 3, 2, 1, "30", "3", "10", "1", "10", "1"},
    // Escudos on an escudo document against a euro line.
    {"escudo_contra_euro_base_escudo", 1, 1000, 100, 1, 2, 1, 1, 1, 1, 2, "1000", "100", "4.99", "0.5", "1000", "100"},
    // Under a euro base the escudos become euros once, not twice.
    {"escudo_contra_euro_base_euro", 2, 1000, 100, 1, 2, 1, 1, 1, 1, 2, "4.99", "0.5", "4.99", "0.5", "1000", "100"},
    // Euros on a euro document against an escudo line.
    {"euro_contra_escudo", 2, 10, 1, 2, 1, 1, 2, 1, 1, 2, "10", "1", "2005", "200", "10", "1"},
    // Another currency on its own document against a line in the base currency: no line amount.
    {"outra_contra_linha_base", 2, 10, 1, 3, 2, 1, 3, 1.5, 1, 2, "15", "1.5", "0", "0", "10", "1"},
    {"outra_contra_linha_escudo", 2, 10, 1, 3, 1, 1, 3, 1.5, 1, 2, "15", "1.5", "3007", "301", "10", "1"},
    // Euros on a euro document against a line in another currency.
    {"euro_contra_outra", 2, 10, 1, 2, 3, 4, 2, 1, 1, 2, "10", "1", "2.5", "0.25", "10", "1"},
    // The amounts in the line's currency, the document in another: taken as base amounts.
    {"linha_base_documento_outra", 2, 10, 1, 2, 2, 1, 3, 2, 1, 2, "10", "1", "0", "0", "5", "0.5"},
    // A third currency: escudos against a euro line and a document in another currency.
    {"terceira_moeda", 2, 2004.82, 200.48, 1, 2, 1, 3, 4, 1, 2, "10", "1", "10", "1", "2.5", "0.25"},
    // A half cent in the base: one rounding, to the even cent (0.125 to 0.12, 0.025 to 0.02; 0.175
    // to 0.18, 0.075 to 0.08).
    {"meio_centimo_par_abaixo", 2, 0.25, 0.05, 3, 2, 1, 3, 0.5, 1, 2, "0.12", "0.02", "0", "0", "0.25", "0.05"},
    {"meio_centimo_par_acima", 2, 0.35, 0.15, 3, 2, 1, 3, 0.5, 1, 2, "0.18", "0.08", "0", "0", "0.35", "0.15"},
};

class ConverterValoresCasos : public ::testing::TestWithParam<CasoMoedas> {};

TEST_P(ConverterValoresCasos, DaOsSeisValores) {
    const CasoMoedas& c = GetParam();
    ConfigLiquidacao cfg(c.base);
    clsLiquidar l;
    const auto v = LiquidarAcesso::Converter(l, c.pago, c.desc, c.moedaActual, c.moedaLinha, c.cambioLinha, c.moedaDoc,
                                             c.cambioDoc, c.tipoEntidade, c.tipoLanc);
    EXPECT_EQ(v.pagoBase, Money::parse(c.pagoBase));
    EXPECT_EQ(v.descontoBase, Money::parse(c.descontoBase));
    EXPECT_EQ(v.pagoMd, Money::parse(c.pagoMd));
    EXPECT_EQ(v.descontoMd, Money::parse(c.descontoMd));
    EXPECT_EQ(v.pagoMdDocLiq, Money::parse(c.pagoMdDocLiq));
    EXPECT_EQ(v.descontoMdDocLiq, Money::parse(c.descontoMdDocLiq));
}

INSTANTIATE_TEST_SUITE_P(Casos, ConverterValoresCasos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoMoedas>& i) { return std::string(i.param.nome); });

// A new object starts at the base currency, previous currency the base, both rates 1.
TEST(ConverterValoresContexto, ObjectoNovoComecaNaBase) {
    ConfigLiquidacao cfg(2);
    clsLiquidar l;
    const clsMoeda& m = LiquidarAcesso::Moeda(l);
    EXPECT_EQ(m.MoedaActual, 2);
    EXPECT_EQ(m.OldMoeda, 2);
    EXPECT_EQ(m.TaxaConvActualEuro, 1);
    EXPECT_EQ(m.TaxaConvActualEsc, 1);
}

// After a third-currency call the previous currency is the escudo the amounts were in, so a
// later conversion from the line's currency reads its amount as escudos.
TEST(ConverterValoresContexto, MoedaAnteriorPassaAChamadaSeguinte) {
    ConfigLiquidacao cfg(2);
    clsLiquidar novo;
    const auto sozinho = LiquidarAcesso::Converter(novo, 10, 0, 2, 2, 1, 3, 2);
    EXPECT_EQ(sozinho.pagoMdDocLiq, Money::parse("5"));

    clsLiquidar l;
    LiquidarAcesso::Converter(l, 2004.82, 0, 1, 2, 1, 3, 4);
    EXPECT_EQ(LiquidarAcesso::Moeda(l).OldMoeda, 1);
    const auto depois = LiquidarAcesso::Converter(l, 10, 0, 2, 2, 1, 3, 2);
    // 10 escudos are 0.05 euros, 0.025 units at 2 euros the unit.
    EXPECT_EQ(depois.pagoMdDocLiq, Money::parse("0.025"));
    EXPECT_EQ(depois.pagoBase, Money::parse("10"));
}

// A third currency paid is valued at the rates the last call left in the context.
TEST(ConverterValoresContexto, TaxasPassamAChamadaSeguinte) {
    ConfigLiquidacao cfg(2);
    clsLiquidar novo;
    EXPECT_EQ(LiquidarAcesso::Converter(novo, 10, 0, 3, 2, 1, 1, 1).pagoBase, Money::parse("10"));

    clsLiquidar l;
    LiquidarAcesso::Converter(l, 10, 0, 2, 2, 1, 3, 2);  // leaves both rates at 2
    EXPECT_EQ(LiquidarAcesso::Moeda(l).TaxaConvActualEuro, 2);
    EXPECT_EQ(LiquidarAcesso::Converter(l, 10, 0, 3, 2, 1, 1, 1).pagoBase, Money::parse("20"));
}

}  // namespace
