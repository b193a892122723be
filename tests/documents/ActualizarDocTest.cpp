// Posting a stored document on PostgreSQL, inside a transaction the test owns: the refusals in
// their order, the current-account entry with its observation text, the treasury record handed
// back to the caller, the production-plan relink, the stock of the product lines and the
// unexpected failures.
#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "common/ContasTeste.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EntidadesTeste.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "common/PlanoProducao.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "platform/Failure.h"
#include "platform/Transaction.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using platform::Money;

namespace {

// Document types of the tests.
constexpr int TipoFactura = 10;      // customer debit with treasury movements
constexpr int TipoGuia = 11;         // no current account, plans orders
constexpr int TipoEncomenda = 12;    // customer debit with treasury movements, plans orders, sells
constexpr int TipoBloqueado = 13;    // locked, and not open to every user
constexpr int TipoRestrito = 14;     // not open to every user
constexpr int TipoResumo = 15;       // locked by its summary option
constexpr int TipoSaida = 16;        // moves stock
constexpr int TipoEncStock = 17;     // plans orders and moves stock
constexpr int TipoFacturaStock = 18; // customer debit with treasury movements, plans orders, moves stock
constexpr int TipoVenda = 19;        // customer debit with treasury movements, sells
constexpr int TipoVendaSemCC = 20;   // sells, no current account
constexpr int TipoGuiaStock = 21;    // no current account, plans orders, sells
constexpr int TipoVendaPronto = 22;  // customer settled on the spot with treasury movements, sells
// SetUp writes no row under this number, so loading the type fails.
constexpr int TipoInexistente = 99;

// DescErro holds this text after a successful posting too, so a caller must go by the result of
// ActualizarDoc and not by whether DescErro is empty.
const QString TextoInicial = QStringLiteral("Ligação não estabelecida.");
// The fixed text of an unexpected failure: DescErro begins with it and goes on to the description,
// while the presenter's entry has it alone as its text.
const QString TabelasBloqueadas = QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS");

// SetUp writes one customer, two accounts, one product and the document types before each test. A
// test then opens a transaction, builds a document with documento, stores it with grava and posts
// it with actualiza. The checks read through cn, the same connection the posting uses, so they see
// its uncommitted writes.
class ActualizarDoc : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The user code and the work date live outside the fixture, so TearDown has to clear both
        // or they would reach the next test.
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        Globais::DataTrabalho = QDate(2024, 3, 20);
        d.AdoDoc = &cn;
        cliente = criaEntidade(cn, NomeTabCliente);
        criaConta(cn, {});
        ContaTeste segunda;
        // Account 2 is the one guardaTesouraria names, so a movement found there can be told from
        // one on account 1, which ARecordPassedInIsUsedAsGiven asks for.
        segunda.id = 2;
        criaConta(cn, segunda);
        // The three columns behind "customer debit with treasury movements". It returns the
        // unsaved row, so the callers can add options or stock columns before grava.
        auto debito = [](int id, const char* codigo) {
            return LinhaTipoDocumento(id, QString::fromLatin1(codigo))
                .com(QStringLiteral("DestTipoDoc"), 1)
                .com(QStringLiteral("TipoCCDoc"), 1)
                .com(QStringLiteral("FazMovTesDoc"), 1);
        };
        auto stock = [](LinhaTipoDocumento l) { return l.com(QStringLiteral("MovStockDoc"), 1); };
        // A sale to a customer: stock out, quantities and values on the cards.
        auto venda = [&](LinhaTipoDocumento l) {
            // Wraps stock, so a sale type also has MovStockDoc set. Applied to debito it gives a
            // sale with an entry; applied to a bare row, one that moves stock without an entry.
            return stock(l.com(QStringLiteral("DestTipoDoc"), 1)
                             .com(QStringLiteral("TipoMovDoc"), 1)
                             .com(QStringLiteral("TipoStockDoc"), 0)
                             .com(QStringLiteral("ActQuantDoc"), 1)
                             .com(QStringLiteral("ActValorDoc"), 1));
        };
        debito(TipoFactura, "FT").grava(cn);
        LinhaTipoDocumento(TipoGuia, QStringLiteral("GT")).com(QStringLiteral("DestTipoDoc"), 1).opcoes({43}).grava(cn);
        venda(debito(TipoEncomenda, "ENC").opcoes({43})).grava(cn);
        venda(debito(TipoVenda, "VD")).grava(cn);
        venda(LinhaTipoDocumento(TipoVendaSemCC, QStringLiteral("VDS"))).grava(cn);
        venda(LinhaTipoDocumento(TipoGuiaStock, QStringLiteral("GTS")).opcoes({43})).grava(cn);
        // TipoCCDoc is 3 here instead of the 1 that debito sets. That difference decides the side
        // of the treasury movement: a debit of the account for this type, a credit for TipoVenda.
        venda(debito(TipoVendaPronto, "VDP").com(QStringLiteral("TipoCCDoc"), 3)).grava(cn);
        // Locked and restricted at once, so the test of the refusals can see which of the two
        // grounds is answered first.
        LinhaTipoDocumento(TipoBloqueado, QStringLiteral("BLQ")).opcoes({22}).com(QStringLiteral("TodosUsamDoc"), 0).grava(cn);
        LinhaTipoDocumento(TipoRestrito, QStringLiteral("RST")).com(QStringLiteral("TodosUsamDoc"), 0).grava(cn);
        LinhaTipoDocumento(TipoResumo, QStringLiteral("RES")).com(QStringLiteral("UsaResTipoDoc"), 1).grava(cn);
        stock(LinhaTipoDocumento(TipoSaida, QStringLiteral("SAI"))).grava(cn);
        stock(LinhaTipoDocumento(TipoEncStock, QStringLiteral("ENS")).opcoes({43})).grava(cn);
        stock(debito(TipoFacturaStock, "FTS").opcoes({43})).grava(cn);
        ProdutoTeste p;
        // The expected stocks start from these 10 units: 7 after selling 3, 9 after selling 1, -2
        // after selling 12 without control.
        p.QtStockProduto = M("10");
        produto = gravaProduto(cn, p);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        Globais::DataTrabalho = QDate();
        PgTest::TearDown();
    }

    // A document of the customer, of 123.45, dated 2024-03-15 and due 2024-04-15.
    DocumentoTeste documento(int tipo) {
        DocumentoTeste doc;
        doc.IdTipoDoc = tipo;
        // Counting up gives the documents of one test different numbers and texts, "DOC 1", "DOC
        // 2" and so on, even when a loop stores several in one transaction.
        doc.NumDocumento = ++numero;
        doc.TxtNumDocumento = QStringLiteral("DOC %1").arg(numero);
        doc.IdEntidade = cliente;
        // The surrounding spaces are deliberate: the entry must carry "Cliente Teste" without
        // them.
        doc.NomeCliente = QStringLiteral(" Cliente Teste ");
        doc.MoradaCliente = QStringLiteral("Rua 1");
        doc.LocalidadeCliente = QStringLiteral("Lisboa");
        doc.CPostalCliente = QStringLiteral("1000-001");
        doc.NContribuinteCliente = QStringLiteral("500000000");
        doc.DataVenc = QDate(2024, 4, 15);
        doc.TotDoc = M("123.45");
        doc.TotDocMd = M("123.45");
        doc.IdVendedor = 4;
        return doc;
    }
    // Answers the id of the stored document, the key that actualiza and the counting helpers take.
    int grava(const DocumentoTeste& doc) { return gravaDocumento(cn, doc); }
    // A line selling qt of the test's product for 10 each.
    LinhaTeste linhaProduto(const char* qt) {
        // The net value follows the quantity, so "3" gives 30. The document's total stays at
        // 123.45 whatever the lines add up to, which shows that an entry of 123.45 was taken from
        // the total.
        LinhaTeste l;
        l.IdProduto = produto;
        l.RefProduto = QStringLiteral("P001");
        l.Quantidade = M(qt);
        l.Preco = M("10");
        l.Liquido = M(qt).times(10);
        return l;
    }
    Money stockDoProduto() {
        // The stock is read as text and parsed into Money, so the comparison does not pass through
        // a double.
        return Money::parse(cn.scalar(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(produto))
                                .toString());
    }
    long long movimentosStock(int id) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = %1").arg(id));
    }
    // An order with one line "A", a production order for it, its plan written, and the line
    // replaced by a new one with the same text: what posting the order again must relink.
    struct Replaneada {
        int id, ordem, novaLinha;
    };
    Replaneada replaneada(DocumentoTeste doc) {
        // The order of the steps matters. The production order and the plan row have to be made
        // while the first line exists, and only then is the line replaced; the order is left
        // pointing at a line that is gone. The document comes by value because its lines are
        // changed here.
        LinhaTeste l = linhaProduto("1");
        l.Obs = QStringLiteral("A");
        doc.linhas = {l};
        const int id = grava(doc);
        const int ordem = gravaOrdemProducao(cn, id, linhasDoDocumento(cn, id).at(0));
        gravaLinhaPlano(cn, id, ordem, QStringLiteral("A"));
        substituiLinhas(cn, id, doc);
        // The line id is read again after the replacement. Taken earlier, it would be the old
        // line, and the checks could not tell a relinked order from an untouched one.
        return {id, ordem, linhasDoDocumento(cn, id).at(0)};
    }
    // Treasury data held for a document after a failed posting: account 2, movement type 3.
    void guardaTesouraria(int id) {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper:
        // the calling test goes on without held data.
        clsTesouraria t;
        t.setAdoCn(&cn);
        clsDadTesouraria dados;
        dados.MovConta = 2;
        dados.MovInterno = 3;
        dados.Banco = QStringLiteral("BANCO");
        // A date far from the document's, so that a posting that kept it would show: the record
        // filled from the holding table must carry 2024-03-15 instead.
        dados.DataLancamento = QDate(2020, 1, 1);
        ASSERT_TRUE(t.GuardarMovimentoSaco(id, dados)) << qPrintable(t.MsgErro);
    }
    // These two count the whole table, not one document's rows. A test with several cases must
    // therefore roll back or delete between them before it can expect 0 or 1.
    long long entradas() { return conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente")); }
    long long movimentos() { return conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")); }
    long long guardados(int id) { return conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = %1").arg(id)); }
    platform::Record entrada(int idCC) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = %1").arg(idCC));
        // A missing entry raises with its number instead of dereferencing an empty result. Tests
        // that expect an entry can call this directly after the posting.
        if (!r) throw platform::Failure(0, QStringLiteral("Lançamento %1 inexistente").arg(idCC));
        return *r;
    }

    // Posts with the fixture's dados, which the call may fill. By default the treasury movement is
    // asked for and the stock control is on. A test that loops has to reset dados itself, or the
    // record of one case goes into the next.
    bool actualiza(int id, bool lancaTes = true, bool semControlo = false) {
        return d.ActualizarDoc(id, dados, lancaTes, semControlo);
    }

    // Collects what would be shown to the user. Ordinary refusals must leave it empty; an
    // unexpected failure adds one entry.
    RecordingPresenter presenter;
    clsDocumento d;
    // Null means that the caller has no payment record: the posting then creates one for a
    // document it accepts. A record already here is used as it stands.
    std::unique_ptr<clsDadTesouraria> dados;
    int cliente = 0;
    int numero = 0;
    int produto = 0;

private:
    // Members are built before SetUp runs, so these settings already hold while it writes its
    // rows.
    Repor<QString> pmc_{Config().PmcData, QStringLiteral("1900-01-01")};
    Repor<QString> formato_{Config().VendasFormato, QStringLiteral("#,##0.00")};
    Repor<bool> armazens_{Config().TemArmazens, false};
    Repor<bool> reservaData_{Config().ReservaData, false};
};
VELMORA_PG_TEST(ActualizarDoc);

// A missing document counts as nothing to do, not as a failure. The 77 stands for an entry left by
// an earlier posting and must be cleared all the same, and no payment record is created.
TEST_P(ActualizarDoc, AMissingDocumentAnswersTrueAndTouchesNothing) {
    // The transaction is not committed, so what the test writes is undone when it goes out of
    // scope.
    platform::Transaction tr(cn);
    d.IDCC = 77;
    EXPECT_TRUE(actualiza(4242));
    EXPECT_EQ(d.IDCC, 0);
    EXPECT_EQ(d.DescErro, TextoInicial);
    EXPECT_EQ(dados, nullptr);
    EXPECT_EQ(presenter.entries.size(), 0);
}

// The first four rows are also closed documents, with Facturado 1, yet each gets the text of an
// earlier check. The order is therefore type, lock, user, state. TipoBloqueado would fail the last
// three of these checks and answers for the lock; TipoRestrito fails the last two and answers for
// the user.
TEST_P(ActualizarDoc, TheChecksRefuseInTheirOrderWithTheirTexts) {
    struct Caso {
        const char* nome;
        int tipo;
        short facturado;
        const char* mensagem;
    } casos[] = {
        {"the type is loaded first", TipoInexistente, 1, "Tipo de Documento não existe."},
        {"a locked type before the user test", TipoBloqueado, 1, "Documento(s) Bloqueado(s). Verifique a situação."},
        {"a type locked by its summary option", TipoResumo, 1, "Documento(s) Bloqueado(s). Verifique a situação."},
        {"the user before the state", TipoRestrito, 1, "Utilizador actual não pode manipular RST"},
        {"a closed document", TipoFactura, 1, "Documento em Encerrado ou Anulado não pode ser Actualizado."},
        {"an annulled document", TipoFactura, 2, "Documento em Encerrado ou Anulado não pode ser Actualizado."},
        {"a document still being imported", TipoFactura, -2,
         "Documento em Encerrado ou Anulado não pode ser Actualizado."},
    };
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoTeste doc = documento(c.tipo);
        doc.Facturado = c.facturado;
        const int id = grava(doc);
        // Both are set back for each case, so that a 0 in IDCC and a null record afterwards come
        // from this call and not from the one before.
        d.IDCC = 77;
        dados.reset();
        EXPECT_FALSE(actualiza(id));
        EXPECT_EQ(d.DescErro, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(d.IDCC, 0);
        EXPECT_EQ(dados, nullptr);
        EXPECT_EQ(entradas(), 0);
    }
    EXPECT_EQ(presenter.entries.size(), 0);
}

// The same type is refused to this user in the previous test; the authorisation row is the
// difference, along with a document that is still open.
TEST_P(ActualizarDoc, AUserListedForARestrictedTypeMayPostIt) {
    autorizaUtilizador(cn, TipoRestrito, QStringLiteral("OPERADOR"));
    platform::Transaction tr(cn);
    EXPECT_TRUE(actualiza(grava(documento(TipoRestrito)))) << qPrintable(d.DescErro);
    EXPECT_EQ(d.DescErro, TextoInicial);
}

TEST_P(ActualizarDoc, TheEntryCarriesTheDocumentAndTheCardAndIsUndoneByTheCallersRollback) {
    // Taken before the transaction begins, as the reference for two checks: the balances must
    // differ while the entry stands and be equal again after the rollback.
    const SaldosEntidade antes = leSaldos(cn, NomeTabCliente, cliente);
    int id = 0;
    {
        platform::Transaction tr(cn);
        DocumentoTeste doc = documento(TipoFactura);
        doc.RefInt = QStringLiteral("A1");
        id = grava(doc);
        // With lancaTes false the entry is posted without its payment, so no treasury data has to
        // be prepared and movimentos stays at 0.
        ASSERT_TRUE(actualiza(id, false)) << qPrintable(d.DescErro);
        // An id of 0 means that no entry was posted. Stopping here gives a clearer failure than
        // looking up entry 0.
        ASSERT_GT(d.IDCC, 0);
        EXPECT_EQ(d.DescErro, TextoInicial);
        const platform::Record e = entrada(d.IDCC);
        EXPECT_EQ(e.value("IdDocumento").toInt(), id);
        EXPECT_EQ(e.value("IdEntidade").toInt(), cliente);
        EXPECT_EQ(e.value("IdTipoDocCC").toInt(), TipoFactura);
        EXPECT_EQ(e.text("CodDocCC"), QStringLiteral("FT"));
        EXPECT_EQ(e.text("DescDocCC"), QStringLiteral("Tipo FT"));
        EXPECT_EQ(e.text("TxtNumDocCC"), doc.TxtNumDocumento);
        EXPECT_EQ(e.value("NumDocCC").toInt(), doc.NumDocumento);
        EXPECT_EQ(e.text("NomeEntidade"), QStringLiteral("Cliente Teste"));
        EXPECT_EQ(e.text("NCtrEntidade"), QStringLiteral("500000000"));
        EXPECT_EQ(e.value("DatEmiDocCC").toDate(), QDate(2024, 3, 15));
        EXPECT_EQ(e.value("DatVencDocCC").toDate(), QDate(2024, 4, 15));
        EXPECT_EQ(Money::parse(e.text("ValorDebCC")), M("123.45"));
        EXPECT_EQ(e.text("RefInternaCC"), QStringLiteral("A1"));
        EXPECT_EQ(movimentos(), 0);
        EXPECT_NE(leSaldos(cn, NomeTabCliente, cliente), antes);
    }
    // The posting began and ended nothing: the rollback takes every write with it.
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), antes);
    EXPECT_EQ(conta(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(id)), 0);
}

