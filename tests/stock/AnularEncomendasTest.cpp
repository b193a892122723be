// The stock record's undo of order lines and supplier-product accumulators, and the undo of a
// line's processing links, on PostgreSQL: a delivery processed and then undone must leave the
// order, its cards, reservation and open-order row as they were before it.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EncomendasStock.h"
#include "common/FichasStock.h"
#include "common/FornecedoresProduto.h"
#include "common/LinhasTipoDocumento.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include <functional>
#include <iterator>

using namespace testsupport;

namespace {

// Re-exports steps of clsMoveStock so that a test can call each one on its own. A step called this
// way works on the record's fields as they stand, so the test has to fill them first: preparar
// sets what the tests share, and the test adds the line, document, quantity, reservation flag and
// date that its step needs.
class Registo : public clsMoveStock {
public:
    using clsMoveStock::AnularCompraFornecedorProduto;
    using clsMoveStock::AnularDevolucaoFornecedorProduto;
    using clsMoveStock::AnularEncomendaCliente;
    using clsMoveStock::AnularEncomendaFornecedor;
    using clsMoveStock::AnularEncomendaInterna;
    using clsMoveStock::AnularProcessamentos;
    using clsMoveStock::AnularProcessamentosRequisicao;
    using clsMoveStock::DefinirTipoProcessamento;
    using clsMoveStock::FecharEncomendaDoc;
    using clsMoveStock::ProcessarLinhasOrigem;
    using clsMoveStock::RepoeEncomendasOrigem;
};

// SetUp gives the product a card in this warehouse and in no other.
// AFailedLinkFailsTheUndoButTheOthersAreStillGivenBack relies on that when it moves an order line
// to warehouse 4.
constexpr int Armazem = 3;
constexpr int Cliente = 21;
constexpr int Fornecedor = 7;
constexpr int TipoEncomenda = 50;

// Builds a situation in a fixed order: encomenda writes and posts an order, entrega consumes lines
// of it through processing links, and anula takes those links back. The tests then compare
// database text read by estado, linha or documento. Tests that loop over cases open a Transaction
// in each case and do not commit it, because the expected totals are absolute and count on the
// previous case's rows being gone.
class AnularEncomendas : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        produto = gravaProduto(cn, {.RefProduto = QStringLiteral("ENC-1")});
        gravaArmProd(cn, Armazem, produto);
        // An order type: stock operation 12.
        LinhaTipoDocumento(TipoEncomenda, QStringLiteral("ENC")).com(QStringLiteral("TipoMovDoc"), 1).com(QStringLiteral("TipoStockDoc"), 2).grava(cn);
    }

    // A record on the product in the warehouse, for an entity of this type.
    void preparar(Registo& r, short tipoEntidade) {
        r.setAdoST(&cn);
        r.setTipoEntidade(tipoEntidade);
        // The connection must be set before this call. Without this step the undo of links fails
        // even on a live connection, as AnUnexpectedFailureIsRecordedUnderTheProceduresNumber
        // shows.
        r.PrepararProcessamento();
        r.Produto = produto;
        r.RefProduto = QStringLiteral("ENC-1");
        // Only type 2 gets the supplier; the customer's id also stands in for internal orders
        // (type 0) and for the type that cannot order (7).
        r.Entidade = tipoEntidade == 2 ? Fornecedor : Cliente;
        r.ArmazemID = Armazem;
        // With warehouses in use and the warehouse movement on, a step has to change the product
        // card and the warehouse card alike, which is why estado prints both.
        r.TemArmazens = true;
        r.FazMovArmazem = true;
    }

    // An order document of one line per quantity, each posted (to both cards, with its open-order
    // row and, when reserved, its reservation). Answers the lines' ids.
    // With linhaTexto, a line without a product (a text line) follows them.
    std::vector<int> encomenda(std::initializer_list<const char*> quantidades, short tipoMovEnc = 1, bool reserva = true,
                               int numero = 1, bool linhaTexto = false) {
        // A second order in the same test takes another numero, as the end of
        // ClosingAWholeOrderClosesItsOpenLinesThenTheOrder does.
        DocumentoTeste d{.IdTipoDoc = TipoEncomenda, .NumDocumento = numero};
        for (const char* q : quantidades)
            d.linhas.push_back({.IdProduto = produto, .RefProduto = QStringLiteral("ENC-1"), .Quantidade = M(q), .IdArmazem = Armazem,
                                .FoiRes = static_cast<short>(reserva ? 1 : 0)});
        // Must come after the product lines: the posting loop pairs linhas[i] with the i-th
        // quantity and stops at the number of quantities, so the text line gets an id but no
        // posting. With quantities 10 and 3 its id is element 2 of the result.
        if (linhaTexto) d.linhas.push_back({.DesProduto = QStringLiteral("Nota")});
        const auto linhas = linhasDoDocumento(cn, gravaDocumento(cn, d));
        // Each line is posted with the quantity it was written with. SemFornecedorProduto is false
        // for the first line alone, so an order of several lines asks for the supplier-product row
        // once.
        for (size_t i = 0; i < quantidades.size(); ++i)
            gravaEncomendaPostada(cn, {.IdLinhaDoc = linhas[i], .IdProduto = produto, .Quantidade = M(std::data(quantidades)[i]),
                                       .TipoMovEnc = tipoMovEnc, .IdEntidade = tipoMovEnc == 2 ? Fornecedor : Cliente,
                                       .IdArmazem = Armazem, .Reserva = reserva, .SemFornecedorProduto = i > 0});
        return linhas;
    }

    // A delivery document (its line 1, dated 2024-03-20) that processes these order lines,
    // posted as the document's posting does: the lines consumed, then the documents closed.
    // Answers the delivery line's id.
    int entrega(std::initializer_list<std::pair<int, double>> origens, short tipoEntidade = 1, bool reserva = true) {
        DocumentoTeste d{.NumDocumento = 90, .Data = QDate(2024, 3, 20)};
        // The quantity of 1 plays no part in what is consumed. That comes from the pairs in
        // origens, so one delivery line can take 5 from each of two order lines.
        d.linhas.push_back({.IdProduto = produto, .RefProduto = QStringLiteral("ENC-1"), .Quantidade = M("1"), .IdArmazem = Armazem});
        const int doc = gravaDocumento(cn, d);
        const int lin = linhasDoDocumento(cn, doc)[0];
        Registo r;
        clsProcessa links;
        preparar(r, tipoEntidade);
        r.setOperacao(10);
        // The record keeps a pointer to links, so links has to stay alive through the last call on
        // r.
        r.setDocProcessados(&links);
        // The links are filed under this line number by InserirProcessamento below, so it has to
        // be set before the loop.
        r.Linha = 1;
        r.LinActual = lin;
        r.DocActual = doc;
        r.DATA = QStringLiteral("2024-03-20");
        r.ArmazemProc = Armazem;
        r.ReservaProc = reserva;
        r.FazProc = true;
        // The operation of the order type that SetUp writes, as these links consume orders.
        r.OpStockProc = 12;
        for (const auto& [origem, q] : origens) {
            // DocProc is overwritten for each origin and ends as the document of the last one.
            // That is enough here because the origins passed in one call belong to the same order.
            r.DocProc = cn.scalar(QStringLiteral("SELECT IdDocumento FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(origem)).toInt();
            links.InserirProcessamento(r.Linha, r.DocProc, origem, q);
        }
        // The kind of processing is settled first, then the order lines are consumed, then the
        // order's own state is brought up to date. These are EXPECT and not ASSERT because gtest's
        // fatal assertions need a function that returns void; on failure the test goes on with the
        // line's id.
        EXPECT_TRUE(r.DefinirTipoProcessamento());
        EXPECT_TRUE(r.ProcessarLinhasOrigem()) << r.MsgErro().toStdString();
        EXPECT_TRUE(r.FecharProcessamentos()) << r.MsgErro().toStdString();
        return lin;
    }

    // Undoes the processing links of a delivery line.
    bool anula(Registo& u, int linhaEntrega, short tipoEntidade = 1) {
        preparar(u, tipoEntidade);
        // Only the delivery line and its document are given, not the order lines or quantities.
        // The undo has to find those in the stored Processa rows. The caller passes the record in
        // so that it can read qtProc and MsgErro afterwards.
        u.LinActual = linhaEntrega;
        u.DocActual = cn.scalar(QStringLiteral("SELECT IdDocumento FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(linhaEntrega)).toInt();
        return u.AnularProcessamentos();
    }

    // What the order and its postings look like: the lines' consumption and state, the order's
    // state, both cards' quantities on order and reserved, the reservation and the order rows.
    QString estado() {
        // Each part is read as text so that a whole situation compares as one string. Quantities
        // print with four decimals, and '-' stands for no rows or no date. The document and card
        // parts have no filter on a single row, so the result describes a test with one order and
        // the fixture's one product. For an order of 10 with 5 delivered it starts "5.0000/1
        // doc:1/-".
        const auto t = [&](const QString& sql) { return cn.scalar(sql).toString(); };
        return t(QStringLiteral("SELECT string_agg(QuantGastaLinhaDoc || '/' || ProcLinhaDoc, ' ' ORDER BY IdLinhaDoc) "
                                "FROM LinhaDocumento L JOIN Documento D ON D.IdDocumento = L.IdDocumento WHERE D.IdTipoDoc = %1")
                     .arg(TipoEncomenda)) +
               " doc:" +
               t(QStringLiteral("SELECT JaProcDoc || '/' || COALESCE(DataFimDocumento::text, '-') FROM Documento WHERE IdTipoDoc = %1")
                     .arg(TipoEncomenda)) +
               " prod:" + t(QStringLiteral("SELECT AcQtEncCliProduto || '/' || AcQtEncIntProduto || '/' || AcQtEncForProduto || '/' || QtResProduto FROM Produto")) +
               " arm:" + t(QStringLiteral("SELECT AcQtEncCliProduto || '/' || AcQtEncIntProduto || '/' || AcQtEncForProduto || '/' || QtResProduto FROM ArmProd")) +
               " res:" + t(QStringLiteral("SELECT COALESCE(string_agg(TipoRes || '/' || IdEntidadeRes || '/' || QuantidadeRes, ' '), '-') FROM Reservas")) +
               " enc:" + t(QStringLiteral("SELECT COALESCE(string_agg(QtMovEnc || '/' || QtProcMovEnc || '/' || TipoMovEnc || '/' || IdEntidade, ' ' ORDER BY IdLinhaDoc), '-') FROM MovimentoEnc")) +
               " forn:" + t(QStringLiteral("SELECT COALESCE(string_agg(QtEncForn::text, ' '), '-') FROM FornecedorProduto"));
    }
    int documentoDe(int linha) {
        return cn.scalar(QStringLiteral("SELECT IdDocumento FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(linha)).toInt();
    }
    QString linha(int id) {
        // Gives consumed quantity, state and end date. The states seen in these tests are 0 for
        // untouched, 1 for partly delivered, 2 for delivered in full and 3 for closed by hand. So
        // "4.0000/3/2024-03-25" is a line that had 4 delivered and was closed on that day with the
        // rest pending.
        return cn.scalar(QStringLiteral("SELECT QuantGastaLinhaDoc || '/' || ProcLinhaDoc || '/' || COALESCE(DtFimEncLinhaDoc::text, '-') "
                                        "FROM LinhaDocumento WHERE IdLinhaDoc = %1")
                             .arg(id))
            .toString();
    }
    QString documento(int id) {
        // Uses the same states as linha. The date is filled when the order ends, so a partly
        // delivered order reads "1/-" and a closed one "3/2024-03-25".
        return cn.scalar(QStringLiteral("SELECT JaProcDoc || '/' || COALESCE(DataFimDocumento::text, '-') FROM Documento "
                                        "WHERE IdDocumento = %1")
                             .arg(id))
            .toString();
    }
    // The audit rows of closed orders: document and state.
    QString auditoria() {
        // Gives '-' when no order was closed; closing document 12 would give "12/3".
        return cn.scalar(QStringLiteral("SELECT COALESCE(string_agg(IdRefST || '/' || EstadoST, ' '), '-') FROM InfoBase "
                                        "WHERE DescST = 'ENCOMENDA'"))
            .toString();
    }
    int contar(const char* tabela) { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt(); }

    int produto = 0;

private:
    // Members rather than locals of SetUp, so that both settings hold for the whole test body.
    Repor<bool> reservaData_{Config().ReservaData, false};
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(AnularEncomendas);

}  // namespace

// ---- Undo of order lines ---------------------------------------------------------------------

TEST_P(AnularEncomendas, UndoingAnOrderLineTakesItsQuantitiesReservationAndRowAway) {
    struct Caso {
        short tipoEntidade;
        short tipoMovEnc;
        bool reserva;
        std::function<bool(Registo&)> anular;
    } casos[] = {
        {1, 1, true, [](Registo& r) { return r.AnularEncomendaCliente(); }},
        {0, 0, true, [](Registo& r) { return r.AnularEncomendaInterna(); }},
        {2, 2, false, [](Registo& r) { return r.AnularEncomendaFornecedor(); }},
    };
    // The same 5 units are undone for a customer, an internal and a supplier order. Only the
    // supplier order leaves a supplier-product row behind, emptied to 0.0000, so the expected text
    // ends differently for it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipoEntidade);
        platform::Transaction tr(cn);
        const int lin = encomenda({"5"}, c.tipoMovEnc, c.reserva)[0];
        Registo r;
        preparar(r, c.tipoEntidade);
        r.LinActual = lin;
        // The quantity and the reservation flag must repeat what the order was posted with,
        // because the step is called without the document's line being loaded into the record.
        r.qt = 5;
        r.Reserva = c.reserva;
        ASSERT_TRUE(c.anular(r)) << r.MsgErro().toStdString();
        // Nothing is on order or reserved any more; the order line itself is not touched.
        EXPECT_EQ(estado(), QStringLiteral("0.0000/0 doc:0/- prod:0.0000/0.0000/0.0000/0.0000 arm:0.0000/0.0000/0.0000/0.0000 "
                                           "res:- enc:- forn:") +
                                (c.tipoMovEnc == 2 ? QStringLiteral("0.0000") : QStringLiteral("-")));
    }
}

TEST_P(AnularEncomendas, TooLittleOnOrderOrAMissingRowRefusesTheUndo) {
    struct Caso {
        const char* nome;
        short tipoEntidade;
        double qt;
        bool entregue;  // the order line was fully delivered: its row is gone
        bool semFornecedor;
        const char* mensagem;
    } casos[] = {
        {"customer card short", 1, 6, false, false, "Falha na actualização de Encomendas do produto [ENC-1]"},
        {"internal card short", 0, 6, false, false, ""},
        {"delivered customer order", 1, 5, true, false, "Falha ao eliminar o registo de encomenda do produto [ENC-1]"},
        {"delivered supplier order", 2, 5, true, false, "Falha ao eliminar o registo de encomenda do produto [ENC-1]"},
        {"no supplier card", 2, 5, false, true, "Falha ao Anular a Encomenda para o Fornecedor do Produto [%1]"},
    };
    // An empty mensagem means that the undo must succeed. This is the internal order's case:
    // taking 6 from a card with 5 on order goes through, while the customer's card refuses the
    // same quantity.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        const short tipoMovEnc = c.tipoEntidade;
        const int lin = encomenda({"5"}, tipoMovEnc, false)[0];
        // Only the order row is removed and the cards keep their 5 on order. The quantity check
        // therefore passes, and the missing row is what refuses the undo.
        if (c.entregue) cn.execute(QStringLiteral("DELETE FROM MovimentoEnc"));
        if (c.semFornecedor) cn.execute(QStringLiteral("DELETE FROM FornecedorProduto"));
        Registo r;
        preparar(r, c.tipoEntidade);
        r.LinActual = lin;
        r.qt = c.qt;
        const bool ok = c.tipoEntidade == 1   ? r.AnularEncomendaCliente()
                        : c.tipoEntidade == 0 ? r.AnularEncomendaInterna()
                                              : r.AnularEncomendaFornecedor();
        EXPECT_EQ(ok, *c.mensagem == 0);
        // For the supplier message the %1 becomes the product's id; the others name its reference.
        // Where success is expected the text must be empty.
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.mensagem).replace(QStringLiteral("%1"), QString::number(produto)));
    }
}

TEST_P(AnularEncomendas, WhatWasBoughtChangesOnlyForALineThatValuedTheMovement) {
    // Written before the loop and outside its transactions, so each case starts from 10 units
    // bought.
    gravaFornecedorProduto(cn, {.IdFornecedor = Fornecedor, .IdProduto = produto, .AcQtCompForn = M("10")});
    struct Caso {
        bool devolucao, actQt, actValor, procStock;
        const char* depois;
    } casos[] = {
        {false, true, true, false, "6.0000"},   // a purchase invoice without a goods receipt
        {false, true, false, false, "10.0000"},  // a goods receipt
        {false, false, true, false, "10.0000"},  // an invoice that valued an earlier receipt
        {false, false, true, true, "6.0000"},
        {true, true, true, false, "14.0000"},   // a return to the supplier, given back
    };
    // The cases add up to one rule: the accumulator changes when ActValor is set together with
    // ActQt or ProcStock. A receipt alone (ActQt) or an invoice alone (ActValor) leaves the 10 as
    // it is, and the step still answers true.
    for (const Caso& c : casos) {
        platform::Transaction tr(cn);
        Registo r;
        preparar(r, 2);
        // A return is carried as a negative quantity, so taking it back adds: 10 - (-4) = 14,
        // against 10 - 4 = 6 for a purchase.
        r.qt = c.devolucao ? -4 : 4;
        r.ActQt = c.actQt;
        r.ActValor = c.actValor;
        r.ProcStock = c.procStock;
        ASSERT_TRUE(c.devolucao ? r.AnularDevolucaoFornecedorProduto() : r.AnularCompraFornecedorProduto());
        EXPECT_EQ(cn.scalar("SELECT AcQtCompForn FROM FornecedorProduto").toString(), c.depois)
            << c.devolucao << c.actQt << c.actValor << c.procStock;
    }
    // With no supplier-product row to update, the undo must fail and name the product instead of
    // passing silently.
    cn.execute(QStringLiteral("DELETE FROM FornecedorProduto"));
    Registo r;
    preparar(r, 2);
    r.qt = 4;
    r.ActQt = r.ActValor = true;
    EXPECT_FALSE(r.AnularCompraFornecedorProduto());
    EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao Anular a Compra ao Fornecedor do Produto [%1]").arg(produto));
}

TEST_P(AnularEncomendas, AnEntityThatCannotOrderGetsNothingBack) {
    Registo r;
    // Type 7 is none of the three that can order (0, 1 and 2), so the refusal comes from the type
    // and not from a missing card or row.
    preparar(r, 7);
    EXPECT_FALSE(r.RepoeEncomendasOrigem(5, Armazem, 0, 1, QString()));
    EXPECT_EQ(r.MsgErro(), QStringLiteral("TENTATIVA DE ACTUALIZAR ENCOMENDAS DE ENTIDADES INTERNAS"));
}

// ---- Undo of a line's processing links ----------------------------------------------------------

TEST_P(AnularEncomendas, UndoingADeliveryGivesTheOrderBackAsItWas) {
    struct Caso {
        short tipoEntidade;
        bool reserva;
        double entregue;
    } casos[] = {
        {1, true, 5},   // half of a reserved customer order
        {1, true, 10},  // all of it: the order row is made again
        {0, false, 4},  // part of an internal order
        {2, false, 10}, // all of a supplier order
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tipoEntidade << " " << c.entregue);
        platform::Transaction tr(cn);
        const int lin = encomenda({"10"}, c.tipoEntidade, c.reserva)[0];
        // Taken after the order is posted and before the delivery, so it holds the cards,
        // reservation and order row that the undo has to bring back.
        const QString antes = estado();
        const int entregue = entrega({{lin, c.entregue}}, c.tipoEntidade, c.reserva);
        // Guards the comparison below: a delivery that changed nothing would make the undo look
        // right.
        ASSERT_NE(estado(), antes);
        Registo u;
        ASSERT_TRUE(anula(u, entregue, c.tipoEntidade)) << u.MsgErro().toStdString();
        // For the fully delivered cases this also proves that the order row is made again with its
        // old quantity, kind and entity, since the delivery had removed it.
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(contar("Processa"), 0);
        // The undo leaves in qtProc what the line had consumed through its links; it stays 0 for a
        // line without links.
        EXPECT_EQ(u.qtProc, c.entregue);
    }
}

