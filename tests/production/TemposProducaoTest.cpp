// People's and equipment's time on a production phase on PostgreSQL: the first booking puts the
// order and the phase into production and makes the booked lines, later bookings add to them,
// annulments take time off and remove lines left empty; the refusals, an annulment larger than
// what was booked, and unexpected failures. A bakery: baker 7 works the mixer 3 on phase 1.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "production/Producao.h"
#include "production/TemposProducao.h"
#include "shell/Fact2004Rotinas.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

using namespace testsupport;
using platform::Money;

namespace {

// Plain ids: SetUp writes no records for these people or the mixer, just time lines that carry the
// numbers.
constexpr int Padeiro = 7;
constexpr int Ajudante = 8;
constexpr int Amassadeira = 3;
// The day of the bookings, expected back as the phase's real start and as the record's DATA.
const QDate Dia(2026, 3, 11);

// SetUp leaves a confirmed order with one scheduled phase, from which a first booking can start
// production. Tests book through regista, annul through the production functions, and read the
// time lines back from the database.
class TemposProducao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        const int massa = gravaProduto(cn, {.RefProduto = QStringLiteral("MASSA")});
        ordem = gravaOrdem(cn, estado_ordem::Confirmada, QStringLiteral("OP-2026/003"));
        fase = gravaFase(cn, ordem, 1, situacao_fase::Agendada);
        gravaSaidaFase(cn, fase, {.IdProduto = massa, .IdArmazem = 2, .Qt = M("12")});
        // The plan: two hours of an assistant (kind 2 lines are the planner's own).
        gravaTempoPessoa(cn, fase, {.Id = Ajudante, .Tipo = 2, .NumLinha = 3, .Tempo = M("2")});
        r.setAdoST(&cn);
    }
    // Sets both states directly, without a booking, so the phase gets no start date and no time
    // lines of its own.
    void emProducao() {
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 3 WHERE IdOrdem = ?"), {ordem});
        cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = 2 WHERE IdFase = ?"), {fase});
    }
    // An equip of 0 books the person alone. Mind the argument order: booking takes the person
    // before the order and phase, annulling takes order and phase first. All are integers, so a
    // swap would still compile.
    bool regista(int pessoa, int equip, const char* tempo) {
        return production::ActualizarRecursosPessoa(r, pessoa, ordem, fase, Dia, equip, M(tempo));
    }
    QString hoje() { return cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString(); }

    clsMoveStock r;
    int ordem = 0, fase = 0;
};
VELMORA_PG_TEST(TemposProducao);

// Walks one phase through three bookings: the first changes the states and creates lines, the
// later two must find those lines again and not add new ones.
TEST_P(TemposProducao, FirstBookingStartsProductionAndMakesTheBookedLines) {
    ASSERT_TRUE(regista(Padeiro, Amassadeira, "1.5")) << r.MsgErro().toStdString();
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, fase).DtRealIniFase, QStringLiteral("2026-03-11"));
    // The booking also leaves its order, phase and day on the record.
    EXPECT_EQ(r.Entidade, ordem);
    EXPECT_EQ(r.FaseControlo, fase);
    EXPECT_EQ(r.DATA, QStringLiteral("2026-03-11"));

    auto pessoas = temposPessoa(cn, fase);
    ASSERT_EQ(pessoas.size(), 2u);
    // Index 0 is the assistant's planned line, number 3. This reference points into pessoas and is
    // void once the vector is read again further down, so it must not be used after that.
    const TempoFaseGravado& p = pessoas[1];
    // One above the phase's highest line, whatever its kind.
    EXPECT_EQ(p.NumLinha, 4);
    EXPECT_EQ(p.NumFase, 1);
    EXPECT_EQ(p.Id, Padeiro);
    EXPECT_EQ(p.Tipo, 1);
    EXPECT_EQ(p.TempoReal, M("1.5"));
    // No time was planned for this line. That matters later, since an annulment deletes a line
    // only when neither booked nor planned time remains.
    EXPECT_EQ(p.Tempo, Money());
    EXPECT_EQ(p.ControloUser, QStringLiteral("SYS"));
    EXPECT_EQ(p.ControloData, hoje());
    EXPECT_EQ(p.Registo, hoje());
    auto equip = temposEquip(cn, fase);
    ASSERT_EQ(equip.size(), 1u);
    EXPECT_EQ(equip[0].NumLinha, 1);
    EXPECT_EQ(equip[0].Id, Amassadeira);
    EXPECT_EQ(equip[0].TempoReal, M("1.5"));

    // A second booking adds to the same lines; without equipment, only the person's.
    cn.execute(QStringLiteral("UPDATE OrdemFase_Pessoa SET TempoTmp = 9, QuantidadeTmp = 9"));
    ASSERT_TRUE(regista(Padeiro, Amassadeira, "0.25")) << r.MsgErro().toStdString();
    ASSERT_TRUE(regista(Padeiro, 0, "1")) << r.MsgErro().toStdString();
    pessoas = temposPessoa(cn, fase);
    ASSERT_EQ(pessoas.size(), 2u);
    // 1.5 + 0.25 + 1 = 2.75 for the baker. The mixer took part in the first two only, so it ends
    // at 1.5 + 0.25 = 1.75.
    EXPECT_EQ(pessoas[1].TempoReal, M("2.75"));
    // Set to 9 before these bookings, so 0 shows that booking clears the temporary time.
    EXPECT_EQ(pessoas[1].TempoTmp, Money());
    // The assistant's planned line belongs to someone else and gains nothing.
    EXPECT_EQ(pessoas[0].TempoReal, Money());
    equip = temposEquip(cn, fase);
    ASSERT_EQ(equip.size(), 1u);
    EXPECT_EQ(equip[0].TempoReal, M("1.75"));
}