// The external reference comes first, and the hyphen appears only when both parts have text: "A1"
// with "B2" gives "B2-A1", "A1" alone gives "A1". Each part is trimmed before joining, so " A1 "
// with "  B2" gives "B2-A1" as well.
TEST_P(ActualizarDoc, TheObservationJoinsExternalAndInternalReferences) {
    struct Caso {
        const char* refInt;
        const char* refExt;
        const char* obs;
    } casos[] = {
        {"A1", "B2", "B2-A1"}, {"A1", "", "A1"}, {"", "B2", "B2"}, {"", "", ""}, {" A1 ", "  B2", "B2-A1"},
    };
    // One transaction can serve all cases because each entry is looked up by the IDCC of its own
    // posting.
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.refInt) + "/" + c.refExt);
        DocumentoTeste doc = documento(TipoFactura);
        doc.RefInt = QString::fromLatin1(c.refInt);
        doc.RefExt = QString::fromLatin1(c.refExt);
        ASSERT_TRUE(actualiza(grava(doc), false)) << qPrintable(d.DescErro);
        EXPECT_EQ(entrada(d.IDCC).text("ObsDocCC"), QString::fromLatin1(c.obs));
    }
}

// The two cases skip the entry for different reasons. TipoEncomenda has a current account but its
// document has no entity; TipoGuiaStock has the entity but no current account. Neither reason may
// stop the steps after the entry.
TEST_P(ActualizarDoc, WithoutEntityOrCurrentAccountNoEntryIsPostedAndThePlanAndStockStillRun) {
    struct Caso {
        const char* nome;
        int tipo;
        bool semEntidade;
    } casos[] = {
        {"a document without entity", TipoEncomenda, true},
        {"a type without current account", TipoGuiaStock, false},
    };
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoTeste doc = documento(c.tipo);
        if (c.semEntidade) doc.IdEntidade = 0;
        const Replaneada r = replaneada(doc);
        d.IDCC = 77;
        ASSERT_TRUE(actualiza(r.id)) << qPrintable(d.DescErro);
        EXPECT_EQ(d.IDCC, 0);
        EXPECT_EQ(entradas(), 0);
        // The relink is complete when the production order points at the new line and the written
        // plan has been used up.
        EXPECT_EQ(linhaDaOrdem(cn, r.ordem), r.novaLinha);
        EXPECT_TRUE(planoDe(cn, r.id).empty());
        EXPECT_EQ(movimentosStock(r.id), 1);
    }
    // Both cases sell one unit in the same transaction: 10 - 1 - 1 = 8.
    EXPECT_EQ(stockDoProduto(), M("8"));
}

