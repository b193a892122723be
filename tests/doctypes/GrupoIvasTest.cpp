// The VAT summary of a document: accumulation by rate, the recalculations, edits, the
// financial discount and the per-ton deductions, on worked documents.
#include "common/Dinheiro.h"
#include "doctypes/clsGrupoIvas.h"

#include <gtest/gtest.h>

#include <QLocale>

using platform::Money;
using testsupport::M;

namespace {

std::string S(Money m) { return m.toSql().toStdString(); }

const QString Formato2 = QStringLiteral("#,##0.00");

// Counts every notification the summary raises.
struct Eventos {
    int excesso = 0, edicao = 0, alteracao = 0, cancelada = 0, frete = 0;
    Money taxaFrete;
    void liga(clsGrupoIvas& g) {
        g.OnExcessoTaxas = [this] { ++excesso; };
        g.OnEdicaoIva = [this] { ++edicao; };
        g.OnAlteracaoIva = [this] { ++alteracao; };
        g.OnEdicaoCancelada = [this] { ++cancelada; };
        g.OnErroDescontoFrete = [this](Money t) {
            ++frete;
            taxaFrete = t;
        };
    }
};

// A line of a worked document; its amounts are short decimals, each the money it reads as.
bool linha(clsGrupoIvas& g, double taxa, double inc, double iva, bool ivaIncluido = false, bool reCalcula = false,
           Money peso = Money()) {
    return g.Acumular(taxa, Money::fromDouble(inc), Money::fromDouble(iva), Money(), ivaIncluido, reCalcula, peso);
}

// Rows 6 % (50.00, 3.00) and 23 % (100.00, 23.00), accumulated 23 % first and sorted.
void seisEVinteTres(clsGrupoIvas& g) {
    linha(g, 23, 100, 23);
    linha(g, 6, 50, 3);
    g.RecalcularIVA(Formato2);
}

}  // namespace

TEST(GrupoIvas, RowsAreSortedByRateAndSummed) {
    clsGrupoIvas g;
    EXPECT_EQ(g.IvaFinalDoc(), 0);
    EXPECT_TRUE(linha(g, 23, 100, 23));
    EXPECT_TRUE(g.Acumular(6, M("50"), M("3"), M("2.5"), false, false, Money::fromInt(10)));
    EXPECT_EQ(S(g.taxa(1)), "23");
    EXPECT_EQ(S(g.RecalcularIVA(Formato2)), "26");
    EXPECT_EQ(g.NumeroLinhasIva(), 2);
    EXPECT_EQ(S(g.taxa(1)), "6");
    EXPECT_EQ(S(g.Incidencia(1)), "50");
    EXPECT_EQ(S(g.valor(1)), "3");
    EXPECT_EQ(S(g.taxa(2)), "23");
    EXPECT_EQ(S(g.Incidencia(2)), "100");
    EXPECT_EQ(S(g.Mercadoria()), "150");
    EXPECT_EQ(S(g.TotalIVA()), "26");
    EXPECT_TRUE(g.HouveDescontos());
    // Weight is kept, but counted only in per-ton mode.
    EXPECT_EQ(S(g.TotalKilos()), "0");
    for (int l : {0, 3, 5}) EXPECT_EQ(S(g.taxa(l)), "-1") << l;
    EXPECT_EQ(S(g.Incidencia(3)), "0");
    EXPECT_EQ(S(g.Incidencia(5)), "-1");
    EXPECT_EQ(S(g.ArrayIvas(2, 2)), "100");
    EXPECT_EQ(S(g.ArrayIvas(2, 4)), "-1");
    EXPECT_FALSE(g.Processar());
}

TEST(GrupoIvas, AFifthRateIsRefusedAndKnownRatesStillAdd) {
    clsGrupoIvas g;
    Eventos ev;
    ev.liga(g);
    for (double t : {6.0, 13.0, 23.0, 0.0}) EXPECT_TRUE(linha(g, t, 100, t));
    EXPECT_FALSE(linha(g, 21, 100, 21));
    EXPECT_EQ(ev.excesso, 1);
    EXPECT_FALSE(g.Status());
    EXPECT_EQ(g.NumeroLinhasIva(), 4);
    EXPECT_EQ(S(g.TotalIVA()), "42");
    EXPECT_EQ(S(g.Mercadoria()), "400");
    EXPECT_TRUE(linha(g, 23, 10, 2.3));
    EXPECT_EQ(S(g.Incidencia(3)), "110");
    EXPECT_EQ(ev.excesso, 1);
    // A negative rate is no rate: refused, and no row is taken.
    EXPECT_FALSE(linha(g, -1, 5, 0));
    EXPECT_EQ(g.NumeroLinhasIva(), 4);
    // A recalculation starts with Status True again.
    g.RecalcularIVA(Formato2);
    EXPECT_TRUE(g.Status());
}

