// The treasury's tables in the schema registry.
#include "accounts/Tabelas.h"

#include "shell/Schema.h"

namespace accounts {

namespace {

using schema::Column;
using schema::Index;
using schema::Type;

Column col(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, true, false}; }
Column key(const char* name) { return Column{QString::fromLatin1(name), Type::Identity, 0, false, true}; }
// Flags, codes, amounts and references to other rows that every statement adds to or compares:
// never NULL, 0 when a row does not give them.
Column zero(const char* name, Type t) { return Column{QString::fromLatin1(name), t, 0, false, false, QStringLiteral("0")}; }
// A value a row may leave unset, 0 when it does.
Column zeroNulo(const char* name, Type t) { return Column{QString::fromLatin1(name), t, 0, true, false, QStringLiteral("0")}; }
Index indice(const char* name, const QStringList& columns) { return Index{QString::fromLatin1(name), columns, false}; }

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // Bank and cash accounts with their running totals and limits. The balance of an account
    // is its debits less its credits, effective and pending together.
    schema::registerTable({QStringLiteral("Contabanco"),
                           {key("idContaB"), zero("ExportContaB", Type::SmallInt), zero("SaldoIniContaB", Type::Money),
                            zero("AcumDebContaB", Type::Money), zero("AcumCreContaB", Type::Money),
                            zero("AcumDebPendente", Type::Money), zero("AcumCrePendente", Type::Money),
                            zero("MaxSaldoContaB", Type::Money), zero("CtrSaldoContaB", Type::SmallInt),
                            zero("MaxPendContaB", Type::Money), zero("CtrPendContaB", Type::SmallInt),
                            zero("CtrCreContaB", Type::SmallInt), zeroNulo("UValMovContaB", Type::Money),
                            col("DtUltMovContaB", Type::Date)}});

    // Cash sessions: the totals of their movements, and the closing value of a closed one.
    // A session is the same at a sales post and here when register, sequence and start agree;
    // a post starts several sessions a day, so the start keeps its time of day (older
    // databases held the day alone; the import of a post's sessions gives them the time).
    schema::registerTable({QStringLiteral("Sessao"),
                           {key("IdSessao"), col("IdCaixaSessao", Type::Integer), col("NSeqSessao", Type::Integer),
                            col("DtIniSessao", Type::Timestamp), zeroNulo("StatusSessao", Type::SmallInt),
                            col("IdFechoSessao", Type::Integer), zeroNulo("DebitoSessao", Type::Money),
                            zeroNulo("CreditoSessao", Type::Money), zeroNulo("FechoSessao", Type::Money)},
                           {},
                           {indice("IX_Sessao_Natural", {QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"),
                                                         QStringLiteral("DtIniSessao")})}});

