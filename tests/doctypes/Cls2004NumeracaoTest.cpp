// The document type record without a database: its state at creation, the properties worked
// out when read, and the rules its load applies as values arrive.
#include "common/FalhaEsperada.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::expectSubscript;

// The loader is bound to the record by its constructor, and building it must leave the record as
// created. Digitos is read through the loader, the other values through the record. Error -1 goes
// with its description, so a record that was never loaded already reads as failed, while the
// generated number is 0.
TEST(Cls2004Numeracao, StateAtCreation) {
    Cls2004Numeracao t;
    Cls2004NumeracaoCarga c(t);
    EXPECT_EQ(t.Erro(), -1);
    EXPECT_EQ(t.DescErro(), QStringLiteral("Número não gerado"));
    EXPECT_EQ(t.CODIGO(), QStringLiteral("[n/a]"));
    EXPECT_EQ(t.IdTipoDoc, 0);
    EXPECT_EQ(t.NumeroGerado(), 0);
    EXPECT_EQ(c.Digitos(), 8);
    EXPECT_EQ(t.adoNum, nullptr);
    // Everything else 0, False or empty; the options included, before any option text is read.
    EXPECT_EQ(t.Designacao(), QString());
    EXPECT_EQ(t.OperacaoStock(), 0);
    EXPECT_EQ(t.NumVias(), 0);
    EXPECT_EQ(t.NumViasCC, 0);
    EXPECT_EQ(t.MaximoValorDoc(), Money());
    EXPECT_EQ(t.TaxasForca(), 0);
    EXPECT_EQ(t.VerVendedor(), 0);
    // The flags are joined with ||, so a failure here says that one of them is set at creation but
    // not which; split the expression to find it.
    EXPECT_FALSE(t.PodeMudarData || t.PodeMudarArmazem || t.GravarAberto() || t.DeveAnexar() || t.IgnoraComposto());
    EXPECT_FALSE(t.ProcessaStock() || t.Trancado() || t.StockDevLotes() || t.ProcessaLotesIsolados() ||
                 t.CalculoEspecial() || t.FiltraProdutos() || t.UsaRegra() || t.PagAutorizado());
    // The products text is two spaces, not empty, because the stored filter is wrapped in one
    // space on each side even when there is none. Code that wants to know whether a filter exists
    // has to ask FiltraProdutos, which is false here.
    EXPECT_EQ(t.SQLProdutos(), QStringLiteral("  "));
    EXPECT_EQ(t.ModeloMail(), QString());
    for (short i = 0; i <= 5; ++i) EXPECT_EQ(t.TextoDefault(i), QString()) << i;
}

TEST(Cls2004Numeracao, ProcessaStock) {
    // A supplier type with a requisition or service kind runs the stock posting without moving stock.
    struct Caso {
        bool movStock;
        short tipoEntidade, requisicao;
        // MovStock alone is enough, as in {true, 1, 0}. Without it both other conditions must
        // hold: entity type 2 with kind 1 or 3 gives true, type 2 with kind 0 gives false, and
        // type 1 with kind 1 gives false.
        bool esperado;
    } casos[] = {
        {false, 2, 1, true}, {false, 2, 3, true}, {false, 2, 0, false},
        {false, 1, 1, false}, {false, 0, 2, false}, {true, 1, 0, true},
    };
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        // The temporary loader is gone at the end of this statement, yet v is used below. That
        // requires Valores() to refer to values held by the record t, not by the loader.
        auto& v = Cls2004NumeracaoCarga(t).Valores();
        v.MovStock = k.movStock;
        v.TipoEntidade = k.tipoEntidade;
        v.Requisicao = k.requisicao;
        EXPECT_EQ(t.ProcessaStock(), k.esperado) << k.movStock << " " << k.tipoEntidade << " " << k.requisicao;
    }
}

TEST(Cls2004Numeracao, TrancadoBySummaryTypeOrBlockOption) {
    // The summary flag arrives before the options, which cannot undo it.
    struct Caso {
        bool resumoCC;
        QChar posicao22;
        bool esperado;
    } casos[] = {{true, u'0', true}, {true, u' ', true}, {false, u'1', true}, {false, u'0', false}};
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        Cls2004NumeracaoCarga c(t);
        // Set before the option text is decoded, to keep the order of a load. With the flag true,
        // neither '0' nor a blank in the option may bring Trancado back to false, so decoding may
        // add the lock but not clear it.
        c.Valores().ResumoCC = k.resumoCC;
        QString extra3(50, u'0');
        // Option positions count from 1 and string indexes from 0, so position 22 is index 21. The
        // other 49 characters stay '0', which leaves this option as the one difference between
        // cases.
        extra3[21] = k.posicao22;
        c.DescodificaExtra3Doc(extra3);
        EXPECT_EQ(t.Trancado(), k.esperado) << k.resumoCC << " " << QString(k.posicao22).toStdString();
    }
}

