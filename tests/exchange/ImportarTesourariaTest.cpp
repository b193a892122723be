// The import's treasury phase on the central database: the posted movements completed from
// their staged counterparts, the copy of the movements of no document (once per post), the
// relinking to central ids, the closings of the sessions, the marks and the accounts' totals.
#include "common/ContasTeste.h"
#include "common/Dinheiro.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/ProgressoGravado.h"

using namespace testsupport;
using platform::Money;

namespace {

// Each test stages a post's movements and sessions with the `estagia...` helpers, writes the
// central rows it needs with the `cria...` ones, runs a step of `dados` and reads the central
// tables back. The run belongs to post P1, with accounts 1 to 3 present. A central movement counts
// as the posting's counterpart of a staged one when it carries `FlagImpMov` = 1 and the staged id
// in `IdMovOld`, so tests that need one write both by hand.
class ImportarTesouraria : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        dados.AbrirLigacao();
        dados.CodigoPosto = QStringLiteral("P1");
        dados.TemSessoes = true;
        dados.Barra = &barra;
        for (int id : {1, 2, 3}) {
            ContaTeste c;
            c.id = id;
            criaConta(cn, c);
        }
        // The stage of the sessions starts empty while `TemSessoes` is true, so the phase has
        // closings to carry over only in the tests that stage sessions themselves.
        estagiaSessoes(cn, {});
    }
    // Throws on an unknown id, so a failed look-up by `copia`, which gives 0, shows up as a named
    // missing movement and not as a read of an empty result.
    platform::Record mov(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?"), {id});
        if (!r) throw platform::Failure(0, QStringLiteral("movimento %1 inexistente").arg(id));
        return *r;
    }
    // The central copy of a post's movement.
    int copia(int idPosto, const char* posto = "P1") {
        // The post is part of the search because two posts can use the same movement id. No row
        // gives 0; with several rows of one post the choice is open, so call it only where one is
        // expected.
        return cn
            .scalar(QStringLiteral("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovOld = ? AND CodPosto = ?"),
                    {idPosto, QString::fromLatin1(posto)})
            .toInt();
    }
    // The condition goes into the SQL as it stands, so pass fixed text only. The default TRUE
    // counts the whole table.
    long long conta(const QString& onde = QStringLiteral("TRUE")) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE ") + onde).toLongLong();
    }
    // The order is debits, credits, pending debits, pending credits; every expected list of totals
    // below follows it.
    static std::vector<Money> quatro(const TotaisConta& t) { return {t.acumDeb, t.acumCre, t.acumDebPend, t.acumCrePend}; }

    // `dados` keeps this object's address, so a test that wants a fresh bar assigns over it and
    // does not replace it.
    ProgressoGravado barra;
};
VELMORA_PG_TEST(ImportarTesouraria);

TEST_P(ImportarTesouraria, AFileWithoutMovementsCopiesAndTouchesNothing) {
    // The stored 5 disagrees on purpose with the account's only movement, of 1: a recalculation
    // would show up as 1. An account that no staged movement names must keep what it had.
    cn.execute("UPDATE Contabanco SET AcumDebContaB = 5 WHERE IdContaB = 1");
    const int h = criaMovimento(cn, {.IdMovConta = 1, .Debito = M("1")});
    estagiaMovimentos(cn, {});
    ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(mov(h).value("IdMovAss").toInt(), 0);
    EXPECT_EQ(leConta(cn, 1).acumDeb, M("5"));
    EXPECT_FALSE(barra.visivel);
}

// One column to check in one movement. `movimento` is a key of the `ids` map, since the central
// ids are known only after the run, and an invalid `valor` stands for NULL.
struct Esperado {
    QString movimento;
    const char* coluna;
    QVariant valor;
};

