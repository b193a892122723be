// The pricing of a shop's sale and purchase lines: customers' special prices against the week's
// promotions, the discount cascade down to the base discounts, the sellers' commission rates
// and the average cost at the line's date.
#include "catalogue/clsProduto.h"
#include "clsProdutoTeste.h"
#include "common/Catalogo.h"
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/EntidadesTeste.h"
#include "common/MovimentosStock.h"
#include "common/PrecosEspeciais.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"

using catalogue::clsProduto;
using catalogue::clsProdutoTeste;
using platform::Money;
using testsupport::M;

namespace {

// Monday of the week the shop runs its promotion.
const QDate Segunda(2026, 12, 14);

// Fixture for one line of a shop document. Each test writes price, promotion, discount or seller
// rows through the helpers, then runs either the whole cascade with ProcurarDescontosEspeciais or
// a single step through clsProdutoTeste, and reads the outcome from the fields of p. Those fields
// persist between calls, so tests with a loop reset what the next case must not inherit.
class PrecosEspeciais : public testsupport::PgTest {
protected:
    // The base SetUp comes first because the helpers below write through the connection cn. The
    // catalogue must exist before venda can name one of its products.
    void SetUp() override {
        PgTest::SetUp();
        loja = testsupport::gravaCatalogoLoja(cn);
        central = testsupport::criaEntidade(cn, QStringLiteral("Cliente"));
        outro = testsupport::criaEntidade(cn, QStringLiteral("Cliente"));
        p.AdoCn = &cn;
        // With the event enabled a failure reaches OnErro instead of a message box, so a test can
        // count the reports in erros.
        p.EnableEvent = true;
        // The message is put before the description, which lets a test match the fixed text at the
        // start of an entry whatever detail follows the bar.
        p.OnErro = [this](QString& descricao, QString& msg) { erros.append(msg + QStringLiteral(" | ") + descricao); };
        // Every test starts from 12 bottles of water sold to the café. Many breaks below are set
        // at exactly 12 to show whether a break equal to the quantity counts.
        venda(loja.Agua, M("12"));
    }
    // A sale line of the product to the café at the quantity, on Monday.
    void venda(int produto, Money qt) {
        // Recolha 1 makes the line a sale. The purchase tests set it to 2 afterwards.
        p.Recolha = 1;
        p.ID = produto;
        p.ClienteID = central;
        p.QtLinDocumento = qt;
        p.DataMov = Segunda;
    }
    // The week's promotion (Monday to Sunday) for every client type and warehouse.
    int promocaoDaSemana(Money preco, Money d1 = {}, Money minimo = {}, int produto = 0) {
        // Writes one promotion with one line and returns its id, which tests compare with
        // PromocaoID. A produto of 0 stands for the water, and the line's second discount is
        // always 0.
        testsupport::PromocaoTeste pr;
        pr.Inicio = Segunda;
        // Monday 14 December plus 6 days is Sunday 20 December, so the line's date is the
        // promotion's first day.
        pr.Fim = Segunda.addDays(6);
        const int id = testsupport::gravaPromocao(cn, pr);
        testsupport::gravaLinhaPromocao(cn, id, produto ? produto : loja.Agua, minimo, preco, d1, Money());
        return id;
    }
    // Empties special prices and promotions so that a case in a loop sees only its own rows.
    // Promotion lines go before their headers, an order that also suits a foreign key between the
    // two tables.
    void limpaPrecos() {
        for (const char* t : {"ClienteDesconto", "PromocaoLinha", "Promocao"}) cn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
    testsupport::CatalogoLoja loja;
    int central = 0, outro = 0;
    clsProduto p;
    QStringList erros;
};
VELMORA_PG_TEST(PrecosEspeciais);

// ---- Special price against the promotion ------------------------------------------------------

TEST_P(PrecosEspeciais, TheSpecialPriceAndThePromotionCompeteByTheirNetPrices) {
    // A null price writes no row at all, while "0" writes a row with price 0. The two must stay
    // distinct, because a row without a price can still carry a discount.
    struct Caso {
        const char* nome;
        const char* especial;  // price of the café's own row at break 0; nullptr: no row
        const char* descEspecial;
        const char* promocao;  // the week's promotion price; nullptr: none
        const char* descPromocao;
        const char* pvp;  // the triplet left
        const char* d1;
        bool ganhaPromocao;
        bool resultado;
    };
    // The net price decides. In the tie, 12.50 less 20 % is 10.00, equal to the special price,
    // which then stays. A price of 0 never wins by being lowest: the special row of 0 less 10 %
    // yields to 0.58 less 5 %, and the promotion of 0 less 50 % loses to 0.60.
    const Caso casos[] = {
        {"no rows", nullptr, "0", nullptr, "0", "0", "0", false, false},
        {"promotion only", nullptr, "0", "0.55", "0", "0.55", "0", true, true},
        {"special net 0", "0", "10", "0.58", "5", "0.58", "5", true, true},
        {"promotion price 0", "0.60", "0", "0", "50", "0.60", "0", false, true},
        {"promotion cheaper", "0.60", "0", "0.50", "0", "0.50", "0", true, true},
        {"tie keeps the special", "10.00", "0", "12.50", "20", "10.00", "0", false, true},
        {"promotion dearer", "0.50", "0", "0.60", "0", "0.50", "0", false, true},
        {"special only", "0.60", "5", nullptr, "0", "0.60", "5", false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        limpaPrecos();
        if (c.especial) testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), M(c.descEspecial), Money(), M(c.especial));
        const int promo = c.promocao ? promocaoDaSemana(M(c.promocao), M(c.descPromocao)) : 0;
        // The same p serves every case, so the id is cleared first; a promotion left from the case
        // before could otherwise pass for this one's.
        p.PromocaoID = 0;
        EXPECT_EQ(clsProdutoTeste::pvpEspecial(p), c.resultado);
        // The winner's price and discount are kept apart and not merged into a net price: "special
        // net 0" leaves 0.58 and 5, not 0.551.
        EXPECT_EQ(p.PvpEspecial, M(c.pvp));
        EXPECT_EQ(p.Desc1Especial, M(c.d1));
        EXPECT_EQ(p.Desc2Especial, Money());
        EXPECT_EQ(p.PromocaoID, c.ganhaPromocao ? promo : 0);
    }
    // Finding no row, as in the first case, is a normal outcome and must not be reported as an
    // error.
    EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('\n')));
}

