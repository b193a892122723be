// The stock record's processing of earlier documents' lines on PostgreSQL: consumption and
// closing of the source lines, the date check, the links in Processa, the relief of orders and
// reservations, and the closing of the processed documents.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EncomendasStock.h"
#include "common/FichasStock.h"
#include "common/FornecedoresProduto.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/ReservasTeste.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/clsProcessa.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include <functional>

using namespace testsupport;

namespace {

class Registo : public clsMoveStock {
public:
    using clsMoveStock::DefinirTipoProcessamento;
    using clsMoveStock::InserirLigacaoProcessa;
    using clsMoveStock::ProcessarLinhasOrigem;
};

// The destination ids stand for the processing document and its line. No test here writes rows for
// them; they only show up as the destination columns in Processa.
constexpr int Armazem = 3;
constexpr int Cliente = 21;
constexpr int Fornecedor = 7;
constexpr int DocDestino = 9000;
constexpr int LinDestino = 9001;

class ProcessamentoStock : public PgTest {
protected:
    // The product needs its row in ArmProd as well, because the relief of orders lowers the
    // quantities both on the product and on the product in the warehouse.
    void SetUp() override {
        PgTest::SetUp();
        produto = gravaProduto(cn, {.RefProduto = QStringLiteral("ORI-1")});
        gravaArmProd(cn, Armazem, produto);
    }

    // A source document dated 2024-03-15 with one line per quantity, in the warehouse.
    int origem(std::initializer_list<const char*> quantidades, int numero = 1, short procLinha = 0) {
        DocumentoTeste d{.NumDocumento = numero};
        // One line is added per quantity, and the tests pick lines by position. A quantity of "0"
        // gives a line with nothing to consume.
        for (const char* q : quantidades)
            d.linhas.push_back({.IdProduto = produto, .RefProduto = QStringLiteral("ORI-1"), .Quantidade = M(q),
                                .IdArmazem = Armazem, .ProcLinhaDoc = procLinha});
        return gravaDocumento(cn, d);
    }

