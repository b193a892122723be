// The stock record's reservations, minimum-stock alert, price controls and supplier purchase
// condition on PostgreSQL.
#include "shell/Schema.h"
#include "common/ControlosStock.h"
#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/MovimentosStock.h"
#include "common/Repor.h"
#include "common/ReservasTeste.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/cls2004UserFact.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include <QDate>

#include <map>

using namespace testsupport;
using platform::Money;

namespace {

// The record with its private routines opened to the tests.
class RegistoReservas : public clsMoveStock {
public:
    using clsMoveStock::AdicionaReserva;
    using clsMoveStock::AnulaReserva;
    using clsMoveStock::AvisoStockMinimo;
    using clsMoveStock::TotalReservado;
    using clsMoveStock::TotalReservadoEntidade;
    using clsMoveStock::ValidaCondicaoCompra;
    using clsMoveStock::ValidaPvpMargem;
};

// One row of Reservas as the tests compare it, with every field taking part in the equality. The
// date stays text because rows not kept by date hold 9999-99-99, which no date type could
// represent.
struct LinhaReserva {
    short tipo;
    int entidade;
    QString data;
    Money quantidade;
    bool operator==(const LinhaReserva&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failed comparison would show raw bytes. Four decimals match the scale of
// the quantity column.
void PrintTo(const LinhaReserva& l, std::ostream* os) {
    *os << "{" << l.tipo << ", " << l.entidade << ", " << l.data.toStdString() << ", "
        << l.quantidade.toText(4).toStdString() << "}";
}

// A record on the fixture's connection for product "R1" in warehouse 1, entity 7, as a line's
// posting fills it; the company setting and the session user are put back afterwards.
class ReservasStock : public PgTest {
protected:
    // The base set-up comes first because the product is written through its connection, and the
    // record needs the id that insert returns. DATA is the movement date that the by-date totals
    // compare delivery dates with.
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("R1");
        produto = gravaProduto(cn, p);
        r.setAdoST(&cn);
        r.Produto = produto;
        r.RefProduto = p.RefProduto;
        r.ArmazemID = 1;
        r.Entidade = 7;
        r.DATA = QStringLiteral("2010-10-22");
    }

    // Reads the product's rows whatever their warehouse or entity, so a row written under the
    // wrong key shows up as a difference. The fixed ordering lets callers compare whole vectors;
    // ISO dates sort correctly as text, with 9999-99-99 last.
    std::vector<LinhaReserva> reservas() {
        std::vector<LinhaReserva> l;
        for (const auto& x : cn.select(QStringLiteral("SELECT TipoRes, IdEntidadeRes, DataEntregaRes, QuantidadeRes, "
                                                      "ControloUser FROM Reservas WHERE IdprodutoRes = %1 "
                                                      "ORDER BY TipoRes, IdEntidadeRes, DataEntregaRes")
                                           .arg(produto))) {
            // Checked on every read, so any test that lists the rows also proves they carry the
            // session user set by codigo_. Rows read here must therefore have been written under
            // that user.
            EXPECT_EQ(x.text("ControloUser"), "TST");
            l.push_back({static_cast<short>(x.text("TipoRes").toInt()), x.text("IdEntidadeRes").toInt(),
                         x.text("DataEntregaRes"), Money::parse(x.text("QuantidadeRes"))});
        }
        return l;
    }

    // Separates a refusal from a failure. A routine may return false and leave a message while
    // Erro stays 0 and CancelarTudo stays false; those two are set when the database itself fails.
    void semFalha() {
        EXPECT_EQ(r.Erro, 0);
        EXPECT_FALSE(r.CancelarTudo);
    }

    int produto = 0;
    RegistoReservas r;

private:
    // Tests start with reservations not kept by date and may assign Config().ReservaData directly,
    // since this member restores the earlier value when the fixture is destroyed.
    Repor<bool> reservaData_{Config().ReservaData, false};
    Repor<QString> codigo_{UserFact().CODIGO, QStringLiteral("TST")};
};
VELMORA_PG_TEST(ReservasStock);

// The date stored when reservations are not kept by date. As it is the same for every such row,
// orders that differ only in delivery date share one key and so one row. It is exactly ten
// characters, the width of the column.
const QString SemData = QStringLiteral("9999-99-99");

}  // namespace

TEST_P(ReservasStock, TheTablesAreCreatedWithTheDeliveryDateAsText) {
    std::map<QString, platform::ColumnInfo> col;
    for (const char* t : {"Reservas", "EncomendaProduto", "FornecedorCompra"})
        for (const platform::ColumnInfo& i : cn.columns(QString::fromLatin1(t)))
            col[QString::fromLatin1(t) + "." + i.name.toLower()] = i;
    // Every column the registry holds for them (this library's and those other libraries add), no more.
    std::size_t registadas = 0;
    // The expected count comes from the registry and not from a literal, so a column registered by
    // another library does not break the test.
    for (const char* t : {"Reservas", "EncomendaProduto", "FornecedorCompra"})
        registadas += schema::findTable(QString::fromLatin1(t))->columns.size();
    // The floor of 20 columns keeps the equality below from holding merely because the registry
    // lost some of its entries.
    EXPECT_GE(registadas, 9u + 7u + 4u);
    // This has to run before the lookups below: operator[] on the map inserts a blank entry for a
    // missing name, which would change the size.
    EXPECT_EQ(col.size(), registadas);
    EXPECT_EQ(col["Reservas.dataentregares"].type, "varchar");
    EXPECT_EQ(col["Reservas.dataentregares"].size, 10);
    for (const char* valor : {"Reservas.quantidaderes", "FornecedorCompra.qtforncmp"}) {
        EXPECT_EQ(col[valor].type, "numeric") << valor;
        EXPECT_EQ(col[valor].scale, 4) << valor;
    }
    EXPECT_EQ(col["EncomendaProduto.registo"].type, "date");
    // One row per reservation: a second one for the same kind, product, entity, warehouse and
    // date is refused.
    gravaReserva(cn, {1, produto, 7, 1, SemData, M("1")});
    // Same kind, product, entity, warehouse and date as the row above, so the insert must throw.
    // The next line changes the date alone and must succeed, which shows that the date is part of
    // the key.
    EXPECT_THROW(gravaReserva(cn, {1, produto, 7, 1, SemData, M("1")}), platform::Failure);
    EXPECT_NO_THROW(gravaReserva(cn, {1, produto, 7, 1, QStringLiteral("2010-10-20"), M("1")}));
}

// With ReservaData off both delivery dates are replaced by SemData, so the second call finds the
// first row and adds to it: 2 + 3 = 5. The entity total takes the kind as its argument, hence 5
// for kind 1 and 0 for kind 0.
TEST_P(ReservasStock, NotKeptByDateOrdersOfOneProductCustomerAndWarehouseGatherInOneRow) {
    EXPECT_TRUE(r.AdicionaReserva(2, QStringLiteral("2010-10-20"), RegistoReservas::ReservaCliente));
    EXPECT_TRUE(r.AdicionaReserva(3, QStringLiteral("2010-11-05"), RegistoReservas::ReservaCliente));
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{1, 7, SemData, M("5")}}));
    EXPECT_DOUBLE_EQ(r.TotalReservado(), 5);
    EXPECT_DOUBLE_EQ(r.TotalReservadoEntidade(1), 5);
    EXPECT_DOUBLE_EQ(r.TotalReservadoEntidade(0), 0);
    semFalha();
}

