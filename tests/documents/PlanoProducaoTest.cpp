// The production plan of orders on PostgreSQL: the annulment's check, the plan written before
// an order's lines are replaced, and the relink of its production orders when it is posted again.
#include "common/Documentos.h"
#include "common/LinhasTipoDocumento.h"
#include "common/PlanoProducao.h"
#include "common/TestDb.h"
#include "doctypes/Cls2004Numeracao.h"
#include "documents/clsDocumento.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// The document with its plan operations opened to the tests.
class DocumentoPlano : public clsDocumento {
public:
    using clsDocumento::ReconstruirPlanoEncomenda;
    using clsDocumento::VerificarPlanoProducao;
};

// Type 20 is stored with option 43 and type 21 without it; this is what makes the annulment check
// look at production for the one and skip it for the other.
constexpr int TipoEncomenda = 20;
constexpr int TipoSemPlano = 21;

// The observation text is the only field the tests choose, because the relink finds an order's new
// line by it.
LinhaTeste comObs(const char* obs) {
    LinhaTeste l;
    l.Obs = QString::fromUtf8(obs);
    return l;
}

class PlanoProducao : public PgTest {
protected:
    void SetUp() override {
        // The base comes first, since the types below are written through cn; TearDown runs the
        // other way round and leaves the base for last.
        PgTest::SetUp();
        // This code lives outside the fixture, so TearDown clears it for the tests that follow.
        // The rebuild stamps it on each plan row as controloUser.
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        d.AdoDoc = &cn;
        LinhaTipoDocumento(TipoEncomenda, QStringLiteral("ENC")).opcoes({43}).grava(cn);
        LinhaTipoDocumento(TipoSemPlano, QStringLiteral("ORC")).grava(cn);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        PgTest::TearDown();
    }

    // An order of the planning type with one line per observation text.
    int encomenda(std::initializer_list<const char*> obs, int numero = 1) {
        DocumentoTeste doc;
        doc.IdTipoDoc = TipoEncomenda;
        doc.NumDocumento = numero;
        for (const char* o : obs) doc.linhas.push_back(comObs(o));
        return gravaDocumento(cn, doc);
    }
    // The order's lines replaced by new ones with these observation texts.
    void substitui(int id, std::initializer_list<const char*> obs) {
        DocumentoTeste doc;
        for (const char* o : obs) doc.linhas.push_back(comObs(o));
        substituiLinhas(cn, id, doc);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void carrega(Cls2004Numeracao& t, int id) {
        t.adoNum = &cn;
        ASSERT_TRUE(t.CarregaDocumento(id)) << qPrintable(t.DescErro());
    }
    // Asks the database for the date, so the expected value follows its session's clock and time
    // zone and has the text form the plan rows are compared in.
    QString hojeNoServidor() { return cn.scalar(QStringLiteral("SELECT to_char(CURRENT_DATE, 'YYYY-MM-DD')")).toString(); }

    DocumentoPlano d;
};
VELMORA_PG_TEST(PlanoProducao);

// Without IgnoraPlano, a production order of the counted destination is enough to refuse. With it,
// the check writes the plan and answers true, unless an order was already sent. Each row of the
// table fixes the answer, the text and the number of plan rows left behind.
TEST_P(PlanoProducao, TheAnnulmentCheckRefusesAPlannedOrderUnlessItsPlanIsWrittenAgain) {
    enum class Ordens { Nenhuma, PorEnviar, Enviada, DeOutroDestino };
    struct Caso {
        const char* nome;
        int tipo;
        bool ignora;
        Ordens ordens;
        bool esperado;
        const char* mensagem;  // nullptr: DescErro untouched
        // Counted after the call. The refusal for a sent order expects 0, so it must come before
        // anything is written to the plan.
        size_t linhasPlano;
    } casos[] = {
        {"type without planning, whatever production holds", TipoSemPlano, false, Ordens::Enviada, true, nullptr, 0},
        {"planned order without production orders", TipoEncomenda, false, Ordens::Nenhuma, true, nullptr, 0},
        {"production orders of another destination do not count", TipoEncomenda, false, Ordens::DeOutroDestino, true,
         nullptr, 0},
        {"planned order with production orders", TipoEncomenda, false, Ordens::PorEnviar, false,
         "Encomenda já tem planeamento na produção.", 0},
        {"with IgnoraPlano the plan is written", TipoEncomenda, true, Ordens::PorEnviar, true, nullptr, 1},
        {"with IgnoraPlano an order already sent refuses", TipoEncomenda, true, Ordens::Enviada, false,
         "Encomenda tem ordens já enviadas para a produção.", 0},
    };
    // The documents of earlier cases stay in the database, so each case takes the next number: 1,
    // 2, 3 and so on.
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = encomenda({"A"}, ++numero);
        const int linha = linhasDoDocumento(cn, id).at(0);
        if (c.ordens == Ordens::PorEnviar) gravaOrdemProducao(cn, id, linha);
        if (c.ordens == Ordens::Enviada) gravaOrdemProducao(cn, id, linha, 1);
        // Marked as sent like the case above, so that only the destination, the last argument,
        // keeps it from counting.
        if (c.ordens == Ordens::DeOutroDestino) gravaOrdemProducao(cn, id, linha, 1, 1);
        Cls2004Numeracao tipo;
        carrega(tipo, c.tipo);
        // A text no refusal uses: finding it again after the call proves that DescErro was not
        // touched, not even cleared.
        d.DescErro = QStringLiteral("antes");
        EXPECT_EQ(d.VerificarPlanoProducao(tipo, id, c.ignora), c.esperado);
        EXPECT_EQ(d.DescErro, c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("antes"));
        EXPECT_EQ(planoDe(cn, id).size(), c.linhasPlano);
    }
}

