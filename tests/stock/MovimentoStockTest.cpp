// The stock ledger on PostgreSQL: the row each movement kind writes, the mirror row of a
// transfer, the valuation of a delivery's row by the invoice that processes it, and the
// failures of each step.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/MovimentosStock.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "doctypes/LeitorRegisto.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

// The record with the ledger's procedures opened to the tests, and a stand-in for the linear
// units that counts its calls, the ledger rows present at each call, and answers as told.
class Livro : public clsMoveStock {
public:
    using clsMoveStock::ActualizarValorMovimento;
    using clsMoveStock::CustoVenda;
    using clsMoveStock::InserirMovimento;
    using clsMoveStock::RegistarMovimentoStock;
    using clsMoveStock::ValorizarMovimentoOrigem;

    // Counting through the record's own connection, at the moment of the call, shows which ledger
    // rows the insert had already written before it reached the linear units.
    bool InsereMovUnidadeLinear() override {
        ++chamadasLinear;
        linhasNaChamada = AdoST()->scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento")).toInt();
        return respostaLinear;
    }
    int chamadasLinear = 0;
    // Starts at -1 so that a step that was never called cannot be mistaken for one that found an
    // empty ledger.
    int linhasNaChamada = -1;
    bool respostaLinear = true;
};

// The movement kinds by the document's entity type and stock operation.
struct Origem {
    short entidade, operacao;
};
// The pair selects the kind stored in TipoOpMov: {2, 0} gives 1, {1, 10} gives 4, and both
// transfers give 9 although their entity types differ. With ActExi set, an internal entry or exit
// or a purchase becomes kind 0 instead.
constexpr Origem Compra{2, 0}, EntradaInterna{0, 0}, DevolucaoFornecedor{2, 10}, Venda{1, 10}, SaidaInterna{0, 10},
    DevolucaoCliente{1, 0}, Transferencia{0, 4}, TransferenciaArmazens{3, 4}, SaidaExterna{0, 13};

// Each test starts with one product and builds its documents and records through the helpers. The
// tests load a fresh Livro for each posting, so state left in one record cannot decide the result
// of the next.
class Razao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        ProdutoTeste p;
        p.RefProduto = QStringLiteral("GUIA-1");
        p.PMCProduto = M("1.2345");
        produto = gravaProduto(cn, p);
    }

    // A document of the customer 41 with one line of the product, 5 units at 10 in warehouse
    // 2; `origem` is the line it processes, if any.
    int documento(int tipo, int numero, int linhaOrigem = 0, int docOrigem = 0) {
        // The net value 48 is deliberately not 5 x 10, so a test can tell where a unit price came
        // from: the line's price gives 10, while the net value over the quantity gives 9.6.
        DocumentoTeste d;
        d.IdTipoDoc = tipo;
        d.NumDocumento = numero;
        d.IdEntidade = 41;
        LinhaTeste l;
        l.IdProduto = produto;
        l.Quantidade = M("5");
        l.Preco = M("10");
        l.Liquido = M("48");
        l.IdArmazem = 2;
        // Both source columns are written together with LinProcOrigem = 1, which carrega turns
        // into FazProc. A zero linhaOrigem leaves the line with no source, and docOrigem is then
        // ignored.
        if (linhaOrigem) {
            l.IdDocOrigem = docOrigem;
            l.IdLinOrigem = linhaOrigem;
            l.LinProcOrigem = 1;
            l.QtProcOrigem = M("5");
        }
        d.linhas = {l};
        return gravaDocumento(cn, d);
    }

    // The record of a document's first line as the document's posting fills it, for a type of
    // that origin that moves quantity and/or posts value.
    void carrega(Livro& r, int idDoc, Origem o, bool actQt, bool actValor) {
        // The ASSERT below requires a void helper, and its failure leaves only this helper, not
        // the calling test. The entity comes from the document and the other values from the line,
        // hence the join.
        const auto linha = cn.selectOne(QStringLiteral("SELECT l.*, d.IdEntidade FROM LinhaDocumento l JOIN Documento d "
                                                       "ON d.IdDocumento = l.IdDocumento WHERE l.IdDocumento = %1")
                                            .arg(idDoc));
        ASSERT_TRUE(linha.has_value());
        const doctypes::LeitorRegisto l(*linha);
        r.setAdoST(&cn);
        r.setTipoEntidade(o.entidade);
        r.setOperacao(o.operacao);
        r.setRequisicao(0);
        // Entity type, operation and requisition are set before this call, and the fields of the
        // line after it. A test that needs other values changes them once carrega has returned,
        // since a second carrega would write them over again.
        r.PrepararProcessamento();
        r.ActQt = actQt;
        r.ActValor = actValor;
        r.ActExi = false;
        r.DATA = QStringLiteral("2024-03-15");
        r.DocActual = idDoc;
        r.LinActual = l.Longo("IdLinhaDoc");
        r.Produto = l.Longo("IdProduto");
        r.RefProduto = QStringLiteral("GUIA-1");
        r.Entidade = l.Longo("IdEntidade");
        r.ArmazemID = l.Longo("IdArmazemLinhaDoc");
        r.qt = l.Duplo("QuantLinhaDoc");
        r.Preco = l.Valor("PvpLinhaDoc");
        r.ValorLiq = l.Valor("LiquidoLinhaDoc");
        r.FazProc = l.Longo("LinProcOrigem") == 1;
        r.DocProc = l.Longo("IdDocOrigem");
        r.LinProc = l.Longo("IdLinOrigem");
        r.qtProc = l.Duplo("QtProcOrigem");
        // The average cost is given to the record directly and matches the product's. A sale's
        // cost is the quantity times this figure: 5 x 1.2345 = 6.1725.
        r.PMCVenda = M("1.2345");
    }

    int linhaDe(int idDoc) { return linhasDoDocumento(cn, idDoc).at(0); }

    // The order by IdMov is the order of insertion, which the transfer tests rely on: index 0 is
    // the exit and index 1 its mirror.
    std::vector<platform::Record> movimentos() {
        return cn.select(QStringLiteral("SELECT * FROM Movimento ORDER BY IdMov"));
    }

    // This user code is what the ledger rows must carry in ControloUser.
    Repor<QString> utilizador{UserFact().CODIGO, QStringLiteral("ANA")};
    int produto = 0;
};
VELMORA_PG_TEST(Razao);

