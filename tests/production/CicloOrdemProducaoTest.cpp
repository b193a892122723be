// A production order's whole life on PostgreSQL, through the program's own operations: the order
// confirmed, its phase scheduled, the flour and yeast issued and the loaves received by posting
// stored production documents as the operator posts any document, the baker's and the oven's
// time booked, then the order concluded or closed, which values each phase's consumption and
// production in two generated documents. The stock cards, the ledger, the phase's lines and the
// order's audit trail are checked after each step. A bakery: the kneading phase makes loaves of
// flour and yeast; a second phase makes corn bread, or bakes the kneading's dough into cakes.
#include "accounts/clsDadTesouraria.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/OrdensProducao.h"
#include "common/Repor.h"
#include "common/RetratoStock.h"
#include "common/TemposFase.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "platform/Transaction.h"
#include "production/EstadosOrdem.h"
#include "production/MovimentosProducao.h"
#include "production/SituacoesFase.h"
#include "production/TemposProducao.h"
#include "stock/ProducaoStock.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <tuple>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int MateriasPrimas = 1;
constexpr int Fabrico = 2;
// The bakery's documents of production orders that move quantities only: the issue of a phase's
// materials and the receipt of what it made. The valuation types come with the company's
// production settings.
constexpr int Consumo = 51, Entrada = 52, ValorConsumo = 53, ValorProducao = 54;
const QDate Dia(2026, 3, 16);

// One ledger row of the order, as the test reads it.
struct Movimento {
    int produto, operacao;
    Money qtIn, qtOut, valIn, valOut;
    int docQt, docVal;
    bool operator==(const Movimento&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Movimento& m) {
    return o << "{produto " << m.produto << ", op " << m.operacao << ", in " << m.qtIn.toSql().toStdString() << "/"
             << m.valIn.toSql().toStdString() << ", out " << m.qtOut.toSql().toStdString() << "/"
             << m.valOut.toSql().toStdString() << ", doc " << m.docQt << "/" << m.docVal << "}";
}

// One line of a document, as the test reads it.
struct Linha {
    QString ref;
    Money qt, preco, valor;
    bool operator==(const Linha&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Linha& l) {
    return o << "{" << l.ref.toStdString() << " " << l.qt.toSql().toStdString() << " x " << l.preco.toSql().toStdString()
             << " = " << l.valor.toSql().toStdString() << "}";
}

class CicloOrdemProducao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        production::InstalaProducao();
        gravaTipoProducao(cn, Consumo, QStringLiteral("CPR"), 1, 1, 0);
        gravaTipoProducao(cn, Entrada, QStringLiteral("EPR"), 0, 1, 0);
        gravaTiposValorizacao(cn);
        farinha = gravaProdutoProducao(cn, "FARINHA-T65", MateriasPrimas, M("500"), M("0.6"));
        fermento = gravaProdutoProducao(cn, "FERMENTO", MateriasPrimas, M("20"), M("3.9"));
        pao = gravaProdutoProducao(cn, "PAO-F500", Fabrico);

        // The baker earns 12 an hour; the oven has no rate of its own and costs what ovens do, 15.
        ana = gravaPessoa(cn, QStringLiteral("Ana Lopes"), gravaTipoPessoa(cn, QStringLiteral("Padeiro"), QStringLiteral("8")),
                          QStringLiteral("12"));
        forno = gravaEquipamento(cn, QStringLiteral("Forno de lastro 1"),
                                 gravaTipoEquipamento(cn, QStringLiteral("Forno"), QStringLiteral("15")), QStringLiteral("0"));

        // 100 loaves from 50 kg of flour and 1 of yeast, two hours of the baker and of the oven.
        ordem = gravaOrdem(cn, estado_ordem::Nova, QStringLiteral("OP-2026/020"), QStringLiteral("Pão de forma 500 g"));
        amassadura = gravaFase(cn, ordem, 1, situacao_fase::Lancada);
        gravaEntradaFase(cn, amassadura, {.IdProduto = farinha, .IdArmazem = MateriasPrimas, .Qt = M("50")});
        gravaEntradaFase(cn, amassadura, {.IdProduto = fermento, .IdArmazem = MateriasPrimas, .Qt = M("1")});
        gravaSaidaFase(cn, amassadura, {.IdProduto = pao, .IdArmazem = Fabrico, .Qt = M("100")});
        gravaTempoPessoa(cn, amassadura, {.Id = ana, .Tempo = M("2")});
        gravaTempoEquip(cn, amassadura, {.Id = forno, .Tempo = M("2")});
        r.setAdoST(&cn);
    }
    void TearDown() override {
        stock::setProducao(nullptr);
        PgTest::TearDown();
    }