// Quantity 12 is not above the special break of 12 but does reach the promotion's minimum, giving
// 0.58. At 13 both apply and 0.55 is cheaper. At 11 neither applies and the price is 0.
TEST_P(PrecosEspeciais, ASpecialBreakMustBeBelowTheQuantityAPromotionMinimumMayEqualIt) {
    // The café pays 0.55 from 12 bottles; the week's promotion gives 0.58 from 12.
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, M("12"), Money(), Money(), M("0.55"));
    const int promo = promocaoDaSemana(M("0.58"), Money(), M("12"));
    struct Caso {
        const char* qt;
        const char* pvp;
        bool promocao;
    } casos[] = {{"12", "0.58", true}, {"13", "0.55", false}, {"11", "0", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qt);
        venda(loja.Agua, M(c.qt));
        p.PromocaoID = 0;
        clsProdutoTeste::pvpEspecial(p);
        EXPECT_EQ(p.PvpEspecial, M(c.pvp));
        EXPECT_EQ(p.PromocaoID, c.promocao ? promo : 0);
    }

    // A quantity of 0 finds no break of 0, while a promotion from 0 still applies.
    limpaPrecos();
    // 0.40 would beat the promotion's 0.61, but its break of 0 is not below a quantity of 0, so
    // the row is passed over.
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), Money(), Money(), M("0.40"));
    const int zero = promocaoDaSemana(M("0.61"));
    venda(loja.Agua, Money());
    EXPECT_TRUE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, M("0.61"));
    EXPECT_EQ(p.PromocaoID, zero);
}

// Customer 0 marks the row for every customer. At 20 bottles both breaks are met, and the café
// still pays 0.60 although the general row is cheaper and has the higher break: its own row is
// preferred before breaks or prices are compared.
TEST_P(PrecosEspeciais, TheCustomersOwnRowBeatsTheRowForEveryCustomer) {
    testsupport::gravaPrecoCliente(cn, loja.Agua, 0, M("10"), Money(), Money(), M("0.45"));
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), Money(), Money(), M("0.60"));
    venda(loja.Agua, M("20"));
    ASSERT_TRUE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, M("0.60"));
    // Another customer gets the price for every customer.
    p.ClienteID = outro;
    ASSERT_TRUE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, M("0.45"));
}

// Both promotions have the same dates, product and minimum. The one written second is chosen
// before any price is compared, so 0.50 stands against 0.40.
TEST_P(PrecosEspeciais, TheNewestPromotionWinsEvenWhenDearer) {
    promocaoDaSemana(M("0.40"));
    const int nova = promocaoDaSemana(M("0.50"));
    ASSERT_TRUE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, M("0.50"));
    EXPECT_EQ(p.PromocaoID, nova);
}

