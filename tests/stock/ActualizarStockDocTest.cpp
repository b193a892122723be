// The stock posting of a stored document on PostgreSQL: the lines read with their product,
// source line and type option, each line's controls from its exemption code, the line results
// with a refused line in the middle, the posting without controls, the composite's expansion by
// the type's option, the production phase, the deadlines, the processing of an earlier order
// and the closing of its document, and the caller's processing list left as it was.
#include "common/ControlosStock.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/PostagemStock.h"
#include "common/Lotes.h"
#include "common/ProdutosCompostos.h"
#include "common/ProgressoGravado.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "platform/UndoneAlone.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int Cliente = 21;
constexpr int Fornecedor = 7;
// Document types: a sale, a purchase and a customer order, each moving stock.
constexpr int TipoVenda = 1;
constexpr int TipoCompra = 2;
constexpr int TipoEncomenda = 3;
const QDate Data(2024, 3, 15);

class ActualizarStockDoc : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        LinhaTipoDocumento(TipoVenda, QStringLiteral("FT")).com(QStringLiteral("TipoMovDoc"), 1).grava(cn);
        LinhaTipoDocumento(TipoCompra, QStringLiteral("VFA")).grava(cn);
        LinhaTipoDocumento(TipoEncomenda, QStringLiteral("ECL"))
            .com(QStringLiteral("TipoMovDoc"), 1)
            .com(QStringLiteral("TipoStockDoc"), 2)
            .grava(cn);
        movimentaStock(venda, 10);
        movimentaStock(compra, 0);
        movimentaStock(encomenda, 12);
    }

    int produto(const char* ref, bool controlaStock = true, bool negativo = false, const char* stock = "0") {
        ProdutoTeste p;
        p.RefProduto = QString::fromLatin1(ref);
        p.ControlaStock = controlaStock;
        p.StockNegativo = negativo;
        p.QtStockProduto = M(stock);
        return gravaProduto(cn, p);
    }

    int documento(int tipo, int numero, short destino, int entidade, std::vector<LinhaTeste> linhas) {
        DocumentoTeste d{.IdTipoDoc = tipo, .NumDocumento = numero, .TipoDestDocumento = destino, .IdEntidade = entidade};
        d.linhas = std::move(linhas);
        return gravaDocumento(cn, d);
    }

    static LinhaTeste linha(int produto, const char* ref, const char* qt, const char* valor = "10") {
        return {.IdProduto = produto, .RefProduto = QString::fromLatin1(ref), .Quantidade = M(qt), .Liquido = M(valor)};
    }

    // A batch of the product received in full and held in the default warehouse.
    int loteEmStock(int produto, const char* codigo, const char* qt) {
        LoteTeste l;
        l.CodLote = QString::fromLatin1(codigo);
        l.QtInLote = M(qt);
        const int lote = gravaLote(cn, produto, l);
        gravaArmazemLote(cn, lote, produto, 0, M(qt));
        return lote;
    }

    QString texto(const QString& sql) { return cn.scalar(sql).toString(); }
    QString stock(int idProduto) {
        return texto(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(idProduto));
    }

    // The line results as "line/id/flag" in order.
    static QStringList resultados(const clsMoveStock& r) {
        QStringList l;
        for (short i = 1; i <= r.nLinhasErro(); ++i) {
            short nLin = 0, iErro = -1;
            int idLin = 0;
            r.ReadValoresErros(i, nLin, idLin, iErro);
            l << QStringLiteral("%1/%2/%3").arg(nLin).arg(idLin).arg(iErro);
        }
        return l;
    }

    Cls2004Numeracao venda, compra, encomenda;
    clsProcessa proc;

private:
    DefinicoesPostagemStock definicoes_{false};
};
VELMORA_PG_TEST(ActualizarStockDoc);

}  // namespace

