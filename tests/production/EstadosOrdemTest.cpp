// The states of a production order on PostgreSQL: the transition table and its guards (phases
// all launched, no stock movements), the new state recorded with its audit row, confirmation and
// unconfirmation with the order's factor and their refusals (factor, invalid references, work
// circuit), and concluding, closing and reopening the order's phases. A bakery: phase 1 mixes
// flour into dough, phase 2 bakes the dough into cakes.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/OrdensProducao.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Transaction.h"
#include "production/EstadosOrdem.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <set>
#include <tuple>

using namespace testsupport;
using platform::Money;

namespace {

const QDate Dia(2026, 3, 12);
const char* const Invalida = "Transição de Estado Inválida na Ordem de Produção.";

class EstadosOrdem : public PgTest, protected OrdemPadaria {
protected:
    void SetUp() override {
        PgTest::SetUp();
        gravaPadaria(cn, estado_ordem::Nova, QStringLiteral("OP-2026/012"), false);
        gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10")});
        gravaSaidaFase(cn, mistura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12")});
        gravaEntradaFase(cn, cozedura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("12"), .Origem = 1});
        gravaSaidaFase(cn, cozedura, {.IdProduto = bolo, .IdArmazem = ArmazemProducao, .Qt = M("10")});
        gravaTiposValorizacao(cn);
        r.setAdoST(&cn);
    }
    bool muda(int antigo, int novo, double factor = 1, bool forcar = false, bool especial = false) {
        return production::MudaEstadoOrdem(r, antigo, novo, ordem, factor, Dia, forcar, especial);
    }
    void estado(short e) { cn.execute(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ? WHERE IdOrdem = ?"), {e, ordem}); }
    void situacao(int fase, short s) { cn.execute(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ? WHERE IdFase = ?"), {s, fase}); }
    Money qtEntrada(int idProduto) {
        return Money::parse(cn.scalar(QStringLiteral("SELECT Qt FROM OrdemFase_In WHERE IdProduto = ?"), {idProduto}).toString());
    }
    // The order's audit rows: the state each records.
    std::vector<int> auditoria() {
        std::vector<int> v;
        if (!cn.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE LOWER(table_name) = 'infobase'")).toInt())
            return v;
        for (const auto& x : cn.select(QStringLiteral("SELECT EstadoST FROM InfoBase WHERE LocalST = 10 AND IdRefST = ? AND "
                                                      "DescST = 'NOVO ESTADO' ORDER BY 1"),
                                       {ordem}))
            v.push_back(x.value(QStringLiteral("EstadoST")).toInt());
        return v;
    }
    QString hoje() { return cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString(); }
    QString fimOrdem() {
        return cn.scalar(QStringLiteral("SELECT TO_CHAR(DtFimOrdem, 'YYYY-MM-DD') FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toString();
    }
    std::string msg() const { return r.MsgErro().toStdString(); }

    clsMoveStock r;

private:
    SessaoProducao sessao_{Dia};
    DefinicoesValorizacao valorizacao_;
    Repor<QString> refInvalida_{Config().RefInvalida, QString()};
};
VELMORA_PG_TEST(EstadosOrdem);

TEST_P(EstadosOrdem, TransitionTable) {
    // Every phase launched and no stock movement: the guarded transitions are allowed too.
    const std::set<std::pair<int, int>> permitidas = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {1, 3}, {2, 0},
                                                      {3, 4}, {3, 5}, {3, 6}, {4, 3}, {5, 3}};
    for (int antigo = -1; antigo <= 7; ++antigo)
        for (int novo = -1; novo <= 7; ++novo) {
            SCOPED_TRACE(testing::Message() << antigo << " -> " << novo);
            const bool sim = permitidas.count({antigo, novo}) > 0;
            EXPECT_EQ(production::ValidaTransicaoOrdem(r, antigo, novo, ordem), sim);
            EXPECT_EQ(r.MsgErro(), sim ? QStringLiteral("2") : QString::fromUtf8(Invalida));
        }
}

TEST_P(EstadosOrdem, GuardedTransitions) {
    const QString lancadas = QStringLiteral("Transição só autorizada quando todas as fases estão como lançadas.");
    situacao(cozedura, situacao_fase::Agendada);
    for (int novo : {0, 2}) {
        EXPECT_FALSE(production::ValidaTransicaoOrdem(r, 1, novo, ordem));
        EXPECT_EQ(r.MsgErro(), lancadas);
    }
    situacao(cozedura, situacao_fase::Lancada);
    EXPECT_TRUE(production::ValidaTransicaoOrdem(r, 1, 0, ordem)) << msg();
    // An order without phases passes.
    cn.execute(QStringLiteral("DELETE FROM OrdemFase"));
    EXPECT_TRUE(production::ValidaTransicaoOrdem(r, 1, 2, ordem)) << msg();

    // Reopening needs an order without stock movements: a movement of another kind of entity
    // with the same number does not count.
    const auto movimento = [&](int tipoEnt) {
        cn.execute(QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, DataMov, QtOutMov, Registo) "
                                  "VALUES (?, ?, ?, CURRENT_DATE, 1, CURRENT_DATE)"),
                   {farinha, tipoEnt, ordem});
    };
    movimento(1);
    EXPECT_TRUE(production::ValidaTransicaoOrdem(r, 5, 3, ordem)) << msg();
    movimento(4);
    EXPECT_FALSE(production::ValidaTransicaoOrdem(r, 5, 3, ordem));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Ordem de Produção com Movimentos de Stock."));
}

TEST_P(EstadosOrdem, ConfirmingAndUnconfirmingScaleThePlanAndAuditEachState) {
    std::vector<long> inicio;
    QStringList passos;
    int paragens = 0;
    r.OnBegin = [&](long& n) { inicio.push_back(n); };
    r.OnExecute = [&](QString& t) { passos << t; };
    r.OnStop = [&] { ++paragens; };
    ASSERT_TRUE(muda(0, 1, 2)) << msg();
    EXPECT_EQ(r.MsgErro(), QStringLiteral("2"));
    EXPECT_EQ(r.DATA, QStringLiteral("2026-03-12"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toInt(), 1);
    EXPECT_EQ(qtEntrada(farinha), M("20"));
    EXPECT_EQ(auditoria(), std::vector<int>{1});
    EXPECT_EQ(inicio, std::vector<long>{3});
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Validar a alteração de estado."), QStringLiteral("Registar a alteração de estado.")}));
    EXPECT_EQ(paragens, 1);

    ASSERT_TRUE(muda(1, 0, 2)) << msg();
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toInt(), 0);
    EXPECT_EQ(qtEntrada(farinha), M("10"));
    EXPECT_EQ(auditoria(), (std::vector<int>{0, 1}));
}

TEST_P(EstadosOrdem, AFactorNotGreaterThanZeroIsRefusedBeforeAnythingIsWritten) {
    for (const auto& [antigo, novo, factor, texto] :
         {std::tuple{0, 1, 0.0, "FACTOR ORDEM (= 0) É INVÁLIDO"}, std::tuple{0, 1, -1.5, "FACTOR ORDEM (= -1.5) É INVÁLIDO"},
          std::tuple{1, 0, 0.0, "FACTOR ORDEM (= 0) É INVÁLIDO"}}) {
        estado(static_cast<short>(antigo));
        EXPECT_FALSE(muda(antigo, novo, factor));
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(texto));
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toInt(), antigo);
        EXPECT_EQ(qtEntrada(farinha), M("10"));
    }
    EXPECT_TRUE(auditoria().empty());
}

TEST_P(EstadosOrdem, InvalidReferencesRefuseTheConfirmation) {
    cn.execute(QStringLiteral("UPDATE Produto SET RefProduto = 'X12' WHERE IdProduto = ?"), {farinha});
    // The prefix is compared without letter case; its wildcards are taken literally.
    for (const auto& [prefixo, aceite] :
         {std::pair{"", true}, std::pair{"%", true}, std::pair{"X_", true}, std::pair{"X", false}, std::pair{"x", false}}) {
        SCOPED_TRACE(prefixo);
        Config().RefInvalida = QString::fromLatin1(prefixo);
        estado(0);
        EXPECT_EQ(muda(0, 1), aceite) << msg();
        EXPECT_EQ(r.ReferenciasInvalidas, !aceite);
        if (!aceite) EXPECT_EQ(r.MsgErro(), QStringLiteral("Ordem de produção com referências inválidas."));
    }
}

TEST_P(EstadosOrdem, AConfirmationThatAsksForAWorkCircuit) {
    const QString sem = QStringLiteral("Ordem de produção sem circuito de trabalho definido.");
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET SetWorkOrdem = 1, IdWFL = 0 WHERE IdOrdem = ?"), {ordem});
    r.Circuito = true;
    EXPECT_FALSE(muda(0, 1));
    EXPECT_EQ(r.MsgErro(), sem);
    EXPECT_TRUE(r.CircuitoErro());
    // A circuit of the order's own.
    estado(0);
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET IdWFL = 4 WHERE IdOrdem = ?"), {ordem});
    EXPECT_TRUE(muda(0, 1)) << msg();
    EXPECT_FALSE(r.CircuitoErro());
    // Lines of a work circuit.
    estado(0);
    cn.execute(QStringLiteral("UPDATE OrdemProducao SET SetWorkOrdem = 0 WHERE IdOrdem = ?"), {ordem});
    EXPECT_FALSE(muda(0, 1));
    EXPECT_TRUE(r.CircuitoErro());
    cn.execute(QStringLiteral("INSERT INTO WorkOrdem (IdOrdem, NumLinha, DescWorkOrdem) VALUES (?, 1, 'Amassar')"), {ordem});
    estado(0);
    EXPECT_TRUE(muda(0, 1)) << msg();
    // Not asked for: no check.
    cn.execute(QStringLiteral("DELETE FROM WorkOrdem"));
    r.Circuito = false;
    estado(0);
    EXPECT_TRUE(muda(0, 1)) << msg();
    EXPECT_FALSE(r.CircuitoErro());
}

TEST_P(EstadosOrdem, AnUnknownOrderFailsAtTheStateUpdate) {
    EXPECT_FALSE(production::MudaEstadoOrdem(r, 3, 4, ordem + 100, 1, Dia, false, false));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("2"));
}

// The audit row of the new state cannot be written (a database that refuses it): the change fails
// with the audit's own text before the plan is scaled, and the caller's transaction takes the
// state back.
TEST_P(EstadosOrdem, AnAuditRowThatCannotBeWrittenFailsTheChangeBeforeThePlanIsScaled) {
    cn.execute(QStringLiteral("ALTER TABLE InfoBase ADD CONSTRAINT sem_auditoria_ordens CHECK (LocalST <> 10) NOT VALID"));
    {
        platform::Transaction tr(cn);
        EXPECT_FALSE(muda(0, 1, 2));
        EXPECT_TRUE(r.MsgErro().startsWith(QStringLiteral("INFO(001):"))) << msg();
        EXPECT_TRUE(r.MsgErro().contains(QStringLiteral("sem_auditoria_ordens"))) << msg();
        // The state was written before its audit row failed: nothing after it ran.
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toInt(), 1);
        EXPECT_EQ(qtEntrada(farinha), M("10"));
        EXPECT_TRUE(auditoria().empty());
    }
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}).toInt(), 0);

    // With the audit written again the same change goes through and scales the plan.
    cn.execute(QStringLiteral("ALTER TABLE InfoBase DROP CONSTRAINT sem_auditoria_ordens"));
    ASSERT_TRUE(muda(0, 1, 2)) << msg();
    EXPECT_EQ(qtEntrada(farinha), M("20"));
    EXPECT_EQ(auditoria(), std::vector<int>{1});
}

