// The phase records of a production order on PostgreSQL: the entry of an order and its phase into
// production, the inputs and outputs kept in step with the stock issued to and received from
// production, the quantities reserved for and expected from production on both cards, the
// refusals, and the error recorder. A bakery plant: flour and sugar in the raw-materials store
// are mixed into dough (phase 1), which phase 2 bakes into cakes kept in the production store.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/RegistosStock.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "production/Producao.h"
#include "shell/Fact2004Rotinas.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int MateriasPrimas = 1;
constexpr int ArmazemProducao = 2;
const QString DataDoc = QStringLiteral("2026-03-10");

class FasesProducao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        farinha = gravaProdutoProducao(cn, "FARINHA", MateriasPrimas, M("500"));
        acucar = gravaProdutoProducao(cn, "ACUCAR", MateriasPrimas, M("200"));
        massa = gravaProdutoProducao(cn, "MASSA", ArmazemProducao);
        bolo = gravaProdutoProducao(cn, "BOLO", ArmazemProducao);
        ordem = gravaOrdem(cn, estado_ordem::Confirmada, QStringLiteral("OP-2026/001"), QStringLiteral("Bolos para a semana"));
        // Phase 1 mixes 10 of flour and 4 of sugar into 12 of dough; phase 2 bakes the dough of
        // phase 1 into 10 cakes.
        mistura = gravaFase(cn, ordem, 1, situacao_fase::Agendada);
        gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10")});
        gravaEntradaFase(cn, mistura, {.IdProduto = acucar, .IdArmazem = MateriasPrimas, .Qt = M("4")});
        gravaSaidaFase(cn, mistura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12")});
        cozedura = gravaFase(cn, ordem, 2, situacao_fase::Lancada);
        gravaEntradaFase(cn, cozedura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12"), .Origem = 1});
        gravaSaidaFase(cn, cozedura, {.IdProduto = bolo, .IdArmazem = ArmazemProducao, .Qt = M("10")});
        // Scheduling phase 1 reserved its stock inputs for production.
        reserva(farinha, MateriasPrimas, "10");
        reserva(acucar, MateriasPrimas, "4");
    }

    void reserva(int idProduto, int armazem, const char* q) {
        gravaValoresCartoes(cn, idProduto, armazem, {{QStringLiteral("QtResProdProduto"), M(q)}});
    }
    void emProducao(int idProduto, int armazem, const char* q) {
        gravaValoresCartoes(cn, idProduto, armazem, {{QStringLiteral("QtEmProdProduto"), M(q)}});
    }
    void estados(short estadoOrdem, int fase, short situacao) {
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ? WHERE IdOrdem = ?"), {estadoOrdem, ordem});
        cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ? WHERE IdFase = ?"), {situacao, fase});
    }

    // The record of a line of a production document: the order, the phase, the product and its
    // warehouse and quantity.
    void prepara(clsMoveStock& r, MovimentoTeste m, int fase, int idProduto, const char* ref, int armazem, double qt) {
        LinhaStockTeste l;
        l.Produto = idProduto;
        l.RefProduto = QString::fromLatin1(ref);
        l.ArmazemID = armazem;
        l.qt = qt;
        l.DATA = DataDoc;
        preparaRegisto(r, cn, m, l);
        r.Entidade = ordem;
        r.FaseControlo = fase;
    }

    // The production quantities of a product: {product card, warehouse card}.
    std::pair<Money, Money> cartoes(const char* coluna, int idProduto, int armazem) {
        return valoresCartoes(cn, coluna, idProduto, armazem);
    }
    std::pair<Money, Money> reservado(int idProduto) { return cartoes("QtResProdProduto", idProduto, MateriasPrimas); }
    std::pair<Money, Money> esperado(int idProduto) { return cartoes("QtEmProdProduto", idProduto, ArmazemProducao); }
    static std::pair<Money, Money> ambos(const char* q) { return {M(q), M(q)}; }

    int farinha = 0, acucar = 0, massa = 0, bolo = 0;
    int ordem = 0, mistura = 0, cozedura = 0;

private:
    SessaoProducao sessao_{QDate(2026, 3, 9)};
};
VELMORA_PG_TEST(FasesProducao);