TEST_P(ActualizarStockDoc, ADocumentWithoutProductLinesFailsAndKeepsTheMessage) {
    clsMoveStock r;
    // Without a connection nothing can be read: the posting's own failure.
    EXPECT_FALSE(r.ActualizarStockDoc(1, venda, proc, 1, Data));
    const QString antes = r.MsgErro();
    EXPECT_EQ(antes, QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + "Object variable or With block variable not set");

    const int doc = documento(TipoVenda, 1, 1, Cliente, {linha(0, "", "1"), linha(0, "", "2")});
    r.setAdoST(&cn);
    ProgressoGravado barra;
    r.setObjBarra(&barra);
    r.LoadValoresErros(9, 9, 1);
    EXPECT_FALSE(r.ActualizarStockDoc(doc, venda, proc, 1, Data, 0, 6));
    EXPECT_EQ(r.MsgErro(), antes);
    EXPECT_EQ(r.nLinhasErro(), 0);
    EXPECT_EQ(barra.value(), 6);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Movimento").toInt(), 0);
}

TEST_P(ActualizarStockDoc, TheExemptionCodeSwitchesTheLineControlsOff) {
    Cls2004NumeracaoCarga(compra).Valores().ValidarCompra = true;
    compra.ControlaMargemMinima = 1;
    compra.ControlaPvpMinimo = 1;
    const int p = produto("CTRL");
    cn.execute(QStringLiteral("UPDATE Produto SET CtrMargMinProduto = 1, CtrPVPMinProduto = 1 WHERE IdProduto = %1").arg(p));
    gravaAlertaProduto(cn, p, {.CtrStockProduto = 1});
    gravaPrecosControlo(cn, p, {.MargMinProduto = M("12.5")});
    struct Caso {
        int codigo;
        short margem, pvp, compra;
    };
    // Units 1 lift margin and price; a tens digit other than 0 lifts the purchase condition;
    // any other units digit u keeps them on with the factor |1 - u|; only the last three
    // digits count.
    const Caso casos[] = {{0, 1, 1, 1},  {1, 0, 0, 1},    {10, 1, 1, 0},   {11, 0, 0, 0},
                          {2, 1, 1, 1},  {9, 8, 8, 1},    {101, 0, 0, 1},  {1230, 1, 1, 0}};
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        LinhaTeste l = linha(p, "CTRL", "1");
        l.AEsp = c.codigo;
        const int doc = documento(TipoCompra, ++numero, 2, Fornecedor, {l});
        clsMoveStock r;
        r.setAdoST(&cn);
        ASSERT_TRUE(r.ActualizarStockDoc(doc, compra, proc, 2, Data)) << r.MsgErro().toStdString();
        EXPECT_EQ(r.ControloMargem, c.margem);
        EXPECT_EQ(r.ControloPVP, c.pvp);
        EXPECT_EQ(r.ControloCompra, c.compra);
        EXPECT_EQ(r.ControloStockMinimo, 1);
        EXPECT_EQ(r.MargemMinima, M("12.5"));
        EXPECT_TRUE(r.GereStock);
        EXPECT_FALSE(r.ExistenciaNegativa());
    }
}

TEST_P(ActualizarStockDoc, ARefusedLineIsRecordedAndTheOthersArePosted) {
    Cls2004NumeracaoCarga(compra).Valores().ValidarCompra = true;
    const int a = produto("A"), b = produto("B"), c = produto("C");
    gravaCondicaoCompra(cn, Fornecedor, b, true, M("10"));
    const int doc = documento(TipoCompra, 1, 2, Fornecedor, {linha(a, "A", "5"), linha(b, "B", "5"), linha(c, "C", "5")});
    const auto ids = linhasDoDocumento(cn, doc);
    clsMoveStock r;
    r.setAdoST(&cn);
    ProgressoGravado barra;
    r.setObjBarra(&barra);
    EXPECT_FALSE(r.ActualizarStockDoc(doc, compra, proc, 2, Data, 0, 10));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha na Condição de Compra do Produto [B]"));
    EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/1").arg(ids[1]),
                                          QStringLiteral("3/%1/0").arg(ids[2])}));
    EXPECT_EQ(r.GetLinhaUltimoErro(), 2);
    EXPECT_EQ(barra.value(), 10);
    EXPECT_EQ(stock(a), "5.0000");
    EXPECT_EQ(stock(b), "0.0000");
    EXPECT_EQ(stock(c), "5.0000");
    EXPECT_EQ(texto("SELECT string_agg(IdLinDocQtMov::text || '/' || QtInMov, ' ' ORDER BY IdMov) FROM Movimento"),
              QStringLiteral("%1/5.0000 %2/5.0000").arg(ids[0]).arg(ids[2]));
}