TEST_P(AnularEncomendas, AClosedOrderKeepsItsStatesAndGetsNothingBack) {
    const auto lins = encomenda({"10", "3"});
    const int entregue = entrega({{lins[0], 5}});
    // The order was closed by hand after the delivery, and so was its second line.
    cn.execute(QStringLiteral("UPDATE Documento SET JaProcDoc = 3 WHERE IdTipoDoc = %1").arg(TipoEncomenda));
    cn.execute(QStringLiteral("UPDATE LinhaDocumento SET ProcLinhaDoc = 3 WHERE IdLinhaDoc = %1").arg(lins[1]));
    // Taken after the closing, when the lines read "5.0000/1 0.0000/3". The expected text is made
    // from it by replacing the first line's part. The space that ends the search text matters: an
    // order row with 5 processed of kind 1 contains "5.0000/1/", which must stay as it is.
    const QString depois = estado();
    Registo u;
    ASSERT_TRUE(anula(u, entregue)) << u.MsgErro().toStdString();
    // Only the consumed quantity goes back; the line, now closed with its document, says so.
    EXPECT_EQ(estado(), QString(depois).replace(QStringLiteral("5.0000/1 "), QStringLiteral("0.0000/3 ")));
    EXPECT_EQ(contar("Processa"), 0);
}

