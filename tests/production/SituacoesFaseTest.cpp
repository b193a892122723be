// The situations of a production order's phases on PostgreSQL: the changes the order's state,
// the situation table and the later phases allow; scheduling and unscheduling the reservation of
// the stock inputs; the start and the reset of production, and the order's return to confirmed;
// the end of a phase, which finishes the order with its last open phase; and the two bulk changes
// of an order's phases. A bakery: phase 1 mixes flour and eggs into dough, phase 2 bakes phase 1's
// dough into cakes.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/OrdensProducao.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "production/Producao.h"
#include "production/SituacoesFase.h"
#include "shell/Fact2004Rotinas.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>
#include <tuple>

using namespace testsupport;
using platform::Money;

namespace {

// Phase changes get this fixed day, so the start and end dates stored on a phase can be compared
// with 2026-03-12; the order's own end date follows the database's clock instead.
const QDate Dia(2026, 3, 12);

// A test sets the stage with direct updates (situacao, estado, the card writers), calls muda, then
// reads the order, the phase and the stock cards back from the database. Direct updates bypass the
// production code, so a test that forces a situation must also write the card amounts that
// situation would have left behind.
class SituacoesFase : public PgTest, protected OrdemPadaria {
protected:
    // The base's SetUp comes first because the writes after it need cn. The order starts confirmed
    // with both phases launched.
    void SetUp() override {
        PgTest::SetUp();
        gravaPadaria(cn, estado_ordem::Confirmada, QStringLiteral("OP-2026/004"), true);
        // 2 of the flour were taken already; the eggs' line is flagged, never reserved.
        gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10"), .QtReal = M("2")});
        gravaEntradaFase(cn, mistura, {.IdProduto = ovos, .IdArmazem = MateriasPrimas, .Qt = M("6"), .OffStFaseIN = 1});
        gravaSaidaFase(cn, mistura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12")});
        // This input is what ties phase 2 to phase 1: it takes the same product that phase 1 puts
        // out. BulkUnschedulingNeedsEveryPhaseScheduled deletes it to break the tie.
        gravaEntradaFase(cn, cozedura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12"), .Origem = 1});
        gravaSaidaFase(cn, cozedura, {.IdProduto = bolo, .IdArmazem = ArmazemProducao, .Qt = M("10")});
        gravaTiposValorizacao(cn);
        r.setAdoST(&cn);
    }
    // The order's state as the caller knows it, read from the order.
    bool muda(int fase, int nova, bool forcar = false) {
        // Any id other than mistura counts as phase 2, so a third phase would need its own number
        // here. State and situation are read afresh on each call, which is why a direct update
        // just before muda takes effect.
        const int numFase = fase == mistura ? 1 : 2;
        return production::MudaSituacaoFase(r, ordemGravada(cn, ordem).EstadoOrdem, faseGravada(cn, fase).SituacaoFase, nova, numFase,
                                            fase, ordem, Dia, false, forcar);
    }
    // Writes the column alone: no validation runs, no card moves and no date is set. The values
    // bind in the order of the question marks, situation before id.
    void situacao(int fase, short s) { cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ? WHERE IdFase = ?"), {s, fase}); }
    void estado(short e) { cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ? WHERE IdOrdem = ?"), {e, ordem}); }
    // Gives one column's two amounts for a product. The tests write them under warehouse 0 and
    // under the named warehouse, and a change has to keep the two in step.
    std::pair<Money, Money> cartoes(const char* coluna, int idProduto, int armazem) {
        return valoresCartoes(cn, coluna, idProduto, armazem);
    }
    // Reservations are looked up in the raw materials warehouse, expected output in the production
    // one. Dough as a phase 2 input lies in the latter, so a test that checks its reservation
    // calls cartoes directly.
    std::pair<Money, Money> reservado(int idProduto) { return cartoes("QtResProdProduto", idProduto, MateriasPrimas); }
    std::pair<Money, Money> esperado(int idProduto) { return cartoes("QtEmProdProduto", idProduto, ArmazemProducao); }
    // For comparing a pair whose halves must agree; a change that updated just one of the two
    // would fail the comparison.
    static std::pair<Money, Money> ambos(const char* q) { return {M(q), M(q)}; }
    // Asks the database rather than the test machine, so a different clock or time zone between
    // the two cannot upset the comparison with a date the database holds.
    QString hoje() { return cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString(); }
    // An order without an end date reads as an empty string, which is what the tests compare with
    // while the order is still open.
    QString fimOrdem() { return cn.scalar(QStringLiteral("SELECT DtFimOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toString(); }

    // One record serves all the calls of a test, so MsgErro must be read before the next call
    // replaces it.
    clsMoveStock r;

private:
    // Members are built before SetUp runs and last until the fixture is destroyed, so the session
    // with its date covers the whole test.
    SessaoProducao sessao_{Dia};
    DefinicoesValorizacao valorizacao_;
};
VELMORA_PG_TEST(SituacoesFase);

TEST_P(SituacoesFase, SchedulingReservesWhatTheStockInputsStillPlan) {
    QStringList passos;
    // The callback holds passos by reference while r outlives the test body, so no change may run
    // through r once the body has ended.
    r.OnExecute = [&](QString& t) { passos << t; };
    ASSERT_TRUE(muda(mistura, situacao_fase::Agendada)) << r.MsgErro().toStdString();
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
    // 10 planned less the 2 already taken leaves 8 to reserve, on both cards.
    EXPECT_EQ(reservado(farinha), ambos("8"));
    // Flagged: nothing; an internal input is never reserved either.
    EXPECT_EQ(reservado(ovos), ambos("0"));
    // Scheduling phase 2 succeeds although its dough has not been produced; the input is simply
    // left out of the reservations, and no output is expected before the phase starts.
    ASSERT_TRUE(muda(cozedura, situacao_fase::Agendada)) << r.MsgErro().toStdString();
    EXPECT_EQ(esperado(massa), ambos("0"));
    EXPECT_EQ(cartoes("QtResProdProduto", massa, ArmazemProducao), ambos("0"));
    // Exact list: two steps for each of the two changes, validation before the write. The
    // reservation reports no step of its own, so adding or rewording one in the production code
    // breaks this comparison.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Validar a mudança de estado."), QStringLiteral("Actualizar Situaçao da Fase."),
                                   QStringLiteral("Validar a mudança de estado."), QStringLiteral("Actualizar Situaçao da Fase.")}));

    // Unscheduling gives back only what is still reserved for the plan.
    ASSERT_TRUE(muda(cozedura, situacao_fase::Lancada)) << r.MsgErro().toStdString();
    // With 5 taken, the plan still needs 10 - 5 = 5. The cards are set to 6, so releasing 5 must
    // leave 1, the part that does not belong to this phase. Giving back the 8 first reserved would
    // be wrong here.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 5 WHERE IdProduto = ?"), {farinha});
    gravaValoresCartao(cn, farinha, 0, {{QStringLiteral("QtResProdProduto"), M("6")}});
    gravaValoresCartao(cn, farinha, MateriasPrimas, {{QStringLiteral("QtResProdProduto"), M("6")}});
    ASSERT_TRUE(muda(mistura, situacao_fase::Lancada)) << r.MsgErro().toStdString();
    EXPECT_EQ(reservado(farinha), ambos("1"));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Lancada);
}

// The shortage does not stop the loop over the lines, nor is the eggs' release undone. A failed
// unscheduling can therefore leave cards changed while the phase keeps its situation.
TEST_P(SituacoesFase, UnschedulingAShortageFailsButReleasesTheOtherLines) {
    // A second line of eggs, without the flag, so this one is reserved. The result is 4 and not
    // 10, because the flagged line of 6 still stays out.
    gravaEntradaFase(cn, mistura, {.IdProduto = ovos, .IdArmazem = MateriasPrimas, .Qt = M("4"), .NumLinha = 9});
    ASSERT_TRUE(muda(mistura, situacao_fase::Agendada)) << r.MsgErro().toStdString();
    ASSERT_EQ(reservado(ovos), ambos("4"));
    // Someone else's reservation left the flour short of the 8 to release.
    gravaValoresCartao(cn, farinha, 0, {{QStringLiteral("QtResProdProduto"), M("5")}});
    // Only the card under warehouse 0 was lowered, to 5; the raw materials card still holds 8. One
    // card that cannot give up the 8 is enough to fail the change.
    EXPECT_FALSE(muda(mistura, situacao_fase::Lancada));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FALHA AO ANULAR QUANTIDADES RESERVADAS PARA PRODUÇÃO"));
    EXPECT_EQ(reservado(ovos), ambos("0"));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
}

// The table goes straight to the validation, with situations passed as arguments; one refusal then
// goes through the whole change to show that validation comes before any reservation.
TEST_P(SituacoesFase, ChangesAllowedByTheOrderStateAndTheSituationTable) {
    // An empty msg is not the same as nullptr: it stands for a change that is refused without a
    // message.
    struct Caso {
        short estado;
        int antiga, nova;
        const char* msg;  // nullptr: allowed
    };
    const char* ordemMsg = "Operação inválida face ao estado actual da Ordem.";
    const char* a = "Operação inválida para a Situação actual da Fase.";
    const char* b = "FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO.";
    // The first row of cases holds the change at 0 to 1 and varies the order's state. The rest
    // vary the change under states 1 and 3. Keeping the same situation is refused (4 to 4), and an
    // unknown target depends on the start: 2 to 9 fails silently, 5 to 9 with a message.
    const Caso casos[] = {
        {0, 0, 1, ordemMsg}, {2, 0, 1, ordemMsg}, {4, 0, 1, ordemMsg}, {5, 0, 1, ordemMsg}, {6, 0, 1, ordemMsg}, {7, 0, 1, ""},
        {1, 6, 1, "Situação inválida na Fase."}, {1, 0, 2, a}, {1, 0, 1, nullptr}, {3, 1, 2, nullptr}, {1, 1, 4, b}, {3, 2, 1, nullptr},
        {3, 2, 0, b}, {3, 3, 2, b}, {3, 4, 2, nullptr}, {3, 5, 2, b}, {3, 4, 4, b}, {3, 2, 9, ""}, {3, 5, 9, b}, {1, 1, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << "order " << c.estado << ": " << c.antiga << " -> " << c.nova);
        // The old situation comes from the argument, since the rows do not change during the loop.
        // Phase 2's row stays launched throughout, so no later phase stands in the way of 1 to 0.
        EXPECT_EQ(production::ValidaMudancaSituacao(r, c.estado, ordem, c.antiga, c.nova, 1), c.msg == nullptr);
        // An allowed change must leave the message empty even straight after a refused one, so
        // text from an earlier call may not linger on the record.
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg ? c.msg : ""));
    }
    // Refused by the order's state, nothing is scheduled.
    estado(estado_ordem::Suspensa);
    EXPECT_FALSE(muda(mistura, situacao_fase::Agendada));
    EXPECT_EQ(r.MsgErro(), QString::fromUtf8(ordemMsg));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Lancada);
    EXPECT_EQ(reservado(farinha), ambos("0"));
}

// Phases are scheduled first to last and must be unscheduled last to first: phase 1 cannot go back
// while phase 2, which takes its dough, is scheduled.
TEST_P(SituacoesFase, APhaseWhoseOutputsFeedALaterScheduledPhaseStaysScheduled) {
    ASSERT_TRUE(muda(mistura, situacao_fase::Agendada));
    ASSERT_TRUE(muda(cozedura, situacao_fase::Agendada));
    EXPECT_FALSE(muda(mistura, situacao_fase::Lancada));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("SAÍDAS DESTA FASE SÃO ENTRADAS DE FASE(S) SEGUINTE(S)."));
    // The dependency is checked before anything is released, so the refusal leaves all 8 reserved.
    EXPECT_EQ(reservado(farinha), ambos("8"));
    ASSERT_TRUE(muda(cozedura, situacao_fase::Lancada)) << r.MsgErro().toStdString();
    ASSERT_TRUE(muda(mistura, situacao_fase::Lancada)) << r.MsgErro().toStdString();
    EXPECT_EQ(reservado(farinha), ambos("0"));

