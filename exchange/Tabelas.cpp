// The export's central tables in the schema registry: each with its key and the columns the
// exchange names; the catalogue adds the columns it works with.
#include "exchange/Tabelas.h"

#include "shell/Schema.h"

namespace exchange {

namespace {

using schema::chave;
using schema::coluna;
using schema::Column;
using schema::Type;
using schema::zero;

// The codes and descriptions of the reference tables, and the identifiers of other rows (0 for none).
Column codigo(const char* nome) { return coluna(nome, Type::Text, 20); }
Column descricao(const char* nome) { return coluna(nome, Type::Text, 50); }
Column identificador(const char* nome) { return zero(nome, Type::Integer); }

void tabela(const char* nome, QVector<Column> colunas, QVector<schema::Index> indices = {}) {
    schema::registerTable({QString::fromLatin1(nome), colunas, {}, indices});
}

void registaTabelasTrabalho() {
    // ---- Work tables: made by a run, never part of a fresh company database ----
    // The outcome of each staged document's posting: the post's id and a text cut to the width
    // of DescErro.
    schema::registerWorkTable({QStringLiteral("Tmp_Erros"),
                               {coluna("ID", Type::Integer), coluna("DescErro", Type::Varchar, 100)}});
    // The mark of the load that staged the work tables: who, where and when.
    schema::registerWorkTable({QStringLiteral("Tmp_Carga"),
                               {coluna("Marca", Type::Varchar, 40), coluna("Utilizador", Type::Varchar, 255),
                                coluna("Maquina", Type::Varchar, 255), coluna("DataCarga", Type::Timestamp)}});
    // The columns the import adds to the copies of a post's tables: the run's control columns of
    // each staged document, the central session of each staged one, the post a staged movement
    // came from.
    // Their indexes, made once the post's rows are staged: a staged header by the post's id, the
    // lines by their header, a payment by the document it pays.
    schema::registerWorkTable({QStringLiteral("Tmp_Documento"),
                               {coluna("PodeImportar", Type::SmallInt), coluna("EmProcessamento", Type::SmallInt),
                                coluna("Tmp_Facturado", Type::SmallInt)},
                               {},
                               {schema::indice(QStringLiteral("IX_Tmp_Documento_Id"), {QStringLiteral("IdDocumento")})}});
    schema::registerWorkTable({QStringLiteral("Tmp_LinhaDocumento"),
                               {},
                               {},
                               {schema::indice(QStringLiteral("IX_Tmp_LinhaDocumento_Doc"), {QStringLiteral("IdDocumento")})}});
    // A staged session's start becomes a date-time to the second, as the central one is.
    schema::registerWorkTable({QStringLiteral("Tmp_Sessao"), {coluna("CTR", Type::Integer), coluna("DtIniSessao", Type::Timestamp)}});
    schema::registerWorkTable({QStringLiteral("Tmp_MovimentoContaB"),
                               {coluna("CodPosto", Type::Varchar, 255)},
                               {},
                               {schema::indice(QStringLiteral("IX_Tmp_MovimentoContaB_CC"),
                                               {QStringLiteral("IdMovCC"), QStringLiteral("IdMovBanco")})}});
    // The export's copies of the discount and debt tables get the entity's code beside its id.
    for (const char* t : {"ZTmp_ClienteRCC", "ZTmp_ClienteDesconto", "ZTmp_FamiliaDesconto"})
        schema::registerWorkTable({QString::fromLatin1(t), {coluna("CodEntidade", Type::Varchar, 20)}});
    // The export's marks, on its own connection for the run: the rows each copy took, by table,
    // id and version, so the marks set afterwards are those of the rows copied.
    schema::registerWorkTable({QStringLiteral("ZTmp_Marcas"),
                               {coluna("Tabela", Type::Varchar, 20), coluna("Id", Type::Integer),
                                coluna("Versao", Type::Varchar, 20)}});
    // A post's file from an older post program numbers its batches in NumLote alone: the load
    // gives the file's ProdutoLote the code column of the later files, filled from the number.
    schema::registerWorkTable({QStringLiteral("ProdutoLote"), {coluna("CodLote", Type::Varchar, 30)}});
    // The stamp of the export file for the posts: its first row tells the last export.
    schema::registerWorkTable({QStringLiteral("INFOEXPORT"),
                               {coluna("ID", Type::Integer), coluna("DataExport", Type::Varchar, 10),
                                coluna("Descricao", Type::Varchar, 50), coluna("Ctr", Type::Varchar, 20),
                                coluna("DtPMC", Type::Varchar, 10)}});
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
                            zero("PercDesconto", Type::Money)});
    tabela("ProdutoComposto",
           {chave("IdProdutoComposto"), identificador("IdProduto"), identificador("IdProdutoCompoe"),
            zero("QtProdutoComposto", Type::Money),
            zero("OpStProdutoComposto", Type::SmallInt),
            zero("TPProdutoComposto", Type::SmallInt),
            zero("PrProdutoComposto", Type::Money),
            identificador("Linha")});

    // The date of each customer's oldest open debit, which the export sends to the posts.
    tabela("ClienteRCC", {chave("IdClienteRCC"), identificador("IdCliente"), coluna("DtDocAntigo", Type::Date)});

    // 6: the indexes the export reads the cards, batch stocks and average costs of a batch of
    // products by (the products themselves by the catalogue's index of their reference).
    schema::registerUpgrade({6,
                             QStringLiteral("Índices da exportação de produtos"),
                             {},
                             {},
                             {{QStringLiteral("ArmProd"), QStringLiteral("IX_ArmProd_Produto")},
                              {QStringLiteral("ArmazemLote"), QStringLiteral("IX_ArmazemLote_Produto")},
                              {QStringLiteral("ProdutoPmc"), QStringLiteral("IX_ProdutoPmc_Produto")}}});

    registaTabelasTrabalho();
}
}  // namespace exchange
