// A document type's checks on the company server: closed periods by area, the order of the
// number series, the entity filter (run safely), the value limits and the print control.
#include "common/Documentos.h"
#include "common/EntidadesImpressao.h"
#include "common/EntidadesTeste.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Periodos.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

// Both a filter refused on its text and one the server cannot run report this same message, so the
// entity test below counts occurrences to tell that each failure was reported once.
const QString kErroFiltro = QStringLiteral("ERRO NO SQL DE FILTRO DA ENTIDADE");

// Needs no database, because the verdict comes from the text alone. That is why it is a plain TEST
// and not part of the fixture below.
TEST(FiltroEntidade, OnlyOneSelfContainedConditionIsAccepted) {
    struct Caso {
        const char* filtro;
        bool aceite;
    };
    // Equal numbers of parentheses are not enough: "1 = 1) OR (1 = 1" has one of each but closes
    // before it opens, so the depth drops below zero. In the last row, a reader that knew only
    // single quotes would take everything between the two quotes as text, while PostgreSQL ends
    // the $$ text before the semicolon. The same characters inside an ordinary quoted value are
    // accepted, as the third row shows.
    const Caso casos[] = {
        {"CodEntidade = 'A' OR CodEntidade = 'B'", true},
        {"(ActivaEntidade = 1) AND NomeEntidade LIKE 'A%'", true},
        {"NomeEntidade = 'a;b -- /* $'", true},         // markers inside quoted text
        {"NomeEntidade = 'O''Neil; x'", true},          // a doubled quote stays inside the text
        {"\"NomeEntidade\" = 'x'", true},
        {"1 = 1; DELETE FROM Cliente", false},
        {"1 = 1 -- AND x", false},
        {"1 = 1 /* x */", false},
        {"NomeEntidade = 'a' OR 1 = 1)", false},        // would leave the parentheses
        {"1 = 1) OR (1 = 1", false},
        {"(1 = 1", false},
        {"NomeEntidade = 'aberta", false},
        {"NomeEntidade = E'\\''; DELETE FROM Cliente; SELECT ''", false},
        {"NomeEntidade = $$'$$; DELETE FROM Cliente; SELECT '", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(doctypes::FiltroEntidadeSeguro(QString::fromUtf8(c.filtro)), c.aceite) << c.filtro;
}

// Types are written as rows and read back through CarregaDocumento, so these tests cover the path
// from column to property as well as the check itself.
class ValidacoesTipo : public PgTest {
protected:
    Repor<QString> utilizador_{UserFact().CODIGO, QStringLiteral("ANA")};
    Repor<bool> armazens_{Config().TemArmazens, false};

    // Writes a new type with these columns (the plain type otherwise) and loads it into t.
    void carrega(Cls2004Numeracao& t, const std::vector<std::pair<const char*, QVariant>>& colunas,
                 std::initializer_list<int> opcoes = {}) {
        // Numbers run from 1 within a test and also form the type's name, T1, T2 and so on, so
        // several types can be loaded side by side without clashing.
        const int id = ++ultimo_;
        LinhaTipoDocumento l(id, QStringLiteral("T%1").arg(id));
        for (const auto& [c, v] : colunas) l.com(QString::fromLatin1(c), v);
        // An empty list leaves the option column as the row builder made it, which differs from
        // passing options that are all off.
        if (opcoes.size() > 0) l.opcoes(opcoes);
        l.grava(cn);
        // The type holds only a pointer to the connection. It must be set before loading, and the
        // later checks that query the database go through it too.
        t.adoNum = &cn;
        // ASSERT_TRUE requires a function that returns void, and on failure it leaves only this
        // helper: the calling test carries on with its next line.
        ASSERT_TRUE(t.CarregaDocumento(id)) << t.DescErro().toStdString();
    }

    int ultimo_ = 0;
};
VELMORA_PG_TEST(ValidacoesTipo);

TEST_P(ValidacoesTipo, ADateInAPeriodThatClosesTheTypesAreaIsRefused) {
    gravaPeriodo(cn, {.inicio = QDate(2024, 1, 1), .fim = QDate(2024, 1, 31), .activo = 0});
    gravaPeriodo(cn, {.inicio = QDate(2024, 2, 1), .fim = QDate(2024, 2, 29), .aberto = 0});
    gravaPeriodo(cn, {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31), .naoStocks = 1});
    gravaPeriodo(cn, {.inicio = QDate(2024, 4, 1), .fim = QDate(2024, 4, 30), .naoTesouraria = 1});
    // May sets two flags together, so its rows show areas 1 and 3 refused and area 4 admitted,
    // without telling which flag serves which area.
    gravaPeriodo(cn, {.inicio = QDate(2024, 5, 1), .fim = QDate(2024, 5, 31), .naoFacturar = 1, .naoCCorrente = 1});
    struct Caso {
        short area;
        QDate data;
        bool valida;
    };
    const Caso casos[] = {
        {1, QDate(2024, 1, 1), false},   // inactive: both bounds included
        {1, QDate(2024, 1, 31), false},
        {2, QDate(2024, 2, 15), false},  // closed: every area
        {1, QDate(2023, 12, 31), true},  // in no period
        {1, QDate(2024, 6, 1), true},
        {2, QDate(2024, 3, 10), false},  // open, stocks closed
        {1, QDate(2024, 3, 10), true},
        {3, QDate(2024, 3, 10), true},
        {4, QDate(2024, 4, 10), false},  // any other area is treasury
        {9, QDate(2024, 4, 10), false},
        {3, QDate(2024, 4, 10), true},
        {1, QDate(2024, 5, 10), false},
        {3, QDate(2024, 5, 10), false},
        {4, QDate(2024, 5, 10), true},
        {0, QDate(2024, 1, 15), true},   // no control
    };
    for (const Caso& c : casos) {
        Cls2004Numeracao t;
        t.adoNum = &cn;
        // No type is loaded here: the area and the connection are all this check is given, so no
        // column can influence the result.
        t.ControloData = c.area;
        EXPECT_EQ(t.ValidarDataDocumento(c.data), c.valida) << c.area << " " << c.data.toString().toStdString();
        // An accepted date still leaves a non-empty error text, so callers must go by the returned
        // value and not by whether DescErro is blank.
        EXPECT_EQ(t.DescErro(), c.valida ? QStringLiteral("Número não gerado")
                                         : QStringLiteral("Data pertence a um período encerrado ou inactivo.!"));
    }
}

TEST_P(ValidacoesTipo, ANumberOutOfOrderWithItsDateIsRefused) {
    Cls2004Numeracao doc, cc;
    carrega(doc, {{"CtrNumeracaoDoc", 1}});
    // With TipoDoc 1 the numbers are looked up among the current account entries. Each type's
    // numbers are written in one place only, so a check that searched the wrong one would find
    // nothing and accept the three refused rows.
    carrega(cc, {{"CtrNumeracaoDoc", 1}, {"TipoDoc", 1}});
    for (const auto& [numero, data] : {std::pair{5, QDate(2024, 3, 10)}, std::pair{10, QDate(2024, 3, 20)}}) {
        DocumentoTeste d;
        d.IdTipoDoc = doc.IdTipoDoc;
        d.NumDocumento = numero;
        d.Data = data;
        gravaDocumento(cn, d);
        criaLancamentoCC(cn, {.datEmi = data, .idTipoDoc = cc.IdTipoDoc, .numDoc = numero});
    }
    // Another type's document never conflicts.
    DocumentoTeste outro;
    // Type 99 stays clear of the ids 1 and 2 given by carrega. Were it counted, number 1 dated 31
    // December would be a lower number with a later date and would make the accepted rows fail.
    outro.IdTipoDoc = 99;
    outro.NumDocumento = 1;
    outro.Data = QDate(2024, 12, 31);
    gravaDocumento(cn, outro);

    struct Caso {
        int numero;
        QDate data;
        bool valida;
    };
    // A conflict is a lower number with a later date or a higher number with an earlier one, both
    // compared strictly. Number 7 on 15 March fits between 5 (10 March) and 10 (20 March); on 25
    // March it comes after number 10's date and is refused.
    const Caso casos[] = {
        {5, QDate(2024, 3, 10), true},    // the document itself
        {5, QDate(2024, 3, 15), true},    // the same number never conflicts
        {7, QDate(2024, 3, 15), true},
        {12, QDate(2024, 3, 20), true},   // same date, higher number
        {8, QDate(2024, 3, 20), true},    // same date, lower number
        {7, QDate(2024, 3, 25), false},   // 10 has an earlier date
        {3, QDate(2024, 3, 12), false},   // 5 has an earlier date
        {11, QDate(2024, 3, 5), false},   // 5 and 10 have later dates
    };
    for (Cls2004Numeracao* t : {&doc, &cc}) {
        for (const Caso& c : casos) {
            EXPECT_EQ(t->ValidarNumeracao(c.numero, c.data), c.valida)
                << t->TipoDocumento << " " << c.numero << " " << c.data.toString().toStdString();
            if (!c.valida) EXPECT_EQ(t->DescErro(), QStringLiteral("Sequência de numeração/Data de emissão é inválida."));
        }
    }
    // Without the sequence control only the date counts.
    doc.NumeracaoSeq = false;
    // The same number and date were refused in the table above, so only the switch explains the
    // change.
    EXPECT_TRUE(doc.ValidarNumeracao(7, QDate(2024, 3, 25)));
    // Written only now because every date in the table above falls in March. Number 7 on 15 March
    // is in sequence, so the refusal that follows can come only from the period.
    gravaPeriodo(cn, {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31), .aberto = 0});
    doc.ControloData = 1;
    EXPECT_FALSE(doc.ValidarNumeracao(7, QDate(2024, 3, 15)));
    EXPECT_EQ(doc.DescErro(), QStringLiteral("Data pertence a um período encerrado ou inactivo.!"));
}

