// The currency context without a database: its state at creation, the three conversions with
// their rounding and decimals, and the loads of escudo and euro.
#include "ConfigMoedasTeste.h"
#include "doctypes/clsMoeda.h"
#include "common/Dinheiro.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

namespace {

class MoedaTeste : public ::testing::Test {
protected:
    testsupport::ConfigMoedasTeste cfg;
};

// A context with the kinds and rates given and the decimals of the Tipo 0 calls.
struct Contexto {
    short base, old, actual;
    double oldEsc = 0, oldEuro = 0, actualEsc = 1, actualEuro = 1, outraEuro = 0;
    short decBase = 2, decEsc = 0, decEuro = 2, decOutra = 3;

    void aplica(clsMoeda& m) const {
        m.MoedaBase = base;
        m.OldMoeda = old;
        m.MoedaActual = actual;
        m.OldTaxaConvEsc = oldEsc;
        m.OldTaxaConvEuro = oldEuro;
        m.TaxaConvActualEsc = actualEsc;
        m.TaxaConvActualEuro = actualEuro;
        m.TaxaConvOutraEuro = outraEuro;
        m.nDecBase = decBase;
        m.nDecEsc = decEsc;
        m.nDecEuro = decEuro;
        m.nDecOutra = decOutra;
    }
};

struct Caso {
    const char* nome;
    Contexto ctx;
    const char *valor, *esperado;
};

using testsupport::M;

}  // namespace

TEST_F(MoedaTeste, StateAtCreation) {
    clsMoeda m;
    EXPECT_EQ(m.MoedaBase, 2);
    EXPECT_EQ(m.OldMoeda, 2);
    EXPECT_EQ(m.MoedaActual, 0);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.IdOldMoeda, 0);
    EXPECT_EQ(m.TaxaConvActualEsc, 1.0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    EXPECT_EQ(m.OldTaxaConvEsc, 0.0);
    EXPECT_EQ(m.OldTaxaConvEuro, 0.0);
    EXPECT_EQ(m.SiglaMoeda, QString());
    EXPECT_FALSE(m.MoedaDupla);
    EXPECT_EQ(m.IdMoedaDupla(), 0);
    EXPECT_EQ(m.TaxaConvOutraEuro, 0.0);
    EXPECT_EQ(m.nDecBase, 2);
    EXPECT_EQ(m.nDecEsc, 0);
    EXPECT_EQ(m.nDecEuro, 2);
    EXPECT_EQ(m.nDecOutra, 3);
    EXPECT_EQ(m.mAdoCn, nullptr);
}

TEST_F(MoedaTeste, ConversorMoeda) {
    const Caso casos[] = {
        // An amount taken into the base as it stands, then into the current currency.
        {"euro to escudo, 0 decimals", {2, 2, 1}, "10", "2005"},
        {"euro to euro, half to even down", {2, 2, 2}, "0.125", "0.12"},
        {"euro to euro, half to even up", {2, 2, 2}, "0.135", "0.14"},
        {"negative half to even", {2, 2, 2}, "-0.125", "-0.12"},
        {"four decimals kept", {2, 2, 2, 0, 0, 1, 1, 0, 2, 0, 4}, "1.2346", "1.2346"},
        // From another previous currency into the base, rounded to the base's decimals.
        {"escudo to a euro base", {2, 1, 2}, "2004.82", "10"},
        // 428.02 / 200.482 is 2.134955...: rounded once it stays below the half.
        {"escudo just below a half cent", {2, 1, 2}, "428.02", "2.13"},
        {"escudo just below a half cent, then to escudos", {2, 1, 1}, "428.02", "427"},
        {"euro to an escudo base", {1, 2, 1, 0, 0, 1, 1, 0, 0}, "10", "2005"},
        {"other to an escudo base", {1, 3, 1, 300}, "2.5", "750"},
        {"other to a euro base", {2, 3, 2, 0, 1.5}, "10.01", "15.02"},
        {"previous kind unknown gives 0", {2, 0, 2}, "10", "0"},
        // From the base into another currency by its rates.
        {"euro base to other", {2, 2, 3, 0, 0, 1, 0.3}, "10", "33.333"},
        {"escudo base to other", {1, 1, 3, 0, 0, 200, 1}, "1000", "5"},
        {"a current rate of 0 divides as 1", {2, 2, 3, 0, 0, 1, 0}, "7.1234", "7.123"},
        {"euro to euro through other rates", {2, 3, 3, 0, 0.5, 1, 0.25}, "10", "20"},
        // No current kind: the amount rounded to the base's decimals.
        {"no current kind", {2, 2, 0}, "1.2345", "1.23"},
        {"unknown current kind", {2, 2, 7}, "1.235", "1.24"},
    };
    for (const Caso& c : casos) {
        clsMoeda m;
        c.ctx.aplica(m);
        EXPECT_EQ(m.ConversorMoeda(M(c.valor), 0), M(c.esperado)) << c.nome;
    }
}

