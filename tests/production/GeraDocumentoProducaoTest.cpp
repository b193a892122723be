// The generation of a bakery's production phase documents on PostgreSQL: the consumption of the
// kneading phase's flour and yeast, the entry of the loaves it produced, the valuation of both
// (the cost of the consumption, the bakers' and the oven's time, spread over what was produced),
// the types that do not fit a kind, phases with nothing pending or nothing to value.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/MovimentosStock.h"
#include "common/OrdensProducao.h"
#include "common/TemposFase.h"
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "doctypes/Cls2004Numeracao.h"
#include "production/ClsAutoDocProd.h"
#include "production/MovimentosProducao.h"

#include <QDate>
#include <tuple>
#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int ArmazemMateriasPrimas = 1;
constexpr int ArmazemFabrico = 2;
const QDate Data(2024, 5, 20);

// The bakery's production document types, all for production orders (entity kind 4).
enum Tipo {
    Consumo = 41,          // CPR: issue of the phase's inputs, quantities only
    ValorConsumo = 42,     // VCP: valuation of the issues, at the average cost (slot 8)
    ValorProducao = 43,    // VPR: valuation of the receipts, at the last cost (slot 7) as weight
    Entrada = 44,          // EPR: receipt of the phase's outputs, quantities only
    Interno = 45,          // INT: an internal document that moves no stock
    ConsumoSemQt = 46,     // CSQ: an issue type that moves neither quantity nor value
    EntradaSemQt = 47,     // ESQ: a receipt type that moves neither quantity nor value
};

struct Linha {
    QString ref;
    Money qt, preco, valor;
};