TEST_P(TemposProducao, BookingsAreRefusedWhereMovementsAre) {
    struct Caso {
        short estado, situacao;
        QString msg;
    };
    // Each case spoils one side only: a scheduled phase under an order that takes no movements,
    // then a launched phase under a confirmed order. The message therefore tells which check
    // refused.
    const Caso casos[] = {{estado_ordem::Posta, situacao_fase::Agendada, production::OrdemNaoAceitaMovimentos()},
                          {estado_ordem::Confirmada, situacao_fase::Lancada, production::FaseNaoPermiteMovimentos()}};
    for (const Caso& c : casos) {
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ? WHERE IdOrdem = ?"), {c.estado, ordem});
        cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ? WHERE IdFase = ?"), {c.situacao, fase});
        EXPECT_FALSE(regista(Padeiro, Amassadeira, "1"));
        EXPECT_EQ(r.MsgErro(), c.msg);
        // The one line left is the planned one from SetUp; a refused booking adds neither a
        // person's line nor an equipment line.
        EXPECT_EQ(temposPessoa(cn, fase).size(), 1u);
        EXPECT_TRUE(temposEquip(cn, fase).empty());
    }
    // A phase id without its phase row: nothing to number the line after.
    EXPECT_FALSE(production::ActualizarRecursosPessoa(r, Padeiro, ordem, fase + 100, Dia, 0, M("1")));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao registar nova linha de tempo na fase"));
    // This is an ordinary refusal, not an unexpected failure, so CancelarTudo stays unset; compare
    // the last test, where it must be set.
    EXPECT_FALSE(r.CancelarTudo);
}

TEST_P(TemposProducao, AnnulmentsTakeTimeOffAndRemoveEmptyLines) {
    ASSERT_TRUE(regista(Padeiro, Amassadeira, "3")) << r.MsgErro().toStdString();
    // The assistant was booked on the planned line of kind 1.
    gravaTempoPessoa(cn, fase, {.Id = Ajudante, .Tipo = 1, .Tempo = M("2"), .TempoReal = M("1")});

    // Person and equipment are reduced together: 3 - 1 = 2 on both lines. The next call takes off
    // the remaining 2.
    ASSERT_TRUE(production::AnularRecursosPessoa(r, ordem, fase, Padeiro, Amassadeira, M("1"))) << r.MsgErro().toStdString();
    EXPECT_EQ(temposPessoa(cn, fase)[1].TempoReal, M("2"));
    EXPECT_EQ(temposEquip(cn, fase)[0].TempoReal, M("2"));
    ASSERT_TRUE(production::AnularRecursosPessoa(r, ordem, fase, Padeiro, Amassadeira, M("2"))) << r.MsgErro().toStdString();
    // Brought to nothing, both booked lines go; the assistant's line, which has planned time,
    // stays at 0.
    ASSERT_TRUE(production::AnularRecursosPessoa(r, ordem, fase, Ajudante, 0, M("1"))) << r.MsgErro().toStdString();
    const auto pessoas = temposPessoa(cn, fase);
    // Of three lines, the baker's is gone. The assistant keeps two: the planner's of kind 2,
    // untouched, and the one of kind 1, where 1 - 1 = 0 is booked but 2 are planned.
    ASSERT_EQ(pessoas.size(), 2u);
    EXPECT_EQ(pessoas[0].Tipo, 2);
    EXPECT_EQ(pessoas[1].Id, Ajudante);
    EXPECT_EQ(pessoas[1].TempoReal, Money());
    EXPECT_EQ(pessoas[1].Tempo, M("2"));
    EXPECT_TRUE(temposEquip(cn, fase).empty());
}

