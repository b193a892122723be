// The product searches on a shop's catalogue: by reference, barcode, weight barcode, supplier
// code and extra barcode, by id, and the load of a row the caller found; a code matching two
// products is refused and the operator may retry; a periodical asks for its edition.
#include "catalogue/clsProduto.h"
#include "common/Catalogo.h"
#include "common/Dinheiro.h"
#include "common/EntidadesTeste.h"
#include "common/PrecosEspeciais.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"

using catalogue::clsProduto;
using platform::Money;
using testsupport::M;

namespace {

class PesquisaProduto : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        loja = testsupport::gravaCatalogoLoja(cn);
        p.AdoCn = &cn;
        p.Recolha = 1;
        p.VendaCliente = true;
        p.DataMov = QDate(2026, 12, 14);
        ASSERT_TRUE(p.PrepararComandos()) << qPrintable(p.MsgErro());
    }
    int produto(const QString& referencia, const QString& codBarras, const QString& descricao) {
        testsupport::ProdutoCatalogo novo;
        novo.RefProduto = referencia;
        novo.CodBarraProduto = codBarras;
        novo.DescProduto = descricao;
        return testsupport::gravaProdutoCatalogo(cn, novo);
    }
    testsupport::RecordingPresenter ecra;
    testsupport::CatalogoLoja loja;
    clsProduto p;
};
VELMORA_PG_TEST(PesquisaProduto);

TEST_P(PesquisaProduto, AReferenceLoadsTheProductWithItsCardPrices) {
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_TRUE(p.DadosLidos);
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.RefProduto, QStringLiteral("AGUA15"));
    EXPECT_EQ(p.Referencia, QStringLiteral("AGUA15"));
    EXPECT_EQ(p.Designacao, QStringLiteral("Água mineral 1,5 L"));
    EXPECT_EQ(p.unidade(), QStringLiteral("UN"));
    EXPECT_EQ(p.Preco(0), M("0.65"));
    EXPECT_EQ(p.Pvp, M("0.65"));
    EXPECT_EQ(p.TaxaIva, M("23"));
    EXPECT_EQ(p.QtDefault(), M("1"));
    EXPECT_EQ(p.QtLinDocumento, M("1"));
    EXPECT_EQ(p.Familia, loja.Familia);
    EXPECT_EQ(p.Activo, 1);
    // Slot 8 is filled by purchases only, and never read; nor is any slot past it.
    EXPECT_EQ(p.Preco(8), Money());
    EXPECT_EQ(p.Preco(-1), Money());
    EXPECT_EQ(p.IvaInc(9), 0);
    EXPECT_EQ(ecra.entries.size(), 0);
}

TEST_P(PesquisaProduto, AWeightBarcodeLoadsByItsPrefixWithTheWeight) {
    p.UsaCodBarEspeciais = true;
    p.setIndicePeso(2);
    ASSERT_TRUE(p.PrepararComandos());
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("2900123012507")));
    EXPECT_EQ(p.ID, loja.Queijo);
    EXPECT_EQ(p.QtDefault(), M("1.25"));
    EXPECT_EQ(p.QtLinDocumento, M("1.25"));
    EXPECT_EQ(p.ComPeso, 1);
    EXPECT_EQ(p.unidade(), QStringLiteral("KG"));

    // Another product by id then takes its own default quantity.
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.QtDefault(), M("1"));
}

TEST_P(PesquisaProduto, ACodeThatIsNoWeightBarcodeIsSearchedWhole) {
    const int inteiro = produto(QStringLiteral("2900123012507"), QString(), QStringLiteral("Cabaz de Natal"));
    const int doze = produto(QStringLiteral("290012301250"), QString(), QStringLiteral("Cabaz pequeno"));
    const struct {
        const char* codigo;
        bool especiais;
        int esperado;
    } casos[] = {{"2900123012507", false, inteiro}, {"290012301250", true, doze}, {"2900123012507", true, loja.Queijo}};
    for (const auto& c : casos) {
        p.UsaCodBarEspeciais = c.especiais;
        ASSERT_TRUE(p.PesquisaRef(QString::fromLatin1(c.codigo))) << c.codigo;
        EXPECT_EQ(p.ID, c.esperado) << c.codigo << " " << c.especiais;
    }
}

