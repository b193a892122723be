// Annulling a posted document on PostgreSQL: the refusals in their order, the current-account
// entry with and without its treasury movement, the summary processing and the reversal of the
// lines' stock.
#include "accounts/clsContaCorrente.h"
#include "accounts/clsDadTesouraria.h"
#include "common/ContasTeste.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EntidadesTeste.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/PlanoProducao.h"
#include "common/ProgressoGravado.h"
#include "common/QtPrinters.h"
#include "common/RecordingPresenter.h"
#include "common/RegistosStock.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "common/UnidadesLineares.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "platform/Transaction.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/cls2004UserFact.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using platform::Money;

namespace {

constexpr int TipoVenda = 1;      // customer sale: debit entry, stock out
constexpr int TipoInterno = 2;    // internal document without stock or current account

// The tests share one clsDocumento, one connection, one customer and one product. Within a test, d
// keeps DescErro and ObjBarra from one call to the next, so a test that compares the message after
// several calls either clears it or relies on the next refusal writing over it.
class Anulacao : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The user code sits behind UserFact(), outside the fixture, so it survives the test
        // object; TearDown empties it again so that a later test does not inherit it.
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        // d gets a pointer to the same connection the tests write through, so the transaction a
        // test opens also covers what Anular does.
        d.AdoDoc = &cn;
        venda().grava(cn);
        LinhaTipoDocumento(TipoInterno, QStringLiteral("DI")).grava(cn);
        cliente = criaEntidade(cn, NomeTabCliente);
        produto = gravaProduto(cn);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        PgTest::TearDown();
    }

    // This only builds the type: nothing reaches the database until grava, so a caller can still
    // override a setting with com. The abbreviation comes from the id, so venda(113) is "FT113",
    // and the refusal texts with "FT%1" depend on that form.
    static LinhaTipoDocumento venda(int id = TipoVenda) {
        return LinhaTipoDocumento(id, QStringLiteral("FT%1").arg(id))
            .com(QStringLiteral("DestTipoDoc"), 1)
            .com(QStringLiteral("TipoCCDoc"), 1)
            .com(QStringLiteral("MovStockDoc"), 1)
            .com(QStringLiteral("TipoMovDoc"), 1)
            .com(QStringLiteral("TipoStockDoc"), 0)
            .com(QStringLiteral("ActQuantDoc"), 1)
            .com(QStringLiteral("ActValorDoc"), 1);
    }

    // A posted sale of 100 to the customer, with one product line.
    DocumentoTeste documento(int numero = 1) {
        DocumentoTeste doc;
        doc.IdTipoDoc = TipoVenda;
        doc.NumDocumento = numero;
        doc.IdEntidade = cliente;
        // The document is written directly in state 1 without running the posting. Its
        // current-account entry and its stock movements therefore do not exist until a test adds
        // them with lancamento and postaStock.
        doc.Facturado = 1;
        doc.TotDoc = M("100");
        LinhaTeste l;
        l.IdProduto = produto;
        l.RefProduto = QStringLiteral("P001");
        // 2 units at 50 give the 100 set by hand in TotDoc. Nothing here recalculates the total,
        // so a test that changes the quantity still has a document of 100.
        l.Quantidade = M("2");
        l.Preco = M("50");
        doc.linhas.push_back(l);
        return doc;
    }

    // The document's current-account entry, with the customer's balances moved as its posting
    // moves them.
    int lancamento(int idDocumento, const char* valor = "100") {
        // Two separate steps: the entry row, then the customer's balances. With the row alone, the
        // annulment would take 100 off balances that never received it, and the comparison with
        // the starting balances would fail.
        LancamentoCC l;
        l.idEntidade = cliente;
        l.valorDeb = M(valor);
        l.idTipoDoc = TipoVenda;
        l.idDocumento = idDocumento;
        const int idCC = criaLancamentoCC(cn, l);
        clsContaCorrente conta;
        conta.setAdoCC(&cn);
        // EXPECT and not ASSERT, because a fatal googletest assertion can only be used in a
        // function that returns void, and this one returns the entry's id.
        EXPECT_TRUE(conta.GravarCreditoEntidade(1, cliente, M(valor), 1, 0)) << conta.DescErro.toStdString();
        return idCC;
    }

    long long entradas(int idDocumento) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = %1").arg(idDocumento));
    }
    long long alertas(int idDocumento) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM EncomendaProduto WHERE IdDocumento = %1").arg(idDocumento));
    }

    // Posts the stock of every product line of the document as the posting does, one movement
    // of kind `tipo` per line, for the document's entity.
    void postaStock(int idDocumento, MovimentoTeste tipo, int entidade) {
        // Text lines are left out by IdProduto > 0, and the lines are posted in the order of their
        // ids.
        for (const platform::Record& r :
             cn.select(QStringLiteral("SELECT IdLinhaDoc, QuantLinhaDoc, NumElemLinhaDoc, DimXLinhaDoc, DescElemLinhaDoc, "
                                      "IdArmazemLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 AND IdProduto > 0 "
                                      "ORDER BY IdLinhaDoc")
                           .arg(idDocumento))) {
            LinhaStockTeste l;
            // The fixture's product is used, not the one read from the line, so this helper fits
            // only documents whose product lines all carry `produto`.
            l.Produto = produto;
            l.DocActual = idDocumento;
            l.LinActual = r.value(QStringLiteral("IdLinhaDoc")).toInt();
            l.qt = Money::parse(r.text(QStringLiteral("QuantLinhaDoc"))).toDouble();
            l.ArmazemID = r.value(QStringLiteral("IdArmazemLinhaDoc")).toInt();
            // A new object for each line, so the element fields of a linear line cannot leak into
            // the plain line that follows it.
            clsMoveStock st;
            preparaRegisto(st, cn, tipo, l);
            st.Entidade = entidade;
            // The element count decides how the line is posted: 3 elements make it a linear-unit
            // movement, 0 a movement by quantity only.
            st.UniLinear = r.value(QStringLiteral("NumElemLinhaDoc")).toInt() > 0;
            st.ElementoQt = r.value(QStringLiteral("NumElemLinhaDoc")).toDouble();
            st.ElementoDimX = Money::parse(r.text(QStringLiteral("DimXLinhaDoc"))).toDouble();
            st.ElementoDesc = r.text(QStringLiteral("DescElemLinhaDoc"));
            // A fatal failure here leaves this helper but not the test that called it, which goes
            // on to its own checks. Those that follow with an ASSERT on the stock stop there.
            ASSERT_TRUE(st.ActualizaStock()) << st.MsgErro().toStdString();
        }
    }
    Money stockProduto() {
        return Money::parse(cn.scalar(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(produto)).toString());
    }
    // The quantity held in warehouse 1 alone, kept in another table than the product's total; the
    // tests compare both because a reversal has to restore the two.
    Money stockArmazem() {
        return Money::parse(
            cn.scalar(QStringLiteral("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = 1").arg(produto))
                .toString());
    }
    // The number of linear elements (bars, for instance) in warehouse 1, counted apart from the
    // measured quantity.
    Money elementos() {
        return Money::parse(cn.scalar(QStringLiteral("SELECT NumElemProduto FROM ProdutoLinear WHERE IdProduto = %1 "
                                                     "AND IdArmazem = 1")
                                          .arg(produto))
                                .toString());
    }
    // A movement can name the document for its quantity, for its value or for both. Either column
    // is enough to count it, and a row naming it in both counts once.
    long long movimentos(int idDocumento) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = %1 OR IdDocValMov = %1").arg(idDocumento));
    }

    RecordingPresenter ecra;
    // Warehouses are switched on because several cases check the stock of warehouse 1 next to the
    // product's total.
    Repor<bool> armazens{Config().TemArmazens, true};
    clsDocumento d;
    int cliente = 0;
    int produto = 0;
};
VELMORA_PG_TEST(Anulacao);

