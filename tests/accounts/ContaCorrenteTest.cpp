// Current-account entries and entity balances: what each form of entry writes, the sign table
// of the balances with and without reversal, the refusals (each failing step reported by its own
// step), and the recomputations.
#include "ContaCorrenteTeste.h"
#include "common/Dinheiro.h"
#include "platform/Transaction.h"

#include <array>
#include <utility>

using namespace testsupport;
using platform::Money;

namespace {

// A null column also reads as 0 through toInt, so an expected 0 does not prove that the column was
// filled.
int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }

class ContaCorrente : public ContaCorrenteTeste {};
VELMORA_PG_TEST(ContaCorrente);

// ------------------------------------------------------------------ the posting

struct Forma {
    // One row of expectations per entry type. The columns ending in Md hold the amount in the
    // document's currency: 100 at the rate of 1.25 is 80.
    short tipo;
    int situacao;
    const char *pagoDeb, *pagoCre, *valorDeb, *valorCre;
    const char *pagoDebMd, *pagoCreMd, *valorDebMd, *valorCreMd;
    bool comDataPag;
};

// Type 1 fills the debit side and type 2 the credit side, both left open with SituacaoCC 0. Types
// 3 and 4 fill both sides as already paid, with SituacaoCC 2. Those two write the same amounts
// here and differ in how they move the entity's balances, which the sign table below covers.
TEST_P(ContaCorrente, EachFormWritesItsColumns) {
    const Forma formas[] = {
        {1, 0, "0", "0", "100", "0", "0", "0", "80", "0", false},
        {2, 0, "0", "0", "0", "100", "0", "0", "0", "80", true},
        {3, 2, "100", "100", "100", "100", "80", "80", "80", "80", true},
        {4, 2, "100", "100", "100", "100", "80", "80", "80", "80", true},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.tipo);
        Lancamento l;
        l.tipoMov = f.tipo;
        l.idDocumento = 41;
        // The entity's details are copied into the entry, so it carries its own name, address and
        // tax number beside IdEntidade.
        l.ficha.mNomeEntidade = QStringLiteral("Cliente Um");
        l.ficha.mMoraEntidade = QStringLiteral("Rua A");
        l.ficha.mLocaEntidade = QStringLiteral("Lisboa");
        l.ficha.mCPostalEntidade = QStringLiteral("1000-001");
        l.ficha.mNCtrEntidade = QStringLiteral("500100200");
        l.ficha.mIdVendedor = 6;
        l.ficha.mCCusto = 9;
        l.dados.ValorReter = M("2.5");
        l.dados.TipoRetencao = 4;
        l.dados.IdClasseCC = 11;
        // A fatal check, because the reads below need the id that a successful posting leaves in
        // cc.IDCC.
        ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        EXPECT_EQ(cc.Erro, 0);
        EXPECT_TRUE(cc.DescErro.isEmpty());
        ASSERT_GT(cc.IDCC, 0);

        const platform::Record r = entrada(cc.IDCC);
        EXPECT_EQ(inteiro(r, "IdEntidade"), cliente);
        EXPECT_EQ(inteiro(r, "TipoEntidadeCC"), 1);
        EXPECT_EQ(inteiro(r, "IdTipoDocCC"), 7);
        EXPECT_EQ(r.text("CodDocCC"), "FT");
        EXPECT_EQ(r.text("DescDocCC"), "Factura");
        EXPECT_EQ(r.text("ObsDocCC"), "obs");
        EXPECT_EQ(inteiro(r, "NumDocCC"), 15);
        EXPECT_EQ(inteiro(r, "IdDocumento"), 41);
        EXPECT_EQ(inteiro(r, "SituacaoCC"), f.situacao);
        EXPECT_EQ(dinheiro(r, "PagoDebCC"), M(f.pagoDeb));
        EXPECT_EQ(dinheiro(r, "PagoCreCC"), M(f.pagoCre));
        EXPECT_EQ(dinheiro(r, "ValorDebCC"), M(f.valorDeb));
        EXPECT_EQ(dinheiro(r, "ValorCreCC"), M(f.valorCre));
        EXPECT_EQ(dinheiro(r, "PagoDebCCMd"), M(f.pagoDebMd));
        EXPECT_EQ(dinheiro(r, "PagoCreCCMd"), M(f.pagoCreMd));
        EXPECT_EQ(dinheiro(r, "ValorDebCCMd"), M(f.valorDebMd));
        EXPECT_EQ(dinheiro(r, "ValorCreCCMd"), M(f.valorCreMd));
        EXPECT_EQ(r.value("DatEmiDocCC").toDate(), QDate(2026, 3, 2));
        EXPECT_EQ(r.value("DatVencDocCC").toDate(), QDate(2026, 4, 1));
        // TipoLancCC holds the entry type passed as tipoMov, while TipoMovCC, checked further
        // down, holds the pending mark. The two are easily confused.
        EXPECT_EQ(inteiro(r, "TipoLancCC"), f.tipo);
        if (f.comDataPag) {
            // The payment date is the due date of 1 April, not the issue date of 2 March. Type 2
            // gets one as well, although its paid amounts are zero.
            EXPECT_EQ(r.value("DataPagCC").toDate(), QDate(2026, 4, 1));
        } else {
            EXPECT_TRUE(r.isNull("DataPagCC"));
        }
        EXPECT_EQ(r.text("NomeEntidade"), "Cliente Um");
        EXPECT_EQ(r.text("MoraEntidade"), "Rua A");
        EXPECT_EQ(r.text("LocaEntidade"), "Lisboa");
        EXPECT_EQ(r.text("CPostalEntidade"), "1000-001");
        EXPECT_EQ(r.text("NCtrEntidade"), "500100200");
        EXPECT_EQ(r.text("TxtNumDocCC"), "FT 1/15");
        EXPECT_EQ(r.text("RefInternaCC"), "RI");
        EXPECT_EQ(r.text("RefExternaCC"), "RE");
        EXPECT_EQ(dinheiro(r, "DescDebCC"), Money());
        EXPECT_EQ(dinheiro(r, "DescCreCC"), Money());
        // Both control dates are 15 March, which differs from the issue and due dates, so a mix-up
        // with either would show.
        EXPECT_EQ(r.value("ControloData").toDate(), QDate(2026, 3, 15));
        EXPECT_EQ(r.value("Registo").toDate(), QDate(2026, 3, 15));
        EXPECT_EQ(r.text("ControloUser"), "OPERADOR");
        // The two currency columns expect different numbers, 2 and 3, so swapping them would fail.
        EXPECT_EQ(inteiro(r, "MoedaDocumento"), 2);
        EXPECT_EQ(inteiro(r, "IdMoedaDocumento"), 3);
        EXPECT_EQ(dinheiro(r, "CambioDocumento"), M("1.25"));
        EXPECT_EQ(inteiro(r, "IdClasseCC"), 11);
        EXPECT_EQ(inteiro(r, "TipoMovCC"), 0);
        EXPECT_EQ(inteiro(r, "IdVendedorCC"), 6);
        EXPECT_EQ(dinheiro(r, "TotalComiCC"), M("4.5"));
        EXPECT_EQ(dinheiro(r, "PagasComiCC"), M("1.5"));
        EXPECT_EQ(dinheiro(r, "ValorRetidoCC"), M("2.5"));
        EXPECT_EQ(inteiro(r, "IdTipoRetencaoCC"), 4);
        EXPECT_EQ(inteiro(r, "IdCCustoCC"), 9);
        EXPECT_EQ(dinheiro(r, "PagPendDebCC") + dinheiro(r, "PagPendCreCC"), Money());
    }
}