    // Suspending phase 1 in production is refused while phase 2 is suspended or concluded.
    estado(estado_ordem::EmProducao);
    situacao(mistura, situacao_fase::EmProducao);
    situacao(cozedura, situacao_fase::Concluida);
    EXPECT_FALSE(muda(mistura, situacao_fase::Suspensa));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("SAÍDAS DESTA FASE SÃO ENTRADAS DE FASE(S) SEGUINTE(S)."));
    // The link between the phases is unchanged, only phase 2's situation differs. The dependency
    // alone does not block a suspension; what matters is where the later phase stands.
    situacao(cozedura, situacao_fase::EmProducao);
    EXPECT_TRUE(muda(mistura, situacao_fase::Suspensa)) << r.MsgErro().toStdString();
}

// The phase is scheduled first because a launched one may not jump straight into production (0 to
// 2 is refused in the table test). The start then also moves the confirmed order, stores the given
// day as the real start and expects the phase's output.
TEST_P(SituacoesFase, StartingAScheduledPhasePutsTheOrderIntoProduction) {
    ASSERT_TRUE(muda(mistura, situacao_fase::Agendada));
    ASSERT_TRUE(muda(mistura, situacao_fase::EmProducao)) << r.MsgErro().toStdString();
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, mistura).DtRealIniFase, QStringLiteral("2026-03-12"));
    // All 12 planned are expected, as none has been produced yet.
    EXPECT_EQ(esperado(massa), ambos("12"));
}

