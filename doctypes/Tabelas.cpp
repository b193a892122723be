// The document types' tables in the schema registry.
#include "doctypes/Tabelas.h"

#include "doctypes/TabelasDocumento.h"
#include "shell/Schema.h"

namespace doctypes {

namespace {

using schema::chave;
using schema::coluna;
using schema::obrigatoria;
using schema::Type;
using schema::zero;

void registaTipoDocumento() {
    // One row per document type, maintained by the back office; this program reads it and
    // advances its counters. Flags hold 1 for yes. Columns are listed in the order the load
    // reads them: first those every database has, then the groups later versions added.
    const Type S = Type::SmallInt, I = Type::Integer, M = Type::Money, T = Type::Text;
    schema::Table t{QStringLiteral("TipoDocumento"), {}};
    t.columns = {coluna("IdTipoDoc", Type::Identity), coluna("CodTipoDoc", T, 20), coluna("DesTipoDoc", T, 100),
                 coluna("MovStockDoc", S), coluna("DestTipoDoc", S), coluna("TipoMovDoc", S), coluna("DescEmiDoc", T, 100),
                 coluna("Extra3Doc", T, 100),
                 // Accounting integration: the flag and the nine accounts it switches on.
                 coluna("NValor1Doc", S), coluna("IntCCVDoc", T, 30), coluna("IntCCVCPDoc", T, 30), coluna("IntEntDoc", T, 30),
                 coluna("IntIVADoc", T, 30), coluna("IntMercDoc", T, 30), coluna("IntPagDoc", T, 30), coluna("IntIVACEEDoc", T, 30),
                 coluna("IntIVACEECPDoc", T, 30), coluna("IntFinCTBDoc", T, 30),
                 coluna("NDigNumDoc", S),
                 // Printing: the document, its current-account form and the mail form.
                 coluna("ModEmiDoc", T, 50), coluna("NViasTipoDoc", S), coluna("NLinhasTipoDoc", S), coluna("TipoDoc", S),
                 coluna("ModEmiCCDoc", T, 50), coluna("NViasCCDoc", S), coluna("NLinhasCCDoc", S), coluna("ModEmiMailDoc", T, 50),
                 coluna("NViasMailDoc", S), coluna("NLinhasMailDoc", S),
                 coluna("TipoCCDoc", S), coluna("TipoStockDoc", S), coluna("CtrLimiteCre", S), coluna("CtrLimitePend", S),
                 coluna("FazMovTesDoc", S), coluna("IdContaDoc", I), coluna("RespMovDoc", S), coluna("PagRespDoc", S),
                 coluna("IdDocAssDoc", I), coluna("ActQuantDoc", S), coluna("ActValorDoc", S), coluna("ActExiDoc", S),
                 coluna("ServicoTipoDoc", S), coluna("ProcDoc", S), coluna("PodeSerProc", S), coluna("IntDescDoc", S),
                 coluna("DefRefExtDoc", T, 100), coluna("DefRefIntDoc", T, 100), coluna("DefRefDescDoc", T, 100),
                 coluna("ActivoDoc", S), coluna("TodosUsamDoc", S), coluna("TodasEntUsamDoc", S), coluna("FiltroSQLDoc", T),
                 coluna("ForcaCCustoDoc", S), coluna("ForcaVendedorDoc", S), coluna("IdCCustoDoc", I), coluna("Extra1Doc", T, 30),
                 coluna("Extra2Doc", T, 30), coluna("NValor2Doc", I), coluna("CtrNumeracaoDoc", S), coluna("CtrDataDoc", S),
                 coluna("ControloPVPDoc", S), coluna("ControloMargDoc", S), coluna("IgnoraDescDoc", S), coluna("UsaResTipoDoc", S),
                 coluna("IdDocCTB", I), coluna("TemAgravDoc", S), coluna("DocAgravDoc", I), coluna("TaxaAgravDoc", M),
                 coluna("TipoAgravDoc", S), coluna("OpcoesTipoDoc", T, 50), coluna("IdEntDoc", I), coluna("CmdSQLMovDoc", T),
                 coluna("IntMovCVDoc", S), coluna("IntCVPorDoc", S), zero("NumUltDoc", I), coluna("VMaxTipoDoc", M),
                 coluna("VMinTipoDoc", M),
                 // Bills of exchange, list model and captions, price slot.
                 coluna("UsoLetraTipoDoc", S), coluna("ListagemTipoDoc", I), coluna("TextImp1TipoDoc", T, 50),
                 coluna("TextImp2TipoDoc", T, 50), coluna("TpPvpTipoDoc", S),
                 // Default loading place, unloading place and dispatch.
                 coluna("DefCargaTipoDoc", T, 100), coluna("DefDescargaTipoDoc", T, 100), coluna("DefExpTipoDoc", T, 100),
                 // Stock and discount SQL, screen and rules.
                 coluna("SQL1TipoDoc", T), coluna("SQL2TipoDoc", T), coluna("SQL3TipoDoc", T), coluna("Ecra1TipoDoc", I),
                 coluna("RegraTipoDoc", I), coluna("Ecra3TipoDoc", I),
                 // The document manager.
                 coluna("IdAtalho1", I), coluna("IdAtalho2", I), coluna("IdPasta", I), coluna("IdSp", I), coluna("RefTresk", T, 50),
                 // Freight discount and weight index; print control per entity.
                 coluna("IdD1", I), coluna("IdD2", I), coluna("PesoTipoDoc", S), coluna("DImpTipoDoc", S),
                 // The special price calculation: its flag and its definition.
                 coluna("CEPvpTipoDoc", S), coluna("EXPvpTipoDoc", T),
                 // Product and entity searches.
                 coluna("Pesq1TipoDoc", I), coluna("Pesq2TipoDoc", I),
                 // Batch mode: stored for the programs sharing the database, not read here.
                 coluna("LoteTipoDoc", S),
                 zero("NumSeqProcDoc", I)};
    t.indexes = {{QStringLiteral("IX_TipoDocumento_Cod"), {QStringLiteral("CodTipoDoc")}, true}};
    schema::registerTable(t);
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // Currencies other than escudo and euro: the value of one unit in escudos and in euros.
    // Maintained outside this program; read by the currency context of a document.
    schema::registerTable({QStringLiteral("Moeda"),
                           {{QStringLiteral("IdMoeda"), Type::Identity},
                            {QStringLiteral("CodMoeda"), Type::Text},
                            {QStringLiteral("TxConvEsc"), Type::Money},
                            {QStringLiteral("TxConvEuro"), Type::Money}}});

    registaTipoDocumento();

    // The users allowed to use a type that not every user may use. A user is allowed when
    // listed exactly once; nothing keeps a pair from being listed twice.
    schema::registerTable({QStringLiteral("UserDoc"),
                           {{QStringLiteral("IdTipoDoc"), Type::Integer, 0, false},
                            {QStringLiteral("CodUser"), Type::Text, 10, false}},
                           {},
                           {{QStringLiteral("IX_UserDoc_Tipo"), {QStringLiteral("IdTipoDoc"), QStringLiteral("CodUser")}}}});

    // Pairs of document types for automatic processing: documents of the source type are
    // processed into the destination type.
    schema::registerTable({QStringLiteral("AutoProcessa"),
                           {obrigatoria("IdTipoDocOrig", Type::Integer), obrigatoria("IdTipoDocDest", Type::Integer)},
                           {},
                           {{QStringLiteral("IX_AutoProcessa_Orig"), {QStringLiteral("IdTipoDocOrig")}},
                            {QStringLiteral("IX_AutoProcessa_Dest"), {QStringLiteral("IdTipoDocDest")}}}});

    // The per-entity numbers of the types that number each entity's documents on their own: one
    // row per type (its own id, never the shared series'), entity and entity kind, created on
    // the entity's first number. The key keeps two first numbers taken at once from adding two
    // rows, which would leave the entity unable to number again.
    schema::registerTable({QStringLiteral("NumeraDoc"),
                           {obrigatoria("TipoEntidade", Type::SmallInt), obrigatoria("IdEntidade", Type::Integer),
                            obrigatoria("IdTipoDoc", Type::Integer), zero("UltNumeroDoc", Type::Integer),
                            coluna("Registo", Type::Date), coluna("ControloUser", Type::Text),
                            coluna("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_NumeraDoc_Entidade"),
                             {QStringLiteral("IdTipoDoc"), QStringLiteral("IdEntidade"), QStringLiteral("TipoEntidade")},
                             true}}});

