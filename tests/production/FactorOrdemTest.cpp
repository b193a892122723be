// Scaling a production order's plan by its factor on PostgreSQL: confirmation multiplies the
// phases' inputs (their unit quantity unless fixed), outputs and times and stamps the order;
// unconfirmation divides them back; both rebuild the order's final outputs and the quantities
// its later phases consume of earlier phases' outputs. A bakery: phase 1 mixes flour and eggs
// into dough, phase 2 bakes part of phase 1's dough into cakes.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/TestDb.h"
#include "production/FactorOrdem.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

using namespace testsupport;
using platform::Money;

namespace {

class FactorOrdem : public PgTest, protected OrdemPadaria {
protected:
    void SetUp() override {
        PgTest::SetUp();
        gravaPadaria(cn, estado_ordem::Nova, QStringLiteral("OP-2026/011"), true);
        // Flour scales its unit quantity with the order; the eggs per unit are fixed.
        gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10")});
        gravaEntradaFase(cn, mistura, {.IdProduto = ovos, .IdArmazem = MateriasPrimas, .Qt = M("10")});
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtuFaseIN = 5, FixaFaseIN = ? WHERE IdProduto = ?"), {0, farinha});
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET QtuFaseIN = 5, FixaFaseIN = ? WHERE IdProduto = ?"), {1, ovos});
        gravaSaidaFase(cn, mistura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("25")});
        gravaTempoPessoa(cn, mistura, {.Id = 7, .Tempo = M("2")});
        gravaTempoEquip(cn, mistura, {.Id = 3, .Tempo = M("1.5")});
        gravaEntradaFase(cn, cozedura, {.IdProduto = massa, .IdArmazem = ArmazemProducao, .Qt = M("10"), .Origem = 1});
        gravaSaidaFase(cn, cozedura, {.IdProduto = bolo, .IdArmazem = ArmazemProducao, .Qt = M("4")});
        r.setAdoST(&cn);
    }
    Money valor(const QString& sql, const QVariantList& args) { return Money::parse(cn.scalar(sql, args).toString()); }
    // Planned quantity and unit quantity of the phase input of that product.
    std::pair<Money, Money> entrada(int idProduto) {
        const auto l = cn.select(QStringLiteral("SELECT Qt, QtuFaseIN FROM OrdemFase_In WHERE IdProduto = ?"), {idProduto});
        return {Money::parse(l.at(0).value(QStringLiteral("Qt")).toString()),
                Money::parse(l.at(0).value(QStringLiteral("QtuFaseIN")).toString())};
    }
    Money saida(int idProduto) { return valor(QStringLiteral("SELECT Qt FROM OrdemFase_Out WHERE IdProduto = ?"), {idProduto}); }
    Money consumida(int idProduto) {
        return valor(QStringLiteral("SELECT QtConsumida FROM OrdemFase_Out WHERE IdProduto = ?"), {idProduto});
    }
    Money tempo(const char* tabela) {
        return valor(QStringLiteral("SELECT Tempo FROM %1 WHERE IdFase = ?").arg(QString::fromLatin1(tabela)), {mistura});
    }
    // The order's final outputs, product by product.
    std::vector<std::pair<int, Money>> finais() {
        std::vector<std::pair<int, Money>> v;
        for (const auto& x : cn.select(QStringLiteral("SELECT IdProduto, Qt FROM OrdemSaidas_Finais WHERE IdOrdem = ? ORDER BY IdProduto"),
                                       {ordem}))
            v.emplace_back(x.value(QStringLiteral("IdProduto")).toInt(), Money::parse(x.value(QStringLiteral("Qt")).toString()));
        return v;
    }
    QString coluna(const char* c) {
        return cn.scalar(QStringLiteral("SELECT %1 FROM OrdemProducao WHERE IdOrdem = ?").arg(QString::fromLatin1(c)), {ordem}).toString();
    }
    QString hoje() { return cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString(); }