TEST_P(ReservasStock, KeptByDateEachDeliveryDateHasItsRowAndTheTotalsCountTheRowsDueByTheMovement) {
    Config().ReservaData = true;
    EXPECT_TRUE(r.AdicionaReserva(3, QStringLiteral("2010-10-20"), 1));
    EXPECT_TRUE(r.AdicionaReserva(5, QStringLiteral("2010-10-25"), 1));
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{1, 7, "2010-10-20", M("3")}, {1, 7, "2010-10-25", M("5")}}));
    // Rows the totals of this product and warehouse leave out, and one of another customer.
    const int outro = gravaProduto(cn, {QStringLiteral("R2")});
    // The 100 belongs to another product and the 200 to another warehouse; amounts this large
    // would be obvious in a total that forgot either filter. The 0.5 of entity 9 does belong in
    // the product's total but not in entity 7's.
    gravaReserva(cn, {1, outro, 7, 1, QStringLiteral("2010-10-01"), M("100")});
    gravaReserva(cn, {1, produto, 7, 2, QStringLiteral("2010-10-01"), M("200")});
    gravaReserva(cn, {1, produto, 9, 1, QStringLiteral("2010-10-21"), M("0.5")});

    // By date, a row counts when its delivery date is on or before DATA. On 2010-10-20 that gives
    // 3; on 2010-10-22 the 0.5 due the day before joins in, giving 3.5 overall and still 3 for
    // entity 7; on 2010-10-25 the 5 is added, 8.5 and 8. The last case turns the setting off, and
    // the same rows then count in full although none is due by 2010-10-19.
    struct Caso {
        bool porData;
        const char* data;
        double total, doCliente;
    } casos[] = {{true, "2010-10-19", 0, 0},   {true, "2010-10-20", 3, 3},   {true, "2010-10-22", 3.5, 3},
                 {true, "2010-10-25", 8.5, 8}, {true, "2011-01-01", 8.5, 8}, {false, "2010-10-19", 8.5, 8}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data);
        // The setting is read when the total is asked for, not when the row was written, so rows
        // stored with real dates can be totalled both ways.
        Config().ReservaData = c.porData;
        r.DATA = QString::fromLatin1(c.data);
        EXPECT_DOUBLE_EQ(r.TotalReservado(), c.total);
        EXPECT_DOUBLE_EQ(r.TotalReservadoEntidade(1), c.doCliente);
        EXPECT_DOUBLE_EQ(r.TotalReservadoEntidade(0), 0);
    }
    semFalha();
}

