// The undo of a document line's stock on PostgreSQL: a document of each movement kind posted line
// by line and undone line by line gives every stock table back as it was; a delivery line valued
// by an invoice line, and a receipt valued by a purchase invoice; the average-cost lock date; a
// line whose first ledger row is refused fails.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/FornecedoresProduto.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Lotes.h"
#include "common/ProdutosCompostos.h"
#include "common/RegistosStock.h"
#include "common/Repor.h"
#include "common/RetratoStock.h"
#include "common/TestDb.h"
#include "common/UnidadesLineares.h"
#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int Armazem = 1;
const QString Ref = QStringLiteral("DESF-1");

// What a case sets on the record of each of its lines, for the posting and for the undo alike.
using Extra = std::function<void(clsMoveStock&)>;

class DesfazerStock : public PgTest {
public:
    using PgTest::cn;

    void SetUp() override {
        PgTest::SetUp();
        produto = novoProduto(Ref, "10");
        // The destination of the transfers.
        gravaArmProd(cn, ArmazemDestinoTeste, produto);
        gravaFornecedorProduto(cn, {.IdFornecedor = FornecedorTeste, .IdProduto = produto, .AcQtCompForn = M("50"),
                                    .PUCArtForn = M("10")});
    }

    // A product holding 100 units at the average cost `pmc` on the product card and in the
    // warehouse, 20 of them sold for 200, so that every kind can be posted and undone. Every
    // line is priced at 10: the average cost comes out of each posting and undo as it went in.
    int novoProduto(const QString& ref, const char* pmc) {
        ProdutoTeste p;
        p.RefProduto = ref;
        p.QtStockProduto = M("100");
        p.PMCProduto = M(pmc);
        p.QtAcIniPMC = M("100");
        p.ValAcIniPMC = M(pmc).times(100);
        const int id = gravaProduto(cn, p);
        gravaArmProd(cn, {Armazem, id, M("100"), Money()});
        const std::vector<std::pair<QString, Money>> vendidos{{QStringLiteral("AcQtVendProduto"), M("20")},
                                                              {QStringLiteral("ValAcVendProduto"), M("200")}};
        gravaValoresCartao(cn, id, 0, vendidos);
        gravaValoresCartao(cn, id, Armazem, vendidos);
        return id;
    }

    LinhaStockTeste linha(int idLinha, double qt, int idProduto = 0) const {
        LinhaStockTeste l;
        l.Produto = idProduto ? idProduto : produto;
        l.RefProduto = Ref;
        l.ArmazemID = Armazem;
        l.qt = qt;
        l.ValorLiq = platform::Money::fromDouble(qt).times(10);
        l.Preco = platform::Money::fromInt(10);
        l.LinActual = idLinha;
        return l;
    }

    // Posts one line on a record of its own, as the document posting fills it.
    bool lanca(MovimentoTeste m, const LinhaStockTeste& l, const Extra& extra = {}) {
        clsMoveStock r;
        preparaRegisto(r, cn, m, l);
        r.PMCVenda = M("10");
        if (extra) extra(r);
        const bool ok = r.ActualizaStock();
        mensagem = r.MsgErro();
        return ok;
    }

    // The line's own fields, set before each line's undo on the document's record.
    static void linhaNoRegisto(clsMoveStock& u, const LinhaStockTeste& l) {
        u.LinActual = l.LinActual;
        u.Produto = l.Produto;
        u.RefProduto = l.RefProduto;
        u.ArmazemID = l.ArmazemID;
        u.qt = l.qt;
    }

    // Undoes the lines in order on one record, as the annulment of a document does: the
    // document's fields once, then each line's; stops at the first line that fails.
    bool desfaz(MovimentoTeste m, const std::vector<LinhaStockTeste>& linhas, const Extra& extra = {}) {
        clsMoveStock u;
        preparaRegisto(u, cn, m, linhas.front());
        if (extra) extra(u);
        u.PrepararProcessamento();
        for (const LinhaStockTeste& l : linhas) {
            linhaNoRegisto(u, l);
            if (!u.LimpaMovStock()) {
                mensagem = u.MsgErro();
                return false;
            }
            EXPECT_FALSE(u.Anular);
        }
        return true;
    }

    int produto = 0;
    QString mensagem;

private:
    Repor<QString> pmcData_{Config().PmcData, QString()};
    Repor<bool> pmcCV_{Config().PmcCV, false};
    Repor<bool> reservaData_{Config().ReservaData, false};
    Repor<bool> lotesClose_{Config().LotesClose, false};
    Repor<QString> vendasFormato_{Config().VendasFormato, QStringLiteral("#,##0.00")};
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("ANA")};
};
VELMORA_PG_TEST(DesfazerStock);