class GeraDocumentoProducao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        production::InstalaProducao();
        gravaTiposProducao(cn, Consumo, Entrada, ValorConsumo, ValorProducao);
        LinhaTipoDocumento(Interno, QStringLiteral("INT")).grava(cn);
        gravaTipoProducao(cn, ConsumoSemQt, QStringLiteral("CSQ"), 1, 0, 0);
        gravaTipoProducao(cn, EntradaSemQt, QStringLiteral("ESQ"), 0, 0, 0);

        farinha = produto("FAR-T65", "500", "0.62", "0.60", ArmazemMateriasPrimas);
        fermento = produto("FERM-FR", "20", "4", "3.9", ArmazemMateriasPrimas);
        pao = produto("PAO-F500", "0", "0.8", "0.8");
        broa = produto("BROA-MI", "0", "0.5", "0.5");

        ordem = gravaOrdem(cn, estado_ordem::EmProducao, QStringLiteral("OP-2024/031"), QStringLiteral("Pão de forma 500 g"));
        // The kneading is scheduled: its flour and yeast are reserved; its first issue puts it
        // into production.
        amassadura = gravaFase(cn, ordem, 1, situacao_fase::Agendada);
        gravaEntradaFase(cn, amassadura, {.IdProduto = farinha, .IdArmazem = ArmazemMateriasPrimas, .Qt = M("50")});
        gravaEntradaFase(cn, amassadura, {.IdProduto = fermento, .IdArmazem = ArmazemMateriasPrimas, .Qt = M("1")});
        gravaSaidaFase(cn, amassadura, {.IdProduto = pao, .IdArmazem = ArmazemFabrico, .Qt = M("100")});
        cartoes(farinha, ArmazemMateriasPrimas, "QtResProdProduto", "50");
        cartoes(fermento, ArmazemMateriasPrimas, "QtResProdProduto", "1");

        const int padeiro = gravaTipoPessoa(cn, QStringLiteral("Padeiro"), QStringLiteral("8"));
        ana = gravaPessoa(cn, QStringLiteral("Ana Lopes"), padeiro, QStringLiteral("10"));
        rui = gravaPessoa(cn, QStringLiteral("Rui Matos"), padeiro, QVariant());
        const int fornos = gravaTipoEquipamento(cn, QStringLiteral("Forno"), QStringLiteral("15"));
        forno = gravaEquipamento(cn, QStringLiteral("Forno de lastro 1"), fornos, QStringLiteral("0"));
    }

    void TearDown() override {
        stock::setProducao(nullptr);
        PgTest::TearDown();
    }


    // A product kept in a warehouse (the production warehouse unless said otherwise).
    int produto(const char* ref, const char* stock, const char* puc, const char* pmc, int armazem = ArmazemFabrico) {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        p.QtStockProduto = M(stock);
        p.PMCProduto = M(pmc);
        p.StockNegativo = true;
        const int id = gravaProduto(cn, p);
        gravaValoresCartao(cn, id, 0, {{QStringLiteral("PUCProduto"), M(puc)}, {QStringLiteral("PvpProduto"), M("2.5")}});
        cn.execute(QStringLiteral("UPDATE Produto SET DescProduto = ?, UnidProduto = 'KG' WHERE IdProduto = ?"),
                   {QStringLiteral("Produto ") + QString::fromLatin1(ref), id});
        gravaArmProd(cn, {armazem, id, M(stock), Money()});
        return id;
    }

    // Sets a column of both the product card and its warehouse card.
    void cartoes(int produto, int armazem, const char* coluna, const char* valor) {
        gravaValoresCartoes(cn, produto, armazem, {{QString::fromLatin1(coluna), M(valor)}});
    }

    // Generates one document of the kind with the type, on a new object dated Data.
    bool gera(ClsAutoDocProd& g, int idTipo, int fase, int kind, Money qtProd = {}) {
        tipos_.push_back(std::make_unique<Cls2004Numeracao>());
        Cls2004Numeracao& t = *tipos_.back();
        t.adoNum = &cn;
        t.IdTipoDoc = idTipo;
        g.setAdoCn(&cn);
        g.DocData = Data;
        return g.GeraDocumentoProducao(t, ordem, fase, kind, qtProd);
    }

    Money valor(const QString& sql, const QVariantList& binds = {}) {
        return KV2004RotinasBase::TextoParaValor(cn.scalar(sql, binds).toString());
    }
    Money stock(int produto) { return valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?"), {produto}); }
    long long numerosTomados() { return conta(QStringLiteral("SELECT SUM(NumUltDoc) FROM TipoDocumento")); }

    std::vector<Linha> linhas(int idDocumento) {
        std::vector<Linha> r;
        for (const platform::Record& l :
             cn.select(QStringLiteral("SELECT RefProduto, QuantLinhaDoc, PvpLinhaDoc, LiquidoLinhaDoc FROM LinhaDocumento "
                                      "WHERE IdDocumento = ? ORDER BY NumLinhaDoc"),
                       {idDocumento}))
            r.push_back({l.text(QStringLiteral("RefProduto")), dinheiro(l, "QuantLinhaDoc"), dinheiro(l, "PvpLinhaDoc"),
                         dinheiro(l, "LiquidoLinhaDoc")});
        return r;
    }

    // The header columns every generated document shares.
    void confereCabecalho(int idDocumento, int fase) {
        const auto h = cn.selectOne(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {idDocumento});
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->text(QStringLiteral("Facturado")), QStringLiteral("1"));
        EXPECT_EQ(h->text(QStringLiteral("TipoDestDocumento")), QStringLiteral("4"));
        EXPECT_EQ(h->value(QStringLiteral("IdEntidade")).toInt(), ordem);
        EXPECT_EQ(h->value(QStringLiteral("IdVendedor")).toInt(), fase);
        EXPECT_EQ(h->text(QStringLiteral("NomeCliente")), QStringLiteral("Pão de forma 500 g"));
        EXPECT_EQ(h->text(QStringLiteral("LocalCarga")), QStringLiteral("AUTOMÁTICO"));
        EXPECT_EQ(h->text(QStringLiteral("LocalDescarga")), QStringLiteral("AUTOMÁTICO"));
        EXPECT_EQ(h->text(QStringLiteral("DescPagDocumento")), QStringLiteral("-X-"));
        EXPECT_EQ(h->text(QStringLiteral("MeioExpDocumento")), QStringLiteral("ANA"));
        EXPECT_EQ(h->text(QStringLiteral("IsentoIva")), QStringLiteral("1"));
        EXPECT_EQ(h->text(QStringLiteral("DataEmiDocumento")), QStringLiteral("2024-05-20"));
    }

    // An issue to production already posted for the phase: a consumption document with one line
    // per product and its unvalued ledger row (pcOp 2: the component of a composite).
    void consumido(int fase, int numero, const std::vector<std::tuple<int, const char*, short>>& produtos) {
        DocumentoTeste d{.IdTipoDoc = Consumo, .NumDocumento = numero, .TipoDestDocumento = 4, .IdEntidade = ordem};
        d.TxtNumDocumento = QStringLiteral("CPR Nº %1").arg(numero);
        d.IdVendedor = fase;
        d.Facturado = 1;
        for (const auto& [id, qt, pcOp] : produtos)
            d.linhas.push_back({.IdProduto = id, .Quantidade = M(qt), .IdArmazem = ArmazemMateriasPrimas});
        const int doc = gravaDocumento(cn, d);
        const std::vector<int> ids = linhasDoDocumento(cn, doc);
        for (std::size_t i = 0; i < produtos.size(); ++i) {
            const auto& [id, qt, pcOp] = produtos[i];
            gravaMovimento(cn, {.IdProduto = id, .TipoEntMov = 4, .IdEntidade = ordem, .IdArmazemMov = ArmazemMateriasPrimas,
                                .TipoOpMov = 5, .QtOutMov = M(qt), .IdDocQtMov = doc, .IdLinDocQtMov = ids[i], .PCOpMov = pcOp});
        }
    }

    // A receipt from production already posted for the phase: a production-entry document with
    // one line per product and its unvalued ledger row.
    void recebido(int fase, int numero, const std::vector<std::pair<int, const char*>>& produtos) {
        DocumentoTeste d{.IdTipoDoc = Entrada, .NumDocumento = numero, .TipoDestDocumento = 4, .IdEntidade = ordem};
        d.TxtNumDocumento = QStringLiteral("EPR Nº %1").arg(numero);
        d.IdVendedor = fase;
        d.Facturado = 1;
        for (const auto& [id, qt] : produtos)
            d.linhas.push_back({.IdProduto = id, .Quantidade = M(qt), .IdArmazem = ArmazemFabrico});
        const int doc = gravaDocumento(cn, d);
        const std::vector<int> ids = linhasDoDocumento(cn, doc);
        for (std::size_t i = 0; i < produtos.size(); ++i) {
            gravaMovimento(cn, {.IdProduto = produtos[i].first, .TipoEntMov = 4, .IdEntidade = ordem,
                                .IdArmazemMov = ArmazemFabrico, .TipoOpMov = 2, .QtInMov = M(produtos[i].second),
                                .IdDocQtMov = doc, .IdLinDocQtMov = ids[i]});
            for (const char* cartao : {"Produto", "ArmProd"})
                cn.execute(QStringLiteral("UPDATE %1 SET QtStockProduto = QtStockProduto + %2 WHERE IdProduto = %3")
                               .arg(QString::fromLatin1(cartao), KV2004RotinasBase::NumeroSQL(M(produtos[i].second)))
                               .arg(produtos[i].first));
        }
    }

    // A closed work booking of person on the phase.
    void tempo(int fase, int pessoa, const QVariant& horas, const QVariant& factor = QStringLiteral("0"), int equip = 0) {
        gravaTempo(cn, {.IdPessoa = pessoa, .IdOrdemFase = fase, .IdEquip = equip, .DuracaoDecTempo = horas, .FactorTempo = factor});
    }

    int farinha = 0, fermento = 0, pao = 0, broa = 0;
    int ordem = 0, amassadura = 0;
    int ana = 0, rui = 0, forno = 0;
    std::vector<std::unique_ptr<Cls2004Numeracao>> tipos_;

