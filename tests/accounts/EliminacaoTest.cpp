// Deleting movements (by the treasury and for an annulled document or deleted entry), turning
// them pending or effective, linking them to an entry, numbering payment types and undoing a
// deposit's marks.
#include "TesourariaTeste.h"
#include "common/Dinheiro.h"

#include <utility>
#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

const QString CR(QChar(13));

// The wording depends on who asks: EliminarMovCC gives this text when called for a document and
// kBloqueadoTes when called from the treasury. The tests compare whole strings, bare carriage
// returns included.
const QString kBloqueadoDoc = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                              QStringLiteral("Movimento Na Tesouraria está Reconciliado ou está Depositado.");
const QString kBloqueadoTes = QStringLiteral("MOVIMENTO NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                              QStringLiteral("Teve Origem nas Contas Corrente ou Está Reconciliado ou já foi Depositado") +
                              CR + QStringLiteral("Não pode eliminar !");
const QString kLetras = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                        QStringLiteral("Movimento de Letras associado.");
const QString kNaoEliminado = QStringLiteral("MOVIMENTO NÃO PODE SER ELIMINADO.") + CR +
                              QStringLiteral("Já está Reconciliado ou Integrado ou Depositado.");
const QString kDesmarcar = QStringLiteral("(ACT-MOV-23)Falha ao desmarcar depositados.");

// Account 1 opens with debit 100, credit 40 and pending debit 30, and account 2 with debit 200.
// The totals expected in the tests are worked out from these figures, because mov() writes rows by
// plain SQL and does not post them to the accounts.
class Eliminacao : public TesourariaTeste {
protected:
    void SetUp() override {
        TesourariaTeste::SetUp();
        ContaTeste c1;
        c1.id = 1;
        c1.acumDeb = M("100");
        c1.acumCre = M("40");
        c1.acumDebPend = M("30");
        criaConta(cn, c1);
        ContaTeste c2;
        c2.id = 2;
        c2.acumDeb = M("200");
        criaConta(cn, c2);
    }

    // A movement on the account with its amounts, dated 2026-03-10 with value date
    // 2026-03-20; `mais` sets further columns ("VerificadoMov = 1, IdMovCC = 12").
    int mov(int conta, const char* deb, const char* cre, const QString& mais = {}) {
        // The description is padded with spaces on purpose, so a test can see that the audit
        // stores it trimmed.
        const int id = cn.scalar(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DescMovInterno, DebMovConta, "
                                                "CreMovConta, DtMovConta, DtValorConta) VALUES (%1, '  Pagamento  ', %2, "
                                                "%3, '2026-03-10', '2026-03-20') RETURNING IdMovBanco")
                                     .arg(conta)
                                     .arg(QString::fromLatin1(deb), QString::fromLatin1(cre)))
                             .toInt();
        // `mais` goes into the statement as SQL text, so it can set several columns at once, and a
        // column left out keeps its default.
        if (!mais.isEmpty()) cn.execute(QStringLiteral("UPDATE MovimentoContaB SET %1 WHERE IdMovBanco = %2").arg(mais).arg(id));
        return id;
    }
    bool existe(int id) { return conta(QStringLiteral("IdMovBanco = %1").arg(id)) == 1; }
    // The bank audit rows: (reference id, value, notes, observations), in the order written.
    std::vector<QStringList> auditoria() {
        std::vector<QStringList> v;
        for (const auto& r :
             cn.select(QStringLiteral("SELECT IdRefST, ValorST, DescST, ObsST FROM InfoBase WHERE LocalST = 8 ORDER BY IdST"))) {
            // The value is parsed and written again in one form, so a test can expect "10" or
            // "-50" however the amount was formatted when stored.
            v.push_back({r.text(QStringLiteral("IdRefST")), KV2004RotinasBase::TextoParaValor(r.text(QStringLiteral("ValorST"))).toSql(),
                         r.text(QStringLiteral("DescST")), r.text(QStringLiteral("ObsST"))});
        }
        return v;
    }
    // Counts the copies of deleted movements kept in SacoTes; without a condition it counts the
    // whole table.
    long long saco(const QString& where = QStringLiteral("1 = 1")) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE ") + where).toLongLong();
    }
    QString campo(int id, const char* coluna) { return linha(id).text(QString::fromLatin1(coluna)); }
};
VELMORA_TESOURARIA_TEST(Eliminacao);