// Without an entity there is no entry to tie the payment to, so the movement is written with
// IdMovCC and IdEntidade at 0. The side still depends on the type: settled on the spot it is a
// debit of 123.45, for a customer's debit a credit of 123.45.
TEST_P(ActualizarDoc, ADocumentWithoutEntityPostsItsPaymentWithoutAnEntry) {
    struct Caso {
        const char* nome;
        int tipo;
        bool registo;  // the caller hands the post's payment; else the held data is read
        const char* debito;
        const char* credito;
    } casos[] = {
        {"a cash sale, the payment handed in", TipoVendaPronto, true, "123.45", "0"},
        {"a cash sale, the payment held", TipoVendaPronto, false, "123.45", "0"},
        {"a customer's debit, the payment handed in", TipoVenda, true, "0", "123.45"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The transaction belongs to the case, because the counts and the account totals below
        // expect to start from nothing.
        platform::Transaction tr(cn);
        DocumentoTeste doc = documento(c.tipo);
        doc.IdEntidade = 0;
        doc.linhas = {linhaProduto("1")};
        const int id = grava(doc);
        const int sessao = criaSessao(cn, 0, M("0"), M("0"), M("0"));
        // Data is held in all cases, even when the payment is handed in, so that the check of
        // guardados shows it is removed either way and not posted a second time.
        guardaTesouraria(id);
        dados.reset();
        if (c.registo) {
            dados = std::make_unique<clsDadTesouraria>();
            dados->MovConta = 2;
            dados->MovInterno = 3;
            dados->DataLancamento = dados->DataValor = dados->DataVencimento = QDate(2024, 3, 15);
            dados->Sessao = sessao;
            dados->ImportadoID = 52;
        }
        ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
        // No entry; the money on the account all the same, once, and what was held is spent.
        EXPECT_EQ(d.IDCC, 0);
        EXPECT_EQ(entradas(), 0);
        // One movement has to exist before the row is read below, as r is dereferenced without a
        // further check.
        ASSERT_EQ(movimentos(), 1);
        const auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB"));
        EXPECT_EQ(r->value("IdMovConta").toInt(), 2);
        EXPECT_EQ(r->value("IdTipoMovInterno").toInt(), 3);
        EXPECT_EQ(r->value("IdMovCC").toInt(), 0);
        EXPECT_EQ(r->value("IdEntidade").toInt(), 0);
        EXPECT_EQ(dinheiro(*r, "DebMovConta"), M(c.debito));
        EXPECT_EQ(dinheiro(*r, "CreMovConta"), M(c.credito));
        // ImportadoID of a payment handed in is kept as IdMovOld; a held payment has none and
        // gives 0.
        EXPECT_EQ(r->value("IdMovOld").toInt(), c.registo ? 52 : 0);
        EXPECT_EQ(guardados(id), 0);
        const TotaisConta t = leConta(cn, 2);
        EXPECT_EQ(t.acumDeb, M(c.debito));
        EXPECT_EQ(t.acumCre, M(c.credito));
        // The session started at zero and gathers the debit side: 123.45 for the cash sale, 0 for
        // the customer's debit, whose amount is a credit.
        if (c.registo) EXPECT_EQ(leSessao(cn, sessao).debito, M(c.debito));
        EXPECT_EQ(movimentosStock(id), 1);
    }
}

// Account, movement type and bank come from the holding table, but the dates are the document's:
// emission for DataLancamento and DataValor, due date for DataVencimento. The caller gets the
// filled record even when no movement is posted.
TEST_P(ActualizarDoc, AnEmptyRecordComesBackFilledFromTheHoldingTableForATreasuryType) {
    platform::Transaction tr(cn);
    const int id = grava(documento(TipoFactura));
    guardaTesouraria(id);
    ASSERT_TRUE(actualiza(id, false)) << qPrintable(d.DescErro);
    ASSERT_NE(dados, nullptr);
    EXPECT_EQ(dados->MovConta, 2);
    EXPECT_EQ(dados->MovInterno, 3);
    EXPECT_EQ(dados->Banco, QStringLiteral("BANCO"));
    EXPECT_EQ(dados->DataLancamento, QDate(2024, 3, 15));
    EXPECT_EQ(dados->DataValor, QDate(2024, 3, 15));
    EXPECT_EQ(dados->DataVencimento, QDate(2024, 4, 15));
    EXPECT_EQ(dados->Letra, 0);
    EXPECT_EQ(dados->LetraID, 0);
    // LancaTes False: the entry without its treasury movement, the held data kept.
    EXPECT_GT(d.IDCC, 0);
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(guardados(id), 1);
}

// A record is still created, but the type has no treasury movements, so the held data is neither
// read into it nor removed.
TEST_P(ActualizarDoc, AnEmptyRecordStaysClearForATypeWithoutTreasury) {
    platform::Transaction tr(cn);
    const int id = grava(documento(TipoGuia));
    guardaTesouraria(id);
    ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
    ASSERT_NE(dados, nullptr);
    EXPECT_EQ(dados->MovConta, 0);
    EXPECT_EQ(dados->MovInterno, 0);
    EXPECT_TRUE(dados->Banco.isEmpty());
    EXPECT_FALSE(dados->DataLancamento.isValid());
    EXPECT_EQ(guardados(id), 1);
}

// The movement is tied to the entry through IdMovCC and written with BloqueadoMov 1. The held row
// goes once it is posted, so it cannot serve another posting.
TEST_P(ActualizarDoc, HeldTreasuryDataPostsALockedMovementAndLeavesTheHoldingTable) {
    platform::Transaction tr(cn);
    const int id = grava(documento(TipoFactura));
    guardaTesouraria(id);
    ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
    const auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(d.IDCC));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value("IdMovConta").toInt(), 2);
    EXPECT_EQ(r->value("IdTipoMovInterno").toInt(), 3);
    EXPECT_EQ(r->value("BloqueadoMov").toInt(), 1);
    EXPECT_EQ(r->value("DtMovConta").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(movimentos(), 1);
    EXPECT_EQ(guardados(id), 0);
}

