// Recalculating and re-pricing a stored document on PostgreSQL: the lines and the header after
// each member, the edge documents, the progress control and a product's price for a customer.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/PrecosProduto.h"
#include "common/ProgressoGravado.h"
#include "common/QtPrinters.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/ConfigMoedasTeste.h"
#include "documents/clsDocumento.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

// Runs the recalculation, re-pricing and price lookup of clsDocumento against a PostgreSQL test
// database and checks the rows left behind. A test builds lines in memory, stores them through the
// fixture's grava, calls a member with the returned id, then reads the result back with linhas and
// cabecalho instead of relying on anything kept in the object. Products and their prices must be
// stored before the call, since the members look them up there. The fixture's clsDocumento is
// shared by the calls within a test, so its DescErro carries over from one to the next unless
// cleared.
LinhaTeste linha(int idProduto, const char* quant, const char* preco, const char* iva, const char* desc1 = "0") {
    LinhaTeste l;
    l.IdProduto = idProduto;
    l.Quantidade = M(quant);
    l.Preco = M(preco);
    l.Iva = M(iva);
    l.Desc1 = M(desc1);
    return l;
}

// A line as stored after a member ran.
struct LinhaLida {
    // The reader linhas fills these by position, so their order must match its push_back. Most are
    // Money, and two of them swapped would still compile.
    Money pvp;
    short pvpRef;
    Money iva, iliquido, liquido, totIva, totDesc;
};

// Holds the connected document object, one stored product and the helpers that write a document
// and read it back. Ids above produto, such as produto + 1000, stand for products that do not
// exist.
class Recalculo : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        // The configuration outlives a single test, and one test ends with this flag true. It is
        // therefore set here and put back in TearDown, so the order of the tests does not matter.
        Config().CalculoIvaFinal = false;
        // The object is given the address of the fixture's connection and refuses to work without
        // one, as AMissingConnectionIsRefused shows.
        d.AdoDoc = &cn;
        produto = gravaProduto(cn);
    }
    void TearDown() override {
        Config().CalculoIvaFinal = false;
        PgTest::TearDown();
    }

    int grava(std::vector<LinhaTeste> linhas) {
        DocumentoTeste doc;
        doc.linhas = std::move(linhas);
        // A negative price kind is stored as 0, while a kind set by the test, such as 1 or 2, is
        // kept. The re-pricing tests depend on both.
        for (size_t i = 0; i < doc.linhas.size(); ++i) doc.linhas[i].PvpRef = doc.linhas[i].PvpRef < 0 ? 0 : doc.linhas[i].PvpRef;
        return gravaDocumento(cn, doc);
    }
    // Sorted by line id, so that index i in the result is the i-th line handed to grava. The tests
    // address lines by that index.
    std::vector<LinhaLida> linhas(int id) {
        std::vector<LinhaLida> r;
        for (const platform::Record& x :
             cn.select(QStringLiteral("SELECT PvpLinhaDoc, PvpRefLinhaDoc, IvaLinhaDoc, IliquidoLinhaDoc, LiquidoLinhaDoc, "
                                      "TotIvaLinhaDoc, TotDescLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 "
                                      "ORDER BY IdLinhaDoc")
                           .arg(id)))
            r.push_back({Money::parse(x.text(QStringLiteral("PvpLinhaDoc"))),
                         static_cast<short>(x.value(QStringLiteral("PvpRefLinhaDoc")).toInt()),
                         Money::parse(x.text(QStringLiteral("IvaLinhaDoc"))),
                         Money::parse(x.text(QStringLiteral("IliquidoLinhaDoc"))),
                         Money::parse(x.text(QStringLiteral("LiquidoLinhaDoc"))),
                         Money::parse(x.text(QStringLiteral("TotIvaLinhaDoc"))),
                         Money::parse(x.text(QStringLiteral("TotDescLinhaDoc")))});
        return r;
    }
    // The result is dereferenced unchecked, so the id must be that of a stored document.
    platform::Record cabecalho(int id) {
        return *cn.selectOne(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
    }
    static Money valor(const platform::Record& r, const QString& coluna) { return Money::parse(r.text(coluna)); }
    static Money valor(const platform::Record& r, const char* coluna) { return valor(r, QString::fromLatin1(coluna)); }
    // The header's slots as "rate/taxable/VAT" texts.
    static QStringList slotsIva(const platform::Record& r) {
        // Two fixed decimals make the texts comparable: an empty slot reads "-1.00/0.00/0.00",
        // which differs from a slot in use at rate 0, "0.00/10.00/0.00".
        QStringList s;
        for (int n = 1; n <= 4; ++n)
            s << QStringLiteral("%1/%2/%3")
                     .arg(valor(r, QStringLiteral("Iva%1").arg(n)).toText(2), valor(r, QStringLiteral("IncIva%1").arg(n)).toText(2),
                          valor(r, QStringLiteral("ValIva%1").arg(n)).toText(2));
        return s;
    }

    ConfigMoedasTeste cfg;  // euros, sales 2 decimals, prices 3
    clsDocumento d;
    int produto = 0;
};
VELMORA_PG_TEST(Recalculo);

