// Warehouse cards on PostgreSQL: the card a posting makes on demand, and the transfer of stock
// between two warehouses with its undo.
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/Lotes.h"
#include "common/ReservasTeste.h"
#include "common/TestDb.h"
#include "doctypes/LeitorRegisto.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;
using platform::Money;

namespace {

// The record with the warehouse routines opened to the tests.
class Armazens : public clsMoveStock {
public:
    using clsMoveStock::GarantirArmProd;
    using clsMoveStock::GarantirArmProdDestino;
    using clsMoveStock::AnulaTransfereArmazem;
    using clsMoveStock::TransfereArmazem;
};

// Starts each test with one product whose own card says 20 units and with no warehouse card, so a
// row found in ArmProd comes from the test or from the routine it calls. The id given by the
// insert is kept in produto, which the helpers below use as half of the card's key.
class CartoesArmazem : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("CAIXA-9");
        p.QtStockProduto = M("20");
        produto = gravaProduto(cn, p);
    }

    // Fills only what the card routines are given here: connection, product, source warehouse and,
    // in Entidade, the destination. A destino of 0 stands for no destination. Quantities and
    // prices are left alone, so tests of a real transfer use transferencia instead.
    void carrega(Armazens& r, int armazem, int destino = 0) {
        r.setAdoST(&cn);
        r.Produto = produto;
        r.RefProduto = QStringLiteral("CAIXA-9");
        r.ArmazemID = armazem;
        r.Entidade = destino;
    }

    std::vector<platform::Record> cartoes() {
        return cn.select(QStringLiteral("SELECT * FROM ArmProd ORDER BY IdArmazem, IdProduto"));
    }
    // A missing card comes back as an empty optional, not as an error. Tests that dereference the
    // result directly must have made the card first.
    std::optional<platform::Record> cartao(int armazem) {
        return cn.selectOne(
            QStringLiteral("SELECT * FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(produto).arg(armazem));
    }

    int produto = 0;
};
VELMORA_PG_TEST(CartoesArmazem);

// Every column of a row, as text, to compare a row before and after.
QStringList valores(const platform::Record& r) {
    // The values are taken by position, so two lists compare equal only when both rows come from
    // the same column list, as two SELECT * on the same table do.
    QStringList v;
    for (int i = 0; i < r.count(); ++i) v << r.value(i).toString();
    return v;
}

}  // namespace

TEST_P(CartoesArmazem, ALineWithoutWarehouseOrBatchTouchesNoCardAndMovesOnlyTheProduct) {
    Armazens r;
    carrega(r, 0);
    // Set to true beforehand so that the false expected below can only have been written by the
    // routine.
    r.FazMovArmazem = true;
    ASSERT_TRUE(r.GarantirArmProd());
    EXPECT_FALSE(r.FazMovArmazem);
    EXPECT_TRUE(cartoes().empty());

    // Without a connection the early answer still needs none.
    Armazens semLigacao;
    // This object never gets setAdoST, so the answer has to come before any query. A batch
    // operation of -1 does not ask for a card here, while the 1 used in the next test does.
    semLigacao.OpLotes = -1;
    EXPECT_TRUE(semLigacao.GarantirArmProd());
}