TEST_P(AnularEncomendas, ALineWithoutLinksOnlyClearsTheReferencesOfLaterLines) {
    DocumentoTeste anulado{.NumDocumento = 70};
    anulado.linhas.push_back({.IdProduto = produto, .Quantidade = M("2")});
    const int doc = gravaDocumento(cn, anulado);
    DocumentoTeste posterior{.NumDocumento = 71};
    // Names the undone document as its origin, so its reference has to be cleared.
    posterior.linhas.push_back({.IdProduto = produto, .Quantidade = M("2"), .IdDocOrigem = doc, .IdLinOrigem = 5,
                                .LinProcOrigem = 1, .QtProcOrigem = M("2"), .DescDocOrigem = QStringLiteral("DOC 70")});
    // The counterpart: it names another document id, and its reference must survive the undo.
    posterior.linhas.push_back({.IdProduto = produto, .Quantidade = M("1"), .IdDocOrigem = doc + 100, .IdLinOrigem = 6,
                                .LinProcOrigem = 1, .QtProcOrigem = M("1"), .DescDocOrigem = QStringLiteral("OUTRO")});
    gravaDocumento(cn, posterior);
    Registo u;
    ASSERT_TRUE(anula(u, linhasDoDocumento(cn, doc)[0])) << u.MsgErro().toStdString();
    // The first line's reference becomes zeros and an empty description, not NULL. A NULL would
    // make the whole concatenation NULL, and string_agg would drop that line from the result.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(IdDocOrigem || '/' || IdLinOrigem || '/' || LinProcOrigem || '/' || "
                                       "QtProcOrigem || '/' || DescDocOrigem, ' ' ORDER BY IdLinhaDoc) FROM LinhaDocumento "
                                       "WHERE IdDocumento <> %1")
                          .arg(doc))
                  .toString(),
              QStringLiteral("0/0/0/0.0000/ %1/6/1/1.0000/OUTRO").arg(doc + 100));
    EXPECT_EQ(u.qtProc, 0);
}