TEST(GrupoIvas, VatRecomputedOnEveryLineOnlyWhenCalculatedAtTheEnd) {
    struct Caso {
        bool calcFim, reCalcula;
        const char* depoisDaPrimeira;
        const char* depoisDaSegunda;
    } casos[] = {{true, true, "2.3", "4.61"}, {true, false, "2.3", "4.6"}, {false, true, "2.3", "4.6"}};
    for (const Caso& c : casos) {
        clsGrupoIvas g;
        g.Inicializar(c.calcFim, false);
        EXPECT_EQ(g.IvaFinalDoc(), c.calcFim ? 1 : 0);
        linha(g, 23, 10.02, 2.30, false, c.reCalcula);
        EXPECT_EQ(S(g.ArrayIvas(1, 3)), c.depoisDaPrimeira);
        linha(g, 23, 10.02, 2.30, false, c.reCalcula);
        EXPECT_EQ(S(g.ArrayIvas(1, 3)), c.depoisDaSegunda) << c.calcFim << c.reCalcula;
        EXPECT_EQ(S(g.ArrayIvas(1, 2)), "20.04");
    }
}

TEST(GrupoIvas, RecalcularOLDAndAcertarX) {
    struct Caso {
        double inc, iva;
        const char* totalOld;
        const char* incidenciaOld;
        const char* ivaIndicado;
        const char* mercIndicada;
        bool semAcerto;
        const char* incidenciaFinal;
        const char* ivaFinal;
    } casos[] = {
        // The VAT of the whole 20.04 is 4.61: the taxable amount gives up the 0.01, then both
        // totals are forced back.
        {10.02, 2.30, "4.61", "20.03", "4.6", "20.04", false, "20.04", "4.6"},
        // The recomputed 4.61 is below the accumulated 4.62: the VAT stays.
        {10.03, 2.31, "4.62", "20.06", "4.62", "20.06", true, "20.06", "4.62"},
    };
    for (const Caso& c : casos) {
        clsGrupoIvas g;
        g.Inicializar(true, false);
        linha(g, 23, c.inc, c.iva);
        linha(g, 23, c.inc, c.iva);
        EXPECT_EQ(S(g.RecalcularOLD(Formato2)), c.totalOld);
        EXPECT_EQ(S(g.ArrayIvas(1, 2)), c.incidenciaOld);

        clsGrupoIvas h;
        h.Inicializar(true, false);
        linha(h, 23, c.inc, c.iva);
        linha(h, 23, c.inc, c.iva);
        EXPECT_EQ(h.RecalcularAcertarX(Formato2, M(c.ivaIndicado), M(c.mercIndicada)), c.semAcerto) << c.inc;
        EXPECT_EQ(S(h.Incidencia(1)), c.incidenciaFinal);
        EXPECT_EQ(S(h.valor(1)), c.ivaFinal);
    }
}

TEST(GrupoIvas, AcertarXOnAnEmptySummaryFailsWithoutTouchingAnything) {
    clsGrupoIvas g;
    g.Inicializar(true, false);
    EXPECT_FALSE(g.RecalcularAcertarX(Formato2, M("4.60"), M("20.04")));
    EXPECT_EQ(g.NumeroLinhasIva(), 0);
    EXPECT_EQ(S(g.Mercadoria()), "0");
    for (int l = 1; l <= 4; ++l) EXPECT_EQ(S(g.ArrayIvas(l, 1)), "-1");
    EXPECT_TRUE(g.RecalcularAcertarX(Formato2, Money(), Money()));
}