TEST_P(ActualizarStockDoc, WithoutControlsStockIsNeitherKeptNorChecked) {
    venda.ControlaMargemMinima = 1;
    const int p = produto("SEM", true, false, "0");
    cn.execute(QStringLiteral("UPDATE Produto SET CtrMargMinProduto = 1 WHERE IdProduto = %1").arg(p));
    const int doc = documento(TipoVenda, 1, 1, Cliente, {linha(p, "SEM", "3", "30")});
    for (const bool semControlo : {false, true}) {
        SCOPED_TRACE(semControlo);
        platform::Transaction tr(cn);
        clsMoveStock r;
        r.setAdoST(&cn);
        r.SemControlo = semControlo;
        EXPECT_EQ(r.ActualizarStockDoc(doc, venda, proc, 1, Data), semControlo) << r.MsgErro().toStdString();
        EXPECT_EQ(r.GereStock, !semControlo);
        EXPECT_EQ(r.ExistenciaNegativa(), semControlo);
        EXPECT_EQ(r.ControloMargem, semControlo ? 0 : 1);
        EXPECT_EQ(stock(p), semControlo ? "-3.0000" : "0.0000");
    }
}

TEST_P(ActualizarStockDoc, ACompositeExpandsUnlessTheTypeOptionSaysOne) {
    const int composto = produto("KIT", false), componente = produto("PECA", false);
    gravaValoresCartao(cn, composto, 0, {{QStringLiteral("CompostoProduto"), Money::fromInt(1)}});
    gravaComponente(cn, {.IdProduto = composto, .IdProdutoCompoe = componente, .QtProdutoComposto = M("2")});
    struct Caso {
        const char* nome;
        QVariant extra3;
        bool expande;
    };
    const Caso casos[] = {{"nula", QVariant(), true},
                          {"curta", QStringLiteral("0101"), true},
                          {"zero", QString(50, QLatin1Char('0')), true},
                          {"um", QString(48, QLatin1Char('0')) + QStringLiteral("10"), false}};
    int tipo = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaTipoDocumento(++tipo, QStringLiteral("K%1").arg(tipo)).com(QStringLiteral("Extra3Doc"), c.extra3).grava(cn);
        const int doc = documento(tipo, 1, 1, Cliente, {linha(composto, "KIT", "1")});
        platform::Transaction tr(cn);
        clsMoveStock r;
        r.setAdoST(&cn);
        ASSERT_TRUE(r.ActualizarStockDoc(doc, venda, proc, 1, Data)) << r.MsgErro().toStdString();
        EXPECT_EQ(r.Composto, c.expande);
        EXPECT_EQ(stock(componente), c.expande ? "-2.0000" : "0.0000");
        EXPECT_EQ(stock(composto), "-1.0000");
    }
}

TEST_P(ActualizarStockDoc, TheProductionPhaseIsTakenOnlyForProduction) {
    Cls2004NumeracaoCarga(venda).Valores().ActExi = true;
    const int p = produto("FASE", false);
    const int doc = documento(TipoVenda, 1, 1, Cliente, {linha(p, "FASE", "1")});
    for (const short entidade : {short(4), short(1), short(0)}) {
        SCOPED_TRACE(entidade);
        platform::Transaction tr(cn);
        clsMoveStock r;
        r.setAdoST(&cn);
        r.FaseControlo = 5;
        r.ActualizarStockDoc(doc, venda, proc, entidade, Data, 33);
        EXPECT_EQ(r.FaseControlo, entidade == 4 ? 33 : 5);
        EXPECT_EQ(r.TipoEntidade(), entidade);
        EXPECT_EQ(r.DocActual, doc);
        EXPECT_EQ(r.DATA, "2024-03-15");
        // Production posts no initial existence, whatever its type says.
        EXPECT_EQ(r.ActExi, entidade != 4);
    }
}