TEST_P(ImportarTesouraria, PostedMovementsAreCompletedFreeOnesCopiedAndLinksMadeCentral) {
    // Outside the run: a head-office movement whose links happen to hold the post's ids.
    const int h = criaMovimento(cn, {.IdMovConta = 1, .IdMovAss = 102, .IdMovRef = 101, .Debito = M("100")});
    // The posting's movement for the post's payment 101.
    const int p = criaMovimento(cn, {.IdMovConta = 1, .IdMovCC = 7, .Debito = M("10"), .FlagImpMov = 1, .IdMovOld = 101});
    // 101 meets its counterpart `p` and completes it; 102 and 103 have no `IdMovCC` and are
    // copied. The links run both ways between the two kinds, 101 to 102 and back, so they can be
    // made central only once the copies exist.
    estagiaMovimentos(
        cn, {{.IdMovBanco = 101, .IdMovConta = 1, .IdMovCC = 55, .IdMovAss = 102, .Debito = M("10"),
              .NExtrConta = "E1", .DtConsConta = "2026-03-01", .VerificadoMov = 1, .NDiasAdiadoMov = 3,
              .DtBaseMov = QDate(2026, 2, 1)},
             {.IdMovBanco = 102, .IdMovConta = 1, .IdMovAss = 101, .IdMovRef = 103, .Credito = M("4")},
             {.IdMovBanco = 103, .IdMovConta = 2, .PendenteMov = 1, .Debito = M("7")},
             // The payment of a document whose posting failed: no central counterpart.
             {.IdMovBanco = 104, .IdMovConta = 2, .IdMovCC = 56, .Debito = M("50")}});

    ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();

    // The four are `h`, `p` and the copies of 102 and 103; neither 101 nor 104 adds a row.
    EXPECT_EQ(conta(), 4);
    EXPECT_EQ(conta("IdMovOld IN (101, 104) AND ImportMov = 1"), 0);
    // The marks must be gone at the end, or a later run could take these movements for its own.
    EXPECT_EQ(conta("FlagImpMov <> 0"), 0);
    const int c102 = copia(102), c103 = copia(103);
    ASSERT_GT(c102, 0);
    ASSERT_GT(c103, 0);
    const std::map<QString, int> ids = {{"H", h}, {"P", p}, {"C102", c102}, {"C103", c103}};
    // `P` keeps its own `IdMovCC` 7 and does not take the staged 55. `H` must still hold 102 and
    // 101: they equal ids of the post, but the movement is not of this run, so relinking by value
    // alone would corrupt it.
    const std::vector<Esperado> casos = {
        {"P", "NExtrConta", "E1"},
        {"P", "DtConsConta", "2026-03-01"},
        {"P", "VerificadoMov", 1},
        {"P", "NDiasAdiadoMov", 3},
        {"P", "DtBaseMov", QDate(2026, 2, 1)},
        {"P", "IdMovAss", c102},  // a link to a copied movement
        {"P", "IdMovRef", 0},
        {"P", "IdMovCC", 7},
        {"C102", "IdMovAss", p},  // a link to a movement the posting created
        {"C102", "IdMovRef", c103},
        {"C102", "ImportMov", 1},
        {"C102", "CreMovConta", "4.0000"},
        {"C103", "IdMovAss", 0},
        {"C103", "IdMovRef", 0},
        {"C103", "PendenteMov", 1},
        {"H", "IdMovAss", 102},
        {"H", "IdMovRef", 101},
        {"H", "CodPosto", QVariant()},
    };
    // The type of the expected value picks the comparison: NULL, date, or text. As text, an amount
    // must have its four decimals, hence "4.0000" for a credit of 4.
    for (const Esperado& c : casos) {
        const platform::Record r = mov(ids.at(c.movimento));
        const QString coluna = QString::fromLatin1(c.coluna);
        if (!c.valor.isValid())
            EXPECT_TRUE(r.value(coluna).isNull()) << c.movimento.toStdString() << "." << c.coluna;
        else if (c.valor.typeId() == QMetaType::QDate)
            EXPECT_EQ(r.value(coluna).toDate(), c.valor.toDate()) << c.movimento.toStdString() << "." << c.coluna;
        else
            EXPECT_EQ(r.text(coluna), c.valor.toString()) << c.movimento.toStdString() << "." << c.coluna;
    }
    // Account 1 has debits of 100 from `H` plus 10 from `P`, and the copied credit of 4. Account 2
    // has only the pending 7 of 103; the 50 of 104 would appear here if it had been copied.
    EXPECT_EQ(quatro(leConta(cn, 1)), (std::vector<Money>{M("110"), M("4"), M("0"), M("0")}));
    EXPECT_EQ(quatro(leConta(cn, 2)), (std::vector<Money>{M("0"), M("0"), M("7"), M("0")}));
}