TEST(GrupoIvas, VatInclusiveLinesAtTheEnd) {
    clsGrupoIvas g;
    g.Inicializar(true, false);
    linha(g, 23, 100, 23, true);
    EXPECT_EQ(S(g.Incidencia(1)), "100");
    EXPECT_EQ(S(g.valor(1)), "23");
    EXPECT_EQ(S(g.ArrayIvas(1, 2)), "0");
    EXPECT_EQ(S(g.ArrayIvas(1, 3)), "0");

    // Without VAT at the end they add to columns 2 and 3 like any line.
    clsGrupoIvas h;
    linha(h, 23, 100, 23, true);
    EXPECT_EQ(S(h.ArrayIvas(1, 2)), "100");

    // RecalcularOLD takes the VAT-inclusive share into columns 2 and 3 once: 20.04 + 100.00
    // taxable with 4.60 + 23.00 VAT becomes 120.03 and 27.61 (the VAT of 120.04), not twice
    // the inclusive share.
    clsGrupoIvas k;
    k.Inicializar(true, false);
    linha(k, 23, 10.02, 2.30);
    linha(k, 23, 10.02, 2.30);
    linha(k, 23, 100, 23, true);
    EXPECT_EQ(S(k.Incidencia(1)), "120.04");
    EXPECT_EQ(S(k.RecalcularOLD(Formato2)), "27.61");
    EXPECT_EQ(S(k.Incidencia(1)), "120.03");
    EXPECT_EQ(S(k.valor(1)), "27.61");
    EXPECT_EQ(S(k.Mercadoria()), "120.03");
    // Equal VATs: the row keeps its whole taxable amount.
    g.RecalcularOLD(Formato2);
    EXPECT_EQ(S(g.Incidencia(1)), "100");
    EXPECT_EQ(S(g.valor(1)), "23");
}

TEST(GrupoIvas, PerTonDeductions) {
    clsGrupoIvas g;
    Eventos ev;
    ev.liga(g);
    g.PvpTon = M("20");
    g.PvpFrete = M("5");
    g.Inicializar(false, true);
    EXPECT_TRUE(g.Acumular(23, M("1000"), M("230"), Money(), false, false, M("2500")));
    EXPECT_EQ(S(g.Incidencia(1)), "937.5");
    EXPECT_EQ(S(g.valor(1)), "215.63");
    EXPECT_EQ(S(g.TotalD1()), "50");
    EXPECT_EQ(S(g.TotalD2()), "12.5");
    EXPECT_EQ(S(g.TotalKilos()), "2500");
    // The recalculation returns the VAT after the deduction, as valor reads it.
    EXPECT_EQ(S(g.RecalcularIVA(Formato2)), "215.63");
    EXPECT_TRUE(g.Status());
    EXPECT_EQ(ev.frete, 0);

    // 62.50 would not leave anything of 50.00: no deduction, VAT on the whole 50.00.
    clsGrupoIvas h;
    ev.liga(h);
    h.PvpTon = M("20");
    h.PvpFrete = M("5");
    h.Inicializar(false, true);
    EXPECT_FALSE(h.Acumular(23, M("50"), M("11.5"), Money(), false, false, M("2500")));
    EXPECT_EQ(ev.frete, 1);
    EXPECT_EQ(S(ev.taxaFrete), "23");
    EXPECT_FALSE(h.Status());
    EXPECT_EQ(S(h.Incidencia(1)), "50");
    EXPECT_EQ(S(h.valor(1)), "11.5");
    EXPECT_EQ(S(h.TotalD1()), "0");
    EXPECT_EQ(S(h.TotalD2()), "0");
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(S(h.RecalcularIVA(Formato2)), "11.5");
    QLocale::setDefault(antes);
    EXPECT_FALSE(h.Status());
    EXPECT_EQ(h.Mensagem(), QStringLiteral("Falha ao processar Incidência na Taxa de IVA 23.0%"));
    // The message stays until replaced, even through Inicializar.
    h.Inicializar(false, true);
    EXPECT_EQ(h.Mensagem(), QStringLiteral("Falha ao processar Incidência na Taxa de IVA 23.0%"));
}