// 2 × 10 at 23 %, 1 × 5 at 6 %, 1 × 100 at 23 % less 10 %, and a line without a product.
std::vector<LinhaTeste> documentoMisto(int produto) {
    // Two lines share the 23 % rate, so they must add up in one slot, and one of them has a
    // discount, so the taxable amount differs from the gross.
    return {linha(produto, "2", "10", "23"), linha(produto, "1", "5", "6"), linha(produto, "1", "100", "23", "10"),
            linha(0, "1", "7", "23")};
}

TEST_P(Recalculo, TotalRewritesLinesAndHeaderFromStoredPricesAndRates) {
    for (bool ivaFinal : {false, true}) {
        // Both ways of computing the VAT must agree on these amounts: 4.60 + 20.70 by line equals
        // 23 % of 110, which is 25.30.
        Config().CalculoIvaFinal = ivaFinal;
        std::vector<LinhaTeste> ls = documentoMisto(produto);
        ls.push_back(linha(produto + 1000, "1", "10", "23"));  // its product is gone: left out
        const int id = grava(ls);
        ASSERT_TRUE(d.RecalcularTotalDocumento(id)) << d.DescErro.toStdString();
        const std::vector<LinhaLida> l = linhas(id);
        ASSERT_EQ(l.size(), 5u);
        // The net amount is the gross less the discount, without VAT. Just the first three lines
        // have an existing product and are computed.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(l[i].liquido, l[i].iliquido - l[i].totDesc) << i;
        EXPECT_EQ(l[0].totIva, M("4.60"));
        EXPECT_EQ(l[2].totDesc, M("10"));
        EXPECT_EQ(l[2].totIva, M("20.70"));
        EXPECT_EQ(l[3].iliquido, Money());  // the line without a product is not touched
        EXPECT_EQ(l[4].iliquido, Money());
        const platform::Record h = cabecalho(id);
        // Gross is 20 + 5 + 100 = 125; the 7 without a product and the 10 of the missing product
        // stay out. Less the discount of 10, plus VAT of 0.30 + 25.30, the total is 140.60.
        EXPECT_EQ(valor(h, "TotIli"), M("125"));
        EXPECT_EQ(valor(h, "TotDesc"), M("10"));
        EXPECT_EQ(valor(h, "TotIva"), M("25.60"));
        EXPECT_EQ(valor(h, "TotDoc"), M("140.60"));
        // Slots are ordered by rising rate, not by line: 6 comes before 23 although the first line
        // is at 23. The 110 is 20 plus the 90 left of the discounted line.
        EXPECT_EQ(slotsIva(h), (QStringList{"6.00/5.00/0.30", "23.00/110.00/25.30", "-1.00/0.00/0.00", "-1.00/0.00/0.00"}));
        // The header also records which way of computing the VAT was in force.
        EXPECT_EQ(h.value(QStringLiteral("CalculoIvaDoc")).toInt(), ivaFinal ? 1 : 0);
    }
}