    bool mudaEstado(int antigo, int novo) { return production::MudaEstadoOrdem(r, antigo, novo, ordem, 1, Dia, false, false); }
    bool mudaSituacao(int fase, int numFase, int nova) {
        return production::MudaSituacaoFase(r, ordemGravada(cn, ordem).EstadoOrdem, faseGravada(cn, fase).SituacaoFase, nova, numFase,
                                            fase, ordem, Dia, false, false);
    }

    // Writes a production document of the phase, open, and posts it as the operator does: the
    // posting, then the posted state.
    int posta(int idTipo, int numero, int fase, const std::vector<std::tuple<int, const char*, int, const char*>>& linhas) {
        DocumentoTeste d{.IdTipoDoc = idTipo, .NumDocumento = numero, .TipoDestDocumento = 4, .IdEntidade = ordem};
        d.TxtNumDocumento = QStringLiteral("%1 %2/2026").arg(idTipo == Consumo ? QStringLiteral("CPR") : QStringLiteral("EPR")).arg(numero);
        d.NomeCliente = QStringLiteral("Pão de forma 500 g");
        d.IdVendedor = fase;
        d.Data = Dia;
        for (const auto& [id, ref, armazem, qt] : linhas)
            d.linhas.push_back({.IdProduto = id, .RefProduto = QString::fromLatin1(ref), .Quantidade = M(qt), .IdArmazem = armazem});
        const int id = gravaDocumento(cn, d);
        clsDocumento doc;
        doc.AdoDoc = &cn;
        std::unique_ptr<clsDadTesouraria> tesouraria;
        EXPECT_TRUE(doc.ActualizarDoc(id, tesouraria, false, false)) << doc.DescErro.toStdString();
        EXPECT_TRUE(doc.MudarEstado(id, 0, 1, false)) << doc.DescErro.toStdString();
        return id;
    }

    Money cartao(const char* coluna, int idProduto, int armazem = 0) { return valorCartao(cn, coluna, idProduto, armazem); }
    // The column on the product card and on its warehouse card.
    std::pair<Money, Money> cartoes(const char* coluna, int idProduto, int armazem) {
        return valoresCartoes(cn, coluna, idProduto, armazem);
    }
    static std::pair<Money, Money> ambos(const char* q) { return {M(q), M(q)}; }

