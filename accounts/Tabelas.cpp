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
    // A session is the same at a sales post and here when register, sequence and start agree.
    schema::registerTable({QStringLiteral("Sessao"),
                           {key("IdSessao"), col("IdCaixaSessao", Type::Integer), col("NSeqSessao", Type::Integer),
                            col("DtIniSessao", Type::Date), zeroNulo("StatusSessao", Type::SmallInt),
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
          indice("IX_MovimentoContaB_Ref", {QStringLiteral("IdMovRef")})}});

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
}

}  // namespace accounts