TEST_P(Recalculo, PruvoGivesTheNewTotalAndComputesLinesWhoseProductIsGone) {
    std::vector<LinhaTeste> ls = documentoMisto(produto);
    ls.push_back(linha(produto + 1000, "1", "10", "23"));  // no such product
    const int id = grava(ls);
    bool isento = false;
    Money total;
    ASSERT_TRUE(d.RecalcularDocumentoPruvo(id, isento, total)) << d.DescErro.toStdString();
    // The missing product's line counts here: net 125 - 10 + 10 = 125, and VAT 25.60 + 2.30 =
    // 27.90, together 152.90.
    EXPECT_EQ(total, M("152.90"));
    const platform::Record h = cabecalho(id);
    EXPECT_EQ(valor(h, "TotDoc"), total);
    EXPECT_EQ(valor(h, "TotIli"), M("135"));
    EXPECT_EQ(linhas(id)[4].totIva, M("2.30"));

    // The same document exempt of VAT: no VAT anywhere.
    isento = true;
    ASSERT_TRUE(d.RecalcularDocumentoPruvo(id, isento, total));
    // What remains is the net amount, 135 gross less the discount of 10.
    EXPECT_EQ(total, M("125"));
    EXPECT_EQ(valor(cabecalho(id), "TotIva"), Money());
}

TEST_P(Recalculo, FTTakesTheProductsRateAndWritesTheEuroTotal) {
    gravaPrecosProduto(cn, produto, {.TIvaProduto = M("23")});
    // The first line is stored at 6 % while its product has 23 %, so the VAT of 4.60 on 20 can
    // come from the product's rate alone; the stored rate would give 1.20.
    const int id = grava({linha(produto, "2", "10", "6"), linha(produto + 1000, "1", "10", "23"), linha(0, "1", "5", "6")});
    bool isento = false;
    ASSERT_TRUE(d.RecalculaDocumentoFT(id, isento)) << d.DescErro.toStdString();
    const std::vector<LinhaLida> l = linhas(id);
    EXPECT_EQ(l[0].iva, M("23"));
    EXPECT_EQ(l[0].totIva, M("4.60"));
    EXPECT_EQ(l[1].iva, Money());  // the product is gone: rate 0
    EXPECT_EQ(l[1].iliquido, M("10"));
    const platform::Record h = cabecalho(id);
    // Lines of 20 and 10 count, the second although its product is gone. The 5 without a product
    // does not.
    EXPECT_EQ(valor(h, "TotIli"), M("30"));
    EXPECT_EQ(valor(h, "TotDoc"), M("34.60"));
    EXPECT_EQ(valor(h, "TotDocEuros"), M("0.17"));
    // Rate 0 takes a slot of its own and sorts first, so the missing product's 10 is taxable at 0
    // % and not dropped.
    EXPECT_EQ(slotsIva(h), (QStringList{"0.00/10.00/0.00", "23.00/20.00/4.60", "-1.00/0.00/0.00", "-1.00/0.00/0.00"}));
}