    // The order's ledger rows, in the order they were written.
    std::vector<Movimento> razao() {
        std::vector<Movimento> v;
        for (const platform::Record& x :
             cn.select(QStringLiteral("SELECT IdProduto, TipoOpMov, QtInMov, QtOutMov, ValInMov, ValOutMov, IdDocQtMov, IdDocValMov "
                                      "FROM Movimento WHERE TipoEntMov = 4 AND IdEntidade = ? ORDER BY IdMov"),
                       {ordem}))
            v.push_back({x.value(QStringLiteral("IdProduto")).toInt(), x.value(QStringLiteral("TipoOpMov")).toInt(), dinheiro(x, "QtInMov"),
                         dinheiro(x, "QtOutMov"), dinheiro(x, "ValInMov"), dinheiro(x, "ValOutMov"),
                         x.value(QStringLiteral("IdDocQtMov")).toInt(), x.value(QStringLiteral("IdDocValMov")).toInt()});
        return v;
    }
    std::vector<Linha> linhas(int idDocumento) {
        std::vector<Linha> v;
        for (const platform::Record& l :
             cn.select(QStringLiteral("SELECT RefProduto, QuantLinhaDoc, PvpLinhaDoc, LiquidoLinhaDoc FROM LinhaDocumento "
                                      "WHERE IdDocumento = ? ORDER BY NumLinhaDoc"),
                       {idDocumento}))
            v.push_back({l.text(QStringLiteral("RefProduto")).trimmed(), dinheiro(l, "QuantLinhaDoc"), dinheiro(l, "PvpLinhaDoc"),
                         dinheiro(l, "LiquidoLinhaDoc")});
        return v;
    }
    // The documents written after document `depois`: type, phase, state and total.
    std::vector<std::tuple<int, int, int, int, Money>> documentosDepois(int depois) {
        std::vector<std::tuple<int, int, int, int, Money>> v;
        for (const platform::Record& d :
             cn.select(QStringLiteral("SELECT IdDocumento, IdTipoDoc, IdVendedor, Facturado, TotDoc FROM Documento WHERE IdDocumento > ? "
                                      "AND TipoDestDocumento = 4 AND IdEntidade = ? ORDER BY IdDocumento"),
                       {depois, ordem}))
            v.emplace_back(d.value(QStringLiteral("IdDocumento")).toInt(), d.value(QStringLiteral("IdTipoDoc")).toInt(),
                           d.value(QStringLiteral("IdVendedor")).toInt(), d.value(QStringLiteral("Facturado")).toInt(),
                           dinheiro(d, "TotDoc"));
        return v;
    }
    // The order's audit rows, in the order they were written: the state each records.
    std::vector<int> auditoria() {
        std::vector<int> v;
        for (const auto& x : cn.select(QStringLiteral("SELECT EstadoST FROM InfoBase WHERE LocalST = 10 AND IdRefST = ? AND "
                                                      "DescST = 'NOVO ESTADO' AND UserST = 'ANA' ORDER BY IdST"),
                                       {ordem}))
            v.push_back(x.value(QStringLiteral("EstadoST")).toInt());
        return v;
    }
    QString colunaOrdem(const char* c) {
        return cn.scalar(QStringLiteral("SELECT %1 FROM OrdemProducao WHERE IdOrdem = ?").arg(QString::fromLatin1(c)), {ordem}).toString();
    }
    QString hoje() { return cn.scalar(QStringLiteral("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')")).toString(); }
    QString fimFase(int fase) {
        return cn.scalar(QStringLiteral("SELECT TO_CHAR(DtRealFimfase, 'YYYY-MM-DD') FROM OrdemFase WHERE IdFase = ?"), {fase}).toString();
    }
    std::string msg() const { return r.MsgErro().toStdString(); }

    clsMoveStock r;
    int farinha = 0, fermento = 0, pao = 0, ana = 0, forno = 0, ordem = 0, amassadura = 0;

private:
    SessaoProducao sessao_{Dia};
    DefinicoesStock stock_;
    Repor<bool> pmcCV_{Config().PmcCV, false};
    DefinicoesValorizacao valorizacao_;
    Repor<QString> refInvalida_{Config().RefInvalida, QString()};
};
VELMORA_PG_TEST(CicloOrdemProducao);