// The internal kind stores entity 0 even though the record holds entity 7. The sign is dropped on
// both routes: adding -4 stores 4, and taking out -1.5 leaves 4 - 1.5 = 2.5. The customer's row of
// 1 must stay untouched by that.
TEST_P(ReservasStock, AnInternalOrderReservesForNoEntityAndANegativeQuantityActsByItsSize) {
    EXPECT_TRUE(r.AdicionaReserva(-4, QString(), RegistoReservas::ReservaInterna));
    EXPECT_TRUE(r.AdicionaReserva(-1, QString(), RegistoReservas::ReservaCliente));
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{0, 0, SemData, M("4")}, {1, 7, SemData, M("1")}}));
    EXPECT_TRUE(r.AnulaReserva(-1.5, QString(), RegistoReservas::ReservaInterna));
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{0, 0, SemData, M("2.5")}, {1, 7, SemData, M("1")}}));
    semFalha();
}

// Three outcomes of taking out: 3 - 3 reaches zero and the row is deleted; 3 - 5 is kept as -2,
// not cut off at zero; and with no row for the key the call returns false with a message.
TEST_P(ReservasStock, TakingOutExactlyDeletesTooMuchLeavesANegativeRowAndAMissingOneFails) {
    EXPECT_TRUE(r.AdicionaReserva(3, QString(), 1));
    EXPECT_TRUE(r.AnulaReserva(3, QString(), 1));
    EXPECT_TRUE(reservas().empty());

    EXPECT_TRUE(r.AdicionaReserva(3, QString(), 1));
    EXPECT_TRUE(r.AnulaReserva(5, QString(), 1));
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{1, 7, SemData, M("-2")}}));

    // Another customer's reservation is not this one's.
    r.Entidade = 8;
    // Entity 8 has no row, so nothing is changed and entity 7's -2 is still there. This is a
    // refusal, which is why semFalha must still hold afterwards.
    EXPECT_FALSE(r.AnulaReserva(1, QString(), 1));
    EXPECT_EQ(r.MsgErro(), "FALHA AO ANULAR RESERVA NO PRODUTO R1");
    EXPECT_EQ(reservas(), (std::vector<LinhaReserva>{{1, 7, SemData, M("-2")}}));
    semFalha();
}