TEST_P(ActualizarStockDoc, ADeliveryProcessesItsOrderAndClosesItWhenEveryLinePosted) {
    const int p = produto("ENC", true, false, "10");
    const int falha = produto("FALTA", true, false, "0");
    LinhaTeste l = linha(p, "ENC", "4", "40");
    l.DtLimiteEnc = QStringLiteral("2024-04-30");
    const int ordem = documento(TipoEncomenda, 1, 1, Cliente, {l});
    const int linhaOrdem = linhasDoDocumento(cn, ordem).front();
    {
        clsMoveStock r;
        r.setAdoST(&cn);
        ASSERT_TRUE(r.ActualizarStockDoc(ordem, encomenda, proc, 1, Data)) << r.MsgErro().toStdString();
        // A line that processes nothing delivers on the movement's date.
        EXPECT_EQ(r.DataEntrega, "2024-03-15");
        EXPECT_EQ(r.DataEntregaEnc, "2024-04-30");
        ASSERT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoEnc").toInt(), 1);
    }

    struct Caso {
        const char* nome;
        bool listaDada;     // the source was chosen in the caller's list, not on the line
        bool linhaRecusada;  // a second line that the stock refuses
        const char* dataEntrega;
    };
    const Caso casos[] = {{"da linha", false, false, "2024-04-30"},
                          {"da lista", true, false, "2024-03-15"},
                          {"com falha", false, true, "2024-04-30"}};
    int numero = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        LinhaTeste entrega = linha(p, "ENC", "4", "48");
        entrega.LinProcOrigem = 1;
        if (!c.listaDada) {
            entrega.IdDocOrigem = ordem;
            entrega.IdLinOrigem = linhaOrdem;
            entrega.QtProcOrigem = M("4");
        }
        std::vector<LinhaTeste> linhas{entrega};
        if (c.linhaRecusada) linhas.push_back(linha(falha, "FALTA", "1"));
        const int doc = documento(TipoVenda, ++numero, 1, Cliente, linhas);

        clsProcessa lista;
        if (c.listaDada) lista.InserirProcessamento(1, ordem, linhaOrdem, 4);
        lista.InserirProcessamento(7, 99, 98, 1);
        clsMoveStock r;
        r.setAdoST(&cn);
        EXPECT_EQ(r.ActualizarStockDoc(doc, venda, lista, 1, Data), !c.linhaRecusada) << r.MsgErro().toStdString();
        if (!c.linhaRecusada) EXPECT_EQ(r.DataEntrega, QString::fromLatin1(c.dataEntrega));

        // The line consumed the order line in every case; the order is closed only when every
        // line of the delivery posted.
        EXPECT_EQ(texto(QStringLiteral("SELECT QuantGastaLinhaDoc || '/' || ProcLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1")
                            .arg(linhaOrdem)),
                  "4.0000/2");
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Processa WHERE IdDocDestino = %1 AND IdLinOrigem = %2")
                                .arg(doc)
                                .arg(linhaOrdem))
                      .toInt(),
                  1);
        EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM MovimentoEnc").toInt(), 0);
        EXPECT_EQ(texto(QStringLiteral("SELECT JaProcDoc || '/' || COALESCE(to_char(DataFimDocumento, 'YYYY-MM-DD'), '-') FROM Documento "
                                       "WHERE IdDocumento = %1")
                            .arg(ordem)),
                  c.linhaRecusada ? "0/-" : "2/2024-03-15");
        EXPECT_EQ(stock(p), "6.0000");

        // The caller's list is as it was given.
        EXPECT_EQ(lista.NumeroDocProcessados(1), c.listaDada ? 1 : 0);
        EXPECT_EQ(lista.NumeroDocProcessados(2), 0);
        int d = 0, li = 0;
        double q = 0;
        EXPECT_TRUE(lista.DocumentoProcessado(7, 1, d, li, q));
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(d).arg(li).arg(q), "99/98/1");
    }
}

