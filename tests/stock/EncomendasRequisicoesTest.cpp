// The stock record's order postings (cards, reservations, the order row) and the records of
// the service circuit (requisitions, out for service, in from service) on PostgreSQL.
#include "common/ControlosStock.h"
#include "common/FichasStock.h"
#include "common/QtPrinters.h"
#include "common/Repor.h"
#include "common/ReservasTeste.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

using namespace testsupport;
using platform::Money;

namespace {

// The record with its private postings opened to the tests.
class Registo : public clsMoveStock {
public:
    using clsMoveStock::InsereProcessoIN;
    using clsMoveStock::InsereProcessoOUT;
    using clsMoveStock::InsereProcessoREQ;
    using clsMoveStock::LancaEncomendaCliente;
    using clsMoveStock::LancaEncomendaFornecedor;
    using clsMoveStock::LancaEncomendaInterna;
    using clsMoveStock::RemoveProcessoIN;
    using clsMoveStock::RemoveProcessoOUT;
    using clsMoveStock::RemoveProcessoREQ;
};

// SetUp writes a card for this warehouse alone, so the 99 and 77 used further down have no card
// and serve as the missing ones.
constexpr int Armazem = 3;
constexpr int Cliente = 21;
constexpr int Fornecedor = 7;

// The enumerators double as indexes into Encomendas through static_cast, so their order and the
// table's rows have to change together.
enum class Encomenda { Fornecedor, Cliente, Interna };

// The order posting of each kind with the entity type that leads to it.
struct TipoEncomenda {
    Encomenda e;
    short tipoEntidade;
    int entidade;
    // Expected in MovimentoEnc.TipoMovEnc. In these three rows it equals tipoEntidade: 2, 1 and 0.
    short tipoMovEnc;
    // The column has this name on both Produto and ArmProd, which lets one text serve produtoCol
    // and armazemCol. It also labels the trace.
    const char* acumulado;
};
// Rows follow the enumerators: 0 supplier, 1 customer, 2 internal. Some tests write the index out
// by hand, so a new row belongs at the end.
constexpr TipoEncomenda Encomendas[] = {
    {Encomenda::Fornecedor, 2, Fornecedor, 2, "AcQtEncForproduto"},
    {Encomenda::Cliente, 1, Cliente, 1, "AcQtEncCliproduto"},
    {Encomenda::Interna, 0, Cliente, 0, "AcQtEncIntProduto"},
};

// Picks the posting under test. The final return is reached by no enumerator; it gives the
// function a value on every path.
bool lanca(Registo& r, Encomenda e) {
    switch (e) {
    case Encomenda::Fornecedor: return r.LancaEncomendaFornecedor();
    case Encomenda::Cliente: return r.LancaEncomendaCliente();
    case Encomenda::Interna: return r.LancaEncomendaInterna();
    }
    return false;
}

// SetUp leaves one product and its card in one warehouse, with quantities at zero. The tests rely
// on that start: after a posting of 5 they expect exactly 5.0000, and an untouched card to read
// 0.0000.
class EncomendasStock : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        produto = gravaProduto(cn, {.RefProduto = QStringLiteral("REF-9")});
        gravaArmProd(cn, Armazem, produto);
    }

    // An order line of 5 in the warehouse, posted to both cards, without controls.
    void encomenda(Registo& r, const TipoEncomenda& t) {
        // The helper sets up a line that passes, and a test then overwrites just the fields of its
        // case. Such changes have to come after this call, since it assigns them again.
        r.setAdoST(&cn);
        r.setTipoEntidade(t.tipoEntidade);
        r.setOperacao(12);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("REF-9");
        r.Entidade = t.entidade;
        // Becomes IdLinhaDoc of the order row, while Linha, set to 4 below, is the number quoted
        // to the user in the refusal of a reservation without warehouse.
        r.LinActual = 501;
        r.Linha = 4;
        r.qt = 5;
        // Kept below the minimum of 3 that the price test stores, so the same line is refused
        // there as soon as ControloPVP is switched on.
        r.Preco = platform::Money::fromInt(2);
        r.DATA = QStringLiteral("2026-05-06");
        r.DataEntregaEnc = QStringLiteral("2026-06-01");
        r.ArmazemID = Armazem;
        r.TemArmazens = true;
        r.FazMovArmazem = true;
    }

    // The column name goes into the SQL as it stands, so pass literals. Reading as text keeps the
    // four decimals of the column ("5.0000"), and a date that was not written compares equal to an
    // empty QString.
    QString produtoCol(const char* coluna) {
        return cn.scalar(QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = %2").arg(QString::fromLatin1(coluna)).arg(produto))
            .toString();
    }
    // Reads the fixture's warehouse card whatever ArmazemID the posted line carries, which is how
    // a test shows that this card was left alone.
    QString armazemCol(const char* coluna) {
        return cn
            .scalar(QStringLiteral("SELECT %1 FROM ArmProd WHERE IdProduto = %2 AND IdArmazem = %3")
                        .arg(QString::fromLatin1(coluna))
                        .arg(produto)
                        .arg(Armazem))
            .toString();
    }
    // Counts the whole table, so an expected number holds only if earlier cases were rolled back.
    int linhas(const char* tabela) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt();
    }
    // Every quantity column the orders move, on both cards, as one text to compare.
    QString fichas() {
        // UNION ALL keeps both cards in the text even when their values are identical; a plain
        // UNION would merge them into one row. concat_ws leaves out NULLs, so unset dates do not
        // turn the whole text into NULL.
        const char* sql =
            "SELECT string_agg(concat_ws('/', AcQtEncForproduto, AcQtEncCliproduto, AcQtEncIntProduto, QtResProduto, "
            "DtUltEncForProduto, DtUltEncCliProduto), ' ') FROM (SELECT AcQtEncForproduto, AcQtEncCliproduto, "
            "AcQtEncIntProduto, QtResProduto, DtUltEncForProduto, DtUltEncCliProduto FROM Produto UNION ALL "
            "SELECT AcQtEncForproduto, AcQtEncCliproduto, AcQtEncIntProduto, QtResProduto, DtUltEncForProduto, "
            "DtUltEncCliProduto FROM ArmProd) f";
        return cn.scalar(QString::fromLatin1(sql)).toString();
    }

    int produto = 0;