// ---- EliminarMovCC ----

TEST_P(Eliminacao, MovCCOfAMissingMovementIsASuccessWithNothingWritten) {
    const TotaisConta antes = leConta(cn, 1);
    // The arguments after the id are the associated movement (0 for none), the account, debit and
    // credit; the last three are the associated account, the document and the session. A missing
    // row counts as already deleted, so a repeated call succeeds and leaves no audit row, no copy
    // and no change in the totals.
    EXPECT_TRUE(t.EliminarMovCC(false, 999, 0, 1, M("10"), Money(), 0, 0, 5, 0));
    EXPECT_TRUE(auditoria().empty());
    EXPECT_EQ(saco(), 0);
    EXPECT_EQ(leConta(cn, 1), antes);
}

TEST_P(Eliminacao, MovCCKeepsTheMovementUnderTheDocumentAndTakesTheCallersAmountsOff) {
    // The row says 999: the amounts taken off are those the caller gives.
    const int id = mov(1, "999", "0", QStringLiteral("NumDocInterno = 'CH-1', IdMovCC = 12"));
    // The account goes from 100 to 100 - 10 = 90. The caller must therefore pass the amounts that
    // were really posted, since the 999 in the row is not consulted.
    ASSERT_TRUE(t.EliminarMovCC(false, id, 0, 1, M("10"), Money(), 0, 0, 77, 0)) << t.MsgErro.toStdString();
    EXPECT_FALSE(existe(id));
    const TotaisConta c = leConta(cn, 1);
    EXPECT_EQ(c.acumDeb, M("90"));
    EXPECT_EQ(c.acumCre, M("40"));
    // The copy takes the document id 77 from the call and the other columns from the deleted row.
    EXPECT_EQ(saco(QStringLiteral("IdDocumento = 77 AND IdMovConta = 1 AND NumDocInterno = 'CH-1' AND IdMovCC = 12")), 1);
    const auto a = auditoria();
    ASSERT_EQ(a.size(), 1u);
    // This routine leaves the notes empty even though the row has a description, and a debit is
    // written as a positive value. With no associated movement both the other account and Ass read
    // 0.
    EXPECT_EQ(a[0], (QStringList{QString::number(id), QStringLiteral("10"), QString(),
                                 QStringLiteral("(By CC) Movimento ID = %1, da Conta 1 -> 0( Ass = 0 )").arg(id)}));
}

TEST_P(Eliminacao, MovCCBlockingRules) {
    struct Caso {
        const char* colunas;
        bool naTesouraria;
        bool aceite;
        QString msg;
    };
    // A VerificadoMov of -1 blocks just as 1 does. A link to an entry blocks the treasury but not
    // the document, bill status 1 passes while 2 is refused, and in the last case the bill message
    // wins over the reconciled one.
    const std::vector<Caso> casos = {
        {"VerificadoMov = 1", false, false, kBloqueadoDoc},
        {"VerificadoMov = -1", true, false, kBloqueadoTes},
        {"IdMovRef = 3", false, false, kBloqueadoDoc},
        {"IntegradoMov = 1", true, false, kBloqueadoTes},
        {"IdMovCC = 12", false, true, {}},
        {"IdMovCC = 12", true, false, kBloqueadoTes},
        {"StatusLetraMov = 1", false, true, {}},
        {"StatusLetraMov = 2", false, false, kLetras},
        {"StatusLetraMov = 2, VerificadoMov = 1", true, false, kLetras},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.colunas) + (c.naTesouraria ? " from the treasury" : " by the document"));
        // Both tables are emptied for each case, so the counts of 1 and 0 below belong to this
        // attempt alone.
        cn.execute(QStringLiteral("DELETE FROM InfoBase"));
        cn.execute(QStringLiteral("DELETE FROM SacoTes"));
        const int id = mov(1, "5", "0", QString::fromLatin1(c.colunas));
        // Read again for each case, because every accepted deletion lowers the debit of account 1
        // by 5 for the cases after it.
        const TotaisConta antes = leConta(cn, 1);
        // Cleared so that a message left by the previous case cannot satisfy the comparison below.
        t.MsgErro.clear();
        EXPECT_EQ(t.EliminarMovCC(c.naTesouraria, id, 0, 1, M("5"), Money(), 0, 0, 8, 0), c.aceite);
        // Refused or not, the attempt is audited.
        EXPECT_EQ(auditoria().size(), 1u);
        if (c.aceite) {
            EXPECT_FALSE(existe(id));
            EXPECT_EQ(saco(), 1);
            EXPECT_EQ(leConta(cn, 1).acumDeb, antes.acumDeb - M("5"));
        } else {
            EXPECT_EQ(t.MsgErro, c.msg);
            EXPECT_TRUE(existe(id));
            EXPECT_EQ(saco(), 0);
            EXPECT_EQ(leConta(cn, 1), antes);
        }
    }
}