TEST_P(CartoesArmazem, AMissingCardIsMadeWithItsKeyAndZeroesEvenForWarehouseZeroWithABatch) {
    Armazens r;
    carrega(r, 0);
    // The batch operation is what makes warehouse 0 count: with the same warehouse and no batch,
    // the test above expects no card at all.
    r.OpLotes = 1;
    ASSERT_TRUE(r.GarantirArmProd());
    EXPECT_TRUE(r.FazMovArmazem);
    const auto c = cartao(0);
    ASSERT_TRUE(c.has_value());
    const doctypes::LeitorRegisto l(*c);
    EXPECT_EQ(l.Texto("ControloUser"), "SYS");
    EXPECT_EQ(l.DataTexto("Registo"), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(l.DataTexto("ControloData"), QDate::currentDate().toString(Qt::ISODate));
    for (const char* col : {"QtStockProduto", "QtExtProduto", "AcQtOutProduto", "ValAcInProduto", "PUOutProduto"})
        EXPECT_EQ(l.Valor(QString::fromLatin1(col)), Money()) << col;
    EXPECT_EQ(cartoes().size(), 1u);
}

// The card gets a user and dates that a newly made card would not have (SYS and today), so any
// rewrite of the row, even one that kept the quantities, would show when the whole row is
// compared.
TEST_P(CartoesArmazem, AnExistingCardIsLeftAsItWas) {
    ArmProdTeste a;
    a.IdArmazem = 3;
    a.IdProduto = produto;
    a.QtStockProduto = M("8");
    gravaArmProd(cn, a);
    cn.execute("UPDATE ArmProd SET ControloUser = 'RUI', Registo = '2023-05-01', ControloData = '2023-06-01'");
    const auto antes = valores(*cartao(3));

    Armazens r;
    carrega(r, 3);
    ASSERT_TRUE(r.GarantirArmProd());
    // Finding a card gives the same answer as making one: the posting is told to move warehouse
    // cards.
    EXPECT_TRUE(r.FazMovArmazem);
    ASSERT_EQ(cartoes().size(), 1u);
    EXPECT_EQ(valores(*cartao(3)), antes);
}

TEST_P(CartoesArmazem, TheDestinationCardIsMadeWithoutDecidingWhetherCardsMove) {
    Armazens r;
    carrega(r, 1, 2);
    // The flag starts false and must still be false after a card has been made. Only
    // GarantirArmProd decides it; the destination routine leaves the source's decision standing.
    r.FazMovArmazem = false;
    EXPECT_TRUE(r.GarantirArmProdDestino());
    EXPECT_FALSE(r.FazMovArmazem);
    ASSERT_TRUE(cartao(2).has_value());
    // The destination routine takes its key from Entidade, not from ArmazemID, so warehouse 1
    // still has no card.
    EXPECT_FALSE(cartao(1).has_value());

    // A second call finds it; no destination, no card.
    EXPECT_TRUE(r.GarantirArmProdDestino());
    Armazens semDestino;
    carrega(semDestino, 1, 0);
    EXPECT_TRUE(semDestino.GarantirArmProdDestino());
    EXPECT_EQ(cartoes().size(), 1u);
}

TEST_P(CartoesArmazem, DatabaseFailuresAreRecordedWithEachRoutinesNumber) {
    // With the table gone the first query on it fails, which is reported as a false return, a
    // number in Erro and CancelarTudo set, not as an exception reaching the test.
    cn.execute("DROP TABLE ArmProd");
    Armazens r;
    carrega(r, 1, 2);
    EXPECT_FALSE(r.GarantirArmProd());
    EXPECT_EQ(r.Erro, 1101);
    EXPECT_TRUE(r.CancelarTudo);
    EXPECT_TRUE(r.MsgErro().endsWith(QStringLiteral("1101")));

    // A fresh object, so that neither the number nor CancelarTudo can be left over from the first
    // routine.
    Armazens d;
    carrega(d, 1, 2);
    EXPECT_FALSE(d.GarantirArmProdDestino());
    EXPECT_EQ(d.Erro, 1102);
    EXPECT_TRUE(d.CancelarTudo);
}

namespace {

// A transfer of `q` units (value 2 per unit, unit price 2.5) of the fixture's product from
// warehouse 1 to warehouse 2, for a product whose stock is kept.
void transferencia(Armazens& r, platform::Connection& cn, int produto, double q) {
    r.setAdoST(&cn);
    r.setTipoEntidade(3);
    r.setOperacao(4);
    r.setRequisicao(0);
    r.Produto = produto;
    r.RefProduto = QStringLiteral("CAIXA-9");
    r.ArmazemID = 1;
    // For a transfer the entity of the line is the destination warehouse's number.
    r.Entidade = 2;
    r.qt = q;
    // The value is deliberately not quantity times price: 5 units give a value of 10, while 5
    // times 2.5 would be 12.5. The tests can thus tell which of the two fields a column was filled
    // from.
    r.ValorLiq = platform::Money::fromDouble(2 * q);
    r.Preco = platform::Money::parse(QStringLiteral("2.5"));
    r.DATA = QStringLiteral("2024-03-15");
    r.ActQt = true;
    r.ActValor = true;
    r.GereStock = true;
    r.TemArmazens = true;
}

// Adds a source card of 8 units in warehouse 1 and leaves warehouse 2 without one. The product's
// own card stays at 20, a figure apart from the 8, so a movement landing on the wrong card is
// visible.
class Transferencias : public CartoesArmazem {
protected:
    void SetUp() override {
        // Must come first: it sets the product id that the card below is keyed by.
        CartoesArmazem::SetUp();
        ArmProdTeste a;
        a.IdProduto = produto;
        a.IdArmazem = 1;
        a.QtStockProduto = M("8");
        gravaArmProd(cn, a);
    }
    // Reserves q of the product in warehouse w for a customer.
    void reserva(int w, const char* q) {
        ReservaTeste r;
        r.IdprodutoRes = produto;
        r.IdArmazemRes = w;
        r.IdEntidadeRes = 41;
        r.QuantidadeRes = M(q);
        gravaReserva(cn, r);
    }
    // Gives -999 when the card does not exist, so a missing card fails a comparison instead of
    // crashing the test and cannot be mistaken for a card holding zero.
    Money coluna(int armazem, const char* nome) {
        const auto c = cartao(armazem);
        return c ? doctypes::LeitorRegisto(*c).Valor(QString::fromLatin1(nome)) : M("-999");
    }
    QString data(int armazem, const char* nome) {
        const auto c = cartao(armazem);
        return c ? doctypes::LeitorRegisto(*c).DataTexto(QString::fromLatin1(nome)) : QStringLiteral("(sem cartão)");
    }
    Money stockProduto() {
        return doctypes::LeitorRegisto(*cn.selectOne(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1")
                                                         .arg(produto)))
            .Valor(QStringLiteral("QtStockProduto"));
    }
    // Counts the whole ledger, whatever the product or warehouse.
    int movimentos() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento")).toInt(); }
};
VELMORA_PG_TEST(Transferencias);

}  // namespace

TEST_P(Transferencias, StockHeldForReservationsCannotLeaveUnlessNegativeStockIsAllowed) {
    // Of the 8 units in warehouse 1, 4 are reserved, which leaves 4 free for a transfer of 5.
    reserva(1, "4");
    reserva(2, "50");  // another warehouse's reservations do not count
    Armazens r;
    transferencia(r, cn, produto, 5);
    EXPECT_FALSE(r.TransfereArmazem());
    EXPECT_EQ(r.MsgErro(), QString::fromUtf8("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [CAIXA-9] não é suficiente."));
    // A shortage is a refusal with a message, not a failure: CancelarTudo stays false, unlike
    // after a database error.
    EXPECT_FALSE(r.CancelarTudo);
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("8"));
    // The shortage is found before anything is written, so not even the destination's empty card
    // is left behind.
    EXPECT_FALSE(cartao(2).has_value());
    EXPECT_EQ(movimentos(), 0);

    Armazens n;
    transferencia(n, cn, produto, 5);
    // Allowing negative stock lifts the check on the reservations; the card itself does not go
    // below zero here, as 8 less 5 leaves 3.
    n.setExistenciaNegativa(true);
    ASSERT_TRUE(n.TransfereArmazem()) << n.MsgErro().toStdString();
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("3"));
    EXPECT_EQ(coluna(2, "QtStockProduto"), M("5"));
}