// SituacaoCC is 2 for a zero amount even with an entry type that otherwise stays open.
TEST_P(ContaCorrente, AnEntryOfValueZeroIsSettledAndAnyResponsibilityIsPending) {
    Lancamento zero;
    zero.valor = M("0");
    zero.valorMd = M("0");
    ASSERT_TRUE(lanca(zero)) << qPrintable(cc.DescErro);
    EXPECT_EQ(inteiro(entrada(cc.IDCC), "SituacaoCC"), 2);

    // Any non-zero responsibility makes the entry pending, and the balances move as pending.
    Lancamento pendente;
    pendente.tipoMov = 2;
    pendente.valor = M("50");
    pendente.responsabilidade = -1;
    ASSERT_TRUE(lanca(pendente)) << qPrintable(cc.DescErro);
    EXPECT_EQ(inteiro(entrada(cc.IDCC), "TipoMovCC"), 1);
    // GravarCreditoEntidade takes exactly 1 as pending, as the sign table shows for -1, so the
    // posting has to turn -1 into 1 before it moves the balances. A pending credit of 50 then
    // lowers the customer's balance by 50 and adds 50 to the accumulated credits and to both
    // pending totals.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("-50"), M("0"), M("50"), M("50"), M("50")}));
}

TEST_P(ContaCorrente, TextsAreCutBeforeTheirApostrophesAreReplaced) {
    Lancamento l;
    // 49 characters, then an apostrophe at the 50th place and more beyond the limit.
    l.descDoc = QString(49, QLatin1Char('a')) + QStringLiteral("'bcd");
    l.obs = QStringLiteral("d'Ouro");
    // This column keeps 15 characters: the 14 digits and the apostrophe stay, and 6789 is dropped.
    l.ficha.mNCtrEntidade = QStringLiteral("12345678901234'6789");
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    const platform::Record r = entrada(cc.IDCC);
    // The apostrophe at the 50th place survives the cut and is stored as an acute accent, while
    // bcd is lost.
    EXPECT_EQ(r.text("DescDocCC"), QString(49, QLatin1Char('a')) + QStringLiteral("´"));
    EXPECT_EQ(r.text("ObsDocCC"), QStringLiteral("d´Ouro"));
    EXPECT_EQ(r.text("NCtrEntidade"), QStringLiteral("12345678901234´"));
}

