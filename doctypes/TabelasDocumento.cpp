// The document tables in the schema registry: every column the posting, the state changes, the
// recalculations, the stock posting and the two creators (the import of the posts' documents and
// the production document generator) read or write.
#include "doctypes/TabelasDocumento.h"

#include "shell/Schema.h"

namespace doctypes {

namespace {

using schema::Colunas;

// Every number column starts at 0: the set-based statements of the posting and the processing
// compare and add these columns (JaProcDoc < 2, QuantLinhaDoc - QuantGastaLinhaDoc), and a row
// whose writer leaves one out (the generator writes no processing state) must still take part.
// They stay nullable: a post's row copied with a NULL is read as 0 by every reader. Free texts
// are unbounded, so that a post's longer text never fails an import.
Colunas colunas() { return Colunas(Colunas::Numeros::Nulos); }

}  // namespace

void registaTabelasDocumento() {
    // One row per document (sales, purchases, orders, internal stock documents): the header.
    // Amounts without a suffix are in the company's base currency, those ending in Md in the
    // document's currency.
    Colunas doc = colunas();
    doc.chave("IdDocumento")
        .longos({"IdTipoDoc", "NumDocumento"})
        .textos({"TxtNumDocumento"})
        .longos({"NumSeqEntidadeDoc"})
        .inteiros({"TipoDestDocumento"})
        .longos({"IdEntidade"})
        .textos({"NomeCliente", "MoradaCliente", "LocalidadeCliente", "CPostalCliente", "NContribuinteCliente"})
        .longos({"IdVendedor", "IdArmazemRef", "IdSessao"})
        .datas({"DataEmiDocumento", "DataVencDocumento"})
        .textos({"DescPagDocumento"})
        .inteiros({"NDiasPagDocumento"})
        .textos({"RefIntDocumento", "RefExtDocumento", "LocalCarga"})
        .datas({"DataCarga"})
        .textos({"HoraCarga", "LocalDescarga"})
        .datas({"DataDescarga"})
        .textos({"HoraDescarga", "MeioExpDocumento"})
        .valores({"PesoTotDoc", "AreaTotDoc", "VolTotDoc"})
        .longos({"NVolumeDoc"})
        .textos({"ObsDoc"})
        .inteiros({"Facturado"})
        .valores({"TotIli", "TotDesc", "TotIva", "TotDoc", "TotDocEuros", "TotOutrosDesc", "ValDesc1", "ValDesc2"})
        .inteiros({"TipoPvpDocumento", "TipoDescDocumento", "IsentoIva", "MercCEEDoc", "CalculoIvaDoc"})
        .valores({"Iva1", "Iva2", "Iva3", "Iva4", "IncIva1", "IncIva2", "IncIva3", "IncIva4", "ValIva1", "ValIva2",
                  "ValIva3", "ValIva4"})
        .inteiros({"MoedaDocumento"})
        .longos({"IdMoedaDocumento"})
        .valores({"CambioDocumento", "TotIliMd", "TotDescMd", "TotIvaMd", "TotDocMd", "IncIva1Md", "IncIva2Md",
                  "IncIva3Md", "IncIva4Md", "ValIva1Md", "ValIva2Md", "ValIva3Md", "ValIva4Md", "TotOutrosDescMd",
                  "TotalComiDoc", "PagasComiDoc"})
        .inteiros({"EstadoComissaoDoc", "ImportDoc"})
        .longos({"ExportDoc"})
        .inteiros({"PrintDoc"})
        .longos({"IntegradoDoc", "IdDocumentoOld"})
        .textos({"CodPosto"})
        .inteiros({"JaProcDoc"})
        .datas({"DataFimDocumento"})
        .longos({"ProcDoc", "NumOrdProc"})
        .inteiros({"PodeProcDoc"})
        .longos({"IdTipoDocProc"})
        .inteiros({"TipoOriDocumento"})
        .longos({"IdOriDocumento"})
        .valores({"ST1Doc"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    // The import joins a post's file to the rows it copied by the post's key; creators read a
    // new header's key back by its type and number.
    schema::registerTable({QStringLiteral("Documento"),
                           doc.lista(),
                           {},
                           {{QStringLiteral("ChkPrimOldDocumento"), {QStringLiteral("IdDocumentoOld")}},
                            {QStringLiteral("IdxTipoNumDocumento"), {QStringLiteral("IdTipoDoc"), QStringLiteral("NumDocumento")}}}});

    // The lines of a document; a line with IdProduto above 0 is a product line.
    Colunas lin = colunas();
    lin.chave("IdLinhaDoc")
        .longos({"IdDocumento", "NumLinhaDoc", "IdProduto"})
        .textos({"RefProduto", "DesProduto", "UnidLinhaDoc"})
        .inteiros({"TipoCalUniLinhadoc"})
        .valores({"QuantLinhaDoc", "QtRealLinhaDoc", "FactorLinhaDoc", "QuantGastaLinhaDoc"})
        .inteiros({"ProcLinhaDoc"})
        .datas({"DtFimEncLinhaDoc"})
        .valores({"PvpLinhaDoc"})
        .inteiros({"PvpRefLinhaDoc"})
        .valores({"Desc1LinhaDoc", "Desc2LinhaDoc", "ValDesc1LinhaDoc", "ValDesc2LinhaDoc", "IvaLinhaDoc"})
        .inteiros({"IvaIncLinhaDoc"})
        .valores({"IliquidoLinhaDoc", "LiquidoLinhaDoc", "TotIvaLinhaDoc", "TotDescLinhaDoc", "PvpLinhaDocMd",
                  "IliquidoLinhaDocMd", "LiquidoLinhaDocMd", "TotIvaLinhaDocMd", "TotDescLinhaDocMd", "ValDesc1LinhaDocMd",
                  "ValDesc2LinhaDocMd", "ComiLinhaDoc", "ValComiLinhaDoc"})
        .longos({"NumElemLinhaDoc"})
        .textos({"DescElemLinhaDoc"})
        .valores({"DimXLinhaDoc", "DimYLinhaDoc", "DimZLinhaDoc"})
        .longos({"AEspLinhaDoc"})
        .valores({"VolumeLinhaDoc"})
        .longos({"IdArmazemLinhaDoc", "IdLote"})
        .inteiros({"FoiResLinhaDoc"})
        .textosData({"DtLimiteEncLinhaDoc"})
        .longos({"IdDocOrigem", "IdLinOrigem"})
        .inteiros({"LinProcOrigem"})
        .valores({"QtProcOrigem"})
        .textos({"DescDocOrigem", "ObsLinhaDoc"})
        .longos({"IdLinhaDocOld"})
        .textos({"CodPosto"})
        .inteiros({"FlagLinhaDoc"})
        // The associated product of a line, posted by the stock posting as a movement of its own.
        .longos({"IdAssLinhaDoc"})
        .valores({"CustosAdicLinhaDoc", "QtAssLinhaDoc"})
        .datas({"Registo", "ControloData"})
        .textos({"ControloUser"});
    // The import finds a post's line again by the post's id and code, and relinks the post's
    // lines made from other lines while they still hold the post's ids of their source.
    schema::registerTable({QStringLiteral("LinhaDocumento"),
                           lin.lista(),
                           {},
                           {{QStringLiteral("IdxDocLinhaDocumento"), {QStringLiteral("IdDocumento")}},
                            {QStringLiteral("IdxOldLinhaDocumento"), {QStringLiteral("IdLinhaDocOld"), QStringLiteral("CodPosto")}},
                            {QStringLiteral("IdxOrigemLinhaDocumento"),
                             {QStringLiteral("CodPosto"), QStringLiteral("LinProcOrigem"), QStringLiteral("FlagLinhaDoc")}}}});
}

}  // namespace doctypes