    // Line 2 of the processing document, taking q of each source line of its links; a customer
    // sale of a source whose type posted an order (operation 12) unless the test says otherwise.
    void linha(Registo& r, clsProcessa& links, std::initializer_list<std::pair<int, double>> origens, short tipoEntidade = 1,
               short operacao = 10, short opOrigem = 12) {
        r.setAdoST(&cn);
        r.setTipoEntidade(tipoEntidade);
        r.setOperacao(operacao);
        // The record is given the address before the links are filled, so what it processes is
        // whatever this object holds later. The object must therefore outlive the call to
        // ProcessarLinhasOrigem.
        r.setDocProcessados(&links);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("ORI-1");
        // Only entity type 2 uses the supplier. Internal documents, type 0, are loaded with the
        // customer's number too.
        r.Entidade = tipoEntidade == 2 ? Fornecedor : Cliente;
        r.Linha = 2;
        r.LinActual = LinDestino;
        r.DocActual = DocDestino;
        r.DATA = QStringLiteral("2024-03-20");
        r.ArmazemID = Armazem;
        r.ArmazemProc = Armazem;
        r.TemArmazens = true;
        r.FazProc = true;
        r.OpStockProc = opOrigem;
        // The links pile up in the object, but the record's own source fields keep just the last
        // pair. With two sources of 5, qt ends as 5 and not 10; the processing has to take its
        // amounts from the links.
        for (const auto& [lin, q] : origens) {
            const int doc = cn.scalar(QStringLiteral("SELECT IdDocumento FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(lin)).toInt();
            links.InserirProcessamento(r.Linha, doc, lin, q);
            r.DocProc = doc;
            r.LinProc = lin;
            r.qtProc = q;
            r.qt = q;
        }
        // Comes last because it reads FazProc, DocProc and OpStockProc to set ProcStock and
        // ProcEncomenda, which decide whether the processing also relieves an order.
        ASSERT_TRUE(r.DefinirTipoProcessamento());
    }

    // Gives consumed quantity, state and closing date as one text, with "-" for no date:
    // "4.0000/1/-" is a line consumed in part and still open.
    QString linhaOrigem(int lin) {
        return cn.scalar(QStringLiteral("SELECT QuantGastaLinhaDoc || '/' || ProcLinhaDoc || '/' || COALESCE(DtFimEncLinhaDoc::text, '-') "
                                        "FROM LinhaDocumento WHERE IdLinhaDoc = %1")
                             .arg(lin))
            .toString();
    }
    // The statement must contain %1, which becomes the product's id. Only the first value of the
    // result is read.
    QString col(const char* sql) { return cn.scalar(QString::fromUtf8(sql).arg(produto)).toString(); }
    int contar(const char* tabela) { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt(); }

    int produto = 0;

private:
    Repor<bool> reservaData_{Config().ReservaData, false};
    // This code is expected in ControloUser of the links written to Processa.
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(ProcessamentoStock);

}  // namespace

TEST_P(ProcessamentoStock, TheKindOfProcessingFollowsTheSourcesOperation) {
    // Source operations 0 and 10 count as stock and 12 as an order. Operation 3 is neither when
    // there is a source document, but an order when DocProc is 0. Requisition 1 still processes
    // stock, while 2 and 3 switch both off, even for operation 12.
    struct Caso {
        bool fazProc;
        short requisicao;
        int docProc;
        short opOrigem;
        bool stock, encomenda;
    } casos[] = {
        {false, 0, 5, 0, false, false}, {true, 0, 5, 0, true, false},  {true, 0, 5, 10, true, false},
        {true, 0, 5, 12, false, true},  {true, 0, 5, 3, false, false}, {true, 0, 0, 3, false, true},
        {true, 1, 5, 0, true, false},   {true, 2, 5, 0, false, false}, {true, 3, 0, 12, false, false},
    };
    for (const Caso& c : casos) {
        Registo r;
        r.setAdoST(&cn);
        r.setRequisicao(c.requisicao);
        r.FazProc = c.fazProc;
        r.DocProc = c.docProc;
        r.OpStockProc = c.opOrigem;
        // Both start as true, so an expected false proves that the procedure clears old values and
        // does not merely leave them alone.
        r.ProcStock = r.ProcEncomenda = true;
        ASSERT_TRUE(r.DefinirTipoProcessamento());
        EXPECT_EQ(r.ProcStock, c.stock) << c.opOrigem << " " << c.requisicao;
        EXPECT_EQ(r.ProcEncomenda, c.encomenda) << c.opOrigem << " " << c.requisicao;
    }
}

TEST_P(ProcessamentoStock, ASourceLineIsConsumedUpToItsQuantityAndThenClosed) {
    // The source's type moved external stock (operation 3): the line only consumes and links.
    const int doc = origem({"10"});
    const int lin = linhasDoDocumento(cn, doc)[0];
    // The steps build on the same source line of 10. Taking 4 leaves it open in state 1; 6 more
    // reaches 10, which sets state 2 and the processing document's date; a further 1 would make
    // 11, so it is refused and the line stays unchanged.
    struct Passo {
        double q;
        bool aceite;
        const char* depois;
    } passos[] = {{4, true, "4.0000/1/-"}, {6, true, "10.0000/2/2024-03-20"}, {1, false, "10.0000/2/2024-03-20"}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.q);
        // A new record and a new set of links for each step; reusing the links would process the
        // quantities of the earlier steps again.
        Registo r;
        clsProcessa links;
        linha(r, links, {{lin, p.q}}, 1, 10, 3);
        ASSERT_FALSE(r.ProcStock || r.ProcEncomenda);
        EXPECT_EQ(r.ProcessarLinhasOrigem(), p.aceite);
        EXPECT_EQ(r.MsgErro(), p.aceite ? QString() : QStringLiteral("A linha Nº 2 c/ informação Inválida de Processamento"));
        EXPECT_EQ(linhaOrigem(lin), p.depois);
    }
    // Only the two accepted steps have a link, so the refused one left nothing in Processa.
    // Sorting by quantity inside the aggregate keeps the text the same from run to run.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(QtProc || ':' || TipoDocProc || ':' || StatusProc || ':' || ControloUser, ',' "
                                       "ORDER BY QtProc) FROM Processa WHERE IdLinOrigem = %1 AND IdDocOrigem = %2 "
                                       "AND IdDocDestino = %3 AND IdLinDestino = %4")
                          .arg(lin)
                          .arg(doc)
                          .arg(DocDestino)
                          .arg(LinDestino))
                  .toString(),
              "4.0000:0:1:OPER,6.0000:0:1:OPER");
    EXPECT_EQ(col("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM Produto WHERE IdProduto = %1"), "0.0000/0.0000");
}