TEST_P(Eliminacao, MovCCReducesOnlyAClosedSessionsTotals) {
    for (const short status : {short(1), short(0)}) {
        SCOPED_TRACE(status == 1 ? "closed" : "open");
        const int sessao = criaSessao(cn, status, M("100"), M("40"), M("60"));
        const int id = mov(1, "0", "7", QStringLiteral("IdSessao = %1").arg(sessao));
        // The session loses the caller's 10 and 4, not the 7 in the row: 100 - 10 = 90, 40 - 4 =
        // 36 and a balance of 60 - (10 - 4) = 54. An open session keeps its three totals.
        ASSERT_TRUE(t.EliminarMovCC(false, id, 0, 1, M("10"), M("4"), 0, 0, 0, sessao)) << t.MsgErro.toStdString();
        const TotaisSessao s = leSessao(cn, sessao);
        if (status == 1) {
            EXPECT_EQ(s, (TotaisSessao{M("90"), M("36"), M("54")}));
        } else {
            EXPECT_EQ(s, (TotaisSessao{M("100"), M("40"), M("60")}));
        }
    }
}

TEST_P(Eliminacao, MovCCOfAPairDeletesBothRowsAndReversesBothAccounts) {
    const int a = mov(1, "0", "25");
    const int b = mov(2, "25", "0", QStringLiteral("IdMovAss = %1").arg(a));
    // The rows name each other, and the id of b exists only after its insert, so the link from a
    // has to be set in a second step.
    cn.execute(QStringLiteral("UPDATE MovimentoContaB SET IdMovAss = %1 WHERE IdMovBanco = %2").arg(b).arg(a));
    // The credit of 25 comes off account 1, 40 - 25 = 15, and the same amount comes off the debit
    // side of account 2, 200 - 25 = 175. One call with the amounts of the first movement reverses
    // both.
    ASSERT_TRUE(t.EliminarMovCC(false, a, b, 1, Money(), M("25"), 0, 2, 0, 0)) << t.MsgErro.toStdString();
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(leConta(cn, 1).acumCre, M("15"));
    EXPECT_EQ(leConta(cn, 2).acumDeb, M("175"));
    EXPECT_EQ(auditoria()[0][3], QStringLiteral("(By CC) Movimento ID = %1, da Conta 1 -> 2( Ass = %2 )").arg(a).arg(b));
}

TEST_P(Eliminacao, MovCCFailuresAfterTheDeletionLeaveTheirChangesForTheRollback) {
    // The associated row is gone: the movement itself is deleted, and the count tells.
    const int a = mov(1, "0", "25");
    EXPECT_FALSE(t.EliminarMovCC(false, a, 9999, 1, Money(), M("25"), 0, 2, 0, 0));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(ELI-MOV-02)Movimento não encontrado."));
    EXPECT_FALSE(existe(a));
    // Account totals are changed after the rows, so this failure leaves the credit at 40 although
    // the movement is already gone.
    EXPECT_EQ(leConta(cn, 1).acumCre, M("40"));

    // The balance control refuses to take a debit off an account that would go below zero.
    cn.execute(QStringLiteral("UPDATE Contabanco SET CtrSaldoContaB = 1, AcumCreContaB = 125 WHERE idContaB = 1"));
    const int b = mov(1, "10", "0");
    EXPECT_FALSE(t.EliminarMovCC(false, b, 0, 1, M("10"), Money(), 0, 0, 0, 0));
    EXPECT_EQ(t.MsgErro, QStringLiteral("Controlo de saldo ") + CR + QStringLiteral("não permite eliminar movimento!"));
    EXPECT_FALSE(existe(b));
    // One copy for each of the two failed calls: the copy is written before the step that fails
    // and stays until the rollback.
    EXPECT_EQ(saco(), 2);
}