TEST_P(FasesProducao, FirstIssuePutsOrderAndPhaseIntoProductionOnce) {
    clsMoveStock r;
    prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 4);
    bool entra = false;
    ASSERT_TRUE(production::RegistarEntradaProducao(r, entra)) << r.MsgErro().toStdString();
    EXPECT_TRUE(entra);
    const QString hoje = cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString();
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(ordemGravada(cn, ordem).DtIniOrdem, hoje);
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, mistura).DtRealIniFase, DataDoc);
    // The dough the phase plans is now expected from production, on both cards.
    EXPECT_EQ(esperado(massa), ambos("12"));
    ASSERT_TRUE(production::RegistaConsumoFase(r)) << r.MsgErro().toStdString();
    EXPECT_EQ(entradasDaFase(cn, mistura)[0].QtReal, M("4"));

    // A second issue finds both in production: nothing is expected twice, the start stays.
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET DtIniOrdem = '2026-01-05' WHERE IdOrdem = ?"), {ordem});
    clsMoveStock s;
    prepara(s, MovimentoTeste::SaidaProducao, mistura, acucar, "ACUCAR", MateriasPrimas, 2);
    ASSERT_TRUE(production::RegistarEntradaProducao(s, entra));
    EXPECT_FALSE(entra);
    EXPECT_EQ(esperado(massa), ambos("12"));
    EXPECT_EQ(ordemGravada(cn, ordem).DtIniOrdem, QStringLiteral("2026-01-05"));
    EXPECT_EQ(faseGravada(cn, mistura).DtRealIniFase, DataDoc);
}

TEST_P(FasesProducao, PhaseWithoutPlannedOutputsCannotEnterProduction) {
    const int semSaidas = gravaFase(cn, ordem, 3, situacao_fase::Agendada);
    gravaSaidaFase(cn, semSaidas, {.IdProduto = bolo, .IdArmazem = ArmazemProducao, .Qt = M("0")});
    clsMoveStock r;
    prepara(r, MovimentoTeste::SaidaProducao, semSaidas, farinha, "FARINHA", MateriasPrimas, 1);
    bool entra = true;
    EXPECT_FALSE(production::RegistarEntradaProducao(r, entra));
    EXPECT_FALSE(entra);
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FASE SEM SAÍDAS DEFINIDAS"));
}

TEST_P(FasesProducao, PlannedInputReleasesItsReservationAndAnnulmentsRestoreIt) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    struct Passo {
        bool anula;
        double qt;
        const char* qtReal;
        const char* reservado;
    };
    // Planned 10: issues of 4 and 8 release 4 and then the 6 left of the plan; annulling the 8
    // gives back 6 (the 2 above the plan released nothing), annulling the 4 gives back 4.
    const Passo passos[] = {{false, 4, "4", "6"}, {false, 8, "12", "0"}, {true, 8, "4", "6"}, {true, 4, "0", "10"}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(::testing::Message() << (p.anula ? "annul " : "issue ") << p.qt);
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, p.qt);
        ASSERT_TRUE(p.anula ? production::DiminuiConsumoFase(r) : production::RegistaConsumoFase(r)) << r.MsgErro().toStdString();
        const auto linhas = entradasDaFase(cn, mistura);
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_EQ(linhas[0].QtReal, M(p.qtReal));
        EXPECT_EQ(reservado(farinha), ambos(p.reservado));
        // The sugar's reservation is not the flour's.
        EXPECT_EQ(reservado(acucar), ambos("4"));
    }
}

