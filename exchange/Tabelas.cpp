// The export's central tables in the schema registry: each with its key and the columns the
// exchange names; the catalogue adds the columns it works with.
#include "exchange/Tabelas.h"

#include "shell/Schema.h"

namespace exchange {

namespace {

using schema::chave;
using schema::coluna;
using schema::Colunas;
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
    // The copy of the lines: each central line made from another line paired with the central
    // line and document its post's source became.
    schema::registerWorkTable({QStringLiteral("z_tmp_copia"),
                               {coluna("IdLinha", Type::Integer), coluna("LinOrigem", Type::Integer), coluna("DocOrigem", Type::Integer)}});
    // The posting's list of a type's documents, a table of the session walked a page at a time:
    // the post's order, the central document with its staged header and type, and why it may be
    // refused (flags 0/1; SemOrigem 1 made of a document of the file not central yet, 2 of a
    // central one still open).
    Colunas lista;
    lista.nulas({"Ordem", "FazMovTesDoc", "IdDocumento", "IdDocumentoOld"}, Type::Integer)
        .nulas({"TxtNumDocumento"}, Type::Text)
        .nulas({"Facturado"}, Type::Integer)
        // The staged print mark as the post's file holds it, brought back by the posting.
        .nulas({"PrintDoc"}, Type::Text)
        .nulas({"SemOrigem", "OutraEntidade", "SemEntidade"}, Type::SmallInt)
        .nulas({"TipoDestino", "TipoEntidadeTipo"}, Type::Integer)
        .nulas({"CodEntidadeTipo"}, Type::Text)
        .nulas({"IdEntidadeDoc"}, Type::Integer)
        .nulas({"CodTipo"}, Type::Text)
        // A customer missing of a type that needs one (flag), or the reference to a row the head
        // office lacks (the outcome's text).
        .nulas({"SemCliente"}, Type::SmallInt)
        .nulas({"SemReferencia"}, Type::Text)
        // The lines that post other than a product line in its warehouse does, for the log.
        .nulas({"LinhasSemLugar"}, Type::Text)
        // A header whose kind could not take its type's (flag).
        .nulas({"OutroTipo"}, Type::SmallInt);
    schema::registerWorkTable({QStringLiteral("Tmp_ListaActualizar"), lista.lista()});
    // The values of a post's file the load's check kept aside, a table of the session: a value its
    // work column takes and only the central column refuses, in the order read, with its table,
    // column, the row's staged key (as text; NULL for none) and the refusal, to be judged once the
    // staged rows tell whether the run writes it.
    schema::registerWorkTable({QStringLiteral("Tmp_RecusasAdiadas"),
                               {coluna("Ordem", Type::Integer), coluna("Tabela", Type::Text), coluna("Coluna", Type::Text),
                                coluna("Chave", Type::Text), coluna("Mensagem", Type::Text)}});
    // The documents a run or the clean-up deletes, taken once and locked: each central document
    // with its post's id, type and number, by which its new copy is found.
    schema::registerWorkTable({QStringLiteral("Tmp_ListaApagar"),
                               {coluna("IdDocumento", Type::Integer), coluna("IdDocumentoOld", Type::Integer),
                                coluna("IdTipoDoc", Type::Integer), coluna("NumDocumento", Type::Integer),
                                coluna("TxtNumDocumento", Type::Text)}});
    // The lines of other documents made from a document the run takes again, or from one of its
    // lines (the post's id of that line; NULL for the document alone), to point at its new copy.
    schema::registerWorkTable({QStringLiteral("Tmp_OrigensRetomadas"),
                               {coluna("IdLinha", Type::Integer), coluna("IdDocumento", Type::Integer),
                                coluna("LinhaPosto", Type::Integer)}});
}

// The sellers' and warehouses' tables that the creation scripts make under a year's name or a
// name of the caller's, in a file or on the server, with their keys' constraint names (followed
// by the table's name when it is not the table's own). Texts are sized as a file's; the date
// texts and the control columns Registo and ControloData hold ten characters.
void registaTabelasScripts() {
    const auto controlo = [](Colunas& c) {
        c.obrigatorias({"Registo"}, Type::Varchar, 10).obrigatorias({"ControloUser"}, Type::SizedText, 10).obrigatorias(
            {"ControloData"}, Type::Varchar, 10);
        return c.lista();
    };
    Colunas v;
    v.chave("IdVendedor")
        .obrigatorias({"CodVendedor"}, Type::SizedText, 10)
        .obrigatorias({"NomeVendedor"}, Type::SizedText, 50)
        .nulas({"MoraVendedor", "LocaVendedor", "CPostVendedor"}, Type::SizedText, 50)
        .nulas({"TeleVendedor", "TeleUrgVendedor", "TeleMovelVendedor", "FaxVendedor"}, Type::SizedText, 20)
        .nulas({"EMailVendedor"}, Type::SizedText, 50)
        .nulas({"NCtrVendedor", "NBIVendedor"}, Type::SizedText, 11)
        .nulas({"DtNascVendedor", "DtBIVendedor"}, Type::Varchar, 10)
        .nulas({"ObsVendedor", "ObsFinVendedor"}, Type::SizedText, 250)
        .nulas({"ActivoVendedor", "ActVendedor"}, Type::SmallInt)
        .nulas({"PrefixVendedor"}, Type::SizedText, 10)
        // The base commission is a rate with decimals, as the company's Vendedor holds it.
        .nulas({"ComiBaseVendedor"}, Type::Money)
        .nulas({"ClasseComiVendedor", "TipoComiVendedor"}, Type::SmallInt)
        .nulas({"VolVendasVendedor", "VolRecebidoVendedor", "VolLiquidadoVendedor"}, Type::Money)
        .obrigatorias({"IdGrupoVendedor"}, Type::Integer)
        .obrigatorias({"ChefeGrupoVendedor"}, Type::SmallInt)
        .nulas({"ComiChefeVendedor"}, Type::Money)
        .nulas({"IdZonaVendedor", "IdTipoVendedor"}, Type::Integer);
    schema::registerWorkTable({QStringLiteral("Vendedor"), controlo(v), {}, {}, {}, QStringLiteral("VENDCHAVE")});

    Colunas c;
    c.nulas({"IdTipoComissao"}, Type::Integer).obrigatorias({"IdTipoProduto", "PercComissao"}, Type::Integer);
    schema::registerWorkTable({QStringLiteral("Comissao"), controlo(c), {}, {},
                               {QStringLiteral("IdTipoComissao"), QStringLiteral("IdTipoProduto")}, QStringLiteral("ComiChavePrim")});

    Colunas g;
    g.chave("IdGrupo").obrigatorias({"CodGrupo"}, Type::SizedText, 10).obrigatorias({"DescGrupo"}, Type::SizedText, 50);
    schema::registerWorkTable({QStringLiteral("GrupoVendedores"), controlo(g), {}, {}, {}, QStringLiteral("GrupoChavePrim")});

    Colunas a;
    a.chave("IdArmazem")
        .obrigatorias({"CodArmazem"}, Type::SizedText, 14)
        .obrigatorias({"DescArmazem"}, Type::SizedText, 50)
        .nulas({"MoraArmazem", "LocaArmazem", "CPostalArmazem", "RespArmazem"}, Type::SizedText, 50)
        .nulas({"TeleArmazem", "FaxArmazem"}, Type::SizedText, 30)
        .nulas({"SNVendArmazem", "SNCompArmazem", "SNExiArmazem", "SNOutArmazem", "SNInArmazem"}, Type::SmallInt)
        .nulas({"ObsArmazem"}, Type::SizedText, 250)
        .nulas({"UsaPrArmazem", "IgualPvp", "IgualPvp1", "IgualPvp2", "IgualPvp3", "IvaPvp", "IvaPvp1", "IvaPvp2", "IvaPvp3"},
               Type::SmallInt);
    schema::registerWorkTable({QStringLiteral("Armazem"), controlo(a), {}, {}, {}, QStringLiteral("ARMCHAVE")});

    Colunas p;
    p.obrigatorias({"IdArmazem", "IdProduto"}, Type::Integer)
        .nulas({"UsaPvpArmazem", "UsaPvpDirecto"}, Type::SmallInt)
        .nulas({"LocalArmazem", "ObsArmazem"}, Type::SizedText, 25)
        .nulas({"SimVendArmazem", "SimCompArmazem", "SimExiArmazem", "SimOutArmazem", "SimInArmazem", "OrigPvp", "OrigPvp1", "OrigPvp2",
                "OrigPvp3"},
               Type::SmallInt)
        .nulas({"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto", "AcQtInProduto", "AcQtOutProduto", "AcQtExiProduto",
                "AcQtVendProduto", "AcQtCompProduto", "AcQtEncCliProduto", "AcQtEncForProduto", "AcQtDevForProduto",
                "AcQtDevCliProduto", "QtResProduto", "QtExtProduto", "QtStockProduto", "QtPorfactproduto", "QtPorValProduto",
                "PontoEncProduto", "StockMinProduto"},
               Type::Money)
        .nulas({"DtUltInProduto", "DtUltOutProduto", "DtUltEncCliProduto", "DtUltEncForProduto", "DtUltVendProduto",
                "DtUltCompProduto", "DtUltExiProduto", "DtUltDevCliProduto", "DtUltDevForProduto"},
               Type::Varchar, 10)
        .nulas({"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3"}, Type::SmallInt)
        .nulas({"PUExiProduto", "PUCProduto", "PUInProduto", "PcUcProduto", "PUVProduto", "PUOutProduto", "ValAcExiProduto",
                "ValAcInProduto", "ValAcOutProduto", "ValAcCompProduto", "ValAcVendProduto"},
               Type::Money);
    schema::registerWorkTable({QStringLiteral("ProdutoArm"), controlo(p), {}, {},
                               {QStringLiteral("IdArmazem"), QStringLiteral("IdProduto")}, QStringLiteral("ARMPRODCHAVE")});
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
    registaTabelasScripts();
}
}  // namespace exchange
