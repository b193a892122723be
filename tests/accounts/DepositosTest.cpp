// Deposits: the deposit pair, the marks on the movements it covers, pending movements made
// effective or kept pending, the undo, the end of a responsibility, and the deposit list.
#include "TesourariaTeste.h"
#include "accounts/ClsTesListaDep.h"
#include "accounts/clsContaCorrente.h"
#include "common/Dinheiro.h"
#include "common/EntidadesTeste.h"
#include "config/ConfigBase.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

int inteiro(const platform::Record& r, const char* c) { return r.value(c).toInt(); }

// Account 1 holds the movements and account 2 receives the deposit. A test posts rows with
// movimento(), lists them with adiciona(), runs deposita(), which leaves the id of the deposit in
// ref, and reads the result back with mov() and leConta().
class Depositar : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        // The configuration outlives the fixture, so its DepTrf is kept here and put back in
        // TearDown. Otherwise the 1 set by DepTrfPermiteReferenciados would reach later tests.
        depTrf_ = Config().DepTrf;
        Config().DepTrf = 0;
        cc.setAdoCC(&cn);
        // c1 keeps the default id of the record, which the tests take to be account 1.
        ContaTeste c1;
        criaConta(cn, c1);
        ContaTeste c2;
        c2.id = 2;
        criaConta(cn, c2);
        cliente = criaEntidade(cn, NomeTabCliente);
    }
    void TearDown() override {
        Config().DepTrf = depTrf_;
        UserFact().CODIGO.clear();
        PgTest::TearDown();
    }
    // A movement of debit on account conta, pending or not, due on vence, for entry idCC.
    int movimento(const char* debito, short pendente = 0, int idCC = 0, QDate vence = QDate(2026, 4, 10),
                  int conta = 1) {
        clsTesouraria::ArgumentosMov a;
        a.IdConta = conta;
        a.dtLanc = QDate(2026, 3, 10);
        a.DtVenc = vence;
        a.DtValor = QDate(2026, 3, 10);
        a.ControloData = QDate(2026, 3, 10);
        a.ControloUser = QStringLiteral("OPERADOR");
        a.Debito = M(debito);
        a.PendMov = pendente;
        a.MovCC = idCC;
        // A refused insert ends the test with the treasury's own message. Without the throw, the
        // MAX below would return an earlier movement's id, and the test would go on with the wrong
        // row.
        if (!t().InserirMov(a)) throw platform::Failure(0, t().MsgErro);
        // The row just written has the highest id because the test is the one writer on its
        // database. The id must be read before the next insert.
        return cn.scalar(QStringLiteral("SELECT MAX(IdMovBanco) FROM MovimentoContaB")).toInt();
    }
    // The amount, pending flag and entry are given again and are not read from the row, so a test
    // must keep them in step with movimento(). The date is fixed at 2026-04-10, whatever due date
    // the row has.
    void adiciona(int id, const char* debito, short pendente = 0, int idCC = 0) {
        lista.AddLinha(id, idCC, M(debito), Money(), pendente, QDate(2026, 4, 10));
    }
    // The credit comes first here while Depositar takes the debit first. The default of 150 leaves
    // account 1 for account 2, and comLista = false sends a null list.
    bool deposita(const char* credito = "150", const char* debito = "0", int destino = 2, bool comLista = true) {
        lista.ContaID = 1;
        lista.DataValor = QDate(2026, 3, 20);
        return t().Depositar(1, destino, 9, QStringLiteral("DEP-1"), QStringLiteral("Depósito"), QDate(2026, 3, 18),
                             M(debito), M(credito), comLista ? &lista : nullptr, ref);
    }
    // Throws on a missing row, so a bad id such as the -1 of a refused deposit shows up as a named
    // failure and not as a read of an empty result.
    platform::Record mov(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = %1").arg(id));
        if (!r) throw platform::Failure(0, QStringLiteral("Movimento %1 inexistente").arg(id));
        return *r;
    }
    long long movimentos() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")).toLongLong(); }
    // The treasury object that belongs to cc. Calls and MsgErro must go through this same object,
    // or the message read would be another one's.
    clsTesouraria& t() { return cc.Tesouraria(); }

    clsContaCorrente cc;
    ClsTesListaDep lista;
    int ref = 0;
    int cliente = 0;

