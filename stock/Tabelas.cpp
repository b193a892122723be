// The stock tables in the schema registry, created whole: a later change adds only the columns
// an older database lacks.
#include "stock/Tabelas.h"

#include "shell/Schema.h"

namespace stock {

namespace {

using schema::Column;
using schema::Type;

// Quantities, values and prices are zero() columns: the postings add to them and compare them
// in SQL, so a card inserted with its key alone must read 0, never NULL.
using schema::Colunas;

// The stock, accumulator, last-price, last-date and order columns that the product card and
// the warehouse card share under the same names.
void colunasDeStock(Colunas& c) {
    c.valores({"QtStockProduto", "QtExtProduto", "QtResProduto", "QtPorValProduto", "QtPorFactProduto",
               "AcQtCompProduto", "ValAcCompProduto", "AcQtDevForProduto", "AcQtVendProduto", "ValAcVendProduto",
               "AcQtDevCliProduto", "AcQtExiProduto", "ValAcExiProduto", "AcQtInProduto", "ValAcInProduto",
               "AcQtOutProduto", "ValAcOutProduto", "PUCProduto", "PUVProduto", "PUExiProduto", "PUInProduto",
               "PUOutProduto"})
        .datas({"DtUltCompProduto", "DtUltVendProduto", "DtUltDevForProduto", "DtUltDevCliProduto", "DtUltExiProduto",
                "DtUltInProduto", "DtUltOutProduto"})
        .valores({"AcQtEncForproduto", "AcQtEncCliproduto", "AcQtEncIntProduto"})
        .datas({"DtUltEncForProduto", "DtUltEncCliProduto"});
}

using schema::indice;

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The product card: what a product is, how its stock is kept and controlled, and its
    // running stock. The average cost and the cost of goods sold exist only per product.
    Colunas produto;
    produto.chave("IdProduto")
        .textos({"RefProduto"})
        .inteiros({"ControlaStock", "StockNegativo", "ExportProduto"});
    colunasDeStock(produto);
    produto.valores({"ValAcCVProduto", "QtAcCompPMC", "ValAcCompPMC", "QtAcIniPMC", "ValAcIniPMC", "PMCProduto",
                     "PVPProduto", "PVP1Produto", "PVP2Produto", "PVP3Produto"})
        .inteiros({"CompostoProduto"})
        .valores({"QtBaseCompostoProduto"})
        .inteiros({"CtrStockProduto"})
        .valores({"PontoEncProduto", "StockMinProduto"})
        .inteiros({"CtrPVPMinProduto", "CtrMargMinProduto"})
        .valores({"PVPMinimoProduto", "MargMinProduto"})
        .inteiros({"PapelariaProduto"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    // The price slots' VAT-inclusive flags, the VAT rate and the discount type, read by the
    // recalculation and re-pricing of documents.
    produto.inteiros({"PvpIVAInc", "PVPIVAInc1", "PVPIVAInc2", "PVPIVAInc3", "TipoDescProduto"})
        .valores({"TIvaProduto"});
    // The VAT rate before its last change and the date from which TIvaProduto applies, read by
    // the VAT correction of documents.
    produto.valores({"TxIvaOld"}).datas({"DtTxIva"});
    // The catalogue the product belongs to: its family, product type and brand (0: none).
    produto.longos({"IdFamilia", "IdTipoProduto", "IdMarca"});
    // (The index by reference, which the export's batches, the import and the forms read
    // products by, is the catalogue's.)
    schema::registerTable({QStringLiteral("Produto"), produto.lista()});

    // The warehouse card: one row per warehouse and product, made when a posting first needs
    // it, with the product's stock columns and its own minimum-stock alert.
    Colunas armProd;
    armProd.obrigatorios({"IdArmazem", "IdProduto"});
    colunasDeStock(armProd);
    armProd.inteiros({"CtrStockProduto"})
        .valores({"PontoEncProduto", "StockMinProduto"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    // The export joins a batch of products to their cards of every warehouse.
    schema::registerTable({QStringLiteral("ArmProd"),
                           armProd.lista(),
                           {},
                           {indice("IX_ArmProd_Produto", {"IdProduto"})},
                           {QStringLiteral("IdArmazem"), QStringLiteral("IdProduto")}});

    // The stock ledger: one row per movement of a document line. A row that moved quantity
    // only waits (IdLinDocValMov 0) for the later line that values it; the undo of a line
    // finds its rows by the line that moved the quantity or by the one that posted the value.
    Colunas mov;
    mov.chave("IdMov")
        .longos({"IdProduto"})
        .inteiros({"TipoEntMov"})
        .longos({"IdEntidade"})
        .datas({"DataMov"})
        .inteiros({"TipoOpMov"})
        .valores({"QtInMov", "QtOutMov", "PvPMov", "ValInMov", "ValOutMov"})
        .longos({"IdDocQtMov", "IdDocValMov", "IdLinDocQtMov", "IdLinDocValMov"})
        .valores({"CustoVendaMov"})
        .inteiros({"IntCTBMov"})
        .textos({"ControloUser"})
        .datas({"ControloData", "Registo"})
        .inteiros({"ActCVMov", "ProcMov"})
        .longos({"IdArmazemMov"})
        .inteiros({"PCOpMov"})
        .longos({"IdProdPaiMov", "IdLote"});
    schema::registerTable({QStringLiteral("Movimento"),
                           mov.lista(),
                           {},
                           {indice("ChaveMovimentoLinhaQt", {"IdLinDocQtMov"}),
                            indice("ChaveMovimentoLinhaVal", {"IdLinDocValMov"})}});

    // The processing links the stock posting writes: which earlier line a line took quantity
    // from, and whether that released a reservation (TipoDocProc 1). The undo reads them by the
    // destination line and deletes them by it or by the destination document.
    Colunas proc;
    proc.longos({"IdDocOrigem", "IdDocDestino", "IdLinOrigem", "IdLinDestino"})
        .valores({"QtProc"})
        .textos({"ControloUser"})
        .datas({"ControloData", "Registo"})
        .inteiros({"StatusProc", "TipoDocProc"});
    schema::registerTable({QStringLiteral("Processa"),
                           proc.lista(),
                           {},
                           {indice("IX_Processa_LinDestino", {"IdLinDestino"}),
                            indice("IX_Processa_DocDestino", {"IdDocDestino"})}});

    // The inputs of a production phase: planned and real quantities of what it consumes. An
    // issue to production looks its line up by phase, product and warehouse.
    Colunas faseIn;
    faseIn.longos({"IdFase", "NumFase", "NumLinha", "IdProduto", "IdArmazem", "Origem"})
        .valores({"Qt", "QtReal", "QtTmp", "QtDisp"})
        .inteiros({"NCatFaseIn", "OffStFaseIN"})
        .datas({"ControloData"})
        .textos({"ControloUser"})
        .datas({"Registo"})
        .valores({"QtuFaseIN"})
        .inteiros({"FixaFaseIN"});
    schema::registerTable({QStringLiteral("OrdemFase_In"),
                           faseIn.lista(),
                           {},
                           {indice("IX_OrdemFase_In_Fase", {"IdFase", "IdProduto", "IdArmazem"})}});

    // ---- Batches and editions ----
    // A product's batch (or a periodical's edition): what entered, left and went back to the
    // supplier, and whether it is used up. Its balance is QtInLote - QtOutLote - QtDevLote.
    // The import matches a post's batch by product and code.
    Colunas produtoLote;
    produtoLote.chave("IdLote")
        .longos({"IdProduto"})
        .texto("CodLote", 30)
        .datas({"DtLote", "DtValLote"})
        .valores({"QtInLote", "QtOutLote", "QtDevLote"})
        .inteiros({"CloseLote"})
        .longos({"IdEntidade"})
        .inteiros({"TipoEntLote"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    schema::registerTable({QStringLiteral("ProdutoLote"),
                           produtoLote.lista(),
                           {},
                           {indice("IX_ProdutoLote_Produto", {"IdProduto", "CodLote"})}});

    // A batch's quantities per warehouse: one row per batch, product and warehouse, made when a
    // posting first moves the batch there.
    Colunas armazemLote;
    armazemLote.obrigatorios({"IdLote", "IdProduto", "IdArmazem"})
        .valores({"QtInLote", "QtOutLote", "QtDevLote"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    schema::registerTable({QStringLiteral("ArmazemLote"),
                           armazemLote.lista(),
                           {},
                           {indice("IX_ArmazemLote_Produto", {"IdProduto"})},
                           {QStringLiteral("IdLote"), QStringLiteral("IdProduto"), QStringLiteral("IdArmazem")}});

    // The batch ledger: a row per document line and batch operation (a transfer's source row
    // carries -9), so that the undo of a line finds and deletes its batch movement. A batch made
    // at a sales post opens with what that post received (a row of no line, operation 7), one
    // per post that made it, named by the post's code.
    Colunas movLote;
    movLote.longos({"IdLinhaDoc", "IdLote", "IdProduto", "IdArmazem"})
        .valores({"QtMovLT"})
        .inteiros({"OpMovLT"})
        .textosData({"ControloData", "Registo"})
        .textos({"ControloUser", "CodPosto"});
    schema::registerTable({QStringLiteral("MovimentoLote"),
                           movLote.lista(),
                           {},
                           {indice("IX_MovimentoLote_Linha", {"IdLinhaDoc"}), indice("IX_MovimentoLote_Lote", {"IdLote", "IdProduto"})}});
    // 14: each post's opening of a batch it made is its own; the import reads a batch's ledger by
    // the batch.
    schema::registerUpgrade({14,
                             QStringLiteral("Lotes: a abertura de cada posto e o razão por lote"),
                             {},
                             {{QStringLiteral("MovimentoLote"), QStringLiteral("CodPosto")}},
                             {{QStringLiteral("MovimentoLote"), QStringLiteral("IX_MovimentoLote_Lote")}}});

    // The supplier's card of a product: one row per supplier and product, made by the first
    // purchase, return or order that needs it, with the quantities bought (net of returns) and
    // on order and the last purchase's prices, discounts and currency.
    Colunas fornProd;
    fornProd.obrigatorios({"IdFornecedor", "IdProduto"})
        .valores({"AcQtCompForn", "PUCArtForn", "PUCArtFornMd", "PUCArtFornSemDesc", "PUCArtFornSemDescMd",
                  "DescUltArtForn", "Desc2UltArtForn"})
        .longos({"UltIdMoeda"})
        .inteiros({"PUCIvaIncArtForn"})
        .textos({"EtiqMd"})
        .valores({"CambioMd"})
        .datas({"DtUltCompraForn"})
        .valores({"QtEncForn"})
        .datas({"DtUltEncForn"})
        .longos({"TotDiasEncForn"})
        .valores({"PrazoMedioForn"})
        .datas({"ControloData"})
        .textos({"ControloUser"})
        .datas({"Registo"});
    schema::registerTable({QStringLiteral("FornecedorProduto"),
                           fornProd.lista(),
                           {},
                           {},
                           {QStringLiteral("IdFornecedor"), QStringLiteral("IdProduto")}});

    // Reservations: the quantity set aside for order lines, one row per kind (1 customer order,
    // 0 internal order), product, entity, warehouse and delivery date. The delivery date is text,
    // 'yyyy-MM-dd' or "9999-99-99" when reservations are not kept by date, so that one text
    // comparison counts the rows due by a movement's date. The five identify a row: the unique
    // index keeps two postings from making a second row for one reservation.
    Colunas res;
    res.inteiros({"TipoRes"}).longos({"IdprodutoRes", "IdEntidadeRes", "IdArmazemRes"});
    QVector<Column> reservas = res.lista();
    reservas.append(schema::obrigatoria(QStringLiteral("DataEntregaRes"), Type::Varchar, 10));
    Colunas resDados;
    resDados.valores({"QuantidadeRes"}).datas({"ControloData", "Registo"}).textos({"ControloUser"});
    reservas += resDados.lista();
    schema::registerTable({QStringLiteral("Reservas"),
                           reservas,
                           {},
                           {schema::Index{QStringLiteral("IX_Reservas_Chave"),
                                          {QStringLiteral("IdprodutoRes"), QStringLiteral("IdArmazemRes"),
                                           QStringLiteral("IdEntidadeRes"), QStringLiteral("TipoRes"),
                                           QStringLiteral("DataEntregaRes")},
                                          true}}});

    // Minimum-stock alerts for purchasing: one row each time an outgoing movement leaves the
    // product (warehouse 0) or one warehouse at or below its reorder point or minimum stock.
    Colunas alerta;
    alerta.longos({"IdProduto", "IdArmazem", "IdLinha", "IdDocumento"})
        .datas({"Registo"})
        .textos({"ControloUser"})
        .datas({"ControloData"});
    schema::registerTable({QStringLiteral("EncomendaProduto"), alerta.lista()});

    // A supplier's purchase condition for a product: when enforced, the least quantity of one
    // purchase or supplier order.
    Colunas condicao;
    condicao.obrigatorios({"IdEntidade", "Idproduto"}).inteiros({"ForcaFornCmp"}).valores({"QtFornCmp"});
    schema::registerTable({QStringLiteral("FornecedorCompra"),
                           condicao.lista(),
                           {},
                           {},
                           {QStringLiteral("IdEntidade"), QStringLiteral("Idproduto")}});

    // ---- Orders and the requisition and service records ----
    // The order rows: one per order line still open, with the quantity later documents have
    // processed; the processing deletes the row once all of it is processed.
    Colunas enc;
    enc.longos({"IdLinhaDoc", "IdProduto"}).valores({"QtMovEnc", "QtProcMovEnc"}).inteiros({"TipoMovEnc"}).longos({"IdEntidade"});
    schema::registerTable({QStringLiteral("MovimentoEnc"), enc.lista(), {}, {indice("IX_MovimentoEnc_Linha", {"IdLinhaDoc"})}});

    // The service circuit's records, one per line: requisitions, stock out for a service and
    // back in from it. The control dates are the server's date as 'yyyy-MM-dd' text.
    const auto controlo = [](Colunas& c) {
        QVector<Column> l = c.lista();
        l.append(schema::coluna(QStringLiteral("Registo"), Type::Varchar, 10));
        l.append(schema::coluna(QStringLiteral("ControloData"), Type::Varchar, 10));
        l.append(schema::coluna(QStringLiteral("ControloUser"), Type::Text));
        return l;
    };
    Colunas req;
    req.longos({"IdLinhaDoc", "IdProduto"}).valores({"QtReq", "QtProcReq"}).inteiros({"EstadoReq"});
    schema::registerTable(
        {QStringLiteral("ProcessoREQ"), controlo(req), {}, {indice("IX_ProcessoREQ_Linha", {"IdLinhaDoc", "IdProduto"})}});
    Colunas out;
    out.longos({"IdLinhaDoc", "IdLinhaProc", "IdProduto"}).valores({"QtOut", "QtProcOut"}).inteiros({"EstadoOut"});
    schema::registerTable(
        {QStringLiteral("ProcessoOUT"), controlo(out), {}, {indice("IX_ProcessoOUT_Linha", {"IdLinhaDoc", "IdProduto"})}});
    Colunas in;
    in.longos({"IdLinhaDoc", "IdLinhaProc", "IdProduto"}).valores({"QtIN"});
    schema::registerTable(
        {QStringLiteral("ProcessoIN"), controlo(in), {}, {indice("IX_ProcessoIN_Linha", {"IdLinhaDoc", "IdProduto"})}});

    // Linear units: the elements (pieces of a length, such as bars) of a product in stock, one
    // row per warehouse and element dimension. The count may go negative: elements leave
    // without a check.
    Colunas linear;
    linear.obrigatorios({"IdProduto", "IdArmazem"})
        .valores({"DimXProduto", "NumElemProduto"})
        .textos({"DescElemProduto"})
        .datas({"ControloData", "Registo"})
        .textos({"ControloUser"});
    schema::registerTable({QStringLiteral("ProdutoLinear"),
                           linear.lista(),
                           {},
                           {},
                           {QStringLiteral("IdProduto"), QStringLiteral("IdArmazem"), QStringLiteral("DimXProduto")}});
}

}  // namespace stock