// A kind of document, and what it writes and sets on its lines' records.
struct Ida {
    const char* nome;
    MovimentoTeste tipo;
    std::function<Extra(DesfazerStock&)> prepara;
};

Extra Nada(DesfazerStock&) { return {}; }

const std::vector<Ida> Idas{
    {"sale", MovimentoTeste::Venda, Nada},
    {"purchase", MovimentoTeste::Compra, Nada},
    {"internal entry", MovimentoTeste::EntradaInterna, Nada},
    {"internal exit", MovimentoTeste::SaidaInterna, Nada},
    {"customer return", MovimentoTeste::DevolucaoCliente, Nada},
    {"supplier return", MovimentoTeste::DevolucaoFornecedor, Nada},
    {"initial existence in", MovimentoTeste::ExistenciaInicial, Nada},
    {"initial existence out", MovimentoTeste::ExistenciaInicialRetirada, Nada},
    {"transfer", MovimentoTeste::Transferencia, Nada},
    // Between warehouses as entities the ledger holds both legs of each line.
    {"transfer with two ledger legs", MovimentoTeste::Transferencia,
     [](DesfazerStock&) -> Extra { return [](clsMoveStock& r) { r.setTipoEntidade(3); }; }},
    {"composite sale with its components", MovimentoTeste::Venda,
     [](DesfazerStock& t) -> Extra {
         const int a = t.novoProduto(QStringLiteral("COMP-A"), "10");
         const int b = t.novoProduto(QStringLiteral("COMP-B"), "10");
         gravaComponente(t.cn, {.IdProduto = t.produto, .IdProdutoCompoe = a, .QtProdutoComposto = M("2"),
                                .PrProdutoComposto = M("10"), .Linha = 1});
         gravaComponente(t.cn, {.IdProduto = t.produto, .IdProdutoCompoe = b, .QtProdutoComposto = M("1"),
                                .PrProdutoComposto = M("10"), .Linha = 2});
         return [](clsMoveStock& r) { r.Composto = true; };
     }},
    {"sale of a batch", MovimentoTeste::Venda,
     [](DesfazerStock& t) -> Extra {
         const int lote = gravaLote(t.cn, t.produto, {.QtInLote = M("40")});
         gravaArmazemLote(t.cn, lote, t.produto, Armazem, M("40"));
         return [lote](clsMoveStock& r) { r.LoteID = lote; };
     }},
    {"purchase of a batch", MovimentoTeste::Compra,
     [](DesfazerStock& t) -> Extra {
         const int lote = gravaLote(t.cn, t.produto, {.QtInLote = M("40")});
         gravaArmazemLote(t.cn, lote, t.produto, Armazem, M("40"));
         return [lote](clsMoveStock& r) { r.LoteID = lote; };
     }},
    {"sale in linear units", MovimentoTeste::Venda,
     [](DesfazerStock& t) -> Extra {
         gravaProdutoLinear(t.cn, {.IdProduto = t.produto, .IdArmazem = Armazem, .DimXProduto = M("2.5"),
                                   .NumElemProduto = M("10")});
         return [](clsMoveStock& r) {
             r.UniLinear = true;
             r.ElementoQt = 3;
             r.ElementoDimX = 2.5;
             r.ElementoDesc = QStringLiteral("Barra");
         };
     }},
    {"transfer in linear units", MovimentoTeste::Transferencia,
     [](DesfazerStock& t) -> Extra {
         for (int armazem : {Armazem, ArmazemDestinoTeste})
             gravaProdutoLinear(t.cn, {.IdProduto = t.produto, .IdArmazem = armazem, .DimXProduto = M("2.5"),
                                       .NumElemProduto = M("10")});
         return [](clsMoveStock& r) {
             r.UniLinear = true;
             r.ElementoQt = 3;
             r.ElementoDimX = 2.5;
             r.ElementoDesc = QStringLiteral("Barra");
         };
     }},
};

}  // namespace