// Held data and the record passed in disagree on account, movement type and date, so the movement
// shows which was used: 1, 5 and 2024-03-01 from the record, not 2, 3 and the emission date.
TEST_P(ActualizarDoc, ARecordPassedInIsUsedAsGiven) {
    platform::Transaction tr(cn);
    const int id = grava(documento(TipoFactura));
    guardaTesouraria(id);
    dados = std::make_unique<clsDadTesouraria>();
    // Remembers the object itself, so that replacing it with an equal one would also be noticed.
    const clsDadTesouraria* dado = dados.get();
    dados->MovConta = 1;
    dados->MovInterno = 5;
    dados->DataLancamento = dados->DataValor = dados->DataVencimento = QDate(2024, 3, 1);
    ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
    EXPECT_EQ(dados.get(), dado);
    EXPECT_EQ(dados->MovConta, 1);
    EXPECT_EQ(dados->DataLancamento, QDate(2024, 3, 1));
    const auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(d.IDCC));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value("IdMovConta").toInt(), 1);
    EXPECT_EQ(r->value("IdTipoMovInterno").toInt(), 5);
    EXPECT_EQ(r->value("DtMovConta").toDate(), QDate(2024, 3, 1));
}

TEST_P(ActualizarDoc, ARefusedEntrySkipsThePlanAndTheStock) {
    platform::Transaction tr(cn);
    const Replaneada r = replaneada(documento(TipoFacturaStock));
    // Treasury asked for, without an account to post it on.
    dados = std::make_unique<clsDadTesouraria>();
    // A record that exists but names no account is not filled in. The entry is refused, and the
    // relink after it must not have run: the plan row is still there and the order still points at
    // the old line.
    EXPECT_FALSE(actualiza(r.id));
    EXPECT_EQ(d.DescErro, QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA."));
    EXPECT_EQ(d.IDCC, 0);
    EXPECT_EQ(planoDe(cn, r.id).size(), 1u);
    EXPECT_NE(linhaDaOrdem(cn, r.ordem), r.novaLinha);
    EXPECT_EQ(presenter.entries.size(), 0);
}

TEST_P(ActualizarDoc, AFailedRelinkSkipsTheStock) {
    platform::Transaction tr(cn);
    const Replaneada r = replaneada(documento(TipoEncStock));
    // Hiding the table makes the relink fail. PostgreSQL undoes a rename with the transaction, so
    // the table has its name back for later tests.
    cn.execute(QStringLiteral("ALTER TABLE OrdemPlano RENAME TO Escondida"));
    EXPECT_FALSE(actualiza(r.id));
    EXPECT_TRUE(d.DescErro.startsWith(QStringLiteral("Falha a inserir controlo de plano:"))) << qPrintable(d.DescErro);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento")), 0);
    EXPECT_EQ(presenter.entries.size(), 0);
}

TEST_P(ActualizarDoc, ASalePostsItsEntryItsLockedTreasuryMovementAndItsStock) {
    platform::Transaction tr(cn);
    DocumentoTeste doc = documento(TipoVenda);
    // The second line names no product and must move nothing: one movement is expected, tied to
    // the first line, and the stock goes from 10 to 7.
    doc.linhas = {linhaProduto("3"), LinhaTeste{}};
    const int id = grava(doc);
    guardaTesouraria(id);
    ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
    EXPECT_EQ(d.DescErro, TextoInicial);
    EXPECT_EQ(Money::parse(entrada(d.IDCC).text("ValorDebCC")), M("123.45"));
    const auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(d.IDCC));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value("IdMovConta").toInt(), 2);
    EXPECT_EQ(r->value("BloqueadoMov").toInt(), 1);
    EXPECT_EQ(guardados(id), 0);
    EXPECT_EQ(stockDoProduto(), M("7"));
    const auto m = cn.selectOne(QStringLiteral("SELECT * FROM Movimento WHERE IdDocQtMov = %1").arg(id));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->value("IdLinDocQtMov").toInt(), linhasDoDocumento(cn, id).at(0));
    EXPECT_EQ(m->value("IdEntidade").toInt(), cliente);
    EXPECT_EQ(movimentosStock(id), 1);
    // Posting leaves the state to the state change.
    EXPECT_EQ(conta(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(id)), 0);
}