TEST_P(Transferencias, TheExternalStockStaysAndADeliveryOfAReservedOrderIgnoresTheReservations) {
    // External stock is held back just like a reservation: 8 less 4 leaves 4, short of the 5 asked
    // for. The update needs no WHERE because the source card is the only one.
    cn.execute("UPDATE ArmProd SET QtExtProduto = 4");
    Armazens r;
    transferencia(r, cn, produto, 5);
    EXPECT_FALSE(r.TransfereArmazem());

    cn.execute("UPDATE ArmProd SET QtExtProduto = 0");
    reserva(1, "4");
    Armazens e;
    transferencia(e, cn, produto, 5);
    // With this flag the 4 reserved units no longer count against the line, so all 8 are available
    // and 5 can leave without negative stock being allowed.
    e.ProcReserva = true;
    ASSERT_TRUE(e.TransfereArmazem()) << e.MsgErro().toStdString();
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("3"));
}

TEST_P(Transferencias, BothCardsMoveByTheQuantityTheProductCardStaysAndTheLedgerHasTheMovement) {
    // Raised to 1 so that the 0 expected after the transfer shows that the transfer cleared it,
    // although the product's quantity does not change.
    cn.execute("UPDATE Produto SET ExportProduto = 1");
    Armazens r;
    transferencia(r, cn, produto, 5);
    ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();

    // The destination had no card: it was made and filled.
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("3"));
    EXPECT_EQ(coluna(1, "AcQtOutProduto"), M("5"));
    // The accumulated value is the line's net value, 2 times 5, not quantity times unit price.
    EXPECT_EQ(coluna(1, "ValAcOutProduto"), M("10"));
    EXPECT_EQ(coluna(1, "PUOutProduto"), M("2.5"));
    EXPECT_EQ(data(1, "DtUltOutProduto"), "2024-03-15");
    EXPECT_EQ(coluna(1, "AcQtInProduto"), M("0"));
    EXPECT_EQ(coluna(2, "QtStockProduto"), M("5"));
    EXPECT_EQ(coluna(2, "AcQtInProduto"), M("5"));
    EXPECT_EQ(coluna(2, "ValAcInProduto"), M("10"));
    EXPECT_EQ(coluna(2, "PUInProduto"), M("2.5"));
    EXPECT_EQ(data(2, "DtUltInProduto"), "2024-03-15");
    EXPECT_EQ(coluna(2, "AcQtOutProduto"), M("0"));

    // What leaves one warehouse enters another, so the product's total is the same.
    EXPECT_EQ(stockProduto(), M("20"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT ExportProduto FROM Produto")).toInt(), 0);
    // The exit from the source and its mirrored entry into the destination.
    EXPECT_EQ(movimentos(), 2);
}

TEST_P(Transferencias, TheUndoGivesBackFromTheDestinationFirstAndRefusesWhatItNoLongerHolds) {
    Armazens r;
    transferencia(r, cn, produto, 5);
    ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();
    const int linhasLivro = movimentos();

    // The destination holds 5, but the source's reservations count against it.
    reserva(1, "1");
    Armazens u;
    transferencia(u, cn, produto, 5);
    // 5 in the destination less the 1 reserved in the source gives 4, short of the 5 to give back,
    // so neither card is touched.
    EXPECT_FALSE(u.AnulaTransfereArmazem());
    EXPECT_EQ(u.MsgErro(), QString::fromUtf8("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [CAIXA-9] não é suficiente."));
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("3"));
    EXPECT_EQ(coluna(2, "QtStockProduto"), M("5"));

    Armazens n;
    transferencia(n, cn, produto, 5);
    n.setExistenciaNegativa(true);
    // The undo subtracts what the transfer added: the source goes from 3 back to 8, and its
    // accumulated exits from 5 and 10 to zero.
    ASSERT_TRUE(n.AnulaTransfereArmazem()) << n.MsgErro().toStdString();
    for (const char* c : {"QtStockProduto", "AcQtOutProduto", "ValAcOutProduto"})
        EXPECT_EQ(coluna(1, c), c == std::string("QtStockProduto") ? M("8") : M("0")) << c;
    for (const char* c : {"QtStockProduto", "AcQtInProduto", "ValAcInProduto"}) EXPECT_EQ(coluna(2, c), M("0")) << c;
    // The last prices and dates stay; the ledger is the undo's caller's to clear.
    EXPECT_EQ(coluna(1, "PUOutProduto"), M("2.5"));
    EXPECT_EQ(data(2, "DtUltInProduto"), "2024-03-15");
    EXPECT_EQ(movimentos(), linhasLivro);
    EXPECT_EQ(stockProduto(), M("20"));
}