TEST_P(AnularEncomendas, ARequisitionConsumedNothingToGiveBack) {
    Registo u;
    preparar(u, 2);
    u.setRequisicao(1);
    u.LinActual = 1;
    // There are no Processa rows for this line, and that must count as success, not as a failed
    // undo.
    EXPECT_TRUE(u.AnularProcessamentosRequisicao());
}

TEST_P(AnularEncomendas, AFailedLinkFailsTheUndoButTheOthersAreStillGivenBack) {
    const auto lins = encomenda({"5", "5"}, 1, false);
    // One delivery line consumes both order lines in full, so it has two links to undo and both
    // order rows are gone before the undo starts.
    const int entregue = entrega({{lins[0], 5}, {lins[1], 5}}, 1, false);
    // The first order line names a warehouse that has no card of the product.
    cn.execute(QStringLiteral("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = 4 WHERE IdLinhaDoc = %1").arg(lins[0]));
    Registo u;
    EXPECT_FALSE(anula(u, entregue));
    // The message of the link that failed is still there after the later link went through.
    EXPECT_EQ(u.MsgErro(), QStringLiteral("(AC.ENC/ARM) Falha na actualização da ficha do produto [ENC-1]"));
    // Both order lines took their quantity back, and the links are gone.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(QuantGastaLinhaDoc || '/' || ProcLinhaDoc, ' ' ORDER BY IdLinhaDoc) "
                                       "FROM LinhaDocumento WHERE IdLinhaDoc IN (%1, %2)")
                          .arg(lins[0])
                          .arg(lins[1]))
                  .toString(),
              "0.0000/0 0.0000/0");
    // The card had 10 on order and the delivery took it to 0. Only the second line's 5 came back,
    // as the first line's had no card to go to.
    EXPECT_EQ(cn.scalar("SELECT AcQtEncCliProduto FROM ArmProd").toString(), "5.0000");
    // Both order rows are made again, including the one whose warehouse card failed. The false
    // answer is thus the caller's only sign that the undo is incomplete.
    EXPECT_EQ(cn.scalar("SELECT COALESCE(string_agg(QtMovEnc || '/' || QtProcMovEnc, ' '), '-') FROM MovimentoEnc").toString(),
              "5.0000/0.0000 5.0000/0.0000");
    EXPECT_EQ(contar("Processa"), 0);
}