TEST_P(FasesProducao, PlannedOutputLeavesWhatIsExpectedAndAnnulmentsRestoreIt) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET Qt = 10 WHERE IdFase = ?"), {mistura});
    emProducao(massa, ArmazemProducao, "10");
    struct Passo {
        bool anula;
        double qt;
        const char* qtReal;
        const char* esperado;
    };
    const Passo passos[] = {{false, 4, "4", "6"}, {false, 8, "12", "0"}, {true, 8, "4", "6"}, {true, 4, "0", "10"}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(::testing::Message() << (p.anula ? "annul " : "receive ") << p.qt);
        clsMoveStock r;
        prepara(r, MovimentoTeste::EntradaProducao, mistura, massa, "MASSA", ArmazemProducao, p.qt);
        ASSERT_TRUE(p.anula ? production::DiminuiProduzidoFase(r) : production::RegistaProduzidoFase(r)) << r.MsgErro().toStdString();
        const auto linhas = saidasDaFase(cn, mistura);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].QtReal, M(p.qtReal));
        EXPECT_EQ(esperado(massa), ambos(p.esperado));
    }
}

TEST_P(FasesProducao, ReceiptAboveThePlanNeverRaisesWhatIsExpected) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 15 WHERE IdFase = ?"), {mistura});
    emProducao(massa, ArmazemProducao, "0");
    clsMoveStock r;
    prepara(r, MovimentoTeste::EntradaProducao, mistura, massa, "MASSA", ArmazemProducao, 2);
    ASSERT_TRUE(production::RegistaProduzidoFase(r)) << r.MsgErro().toStdString();
    EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtReal, M("17"));
    EXPECT_EQ(esperado(massa), ambos("0"));

    // Nor does an annulment of an issue above the plan lower the reservation.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 13 WHERE IdFase = ? AND IdProduto = ?"), {mistura, farinha});
    reserva(farinha, MateriasPrimas, "0");
    clsMoveStock s;
    prepara(s, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 1);
    ASSERT_TRUE(production::DiminuiConsumoFase(s)) << s.MsgErro().toStdString();
    EXPECT_EQ(entradasDaFase(cn, mistura)[0].QtReal, M("12"));
    EXPECT_EQ(reservado(farinha), ambos("0"));
}

TEST_P(FasesProducao, UnplannedInputHasALineOfItsOwnUntilAnnulled) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    const int ovos = gravaProdutoProducao(cn, "OVOS", MateriasPrimas, M("60"));
    reserva(ovos, MateriasPrimas, "3");
    for (double qt : {6.0, 2.5}) {
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, mistura, ovos, "OVOS", MateriasPrimas, qt);
        ASSERT_TRUE(production::RegistaConsumoFase(r)) << r.MsgErro().toStdString();
    }
    // The second issue found the line the first one made.
    auto linhas = entradasDaFase(cn, mistura);
    ASSERT_EQ(linhas.size(), 3u);
    const LinhaFaseGravada& nova = linhas[2];
    EXPECT_EQ(nova.NumLinha, 3);
    EXPECT_EQ(nova.NumFase, 1);
    EXPECT_EQ(nova.IdProduto, ovos);
    EXPECT_EQ(nova.IdArmazem, MateriasPrimas);
    EXPECT_EQ(nova.Qt, Money());
    EXPECT_EQ(nova.QtReal, M("8.5"));
    EXPECT_EQ(nova.Origem, 0);
    EXPECT_EQ(nova.NCatFaseIn, 0);
    EXPECT_EQ(nova.OffStFaseIN, 0);
    EXPECT_EQ(nova.ControloUser, QStringLiteral("ANA"));
    EXPECT_EQ(nova.ControloData, QStringLiteral("2026-03-09"));
    EXPECT_EQ(nova.Registo, QStringLiteral("2026-03-09"));
    // Nothing planned, nothing released.
    EXPECT_EQ(reservado(ovos), ambos("3"));

    for (double qt : {6.0, 2.5}) {
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, mistura, ovos, "OVOS", MateriasPrimas, qt);
        ASSERT_TRUE(production::DiminuiConsumoFase(r)) << r.MsgErro().toStdString();
    }
    EXPECT_EQ(entradasDaFase(cn, mistura).size(), 2u);
    EXPECT_EQ(reservado(ovos), ambos("3"));
}