private:
    SessaoProducao sessao_{Data};
    DefinicoesStock stock_;
};
VELMORA_PG_TEST(GeraDocumentoProducao);

}  // namespace

TEST_P(GeraDocumentoProducao, EachKindGeneratesPostsAndMarksTheDocumentPosted) {
    // The kneading consumes its flour and yeast from stock at their last cost.
    ClsAutoDocProd g;
    ASSERT_TRUE(gera(g, Consumo, amassadura, 0)) << g.MsgErro.toStdString();
    const int consumo = g.DocID;
    confereCabecalho(consumo, amassadura);
    EXPECT_EQ(g.ArmazemID, ArmazemMateriasPrimas);
    ASSERT_EQ(linhas(consumo).size(), 2u);
    EXPECT_EQ(linhas(consumo)[0].valor, M("31"));  // 50 kg at 0.62
    EXPECT_EQ(linhas(consumo)[1].valor, M("4"));
    EXPECT_EQ(stock(farinha), M("450"));
    EXPECT_EQ(stock(fermento), M("19"));
    const auto entradas = entradasDaFase(cn, amassadura);
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(entradas[0].QtReal, M("50"));
    EXPECT_EQ(entradas[1].QtReal, M("1"));

    // The loaves come out of the oven: the pending output at its last cost.
    ASSERT_TRUE(gera(g, Entrada, amassadura, 3)) << g.MsgErro.toStdString();
    const int entrada = g.DocID;
    confereCabecalho(entrada, amassadura);
    ASSERT_EQ(linhas(entrada).size(), 1u);
    EXPECT_EQ(linhas(entrada)[0].qt, M("100"));
    EXPECT_EQ(linhas(entrada)[0].valor, M("80"));
    EXPECT_EQ(stock(pao), M("100"));
    EXPECT_EQ(saidasDaFase(cn, amassadura).at(0).QtReal, M("100"));

    // The consumption is valued at the average cost and puts its values on the issues.
    ASSERT_TRUE(gera(g, ValorConsumo, amassadura, 1)) << g.MsgErro.toStdString();
    const int valorConsumo = g.DocID;
    confereCabecalho(valorConsumo, amassadura);
    ASSERT_EQ(linhas(valorConsumo).size(), 2u);
    EXPECT_EQ(linhas(valorConsumo)[0].preco, M("0.6"));
    EXPECT_EQ(linhas(valorConsumo)[0].valor, M("30"));
    EXPECT_EQ(linhas(valorConsumo)[1].valor, M("3.9"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(ValOutMov) FROM Movimento WHERE TipoOpMov = 5 AND IdDocValMov = ?"),
                    {valorConsumo}),
              M("33.9"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE TipoOpMov = 5 AND IdDocValMov = 0")), 0);

    // Ana kneaded for two hours with a 50 % night supplement: 2 x 10 x 1.5 = 30. The production
    // costs the valued consumption and her time: 63.90 for the 100 loaves.
    tempo(amassadura, ana, QStringLiteral("2"), QStringLiteral("50"));
    ASSERT_TRUE(gera(g, ValorProducao, amassadura, 2)) << g.MsgErro.toStdString();
    const int valorProducao = g.DocID;
    confereCabecalho(valorProducao, amassadura);
    ASSERT_EQ(linhas(valorProducao).size(), 1u);
    EXPECT_EQ(linhas(valorProducao)[0].valor, M("63.9"));
    EXPECT_EQ(linhas(valorProducao)[0].preco, M("0.64"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(ValInMov) FROM Movimento WHERE TipoOpMov = 2 AND IdDocValMov = ?"),
                    {valorProducao}),
              M("63.9"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = ?"), {valorProducao}), M("63.9"));
}

TEST_P(GeraDocumentoProducao, TypesThatDoNotFitTheKindTakeNoNumber) {
    struct Caso {
        int kind;
        int tipo;
        const char* mensagem;
    };
    const std::vector<Caso> casos = {
        {0, Entrada, "O Documento [EPR] não regista consumos de stock."},
        {0, ValorConsumo, "O Documento [VCP] é de valorização de stock."},
        {0, ConsumoSemQt, "O Documento [CSQ] só valoriza stock."},
        {1, Entrada, "O Documento [EPR] não regista consumos de stock."},
        {1, Consumo, "O Documento [CPR] não valoriza o stock."},
        {2, ValorConsumo, "O Documento [VCP] não regista entradas em stock."},
        {2, Entrada, "O Documento [EPR] não valoriza o stock."},
        {3, Consumo, "O Documento [CPR] não regista entradas em stock."},
        {3, ValorProducao, "O Documento [VPR] é de valorização de stock."},
        {3, EntradaSemQt, "O Documento [ESQ] só valoriza stock."},
        {0, Interno, "O Documento [INT] não movimenta stock."},
        {4, Consumo, "Operação inválida para documento de produção."},
        {-1, Entrada, "Operação inválida para documento de produção."},
        {0, 99, "Tipo de Documento não existe."},
    };
    const long long antes = numerosTomados();
    for (const Caso& c : casos) {
        ClsAutoDocProd g;
        EXPECT_FALSE(gera(g, c.tipo, amassadura, c.kind)) << c.mensagem;
        EXPECT_EQ(g.MsgErro, QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(g.FaseVazia());
        EXPECT_FALSE(g.FalhaValorizar());
    }
    ClsAutoDocProd g;
    Cls2004Numeracao consumo;
    consumo.adoNum = &cn;
    consumo.IdTipoDoc = Consumo;
    g.setAdoCn(&cn);
    EXPECT_FALSE(g.GeraDocumentoProducao(consumo, 9999, amassadura, 0, Money()));
    EXPECT_EQ(g.MsgErro, QStringLiteral("ORDEM DE PRODUÇÃO NÃO ENCONTRADA"));

    EXPECT_EQ(numerosTomados(), antes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

TEST_P(GeraDocumentoProducao, APhaseWithNothingPendingIsEmptyWithoutAMessage) {
    // Everything planned is already done, comes from an earlier phase or is kept off stock.
    const int cozedura = gravaFase(cn, ordem, 2, situacao_fase::EmProducao);
    gravaEntradaFase(cn, cozedura, {.IdProduto = farinha, .IdArmazem = 1, .Qt = M("10"), .QtReal = M("10")});
    gravaEntradaFase(cn, cozedura, {.IdProduto = pao, .IdArmazem = 2, .Qt = M("100"), .Origem = 1});
    gravaEntradaFase(cn, cozedura, {.IdProduto = fermento, .IdArmazem = 1, .Qt = M("1"), .NCatFaseIn = 1});
    gravaEntradaFase(cn, cozedura, {.IdProduto = fermento, .IdArmazem = 1, .Qt = M("1"), .OffStFaseIN = -1});
    gravaSaidaFase(cn, cozedura, {.IdProduto = broa, .IdArmazem = 2, .Qt = M("40"), .QtReal = M("40")});
    const long long antes = numerosTomados();
    for (const auto& [kind, tipo] : {std::pair{0, Consumo}, std::pair{3, Entrada}}) {
        ClsAutoDocProd g;
        g.MsgErro = QStringLiteral("mensagem anterior");
        EXPECT_FALSE(gera(g, tipo, cozedura, kind));
        EXPECT_TRUE(g.FaseVazia()) << kind;
        EXPECT_EQ(g.MsgErro, QStringLiteral("mensagem anterior"));
    }
    // Nothing issued yet in either phase: nothing to value.
    for (const auto& [kind, tipo] : {std::pair{1, ValorConsumo}, std::pair{2, ValorProducao}}) {
        ClsAutoDocProd g;
        EXPECT_FALSE(gera(g, tipo, cozedura, kind));
        EXPECT_TRUE(g.FalhaValorizar()) << kind;
        EXPECT_FALSE(g.FaseVazia());
        EXPECT_EQ(g.MsgErro, QStringLiteral("Fase de produção sem consumos de material"));
    }
    EXPECT_EQ(numerosTomados(), antes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

TEST_P(GeraDocumentoProducao, TheQuantityProducedGoesOnEveryPendingOutput) {
    struct Caso {
        const char* qtProd;
        std::vector<const char*> quantidades;  // empty: refused
    };
    const std::vector<Caso> casos = {{"0", {"3", "4"}}, {"2", {"2", "2"}}, {"5", {}}};
    int numFase = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qtProd);
        // A phase in production expects its outputs.
        const int fase = gravaFase(cn, ordem, ++numFase, situacao_fase::EmProducao);
        gravaSaidaFase(cn, fase, {.IdProduto = pao, .IdArmazem = ArmazemFabrico, .Qt = M("3")});
        gravaSaidaFase(cn, fase, {.IdProduto = broa, .IdArmazem = ArmazemFabrico, .Qt = M("4")});
        cartoes(pao, ArmazemFabrico, "QtEmProdProduto", "3");
        cartoes(broa, ArmazemFabrico, "QtEmProdProduto", "4");
        const long long antes = numerosTomados();
        ClsAutoDocProd g;
        const bool ok = gera(g, Entrada, fase, 3, M(c.qtProd));
        if (c.quantidades.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(g.MsgErro, QStringLiteral("Quantidade produzida é inválida."));
            EXPECT_EQ(numerosTomados(), antes);
            continue;
        }
        ASSERT_TRUE(ok) << g.MsgErro.toStdString();
        const std::vector<Linha> l = linhas(g.DocID);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[0].qt, M(c.quantidades[0]));
        EXPECT_EQ(l[1].qt, M(c.quantidades[1]));
        const auto saidas = saidasDaFase(cn, fase);
        EXPECT_EQ(saidas.at(0).QtReal, M(c.quantidades[0]));
        EXPECT_EQ(saidas.at(1).QtReal, M(c.quantidades[1]));
    }
}

TEST_P(GeraDocumentoProducao, ThePhaseCostIsSpreadOverWhatWasProduced) {
    struct Caso {
        const char* nome;
        const char* horas;  // Ana's hours at 10 an hour: the phase's whole cost
        std::vector<std::pair<int, const char*>> recebidos;
        std::vector<std::pair<const char*, const char*>> precoValor;
    };
    // Three products each of 1 at a last cost of 1; then a product without a last cost, which
    // spreads by quantity; then a phase without cost.
    const int bolo = produto("BOLO-RE", "0", "1", "1");
    const int pudim = produto("PUDIM-FL", "0", "1", "1");
    const int tarte = produto("TARTE-MA", "0", "1", "1");
    const int migalha = produto("MIGALHA", "0", "0", "0");
    const std::vector<Caso> casos = {
        {"por valor", "10", {{bolo, "1"}, {pudim, "1"}, {tarte, "1"}}, {{"33.33", "33.33"}, {"33.33", "33.33"}, {"33.33", "33.34"}}},
        {"por quantidade", "10", {{bolo, "1"}, {migalha, "3"}}, {{"25", "25"}, {"25", "75"}}},
        {"sem custo", "0", {{bolo, "2"}, {pudim, "1"}}, {{"0", "0"}, {"0", "0"}}},
    };
    int numFase = 20;
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int fase = gravaFase(cn, ordem, ++numFase, situacao_fase::EmProducao);
        recebido(fase, ++numero, c.recebidos);
        tempo(fase, ana, QString::fromLatin1(c.horas));
        ClsAutoDocProd g;
        ASSERT_TRUE(gera(g, ValorProducao, fase, 2)) << g.MsgErro.toStdString();
        confereCabecalho(g.DocID, fase);
        const std::vector<Linha> l = linhas(g.DocID);
        ASSERT_EQ(l.size(), c.precoValor.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].preco, M(c.precoValor[i].first)) << i;
            EXPECT_EQ(l[i].valor, M(c.precoValor[i].second)) << i;
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE TipoOpMov = 2 AND IdDocValMov = ?"), {g.DocID}),
                  static_cast<long long>(l.size()));
    }
}

TEST_P(GeraDocumentoProducao, ThePeoplesFactorAndTheTypesRatesMakeThePhaseCost) {
    // Ana: 3 hours less half an hour's stop at her 10 with a 50 % supplement = 37.50; Rui has no
    // rate of his own and works at the bakers' 8 for 2 hours = 16, on the oven, which has no rate
    // of its own and costs the ovens' 15 an hour = 30. Bookings not counted: one with no factor,
    // one still open, one of another kind.
    const int fase = gravaFase(cn, ordem, 30, situacao_fase::EmProducao);
    recebido(fase, 200, {{pao, "50"}});
    gravaTempo(cn, {.IdPessoa = ana, .IdOrdemFase = fase, .DuracaoDecTempo = QStringLiteral("3"),
                    .ParagemTempo = QStringLiteral("0.5"), .FactorTempo = QStringLiteral("50")});
    tempo(fase, rui, QStringLiteral("2"), QStringLiteral("0"), forno);
    tempo(fase, ana, QStringLiteral("4"), QVariant());
    gravaTempo(cn, {.IdPessoa = ana, .IdOrdemFase = fase, .EstadoOutTempo = 1, .DuracaoDecTempo = QStringLiteral("5")});
    gravaTempo(cn, {.IdPessoa = ana, .IdOrdemFase = fase, .TipoTempo = 1, .DuracaoDecTempo = QStringLiteral("6")});

    ClsAutoDocProd g;
    ASSERT_TRUE(gera(g, ValorProducao, fase, 2)) << g.MsgErro.toStdString();
    const std::vector<Linha> l = linhas(g.DocID);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].valor, M("83.5"));
    EXPECT_EQ(l[0].preco, M("1.67"));
}

TEST_P(GeraDocumentoProducao, NothingToSpreadOverIsAFailureOfTheValuation) {
    // Receipts of no quantity whose product has no cost: the cost cannot be shared by quantity.
    const int migalha = produto("MIGALHA", "0", "0", "0");
    const int fase = gravaFase(cn, ordem, 40, situacao_fase::EmProducao);
    recebido(fase, 300, {{migalha, "0"}});
    tempo(fase, ana, QStringLiteral("1"));
    const long long antes = numerosTomados();
    ClsAutoDocProd g;
    QString evento;
    g.OnErro = [&](QString& texto) { evento = texto; };
    EXPECT_FALSE(gera(g, ValorProducao, fase, 2));
    EXPECT_TRUE(g.MsgErro.startsWith(QStringLiteral("Falha ao Ler registos para valorizar.") + QChar(13) + "("))
        << g.MsgErro.toStdString();
    EXPECT_TRUE(g.MsgErro.endsWith(QStringLiteral(")")));
    EXPECT_EQ(evento, g.MsgErro);
    EXPECT_EQ(numerosTomados(), antes);
}

TEST_P(GeraDocumentoProducao, TheConsumptionIsValuedAtTheTypesPriceSlot) {
    // The flour's four sale prices, last cost 0.62 and average cost 0.60; the yeast was issued
    // as a component of a composite and is not valued on its own.
    gravaValoresCartao(cn, farinha, 0,
                       {{QStringLiteral("PvpProduto"), M("2.5")}, {QStringLiteral("Pvp1Produto"), M("2.3")},
                        {QStringLiteral("Pvp2Produto"), M("2.2")}, {QStringLiteral("Pvp3Produto"), M("2.1")}});
    const int fase = gravaFase(cn, ordem, 50, situacao_fase::EmProducao);
    consumido(fase, 500, {{farinha, "10", 0}, {fermento, "1", 2}});
    struct Caso {
        int guardado;  // TpPvpTipoDoc as stored
        const char* preco;
    };
    int id = 60;
    for (const Caso& c : {Caso{1, "2.5"}, Caso{2, "2.2"}, Caso{3, "2.3"}, Caso{4, "2.1"}, Caso{5, "0.62"}, Caso{6, "0.6"},
                          Caso{0, "0.6"}, Caso{7, "0.6"}}) {
        SCOPED_TRACE(c.guardado);
        ++id;
        gravaTipoProducao(cn, id, QStringLiteral("VL%1").arg(c.guardado), 1, 0, 1, c.guardado);
        // Each valuation is undone for the next one.
        platform::Transaction tr(cn);
        ClsAutoDocProd g;
        ASSERT_TRUE(gera(g, id, fase, 1)) << g.MsgErro.toStdString();
        const std::vector<Linha> l = linhas(g.DocID);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].ref, QStringLiteral("FAR-T65"));
        EXPECT_EQ(l[0].preco, M(c.preco));
        EXPECT_EQ(l[0].valor, M(c.preco).times(10));
    }
}