TEST_P(ProcessamentoStock, ASourceDatedAfterTheDocumentOrClosedByHandIsRefused) {
    // The date limit includes the day itself: a source of 2024-03-20 is accepted for a document of
    // that date, one of the 21st is not. The last case has an earlier date, so only its line state
    // of 3 can refuse it.
    struct Caso {
        const char* data;
        short procLinha;
        const char* mensagem;
    } casos[] = {
        {"2024-03-21", 0, "Documento da linha Nº 2 c/ data posterior à data deste documento"},
        {"2024-03-20", 0, ""},
        {"2024-03-01", 3, "A linha Nº 2 c/ informação Inválida de Processamento"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data);
        // Scopes each case's rows and is not committed. The last case relies on this: it expects
        // no links at all, although the case before it wrote one.
        platform::Transaction tr(cn);
        const int doc = origem({"10"}, 1, c.procLinha);
        cn.execute(QStringLiteral("UPDATE Documento SET DataEmiDocumento = '%1' WHERE IdDocumento = %2").arg(c.data).arg(doc));
        Registo r;
        clsProcessa links;
        linha(r, links, {{linhasDoDocumento(cn, doc)[0], 4}}, 1, 10, 3);
        EXPECT_EQ(r.ProcessarLinhasOrigem(), *c.mensagem == 0);
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(contar("Processa"), *c.mensagem == 0 ? 1 : 0);
    }
}

TEST_P(ProcessamentoStock, DeliveringAReservedOrderReleasesItsReservationAndClosesItsOrderRow) {
    const int doc = origem({"5"});
    const int lin = linhasDoDocumento(cn, doc)[0];
    // The movement type matches the record's entity type, 1 for a customer. Reserva also posts the
    // reservation, so there are quantities on order and quantities reserved to be released.
    gravaEncomendaPostada(cn, {.IdLinhaDoc = lin, .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 1,
                               .IdEntidade = Cliente, .IdArmazem = Armazem, .Reserva = true});
    Registo r;
    clsProcessa links;
    linha(r, links, {{lin, 5}});
    // ReservaProc is what the caller says about the source; ProcReserva, checked below, is what
    // the processing reports after releasing the reservation.
    r.ReservaProc = true;
    ASSERT_TRUE(r.ProcEncomenda);
    ASSERT_TRUE(r.ProcessarLinhasOrigem()) << r.MsgErro().toStdString();
    EXPECT_TRUE(r.ProcReserva);
    EXPECT_EQ(col("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM Produto WHERE IdProduto = %1"), "0.0000/0.0000");
    EXPECT_EQ(col("SELECT AcQtEncCliProduto || '/' || QtResProduto FROM ArmProd WHERE IdProduto = %1"), "0.0000/0.0000");
    EXPECT_EQ(contar("Reservas"), 0);
    // A fully delivered order row is removed, whereas a part delivery keeps it and raises its
    // processed quantity.
    EXPECT_EQ(contar("MovimentoEnc"), 0);
    // The link is marked 1 here, where a reservation was released. The part delivery of an order
    // without one leaves a 0.
    EXPECT_EQ(cn.scalar("SELECT TipoDocProc FROM Processa").toInt(), 1);
    EXPECT_EQ(linhaOrigem(lin), "5.0000/2/2024-03-20");
}

TEST_P(ProcessamentoStock, APartDeliveryKeepsTheRestOnOrder) {
    const int doc = origem({"5"});
    const int lin = linhasDoDocumento(cn, doc)[0];
    gravaEncomendaPostada(cn, {.IdLinhaDoc = lin, .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 0,
                               .IdEntidade = 0, .IdArmazem = Armazem});
    Registo r;
    clsProcessa links;
    // Takes 2 of the 5 as an internal exit, so 3 must stay on order for both the product and the
    // warehouse, in the internal column rather than the customer one.
    linha(r, links, {{lin, 2}}, 0, 10);
    ASSERT_TRUE(r.ProcessarLinhasOrigem()) << r.MsgErro().toStdString();
    EXPECT_FALSE(r.ProcReserva);
    EXPECT_EQ(col("SELECT AcQtEncIntProduto || '/' || QtResProduto FROM Produto WHERE IdProduto = %1"), "3.0000/0.0000");
    EXPECT_EQ(col("SELECT AcQtEncIntProduto FROM ArmProd WHERE IdProduto = %1"), "3.0000");
    // The ordered quantity is not reduced: the row keeps 5 and records 2 as processed, and the
    // difference is what remains to deliver.
    EXPECT_EQ(cn.scalar("SELECT QtMovEnc || '/' || QtProcMovEnc FROM MovimentoEnc").toString(), "5.0000/2.0000");
    EXPECT_EQ(cn.scalar("SELECT TipoDocProc FROM Processa").toInt(), 0);
}