private:
    // With this setting off, the reservation test expects the date 9999-99-99 in DataEntregaRes
    // although the line carries a delivery date of 2026-06-01.
    Repor<bool> reservaData_{Config().ReservaData, false};
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(EncomendasStock);

}  // namespace

// Runs the three kinds through the same checks and branches only where they differ: the date
// column and the supplier's product card.
TEST_P(EncomendasStock, EachOrderRaisesItsAccumulatorOnBothCardsAndOpensItsRow) {
    for (const TipoEncomenda& t : Encomendas) {
        SCOPED_TRACE(t.acumulado);
        // One transaction per kind, rolled back when it goes out of scope. Without it the second
        // kind would find the first one's MovimentoEnc row, and selectOne below has no WHERE to
        // tell them apart.
        platform::Transaction tr(cn);
        // Raised to 1 first, so that the 0 read afterwards proves the posting cleared it and is
        // not just the starting value.
        cn.execute(QStringLiteral("UPDATE Produto SET ExportProduto = 1"));
        Registo r;
        encomenda(r, t);
        ASSERT_TRUE(lanca(r, t.e)) << r.MsgErro().toStdString();

        EXPECT_EQ(produtoCol(t.acumulado), "5.0000");
        EXPECT_EQ(armazemCol(t.acumulado), "5.0000");
        EXPECT_EQ(produtoCol("ExportProduto"), "0");
        // Reserva was left unset, so the order must not touch the reserved quantity.
        EXPECT_EQ(produtoCol("QtResProduto"), "0.0000");
        // The internal order writes no date; the others the order's date on both cards.
        const QString data = t.e == Encomenda::Interna ? QString() : QStringLiteral("2026-05-06");
        // The internal order falls to the customer's date column here, where the expected text is
        // empty: it must not leave its date in that column.
        const char* colData = t.e == Encomenda::Fornecedor ? "DtUltEncForProduto" : "DtUltEncCliProduto";
        EXPECT_EQ(produtoCol(colData), data);
        EXPECT_EQ(armazemCol(colData), data);

        // Tied to the document line by IdLinhaDoc. QtProcMovEnc starts at zero because nothing of
        // the order has been delivered yet.
        const auto row = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoEnc"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("IdLinhaDoc"), "501");
        EXPECT_EQ(row->text("IdProduto"), QString::number(produto));
        EXPECT_EQ(row->text("QtMovEnc"), "5.0000");
        EXPECT_EQ(row->text("QtProcMovEnc"), "0.0000");
        EXPECT_EQ(row->text("TipoMovEnc"), QString::number(t.tipoMovEnc));
        EXPECT_EQ(row->text("IdEntidade"), QString::number(t.entidade));
        // An order moves no stock, so it leaves no ledger row, and without Reserva no reservation
        // either.
        EXPECT_EQ(linhas("Movimento"), 0);
        EXPECT_EQ(linhas("Reservas"), 0);
        // Only the supplier order keeps the supplier's card of the product.
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COALESCE(SUM(QtEncForn), 0) FROM FornecedorProduto")).toString().toDouble(),
                  t.e == Encomenda::Fornecedor ? 5.0 : 0.0);
    }
}