TEST(Cls2004Numeracao, StockAndBatchFlags) {
    struct Caso {
        bool movStock;
        short operacao;
        // Stock movement is required but not sufficient: with it, operations 0 and 10 give true
        // while 12 and -1 give false. Operation 0 without movement gives false.
        bool devLotes;
    } casos[] = {{true, 0, true}, {true, 10, true}, {true, 12, false}, {true, -1, false}, {false, 0, false}};
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        auto& v = Cls2004NumeracaoCarga(t).Valores();
        v.MovStock = k.movStock;
        v.OperacaoStock = k.operacao;
        EXPECT_EQ(t.StockDevLotes(), k.devLotes) << k.movStock << " " << k.operacao;
    }
    // One mode number answers two questions. Mode 3 is isolated without being a return, 5 and 8
    // are both, and 0 and -1 are neither, so a test for non-zero would be wrong for negative
    // modes.
    struct Lotes {
        short modo;
        bool isolados, devolucao;
    } lotes[] = {{0, false, false}, {3, true, false}, {5, true, true}, {8, true, true}, {-1, false, false}};
    for (const auto& k : lotes) {
        Cls2004Numeracao t;
        Cls2004NumeracaoCarga(t).Valores().LotesIsolados = k.modo;
        EXPECT_EQ(t.ProcessaLotesIsolados(), k.isolados) << k.modo;
        EXPECT_EQ(t.DevolucaoLotes(), k.devolucao) << k.modo;
    }
}

TEST(Cls2004Numeracao, RulesFormulaAndProductsFilter) {
    for (int regra : {-1, 0, 1, 40}) {
        Cls2004Numeracao t;
        auto& v = Cls2004NumeracaoCarga(t).Valores();
        v.Regra = regra;
        // The opposite sign keeps the two rules apart: with regra 40 the document rule is used and
        // the entity rule, -40, is not; with -1 it is the other way round. At 0 neither is used.
        v.RegraEntidade = -regra;
        EXPECT_EQ(t.UsaRegra(), regra > 0) << regra;
        EXPECT_EQ(t.UsaRegraEntidade(), -regra > 0) << regra;
    }
    struct Formula {
        bool ligado;
        QString formula;
        bool esperado;
    } formulas[] = {{true, "X*Y", true}, {true, "   ", false}, {true, "", false}, {false, "X*Y", false}};
    for (const auto& k : formulas) {
        Cls2004Numeracao t;
        Cls2004NumeracaoCarga c(t);
        c.setCalculoEspecial(k.ligado);
        // The formula arrives after the switch was set, so the result has to be worked out when
        // read. It needs both the switch on and a formula with something besides spaces.
        c.Valores().Formula = k.formula;
        EXPECT_EQ(t.CalculoEspecial(), k.esperado) << k.ligado << " " << k.formula.toStdString();
    }
    struct Filtro {
        QString filtro, sql;
        bool filtra;
    } filtros[] = {
        {"Familia = 'A'", " Familia = 'A' ", true},
        {"  Familia = 'A'  ", " Familia = 'A' ", true},
        {"   ", "  ", false},
    };
    for (const auto& k : filtros) {
        Cls2004Numeracao t;
        // The filter is trimmed and then given one space on each side, so it can be joined to
        // other SQL text without running into the next word. Three spaces trim to nothing and read
        // as the same two spaces as a new record.
        Cls2004NumeracaoCarga(t).setFiltroProdutos(k.filtro);
        EXPECT_EQ(t.SQLProdutos(), k.sql) << k.filtro.toStdString();
        EXPECT_EQ(t.FiltraProdutos(), k.filtra) << k.filtro.toStdString();
    }
}