// ---- EliminarMov ----

TEST_P(Eliminacao, MovWithoutTheAssociatedDeletesOnlyTheMovementAndStillNamesIt) {
    const int ass = mov(2, "50", "0");
    const int id = mov(1, "0", "50", QStringLiteral("IdMovAss = %1").arg(ass));
    // The final false keeps the associated row and leaves account 2 alone, although both are
    // passed; they still appear in the audit text, with the reference 3.
    ASSERT_TRUE(t.EliminarMov(true, id, 3, ass, 1, Money(), M("50"), 0, 2, false, false, false)) << t.MsgErro.toStdString();
    EXPECT_FALSE(existe(id));
    EXPECT_TRUE(existe(ass));
    // The total becomes 40 - 50 = -10: nothing stops an accumulated credit from going below zero
    // here.
    EXPECT_EQ(leConta(cn, 1).acumCre, M("-10"));
    EXPECT_EQ(leConta(cn, 2).acumDeb, M("200"));
    const auto a = auditoria();
    ASSERT_EQ(a.size(), 1u);
    // EliminarMov writes a credit as a negative value and fills the notes with the trimmed
    // description, where EliminarMovCC leaves them empty.
    EXPECT_EQ(a[0], (QStringList{QString::number(id), QStringLiteral("-50"), QStringLiteral("Pagamento"),
                                 QStringLiteral("(By TES) Movimento ID = %1, da Conta 1 -> 2( REf= 3, Ass = %2 )")
                                     .arg(id)
                                     .arg(ass)}));
}

TEST_P(Eliminacao, MovOfAPairWhoseAssociatedIsReconciledDeletesOnlyTheFirst) {
    const int a = mov(1, "0", "50");
    const int b = mov(2, "50", "0", QStringLiteral("VerificadoMov = 1, IdMovAss = %1").arg(a));
    const TotaisConta c1 = leConta(cn, 1), c2 = leConta(cn, 2);
    // The first row is deleted before the lock on the second is noticed, and the totals come after
    // both. The caller gets false with half of the pair gone and must roll back.
    EXPECT_FALSE(t.EliminarMov(true, a, 0, b, 1, Money(), M("50"), 0, 2, false, false, true));
    EXPECT_EQ(t.MsgErro, QStringLiteral("[E#02] Movimento está bloqueado. Não pode eliminar!"));
    EXPECT_FALSE(existe(a));
    EXPECT_TRUE(existe(b));
    EXPECT_EQ(leConta(cn, 1), c1);
    EXPECT_EQ(leConta(cn, 2), c2);
}

TEST_P(Eliminacao, MovOfAPairReversesBothAccountsAndUndoesTheDeposit) {
    // A deposit pair: origin credited on account 1, destination debited on account 2, and a
    // movement it took.
    const int a = mov(1, "0", "50", QStringLiteral("SituacaoMov = 2"));
    const int b = mov(2, "50", "0", QStringLiteral("SituacaoMov = 2, IdMovAss = %1").arg(a));
    // The taken movement refers to b, the second row of the pair, while the call names a first, so
    // the undo has to look for both ids.
    const int tomado = mov(1, "50", "0", QStringLiteral("IdMovRef = %1, BloqueadoMov = 1").arg(b));
    // The tenth argument is true here and false in the other EliminarMov calls; with it the
    // movement taken by the deposit loses its reference and its lock. The totals become 40 - 50 =
    // -10 and 200 - 50 = 150.
    ASSERT_TRUE(t.EliminarMov(true, a, 0, b, 1, Money(), M("50"), 0, 2, true, false, true)) << t.MsgErro.toStdString();
    EXPECT_FALSE(existe(a));
    EXPECT_FALSE(existe(b));
    EXPECT_EQ(leConta(cn, 1).acumCre, M("-10"));
    EXPECT_EQ(leConta(cn, 2).acumDeb, M("150"));
    EXPECT_EQ(campo(tomado, "IdMovRef"), QStringLiteral("0"));
    EXPECT_EQ(campo(tomado, "BloqueadoMov"), QStringLiteral("0"));
}