// Twelve units are sold out of ten. With control the line is refused and the stock stays at 10;
// with semControlo it goes through and leaves 10 - 12 = -2. The second result relies on the first
// having changed nothing, as both run in one transaction.
TEST_P(ActualizarDoc, SemControloReachesTheStockAndARefusedLineFailsWithTheStocksText) {
    struct Caso {
        bool semControlo;
        bool esperado;
        const char* stock;
    } casos[] = {{false, false, "10"}, {true, true, "-2"}};
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.semControlo);
        DocumentoTeste doc = documento(TipoVendaSemCC);
        doc.linhas = {linhaProduto("12")};
        // DescErro is set to the starting text so that the check below sees a text written by this
        // very call.
        d.DescErro = TextoInicial;
        EXPECT_EQ(actualiza(grava(doc), true, c.semControlo), c.esperado);
        EXPECT_EQ(stockDoProduto(), M(c.stock));
        if (!c.esperado) {
            EXPECT_NE(d.DescErro, TextoInicial);
            EXPECT_TRUE(d.DescErro.contains(QStringLiteral("P001"))) << qPrintable(d.DescErro);
        }
    }
    EXPECT_EQ(presenter.entries.size(), 0);
}

// A type that moves stock needs at least one line with a product, and the refusal names the
// document so that the user can find it.
TEST_P(ActualizarDoc, AStockDocumentWithoutProductLinesIsRefusedNamingIt) {
    platform::Transaction tr(cn);
    DocumentoTeste doc = documento(TipoVendaSemCC);
    doc.linhas = {LinhaTeste{}};
    EXPECT_FALSE(actualiza(grava(doc)));
    EXPECT_EQ(d.DescErro, QStringLiteral("Documento %1 não tem linhas de produto para movimentar stock.").arg(doc.TxtNumDocumento));
    EXPECT_EQ(presenter.entries.size(), 0);
}