// The mixer is passed in each refused call and could cover most of the times asked for, so its
// unchanged 2 shows that a refusal on the person's side leaves the equipment alone too.
TEST_P(TemposProducao, AnnulmentRefusals) {
    ASSERT_TRUE(regista(Padeiro, Amassadeira, "2")) << r.MsgErro().toStdString();
    struct Caso {
        const char* nome;
        short estado, situacao;
        int pessoa;
        const char* tempo;
        const char* msg;
    };
    // The assistant counts as not booked because the only line in that name is of kind 2. 2.5
    // exceeds the 2 booked, and -1 is refused because taking it off would raise the time to 3.
    const Caso casos[] = {
        {"order not in production", estado_ordem::Suspensa, situacao_fase::EmProducao, Padeiro, "1", "Ordem não está em produção."},
        {"phase not in production", estado_ordem::EmProducao, situacao_fase::Suspensa, Padeiro, "1",
         "Fase da Ordem não está em Produção."},
        {"nobody booked", estado_ordem::EmProducao, situacao_fase::EmProducao, Ajudante, "1",
         "FALHA AO ACTUALIZAR A LINHA DE RECURSOS HUMANOS"},
        {"more than booked", estado_ordem::EmProducao, situacao_fase::EmProducao, Padeiro, "2.5",
         "FALHA AO ACTUALIZAR A LINHA DE RECURSOS HUMANOS"},
        {"negative time", estado_ordem::EmProducao, situacao_fase::EmProducao, Padeiro, "-1",
         "FALHA AO ACTUALIZAR A LINHA DE RECURSOS HUMANOS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both states are written in each round, so a case does not depend on the one before it.
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ? WHERE IdOrdem = ?"), {c.estado, ordem});
        cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ? WHERE IdFase = ?"), {c.situacao, fase});
        EXPECT_FALSE(production::AnularRecursosPessoa(r, ordem, fase, c.pessoa, Amassadeira, M(c.tempo)));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.msg));
        // Nothing changed, the equipment included.
        EXPECT_EQ(temposPessoa(cn, fase)[1].TempoReal, M("2"));
        EXPECT_EQ(temposEquip(cn, fase)[0].TempoReal, M("2"));
    }

    // The equipment alone is annulled whatever the order's state, never beyond what it holds.
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 5 WHERE IdOrdem = ?"), {ordem});
    // 2.5 is more than the 2 held, so nothing is taken off; the line is not cut down to 0.
    EXPECT_FALSE(production::AnularRecursosEquipamentos(r, fase, Amassadeira, M("2.5")));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FALHA AO ACTUALIZAR A LINHA DE EQUIPAMENTOS"));
    // Equipment without a line on the phase gets the same message as an excessive time, so the
    // text does not tell the two apart.
    EXPECT_FALSE(production::AnularRecursosEquipamentos(r, fase, Amassadeira + 1, M("1")));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("FALHA AO ACTUALIZAR A LINHA DE EQUIPAMENTOS"));
    // 2 - 0.5 = 1.5 goes through even though the order is no longer in production.
    ASSERT_TRUE(production::AnularRecursosEquipamentos(r, fase, Amassadeira, M("0.5"))) << r.MsgErro().toStdString();
    EXPECT_EQ(temposEquip(cn, fase)[0].TempoReal, M("1.5"));
}

TEST_P(TemposProducao, UnexpectedFailuresAreRecordedWithTheProceduresNumber) {
    // With order and phase already in production and both lines in place, the calls get past the
    // state checks and fail on the table itself.
    emProducao();
    gravaTempoPessoa(cn, fase, {.Id = Padeiro, .TempoReal = M("1")});
    gravaTempoEquip(cn, fase, {.Id = Amassadeira, .TempoReal = M("1")});
    struct Caso {
        const char* nome;
        QString* tabela;
        std::function<bool(clsMoveStock&)> chamada;
        short numero;
        const char* texto;
    };
    // Local copies let the lambdas capture the ids by value; naming the members would capture this
    // instead.
    const int o = ordem, f = fase;
    // The first case books no equipment, so only the people's table can fail. The second replaces
    // the equipment's table and leaves the people's usable, which separates 8003 from 8002.
    const Caso casos[] = {
        {"person booked", &NomeTabOrdemFase_Pessoa,
         [=](clsMoveStock& x) { return production::ActualizarRecursosPessoa(x, Padeiro, o, f, Dia, 0, M("1")); }, 8002,
         "Falha ao actualizar Fase de R.Humanos"},
        {"equipment booked", &NomeTabOrdemFase_Equip,
         [=](clsMoveStock& x) { return production::ActualizarRecursosPessoa(x, Padeiro, o, f, Dia, Amassadeira, M("1")); }, 8003,
         "Falha ao actualizar Fase de Equipamento"},
        {"person annulled", &NomeTabOrdemFase_Pessoa,
         [=](clsMoveStock& x) { return production::AnularRecursosPessoa(x, o, f, Padeiro, 0, M("1")); }, 7104,
         "Falha ao anular recursos humanos."},
        {"equipment annulled", &NomeTabOrdemFase_Equip,
         [=](clsMoveStock& x) { return production::AnularRecursosEquipamentos(x, f, Amassadeira, M("1")); }, 7105,
         "Falha ao anular dados equipamentos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh record, so Erro and CancelarTudo can only come from this call.
        clsMoveStock x;
        x.setAdoST(&cn);
        // The table's name is swapped for this round only; the query then asks for a table that
        // does not exist, and the error has to end up on the record.
        Repor<QString> nome(*c.tabela, QStringLiteral("TabelaQueNaoExiste"));
        EXPECT_FALSE(c.chamada(x));
        EXPECT_EQ(x.Erro, c.numero);
        EXPECT_TRUE(x.CancelarTudo);
        EXPECT_TRUE(x.MsgErro().startsWith(QString::fromUtf8(c.texto) + QChar(13))) << x.MsgErro().toStdString();
    }
}

}  // namespace
