// The catalogue's tables in the schema registry: the extra barcodes of products, the columns the
// product searches read from the product, warehouse, supplier-product and family tables, and the
// credit settings of customers and suppliers, which older company databases receive through upgrade 5.
#include "catalogue/Tabelas.h"

#include "shell/Schema.h"

namespace catalogue {

namespace {

using schema::Colunas;
using schema::Column;
using schema::Type;

// The columns added to a registered table and the indexes over them, also named in the upgrade.
void acrescenta(schema::Upgrade& u, const char* tabela, const Colunas& c, const QVector<schema::Index>& indices = {}) {
    const QString t = QString::fromLatin1(tabela);
    schema::extendTable(t, c.lista(), indices);
    for (const Column& coluna : c.lista()) u.columns.append({t, coluna.name});
    for (const schema::Index& i : indices) u.indexes.append({t, i.name});
}

// The pricing's columns: only those no lower library declared go into the upgrade.
void acrescentaEmFalta(schema::Upgrade& u, const char* tabela, const Colunas& c, const QVector<schema::Index>& indices = {}) {
    const QString t = QString::fromLatin1(tabela);
    const schema::Table* registada = schema::findTable(t);
    QVector<Column> novas;
    for (const Column& coluna : c.lista())
        if (!registada || !registada->column(coluna.name)) novas.append(coluna);
    QVector<schema::Index> novos;
    for (const schema::Index& i : indices) {
        bool existe = false;
        if (registada)
            for (const schema::Index& j : registada->indexes) existe = existe || j.name.compare(i.name, Qt::CaseInsensitive) == 0;
        if (!existe) novos.append(i);
    }
    schema::extendTable(t, novas, novos);
    for (const Column& coluna : novas) u.columns.append({t, coluna.name});
    for (const schema::Index& i : novos) u.indexes.append({t, i.name});
}

// What the pricing of a sale or purchase line reads: the customers' special prices, the
// promotions, the discounts of families, client types and the cross table, the suppliers'
// purchase conditions, the sellers' commission terms and the opening balances of the average cost.
void registaTabelasPrecos() {
    schema::Upgrade u{7, QStringLiteral("Preços especiais, promoções, descontos, comissões de vendedores e custo médio à data")};

    // A customer's price and two discounts for a product from a quantity break (customer 0: every customer).
    Colunas clienteDesconto;
    clienteDesconto.valores({"Quantidade", "DescProduto", "D2Produto", "PrecoProduto"});
    acrescentaEmFalta(u, "ClienteDesconto", clienteDesconto,
                      {schema::indice(QStringLiteral("IX_ClienteDesconto_Produto"), {QStringLiteral("IdProduto"), QStringLiteral("IdCliente")})});

    // A promotion: active switch, the days it runs (both included), the price table it is for
    // (0 every table) and the ranges of client-type and warehouse codes it covers.
    Colunas promocao;
    promocao.textos({"DescPromo"})
        .inteiros({"ActivaPromo"})
        .datas({"DtIniPromo", "DtFimPromo"})
        .inteiros({"TabelaPromo"})
        .mais(Column{QStringLiteral("ClInfPromo"), Type::Text, 20, true, false, QStringLiteral("''")})
        .mais(Column{QStringLiteral("ClSupPromo"), Type::Text, 20, true, false, QStringLiteral("''")})
        .mais(Column{QStringLiteral("ArmInfPromo"), Type::Text, 20, true, false, QStringLiteral("''")})
        .mais(Column{QStringLiteral("ArmSupPromo"), Type::Text, 20, true, false, QStringLiteral("''")});
    acrescentaEmFalta(u, "Promocao", promocao);
    // A product of a promotion from a least quantity: its price and two discounts.
    Colunas promocaoLinha;
    promocaoLinha.valores({"QuantLinPromo", "PvpLinPromo", "D1LinPromo", "D2LinPromo"});
    acrescentaEmFalta(u, "PromocaoLinha", promocaoLinha,
                      {schema::indice(QStringLiteral("IX_PromocaoLinha_Produto"), {QStringLiteral("IdProduto")})});

    // A client type's own two discounts, and its price and discounts per product (0 every product).
    Colunas tipoCliente;
    tipoCliente.valores({"DescontoTipoCliente", "D2TipoCliente"});
    acrescentaEmFalta(u, "TipoCliente", tipoCliente);
    Colunas tipoClienteDesconto;
    tipoClienteDesconto.valores({"Quantidade", "Desconto", "Desconto2", "Preco"});
    acrescentaEmFalta(u, "TipoClienteDesconto", tipoClienteDesconto,
                      {schema::indice(QStringLiteral("IX_TipoClienteDesconto_Tipo"), {QStringLiteral("IdTipoCliente")})});

    // A family's two discounts for a customer (0 every customer) from a quantity break.
    Colunas familiaDesconto;
    familiaDesconto.valores({"Quantidade", "Desconto", "Desconto2"});
    acrescentaEmFalta(u, "FamiliaDesconto", familiaDesconto,
                      {schema::indice(QStringLiteral("IX_FamiliaDesconto_Familia"), {QStringLiteral("IdFamilia"), QStringLiteral("IdCliente")})});

    // The cross discounts: four tables of two discounts by product-side and client-side class.
    Colunas tabDescontos;
    tabDescontos.inteiros({"IdTabela"}).valores({"PercDesconto2"});
    acrescentaEmFalta(u, "TabDescontos", tabDescontos);

    // A supplier's price and two discounts for a product from a quantity break.
    Colunas fornecedorCompra;
    fornecedorCompra.valores({"PvpFornCmp", "D1FornCmp", "D2FornCmp"});
    acrescentaEmFalta(u, "FornecedorCompra", fornecedorCompra);

    // A seller's commission terms (base rate, type 0 class only / 1 base only / 2 both, class),
    // and the rates by seller class and product class (table 1) or family class (table 2).
    Colunas vendedor;
    vendedor.valores({"ComiBaseVendedor"}).inteiros({"TipoComiVendedor", "ClasseComiVendedor"});
    acrescentaEmFalta(u, "Vendedor", vendedor);
    Colunas comissoes;
    comissoes.inteiros({"ClasseVend", "ClasseProd", "IdTabela"}).valores({"PercComi"});
    acrescentaEmFalta(u, "Comissoes", comissoes);

    // A product's opening balance of the average cost on the day it closes.
    Colunas pmc;
    pmc.datas({"DataPMC"}).valores({"QtAcIniPMC", "ValAcIniPMC", "PmcIni"});
    acrescentaEmFalta(u, "ProdutoPmc", pmc);

    schema::registerUpgrade(u);
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    schema::Upgrade u{5, QStringLiteral("Pesquisa de produtos: códigos de barras adicionais, textos, unidades, preços por "
                                        "armazém, códigos dos fornecedores, publicações periódicas e controlo de crédito"),
                      {QStringLiteral("ProdutoCodBar")}};

    // The product card as a document line reads it: texts and units, the default quantity and
    // weight, the purchase VAT, discounts and commissions, the associated product, the frame
    // measures, the periodical editions and the four flags one of which marks a product sold
    // by weight. A product is active unless it was made inactive (so are those of an older
    // database). The searches look a code up by reference or barcode.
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
        .mais(Column{QStringLiteral("ActivoProduto"), Type::SmallInt, 0, false, false, QStringLiteral("1")})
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
    acrescenta(u, "Produto", produto,
               {schema::indice(QStringLiteral("IX_Produto_Referencia"), {QStringLiteral("RefProduto")}),
                schema::indice(QStringLiteral("IX_Produto_CodBarra"), {QStringLiteral("CodBarraProduto")})});

    // A warehouse's own prices of a product and how they are derived (the warehouse price schemes).
    Colunas armProd;
    armProd.valores({"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"})
        .inteiros({"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3", "UsaPvpArmazem", "UsaPvpDirecto", "OrigPvp",
                   "OrigPvp1", "OrigPvp2", "OrigPvp3"});
    acrescenta(u, "ArmProd", armProd);

    // A warehouse's price scheme: whether it has one, what each sale price is made from, and
    // whether each includes VAT.
    Colunas armazem;
    armazem.inteiros({"UsaPrArmazem", "IgualPvp", "IgualPvp1", "IgualPvp2", "IgualPvp3", "IvaPvp", "IvaPvp1", "IvaPvp2",
                      "IvaPvp3"});
    acrescenta(u, "Armazem", armazem);

    // The supplier's own code, description and sale price of a product; a purchase line looks
    // the supplier's code up.
    Colunas fornecedor;
    fornecedor.textos({"CodArtForn", "DescArtForn"}).valores({"PVPArtForn"});
    acrescenta(u, "FornecedorProduto", fornecedor,
               {schema::indice(QStringLiteral("IX_FornecedorProduto_Codigo"), {QStringLiteral("IdFornecedor"), QStringLiteral("CodArtForn")})});

    // A family's discounts and commission.
    Colunas familia;
    familia.valores({"DescontoFamilia", "D2Familia"}).inteiros({"ClasseDescFamilia", "ClasseComiFamilia"}).valores({"ComiFamilia"});
    acrescenta(u, "Familia", familia);

    // The extra barcodes of products: each names its product and the quantity and unit that one
    // scan of it stands for (a box of six).
    Colunas codBar;
    codBar.chave("IdProdutoCodBar").longos({"IdProduto"}).textos({"CodBarProduto"}).valores({"QtProduto"}).textos({"UniBarProduto"});
    schema::registerTable({QStringLiteral("ProdutoCodBar"),
                           codBar.lista(),
                           {},
                           {schema::indice(QStringLiteral("IX_ProdutoCodBar_Codigo"), {QStringLiteral("CodBarProduto")}),
                            schema::indice(QStringLiteral("IX_ProdutoCodBar_Produto"), {QStringLiteral("IdProduto")})}});

    // The credit settings of customers and suppliers, which the credit control reads beside the
    // balances the current-account postings keep: the control switch, the entity's currency, the
    // credit limit, the most days an entry may stay unpaid and whether the pending balance counts
    // against the limit (1).
    for (const char* tabela : {"Cliente", "Fornecedor"}) {
        Colunas credito;
        credito.mais(schema::zero(QStringLiteral("CtrCreditoEntidade"), Type::SmallInt))
            .mais(schema::zero(QStringLiteral("MoedaBase"), Type::SmallInt))
            .mais(schema::zero(QStringLiteral("LimiteCreditoEntidade"), Type::Money))
            .mais(schema::zero(QStringLiteral("NMaxDiasCreEntidade"), Type::SmallInt))
            .mais(schema::zero(QStringLiteral("IncRespLimEntidade"), Type::SmallInt));
        acrescenta(u, tabela, credito);
    }

    schema::registerUpgrade(u);

    registaTabelasPrecos();
}

}  // namespace catalogue