TEST_P(EncomendasStock, WithoutWarehouseMovementsOnlyTheProductCardChanges) {
    for (const TipoEncomenda& t : Encomendas) {
        SCOPED_TRACE(t.acumulado);
        platform::Transaction tr(cn);
        Registo r;
        encomenda(r, t);
        r.FazMovArmazem = false;
        r.ArmazemID = 99;  // no card of its own: it must not be looked for
        ASSERT_TRUE(lanca(r, t.e)) << r.MsgErro().toStdString();
        EXPECT_EQ(produtoCol(t.acumulado), "5.0000");
        // Reads the card of warehouse 3, not 99. It would show a posting that fell back to a
        // warehouse which does have a card.
        EXPECT_EQ(armazemCol(t.acumulado), "0.0000");
    }
}

TEST_P(EncomendasStock, AReservingOrderReservesOnBothCardsAndAddsToItsReservation) {
    struct Caso {
        Encomenda e;
        bool existente;  // a reservation of the same kind, product, warehouse, entity and date
        short tipoRes;
        // The internal order is expected to reserve under entity 0 although its line carries
        // entity 21, so its reservations belong to no customer.
        int entidadeRes;
        // What the row holds afterwards: 5 when the posting opens it, 3 + 5 = 8 when it adds to an
        // existing one.
        const char* quantidade;
    } casos[] = {
        {Encomenda::Cliente, false, 1, Cliente, "5.0000"},
        {Encomenda::Cliente, true, 1, Cliente, "8.0000"},
        {Encomenda::Interna, false, 0, 0, "5.0000"},
        {Encomenda::Interna, true, 0, 0, "8.0000"},
    };
    for (const Caso& c : casos) {
        // Index 1 is the customer row of Encomendas and 2 the internal one. The supplier order has
        // no case in this test.
        const TipoEncomenda& t = Encomendas[c.e == Encomenda::Cliente ? 1 : 2];
        SCOPED_TRACE(testing::Message() << t.acumulado << (c.existente ? " with a reservation" : ""));
        platform::Transaction tr(cn);
        // Another customer's reservation of the product stays as it is.
        gravaReserva(cn, {.TipoRes = 1, .IdprodutoRes = produto, .IdEntidadeRes = 99, .IdArmazemRes = Armazem,
                          .QuantidadeRes = Money::parse("1")});
        // This inserts a row in Reservas and leaves the cards as they are, so QtResProduto below
        // shows the posting's own 5 even where the reservation ends at 8.
        if (c.existente)
            gravaReserva(cn, {.TipoRes = c.tipoRes, .IdprodutoRes = produto, .IdEntidadeRes = c.entidadeRes,
                              .IdArmazemRes = Armazem, .QuantidadeRes = Money::parse("3")});
        Registo r;
        encomenda(r, t);
        r.Reserva = true;
        ASSERT_TRUE(lanca(r, t.e)) << r.MsgErro().toStdString();
        EXPECT_EQ(produtoCol("QtResProduto"), "5.0000");
        EXPECT_EQ(armazemCol("QtResProduto"), "5.0000");
        EXPECT_EQ(produtoCol(t.acumulado), "5.0000");
        // Two rows in both variants: the other customer's, and either the new reservation or the
        // existing one that was added to. A third would mean that the existing reservation was not
        // matched.
        EXPECT_EQ(linhas("Reservas"), 2);
        // Entity 99 is the other customer's row; leaving it out yields the single reservation this
        // order concerns.
        const auto res = cn.selectOne(QStringLiteral("SELECT * FROM Reservas WHERE IdEntidadeRes <> 99"));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->text("TipoRes"), QString::number(c.tipoRes));
        EXPECT_EQ(res->text("IdEntidadeRes"), QString::number(c.entidadeRes));
        EXPECT_EQ(res->text("IdArmazemRes"), QString::number(Armazem));
        EXPECT_EQ(res->text("DataEntregaRes"), "9999-99-99");
        EXPECT_EQ(res->text("QuantidadeRes"), c.quantidade);
    }
}