// The edge documents, member by member: the result, the message, and what was written.
TEST_P(Recalculo, EdgeDocuments) {
    const QString naoEncontrado = QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ");
    bool isento = false;
    Money total;

    // No lines at all: FT leaves the document alone; the others do not find it.
    {
        const int id = grava({});
        EXPECT_TRUE(d.RecalculaDocumentoFT(id, isento));
        EXPECT_FALSE(d.RecalcularTotalDocumento(id));
        EXPECT_EQ(d.DescErro, naoEncontrado.arg(id));
        EXPECT_FALSE(d.RecalcularDocumentoPruvo(id, isento, total));
        EXPECT_EQ(d.DescErro, naoEncontrado.arg(id));
        EXPECT_FALSE(d.RecalcularPrecosDocumento(id, isento, 1, true));
        EXPECT_EQ(d.DescErro, naoEncontrado.arg(id));
    }
    // Only lines without a product: FT writes a header of zeros with empty slots.
    {
        DocumentoTeste doc;
        doc.linhas = {linha(0, "1", "5", "23")};
        // A total and four filled slots are stored beforehand, so that the zeros and the -1 rates
        // found later must have been written by FT.
        doc.TotDoc = M("99");
        doc.Iva = {M("23"), M("6"), M("13"), M("0")};
        const int id = gravaDocumento(cn, doc);
        EXPECT_FALSE(d.RecalcularTotalDocumento(id));
        EXPECT_FALSE(d.RecalcularDocumentoPruvo(id, isento, total));
        // Read before FT runs: the two refusals must have left the stored total in place.
        EXPECT_EQ(valor(cabecalho(id), "TotDoc"), M("99"));
        EXPECT_TRUE(d.RecalculaDocumentoFT(id, isento));
        const platform::Record h = cabecalho(id);
        EXPECT_EQ(valor(h, "TotDoc"), Money());
        EXPECT_EQ(slotsIva(h), QStringList(4, QStringLiteral("-1.00/0.00/0.00")));
    }
    // A line priced 0 keeps its stored gross and takes its discount and VAT from it.
    {
        // Price times quantity would give 0, so the stored 50 is used: 10 % off is 5, and 23 % of
        // the remaining 45 is 10.35.
        LinhaTeste l = linha(produto, "3", "0", "23", "10");
        l.Iliquido = M("50");
        const int id = grava({l});
        ASSERT_TRUE(d.RecalcularTotalDocumento(id));
        const LinhaLida r = linhas(id)[0];
        EXPECT_EQ(r.iliquido, M("50"));
        EXPECT_EQ(r.totDesc, M("5"));
        EXPECT_EQ(r.totIva, M("10.35"));
    }
}

TEST_P(Recalculo, AFifthRateIsRefusedByEveryMember) {
    // The header has four slots, so the fifth distinct rate is the first that cannot be placed.
    // Rate 0 counts like the others.
    const char* taxas[] = {"23", "13", "6", "0", "5"};
    std::vector<LinhaTeste> ls;
    for (const char* t : taxas) ls.push_back(linha(produto, "1", "10", t));
    const int id = grava(ls);
    const Money antes = valor(cabecalho(id), "TotDoc");
    bool isento = false;
    Money total;

    // Total and Pruvo write the four lines read before the fifth rate, then stop.
    EXPECT_FALSE(d.RecalcularTotalDocumento(id));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
    std::vector<LinhaLida> l = linhas(id);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[i].iliquido, M("10")) << i;
    EXPECT_EQ(l[4].iliquido, Money());
    EXPECT_EQ(valor(cabecalho(id), "TotDoc"), antes);
    // Cleared because the same message is expected again; otherwise the text left by the previous
    // call would satisfy the check.
    d.DescErro.clear();
    EXPECT_FALSE(d.RecalcularDocumentoPruvo(id, isento, total));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
    d.DescErro.clear();
    // With kind 0 and the option off the prices stay as stored, and the lines still bring their
    // five rates.
    EXPECT_FALSE(d.RecalcularPrecosDocumento(id, isento, 0, false));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));

    // FT: one rate for every line from the product, so give the lines five products of their own.
    std::vector<LinhaTeste> cinco;
    for (const char* t : taxas) {
        const int p = gravaProduto(cn, {.RefProduto = QStringLiteral("T%1").arg(QString::fromLatin1(t))});
        gravaPrecosProduto(cn, p, {.TIvaProduto = M(t)});
        // Stored at rate 0, so the five different rates can reach FT only through the products.
        cinco.push_back(linha(p, "1", "10", "0"));
    }
    const int ft = grava(cinco);
    d.DescErro.clear();
    EXPECT_FALSE(d.RecalculaDocumentoFT(ft, isento));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
    // The header is not written when FT refuses; four lines of 10 would otherwise have left a
    // gross above zero.
    EXPECT_EQ(valor(cabecalho(ft), "TotIli"), Money());
}