TEST_P(ActualizarStockDoc, AnInvoiceMadeFromADeliveryNoteMovesTheGoodsOnceWhoeverTheyGoTo) {
    // The note takes the goods out without value; the invoice made from its line values that
    // exit. To a customer it is a sale, to an internal entity an internal exit: either way the
    // goods left once, and the card is the sum of the ledger.
    constexpr int TipoGuia = 4;
    LinhaTipoDocumento(TipoGuia, QStringLiteral("GT")).com(QStringLiteral("TipoMovDoc"), 1).grava(cn);
    Cls2004Numeracao guia;
    movimentaStock(guia, 10);
    Cls2004NumeracaoCarga(guia).Valores().ActValor = false;
    int numero = 0;
    for (const short destino : {short(1), short(0)}) {
        SCOPED_TRACE(destino == 1 ? "a um cliente" : "a uma entidade interna");
        platform::Transaction tr(cn);
        const int p = produto("GUIA", true, true, "0");
        const int nota = documento(TipoGuia, ++numero, destino, Cliente, {linha(p, "GUIA", "4", "0")});
        clsMoveStock r;
        r.setAdoST(&cn);
        ASSERT_TRUE(r.ActualizarStockDoc(nota, guia, proc, destino, Data)) << r.MsgErro().toStdString();
        ASSERT_EQ(stock(p), "-4.0000");

        LinhaTeste l = linha(p, "GUIA", "4", "48");
        l.LinProcOrigem = 1;
        l.IdDocOrigem = nota;
        l.IdLinOrigem = linhasDoDocumento(cn, nota).front();
        l.QtProcOrigem = M("4");
        const int factura = documento(TipoVenda, ++numero, destino, Cliente, {l});
        clsMoveStock f;
        f.setAdoST(&cn);
        ASSERT_TRUE(f.ActualizarStockDoc(factura, venda, proc, destino, Data)) << f.MsgErro().toStdString();
        EXPECT_EQ(stock(p), "-4.0000");
        EXPECT_EQ(texto(QStringLiteral("SELECT SUM(QtInMov - QtOutMov) || '/' || SUM(ValOutMov) FROM Movimento WHERE IdProduto = %1").arg(p)),
                  "-4.0000/48.0000");
        tr.rollback();
    }
}

// The product card steps of each card statement run, in order (its preparation left out).
QStringList gCartoes;
void observaCartoes(const QString& sql) {
    if (sql.startsWith(QLatin1String("PREPARE"))) return;
    static const QRegularExpression passo(QStringLiteral("\\b(Ficha\\d*) AS \\(UPDATE Produto\\b"));
    QStringList passos;
    for (const auto& m : passo.globalMatch(sql)) passos << m.captured(1);
    if (!passos.isEmpty()) gCartoes << passos.join(QLatin1Char(' '));
    if (sql.contains(QLatin1String("INSERT INTO MovimentoLote"))) gCartoes << QStringLiteral("lote");
}

// Posts the stock of doc by r on cn, the card statements it runs recorded in gCartoes.
bool postaObservada(clsMoveStock& r, platform::Connection& cn, int doc, Cls2004Numeracao& tipo, clsProcessa& proc) {
    r.setAdoST(&cn);
    gCartoes.clear();
    platform::setStatementObserver(&observaCartoes);
    const bool ok = r.ActualizarStockDoc(doc, tipo, proc, 1, Data);
    platform::setStatementObserver(nullptr);
    return ok;
}