// Going from in production back to scheduled is the reset. Each case leaves a single trace so that
// its own message is the one reported, and neither the phase nor the order may move.
TEST_P(SituacoesFase, ResetIsRefusedOnceThePhaseLeftATrace) {
    estado(estado_ordem::EmProducao);
    situacao(mistura, situacao_fase::EmProducao);
    struct Caso {
        const char* nome;
        const char* sql;
        const char* msg;
    };
    // The case that deletes the outputs has to stay last: the clean-up only sets quantities to 0
    // and cannot bring deleted rows back. In the statements, %1 stands for phase 1's id.
    const Caso casos[] = {
        {"produced", "UPDATE OrdemFase_Out SET QtReal = 1", "Existe Material Poduzido na fase"},
        {"consumed", "UPDATE OrdemFase_In SET QtReal = 3", "Existem Consumos de material na fase"},
        {"people's time", "INSERT INTO OrdemFase_Pessoa (IdFase, IdPessoa, TipoPessoa, TempoReal) VALUES (%1, 7, 1, 1.5)",
         "Existem tempos de R.Humanos na fase"},
        {"equipment's time", "INSERT INTO OrdemFase_Equip (IdFase, IdEquip, TipoEquip, TempoReal) VALUES (%1, 3, 1, 1)",
         "Existem tempos de Equipamentos na fase"},
        {"no outputs", "DELETE FROM OrdemFase_Out", "FASE SEM SAÍDAS DE PRODUÇÃO DEFINIDAS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // SetUp leaves 2 of the flour taken, and the consumed case leaves 3. Without this line
        // either would cause the consumption refusal in the other cases.
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 0"));
        cn.execute(QString::fromLatin1(c.sql).replace(QStringLiteral("%1"), QString::number(mistura)));
        EXPECT_FALSE(muda(mistura, situacao_fase::Agendada));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::EmProducao);
        EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
        // Clears the trace just made, so the next case does not meet it as well. Inputs are
        // cleared at the top of the loop.
        cn.execute(QStringLiteral("DELETE FROM OrdemFase_Pessoa"));
        cn.execute(QStringLiteral("DELETE FROM OrdemFase_Equip"));
        cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 0"));
    }
}