TEST_P(PesquisaProduto, ACodeOfTwoProductsIsRefusedAndTheOperatorMayRetry) {
    // One product's reference is another's barcode.
    produto(QStringLiteral("5601234000031"), QString(), QStringLiteral("Café em grão 1 kg"));
    ecra.errorAnswers = {true, false};  // "TERMINAR" once, then give up
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("5601234000031")));
    EXPECT_FALSE(p.DadosLidos);
    EXPECT_TRUE(p.TimeOut);
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Código de Barras duplicado."));
    EXPECT_EQ(ecra.texts(QStringLiteral("erro")),
              QStringList({QStringLiteral("ERRO:Código de Barras duplicado."), QStringLiteral("ERRO:Código de Barras duplicado.")}));
    for (const auto& e : ecra.entries) EXPECT_EQ(e.mode, 1);

    // In test use, or with the event, no box is shown.
    ecra.entries.clear();
    p.UsoTeste = true;
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("5601234000031")));
    EXPECT_TRUE(p.Erro());
    p.UsoTeste = false;
    p.EnableEvent = true;
    QString mensagem = QStringLiteral("nenhuma");
    p.OnErro = [&](QString&, QString& m) { mensagem = m; };
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("5601234000031")));
    EXPECT_EQ(mensagem, QStringLiteral("Código de Barras duplicado."));
    EXPECT_EQ(ecra.count(QStringLiteral("erro")), 0);
}

TEST_P(PesquisaProduto, AnExtraBarcodeLoadsItsProductWithItsQuantityAndUnit) {
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("5601234000666")));
    p.UsaMultCodBar = true;
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("5601234000666")));
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.QtDefault(), M("6"));
    EXPECT_EQ(p.unidade(), QStringLiteral("PK6"));
    EXPECT_EQ(p.QtLinDocumento, M("6"));
    // A later search by reference forgets the barcode's quantity and unit.
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.QtDefault(), M("1"));
    EXPECT_EQ(p.unidade(), QStringLiteral("UN"));
}

TEST_P(PesquisaProduto, AWeightPrefixAmongTheExtraBarcodesKeepsTheWeight) {
    testsupport::gravaCodigoBarras(cn, loja.Queijo, QStringLiteral("2900999"), M("3"), QStringLiteral("PC"));
    p.UsaCodBarEspeciais = true;
    p.UsaMultCodBar = true;
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("2900999005002")));
    EXPECT_EQ(p.ID, loja.Queijo);
    EXPECT_EQ(p.QtDefault(), M("0.5"));
    EXPECT_EQ(p.unidade(), QStringLiteral("PC"));
}

TEST_P(PesquisaProduto, ASupplierCodeOnASaleWithAWarehouseComesAfterTheWarehousesReference) {
    p.FornecedorUsa = true;
    p.setFornecedorID(loja.Fornecedor);
    p.setArmazem(loja.Loja);
    ASSERT_FALSE(p.TimeOut) << qPrintable(p.MsgErro());
    // The water is a reference in the shop; its warehouse row gives the stock.
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.QtStock, M("10"));
    EXPECT_EQ(p.QtDisponivel, M("5"));
    // The coffee is not in the shop: found among the supplier's codes.
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("FC-900")));
    EXPECT_EQ(p.ID, loja.Cafe);
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("CAFE")));
}

TEST_P(PesquisaProduto, AnUnknownIdFindsNothingWithoutABox) {
    ASSERT_TRUE(p.PesquisaID(loja.Agua));
    EXPECT_FALSE(p.PesquisaID(loja.Velho + 100));
    EXPECT_FALSE(p.DadosLidos);
    EXPECT_EQ(p.ID, 0);
    EXPECT_FALSE(p.TimeOut);
    EXPECT_TRUE(ecra.entries.isEmpty());
    // An inactive product is unknown too.
    EXPECT_FALSE(p.PesquisaID(loja.Velho));
}