// A document whose emission date cannot date its stock, or whose treasury record has no date, is
// refused saying what is wrong (no failure of the tables, no window) before anything of it is
// posted: no entry, no movement, no stock.
TEST_P(ActualizarDoc, ADocumentWithoutADateToPostByIsRefusedSayingWhichBeforeAnythingMoves) {
    struct Caso {
        const char* nome;
        int tipo;
        // A QVariant can also be empty, which is how the first case stores a document without an
        // emission date.
        QVariant emissao;  // the emission date as the document holds it
        bool pagamentoSemData;
        const char* mensagem;
    } casos[] = {
        {"a stock-moving document without an emission date", TipoVendaSemCC, QVariant(), false,
         "O documento não tem data de emissão (DataEmiDocumento)."},
        {"a sale whose payment has no date", TipoVenda, QStringLiteral("2024-03-15"), true,
         "O pagamento do documento não tem data de lançamento (movimento 57 do posto, coluna DtMovConta)."},
    };
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        presenter.entries.clear();
        DocumentoTeste doc = documento(c.tipo);
        doc.linhas = {linhaProduto("2")};
        const int id = grava(doc);
        cn.execute(QStringLiteral("UPDATE Documento SET DataEmiDocumento = ? WHERE IdDocumento = ?"), {c.emissao, id});
        dados = std::make_unique<clsDadTesouraria>();
        dados->MovConta = 2;
        dados->MovInterno = 3;
        // The number that the refusal has to quote as "movimento 57", so that the payment can be
        // found.
        dados->ImportadoID = 57;
        if (!c.pagamentoSemData) dados->DataLancamento = QDate(2024, 3, 15);
        // Read again for each case because the one before has moved the stock: the first starts
        // from 10 and the second from 8.
        const Money antes = stockDoProduto();
        EXPECT_FALSE(actualiza(id));
        EXPECT_EQ(d.DescErro, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(entradas(), 0);
        EXPECT_EQ(movimentos(), 0);
        EXPECT_EQ(movimentosStock(id), 0);
        EXPECT_EQ(stockDoProduto(), antes);
        EXPECT_EQ(presenter.entries.size(), 0);
        // Dated, the same document posts: its stock moves.
        cn.execute(QStringLiteral("UPDATE Documento SET DataEmiDocumento = '2024-03-15' WHERE IdDocumento = ?"), {id});
        // Both dates are now given, whichever was missing. The second attempt uses the same
        // document and record, so a success also shows that the refusal left nothing behind that
        // blocks it.
        dados->DataLancamento = QDate(2024, 3, 15);
        EXPECT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
        EXPECT_EQ(stockDoProduto(), antes - M("2"));
        // The cases share one transaction, so these rows must go before the next one can expect
        // both tables to be empty.
        cn.execute(QStringLiteral("DELETE FROM MovimentoContaB"));
        cn.execute(QStringLiteral("DELETE FROM CCorrente"));
    }
}