TEST_F(MoedaTeste, ConversorBase) {
    const Caso casos[] = {
        {"same currency, unrounded", {2, 2, 2}, "1.2346", "1.2346"},
        {"escudos to a euro base", {2, 2, 1}, "1000", "4.99"},
        {"escudos just below a half cent", {2, 2, 1}, "428.02", "2.13"},
        {"escudos just above a half cent", {2, 2, 1}, "428.03", "2.14"},
        {"other at an exact half, to even", {2, 2, 3, 0, 0, 1, 0.5}, "2.45", "1.22"},
        {"other at an exact half, to even up", {2, 2, 3, 0, 0, 1, 0.5}, "2.35", "1.18"},
        {"a half ten-thousandth, to even", {2, 2, 3, 0, 0, 1, 0.5, 0, 4}, "0.0025", "0.0012"},
        {"a half ten-thousandth, to even up", {2, 2, 3, 0, 0, 1, 0.5, 0, 4}, "0.0035", "0.0018"},
        {"euros to an escudo base", {1, 1, 2, 0, 0, 1, 1, 0, 0}, "10", "2005"},
        {"other to an escudo base", {1, 1, 3, 0, 0, 200.5, 1}, "1.5", "300.75"},
        {"other to a euro base", {2, 2, 3, 0, 0, 1, 0.3333}, "10", "3.33"},
        {"no current kind gives 0", {2, 2, 0}, "10", "0"},
        {"escudo to escudo base unrounded", {1, 1, 1, 0, 0, 1, 1, 0, 0}, "2.5", "2.5"},
    };
    for (const Caso& c : casos) {
        clsMoeda m;
        c.ctx.aplica(m);
        EXPECT_EQ(m.ConversorBase(M(c.valor), 0), M(c.esperado)) << c.nome;
    }
}

TEST_F(MoedaTeste, ConversorDupMoeda) {
    const Caso casos[] = {
        {"euro base and euro current", {2, 2, 2, 0, 0, 1, 1, 0.25}, "10", "40"},
        {"base decimals", {2, 2, 2, 0, 0, 1, 1, 3}, "10", "3.33"},
        {"just below a half cent", {2, 2, 2, 0, 0, 1, 1, 200.482}, "428.02", "2.13"},
        {"an exact half to even", {2, 2, 2, 0, 0, 1, 1, 2}, "0.25", "0.12"},
        {"no double rate yet divides as 1", {2, 2, 2, 0, 0, 1, 1, 0}, "1.235", "1.24"},
        {"escudo base", {1, 1, 2, 0, 0, 1, 1, 0.25}, "10", "0"},
        {"escudo current", {2, 2, 1, 0, 0, 1, 1, 0.25}, "10", "0"},
        {"other current", {2, 2, 3, 0, 0, 1, 1, 0.25}, "10", "0"},
    };
    for (const Caso& c : casos) {
        clsMoeda m;
        c.ctx.aplica(m);
        EXPECT_EQ(m.ConversorDupMoeda(M(c.valor), 0), M(c.esperado)) << c.nome;
    }
}

