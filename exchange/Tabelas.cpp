// The export's central tables in the schema registry: each with its key and the columns the
// exchange names; the catalogue adds the columns it works with.
#include "exchange/Tabelas.h"

#include "shell/Schema.h"

namespace exchange {

namespace {

using schema::Column;
using schema::Type;

Column chave(const char* nome) { return Column{QString::fromLatin1(nome), Type::Identity, 0, false, true}; }
Column codigo(const char* nome) { return Column{QString::fromLatin1(nome), Type::Text, 20}; }
Column descricao(const char* nome) { return Column{QString::fromLatin1(nome), Type::Text, 50}; }
Column identificador(const char* nome) {
    return Column{QString::fromLatin1(nome), Type::Integer, 0, false, false, QStringLiteral("0")};
}
Column data(const char* nome) { return Column{QString::fromLatin1(nome), Type::Date}; }

void tabela(const char* nome, QVector<Column> colunas, QVector<schema::Index> indices = {}) {
    schema::registerTable({QString::fromLatin1(nome), colunas, {}, indices});
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // Reference tables: a key, a code and its description.
    tabela("Familia", {chave("IdFamilia"), codigo("CodFamilia"), descricao("DescFamilia")});
    tabela("Mercado", {chave("IdMercado"), codigo("CodMercado"), descricao("DescMercado")});
    tabela("TipoCliente", {chave("IdTipoCliente"), codigo("CodTipoCliente"), descricao("DescTipoCliente")});
    tabela("TipoProduto", {chave("IdTipoProduto"), codigo("CodTipoProduto"), descricao("DescTipoProduto")});
    tabela("Marca", {chave("IdMarca"), codigo("CodMarca"), descricao("DescMarca")});
    tabela("ModoPagamento", {chave("IdModoPagamento"), codigo("CodModoPagamento"), descricao("DescModoPagamento")});
    tabela("TipoIva", {chave("IdTipoIva"), codigo("CodTipoIva"), descricao("DescTipoIva")});
    tabela("Zona", {chave("IdZona"), codigo("CodZona"), descricao("DescZona")});
    tabela("TipoBanco", {chave("IdTipoBanco"), codigo("CodTipoBanco"), descricao("DescTipoBanco")});
    tabela("TipoConta", {chave("IdTipoConta"), codigo("CodTipoConta"), descricao("DescTipoConta")});
    tabela("Categoria", {chave("IdCategoria"), codigo("CodCategoria"), descricao("DescCategoria")});
    tabela("CCusto", {chave("IdCCusto"), codigo("CodCCusto"), descricao("DescCCusto")});
    tabela("Vendedor", {chave("IdVendedor"), codigo("CodVendedor"), descricao("NomeVendedor")});
    tabela("Localizacao", {chave("IdLocalizacao"), codigo("CodLocalizacao"), descricao("DescLocalizacao")});
    tabela("Mesa", {chave("IdMesa"), codigo("CodMesa"), descricao("DescMesa")});

    // Sellers' sales, commissions and promotions.
    tabela("VendedorVendas", {chave("IdVendedorVendas"), identificador("IdVendedor")});
    tabela("Comissoes", {chave("IdComissao")});
    tabela("Promocao", {chave("IdPromo")});
    tabela("PromocaoLinha", {chave("IdPromocaoLinha"), identificador("IdPromo"), identificador("IdProduto")});

    // Discounts and prices: IdCliente is the customer's identifier (Cliente.IdEntidade).
    tabela("TipoClienteDesconto", {chave("IdTipoClienteDesconto"), identificador("IdTipoCliente"), identificador("IdProduto")});
    tabela("ClienteDesconto", {chave("IdClienteDesconto"), identificador("IdCliente"), identificador("IdProduto")});
    tabela("FamiliaDesconto", {chave("IdFamiliaDesconto"), identificador("IdFamilia"), identificador("IdCliente")});
    // The export joins a batch of products to their average costs.
    tabela("ProdutoPmc", {chave("IdProdutoPmc"), identificador("IdProduto")},
           {{QStringLiteral("IX_ProdutoPmc_Produto"), {QStringLiteral("IdProduto")}}});

    // The discount table by product and customer type, and the composition of composite
    // products: master data the export sends whole to the posts.
    tabela("TabDescontos", {chave("IdTabDescontos"), identificador("IDTipoProduto"), identificador("IDTipoCliente"),
                            Column{QStringLiteral("PercDesconto"), schema::Type::Money, 0, false, false, QStringLiteral("0")}});
    tabela("ProdutoComposto",
           {chave("IdProdutoComposto"), identificador("IdProduto"), identificador("IdProdutoCompoe"),
            Column{QStringLiteral("QtProdutoComposto"), schema::Type::Money, 0, false, false, QStringLiteral("0")},
            Column{QStringLiteral("OpStProdutoComposto"), schema::Type::SmallInt, 0, false, false, QStringLiteral("0")},
            Column{QStringLiteral("TPProdutoComposto"), schema::Type::SmallInt, 0, false, false, QStringLiteral("0")},
            Column{QStringLiteral("PrProdutoComposto"), schema::Type::Money, 0, false, false, QStringLiteral("0")},
            identificador("Linha")});

    // The date of each customer's oldest open debit, which the export sends to the posts.
    tabela("ClienteRCC", {chave("IdClienteRCC"), identificador("IdCliente"), data("DtDocAntigo")});
}

}  // namespace exchange