// Simple lines are written together; a line whose product an earlier line of the run moved is
// checked against the cards as that line left them, and a refusal keeps its line, its message
// and the writes of the other lines, each once.
TEST_P(ActualizarStockDoc, LinesWrittenTogetherKeepEachLinesCheckMessageAndOrder) {
    const int a = produto("A", true, false, "5"), b = produto("B", true, false, "10"), c = produto("C", true, false, "4");
    gravaAlertaProduto(cn, b, {.QtStockProduto = M("10"), .StockMinProduto = M("9")});
    gravaAlertaProduto(cn, c, {.QtStockProduto = M("4"), .StockMinProduto = M("3")});
    struct Caso {
        const char* nome;
        const char* segundaDeA;  // the quantity of the document's second line of A
        bool postado;
    };
    int numero = 0;
    for (const Caso& k : {Caso{"tudo coberto", "2", true}, Caso{"segunda linha de A sem stock", "3", false}}) {
        SCOPED_TRACE(k.nome);
        const int doc = documento(TipoVenda, ++numero, 1, Cliente,
                                  {linha(a, "A", "3"), linha(b, "B", "2"), linha(a, "A", k.segundaDeA), linha(c, "C", "1")});
        const auto ids = linhasDoDocumento(cn, doc);
        platform::Transaction tr(cn);
        clsMoveStock r;
        EXPECT_EQ(postaObservada(r, cn, doc, venda, proc), k.postado) << r.MsgErro().toStdString();
        EXPECT_EQ(stock(b), "8.0000");
        EXPECT_EQ(stock(c), "3.0000");
        const QString a2 = QStringLiteral(" %1/%2.0000").arg(ids[2]).arg(QLatin1String(k.segundaDeA));
        EXPECT_EQ(texto("SELECT string_agg(IdLinDocQtMov::text || '/' || QtOutMov, ' ' ORDER BY IdMov) FROM Movimento"),
                  QStringLiteral("%1/3.0000 %2/2.0000%3 %4/1.0000").arg(ids[0]).arg(ids[1]).arg(k.postado ? a2 : QString()).arg(ids[3]));
        // The minimum-stock alerts of B and C, once each.
        EXPECT_EQ(texto("SELECT string_agg(IdLinha::text, ' ' ORDER BY IdLinha) FROM EncomendaProduto"),
                  QStringLiteral("%1 %2").arg(ids[1]).arg(ids[3]));
        if (k.postado) {
            EXPECT_EQ(stock(a), "0.0000");
            EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/0").arg(ids[1]),
                                                  QStringLiteral("3/%1/0").arg(ids[2]), QStringLiteral("4/%1/0").arg(ids[3])}));
            // Two runs, each one message to the server: the second line of A starts the second.
            EXPECT_EQ(gCartoes, (QStringList{QStringLiteral("Ficha Ficha"), QStringLiteral("Ficha Ficha")}));
        } else {
            EXPECT_EQ(stock(a), "2.0000");
            EXPECT_EQ(r.MsgErro(), QStringLiteral("Quantidade em armazem do produto [A] não é suficiente."));
            EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/0").arg(ids[1]),
                                                  QStringLiteral("3/%1/1").arg(ids[2]), QStringLiteral("4/%1/0").arg(ids[3])}));
            EXPECT_EQ(r.GetLinhaUltimoErro(), 3);
        }
    }
}

// A run the server fails is posted again line by line: the failing line is reported by its own
// step, with its number, and the lines around it post once.
TEST_P(ActualizarStockDoc, ARunTheServerFailsIsPostedAgainLineByLine) {
    const int a = produto("A", true, false, "5"), b = produto("B", true, false, "5"), c = produto("C", true, false, "5");
    cn.execute(QStringLiteral("CREATE FUNCTION recusa_b() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF NEW.IdProduto = %1 THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$")
                   .arg(b));
    cn.execute("CREATE TRIGGER recusa_b BEFORE INSERT ON Movimento FOR EACH ROW EXECUTE FUNCTION recusa_b()");
    const int doc = documento(TipoVenda, 1, 1, Cliente, {linha(a, "A", "1"), linha(b, "B", "1"), linha(c, "C", "1")});
    const auto ids = linhasDoDocumento(cn, doc);
    platform::Transaction tr(cn);
    clsMoveStock r;
    r.setAdoST(&cn);
    EXPECT_FALSE(r.ActualizarStockDoc(doc, venda, proc, 1, Data));
    EXPECT_EQ(r.Erro, 1020);
    EXPECT_TRUE(r.MsgErro().contains(QStringLiteral("recusado"))) << r.MsgErro().toStdString();
    EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/1").arg(ids[1]),
                                          QStringLiteral("3/%1/0").arg(ids[2])}));
    EXPECT_EQ(stock(a), "4.0000");
    EXPECT_EQ(stock(c), "4.0000");
    EXPECT_EQ(texto("SELECT string_agg(IdLinDocQtMov::text, ' ' ORDER BY IdMov) FROM Movimento"),
              QStringLiteral("%1 %2").arg(ids[0]).arg(ids[2]));
}