// In binary floating point 0.1 + 0.2 is slightly more than 0.3. The row is deleted only if the
// quantities are brought to decimal before the comparison with zero; otherwise a tiny remainder
// would keep it alive.
TEST_P(ReservasStock, FractionalQuantitiesComeToExactlyZero) {
    EXPECT_TRUE(r.AdicionaReserva(0.1, QString(), 1));
    EXPECT_TRUE(r.AdicionaReserva(0.2, QString(), 1));
    EXPECT_TRUE(r.AnulaReserva(0.1 + 0.2, QString(), 1));
    EXPECT_TRUE(reservas().empty());
    semFalha();
}

// The unique index has to go first, or the second insert would throw. With two rows matching one
// key, both routines return false with their own message instead of reporting success, and neither
// counts it as a database failure.
TEST_P(ReservasStock, TwoRowsForOneReservationInAnOlderDatabaseAreRefused) {
    cn.execute("DROP INDEX IX_Reservas_Chave");
    gravaReserva(cn, {1, produto, 7, 1, SemData, M("1")});
    gravaReserva(cn, {1, produto, 7, 1, SemData, M("2")});
    EXPECT_FALSE(r.AdicionaReserva(1, QString(), 1));
    EXPECT_EQ(r.MsgErro(), "FALHA AO ACTUALIZAR RESERVA NO PRODUTO R1");
    EXPECT_FALSE(r.AnulaReserva(1, QString(), 1));
    EXPECT_EQ(r.MsgErro(), "FALHA AO ANULAR RESERVA NO PRODUTO R1");
    semFalha();
}

// Renaming the table makes every statement on Reservas fail. The routines must not let the
// exception out: each returns its neutral value, 0 for the totals and false for the changes, and
// leaves its own number in Erro.
TEST_P(ReservasStock, DatabaseFailuresAreRecordedWithEachRoutinesNumber) {
    cn.execute("ALTER TABLE Reservas RENAME TO ReservasFora");
    struct Caso {
        const char* nome;
        // Runs one routine and answers whether it gave its failure value, so totals and changes
        // can share the same loop.
        std::function<bool(RegistoReservas&)> corre;
        short numero;
    } casos[] = {
        {"TotalReservado", [](RegistoReservas& x) { return x.TotalReservado() == 0; }, stock::erros::TotalReservado},
        {"TotalReservadoEntidade", [](RegistoReservas& x) { return x.TotalReservadoEntidade(1) == 0; },
         stock::erros::TotalReservadoEntidade},
        {"AdicionaReserva", [](RegistoReservas& x) { return !x.AdicionaReserva(1, QString(), 1); },
         stock::erros::AdicionaReserva},
        {"AnulaReserva", [](RegistoReservas& x) { return !x.AnulaReserva(1, QString(), 1); },
         stock::erros::AnulaReserva},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new record for each case keeps the error number and message of one routine from
        // passing for those of the next.
        RegistoReservas x;
        x.setAdoST(&cn);
        x.Produto = produto;
        EXPECT_TRUE(c.corre(x));
        EXPECT_EQ(x.Erro, c.numero);
        EXPECT_TRUE(x.CancelarTudo);
        // Only the end of the message is compared, the part that carries the routine's number; the
        // text before it is left open.
        EXPECT_TRUE(x.MsgErro().endsWith(QStringLiteral("Processo de Actualização Stock Nº %1").arg(c.numero)))
            << x.MsgErro().toStdString();
    }
}