// The supplier order is left out here. The first block expects a refusal because the line has no
// warehouse; the second posts the same line with warehouses turned off.
TEST_P(EncomendasStock, AReservationNeedsAWarehouseOnlyWhereThereAreWarehouses) {
    for (Encomenda e : {Encomenda::Cliente, Encomenda::Interna}) {
        const TipoEncomenda& t = Encomendas[e == Encomenda::Cliente ? 1 : 2];
        SCOPED_TRACE(t.acumulado);
        {
            platform::Transaction tr(cn);
            Registo r;
            encomenda(r, t);
            r.Reserva = true;
            r.ArmazemID = 0;
            // Taken after the line is prepared and just before the posting, so equality afterwards
            // means that neither card changed in quantities or dates.
            const QString antes = fichas();
            EXPECT_FALSE(lanca(r, e));
            EXPECT_EQ(r.MsgErro(), QStringLiteral("Para Efectuar RESERVAS é obrigatório indicar o Armazem. \r"
                                                  "Situação Detectada na Linha Nº 4 do Documento "));
            // A refusal by a business rule leaves Erro at 0 and fills only the message. A number
            // in Erro marks an unexpected failure, as a later test shows.
            EXPECT_EQ(r.Erro, 0);
            EXPECT_EQ(fichas(), antes);
            EXPECT_EQ(linhas("Reservas") + linhas("MovimentoEnc"), 0);
        }
        {
            // Without warehouses the line's warehouse, whatever it is, keys the reservation.
            platform::Transaction tr(cn);
            Registo r;
            encomenda(r, t);
            r.Reserva = true;
            // Both flags go down together: without warehouses there is no warehouse card to move
            // either, and warehouse 0 becomes a valid key of the reservation.
            r.TemArmazens = false;
            r.FazMovArmazem = false;
            r.ArmazemID = 0;
            ASSERT_TRUE(lanca(r, e)) << r.MsgErro().toStdString();
            EXPECT_EQ(produtoCol("QtResProduto"), "5.0000");
            EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdArmazemRes || '/' || QuantidadeRes FROM Reservas")).toString(),
                      "0/5.0000");
        }
    }
}

TEST_P(EncomendasStock, ASupplierOrderRefusedByThePurchaseConditionWritesNothing) {
    // The condition asks for 10 and the prepared line brings 5, so the check refuses it once
    // ControloCompra is 1.
    gravaCondicaoCompra(cn, Fornecedor, produto, true, Money::parse("10"));
    const QString antes = fichas();
    Registo r;
    encomenda(r, Encomendas[0]);
    r.ControloCompra = 1;
    EXPECT_FALSE(r.LancaEncomendaFornecedor());
    EXPECT_EQ(r.MsgErro(), "Falha na Condição de Compra do Produto [REF-9]");
    EXPECT_EQ(fichas(), antes);
    // The refusal comes before the first write: besides the unchanged cards, neither the
    // supplier's card nor the order row exists.
    EXPECT_EQ(linhas("FornecedorProduto") + linhas("MovimentoEnc"), 0);

    // The condition met, or not checked: the order goes through.
    for (short controlo : {short(0), short(1)}) {
        // Gives both passes the same start; the condition stored above lies outside this
        // transaction and stays in force for both.
        platform::Transaction tr(cn);
        Registo ok;
        encomenda(ok, Encomendas[0]);
        ok.ControloCompra = controlo;
        // With the control on, 10 meets the condition exactly; with it off, the 5 refused above
        // goes through unchecked.
        ok.qt = controlo ? 10 : 5;
        EXPECT_TRUE(ok.LancaEncomendaFornecedor()) << ok.MsgErro().toStdString();
    }
}