TEST_P(ValidacoesTipo, TheEntityFilterIsOneConditionOfAReadOnlyCount) {
    RecordingPresenter presenter;
    const int a = criaEntidade(cn, QStringLiteral("Cliente"));
    const int b = criaEntidade(cn, QStringLiteral("Cliente"));
    const int c = criaEntidade(cn, QStringLiteral("Cliente"));
    const int e = criaEntidade(cn, QStringLiteral("Entidade"));
    const int e2 = criaEntidade(cn, QStringLiteral("Entidade"));
    Cls2004Numeracao t;
    carrega(t, {{"DestTipoDoc", 1}, {"TodasEntUsamDoc", 0}});
    const auto clientes = [&] { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Cliente")).toInt(); };

    // An OR filter admits only the entities it names.
    t.FiltroEntSQL = QStringLiteral("CodEntidade = 'T%1' OR CodEntidade = 'T%2'").arg(a).arg(b);
    EXPECT_TRUE(t.EntidadeValida(a));
    EXPECT_TRUE(t.EntidadeValida(b));
    // AND binds tighter than OR, so the filter has to be parenthesised before the entity's own
    // condition is joined to it. Otherwise the first term would match entity a whichever entity
    // was asked about, and c would pass.
    EXPECT_FALSE(t.EntidadeValida(c));
    t.TodasEntidades = true;
    EXPECT_TRUE(t.EntidadeValida(c));
    t.TodasEntidades = false;
    // A filter of blanks counts as no filter, so c is admitted even though TodasEntidades is off
    // again.
    t.FiltroEntSQL = QStringLiteral("   ");
    EXPECT_TRUE(t.EntidadeValida(c));
    EXPECT_EQ(presenter.count(QStringLiteral("erro")), 0);

    // A second statement is refused before anything runs.
    t.FiltroEntSQL = QStringLiteral("1 = 1; DELETE FROM Cliente");
    // Entity a satisfies "1 = 1", so false can come only from the refusal, and the count of three
    // shows that no row was deleted.
    EXPECT_FALSE(t.EntidadeValida(a));
    EXPECT_EQ(clientes(), 3);
    // A filter the server cannot read fails the same way.
    t.FiltroEntSQL = QStringLiteral("ColunaQueNaoExiste = 1");
    // This text is a well-formed single condition and passes the text check; the failure comes
    // from the server and is turned into false plus a message instead of an exception.
    EXPECT_FALSE(t.EntidadeValida(a));
    EXPECT_EQ(presenter.texts(QStringLiteral("erro")), QStringList({kErroFiltro, kErroFiltro}));

    // Kind 0 reads Entidade.
    Cls2004Numeracao interno;
    carrega(interno, {{"DestTipoDoc", 0}, {"TodasEntUsamDoc", 0}});
    interno.FiltroEntSQL = QStringLiteral("CodEntidade = 'T%1'").arg(e);
    EXPECT_TRUE(interno.EntidadeValida(e));
    EXPECT_FALSE(interno.EntidadeValida(e2));
}

TEST_P(ValidacoesTipo, TheValueLimitsIncludeBothEnds) {
    Cls2004Numeracao t, semMaximo, semLimites;
    // Option 31 switches the limits on. A maximum of 0 means no upper limit while the minimum
    // still applies, so semMaximo takes 1000000 but refuses 9. Without the option, semLimites
    // ignores both figures and accepts 1 and 101.
    carrega(t, {{"VMinTipoDoc", 10}, {"VMaxTipoDoc", 100}}, {31});
    carrega(semMaximo, {{"VMinTipoDoc", 10}, {"VMaxTipoDoc", 0}}, {31});
    carrega(semLimites, {{"VMinTipoDoc", 10}, {"VMaxTipoDoc", 100}});
    struct Caso {
        Cls2004Numeracao* tipo;
        const char* valor;
        bool valido;
    };
    const Caso casos[] = {
        {&t, "9.9999", false}, {&t, "10", true},           {&t, "100", true},          {&t, "100.0001", false},
        {&semMaximo, "1000000", true}, {&semMaximo, "9", false}, {&semLimites, "1", true}, {&semLimites, "101", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.tipo->ValorValido(Money::parse(QString::fromLatin1(c.valor))), c.valido) << c.valor;
}

TEST_P(ValidacoesTipo, PrintingFollowsTheEntitysEntries) {
    RecordingPresenter presenter;
    struct Caso {
        short modo;
        std::vector<short> entradas;  // StatusImp of the entity's rows for the type
        bool pode;
    };
    // Mode 0 ignores the entries. Mode 1 prints only for an entity listed exactly once with status
    // 1, so a missing or doubled entry refuses. Mode 2 prints unless an entry forbids it, so no
    // entry is enough.
    const Caso casos[] = {
        {0, {0}, true},     {1, {1}, true}, {1, {1, 1}, false},  // listed twice
        {1, {}, false},     {1, {0}, false}, {2, {}, true},       {2, {0}, false}, {2, {1}, true},
    };
    int entidade = 0;
    for (const Caso& c : casos) {
        Cls2004Numeracao t;
        carrega(t, {{"DImpTipoDoc", c.modo}});
        ++entidade;
        for (short s : c.entradas) gravaEntidadeImp(cn, t.IdTipoDoc, entidade, s);
        // If the entity were left out of the query, this row would admit the empty mode 1 case and
        // make the single-entry case look doubled.
        gravaEntidadeImp(cn, t.IdTipoDoc, entidade + 1000, 1);  // another entity's entry
        EXPECT_EQ(t.PodeImprimir(entidade), c.pode) << c.modo << " " << c.entradas.size();
    }
    EXPECT_EQ(presenter.count(QStringLiteral("erro")), 0);

    // A failing control does not stop printing.
    Cls2004Numeracao t;
    carrega(t, {{"DImpTipoDoc", 1}});
    // Dropped last, since every later control would fail. An entity without an entry is refused in
    // mode 1, so the true below comes from the failure path.
    cn.execute(QStringLiteral("DROP TABLE EntidadeImp"));
    EXPECT_TRUE(t.PodeImprimir(1));
    EXPECT_EQ(presenter.texts(QStringLiteral("erro")), QStringList({QStringLiteral("CONTROLO DE IMPRESSÃO EM TIPO DE DOCUMENTO")}));
}

}  // namespace
