// The treasury side of a current-account entry: the movement it writes or links, the side of
// the account by entity and entry type, bills of exchange, the held treasury data it clears,
// the pending movement it turns effective, and its failures (each failing step reported by its
// own step).
#include "ContaCorrenteTeste.h"

#include "common/Dinheiro.h"
#include "platform/Transaction.h"

using namespace testsupport;
using platform::Money;

namespace {

// Tests post entries whose treasury side is switched on and read the result back from the tables,
// with cc.IDCC leading from the entry just posted to its movement. Most start from importado() and
// change only the fields their case needs, so the expected amount stays at 950 throughout.
// guarda() plants held rows beforehand, and guardados() and movimentos() count what a posting
// spent or wrote. Refusals are read from cc.Erro and cc.DescErro. A failed posting does not undo
// its earlier steps, so tests that check for leftovers open a transaction around it, as a caller
// would.
class TesourariaCC : public ContaCorrenteTeste {
protected:
    void SetUp() override {
        ContaCorrenteTeste::SetUp();
        // importado() and movimentoConta() name account 1, so it must exist before a test posts
        // anything.
        criaConta(cn, {});
    }
    // A document's entry of 1000 with 50 withheld, posted with its treasury side on account 1,
    // as the import hands it over.
    static Lancamento importado() {
        Lancamento l;
        l.idDocumento = 41;
        l.valor = M("1000");
        l.valorMd = M("1000");
        l.lancaTesouraria = true;
        l.dados.MovConta = 1;
        l.dados.MovInterno = 3;
        // The movement carries the value less this: 1000 - 50 = 950, the amount expected on the
        // movement, on the bill and in the account's total.
        l.dados.ValorReter = M("50");
        // Comes back in the movement's IdMovOld column.
        l.dados.ImportadoID = 77;
        l.dados.TxtNumDoc = QStringLiteral("FT 1/15");
        // The three dates differ so that a column filled from the wrong one shows up in the
        // checks.
        l.dados.DataLancamento = QDate(2026, 3, 2);
        l.dados.DataVencimento = QDate(2026, 4, 1);
        l.dados.DataValor = QDate(2026, 3, 3);
        return l;
    }
    // A plain movement of 0 on account 1.
    static clsTesouraria::ArgumentosMov movimentoConta() {
        clsTesouraria::ArgumentosMov a;
        a.IdConta = 1;
        a.dtLanc = a.DtVenc = a.DtValor = a.ControloData = a.DtUltmov = QDate(2026, 3, 10);
        a.ControloUser = QStringLiteral("OPERADOR");
        return a;
    }
    // The condition is pasted into the SQL as it stands; the default 1 = 1 counts the whole table.
    long long movimentos(const QString& where = QStringLiteral("1 = 1")) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE ") + where).toLongLong();
    }
    platform::Record movimentoDe(int idCC) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(idCC));
        // Throwing ends the test with the entry's number in the message, where dereferencing an
        // empty result would be undefined.
        if (!r) throw platform::Failure(0, QStringLiteral("Sem movimento do lançamento %1").arg(idCC));
        return *r;
    }
    long long guardados(int documento) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = %1").arg(documento)).toLongLong();
    }
    // An earlier failed posting's treasury data held for the document.
    void guarda(int documento) {
        clsDadTesouraria d;
        d.MovConta = 1;
        // ASSERT_TRUE needs a function returning void, and a failure ends only this helper: the
        // calling test goes on.
        ASSERT_TRUE(cc.Tesouraria().GuardarMovimentoSaco(documento, d)) << qPrintable(cc.Tesouraria().MsgErro);
    }
};
VELMORA_PG_TEST(TesourariaCC);