private:
    short depTrf_ = 0;
};
VELMORA_PG_TEST(Depositar);

TEST_P(Depositar, SentidoInvertidoRecusado) {
    // Each pair is credit, then debit. A deposit with debit 10 and no credit runs the wrong way,
    // and one with both amounts at zero is refused by the same rule.
    for (const auto& [credito, debito] : {std::pair{"0", "10"}, std::pair{"0", "0"}}) {
        // Starts from a value that is neither 0 nor -1, so the -1 below proves that the refusal
        // itself wrote ref.
        ref = 5;
        EXPECT_FALSE(deposita(credito, debito));
        EXPECT_EQ(ref, -1);
        EXPECT_EQ(t().MsgErro, QStringLiteral("Tentativa de inverter sentido do depósito."));
    }
    EXPECT_EQ(movimentos(), 0);
}

// With DepNumerario set, the listed line is left alone: m1 gets no reference and no lock although
// it is in the list. Both rows of the pair take situation 5, and ref names the row on the
// destination account, whose IdMovAss leads to the other.
TEST_P(Depositar, NumerarioNaoMarcaLinhas) {
    const int m1 = movimento("150");
    adiciona(m1, "150");
    lista.DepNumerario = 1;
    ASSERT_TRUE(deposita()) << t().MsgErro.toStdString();
    ASSERT_GT(ref, 0);
    const auto d = mov(ref);
    EXPECT_EQ(inteiro(d, "SituacaoMov"), 5);
    EXPECT_EQ(inteiro(d, "IdMovConta"), 2);
    EXPECT_EQ(inteiro(d, "BloqueadoMov"), 1);
    EXPECT_EQ(inteiro(mov(inteiro(d, "IdMovAss")), "SituacaoMov"), 5);
    EXPECT_EQ(inteiro(mov(m1), "IdMovRef"), 0);
    EXPECT_EQ(inteiro(mov(m1), "BloqueadoMov"), 0);
}

// A null list fails before any row is written, unlike an empty one, which fails after the pair.
// Just the start of the message is compared, up to the bracket that follows the carriage return.
TEST_P(Depositar, SemListaFalhaGrave) {
    EXPECT_FALSE(deposita("150", "0", 2, false));
    EXPECT_TRUE(t().MsgErro.startsWith(QStringLiteral("Falha grave a Depositar.") + QChar(13) + QStringLiteral("(")))
        << t().MsgErro.toStdString();
    EXPECT_EQ(movimentos(), 0);
}

TEST_P(Depositar, ListaVaziaDepoisDoPar) {
    EXPECT_FALSE(deposita());
    EXPECT_EQ(t().MsgErro, QStringLiteral("Lista de valores a depositar está vazia."));
    // Both rows of the pair are already written when the empty list is noticed, and ref holds a
    // real id. A false result therefore does not mean an unchanged database: the caller has to
    // roll back.
    EXPECT_EQ(movimentos(), 2);
    EXPECT_GT(ref, 0);
}