// The text has 16 characters and the column holds 10, and PostgreSQL raises an error instead of
// cutting it short. ReservaData must be on, since otherwise SemData would be stored in place of
// this text.
TEST_P(ReservasStock, ADeliveryDateTooLongForItsColumnFailsThroughTheRecorder) {
    Config().ReservaData = true;
    EXPECT_FALSE(r.AdicionaReserva(1, QStringLiteral("2010-10-20 10:00"), 1));
    EXPECT_EQ(r.Erro, stock::erros::AdicionaReserva);
    EXPECT_TRUE(r.CancelarTudo);
}

// ---- Minimum-stock alert ---------------------------------------------------------------------

namespace {

// One row of EncomendaProduto. Warehouse 0 stands for an alert raised by the product card, and
// another number for one raised by that warehouse's card.
struct Alerta {
    int armazem, linha, documento;
    bool operator==(const Alerta&) const = default;
};

void PrintTo(const Alerta& a, std::ostream* os) {
    *os << "{" << a.armazem << ", " << a.linha << ", " << a.documento << "}";
}

class AlertaStock : public ReservasStock {
protected:
    void SetUp() override {
        ReservasStock::SetUp();
        r.ActQt = true;
        r.qt = 3;
        r.LinActual = 41;
        r.DocActual = 40;
        r.ArmazemID = 3;
        gravaArmProd(cn, 3, produto);
    }
    std::vector<Alerta> alertas() {
        std::vector<Alerta> l;
        for (const auto& x : cn.select(QStringLiteral("SELECT IdArmazem, IdLinha, IdDocumento, ControloUser, Registo, "
                                                      "ControloData FROM EncomendaProduto WHERE IdProduto = %1 "
                                                      "ORDER BY IdArmazem")
                                           .arg(produto))) {
            EXPECT_EQ(x.text("ControloUser"), "TST");
            // Both dates must be the current day, so an alert is dated when it is written and not
            // by the movement's own DATA.
            EXPECT_EQ(x.text("Registo"), QDate::currentDate().toString(Qt::ISODate));
            EXPECT_EQ(x.text("ControloData"), QDate::currentDate().toString(Qt::ISODate));
            l.push_back({x.text("IdArmazem").toInt(), x.text("IdLinha").toInt(), x.text("IdDocumento").toInt()});
        }
        return l;
    }
    // Stock 10, reserved 2, reorder point 5, minimum stock 0: an exit of 3 comes to the point.
    static AlertaStockTeste justo() { return {1, M("10"), M("2"), M("5"), M("0")}; }
    // Stock 100 with nothing reserved: an exit of 3 leaves 97, far above the 5 of both limits, so
    // this card never qualifies in these tests.
    static AlertaStockTeste folgado() { return {1, M("100"), M("0"), M("5"), M("5")}; }
};
VELMORA_PG_TEST(AlertaStock);

}  // namespace