// `estagiada` is the session as the post sends it; `temCentral` says whether the central database
// has it too.
struct CasoSessao {
    const char* nome;
    SessaoTeste estagiada;
    bool temCentral;
    const char* fecho;  // "C102", "P" or "antigo" (the central value kept)
};

TEST_P(ImportarTesouraria, ClosedSessionsTakeTheirCentralClosingMovement) {
    const std::vector<CasoSessao> casos = {
        {"Fechada", {.NSeqSessao = 1, .IdFechoSessao = 102}, true, "C102"},
        {"FechadaPeloLancamento", {.NSeqSessao = 2, .IdFechoSessao = 101}, true, "P"},
        {"Aberta", {.NSeqSessao = 3, .StatusSessao = 0, .IdFechoSessao = 102}, true, "antigo"},
        {"SemFecho", {.NSeqSessao = 4, .IdFechoSessao = 0}, true, "antigo"},
        {"FechoSemCorrespondente", {.NSeqSessao = 5, .IdFechoSessao = 105}, true, "antigo"},
        {"SoNoPosto", {.NSeqSessao = 6, .IdFechoSessao = 102}, false, ""},
    };
    // The second round repeats the same data with `TemSessoes` false, when no session may change
    // even though the stage is full.
    for (bool temSessoes : {true, false}) {
        SCOPED_TRACE(temSessoes ? "com sessoes" : "sem sessoes");
        cn.execute("DELETE FROM MovimentoContaB");
        cn.execute("DELETE FROM Sessao");
        const int p = criaMovimento(cn, {.IdMovCC = 7, .FlagImpMov = 1, .IdMovOld = 101});
        // Another post's movement with the same post id as the closing.
        criaMovimento(cn, {.IdMovOld = 102, .CodPosto = "P2"});
        estagiaMovimentos(cn, {{.IdMovBanco = 101, .IdMovCC = 55}, {.IdMovBanco = 102}});
        std::vector<SessaoTeste> estagiadas;
        std::vector<int> centrais;
        for (const CasoSessao& c : casos) {
            estagiadas.push_back(c.estagiada);
            SessaoTeste central = c.estagiada;
            // 999 is the id of no movement staged here, so a closing left alone can be told from
            // one overwritten, even with 0.
            central.IdFechoSessao = 999;
            // The 0 holds the place of a session without a central row, keeping `centrais` in step
            // with `casos` by index.
            centrais.push_back(c.temCentral ? criaSessaoCentral(cn, central) : 0);
        }
        estagiaSessoes(cn, estagiadas);
        dados.TemSessoes = temSessoes;
        ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
        const int c102 = copia(102);
        for (size_t i = 0; i < casos.size(); ++i) {
            if (!casos[i].temCentral) continue;
            const QString fecho = QString::fromLatin1(casos[i].fecho);
            // Without sessions each case expects 999. Otherwise "antigo" gives 999, "P" the
            // posting's movement and "C102" the copy made for P1, not P2's movement with the same
            // `IdMovOld`.
            const int esperado = !temSessoes || fecho == "antigo" ? 999 : fecho == "P" ? p : c102;
            EXPECT_EQ(cn.scalar("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = ?", {centrais[i]}).toInt(), esperado)
                << casos[i].nome;
        }
        // Six sessions are staged and five exist centrally: the phase updates sessions but does
        // not create the missing one.
        EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Sessao").toInt(), 5);
    }
}

