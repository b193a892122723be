// The catalogue's tables in the schema registry: the extra barcodes of products, and the columns
// the product searches read from the product, warehouse, supplier-product and family tables.
#include "catalogue/Tabelas.h"

#include "shell/Schema.h"

#include <initializer_list>

namespace catalogue {

namespace {

using schema::Column;
using schema::Type;

// Builds a column list in the order the columns are declared.
class Colunas {
public:
    // Codes and flags 0/1.
    Colunas& inteiros(std::initializer_list<const char*> nomes) { return zeros(nomes, Type::SmallInt); }
    // Identifiers, 0 for none.
    Colunas& longos(std::initializer_list<const char*> nomes) { return zeros(nomes, Type::Integer); }
    // Prices, quantities, measures and percentages.
    Colunas& valores(std::initializer_list<const char*> nomes) { return zeros(nomes, Type::Money); }
    Colunas& textos(std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) c_.append(Column{QString::fromLatin1(n), Type::Text});
        return *this;
    }
    Colunas& datas(std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) c_.append(Column{QString::fromLatin1(n), Type::Date});
        return *this;
    }
    // A flag that is on unless a row says otherwise.
    Colunas& ligado(const char* nome) {
        c_.append(Column{QString::fromLatin1(nome), Type::SmallInt, 0, false, false, QStringLiteral("1")});
        return *this;
    }
    QVector<Column> lista() const { return c_; }

private:
    Colunas& zeros(std::initializer_list<const char*> nomes, Type t) {
        for (const char* n : nomes) c_.append(Column{QString::fromLatin1(n), t, 0, false, false, QStringLiteral("0")});
        return *this;
    }
    QVector<Column> c_;
};

schema::Index indice(const char* nome, std::initializer_list<const char*> colunas) {
    QStringList c;
    for (const char* n : colunas) c << QString::fromLatin1(n);
    return schema::Index{QString::fromLatin1(nome), c, false};
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The product card as a document line reads it: texts and units, the default quantity and
    // weight, the purchase VAT, discounts and commissions, the associated product, the frame
    // measures, the periodical editions and the four flags one of which marks a product sold
    // by weight. A product is active unless it was made inactive. The searches look a code up
    // by reference or barcode.
    Colunas produto;
    produto.textos({"DescProduto", "CodBarraProduto", "UnidProduto"})
        .inteiros({"UnidLinProduto"})
        .textos({"DescUniLinProduto"})
        .valores({"DimXProduto"})
        .textos({"TextoDocProduto"})
        .inteiros({"UsaDescProduto"})
        .textos({"Obs1Produto", "Obs2Produto"})
        .valores({"DefQuantDocProduto", "PesoUnidProduto"})
        .inteiros({"ActProduto"})
        .ligado("ActivoProduto")
        .inteiros({"UsaTxIvaCmpProduto"})
        .valores({"TIVACmpProduto", "TxIvaOldCmp"})
        .datas({"DtTxIvaCmp"})
        .inteiros({"IvaIncCmpProduto", "DescFamProduto"})
        .valores({"DescBaseProduto", "D2BaseProduto"})
        .inteiros({"ComiFamProduto"})
        .valores({"ComiBaseProduto"})
        .inteiros({"ClasseComiProduto", "TemAssProduto"})
        .longos({"IdAssProduto"})
        .valores({"QtAssProduto"})
        .inteiros({"EditQtAssProduto", "AssVendProduto", "TpMolduraProduto"})
        .valores({"LgMolduraProduto", "MinMolduraProduto", "DpMolduraProduto"})
        .inteiros({"TipoPeriodProduto", "FreqPeriodProduto", "TamPeriodProduto", "DiaPeriodProduto", "SeqPeriodProduto",
                   "DevPeriodProduto", "St1Produto", "St2Produto", "St3Produto", "St4Produto"});
    schema::extendTable(QStringLiteral("Produto"), produto.lista(),
                        {indice("IX_Produto_Referencia", {"RefProduto"}), indice("IX_Produto_CodBarra", {"CodBarraProduto"})});

    // A warehouse's own prices of a product and how they are derived (the warehouse price schemes).
    Colunas armProd;
    armProd.valores({"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"})
        .inteiros({"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3", "UsaPvpArmazem", "UsaPvpDirecto", "OrigPvp",
                   "OrigPvp1", "OrigPvp2", "OrigPvp3"});
    schema::extendTable(QStringLiteral("ArmProd"), armProd.lista());

    // A warehouse's price scheme: whether it has one, what each sale price is made from, and
    // whether each includes VAT.
    Colunas armazem;
    armazem.inteiros({"UsaPrArmazem", "IgualPvp", "IgualPvp1", "IgualPvp2", "IgualPvp3", "IvaPvp", "IvaPvp1", "IvaPvp2",
                      "IvaPvp3"});
    schema::extendTable(QStringLiteral("Armazem"), armazem.lista());

    // The supplier's own code, description and sale price of a product; a purchase line looks
    // the supplier's code up.
    Colunas fornecedor;
    fornecedor.textos({"CodArtForn", "DescArtForn"}).valores({"PVPArtForn"});
    schema::extendTable(QStringLiteral("FornecedorProduto"), fornecedor.lista(),
                        {indice("IX_FornecedorProduto_Codigo", {"IdFornecedor", "CodArtForn"})});

    // A family's discounts and commission.
    Colunas familia;
    familia.valores({"DescontoFamilia", "D2Familia"})
        .inteiros({"ClasseDescFamilia", "ClasseComiFamilia"})
        .valores({"ComiFamilia"});
    schema::extendTable(QStringLiteral("Familia"), familia.lista());

    // The extra barcodes of products: each names its product and the quantity and unit that one
    // scan of it stands for (a box of six).
    Colunas codBar;
    QVector<Column> codigos{Column{QStringLiteral("IdProdutoCodBar"), Type::Identity, 0, false, true}};
    codBar.longos({"IdProduto"}).textos({"CodBarProduto"}).valores({"QtProduto"}).textos({"UniBarProduto"});
    codigos += codBar.lista();
    schema::registerTable({QStringLiteral("ProdutoCodBar"),
                           codigos,
                           {},
                           {indice("IX_ProdutoCodBar_Codigo", {"CodBarProduto"}), indice("IX_ProdutoCodBar_Produto", {"IdProduto"})}});
}

}  // namespace catalogue