    // Bank and cash movements. Texts written without a cut (notes, statement number, user) have
    // no bound, so a long one is stored rather than refused.
    schema::registerTable(
        {QStringLiteral("MovimentoContaB"),
         {key("IdMovBanco"),
          Column{QStringLiteral("IdMovConta"), Type::Integer, 0, false, false},
          zero("IdTipoMovInterno", Type::Integer),
          col("NumDocInterno", Type::Text, 20),
          col("DescMovInterno", Type::Text, 50),
          col("Banco", Type::Text, 20),
          col("Balcao", Type::Text, 30),
          col("DtMovConta", Type::Date),
          col("DtBaseMov", Type::Date),
          col("DtVencInterno", Type::Date),
          col("DtValorConta", Type::Date),
          zero("TipoEntMovConta", Type::SmallInt),
          zero("IdEntidade", Type::Integer),
          zero("DebMovConta", Type::Money),
          zero("CreMovConta", Type::Money),
          col("ObsMovConta", Type::Text),
          zero("IdTipoMovBanco", Type::Integer),
          col("DescMovBanco", Type::Text, 50),
          col("NExtrConta", Type::Text),
          // The reconciliation date as the caller gives it: 'yyyy-MM-dd', or '' when none.
          col("DtConsConta", Type::Varchar, 10),
          zero("VerificadoMov", Type::SmallInt),
          zero("ActualizadoMov", Type::SmallInt),
          zero("BloqueadoMov", Type::SmallInt),
          zero("IdMovAss", Type::Integer),
          zero("IdMovRef", Type::Integer),
          zero("IdMovCC", Type::Integer),
          zero("IdCCusto", Type::Integer),
          zero("IdCategoria", Type::Integer),
          col("ControloData", Type::Date),
          col("ControloUser", Type::Text),
          zero("PendenteMov", Type::SmallInt),
          zero("StatusLetraMov", Type::SmallInt),
          zero("IdLetra", Type::Integer),
          col("DtStLetraMov", Type::Date),
          zero("SituacaoMov", Type::SmallInt),
          col("IdSessao", Type::Integer),
          zeroNulo("TotalMov", Type::Money),
          zeroNulo("TrocoMov", Type::Money),
          zero("FlagImpMov", Type::SmallInt),
          zero("IdMovOld", Type::Integer),
          zero("OriTesMov", Type::SmallInt),
          zero("IdDocTes", Type::Integer),
          zero("IdLinDocTes", Type::Integer),
          col("RefIntMov", Type::Text, 50),
          col("RefExtMov", Type::Text, 50),
          zero("IdContaDest", Type::Integer),
          zero("IdAssTesMov", Type::Integer),
          zero("IntegradoMov", Type::SmallInt),
          zero("TesourariaIntMov", Type::SmallInt),
          // Days a movement was postponed, as the sales posts keep it.
          zero("NDiasAdiadoMov", Type::Integer),
          // 1 for a movement copied in from a sales post's movements.
          zero("ImportMov", Type::SmallInt),
          // The sales post a movement was imported from (NULL for the head office's own): the
          // posts' ids in IdMovOld repeat across posts, the pair does not.
          col("CodPosto", Type::Text)},
         {},
         {indice("IX_MovimentoContaB_Conta", {QStringLiteral("IdMovConta")}),
          indice("IX_MovimentoContaB_CC", {QStringLiteral("IdMovCC")}),
          indice("IX_MovimentoContaB_Old", {QStringLiteral("IdMovOld")}),
          indice("IX_MovimentoContaB_Ref", {QStringLiteral("IdMovRef")}),
          indice("IX_MovimentoContaB_Sessao", {QStringLiteral("IdSessao")})}});

    // Bills of exchange of customers (TipoLetra 0) and suppliers (1), with the account that
    // holds them and the current-account entry they pay.
    schema::registerTable({QStringLiteral("Letra"),
                           {key("Idletra"),
                            zero("TipoLetra", Type::SmallInt),
                            zero("EstadoLetra", Type::SmallInt),
                            zero("IdEntidade", Type::Integer),
                            zero("ValorLetra", Type::Money),
                            zero("IdContaLetra", Type::Integer),
                            col("DtEmiLetra", Type::Date),
                            col("DtVencLetra", Type::Date),
                            zero("IdMovCC", Type::Integer),
                            zero("IdDestinoLetra", Type::Integer),
                            zero("CustoIntLetra", Type::Money),
                            zero("CustoExtLetra", Type::Money),
                            zero("DebIntLetra", Type::Money),
                            zero("DebExtLetra", Type::Money),
                            zero("ReformaLetra", Type::SmallInt),
                            zero("PagoLetra", Type::Money),
                            zero("TopoOrigemLetra", Type::Integer),
                            zero("OrigemLetra", Type::Integer),
                            col("NumeroLetra", Type::Text),
                            col("DescLetra", Type::Text),
                            col("ObsLetra", Type::Text),
                            col("Registo", Type::Date),
                            col("ControloData", Type::Date),
                            col("ControloUser", Type::Text, 10)},
                           {},
                           {indice("IX_Letra_CC", {QStringLiteral("IdMovCC")})}});

    // Payment types, with the last number each has used.
    schema::registerTable({QStringLiteral("TipoPagamento"),
                           {key("idTipoPagamento"), col("CodTipoPagamento", Type::Text, 10),
                            col("DescTipoPagamento", Type::Text, 50), zero("NumUltMov", Type::Integer),
                            col("ControloData", Type::Date), col("ControloUser", Type::Text, 10)}});