TEST_P(ActualizarDoc, AnUnexpectedFailureIsNamedInDescErroAndShown) {
    struct Caso {
        const char* nome;
        // Brings about the failure and answers the id to post. It runs after AdoDoc has been set
        // again, since a case may take the connection away.
        std::function<int()> prepara;  // answers the document to post
        long numero;
        const char* descricao;  // a part of the failure's description
    } casos[] = {
        {"no connection",
         [this] {
             d.AdoDoc = nullptr;
             return 1;
         },
         platform::ErrObjectNotSet, "Ligação não estabelecida."},
    };
    platform::Transaction tr(cn);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        presenter.entries.clear();
        d.AdoDoc = &cn;
        const int id = c.prepara();
        EXPECT_FALSE(actualiza(id));
        // The three places carry different parts: DescErro has the fixed text and the description,
        // the entry's text only the fixed part, and the entry keeps number and description in
        // their own fields.
        EXPECT_TRUE(d.DescErro.startsWith(TabelasBloqueadas)) << qPrintable(d.DescErro);
        EXPECT_TRUE(d.DescErro.contains(QString::fromUtf8(c.descricao))) << qPrintable(d.DescErro);
        // Stops the test unless there is exactly one entry, because the lines below index it.
        ASSERT_EQ(presenter.entries.size(), 1);
        EXPECT_EQ(presenter.entries[0].kind, QStringLiteral("erro"));
        EXPECT_EQ(presenter.entries[0].text, TabelasBloqueadas);
        EXPECT_EQ(presenter.entries[0].mode, 0);
        EXPECT_EQ(presenter.entries[0].number, c.numero);
        EXPECT_TRUE(presenter.entries[0].description.contains(QString::fromUtf8(c.descricao)));
    }
}

}  // namespace

