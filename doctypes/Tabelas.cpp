// The document types' tables in the schema registry.
#include "doctypes/Tabelas.h"

#include "doctypes/TabelasDocumento.h"
#include "shell/Schema.h"

namespace doctypes {

namespace {

using schema::Column;
using schema::Type;

Column col(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, true, false}; }
// A counter that is never NULL: 0 until the first number is taken. An older table that gets
// the column added has its rows set to 0 by the default.
Column contador(const char* name) { return Column{QString::fromLatin1(name), Type::Integer, 0, false, false, QStringLiteral("0")}; }

void registaTipoDocumento() {
    // One row per document type, maintained by the back office; this program reads it and
    // advances its counters. Flags hold 1 for yes. Columns are listed in the order the load
    // reads them: first those every database has, then the groups later versions added.
    const Type S = Type::SmallInt, I = Type::Integer, M = Type::Money, T = Type::Text;
    schema::Table t{QStringLiteral("TipoDocumento"), {}};
    t.columns = {col("IdTipoDoc", Type::Identity), col("CodTipoDoc", T, 20), col("DesTipoDoc", T, 100),
                 col("MovStockDoc", S), col("DestTipoDoc", S), col("TipoMovDoc", S), col("DescEmiDoc", T, 100),
                 col("Extra3Doc", T, 100),
                 // Accounting integration: the flag and the nine accounts it switches on.
                 col("NValor1Doc", S), col("IntCCVDoc", T, 30), col("IntCCVCPDoc", T, 30), col("IntEntDoc", T, 30),
                 col("IntIVADoc", T, 30), col("IntMercDoc", T, 30), col("IntPagDoc", T, 30), col("IntIVACEEDoc", T, 30),
                 col("IntIVACEECPDoc", T, 30), col("IntFinCTBDoc", T, 30),
                 col("NDigNumDoc", S),
                 // Printing: the document, its current-account form and the mail form.
                 col("ModEmiDoc", T, 50), col("NViasTipoDoc", S), col("NLinhasTipoDoc", S), col("TipoDoc", S),
                 col("ModEmiCCDoc", T, 50), col("NViasCCDoc", S), col("NLinhasCCDoc", S), col("ModEmiMailDoc", T, 50),
                 col("NViasMailDoc", S), col("NLinhasMailDoc", S),
                 col("TipoCCDoc", S), col("TipoStockDoc", S), col("CtrLimiteCre", S), col("CtrLimitePend", S),
                 col("FazMovTesDoc", S), col("IdContaDoc", I), col("RespMovDoc", S), col("PagRespDoc", S),
                 col("IdDocAssDoc", I), col("ActQuantDoc", S), col("ActValorDoc", S), col("ActExiDoc", S),
                 col("ServicoTipoDoc", S), col("ProcDoc", S), col("PodeSerProc", S), col("IntDescDoc", S),
                 col("DefRefExtDoc", T, 100), col("DefRefIntDoc", T, 100), col("DefRefDescDoc", T, 100),
                 col("ActivoDoc", S), col("TodosUsamDoc", S), col("TodasEntUsamDoc", S), col("FiltroSQLDoc", T),
                 col("ForcaCCustoDoc", S), col("ForcaVendedorDoc", S), col("IdCCustoDoc", I), col("Extra1Doc", T, 30),
                 col("Extra2Doc", T, 30), col("NValor2Doc", I), col("CtrNumeracaoDoc", S), col("CtrDataDoc", S),
                 col("ControloPVPDoc", S), col("ControloMargDoc", S), col("IgnoraDescDoc", S), col("UsaResTipoDoc", S),
                 col("IdDocCTB", I), col("TemAgravDoc", S), col("DocAgravDoc", I), col("TaxaAgravDoc", M),
                 col("TipoAgravDoc", S), col("OpcoesTipoDoc", T, 50), col("IdEntDoc", I), col("CmdSQLMovDoc", T),
                 col("IntMovCVDoc", S), col("IntCVPorDoc", S), contador("NumUltDoc"), col("VMaxTipoDoc", M),
                 col("VMinTipoDoc", M),
                 // Bills of exchange, list model and captions, price slot.
                 col("UsoLetraTipoDoc", S), col("ListagemTipoDoc", I), col("TextImp1TipoDoc", T, 50),
                 col("TextImp2TipoDoc", T, 50), col("TpPvpTipoDoc", S),
                 // Default loading place, unloading place and dispatch.
                 col("DefCargaTipoDoc", T, 100), col("DefDescargaTipoDoc", T, 100), col("DefExpTipoDoc", T, 100),
                 // Stock and discount SQL, screen and rules.
                 col("SQL1TipoDoc", T), col("SQL2TipoDoc", T), col("SQL3TipoDoc", T), col("Ecra1TipoDoc", I),
                 col("RegraTipoDoc", I), col("Ecra3TipoDoc", I),
                 // The document manager.
                 col("IdAtalho1", I), col("IdAtalho2", I), col("IdPasta", I), col("IdSp", I), col("RefTresk", T, 50),
                 // Freight discount and weight index; print control per entity.
                 col("IdD1", I), col("IdD2", I), col("PesoTipoDoc", S), col("DImpTipoDoc", S),
                 // The special price calculation: its flag and its definition.
                 col("CEPvpTipoDoc", S), col("EXPvpTipoDoc", T),
                 // Product and entity searches.
                 col("Pesq1TipoDoc", I), col("Pesq2TipoDoc", I),
                 // Batch mode: stored for the programs sharing the database, not read here.
                 col("LoteTipoDoc", S),
                 contador("NumSeqProcDoc")};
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
                           {{QStringLiteral("IdTipoDocOrig"), Type::Integer, 0, false},
                            {QStringLiteral("IdTipoDocDest"), Type::Integer, 0, false}},
                           {},
                           {{QStringLiteral("IX_AutoProcessa_Orig"), {QStringLiteral("IdTipoDocOrig")}},
                            {QStringLiteral("IX_AutoProcessa_Dest"), {QStringLiteral("IdTipoDocDest")}}}});

    // The per-entity numbers of the types that number each entity's documents on their own: one
    // row per type (its own id, never the shared series'), entity and entity kind, created on
    // the entity's first number. The key keeps two first numbers taken at once from adding two
    // rows, which would leave the entity unable to number again.
    const auto chave = [](const char* n, Type t) { return Column{QString::fromLatin1(n), t, 0, false, false}; };
    schema::registerTable({QStringLiteral("NumeraDoc"),
                           {chave("TipoEntidade", Type::SmallInt), chave("IdEntidade", Type::Integer),
                            chave("IdTipoDoc", Type::Integer), contador("UltNumeroDoc"),
                            col("Registo", Type::Date), col("ControloUser", Type::Text),
                            col("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_NumeraDoc_Entidade"),
                             {QStringLiteral("IdTipoDoc"), QStringLiteral("IdEntidade"), QStringLiteral("TipoEntidade")},
                             true}}});

    registaTabelasDocumento();

    // ---- The tables a document type's checks read; both are kept by the back office.
    // Accounting periods: an inactive or closed period refuses every date in it (both bounds
    // included); an open one refuses dates only for the areas it closes (1 = closed).
    schema::registerTable({QStringLiteral("Periodo"),
                           {Column{QStringLiteral("IdPeriodo"), Type::Identity, 0, false, true}, col("DescPeriodo", Type::Text, 50),
                            col("DtIniPeriodo", Type::Date), col("DtFimPeriodo", Type::Date),
                            col("ActivoPeriodo", Type::SmallInt), col("AbertoPeriodo", Type::SmallInt),
                            col("NaoFacturar", Type::SmallInt), col("NaoStocks", Type::SmallInt),
                            col("NaoCCorrente", Type::SmallInt), col("NaoTesouraria", Type::SmallInt),
                            col("Registo", Type::Date), col("ControloUser", Type::Text), col("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_Periodo_Datas"), {QStringLiteral("DtIniPeriodo"), QStringLiteral("DtFimPeriodo")}}}});
    // The print control per entity: for document types (TipoDoc 0), the entities that may
    // (StatusImp 1) or may not (0) have documents of the type IdTipoDoc printed.
    schema::registerTable({QStringLiteral("EntidadeImp"),
                           {Column{QStringLiteral("IdEntidadeImp"), Type::Identity, 0, false, true}, col("TipoDoc", Type::SmallInt),
                            col("StatusImp", Type::SmallInt), col("IdEntidade", Type::Integer),
                            col("IdTipoDoc", Type::Integer), col("Registo", Type::Date),
                            col("ControloUser", Type::Text), col("ControloData", Type::Date)},
                           {},
                           {{QStringLiteral("IX_EntidadeImp_Tipo"), {QStringLiteral("IdTipoDoc"), QStringLiteral("IdEntidade")}}}});
}

}  // namespace doctypes