TEST_P(FasesProducao, UnplannedOutputHasALineOfItsOwnUntilAnnulled) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    emProducao(massa, ArmazemProducao, "12");
    clsMoveStock r;
    prepara(r, MovimentoTeste::EntradaProducao, mistura, bolo, "BOLO", ArmazemProducao, 3);
    EXPECT_TRUE(production::RegistaProduzidoFase(r));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("EXCEDENTES DE PRODUÇÃO SÃO LANÇADOS EM LINHAS SEPARADAS"));
    auto linhas = saidasDaFase(cn, mistura);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].NumLinha, 2);
    EXPECT_EQ(linhas[1].IdProduto, bolo);
    EXPECT_EQ(linhas[1].Qt, Money());
    EXPECT_EQ(linhas[1].QtReal, M("3"));
    EXPECT_EQ(linhas[1].QtTmp, M("3"));
    EXPECT_EQ(linhas[1].ControloUser, QStringLiteral("ANA"));
    EXPECT_EQ(esperado(bolo), ambos("0"));
    EXPECT_EQ(esperado(massa), ambos("12"));

    clsMoveStock a;
    prepara(a, MovimentoTeste::EntradaProducao, mistura, bolo, "BOLO", ArmazemProducao, 3);
    ASSERT_TRUE(production::DiminuiProduzidoFase(a)) << a.MsgErro().toStdString();
    EXPECT_EQ(saidasDaFase(cn, mistura).size(), 1u);
    EXPECT_EQ(esperado(bolo), ambos("0"));
}

TEST_P(FasesProducao, InternalInputTakesWhatTheEarlierPhaseProduced) {
    estados(estado_ordem::EmProducao, cozedura, situacao_fase::EmProducao);
    // Phase 1 received 8 of dough, of which 4 went to phase 2 already.
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 8, QtInterna = 4 WHERE IdFase = ?"), {mistura});
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 4 WHERE IdFase = ?"), {cozedura});
    {
        // Refused after the input line took the 5: the owner of the transaction rolls it back.
        platform::Transaction tr(cn);
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, cozedura, massa, "MASSA", ArmazemProducao, 5);
        EXPECT_FALSE(production::RegistaConsumoFase(r));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("EXCEDEU A QUANTIDADE INTERNA DE PRODUTO JÁ PRODUZIDA NA OUTRA FASE"));
        EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtInterna, M("4"));
    }
    EXPECT_EQ(entradasDaFase(cn, cozedura)[0].QtReal, M("4"));
    clsMoveStock r;
    prepara(r, MovimentoTeste::SaidaProducao, cozedura, massa, "MASSA", ArmazemProducao, 4);
    ASSERT_TRUE(production::RegistaConsumoFase(r)) << r.MsgErro().toStdString();
    EXPECT_EQ(r.FaseOrigem, 1);
    EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtInterna, M("8"));
    // Internal inputs were never reserved: nothing released.
    EXPECT_EQ(cartoes("QtResProdProduto", massa, ArmazemProducao), ambos("0"));

    // While phase 2 holds it, phase 1 cannot take its receipt back.
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    clsMoveStock a;
    prepara(a, MovimentoTeste::EntradaProducao, mistura, massa, "MASSA", ArmazemProducao, 1);
    EXPECT_FALSE(production::DiminuiProduzidoFase(a));
    EXPECT_EQ(a.MsgErro(), QStringLiteral("ESTES MOVIMENTOS TEM CONSUMOS INTERNOS ASSOCIADOS"));

    // Annulling the internal issue gives it back to phase 1's output.
    clsMoveStock d;
    prepara(d, MovimentoTeste::SaidaProducao, cozedura, massa, "MASSA", ArmazemProducao, 4);
    ASSERT_TRUE(production::DiminuiConsumoFase(d)) << d.MsgErro().toStdString();
    EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtInterna, M("4"));
    EXPECT_EQ(entradasDaFase(cn, cozedura)[0].QtReal, M("4"));
}

