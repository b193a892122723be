// The treasury's tables in the schema registry.
#include "accounts/Tabelas.h"

#include "shell/Schema.h"

namespace accounts {

namespace {

// Flags, codes, amounts and references to other rows that every statement adds to or compares
// are zero() columns (never NULL, 0 when a row does not give them); a value a row may leave
// unset is zeroNulo().
using schema::chave;
using schema::coluna;
using schema::indice;
using schema::obrigatoria;
using schema::Type;
using schema::zero;
using schema::zeroNulo;

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // Bank and cash accounts with their running totals and limits. The balance of an account
    // is its debits less its credits, effective and pending together.
    schema::registerTable({QStringLiteral("Contabanco"),
                           {chave("idContaB"), zero("ExportContaB", Type::SmallInt), zero("SaldoIniContaB", Type::Money),
                            zero("AcumDebContaB", Type::Money), zero("AcumCreContaB", Type::Money),
                            zero("AcumDebPendente", Type::Money), zero("AcumCrePendente", Type::Money),
                            zero("MaxSaldoContaB", Type::Money), zero("CtrSaldoContaB", Type::SmallInt),
                            zero("MaxPendContaB", Type::Money), zero("CtrPendContaB", Type::SmallInt),
                            zero("CtrCreContaB", Type::SmallInt), zeroNulo("UValMovContaB", Type::Money),
                            coluna("DtUltMovContaB", Type::Date)}});

    // Cash sessions: the totals of their movements, and the closing value of a closed one.
    // A session is the same at a sales post and here when register, sequence and start agree;
    // a post starts several sessions a day, so the start keeps its time of day (older
    // databases held the day alone: upgrade 4 below gives them the time).
    schema::registerTable({QStringLiteral("Sessao"),
                           {chave("IdSessao"), coluna("IdCaixaSessao", Type::Integer), coluna("NSeqSessao", Type::Integer),
                            coluna("DtIniSessao", Type::Timestamp), zeroNulo("StatusSessao", Type::SmallInt),
                            coluna("IdFechoSessao", Type::Integer), zeroNulo("DebitoSessao", Type::Money),
                            zeroNulo("CreditoSessao", Type::Money), zeroNulo("FechoSessao", Type::Money)},
                           {},
                           {indice("IX_Sessao_Natural", {QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"),
                                                         QStringLiteral("DtIniSessao")})}});

    // Bank and cash movements. Texts written without a cut (notes, statement number, user) have
    // no bound, so a long one is stored rather than refused.
    schema::registerTable(
        {QStringLiteral("MovimentoContaB"),
         {chave("IdMovBanco"),
          obrigatoria("IdMovConta", Type::Integer),
          zero("IdTipoMovInterno", Type::Integer),
          coluna("NumDocInterno", Type::Text, 20),
          coluna("DescMovInterno", Type::Text, 50),
          coluna("Banco", Type::Text, 20),
          coluna("Balcao", Type::Text, 30),
          coluna("DtMovConta", Type::Date),
          coluna("DtBaseMov", Type::Date),
          coluna("DtVencInterno", Type::Date),
          coluna("DtValorConta", Type::Date),
          zero("TipoEntMovConta", Type::SmallInt),
          zero("IdEntidade", Type::Integer),
          zero("DebMovConta", Type::Money),
          zero("CreMovConta", Type::Money),
          coluna("ObsMovConta", Type::Text),
          zero("IdTipoMovBanco", Type::Integer),
          coluna("DescMovBanco", Type::Text, 50),
          coluna("NExtrConta", Type::Text),
          // The reconciliation date as the caller gives it: 'yyyy-MM-dd', or '' when none.
          coluna("DtConsConta", Type::Varchar, 10),
          zero("VerificadoMov", Type::SmallInt),
          zero("ActualizadoMov", Type::SmallInt),
          zero("BloqueadoMov", Type::SmallInt),
          zero("IdMovAss", Type::Integer),
          zero("IdMovRef", Type::Integer),
          zero("IdMovCC", Type::Integer),
          zero("IdCCusto", Type::Integer),
          zero("IdCategoria", Type::Integer),
          coluna("ControloData", Type::Date),
          coluna("ControloUser", Type::Text),
          zero("PendenteMov", Type::SmallInt),
          zero("StatusLetraMov", Type::SmallInt),
          zero("IdLetra", Type::Integer),
          coluna("DtStLetraMov", Type::Date),
          zero("SituacaoMov", Type::SmallInt),
          coluna("IdSessao", Type::Integer),
          zeroNulo("TotalMov", Type::Money),
          zeroNulo("TrocoMov", Type::Money),
          zero("FlagImpMov", Type::SmallInt),
          zero("IdMovOld", Type::Integer),
          zero("OriTesMov", Type::SmallInt),
          zero("IdDocTes", Type::Integer),
          zero("IdLinDocTes", Type::Integer),
          coluna("RefIntMov", Type::Text, 50),
          coluna("RefExtMov", Type::Text, 50),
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
          coluna("CodPosto", Type::Text)},
         {},
         {indice("IX_MovimentoContaB_Conta", {QStringLiteral("IdMovConta")}),
          indice("IX_MovimentoContaB_CC", {QStringLiteral("IdMovCC")}),
          indice("IX_MovimentoContaB_Old", {QStringLiteral("IdMovOld")}),
          indice("IX_MovimentoContaB_Ref", {QStringLiteral("IdMovRef")}),
          indice("IX_MovimentoContaB_Sessao", {QStringLiteral("IdSessao")})}});