TEST_P(ImportarTesouraria, TheSessionsClosingIsThisPostsMovementWhenTheIdRepeats) {
    // The same post id brought in earlier by another post, and by this post in an earlier run.
    const int outro = criaMovimento(cn, {.IdMovOld = 102, .CodPosto = "P2"});
    const int antes = criaMovimento(cn, {.IdMovOld = 102, .CodPosto = "P1"});
    // With P2's movement made before this post's and P3's after it, a search by id alone that took
    // the first or the last match would pick a wrong one.
    criaMovimento(cn, {.IdMovOld = 102, .CodPosto = "P3"});
    const int s = criaSessaoCentral(cn, {.IdFechoSessao = 0});
    estagiaMovimentos(cn, {{.IdMovBanco = 102}});
    estagiaSessoes(cn, {{.IdFechoSessao = 102}});
    ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
    // The file's movement 102 was already here from this post: not copied again, and the
    // session takes that one, never another post's.
    EXPECT_EQ(conta("IdMovOld = 102"), 3);
    // Were the two ids equal, the next check could not tell the posts apart.
    EXPECT_NE(antes, outro);
    EXPECT_EQ(cn.scalar("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = ?", {s}).toInt(), antes);
}

TEST_P(ImportarTesouraria, AMarkLeftByAFailedRunIsNotTakenForThisRuns) {
    const int velho = criaMovimento(
        cn, {.IdMovAss = 101, .IdMovRef = 102, .NExtrConta = "antigo", .FlagImpMov = 1, .IdMovOld = 102});
    dados.LimparMarcasTesouraria();
    // Made after the clearing on purpose: like `velho` it has no post, so made earlier it would
    // lose its mark too and 101 would find no counterpart.
    const int p = criaMovimento(cn, {.IdMovCC = 7, .FlagImpMov = 1, .IdMovOld = 101});
    estagiaMovimentos(cn, {{.IdMovBanco = 101, .IdMovCC = 55, .IdMovAss = 102, .NExtrConta = "E1"},
                           {.IdMovBanco = 102, .IdMovAss = 101, .NExtrConta = "E2"}});
    ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
    const platform::Record v = mov(velho);
    // 101 and 102 are also ids of the staged file, so these values would change if the relinking
    // reached beyond the run's own movements.
    EXPECT_EQ(v.value("IdMovAss").toInt(), 101);
    EXPECT_EQ(v.value("IdMovRef").toInt(), 102);
    EXPECT_EQ(v.text("NExtrConta"), "antigo");
    EXPECT_EQ(mov(p).value("IdMovAss").toInt(), copia(102));
    EXPECT_EQ(mov(copia(102)).value("IdMovAss").toInt(), p);
}