TEST_P(EncomendasStock, AFailedStepFailsTheOrderWithItsOwnText) {
    const QString semFicha = QStringLiteral("Falha na actualização da ficha do produto [REF-9]");
    const QString semArmazem = QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto [REF-9]");
    const QString preco = QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto [REF-9] ");
    // Stored for the whole table of cases, yet harmless to those with ControloPVP at 0, which have
    // to fail for their own reason.
    gravaPrecosControlo(cn, produto, {.PVPMinimoProduto = Money::parse("3")});
    struct Caso {
        Encomenda e;
        int produtoDelta;  // added to the product: a product without a card
        int armazem;       // a warehouse without a card
        bool controloPVP;  // the line's price 2 is below the minimum 3
        // An empty message means that the order is expected to pass; the result check below
        // derives the expected return value from it.
        QString mensagem;
    } casos[] = {
        {Encomenda::Fornecedor, 1000, Armazem, false, semFicha},
        {Encomenda::Cliente, 1000, Armazem, false, semFicha},
        {Encomenda::Interna, 1000, Armazem, false, semFicha},
        {Encomenda::Fornecedor, 0, 77, false, semArmazem},
        {Encomenda::Cliente, 0, 77, false, semArmazem},
        {Encomenda::Interna, 0, 77, false, semArmazem},
        {Encomenda::Cliente, 0, Armazem, true, preco},
        // An internal order checks no price.
        {Encomenda::Interna, 0, Armazem, true, QString()},
    };
    for (const Caso& c : casos) {
        // Here the enumerator itself is the index, which works because the table keeps the order
        // of the enum.
        const TipoEncomenda& t = Encomendas[static_cast<int>(c.e)];
        SCOPED_TRACE(testing::Message() << t.acumulado << " " << c.mensagem.toStdString());
        platform::Transaction tr(cn);
        Registo r;
        encomenda(r, t);
        // Moves the line to a product id that was not inserted, while RefProduto stays REF-9, so
        // the message can still name the product.
        r.Produto += c.produtoDelta;
        r.ArmazemID = c.armazem;
        r.ControloPVP = c.controloPVP ? 1 : 0;
        EXPECT_EQ(lanca(r, c.e), c.mensagem.isEmpty());
        EXPECT_EQ(r.MsgErro(), c.mensagem);
        // A missing card counts as a refusal with a text of its own, not as an unexpected failure,
        // hence no error number.
        EXPECT_EQ(r.Erro, 0);
    }
}

TEST_P(EncomendasStock, AnUnexpectedFailureIsRecordedWithThePostingsNumber) {
    struct Caso {
        Encomenda e;
        short numero;
    } casos[] = {{Encomenda::Fornecedor, stock::erros::LancaEncomendaFornecedor},
                 {Encomenda::Cliente, stock::erros::LancaEncomendaCliente},
                 {Encomenda::Interna, stock::erros::LancaEncomendaInterna}};
    for (const Caso& c : casos) {
        platform::Transaction tr(cn);
        // PostgreSQL can roll back a DROP TABLE, so the table is back for the next case when the
        // transaction ends. The drop makes the order row's insert fail with a real database error.
        cn.execute(QStringLiteral("DROP TABLE MovimentoEnc"));
        Registo r;
        encomenda(r, Encomendas[static_cast<int>(c.e)]);
        EXPECT_FALSE(lanca(r, c.e));
        EXPECT_EQ(r.Erro, c.numero);
        // Unlike the refusals above, this failure sets CancelarTudo along with the posting's own
        // number.
        EXPECT_TRUE(r.CancelarTudo);
        // Only the fixed beginning is compared, because what follows the bracket depends on the
        // failure's own text.
        EXPECT_TRUE(r.MsgErro().startsWith(QStringLiteral("Falha ao processar Stock.\r("))) << r.MsgErro().toStdString();
    }
}