TEST_P(FasesProducao, FlaggedInputLinesAreNeverTheLineAnIssueFinds) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    // Only a flagged line of sugar: the issue makes an unplanned line and leaves it alone.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET NCatFaseIn = 1 WHERE IdFase = ? AND IdProduto = ?"), {mistura, acucar});
    clsMoveStock r;
    prepara(r, MovimentoTeste::SaidaProducao, mistura, acucar, "ACUCAR", MateriasPrimas, 3);
    ASSERT_TRUE(production::RegistaConsumoFase(r)) << r.MsgErro().toStdString();
    auto linhas = entradasDaFase(cn, mistura);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[1].QtReal, Money());
    EXPECT_EQ(linhas[2].QtReal, M("3"));
    EXPECT_EQ(reservado(acucar), ambos("4"));

    // A flagged and an unflagged line of flour: the issue counts once, on the unflagged one.
    gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("5"), .OffStFaseIN = -1});
    clsMoveStock s;
    prepara(s, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 2);
    ASSERT_TRUE(production::RegistaConsumoFase(s)) << s.MsgErro().toStdString();
    linhas = entradasDaFase(cn, mistura);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0].QtReal, M("2"));
    EXPECT_EQ(linhas[3].QtReal, Money());
    EXPECT_EQ(reservado(farinha), ambos("8"));
    clsMoveStock a;
    prepara(a, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 2);
    ASSERT_TRUE(production::DiminuiConsumoFase(a)) << a.MsgErro().toStdString();
    linhas = entradasDaFase(cn, mistura);
    EXPECT_EQ(linhas[0].QtReal, Money());
    EXPECT_EQ(linhas[3].QtReal, Money());
    EXPECT_EQ(reservado(farinha), ambos("10"));
}

// Refusals of the entry into production by order state and phase situation, with and without
// SemControlo.
TEST_P(FasesProducao, OnlyConfirmedOrInProductionOrdersAndScheduledOrStartedPhasesAcceptMovements) {
    struct Caso {
        short estado, situacao;
        const char* msg;  // nullptr: accepted
    };
    const QString ordemRecusa = production::OrdemNaoAceitaMovimentos();
    const QString faseRecusa = production::FaseNaoPermiteMovimentos();
    EXPECT_EQ(ordemRecusa, QStringLiteral("Ordem de produção não aceita movimentos.Verifique estado da ordem de produção..."));
    EXPECT_EQ(faseRecusa, QStringLiteral("Fase não permite movimentos.Verifique a situação da fase de produção."));
    const Caso casos[] = {
        {0, 1, "ordem"}, {2, 1, "ordem"}, {4, 1, "ordem"}, {5, 2, "ordem"}, {6, 2, "ordem"}, {1, 0, "fase"},
        {3, 3, "fase"},  {3, 4, "fase"},  {3, 5, "fase"},  {1, 1, nullptr}, {3, 2, nullptr}, {3, 1, nullptr},
    };
    for (const Caso& c : casos) {
        for (bool semControlo : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "order " << c.estado << " phase " << c.situacao << " SemControlo " << semControlo);
            estados(c.estado, mistura, c.situacao);
            cn.execute(QStringLiteral("UPDATE Produto SET QtEmProdProduto = 0"));
            cn.execute(QStringLiteral("UPDATE ArmProd SET QtEmProdProduto = 0"));
            clsMoveStock r;
            prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 1);
            r.SemControlo = semControlo;
            bool entra = false;
            const bool ok = production::RegistarEntradaProducao(r, entra);
            if (c.msg && !semControlo) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(r.MsgErro(), QString::fromLatin1(c.msg) == QLatin1String("ordem") ? ordemRecusa : faseRecusa);
                EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, c.estado);
                EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, c.situacao);
                continue;
            }
            EXPECT_TRUE(ok) << r.MsgErro().toStdString();
            // Only a confirmed or suspended order moves into production; only a scheduled phase
            // starts, with its outputs expected.
            const short estadoDepois = (c.estado == 1 || c.estado == 4) ? estado_ordem::EmProducao : c.estado;
            EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estadoDepois);
            EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, c.situacao == 1 ? situacao_fase::EmProducao : c.situacao);
            EXPECT_EQ(entra, c.situacao == 1);
            EXPECT_EQ(esperado(massa), ambos(c.situacao == 1 ? "12" : "0"));
        }
    }
}

