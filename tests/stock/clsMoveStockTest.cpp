// The stock movement record without a database: the movement kind and the flags it forces,
// the computed properties, the two lists, the error recorder and the progress bar.
#include "common/ProgressoGravado.h"
#include "common/QtPrinters.h"
#include "platform/Failure.h"
#include "stock/clsMoveStock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// The record with its private routines opened to the tests.
class Registo : public clsMoveStock {
public:
    using clsMoveStock::AvancaBarra;
    using clsMoveStock::ListaDocProcessados;
    using clsMoveStock::MovimentoEncomenda;
    using clsMoveStock::PermiteAssociado;
    using clsMoveStock::PermiteComposto;
    using clsMoveStock::RegistaErroStock;
};

// A record on a connection that is never opened: the kind setters bind their lookups to it
// without running anything.
class RegistoLigado : public ::testing::Test {
protected:
    // The connection must be handed over before a kind setter runs: a setter on a record without
    // one throws ErrObjectNotSet.
    void SetUp() override { r.setAdoST(&cn); }
    // Declared before the record that keeps its address, so it is destroyed after it.
    platform::Connection cn;
    Registo r;
};

// The derivation as a list of rules, the first that matches giving the kind (any: -9).
struct Regra {
    // Both request bounds are inclusive, and reqMax is read only when reqMin is not Qualquer.
    int entidade, operacao, reqMin, reqMax, tipo;
};
constexpr int Qualquer = -9;
constexpr int Outra = -8;  // an operation not named by an earlier rule of the same entity
// Order matters: within an entity the named operations come before the Outra rows, which would
// otherwise swallow them. The -1000 and 1000 bounds stand for open ends. Entity 2, operation 4,
// request 3 passes the rows for operations 0, 10 and 12, then the ranges up to 0, 1 and 2, and
// lands on 3..3, giving kind 15.
constexpr Regra Regras[] = {
    {0, 0, Qualquer, Qualquer, 2},   {0, 3, Qualquer, Qualquer, 8},   {0, 4, Qualquer, Qualquer, 9},
    {0, 10, Qualquer, Qualquer, 5},  {0, 12, Qualquer, Qualquer, 12}, {0, 13, Qualquer, Qualquer, 7},
    {0, Outra, Qualquer, Qualquer, -1},
    {1, 0, Qualquer, Qualquer, 6},   {1, 10, Qualquer, Qualquer, 4},  {1, 12, Qualquer, Qualquer, 10},
    {1, Outra, Qualquer, Qualquer, -1},
    {2, 0, Qualquer, Qualquer, 1},   {2, 10, Qualquer, Qualquer, 3},  {2, 12, Qualquer, Qualquer, 11},
    {2, Outra, -1000, 0, -1},        {2, Outra, 1, 1, 13},            {2, Outra, 2, 2, 14},
    {2, Outra, 3, 3, 15},            {2, Outra, 4, 1000, 0},
    {3, 4, Qualquer, Qualquer, 9},   {3, Outra, Qualquer, Qualquer, 0},
    {4, 0, Qualquer, Qualquer, 2},   {4, 10, Qualquer, Qualquer, 5},  {4, 12, Qualquer, Qualquer, 12},
    {4, Outra, Qualquer, Qualquer, -1},
    {5, 0, Qualquer, Qualquer, 2},   {5, 10, Qualquer, Qualquer, 5},  {5, 12, Qualquer, Qualquer, 12},
    {5, Outra, Qualquer, Qualquer, -1},
};

// Scans the table from the top and returns at the first row whose entity, operation and request
// range all accept the inputs.
int tipoEsperado(int entidade, int operacao, int requisicao) {
    for (const Regra& g : Regras) {
        if (g.entidade != entidade) continue;
        if (g.operacao != Outra && g.operacao != operacao) continue;
        if (g.reqMin != Qualquer && (requisicao < g.reqMin || requisicao > g.reqMax)) continue;
        return g.tipo;
    }
    return -1;  // any other entity type
}