// ---- Requisition and service records -----------------------------------------------------------

namespace {

// Three distinct line ids, so a record written or updated under the wrong line of the chain is not
// found by estado.
constexpr int LinhaReq = 801;
constexpr int LinhaOut = 802;
constexpr int LinhaIn = 803;

// The helpers build the chain requisition, out, in, where LinProc of a line names the LinActual of
// the line it processes. The product has no warehouse card here, as the tests look at the Processo
// tables.
class ServicosStock : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        produto = gravaProduto(cn, {.RefProduto = QStringLiteral("SRV-1")});
    }

    // A supplier line of a service kind (1 requisition, 2 out, 3 in) or a purchase (operation 0).
    void linha(Registo& r, short operacao, short requisicao, int linhaActual, int linhaProc, double quantidade) {
        // Operation and service kind together decide TipoMovStock: 1 with kind 1, 2 or 3 gives 13,
        // 14 or 15, and 0 with kind 3 gives 1. The tests assert the type before they rely on it.
        r.setAdoST(&cn);
        r.setTipoEntidade(2);
        r.setOperacao(operacao);
        r.setRequisicao(requisicao);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("SRV-1");
        r.LinActual = linhaActual;
        r.LinProc = linhaProc;
        r.qt = quantidade;
    }
    // The requisition line, or the out-for-service line, of that quantity.
    void requisicao(double quantidade) {
        Registo r;
        linha(r, 1, 1, LinhaReq, 0, quantidade);
        // Guards the helper itself: if the setters stopped giving a requisition, the tests built
        // on it would check something else. A failed ASSERT leaves only this helper; the calling
        // test runs on.
        ASSERT_EQ(r.TipoMovStock(), 13);
        ASSERT_TRUE(r.InsereProcessoREQ()) << r.MsgErro().toStdString();
    }
    void saida(double quantidade) {
        Registo r;
        // Inserts the out record pointing back at the requisition. Marking the requisition as
        // processed is a separate call, RegistarProcessamentoRequisicao, which this helper does
        // not make.
        linha(r, 1, 2, LinhaOut, LinhaReq, quantidade);
        ASSERT_TRUE(r.InsereProcessoOUT()) << r.MsgErro().toStdString();
    }
    // The columns may be any SQL expression. The tests join them with ||, which gives NULL as soon
    // as one part is NULL, so an unset column shows up as a mismatch.
    QString estado(const char* tabela, const char* colunas, int linhaDoc) {
        return cn
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE IdLinhaDoc = %3")
                        .arg(QString::fromLatin1(colunas), QString::fromLatin1(tabela))
                        .arg(linhaDoc))
            .toString();
    }

    int produto = 0;

private:
    // The operator code that ends up in ControloUser of the requisition and of the in record.
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("OPER")};
};
VELMORA_PG_TEST(ServicosStock);

}  // namespace

TEST_P(ServicosStock, ARequisitionIsProcessedUpToItsQuantityAndThenClosed) {
    requisicao(10);
    EXPECT_EQ(estado("ProcessoREQ", "QtReq || '/' || QtProcReq || '/' || EstadoReq", LinhaReq), "10.0000/0.0000/0");
    EXPECT_EQ(estado("ProcessoREQ", "ControloUser", LinhaReq), "OPER");
    // The server's date, as text, in both control columns.
    const QString hoje = cn.scalar("SELECT TO_CHAR(LOCALTIMESTAMP, 'YYYY-MM-DD')").toString();
    EXPECT_EQ(estado("ProcessoREQ", "Registo || '/' || ControloData", LinhaReq), hoje + "/" + hoje);

    // The steps build on each other, so there is no transaction around them. 0 + 4 = 4 leaves
    // state 1, 4 + 6 = 10 reaches the quantity and gives state 2, and one more unit is refused
    // with 10 and 2 unchanged.
    struct Passo {
        double qt;
        bool aceite;
        const char* depois;
    } passos[] = {{4, true, "4.0000/1"}, {6, true, "10.0000/2"}, {1, false, "10.0000/2"}};
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.qt);
        Registo r;
        linha(r, 1, 2, LinhaOut, LinhaReq, p.qt);
        ASSERT_EQ(r.TipoMovStock(), 14);
        EXPECT_EQ(r.RegistarProcessamentoRequisicao(), p.aceite);
        EXPECT_EQ(r.MsgErro(), p.aceite ? QString() : QStringLiteral("Falha ao actualizar processamento da requisição do produto [SRV-1]"));
        EXPECT_EQ(estado("ProcessoREQ", "QtProcReq || '/' || EstadoReq", LinhaReq), p.depois);
    }
    // Over the quantity left, even on an open requisition.
    Registo outra;
    linha(outra, 1, 2, LinhaOut, LinhaReq, 1);
    outra.LinProc = 999;
    EXPECT_FALSE(outra.RegistarProcessamentoRequisicao());
}