TEST_P(FasesProducao, ReceiptNeedsOrderAndPhaseInProductionEvenWithoutControls) {
    struct Caso {
        short estado, situacao;
        const char* msg;
    };
    const Caso casos[] = {{1, 2, "ORDEM AINDA NÃO ENTROU EM PRODUÇÃO"},
                          {4, 2, "ORDEM AINDA NÃO ENTROU EM PRODUÇÃO"},
                          {3, 1, "FASE AINDA NÃO ENTROU EM PRODUÇÃO"},
                          {3, 4, "FASE AINDA NÃO ENTROU EM PRODUÇÃO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << "order " << c.estado << " phase " << c.situacao);
        estados(c.estado, mistura, c.situacao);
        clsMoveStock r;
        prepara(r, MovimentoTeste::EntradaProducao, mistura, massa, "MASSA", ArmazemProducao, 2);
        r.SemControlo = true;
        EXPECT_FALSE(production::RegistaProduzidoFase(r));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtReal, Money());
    }
}

TEST_P(FasesProducao, AnnulmentsRefuseWhatThePhaseDoesNotHold) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 3 WHERE IdFase = ?"), {mistura});
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 3 WHERE IdFase = ?"), {mistura});
    const int ovos = gravaProdutoProducao(cn, "OVOS", MateriasPrimas, M("60"));
    struct Caso {
        const char* nome;
        bool entrada;  // annulment of an issue (inputs) or of a receipt (outputs)
        short estado, situacao;
        int idProduto;
        const char* ref;
        double qt;
        const char* msg;
    };
    const Caso casos[] = {
        {"order not in production", true, 1, 2, farinha, "FARINHA", 1, "Ordem não está em produção."},
        {"phase not in production", false, 3, 1, massa, "MASSA", 1, "Fase da Ordem não está em Produção."},
        {"no input line", true, 3, 2, ovos, "OVOS", 1, "QUANTIDADE/PRODUTO INVALIDA NA LINHA DA FASE PARA O PRODUTO :OVOS"},
        {"more than issued", true, 3, 2, farinha, "FARINHA", 4, "QUANTIDADE A DIMINUIR INVALIDA NA LINHA DA FASE PARA O PRODUTO : FARINHA"},
        {"more than received", false, 3, 2, massa, "MASSA", 4, "QUANTIDADE A ANULAR É INVALIDA NA LINHA DA FASE"},
        {"no output line", false, 3, 2, bolo, "BOLO", 1, "QUANTIDADE A ANULAR É INVALIDA NA LINHA DA FASE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        estados(c.estado, mistura, c.situacao);
        clsMoveStock r;
        prepara(r, c.entrada ? MovimentoTeste::SaidaProducao : MovimentoTeste::EntradaProducao, mistura, c.idProduto, c.ref,
                c.entrada ? MateriasPrimas : ArmazemProducao, c.qt);
        EXPECT_FALSE(c.entrada ? production::DiminuiConsumoFase(r) : production::DiminuiProduzidoFase(r));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        EXPECT_FALSE(r.CancelarTudo);
        EXPECT_EQ(entradasDaFase(cn, mistura)[0].QtReal, M("3"));
        EXPECT_EQ(saidasDaFase(cn, mistura)[0].QtReal, M("3"));
    }
}

TEST_P(FasesProducao, IssueRefusedWhenTheReservationCannotBeReleased) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    struct Caso {
        int armazem;  // the card left short: 0 the product card
        const char* msg;
    };
    const Caso casos[] = {{0, "FALHA AO ACTUALIZAR QUANTIDADE RESERVADA DO PRODUTO:FARINHA"},
                          {MateriasPrimas, "FALHA AO ACTUALIZAR QUANTIDADE RESERVADA NO ARMAZEM DO PRODUTO:FARINHA"}};
    for (const Caso& c : casos) {
        reserva(farinha, MateriasPrimas, "10");
        gravaValoresCartao(cn, farinha, c.armazem, {{QStringLiteral("QtResProdProduto"), M("1")}});
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 4);
        EXPECT_FALSE(production::RegistaConsumoFase(r));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 0"));
    }
}