TEST_P(CicloOrdemProducao, AnOrderFromConfirmationToItsValuedEnd) {
    // Confirmed as planned (factor 1): the plan stays, the order delivers its 100 loaves.
    ASSERT_TRUE(mudaEstado(estado_ordem::Nova, estado_ordem::Confirmada)) << msg();
    EXPECT_EQ(colunaOrdem("EstadoOrdem"), QStringLiteral("1"));
    EXPECT_EQ(colunaOrdem("DtConfirmacaoOrdem"), hoje());
    EXPECT_EQ(Money::parse(colunaOrdem("FactorOrdem")), M("1"));
    EXPECT_EQ(entradasDaFase(cn, amassadura).at(0).Qt, M("50"));
    EXPECT_EQ(cn.select(QStringLiteral("SELECT IdProduto, Qt FROM OrdemSaidas_Finais WHERE IdOrdem = ?"), {ordem}).size(), 1u);
    EXPECT_EQ(Money::parse(cn.scalar(QStringLiteral("SELECT Qt FROM OrdemSaidas_Finais WHERE IdOrdem = ? AND IdProduto = ?"), {ordem, pao})
                               .toString()),
              M("100"));

    // Scheduled: the flour and the yeast are reserved for it.
    ASSERT_TRUE(mudaSituacao(amassadura, 1, situacao_fase::Agendada)) << msg();
    EXPECT_EQ(cartoes("QtResProdProduto", farinha, MateriasPrimas), ambos("50"));
    EXPECT_EQ(cartoes("QtResProdProduto", fermento, MateriasPrimas), ambos("1"));

    // 48 kg of flour and the yeast are issued: the stock leaves the raw-materials store, the
    // reservation with it (2 kg of flour stay reserved), and the order and the phase start.
    const int cpr =
        posta(Consumo, 1, amassadura, {{farinha, "FARINHA-T65", MateriasPrimas, "48"}, {fermento, "FERMENTO", MateriasPrimas, "1"}});
    ASSERT_EQ(stockParado(cn), QStringLiteral("razão sem valores"));
    EXPECT_EQ(cartoes("QtStockProduto", farinha, MateriasPrimas), ambos("452"));
    EXPECT_EQ(cartoes("QtAcOutProdProduto", farinha, MateriasPrimas), ambos("48"));
    EXPECT_EQ(cartoes("QtStockProduto", fermento, MateriasPrimas), ambos("19"));
    EXPECT_EQ(cartoes("QtResProdProduto", farinha, MateriasPrimas), ambos("2"));
    EXPECT_EQ(cartoes("QtResProdProduto", fermento, MateriasPrimas), ambos("0"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {cpr}).toInt(), 1);
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(ordemGravada(cn, ordem).DtIniOrdem, hoje());
    EXPECT_EQ(faseGravada(cn, amassadura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(faseGravada(cn, amassadura).DtRealIniFase, QStringLiteral("2026-03-16"));
    // The phase's loaves are now expected from production.
    EXPECT_EQ(cartoes("QtEmProdProduto", pao, Fabrico), ambos("100"));

    // 96 loaves come out of the oven into the production store.
    const int epr = posta(Entrada, 1, amassadura, {{pao, "PAO-F500", Fabrico, "96"}});
    EXPECT_EQ(cartoes("QtStockProduto", pao, Fabrico), ambos("96"));
    EXPECT_EQ(cartoes("QtAcInProdProduto", pao, Fabrico), ambos("96"));
    EXPECT_EQ(cartoes("QtEmProdProduto", pao, Fabrico), ambos("4"));

    // Quantities only so far: nothing valued.
    const std::vector<Movimento> porValorizar = {
        {farinha, 5, Money(), M("48"), Money(), Money(), cpr, 0},
        {fermento, 5, Money(), M("1"), Money(), Money(), cpr, 0},
        {pao, 2, M("96"), Money(), Money(), Money(), epr, 0},
    };
    EXPECT_EQ(razao(), porValorizar);

    // The baker and the oven worked two hours on it: on the phase's planned lines, and on the time
    // sheet (2.5 hours with half an hour's stop), which the valuation costs.
    ASSERT_TRUE(production::ActualizarRecursosPessoa(r, ana, ordem, amassadura, Dia, forno, M("2"))) << msg();
    gravaTempo(cn, {.IdPessoa = ana, .IdOrdemFase = amassadura, .IdEquip = forno, .DuracaoDecTempo = QStringLiteral("2.5"),
                    .ParagemTempo = QStringLiteral("0.5")});
    const auto pessoas = temposPessoa(cn, amassadura);
    ASSERT_EQ(pessoas.size(), 1u);
    EXPECT_EQ(pessoas[0].Tempo, M("2"));
    EXPECT_EQ(pessoas[0].TempoReal, M("2"));
    const auto equipamentos = temposEquip(cn, amassadura);
    ASSERT_EQ(equipamentos.size(), 1u);
    EXPECT_EQ(equipamentos[0].TempoReal, M("2"));

    // The order is concluded.
    const int ultimo = epr;
    ASSERT_TRUE(mudaEstado(estado_ordem::EmProducao, estado_ordem::Terminada)) << msg();
    EXPECT_EQ(r.MsgErro(), QStringLiteral("2"));

    // First the consumption, at the materials' average costs: 48 x 0.60 + 1 x 3.90 = 32.70.
    // Then the production: that consumption, the baker's 2 x 12 and the oven's 2 x 15, 86.70
    // over the 96 loaves.
    const auto docs = documentosDepois(ultimo);
    ASSERT_EQ(docs.size(), 2u);
    const auto& [vcp, tipoVcp, faseVcp, estadoVcp, totalVcp] = docs[0];
    const auto& [vpr, tipoVpr, fasePr, estadoVpr, totalVpr] = docs[1];
    EXPECT_EQ(std::tie(tipoVcp, faseVcp, estadoVcp, totalVcp), std::make_tuple(ValorConsumo, amassadura, 1, M("32.7")));
    EXPECT_EQ(std::tie(tipoVpr, fasePr, estadoVpr, totalVpr), std::make_tuple(ValorProducao, amassadura, 1, M("86.7")));
    EXPECT_EQ(linhas(vcp), (std::vector<Linha>{{QStringLiteral("FARINHA-T65"), M("48"), M("0.6"), M("28.8")},
                                               {QStringLiteral("FERMENTO"), M("1"), M("3.9"), M("3.9")}}));
    EXPECT_EQ(linhas(vpr), (std::vector<Linha>{{QStringLiteral("PAO-F500"), M("96"), M("0.9"), M("86.7")}}));
    // Both generated by one object: each document's euro total is its own.
    for (const auto& [id, total] : {std::pair{vcp, M("32.7")}, std::pair{vpr, M("86.7")}})
        EXPECT_EQ(Money::parse(cn.scalar(QStringLiteral("SELECT TotDocEuros FROM Documento WHERE IdDocumento = ?"), {id}).toString()),
                  total);

    // The ledger rows of the issue and the receipt carry those values; no row was added.
    EXPECT_EQ(razao(), (std::vector<Movimento>{
                           {farinha, 5, Money(), M("48"), Money(), M("28.8"), cpr, vcp},
                           {fermento, 5, Money(), M("1"), Money(), M("3.9"), cpr, vcp},
                           {pao, 2, M("96"), Money(), M("86.7"), Money(), epr, vpr},
                       }));
    // And the cards: values out of the materials, into the loaves, whose average cost is now
    // what they cost; the quantities stay as the documents moved them.
    EXPECT_EQ(cartoes("ValAcOutProdProduto", farinha, MateriasPrimas), ambos("28.8"));
    EXPECT_EQ(cartoes("ValAcOutProdProduto", fermento, MateriasPrimas), ambos("3.9"));
    EXPECT_EQ(cartoes("ValAcInProdProduto", pao, Fabrico), ambos("86.7"));
    EXPECT_EQ(cartao("PMCProduto", pao), M("0.9031"));
    EXPECT_EQ(cartao("PMCProduto", farinha), M("0.6"));
    EXPECT_EQ(cartoes("QtStockProduto", farinha, MateriasPrimas), ambos("452"));
    EXPECT_EQ(cartoes("QtStockProduto", pao, Fabrico), ambos("96"));
    // What the phase did not take or make is no longer reserved or expected.
    EXPECT_EQ(cartoes("QtResProdProduto", farinha, MateriasPrimas), ambos("0"));
    EXPECT_EQ(cartoes("QtEmProdProduto", pao, Fabrico), ambos("0"));

    // The phase's lines hold what really went in and came out.
    const auto entradas = entradasDaFase(cn, amassadura);
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(std::make_pair(entradas[0].Qt, entradas[0].QtReal), std::make_pair(M("50"), M("48")));
    EXPECT_EQ(std::make_pair(entradas[1].Qt, entradas[1].QtReal), std::make_pair(M("1"), M("1")));
    const auto saidas = saidasDaFase(cn, amassadura);
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(std::make_pair(saidas[0].Qt, saidas[0].QtReal), std::make_pair(M("100"), M("96")));

    // The phase and the order ended.
    EXPECT_EQ(faseGravada(cn, amassadura).SituacaoFase, situacao_fase::Concluida);
    EXPECT_EQ(fimFase(amassadura), QStringLiteral("2026-03-16"));
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Terminada);
    EXPECT_EQ(colunaOrdem("TO_CHAR(DtFimOrdem, 'YYYY-MM-DD')"), hoje());
    // One audit row for each change the order's state machine made; the start of production
    // by the first issue is not one of them.
    EXPECT_EQ(auditoria(), (std::vector<int>{estado_ordem::Confirmada, estado_ordem::Terminada}));
}

TEST_P(CicloOrdemProducao, EndingTheOrderValuesItsPhasesInProductionAndSuspended) {
    // A second phase makes 40 corn breads of 20 kg of corn flour; it is suspended when the order
    // ends.
    const int milho = gravaProdutoProducao(cn, "FARINHA-MILHO", MateriasPrimas, M("200"), M("0.8"));
    const int broa = gravaProdutoProducao(cn, "BROA", Fabrico);
    const int broas = gravaFase(cn, ordem, 2, situacao_fase::Lancada);
    gravaEntradaFase(cn, broas, {.IdProduto = milho, .IdArmazem = MateriasPrimas, .Qt = M("20")});
    gravaSaidaFase(cn, broas, {.IdProduto = broa, .IdArmazem = Fabrico, .Qt = M("40")});

    ASSERT_TRUE(mudaEstado(estado_ordem::Nova, estado_ordem::Confirmada)) << msg();
    ASSERT_TRUE(mudaSituacao(amassadura, 1, situacao_fase::Agendada)) << msg();
    ASSERT_TRUE(mudaSituacao(broas, 2, situacao_fase::Agendada)) << msg();
    const int cprPao =
        posta(Consumo, 1, amassadura, {{farinha, "FARINHA-T65", MateriasPrimas, "50"}, {fermento, "FERMENTO", MateriasPrimas, "1"}});
    const int eprPao = posta(Entrada, 1, amassadura, {{pao, "PAO-F500", Fabrico, "100"}});
    const int cprBroa = posta(Consumo, 2, broas, {{milho, "FARINHA-MILHO", MateriasPrimas, "20"}});
    const int eprBroa = posta(Entrada, 2, broas, {{broa, "BROA", Fabrico, "40"}});
    ASSERT_TRUE(mudaSituacao(broas, 2, situacao_fase::Suspensa)) << msg();
    ASSERT_EQ(cartoes("QtStockProduto", broa, Fabrico), ambos("40"));
    ASSERT_EQ(cartoes("QtStockProduto", milho, MateriasPrimas), ambos("180"));

    // Concluded, its phases are concluded; closed, they are closed. Either way both are valued.
    for (const auto& [novo, fim] : {std::pair{estado_ordem::Terminada, situacao_fase::Concluida},
                                    std::pair{estado_ordem::Fechada, situacao_fase::Fechada}}) {
        SCOPED_TRACE(novo);
        platform::Transaction tr(cn);
        ASSERT_TRUE(mudaEstado(estado_ordem::EmProducao, novo)) << msg();
        // Each phase valued in its two documents, consumption first: the loaves cost 50 x 0.60 +
        // 3.90 (no time was booked), the corn bread 20 x 0.80.
        const auto docs = documentosDepois(eprBroa);
        ASSERT_EQ(docs.size(), 4u);
        const std::vector<std::tuple<int, int, Money>> esperados = {{ValorConsumo, amassadura, M("33.9")},
                                                                    {ValorProducao, amassadura, M("33.9")},
                                                                    {ValorConsumo, broas, M("16")},
                                                                    {ValorProducao, broas, M("16")}};
        for (std::size_t i = 0; i < docs.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& [id, tipo, fase, estado, total] = docs[i];
            EXPECT_EQ(std::make_tuple(tipo, fase, total), esperados[i]);
            EXPECT_EQ(estado, 1);
        }
        EXPECT_EQ(razao(), (std::vector<Movimento>{
                               {farinha, 5, Money(), M("50"), Money(), M("30"), cprPao, std::get<0>(docs[0])},
                               {fermento, 5, Money(), M("1"), Money(), M("3.9"), cprPao, std::get<0>(docs[0])},
                               {pao, 2, M("100"), Money(), M("33.9"), Money(), eprPao, std::get<0>(docs[1])},
                               {milho, 5, Money(), M("20"), Money(), M("16"), cprBroa, std::get<0>(docs[2])},
                               {broa, 2, M("40"), Money(), M("16"), Money(), eprBroa, std::get<0>(docs[3])},
                           }));
        EXPECT_EQ(cartoes("ValAcInProdProduto", broa, Fabrico), ambos("16"));
        EXPECT_EQ(cartao("PMCProduto", broa), M("0.4"));
        for (int fase : {amassadura, broas}) {
            SCOPED_TRACE(fase);
            EXPECT_EQ(faseGravada(cn, fase).SituacaoFase, fim);
            EXPECT_EQ(fimFase(fase), QStringLiteral("2026-03-16"));
        }
        EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, novo);
        EXPECT_EQ(colunaOrdem("TO_CHAR(DtFimOrdem, 'YYYY-MM-DD')"), hoje());
        EXPECT_EQ(auditoria(), (std::vector<int>{estado_ordem::Confirmada, novo}));
        tr.rollback();
    }
}