TEST_P(ServicosStock, AServiceComesBackAndClosesItsOutRecord) {
    requisicao(5);
    saida(5);
    EXPECT_EQ(estado("ProcessoOUT", "IdLinhaProc || '/' || QtOut || '/' || QtProcOut || '/' || EstadoOut", LinhaOut),
              QStringLiteral("%1/5.0000/0.0000/0").arg(LinhaReq));

    // An in-from-service line and a purchase of service kind 3 both process the out record.
    for (short operacao : {short(1), short(0)}) {
        SCOPED_TRACE(operacao);
        // Reopens the out record for the second operation: rolling back undoes the processing that
        // closed it at 5 of 5.
        platform::Transaction tr(cn);
        Registo r;
        linha(r, operacao, 3, LinhaIn, LinhaOut, 5);
        ASSERT_EQ(r.TipoMovStock(), operacao ? 15 : 1);
        // The out record is charged first and the in record inserted after it, so a refused return
        // leaves no ProcessoIN row behind.
        ASSERT_TRUE(r.RegistarProcessamentoRequisicao()) << r.MsgErro().toStdString();
        ASSERT_TRUE(r.InsereProcessoIN()) << r.MsgErro().toStdString();
        EXPECT_EQ(estado("ProcessoOUT", "QtProcOut || '/' || EstadoOut", LinhaOut), "5.0000/2");
        EXPECT_EQ(estado("ProcessoIN", "IdLinhaProc || '/' || IdProduto || '/' || QtIN || '/' || ControloUser", LinhaIn),
                  QStringLiteral("%1/%2/5.0000/OPER").arg(LinhaOut).arg(produto));
        // The out record is closed: nothing more comes back on it.
        Registo mais;
        // Half a unit is enough to be refused, as 5 of 5 have come back. The message names the out
        // record, unlike the requisition text of the previous test.
        linha(mais, operacao, 3, LinhaIn + 1, LinhaOut, 0.5);
        EXPECT_FALSE(mais.RegistarProcessamentoRequisicao());
        EXPECT_EQ(mais.MsgErro(), "Falha ao actualizar processamento da saida para serviço do produto [SRV-1]");
    }
}

TEST_P(ServicosStock, FractionalQuantitiesCloseARecordExactly) {
    // In binary floating point 0.1 + 0.2 gives slightly more than 0.3, which would either be
    // refused or miss the closing test. Summed as four-decimal amounts it is exactly 0.3000, and
    // the state becomes 2.
    requisicao(0.3);
    for (double q : {0.1, 0.2}) {
        Registo r;
        linha(r, 1, 2, LinhaOut, LinhaReq, q);
        ASSERT_TRUE(r.RegistarProcessamentoRequisicao()) << r.MsgErro().toStdString();
    }
    EXPECT_EQ(estado("ProcessoREQ", "QtProcReq || '/' || EstadoReq", LinhaReq), "0.3000/2");
}