// The table covers entities 0 to 5, so -1 and 6 reach the fallback below and above it.
constexpr std::array<short, 8> Entidades{-1, 0, 1, 2, 3, 4, 5, 6};
// No rule names -1, so it exercises the Outra rows. Operations 3, 4 and 13 are named for some
// entities and fall to Outra for others.
constexpr std::array<short, 7> Operacoes{-1, 0, 3, 4, 10, 12, 13};
constexpr std::array<short, 6> Requisicoes{0, 1, 2, 3, 4, 7};

}  // namespace

// Compares the record with the table for 8 x 7 x 6 = 336 input combinations, each in all six
// setter orders. A setter that worked out the kind from only part of the inputs would fail in at
// least one order.
TEST_F(RegistoLigado, TheKindFollowsTheTableWhateverTheOrderTheInputsAreSet) {
    for (short e : Entidades)
        for (short o : Operacoes)
            for (short q : Requisicoes) {
                SCOPED_TRACE(testing::Message() << "entidade " << e << " operacao " << o << " requisicao " << q);
                const int esperado = tipoEsperado(e, o, q);
                // Must start sorted: next_permutation then visits all six orders and returns false
                // when it wraps back to this one.
                std::array<int, 3> ordem{0, 1, 2};
                do {
                    // A fresh record for each order, so a kind left by the previous order cannot
                    // hide a setter that fails to update it.
                    Registo x;
                    x.setAdoST(&cn);
                    for (int i : ordem) {
                        if (i == 0) x.setTipoEntidade(e);
                        if (i == 1) x.setOperacao(o);
                        if (i == 2) x.setRequisicao(q);
                    }
                    ASSERT_EQ(x.TipoMovStock(), esperado);
                } while (std::next_permutation(ordem.begin(), ordem.end()));
            }
}

TEST_F(RegistoLigado, TheKindsTheIssueNamesAndTheRangesThatDependOnIt) {
    struct Caso {
        short e, o, q;
        // Kinds written out by hand, independent of the rule table, so a mistake in the table
        // cannot confirm itself. Operation 99 with request 7 lies outside the lists swept by the
        // test above.
        int tipo;
    } casos[] = {{2, 0, 3, 1}, {2, 4, 3, 15}, {2, 3, 0, -1}, {2, 3, 1, 13}, {2, 3, 2, 14}, {2, 13, 4, 0}, {2, 99, 7, 0},
                 {3, 0, 0, 0},  {3, -1, 0, 0}, {3, 4, 0, 9},  {6, 0, 0, -1}, {-1, 10, 0, -1}, {1, 3, 0, -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.e << "/" << c.o << "/" << c.q);
        Registo x;
        x.setAdoST(&cn);
        x.setTipoEntidade(c.e);
        x.setOperacao(c.o);
        x.setRequisicao(c.q);
        EXPECT_EQ(x.TipoMovStock(), c.tipo);
    }
    // Transfers and orders post no components; orders post no associated product.
    struct Permissao {
        // The request is left at its default here, as no row depends on it. By the rule table the
        // six rows give kinds 9, 10, 11, 12, 4 and 1, and the kind is printed when an expectation
        // fails.
        short e, o;
        bool composto, associado, encomenda;
    } permissoes[] = {{0, 4, false, true, false}, {1, 12, false, false, true}, {2, 12, false, false, true},
                      {0, 12, false, false, true}, {1, 10, true, true, false}, {2, 0, true, true, false}};
    for (const Permissao& p : permissoes) {
        Registo x;
        x.setAdoST(&cn);
        x.setTipoEntidade(p.e);
        x.setOperacao(p.o);
        EXPECT_EQ(x.PermiteComposto(), p.composto) << x.TipoMovStock();
        EXPECT_EQ(x.PermiteAssociado(), p.associado) << x.TipoMovStock();
        EXPECT_EQ(x.MovimentoEncomenda(), p.encomenda) << x.TipoMovStock();
    }
}

