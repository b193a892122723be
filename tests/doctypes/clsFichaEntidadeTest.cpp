// The entity card: both names of each datum reach one value, the reset keeps exactly the five
// data it must keep, and a new card has no price column chosen.
#include "doctypes/clsFichaEntidade.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Money;

// Each row runs on its own card in both directions: written through the member and read through
// the accessor, then written through the setter and read through both. A datum whose two names
// held separate copies would fail one of these readings, and SCOPED_TRACE names the row.
TEST(clsFichaEntidade, EveryNamePairReadsAndWritesOneValue) {
    // One row pairs the writers and readers of a datum. They share QString signatures so that
    // texts and numbers fit one table; the integer rows convert with toInt, which is why the test
    // values are digits: "123" is stored as 123 and comes back as "123".
    struct Par {
        const char* nome;
        std::function<void(clsFichaEntidade&, const QString&)> escreveM, escreveAlias;
        std::function<QString(const clsFichaEntidade&)> leM, leAlias;
    };
    auto n = [](int v) { return QString::number(v); };
    const Par pares[] = {
        {"Codigo", [](auto& f, auto& v) { f.mCodEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeCodigo(v); },
         [](auto& f) { return f.mCodEntidade; }, [](auto& f) { return f.EntidadeCodigo(); }},
        {"ID", [](auto& f, auto& v) { f.mIdEntidade = v.toInt(); }, [](auto& f, auto& v) { f.setEntidadeID(v.toInt()); },
         [n](auto& f) { return n(f.mIdEntidade); }, [n](auto& f) { return n(f.EntidadeID()); }},
        {"Vendedor", [](auto& f, auto& v) { f.mIdVendedor = v.toInt(); }, [](auto& f, auto& v) { f.setVendedorID(v.toInt()); },
         [n](auto& f) { return n(f.mIdVendedor); }, [n](auto& f) { return n(f.VendedorID()); }},
        {"Nome", [](auto& f, auto& v) { f.mNomeEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeNome(v); },
         [](auto& f) { return f.mNomeEntidade; }, [](auto& f) { return f.EntidadeNome(); }},
        {"Morada", [](auto& f, auto& v) { f.mMoraEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeMorada(v); },
         [](auto& f) { return f.mMoraEntidade; }, [](auto& f) { return f.EntidadeMorada(); }},
        {"Localidade", [](auto& f, auto& v) { f.mLocaEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeLocalidade(v); },
         [](auto& f) { return f.mLocaEntidade; }, [](auto& f) { return f.EntidadeLocalidade(); }},
        {"CPostal", [](auto& f, auto& v) { f.mCPostalEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeCPostal(v); },
         [](auto& f) { return f.mCPostalEntidade; }, [](auto& f) { return f.EntidadeCPostal(); }},
        {"NCtr", [](auto& f, auto& v) { f.mNCtrEntidade = v; }, [](auto& f, auto& v) { f.setEntidadeNCtr(v); },
         [](auto& f) { return f.mNCtrEntidade; }, [](auto& f) { return f.EntidadeNCtr(); }},
        {"CCusto", [](auto& f, auto& v) { f.mCCusto = v.toInt(); }, [](auto& f, auto& v) { f.setCCustoID(v.toInt()); },
         [n](auto& f) { return n(f.mCCusto); }, [n](auto& f) { return n(f.CCustoID()); }},
    };
    for (const Par& p : pares) {
        SCOPED_TRACE(p.nome);
        // A new card for each row keeps a value written by an earlier row from satisfying this
        // one.
        clsFichaEntidade f;
        p.escreveM(f, QStringLiteral("123"));
        EXPECT_EQ(p.leAlias(f), QStringLiteral("123"));
        // The second value differs from the first, so a setter that wrote nothing would leave
        // "123" and be seen.
        p.escreveAlias(f, QStringLiteral("456"));
        EXPECT_EQ(p.leM(f), QStringLiteral("456"));
        EXPECT_EQ(p.leAlias(f), QStringLiteral("456"));
    }
}

// The defaults are checked first because the reset must bring the same ones back: -1 for
// TipoPreco, otherwise zero, false or empty text.
TEST(clsFichaEntidade, NewCardAndResetKeepExactlyFiveData) {
    clsFichaEntidade f;
    EXPECT_EQ(f.TipoPreco, -1);
    EXPECT_EQ(f.EntidadeID(), 0);
    EXPECT_EQ(f.DescontoBaseCliente, Money());
    EXPECT_FALSE(f.UsaDescontosClasse);
    EXPECT_EQ(f.EntidadeCodigo(), QString());

    // Each datum gets a value other than its default, so that one wrongly cleared and one wrongly
    // kept both show after the reset. A field added to the card needs a value here and a line in
    // one of the two groups below.
    f.setEntidadeCodigo("C1");
    f.setEntidadeID(9);
    f.setVendedorID(4);
    f.setEntidadeNome("Nome");
    f.setEntidadeMorada("Rua");
    f.setEntidadeLocalidade("Braga");
    f.setEntidadeCPostal("4700");
    f.setEntidadeNCtr("501234567");
    f.setCCustoID(3);
    f.mEmailEntidade = "a@b.pt";
    f.Agravamento = true;
    f.TipoClienteID = 2;
    f.UsaDescontosClasse = true;
    f.ClasseDescontoClasse = 5;
    f.DescontoBaseClasse = Money::fromInt(10);
    f.ClasseDescontoCliente = 6;
    f.DescontoBaseCliente = Money::fromInt(12);
    f.TipoPreco = 2;
    f.IdCondPagamento = 8;
    f.ControlaCredito = 1;

    f.IniciarClass();
    // Kept.
    EXPECT_EQ(f.EntidadeID(), 9);
    EXPECT_EQ(f.VendedorID(), 4);
    EXPECT_EQ(f.EntidadeLocalidade(), QStringLiteral("Braga"));
    EXPECT_EQ(f.mEmailEntidade, QStringLiteral("a@b.pt"));
    EXPECT_EQ(f.ControlaCredito, 1);
    // Reset.
    EXPECT_EQ(f.EntidadeCodigo(), QString());
    // QString() also compares equal to an empty string that is not null, so these checks accept
    // either.
    EXPECT_EQ(f.EntidadeNome(), QString());
    EXPECT_EQ(f.EntidadeMorada(), QString());
    EXPECT_EQ(f.EntidadeCPostal(), QString());
    EXPECT_EQ(f.EntidadeNCtr(), QString());
    EXPECT_EQ(f.CCustoID(), 0);
    EXPECT_FALSE(f.Agravamento);
    EXPECT_EQ(f.TipoClienteID, 0);
    EXPECT_FALSE(f.UsaDescontosClasse);
    EXPECT_EQ(f.ClasseDescontoClasse, 0);
    EXPECT_EQ(f.DescontoBaseClasse, Money());
    EXPECT_EQ(f.ClasseDescontoCliente, 0);
    EXPECT_EQ(f.DescontoBaseCliente, Money());
    // The integers above go back to 0, but this one must return to -1, so a plain zero fill would
    // fail here.
    EXPECT_EQ(f.TipoPreco, -1);
    EXPECT_EQ(f.IdCondPagamento, 0);
}