// A column of 50 characters counts a character beyond 16 bits (an emoji) as one: the entry's
// copies of the document's texts keep 50 of them, and one at the 50th place stays whole.
TEST_P(ContaCorrente, TextsAreCutToTheirColumnsCharactersNeverSplittingOne) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The test rests on this: the emoji takes two UTF-16 units in a QString. Cutting at 50 units
    // would keep 49 letters and half of the emoji.
    ASSERT_EQ(emoji.size(), 2);
    // Sixty emojis are 120 units, of which 50 characters, or 100 units, must remain. In the
    // accented case the phrase of 10 characters repeated four times gives 40, and "Ovos e açú"
    // brings it to 50; counting UTF-8 bytes would cut it earlier. The accent in these texts is
    // already the replacement character, so it is stored unchanged.
    const struct {
        const char* nome;
        QString texto, guardado;
    } casos[] = {
        {"one at the 50th place", QString(49, QLatin1Char('a')) + emoji + QStringLiteral("bcd"), QString(49, QLatin1Char('a')) + emoji},
        {"sixty of them", emoji.repeated(60), emoji.repeated(50)},
        {"accented letters and one of them", QStringLiteral("Pão d´avó ").repeated(4) + QStringLiteral("Ovos e açúcar") + emoji,
         QStringLiteral("Pão d´avó ").repeated(4) + QStringLiteral("Ovos e açú")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Lancamento l;
        // One text goes into all nine columns, so a single column cut by another rule is named in
        // the failure.
        l.codDoc = l.descDoc = l.txtNumDoc = l.obs = l.refInt = l.refExt = c.texto;
        l.ficha.mNomeEntidade = l.ficha.mMoraEntidade = l.ficha.mLocaEntidade = c.texto;
        ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        const platform::Record r = entrada(cc.IDCC);
        for (const char* coluna : {"CodDocCC", "DescDocCC", "TxtNumDocCC", "ObsDocCC", "RefInternaCC", "RefExternaCC", "NomeEntidade",
                                   "MoraEntidade", "LocaEntidade"})
            EXPECT_EQ(r.text(coluna), c.guardado) << coluna;
    }
}

// Both postings carry the same document number, so looking the new row up by that number could
// return the first one. The value of 30 identifies the second row.
TEST_P(ContaCorrente, TheNewIdIsTheRowJustWrittenEvenForARepeatedNumber) {
    Lancamento l;
    ASSERT_TRUE(lanca(l));
    const int primeiro = cc.IDCC;
    l.valor = M("30");
    ASSERT_TRUE(lanca(l));
    EXPECT_NE(cc.IDCC, primeiro);
    EXPECT_EQ(dinheiro(entrada(cc.IDCC), "ValorDebCC"), M("30"));
}