TEST_P(Eliminacao, MovIsBlockedByAnyBillOfExchangeStatus) {
    // Stricter than EliminarMovCC, which lets status 1 pass: here 1, 2 and -1 are all refused. The
    // refused attempt is still audited.
    for (const int letra : {1, 2, -1}) {
        SCOPED_TRACE(letra);
        cn.execute(QStringLiteral("DELETE FROM InfoBase"));
        const int id = mov(1, "5", "0", QStringLiteral("StatusLetraMov = %1").arg(letra));
        const TotaisConta antes = leConta(cn, 1);
        EXPECT_FALSE(t.EliminarMov(true, id, 0, 0, 1, M("5"), Money(), 0, 0, false, false, false));
        EXPECT_EQ(t.MsgErro, kNaoEliminado);
        EXPECT_TRUE(existe(id));
        EXPECT_EQ(leConta(cn, 1), antes);
        EXPECT_EQ(auditoria().size(), 1u);
    }
}

TEST_P(Eliminacao, MovDeletesOnlyMovementsOfTheExpectedOrigin) {
    struct Caso {
        const char* nome;
        int origem, idMovCC;
        bool pelaTesouraria, peloDocTes, apagado;
    };
    // The treasury deletes rows with origin 0 and no entry, and a treasury document rows with
    // origin 1 and no entry. A caller that is neither needs origin 0 but may delete a row that
    // pays an entry. When both flags are set the treasury's rule applies, so the origin 1 of the
    // last case is refused.
    const std::vector<Caso> casos = {
        {"treasury, own movement", 0, 0, true, false, true},
        {"treasury, movement paying an entry", 0, 12, true, false, false},
        {"treasury, treasury document's movement", 1, 0, true, false, false},
        {"treasury document, its movement", 1, 0, false, true, true},
        {"treasury document, movement paying an entry", 1, 12, false, true, false},
        {"treasury document, not its movement", 0, 0, false, true, false},
        {"other, movement paying an entry", 0, 12, false, false, true},
        {"other, treasury document's movement", 1, 0, false, false, false},
        {"treasury wins over treasury document", 1, 0, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = mov(1, "5", "0", QStringLiteral("OriTesMov = %1, IdMovCC = %2").arg(c.origem).arg(c.idMovCC));
        EXPECT_EQ(t.EliminarMov(c.pelaTesouraria, id, 0, 0, 1, M("5"), Money(), 0, 0, false, c.peloDocTes, false), c.apagado);
        EXPECT_EQ(existe(id), !c.apagado);
    }
}

TEST_P(Eliminacao, MovWithoutAConnectionIsReportedAsInUse) {
    // No connection is ever set, and both routines report it as false with a message and do not
    // let an exception out. EliminarMovCC adds further text after its code, so just the prefix is
    // compared.
    clsTesouraria semLigacao;
    EXPECT_FALSE(semLigacao.EliminarMov(true, 1, 0, 0, 1, M("5"), Money(), 0, 0, false, false, false));
    EXPECT_EQ(semLigacao.MsgErro, QStringLiteral("(ELI-MOV-13)Movimentos em uso por Outro Utilizador."));
    EXPECT_FALSE(semLigacao.EliminarMovCC(false, 1, 0, 1, M("5"), Money(), 0, 0, 0, 0));
    EXPECT_TRUE(semLigacao.MsgErro.startsWith(QStringLiteral("(ELI-MOV-03):")));
}

// ---- AlterarEstadoPendente, LigarMovimentoCC, ActualizaNum ----

TEST_P(Eliminacao, PendingStateFlipsOnlyFromTheExpectedState) {
    const int id = mov(1, "10", "0");
    const TotaisConta antes = leConta(cn, 1);
    // The last argument is the state the movement must be in now, 1 for pending. The row is
    // effective, so it is not found and neither the row nor the account changes.
    EXPECT_FALSE(t.AlterarEstadoPendente(id, 1, M("10"), Money(), 1));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(TES-P01)Movimento Bancário não encontrado"));
    EXPECT_EQ(campo(id, "PendenteMov"), QStringLiteral("0"));
    EXPECT_EQ(leConta(cn, 1), antes);

    // The state matches this time, so the call gets past the movement and fails on account 99,
    // which does not exist.
    EXPECT_FALSE(t.AlterarEstadoPendente(id, 99, M("10"), Money(), 0));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(TES-P01) Conta Bancária não encontrada."));
}

TEST_P(Eliminacao, PendingStateMovesTheAmountsWhateverTheLimits) {
    // Balance 100 - 40 + 30 = 90 with the balance and pending controls on and no margin: a
    // new effective credit of 95 would be refused; moving a posted pending one is not.
    cn.execute(QStringLiteral("UPDATE Contabanco SET CtrSaldoContaB = 1, CtrPendContaB = 1, MaxPendContaB = 0, "
                              "AcumCrePendente = 95 WHERE idContaB = 1"));
    const int id = mov(1, "0", "95", QStringLiteral("PendenteMov = 1"));
    // The pending 95 joins the effective credit: 40 + 95 = 135 and 95 - 95 = 0, with the pending
    // debit of 30 untouched.
    ASSERT_TRUE(t.AlterarEstadoPendente(id, 1, Money(), M("95"), 1));
    // MsgErro holds the bare code even after a success, so callers must go by the returned value
    // and not by an empty message.
    EXPECT_EQ(t.MsgErro, QStringLiteral("(TES-P01)"));
    EXPECT_EQ(campo(id, "PendenteMov"), QStringLiteral("0"));
    TotaisConta c = leConta(cn, 1);
    EXPECT_EQ(c.acumCre, M("135"));
    EXPECT_EQ(c.acumCrePend, M("0"));
    EXPECT_EQ(c.acumDebPend, M("30"));

    // With 0 as the expected state the same routine works in the other direction and brings back
    // 40 effective and 95 pending.
    ASSERT_TRUE(t.AlterarEstadoPendente(id, 1, Money(), M("95"), 0));
    EXPECT_EQ(campo(id, "PendenteMov"), QStringLiteral("1"));
    c = leConta(cn, 1);
    EXPECT_EQ(c.acumCre, M("40"));
    EXPECT_EQ(c.acumCrePend, M("95"));
}

TEST_P(Eliminacao, LinkingAMovementToAnEntry) {
    const int id = mov(1, "10", "0");
    // The arguments after the id are the entry, the entity type and the entity id. The three link
    // columns are written and the amount stays at 10.
    ASSERT_TRUE(t.LigarMovimentoCC(id, 12, 2, 7));
    EXPECT_EQ(campo(id, "IdMovCC"), QStringLiteral("12"));
    EXPECT_EQ(campo(id, "TipoEntMovConta"), QStringLiteral("2"));
    EXPECT_EQ(campo(id, "IdEntidade"), QStringLiteral("7"));
    EXPECT_EQ(KV2004RotinasBase::TextoParaValor(campo(id, "DebMovConta")), M("10"));
    // An id with no row is a failure here, unlike in EliminarMovCC, where a missing movement is a
    // success.
    EXPECT_FALSE(t.LigarMovimentoCC(id + 1, 12, 2, 7));
    EXPECT_EQ(t.MsgErro, QStringLiteral("Falha ao actualizar tesouraria"));
}

TEST_P(Eliminacao, NumberingAPaymentType) {
    const int tipo = cn.scalar(QStringLiteral("INSERT INTO TipoPagamento (DescTipoPagamento) VALUES ('Cheque') "
                                              "RETURNING idTipoPagamento"))
                         .toInt();
    EXPECT_TRUE(t.ActualizaNum(42, tipo));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE idTipoPagamento = %1").arg(tipo)).toInt(), 42);
    // The next id names no payment type, so there is nothing to number and the call returns false.
    EXPECT_FALSE(t.ActualizaNum(43, tipo + 1));
}

// ---- DesmarcarDepositados ----

class Depositos : public Eliminacao {
protected:
    void SetUp() override {
        Eliminacao::SetUp();
        t.AlterarNatureza = [this](int id, bool liquidar, bool repor, QString& desc) {
            chamadas.push_back({id, liquidar, repor});
            // recusada starts at -1, which matches no entry used here, so the callback accepts
            // until a test names an id. The text put in desc is what the treasury returns in
            // MsgErro.
            if (id == recusada) {
                desc = QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0");
                return false;
            }
            return true;
        };
    }
    struct Chamada {
        int id;
        bool liquidar, repor;
        // Lets whole vectors of calls be compared, so one expectation checks the number of calls,
        // their order and their arguments.
        bool operator==(const Chamada&) const = default;
    };
    std::vector<Chamada> chamadas;
    int recusada = -1;
};
VELMORA_TESOURARIA_TEST(Depositos);

TEST_P(Depositos, ADepositOfEffectiveMovementsIsOnlyUnlocked) {
    const int d1 = mov(1, "10", "0", QStringLiteral("IdMovRef = 500, BloqueadoMov = 1"));
    const int d2 = mov(1, "20", "0", QStringLiteral("IdMovRef = 501, BloqueadoMov = 1"));
    const int outro = mov(1, "30", "0", QStringLiteral("IdMovRef = 600, BloqueadoMov = 1"));
    const TotaisConta antes = leConta(cn, 1);
    // A movement may refer to either row of the pair, so 500 and 501 are both released, while the
    // one that refers to 600 keeps its lock.
    ASSERT_TRUE(t.DesmarcarDepositados(500, 501)) << t.MsgErro.toStdString();
    for (const int id : {d1, d2}) {
        EXPECT_EQ(campo(id, "IdMovRef"), QStringLiteral("0"));
        EXPECT_EQ(campo(id, "BloqueadoMov"), QStringLiteral("0"));
        // Effective movements keep their value date of 2026-03-20; the pending ones in the next
        // test do not.
        EXPECT_EQ(linha(id).value(QStringLiteral("DtValorConta")).toDate(), QDate(2026, 3, 20));
    }
    EXPECT_EQ(campo(outro, "IdMovRef"), QStringLiteral("600"));
    EXPECT_EQ(campo(outro, "BloqueadoMov"), QStringLiteral("1"));
    EXPECT_EQ(leConta(cn, 1), antes);
    EXPECT_TRUE(chamadas.empty());
}

TEST_P(Depositos, PendingMovementsGoBackToSituationZero) {
    // Made effective by the deposit (4): pending again, with its entry. Deposited while
    // staying pending (8): only its situation.
    cn.execute(QStringLiteral("UPDATE Contabanco SET AcumDebPendente = 0 WHERE idContaB = 1"));
    const int s4 = mov(1, "30", "0", QStringLiteral("IdMovRef = 501, BloqueadoMov = 1, SituacaoMov = 4, IdMovCC = 12"));
    const int s8 = mov(1, "15", "0",
                       QStringLiteral("IdMovRef = 500, BloqueadoMov = 1, SituacaoMov = 8, PendenteMov = 1, IdMovCC = 13"));
    ASSERT_TRUE(t.DesmarcarDepositados(500, 501)) << t.MsgErro.toStdString();
    EXPECT_EQ(campo(s4, "PendenteMov"), QStringLiteral("1"));
    EXPECT_EQ(campo(s8, "PendenteMov"), QStringLiteral("1"));
    for (const int id : {s4, s8}) {
        EXPECT_EQ(campo(id, "SituacaoMov"), QStringLiteral("0"));
        EXPECT_EQ(campo(id, "IdMovRef"), QStringLiteral("0"));
        EXPECT_EQ(campo(id, "BloqueadoMov"), QStringLiteral("0"));
        // The value date goes back to the movement's own date, 2026-03-10, which takes away the
        // one given by the deposit.
        EXPECT_EQ(linha(id).value(QStringLiteral("DtValorConta")).toDate(), QDate(2026, 3, 10));
    }
    const TotaisConta c = leConta(cn, 1);
    EXPECT_EQ(c.acumDeb, M("70"));
    EXPECT_EQ(c.acumDebPend, M("30"));
    // One call, for entry 12. Entry 13 belongs to the movement that stayed pending during the
    // deposit, so it has nothing to restore.
    EXPECT_EQ(chamadas, (std::vector<Chamada>{{12, false, false}}));
}

TEST_P(Depositos, BothIdsZeroAreRefusedWithNothingWritten) {
    // A movement outside a deposit has reference 0, so an undo that accepted id 0 would unlock
    // every free movement. This locked row without a reference would show it.
    const int livre = mov(1, "10", "0", QStringLiteral("BloqueadoMov = 1"));
    EXPECT_FALSE(t.DesmarcarDepositados(0, 0));
    EXPECT_EQ(t.MsgErro, kDesmarcar);
    EXPECT_FALSE(t.DesmarcarDepositados(-1, 0));
    EXPECT_EQ(campo(livre, "BloqueadoMov"), QStringLiteral("1"));
}

TEST_P(Depositos, OneIdAloneNamesTheDeposit) {
    const int d = mov(1, "10", "0", QStringLiteral("IdMovRef = 501, BloqueadoMov = 1"));
    // The 0 in the other place means that this id is not given and must not be matched against the
    // rows. Both positions are tried.
    ASSERT_TRUE(t.DesmarcarDepositados(0, 501));
    EXPECT_EQ(campo(d, "IdMovRef"), QStringLiteral("0"));
    const int e = mov(1, "10", "0", QStringLiteral("IdMovRef = 500, BloqueadoMov = 1"));
    ASSERT_TRUE(t.DesmarcarDepositados(500, 0));
    EXPECT_EQ(campo(e, "IdMovRef"), QStringLiteral("0"));
}

TEST_P(Depositos, AnEntryThatCannotTurnPendingStopsTheUndo) {
    const int s4 = mov(1, "30", "0", QStringLiteral("IdMovRef = 500, BloqueadoMov = 1, SituacaoMov = 4, IdMovCC = 12"));
    recusada = 12;
    // The callback refuses entry 12, and its text reaches MsgErro unchanged. The references are
    // cleared after the entries, so the movement still names the deposit.
    EXPECT_FALSE(t.DesmarcarDepositados(500, 0));
    EXPECT_EQ(t.MsgErro, QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0"));
    // Nothing unlocked; the steps already taken are left for the caller's rollback.
    EXPECT_EQ(campo(s4, "IdMovRef"), QStringLiteral("500"));

    // A treasury object of its own answers for the entry through a current-account object of
    // its own on the same connection: an entry that is not there refuses the undo just the same.
    const int s4b = mov(1, "30", "0", QStringLiteral("IdMovRef = 700, BloqueadoMov = 1, SituacaoMov = 4, IdMovCC = 14"));
    clsTesouraria semCC;
    // With a connection but no callback, the object has to look up entry 14 itself. The test
    // creates no such entry, so the same message comes from the real lookup.
    semCC.setAdoCn(&cn);
    EXPECT_FALSE(semCC.DesmarcarDepositados(700, 0));
    EXPECT_EQ(semCC.MsgErro, QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRAD0"));
    EXPECT_EQ(campo(s4b, "IdMovRef"), QStringLiteral("700"));
}

TEST_P(Depositos, ASituationEightMovementAlreadyEffectiveIsOnlyUnlocked) {
    // Situation 8 but already effective: not among the rows the undo walks, so only unlocked.
    const int s8 = mov(1, "15", "0", QStringLiteral("IdMovRef = 500, BloqueadoMov = 1, SituacaoMov = 8"));
    ASSERT_TRUE(t.DesmarcarDepositados(500, 0));
    // Situation 8 stays because the walk that resets it takes rows that are still pending, and
    // this one has PendenteMov at its default. The final unlock goes by reference alone, so it
    // still reaches the row.
    EXPECT_EQ(campo(s8, "SituacaoMov"), QStringLiteral("8"));
    EXPECT_EQ(campo(s8, "IdMovRef"), QStringLiteral("0"));
}

}  // namespace