TEST_P(AlertaStock, AnExitThatBringsTheStockLeftToTheReorderPointOrTheMinimumWritesAProductAlert) {
    // What counts is stock less reserved less the exit's size. With 10, 2 and 3 that is 5, which
    // equals the limit and writes an alert; an exit of 2 leaves 6 and does not. The same sum is
    // tried against the reorder point and then against the minimum stock. Of the flag values
    // tried, only 1 turns alerts on.
    struct Caso {
        const char* nome;
        AlertaStockTeste cartao;
        double qt;
        bool procReserva, actQt;
        size_t linhas;
    } casos[] = {
        {"to the reorder point", justo(), 3, false, true, 1},
        {"above it", justo(), 2, false, true, 0},
        {"a negative quantity by its size", justo(), -3, false, true, 1},
        {"to the minimum stock", {1, M("10"), M("2"), M("0"), M("5")}, 3, false, true, 1},
        {"above the minimum stock", {1, M("10"), M("2"), M("0"), M("5")}, 2, false, true, 0},
        {"delivering a reserved line", justo(), 3, true, true, 0},
        {"a type that moves no quantity", justo(), 3, false, false, 0},
        {"alerts off", {0, M("10"), M("2"), M("5"), M("0")}, 3, false, true, 0},
        {"alerts flag 2", {2, M("10"), M("2"), M("5"), M("0")}, 3, false, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The alerts of the previous case would otherwise be counted in this one.
        cn.execute("DELETE FROM EncomendaProduto");
        gravaAlertaProduto(cn, produto, c.cartao);
        r.qt = c.qt;
        r.ProcReserva = c.procReserva;
        r.ActQt = c.actQt;
        r.AvisoStockMinimo();
        // Builds a vector of zero or one expected rows. The warehouse is 0 although the movement
        // is in warehouse 3, because the product card raised the alert.
        EXPECT_EQ(alertas(), std::vector<Alerta>(c.linhas, Alerta{0, 41, 40}));
    }
    semFalha();
}

// Product and warehouse cards are judged separately, so one movement can write no alert, one or
// two. With TemArmazens false the warehouse card is ignored even when it stands at its limit.
TEST_P(AlertaStock, WithWarehousesTheWarehouseCardIsTestedOnItsOwn) {
    struct Caso {
        const char* nome;
        bool temArmazens;
        AlertaStockTeste produto, armazem;
        std::vector<Alerta> esperado;
    } casos[] = {
        {"the warehouse only", true, folgado(), justo(), {{3, 41, 40}}},
        {"the product only", true, justo(), folgado(), {{0, 41, 40}}},
        {"both", true, justo(), justo(), {{0, 41, 40}, {3, 41, 40}}},
        {"no warehouses kept", false, folgado(), justo(), {}},
        {"alerts off on both", true, {0, M("10"), M("2"), M("5"), M("0")}, {0, M("10"), M("2"), M("5"), M("0")}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cn.execute("DELETE FROM EncomendaProduto");
        gravaAlertaProduto(cn, produto, c.produto);
        gravaAlertaArmProd(cn, 3, produto, c.armazem);
        r.TemArmazens = c.temArmazens;
        r.AvisoStockMinimo();
        EXPECT_EQ(alertas(), c.esperado);
    }
    // Another warehouse's card is not this movement's.
    cn.execute("DELETE FROM EncomendaProduto");
    // Only warehouse 4 is at its limit here, while the movement is in warehouse 3. TemArmazens is
    // still true from the last case above, and this part depends on it: with it false the result
    // would be empty whatever the filter did.
    gravaArmProd(cn, 4, produto);
    gravaAlertaArmProd(cn, 4, produto, justo());
    gravaAlertaArmProd(cn, 3, produto, folgado());
    gravaAlertaProduto(cn, produto, folgado());
    r.AvisoStockMinimo();
    EXPECT_TRUE(alertas().empty());
    semFalha();
}

// The card is not changed between the calls, so both movements qualify. An alert already present
// for the product does not hold back the second one.
TEST_P(AlertaStock, EveryQualifyingMovementWritesItsOwnAlert) {
    gravaAlertaProduto(cn, produto, justo());
    r.AvisoStockMinimo();
    r.LinActual = 42;
    r.AvisoStockMinimo();
    EXPECT_EQ(alertas(), (std::vector<Alerta>{{0, 41, 40}, {0, 42, 40}}));
}

// AvisoStockMinimo returns nothing, so Erro and CancelarTudo are the caller's signs of failure.
// The card is set at its limit so that the missing alert table is actually needed.
TEST_P(AlertaStock, AFailureIsRecordedAndTheMovementGoesOn) {
    gravaAlertaProduto(cn, produto, justo());
    cn.execute("ALTER TABLE EncomendaProduto RENAME TO EncomendaProdutoFora");
    r.AvisoStockMinimo();
    EXPECT_EQ(r.Erro, stock::erros::AvisoStockMinimo);
    EXPECT_TRUE(r.CancelarTudo);
}

// ---- Price controls --------------------------------------------------------------------------

namespace {

class PrecoControlo : public ReservasStock {
protected:
    // The ledger's purchases: the latest date on which a purchase was valued is 2010-02-01, and
    // of that date's purchases the last one posted (10.00, not yet valued itself) is the
    // reference; a later purchase still waiting for its value and a later sale do not count.
    void compras() {
        compra(produto, "2010-01-10", "20");
        // Shares its date with the purchase at 10 that follows, so order of posting decides
        // between them. Taking 9 as the reference would give 11.25 at a margin of 25, and the
        // 12.49 case would pass by mistake.
        compra(produto, "2010-02-01", "9");
        compra(produto, "2010-02-01", "10", 0);
        compra(produto, "2010-03-01", "100", 0);
        compra(produto, "2010-04-01", "50", 5, 4);
        // Another product's purchase, later and dearer than the rest; a lookup that forgot the
        // product would take 1000 as the reference and refuse 12.50.
        compra(gravaProduto(cn, {QStringLiteral("R2")}), "2010-05-01", "1000");
    }
    // A ledger row of kind tipo (1 a purchase) valued by document valorizado (0: not yet).
    void compra(int idProduto, const char* data, const char* preco, int valorizado = 1, short tipo = 1) {
        MovimentoTeste m;
        m.IdProduto = idProduto;
        m.TipoEntMov = 2;
        m.TipoOpMov = tipo;
        m.DataMov = QString::fromLatin1(data);
        m.QtInMov = M("1");
        m.PvPMov = M(preco);
        m.IdDocValMov = valorizado;
        gravaMovimento(cn, m);
    }
};
VELMORA_PG_TEST(PrecoControlo);

// The trailing space is part of the message and the tests compare it exactly.
const QString Violacao = QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto [R1] ");

}  // namespace

TEST_P(PrecoControlo, ThePriceMustKeepTheMarginOverTheLastValuedPurchaseAndTheMinimumPrice) {
    compras();
    // The reference purchase is 10.00, so a margin of 25 asks for 10 x 1.25 = 12.50; that price
    // passes and 12.49 does not. The minimum price is inclusive too: 5 passes and 4.99 fails. With
    // both controls on the stricter one decides, so 12.50 is refused against a minimum of 15. A
    // control is active at 1; the value 2 leaves it off.
    struct Caso {
        short margem, pvp;
        PrecosControloTeste produto;
        double preco;
        bool passa;
    } casos[] = {
        {1, 0, {M("0"), M("25"), M("0")}, 12.50, true},
        {1, 0, {M("0"), M("25"), M("0")}, 12.49, false},
        {1, 0, {M("0"), M("25"), M("-1")}, 100, false},
        {0, 1, {M("5"), M("0"), M("0")}, 5, true},
        {0, 1, {M("5"), M("0"), M("0")}, 4.99, false},
        {1, 1, {M("15"), M("25"), M("0")}, 12.50, false},
        {1, 1, {M("15"), M("25"), M("0")}, 15, true},
        {1, 1, {M("5"), M("25"), M("0")}, 12.49, false},
        {1, 1, {M("5"), M("25"), M("0")}, 12.50, true},
        // Neither control active: nothing is checked.
        {0, 0, {M("15"), M("25"), M("-1")}, 1, true},
        {2, 0, {M("15"), M("25"), M("-1")}, 1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.margem << "/" << c.pvp << " " << c.preco);
        gravaPrecosControlo(cn, produto, c.produto);
        RegistoReservas x;
        x.setAdoST(&cn);
        x.Produto = produto;
        x.RefProduto = QStringLiteral("R1");
        x.ControloMargem = c.margem;
        x.ControloPVP = c.pvp;
        x.Preco = platform::Money::fromDouble(c.preco);
        EXPECT_EQ(x.ValidaPvpMargem(), c.passa);
        EXPECT_EQ(x.MsgErro(), c.passa ? QString() : Violacao);
        EXPECT_EQ(x.Erro, 0);
    }
}

// The only purchase has no value yet, so the reference acts as zero and the margin asks for 0 x
// 1.25 = 0. Zero itself passes and the first cent below it is refused.
TEST_P(PrecoControlo, WithoutAValuedPurchaseAnyPriceOfZeroOrMorePasses) {
    compra(produto, "2010-03-01", "100", 0);
    gravaPrecosControlo(cn, produto, {M("0"), M("25"), M("0")});
    r.ControloMargem = 1;
    for (double p : {0.0, 0.01, 3.0}) {
        r.Preco = platform::Money::fromDouble(p);
        EXPECT_TRUE(r.ValidaPvpMargem()) << p;
    }
    r.Preco = M("-0.01");
    EXPECT_FALSE(r.ValidaPvpMargem());
    EXPECT_EQ(r.MsgErro(), Violacao);
}

TEST_P(PrecoControlo, AMissingProductFailsAndADatabaseFailureIsRecorded) {
    // No product has this id. The answer is the same refusal as for a price too low, naming the R1
    // still held in RefProduto, and no error number is set.
    r.Produto = produto + 1000;
    r.ControloPVP = 1;
    EXPECT_FALSE(r.ValidaPvpMargem());
    EXPECT_EQ(r.MsgErro(), Violacao);
    semFalha();

    r.Produto = produto;
    // The margin control needs the last purchase, so it is what makes the routine read the ledger
    // that the next line renames.
    r.ControloMargem = 1;
    cn.execute("ALTER TABLE Movimento RENAME TO MovimentoFora");
    EXPECT_FALSE(r.ValidaPvpMargem());
    EXPECT_EQ(r.Erro, stock::erros::ValidaPvpMargem);
    EXPECT_TRUE(r.CancelarTudo);
}

// ---- Supplier purchase condition -------------------------------------------------------------

TEST_P(ReservasStock, ThePurchaseMustMeetTheSuppliersEnforcedMinimum) {
    // A second product with a higher minimum from the same supplier: were it picked up for R1, the
    // quantities 12 and 10 would be refused.
    const int outro = gravaProduto(cn, {QStringLiteral("R2")});
    gravaCondicaoCompra(cn, 7, produto, true, M("10"));
    gravaCondicaoCompra(cn, 8, produto, false, M("10"));
    gravaCondicaoCompra(cn, 7, outro, true, M("100"));
    // Supplier 7 has an enforced minimum of 10, so 10 passes and 9.9999, one unit of the fourth
    // decimal short, does not. Supplier 8 has the same minimum without enforcement, and supplier 9
    // has no condition at all; both let a smaller quantity through.
    struct Caso {
        int fornecedor;
        double qt;
        bool passa;
    } casos[] = {{7, 12, true}, {7, 10, true}, {7, 9.9999, false}, {7, 8, false}, {8, 8, true}, {9, 1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.fornecedor << " " << c.qt);
        RegistoReservas x;
        x.setAdoST(&cn);
        x.Produto = produto;
        x.RefProduto = QStringLiteral("R1");
        x.Entidade = c.fornecedor;
        x.qt = c.qt;
        EXPECT_EQ(x.ValidaCondicaoCompra(), c.passa);
        EXPECT_EQ(x.MsgErro(), c.passa ? QString() : QStringLiteral("Falha na Condição de Compra do Produto [R1]"));
    }
}

// Unlike the reservation, alert and price routines, this one lets the exception out and leaves
// Erro and CancelarTudo alone, so whoever calls it has to handle platform::Failure.
TEST_P(ReservasStock, APurchaseConditionFailureReachesTheCallingPosting) {
    cn.execute("ALTER TABLE FornecedorCompra RENAME TO FornecedorCompraFora");
    EXPECT_THROW(r.ValidaCondicaoCompra(), platform::Failure);
    semFalha();
}