TEST_P(AnularEncomendas, AnUnexpectedFailureIsRecordedUnderTheProceduresNumber) {
    // Commands never prepared: the links cannot be read.
    Registo u;
    // A connection without PrepararProcessamento, so the failure arises inside the procedure and
    // not at the connection.
    u.setAdoST(&cn);
    u.LinActual = 1;
    EXPECT_FALSE(u.AnularProcessamentos());
    EXPECT_EQ(u.Erro, stock::erros::AnularProcessamentos);
    Registo s;
    s.setAdoST(&cn);
    // The requisition is set while the record still has its connection. Taking the connection away
    // afterwards leaves the undo itself as the step that fails.
    s.setRequisicao(2);
    s.setAdoST(nullptr);
    EXPECT_FALSE(s.AnularProcessamentosRequisicao());
    EXPECT_EQ(s.Erro, stock::erros::AnularProcessamentosRequisicao);
    // No connection at all.
    Registo e;
    EXPECT_FALSE(e.EncerrarLinhaEncomenda());
    EXPECT_EQ(e.Erro, stock::erros::EncerrarLinhaEncomenda);
    // The same record fails three times in a row, and each failure replaces the number left by the
    // one before.
    EXPECT_FALSE(e.EncerrarEncomenda(1, Cliente, 1, QDate(2024, 3, 25)));
    EXPECT_EQ(e.Erro, stock::erros::EncerrarEncomenda);
    EXPECT_FALSE(e.FecharEncomendaDoc(1));
    EXPECT_EQ(e.Erro, stock::erros::FecharEncomendaDoc);
}