TEST_P(Recalculo, TheProgressControlEndsAtTheNumberOfLines) {
    std::vector<LinhaTeste> ls(25, linha(produto, "1", "1", "23"));
    const int id = grava(ls);
    ProgressoGravado barra;
    // The object holds a pointer to this local, which must stay alive through the call. Both the
    // maximum and the final value must equal the 25 lines.
    d.ObjBarra = &barra;
    ASSERT_TRUE(d.RecalcularTotalDocumento(id));
    EXPECT_EQ(barra.maximum(), 25);
    EXPECT_EQ(barra.value(), 25);
}

TEST_P(Recalculo, AMissingConnectionIsRefused) {
    // A separate object whose AdoDoc is not set. The refusal is about the connection, so document
    // 1 need not exist.
    clsDocumento semLigacao;
    semLigacao.DescErro.clear();
    EXPECT_FALSE(semLigacao.RecalcularTotalDocumento(1));
    EXPECT_EQ(semLigacao.DescErro, QStringLiteral("Ligação não estabelecida."));
}

// Re-pricing: lines of kinds 0 and 1 priced 1 against a product priced 10/11/12/13, cost 6,
// average 7.
struct CasoPreco {
    const char* nome;
    // The wanted kind plus one: 0 asks for no kind, 2 for kind 1, 7 for kind 6.
    short tipoPreco;
    // With a kind given, true applies it to every line and false to the lines already of that
    // kind. With none given, true re-reads each line's price from its own kind and false keeps the
    // prices.
    bool opcao;
    // Expected price and kind after the call, for the line stored with kind 0 and the one stored
    // with kind 1.
    const char* preco0;
    const char* preco1;
    short tipo0, tipo1;
};

TEST_P(Recalculo, RepricingByKind) {
    gravaPrecosProduto(cn, produto,
                       {.Pvp = M("10"), .Pvp1 = M("11"), .Pvp2 = M("12"), .Pvp3 = M("13"), .PUC = M("6"), .PMC = M("7")});
    // Both lines start at price 1, which no product price equals, so a 1 in the result means the
    // price was kept. In the last case the price is kept but the lines still change to kind 4.
    const CasoPreco casos[] = {
        {"no kind, lines only", 0, false, "1", "1", 0, 1},
        {"no kind, every line from its own kind", 0, true, "10", "11", 0, 1},
        {"kind 1 on its lines only", 2, false, "1", "11", 0, 1},
        {"kind 6 on every line", 7, true, "6", "6", 6, 6},
        {"kind 4 has no column", 5, true, "1", "1", 4, 4},
    };
    for (const CasoPreco& c : casos) {
        LinhaTeste l0 = linha(produto, "2", "1", "23");
        LinhaTeste l1 = linha(produto, "2", "1", "23");
        l0.PvpRef = 0;
        l1.PvpRef = 1;
        const int id = grava({l0, l1});
        bool isento = false;
        ASSERT_TRUE(d.RecalcularPrecosDocumento(id, isento, c.tipoPreco, c.opcao)) << c.nome;
        const std::vector<LinhaLida> l = linhas(id);
        EXPECT_EQ(l[0].pvp, M(c.preco0)) << c.nome;
        EXPECT_EQ(l[1].pvp, M(c.preco1)) << c.nome;
        EXPECT_EQ(l[0].pvpRef, c.tipo0) << c.nome;
        EXPECT_EQ(l[1].pvpRef, c.tipo1) << c.nome;
        EXPECT_EQ(l[1].iliquido, M(c.preco1).times(2)) << c.nome;
        const Money bruto = l[0].iliquido + l[1].iliquido;
        const platform::Record h = cabecalho(id);
        EXPECT_EQ(valor(h, "TotIli"), bruto) << c.nome;
        // Both lines are at 23 % without discount, so VAT follows from the joint gross. For prices
        // 10 and 11, gross is 20 + 22 = 42, VAT 9.66 and the total 51.66.
        EXPECT_EQ(valor(h, "TotDoc"), bruto + bruto.multiply(M("0.23"), platform::Rounding::HalfUp, 2)) << c.nome;
    }
}