TEST_P(PrecosEspeciais, APromotionCoversTheClientTypesAndWarehousesOfItsRanges) {
    const int revenda = testsupport::gravaTipoCliente(cn, QStringLiteral("rev"));
    // Leaves exactly one promotion in the tables, at 0.50 from quantity 0, so that the ranges and
    // the price table alone decide whether it applies.
    const auto promocao = [&](const QString& clInf, const QString& clSup, const QString& armInf, const QString& armSup, short tabela) {
        limpaPrecos();
        testsupport::PromocaoTeste pr;
        pr.Inicio = Segunda;
        pr.Fim = Segunda.addDays(6);
        pr.ClInf = clInf;
        pr.ClSup = clSup;
        pr.ArmInf = armInf;
        pr.ArmSup = armSup;
        pr.Tabela = tabela;
        testsupport::gravaLinhaPromocao(cn, testsupport::gravaPromocao(cn, pr), loja.Agua, Money(), M("0.50"), Money(), Money());
    };
    struct Caso {
        const char* nome;
        QString clInf, clSup, armInf, armSup;
        short tabela;
        int tipoCliente;
        bool naLoja;  // the line's warehouse is the shop ("LJ"); else none
        short tipoPreco;
        bool aplica;
    };
    // A blank range does not mean "all": it covers only a line with no client type or no
    // warehouse, so a typed customer or a line in the shop falls outside it. For TipoPreco 2 the
    // promotion applies with table 3, one above the price number, or with table 0, but not with
    // table 1.
    const Caso casos[] = {
        {"blank range, customer without a type", "", "", "", "", 0, 0, false, 0, true},
        {"blank range, typed customer", "", "", "", "", 0, revenda, false, 0, false},
        // Codes compare without case: "rev" lies between "A" and "Z".
        {"range holding the type's code", "A", "Z", "", "", 0, revenda, false, 0, true},
        {"range past the type's code", "S", "Z", "", "", 0, revenda, false, 0, false},
        {"warehouse range holding the shop", "", "", "LA", "LZ", 0, 0, true, 0, true},
        {"blank warehouse range, line in the shop", "", "", "", "", 0, 0, true, 0, false},
        {"price 2 and table 3", "", "", "", "", 3, 0, false, 2, true},
        {"price 2 and table 0", "", "", "", "", 0, 0, false, 2, true},
        {"price 2 and table 1", "", "", "", "", 1, 0, false, 2, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        promocao(c.clInf, c.clSup, c.armInf, c.armSup, c.tabela);
        // All three settings are written in every case, because a type, warehouse or price number
        // left from the previous one would change the match.
        p.TipoCliente = c.tipoCliente;
        p.setArmazem(c.naLoja ? loja.Loja : 0);
        p.TipoPreco = c.tipoPreco;
        EXPECT_EQ(clsProdutoTeste::pvpEspecial(p), c.aplica);
        // When nothing applies the price must return to 0, not keep the 0.50 found by an earlier
        // case.
        EXPECT_EQ(p.PvpEspecial, c.aplica ? M("0.50") : Money());
    }
}

TEST_P(PrecosEspeciais, APurchaseHasNoSpecialPriceAndAsksNothing) {
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), Money(), Money(), M("0.60"));
    // This starting value shows that a purchase clears the special price even though it looks
    // nothing up.
    p.PvpEspecial = M("9");
    p.Recolha = 2;
    // Without a connection any query would fail and say so.
    p.AdoCn = nullptr;
    EXPECT_FALSE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, Money());
    EXPECT_TRUE(p.MsgErro().isEmpty());
    EXPECT_TRUE(erros.isEmpty());
}

TEST_P(PrecosEspeciais, AFailingPromotionKeepsTheSpecialPrice) {
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), M("10"), Money(), M("0.60"));
    promocaoDaSemana(M("0.30"));
    // The renamed column breaks the promotion query alone; the customer's own row can still be
    // read. Its price of 0.60 less 10 % stands, although the promotion's 0.30 would have won had
    // it been read.
    cn.execute(QStringLiteral("ALTER TABLE PromocaoLinha RENAME COLUMN PvpLinPromo TO PvpAntigo"));
    EXPECT_TRUE(clsProdutoTeste::pvpEspecial(p));
    EXPECT_EQ(p.PvpEspecial, M("0.60"));
    EXPECT_EQ(p.Desc1Especial, M("10"));
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao carregar pvp promoção do produto"));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Falha ao carregar pvp promoção do produto | "))) << qPrintable(erros[0]);
}

// ---- The cascade ---------------------------------------------------------------------------------