TEST_P(SituacoesFase, ResettingTheOnlyStartedPhaseReturnsTheOrderToConfirmed) {
    struct Caso {
        short outra;  // the other phase's situation
        short estadoDepois;
    };
    // Whether the order goes back depends on the other phase: launched or scheduled does not hold
    // it in production, while in production or concluded does.
    const Caso casos[] = {{situacao_fase::Lancada, estado_ordem::Confirmada},
                          {situacao_fase::Agendada, estado_ordem::Confirmada},
                          {situacao_fase::EmProducao, estado_ordem::EmProducao},
                          {situacao_fase::Concluida, estado_ordem::EmProducao}};
    // Nothing consumed yet.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 0"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.outra);
        // All three are set again in each round because the round before left phase 1 scheduled
        // and may have returned the order to confirmed.
        estado(estado_ordem::EmProducao);
        situacao(mistura, situacao_fase::EmProducao);
        situacao(cozedura, c.outra);
        // The phase was put into production by a direct update, which expects nothing, so the 12
        // of dough that a real start would have entered are written to both cards. The reset takes
        // 12 off and leaves 0.
        gravaValoresCartao(cn, massa, 0, {{QStringLiteral("QtEmProdProduto"), M("12")}});
        gravaValoresCartao(cn, massa, ArmazemProducao, {{QStringLiteral("QtEmProdProduto"), M("12")}});
        // Unlike unscheduling or suspending, the reset is not blocked by phase 2 being scheduled
        // or concluded.
        ASSERT_TRUE(muda(mistura, situacao_fase::Agendada)) << r.MsgErro().toStdString();
        EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
        // The dough is no longer expected.
        EXPECT_EQ(esperado(massa), ambos("0"));
        EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, c.estadoDepois);
    }
}