// Each case changes the posted sale (or its type) so that one refusal applies; the entry and the
// alert of the document stay where they were.
TEST_P(Anulacao, RefusalsComeInTheirOrderAndTouchNothing) {
    // muda receives the document and its type before either is saved, so one case can break the
    // document, the type or both. A texto with %1 is completed with the type's id.
    struct Caso {
        const char* nome;
        std::function<void(DocumentoTeste&, LinhaTipoDocumento&)> muda;
        QString texto;
    };
    const std::vector<Caso> casos = {
        {"commission before the type's load",
         [](DocumentoTeste& doc, LinhaTipoDocumento&) {
             // Both refusals apply at once, and the text expected is the commission's, which
             // proves that this check runs before the type is looked up.
             doc.EstadoComissaoDoc = 1;
             doc.IdTipoDoc = 999;  // no such type
         },
         QStringLiteral("Documento já processou comissão. Não pode anular Documento!")},
        {"type missing", [](DocumentoTeste& doc, LinhaTipoDocumento&) { doc.IdTipoDoc = 999; },
         QStringLiteral("Tipo de Documento não existe.")},
        {"user not listed for the type",
         [](DocumentoTeste&, LinhaTipoDocumento& t) { t.com(QStringLiteral("TodosUsamDoc"), 0); },
         QStringLiteral("Utilizador actual não pode manipular FT%1")},
        {"type locked",
         [](DocumentoTeste& doc, LinhaTipoDocumento& t) {
             t.com(QStringLiteral("UsaResTipoDoc"), 1);
             doc.Facturado = 0;  // the lock comes before the state
         },
         QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema.")},
        {"state 0", [](DocumentoTeste& doc, LinhaTipoDocumento&) { doc.Facturado = 0; },
         QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado.")},
        {"state 2",
         [](DocumentoTeste& doc, LinhaTipoDocumento&) {
             // The export mark is set as well, so the state must be the first of the two to be
             // reported.
             doc.Facturado = 2;
             doc.ExportDoc = 1;
         },
         QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado.")},
        {"origin of a summary",
         [](DocumentoTeste& doc, LinhaTipoDocumento&) {
             // Here JaProcDoc is 2 and goes with a processing number; the next case uses 1 without
             // a number and expects a different text.
             doc.NumOrdProc = 4;
             doc.JaProcDoc = 2;
         },
         QStringLiteral("Documento Associado a Processamento por Resumo. Não pode ser Anulado.")},
        {"processed",
         [](DocumentoTeste& doc, LinhaTipoDocumento&) {
             // Processed and exported together: the processed text must win. The next case does
             // the same with exported and integrated, so the chain fixes the order of these
             // checks.
             doc.JaProcDoc = 1;
             doc.ExportDoc = 1;
         },
         QStringLiteral("Documento Já Processado. Não pode ser Anulado.")},
        {"exported",
         [](DocumentoTeste& doc, LinhaTipoDocumento&) {
             doc.ExportDoc = 1;
             doc.IntegradoDoc = 1;
         },
         QStringLiteral("Documento Já Foi Exportado. Não pode ser Anulado.")},
        {"integrated", [](DocumentoTeste& doc, LinhaTipoDocumento&) { doc.IntegradoDoc = 1; },
         QStringLiteral("Documento Já Foi Integrado na Contabilidade. Não pode ser Anulado.")},
    };
    // The counter is raised before use, so the ten cases get documents 11 to 20 and types 111 to
    // 120, clear of types 1 and 2 and of the missing 999.
    int numero = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        ++numero;
        LinhaTipoDocumento tipo = venda(100 + numero);
        DocumentoTeste doc = documento(numero);
        doc.IdTipoDoc = tipo.id();
        // The change comes after the type's id is put in the document and before both are saved;
        // otherwise the id 999 would be overwritten, or the altered type would never reach the
        // database.
        c.muda(doc, tipo);
        tipo.grava(cn);
        const int id = gravaDocumento(cn, doc);
        // The entry and the alert exist even though a refusal is expected, so that the two counts
        // below can show that nothing was removed.
        const int idCC = lancamento(id);
        gravaAlertaStock(cn, produto, 0, linhasDoDocumento(cn, id)[0], id);
        d.DescErro.clear();
        EXPECT_FALSE(d.Anular(id, false, true, false));
        // arg is applied only where the text has a place for it, since Qt warns when the
        // placeholder is missing. The unlisted user is the third case, so its text ends in FT113.
        EXPECT_EQ(d.DescErro, c.texto.contains(QStringLiteral("%1")) ? c.texto.arg(tipo.id()) : c.texto);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdCC = %1").arg(idCC)), 1);
        EXPECT_EQ(alertas(id), 1);
    }
    EXPECT_FALSE(d.Anular(987654, false, false, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Documento não existente."));
    // None of the refusals above opens a window: they are reported through DescErro alone, unlike
    // the failing settlement check tested further down.
    EXPECT_TRUE(ecra.entries.isEmpty());
}

// The document has a customer and its type has TipoCCDoc 1, but lancamento is not called. The
// missing entry is a refusal here, whereas a document with entity 0 is annulled without one.
TEST_P(Anulacao, ACustomerDocumentWithoutItsEntryIsRefused) {
    platform::Transaction tr(cn);
    const int id = gravaDocumento(cn, documento());
    EXPECT_FALSE(d.Anular(id, false, false, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("O registo em conta corrente não foi encontrado."));
}

// A settlement row links two entries, and the document's entry can be on either side of it.
// Looking at one column only would let one of the two passes be annulled.
TEST_P(Anulacao, ASettledEntryIsRefusedWhicheverSideItIsOn) {
    for (bool liquidador : {true, false}) {
        SCOPED_TRACE(liquidador ? "settles" : "settled");
        platform::Transaction tr(cn);
        const int id = gravaDocumento(cn, documento());
        const int idCC = lancamento(id);
        LancamentoCC recibo;
        recibo.idEntidade = cliente;
        recibo.tipoLanc = 2;
        recibo.valorCre = M("100");
        const int outro = criaLancamentoCC(cn, recibo);
        if (liquidador) criaLiquidacao(cn, idCC, outro, M("100"), M("100"));
        else criaLiquidacao(cn, outro, idCC, M("100"), M("100"));
        EXPECT_FALSE(d.Anular(id, false, true, false));
        EXPECT_EQ(d.DescErro, QStringLiteral("Documento COM LIQUIDAÇÕES ASSOCIADAS. Não pode ser anulado!"));
        EXPECT_EQ(entradas(id), 1);
        // The count of 1 holds in both passes because each pass has its own transaction, so the
        // settlement of the first is no longer there in the second.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC")), 1);
    }
}

// A settlement check that cannot answer must not read as "no settlements".
TEST_P(Anulacao, AFailingSettlementCheckRefusesWithTheErrorWindow) {
    platform::Transaction tr(cn);
    const int id = gravaDocumento(cn, documento());
    lancamento(id);
    // Renaming the table makes the check's query fail. PostgreSQL treats the rename as part of the
    // transaction, so it is undone with it and the other tests find the table again.
    cn.execute(QStringLiteral("ALTER TABLE LiquidaCC RENAME TO LiquidaCCFora"));
    EXPECT_FALSE(d.Anular(id, false, true, false));
    // No query follows the refusal: after a failed statement PostgreSQL refuses further ones until
    // a rollback, so the test reads only the message and the recorded windows. DescErro may go on
    // after this text, while the window carries exactly the text and puts the detail in its
    // description.
    EXPECT_TRUE(d.DescErro.startsWith(QStringLiteral("FALHA AO VERIFICAR LIQUIDAÇÕES"))) << d.DescErro.toStdString();
    ASSERT_EQ(ecra.count(QStringLiteral("erro")), 1);
    EXPECT_EQ(ecra.entries[0].text, QStringLiteral("FALHA AO VERIFICAR LIQUIDAÇÕES"));
    EXPECT_EQ(ecra.entries[0].mode, 0);
    EXPECT_FALSE(ecra.entries[0].description.isEmpty());
}

// The entry goes and the customer's balances come back; the treasury movement of the entry goes
// only when asked, and its absence is no failure.
TEST_P(Anulacao, TheEntryGoesAndTheTreasuryMovementOnlyWhenAsked) {
    // Read before any entry exists and outside the loop, because each of the three passes must
    // come back to these same balances.
    const SaldosEntidade inicio = leSaldos(cn, NomeTabCliente, cliente);
    ContaTeste caixa;
    // The account starts as if the movement of 100 had already been added to it. Deleting the
    // movement must bring it to 0, and leaving it alone must keep 100.
    caixa.acumDeb = M("100");
    criaConta(cn, caixa);
    struct Caso {
        const char* nome;
        bool limpaTes;
        bool comMovimento;
    };
    for (const Caso& c : {Caso{"kept", false, true}, Caso{"deleted", true, true}, Caso{"none to delete", true, false}}) {
        SCOPED_TRACE(c.nome);
        platform::Transaction tr(cn);
        DocumentoTeste doc = documento();
        // Without lines there is no stock to reverse, which leaves the entry and the treasury as
        // the only things at work.
        doc.linhas.clear();
        const int id = gravaDocumento(cn, doc);
        const int idCC = lancamento(id);
        MovimentoContaTeste m;
        m.debito = M("100");
        // This link ties the treasury movement to the document's entry.
        m.idMovCC = idCC;
        // When no movement is created the id stays 0, which matches no row, so the count below
        // gives the 0 expected for that case.
        const int mov = c.comMovimento ? criaMovimentoConta(cn, m) : 0;
        ASSERT_TRUE(d.Anular(id, false, c.limpaTes, false)) << d.DescErro.toStdString();
        EXPECT_EQ(entradas(id), 0);
        EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), inicio);
        const long long movimentos = conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovBanco = %1").arg(mov));
        EXPECT_EQ(movimentos, c.comMovimento && !c.limpaTes ? 1 : 0);
        // Kept gives 100, deleted gives 0, and none to delete gives 100, since nothing may be
        // taken off for a movement that was not there.
        EXPECT_EQ(leConta(cn, 1).acumDeb, c.comMovimento && c.limpaTes ? Money() : M("100"));
    }
}

// A cash sale to no customer has no entry: the money it received reached the cash account by a
// movement of its own, which goes with the annulment when asked (the account back where it was)
// and stays otherwise.
TEST_P(Anulacao, ACashSaleToNoCustomerTakesItsPaymentWithIt) {
    constexpr int TipoDinheiro = 3;
    LinhaTipoDocumento(TipoDinheiro, QStringLiteral("VD"))
        .com(QStringLiteral("DestTipoDoc"), 1)
        .com(QStringLiteral("TipoCCDoc"), 3)
        .com(QStringLiteral("FazMovTesDoc"), 1)
        .grava(cn);
    criaConta(cn, ContaTeste{});
    for (const bool limpaTes : {true, false}) {
        SCOPED_TRACE(limpaTes ? "movimento apagado" : "movimento mantido");
        platform::Transaction tr(cn);
        DocumentoTeste doc = documento(limpaTes ? 7 : 8);
        doc.IdTipoDoc = TipoDinheiro;
        doc.IdEntidade = 0;
        // Unlike most cases, this one starts open and goes through the real posting, because the
        // cash movement under test has to be the one the posting itself makes.
        doc.Facturado = 0;
        doc.TotDoc = M("30");
        doc.linhas.clear();
        const int id = gravaDocumento(cn, doc);
        auto dinheiro = std::make_unique<clsDadTesouraria>();
        dinheiro->MovConta = 1;
        dinheiro->MovInterno = 1;
        dinheiro->DataLancamento = QDate(2026, 3, 2);
        // The payment data is handed over first and the state then goes from 0 to 1; the checks
        // below look for the movement after both steps.
        ASSERT_TRUE(d.ActualizarDoc(id, dinheiro, true, false)) << d.DescErro.toStdString();
        ASSERT_TRUE(d.MudarEstado(id, 0, 1, false)) << d.DescErro.toStdString();
        // The cash arrived: one movement of 30 into the account, and no entry.
        ASSERT_EQ(entradas(id), 0);
        ASSERT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE DebMovConta = 30"), 1);
        ASSERT_EQ(leConta(cn, 1).acumDeb, M("30"));

        ASSERT_TRUE(d.Anular(id, false, limpaTes, false)) << d.DescErro.toStdString();
        // With no entry there is no entry id to search by, so the movement is found by its value;
        // 30 is the only amount received in this test.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE DebMovConta = 30"), limpaTes ? 0 : 1);
        EXPECT_EQ(leConta(cn, 1).acumDeb, limpaTes ? Money() : M("30"));
    }
}

// A sale without entity: no entry is looked for; a linear-unit line (3 elements) goes back as
// linear units and the plain line after it as a quantity only; the alerts go.
TEST_P(Anulacao, WithoutEntityTheStockOfEveryLineIsReversed) {
    platform::Transaction tr(cn);
    // The warehouse row and the product's card both start at 20, so the same figure is expected
    // from the two after the reversal.
    gravaArmProd(cn, ArmProdTeste{1, produto, M("20"), Money()});
    gravaValoresCartao(cn, produto, 0, {{QStringLiteral("QtStockProduto"), M("20")}});
    ProdutoLinearTeste barras;
    barras.IdProduto = produto;
    barras.DimXProduto = M("2.5");
    barras.NumElemProduto = M("10");
    gravaProdutoLinear(cn, barras);
    DocumentoTeste doc = documento();
    doc.IdEntidade = 0;
    doc.linhas[0].IdArmazem = 1;
    doc.linhas[0].NumElem = 3;
    doc.linhas[0].DimX = M("2.5");
    doc.linhas[0].DescElem = QStringLiteral("Barra");
    // 3 elements of 2.5 each make the 7.5 that leaves the stock.
    doc.linhas[0].Quantidade = M("7.5");
    // A copy of the linear line with its element fields emptied, so the two lines share product
    // and warehouse and differ in how they are posted.
    LinhaTeste simples = doc.linhas[0];
    simples.NumElem = 0;
    simples.DimX = Money();
    simples.DescElem.clear();
    simples.Quantidade = M("2");
    doc.linhas.push_back(simples);
    const int id = gravaDocumento(cn, doc);
    postaStock(id, MovimentoTeste::Venda, 0);
    // 20 less 7.5 less 2 leaves 10.5, and 10 elements less 3 leave 7: the plain line must not
    // touch the element count.
    ASSERT_EQ(stockProduto(), M("10.5"));
    ASSERT_EQ(elementos(), M("7"));
    // The alert belongs to the second line, the plain one.
    gravaAlertaStock(cn, produto, 1, linhasDoDocumento(cn, id)[1], id);

    testsupport::ProgressoGravado barra;
    // d is given the address of a local object, so barra has to stay alive for the whole call to
    // Anular.
    d.ObjBarra = &barra;
    ASSERT_TRUE(d.Anular(id, false, true, false)) << d.DescErro.toStdString();
    EXPECT_EQ(stockProduto(), M("20"));
    EXPECT_EQ(stockArmazem(), M("20"));
    EXPECT_EQ(elementos(), M("10"));
    EXPECT_EQ(movimentos(id), 0);
    EXPECT_EQ(alertas(id), 0);
    // One step for each of the two product lines: the bar ends full and hidden.
    EXPECT_EQ(barra.maximum(), 2);
    EXPECT_EQ(barra.value(), 2);
    EXPECT_FALSE(barra.visivel);
}

// Undoing a purchase whose average-cost purchases were closed since: refused under the product's
// controls, with the stock's own message; reversed past zero with Livre.
TEST_P(Anulacao, LivreReversesWithTheControlsOff) {
    platform::Transaction tr(cn);
    LinhaTipoDocumento compra = LinhaTipoDocumento(3, QStringLiteral("VFC"))
                                    .com(QStringLiteral("DestTipoDoc"), 2)
                                    .com(QStringLiteral("MovStockDoc"), 1)
                                    .com(QStringLiteral("TipoMovDoc"), 0)
                                    .com(QStringLiteral("TipoStockDoc"), 0)
                                    .com(QStringLiteral("ActQuantDoc"), 1)
                                    .com(QStringLiteral("ActValorDoc"), 1);
    // This type leaves TipoCCDoc unset, so the document can name a supplier without a
    // current-account entry, and the refusal tested is the stock's alone.
    compra.grava(cn);
    gravaArmProd(cn, ArmProdTeste{1, produto, Money(), Money()});
    DocumentoTeste doc = documento();
    doc.IdTipoDoc = 3;
    doc.TipoDestDocumento = 2;
    doc.IdEntidade = FornecedorTeste;
    doc.linhas[0].IdArmazem = 1;
    doc.linhas[0].Quantidade = M("5");
    const int id = gravaDocumento(cn, doc);
    // The purchase takes the stock from 0 to 5.
    postaStock(id, MovimentoTeste::Compra, FornecedorTeste);
    gravaAlertaStock(cn, produto, 1, linhasDoDocumento(cn, id)[0], id);
    // The purchases counted for the average cost were closed since.
    gravaValoresCartao(cn, produto, 0, {{QStringLiteral("QtAcCompPMC"), Money()}, {QStringLiteral("ValAcCompPMC"), Money()}});

    {
        // The attempt has its own transaction inside the test's, so whatever it began is undone
        // before the second call. The alert is counted while that transaction is still open, so
        // its survival does not come from the rollback.
        platform::Transaction tentativa(cn);
        EXPECT_FALSE(d.Anular(id, false, false, false));
        EXPECT_EQ(d.DescErro, QStringLiteral("Quantidade/Valor da Compra do produto [P001] não existe em Stock."));
        EXPECT_EQ(alertas(id), 1);
    }
    ASSERT_TRUE(d.Anular(id, true, false, false)) << d.DescErro.toStdString();
    EXPECT_EQ(stockProduto(), Money());
    EXPECT_EQ(stockArmazem(), Money());
    // The counted purchases had been set to 0 after the posting, so undoing the 5 takes them to
    // -5; with the controls off a negative value is accepted.
    EXPECT_EQ(Money::parse(cn.scalar(QStringLiteral("SELECT QtAcCompPMC FROM Produto WHERE IdProduto = %1").arg(produto)).toString()),
              M("-5"));
    EXPECT_EQ(movimentos(id), 0);
    EXPECT_EQ(alertas(id), 0);
}

// The summary's origins are free again, its links gone and its marks cleared; its stock, moved
// by the origins, is left alone.
TEST_P(Anulacao, ASummaryDocumentReleasesItsOrigins) {
    platform::Transaction tr(cn);
    DocumentoTeste origem = documento(1);
    origem.IdTipoDoc = TipoInterno;
    origem.JaProcDoc = 2;
    origem.NumOrdProc = 7;
    const int o1 = gravaDocumento(cn, origem);
    origem.NumDocumento = 2;
    const int o2 = gravaDocumento(cn, origem);
    DocumentoTeste resumo = documento(3);
    // Entity 0 keeps the current account out of the case, as no entry is looked for.
    resumo.IdEntidade = 0;
    resumo.ProcDoc = 1;
    resumo.NumOrdProc = 7;
    resumo.linhas[0].LinProcOrigem = 1;
    const int id = gravaDocumento(cn, resumo);
    const int linha = linhasDoDocumento(cn, id)[0];
    // Both origins feed the same line of the summary, so there are two link rows to remove for a
    // single line.
    gravaProcessa(cn, o1, linhasDoDocumento(cn, o1)[0], id, linha, M("2"));
    gravaProcessa(cn, o2, linhasDoDocumento(cn, o2)[0], id, linha, M("2"));
    gravaAlertaStock(cn, produto, 0, linha, id);

    ASSERT_TRUE(d.Anular(id, false, false, false)) << d.DescErro.toStdString();
    // The origins started with mark 2 and number 7; both values must return to 0 in each of the
    // two documents.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdDocumento IN (%1, %2) AND JaProcDoc = 0 "
                                   "AND NumOrdProc = 0")
                        .arg(o1)
                        .arg(o2)),
              2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Processa")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdDocumento = %1 AND ProcDoc = 0 AND NumOrdProc = 0")
                        .arg(id)),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND LinProcOrigem = 0").arg(id)), 1);
    EXPECT_EQ(alertas(id), 1);  // the stock part, alerts included, is not reached
}