// ---- Closing orders ------------------------------------------------------------------------------

TEST_P(AnularEncomendas, ClosingALineGivesUpWhatIsPendingAndClosesTheOrderWhenItIsTheLast) {
    struct Caso {
        double segundaEntregue;  // of the order's other product line, of 3
        const char* documento;
        const char* auditoria;
        const char* prod;
    } casos[] = {
        {3, "3/2024-03-25", "1", "0.0000/0.0000"},  // the other line is done: the order closes
        {1, "1/-", "-", "2.0000/2.0000"},           // the other line still waits for 2
    };
    // The first line has 10 ordered and 4 delivered, so closing it gives up 6. With 1 of 3
    // delivered on the other line, the cards hold 13 - 5 = 8 on order before the closing and 8 - 6
    // = 2 after it. With all 3 delivered they end at 0.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.segundaEntregue);
        platform::Transaction tr(cn);
        const auto lins = encomenda({"10", "3"}, 1, true, 1, true);
        const int doc = documentoDe(lins[0]);
        entrega({{lins[0], 4}, {lins[1], c.segundaEntregue}});
        Registo r;
        preparar(r, 1);
        r.LinActual = lins[0];
        r.Linha = 1;
        r.DocActual = doc;
        // The pending part, 10 - 4, and not the ordered quantity: it is what the closing takes off
        // the cards and the reservation.
        r.qt = 6;
        r.Reserva = true;
        r.DATA = QStringLiteral("2024-03-25");
        ASSERT_TRUE(r.EncerrarLinhaEncomenda()) << r.MsgErro().toStdString();
        EXPECT_EQ(linha(lins[0]), "4.0000/3/2024-03-25");
        EXPECT_EQ(linha(lins[2]), "0.0000/0/-");  // the text line is neither closed nor counted
        EXPECT_EQ(documento(doc), c.documento);
        // The "1" in the table only marks that an audit row is expected. It is replaced by the
        // document's id and state 3, while "-" passes through unchanged.
        EXPECT_EQ(auditoria(), QString::fromLatin1(c.auditoria).replace(QStringLiteral("1"), QStringLiteral("%1/3").arg(doc)));
        // Customer's quantity on order and reserved, on both cards; the closed line's order row went.
        EXPECT_EQ(cn.scalar("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM Produto").toString(), c.prod);
        EXPECT_EQ(cn.scalar("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM ArmProd").toString(), c.prod);
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoEnc WHERE IdLinhaDoc = %1").arg(lins[0])).toInt(), 0);
    }
}

