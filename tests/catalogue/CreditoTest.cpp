// The credit control of customers and suppliers on a company's current accounts and open orders.
#include "catalogue/clsCredito.h"

#include "common/CreditoEntidade.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EntidadesTeste.h"
#include "common/LinhasTipoDocumento.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"

#include <gtest/gtest.h>

using platform::Money;
using testsupport::CreditoEntidade;
using testsupport::LancamentoCC;
using testsupport::M;

namespace {

const QDate Hoje(2024, 3, 31);

class Credito : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        formato = Config().VendasFormato;
        Config().VendasFormato = QStringLiteral("#,##0.00");
    }
    void TearDown() override {
        Config().VendasFormato = formato;
        PgTest::TearDown();
    }

    // A customer (tabela "Cliente") or supplier with these balances and credit settings.
    int entidade(const QString& tabela, Money emUso, Money pendente, const CreditoEntidade& c) {
        testsupport::SaldosEntidade s;
        s.credito = emUso;
        s.saldoResp = pendente;
        const int id = testsupport::criaEntidade(cn, tabela, s);
        testsupport::defineCredito(cn, tabela, id, c);
        return id;
    }

    // An object as an invoicing window fills it: control on, dated today.
    clsCredito credito(short tipo, int id) {
        clsCredito c;
        c.AdoCn = &cn;
        c.EntidadeTipo = tipo;
        c.EntidadeID = id;
        c.DATA = Hoje;
        c.setFazControlo(1);
        return c;
    }

    testsupport::RecordingPresenter ecra;
    QString formato;
};
VELMORA_PG_TEST(Credito);

}  // namespace

TEST_P(Credito, ControlOffReadsNothingAndTwoLoadsButLetsEverythingPass) {
    const int id = entidade("Cliente", M("900"), M("0"), {1, M("1000"), 30, 0});
    LancamentoCC velho;
    velho.idEntidade = id;
    velho.valorDeb = M("500");
    velho.datEmi = Hoje.addDays(-90);
    testsupport::criaLancamentoCC(cn, velho);

    // Without a connection any read would fail and be shown: control 0 reads nothing.
    clsCredito semLigacao;
    semLigacao.setFazControlo(0);
    EXPECT_TRUE(semLigacao.PlafoundValidoCliente(M("5000"), id));
    EXPECT_EQ(semLigacao.LimiteCredito, Money());
    EXPECT_EQ(semLigacao.EntidadeID, id);
    EXPECT_TRUE(ecra.entries.isEmpty());

    // Control 2 loads the customer (over its limit, with an overdue entry) and still accepts.
    clsCredito c = credito(1, 0);
    c.setFazControlo(2);
    EXPECT_TRUE(c.PlafoundValidoCliente(M("5000"), id));
    EXPECT_EQ(c.LimiteCredito, M("1000"));
    EXPECT_EQ(c.CreditoEmUso, M("900"));
    EXPECT_EQ(c.MaxDiasAtraso, 30);
    EXPECT_EQ(c.NumDocAtraso(), 0);

    // Control 1 on the same customer refuses for the overdue entry.
    c.setFazControlo(1);
    EXPECT_FALSE(c.PlafoundValidoCliente(M("1"), id));
    EXPECT_EQ(c.NumDocAtraso(), 1);
    EXPECT_TRUE(ecra.entries.isEmpty());
}