TEST_P(FasesProducao, RecorderComposesTheMessageAndCancelsTheLine) {
    clsMoveStock r;
    production::RegistaErroProducao(r, QStringLiteral("Falha ao actualizar Fase de Entrada"), 42, QStringLiteral("ligação perdida"));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao actualizar Fase de Entrada\r(ligação perdida)\rProcesso da produção Nº 0042"));
    EXPECT_FALSE(r.MsgErro().contains(QLatin1Char('\n')));
    EXPECT_EQ(r.Erro, 42);
    EXPECT_TRUE(r.CancelarTudo);
    production::RegistaErroProducao(r, QStringLiteral("x"), 8004, QStringLiteral("y"));
    EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("Nº 8004")));
}

// Unexpected failures go to the recorder with the procedure's number and text.
TEST_P(FasesProducao, UnexpectedFailuresAreRecordedWithTheProceduresNumber) {
    estados(estado_ordem::EmProducao, mistura, situacao_fase::EmProducao);
    struct Caso {
        const char* nome;
        QString* tabela;  // a table name made unusable for the call
        std::function<bool(clsMoveStock&)> chamada;
        short numero;
        const char* texto;
    };
    const Caso casos[] = {
        {"entry", &NomeTabOrdemProducao, [](clsMoveStock& r) { bool e; return production::RegistarEntradaProducao(r, e); }, 8007,
         "Falha ao marcar fase em produção"},
        {"expected", &NomeTabOrdemFase_Out, [](clsMoveStock& r) { return production::LancaQtEmProducao(r); }, 8009,
         "Falha ao registar produtos em produção"},
        {"input", &NomeTabOrdemFase_Out, [](clsMoveStock& r) { return production::RegistaConsumoFase(r); }, 8004,
         "Falha ao actualizar Fase de Entrada"},
        {"input annulled", &NomeTabOrdemFase_Out, [](clsMoveStock& r) { return production::DiminuiConsumoFase(r); }, 8011,
         "Falha ao diminir a fase de entrada."},
        {"output annulled", &NomeTabOrdemFase_Out, [](clsMoveStock& r) { return production::DiminuiProduzidoFase(r); }, 8010,
         "Falha ao diminir a fase de saida."},
        {"check", &NomeTabOrdemFase, [](clsMoveStock& r) { return production::VerificaEmProducao(r, r.Entidade, r.FaseControlo); },
         7100, "Falha ao Verificar estado da Fase/Ordem"},
        {"card", &NomeTabArmProd, [](clsMoveStock& r) { return production::GarantirArmProdProducao(r, 3, r.Produto); }, 8008,
         "Falha ao inserir registo Armazem/produto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsMoveStock r;
        // Phase 2 takes dough from phase 1 (an internal input), phase 1's dough is an output.
        prepara(r, MovimentoTeste::SaidaProducao, cozedura, massa, "MASSA", ArmazemProducao, 1);
        estados(estado_ordem::EmProducao, cozedura, situacao_fase::EmProducao);
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 1 WHERE IdFase = ?"), {cozedura});
        cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 1 WHERE IdFase = ?"), {cozedura});
        if (std::string(c.nome) == "output annulled") r.Produto = bolo;
        {
            Repor<QString> nome(*c.tabela, QStringLiteral("TabelaQueNaoExiste"));
            EXPECT_FALSE(c.chamada(r));
        }
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().startsWith(QString::fromUtf8(c.texto) + QChar(13) + QLatin1Char('('))) << r.MsgErro().toStdString();
        EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("Processo da produção Nº %1").arg(c.numero)));
    }
}