    registaTabelasDocumento();

    // ---- The tables a document type's checks read; both are kept by the back office.
    // Accounting periods: an inactive or closed period refuses every date in it (both bounds
    // included); an open one refuses dates only for the areas it closes (1 = closed).
    schema::registerTable({QStringLiteral("Periodo"),
                           {chave("IdPeriodo"), coluna("DescPeriodo", Type::Text, 50),
                            coluna("DtIniPeriodo", Type::Date), coluna("DtFimPeriodo", Type::Date),
                            coluna("ActivoPeriodo", Type::SmallInt), coluna("AbertoPeriodo", Type::SmallInt),
                            coluna("NaoFacturar", Type::SmallInt), coluna("NaoStocks", Type::SmallInt),
                            coluna("NaoCCorrente", Type::SmallInt), coluna("NaoTesouraria", Type::SmallInt),
                            coluna("Registo", Type::Date), coluna("ControloUser", Type::Text), coluna("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_Periodo_Datas"), {QStringLiteral("DtIniPeriodo"), QStringLiteral("DtFimPeriodo")}}}});
    // The print control per entity: for document types (TipoDoc 0), the entities that may
    // (StatusImp 1) or may not (0) have documents of the type IdTipoDoc printed.
    schema::registerTable({QStringLiteral("EntidadeImp"),
                           {chave("IdEntidadeImp"), coluna("TipoDoc", Type::SmallInt),
                            coluna("StatusImp", Type::SmallInt), coluna("IdEntidade", Type::Integer),
                            coluna("IdTipoDoc", Type::Integer), coluna("Registo", Type::Date),
                            coluna("ControloUser", Type::Text), coluna("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_EntidadeImp_Tipo"), {QStringLiteral("IdTipoDoc"), QStringLiteral("IdEntidade")}}}});

    // 3: the index by which the import finds the documents it copied from a post before.
    schema::registerUpgrade({3,
                             QStringLiteral("Índice dos documentos pelo identificador do posto"),
                             {},
                             {},
                             {{QStringLiteral("Documento"), QStringLiteral("ChkPrimOldDocumento")}}});
}

}  // namespace doctypes