TEST_P(ContaCorrente, AnEntryTypeOutsideOneToFourIsRefusedBeforeAnythingIsWritten) {
    // 0 and 5 are the nearest values on either side of the valid range.
    for (short tipo : {0, 5}) {
        Lancamento l;
        l.tipoMov = tipo;
        // A leftover id shows that a refusal resets IDCC to 0 and does not leave the id of an
        // earlier posting behind.
        cc.IDCC = 99;
        EXPECT_FALSE(lanca(l));
        EXPECT_EQ(cc.Erro, 1);
        EXPECT_EQ(cc.IDCC, 0);
        EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida."));
    }
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

// The entry is inserted before the balances are moved, so a refusal by the balance step leaves its
// row in place. The posting undoes nothing itself: a caller that gets false must roll back, and
// IDCC is 0, so it does not point to the leftover row.
TEST_P(ContaCorrente, ARefusalOfTheBalancesRefusesThePostingAndLeavesTheRowForTheRollback) {
    Lancamento pendenteDebito;
    pendenteDebito.responsabilidade = 1;
    EXPECT_FALSE(lanca(pendenteDebito));
    // The posting reports Erro 1 for a refusal by the balances. Called directly,
    // GravarCreditoEntidade leaves Erro untouched for this refusal and sets 3 for a missing
    // entity.
    EXPECT_EQ(cc.Erro, 1);
    EXPECT_EQ(cc.IDCC, 0);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-103] Movimento Pendente a débito em Clientes."));
    EXPECT_EQ(entradas(), 1);

    Lancamento semEntidade;
    semEntidade.idEntidade = 9999;
    EXPECT_FALSE(lanca(semEntidade));
    EXPECT_EQ(cc.Erro, 1);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));
}

TEST_P(ContaCorrente, AFailingEntryOrBalanceIsReportedByItsOwnStepAfterTheStepsBeforeIt) {
    // The function raises an error for whichever table its trigger is attached to, which lets each
    // case break a single step of the posting.
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$");
    struct Caso {
        const char* tabela;
        const char* evento;
        short tipoEntidade;
        short tipoMov;
        short erro;
        const char* mensagem;
        int entradas;  // what is left for the caller's rollback
    };
    // A failing insert gives Erro 2 and leaves no row. A failing balance update gives Erro 1 and
    // leaves the one row inserted before it.
    const Caso casos[] = {
        {"CCorrente", "INSERT", 1, 1, 2, "[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE", 0},
        {"Cliente", "UPDATE", 1, 1, 1, "[CC-100] Falha ao Registar Dados Na Entidade.", 1},
        {"Fornecedor", "UPDATE", 2, 2, 1, "[CC-100] Falha ao Registar Dados Na Entidade.", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // The trigger is created outside the transaction below, so the rollback does not remove
        // it.
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.evento), QLatin1String(c.tabela)));
        {
            // Inside the caller's transaction, as a document's posting runs: the failed step
            // leaves it usable, and the caller rolls back.
            platform::Transaction tr(cn);
            Lancamento l;
            l.tipoEntidade = c.tipoEntidade;
            l.tipoMov = c.tipoMov;
            EXPECT_FALSE(lanca(l));
            EXPECT_EQ(cc.Erro, c.erro);
            EXPECT_EQ(cc.IDCC, 0);
            // The message is the step's fixed text, a carriage return and then the database's own
            // description in parentheses.
            EXPECT_TRUE(cc.DescErro.startsWith(QString::fromUtf8(c.mensagem) + QChar(13) + QStringLiteral("(")))
                << qPrintable(cc.DescErro);
            EXPECT_TRUE(cc.DescErro.contains(QStringLiteral("recusado"))) << qPrintable(cc.DescErro);
            // PostgreSQL rejects further statements in a transaction after an error unless it is
            // rolled back to a savepoint, so this count also shows that the transaction stayed
            // usable.
            EXPECT_EQ(entradas(), c.entradas);
            tr.rollback();
        }
        EXPECT_EQ(entradas(), 0);
        // Left in place, the trigger on CCorrente would refuse the insert of the next cases before
        // they reached the balance step they are meant to break.
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));
    }
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), SaldosEntidade{});

    // Refused by nothing, the same postings write their rows and move both balances.
    Lancamento debito;
    ASSERT_TRUE(lanca(debito)) << qPrintable(cc.DescErro);
    EXPECT_EQ(dinheiro(entrada(cc.IDCC), "ValorDebCC"), M("100"));
    Lancamento credito;
    credito.tipoEntidade = 2;
    credito.tipoMov = 2;
    ASSERT_TRUE(lanca(credito)) << qPrintable(cc.DescErro);
    EXPECT_EQ(dinheiro(entrada(cc.IDCC), "ValorCreCC"), M("100"));
    EXPECT_EQ(entradas(), 2);
    // A debit raises a customer's balance and a credit raises a supplier's, so both show 100 in
    // the first field but accumulate it on opposite sides.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("100"), M("100"), M("0"), M("0"), M("0")}));
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), (SaldosEntidade{M("100"), M("0"), M("100"), M("0"), M("0")}));
}