TEST_P(Depositar, SemContaDestino) {
    adiciona(movimento("150"), "150");
    EXPECT_FALSE(deposita("150", "0", 0));
    EXPECT_EQ(t().MsgErro, QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA."));
    // The one row is the movement posted above; no half of a pair was written for destination 0.
    EXPECT_EQ(movimentos(), 1);
}

TEST_P(Depositar, ValoresMarcados) {
    const int m1 = movimento("100"), m2 = movimento("50");
    adiciona(m1, "100");
    adiciona(m2, "50");
    ASSERT_TRUE(deposita()) << t().MsgErro.toStdString();
    EXPECT_EQ(inteiro(mov(ref), "SituacaoMov"), 2);
    for (const int m : {m1, m2}) {
        const auto r = mov(m);
        EXPECT_EQ(inteiro(r, "IdMovRef"), ref);
        EXPECT_EQ(inteiro(r, "BloqueadoMov"), 1);
        EXPECT_EQ(inteiro(r, "SituacaoMov"), 0);
        // The lines take the value date of the list, 2026-03-20, in place of the 2026-03-10 they
        // were posted with. The deposit's own date, 2026-03-18, plays no part in it.
        EXPECT_EQ(r.value("DtValorConta").toDate(), QDate(2026, 3, 20));
    }
}

// With DepTrf 0 a movement already deposited, one of a transfer, or one on another account is
// refused; the lines before it stay marked.
TEST_P(Depositar, LinhaQueNaoPodeSerDepositada) {
    struct Caso {
        const char* nome;
        const char* ajuste;
        int conta;
    };
    for (const Caso c : {Caso{"depositado", "IdMovRef = 77", 1}, Caso{"transferencia", "IdMovAss = 78", 1},
                         Caso{"outra conta", nullptr, 2}}) {
        SCOPED_TRACE(c.nome);
        // Lines left from the previous pass would come first. Its good movement already carries a
        // reference, so the refusal would name that one and not the new mau.
        lista.Limpar();
        const int bom = movimento("10");
        const int mau = movimento("20", 0, 0, QDate(2026, 4, 10), c.conta);
        // The third case has no column to change: its movement is wrong simply by being on account
        // 2 while the list is for account 1.
        if (c.ajuste)
            cn.execute(QStringLiteral("UPDATE MovimentoContaB SET %1 WHERE IdMovBanco = %2").arg(QString::fromLatin1(c.ajuste)).arg(mau));
        adiciona(bom, "10");
        adiciona(mau, "20");
        EXPECT_FALSE(deposita());
        EXPECT_EQ(t().MsgErro, QStringLiteral("(DEP:)->Movimento de Tesouraria Nº[%1] não pode ser depositado.").arg(mau));
        EXPECT_EQ(inteiro(mov(bom), "IdMovRef"), ref);
    }
}

// The same IdMovAss = 78 that is refused as "transferencia" under DepTrf 0 is accepted under 1 and
// gets its reference.
TEST_P(Depositar, DepTrfPermiteReferenciados) {
    Config().DepTrf = 1;
    const int m1 = movimento("10");
    cn.execute(QStringLiteral("UPDATE MovimentoContaB SET IdMovAss = 78 WHERE IdMovBanco = %1").arg(m1));
    adiciona(m1, "10");
    ASSERT_TRUE(deposita()) << t().MsgErro.toStdString();
    EXPECT_EQ(inteiro(mov(m1), "IdMovRef"), ref);
}

// A pending line deposited as effective: the movement and its entry turn effective (situation 4),
// its amount moves to the account's effective totals. Undoing the deposit restores all of it.
TEST_P(Depositar, PendenteTornaSeEfectivoEDesfazSe) {
    LancamentoCC l;
    l.idEntidade = cliente;
    // tipoMov 1 is the pending state of the entry: the deposit brings it to 0 and the undo back to
    // 1.
    l.tipoLanc = 2;
    l.tipoMov = 1;
    l.valorCre = M("100");
    const int entrada = criaLancamentoCC(cn, l);
    const int m1 = movimento("100", 1, entrada);
    // Read after the movement is posted, so the pending total already includes its 100. The
    // deposit then takes 100 off acumDebPend and adds 100 to acumDeb.
    const TotaisConta antes = leConta(cn, 1);
    adiciona(m1, "100", 1, entrada);
    ASSERT_TRUE(deposita()) << t().MsgErro.toStdString();
    auto r = mov(m1);
    EXPECT_EQ(inteiro(r, "PendenteMov"), 0);
    EXPECT_EQ(inteiro(r, "SituacaoMov"), 4);
    EXPECT_EQ(inteiro(r, "IdMovRef"), ref);
    EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 0);
    const TotaisConta depois = leConta(cn, 1);
    EXPECT_EQ(depois.acumDebPend, antes.acumDebPend - M("100"));
    EXPECT_EQ(depois.acumDeb, antes.acumDeb + M("100"));

    // The undo takes both ids of the pair; the second is found through the IdMovAss of the deposit
    // row.
    const int ass = inteiro(mov(ref), "IdMovAss");
    ASSERT_TRUE(t().DesmarcarDepositados(ref, ass)) << t().MsgErro.toStdString();
    r = mov(m1);
    EXPECT_EQ(inteiro(r, "PendenteMov"), 1);
    EXPECT_EQ(inteiro(r, "SituacaoMov"), 0);
    EXPECT_EQ(inteiro(r, "IdMovRef"), 0);
    EXPECT_EQ(inteiro(r, "BloqueadoMov"), 0);
    EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 1);
    EXPECT_EQ(leConta(cn, 1).acumDebPend, antes.acumDebPend);
}