TEST_P(PrecosEspeciais, AFamilyRowOfZerosEndsTheCascade) {
    // The family row written below has only zeros, yet it counts as the answer, so neither the
    // family's 3 % nor the customer's 5 % is used. The call returns false because no price or
    // discount is left, not because no row was found.
    p.Familia = loja.Familia;
    p.UsaDescontoFamilia = true;
    p.Desconto1BaseFamilia = M("3");
    p.Desconto1BaseCliente = M("5");
    testsupport::gravaDescontoFamilia(cn, loja.Familia, 0, Money(), Money(), Money());
    EXPECT_FALSE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, Money());
    // The same family with 8 % for the café from 12 bottles (equal to the quantity) answers.
    testsupport::gravaDescontoFamilia(cn, loja.Familia, central, M("12"), M("8"), M("2"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(12345));
    EXPECT_EQ(p.Desc1Especial, M("8"));
    EXPECT_EQ(p.Desc2Especial, M("2"));
    EXPECT_EQ(p.PvpEspecial, Money());
}

TEST_P(PrecosEspeciais, AClientTypeWithoutADiscountClassAlwaysAnswers) {
    // Retailers take 4 % from their type; the customer's base discount is never reached.
    p.TipoCliente = testsupport::gravaTipoCliente(cn, QStringLiteral("REV"), M("4"), Money());
    p.UsaDescontoClasse = true;
    p.Desconto1BaseCliente = M("5");
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("4"));
    // A type whose own discounts are 0 still answers, with 0.
    p.TipoCliente = testsupport::gravaTipoCliente(cn, QStringLiteral("PUB"));
    // False here means that the discount found is 0. The cascade has still ended at the type,
    // which is why the customer's 5 % does not appear.
    EXPECT_FALSE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, Money());
    // With a discount class of its own and no row, the type does not answer: the base follows.
    p.ClasseDescontoClasse = 9;
    p.ProcurarDescontosEspeciais(0);
    EXPECT_EQ(p.Desc1Especial, M("5"));
}

TEST_P(PrecosEspeciais, TheBaseDiscountsComeFromTheCustomerElseTheFamilyElseTheProduct) {
    p.Desconto1BaseProduto = M("4");
    p.Desconto2BaseProduto = M("1");
    p.Desconto1BaseFamilia = M("3");
    p.Desconto2BaseFamilia = M("2");
    struct Caso {
        const char* nome;
        // The first discount decides whether the customer's pair is used. With 0 and 5 the whole
        // pair is skipped, including the 5, and both values come from the family or the product;
        // pairs are never mixed.
        const char* d1Cliente;
        const char* d2Cliente;
        bool familia;
        const char* d1;
        const char* d2;
    } casos[] = {
        {"customer 6 and 1", "6", "1", true, "6", "1"},
        {"customer 0 and 5, family", "0", "5", true, "3", "2"},
        {"customer 0 and 5, product", "0", "5", false, "4", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        p.Desconto1BaseCliente = M(c.d1Cliente);
        p.Desconto2BaseCliente = M(c.d2Cliente);
        p.UsaDescontoFamilia = c.familia;
        EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
        EXPECT_EQ(p.Desc1Especial, M(c.d1));
        EXPECT_EQ(p.Desc2Especial, M(c.d2));
        EXPECT_EQ(p.PvpEspecial, Money());
    }
}

TEST_P(PrecosEspeciais, CancellingTheDiscountsKeepsTheSpecialPrice) {
    testsupport::gravaPrecoCliente(cn, loja.Agua, central, Money(), M("10"), M("5"), M("0.60"));
    p.CancelDescontos = true;
    // Passing 0 still finds the water's row, since the line's product is already in p.ID.
    // Cancelling removes the 10 % and the 5 % but leaves the price of 0.60.
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.PvpEspecial, M("0.60"));
    EXPECT_EQ(p.Desc1Especial, Money());
    EXPECT_EQ(p.Desc2Especial, Money());
}

TEST_P(PrecosEspeciais, APurchaseTakesTheSuppliersConditionAndNoBaseDiscount) {
    p.Recolha = 2;
    p.setFornecedorID(loja.Fornecedor);
    // This base discount would apply to a sale. For a purchase it must stay out, even when the
    // supplier has no condition.
    p.Desconto1BaseProduto = M("4");
    EXPECT_FALSE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, Money());
    EXPECT_EQ(p.PvpEspecial, Money());
    EXPECT_FALSE(p.AcordoCompra());

    // From 12 bottles (equal to the line's quantity) the supplier sells at 0.30 less 5 %.
    testsupport::gravaCondicaoCompra(cn, loja.Fornecedor, loja.Agua, M("12"), M("0.30"), M("5"), Money());
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.PvpEspecial, M("0.30"));
    EXPECT_EQ(p.Desc1Especial, M("5"));
    EXPECT_TRUE(p.AcordoCompra());
    // One bottle fewer drops below the condition's 12, so both the price and AcordoCompra go back.
    // The flag describes the latest search and does not stay set.
    p.QtLinDocumento = M("11");
    p.ProcurarDescontosEspeciais(0);
    EXPECT_FALSE(p.AcordoCompra());
    EXPECT_EQ(p.PvpEspecial, Money());
}