TEST_P(TesourariaCC, AnImportedEntryWritesOneLockedMovementOfTheValueLessWithholding) {
    guarda(41);
    // Document 42 is the control: the posting below is for 41 and must not touch this row.
    guarda(42);
    Lancamento l = importado();
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    EXPECT_EQ(movimentos(), 1);
    const platform::Record r = movimentoDe(cc.IDCC);
    EXPECT_EQ(r.value("IdMovConta").toInt(), 1);
    EXPECT_EQ(r.value("IdTipoMovInterno").toInt(), 3);
    EXPECT_EQ(dinheiro(r, "DebMovConta"), Money());
    // This entry falls on the credit side, so the debit is zero and the credit is 1000 - 50 = 950.
    EXPECT_EQ(dinheiro(r, "CreMovConta"), M("950"));
    EXPECT_EQ(r.value("BloqueadoMov").toInt(), 1);
    EXPECT_EQ(r.value("VerificadoMov").toInt(), 0);
    EXPECT_EQ(r.value("IdLetra").toInt(), 0);
    EXPECT_EQ(r.value("IdMovOld").toInt(), 77);
    EXPECT_EQ(r.value("TipoEntMovConta").toInt(), 1);
    EXPECT_EQ(r.value("IdEntidade").toInt(), cliente);
    // The control date is the working date, 15 March, and none of the three dates that importado()
    // sets.
    EXPECT_EQ(r.value("ControloData").toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(r.text("ControloUser"), "OPERADOR");
    EXPECT_EQ(r.text("NumDocInterno"), "FT 1/15");
    EXPECT_EQ(r.value("DtMovConta").toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(leConta(cn, 1).acumCre, M("950"));
    // The document's held rows are spent; another document's stay.
    EXPECT_EQ(l.dados.QuemUsa, 0);
    // The posting writes the owner of the held rows back into the caller's data: QuemUsa 0 goes
    // with the document's id, QuemUsaID 41.
    EXPECT_EQ(l.dados.QuemUsaID, 41);
    EXPECT_EQ(guardados(41), 0);
    EXPECT_EQ(guardados(42), 1);
}

TEST_P(TesourariaCC, AFailedPostingLeavesNothingAfterTheRollback) {
    guarda(41);
    Lancamento l = importado();
    l.dados.MovConta = 2;  // no such account
    {
        // The transaction is never committed, so leaving the block undoes whatever the failed
        // posting had written. The counts after the block depend on that.
        platform::Transaction tr(cn);
        EXPECT_FALSE(lanca(l));
        EXPECT_EQ(cc.Erro, 1);
        EXPECT_FALSE(cc.DescErro.isEmpty());
    }
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(movimentos(), 0);
    // The held row must survive a failed posting, so that the treasury data is still there for
    // another attempt.
    EXPECT_EQ(guardados(41), 1);
    EXPECT_EQ(leSaldos(cn, NomeTabCliente, cliente), SaldosEntidade{});
}

TEST_P(TesourariaCC, TheSideOfTheAccountFollowsTheEntityAndTheEntryType) {
    // Entry types 1 and 2 fall on the same side for both entity types, credit and debit. Types 3
    // and 4 swap: type 3 is a debit for entity type 1 and a credit for 2, and type 4 is the
    // reverse.
    const struct {
        short entidade, tipo;
        bool debito;
    } casos[] = {{1, 1, false}, {1, 2, true}, {1, 3, true},  {1, 4, false},
                 {2, 1, false}, {2, 2, true}, {2, 3, false}, {2, 4, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("entidade %1 tipo %2").arg(c.entidade).arg(c.tipo).toStdString());
        Lancamento l = importado();
        l.tipoEntidade = c.entidade;
        l.tipoMov = c.tipo;
        ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        // Movements of the earlier cases stay in the table, so each case finds its own through the
        // id of the entry just posted.
        const platform::Record r = movimentoDe(cc.IDCC);
        EXPECT_EQ(dinheiro(r, "DebMovConta"), c.debito ? M("950") : Money());
        EXPECT_EQ(dinheiro(r, "CreMovConta"), c.debito ? Money() : M("950"));
    }
}

TEST_P(TesourariaCC, AnotherEntityTypeInsertsNoMovementAndStillClearsTheHeldRows) {
    guarda(41);
    Lancamento l = importado();
    // Entity type 0 is neither of the two that have a side of the account. The posting still
    // succeeds and skips only the movement; clearing the held rows does not depend on it.
    l.tipoEntidade = 0;
    l.idEntidade = fornecedor;
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(guardados(41), 0);
}

TEST_P(TesourariaCC, AnEntryWithoutDocumentOwnsItsHeldRows) {
    Lancamento l = importado();
    l.idDocumento = 0;
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    // With no document the owner is the entry itself: QuemUsa is 1 and QuemUsaID holds the new
    // entry's id, which exists only once the entry has been written.
    EXPECT_EQ(l.dados.QuemUsa, 1);
    EXPECT_EQ(l.dados.QuemUsaID, cc.IDCC);
}

TEST_P(TesourariaCC, ANewBillIsRegisteredAndCarriedByTheMovement) {
    Lancamento l = importado();
    // The value 1 asks for a new bill; the next test shows that -1 and 2 do not.
    l.dados.Letra = 1;
    // The apostrophe is here on purpose: it is stored as an acute accent, which the check on
    // DescLetra expects.
    l.dados.DescMovInterno = QStringLiteral("Letra d'Ana");
    l.dados.LetraTopoOrigem = 5;
    l.dados.LetraOrigem = 6;
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    const auto letras = cn.select(QStringLiteral("SELECT * FROM Letra"));
    ASSERT_EQ(letras.size(), 1u);
    // A reference into letras, which must therefore stay alive until the last use of b.
    const platform::Record& b = letras.front();
    EXPECT_EQ(b.value("TipoLetra").toInt(), 0);
    EXPECT_EQ(b.value("EstadoLetra").toInt(), 0);
    EXPECT_EQ(b.value("IdEntidade").toInt(), cliente);
    // The bill is also drawn for the value less withholding, 1000 - 50.
    EXPECT_EQ(dinheiro(b, "ValorLetra"), M("950"));
    EXPECT_EQ(b.value("IdContaLetra").toInt(), 1);
    EXPECT_EQ(b.value("DtEmiLetra").toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(b.value("DtVencLetra").toDate(), QDate(2026, 4, 1));
    EXPECT_EQ(b.value("IdMovCC").toInt(), cc.IDCC);
    EXPECT_EQ(b.value("TopoOrigemLetra").toInt(), 5);
    EXPECT_EQ(b.value("OrigemLetra").toInt(), 6);
    EXPECT_EQ(b.text("NumeroLetra"), "FT 1/15");
    EXPECT_EQ(b.text("DescLetra"), QStringLiteral("Letra d´Ana"));
    // Registo takes the real current date, while the movement's control date is the working date.
    EXPECT_EQ(b.value("Registo").toDate(), QDate::currentDate());
    EXPECT_EQ(b.text("ControloUser"), "OPERADOR");
    const platform::Record r = movimentoDe(cc.IDCC);
    // Bill and movement can be reached from each other's side: the bill keeps the entry's id in
    // IdMovCC, and the movement keeps the bill's id in IdLetra.
    EXPECT_EQ(r.value("IdLetra").toInt(), b.value("Idletra").toInt());
    EXPECT_EQ(r.value("StatusLetraMov").toInt(), 1);

    // A rewritten entry's new bill is its own, not the older one.
    const int primeira = b.value("Idletra").toInt();
    // Both bills now carry the same entry id, so finding the new one by IdMovCC alone could answer
    // the first. The id returned must be the higher one.
    const int segunda = cc.RegistarNovaLetra(l.dados, cc.IDCC, M("10"), 1, cliente);
    EXPECT_GT(segunda, primeira);
}

// The value is copied unchanged to StatusLetraMov, while IdLetra stays 0 because there is no bill
// to point to.
TEST_P(TesourariaCC, OtherBillValuesRegisterNoBillButMarkTheMovement) {
    for (short letra : {-1, 2}) {
        Lancamento l = importado();
        l.dados.Letra = letra;
        ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        EXPECT_EQ(movimentoDe(cc.IDCC).value("StatusLetraMov").toInt(), letra);
        EXPECT_EQ(movimentoDe(cc.IDCC).value("IdLetra").toInt(), 0);
    }
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Letra")).toInt(), 0);
}

TEST_P(TesourariaCC, AnExistingMovementIsLinkedOnlyWhenBothLinkFieldsAreSet) {
    clsTesouraria::ArgumentosMov a = movimentoConta();
    a.Debito = M("5");
    ASSERT_TRUE(cc.Tesouraria().InserirMov(a)) << qPrintable(cc.Tesouraria().MsgErro);
    const int existente = cn.scalar(QStringLiteral("SELECT MAX(IdMovBanco) FROM MovimentoContaB")).toInt();

    // The flag without an id and the id without the flag each insert a new movement; only the pair
    // links. Starting from one row, the count goes 1 to 2, 2 to 3, then stays at 3.
    const struct {
        short faz;
        int id;
        bool insere;
    } casos[] = {{1, 0, true}, {0, existente, true}, {1, existente, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.faz);
        const long long antes = movimentos();
        Lancamento l = importado();
        l.dados.FazLigacao = c.faz;
        l.dados.MovimentoID = c.id;
        ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
        EXPECT_EQ(movimentos(), antes + (c.insere ? 1 : 0));
        if (!c.insere) {
            // Linking writes the entry's id into the existing row, which is how the movement is
            // found from the entry afterwards.
            EXPECT_EQ(cn.scalar(QStringLiteral("SELECT IdMovCC FROM MovimentoContaB WHERE IdMovBanco = %1").arg(existente)).toInt(),
                      cc.IDCC);
        }
    }
}

TEST_P(TesourariaCC, APendingMovementAfterALinkedOneBecomesEffectiveWithItsEntry) {
    // The pending movement of a bill, and its pending entry (a customer's credit of 80).
    clsTesouraria::ArgumentosMov a = movimentoConta();
    a.Debito = M("80");
    // A pending debit of 80 goes to the account's pending total, not to its effective one.
    a.PendMov = 1;
    ASSERT_TRUE(cc.Tesouraria().InserirMov(a)) << qPrintable(cc.Tesouraria().MsgErro);
    const int pendente = cn.scalar(QStringLiteral("SELECT MAX(IdMovBanco) FROM MovimentoContaB")).toInt();
    // The same arguments now give an effective movement of 0, the one the posting will link to.
    a.PendMov = 0;
    a.Debito = Money();
    ASSERT_TRUE(cc.Tesouraria().InserirMov(a));
    const int ligado = cn.scalar(QStringLiteral("SELECT MAX(IdMovBanco) FROM MovimentoContaB")).toInt();
    // The entity's balances must already hold the pending 80, because making the entry effective
    // takes it out of saldoResp and acumResp, down to 0.
    defineSaldos(cn, NomeTabCliente, cliente, SaldosEntidade{M("0"), M("0"), M("0"), M("80"), M("80")});
    LancamentoCC e;
    e.idEntidade = cliente;
    e.tipoLanc = 2;
    e.tipoMov = 1;
    e.valorCre = M("80");
    const int associado = criaLancamentoCC(cn, e);
    // Read after both movements, so the pending debit of 80 is already in these totals.
    const TotaisConta antes = leConta(cn, 1);

    Lancamento l = importado();
    l.dados.FazLigacao = 1;
    l.dados.MovimentoID = ligado;
    // One posting does both jobs: it links to one movement and then turns another, with its
    // associated entry, effective. Letra 2 ends up as the status of the pending movement.
    l.dados.ProcessaMov = pendente;
    l.dados.IDCCAss = associado;
    l.dados.Letra = 2;
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);

    // The associated entry was created with tipoMov 1, pending; 0 means it is now effective.
    EXPECT_EQ(lePagamentosCC(cn, associado).tipoMov, 0);
    const SaldosEntidade s = leSaldos(cn, NomeTabCliente, cliente);
    EXPECT_EQ(s.saldoResp, M("0"));
    EXPECT_EQ(s.acumResp, M("0"));
    auto p = cn.selectOne(QStringLiteral("SELECT PendenteMov, StatusLetraMov, DtStLetraMov FROM MovimentoContaB "
                                         "WHERE IdMovBanco = %1")
                              .arg(pendente));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value("PendenteMov").toInt(), 0);
    EXPECT_EQ(p->value("StatusLetraMov").toInt(), 2);
    // No issue date was given: the working date.
    EXPECT_EQ(p->value("DtStLetraMov").toDate(), QDate(2026, 3, 15));
    // Flipped with zero amounts: the account's totals stay.
    EXPECT_EQ(leConta(cn, 1).acumDeb, antes.acumDeb);
    EXPECT_EQ(leConta(cn, 1).acumDebPend, antes.acumDebPend);
}

TEST_P(TesourariaCC, AMissingPendingMovementIsReported) {
    LancamentoCC e;
    e.idEntidade = cliente;
    e.tipoLanc = 2;
    e.tipoMov = 1;
    e.valorCre = M("80");
    const int associado = criaLancamentoCC(cn, e);
    Lancamento l = importado();
    // No movement has this id. The associated entry does exist, so the failure comes from the
    // movement.
    l.dados.ProcessaMov = 9999;
    l.dados.IDCCAss = associado;
    EXPECT_FALSE(lanca(l));
    EXPECT_EQ(cc.Erro, 1);
    EXPECT_FALSE(cc.DescErro.isEmpty());

    // An associated entry that cannot change: its message.
    Lancamento n = importado();
    n.dados.ProcessaMov = 9999;
    // Now both ids are missing, and the message is the entry's: the entry is changed before the
    // pending movement is looked at.
    n.dados.IDCCAss = 9999;
    EXPECT_FALSE(lanca(n));
    // The text is compared whole; its last character is the digit 0.
    EXPECT_EQ(cc.DescErro, QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0"));
}

TEST_P(TesourariaCC, AFailingStepOfTheTreasurySideIsReportedByItsOwnStepAfterTheStepsBeforeIt) {
    // One function serves all three triggers. Its text, recusado, is what the checks look for in
    // messages that carry the database's own error.
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$");
    guarda(41);
    struct Caso {
        const char* tabela;
        const char* evento;
        short erro;
        const char* mensagem;
        // True when the message ends in the database's text, so only its start and the word
        // recusado are checked. False when the message is fixed and compared whole.
        bool comDescricao;
        long long guardados;   // what is left for the caller's rollback
        long long movimentos;
    };
    // The leftovers show the order of the steps: held rows are cleared first, then the movement is
    // inserted, then the account is updated. A refused delete leaves 1 held row and 0 movements, a
    // refused insert 0 and 0, a refused account update 0 and 1.
    const Caso casos[] = {
        {"SacoTes", "DELETE", 2, "[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE\r(", true, 1, 0},
        {"MovimentoContaB", "INSERT", 1, "(INS-MOV):", true, 0, 0},
        {"Contabanco", "UPDATE", 1, "(INS-AC)Contas em Uso por Outro Utilizador.", false, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // A row trigger fires only if the statement meets a row, so the DELETE case needs the row
        // held for document 41. The trigger is created outside the transaction; otherwise the
        // rollback would remove it and the DROP TRIGGER below would fail.
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.evento), QLatin1String(c.tabela)));
        {
            // Inside the caller's transaction, as a document's posting runs: the failed step
            // leaves it usable, and the caller rolls back.
            platform::Transaction tr(cn);
            Lancamento l = importado();
            EXPECT_FALSE(lanca(l));
            EXPECT_EQ(cc.Erro, c.erro);
            const QString mensagem = QString::fromUtf8(c.mensagem);
            if (c.comDescricao) {
                EXPECT_TRUE(cc.DescErro.startsWith(mensagem)) << qPrintable(cc.DescErro);
                EXPECT_TRUE(cc.DescErro.contains(QStringLiteral("recusado"))) << qPrintable(cc.DescErro);
            } else {
                EXPECT_EQ(cc.DescErro, mensagem);
            }
            // PostgreSQL rejects further statements in a transaction left in error, so these reads
            // work only because the failed step was undone on its own.
            EXPECT_EQ(guardados(41), c.guardados);
            EXPECT_EQ(movimentos(), c.movimentos);
            EXPECT_EQ(leConta(cn, 1).acumCre, Money());
            tr.rollback();
        }
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));
    }
    // Each rollback gave the held row back, which also let every case start from the same state.
    EXPECT_EQ(guardados(41), 1);

    // Refused by nothing, the same posting spends the held data and writes its movement.
    Lancamento l = importado();
    ASSERT_TRUE(lanca(l)) << qPrintable(cc.DescErro);
    EXPECT_EQ(guardados(41), 0);
    EXPECT_EQ(dinheiro(movimentoDe(cc.IDCC), "CreMovConta"), M("950"));
    EXPECT_EQ(leConta(cn, 1).acumCre, M("950"));
}

TEST_P(TesourariaCC, AnErrorInsideTheTreasurySideIsReportedByThePosting) {
    // With the table gone the statement itself fails, so no held row is needed here, unlike with
    // the trigger. It is reported with the same number and prefix as a refused delete.
    cn.execute(QStringLiteral("ALTER TABLE SacoTes RENAME TO SacoTesFora"));
    Lancamento l = importado();
    EXPECT_FALSE(lanca(l));
    EXPECT_EQ(cc.Erro, 2);
    EXPECT_TRUE(cc.DescErro.startsWith(QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE") +
                                       QChar(13) + QStringLiteral("(")))
        << qPrintable(cc.DescErro);
}

}  // namespace