// Deposited while staying pending: situation 8, the entry untouched, and the pair falls due with
// the latest of the movements.
TEST_P(Depositar, DepositoPendenteFicaPendente) {
    LancamentoCC l;
    l.idEntidade = cliente;
    l.tipoLanc = 2;
    l.tipoMov = 1;
    l.valorCre = M("100");
    const int entrada = criaLancamentoCC(cn, l);
    const int m1 = movimento("100", 1, entrada, QDate(2026, 5, 30));
    // This second movement has no entry and an earlier due date, so the test covers a pending line
    // without an entry and makes the choice of the latest date visible.
    const int m2 = movimento("50", 1, 0, QDate(2026, 4, 15));
    adiciona(m1, "100", 1, entrada);
    adiciona(m2, "50", 1);
    // Without this flag the pending lines would turn effective, as in the test above.
    lista.DepPendente = 1;
    ASSERT_TRUE(deposita()) << t().MsgErro.toStdString();
    for (const int m : {m1, m2}) {
        EXPECT_EQ(inteiro(mov(m), "PendenteMov"), 1);
        EXPECT_EQ(inteiro(mov(m), "SituacaoMov"), 8);
    }
    EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 1);
    const auto d = mov(ref);
    EXPECT_EQ(inteiro(d, "SituacaoMov"), 7);
    // The list lines both say 2026-04-10, so 2026-05-30 can only come from the stored row of m1,
    // the later of 05-30 and 04-15.
    EXPECT_EQ(d.value("DtVencInterno").toDate(), QDate(2026, 5, 30));
    EXPECT_EQ(mov(inteiro(d, "IdMovAss")).value("DtVencInterno").toDate(), QDate(2026, 5, 30));

    ASSERT_TRUE(t().DesmarcarDepositados(ref, inteiro(d, "IdMovAss"))) << t().MsgErro.toStdString();
    EXPECT_EQ(inteiro(mov(m1), "SituacaoMov"), 0);
    EXPECT_EQ(inteiro(mov(m1), "IdMovRef"), 0);
}

TEST_P(Depositar, FimDeResponsabilidade) {
    const int m1 = movimento("100", 1);
    cn.execute(QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = 7 WHERE IdMovBanco = %1").arg(m1));
    // The third argument is the situation the movement is expected to have and the fourth its
    // entry, 0 for none. A movement in situation 7 turns effective and stays at 7, while one in
    // situation 0, as m2 below, goes to 10.
    ASSERT_TRUE(t().DesmarcarResponsabilidade(m1, 1, 7, 0, M("100"), Money())) << t().MsgErro.toStdString();
    EXPECT_EQ(inteiro(mov(m1), "PendenteMov"), 0);
    EXPECT_EQ(inteiro(mov(m1), "SituacaoMov"), 7);

    const int m2 = movimento("50", 1);
    ASSERT_TRUE(t().DesmarcarResponsabilidade(m2, 1, 0, 0, M("50"), Money())) << t().MsgErro.toStdString();
    EXPECT_EQ(inteiro(mov(m2), "SituacaoMov"), 10);

    // A situation the movement no longer has: flipped, then refused.
    const int m3 = movimento("30", 1);
    EXPECT_FALSE(t().DesmarcarResponsabilidade(m3, 1, 4, 0, M("30"), Money()));
    EXPECT_EQ(t().MsgErro, QStringLiteral("Movimento Pendente não encontrado."));
    // The pending flag was changed before the situation was checked, so a refused call leaves the
    // row effective until the caller rolls back.
    EXPECT_EQ(inteiro(mov(m3), "PendenteMov"), 0);
    EXPECT_EQ(inteiro(mov(m3), "SituacaoMov"), 0);
}

// A treasury object of its own (a deposit screen's), with no current-account object above it:
// each routine changes the entries through a current-account object of its own on the same
// connection, exactly as the owner's object does.
TEST_P(Depositar, UmObjectoSemDonoAlteraAsEntradasComoODono) {
    for (const bool proprio : {false, true}) {
        SCOPED_TRACE(proprio ? "objecto próprio" : "objecto do dono");
        clsTesouraria solta;
        solta.setAdoCn(&cn);
        // Depositar is called directly on this reference further down because deposita() goes
        // through t() and would not exercise the separate object.
        clsTesouraria& tes = proprio ? solta : t();
        LancamentoCC l;
        l.idEntidade = cliente;
        l.tipoLanc = 2;
        l.tipoMov = 1;
        l.valorCre = M("100");
        const int entrada = criaLancamentoCC(cn, l);
        const int m1 = movimento("100", 1, entrada);
        lista.Limpar();
        adiciona(m1, "100", 1, entrada);
        lista.ContaID = 1;
        lista.DataValor = QDate(2026, 3, 20);
        ASSERT_TRUE(tes.Depositar(1, 2, 9, QStringLiteral("DEP-1"), QStringLiteral("Depósito"), QDate(2026, 3, 18),
                                  Money(), M("100"), &lista, ref))
            << tes.MsgErro.toStdString();
        EXPECT_EQ(inteiro(mov(m1), "SituacaoMov"), 4);
        EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 0);
        ASSERT_TRUE(tes.DesmarcarDepositados(ref, inteiro(mov(ref), "IdMovAss"))) << tes.MsgErro.toStdString();
        EXPECT_EQ(inteiro(mov(m1), "SituacaoMov"), 0);
        // The undo has to leave the entry pending again, since the second half of the pass ties m2
        // to this same entry and expects it to turn from 1 to 0.
        EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 1);

        // The end of a responsibility tied to an entry: the movement turns effective, moves to
        // situation 10 and its pending entry turns effective with it.
        const int m2 = movimento("40", 1, entrada);
        ASSERT_TRUE(tes.DesmarcarResponsabilidade(m2, 1, 0, entrada, M("40"), Money())) << tes.MsgErro.toStdString();
        EXPECT_EQ(inteiro(mov(m2), "PendenteMov"), 0);
        EXPECT_EQ(inteiro(mov(m2), "SituacaoMov"), 10);
        EXPECT_EQ(lePagamentosCC(cn, entrada).tipoMov, 0);
    }
}