TEST_P(ContaCorrente, ATreasurySideWithoutAccountOrMovementTypeIsIncompleteAfterTheEntryIsWritten) {
    // Each pair leaves out one of the two values, so either zero alone has to cause the refusal.
    for (const auto& [conta, tipo] : {std::pair{0, 3}, std::pair{2, 0}}) {
        Lancamento l;
        l.lancaTesouraria = true;
        l.dados.MovConta = conta;
        l.dados.MovInterno = tipo;
        EXPECT_FALSE(lanca(l));
        EXPECT_EQ(cc.Erro, 1);
        EXPECT_EQ(cc.IDCC, 0);
        EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA."));
    }
    // The treasury data is checked after the entry and the balance are written, so two refused
    // postings of 100 leave two rows and a balance of 200 for the caller to roll back.
    EXPECT_EQ(entradas(), 2);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), (SaldosEntidade{M("200"), M("200"), M("0"), M("0"), M("0")}));
}

// Amounts travel as exact decimals from the document to the entry and the balances: as doubles
// they lost their cents at this size (98,765,432,109,876.54 reads back as ...876.5469, and its
// commission of 12,345,678,901,234.56 as ...234.5605).
TEST_P(ContaCorrente, ALargeAmountKeepsEveryDigitInTheEntryAndTheBalances) {
    // The posted amount is checked as a difference, so the result does not depend on the starting
    // balance.
    const SaldosEntidade antes = leSaldos(cn, NomeTabCliente, cliente);
    Lancamento l;
    l.valor = M("98765432109876.54");
    l.valorMd = M("98765432109876.54");
    l.cambio = M("1");
    l.comi = M("12345678901234.56");
    l.comiPaga = M("0.01");
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    const platform::Record r = entrada(cc.IDCC);
    // Comparing the column's text with its four decimals checks the stored digits without passing
    // them through a number type.
    EXPECT_EQ(r.text("ValorDebCC"), "98765432109876.5400");
    EXPECT_EQ(r.text("ValorDebCCMd"), "98765432109876.5400");
    EXPECT_EQ(r.text("TotalComiCC"), "12345678901234.5600");
    EXPECT_EQ(r.text("PagasComiCC"), "0.0100");
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente).acDebito - antes.acDebito, M("98765432109876.54"));
}

TEST_P(ContaCorrente, AnUnexpectedFailureIsReportedWithItsDescription) {
    // This object is never given a connection. The failure must come back as false with Erro 2 and
    // a message, not as an exception.
    clsContaCorrente semLigacao;
    Lancamento l;
    l.idEntidade = cliente;
    // Called directly because lanca posts through cc, and the object under test here is another
    // one.
    EXPECT_FALSE(semLigacao.LancarContaCorrente(
        l.idDocumento, l.tipoEntidade, l.idEntidade, l.idTipoDoc, l.codDoc, l.txtNumDoc, l.descDoc, l.obs, l.numDoc,
        l.datEmi, l.dataVenc, l.valor, l.tipoMov, l.idRef, l.ficha, l.refInt, l.refExt, l.lancaTesouraria, l.dados,
        l.moeda, l.idMoeda, l.cambio, l.valorMd, l.responsabilidade, l.comi, l.comiPaga));
    EXPECT_EQ(semLigacao.Erro, 2);
    EXPECT_TRUE(semLigacao.DescErro.startsWith(QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE") +
                                               QChar(13) + QStringLiteral("(")))
        << qPrintable(semLigacao.DescErro);
    EXPECT_TRUE(semLigacao.DescErro.endsWith(QStringLiteral(")")));

    // A new object has run nothing yet.
    EXPECT_EQ(cc.Erro, -1);
    EXPECT_EQ(cc.DescErro, QStringLiteral("Ligação não estabelecida."));
    EXPECT_EQ(cc.IDCC, 0);
    EXPECT_FALSE(cc.Estorno);
}

// ------------------------------------------------------------------ the balances

struct Sinal {
    // The order here is entity type, pending mark, entry type; GravarCreditoEntidade takes the
    // entry type before the pending mark.
    short tipoEntidade;
    short responsabilidade;
    short tipo;
    // Deltas of credit, accumulated debits, accumulated credits, pending balance and pending
    // accumulation for a value of 10; or the refusal.
    std::array<int, 5> deltas;
    // Null means that the movement is accepted and the deltas apply.
    const char* recusa;
};