TEST(Cls2004Numeracao, PrintCaptionsReadTheirDefaultsWhileBlank) {
    Cls2004Numeracao t;
    // A null string and one of spaces both count as blank. The default caption is supplied in
    // place of either, so a caption can't be blanked out by storing spaces.
    for (const QString& vazio : {QString(), QString("   ")}) {
        t.setTextoImp1(vazio);
        t.setTextoImp2(vazio);
        EXPECT_EQ(t.TextoImp1(), QStringLiteral("2ºModelo"));
        EXPECT_EQ(t.TextoImp2(), QStringLiteral("Listagem"));
    }
    t.setTextoImp1(QStringLiteral("Duplicado"));
    // Spaces matter just for deciding whether a caption is blank; the leading space of a real
    // caption must survive unchanged.
    t.setTextoImp2(QStringLiteral(" Resumo"));
    EXPECT_EQ(t.TextoImp1(), QStringLiteral("Duplicado"));
    EXPECT_EQ(t.TextoImp2(), QStringLiteral(" Resumo"));
}

TEST(Cls2004Numeracao, TextoDefaultHoldsSixTextsAndRefusesOtherIndexes) {
    Cls2004Numeracao t;
    for (short i = 0; i <= 5; ++i) t.setTextoDefault(i, QStringLiteral("texto %1").arg(i));
    for (short i = 0; i <= 5; ++i) EXPECT_EQ(t.TextoDefault(i), QStringLiteral("texto %1").arg(i));
    // The values sit just below and just above the valid range 0 to 5, and at the largest short.
    // Reading and writing are checked separately, since each needs its own bounds check.
    for (short i : {-1, 6, 32767}) {
        expectSubscript([&] { t.TextoDefault(i); });
        expectSubscript([&] { t.setTextoDefault(i, "x"); });
    }
    // The last slot is read again after the refused writes: had index 6 or 32767 been clamped to
    // 5, it would now hold "x".
    EXPECT_EQ(t.TextoDefault(5), QStringLiteral("texto 5"));
}

TEST(Cls2004Numeracao, CopiesAndLinesOfZeroReadOne) {
    struct Caso {
        short vias, linhas, viasLidas, linhasLidas;
    } casos[] = {{0, 0, 1, 1}, {3, 0, 3, 1}, {0, 40, 1, 40}, {2, 25, 2, 25}};
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        Cls2004NumeracaoCarga c(t);
        // A new record reports 0 copies, and after this call with 0 it reports 1, so the minimum
        // comes in with the loaded value rather than with every read. Copies and lines are
        // corrected independently: {3, 0} reads as 3 and 1.
        c.setImpressao("FT", k.vias, k.linhas);
        c.setImpressaoCC("CC", k.vias, k.linhas);
        c.setMail("ML", k.vias, k.linhas);
        EXPECT_EQ(t.NumVias(), k.viasLidas);
        EXPECT_EQ(t.NumLinhas(), k.linhasLidas);
        // The current account counts are plain fields with no getter to adjust them, so the 1 must
        // already have been stored by setImpressaoCC.
        EXPECT_EQ(t.NumViasCC, k.viasLidas);
        EXPECT_EQ(t.NumLinhasCC, k.linhasLidas);
        EXPECT_EQ(t.NumViasMail(), k.viasLidas);
        EXPECT_EQ(t.NumLinhasMail(), k.linhasLidas);
    }
}

TEST(Cls2004Numeracao, ModeloMailFallsBackByDocumentKind) {
    struct Caso {
        short tipoDocumento;
        QString mail, esperado;
    } casos[] = {
        {0, "", "MODFT"}, {0, "   ", "MODFT"}, {1, "", "MODCC"}, {3, "  ", "MODCC"}, {1, "MODML", "MODML"},
    };
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        // The kind picks the fallback when the mail model is empty or only spaces: kind 0 takes
        // the print model, 1 and 3 the current account model. A mail model that is filled in wins,
        // as MODML does for kind 1.
        t.TipoDocumento = k.tipoDocumento;
        Cls2004NumeracaoCarga c(t);
        c.setImpressao("MODFT", 1, 1);
        c.setImpressaoCC("MODCC", 1, 1);
        c.setMail(k.mail, 1, 1);
        EXPECT_EQ(t.ModeloMail(), k.esperado) << k.tipoDocumento << " \"" << k.mail.toStdString() << "\"";
    }
}

TEST(Cls2004Numeracao, TipoPrecoSkipsTwoSlotsAboveFour) {
    struct Caso {
        short guardado, esperado;
    } casos[] = {{0, 0}, {4, 4}, {5, 7}, {6, 8}};
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        // Stored values 0 and 4 read back unchanged, while 5 and 6 have 2 added and read 7 and 8.
        // The stored number and the property must therefore not be compared directly or written
        // back one for the other.
        Cls2004NumeracaoCarga(t).setTipoPreco(k.guardado);
        EXPECT_EQ(t.TipoPreco(), k.esperado) << k.guardado;
    }
}