TEST(ListaDeposito, LinhasComLimites) {
    ClsTesListaDep l;
    EXPECT_TRUE(l.Vazia());
    EXPECT_EQ(l.DataValor, QDate::currentDate());
    EXPECT_EQ(l.Processado(), 0);
    // Lines count from 1. Index 0 is accepted even on an empty list and reads as 0, while 1 throws
    // until a line is added.
    EXPECT_EQ(l.BancoMovID(0), 0);
    EXPECT_THROW(l.BancoMovID(1), platform::Failure);
    EXPECT_TRUE(l.AddLinha(7, 8, M("1.5"), M("2"), 1, QDate(2026, 1, 2)));
    EXPECT_TRUE(l.AddLinha(9, 0, M("3"), M("0"), 0, QDate(2026, 1, 3)));
    EXPECT_FALSE(l.Vazia());
    EXPECT_EQ(l.TotalLinhas, 2);
    EXPECT_EQ(l.BancoMovID(1), 7);
    EXPECT_EQ(l.CCorrenteID(1), 8);
    EXPECT_EQ(l.Debito(1), M("1.5"));
    EXPECT_EQ(l.Credito(1), M("2"));
    EXPECT_EQ(l.Pendente(1), 1);
    EXPECT_EQ(l.Erro(2), 0);
    EXPECT_EQ(l.Linha(2), 0);
    EXPECT_EQ(l.BancoMovID(2), 9);
    EXPECT_THROW(l.BancoMovID(3), platform::Failure);
    EXPECT_THROW(l.setErro(-1, 1), platform::Failure);
    // A count raised by hand beyond the lines held is still bounded.
    l.TotalLinhas = 5;
    // Index 4 is within the raised count of 5 but beyond the two lines held, so the bound must
    // come from the stored lines as well as from TotalLinhas.
    EXPECT_THROW(l.BancoMovID(4), platform::Failure);
    l.setProcessado(12);
    EXPECT_EQ(l.Processado(), 12);
    l.Limpar();
    EXPECT_TRUE(l.Vazia());
    EXPECT_EQ(l.Processado(), 0);
    // Limpar also drops the count raised by hand: with no lines left, index 1 is out of range
    // again.
    EXPECT_THROW(l.BancoMovID(1), platform::Failure);
}

}  // namespace