TEST_P(Transferencias, TheUndoPassesWhenTheDestinationHoldsTheStockAndFailsWithoutASourceCard) {
    Armazens r;
    transferencia(r, cn, produto, 5);
    ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();
    Armazens u;
    transferencia(u, cn, produto, 5);
    // With no reservations the destination holds exactly the 5 to give back; an equal quantity is
    // enough.
    ASSERT_TRUE(u.AnulaTransfereArmazem()) << u.MsgErro().toStdString();
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("8"));
    EXPECT_EQ(coluna(2, "QtStockProduto"), M("0"));

    // A second leg that finds no card: the first leg stays for the caller's rollback.
    ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();
    // The repeated transfer left 3 in the source and 5 in the destination. Without the source card
    // the undo can still take the 5 from the destination, but has no row to return them to and
    // does not make one.
    cn.execute("DELETE FROM ArmProd WHERE IdArmazem = 1");
    Armazens s;
    transferencia(s, cn, produto, 5);
    EXPECT_FALSE(s.AnulaTransfereArmazem());
    EXPECT_EQ(s.MsgErro(), QString::fromUtf8("[PRODUTO/ARMAZEM] - 2º Movimento de [CAIXA-9] não efectuado."));
    EXPECT_EQ(coluna(2, "QtStockProduto"), M("0"));
}

