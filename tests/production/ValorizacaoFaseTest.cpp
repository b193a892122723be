// The end of a production phase with its valuation on PostgreSQL: the phase's consumption is
// valued, then its production at the cost of that consumption, in two documents generated with
// the company's valuation types; a phase with nothing to value is concluded only when forced, and
// closed either way. A bakery: phase 1 kneads flour into loaves.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/TestDb.h"
#include "doctypes/Cls2004Numeracao.h"
#include "platform/Transaction.h"
#include "production/ClsAutoDocProd.h"
#include "production/MovimentosProducao.h"
#include "production/SituacoesFase.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int MateriasPrimas = 1;
constexpr int Fabrico = 2;
const QDate Dia(2026, 3, 13);
// Document types of production: consumption and entry moving quantities only, and the two
// valuation types the company's settings name.
constexpr int Consumo = 51, Entrada = 52, ValorConsumo = 53, ValorProducao = 54;

class ValorizacaoFase : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        production::InstalaProducao();
        gravaTiposProducao(cn, Consumo, Entrada, ValorConsumo, ValorProducao);
        farinha = gravaProdutoProducao(cn, "FARINHA", MateriasPrimas, M("500"), M("0.6"));
        pao = gravaProdutoProducao(cn, "PAO", Fabrico);
        ordem = gravaOrdem(cn, estado_ordem::EmProducao, QStringLiteral("OP-2026/006"), QStringLiteral("Pão de forma"));
        fase = gravaFase(cn, ordem, 1, situacao_fase::EmProducao);
        gravaEntradaFase(cn, fase, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("50")});
        gravaSaidaFase(cn, fase, {.IdProduto = pao, .IdArmazem = Fabrico, .Qt = M("100")});
        gravaValoresCartoes(cn, farinha, MateriasPrimas, {{QStringLiteral("QtResProdProduto"), M("50")}});
        gravaValoresCartoes(cn, pao, Fabrico, {{QStringLiteral("QtEmProdProduto"), M("100")}});
        r.setAdoST(&cn);
    }
    void TearDown() override {
        stock::setProducao(nullptr);
        PgTest::TearDown();
    }
    // A generated document of the phase (the flour's consumption, the loaves' entry).
    int gera(int idTipo, int kind) {
        Cls2004Numeracao t;
        t.adoNum = &cn;
        t.IdTipoDoc = idTipo;
        ClsAutoDocProd g;
        g.setAdoCn(&cn);
        g.DocData = Dia;
        EXPECT_TRUE(g.GeraDocumentoProducao(t, ordem, fase, kind, Money())) << g.MsgErro.toStdString();
        return g.DocID;
    }
    bool termina(int nova, bool forcar) {
        return production::MudaSituacaoFase(r, estado_ordem::EmProducao, situacao_fase::EmProducao, nova, 1, fase, ordem, Dia, false,
                                            forcar);
    }
    Money valor(const QString& sql, const QVariantList& binds = {}) {
        return KV2004RotinasBase::TextoParaValor(cn.scalar(sql, binds).toString());
    }

    clsMoveStock r;
    int farinha = 0, pao = 0, ordem = 0, fase = 0;

private:
    SessaoProducao sessao_{Dia};
    DefinicoesStock stock_;
    DefinicoesValorizacao valorizacao_;
};
VELMORA_PG_TEST(ValorizacaoFase);

TEST_P(ValorizacaoFase, ConcludingValuesConsumptionThenProduction) {
    // 50 of flour went in and 100 loaves came out, neither valued yet.
    gera(Consumo, 0);
    gera(Entrada, 3);
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE ValInMov = 0 AND ValOutMov = 0")), 2);
    const long long antes = conta(QStringLiteral("SELECT COALESCE(MAX(IdDocumento), 0) FROM Documento"));

    ASSERT_TRUE(termina(situacao_fase::Concluida, false)) << r.MsgErro().toStdString();
    const auto docs = cn.select(QStringLiteral("SELECT IdTipoDoc, Facturado, TotDoc FROM Documento WHERE IdDocumento > ? "
                                               "ORDER BY IdDocumento"),
                                {antes});
    ASSERT_EQ(docs.size(), 2u);
    // First the consumption, at the flour's average cost: 50 x 0.6.
    EXPECT_EQ(docs[0].value(QStringLiteral("IdTipoDoc")).toInt(), ValorConsumo);
    EXPECT_EQ(dinheiro(docs[0], "TotDoc"), M("30"));
    // Then the production, which costs what the consumption was valued at.
    EXPECT_EQ(docs[1].value(QStringLiteral("IdTipoDoc")).toInt(), ValorProducao);
    EXPECT_EQ(dinheiro(docs[1], "TotDoc"), M("30"));
    for (const auto& d : docs) EXPECT_EQ(d.text(QStringLiteral("Facturado")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ValOutMov FROM Movimento WHERE TipoOpMov = 5")), M("30"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ValInMov FROM Movimento WHERE TipoOpMov = 2")), M("30"));
    EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, situacao_fase::Concluida);
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Terminada);
}

TEST_P(ValorizacaoFase, NothingToValueConcludesOnlyWhenForcedAndClosesEitherWay) {
    struct Caso {
        int nova;
        bool forcar, ok;
    };
    const Caso casos[] = {{situacao_fase::Concluida, false, false},
                          {situacao_fase::Concluida, true, true},
                          {situacao_fase::Fechada, false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.nova << (c.forcar ? " forced" : ""));
        platform::Transaction tr(cn);
        EXPECT_EQ(termina(c.nova, c.forcar), c.ok) << r.MsgErro().toStdString();
        if (!c.ok) EXPECT_EQ(r.MsgErro(), QStringLiteral("Fase de produção sem consumos de material"));
        EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, c.ok ? c.nova : situacao_fase::EmProducao);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
        tr.rollback();
    }
}

}  // namespace