const char* const kCliente = "[CC-103] Movimento Pendente a débito em Clientes.";
const char* const kFornecedor = "[CC-102] Movimento Pendente a Crédito em Fornecedores.";

// Types 1 and 2 move the balance, with opposite signs for customers and suppliers. Type 3 adds to
// both accumulated totals and type 4 subtracts from both, leaving the balance alone. Pending
// movements are accepted for customers with types 2 and 3, and on the supplier side with type 1.
// For example, a pending customer credit of 10 turns five balances of 1000 into 990, 1000, 1010,
// 1010 and 1010, and its reversal gives 1010, 1000, 990, 990 and 990.
TEST_P(ContaCorrente, TheSignTableMovesTheBalancesAndReversalTurnsEverySign) {
    const Sinal casos[] = {
        {1, 0, 1, {10, 10, 0, 0, 0}, nullptr},   {1, 0, 2, {-10, 0, 10, 0, 0}, nullptr},
        {1, 0, 3, {0, 10, 10, 0, 0}, nullptr},   {1, 0, 4, {0, -10, -10, 0, 0}, nullptr},
        {1, 1, 1, {}, kCliente},                 {1, 1, 2, {-10, 0, 10, 10, 10}, nullptr},
        {1, 1, 3, {0, 10, 10, 10, 10}, nullptr}, {1, 1, 4, {}, kCliente},
        {2, 0, 1, {-10, 10, 0, 0, 0}, nullptr},  {2, 0, 2, {10, 0, 10, 0, 0}, nullptr},
        {2, 0, 3, {0, 10, 10, 0, 0}, nullptr},   {2, 0, 4, {0, -10, -10, 0, 0}, nullptr},
        {2, 1, 1, {-10, 10, 0, 10, 10}, nullptr}, {2, 1, 2, {}, kFornecedor},
        {2, 1, 3, {}, kFornecedor},              {2, 1, 4, {}, kFornecedor},
        // Any other entity type moves the Fornecedor row; only exactly 1 is pending.
        {0, 0, 2, {10, 0, 10, 0, 0}, nullptr},   {3, 1, 1, {-10, 10, 0, 10, 10}, nullptr},
        {3, 1, 2, {}, kFornecedor},              {1, -1, 1, {10, 10, 0, 0, 0}, nullptr},
        {2, 2, 2, {10, 0, 10, 0, 0}, nullptr},
    };
    // Starting from 1000 shows that the method adds to the stored balances and does not overwrite
    // them.
    const SaldosEntidade inicio{M("1000"), M("1000"), M("1000"), M("1000"), M("1000")};
    for (const Sinal& c : casos) {
        for (bool estorno : {false, true}) {
            SCOPED_TRACE(QStringLiteral("entidade %1 pendente %2 tipo %3 estorno %4")
                             .arg(c.tipoEntidade)
                             .arg(c.responsabilidade)
                             .arg(c.tipo)
                             .arg(estorno)
                             .toStdString());
            const QString tabela = c.tipoEntidade == 1 ? NomeTabCliente : NomeTabFornecedor;
            // A new entity for each direction, so the reversal is measured from 1000 and not from
            // the result of the normal run.
            const int id = criaEntidade(cn, tabela, inicio);
            // Estorno stays set on the object between calls, so it is assigned before each one. It
            // does not lift a refusal: the refused combinations are refused in both directions.
            cc.Estorno = estorno;
            cc.Erro = 0;
            const bool ok = cc.GravarCreditoEntidade(c.tipoEntidade, id, M("10"), c.tipo, c.responsabilidade);
            if (c.recusa) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(cc.DescErro, QString::fromUtf8(c.recusa));
                // A refused pending movement leaves Erro as it was, so a direct caller has to look
                // at the return value.
                EXPECT_EQ(cc.Erro, 0);
                EXPECT_EQ(leSaldos(cn, tabela, id), inicio);
                // The export flag is 1 on a new entity and becomes 0 when its balances are
                // written, so a 1 here shows that the row was not touched.
                EXPECT_EQ(leExportEntidade(cn, tabela, id), 1);
                continue;
            }
            ASSERT_TRUE(ok) << qPrintable(cc.DescErro);
            const int s = estorno ? -1 : 1;
            const auto mais = [&](int i) { return M("1000") + Money::fromDouble(c.deltas[i] * s); };
            EXPECT_EQ(leSaldos(cn, tabela, id), (SaldosEntidade{mais(0), mais(1), mais(2), mais(3), mais(4)}));
            EXPECT_EQ(leExportEntidade(cn, tabela, id), 0);
        }
    }
}

