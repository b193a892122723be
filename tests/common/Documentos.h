// Test fixture rows of the company database: documents (a header of Documento with its lines
// of LinhaDocumento), written with the columns the production document generator writes.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace testsupport {

using platform::Money;

// One line of a test document. Fields the test leaves alone are 0 or empty; NumLinhaDoc is
// the line's position in the document, from 1.
struct LinhaTeste {
    int IdProduto = 0;  // 0: a line without a product
    QString RefProduto;
    QString DesProduto;
    QString Unidade;
    Money Quantidade;
    Money QuantGasta;
    Money Preco;
    short PvpRef = -1;
    Money Desc1, Desc2, ValDesc1, ValDesc2;
    Money Iva;
    short IvaInc = 0;
    Money Iliquido, Liquido, TotIva, TotDesc;
    Money Comissao, ValComissao;
    short NumElem = 0;
    QString DescElem;
    Money DimX, DimY, DimZ;
    int IdArmazem = 0;
    int IdDocOrigem = 0;
    int IdLinOrigem = 0;
    short LinProcOrigem = 0;
    Money QtProcOrigem;
    QString DescDocOrigem;
    short FoiRes = 0;
    // Delivery limit as 'yyyy-MM-dd' text; empty writes the document's date.
    QString DtLimiteEnc;
    short ProcLinhaDoc = 0;
    QString Obs;
    // The line's batch of its product; 0 none.
    int IdLote = 0;
    // Control-exemption code (AEspLinhaDoc): units digit 1 lifts the margin and minimum-price
    // controls, a tens digit other than 0 the supplier's purchase condition.
    int AEsp = 0;
};

// A test document: an open customer document of type 1, number 1, dated 2024-03-15, in euros.
struct DocumentoTeste {
    int IdTipoDoc = 1;
    int NumDocumento = 1;
    QString TxtNumDocumento;  // empty: "DOC " and the number
    short TipoDestDocumento = 1;
    int IdEntidade = 0;
    QString NomeCliente, MoradaCliente, LocalidadeCliente, CPostalCliente, NContribuinteCliente;
    QDate Data = QDate(2024, 3, 15);
    QDate DataVenc;  // null: Data
    QString DescPag;
    short NDiasPag = 0;
    short Facturado = 0;
    Money TotIli, TotDesc, TotIva, TotDoc, TotDocEuros, TotOutrosDesc;
    std::array<Money, 4> Iva{}, IncIva{}, ValIva{};
    short TipoPvp = 0, TipoDesc = 0, IsentoIva = 0, MercCEE = 0, CalculoIva = 0;
    Money ValDesc1, ValDesc2;
    short MoedaDocumento = 2;
    int IdMoedaDocumento = 0;
    Money CambioDocumento = Money::fromInt(1);
    Money TotIliMd, TotDescMd, TotIvaMd, TotDocMd;
    std::array<Money, 4> IncIvaMd{}, ValIvaMd{};
    QString RefInt, RefExt, Obs;
    int IdArmazemRef = 0;
    int IdVendedor = 0;
    short ImportDoc = 0;
    // The post an imported document came from, and its id there; empty and 0: not imported.
    QString CodPosto;
    int IdDocumentoOld = 0;
    int NumSeqEntidade = 0;
    QString ControloUser = QStringLiteral("TESTE");
    // The source of the document (11 a web order, IdOriDocumento its IdEncWeb), the commission
    // state (not 0: processed) and the export and print flags.
    short TipoOriDocumento = 0;
    int IdOriDocumento = 0;
    short EstadoComissaoDoc = 0;
    short ExportDoc = 0, PrintDoc = 0;
    std::vector<LinhaTeste> linhas;
    // Processing (JaProcDoc as an origin; ProcDoc 1 and NumOrdProc as a summary's destination,
    // NumOrdProc alone on its origins), the accounting and the cash session.
    short JaProcDoc = 0;
    int ProcDoc = 0, NumOrdProc = 0;
    int IntegradoDoc = 0;
    int IdSessao = 0;
};

// Inserts the header, reads its new IdDocumento back by NumDocumento and IdTipoDoc (the newest
// when a test wrote the same number twice), then inserts the lines in one statement. Answers
// the header's IdDocumento. Raises platform::Failure.
int gravaDocumento(platform::Connection& cn, const DocumentoTeste& d);

// A processing link: line idLinOrigem of document idDocOrigem taken over by quantity qt into
// line idLinDestino of document idDocDestino, as the stock posting and a summary write it.
void gravaProcessa(platform::Connection& cn, int idDocOrigem, int idLinOrigem, int idDocDestino, int idLinDestino,
                   Money qt);

// Replaces the lines of stored document idDocumento with d's lines, as re-saving a document
// with new lines leaves it (new line ids). Raises platform::Failure.
void substituiLinhas(platform::Connection& cn, int idDocumento, const DocumentoTeste& d);

// The ids of a document's lines in the order of NumLinhaDoc.
std::vector<int> linhasDoDocumento(platform::Connection& cn, int idDocumento);

}  // namespace testsupport