// The summary carries its mark and number 7, but no origin has that number and no link row exists,
// so there is nothing to undo. Its own mark must stay at 1 after the refusal.
TEST_P(Anulacao, ASummaryWhoseOriginsWereReleasedIsRefusedNamingTheDocument) {
    platform::Transaction tr(cn);
    DocumentoTeste resumo = documento(3);
    resumo.IdEntidade = 0;
    // The message names the document by this text and not by its number or id.
    resumo.TxtNumDocumento = QStringLiteral("FT 3/2024");
    resumo.ProcDoc = 1;
    resumo.NumOrdProc = 7;
    const int id = gravaDocumento(cn, resumo);
    d.DescErro.clear();
    EXPECT_FALSE(d.Anular(id, false, false, false));
    EXPECT_EQ(d.DescErro,
              QStringLiteral("Não foi possível desfazer o Processamento por Resumo do Documento FT 3/2024. Não pode ser Anulado."));
    EXPECT_EQ(conta(QStringLiteral("SELECT ProcDoc FROM Documento WHERE IdDocumento = %1").arg(id)), 1);
}

TEST_P(Anulacao, AStockDocumentWithoutProductLinesLeavesItsAlerts) {
    platform::Transaction tr(cn);
    DocumentoTeste doc = documento();
    doc.IdEntidade = 0;
    doc.linhas[0].IdProduto = 0;  // a text line
    const int id = gravaDocumento(cn, doc);
    gravaAlertaStock(cn, produto, 0, 0, id);
    testsupport::ProgressoGravado barra;
    d.ObjBarra = &barra;
    EXPECT_TRUE(d.Anular(id, false, false, false)) << d.DescErro.toStdString();
    EXPECT_EQ(alertas(id), 1);
    // With no product line to reverse, the bar's value is never set, and the alert stays even
    // though the type moves stock.
    EXPECT_EQ(barra.vezesValor, 0);
}