Money valor(const platform::Record& r, const char* campo) {
    return doctypes::LeitorRegisto(r).Valor(QString::fromLatin1(campo));
}
int longo(const platform::Record& r, const char* campo) {
    return doctypes::LeitorRegisto(r).Longo(QString::fromLatin1(campo));
}

}  // namespace

TEST_P(Razao, ADeliveryWritesTheRowTheInvoiceValuesOnceAndASecondInvoiceFindsNone) {
    const int guia = documento(20, 1);
    Livro r;
    // Quantity without value: the row gets its quantity, cost and quantity links, while the value,
    // its links and the unit price stay zero. The zero value link is what later marks the row as
    // waiting for an invoice.
    carrega(r, guia, Venda, true, false);
    ASSERT_TRUE(r.RegistarMovimentoStock()) << r.MsgErro().toStdString();

    auto rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    const auto& g = rows[0];
    EXPECT_EQ(longo(g, "TipoOpMov"), 4);
    EXPECT_EQ(longo(g, "TipoEntMov"), 1);
    EXPECT_EQ(longo(g, "IdEntidade"), 41);
    EXPECT_EQ(longo(g, "IdArmazemMov"), 2);
    EXPECT_EQ(longo(g, "IdProduto"), produto);
    EXPECT_EQ(valor(g, "QtOutMov"), M("5"));
    EXPECT_EQ(valor(g, "QtInMov"), Money());
    EXPECT_EQ(longo(g, "IdDocQtMov"), guia);
    EXPECT_EQ(longo(g, "IdLinDocQtMov"), linhaDe(guia));
    EXPECT_EQ(valor(g, "ValOutMov"), Money());
    EXPECT_EQ(longo(g, "IdDocValMov"), 0);
    EXPECT_EQ(longo(g, "IdLinDocValMov"), 0);
    EXPECT_EQ(valor(g, "PvPMov"), Money());
    EXPECT_EQ(valor(g, "CustoVendaMov"), M("6.1725"));  // 5 at the average cost 1.2345
    // Two kinds of date are kept apart: DataMov takes the document's date from the record, while
    // Registo and ControloData take the day of the run.
    EXPECT_EQ(doctypes::LeitorRegisto(g).DataTexto("DataMov"), "2024-03-15");
    EXPECT_EQ(g.text("ControloUser"), "ANA");
    EXPECT_EQ(doctypes::LeitorRegisto(g).DataTexto("Registo"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(doctypes::LeitorRegisto(g).DataTexto("ControloData"), QDate::currentDate().toString("yyyy-MM-dd"));
    for (const char* zero : {"IntCTBMov", "ActCVMov", "ProcMov", "PCOpMov", "IdProdPaiMov", "IdLote"})
        EXPECT_EQ(longo(g, zero), 0) << zero;

    // The invoice of the delivery (value only, 48 for the 5 units) writes no row of its own.
    const int factura = documento(21, 1, linhaDe(guia), guia);
    Livro f;
    // Value only, with FazProc set from the line's source link. This combination makes the posting
    // look for the delivery's row and value it in place instead of inserting one.
    carrega(f, factura, Venda, false, true);
    ASSERT_TRUE(f.RegistarMovimentoStock()) << f.MsgErro().toStdString();
    rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    const auto& v = rows[0];
    EXPECT_EQ(valor(v, "ValOutMov"), M("48"));
    EXPECT_EQ(longo(v, "IdDocValMov"), factura);
    EXPECT_EQ(longo(v, "IdLinDocValMov"), linhaDe(factura));
    EXPECT_EQ(valor(v, "PvPMov"), M("9.6"));  // the invoiced value over the invoiced quantity
    // Valuing also rewrites the cost of sale: the 6.1725 written by the delivery becomes zero,
    // while the quantity and its link to the delivery line stay as they were.
    EXPECT_EQ(valor(v, "CustoVendaMov"), Money());
    EXPECT_EQ(valor(v, "QtOutMov"), M("5"));
    EXPECT_EQ(longo(v, "IdLinDocQtMov"), linhaDe(guia));

    // Another invoice line of the same delivery line: the row is valued already.
    const int segunda = documento(21, 2, linhaDe(guia), guia);
    Livro s;
    carrega(s, segunda, Venda, false, true);
    EXPECT_FALSE(s.RegistarMovimentoStock());
    EXPECT_EQ(s.MsgErro(), QString::fromUtf8("Movimento a processar não foi encontrado \rOu Entidade não é a mesma"));
    // An ordinary refusal returns false with a message but leaves CancelarTudo unset. The flag is
    // raised for unexpected failures, such as a missing table.
    EXPECT_FALSE(s.CancelarTudo);
    rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(longo(rows[0], "IdLinDocValMov"), linhaDe(factura));
}

TEST_P(Razao, ASourceRowOfAnotherCustomerProductOrWarehouseIsNotFound) {
    const int guia = documento(20, 1);
    Livro r;
    carrega(r, guia, Venda, true, false);
    ASSERT_TRUE(r.RegistarMovimentoStock());
    const int outroProduto = gravaProduto(cn, ProdutoTeste{});
    const int factura = documento(21, 1, linhaDe(guia), guia);

    // Each case changes exactly one of the three keys of the delivery's row (customer 41, the
    // product, warehouse 2), so each key is shown to take part in the lookup by itself.
    struct Caso {
        const char* nome;
        int entidade, produto, armazem;
    } casos[] = {{"customer", 42, produto, 2}, {"product", 41, outroProduto, 2}, {"warehouse", 41, produto, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Livro f;
        carrega(f, factura, Venda, false, true);
        // The overrides come after carrega, which reads the matching values from the invoice line.
        // The source line link stays correct, so only the changed key can make the lookup miss.
        f.Entidade = c.entidade;
        f.Produto = c.produto;
        f.ArmazemID = c.armazem;
        EXPECT_FALSE(f.RegistarMovimentoStock());
        EXPECT_TRUE(f.MsgErro().startsWith(QString::fromUtf8("Movimento a processar não foi encontrado")));
    }
    const auto rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    // The value link is still zero after three refusals, so the row remains open to the right
    // invoice.
    EXPECT_EQ(longo(rows[0], "IdLinDocValMov"), 0);
}

TEST_P(Razao, ALineThatProcessesAnOrderWritesItsOwnRow) {
    const int encomenda = documento(30, 1);  // an order writes no ledger row
    const int guia = documento(20, 1, linhaDe(encomenda), encomenda);
    Livro r;
    carrega(r, guia, Venda, true, true);
    // carrega has set FazProc, because the line has a source. ProcEncomenda is what sends the
    // posting to the insert rather than to the valuation of an existing row.
    r.ProcEncomenda = true;
    ASSERT_TRUE(r.RegistarMovimentoStock()) << r.MsgErro().toStdString();
    const auto rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(longo(rows[0], "IdLinDocQtMov"), linhaDe(guia));
    EXPECT_EQ(longo(rows[0], "IdLinDocValMov"), linhaDe(guia));
    EXPECT_EQ(valor(rows[0], "QtOutMov"), M("5"));
    // An inserted row takes the line's own price, 10. Only the valuation of an existing row
    // divides value by quantity, which would give 48 / 5 = 9.6 here.
    EXPECT_EQ(valor(rows[0], "PvPMov"), M("10"));

    // Without the order the same line finds nothing to value.
    Livro s;
    // The row in the ledger carries the delivery's line as its quantity link, but the lookup goes
    // by the source line, which is the order's. No row carries that one, so the posting fails and
    // adds nothing.
    carrega(s, guia, Venda, true, true);
    EXPECT_FALSE(s.RegistarMovimentoStock());
    EXPECT_EQ(movimentos().size(), 1u);
}

TEST_P(Razao, ATransferBetweenWarehousesWritesTheExitAndItsMirroredEntry) {
    const int doc = documento(40, 1);
    Livro r;
    carrega(r, doc, TransferenciaArmazens, true, true);
    EXPECT_EQ(r.TipoMovStock(), 9);
    // Quantity and value are replaced by 3 and 6, figures that differ from the warehouse numbers 1
    // and 2, so a swapped column would show up.
    r.qt = 3;
    r.ValorLiq = platform::Money::fromInt(6);
    r.ArmazemID = 1;  // from A
    r.Entidade = 2;   // to B
    ASSERT_TRUE(r.RegistarMovimentoStock()) << r.MsgErro().toStdString();
    auto rows = movimentos();
    ASSERT_EQ(rows.size(), 2u);
    // For entity type 3 the entity column holds the other warehouse. The exit has entity 2 and
    // warehouse 1 with 3 and 6 on the out side; the mirror swaps the two numbers and carries the
    // same amounts on the in side.
    struct Esperado {
        int entidade, armazem;
        const char *qtIn, *qtOut, *valIn, *valOut;
    } esperado[] = {{2, 1, "0", "3", "0", "6"}, {1, 2, "3", "0", "6", "0"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& g = rows[static_cast<size_t>(i)];
        EXPECT_EQ(longo(g, "TipoEntMov"), 3);
        EXPECT_EQ(longo(g, "TipoOpMov"), 9);
        EXPECT_EQ(longo(g, "IdEntidade"), esperado[i].entidade);
        EXPECT_EQ(longo(g, "IdArmazemMov"), esperado[i].armazem);
        EXPECT_EQ(valor(g, "QtInMov"), M(esperado[i].qtIn));
        EXPECT_EQ(valor(g, "QtOutMov"), M(esperado[i].qtOut));
        EXPECT_EQ(valor(g, "ValInMov"), M(esperado[i].valIn));
        EXPECT_EQ(valor(g, "ValOutMov"), M(esperado[i].valOut));
        // Both rows point to the same document line, so for a warehouse transfer this link alone
        // does not single out a row.
        EXPECT_EQ(longo(g, "IdLinDocQtMov"), linhaDe(doc));
    }

    // A transfer of an internal document has no mirror row.
    cn.execute("DELETE FROM Movimento");
    Livro interna;
    // The kind is again 9, so the mirror depends on the entity type and not on the kind: type 3
    // writes two rows, type 0 only one.
    carrega(interna, doc, Transferencia, true, true);
    EXPECT_EQ(interna.TipoMovStock(), 9);
    ASSERT_TRUE(interna.RegistarMovimentoStock());
    EXPECT_EQ(movimentos().size(), 1u);
}

// Each kind, for a type that moves quantity only, posts value only, or both: 2 units valued 10
// at a price of 5, with an average cost of 1.2345 (cost of sale 2.469).
TEST_P(Razao, EachKindFillsItsSideWithItsSignAsTheTypeMovesQuantityOrValue) {
    const int doc = documento(50, 1);
    // The sign and the side are independent. A supplier return stays on the in side as -2, so it
    // reduces entries rather than adding exits; a customer return stays on the out side as -2,
    // with its cost of sale negative as well.
    struct Caso {
        const char* nome;
        Origem origem;
        bool actExi;
        int tipoOp;
        int sinal;        // +1 or -1
        bool entrada;     // the "in" side, else the "out" side
        bool nada;        // a kind that writes neither quantity nor value
        int custo;        // cost of sale: 0 none, else its sign
    } casos[] = {
        {"purchase", Compra, false, 1, 1, true, false, 0},
        {"purchase as initial existence", Compra, true, 0, 1, true, false, 0},
        {"internal entry", EntradaInterna, false, 2, 1, true, false, 0},
        {"initial existence", EntradaInterna, true, 0, 1, true, false, 0},
        {"supplier return", DevolucaoFornecedor, false, 3, -1, true, false, 0},
        {"sale", Venda, false, 4, 1, false, false, 1},
        {"internal exit", SaidaInterna, false, 5, 1, false, false, 1},
        {"initial existence taken back", SaidaInterna, true, 0, -1, true, false, 0},
        {"customer return", DevolucaoCliente, false, 6, -1, false, false, -1},
        {"transfer", Transferencia, false, 9, 1, false, false, 0},
        {"external exit", SaidaExterna, false, 7, 1, false, true, 0},
    };
    struct Flags {
        bool qt, valor;
    } flags[] = {{true, true}, {true, false}, {false, true}};
    for (const Caso& c : casos)
        for (const Flags& fl : flags) {
            SCOPED_TRACE(testing::Message() << c.nome << " ActQt " << fl.qt << " ActValor " << fl.valor);
            // The ledger is emptied for each combination, because the checks below expect exactly
            // one row and read the first.
            cn.execute("DELETE FROM Movimento");
            Livro r;
            carrega(r, doc, c.origem, fl.qt, fl.valor);
            // Must follow carrega, which resets ActExi to false. The flag turns kinds 1 and 2 into
            // 0, and turns an internal exit, kind 5, into a negative entry of kind 0.
            r.ActExi = c.actExi;
            r.qt = 2;
            r.ValorLiq = platform::Money::fromInt(10);
            r.Preco = platform::Money::fromInt(5);
            // Warehouse zero is accepted and stored as it stands. The next three fields have no
            // part in choosing the kind and must reach PCOpMov, IdProdPaiMov and IdLote unchanged.
            r.ArmazemID = 0;
            r.OperacaoComposto = 2;
            r.ProdutoPai = 77;
            r.LoteID = 9;
            ASSERT_TRUE(r.RegistarMovimentoStock()) << r.MsgErro().toStdString();
            const auto rows = movimentos();
            ASSERT_EQ(rows.size(), 1u);
            const auto& g = rows[0];

            const auto comSinal = [&](Money m) { return c.sinal < 0 ? -m : m; };
            // A kind marked nada still writes its row. Only the quantity and value columns are
            // zero; the document links and the unit price are filled as for any other kind.
            const Money qt = c.nada || !fl.qt ? Money() : comSinal(M("2"));
            const Money val = c.nada || !fl.valor ? Money() : comSinal(M("10"));
            EXPECT_EQ(longo(g, "TipoOpMov"), c.tipoOp);
            EXPECT_EQ(valor(g, "QtInMov"), c.entrada ? qt : Money());
            EXPECT_EQ(valor(g, "QtOutMov"), c.entrada ? Money() : qt);
            EXPECT_EQ(valor(g, "ValInMov"), c.entrada ? val : Money());
            EXPECT_EQ(valor(g, "ValOutMov"), c.entrada ? Money() : val);
            // The cost follows the quantity, not the value: 2 x 1.2345 = 2.469 for a sale, negated
            // for a customer return, and zero when the type posts value only.
            const Money custo = c.custo == 0 || !fl.qt ? Money() : (c.custo > 0 ? M("2.469") : M("-2.469"));
            EXPECT_EQ(valor(g, "CustoVendaMov"), custo);
            // The unit price needs both flags. A row with only one half leaves it at zero, and for
            // a delivery it is the later valuation that supplies it.
            EXPECT_EQ(valor(g, "PvPMov"), fl.qt && fl.valor ? M("5") : Money());
            EXPECT_EQ(longo(g, "IdDocQtMov"), fl.qt ? doc : 0);
            EXPECT_EQ(longo(g, "IdLinDocQtMov"), fl.qt ? linhaDe(doc) : 0);
            EXPECT_EQ(longo(g, "IdDocValMov"), fl.valor ? doc : 0);
            EXPECT_EQ(longo(g, "IdLinDocValMov"), fl.valor ? linhaDe(doc) : 0);
            EXPECT_EQ(longo(g, "IdArmazemMov"), 0);
            EXPECT_EQ(longo(g, "PCOpMov"), 2);
            EXPECT_EQ(longo(g, "IdProdPaiMov"), 77);
            EXPECT_EQ(longo(g, "IdLote"), 9);
        }
}

TEST_P(Razao, ValuingWithoutAQuantityWritesAUnitValueOfZero) {
    const int guia = documento(20, 1);
    Livro r;
    carrega(r, guia, Venda, true, false);
    ASSERT_TRUE(r.RegistarMovimentoStock());
    const int factura = documento(21, 1, linhaDe(guia), guia);
    Livro f;
    carrega(f, factura, Venda, false, true);
    // The unit value is value over quantity, so a zero quantity would mean dividing 48 by zero.
    // The unit value becomes zero instead, and the full 48 is still written to the row.
    f.qt = 0;
    ASSERT_TRUE(f.RegistarMovimentoStock()) << f.MsgErro().toStdString();
    const auto rows = movimentos();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(valor(rows[0], "PvPMov"), Money());
    EXPECT_EQ(valor(rows[0], "ValOutMov"), M("48"));
}

TEST_P(Razao, ARequisitionOrServiceTypeAlwaysWritesItsOwnRow) {
    const int origem = documento(60, 1);
    const int doc = documento(61, 1, linhaDe(origem), origem);  // nothing in the ledger to value
    for (short servico : {short(1), short(2), short(3)}) {
        SCOPED_TRACE(servico);
        cn.execute("DELETE FROM Movimento");
        Livro r;
        carrega(r, doc, Origem{2, 3}, true, true);
        // Set after carrega, which puts the requisition back to 0. The values 1, 2 and 3 give the
        // kinds 13, 14 and 15.
        r.setRequisicao(servico);
        // Makes sure the line really does claim a source. Otherwise the insert could be put down
        // to the missing link rather than to the requisition.
        ASSERT_TRUE(r.FazProc);
        ASSERT_TRUE(r.RegistarMovimentoStock()) << r.MsgErro().toStdString();
        const auto rows = movimentos();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(longo(rows[0], "TipoOpMov"), 12 + servico);
        EXPECT_EQ(longo(rows[0], "IdLinDocQtMov"), linhaDe(doc));
    }
}

TEST_P(Razao, ARowWhoseValueIsAlreadyWrittenIsNotValuedAgain) {
    // A row still marked as waiting for its value although it carries one.
    MovimentoTeste m;
    // Customer, product, warehouse and source line all match the invoice below, so the lookup
    // finds this row. The value link is not set here, which leaves the row looking unvalued
    // although ValOutMov is 7.
    m.IdProduto = produto;
    m.IdEntidade = 41;
    m.IdArmazemMov = 2;
    m.QtOutMov = M("5");
    m.ValOutMov = M("7");
    m.IdLinDocQtMov = 900;
    gravaMovimento(cn, m);

    const int factura = documento(21, 1, 900, 1);
    Livro f;
    carrega(f, factura, Venda, false, true);
    EXPECT_FALSE(f.RegistarMovimentoStock());
    // The message differs from the one for a row that was not found: the lookup succeeded, and it
    // was the update that declined to replace an existing value.
    EXPECT_EQ(f.MsgErro(), "Falha no processamento do movimento de stock do produto: GUIA-1");
    EXPECT_EQ(valor(movimentos().at(0), "ValOutMov"), M("7"));
}

TEST_P(Razao, TheLinearUnitsFollowBothRowsAndTheirResultIsTheInsertsResult) {
    const int doc = documento(40, 1);
    Livro plana;
    // UniLinear is not switched on here, so the linear step must not be called even though both
    // rows are written.
    carrega(plana, doc, TransferenciaArmazens, true, true);
    ASSERT_TRUE(plana.RegistarMovimentoStock());
    EXPECT_EQ(plana.chamadasLinear, 0);

    cn.execute("DELETE FROM Movimento");
    Livro r;
    carrega(r, doc, TransferenciaArmazens, true, true);
    r.UniLinear = true;
    // A negative answer must become the result of the whole posting. The step is called once for
    // the pair, not once per row, and the count of 2 shows that the mirror was already in place.
    r.respostaLinear = false;
    EXPECT_FALSE(r.RegistarMovimentoStock());
    EXPECT_EQ(r.chamadasLinear, 1);
    EXPECT_EQ(r.linhasNaChamada, 2);

    // The record's own step succeeds without writing for a record whose kind moves no elements.
    clsMoveStock real;
    real.setAdoST(&cn);
    EXPECT_TRUE(real.InsereMovUnidadeLinear());
}

TEST_P(Razao, AnInsertThatWritesNoRowAndUnexpectedFailuresAreReported) {
    // The database skips the mirror row of a transfer: the first row stays, the line fails.
    cn.execute("CREATE FUNCTION salta_espelho() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN IF NEW.QtInMov > 0 THEN RETURN NULL; END IF; RETURN NEW; END $$");
    // In PostgreSQL a BEFORE trigger that returns NULL drops the row without an error. The insert
    // therefore reports no rows written rather than failing, and only the mirror has a positive
    // QtInMov.
    cn.execute("CREATE TRIGGER salta_espelho BEFORE INSERT ON Movimento FOR EACH ROW EXECUTE FUNCTION salta_espelho()");
    const int doc = documento(40, 1);
    Livro r;
    carrega(r, doc, TransferenciaArmazens, true, true);
    // Switched on so that the zero calls checked below mean something: the linear step is skipped
    // because the mirror failed, not because it was off.
    r.UniLinear = true;
    EXPECT_FALSE(r.RegistarMovimentoStock());
    EXPECT_EQ(r.MsgErro(), QString::fromUtf8("(I31)-Falha ao adiccionar um novo movimento à Referência [GUIA-1]"));
    EXPECT_FALSE(r.CancelarTudo);
    EXPECT_EQ(r.chamadasLinear, 0);
    EXPECT_EQ(movimentos().size(), 1u);

    // Without the table, the insert and the lookup fail through the error recorder with their
    // own numbers.
    cn.execute("DROP TABLE Movimento");
    Livro i;
    carrega(i, doc, Venda, true, false);
    EXPECT_FALSE(i.RegistarMovimentoStock());
    EXPECT_TRUE(i.MsgErro().startsWith("Falha ao processar Stock.\r(")) << i.MsgErro().toStdString();
    EXPECT_TRUE(i.MsgErro().endsWith(QString::fromUtf8("Processo de Actualização Stock Nº 1020")));
    // The error number tells which step failed: 1020 for the insert, 1015 for the lookup of the
    // source row, 1016 for the update of its value and 1014 for the building of the row.
    EXPECT_EQ(i.Erro, 1020);
    EXPECT_TRUE(i.CancelarTudo);

    const int factura = documento(21, 1, linhaDe(doc), doc);
    Livro v;
    carrega(v, factura, Venda, false, true);
    EXPECT_FALSE(v.RegistarMovimentoStock());
    EXPECT_EQ(v.Erro, 1015);
    Livro u;
    carrega(u, factura, Venda, false, true);
    // Called directly because, through the posting, the lookup would fail first with 1015 and the
    // update would never be reached.
    EXPECT_FALSE(u.ActualizarValorMovimento(1, RegistoMovimento{}));
    EXPECT_EQ(u.Erro, 1016);

    // A quantity beyond what the ledger holds fails while the row is built.
    Livro g;
    carrega(g, doc, Venda, true, false);
    g.qt = 1e300;
    EXPECT_FALSE(g.RegistarMovimentoStock());
    // The table is still missing at this point, so 1014 instead of 1020 shows that the quantity
    // was rejected before the insert was tried.
    EXPECT_EQ(g.Erro, 1014);
}