TEST_P(PrecosEspeciais, AClientTypeBreakMustBeBelowTheQuantity) {
    p.TipoCliente = testsupport::gravaTipoCliente(cn, QStringLiteral("REV"));
    // With a class set, the type answers only through rows of its discount table and not through
    // its own discounts.
    p.ClasseDescontoClasse = 1;
    p.UsaDescontoClasse = true;
    testsupport::gravaDescontoTipoCliente(cn, p.TipoCliente, loja.Agua, M("12"), M("7"), Money(), M("0.52"));
    // Product 0 covers every product. At 12 bottles the water's own row fails, as 12 is not below
    // 12, and this one answers with 3 % because 6 is. At 13 the water's row takes over with 7 %
    // and 0.52.
    testsupport::gravaDescontoTipoCliente(cn, p.TipoCliente, 0, M("6"), M("3"), Money());
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("3"));
    EXPECT_EQ(p.PvpEspecial, Money());
    p.QtLinDocumento = M("13");
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("7"));
    EXPECT_EQ(p.PvpEspecial, M("0.52"));
}

TEST_P(PrecosEspeciais, CrossDiscountsAreReadFromTheTableTheTwoFlagsChoose) {
    // The customer's type has discount class 2, the product class 4: table 3 crosses them.
    p.TipoCliente = testsupport::gravaTipoCliente(cn, QStringLiteral("REV"));
    p.UsaDescontoClasse = true;
    // A non-zero class with no row in the type's discount table means the type does not answer,
    // which lets the cascade reach the cross discounts.
    p.ClasseDescontoClasse = 2;
    p.ClasseDescontoCliente = 5;
    p.ClasseDescontoProduto = 4;
    // Table 1 crosses product class 4 with the customer's class 5, table 3 crosses it with the
    // type's class 2. Both rows exist throughout, so the change from 6 to 1 comes only from the
    // UsaDescontoClasse flag.
    testsupport::gravaDescontoCruzado(cn, 1, 4, 5, M("1"), Money());
    testsupport::gravaDescontoCruzado(cn, 3, 4, 2, M("6"), M("1.5"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("6"));
    EXPECT_EQ(p.Desc2Especial, M("1.5"));
    // Without the type's discounts the customer's own class reads table 1.
    p.UsaDescontoClasse = false;
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("1"));
}

TEST_P(PrecosEspeciais, TheLastSalePriceIsTheLatestValuedLineOnOrBeforeTheDate) {
    p.setUsaPUV(true);
    // Three sales of water to the café: two on 10 December, one after the line's date.
    testsupport::DocumentoTeste d;
    d.IdEntidade = central;
    d.Data = QDate(2026, 12, 10);
    for (const char* preco : {"0.57", "0.56", "0.50"}) {
        testsupport::LinhaTeste l;
        l.IdProduto = loja.Agua;
        l.Quantidade = M("12");
        l.Preco = M(preco);
        l.Desc1 = M("2");
        d.linhas.push_back(l);
    }
    // The document is written before the movements because each movement stores the ids of the
    // document and of one of its lines.
    const int doc = testsupport::gravaDocumento(cn, d);
    const std::vector<int> linhas = testsupport::linhasDoDocumento(cn, doc);
    const auto movimento = [&](int linha, const char* data) {
        testsupport::MovimentoTeste m;
        m.IdProduto = loja.Agua;
        m.IdEntidade = central;
        m.QtOutMov = M("12");
        // This price differs from those of all three lines, so the 0.56 expected below can only
        // come from the document line, not from the movement.
        m.PvPMov = M("0.5");
        m.IdDocQtMov = m.IdDocValMov = doc;
        m.IdLinDocQtMov = m.IdLinDocValMov = linha;
        m.DataMov = QString::fromLatin1(data);
        testsupport::gravaMovimento(cn, m);
    };
    movimento(linhas[0], "2026-12-10");
    // Same day as the movement before it: of the two, the later one, at 0.56, is taken.
    movimento(linhas[1], "2026-12-10");
    // Dated one day after the line's 14 December, so 0.50 is left out although it is the most
    // recent sale.
    movimento(linhas[2], "2026-12-15");
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.PvpEspecial, M("0.56"));
    EXPECT_EQ(p.Desc1Especial, M("2"));
}