// A run of this post that died after copying its movements of no document, before linking
// them: the next run of the post keeps their marks, copies nothing again and links them; another
// post's mark goes.
TEST_P(ImportarTesouraria, MarksLeftByAnInterruptedRunOfThisPostAreCompleted) {
    // `a` and `b` are as the copy leaves them: marked, with the post's code, their links still
    // holding the post's ids 202 and 201.
    const int a = criaMovimento(
        cn, {.IdMovAss = 202, .Debito = M("3"), .FlagImpMov = 1, .IdMovOld = 201, .CodPosto = "P1"});
    const int b = criaMovimento(
        cn, {.IdMovAss = 201, .Credito = M("1"), .FlagImpMov = 1, .IdMovOld = 202, .CodPosto = "P1"});
    const int outro = criaMovimento(cn, {.IdMovAss = 201, .FlagImpMov = 1, .IdMovOld = 202, .CodPosto = "P2"});
    dados.LimparMarcasTesouraria();
    // `outro` has the same `IdMovOld` as `b` and differs by post, so it is the post that decides
    // which marks survive.
    EXPECT_EQ(conta("FlagImpMov = 1"), 2);
    estagiaMovimentos(cn, {{.IdMovBanco = 201, .IdMovAss = 202, .Debito = M("3")},
                           {.IdMovBanco = 202, .IdMovAss = 201, .Credito = M("1")}});
    ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(mov(a).value("IdMovAss").toInt(), b);
    EXPECT_EQ(mov(b).value("IdMovAss").toInt(), a);
    EXPECT_EQ(mov(outro).value("IdMovAss").toInt(), 201);
    EXPECT_EQ(conta("FlagImpMov <> 0"), 0);
    // Each amount counts once; a second copy would give 6 and 2.
    EXPECT_EQ(quatro(leConta(cn, 1)), std::vector<Money>({M("3"), M("1"), Money(), Money()}));
}

TEST_P(ImportarTesouraria, TheSamePostsFileTwiceCopiesEachFreeMovementOnce) {
    const std::vector<MovimentoTeste> ficheiro = {{.IdMovBanco = 201, .IdMovAss = 202, .Debito = M("3")},
                                                  {.IdMovBanco = 202, .IdMovAss = 201, .Credito = M("1")}};
    struct Importacao {
        const char* posto;
        long long copiados;  // movements after the run
    };
    // P2 goes first, so P1's first run meets the same ids under another post and must still copy
    // both, making 4. P1's repeat finds its own copies and stays at 4.
    for (const Importacao& i : {Importacao{"P2", 2}, Importacao{"P1", 4}, Importacao{"P1", 4}}) {
        dados.CodigoPosto = QString::fromLatin1(i.posto);
        estagiaMovimentos(cn, ficheiro);
        ASSERT_TRUE(dados.ImportarTesouraria()) << dados.TextoFase.toStdString();
        EXPECT_EQ(conta(), i.copiados) << i.posto;
    }
    // Each post's copies are linked among themselves.
    for (const char* posto : {"P1", "P2"}) {
        EXPECT_EQ(mov(copia(201, posto)).value("IdMovAss").toInt(), copia(202, posto)) << posto;
        EXPECT_EQ(mov(copia(202, posto)).value("IdMovAss").toInt(), copia(201, posto)) << posto;
    }
    // Debits are 3 for each of two posts and credits 1 for each; the third run adds nothing.
    EXPECT_EQ(quatro(leConta(cn, 1)), (std::vector<Money>{M("6"), M("2"), M("0"), M("0")}));
}

// `contasEstagiadas` decides which accounts are recalculated, while `centrais` supplies the
// amounts.
struct CasoTotais {
    const char* nome;
    std::vector<MovimentoTeste> centrais;
    std::vector<int> contasEstagiadas;
    std::map<int, std::vector<Money>> esperado;  // accounts 1 to 3; an account left out keeps 9
};