TEST_P(ContaCorrente, TheBalancesRefuseAnUnknownEntityAndAnInvalidEntryType) {
    cc.Erro = 0;
    EXPECT_FALSE(cc.GravarCreditoEntidade(1, 9999, M("10"), 1, 0));
    // Direct calls tell the causes apart, with 3 for a missing entity and 2 for an invalid entry
    // type; LancarContaCorrente reports both as 1.
    EXPECT_EQ(cc.Erro, 3);
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));

    for (short tipo : {0, 5}) {
        cc.Erro = 0;
        EXPECT_FALSE(cc.GravarCreditoEntidade(1, cliente, M("10"), tipo, 0));
        EXPECT_EQ(cc.Erro, 2);
        EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida."));
    }
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
    EXPECT_EQ(leExportEntidade(cn, NomeTabCliente, cliente), 1);
}

TEST_P(ContaCorrente, RecomputingAnEntityWithoutEntriesZeroesItsBalances) {
    // Five different wrong values, none of them zero, so a field that the recomputation skips is
    // noticed.
    const SaldosEntidade errado{M("5"), M("6"), M("7"), M("8"), M("9")};
    defineSaldos(cn, NomeTabCliente, cliente, errado);
    EXPECT_TRUE(cc.ReactualizaCreditosEntidade(1, cliente));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
    EXPECT_EQ(leExportEntidade(cn, NomeTabCliente, cliente), 0);

    // Entity type 3 has no row of its own: nothing is written.
    defineSaldos(cn, NomeTabFornecedor, fornecedor, errado);
    // Posting with entity type 3 does move a Fornecedor row, as the sign table shows, but the
    // recomputation refuses that type.
    EXPECT_FALSE(cc.ReactualizaCreditosEntidade(3, fornecedor));
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), errado);
    EXPECT_EQ(leExportEntidade(cn, NomeTabFornecedor, fornecedor), 1);

    // Nor for an entity whose row is missing.
    EXPECT_FALSE(cc.ReactualizaCreditosEntidade(1, 9999));
}

// The entries of the recomputation tests, posted incrementally: a customer's of every kind, a
// pending one, one cancelled afterwards; a supplier's, one of them pending; entries of entity
// type 0 on the same supplier row.
class Recalculo : public ContaCorrenteTeste {
protected:
    // Posts the entries, keeps the balances they produced as the expected result, and then
    // overwrites the stored balances with wrong ones. A test passes only if the recomputation
    // restores them from the entries.
    void SetUp() override {
        ContaCorrenteTeste::SetUp();
        outroCliente = criaEntidade(cn, NomeTabCliente);
        struct E {
            short entidade;
            short tipo;
            const char* valor;
            short resp;
        };
        // The supplier's row ends with a balance of -40 + 300 - 11 + 13 - 3 = 259, debits of 54,
        // credits of 313 and 11 in both pending totals. The last two entries, of entity type 0,
        // account for 10 of that balance.
        const E es[] = {{1, 1, "100", 0}, {1, 2, "30", 0},  {1, 2, "25.5", 1}, {1, 3, "12", 0}, {1, 4, "7", 0},
                        {1, 3, "9", 1},   {2, 1, "40", 0},  {2, 2, "300", 0},  {2, 1, "11", 1}, {0, 2, "13", 0},
                        {0, 1, "3", 0}};
        for (const E& e : es) {
            Lancamento l;
            l.tipoEntidade = e.entidade;
            l.idEntidade = e.entidade == 1 ? cliente : fornecedor;
            l.tipoMov = e.tipo;
            l.valor = M(e.valor);
            l.responsabilidade = e.resp;
            // A fatal failure in SetUp keeps the test body from running on incomplete entries.
            ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        }
        Lancamento outro;
        outro.idEntidade = outroCliente;
        outro.valor = M("64");
        ASSERT_TRUE(lanca(outro));

        // A debit of 55, then cancelled: its effect taken off again.
        Lancamento anulado;
        anulado.valor = M("55");
        ASSERT_TRUE(lanca(anulado));
        // Estorno must go back to false after this call, because later movements through cc would
        // otherwise be reversed too.
        cc.Estorno = true;
        ASSERT_TRUE(cc.GravarCreditoEntidade(1, cliente, M("55"), 1, 0));
        cc.Estorno = false;
        // IDCC still holds the id of the posting of 55. The recomputation has to leave this
        // cancelled entry out, or the customer's balance would come to 99.5 and not 44.5.
        anulaLancamentoCC(cn, cc.IDCC);

        // These have to be read before the wrong values are stored below.
        saldosCliente = leSaldos(cn, NomeTabCliente, cliente);
        saldosFornecedor = leSaldos(cn, NomeTabFornecedor, fornecedor);
        saldosOutro = leSaldos(cn, NomeTabCliente, outroCliente);
        const SaldosEntidade errado{M("5"), M("6"), M("7"), M("8"), M("9")};
        for (const auto& [t, id] : {std::pair{NomeTabCliente, cliente}, std::pair{NomeTabFornecedor, fornecedor},
                                    std::pair{NomeTabCliente, outroCliente}})
            defineSaldos(cn, t, id, errado);
    }