    clsMoveStock r;

private:
    SessaoProducao sessao_{QDate(2026, 3, 12)};
};
VELMORA_PG_TEST(FactorOrdem);

TEST_P(FactorOrdem, ConfirmingScalesThePlanAndUnconfirmingGivesItBack) {
    ASSERT_TRUE(production::AplicaFactorOrdem(r, ordem, 2)) << r.MsgErro().toStdString();
    EXPECT_EQ(coluna("EstadoOrdem"), QStringLiteral("1"));
    EXPECT_EQ(coluna("DtConfirmacaoOrdem"), hoje());
    EXPECT_EQ(Money::parse(coluna("FactorOrdem")), M("2"));
    EXPECT_EQ(entrada(farinha), std::make_pair(M("20"), M("10")));
    EXPECT_EQ(entrada(ovos), std::make_pair(M("20"), M("5")));
    EXPECT_EQ(entrada(massa).first, M("20"));
    EXPECT_EQ(saida(massa), M("50"));
    EXPECT_EQ(saida(bolo), M("8"));
    EXPECT_EQ(tempo("OrdemFase_Pessoa"), M("4"));
    EXPECT_EQ(tempo("OrdemFase_Equip"), M("3"));
    // Baking takes 20 of the 50 of dough: the order delivers the other 30 and the cakes.
    EXPECT_EQ(consumida(massa), M("20"));
    EXPECT_EQ(finais(), (std::vector<std::pair<int, Money>>{{massa, M("30")}, {bolo, M("8")}}));

    ASSERT_TRUE(production::RetiraFactorOrdem(r, ordem, 2)) << r.MsgErro().toStdString();
    EXPECT_EQ(coluna("DtConfirmacaoOrdem"), QString());
    EXPECT_EQ(entrada(farinha), std::make_pair(M("10"), M("5")));
    EXPECT_EQ(entrada(ovos), std::make_pair(M("10"), M("5")));
    EXPECT_EQ(saida(massa), M("25"));
    EXPECT_EQ(tempo("OrdemFase_Pessoa"), M("2"));
    EXPECT_EQ(tempo("OrdemFase_Equip"), M("1.5"));
    EXPECT_EQ(consumida(massa), M("10"));
    EXPECT_EQ(finais(), (std::vector<std::pair<int, Money>>{{massa, M("15")}, {bolo, M("4")}}));
}

TEST_P(FactorOrdem, AFractionalFactorIsWrittenWithAPointAndDividedBackExactly) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(production::FactorSQL(1.5), QStringLiteral("1.5"));
    const bool ok = production::AplicaFactorOrdem(r, ordem, 1.5);
    QLocale::setDefault(antes);
    ASSERT_TRUE(ok) << r.MsgErro().toStdString();
    EXPECT_EQ(Money::parse(coluna("FactorOrdem")), M("1.5"));
    EXPECT_EQ(entrada(farinha), std::make_pair(M("15"), M("7.5")));
    // A third is kept to the column's four decimals, not rounded to a whole.
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET Qt = 10 WHERE IdProduto = ?"), {farinha});
    ASSERT_TRUE(production::RetiraFactorOrdem(r, ordem, 3)) << r.MsgErro().toStdString();
    EXPECT_EQ(entrada(farinha).first, M("3.3333"));
}

TEST_P(FactorOrdem, FinalOutputsCarryTheWorkingDateAndUser) {
    ASSERT_TRUE(production::AplicaFactorOrdem(r, ordem, 1)) << r.MsgErro().toStdString();
    const auto l = cn.select(QStringLiteral("SELECT TO_CHAR(Registo, 'YYYY-MM-DD') AS R, TO_CHAR(ControloData, 'YYYY-MM-DD') AS C, "
                                            "ControloUser FROM OrdemSaidas_Finais WHERE IdOrdem = ? AND IdProduto = ?"),
                             {ordem, bolo});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l.at(0).value(QStringLiteral("R")).toString(), QStringLiteral("2026-03-12"));
    EXPECT_EQ(l.at(0).value(QStringLiteral("C")).toString(), QStringLiteral("2026-03-12"));
    EXPECT_EQ(l.at(0).value(QStringLiteral("ControloUser")).toString(), QStringLiteral("ANA"));
    // Rebuilding replaces the rows rather than adding to them.
    ASSERT_TRUE(production::ActualizaSaidasFinais(r, ordem)) << r.MsgErro().toStdString();
    EXPECT_EQ(finais(), (std::vector<std::pair<int, Money>>{{massa, M("15")}, {bolo, M("4")}}));
}