TEST_P(AnularEncomendas, OnlyAnOpenLineOfAnOpenOrderCanBeClosed) {
    {
        // A line of nothing, with nothing delivered, closes; it was the order's only line.
        platform::Transaction tr(cn);
        const int lin = encomenda({"0"}, 1, false)[0];
        Registo r;
        preparar(r, 1);
        r.LinActual = lin;
        r.Linha = 1;
        r.DocActual = documentoDe(lin);
        r.DATA = QStringLiteral("2024-03-25");
        ASSERT_TRUE(r.EncerrarLinhaEncomenda()) << r.MsgErro().toStdString();
        EXPECT_EQ(linha(lin), "0.0000/3/2024-03-25");
        EXPECT_EQ(documento(r.DocActual), "3/2024-03-25");
    }
    {
        // A line delivered in full: its order row is gone, and the line itself is no longer open.
        platform::Transaction tr(cn);
        const int lin = encomenda({"5"}, 1, false)[0];
        entrega({{lin, 5}}, 1, false);
        Registo r;
        preparar(r, 1);
        r.LinActual = lin;
        r.Linha = 1;
        r.DocActual = documentoDe(lin);
        r.DATA = QStringLiteral("2024-03-25");
        EXPECT_FALSE(r.EncerrarLinhaEncomenda());
        EXPECT_EQ(r.MsgErro(), QStringLiteral("Falha ao eliminar o registo de encomenda do produto [ENC-1]"));
        // A separate refusal on the same record: the line is in state 2, so the order cannot be
        // closed through it. This message gives the line number set in Linha, whereas the one for
        // an order already ended gives the line's id.
        EXPECT_FALSE(r.FecharEncomendaDoc(0));
        EXPECT_EQ(r.MsgErro(), QStringLiteral("A linha Nº1 c/ informação Inválida de Processamento"));
        // The state and the delivery's date are kept; neither refusal writes 2024-03-25.
        EXPECT_EQ(linha(lin), "5.0000/2/2024-03-20");
    }
    // The loop variable hides the fixture's estado() inside this body.
    for (short estado : {2, 3}) {
        // The order is already done or closed: refused after the line changed (the caller rolls back).
        platform::Transaction tr(cn);
        const int lin = encomenda({"5"}, 1, false)[0];
        cn.execute(QStringLiteral("UPDATE Documento SET JaProcDoc = %1 WHERE IdDocumento = %2").arg(estado).arg(documentoDe(lin)));
        Registo r;
        preparar(r, 1);
        r.LinActual = lin;
        r.Linha = 1;
        r.DocActual = documentoDe(lin);
        // The whole quantity is pending and its order row exists, so the steps on the line pass
        // and the order's state is what refuses.
        r.qt = 5;
        r.DATA = QStringLiteral("2024-03-25");
        EXPECT_FALSE(r.EncerrarLinhaEncomenda());
        EXPECT_EQ(r.MsgErro(), QStringLiteral("A Linha Nº %1 está a processar Documento Encerrado.").arg(lin));
        EXPECT_EQ(auditoria(), "-");
    }
}