TEST_P(CicloOrdemProducao, ALaterPhaseTakesAnEarlierPhasesOutputAtWhatItCost) {
    // The kneading makes 12 kg of dough, which the baking phase takes whole into 10 cakes.
    const int massa = gravaProdutoProducao(cn, "MASSA", Fabrico);
    const int bolo = gravaProdutoProducao(cn, "BOLO", Fabrico);
    cn.execute(QStringLiteral("DELETE FROM OrdemFase_Out WHERE IdFase = ?"), {amassadura});
    gravaSaidaFase(cn, amassadura, {.IdProduto = massa, .IdArmazem = Fabrico, .Qt = M("12")});
    const int cozedura = gravaFase(cn, ordem, 2, situacao_fase::Lancada);
    gravaEntradaFase(cn, cozedura, {.IdProduto = massa, .IdArmazem = Fabrico, .Qt = M("12"), .Origem = 1});
    gravaSaidaFase(cn, cozedura, {.IdProduto = bolo, .IdArmazem = Fabrico, .Qt = M("10")});

    // The order delivers the cakes only: its dough is consumed inside it.
    ASSERT_TRUE(mudaEstado(estado_ordem::Nova, estado_ordem::Confirmada)) << msg();
    const auto finais = cn.select(QStringLiteral("SELECT IdProduto, Qt FROM OrdemSaidas_Finais WHERE IdOrdem = ?"), {ordem});
    ASSERT_EQ(finais.size(), 1u);
    EXPECT_EQ(finais[0].value(QStringLiteral("IdProduto")).toInt(), bolo);
    EXPECT_EQ(dinheiro(finais[0], "Qt"), M("10"));

    ASSERT_TRUE(mudaSituacao(amassadura, 1, situacao_fase::Agendada)) << msg();
    ASSERT_TRUE(mudaSituacao(cozedura, 2, situacao_fase::Agendada)) << msg();
    const int cpr1 =
        posta(Consumo, 1, amassadura, {{farinha, "FARINHA-T65", MateriasPrimas, "50"}, {fermento, "FERMENTO", MateriasPrimas, "1"}});
    const int epr1 = posta(Entrada, 1, amassadura, {{massa, "MASSA", Fabrico, "12"}});
    const int cpr2 = posta(Consumo, 2, cozedura, {{massa, "MASSA", Fabrico, "12"}});
    const int epr2 = posta(Entrada, 2, cozedura, {{bolo, "BOLO", Fabrico, "10"}});
    // The dough came in and went out again, taken from the kneading's output.
    EXPECT_EQ(cartoes("AcQtInProduto", massa, Fabrico), ambos("12"));
    EXPECT_EQ(cartoes("QtStockProduto", massa, Fabrico), ambos("0"));
    EXPECT_EQ(saidasDaFase(cn, amassadura).at(0).QtInterna, M("12"));
    EXPECT_EQ(entradasDaFase(cn, cozedura).at(0).QtReal, M("12"));
    EXPECT_EQ(cartoes("QtStockProduto", bolo, Fabrico), ambos("10"));

    ASSERT_TRUE(mudaEstado(estado_ordem::EmProducao, estado_ordem::Terminada)) << msg();
    // The kneading is valued first: 33.90 of materials, 2.825 a kg of dough. The baking takes the
    // dough at that cost, and the cakes cost the same 33.90.
    const auto docs = documentosDepois(epr2);
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(linhas(std::get<0>(docs[0])), (std::vector<Linha>{{QStringLiteral("FARINHA-T65"), M("50"), M("0.6"), M("30")},
                                                                {QStringLiteral("FERMENTO"), M("1"), M("3.9"), M("3.9")}}));
    EXPECT_EQ(linhas(std::get<0>(docs[1])), (std::vector<Linha>{{QStringLiteral("MASSA"), M("12"), M("2.83"), M("33.9")}}));
    EXPECT_EQ(linhas(std::get<0>(docs[2])), (std::vector<Linha>{{QStringLiteral("MASSA"), M("12"), M("2.825"), M("33.9")}}));
    EXPECT_EQ(linhas(std::get<0>(docs[3])), (std::vector<Linha>{{QStringLiteral("BOLO"), M("10"), M("3.39"), M("33.9")}}));
    EXPECT_EQ(razao(), (std::vector<Movimento>{
                           {farinha, 5, Money(), M("50"), Money(), M("30"), cpr1, std::get<0>(docs[0])},
                           {fermento, 5, Money(), M("1"), Money(), M("3.9"), cpr1, std::get<0>(docs[0])},
                           {massa, 2, M("12"), Money(), M("33.9"), Money(), epr1, std::get<0>(docs[1])},
                           {massa, 5, Money(), M("12"), Money(), M("33.9"), cpr2, std::get<0>(docs[2])},
                           {bolo, 2, M("10"), Money(), M("33.9"), Money(), epr2, std::get<0>(docs[3])},
                       }));
    EXPECT_EQ(cartao("PMCProduto", massa), M("2.825"));
    EXPECT_EQ(cartao("PMCProduto", bolo), M("3.39"));
    EXPECT_EQ(cartoes("QtEmProdProduto", bolo, Fabrico), ambos("0"));
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Terminada);
}