TEST_P(EstadosOrdem, EndingTheOrderEndsItsPhasesInProduction) {
    for (const auto& [novo, fim] : {std::pair{5, situacao_fase::Concluida}, std::pair{6, situacao_fase::Fechada}}) {
        SCOPED_TRACE(novo);
        estado(estado_ordem::EmProducao);
        cn.execute(QStringLiteral("UPDATE OrdemProducao SET DtFimOrdem = NULL WHERE IdOrdem = ?"), {ordem});
        situacao(mistura, situacao_fase::EmProducao);
        situacao(cozedura, situacao_fase::Suspensa);
        // Phases in production: both cards expect their outputs and hold the flour reserved.
        for (const auto& [p, armazem, coluna, q] :
             {std::tuple{massa, ArmazemProducao, "QtEmProdProduto", "12"}, std::tuple{bolo, ArmazemProducao, "QtEmProdProduto", "10"},
              std::tuple{farinha, MateriasPrimas, "QtResProdProduto", "10"}})
            gravaValoresCartoes(cn, p, armazem, {{QString::fromLatin1(coluna), M(q)}});
        int detalhes = 0;
        r.OnStopDetail = [&] { ++detalhes; };
        // Nothing was moved on the phases: there is nothing to value, which Forcar accepts.
        ASSERT_TRUE(muda(3, novo, 1, true)) << msg();
        EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, fim);
        EXPECT_EQ(faseGravada(cn, cozedura).SituacaoFase, fim);
        EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, novo);
        EXPECT_EQ(fimOrdem(), hoje());
        EXPECT_EQ(detalhes, 1);
    }
    // With no phase in production it ends at once.
    estado(estado_ordem::EmProducao);
    int detalhes = 0;
    r.OnStopDetail = [&] { ++detalhes; };
    EXPECT_TRUE(muda(3, 5)) << msg();
    EXPECT_EQ(detalhes, 1);
}

TEST_P(EstadosOrdem, ReopeningPutsConcludedPhasesBackIntoProductionOnlyWithoutControl) {
    estado(estado_ordem::Terminada);
    situacao(mistura, situacao_fase::Concluida);
    situacao(cozedura, situacao_fase::Concluida);
    EXPECT_FALSE(muda(5, 3));
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::Concluida);

    estado(estado_ordem::Terminada);
    ASSERT_TRUE(muda(5, 3, 1, false, true)) << msg();
    EXPECT_TRUE(r.SemControlo);
    EXPECT_EQ(faseGravada(cn, mistura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, cozedura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
}

}  // namespace