TEST_P(SituacoesFase, EndingTheLastOpenPhaseFinishesTheOrder) {
    estado(estado_ordem::EmProducao);
    situacao(mistura, situacao_fase::EmProducao);
    situacao(cozedura, situacao_fase::Agendada);
    // 5 of the 12 of dough came in; 3 of the flour are still reserved for the plan.
    cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET QtReal = 5 WHERE IdFase = ?"), {mistura});
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 7 WHERE IdFase = ? AND IdProduto = ?"), {mistura, farinha});
    // The cards must match the quantities above: 12 - 5 = 7 of dough still expected and 10 - 7 = 3
    // of flour still reserved. Closing the phase takes off exactly these remainders, so both
    // columns end at 0.
    gravaValoresCartoes(cn, massa, ArmazemProducao, {{QStringLiteral("QtEmProdProduto"), M("7")}});
    gravaValoresCartoes(cn, farinha, MateriasPrimas, {{QStringLiteral("QtResProdProduto"), M("3")}});

    // Closing it while phase 2 is still scheduled leaves the order in production.
    ASSERT_TRUE(muda(mistura, situacao_fase::Fechada)) << r.MsgErro().toStdString();
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Fechada);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT DtRealFimfase FROM OrdemFase WHERE IdFase = ?"), {mistura}).toString(),
              QStringLiteral("2026-03-12"));
    EXPECT_EQ(esperado(massa), ambos("0"));
    EXPECT_EQ(reservado(farinha), ambos("0"));
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(fimOrdem(), QString());

    // Phase 2, the last open one, is closed: the order is finished today.
    situacao(cozedura, situacao_fase::EmProducao);
    // Phase 2 was also put into production directly, so its 10 expected cakes are entered by hand.
    // None was produced, so closing takes off all 10.
    gravaValoresCartoes(cn, bolo, ArmazemProducao, {{QStringLiteral("QtEmProdProduto"), M("10")}});
    ASSERT_TRUE(muda(cozedura, situacao_fase::Fechada)) << r.MsgErro().toStdString();
    EXPECT_EQ(esperado(bolo), ambos("0"));
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Terminada);
    // The order's end is the current date, although the same call was given Dia for the phase.
    EXPECT_EQ(fimOrdem(), hoje());
}

// Both bulk changes work phase by phase and stop at the first failure. They differ on an order
// without phases: scheduling refuses it, unscheduling has nothing to do and succeeds.
TEST_P(SituacoesFase, BulkScheduling) {
    EXPECT_TRUE(production::AgendarTodasFases(r, ordem)) << r.MsgErro().toStdString();
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
    EXPECT_EQ(faseGravada(cn, cozedura).SituacaoFase, situacao_fase::Agendada);
    EXPECT_EQ(reservado(farinha), ambos("8"));
    // Already scheduled: the first stops the run.
    EXPECT_FALSE(production::AgendarTodasFases(r, ordem));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO."));
    // The repeated run must not reserve a second time, which would give 16.
    EXPECT_EQ(reservado(farinha), ambos("8"));

    const int vazia = gravaOrdem(cn, estado_ordem::Confirmada, QStringLiteral("OP-2026/005"));
    EXPECT_FALSE(production::AgendarTodasFases(r, vazia));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("ORDEM DE PRODUÇÃO SEM FASES DEFINIDAS"));
    EXPECT_TRUE(production::MudaAgendadasLancadas(r, vazia));

    // Every phase scheduled, but in the order the phases were written phase 1 comes first and
    // meets phase 2, which takes its dough, still scheduled: the run stops there.
    EXPECT_FALSE(production::MudaAgendadasLancadas(r, ordem));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("SAÍDAS DESTA FASE SÃO ENTRADAS DE FASE(S) SEGUINTE(S)."));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
}

TEST_P(SituacoesFase, BulkUnschedulingNeedsEveryPhaseScheduled) {
    // Phase 2 stays launched, which alone refuses the bulk change before phase 1 is touched; its 8
    // stay reserved.
    ASSERT_TRUE(muda(mistura, situacao_fase::Agendada));
    EXPECT_FALSE(production::MudaAgendadasLancadas(r, ordem));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Não é possível passar todas as Fases para a Situação de Lançadas."));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Agendada);
    EXPECT_EQ(reservado(farinha), ambos("8"));
    // Without the dependent input, every scheduled phase goes back to launched.
    cn.execute(QStringLiteral("DELETE FROM OrdemFase_In WHERE IdFase = ?"), {cozedura});
    // A phase without inputs can still be scheduled. Phase 1, handled first, now finds no later
    // phase that takes its dough.
    ASSERT_TRUE(muda(cozedura, situacao_fase::Agendada));
    EXPECT_TRUE(production::MudaAgendadasLancadas(r, ordem)) << r.MsgErro().toStdString();
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Lancada);
    EXPECT_EQ(faseGravada(cn, cozedura).SituacaoFase, situacao_fase::Lancada);
    EXPECT_EQ(reservado(farinha), ambos("0"));
}

}  // namespace