    int outroCliente = 0;
    SaldosEntidade saldosCliente, saldosFornecedor, saldosOutro;
};
VELMORA_PG_TEST(Recalculo);

TEST_P(Recalculo, EveryEntityIsRebuiltAsTheEntriesWerePosted) {
    // Fixed figures keep the test from merely comparing the class with itself. The balance is 100
    // - 30 - 25.5 = 44.5, the debits 100 + 12 - 7 + 9 = 114, the credits 30 + 25.5 + 12 - 7 + 9 =
    // 69.5, and the pending totals 25.5 + 9 = 34.5.
    ASSERT_EQ(saldosCliente, (SaldosEntidade{M("44.5"), M("114"), M("69.5"), M("34.5"), M("34.5")}));
    EXPECT_TRUE(cc.ReactualizaCreditos()) << qPrintable(cc.DescErro);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), saldosCliente);
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), saldosFornecedor);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, outroCliente), saldosOutro);
}

TEST_P(Recalculo, OneEntityIsRebuiltAsItsEntriesWerePosted) {
    EXPECT_TRUE(cc.ReactualizaCreditosEntidade(1, cliente)) << qPrintable(cc.DescErro);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), saldosCliente);
    EXPECT_EQ(leExportEntidade(cn, NomeTabCliente, cliente), 0);
    // The supplier's row also carries the entries of entity type 0.
    EXPECT_TRUE(cc.ReactualizaCreditosEntidade(2, fornecedor)) << qPrintable(cc.DescErro);
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), saldosFornecedor);
    // The other customer still has the wrong values from SetUp, which shows that the rebuild kept
    // to the entity asked for.
    EXPECT_NE(leSaldos(cn, NomeTabCliente, outroCliente), saldosOutro);
}

TEST_P(Recalculo, RefusedEntriesAreNamedAndTheRestApplied) {
    // Both entries are created directly in the table, because LancarContaCorrente would refuse a
    // pending customer debit and a pending supplier credit.
    criaLancamentoCC(cn, LancamentoCC{1, cliente, 1, 1, 0, QStringLiteral(" FT 9/1 "), M("5")});
    criaLancamentoCC(cn, LancamentoCC{2, fornecedor, 2, 1, 0, QStringLiteral("NC 2/3"), Money(), M("6")});
    EXPECT_FALSE(cc.ReactualizaCreditos());
    // The text is that of the last refusal, here the supplier's, while the list names the
    // documents of both. Document names are trimmed, and each is followed by a comma, including
    // the last.
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-102] Movimento Pendente a Crédito em Fornecedores.") + QChar(13) +
                               QStringLiteral(" NO(s) Documento(s) FT 9/1,NC 2/3,"));
    // A false result does not mean that nothing was written: the valid entries have been applied,
    // and the balances match those from before the refused entries were added.
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), saldosCliente);
    EXPECT_EQ(leSaldos(cn, NomeTabFornecedor, fornecedor), saldosFornecedor);

    EXPECT_FALSE(cc.ReactualizaCreditosEntidade(1, cliente));
    // The recomputation of a single entity gives the refusal without a list of documents.
    EXPECT_EQ(cc.DescErro, QStringLiteral("[CC-103] Movimento Pendente a débito em Clientes."));
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), saldosCliente);
}

}  // namespace