TEST_P(Transferencias, ADestinationLegThatChangesNothingFailsAndDatabaseFailuresAreRecorded) {
    // The destination card cannot be made (the warehouse 2 rows are refused).
    cn.execute("CREATE FUNCTION recusa_cartao() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN IF NEW.IdArmazem = 2 THEN RETURN NULL; END IF; RETURN NEW; END $$");
    // A BEFORE INSERT trigger that returns NULL makes PostgreSQL skip the row without an error.
    // The destination leg therefore fails by changing no row, which gives a message, not an error
    // number.
    cn.execute("CREATE TRIGGER recusa_cartao BEFORE INSERT ON ArmProd FOR EACH ROW EXECUTE FUNCTION recusa_cartao()");
    Armazens r;
    transferencia(r, cn, produto, 5);
    EXPECT_FALSE(r.TransfereArmazem());
    EXPECT_EQ(r.MsgErro(), QString::fromUtf8("[PRODUTO/ARMAZEM] - 2º Movimento de [CAIXA-9] não efectuado."));
    // The source leg was already written, 8 less 5, and the routine does not take it back: a
    // caller must roll back when it gets false. The ledger is still empty because it comes after
    // both legs.
    EXPECT_EQ(coluna(1, "QtStockProduto"), M("3"));
    EXPECT_EQ(movimentos(), 0);

    cn.execute("DROP TABLE Movimento");
    Armazens l;
    transferencia(l, cn, produto, 1);
    l.setExistenciaNegativa(true);
    // The trigger has to go before the call, so that both legs succeed and the transfer reaches
    // the missing ledger table.
    cn.execute("DROP TRIGGER recusa_cartao ON ArmProd");
    EXPECT_FALSE(l.TransfereArmazem());
    EXPECT_EQ(l.Erro, 1020);  // the ledger's own number

    // With the cards' table gone each routine records its own number, 1103 for the transfer and
    // 1104 for the undo.
    cn.execute("DROP TABLE ArmProd");
    Armazens t;
    transferencia(t, cn, produto, 1);
    EXPECT_FALSE(t.TransfereArmazem());
    EXPECT_EQ(t.Erro, 1103);
    Armazens a;
    transferencia(a, cn, produto, 1);
    EXPECT_FALSE(a.AnulaTransfereArmazem());
    EXPECT_EQ(a.Erro, 1104);
}

TEST_P(Transferencias, TheBatchMovesWithTheTransferOnlyWhenTheLineMovesQuantitiesOfItsOwn) {
    LoteTeste lt;
    lt.QtInLote = M("10");
    const int lote = gravaLote(cn, produto, lt);
    gravaArmazemLote(cn, lote, produto, 1, M("10"));
    // As with coluna, -999 means that the batch has no row in that warehouse. At the start it has
    // one only in warehouse 1.
    const auto lotePor = [&](int armazem, const char* coluna) {
        const auto r = cn.selectOne(QStringLiteral("SELECT * FROM ArmazemLote WHERE IdLote = %1 AND IdArmazem = %2")
                                        .arg(lote)
                                        .arg(armazem));
        return r ? doctypes::LeitorRegisto(*r).Valor(QString::fromLatin1(coluna)) : M("-999");
    };

    // A line that processes stock already moved, or a type that moves no quantity: no batch.
    for (int caso = 0; caso < 2; ++caso) {
        Armazens r;
        transferencia(r, cn, produto, 1);
        r.LoteID = lote;
        if (caso == 0) r.ProcStock = true;
        else r.ActQt = false;
        ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();
        EXPECT_EQ(lotePor(1, "QtOutLote"), M("0")) << caso;
        // The destination must not even get an empty batch row; a zero here would mean that one
        // was made.
        EXPECT_EQ(lotePor(2, "QtInLote"), M("-999")) << caso;
    }

    Armazens r;
    transferencia(r, cn, produto, 2);
    r.LoteID = lote;
    ASSERT_TRUE(r.TransfereArmazem()) << r.MsgErro().toStdString();
    EXPECT_EQ(lotePor(1, "QtOutLote"), M("2"));
    // The batch's row in warehouse 2 is made on demand by this transfer, as the warehouse card is.
    EXPECT_EQ(lotePor(2, "QtInLote"), M("2"));

    Armazens u;
    transferencia(u, cn, produto, 2);
    u.LoteID = lote;
    ASSERT_TRUE(u.AnulaTransfereArmazem()) << u.MsgErro().toStdString();
    EXPECT_EQ(lotePor(1, "QtOutLote"), M("0"));
    // Zero, not -999: the undo empties the destination's batch row but does not delete it.
    EXPECT_EQ(lotePor(2, "QtInLote"), M("0"));
}