namespace {

// Every case must return false, record its procedure's number and set CancelarTudo, instead of
// letting the exception out.
TEST_P(SituacoesFase, UnexpectedFailuresAreRecordedWithTheProceduresNumber) {
    struct Caso {
        const char* nome;
        QString* tabela;  // made unusable for the call; nullptr: a record without its connection
        std::function<bool(clsMoveStock&)> chamada;
        short numero;
        const char* texto;
    };
    // Nothing consumed: the reset's own tests pass before the one that fails.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtReal = 0"));
    const int f = mistura, o = ordem;
    // Each named table is one its procedure needs, so the failure arises inside that procedure.
    // The dependency check is negated because it answers true when it fails, which blocks the
    // change. The last case asks for 0 to 1 under state 1, a change the table allows, so no
    // refusal can account for the result.
    const Caso casos[] = {
        {"schedule", &NomeTabOrdemFase_In, [=](clsMoveStock& x) { return production::AgendarFase(x, f); }, 6015, "Falha ao agendar fase."},
        {"unschedule", &NomeTabOrdemFase_In, [=](clsMoveStock& x) { return production::AnularAgendamentoFase(x, f); }, 6016,
         "Falha ao anular agendamento da fase."},
        {"dependencies", &NomeTabOrdemFase_In, [=](clsMoveStock& x) { return !production::VerificaDependenciasFase(x, 1, 1, o); }, 6014,
         "Falha pesquisar dependências."},
        {"reset", &NomeTabOrdemFase_Pessoa, [](clsMoveStock& x) { return production::ReporSituacaoProducao(x); }, 7101,
         "Falha ao repor situação de produção."},
        {"expected", &NomeTabOrdemFase_Out, [](clsMoveStock& x) { return production::AnulaQtEmProducao(x); }, 7103,
         "Falha ao repor situação de produção."},
        {"end", &NomeTabOrdemFase_Out, [=](clsMoveStock& x) { return production::AnulaQtProducaoFase(x, f); }, 6006,
         "Falhar ao anular Qt.Produção."},
        {"write", &NomeTabOrdemFase, [=](clsMoveStock& x) { return production::GravaSituacaoFase(x, 1, f); }, 6004,
         "Falhar ao actualizar situação na fase."},
        {"valuation", nullptr, [=](clsMoveStock& x) { return production::ValorizarFase(x, o, f, true); }, 6009,
         "Falha inesperada a processar valorização."},
        {"change", nullptr, [=](clsMoveStock& x) { return production::MudaSituacaoFase(x, 1, 0, 1, 1, f, o, Dia, false, false); }, 6007,
         "Falhar ao alterar situação da fase."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new record for each case, so a number or flag left by the one before cannot make this
        // one pass.
        clsMoveStock x;
        if (c.tabela) x.setAdoST(&cn);
        // The reset and the removal of expected quantities take no phase argument; they find the
        // phase on the record.
        x.FaseControlo = f;
        QString nada;
        // The replaced name lasts for one round. Cases without a table swap the local nada
        // instead, so the guard has something to act on.
        Repor<QString> nome(c.tabela ? *c.tabela : nada, QStringLiteral("TabelaQueNaoExiste"));
        EXPECT_FALSE(c.chamada(x));
        EXPECT_EQ(x.Erro, c.numero);
        EXPECT_TRUE(x.CancelarTudo);
        // Only the text up to the carriage return is fixed; what follows varies with the failure
        // and is not compared.
        EXPECT_TRUE(x.MsgErro().startsWith(QString::fromUtf8(c.texto) + QChar(13))) << x.MsgErro().toStdString();
    }
    // The bulk changes let no failure escape.
    clsMoveStock semLigacao;
    EXPECT_FALSE(production::AgendarTodasFases(semLigacao, ordem));
    EXPECT_FALSE(semLigacao.MsgErro().isEmpty());
    EXPECT_FALSE(production::MudaAgendadasLancadas(semLigacao, ordem));
}

}  // namespace