// What the baking phase takes of the dough, and how the confirmation ends.
struct CasoConsumo {
    const char* nome;
    const char* tomada;
    const char* bolos;  // "0": the baking phase plans no output
    bool aceite;
    const char* mensagem;
    const char* consumida;
};

TEST_P(FactorOrdem, InternalConsumptionsAgainstThePlannedOutputs) {
    const CasoConsumo casos[] = {
        {"part of the dough", "10", "4", true, "", "10"},
        {"all of it", "25", "4", true, "", "25"},
        {"more than is made", "30", "4", false, "Falha no registo consumos internos !", "0"},
        {"everything consumed inside", "25", "0", false, "Falha no acesso á tabela de saídas finais!", "25"},
    };
    for (const CasoConsumo& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute(QStringLiteral("UPDATE OrdemFase_In SET Qt = %1 WHERE IdFase = ?").arg(QString::fromLatin1(c.tomada)), {cozedura});
        cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET Qt = %1, QtConsumida = 7 WHERE IdFase = ?").arg(QString::fromLatin1(c.bolos)),
                   {cozedura});
        cn.execute(QStringLiteral("UPDATE OrdemFase_Out SET Qt = 25, QtConsumida = 0 WHERE IdFase = ?"), {mistura});
        EXPECT_EQ(production::AplicaFactorOrdem(r, ordem, 1), c.aceite) << r.MsgErro().toStdString();
        if (!c.aceite) EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(consumida(massa), M(c.consumida));
        // The output nothing takes from is reset.
        EXPECT_EQ(consumida(bolo), M("0"));
    }
}

TEST_P(FactorOrdem, TheExcessOfAnInternalConsumptionNamesTheProductAndPhase) {
    cn.execute(QStringLiteral("UPDATE OrdemFase_In SET Qt = 30 WHERE IdFase = ?"), {cozedura});
    EXPECT_FALSE(production::RegistaConsumosInternos(r, ordem));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Excesso de Consumo Interno no Produto [MASSA] Na FASE Nº1"));
}

TEST_P(FactorOrdem, RefusalsOfTheFactorSteps) {
    // An order that does not exist is not confirmed.
    EXPECT_FALSE(production::AplicaFactorOrdem(r, ordem + 100, 2));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha no acesso á tabela de ordens de produção!"));
    EXPECT_FALSE(production::RetiraFactorOrdem(r, ordem + 100, 2));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao limpar data de confirmação da ordem."));

    // Without inputs the unconfirmation fails after clearing the date (the caller rolls back).
    ASSERT_TRUE(production::AplicaFactorOrdem(r, ordem, 2)) << r.MsgErro().toStdString();
    ASSERT_EQ(coluna("DtConfirmacaoOrdem"), hoje());
    cn.execute(QStringLiteral("DELETE FROM OrdemFase_In"));
    EXPECT_FALSE(production::RetiraFactorOrdem(r, ordem, 2));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha no acesso á tabela de entradas!"));
    EXPECT_EQ(coluna("DtConfirmacaoOrdem"), QString());

    gravaEntradaFase(cn, mistura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("10")});
    cn.execute(QStringLiteral("DELETE FROM OrdemFase_Out"));
    EXPECT_FALSE(production::RetiraFactorOrdem(r, ordem, 2));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha no acesso á tabela de saídas!"));
}

}  // namespace