// A sale of an amount with every digit of the money type in use (and one whose double is not
// the amount): the current-account entry, the product card's sale value, the treasury movement
// and its account's balance carry it exactly, and the stock moves. A customer's sale takes the
// movement as a credit of the account; a sale settled on the spot (cash) as a debit.
TEST_P(ActualizarDoc, ASaleOfALargeAmountKeepsEveryDigitOnTheEntryTheCardAndTheTreasury) {
    struct Caso {
        // Kept as text because a double would already lose digits. Counted in ten-thousandths,
        // 900719925474.0993 is 9007199254740993, one more than 2 to the power 53 and the first
        // whole number a double cannot hold.
        const char* valor;
        int tipo;
        bool debito;  // the movement's side on the account
    } casos[] = {
        {"98765432109876.54", TipoVenda, false},
        {"98765432109876.54", TipoVendaPronto, true},
        {"900719925474.0993", TipoVenda, false},
        {"900719925474.0993", TipoVendaPronto, true},
    };
    const QString vendido = QStringLiteral("SELECT ValAcVendProduto FROM Produto WHERE IdProduto = %1").arg(produto);
    // Posted and pending totals are added on both sides, so the balance is the same whichever of
    // the two the movement is counted in.
    const auto saldo = [](const TotaisConta& t) { return (t.acumDeb + t.acumDebPend) - (t.acumCre + t.acumCrePend); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, type %2").arg(QString::fromLatin1(c.valor)).arg(c.tipo).toStdString());
        const Money v = M(c.valor);
        // Rolled back after each case, so each starts again with 10 units and no movements.
        platform::Transaction tr(cn);
        DocumentoTeste doc = documento(c.tipo);
        doc.TotDoc = v;
        doc.TotDocMd = v;
        // One unit at the full amount makes the line's net value equal to the document's total, so
        // card, entry and movement can all be compared with v.
        LinhaTeste l = linhaProduto("1");
        l.Preco = v;
        l.Liquido = v;
        doc.linhas = {l};
        const int id = grava(doc);
        guardaTesouraria(id);
        dados.reset();
        // The card and the account are compared by difference, so the check does not depend on
        // what they held before.
        const Money vendidoAntes = Money::parse(cn.scalar(vendido).toString());
        const Money saldoAntes = saldo(leConta(cn, 2));
        ASSERT_EQ(movimentos(), 0);
        ASSERT_TRUE(actualiza(id)) << qPrintable(d.DescErro);
        EXPECT_EQ(Money::parse(entrada(d.IDCC).text("ValorDebCC")), v);
        EXPECT_EQ(Money::parse(cn.scalar(vendido).toString()) - vendidoAntes, v);
        EXPECT_EQ(stockDoProduto(), M("9"));
        // The movement was written, on the held account, for the entry.
        ASSERT_EQ(movimentos(), 1);
        const auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(d.IDCC));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->value("IdMovConta").toInt(), 2);
        EXPECT_EQ(dinheiro(*r, "DebMovConta"), c.debito ? v : Money());
        EXPECT_EQ(dinheiro(*r, "CreMovConta"), c.debito ? Money() : v);
        // The balance moved, by exactly the amount.
        const Money saldoDepois = saldo(leConta(cn, 2));
        ASSERT_NE(saldoDepois, saldoAntes);
        // A debit raises the balance by v and a credit lowers it by v; Money() - v is the negative
        // amount.
        EXPECT_EQ(saldoDepois - saldoAntes, c.debito ? v : Money() - v);
    }
}