    // The treasury data held for a document (IdDocumento) or a current-account entry without
    // one (IdMovCC) whose movement does not exist at the moment, to be picked up by a later
    // posting. An owner may hold several rows; IdSacoTes gives them the order they were held in.
    schema::registerTable({QStringLiteral("SacoTes"),
                           {key("IdSacoTes"), col("IdMovConta", Type::Integer), col("IdContaDest", Type::Integer),
                            col("DtMovConta", Type::Date), col("IdTipoMovInterno", Type::Integer),
                            col("DescMovInterno", Type::Text, 50), col("NumDocInterno", Type::Text, 20),
                            col("Banco", Type::Text, 20), col("Balcao", Type::Text, 30), col("TrocoMov", Type::Money),
                            col("TotalMov", Type::Money), col("ObsMovConta", Type::Text), col("IdCCusto", Type::Integer),
                            col("IdCategoria", Type::Integer), col("SituacaoMov", Type::SmallInt),
                            col("PendenteMov", Type::SmallInt), col("IdSessao", Type::Integer), col("IdMovCC", Type::Integer),
                            col("IdDocumento", Type::Integer)},
                           {},
                           {indice("IX_SacoTes_Documento", {QStringLiteral("IdDocumento")}),
                            indice("IX_SacoTes_CC", {QStringLiteral("IdMovCC")})}});

    // ---- Current accounts: entries, settlements and the entity balances.

    // Customers, suppliers and other entities share one layout: the balances of the current
    // account, kept by every entry posted, cancelled or deleted, and the settlement's count of
    // settled documents and their average days. The name is the one the entity card shows and
    // the export sends to the posts.
    for (const char* nome : {"Cliente", "Fornecedor", "Entidade"}) {
        schema::registerTable({QString::fromLatin1(nome),
                               {key("IdEntidade"), col("CodEntidade", Type::Text, 20), col("NomeEntidade", Type::Text, 50),
                                Column{QStringLiteral("ActivaEntidade"), Type::SmallInt, 0, false, false, QStringLiteral("1")},
                                zero("ExportEntidade", Type::SmallInt), zero("CreditoActualEntidade", Type::Money),
                                zero("AcDebitoEntidade", Type::Money), zero("AcCreditoEntidade", Type::Money),
                                zero("SaldoRespEntidade", Type::Money), zero("AcumRespEntidade", Type::Money),
                                zero("NumDocLiqEntidade", Type::Money), zero("DiasMedLiqEntidade", Type::Money)},
                               {},
                               {Index{QStringLiteral("IX_%1_Codigo").arg(QString::fromLatin1(nome)), {QStringLiteral("CodEntidade")},
                                      false}}});
    }