// A statement that writes a line's several rows at once, or a run of lines, refused by the server
// (here every statement that changes a product card beside other rows: a line's combined
// statement, a run's, or one run by its prepared shape through the ODBC driver) is undone alone and the posting goes on to the steps one
// by one, which post the document: through the ODBC driver (a savepoint of its own per statement)
// and through a direct connection without one (the posting's connection), where the refused
// statements run in a savepoint of their own, as alike as today.
TEST_P(ActualizarStockDoc, ARefusedCombinedStatementIsUndoneAloneAndTheDocumentPosts) {
    cn.execute("CREATE FUNCTION recusa_juntas() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF current_query() ~* '(Ficha AS \\(|EXECUTE velmora_forma)' THEN RAISE EXCEPTION 'instrução combinada recusada'; END IF; "
               "RETURN NEW; END $$");
    cn.execute("CREATE TRIGGER recusa_juntas BEFORE UPDATE ON Produto FOR EACH ROW EXECUTE FUNCTION recusa_juntas()");
    platform::Connection directa;
    directa.openDirect(db->connectString());
    int numero = 0;
    for (platform::Connection* c : {&cn, &directa}) {
        SCOPED_TRACE(c->isDirect() ? "directa, sem savepoint por instrução" : "ODBC");
        const platform::WithoutStatementSavepoints semSavepoints(*c);
        const int a = produto(c->isDirect() ? "DA" : "OA", true, false, "5");
        const int b = produto(c->isDirect() ? "DB" : "OB", true, false, "5");
        const int doc = documento(TipoVenda, ++numero, 1, Cliente, {linha(a, "A", "1"), linha(b, "B", "2")});
        const auto ids = linhasDoDocumento(cn, doc);
        {
            platform::Transaction tr(*c);
            clsMoveStock r;
            r.setAdoST(c);
            EXPECT_TRUE(r.ActualizarStockDoc(doc, venda, proc, 1, Data)) << r.MsgErro().toStdString();
            EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/0").arg(ids[1])}));
            EXPECT_NO_THROW(tr.commit());
        }
        EXPECT_EQ(stock(a), "4.0000");
        EXPECT_EQ(stock(b), "3.0000");
        EXPECT_EQ(texto(QStringLiteral("SELECT string_agg(IdLinDocQtMov::text || '/' || QtOutMov, ' ' ORDER BY IdMov) FROM Movimento "
                                       "WHERE IdDocQtMov = %1").arg(doc)),
                  QStringLiteral("%1/1.0000 %2/2.0000").arg(ids[0]).arg(ids[1]));
    }
}

// Lines that move a batch are written together too, beside the others: each line's batch ledger
// row, balance and warehouse row go in its statement of the run. A batch that cannot cover its
// line sends the run back line by line, and that line alone is refused, with the batch step's
// message.
TEST_P(ActualizarStockDoc, LinesWithBatchesGoInTheRunAndAShortBatchRefusesOnlyItsLine) {
    Repor<bool> fecho{Config().LotesClose, true};
    const int a = produto("A", true, false, "10"), b = produto("B", true, false, "10"), c = produto("C", true, false, "10");
    const int loteA = loteEmStock(a, "LA", "10");
    const int loteC = loteEmStock(c, "LC", "3");
    const auto saldos = [&] {
        return texto(QStringLiteral("SELECT string_agg(P.CodLote || ':' || P.QtOutLote || '/' || P.CloseLote || '/' || "
                                    "COALESCE((SELECT string_agg(A.IdArmazem || '=' || A.QtOutLote, ',') FROM ArmazemLote AS A "
                                    "WHERE A.IdLote = P.IdLote AND A.IdProduto = P.IdProduto), '-'), ' ' ORDER BY P.CodLote) "
                                    "FROM ProdutoLote AS P"));
    };
    struct Caso {
        const char* nome;
        const char* qtC;  // C's quantity: its batch holds 3
        bool postado;
    };
    int numero = 0;
    for (const Caso& k : {Caso{"lotes cobertos", "3", true}, Caso{"lote de C curto", "4", false}}) {
        SCOPED_TRACE(k.nome);
        LinhaTeste l1 = linha(a, "A", "2"), l2 = linha(c, "C", k.qtC);
        l1.IdLote = loteA;
        l2.IdLote = loteC;
        const int doc = documento(TipoVenda, ++numero, 1, Cliente, {l1, l2, linha(b, "B", "1")});
        const auto ids = linhasDoDocumento(cn, doc);
        platform::Transaction tr(cn);
        clsMoveStock r;
        EXPECT_EQ(postaObservada(r, cn, doc, venda, proc), k.postado) << r.MsgErro().toStdString();
        EXPECT_EQ(stock(a), "8.0000");
        EXPECT_EQ(stock(b), "9.0000");
        if (k.postado) {
            // One message wrote the three lines, the two batch lines with their batches (C's is
            // used up and closes).
            EXPECT_EQ(gCartoes, (QStringList{QStringLiteral("Ficha Ficha Ficha"), QStringLiteral("lote")}));
            EXPECT_EQ(stock(c), "7.0000");
            EXPECT_EQ(saldos(), "LA:2.0000/0/0=2.0000 LC:3.0000/1/0=3.0000");
            EXPECT_EQ(texto("SELECT string_agg(IdLinhaDoc || '/' || OpMovLT || '/' || QtMovLT, ' ' ORDER BY IdLinhaDoc) "
                            "FROM MovimentoLote"),
                      QStringLiteral("%1/1/2.0000 %2/1/3.0000").arg(ids[0]).arg(ids[1]));
            EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/0").arg(ids[1]),
                                                  QStringLiteral("3/%1/0").arg(ids[2])}));
        } else {
            EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao processar Lote do Produto: C"));
            EXPECT_EQ(resultados(r), (QStringList{QStringLiteral("1/%1/0").arg(ids[0]), QStringLiteral("2/%1/1").arg(ids[1]),
                                                  QStringLiteral("3/%1/0").arg(ids[2])}));
            // A's batch moved once, by the line posted again on its own.
            EXPECT_EQ(texto(QStringLiteral("SELECT string_agg(OpMovLT || '/' || QtMovLT, ' ') FROM MovimentoLote WHERE IdLinhaDoc = %1")
                                .arg(ids[0])),
                      "1/2.0000");
            EXPECT_EQ(texto(QStringLiteral("SELECT QtOutLote FROM ProdutoLote WHERE IdLote = %1").arg(loteA)), "2.0000");
        }
        tr.rollback();
    }
}