TEST_P(ImportarTesouraria, TotalsAreTheSumsOfAllOfTheAccountsMovements) {
    const std::vector<Money> antigos{M("9"), M("9"), M("9"), M("9")};
    // `PendenteMov` 1 and 2 both count as pending, so the credits 2 and 1 give 3. Head-office and
    // other posts' movements count as well: 1 + 2 + 4 = 7. Account 3 keeps 9 in "DuasContas"
    // despite its movement of 5, as no staged row names it, and falls to 0, not NULL, when staged
    // without movements.
    const std::vector<CasoTotais> casos = {
        {"SoEfectivos",
         {{.IdMovConta = 1, .Debito = M("10.5")}, {.IdMovConta = 1, .Credito = M("3.0001")}},
         {1},
         {{1, {M("10.5"), M("3.0001"), M("0"), M("0")}}}},
        {"EfectivosEPendentes",
         {{.IdMovConta = 1, .Debito = M("10")},
          {.IdMovConta = 1, .PendenteMov = 1, .Debito = M("4.1234"), .Credito = M("2")},
          {.IdMovConta = 1, .PendenteMov = 2, .Credito = M("1")}},
         {1},
         {{1, {M("10"), M("0"), M("4.1234"), M("3")}}}},
        {"AnterioresESede",
         {{.IdMovConta = 1, .Debito = M("1")},
          {.IdMovConta = 1, .Debito = M("2"), .IdMovOld = 5, .CodPosto = "P9"},
          {.IdMovConta = 1, .Debito = M("4"), .IdMovOld = 6, .CodPosto = "P1"}},
         {1},
         {{1, {M("7"), M("0"), M("0"), M("0")}}}},
        {"DuasContas",
         {{.IdMovConta = 1, .Debito = M("1")}, {.IdMovConta = 2, .Credito = M("2")}, {.IdMovConta = 3, .Debito = M("5")}},
         {1, 2},
         {{1, {M("1"), M("0"), M("0"), M("0")}}, {2, {M("0"), M("2"), M("0"), M("0")}}}},
        {"ContaSemMovimentos", {{.IdMovConta = 1, .Debito = M("1")}}, {3}, {{3, {M("0"), M("0"), M("0"), M("0")}}}},
    };
    for (const CasoTotais& c : casos) {
        cn.execute("DELETE FROM MovimentoContaB");
        // Starting from 9 in every total separates an account that was skipped from one
        // recalculated to 0.
        cn.execute("UPDATE Contabanco SET AcumDebContaB = 9, AcumCreContaB = 9, AcumDebPendente = 9, AcumCrePendente = 9");
        for (const MovimentoTeste& mv : c.centrais) criaMovimento(cn, mv);
        std::vector<MovimentoTeste> estagiados;
        // The staged rows carry no amounts: only their account matters, as this step sums the
        // central movements.
        for (int contaB : c.contasEstagiadas) estagiados.push_back({.IdMovBanco = 1, .IdMovConta = contaB, .IdMovCC = 9});
        estagiaMovimentos(cn, estagiados);
        barra = ProgressoGravado();
        ASSERT_TRUE(dados.RecalcularAcumuladosContas()) << c.nome << dados.TextoFase.toStdString();
        for (int contaB : {1, 2, 3}) {
            const auto e = c.esperado.find(contaB);
            EXPECT_EQ(quatro(leConta(cn, contaB)), e == c.esperado.end() ? antigos : e->second)
                << c.nome << " conta " << contaB;
        }
        EXPECT_FALSE(barra.visivel) << c.nome;
    }
}

TEST_P(ImportarTesouraria, FailuresSayWhichStepFailedAndWhy) {
    // Both steps read the staged movements, so dropping that table makes each of them fail in the
    // database.
    cn.execute("DROP TABLE IF EXISTS Tmp_MovimentoContaB");
    EXPECT_FALSE(dados.ImportarTesouraria());
    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA A IMPORTAR TESOURARIA\r( ")) << dados.TextoFase.toStdString();
    EXPECT_TRUE(dados.TextoFase.endsWith(" ) ")) << dados.TextoFase.toStdString();
    // The text must be longer than its frame with nothing between the brackets, which proves that
    // a reason was given without tying the test to the database's wording.
    EXPECT_GT(dados.TextoFase.size(), QString("FALHA A IMPORTAR TESOURARIA\r(  ) ").size());

    EXPECT_FALSE(dados.RecalcularAcumuladosContas());
    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA A CALCULAR ACUMULADOS DAS CONTAS\r( ")) << dados.TextoFase.toStdString();
    EXPECT_TRUE(dados.TextoFase.endsWith(" )")) << dados.TextoFase.toStdString();
    // A failure leaves the bar on show, whereas a successful run hides it.
    EXPECT_TRUE(barra.visivel);
}

}  // namespace