TEST_P(CicloOrdemProducao, AConclusionThatFailsIsUndoneByTheCallersRollback) {
    ASSERT_TRUE(mudaEstado(estado_ordem::Nova, estado_ordem::Confirmada)) << msg();
    ASSERT_TRUE(mudaSituacao(amassadura, 1, situacao_fase::Agendada)) << msg();
    posta(Consumo, 1, amassadura, {{farinha, "FARINHA-T65", MateriasPrimas, "48"}, {fermento, "FERMENTO", MateriasPrimas, "1"}});
    const int epr = posta(Entrada, 1, amassadura, {{pao, "PAO-F500", Fabrico, "96"}});
    const auto antes = retratoStock(cn);
    const auto auditoriaAntes = auditoria();
    ASSERT_EQ(auditoriaAntes, std::vector<int>{estado_ordem::Confirmada});

    // The company's production valuation names a type it does not have.
    Config().DocInVal = QStringLiteral("VPX");
    {
        platform::Transaction tr(cn);
        EXPECT_FALSE(mudaEstado(estado_ordem::EmProducao, estado_ordem::Terminada));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("Tipo de Documento não existe."));
        // Written before the failure: the order's new state, its audit row, the consumption's
        // valuation on the ledger.
        EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::Terminada);
        EXPECT_EQ(auditoria(), (std::vector<int>{estado_ordem::Confirmada, estado_ordem::Terminada}));
        ASSERT_EQ(documentosDepois(epr).size(), 1u);
        EXPECT_EQ(cartoes("ValAcOutProdProduto", farinha, MateriasPrimas), ambos("28.8"));
        EXPECT_EQ(cartoes("QtEmProdProduto", pao, Fabrico), ambos("0"));
        tr.rollback();
    }
    EXPECT_EQ(diferencasRetrato(antes, retratoStock(cn)), QString());
    EXPECT_TRUE(documentosDepois(epr).empty());
    EXPECT_EQ(auditoria(), auditoriaAntes);
    EXPECT_EQ(ordemGravada(cn, ordem).EstadoOrdem, estado_ordem::EmProducao);
    EXPECT_EQ(faseGravada(cn, amassadura).SituacaoFase, situacao_fase::EmProducao);
    EXPECT_EQ(cartoes("QtEmProdProduto", pao, Fabrico), ambos("4"));

    // Put right, the conclusion goes through.
    Config().DocInVal = QStringLiteral("VPR");
    ASSERT_TRUE(mudaEstado(estado_ordem::EmProducao, estado_ordem::Terminada)) << msg();
    EXPECT_EQ(documentosDepois(epr).size(), 2u);
}

}  // namespace