TEST_P(DesfazerStock, ADocumentOfEachKindUndoneLineByLineLeavesTheStockTablesAsTheyWere) {
    for (const Ida& ida : Idas) {
        SCOPED_TRACE(ida.nome);
        platform::Transaction tr(cn);
        const Extra extra = ida.prepara(*this);
        const auto antes = retratoStock(cn);
        const std::vector<LinhaStockTeste> linhas{linha(9001, 5), linha(9002, 3)};
        for (const LinhaStockTeste& l : linhas) ASSERT_TRUE(lanca(ida.tipo, l, extra)) << mensagem.toStdString();
        ASSERT_FALSE(diferencasRetrato(antes, retratoStock(cn)).isEmpty());
        ASSERT_TRUE(desfaz(ida.tipo, linhas, extra)) << mensagem.toStdString();
        EXPECT_EQ(diferencasRetrato(antes, retratoStock(cn)).toStdString(), "");
    }
}

TEST_P(DesfazerStock, ALineWithoutLedgerRowsFailsForTheKindsThatWriteThem) {
    for (MovimentoTeste m : {MovimentoTeste::Venda, MovimentoTeste::Compra, MovimentoTeste::Transferencia}) {
        EXPECT_FALSE(desfaz(m, {linha(9001, 5)}));
        EXPECT_EQ(mensagem, QStringLiteral("Linha s/ Movimento de Stock Associado."));
    }
}

