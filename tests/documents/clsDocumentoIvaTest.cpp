// VAT correction of a stored document on PostgreSQL: the header fitted to a given total with its
// audit records, and the lines' VAT-inclusive rates put back by the emission date.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/PrecosProduto.h"
#include "common/QtPrinters.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/ConfigMoedasTeste.h"
#include "documents/clsDocumento.h"

#include <gtest/gtest.h>

using namespace testsupport;
using platform::Money;

namespace {

// A line of 5 units with its stored gross. The VAT correction of the header computes from the
// price (2 × 5 gives the stored gross of 10); putting the rates back computes from the stored
// gross, so there the price 99 must not matter.
LinhaTeste linhaIva(int idProduto, const char* iliquido, const char* iva, short ivaInc = 0, const char* desc1 = "0",
                    const char* preco = "99") {
    LinhaTeste l;
    l.IdProduto = idProduto;
    l.Quantidade = M("5");
    l.Preco = M(preco);
    l.Iliquido = M(iliquido);
    l.Iva = M(iva);
    l.IvaInc = ivaInc;
    l.Desc1 = M(desc1);
    return l;
}

class CorrecaoIva : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        Config().CalculoIvaFinal = false;
        d.AdoDoc = &cn;
        produto = gravaProduto(cn);
        gravaPrecosProduto(cn, produto, {.TIvaProduto = M("23"), .TxIvaOld = M("21"), .DtTxIva = QDate(2024, 3, 1)});
    }

    int grava(std::vector<LinhaTeste> linhas) {
        DocumentoTeste doc;
        doc.TotDoc = M("77");
        doc.TotDocEuros = M("5");
        doc.linhas = std::move(linhas);
        return gravaDocumento(cn, doc);
    }
    Money cabecalho(int id, const char* coluna) {
        return Money::parse(cn.selectOne(QStringLiteral("SELECT %1 FROM Documento WHERE IdDocumento = %2")
                                             .arg(QString::fromLatin1(coluna))
                                             .arg(id))
                                ->text(QString::fromLatin1(coluna)));
    }
    Money linha(int idLinha, const char* coluna) {
        return Money::parse(cn.selectOne(QStringLiteral("SELECT %1 FROM LinhaDocumento WHERE IdLinhaDoc = %2")
                                             .arg(QString::fromLatin1(coluna))
                                             .arg(idLinha))
                                ->text(QString::fromLatin1(coluna)));
    }
    // The document's audit codes, in the order written.
    std::vector<int> auditoria(int id) {
        std::vector<int> r;
        for (const platform::Record& x :
             cn.select(QStringLiteral("SELECT EstadoST FROM InfoBase WHERE IdRefST = %1 ORDER BY 1").arg(id)))
            r.push_back(x.value(0).toInt());
        return r;
    }

    ConfigMoedasTeste cfg;
    clsDocumento d;
    int produto = 0;
};
VELMORA_PG_TEST(CorrecaoIva);

// One line of 10 at 23 %: goods 10, VAT 2.30, total 12.30.
TEST_P(CorrecaoIva, TheHeaderIsFittedToTheGivenTotal) {
    struct Caso {
        const char* total;
        const char* mercadoria;
        std::vector<int> auditoria;
    };
    const Caso casos[] = {
        {"12.30", "10", {}},          // already fits: nothing recorded
        {"12.35", "10.05", {200}},    // fitted
        {"12.00", "9.70", {200, 201}},  // below goods and VAT: fitted and recorded
    };
    for (const Caso& c : casos) {
        const int id = grava({linhaIva(produto, "10", "23", 0, "0", "2")});
        bool isento = false;
        Money iva, total = M(c.total);
        ASSERT_TRUE(d.RecalcularIVADocumento(id, isento, iva, total)) << c.total << d.DescErro.toStdString();
        EXPECT_EQ(cabecalho(id, "TotDoc"), M(c.total)) << c.total;
        EXPECT_EQ(cabecalho(id, "TotDocEuros"), Money()) << c.total;
        EXPECT_EQ(cabecalho(id, "TotIva"), M("2.30")) << c.total;
        EXPECT_EQ(cabecalho(id, "TotIli") - cabecalho(id, "TotDesc"), M(c.mercadoria)) << c.total;
        EXPECT_EQ(cabecalho(id, "IncIva1"), M(c.mercadoria)) << c.total;
        EXPECT_EQ(cabecalho(id, "IncIva1") + cabecalho(id, "ValIva1"), M(c.total)) << c.total;
        EXPECT_EQ(cabecalho(id, "Iva2"), M("-1")) << c.total;
        EXPECT_EQ(auditoria(id), c.auditoria) << c.total;
        EXPECT_EQ(linha(linhasDoDocumento(cn, id)[0], "LiquidoLinhaDoc"), Money()) << "no line is written";
    }
}

TEST_P(CorrecaoIva, ADocumentWithDiscountsIsLeftAlone) {
    for (const char* desconto : {"10", "-10"}) {
        const int id = grava({linhaIva(produto, "10", "23", 0, desconto, "2")});
        bool isento = false;
        Money iva, total = M("50");
        ASSERT_TRUE(d.RecalcularIVADocumento(id, isento, iva, total)) << desconto;
        EXPECT_EQ(cabecalho(id, "TotDoc"), M("77")) << desconto;
        // Only discounts that take something off are recorded.
        EXPECT_EQ(auditoria(id), desconto[0] == '-' ? std::vector<int>{} : std::vector<int>{202}) << desconto;
    }
}

