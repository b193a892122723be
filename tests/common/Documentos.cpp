// Writing test documents with the production document generator's column lists.
#include "common/Documentos.h"

#include "platform/Failure.h"

#include <QVariant>
#include <utility>

namespace testsupport {

namespace {

// Amounts are bound as their exact decimal text; the server reads it into NUMERIC unchanged.
QVariant valor(Money m) { return m.toSql(); }

// An invalid date becomes a null that still carries the QDate type, so the column is stored as
// NULL.
QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Column names and values side by side, in statement order.
class Linha {
public:
    // Adds one name and one value together, which keeps both lists the same length and aligned by
    // index. Returning *this allows chains such as c("A", x)("B", y).
    Linha& operator()(const char* coluna, const QVariant& v) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << v;
        return *this;
    }
    const QStringList& colunas() const { return colunas_; }
    const QVariantList& valores() const { return valores_; }

private:
    QStringList colunas_;
    QVariantList valores_;
};

// Collects the header columns of d. Totals are copied as given and never worked out from the
// lines, so a test must supply amounts that agree.
Linha cabecalho(const DocumentoTeste& d) {
    // Without a text of its own, document number 7 is called "DOC 7".
    const QString txt = d.TxtNumDocumento.isEmpty() ? QStringLiteral("DOC %1").arg(d.NumDocumento) : d.TxtNumDocumento;
    // Only the registration and control dates use the clock; the document's own dates come from d
    // and stay the same from run to run.
    const QDate hoje = QDate::currentDate();
    Linha c;
    // A document without a valid due date falls due on its issue date. Loading and unloading also
    // take the issue date.
    c("TipoDestDocumento", d.TipoDestDocumento)("NumDocumento", d.NumDocumento)("TxtNumDocumento", txt)
        ("IDTipoDoc", d.IdTipoDoc)("IDEntidade", d.IdEntidade)("NomeCliente", d.NomeCliente)
        ("MoradaCliente", d.MoradaCliente)("LocalidadeCliente", d.LocalidadeCliente)("CPostalCliente", d.CPostalCliente)
        ("NContribuinteCliente", d.NContribuinteCliente)("DataEmiDocumento", data(d.Data))
        ("DataVencDocumento", data(d.DataVenc.isValid() ? d.DataVenc : d.Data))("LocalCarga", QStringLiteral("AUTOMÁTICO"))
        ("DataCarga", data(d.Data))("HoraCarga", QStringLiteral("10:00"))("LocalDescarga", QStringLiteral("AUTOMÁTICO"))
        ("DataDescarga", data(d.Data))("HoraDescarga", QStringLiteral("10:00"))("DescPagDocumento", d.DescPag)
        ("NDiasPagDocumento", d.NDiasPag)("Facturado", d.Facturado)("TotIli", valor(d.TotIli))("TotDesc", valor(d.TotDesc))
        ("TotIva", valor(d.TotIva))("TotDoc", valor(d.TotDoc))("TotDocEuros", valor(d.TotDocEuros));
    // Each table is read with the same index as the array in d, so position 0 is Iva1, IncIva1 and
    // ValIva1, up to position 3 for the fourth rate.
    static const char* const iva[] = {"Iva1", "Iva2", "Iva3", "Iva4"};
    static const char* const incIva[] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
    static const char* const valIva[] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};
    for (int i = 0; i < 4; ++i) c(iva[i], valor(d.Iva[i]));
    for (int i = 0; i < 4; ++i) c(incIva[i], valor(d.IncIva[i]));
    for (int i = 0; i < 4; ++i) c(valIva[i], valor(d.ValIva[i]));
    c("TipoPvpDocumento", d.TipoPvp)("TipoDescDocumento", d.TipoDesc)("MeioExpDocumento", d.ControloUser)
        ("IsentoIva", d.IsentoIva)("MercCEEDoc", d.MercCEE)("ValDesc1", valor(d.ValDesc1))("ValDesc2", valor(d.ValDesc2))
        ("MoedaDocumento", d.MoedaDocumento)("RefExtDocumento", d.RefExt)("RefIntDocumento", d.RefInt)
        ("ControloUser", d.ControloUser)("ControloData", data(hoje))("Registo", data(hoje))("PesoTotDoc", 0)
        ("AreaTotDoc", 0)("VolTotDoc", 0)("NVolumeDoc", 0)("ObsDoc", d.Obs)("IdArmazemRef", d.IdArmazemRef)
        ("IdVendedor", d.IdVendedor)("ImportDoc", d.ImportDoc)("ExportDoc", d.ExportDoc)("CalculoIvaDoc", d.CalculoIva)
        ("IntegradoDoc", d.IntegradoDoc)("PrintDoc", d.PrintDoc)("CambioDocumento", valor(d.CambioDocumento))
        ("IdMoedaDocumento", d.IdMoedaDocumento)("TotIliMd", valor(d.TotIliMd))("TotDescMd", valor(d.TotDescMd))
        ("TotIvaMd", valor(d.TotIvaMd))("TotDocMd", valor(d.TotDocMd));
    // The same index rule holds for the Md columns, which are read from their own arrays and not
    // converted from the amounts above.
    static const char* const incIvaMd[] = {"IncIva1Md", "IncIva2Md", "IncIva3Md", "IncIva4Md"};
    static const char* const valIvaMd[] = {"ValIva1Md", "valIva2md", "ValIva3Md", "ValIva4Md"};
    for (int i = 0; i < 4; ++i) c(incIvaMd[i], valor(d.IncIvaMd[i]));
    for (int i = 0; i < 4; ++i) c(valIvaMd[i], valor(d.ValIvaMd[i]));
    c("NumSeqEntidadeDoc", d.NumSeqEntidade)("TotOutrosDesc", valor(d.TotOutrosDesc))("TotOutrosDescMd", 0)("ST1Doc", 0)
        ("TipoOriDocumento", d.TipoOriDocumento)("IdOriDocumento", d.IdOriDocumento)("EstadoComissaoDoc", d.EstadoComissaoDoc);
    c("JaProcDoc", d.JaProcDoc)("ProcDoc", d.ProcDoc)("NumOrdProc", d.NumOrdProc)("IdSessao", d.IdSessao);
    // Without a CodPosto both columns are left out of the statement and take the table's defaults;
    // an IdDocumentoOld given alone is not written.
    if (!d.CodPosto.isEmpty()) c("CodPosto", d.CodPosto)("IdDocumentoOld", d.IdDocumentoOld);
    return c;
}