TEST_P(ServicosStock, OnlyOutForServicePurchasesAndInFromServiceProcessARecord) {
    requisicao(10);
    struct Caso {
        short entidade, operacao, requisicao;
        // The type that the three setters must yield. Asserting it keeps a case from passing for
        // the wrong reason when the mapping changes.
        int tipo;
    } casos[] = {{2, 1, 1, 13}, {2, 12, 0, 11}, {1, 10, 0, 4}, {2, 10, 0, 3}, {0, 0, 0, 2}};
    for (const Caso& c : casos) {
        Registo r;
        linha(r, c.operacao, c.requisicao, LinhaOut, LinhaReq, 1);
        // linha sets entity type 2, so the case's own value has to be applied after it.
        r.setTipoEntidade(c.entidade);
        ASSERT_EQ(r.TipoMovStock(), c.tipo);
        EXPECT_FALSE(r.RegistarProcessamentoRequisicao());
        EXPECT_EQ(r.MsgErro(), "Processamento de requisição: Sequência Inválida!");
    }
    // The five refused lines all pointed at this open requisition with a quantity that would have
    // fitted, and still nothing was charged to it.
    EXPECT_EQ(estado("ProcessoREQ", "QtProcReq || '/' || EstadoReq", LinhaReq), "0.0000/0");
}

TEST_P(ServicosStock, ARemovalNeedsExactlyItsOneRecord) {
    struct Caso {
        const char* tabela;
        // Member pointers let the three pairs share one body. They can be formed because Registo
        // republishes the procedures with using declarations.
        bool (Registo::*insere)();
        bool (Registo::*remove)();
        const char* mensagem;
    } casos[] = {
        {"ProcessoREQ", &Registo::InsereProcessoREQ, &Registo::RemoveProcessoREQ, "Falha ao remover da requisição o produto [SRV-1]"},
        {"ProcessoOUT", &Registo::InsereProcessoOUT, &Registo::RemoveProcessoOUT,
         "Falha ao remover da saida para serviço o produto [SRV-1]"},
        {"ProcessoIN", &Registo::InsereProcessoIN, &Registo::RemoveProcessoIN,
         "Falha ao remover da entrada de serviço o produto [SRV-1]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        Registo r;
        // The same kind of line serves the three tables: the procedure called decides the table,
        // not the line's service kind.
        linha(r, 1, 2, 900, 0, 2);
        // With no record yet, the removal affects no row and must report that instead of passing
        // silently.
        EXPECT_FALSE((r.*c.remove)());
        EXPECT_EQ(r.MsgErro(), QString::fromUtf8(c.mensagem));

        ASSERT_TRUE((r.*c.insere)()) << r.MsgErro().toStdString();
        Registo outraLinha;
        linha(outraLinha, 1, 2, 901, 0, 2);
        ASSERT_TRUE((outraLinha.*c.insere)());
        EXPECT_TRUE((r.*c.remove)()) << r.MsgErro().toStdString();
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT string_agg(IdLinhaDoc::text, ',') FROM %1").arg(c.tabela)).toString(), "901");

        // Two records of one line: the removal refuses rather than guess.
        ASSERT_TRUE((outraLinha.*c.insere)());
        EXPECT_FALSE((outraLinha.*c.remove)());
    }
}

// Needs no database: the record gets no connection, so each procedure fails at its first use of
// it. That makes this a plain TEST outside the PostgreSQL fixture.
TEST(ServicosStockSemLigacao, AnUnexpectedFailureIsRecordedWithTheProceduresNumber) {
    struct Caso {
        bool (Registo::*procedimento)();
        short numero;
    } casos[] = {
        {&Registo::InsereProcessoREQ, stock::erros::InsereProcessoREQ},
        {&Registo::InsereProcessoOUT, stock::erros::InsereProcessoOUT},
        {&Registo::InsereProcessoIN, stock::erros::InsereProcessoIN},
        {&Registo::RemoveProcessoREQ, stock::erros::RemoveProcessoREQ},
        {&Registo::RemoveProcessoOUT, stock::erros::RemoveProcessoOUT},
        {&Registo::RemoveProcessoIN, stock::erros::RemoveProcessoIN},
    };
    for (const Caso& c : casos) {
        Registo r;
        EXPECT_FALSE((r.*c.procedimento)());
        EXPECT_EQ(r.Erro, c.numero);
        EXPECT_TRUE(r.CancelarTudo);
        // The procedure's number appears both in Erro and at the end of the message, so the two
        // have to come from the same place.
        EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("Processo de Actualização Stock Nº %1").arg(c.numero))) << r.MsgErro().toStdString();
    }
}