TEST_P(Recalculo, RepricingRoundsThePriceForTheCalculationOnlyAndReadsANullPriceAsZero) {
    // One digit more than the 3 decimals used for prices. The stored line keeps all four, while
    // the calculation uses 10.122, so the final 5 does not round up.
    gravaPrecosProduto(cn, produto, {.Pvp = M("10.1225")});
    LinhaTeste l = linha(produto, "10", "1", "0");
    LinhaTeste semPreco = linha(produto, "1", "1", "0");
    semPreco.PvpRef = 2;  // Pvp2Produto is NULL
    semPreco.Iliquido = M("50");
    const int id = grava({l, semPreco});
    bool isento = false;
    // Kind 0 with the option on makes each line read its own kind's price, which leads the second
    // line to the NULL one.
    ASSERT_TRUE(d.RecalcularPrecosDocumento(id, isento, 0, true));
    const std::vector<LinhaLida> r = linhas(id);
    EXPECT_EQ(r[0].pvp, M("10.1225"));
    EXPECT_EQ(r[0].iliquido, M("101.22"));  // 10.122 × 10, not 10.1225 × 10
    EXPECT_EQ(r[1].pvp, Money());
    // A price read as 0 behaves like a stored 0: the gross already on the line is kept.
    EXPECT_EQ(r[1].iliquido, M("50"));
}

TEST_P(Recalculo, PriceOfAProductForACustomerType) {
    gravaPrecosProduto(cn, produto,
                       {.Pvp = M("10"), .Pvp2 = M("12.5"), .PvpIVAInc = 1, .PVPIVAInc = {0, 1, 0}, .TIvaProduto = M("23"),
                        .TipoDescProduto = 4});
    // The 15 % applies where the product's discount type 4 meets customer type 7; the later call
    // with type 8 finds no row.
    gravaTabDesconto(cn, 4, 7, M("15"));
    // The results start at -1, a value none of the checks expects, so a result left unwritten
    // would show.
    Money preco = M("-1");
    short ivaInc = -1, desconto = -1, taxa = -1;
    ASSERT_TRUE(d.PrecoProdutoCliente(produto, 2, 7, preco, ivaInc, desconto, taxa));
    // Kind 2 selects Pvp2 and, with it, the second of the three VAT-inclusive flags, which is the
    // one set to 1.
    EXPECT_EQ(preco, M("12.5"));
    EXPECT_EQ(ivaInc, 1);
    EXPECT_EQ(desconto, 15);
    EXPECT_EQ(taxa, 23);
    // The variables still hold the first call's results, so the discount must be actively set from
    // 15 to 0.
    ASSERT_TRUE(d.PrecoProdutoCliente(produto, 0, 8, preco, ivaInc, desconto, taxa));
    EXPECT_EQ(preco, M("10"));
    EXPECT_EQ(desconto, 0);  // no discount row for this customer type
    // A price with every digit of the money type in use comes as it is stored.
    cn.execute(QStringLiteral("UPDATE Produto SET PvpProduto = 98765432109876.54 WHERE IdProduto = %1").arg(produto));
    ASSERT_TRUE(d.PrecoProdutoCliente(produto, 0, 8, preco, ivaInc, desconto, taxa));
    // Sixteen digits are more than a double can keep: the nearest one ends in .546875 and would
    // round to .55. The price must therefore not pass through floating point.
    EXPECT_EQ(preco, M("98765432109876.54"));

    // Set again because the earlier calls left a price here. A missing product must return false
    // and leave the caller's price untouched.
    preco = M("-1");
    EXPECT_FALSE(d.PrecoProdutoCliente(produto + 1000, 0, 7, preco, ivaInc, desconto, taxa));
    EXPECT_EQ(preco, M("-1"));
}

}  // namespace