// Collects the columns of one line. The user and the fallback date come from the document, the
// rest from l or from fixed values. The set of columns must not depend on the line, because
// gravaLinhas uses one column list for all rows.
Linha linha(const DocumentoTeste& d, const LinhaTeste& l, int idDocumento, int posicao) {
    // This limit is bound as text, not as a date: an empty one becomes the document's date, for
    // example "2026-03-10".
    const QString limite = l.DtLimiteEnc.isEmpty() ? d.Data.toString(QStringLiteral("yyyy-MM-dd")) : l.DtLimiteEnc;
    const QDate hoje = QDate::currentDate();
    Linha c;
    // QtRealLinhaDoc repeats the line's quantity, in keeping with the fixed factor of 1. The Md
    // amounts are written as 0 even when the header carries amounts in its own Md columns.
    c("IDDocumento", idDocumento)("IDProduto", l.IdProduto)("TipoCalUniLinhadoc", 0)("RefProduto", l.RefProduto)
        ("DesProduto", l.DesProduto)("QuantLinhaDoc", valor(l.Quantidade))("QuantGastaLinhaDoc", valor(l.QuantGasta))
        ("UnidLinhaDoc", l.Unidade)("PVPLinhadoc", valor(l.Preco))("Desc1LinhaDoc", valor(l.Desc1))
        ("Desc2LinhaDoc", valor(l.Desc2))("ValDesc1LinhaDoc", valor(l.ValDesc1))("ValDesc2LinhaDoc", valor(l.ValDesc2))
        ("IvaLinhaDoc", valor(l.Iva))("IliquidoLinhaDoc", valor(l.Iliquido))("NumLinhaDoc", posicao)
        ("LiquidoLinhaDoc", valor(l.Liquido))("IvaIncLinhaDoc", l.IvaInc)("TotIvaLinhaDoc", valor(l.TotIva))
        ("TotDescLinhaDoc", valor(l.TotDesc))("PVPRefLinhaDoc", l.PvpRef)("NumElemLinhaDoc", l.NumElem)
        ("DescElemLinhaDoc", l.DescElem)("DimXLinhaDoc", valor(l.DimX))("DimYLinhaDoc", valor(l.DimY))
        ("DimZLinhaDoc", valor(l.DimZ))("IdDocOrigem", l.IdDocOrigem)("IdLinOrigem", l.IdLinOrigem)
        ("QtProcOrigem", valor(l.QtProcOrigem))("LinProcOrigem", l.LinProcOrigem)("DescDocOrigem", l.DescDocOrigem)
        ("FoiResLinhaDoc", l.FoiRes)("DtLimiteEncLinhaDoc", limite)("ProcLinhaDoc", l.ProcLinhaDoc)
        ("IdArmazemLinhaDoc", l.IdArmazem)("IdLote", l.IdLote)("VolumeLinhaDoc", 0)("ObsLinhaDoc", l.Obs)("ControloUser", d.ControloUser)
        ("ControloData", data(hoje))("Registo", data(hoje))("PvpLinhaDocMd", 0)("IliquidoLinhaDocMd", 0)
        ("LiquidoLinhaDocMd", 0)("TotIvaLinhaDocMd", 0)("TotDescLinhaDocMd", 0)("ComiLinhaDoc", valor(l.Comissao))
        ("ValComiLinhaDoc", valor(l.ValComissao))("ValDesc1LinhaDocMd", 0)("ValDesc2LinhaDocMd", 0)
        ("QtRealLinhaDoc", valor(l.Quantidade))("FactorLinhaDoc", 1)("AEspLinhaDoc", l.AEsp);
    return c;
}