// A run's lines are prepared on the server by their kind, not by the mix and order of the run:
// once a sale line with a batch and one without have been written, runs of such lines in any
// order and length, with whole or decimal amounts, prepare nothing more, and still write every line.
TEST_P(ActualizarStockDoc, ARunPreparesItsLinesByTheirKindWhateverTheirMix) {
    const int a = produto("A", true, false, "20"), b = produto("B", true, false, "20"), c = produto("C", true, false, "20");
    const int loteA = loteEmStock(a, "LA", "20");
    const auto comLote = [&](const char* qt) {
        LinhaTeste l = linha(a, "A", qt);
        l.IdLote = loteA;
        return l;
    };
    static int preparadas = 0;
    const auto conta = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("PREPARE"))) ++preparadas;
    };
    platform::Transaction tr(cn);
    clsMoveStock primeiro;
    primeiro.setAdoST(&cn);
    // Decimal quantities and prices first: the shapes take whole ones after them.
    ASSERT_TRUE(primeiro.ActualizarStockDoc(documento(TipoVenda, 1, 1, Cliente, {comLote("1.5"), linha(b, "B", "1.5"), linha(c, "C", "1.5")}),
                                            venda, proc, 1, Data))
        << primeiro.MsgErro().toStdString();
    int numero = 1;
    for (const std::vector<LinhaTeste>& linhas : {std::vector<LinhaTeste>{linha(b, "B", "2"), comLote("2"), linha(c, "C", "2")},
                                                 std::vector<LinhaTeste>{linha(c, "C", "3"), linha(b, "B", "3")},
                                                 std::vector<LinhaTeste>{linha(b, "B", "4"), linha(c, "C", "4"), comLote("4")}}) {
        SCOPED_TRACE(linhas.size());
        const int doc = documento(TipoVenda, ++numero, 1, Cliente, linhas);
        const QString antes = stock(b);
        clsMoveStock r;
        r.setAdoST(&cn);
        preparadas = 0;
        platform::setStatementObserver(+conta);
        const bool ok = r.ActualizarStockDoc(doc, venda, proc, 1, Data);
        platform::setStatementObserver(nullptr);
        ASSERT_TRUE(ok) << r.MsgErro().toStdString();
        EXPECT_EQ(stock(b).toDouble(), antes.toDouble() - static_cast<double>(numero));
        EXPECT_EQ(preparadas, 0);
    }
    // Every line wrote its ledger row: 3 + 3 + 2 + 3.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM Movimento"), "11");
    EXPECT_EQ(stock(a), "12.5000");
    EXPECT_EQ(texto(QStringLiteral("SELECT QtOutLote FROM ProdutoLote WHERE IdLote = %1").arg(loteA)), "7.5000");
}