TEST_P(GeraDocumentoProducao, UnexpectedFailuresAreReportedByTheStepWhereTheyHappen) {
    const QString CR(QChar(13));
    struct Caso {
        const char* estrago;  // what breaks the database for the step
        int kind;
        int tipo;
        QString inicio;
        bool descricao;  // the failure's description in parentheses, else a bare carriage return
    };
    const std::vector<Caso> casos = {
        {"ALTER TABLE OrdemFase_In RENAME COLUMN Origem TO OrigemX", 0, Consumo,
         QStringLiteral("Falha ao Gravar documento de produção.(") + CR + ")", false},
        {"ALTER TABLE OrdemFase_Out RENAME COLUMN QtReal TO QtRealX", 3, Entrada,
         QStringLiteral("Falha ao Gravar documento de produção.(") + CR + ")", false},
        {"ALTER TABLE Movimento RENAME COLUMN PCOpMov TO PCOpMovX", 1, ValorConsumo,
         QStringLiteral("Falha ao Ler registos para valorizar.") + CR + "(", true},
        {"ALTER TABLE TempoPessoa RENAME COLUMN FactorTempo TO FactorX", 2, ValorProducao,
         QStringLiteral("Falha ao processar custo fase.") + CR + "(", true},
    };
    const long long antes = numerosTomados();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estrago);
        platform::Transaction tr(cn);
        cn.execute(QString::fromLatin1(c.estrago));
        ClsAutoDocProd g;
        QString evento;
        g.OnErro = [&](QString& texto) { evento = texto; };
        EXPECT_FALSE(gera(g, c.tipo, amassadura, c.kind));
        EXPECT_TRUE(g.MsgErro.startsWith(c.inicio)) << g.MsgErro.toStdString();
        if (c.descricao) EXPECT_GT(g.MsgErro.size(), c.inicio.size() + 1);
        else EXPECT_EQ(g.MsgErro, c.inicio);
        EXPECT_EQ(evento, g.MsgErro);
        EXPECT_EQ(numerosTomados(), antes);
    }
}