TEST_P(PrecosEspeciais, TheDocumentTypesQueryFillsItsPlaceholdersWithWholeNumbers) {
    p.Recolha = 3;
    // ![E] becomes the customer's id and ![P] the product's, in either letter case. The sum shows
    // that plain numbers are inserted: the database adds them and returns twice the id. The
    // comparison of '![x]' with itself holds whatever happens to a placeholder with no meaning.
    p.setSQL_Descontos(QStringLiteral("SELECT ![E] AS D1, 2.5 AS D2, ![P] + ![p] AS Pvp WHERE '![x]' = '![x]' AND ![e] > 0"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, Money::fromInt(central));
    EXPECT_EQ(p.Desc2Especial, M("2.5"));
    EXPECT_EQ(p.PvpEspecial, Money::fromInt(2 * loja.Agua));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_P(PrecosEspeciais, ADocumentTypesQueryWithoutRowsOrOutOfShapeFallsToTheBaseDiscounts) {
    p.Desconto1BaseProduto = M("4");
    struct Caso {
        const char* sql;
        // Null means that no report is expected. A query without rows is a normal outcome, while a
        // missing table or a missing Pvp column is an error; in the last case the 7 % already read
        // is not used either. All three end at the product's 4 %.
        const char* erro;
    } casos[] = {
        {"SELECT 1 AS D1, 1 AS D2, 1 AS Pvp WHERE ![P] < 0", nullptr},
        {"SELECT D1 FROM nada_disto", "Falha ao carregar descontos via SQL"},
        {"SELECT 7 AS D1, 1 AS D2", "Falha ao carregar descontos via SQL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        erros.clear();
        p.setSQL_Descontos(QString::fromLatin1(c.sql));
        EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
        EXPECT_EQ(p.Desc1Especial, M("4"));
        EXPECT_EQ(p.Desc2Especial, Money());
        EXPECT_EQ(erros.size(), c.erro ? 1 : 0);
        if (c.erro) EXPECT_EQ(p.MsgErro(), QString::fromUtf8(c.erro));
    }
}

TEST_P(PrecosEspeciais, AFailingSourceIsReportedAndTheCascadeGoesOn) {
    p.Familia = loja.Familia;
    p.UsaDescontoFamilia = true;
    p.Desconto1BaseFamilia = M("3");
    // A source that fails is passed over, unlike a family row of zeros, which ends the cascade.
    // The search therefore goes on to the family's base discount of 3 %.
    cn.execute(QStringLiteral("ALTER TABLE FamiliaDesconto RENAME COLUMN Desconto2 TO DescontoAntigo"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("3"));
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao carregar descontos especiais por familia"));
    EXPECT_FALSE(p.TimeOut);
    EXPECT_EQ(erros.size(), 1);
}

TEST_P(PrecosEspeciais, AFailingLastSalePriceOrClientTypeIsReportedAndTheBaseFollows) {
    p.setUsaPUV(true);
    p.Desconto1BaseProduto = M("4");
    cn.execute(QStringLiteral("ALTER TABLE LinhaDocumento RENAME COLUMN Desc1LinhaDoc TO Desc1Antigo"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("4"));
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao processar P.U.V à data"));
    // A failed last sale price sets TimeOut, whereas the failures of the family and client type
    // discounts leave it false.
    EXPECT_TRUE(p.TimeOut);

    // Cleared by hand so that the check at the end tests the second failure and not what the first
    // one left.
    p.TimeOut = false;
    p.setUsaPUV(false);
    p.UsaDescontoClasse = true;
    // The type's own 9 % would normally answer by itself. When its discount table cannot be read
    // that 9 % is dropped too, and the product's 4 % follows.
    p.TipoCliente = testsupport::gravaTipoCliente(cn, QStringLiteral("REV"), M("9"));
    cn.execute(QStringLiteral("ALTER TABLE TipoClienteDesconto RENAME COLUMN Preco TO PrecoAntigo"));
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(0));
    EXPECT_EQ(p.Desc1Especial, M("4"));
    EXPECT_EQ(p.PvpEspecial, Money());
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao carregar descontos por classe"));
    EXPECT_FALSE(p.TimeOut);
    EXPECT_EQ(erros.size(), 2);
}

// ---- Sellers' commissions ----------------------------------------------------------------------------

TEST_P(PrecosEspeciais, TheSellersCommissionFollowsTheProductTheSellerAndTheClasses) {
    // Product class 3 and family class 5; seller class 1. Table 1 gives 1.5, table 2 gives 2.5.
    testsupport::gravaComissao(cn, 1, 3, 1, M("1.5"));
    testsupport::gravaComissao(cn, 1, 5, 2, M("2.5"));
    // A product rate above 0 is taken alone and leaves ComissaoVendedor untouched at 9. Otherwise
    // type 0 pays only the class rate of 1.5, type 2 adds it to the seller's base, 2 + 1.5 = 3.5
    // or 2 + 2.5 = 4.5 by family, and types 1 and 7 pay the base of 2.
    struct Caso {
        const char* nome;
        const char* taxaProduto;
        short tipo;
        bool familia;
        bool semTabela;  // Comissoes cannot be read: only types 0 and 2 would notice
        const char* comissao;
        const char* comissaoVendedor;
    } casos[] = {
        {"product rate 3 wins", "3", 2, false, true, "3", "9"},
        {"type 0 with a class row", "0", 0, false, false, "1.5", "0"},
        {"type 2: base 2 + class 1.5", "0", 2, false, false, "3.5", "2"},
        {"type 2 by the family's class", "0", 2, true, false, "4.5", "2"},
        {"type 1: base only", "0", 1, false, true, "2", "2"},
        {"type 7: base only", "0", 7, false, true, "2", "2"},
        {"a negative product rate counts as unset", "-1", 1, false, true, "2", "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case writes seller V1 again with another type, so the previous one is removed
        // first.
        cn.execute(QStringLiteral("DELETE FROM Vendedor"));
        // With the table out of the way any read of it would fail and add to erros. An empty erros
        // then proves that these rules never look at it.
        if (c.semTabela) cn.execute(QStringLiteral("ALTER TABLE Comissoes RENAME TO ComissoesFora"));
        p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V1"), M("2"), c.tipo, 1);
        p.ComissaoProduto = M(c.taxaProduto);
        p.ComissaoClasseProd = 3;
        p.ComissaoClasseFam = 5;
        p.ComissaoProdUsaFamilia = c.familia;
        p.ComissaoVendedor = M("9");
        p.Comissao = Money();
        EXPECT_TRUE(clsProdutoTeste::comissaoVendedor(p));
        EXPECT_EQ(p.Comissao, M(c.comissao));
        EXPECT_EQ(p.ComissaoVendedor, M(c.comissaoVendedor));
        EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(QLatin1Char('\n')));
        // The table must be back before the next case. The checks above are EXPECT and not ASSERT,
        // so a failing one does not leave the test before this step.
        if (c.semTabela) cn.execute(QStringLiteral("ALTER TABLE ComissoesFora RENAME TO Comissoes"));
    }
}

TEST_P(PrecosEspeciais, ASellerOfTypeZeroWithoutAClassRowEarnsNothing) {
    // Seller class 4 has no rate and type 0 ignores the base of 2 %, so nothing is earned. The
    // missing row is not an error, and ComissaoVendedor is still reset from 9 to 0.
    p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V2"), M("2"), 0, 4);
    p.ComissaoVendedor = M("9");
    EXPECT_TRUE(clsProdutoTeste::comissaoVendedor(p));
    EXPECT_EQ(p.Comissao, Money());
    EXPECT_EQ(p.ComissaoVendedor, Money());
    EXPECT_EQ(p.ComissaoTipoVend, 0);
    EXPECT_EQ(p.ComissaoClasseVend, 4);
}

TEST_P(PrecosEspeciais, AnUnknownSellerLeavesTheCommissionAsItWas) {
    p.VendedorID = 999;
    p.Comissao = M("1.25");
    // An unknown seller is not a failure: the call returns true, reports nothing through its
    // result and leaves 1.25 in place.
    EXPECT_TRUE(clsProdutoTeste::comissaoVendedor(p));
    EXPECT_EQ(p.Comissao, M("1.25"));
}

TEST_P(PrecosEspeciais, AFailingClassLookupCountsZeroAndTheRuleGoesOn) {
    p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V3"), M("2"), 2, 1);
    cn.execute(QStringLiteral("ALTER TABLE Comissoes RENAME COLUMN PercComi TO PercAntiga"));
    // The class rate counts as 0, so type 2 pays 2 + 0 = 2 and the call still returns true. The
    // failure shows only in TimeOut and MsgErro.
    EXPECT_TRUE(clsProdutoTeste::comissaoVendedor(p));
    EXPECT_EQ(p.Comissao, M("2"));
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao carregar comissão por classe de produto"));
}

TEST_P(PrecosEspeciais, AFailingSellerLookupIsReported) {
    p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V4"), M("2"), 1, 1);
    cn.execute(QStringLiteral("ALTER TABLE Vendedor RENAME COLUMN ComiBaseVendedor TO ComiAntiga"));
    p.Comissao = M("1");
    // Without the seller's own data no rule can be applied, so this failure returns false and
    // keeps the earlier commission, unlike a failed class lookup.
    EXPECT_FALSE(clsProdutoTeste::comissaoVendedor(p));
    EXPECT_EQ(p.Comissao, M("1"));
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao carregar informação de comissão de vendedor"));
    EXPECT_EQ(erros.size(), 1);
}

// ---- Average cost at the date ---------------------------------------------------------------------------

class CustoMedioData : public PrecosEspeciais {
protected:
    void SetUp() override {
        PrecosEspeciais::SetUp();
        p.DataMov = QDate(2026, 12, 14);
    }
    // A valued entry of the product into stock.
    void entrada(const char* data, const char* qt, const char* valor, short tipo = 2, int doc = 1) {
        testsupport::MovimentoTeste m;
        m.IdProduto = loja.Agua;
        m.TipoEntMov = 2;
        m.TipoOpMov = tipo;
        m.QtInMov = M(qt);
        m.ValInMov = M(valor);
        // A document id of 0 makes the entry unvalued, and the average then leaves it out.
        m.IdDocValMov = doc;
        m.DataMov = QString::fromLatin1(data);
        testsupport::gravaMovimento(cn, m);
    }
    // The control date splits the history: entries count from 1 January 2026 on, and the opening
    // balance is the one dated the day before, 31 December 2025.
    testsupport::Repor<QString> controlo{Config().PmcData, QStringLiteral("2026-01-01")};
    testsupport::Repor<QString> formato{Config().PrFinFormato, QStringLiteral("#,##0.0000")};
};
VELMORA_PG_TEST(CustoMedioData);

TEST_P(CustoMedioData, TheOpeningBalanceAndTheValuedEntriesAverage) {
    const QDate abertura(2025, 12, 31);
    testsupport::gravaSaldoPmc(cn, loja.Agua, abertura, M("10"), M("50"), M("5"));
    // This entry falls on the control date and the next on the line's own date. Both count, so the
    // period includes its two ends.
    entrada("2026-01-01", "4", "30");
    entrada("2026-12-14", "6", "40");
    // Values 50 + 30 + 40 = 120 over quantities 10 + 4 + 6 = 20 give 6.
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("6"));

    // Ignored: unvalued entries, transfers, entries before the control date or after the
    // line's date, and an opening row of another day.
    entrada("2026-03-01", "100", "1", 2, 0);
    entrada("2026-03-01", "100", "1", 9);
    entrada("2025-12-31", "100", "1");
    entrada("2026-12-15", "100", "1");
    testsupport::gravaSaldoPmc(cn, loja.Agua, QDate(2026, 6, 30), M("100"), M("1"), M("0.01"));
    // Each ignored row has quantity 100 and value 1, so counting even one would pull the average
    // down to about 1.
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("6"));
}

TEST_P(CustoMedioData, TheAverageIsRoundedToTheCostFormatHalfToEven) {
    testsupport::gravaSaldoPmc(cn, loja.Agua, QDate(2025, 12, 31), M("10"), M("50"), M("5"));
    entrada("2026-05-01", "10", "70.05");
    // 50 + 70.05 = 120.05 over 20 is 6.0025, which fits the four decimals of the cost format. With
    // the two-decimal format below, the same data give 6.00.
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("6.0025"));
    testsupport::Repor<QString> duas(Config().PrFinFormato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("6.00"));
}

TEST_P(CustoMedioData, WithoutAPositiveQuantityTheOpeningAverageCounts) {
    // The 9 shows that a product without balance or entries has its cost set to 0 and does not
    // keep an earlier value.
    clsProdutoTeste::valorPmcData(p, M("9"));
    EXPECT_EQ(clsProdutoTeste::pmcData(p), Money());
    // An opening balance of nothing at 4.5 each.
    testsupport::gravaSaldoPmc(cn, loja.Agua, QDate(2025, 12, 31), Money(), Money(), M("4.5"));
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("4.5"));
    // A net negative quantity: 3 entered against a balance of -10.
    cn.execute(QStringLiteral("UPDATE ProdutoPmc SET QtAcIniPMC = -10, ValAcIniPMC = -45"));
    // The quantity is -10 + 3 = -7 and the value -45 + 15 = -30. Dividing them would give about
    // 4.29, but without a positive quantity the opening average of 4.5 is used.
    entrada("2026-02-01", "3", "15");
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("4.5"));
    // An unknown product costs 0.
    p.ID = 999999;
    EXPECT_EQ(clsProdutoTeste::pmcData(p), Money());
}

TEST_P(CustoMedioData, AFailureKeepsTheValueAndIsReported) {
    clsProdutoTeste::valorPmcData(p, M("7"));
    cn.execute(QStringLiteral("ALTER TABLE ProdutoPmc RENAME COLUMN PmcIni TO PmcAntigo"));
    // A failed query keeps the earlier 7, while a query that finds nothing gives 0, so the
    // returned value alone does not reveal the failure.
    EXPECT_EQ(clsProdutoTeste::pmcData(p), M("7"));
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao processar PMC à data"));
    EXPECT_EQ(erros.size(), 1);
}

}  // namespace