TEST_P(Credito, AnEntryIsOverdueFromItsIssueDateWhenMoreThanCentsRemainOpen) {
    struct Caso {
        const char* nome;
        int diasAntes;  // issued this many days before DATA
        short situacao, tipoEntidade, tipoLanc;
        const char* valor;
        const char* pago;
        const char* pendente;
        bool atrasado;
    };
    const Caso casos[] = {
        {"issued exactly the most days before", 30, 0, 1, 1, "100", "0", "0", true},
        {"one day short of the most days", 29, 0, 1, 1, "100", "0", "0", false},
        {"partly settled, 1.00 outstanding", 45, 1, 1, 1, "100", "99", "0", true},
        {"0.99 outstanding", 45, 1, 1, 1, "100", "99.01", "0", false},
        {"settled by a pending payment", 45, 1, 1, 1, "100", "50", "50", false},
        {"settled", 45, 2, 1, 1, "100", "0", "0", false},
        {"cancelled", 45, -1, 1, 1, "100", "0", "0", false},
        {"a credit entry of a customer", 45, 0, 1, 2, "100", "0", "0", false},
        {"the supplier's entry of the same number", 45, 0, 2, 1, "100", "0", "0", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int id = entidade("Cliente", M("0"), M("0"), {1, M("100000"), 30, 0});
        LancamentoCC l;
        l.tipoEntidade = k.tipoEntidade;
        l.idEntidade = id;
        l.tipoLanc = k.tipoLanc;
        l.situacao = k.situacao;
        (k.tipoLanc == 1 ? l.valorDeb : l.valorCre) = M(k.valor);
        (k.tipoLanc == 1 ? l.pagoDeb : l.pagoCre) = M(k.pago);
        (k.tipoLanc == 1 ? l.pendDeb : l.pendCre) = M(k.pendente);
        l.datEmi = Hoje.addDays(-k.diasAntes);
        testsupport::criaLancamentoCC(cn, l);

        clsCredito c = credito(1, id);
        c.ReLoadvalores(1);
        EXPECT_EQ(c.DocumentosEmAtraso(true, 1), k.atrasado);
        EXPECT_EQ(c.NumDocAtraso(), k.atrasado ? 1 : 0);
        EXPECT_EQ(c.PlafoundValidoCliente(M("1"), id), !k.atrasado);
    }

    // No most days (0 or less): no overdue test, however old the entry.
    for (short dias : {short(0), short(-5)}) {
        SCOPED_TRACE(dias);
        const int id = entidade("Cliente", M("0"), M("0"), {1, M("1000"), dias, 0});
        LancamentoCC l;
        l.idEntidade = id;
        l.valorDeb = M("100");
        l.datEmi = Hoje.addDays(-400);
        testsupport::criaLancamentoCC(cn, l);
        clsCredito c = credito(1, id);
        c.ReLoadvalores(1);
        EXPECT_EQ(c.MaxDiasAtraso, dias);
        EXPECT_FALSE(c.DocumentosEmAtraso(true, 1));
        EXPECT_TRUE(c.PlafoundValidoCliente(M("1"), id));
    }
    EXPECT_TRUE(ecra.entries.isEmpty());
}

TEST_P(Credito, TheTotalInUsePendingAndNewMustFitTheLimit) {
    struct Caso {
        const char* nome;
        const char* limite;
        const char* emUso;
        const char* pendente;
        short incluiPendente;
        const char* novo;
        bool aceite;
        const char* disponivel;
        const char* pendenteLido;
        short controlaPendenteLido;
    };
    const Caso casos[] = {
        {"total equal to the limit", "1000", "600", "150", 1, "250", true, "0", "150", 1},
        {"one cent over the limit", "1000", "600", "150", 1, "250.01", false, "-0.01", "150", 1},
        {"pending not counted", "1000", "600", "150", 0, "400", true, "0", "0", 0},
        {"limit 0 refuses any positive total", "0", "0", "0", 0, "0.01", false, "-0.01", "0", 0},
        {"a negative value lowers the total", "1000", "1100", "0", 0, "-100", true, "0", "0", 0},
        {"stored -1 includes pending, but none is loaded", "1000", "900", "500", -1, "100", true, "0", "0", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int id = entidade("Cliente", M(k.emUso), M(k.pendente), {1, M(k.limite), 0, k.incluiPendente});
        clsCredito c = credito(1, 0);
        c.CreditoDisponivel = M("123");  // an earlier refusal's excess is not kept
        EXPECT_EQ(c.PlafoundValidoCliente(M(k.novo), id), k.aceite);
        EXPECT_EQ(c.LimiteCredito, M(k.limite));
        EXPECT_EQ(c.CreditoEmUso, M(k.emUso));
        EXPECT_EQ(c.CreditoPendente, M(k.pendenteLido));
        EXPECT_EQ(c.ControlaPendente(), k.controlaPendenteLido);
        EXPECT_EQ(c.CreditoDisponivel, M(k.disponivel));
        EXPECT_EQ(c.CreditoEncomendas, Money());
    }

    // The switch is kept as written and read back as its absolute value.
    clsCredito c;
    c.setControlaPendente(-1);
    EXPECT_EQ(c.ControlaPendente(), 1);
    // Without control the test passes and changes nothing.
    c.LimiteCredito = M("10");
    c.CreditoDisponivel = M("-5");
    EXPECT_TRUE(c.Podefacturar(M("1000"), false, 1));
    EXPECT_EQ(c.CreditoDisponivel, M("-5"));
    EXPECT_TRUE(ecra.entries.isEmpty());
}

TEST_P(Credito, ASupplierIsReadFromItsOwnTableAndItsCreditEntries) {
    // A customer and a supplier under the same number: each is judged on its own rows.
    const int cliente = entidade("Cliente", M("0"), M("0"), {1, M("9999"), 30, 0});
    const int fornecedor = entidade("Fornecedor", M("300"), M("0"), {1, M("500"), 30, 0});
    ASSERT_EQ(cliente, fornecedor) << "the fixture needs the same number in both tables";

    LancamentoCC debitoCliente;
    debitoCliente.idEntidade = cliente;
    debitoCliente.valorDeb = M("100");
    debitoCliente.datEmi = Hoje.addDays(-60);
    testsupport::criaLancamentoCC(cn, debitoCliente);

    clsCredito c = credito(2, fornecedor);
    c.ReLoadvalores(1);
    EXPECT_EQ(c.LimiteCredito, M("500"));
    EXPECT_EQ(c.CreditoEmUso, M("300"));
    EXPECT_FALSE(c.DocumentosEmAtraso(true, 1));  // the customer's debit is not the supplier's

    LancamentoCC creditoFornecedor;
    creditoFornecedor.tipoEntidade = 2;
    creditoFornecedor.idEntidade = fornecedor;
    creditoFornecedor.tipoLanc = 2;
    creditoFornecedor.valorCre = M("100");
    creditoFornecedor.datEmi = Hoje.addDays(-60);
    testsupport::criaLancamentoCC(cn, creditoFornecedor);
    EXPECT_TRUE(c.DocumentosEmAtraso(true, 1));
    EXPECT_EQ(c.NumDocAtraso(), 1);
    EXPECT_TRUE(c.Podefacturar(M("200"), false, 1));
    EXPECT_FALSE(c.Podefacturar(M("200.01"), false, 1));
    EXPECT_EQ(c.CreditoDisponivel, M("-0.01"));
}

TEST_P(Credito, OpenOrdersCountTheirUnprocessedQuantityWithVat) {
    using testsupport::DocumentoTeste;
    using testsupport::LinhaTeste;
    // An order type (stock operation 12) and a delivery note's type (11).
    testsupport::LinhaTipoDocumento(91, QStringLiteral("ENC")).com("MovStockDoc", 1).com("TipoMovDoc", 1).com("TipoStockDoc", 2).grava(cn);
    testsupport::LinhaTipoDocumento(92, QStringLiteral("GR")).com("MovStockDoc", 1).com("TipoMovDoc", 1).com("TipoStockDoc", 1).grava(cn);
    const int id = entidade("Cliente", M("900"), M("0"), {1, M("1100"), 0, 0});
    const int outro = entidade("Cliente", M("0"), M("0"), {1, M("1000"), 0, 0});

    auto linha = [](const char* liquido, const char* iva, const char* quant, const char* gasta, short proc = 0) {
        LinhaTeste l;
        l.Liquido = M(liquido);
        l.TotIva = M(iva);
        l.Quantidade = M(quant);
        l.QuantGasta = M(gasta);
        l.ProcLinhaDoc = proc;
        return l;
    };
    auto documento = [&](int tipo, int numero, int entidadeId, short facturado, short jaProc, std::vector<LinhaTeste> linhas) {
        DocumentoTeste d;
        d.IdTipoDoc = tipo;
        d.NumDocumento = numero;
        d.IdEntidade = entidadeId;
        d.Facturado = facturado;
        d.JaProcDoc = jaProc;
        d.linhas = std::move(linhas);
        testsupport::gravaDocumento(cn, d);
    };
    // Counted: 100 + 23 VAT for 3 units, 1 of them delivered: 82.00.
    documento(91, 1, id, 1, 1, {linha("100", "23", "3", "1", 1), linha("50", "0", "0", "0"), linha("10", "0", "1", "0", 2)});
    // Not counted: an open order, a delivered one, a delivery note, another customer's order.
    documento(91, 2, id, 0, 0, {linha("500", "0", "1", "0")});
    documento(91, 3, id, 1, 2, {linha("500", "0", "1", "0")});
    documento(92, 1, id, 1, 0, {linha("500", "0", "1", "0")});
    documento(91, 4, outro, 1, 0, {linha("500", "0", "1", "0")});

    clsCredito c = credito(1, 0);
    c.ControlaEncomendas = true;
    EXPECT_TRUE(c.PlafoundValidoCliente(M("118"), id));  // 900 + 118 + 82 = 1100
    EXPECT_EQ(c.CreditoEncomendas, M("82.00"));
    EXPECT_FALSE(c.PlafoundValidoCliente(M("118.01"), id));
    EXPECT_EQ(c.CreditoDisponivel, M("-0.01"));

    // A third of an amount is not cut before it is multiplied back: 82 + 2 × 100/3 = 148.67.
    documento(91, 5, id, 1, 0, {linha("100", "0", "3", "1")});
    EXPECT_FALSE(c.Podefacturar(M("118"), false, 1));
    EXPECT_EQ(c.CreditoEncomendas, M("148.67"));

    c.ControlaEncomendas = false;
    EXPECT_TRUE(c.Podefacturar(M("200"), false, 1));
    EXPECT_EQ(c.CreditoEncomendas, Money());
    EXPECT_TRUE(ecra.entries.isEmpty());
}

TEST_P(Credito, FailuresAreShownAndEndInTheSafeResult) {
    const int id = entidade("Cliente", M("100"), M("0"), {1, M("1000"), 30, 0});
    clsCredito c = credito(1, id);
    c.ControlaEncomendas = true;
    ASSERT_TRUE(c.PlafoundValidoCliente(M("10"), id));
    ASSERT_EQ(c.LimiteCredito, M("1000"));

    // The open orders cannot be valued: the test goes on without them.
    cn.execute(QStringLiteral("ALTER TABLE LinhaDocumento DROP COLUMN QuantGastaLinhaDoc"));
    c.CreditoEncomendas = M("77");
    EXPECT_TRUE(c.Podefacturar(M("900"), false, 1));
    EXPECT_EQ(c.CreditoEncomendas, Money());
    EXPECT_EQ(ecra.texts("erro"), QStringList{QStringLiteral("FALHA A CALCULAR ENCOMENDAS POR PROCESSAR")});

    // The overdue search fails: the customer is refused.
    cn.execute(QStringLiteral("ALTER TABLE CCorrente DROP COLUMN DifCambDeb"));
    c.ControlaEncomendas = false;
    EXPECT_FALSE(c.PlafoundValidoCliente(M("10"), id));
    EXPECT_EQ(c.NumDocAtraso(), 1);
    EXPECT_EQ(ecra.texts("erro").value(1), QStringLiteral("FALHA A PESQUISAR DOC. EM ATRASO"));

    // The load fails: what was loaded stays.
    cn.execute(QStringLiteral("ALTER TABLE Cliente DROP COLUMN NMaxDiasCreEntidade"));
    c.ReLoadvalores(1);
    EXPECT_EQ(c.LimiteCredito, M("1000"));
    EXPECT_EQ(c.CreditoEmUso, M("100"));
    EXPECT_EQ(c.MaxDiasAtraso, 30);
    EXPECT_EQ(ecra.texts("erro").value(2), QStringLiteral("FALHA A RECARREGAR INFO. CRÉDITO"));
    for (const auto& e : ecra.entries) {
        EXPECT_EQ(e.mode, 0);
        EXPECT_FALSE(e.description.isEmpty());
    }
    EXPECT_EQ(ecra.count("erro"), 3);
}

TEST_P(Credito, AReusedObjectDoesNotJudgeAnUnknownEntityOnThePreviousOnesLimit) {
    const int id = entidade("Cliente", M("0"), M("500"), {1, M("1000"), 30, 1});
    clsCredito c = credito(1, 0);
    ASSERT_TRUE(c.PlafoundValidoCliente(M("400"), id));
    ASSERT_EQ(c.LimiteCredito, M("1000"));
    ASSERT_EQ(c.CreditoPendente, M("500"));

    EXPECT_FALSE(c.PlafoundValidoCliente(M("10"), id + 1000));
    EXPECT_EQ(c.LimiteCredito, Money());
    EXPECT_EQ(c.CreditoEmUso, Money());
    EXPECT_EQ(c.CreditoPendente, Money());
    EXPECT_EQ(c.ControlaPendente(), 0);
    EXPECT_EQ(c.MaxDiasAtraso, 0);
    EXPECT_EQ(c.CreditoDisponivel, M("-10"));
    EXPECT_TRUE(ecra.entries.isEmpty());
}

// Stored values an amount cannot hold (beyond its range, or NaN, which a NUMERIC column takes)
// and totals beyond it: the sale is refused with a message, never judged on 0 or on what was
// loaded before the failure, and nothing is thrown at the caller.
TEST_P(Credito, AValueTheCheckCannotHoldRefusesTheSaleWithAMessage) {
    struct Caso {
        const char* nome;
        const char* coluna;  // written as stored, by SQL
        const char* valor;
        const char* novo;    // the amount asked for
        const char* titulo;  // the message shown
        const char* nomeado; // in its description
    };
    const Caso casos[] = {
        {"in use below the range", "CreditoActualEntidade", "-999999999999999.9999", "10", "FALHA A RECARREGAR INFO. CRÉDITO",
         "-999999999999999.9999"},
        {"in use NaN", "CreditoActualEntidade", "'NaN'", "10", "FALHA A RECARREGAR INFO. CRÉDITO", "NaN"},
        {"limit NaN", "LimiteCreditoEntidade", "'NaN'", "10", "FALHA A RECARREGAR INFO. CRÉDITO", "NaN"},
        {"pending NaN", "SaldoRespEntidade", "'NaN'", "10", "FALHA A RECARREGAR INFO. CRÉDITO", "NaN"},
        {"in use and new value beyond the range together", "CreditoActualEntidade", "900000000000000", "900000000000000",
         "FALHA A CALCULAR O CRÉDITO", "900000000000000"},
        {"an excess beyond the range", "LimiteCreditoEntidade", "-900000000000000", "900000000000000",
         "FALHA A CALCULAR O CRÉDITO", "-900000000000000"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ecra.entries.clear();
        // A customer well within its limit of 1,000, pending balance included.
        const int id = entidade("Cliente", M("100"), M("50"), {1, M("1000"), 30, 1});
        clsCredito c = credito(1, id);
        ASSERT_TRUE(c.PlafoundValidoCliente(M("10"), id));
        ASSERT_EQ(c.CreditoEmUso, M("100"));

        cn.execute(QStringLiteral("UPDATE Cliente SET %1 = %2 WHERE IdEntidade = %3")
                       .arg(QString::fromLatin1(k.coluna), QString::fromLatin1(k.valor))
                       .arg(id));
        // A new object, as a window makes for each sale, and the one reused: both refuse.
        for (const bool reusado : {false, true}) {
            SCOPED_TRACE(reusado);
            clsCredito novo = credito(1, id);
            clsCredito& o = reusado ? c : novo;
            bool aceite = true;
            EXPECT_NO_THROW(aceite = o.PlafoundValidoCliente(M(k.novo), id));
            EXPECT_FALSE(aceite);
            EXPECT_EQ(o.CreditoDisponivel, Money());
            ASSERT_EQ(ecra.count("erro"), reusado ? 2 : 1);
            const auto& e = ecra.entries.last();
            EXPECT_EQ(e.text, QString::fromUtf8(k.titulo));
            EXPECT_TRUE(e.description.contains(QString::fromLatin1(k.nomeado))) << e.description.toStdString();
        }

        // Once the value is an ordinary one again the same object authorises.
        const QString coluna = QString::fromLatin1(k.coluna);
        cn.execute(QStringLiteral("UPDATE Cliente SET %1 = %2 WHERE IdEntidade = %3")
                       .arg(coluna, coluna == QStringLiteral("LimiteCreditoEntidade") ? QStringLiteral("1000") : QStringLiteral("100"))
                       .arg(id));
        EXPECT_TRUE(c.PlafoundValidoCliente(M("10"), id));
        EXPECT_EQ(ecra.count("erro"), 2);
    }
}

// Open orders whose value together lies beyond the range of an amount: refused with a message,
// never counted as no orders.
TEST_P(Credito, OpenOrdersBeyondTheRangeOfAnAmountRefuseTheSale) {
    using testsupport::DocumentoTeste;
    using testsupport::LinhaTeste;
    testsupport::LinhaTipoDocumento(91, QStringLiteral("ENC")).com("MovStockDoc", 1).com("TipoMovDoc", 1).com("TipoStockDoc", 2).grava(cn);
    const int id = entidade("Cliente", M("0"), M("0"), {1, M("1000"), 0, 0});
    auto encomenda = [&](int numero, const char* liquido) {
        LinhaTeste l;
        l.Liquido = M(liquido);
        l.Quantidade = M("1");
        DocumentoTeste d;
        d.IdTipoDoc = 91;
        d.NumDocumento = numero;
        d.IdEntidade = id;
        d.Facturado = 1;
        d.linhas = {l};
        testsupport::gravaDocumento(cn, d);
    };
    encomenda(1, "900");
    clsCredito c = credito(1, id);
    c.ControlaEncomendas = true;
    ASSERT_TRUE(c.PlafoundValidoCliente(M("100"), id));
    ASSERT_EQ(c.CreditoEncomendas, M("900.00"));

    encomenda(2, "900000000000000");
    encomenda(3, "900000000000000");
    bool aceite = true;
    EXPECT_NO_THROW(aceite = c.PlafoundValidoCliente(M("1"), id));
    EXPECT_FALSE(aceite);
    EXPECT_EQ(c.CreditoEncomendas, Money());
    ASSERT_EQ(ecra.count("erro"), 1);
    EXPECT_EQ(ecra.entries.last().text, QStringLiteral("FALHA A CALCULAR ENCOMENDAS POR PROCESSAR"));
    EXPECT_TRUE(ecra.entries.last().description.contains(QStringLiteral("1800000000000900"))) << ecra.entries.last().description.toStdString();
}