// An order planned in production is refused; with IgnoraPlano its plan is written and the
// annulment goes on.
TEST_P(Anulacao, APlannedOrderIsRefusedUnlessThePlanIsRewritten) {
    platform::Transaction tr(cn);
    // The current account and the stock are turned off after venda turned them on, so no entry or
    // movement is needed and the production plan alone decides the result.
    venda(4).opcoes({43}).com(QStringLiteral("TipoCCDoc"), 0).com(QStringLiteral("MovStockDoc"), 0).grava(cn);
    DocumentoTeste doc = documento();
    doc.IdTipoDoc = 4;
    doc.linhas[0].Obs = QStringLiteral("L1");
    const int id = gravaDocumento(cn, doc);
    const int ordem = gravaOrdemProducao(cn, id, linhasDoDocumento(cn, id)[0]);
    EXPECT_FALSE(d.Anular(id, false, false, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("Encomenda já tem planeamento na produção."));
    // The refusal writes no plan, so the line found after the second call can only come from that
    // call.
    EXPECT_TRUE(planoDe(cn, id).empty());
    // The last argument is IgnoraPlano, the only one that differs from the refused call, made on
    // the same document in the same transaction.
    ASSERT_TRUE(d.Anular(id, false, false, true)) << d.DescErro.toStdString();
    const std::vector<LinhaPlano> plano = planoDe(cn, id);
    ASSERT_EQ(plano.size(), 1u);
    EXPECT_EQ(plano[0].idOrdem, ordem);
}


// The main road and back: a sale posted, moved to state 1, annulled and moved to state 2 leaves
// the cards, the ledger, the current account and the reorder alerts as they were.
TEST_P(Anulacao, ASalePostedThenAnnulledLeavesEverythingAsItWas) {
    platform::Transaction tr(cn);
    gravaArmProd(cn, ArmProdTeste{1, produto, M("20"), Money()});
    // The reorder point is 19 and the sale takes the stock from 20 to 18, below it, so the posting
    // has a reason to create an alert.
    gravaValoresCartao(cn, produto, 0,
                       {{QStringLiteral("QtStockProduto"), M("20")}, {QStringLiteral("CtrStockProduto"), M("1")},
                        {QStringLiteral("PontoEncProduto"), M("19")}});
    DocumentoTeste doc = documento();
    doc.Facturado = 0;
    doc.linhas[0].IdArmazem = 1;
    const int id = gravaDocumento(cn, doc);
    const SaldosEntidade saldos = leSaldos(cn, NomeTabCliente, cliente);

    // Left null because this sale brings no treasury data, unlike the cash sale above.
    std::unique_ptr<clsDadTesouraria> tesouraria;
    ASSERT_TRUE(d.ActualizarDoc(id, tesouraria, false, false)) << d.DescErro.toStdString();
    ASSERT_TRUE(d.MudarEstado(id, 0, 1, false)) << d.DescErro.toStdString();
    // These checks prove that the posting really moved stock, entry, alerts and balances. Without
    // them the final comparisons would also pass if nothing had happened.
    ASSERT_EQ(stockProduto(), M("18"));
    ASSERT_EQ(entradas(id), 1);
    ASSERT_GT(movimentos(id), 0);
    ASSERT_GT(alertas(id), 0);
    ASSERT_NE(leSaldos(cn, NomeTabCliente, cliente), saldos);

    ASSERT_TRUE(d.Anular(id, false, true, false)) << d.DescErro.toStdString();
    // Anular undoes the effects but leaves the document in state 1; the move to state 2 is a
    // separate call, made after it has succeeded.
    EXPECT_EQ(conta(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(id)), 1);
    ASSERT_TRUE(d.MudarEstado(id, 1, 2, false)) << d.DescErro.toStdString();
    EXPECT_EQ(stockProduto(), M("20"));
    EXPECT_EQ(stockArmazem(), M("20"));
    EXPECT_EQ(movimentos(id), 0);
    EXPECT_EQ(entradas(id), 0);
    EXPECT_EQ(alertas(id), 0);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), saldos);
}

}  // namespace