    // Bills of exchange of customers (TipoLetra 0) and suppliers (1), with the account that
    // holds them and the current-account entry they pay.
    schema::registerTable({QStringLiteral("Letra"),
                           {chave("Idletra"),
                            zero("TipoLetra", Type::SmallInt),
                            zero("EstadoLetra", Type::SmallInt),
                            zero("IdEntidade", Type::Integer),
                            zero("ValorLetra", Type::Money),
                            zero("IdContaLetra", Type::Integer),
                            coluna("DtEmiLetra", Type::Date),
                            coluna("DtVencLetra", Type::Date),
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
                            coluna("NumeroLetra", Type::Text),
                            coluna("DescLetra", Type::Text),
                            coluna("ObsLetra", Type::Text),
                            coluna("Registo", Type::Date),
                            coluna("ControloData", Type::Date),
                            coluna("ControloUser", Type::Text, 10)},
                           {},
                           {indice("IX_Letra_CC", {QStringLiteral("IdMovCC")})}});

    // Payment types, with the last number each has used.
    schema::registerTable({QStringLiteral("TipoPagamento"),
                           {chave("idTipoPagamento"), coluna("CodTipoPagamento", Type::Text, 10),
                            coluna("DescTipoPagamento", Type::Text, 50), zero("NumUltMov", Type::Integer),
                            coluna("ControloData", Type::Date), coluna("ControloUser", Type::Text, 10)}});

    // The treasury data held for a document (IdDocumento) or a current-account entry without
    // one (IdMovCC) whose movement does not exist at the moment, to be picked up by a later
    // posting. An owner may hold several rows; IdSacoTes gives them the order they were held in.
    schema::registerTable({QStringLiteral("SacoTes"),
                           {chave("IdSacoTes"), coluna("IdMovConta", Type::Integer), coluna("IdContaDest", Type::Integer),
                            coluna("DtMovConta", Type::Date), coluna("IdTipoMovInterno", Type::Integer),
                            coluna("DescMovInterno", Type::Text, 50), coluna("NumDocInterno", Type::Text, 20),
                            coluna("Banco", Type::Text, 20), coluna("Balcao", Type::Text, 30), coluna("TrocoMov", Type::Money),
                            coluna("TotalMov", Type::Money), coluna("ObsMovConta", Type::Text), coluna("IdCCusto", Type::Integer),
                            coluna("IdCategoria", Type::Integer), coluna("SituacaoMov", Type::SmallInt),
                            coluna("PendenteMov", Type::SmallInt), coluna("IdSessao", Type::Integer), coluna("IdMovCC", Type::Integer),
                            coluna("IdDocumento", Type::Integer)},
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
                               {chave("IdEntidade"), coluna("CodEntidade", Type::Text, 20), coluna("NomeEntidade", Type::Text, 50),
                                schema::Column{QStringLiteral("ActivaEntidade"), Type::SmallInt, 0, false, false, QStringLiteral("1")},
                                zero("ExportEntidade", Type::SmallInt), zero("CreditoActualEntidade", Type::Money),
                                zero("AcDebitoEntidade", Type::Money), zero("AcCreditoEntidade", Type::Money),
                                zero("SaldoRespEntidade", Type::Money), zero("AcumRespEntidade", Type::Money),
                                zero("NumDocLiqEntidade", Type::Money), zero("DiasMedLiqEntidade", Type::Money)},
                               {},
                               {indice(QStringLiteral("IX_%1_Codigo").arg(QString::fromLatin1(nome)), {QStringLiteral("CodEntidade")})}});
    }