TEST_P(ProcessamentoStock, ATransferCannotDeliverAReservedInternalOrder) {
    for (bool reservada : {true, false}) {
        SCOPED_TRACE(reservada);
        platform::Transaction tr(cn);
        const int doc = origem({"5"});
        const int lin = linhasDoDocumento(cn, doc)[0];
        gravaEncomendaPostada(cn, {.IdLinhaDoc = lin, .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 0,
                                   .IdEntidade = 0, .IdArmazem = Armazem, .Reserva = reservada});
        Registo r;
        clsProcessa links;
        // Entity type 0 with operation 4 is movement kind 9, a transfer. The same link is accepted
        // as soon as the order has no reservation, so the refusal comes from the combination of
        // the two.
        linha(r, links, {{lin, 5}}, 0, 4);
        ASSERT_EQ(r.TipoMovStock(), 9);
        r.ReservaProc = reservada;
        EXPECT_EQ(r.ProcessarLinhasOrigem(), !reservada);
        EXPECT_EQ(r.MsgErro(), reservada ? QStringLiteral("TRANSF. ARMAZEM NÃO PODEM PROCESSAR ENCOMENDAS COM RESERVAS") : QString());
    }
}

TEST_P(ProcessamentoStock, ASupplierDeliveryLowersTheSuppliersQuantityOnOrder) {
    const int doc = origem({"5", "5"});
    const auto lins = linhasDoDocumento(cn, doc);
    gravaEncomendaPostada(cn, {.IdLinhaDoc = lins[0], .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 2,
                               .IdEntidade = Fornecedor, .IdArmazem = Armazem});
    {
        // A supplier's order is held in three places (product, warehouse and supplier's product),
        // and a full delivery must bring all three down to zero.
        Registo r;
        clsProcessa links;
        linha(r, links, {{lins[0], 5}}, 2, 0);
        ASSERT_TRUE(r.ProcessarLinhasOrigem()) << r.MsgErro().toStdString();
        EXPECT_EQ(col("SELECT AcQtEncForProduto FROM Produto WHERE IdProduto = %1"), "0.0000");
        EXPECT_EQ(col("SELECT AcQtEncForProduto FROM ArmProd WHERE IdProduto = %1"), "0.0000");
        EXPECT_EQ(col("SELECT QtEncForn FROM FornecedorProduto WHERE IdProduto = %1"), "0.0000");
    }
    // Removes the supplier's row for this product, and the next order is posted without creating
    // one. The relief then has no supplier quantity to lower, which has to fail the line instead
    // of passing unnoticed.
    cn.execute(QStringLiteral("DELETE FROM FornecedorProduto"));
    gravaEncomendaPostada(cn, {.IdLinhaDoc = lins[1], .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 2,
                               .IdEntidade = Fornecedor, .IdArmazem = Armazem, .SemFornecedorProduto = true});
    Registo r;
    clsProcessa links;
    linha(r, links, {{lins[1], 5}}, 2, 0);
    EXPECT_FALSE(r.ProcessarLinhasOrigem());
    EXPECT_EQ(r.MsgErro(), "Falha ao actualizar Encomendas Pendentes\rde Fornecedores do produto [ORI-1].");
}

TEST_P(ProcessamentoStock, AFailedLinkFailsTheLineEvenWhenALaterOneSucceeds) {
    const int doc = origem({"5", "5"});
    const auto lins = linhasDoDocumento(cn, doc);
    // Only the second order line still has its order row.
    gravaEncomendaPostada(cn, {.IdLinhaDoc = lins[1], .IdProduto = produto, .Quantidade = M("5"), .TipoMovEnc = 1,
                               .IdEntidade = Cliente, .IdArmazem = Armazem});
    // Only one order was posted, so the counters are raised to 10 to cover both links of 5. That
    // leaves the missing order row as the reason for the first link's failure.
    cn.execute(QStringLiteral("UPDATE Produto SET AcQtEncCliProduto = 10"));
    cn.execute(QStringLiteral("UPDATE ArmProd SET AcQtEncCliProduto = 10"));
    Registo r;
    clsProcessa links;
    // The broken link goes first on purpose: the success of the second must not overwrite the
    // failure already recorded for the line.
    linha(r, links, {{lins[0], 5}, {lins[1], 5}});
    EXPECT_FALSE(r.ProcessarLinhasOrigem());
    EXPECT_EQ(r.MsgErro(), "Falha ao actualizar processamento da encomenda do [ORI-1].");
    // The second link was still processed, in order.
    EXPECT_EQ(contar("MovimentoEnc"), 0);
    // Both links are in Processa although the line failed, so the procedure does not undo its own
    // writes. A caller that gets false has to discard them.
    EXPECT_EQ(contar("Processa"), 2);
}