TEST_F(MoedaTeste, TipoPicksTheFormatsForOneCall) {
    // 1.2346 goes to the decimals the call uses.
    enum Conversor { Moeda, Base, Dupla };
    struct CasoTipo {
        Conversor conversor;
        Contexto ctx;
        short tipo;
        const char* esperado;
    } casos[] = {
        // Same currency in ConversorMoeda: the current currency's decimals.
        {Moeda, {2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 1}, 0, "1.2"},
        {Moeda, {2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 1}, 1, "1.235"},  // price formats: euros 3
        {Moeda, {2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 1}, 2, "1.23"},   // sales formats: euros 2
        {Moeda, {2, 2, 3, 0, 0, 1, 1, 0, 1, 1, 1, 1}, 1, "1.2346"}, // price formats: others 4
        {Moeda, {2, 2, 3, 0, 0, 1, 1, 0, 1, 1, 1, 1}, -1, "1.235"}, // sales formats: others 3
        {Moeda, {2, 2, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1}, 1, "1.235"},  // no current kind: price base 3
        // ConversorBase and ConversorDupMoeda: the base's decimals, financial for other Tipo.
        {Base, {2, 2, 3, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 0, "1"},
        {Base, {2, 2, 3, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 1, "1.235"},   // price base 3
        {Base, {2, 2, 3, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 9, "1.2"},     // financial base 1
        {Dupla, {2, 2, 2, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 0, "1"},
        {Dupla, {2, 2, 2, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 1, "1.235"},  // price base 3
        {Dupla, {2, 2, 2, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 2, "1.2"},    // financial base 1
    };
    for (const CasoTipo& c : casos) {
        clsMoeda m;
        c.ctx.aplica(m);
        const platform::Money v = M("1.2346");
        const platform::Money r = c.conversor == Moeda ? m.ConversorMoeda(v, c.tipo)
                                  : c.conversor == Base ? m.ConversorBase(v, c.tipo)
                                                        : m.ConversorDupMoeda(v, c.tipo);
        EXPECT_EQ(r, M(c.esperado)) << c.conversor << " tipo " << c.tipo;
        // The decimal properties are those set before the call.
        EXPECT_EQ(m.nDecBase, c.ctx.decBase);
        EXPECT_EQ(m.nDecEsc, c.ctx.decEsc);
        EXPECT_EQ(m.nDecEuro, c.ctx.decEuro);
        EXPECT_EQ(m.nDecOutra, c.ctx.decOutra);
    }
}

TEST_F(MoedaTeste, AmountBeyondTheMoneyRangeRaises) {
    clsMoeda m;
    Contexto{2, 2, 1}.aplica(m);
    // Euros into escudos past the money type's range.
    for (const char* v : {"5000000000000", "922337203685477.5807"}) {
        try {
            m.ConversorMoeda(M(v), 0);
            ADD_FAILURE() << v;
        } catch (const platform::Failure& e) {
            EXPECT_EQ(e.Number, platform::ErrOverflow) << v;
        }
    }
}

TEST_F(MoedaTeste, CarregaInfoKeepsTheCurrentAsPrevious) {
    clsMoeda m;
    m.MoedaActual = 3;
    m.IdMoedaActual = 7;
    m.TaxaConvActualEsc = 160.5;
    m.TaxaConvActualEuro = 0.8;
    m.CarregaInfo(1, 7);
    EXPECT_EQ(m.OldMoeda, 3);
    EXPECT_EQ(m.IdOldMoeda, 7);
    EXPECT_EQ(m.OldTaxaConvEsc, 160.5);
    EXPECT_EQ(m.OldTaxaConvEuro, 0.8);
    EXPECT_EQ(m.MoedaActual, 1);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.TaxaConvActualEsc, 1.0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    // An amount follows the change: 2 units of the previous currency are 1.60 euros in the
    // base, 320.7712 escudos, shown with 0 decimals.
    EXPECT_EQ(m.ConversorMoeda(M("2"), 0), M("321"));
}

TEST_F(MoedaTeste, EuroWithAnIdButNoDoubleCurrencyReadsNothing) {
    clsMoeda m;  // no connection: a read would raise
    m.MoedaActual = 2;
    m.CarregaInfo(2, 5);
    EXPECT_EQ(m.MoedaActual, 2);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.IdMoedaDupla(), 0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1.0);
    EXPECT_EQ(m.TaxaConvOutraEuro, 0.0);
}

TEST_F(MoedaTeste, NewObjectLoadedWithoutCurrentKindConvertsToZero) {
    clsMoeda m;
    m.CarregaInfo(2, 0);
    EXPECT_EQ(m.OldMoeda, 0);
    EXPECT_EQ(m.ConversorMoeda(M("12.34"), 0), platform::Money());
    EXPECT_EQ(m.ConversorMoeda(M("-5"), 1), platform::Money());
}

TEST_F(MoedaTeste, ReadWithoutConnectionRaises) {
    // The class has no handler: the caller's own error handling sees the failure.
    for (bool dupla : {false, true}) {
        clsMoeda m;
        m.MoedaDupla = dupla;
        try {
            m.CarregaInfo(dupla ? 2 : 3, 4);
            ADD_FAILURE() << dupla;
        } catch (const platform::Failure& e) {
            EXPECT_EQ(e.Number, platform::ErrDbNotOpen) << dupla;
        }
    }
}