TEST_P(PesquisaProduto, APeriodicalAsksForItsEdition) {
    testsupport::ProdutoCatalogo jornal;
    jornal.RefProduto = QStringLiteral("DIARIO");
    jornal.DescProduto = QStringLiteral("Diário de Notícias");
    jornal.PapelariaProduto = true;
    const int id = testsupport::gravaProdutoCatalogo(cn, jornal);
    cn.execute("UPDATE Produto SET TipoPeriodProduto = 1, FreqPeriodProduto = 1, TamPeriodProduto = 3, SeqPeriodProduto = 1 "
               "WHERE IdProduto = ?",
               {id});
    p.UsaMultCodBar = true;
    p.LoteID = 5;
    // The operator closes the dialog: nothing found at once, no box and no other lookup.
    EXPECT_FALSE(p.PesquisaRef(QStringLiteral("DIARIO"), true));
    EXPECT_TRUE(p.ComLote());
    EXPECT_FALSE(p.DadosLidos);
    EXPECT_EQ(p.LoteID, 0);
    ASSERT_EQ(ecra.pedidosLote.size(), 1);
    EXPECT_EQ(ecra.pedidosLote[0].ID, id);
    EXPECT_EQ(ecra.pedidosLote[0].LoteFreqTam, 3);
    EXPECT_TRUE(ecra.pedidosLote[0].LoteFreqSeq);
    EXPECT_EQ(ecra.pedidosLote[0].LoteID, 5);
    EXPECT_EQ(ecra.count(QStringLiteral("erro")), 0);

    ecra.respostaLote = {true, 41, QStringLiteral("041")};
    ASSERT_TRUE(p.PesquisaID(id, true));
    EXPECT_FALSE(p.ComLote());
    EXPECT_EQ(p.LoteID, 41);
    EXPECT_EQ(p.LoteCodigo, QStringLiteral("041"));
    // Without bLote, or when the document type ignores batches, no edition is asked.
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("DIARIO")));
    p.setIgnoraLotes(true);
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("DIARIO"), true));
    EXPECT_EQ(ecra.pedidosLote.size(), 2);
    EXPECT_EQ(p.LoteID, 0);
}

TEST_P(PesquisaProduto, ADatabaseWithoutExtraBarcodesEndsTheSearchAsAFailure) {
    cn.execute("DROP TABLE ProdutoCodBar");
    clsProduto q;
    q.AdoCn = &cn;
    q.UsaMultCodBar = true;
    q.PrepararComandos();
    ASSERT_TRUE(q.PesquisaRef(QStringLiteral("AGUA15")));  // the other searches stand
    EXPECT_FALSE(q.PesquisaRef(QStringLiteral("NAOEXISTE")));
    EXPECT_TRUE(q.TimeOut);
    EXPECT_EQ(q.MsgErro(), QStringLiteral("Falha ao pesquisar referência do produto"));
}