TEST_P(ProcessamentoStock, ClosingMarksTheProcessedDocuments) {
    // With no documents added there is nothing to close, and that counts as success.
    Registo vazio;
    vazio.setAdoST(&cn);
    EXPECT_TRUE(vazio.FecharProcessamentos());

    // Lines of 10 and 0 (a text line): the document is done once the 10 are consumed.
    const int feito = origem({"10", "0"}, 1);
    const int parcial = origem({"10"}, 2);
    // The consumed quantities are written straight to the lines, since closing compares the lines
    // as they stand. The zero line has 0 of 0 consumed and so does not hold its document open.
    cn.execute(QStringLiteral("UPDATE LinhaDocumento SET QuantGastaLinhaDoc = QuantLinhaDoc WHERE IdDocumento = %1").arg(feito));
    cn.execute(QStringLiteral("UPDATE LinhaDocumento SET QuantGastaLinhaDoc = 4 WHERE IdDocumento = %1").arg(parcial));
    Registo r;
    r.setAdoST(&cn);
    r.DATA = QStringLiteral("2024-03-20");
    r.AddProcessamento(feito);
    r.AddProcessamento(parcial);
    ASSERT_TRUE(r.FecharProcessamentos()) << r.MsgErro().toStdString();
    // State 2 with the record's date means done. The other document, with 4 of its 10 consumed,
    // gets state 1 and no closing date.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT JaProcDoc || '/' || COALESCE(DataFimDocumento::text, '-') FROM Documento WHERE IdDocumento = %1").arg(feito)).toString(),
              "2/2024-03-20");
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT JaProcDoc || '/' || COALESCE(DataFimDocumento::text, '-') FROM Documento WHERE IdDocumento = %1").arg(parcial)).toString(),
              "1/-");

    // Documents already done or closed by hand.
    cn.execute(QStringLiteral("UPDATE Documento SET JaProcDoc = 3 WHERE IdDocumento = %1").arg(parcial));
    Registo fechados;
    fechados.setAdoST(&cn);
    // Neither state 2 nor state 3 may be processed again. Both documents are reported in a single
    // message, in the order they were added, rather than stopping at the first.
    fechados.AddProcessamento(feito);
    fechados.AddProcessamento(parcial);
    EXPECT_FALSE(fechados.FecharProcessamentos());
    EXPECT_EQ(fechados.MsgErro(), QStringLiteral("ERRO NO PROCESSAMENTO DOS SEGUINTES DOCUMENTOS :%1, %2").arg(feito).arg(parcial));
}

TEST_P(ProcessamentoStock, AnUnexpectedFailureIsRecordedUnderTheProceduresNumber) {
    // A record whose caller never handed it a connection.
    clsProcessa links;
    links.InserirProcessamento(2, 1, 1, 1);
    struct Caso {
        std::function<bool(Registo&)> chamar;
        short numero;
    } casos[] = {
        {[](Registo& r) { return r.ProcessarLinhasOrigem(); }, stock::erros::ProcessarLinhasOrigem},
        {[](Registo& r) { return r.FecharProcessamentos(); }, stock::erros::FecharProcessamentos},
        {[](Registo& r) { return r.InserirLigacaoProcessa(0); }, stock::erros::InserirLigacaoProcessa},
    };
    for (const Caso& c : casos) {
        Registo r;
        r.setDocProcessados(&links);
        r.Linha = 2;
        // An empty list closes successfully without a connection being needed for any document, so
        // one document is added to make FecharProcessamentos reach the database.
        r.AddProcessamento(1);
        EXPECT_FALSE(c.chamar(r));
        EXPECT_EQ(r.Erro, c.numero);
        // Unlike a refused line, an unexpected failure also asks for the whole posting to be
        // cancelled, and its number names the procedure in which it happened.
        EXPECT_TRUE(r.CancelarTudo);
        EXPECT_TRUE(r.MsgErro().startsWith(QStringLiteral("Falha ao processar Stock."))) << r.MsgErro().toStdString();
    }
}