TEST_F(RegistoLigado, WorksForceTheFlagsOnAnEntryOrExitOnlyAndAFlagSetAfterwardsSticks) {
    // Each flag starts opposite to the value expected below, so the test shows that the setters
    // changed all three. Entity 5 with operation 10 is kind 5.
    r.ActExi = true;
    r.ActQt = false;
    r.ActValor = false;
    r.setOperacao(10);
    r.setTipoEntidade(5);
    EXPECT_FALSE(r.ActExi);
    EXPECT_TRUE(r.ActQt);
    EXPECT_TRUE(r.ActValor);

    r.ActQt = false;
    EXPECT_FALSE(r.ActQt);
    r.setRequisicao(0);  // setting any input again forces them again
    EXPECT_TRUE(r.ActQt);

    Registo encomenda;
    encomenda.setAdoST(&cn);
    encomenda.setOperacao(12);  // set first: with the operation still 0 the entity would force them
    // Entity 5 with operation 12 is kind 12, an order, which forces nothing: the flag set here
    // survives and the two left alone keep their default of false.
    encomenda.ActExi = true;
    encomenda.setTipoEntidade(5);
    EXPECT_TRUE(encomenda.ActExi);
    EXPECT_FALSE(encomenda.ActQt);
    EXPECT_FALSE(encomenda.ActValor);

    Registo producao;  // production takes out the initial existence only
    producao.setAdoST(&cn);
    // Entity 4 with operation 0 is kind 2. Only this flag is forced, to false; ActQt is never set
    // here and must stay false, unlike for entity 5.
    producao.ActExi = true;
    producao.setTipoEntidade(4);
    producao.setOperacao(0);
    EXPECT_FALSE(producao.ActExi);
    EXPECT_FALSE(producao.ActQt);
}

TEST(clsMoveStock, ANewRecordHasTheDefaultsAndAKindSetterWithoutAConnectionFailsCleanly) {
    Registo r;
    EXPECT_EQ(r.TipoMovStock(), 0);
    EXPECT_FALSE(r.Anular || r.Simular || r.SemControlo || r.Circuito || r.CircuitoErro());
    EXPECT_EQ(r.Requisicao(), 0);
    EXPECT_EQ(r.OpLotes, 0);
    EXPECT_FALSE(r.UsaRequisicao());
    EXPECT_FALSE(r.cmdProcessa().Preparado());
    EXPECT_EQ(r.nLinhasErro(), 0);
    // With no bar attached the call does nothing and reports false.
    EXPECT_FALSE(r.AvancaBarra(1));

    try {
        r.setTipoEntidade(1);
        FAIL() << "no failure";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrObjectNotSet);
    }
    // An explicit null counts as no connection: preparing the processing and running a command
    // both throw.
    r.setAdoST(nullptr);
    EXPECT_THROW(r.PrepararProcessamento(), platform::Failure);
    EXPECT_THROW(r.cmdOpStock().Executar({1}), platform::Failure);
}

TEST_F(RegistoLigado, ComputedProperties) {
    EXPECT_EQ(r.QtBaseproduto(), 1);
    r.setQtBaseproduto(2.5);
    EXPECT_EQ(r.QtBaseproduto(), 2.5);
    // Zero is read back as 1, so the base quantity cannot become a zero divisor or factor.
    r.setQtBaseproduto(0);
    EXPECT_EQ(r.QtBaseproduto(), 1);

    r.setExistenciaNegativa(false);
    // The stored setting counts only while stock is managed: it is false here, yet the property
    // reads true until GereStock is switched on.
    r.GereStock = false;
    EXPECT_TRUE(r.ExistenciaNegativa());
    r.GereStock = true;
    EXPECT_FALSE(r.ExistenciaNegativa());
    r.setExistenciaNegativa(true);
    EXPECT_TRUE(r.ExistenciaNegativa());

    r.setRequisicao(2);
    EXPECT_TRUE(r.UsaRequisicao());
    r.setRequisicao(-1);
    EXPECT_FALSE(r.UsaRequisicao());
}