TEST_P(PlanoProducao, TheRebuildWritesOneRowPerOrderWhoseLineStillExists) {
    const int id = encomenda({"A", "B"});
    const std::vector<int> linhas = linhasDoDocumento(cn, id);
    const int o1 = gravaOrdemProducao(cn, id, linhas[0]);
    const int o2 = gravaOrdemProducao(cn, id, linhas[1]);
    // Points 1000 past the last line of the order, at a line that does not exist. The rebuild has
    // no text to store for it and must leave it out.
    const int orfa = gravaOrdemProducao(cn, id, linhas[1] + 1000);
    // A row left from an earlier plan, for a production order that was never stored. The size of 2
    // checked below holds only if the rebuild clears old rows before it inserts.
    gravaLinhaPlano(cn, id, 999, QStringLiteral("velha"));
    const int outra = encomenda({"A"}, 2);
    gravaLinhaPlano(cn, outra, 998, QStringLiteral("A"));

    ASSERT_TRUE(d.ReconstruirPlanoEncomenda(id)) << qPrintable(d.DescErro);

    const std::vector<LinhaPlano> plano = planoDe(cn, id);
    ASSERT_EQ(plano.size(), 2u);
    const QString hoje = hojeNoServidor();
    EXPECT_EQ(plano[0].idOrdem, o1);
    EXPECT_EQ(plano[0].obsLinhaDoc, QStringLiteral("A"));
    EXPECT_EQ(plano[1].idOrdem, o2);
    EXPECT_EQ(plano[1].obsLinhaDoc, QStringLiteral("B"));
    for (const LinhaPlano& p : plano) {
        // Both start at zero: when the plan is written, the lines that will replace the present
        // ones do not exist yet.
        EXPECT_EQ(p.idNewLinha, 0);
        EXPECT_EQ(p.estadoPL, 0);
        EXPECT_EQ(p.registo, hoje);
        EXPECT_EQ(p.controloData, hoje);
        EXPECT_EQ(p.controloUser, QStringLiteral("OPERADOR"));
    }
    // The rebuild only reads production orders; even the one it skips keeps its line number.
    EXPECT_EQ(linhaDaOrdem(cn, orfa), linhas[1] + 1000);
    EXPECT_EQ(planoDe(cn, outra).size(), 1u);
}

TEST_P(PlanoProducao, RebuildingAnOrderWithoutProductionOrdersOnlyClearsItsOldPlan) {
    const int id = encomenda({"A"});
    gravaLinhaPlano(cn, id, 999, QStringLiteral("A"));
    // Having nothing to insert counts as success, and the old rows are deleted all the same.
    EXPECT_TRUE(d.ReconstruirPlanoEncomenda(id));
    EXPECT_TRUE(planoDe(cn, id).empty());
}