    // Current-account entries: one row per document or hand-made entry of a customer or
    // supplier. Amounts twice: in the company's currency and (…Md) in the document's.
    schema::registerTable(
        {QStringLiteral("CCorrente"),
         {key("IdCC"),
          zero("IdEntidade", Type::Integer),
          zero("TipoEntidadeCC", Type::SmallInt),
          zero("IdTipoDocCC", Type::Integer),
          col("CodDocCC", Type::Text, 50),
          col("DescDocCC", Type::Text, 50),
          col("ObsDocCC", Type::Text, 50),
          zero("NumDocCC", Type::Integer),
          zero("IdDocumento", Type::Integer),
          zero("SituacaoCC", Type::SmallInt),
          zero("PagoDebCC", Type::Money),
          zero("PagoCreCC", Type::Money),
          zero("ValorDebCC", Type::Money),
          zero("ValorCreCC", Type::Money),
          col("DatEmiDocCC", Type::Date),
          col("DatVencDocCC", Type::Date),
          zero("TipoLancCC", Type::SmallInt),
          col("DataPagCC", Type::Date),
          zero("IdRef", Type::Integer),
          col("NomeEntidade", Type::Text, 50),
          col("MoraEntidade", Type::Text, 50),
          col("LocaEntidade", Type::Text, 50),
          col("CPostalEntidade", Type::Text, 50),
          col("NCtrEntidade", Type::Text, 15),
          col("TxtNumDocCC", Type::Text, 50),
          col("RefInternaCC", Type::Text, 50),
          col("RefExternaCC", Type::Text, 50),
          zero("DescDebCC", Type::Money),
          zero("DescCreCC", Type::Money),
          col("ControloData", Type::Date),
          col("ControloUser", Type::Text),
          col("Registo", Type::Date),
          zero("MoedaDocumento", Type::SmallInt),
          zero("IdMoedaDocumento", Type::Integer),
          zero("CambioDocumento", Type::Money),
          zero("PagoDebCCMd", Type::Money),
          zero("PagoCreCCMd", Type::Money),
          zero("ValorDebCCMd", Type::Money),
          zero("ValorCreCCMd", Type::Money),
          zero("IdClasseCC", Type::Integer),
          zero("TipoMovCC", Type::SmallInt),
          zero("IdVendedorCC", Type::Integer),
          zero("TotalComiCC", Type::Money),
          zero("PagasComiCC", Type::Money),
          zero("ValorRetidoCC", Type::Money),
          zero("IdTipoRetencaoCC", Type::Integer),
          zero("IdCCustoCC", Type::Integer),
          // The part of the settled amounts that pending entries settled.
          zero("PagPendDebCC", Type::Money),
          zero("PagPendCreCC", Type::Money),
          zero("PagPendDebCCMd", Type::Money),
          zero("PagPendCreCCMd", Type::Money),
          zero("DescDebCCMd", Type::Money),
          zero("DescCreCCMd", Type::Money),
          zero("DifCambDeb", Type::Money),
          zero("DifCambCre", Type::Money),
          // The print flag a rewritten entry carries.
          zero("PrintDoc", Type::SmallInt)},
         {},
         {indice("ChavecCorrenteDoc", {QStringLiteral("IdDocumento")}),
          indice("IX_CCorrente_TipoNumero", {QStringLiteral("IdTipoDocCC"), QStringLiteral("NumDocCC")}),
          indice("IX_CCorrente_Entidade", {QStringLiteral("IdEntidade"), QStringLiteral("TipoEntidadeCC")})}});

    // Settlements: one row per link between a settling entry (IdCCLiquidador) and the entry it
    // settles (IdCCLiquidado), with the amounts, discounts and exchange differences it applied.
    schema::registerTable({QStringLiteral("LiquidaCC"),
                           {zero("IdCCLiquidador", Type::Integer),
                            zero("IdCCLiquidado", Type::Integer),
                            zero("ValorLiqCC", Type::Money),
                            col("DataLiqCC", Type::Date),
                            zero("DescontoLiqCC", Type::Money),
                            zero("IdCCDesc", Type::Integer),
                            zero("DebDescLiqCC", Type::Money),
                            zero("CreDescLiqCC", Type::Money),
                            col("ObsLiqCC", Type::Text, 50),
                            zero("TipoDescLiqCC", Type::SmallInt),
                            zero("DifCambDeb", Type::Money),
                            zero("DifCambCre", Type::Money),
                            zero("ValorLiqCCMd", Type::Money),
                            zero("DebDescLiqCCMd", Type::Money),
                            zero("CreDescLiqCCMd", Type::Money),
                            zero("ValorLiqCCMdDocLiq", Type::Money),
                            zero("DebDescLiqCCMdDocLiq", Type::Money),
                            zero("CreDescLiqCCMdDocLiq", Type::Money),
                            col("ControloUser", Type::Text),
                            col("ControloData", Type::Date),
                            col("Registo", Type::Date),
                            zero("IdCambial", Type::Integer),
                            col("ObsDifCamb", Type::Text),
                            zero("IdRefDocLiq", Type::Integer),
                            zero("TipoLiqCC", Type::SmallInt),
                            // The currency kind of a settlement of the earlier layout.
                            zero("MoedaLiq", Type::SmallInt)},
                           {},
                           {indice("IX_LiquidaCC_Liquidador", {QStringLiteral("IdCCLiquidador")}),
                            indice("IX_LiquidaCC_Liquidado", {QStringLiteral("IdCCLiquidado")})}});
}

}  // namespace accounts