TEST_P(PesquisaProduto, ASearchBeforeAnyPreparationFailsWithItsOwnText) {
    clsProduto q;
    q.AdoCn = &cn;
    q.UsoTeste = true;
    EXPECT_FALSE(q.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(q.MsgErro(), QStringLiteral("Falha ao pesquisar referência do produto"));
    EXPECT_TRUE(q.Erro());
    EXPECT_FALSE(q.PesquisaID(loja.Agua));
    EXPECT_EQ(q.MsgErro(), QStringLiteral("Falha ao pesquisar ID do produto"));
    EXPECT_TRUE(ecra.entries.isEmpty());
}

TEST_P(PesquisaProduto, ARowFromTheCallerIsLoadedWhenItIsOne) {
    const auto linhas = p.cmdProdutoRef().select({QStringLiteral("CAFE"), QStringLiteral("CAFE")});
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_FALSE(p.LoadDadosLinhaExterna({}));
    EXPECT_TRUE(p.MsgErro().isEmpty());
    EXPECT_FALSE(p.LoadDadosLinhaExterna({linhas[0], linhas[0]}));
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Código de barras em duplicado."));
    EXPECT_FALSE(p.TimeOut);
    testsupport::Repor<bool> semArmazens(Config().TemArmazens, false);
    ASSERT_TRUE(p.LoadDadosLinhaExterna(linhas));
    EXPECT_TRUE(p.DadosLidos);
    EXPECT_EQ(p.ID, loja.Cafe);
    EXPECT_EQ(p.Preco(0), M("3.49"));
}

TEST_P(PesquisaProduto, WarehousePriceSchemesDeriveThePricesFromTheCard) {
    testsupport::Repor<QString> formato(Config().PvpFormato, QStringLiteral("#,##0.00"));
    cn.execute("UPDATE Produto SET Pvp2Produto = 10, PvpIvaInc2 = 0, Pvp1Produto = 12.30, PvpIvaInc1 = 1 WHERE IdProduto = ?",
               {loja.Agua});
    cn.execute("UPDATE Armazem SET UsaPrArmazem = 1, IgualPvp = 12, IgualPvp1 = 2, IgualPvp2 = 7, IgualPvp3 = 1, IvaPvp = 1 "
               "WHERE IdArmazem = ?",
               {loja.Loja});
    p.setArmazem(loja.Loja);
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.Preco(0), M("12.30"));  // price 2 with VAT
    EXPECT_EQ(p.IvaInc(0), 1);
    EXPECT_EQ(p.Preco(1), M("10"));     // price 2 as it is
    EXPECT_EQ(p.Preco(2), Money());     // no price 7
    EXPECT_EQ(p.Preco(3), M("10"));     // price 1 without its VAT
    // The warehouse row's own prices win over every scheme.
    cn.execute("UPDATE ArmProd SET UsaPvpDirecto = 1, UsaPvpArmazem = 1 WHERE IdArmazem = ? AND IdProduto = ?", {loja.Loja, loja.Agua});
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("AGUA15")));
    EXPECT_EQ(p.Preco(0), M("0.70"));
}

TEST_P(PesquisaProduto, ABarcodeOnASaleToACustomerWithASpecialPriceLeavesTheLinePriced) {
    // The café buys water at 0.55 less 5 %, and at 0.50 less 5 % above 6 bottles; the seller earns
    // his base 2 % plus 1.5 % for the water's commission class.
    const int cafe = testsupport::criaEntidade(cn, QStringLiteral("Cliente"));
    testsupport::gravaPrecoCliente(cn, loja.Agua, cafe, Money(), M("5"), Money(), M("0.55"));
    testsupport::gravaPrecoCliente(cn, loja.Agua, cafe, M("6"), M("5"), Money(), M("0.50"));
    testsupport::gravaComissao(cn, 1, 3, 1, M("1.5"));
    cn.execute("UPDATE Produto SET ClasseComiProduto = 3, Pvp1Produto = 0.60 WHERE IdProduto = ?", {loja.Agua});
    p.ClienteID = cafe;
    p.VendedorID = testsupport::gravaVendedor(cn, QStringLiteral("V1"), M("2"), 2, 1);
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("5601234000017")));
    EXPECT_EQ(p.ID, loja.Agua);
    EXPECT_EQ(p.QtLinDocumento, M("1"));
    EXPECT_EQ(p.Preco(0), M("0.65"));
    EXPECT_EQ(p.Preco(1), M("0.60"));
    EXPECT_EQ(p.PvpEspecial, M("0.55"));
    EXPECT_EQ(p.Desc1Especial, M("5"));
    EXPECT_EQ(p.PromocaoID, 0);
    EXPECT_EQ(p.Comissao, M("3.5"));
    EXPECT_TRUE(p.MsgErro().isEmpty()) << qPrintable(p.MsgErro());

    // The operator types 12 bottles: the line asks again and gets the break above 6.
    p.QtLinDocumento = M("12");
    EXPECT_TRUE(p.ProcurarDescontosEspeciais(p.ID));
    EXPECT_EQ(p.PvpEspecial, M("0.50"));
    EXPECT_EQ(p.Desc1Especial, M("5"));

    // Another customer at the same counter gets the card price and no discount.
    p.ClienteID = testsupport::criaEntidade(cn, QStringLiteral("Cliente"));
    ASSERT_TRUE(p.PesquisaRef(QStringLiteral("5601234000017")));
    EXPECT_EQ(p.PvpEspecial, Money());
    EXPECT_EQ(p.Desc1Especial, Money());
    EXPECT_EQ(p.Comissao, M("3.5"));
    EXPECT_EQ(ecra.entries.size(), 0);
}

}  // namespace