TEST_P(DesfazerStock, TheLockDateRefusesEarlierLinesButOrders) {
    Repor<QString> bloqueio(Config().PmcData, QStringLiteral("2024-03-16"));
    struct Caso {
        MovimentoTeste tipo;
        bool passa;
    };
    // The order line has nothing to undo here: it gets past the lock to its own refusal.
    for (const Caso c : {Caso{MovimentoTeste::Venda, false}, Caso{MovimentoTeste::EncomendaCliente, true}}) {
        platform::Transaction tr(cn);
        clsMoveStock u;
        preparaRegisto(u, cn, c.tipo, linha(9001, 5));
        u.Erro = 77;
        EXPECT_FALSE(u.LimpaMovStock());
        if (c.passa) {
            EXPECT_NE(u.MsgErro(), QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
        } else {
            EXPECT_EQ(u.MsgErro(), QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
            EXPECT_EQ(u.Erro, 77);
            EXPECT_FALSE(u.CancelarTudo);
        }
    }
    // With no lock date nothing is refused for its date.
    Config().PmcData.clear();
    ASSERT_TRUE(lanca(MovimentoTeste::Venda, linha(9001, 5)));
    EXPECT_TRUE(desfaz(MovimentoTeste::Venda, {linha(9001, 5)})) << mensagem.toStdString();
}

TEST_P(DesfazerStock, ALineWhoseFirstRowIsRefusedFailsThoughItsLastRowIsUndone) {
    // A composite: the first component's warehouse card no longer holds what the line sold.
    const int a = novoProduto(QStringLiteral("COMP-A"), "10");
    gravaComponente(cn, {.IdProduto = produto, .IdProdutoCompoe = a, .QtProdutoComposto = M("1"), .PrProdutoComposto = M("10")});
    const Extra composto = [](clsMoveStock& r) { r.Composto = true; };
    ASSERT_TRUE(lanca(MovimentoTeste::Venda, linha(9001, 5), composto)) << mensagem.toStdString();
    gravaValoresCartao(cn, a, Armazem, {{QStringLiteral("AcQtVendProduto"), M("1")}});
    EXPECT_FALSE(desfaz(MovimentoTeste::Venda, {linha(9001, 5)}, composto));
    EXPECT_EQ(mensagem, QStringLiteral("[PRODUTO/ARMAZEM] - Valor/Quantidade vendida do produto [DESF-1] não é suficiente."));
    // The line's own row, after it, was still undone.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdProduto = %1").arg(produto)).toInt(), 0);
}

namespace {

// A delivery (or goods receipt) document of one line and the invoice document that values it.
class DesfazerValorizado : public DesfazerStock {
public:
    void SetUp() override {
        DesfazerStock::SetUp();
        // An average cost of 0: the invoice's cost of sale is not kept on the ledger row.
        valorizado = novoProduto(QStringLiteral("VAL-1"), "0");
        gravaFornecedorProduto(cn, {.IdFornecedor = FornecedorTeste, .IdProduto = valorizado, .AcQtCompForn = M("50")});
        LinhaTipoDocumento(TipoSaida, QStringLiteral("GR")).com(QStringLiteral("TipoMovDoc"), 1).com(QStringLiteral("TipoStockDoc"), 0).grava(cn);
        LinhaTipoDocumento(TipoEntrada, QStringLiteral("GRF")).com(QStringLiteral("TipoMovDoc"), 0).com(QStringLiteral("TipoStockDoc"), 0).grava(cn);
    }

    // Posts the quantity-only document of kind m (type tipo, moving 5) and the invoice that
    // values it; answers the two lines.
    std::pair<LinhaStockTeste, LinhaStockTeste> lancaPar(MovimentoTeste m, int tipo, short opOrigem) {
        const auto linhaDe = [&](int numero) {
            DocumentoTeste d{.IdTipoDoc = tipo, .NumDocumento = numero};
            d.linhas.push_back({.IdProduto = valorizado, .RefProduto = QStringLiteral("VAL-1"), .Quantidade = M("5"),
                                .IdArmazem = Armazem});
            const int doc = gravaDocumento(cn, d);
            LinhaStockTeste l = linha(linhasDoDocumento(cn, doc).front(), 5, valorizado);
            l.DocActual = doc;
            return l;
        };
        const LinhaStockTeste guia = linhaDe(1);
        const LinhaStockTeste factura = linhaDe(2);
        EXPECT_TRUE(lanca(m, guia, [](clsMoveStock& r) { r.ActValor = false; })) << mensagem.toStdString();
        clsProcessa links;
        links.InserirProcessamento(1, guia.DocActual, guia.LinActual, 5);
        EXPECT_TRUE(lanca(m, factura, [&](clsMoveStock& r) {
            r.setDocProcessados(&links);
            r.Linha = 1;
            r.FazProc = true;
            r.DocProc = guia.DocActual;
            r.OpStockProc = opOrigem;
        })) << mensagem.toStdString();
        return {guia, factura};
    }

    Money cartao(const char* coluna) {
        return doctypes::LeitorRegisto(*cn.selectOne(QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = %2")
                                                         .arg(QString::fromLatin1(coluna))
                                                         .arg(valorizado)))
            .Valor(QString::fromLatin1(coluna));
    }

    static constexpr int TipoSaida = 51;
    static constexpr int TipoEntrada = 52;
    int valorizado = 0;
};
VELMORA_PG_TEST(DesfazerValorizado);

}  // namespace

TEST_P(DesfazerValorizado, AValuedLineIsUndoneOnlyAfterTheLineThatValuedIt) {
    struct Caso {
        const char* nome;
        MovimentoTeste tipo;
        int tipoDoc;
        short opOrigem;
        const char* porValorizar;  // the card's column of quantities awaiting their value
    };
    for (const Caso& c : {Caso{"delivery note and invoice", MovimentoTeste::Venda, TipoSaida, 10, "QtPorFactProduto"},
                          Caso{"goods receipt and purchase invoice", MovimentoTeste::Compra, TipoEntrada, 0,
                               "QtPorValProduto"}}) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        const auto antes = retratoStock(cn);
        const auto [guia, factura] = lancaPar(c.tipo, c.tipoDoc, c.opOrigem);
        EXPECT_EQ(cartao(c.porValorizar), Money());
        {
            // The quantity line alone: its row holds another line's value.
            platform::Transaction so(cn);
            EXPECT_FALSE(desfaz(c.tipo, {guia}));
            EXPECT_EQ(mensagem, QStringLiteral("ACTUALIZAÇÃO INVÁLIDA NO MOVIMENTO DE STOCK."));
        }
        ASSERT_TRUE(desfaz(c.tipo, {factura})) << mensagem.toStdString();
        // The row keeps its quantity and awaits a value again.
        const auto linhas = cn.select(QStringLiteral("SELECT * FROM Movimento WHERE IdProduto = %1").arg(valorizado));
        ASSERT_EQ(linhas.size(), 1u);
        const doctypes::LeitorRegisto l(linhas.front());
        EXPECT_EQ(l.Longo(QStringLiteral("IdLinDocQtMov")), guia.LinActual);
        EXPECT_EQ(l.Longo(QStringLiteral("IdLinDocValMov")), 0);
        EXPECT_EQ(l.Valor(QStringLiteral("ValInMov")) + l.Valor(QStringLiteral("ValOutMov")), Money());
        EXPECT_EQ(cartao(c.porValorizar), M("5"));
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT QuantGastaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1")
                                .arg(guia.LinActual))
                      .toString(),
                  QStringLiteral("0.0000"));
        ASSERT_TRUE(desfaz(c.tipo, {guia})) << mensagem.toStdString();
        EXPECT_EQ(diferencasRetrato(antes, retratoStock(cn)).toStdString(), "");
    }
}