    // Current-account entries: one row per document or hand-made entry of a customer or
    // supplier. Amounts twice: in the company's currency and (…Md) in the document's.
    schema::registerTable(
        {QStringLiteral("CCorrente"),
         {chave("IdCC"),
          zero("IdEntidade", Type::Integer),
          zero("TipoEntidadeCC", Type::SmallInt),
          zero("IdTipoDocCC", Type::Integer),
          coluna("CodDocCC", Type::Text, 50),
          coluna("DescDocCC", Type::Text, 50),
          coluna("ObsDocCC", Type::Text, 50),
          zero("NumDocCC", Type::Integer),
          zero("IdDocumento", Type::Integer),
          zero("SituacaoCC", Type::SmallInt),
          zero("PagoDebCC", Type::Money),
          zero("PagoCreCC", Type::Money),
          zero("ValorDebCC", Type::Money),
          zero("ValorCreCC", Type::Money),
          coluna("DatEmiDocCC", Type::Date),
          coluna("DatVencDocCC", Type::Date),
          zero("TipoLancCC", Type::SmallInt),
          coluna("DataPagCC", Type::Date),
          zero("IdRef", Type::Integer),
          coluna("NomeEntidade", Type::Text, 50),
          coluna("MoraEntidade", Type::Text, 50),
          coluna("LocaEntidade", Type::Text, 50),
          coluna("CPostalEntidade", Type::Text, 50),
          coluna("NCtrEntidade", Type::Text, 15),
          coluna("TxtNumDocCC", Type::Text, 50),
          coluna("RefInternaCC", Type::Text, 50),
          coluna("RefExternaCC", Type::Text, 50),
          zero("DescDebCC", Type::Money),
          zero("DescCreCC", Type::Money),
          coluna("ControloData", Type::Date),
          coluna("ControloUser", Type::Text),
          coluna("Registo", Type::Date),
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
                            coluna("DataLiqCC", Type::Date),
                            zero("DescontoLiqCC", Type::Money),
                            zero("IdCCDesc", Type::Integer),
                            zero("DebDescLiqCC", Type::Money),
                            zero("CreDescLiqCC", Type::Money),
                            coluna("ObsLiqCC", Type::Text, 50),
                            zero("TipoDescLiqCC", Type::SmallInt),
                            zero("DifCambDeb", Type::Money),
                            zero("DifCambCre", Type::Money),
                            zero("ValorLiqCCMd", Type::Money),
                            zero("DebDescLiqCCMd", Type::Money),
                            zero("CreDescLiqCCMd", Type::Money),
                            zero("ValorLiqCCMdDocLiq", Type::Money),
                            zero("DebDescLiqCCMdDocLiq", Type::Money),
                            zero("CreDescLiqCCMdDocLiq", Type::Money),
                            coluna("ControloUser", Type::Text),
                            coluna("ControloData", Type::Date),
                            coluna("Registo", Type::Date),
                            zero("IdCambial", Type::Integer),
                            coluna("ObsDifCamb", Type::Text),
                            zero("IdRefDocLiq", Type::Integer),
                            zero("TipoLiqCC", Type::SmallInt),
                            // The currency kind of a settlement of the earlier layout.
                            zero("MoedaLiq", Type::SmallInt)},
                           {},
                           {indice("IX_LiquidaCC_Liquidador", {QStringLiteral("IdCCLiquidador")}),
                            indice("IX_LiquidaCC_Liquidado", {QStringLiteral("IdCCLiquidado")})}});

    // 4: a cash session's start keeps its time of day (older databases held the day alone; their
    // days read as midnight). The engine that cannot change a column's type keeps what it has.
    schema::registerUpgrade({4,
                             QStringLiteral("Hora do início das sessões de caixa"),
                             {},
                             {},
                             {},
                             {{QStringLiteral("Sessao"), QStringLiteral("DtIniSessao"), coluna("DtIniSessao", Type::Date),
                               {QStringLiteral("date")}}}});
}

}  // namespace accounts