// The order of calls matters: the rebuild copies each line's text while the old lines still exist,
// then the lines are replaced and get new ids, and only then can the relink find the new line by
// the stored text. Run after the replacement, the rebuild would find no line for these production
// orders.
TEST_P(PlanoProducao, TheRelinkMovesEachOrderToTheNewLineWithItsTextAndDeletesThePlan) {
    const int id = encomenda({"A", "B", "C"});
    const std::vector<int> antigas = linhasDoDocumento(cn, id);
    const int oA = gravaOrdemProducao(cn, id, antigas[0]);
    const int oB = gravaOrdemProducao(cn, id, antigas[1]);
    const int oC = gravaOrdemProducao(cn, id, antigas[2]);
    ASSERT_TRUE(d.ReconstruirPlanoEncomenda(id)) << qPrintable(d.DescErro);
    // Re-saved: "A" twice, "C" in another case, "B" gone.
    substitui(id, {"X", "A", "A", "c"});
    // In the order written: novas[0] is "X", novas[1] and novas[2] are "A", novas[3] is "c".
    const std::vector<int> novas = linhasDoDocumento(cn, id);
    // Another order's plan and production order are left alone.
    const int outra = encomenda({"A"}, 2);
    const int linhaOutra = linhasDoDocumento(cn, outra).at(0);
    const int oOutra = gravaOrdemProducao(cn, outra, linhaOutra);
    // Uses the same text "A" on purpose: a relink matching by text without keeping to its own
    // document would move this order too.
    gravaLinhaPlano(cn, outra, oOutra, QStringLiteral("A"));

    d.DescErro = QStringLiteral("antes");
    ASSERT_TRUE(d.RegistarCorrigirPlano(id));
    EXPECT_EQ(d.DescErro, QStringLiteral("antes"));

    // With two lines "A" the lower id wins, so the result does not depend on the order in which
    // the database returns them.
    EXPECT_EQ(linhaDaOrdem(cn, oA), std::min(novas[1], novas[2]));
    EXPECT_EQ(linhaDaOrdem(cn, oB), 0);
    // "C" finds "c": the texts are compared without regard to case.
    EXPECT_EQ(linhaDaOrdem(cn, oC), novas[3]);
    EXPECT_TRUE(planoDe(cn, id).empty());
    EXPECT_EQ(linhaDaOrdem(cn, oOutra), linhaOutra);
    EXPECT_EQ(planoDe(cn, outra).size(), 1u);
}

TEST_P(PlanoProducao, WithoutPlanRowsTheRelinkChangesNothing) {
    const int id = encomenda({"A"});
    const int linha = linhasDoDocumento(cn, id).at(0);
    const int ordem = gravaOrdemProducao(cn, id, linha);
    EXPECT_TRUE(d.RegistarCorrigirPlano(id));
    EXPECT_EQ(linhaDaOrdem(cn, ordem), linha);
}

TEST_P(PlanoProducao, ADatabaseFailureIsReportedWithTheOperationsText) {
    struct Caso {
        const char* nome;
        const char* tabela;  // dropped to make the statement fail
        // One signature serves the three operations; the rebuild and the relink ignore the
        // document type.
        std::function<bool(DocumentoPlano&, const Cls2004Numeracao&, int)> chamada;
        const char* inicio;
    } casos[] = {
        {"check", "OrdemProducao",
         [](DocumentoPlano& x, const Cls2004Numeracao& t, int id) { return x.VerificarPlanoProducao(t, id, false); },
         "Falha a verificar produção: "},
        {"rebuild", "OrdemPlano",
         [](DocumentoPlano& x, const Cls2004Numeracao&, int id) { return x.ReconstruirPlanoEncomenda(id); },
         "Falha a inserir controlo de plano:"},
        {"relink", "OrdemPlano",
         [](DocumentoPlano& x, const Cls2004Numeracao&, int id) { return x.RegistarCorrigirPlano(id); },
         "Falha a inserir controlo de plano:"},
    };
    const int id = encomenda({"A"});
    Cls2004Numeracao tipo;
    // Loaded before the loop starts hiding tables, so the one failure in each case is that of the
    // operation under test.
    carrega(tipo, TipoEncomenda);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Renaming hides the table but keeps its structure and rows, so the line at the end of the
        // loop can bring it back for the next case. "rebuild" and "relink" both need OrdemPlano
        // hidden in turn.
        cn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO Escondida").arg(QString::fromLatin1(c.tabela)));
        d.DescErro.clear();
        EXPECT_FALSE(c.chamada(d, tipo, id));
        EXPECT_TRUE(d.DescErro.startsWith(QString::fromUtf8(c.inicio))) << qPrintable(d.DescErro);
        // The fixed text must be followed by something, so the cause of the failure is not lost.
        EXPECT_GT(d.DescErro.size(), QString::fromUtf8(c.inicio).size());
        cn.execute(QStringLiteral("ALTER TABLE Escondida RENAME TO %1").arg(QString::fromLatin1(c.tabela)));
    }
}

}  // namespace