TEST_F(RegistoLigado, TheProcessedDocumentsAreListedOnceInTheOrderAdded) {
    EXPECT_EQ(r.ListaDocProcessados(), "");
    r.AddProcessamento(7);
    r.AddProcessamento(7);
    r.AddProcessamento(9);
    EXPECT_EQ(r.ListaDocProcessados(), "7, 9");
    // Preparing empties the list, which also gives the fill below a known start from zero.
    r.PrepararProcessamento();
    EXPECT_EQ(r.ListaDocProcessados(), "");
    EXPECT_TRUE(r.cmdMovimentoPorValorizar().Preparado());

    // Fills the list with 32767 distinct documents. The repeated 5 adds no entry, while 40000
    // would be the 32768th and is refused.
    for (int d = 1; d <= 32767; ++d) r.AddProcessamento(d);
    r.AddProcessamento(5);  // a repeat still fits
    EXPECT_THROW(r.AddProcessamento(40000), platform::Failure);
}

TEST(clsMoveStock, TheLineResultsAreReadByNumberAndTheLastFailureIsFoundFromTheEnd) {
    Registo r;
    EXPECT_EQ(r.GetLinhaUltimoErro(), 0);
    r.LoadValoresErros(1, 101, 0);
    r.LoadValoresErros(2, 102, 1);
    r.LoadValoresErros(3, 103, 0);
    EXPECT_EQ(r.nLinhasErro(), 3);
    EXPECT_EQ(r.GetLinhaUltimoErro(), 2);

    // The -5 marks are values no loaded line holds, so the loop below can tell untouched outputs
    // from written ones.
    short nLin = -5, iErro = -5;
    int idLin = -5;
    r.ReadValoresErros(2, nLin, idLin, iErro);
    EXPECT_EQ(nLin, 2);
    EXPECT_EQ(idLin, 102);
    EXPECT_EQ(iErro, 1);
    // Numbers just outside 1..3 leave all three outputs as the caller had them.
    for (short fora : {short(4), short(0), short(-1)}) {
        nLin = -5, idLin = -5, iErro = -5;
        r.ReadValoresErros(fora, nLin, idLin, iErro);
        EXPECT_EQ(nLin, -5) << fora;
        EXPECT_EQ(idLin, -5) << fora;
        EXPECT_EQ(iErro, -5) << fora;
    }

    r.setnLinhasErro(1);
    EXPECT_EQ(r.GetLinhaUltimoErro(), 0);
    r.LimparLinhasErro();
    EXPECT_EQ(r.nLinhasErro(), 0);
}

TEST(clsMoveStock, TheRecorderWritesTheMessageTheNumberAndCancelsTheLine) {
    Registo r;
    r.RegistaErroStock(1009, "x");
    EXPECT_EQ(r.MsgErro(), QString::fromUtf8("Falha ao processar Stock.\r(x)\rProcesso de Actualização Stock Nº 1009"));
    EXPECT_EQ(r.Erro, 1009);
    EXPECT_TRUE(r.CancelarTudo);
    // A second call replaces the message, and the number is padded to four digits: 14 becomes
    // 0014.
    r.RegistaErroStock(14, "y");
    EXPECT_TRUE(r.MsgErro().endsWith("Nº 0014"));
}

TEST(clsMoveStock, TheBarAdvancesByStepsAndItsFailuresAreIgnored) {
    Registo r;
    testsupport::ProgressoGravado barra;
    barra.fixaValor(5);
    r.setObjBarra(&barra);
    // Steps are added to the bar's current value: 5 + 3 = 8.
    EXPECT_TRUE(r.AvancaBarra(3));
    EXPECT_EQ(barra.value(), 8);
    // Once the bar refuses the new value, the call must still return true and the bar must stay at
    // 8.
    barra.recusa = true;
    EXPECT_TRUE(r.AvancaBarra(1));
    EXPECT_EQ(barra.value(), 8);
    EXPECT_EQ(barra.vezesValor, 2);
}