TEST_P(FasesProducao, WarehouseCardIsCreatedOnlyForARealWarehouse) {
    clsMoveStock r;
    prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 1);
    r.FazMovArmazem = false;
    r.OpLotes = 4;
    const auto cartoesDe = [&](int armazem) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(bolo).arg(armazem));
    };
    ASSERT_EQ(cartoesDe(MateriasPrimas), 0);
    const long long antes = conta(QStringLiteral("SELECT COUNT(*) FROM ArmProd"));
    EXPECT_TRUE(production::GarantirArmProdProducao(r, 0, bolo));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArmProd")), antes);
    EXPECT_TRUE(production::GarantirArmProdProducao(r, MateriasPrimas, bolo));
    EXPECT_EQ(cartoesDe(MateriasPrimas), 1);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ControloUser FROM ArmProd WHERE IdProduto = ? AND IdArmazem = ?"), {bolo, MateriasPrimas})
                  .toString(),
              QStringLiteral("SYS"));
    // Once only, and the record's own line is left as it was.
    EXPECT_TRUE(production::GarantirArmProdProducao(r, MateriasPrimas, bolo));
    EXPECT_EQ(cartoesDe(MateriasPrimas), 1);
    EXPECT_EQ(r.Produto, farinha);
    EXPECT_EQ(r.ArmazemID, MateriasPrimas);
    EXPECT_FALSE(r.FazMovArmazem);
    EXPECT_EQ(r.OpLotes, 4);
}

TEST_P(FasesProducao, InProductionCheck) {
    struct Caso {
        short estado, situacao;
        const char* msg;
    };
    const Caso casos[] = {{3, 2, ""}, {1, 2, "Ordem não está em produção."}, {3, 1, "Fase da Ordem não está em Produção."}};
    for (const Caso& c : casos) {
        estados(c.estado, mistura, c.situacao);
        clsMoveStock r;
        prepara(r, MovimentoTeste::SaidaProducao, mistura, farinha, "FARINHA", MateriasPrimas, 1);
        EXPECT_EQ(production::VerificaEmProducao(r, ordem, mistura), *c.msg == 0);
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
    }
}

}  // namespace

namespace {

// The refusals of the quantities expected from production and of an internal input's annulment,
// each where a card or the source phase's output does not hold what the record needs.
TEST_P(FasesProducao, CardsAndSourcePhasesThatDoNotHoldTheQuantitiesRefuse) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::function<bool(clsMoveStock&)> chamada;
        MovimentoTeste movimento;
        int fase;
        const char* ref;
        const char* msg;
    };
    // A phase output of a product with no product card: only the warehouse card moves.
    const auto semFicha = [&] { cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET IdProduto = 999 WHERE IdFase = ?"), {mistura}); };
    const Caso casos[] = {
        {"expected outputs, no product card", semFicha, [](clsMoveStock& r) { return production::LancaQtEmProducao(r); },
         MovimentoTeste::SaidaProducao, 0, "FARINHA", "FALHA AO LANÇAR QUANTIDADES EM PRODUÇÃO"},
        {"receipt, nothing expected on the cards", [] {}, [](clsMoveStock& r) { return production::RegistaProduzidoFase(r); },
         MovimentoTeste::EntradaProducao, 0, "MASSA", "FALHA AO ANULAR LANÇAR QUANTIDADES EM PRODUÇÃO"},
        {"receipt annulled, no product card",
         [&] {
             semFicha();
             cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 5 WHERE IdFase = ?"), {mistura});
         },
         [](clsMoveStock& r) {
             r.Produto = 999;
             return production::DiminuiProduzidoFase(r);
         },
         MovimentoTeste::EntradaProducao, 0, "MASSA", "FALHA AO ACTUALIZAR QUANTIDADES EM PRODUÇÃO"},
        {"internal input annulled beyond what phase 1 gave",
         [&] { cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 3 WHERE IdFase = ?"), {cozedura}); },
         [](clsMoveStock& r) { return production::DiminuiConsumoFase(r); }, MovimentoTeste::SaidaProducao, 1, "MASSA",
         "QUANTIDADE INTERNA DE PRODUTO UTILIZADA É INCOERENTE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        const int fase = c.fase == 0 ? mistura : cozedura;
        estados(estado_ordem::EmProducao, fase, situacao_fase::EmProducao);
        c.prepara();
        clsMoveStock r;
        prepara(r, c.movimento, fase, massa, c.ref, ArmazemProducao, 2);
        EXPECT_FALSE(c.chamada(r));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        EXPECT_FALSE(r.CancelarTudo);
        tr.rollback();
    }
}

}  // namespace