TEST_P(AnularEncomendas, ClosingAWholeOrderClosesItsOpenLinesThenTheOrder) {
    const auto lins = encomenda({"10", "5", "0"}, 1, true, 1, true);
    const int doc = documentoDe(lins[0]);
    // Leaves one line partly delivered with 6 pending, one delivered in full and one of quantity
    // zero still open, besides the text line.
    entrega({{lins[0], 4}, {lins[1], 5}});
    Registo r;
    preparar(r, 1);
    // Unlike the closing of a single line, this gets no line, quantity or reservation flag from
    // the test; the procedure has to work them out for each open line.
    ASSERT_TRUE(r.EncerrarEncomenda(doc, Cliente, 1, QDate(2024, 3, 25))) << r.MsgErro().toStdString();
    EXPECT_EQ(linha(lins[0]), "4.0000/3/2024-03-25");
    // A line already delivered in full is passed over and keeps its own state and date.
    EXPECT_EQ(linha(lins[1]), "5.0000/2/2024-03-20");
    EXPECT_EQ(linha(lins[2]), "0.0000/3/2024-03-25");
    EXPECT_EQ(linha(lins[3]), "0.0000/0/-");
    EXPECT_EQ(documento(doc), "3/2024-03-25");
    EXPECT_EQ(auditoria(), QStringLiteral("%1/3").arg(doc));
    // Of 15 ordered, 9 were delivered and the closing gave up the other 6, so nothing stays on
    // order or reserved.
    EXPECT_EQ(cn.scalar("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM Produto").toString(), "0.0000/0.0000");
    EXPECT_EQ(cn.scalar("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM ArmProd").toString(), "0.0000/0.0000");
    EXPECT_EQ(contar("Reservas"), 0);

    // An order delivered in full has no open line and cannot be closed.
    const auto feita = encomenda({"2"}, 1, false, 2);
    entrega({{feita[0], 2}}, 1, false);
    Registo f;
    preparar(f, 1);
    // The refusal comes at the end of the procedure: with no open line to close, the order cannot
    // get its final state.
    EXPECT_FALSE(f.EncerrarEncomenda(documentoDe(feita[0]), Cliente, 1, QDate(2024, 3, 25)));
    EXPECT_EQ(f.MsgErro(), QStringLiteral("Falhou o encerramento final da encomenda."));
}