TEST(GrupoIvas, FinancialDiscountFromTheHighestRateDown) {
    struct Caso {
        const char* valor;
        int tipo;
        bool aceite;
        const char* inc23;
        const char* iva23;
        const char* inc6;
        const char* iva6;
        const char* desconto;
        const char* descontoIva;
    } casos[] = {
        {"30", 0, true, "70", "16.1", "50", "3", "30", "6.9"},
        {"120", 0, true, "0", "0", "30", "1.8", "120", "24.2"},
        {"61.5", 1, true, "50", "11.5", "50", "3", "50", "11.5"},
        {"150.01", 0, false, "100", "23", "50", "3", "0", "0"},
        {"176.01", 1, false, "100", "23", "50", "3", "0", "0"},
    };
    for (const Caso& c : casos) {
        clsGrupoIvas g;
        Eventos ev;
        ev.liga(g);
        seisEVinteTres(g);
        // Any edit is cancelled first, whether the discount is taken or not.
        g.setValor_Editado(2, M("20"));
        EXPECT_EQ(g.CalcularDescFinanceiro(M(c.valor), c.tipo), c.aceite) << c.valor;
        EXPECT_EQ(ev.cancelada, 1);
        EXPECT_FALSE(g.IvaEditado());
        EXPECT_EQ(g.IvaAlterado(), c.aceite);
        EXPECT_EQ(ev.alteracao, c.aceite ? 1 : 0);
        EXPECT_EQ(S(g.Incidencia(2)), c.inc23) << c.valor;
        EXPECT_EQ(S(g.valor(2)), c.iva23) << c.valor;
        EXPECT_EQ(S(g.Incidencia(1)), c.inc6) << c.valor;
        EXPECT_EQ(S(g.valor(1)), c.iva6) << c.valor;
        EXPECT_EQ(S(g.DescontoFinanceiro()), c.desconto) << c.valor;
        EXPECT_EQ(S(g.DescontoFinanceiroIVA()), c.descontoIva) << c.valor;
    }
}

TEST(GrupoIvas, Edits) {
    clsGrupoIvas g;
    Eventos ev;
    ev.liga(g);
    seisEVinteTres(g);
    g.setValor_Editado(2, M("20"));
    EXPECT_EQ(S(g.Incidencia(2)), "100");
    EXPECT_EQ(S(g.valor(2)), "20");
    EXPECT_EQ(g.IvaFinalDoc(), 2);
    g.setIncidencia_Editada(1, M("40"));
    EXPECT_EQ(S(g.Incidencia(1)), "40");
    EXPECT_EQ(S(g.valor(1)), "0");
    EXPECT_EQ(S(g.Mercadoria()), "140");
    EXPECT_EQ(S(g.TotalIVA()), "20");
    EXPECT_EQ(ev.edicao, 2);
    // Editing the VAT after the taxable amount puts back the computed taxable amount.
    g.setIncidencia_Editada(2, M("90"));
    g.setValor_Editado(2, M("21"));
    EXPECT_EQ(S(g.Incidencia(2)), "100");
    // A free row is not edited and nothing is raised.
    g.setIncidencia_Editada(3, M("99"));
    g.setValor_Editado(0, M("99"));
    EXPECT_EQ(ev.edicao, 4);
    EXPECT_EQ(S(g.Incidencia(3)), "0");
    EXPECT_EQ(S(g.taxa(3)), "-1");
    g.AnularEdicao();
    EXPECT_EQ(ev.cancelada, 1);
    EXPECT_FALSE(g.IvaEditado());
    EXPECT_EQ(S(g.valor(2)), "23");
    EXPECT_EQ(S(g.Incidencia(1)), "50");
    // A recalculation cancels edits too.
    g.setValor_Editado(1, M("1"));
    EXPECT_EQ(S(g.RecalcularIVA(Formato2)), "26");
    EXPECT_EQ(g.IvaFinalDoc(), 0);
}

// Lines of amounts with every digit of the money type in use, and one whose double is not the
// amount, add up exactly: the taxable amount, the VAT, and a VAT-inclusive line at the end.
TEST(GrupoIvas, LargeAmountsAccumulateEveryDigit) {
    for (const char* valor : {"98765432109876.54", "900719925474.0993"}) {
        SCOPED_TRACE(valor);
        const Money v = M(valor);
        clsGrupoIvas g;
        EXPECT_TRUE(g.Acumular(23, v, M("0.0001"), M("0.0003"), false, false, Money()));
        EXPECT_TRUE(g.Acumular(23, M("0.0002"), v, Money(), false, false, Money()));
        EXPECT_EQ(S(g.ArrayIvas(1, 2)), S(v + M("0.0002")));
        EXPECT_EQ(S(g.ArrayIvas(1, 3)), S(v + M("0.0001")));

        // At a rate of 0 the VAT-inclusive gross is all taxable.
        clsGrupoIvas h;
        h.Inicializar(true, false);
        EXPECT_TRUE(h.Acumular(0, v, M("0.0001"), Money(), true, false, Money()));
        EXPECT_EQ(S(h.Incidencia(1)), S(v + M("0.0001")));
    }
}