TEST_P(CorrecaoIva, FiveRatesAndAMissingDocumentAreRefused) {
    std::vector<LinhaTeste> ls;
    for (const char* t : {"23", "13", "6", "0", "5"}) ls.push_back(linhaIva(produto, "10", t));
    const int id = grava(ls);
    bool isento = false;
    Money iva, total = M("100");
    EXPECT_FALSE(d.RecalcularIVADocumento(id, isento, iva, total));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
    EXPECT_EQ(auditoria(id), std::vector<int>{100});
    d.DescErro.clear();
    EXPECT_FALSE(d.ReporIVALinhas(id, QStringLiteral("2024-03-15"), isento, total));
    EXPECT_EQ(d.DescErro, QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));

    const int vazio = grava({linhaIva(0, "10", "23")});
    const QString naoEncontrado = QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ").arg(vazio);
    EXPECT_FALSE(d.RecalcularIVADocumento(vazio, isento, iva, total));
    EXPECT_EQ(d.DescErro, naoEncontrado);
    d.DescErro.clear();
    EXPECT_FALSE(d.ReporIVALinhas(vazio, QStringLiteral("2024-03-15"), isento, total));
    EXPECT_EQ(d.DescErro, naoEncontrado);
}

TEST_P(CorrecaoIva, ReposingPicksTheRateOfTheEmissionDateForVatInclusiveLines) {
    // A product whose rate never changed (no change date): its current rate at any date.
    const int semData = gravaProduto(cn, {.RefProduto = QStringLiteral("P002")});
    gravaPrecosProduto(cn, semData, {.TIvaProduto = M("13"), .TxIvaOld = M("9")});
    struct Caso {
        const char* data;
        const char* taxa;
        const char* iva;  // the VAT held in the stored gross of 123 at that rate
    };
    for (const Caso& c : {Caso{"2024-02-29", "21", "21.35"}, Caso{"2024-03-01", "23", "23"},
                          Caso{"2024-12-31", "23", "23"}}) {
        const int id = grava({linhaIva(produto, "123", "6", 1), linhaIva(produto, "100", "6"),
                              linhaIva(semData, "113", "6", 1)});
        const std::vector<int> l = linhasDoDocumento(cn, id);
        bool isento = false;
        Money total = M("1000");
        ASSERT_TRUE(d.ReporIVALinhas(id, QString::fromLatin1(c.data), isento, total)) << c.data << d.DescErro.toStdString();
        // The VAT-inclusive line takes the rate of the date, and its gross loses the VAT it held.
        EXPECT_EQ(linha(l[0], "IvaLinhaDoc"), M(c.taxa)) << c.data;
        EXPECT_EQ(linha(l[0], "TotIvaLinhaDoc"), M(c.iva)) << c.data;
        EXPECT_EQ(linha(l[0], "LiquidoLinhaDoc"), M("123") - M(c.iva)) << c.data;
        EXPECT_EQ(linha(l[2], "IvaLinhaDoc"), M("13")) << c.data;
        EXPECT_EQ(linha(l[2], "TotIvaLinhaDoc"), M("13")) << c.data;
        // The other line keeps its rate and is computed from its stored gross.
        EXPECT_EQ(linha(l[1], "IvaLinhaDoc"), M("6")) << c.data;
        EXPECT_EQ(linha(l[1], "IliquidoLinhaDoc"), M("100")) << c.data;
        EXPECT_EQ(linha(l[1], "LiquidoLinhaDoc"), M("100")) << c.data;
        EXPECT_EQ(linha(l[1], "TotIvaLinhaDoc"), M("6")) << c.data;
        // The header keeps the given total: goods and VAT from the lines, the rest as discount.
        EXPECT_EQ(cabecalho(id, "TotDoc"), M("1000")) << c.data;
        EXPECT_EQ(cabecalho(id, "TotDocEuros"), Money()) << c.data;
        EXPECT_EQ(cabecalho(id, "TotIva"), M(c.iva) + M("6") + M("13")) << c.data;
        const Money m = cabecalho(id, "TotIli") - cabecalho(id, "TotDesc");
        EXPECT_EQ(m, M("323") - M(c.iva)) << c.data;
        EXPECT_EQ(m + cabecalho(id, "TotDesc") + cabecalho(id, "TotIva"), M("1000")) << c.data;
        EXPECT_EQ(cabecalho(id, "IncIva1") + cabecalho(id, "IncIva2") + cabecalho(id, "IncIva3"), m) << c.data;
        EXPECT_EQ(cabecalho(id, "Iva1"), M("6")) << c.data;
        EXPECT_EQ(cabecalho(id, "Iva4"), M("-1")) << c.data;
    }
}

TEST_P(CorrecaoIva, ReposingRefusesDiscountsAndATotalBelowGoodsAndVat) {
    bool isento = false;
    {
        const int id = grava({linhaIva(produto, "100", "6", 1, "10")});
        Money total = M("1000");
        EXPECT_FALSE(d.ReporIVALinhas(id, QStringLiteral("2024-03-15"), isento, total));
        EXPECT_EQ(d.DescErro, QStringLiteral("DOCUMENTO COM DESCONTOS"));
        // The lines were rewritten before the refusal, for the caller's rollback.
        EXPECT_EQ(linha(linhasDoDocumento(cn, id)[0], "IvaLinhaDoc"), M("23"));
        EXPECT_EQ(cabecalho(id, "TotDoc"), M("77"));
    }
    {
        const int id = grava({linhaIva(produto, "100", "6")});
        Money total = M("105");
        EXPECT_FALSE(d.ReporIVALinhas(id, QStringLiteral("2024-03-15"), isento, total));
        EXPECT_EQ(d.DescErro, QStringLiteral("DESCONTOS NEGATIVOS"));
        EXPECT_EQ(cabecalho(id, "TotDoc"), M("77"));
    }
}

}  // namespace