// The lines of d under document idDocumento, in one statement.
void gravaLinhas(platform::Connection& cn, const DocumentoTeste& d, int idDocumento) {
    // A document may have no lines; the column list is only known once a line is built, so there
    // would be nothing to insert.
    if (d.linhas.empty()) return;
    std::vector<QVariantList> linhas;
    QStringList colunas;
    for (std::size_t i = 0; i < d.linhas.size(); ++i) {
        // Lines are numbered from 1 in the order of d.linhas, and that number is what
        // linhasDoDocumento sorts by.
        const Linha l = linha(d, d.linhas[i], idDocumento, static_cast<int>(i + 1));
        // Replaced on every pass by an identical list, since linha adds the same columns in the
        // same order each time.
        colunas = l.colunas();
        linhas.push_back(l.valores());
    }
    cn.insertRows(QStringLiteral("LinhaDocumento"), colunas, linhas);
}

}  // namespace

// Writes the header, finds the id it was given, then writes the lines under that id. The steps
// cannot be swapped, because each line stores the document's id.
int gravaDocumento(platform::Connection& cn, const DocumentoTeste& d) {
    const Linha c = cabecalho(d);
    cn.insertRows(QStringLiteral("Documento"), c.colunas(), {c.valores()});
    // The id is looked up by number and type. If a test writes two documents with the same pair,
    // the descending order picks the higher id, the one just inserted when ids grow.
    const QVariant id = cn.scalar(QStringLiteral("SELECT IDDocumento FROM Documento WHERE NumDocumento = ? AND IdTipoDoc = ? "
                                                 "ORDER BY IdDocumento DESC"),
                                  {d.NumDocumento, d.IdTipoDoc});
    // A null would turn into id 0, and the lines would be stored under a document that does not
    // exist.
    if (id.isNull())
        throw platform::Failure(platform::ErrDatabase, QStringLiteral("Documento de teste não foi lido depois de inserido"));
    const int idDocumento = id.toInt();
    gravaLinhas(cn, d, idDocumento);
    return idDocumento;
}

// Deletes every line of the document and writes those of d. The header row is left alone, so
// changed totals in d are not stored, although its date and user still reach the lines. Line ids
// read earlier no longer apply and must be fetched again. An empty d.linhas leaves the document
// without lines.
void substituiLinhas(platform::Connection& cn, int idDocumento, const DocumentoTeste& d) {
    cn.execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = ?"), {idDocumento});
    gravaLinhas(cn, d, idDocumento);
}

// Records that quantity qt of an origin line went into a destination line. It only adds the link:
// QuantGastaLinhaDoc on the origin line is not changed, so a test sets QuantGasta itself when it
// matters. Line ids can be taken from linhasDoDocumento.
void gravaProcessa(platform::Connection& cn, int idDocOrigem, int idLinOrigem, int idDocDestino, int idLinDestino,
                   Money qt) {
    cn.execute(QStringLiteral("INSERT INTO Processa (IdDocOrigem, IdLinOrigem, IdDocDestino, IdLinDestino, QtProc, "
                              "StatusProc, TipoDocProc, ControloUser) VALUES (?, ?, ?, ?, ?, 0, 0, 'TESTE')"),
               {idDocOrigem, idLinOrigem, idDocDestino, idLinDestino, valor(qt)});
}

// Sorted by line number, so after gravaDocumento element 0 is the id of d.linhas[0], and so on. A
// document without lines, or an unknown id, gives an empty vector.
std::vector<int> linhasDoDocumento(platform::Connection& cn, int idDocumento) {
    std::vector<int> ids;
    for (const platform::Record& r :
         cn.select(QStringLiteral("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {idDocumento}))
        ids.push_back(r.value(QStringLiteral("IdLinhaDoc")).toInt());
    return ids;
}

}  // namespace testsupport
