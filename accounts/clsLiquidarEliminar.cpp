// Removing a settlement: taking its discounts, paid amounts and exchange differences off both
// entries, the settled entry out of its entity's average days, and deleting the LiquidaCC rows.
#include "accounts/clsLiquidar.h"

#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoParaValor;

// Turns a caught exception into the text appended to MsgErro: a Failure gives its own Description,
// anything else its what() bytes read in the local 8-bit encoding. The pointer form of
// dynamic_cast yields null for another type instead of throwing inside the handler.
QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

// Works in a fixed order: the exchange difference is read first, because the delete at the end
// removes the row it comes from; then EstornarLiquidacao runs once for each entry, and the rows go
// last. No transaction is opened here, so the caller must roll back on false or one entry may stay
// reversed without the other.
bool clsLiquidar::Eliminar(int IdDocCredito, short NatCre, int IdDocDebito, short NatDeb, Money valor, Money ValorMd,
                           Money ValorMdDocLiq, Money DescDeb, Money DescDebMd, Money DescDebMdDocLiq, Money DescCre,
                           Money DescCreMd, Money DescCreMdDocLiq, short TipoEntidade, int IdRefDocLiq,
                           short TipoLiquidacao) {
    try {
        platform::Connection& cn = ligacao();
        // Every entity type other than 1 takes the supplier path below.
        const bool cliente = TipoEntidade == 1;

        // The exchange difference as recorded on its carrier: the credit entry for a customer,
        // the debit entry otherwise.
        const int portador = cliente ? IdDocCredito : IdDocDebito;
        Money dc, dd;
        const auto dif = cn.selectOne(QStringLiteral("SELECT DifCambDeb, DifCambCre FROM %1 WHERE IdCambial = %2 AND "
                                                     "IdCCLiquidador = %3 AND IdCCLiquidado = %4")
                                          .arg(NomeTabLiquidaCC, NumeroSQL(portador), NumeroSQL(IdDocCredito), NumeroSQL(IdDocDebito)));
        // A missing row is no error at this point: both differences keep their initial value and
        // the reversal goes on. The row count of the final delete is what reports a pair without a
        // settlement.
        if (dif) {
            dc = TextoParaValor(dif->text(QStringLiteral("DifCambCre")));
            dd = TextoParaValor(dif->text(QStringLiteral("DifCambDeb")));
        }

        // The ...MdDocLiq amounts belong to the reference entry, the ...Md amounts to the other.
        const bool refCredito = IdRefDocLiq == IdDocCredito;
        // R and DR are the credit entry's paid amount and discount in its own currency, S and DS
        // the debit entry's. With ValorMdDocLiq 100 and ValorMd 120, a credit entry that is the
        // reference gets R = 100 and S = 120; otherwise the two swap.
        const Money R = refCredito ? ValorMdDocLiq : ValorMd;
        const Money S = refCredito ? ValorMd : ValorMdDocLiq;
        const Money DR = refCredito ? DescCreMdDocLiq : DescCreMd;
        const Money DS = refCredito ? DescDebMd : DescDebMdDocLiq;
        const Money z;

        bool ok;
        // Type 0 sets a credit against a debit, so each entry gives back discount and paid amount
        // on its own side. The other types pass zero discounts and touch the paid columns of one
        // side only. In each case && skips the second entry once the first has failed.
        if (TipoLiquidacao == 0) {
            ok = EstornarLiquidacao(IdDocCredito, z, z, DescCre, DR, z, z, valor, R, cliente ? z : dc, cliente ? z : dd,
                                    NatCre) &&
                 EstornarLiquidacao(IdDocDebito, DescDeb, DS, z, z, valor, S, z, z, cliente ? dc : z, cliente ? dd : z,
                                    NatDeb);
        } else if (cliente) {
            // Two credits: what the settlement moved from the one to the other goes back.
            ok = EstornarLiquidacao(IdDocCredito, z, z, z, z, z, z, -valor, -R, z, z, NatCre) &&
                 EstornarLiquidacao(IdDocDebito, z, z, z, z, z, z, valor, S, dc, dd, NatDeb);
        } else {
            // Here both entries use the debit columns. With valor 50 the first entry's paid debit
            // falls by 50 and the second's rises by 50, since subtracting a negative amount adds
            // it.
            ok = EstornarLiquidacao(IdDocCredito, z, z, z, z, valor, R, z, z, dc, dd, NatCre) &&
                 EstornarLiquidacao(IdDocDebito, z, z, z, z, -valor, -S, z, z, z, z, NatDeb);
        }
        // MsgErro was already filled in by the EstornarLiquidacao call that failed.
        if (!ok) return false;

        // Every settlement row of the pair goes.
        if (cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdCCLiquidador = %2 AND IdCCLiquidado = %3")
                           .arg(NomeTabLiquidaCC, NumeroSQL(IdDocCredito), NumeroSQL(IdDocDebito))) < 1) {
            MsgErro = QStringLiteral("Não Foi Possível Eliminar o registo da Liquidação.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(LCC-4) Documentos de Conta Corrente em uso por outro utilizador.") + QChar(13) +
                  descricao(e);
        return false;
    }
}

// Builds one UPDATE and tries it first with a condition that matches only a settled entry counted
// in the average. The row count of that attempt decides whether the entity's average is corrected
// or the plain UPDATE runs instead, so the amounts come off once.
bool clsLiquidar::EstornarLiquidacao(int IdCC, Money DescDeb, Money DescDebMd, Money DescCre, Money DescCreMd,
                                     Money PagoDeb, Money PagoDebMd, Money PagoCre, Money PagoCreMd, Money DifCambDeb,
                                     Money DifCambCre, short Natureza) {
    try {
        platform::Connection& cn = ligacao();
        // The paid amounts come off the columns the other entry's nature chose.
        const QString pre = Natureza == 0 ? QStringLiteral("Pago") : QStringLiteral("PagPend");
        const QString id = NumeroSQL(IdCC);
        // Each piece has its own .arg call and its own marker numbering. Keep the space before
        // each marker: amounts can be negative, and two adjacent minus signs would start an SQL
        // comment. The text ends in its WHERE clause so that further conditions can be appended.
        const QString set =
            QStringLiteral("UPDATE %1 SET DescDebCC = DescDebCC - %2, DescCreCC = DescCreCC - %3, "
                           "DescDebCCMd = DescDebCCMd - %4, DescCreCCMd = DescCreCCMd - %5, ")
                .arg(NomeTabCCorrente, NumeroSQL(DescDeb), NumeroSQL(DescCre), NumeroSQL(DescDebMd), NumeroSQL(DescCreMd)) +
            QStringLiteral("%1DebCC = %1DebCC - %2, %1CreCC = %1CreCC - %3, %1DebCCMd = %1DebCCMd - %4, "
                           "%1CreCCMd = %1CreCCMd - %5, ")
                .arg(pre, NumeroSQL(PagoDeb), NumeroSQL(PagoCre), NumeroSQL(PagoDebMd), NumeroSQL(PagoCreMd)) +
            QStringLiteral("DifCambDeb = DifCambDeb - %1, DifCambCre = DifCambCre - %2, SituacaoCC = 1 WHERE IdCC = %3")
                .arg(NumeroSQL(DifCambDeb), NumeroSQL(DifCambCre), id);

        // A fully settled customer debit or supplier credit also leaves its entity's average.
        long long ultimo = cn.execute(set + QStringLiteral(" AND SituacaoCC = 2 AND ((TipoEntidadeCC = 1 AND "
                                                           "TipoLancCC = 1) OR (TipoEntidadeCC = 2 AND TipoLancCC = 2))"));
        // SituacaoCC = 2 is tested against the row as it was before this same statement set it to
        // 1. Testing it in a later query would never find the entry settled.
        if (ultimo > 0) {
            const auto r = cn.selectOne(QStringLiteral("SELECT TipoEntidadeCC, IdEntidade, DatEmiDocCC, DataPagCC FROM %1 "
                                                       "WHERE IdCC = %2")
                                            .arg(NomeTabCCorrente, id));
            if (!r) {
                MsgErro = QStringLiteral("Falha ao recalcular prazos de pagamentos.");
                return false;
            }
            const QDate emissao = KV2004RotinasBase::TextoParaData(r->text(QStringLiteral("DatEmiDocCC")));
            // QDate::daysTo counts from settlement back to issue, so an entry issued on 1 March
            // and settled on 31 March gives -30. If either date is invalid it returns 0.
            const QDate pagamento = KV2004RotinasBase::TextoParaData(r->text(QStringLiteral("DataPagCC")));
            // Issue less settlement: the entry's own days, taken out of the average.
            const int dias = static_cast<int>(pagamento.daysTo(emissao));
            const short tipoEntidade =
                static_cast<short>(platform::cint(platform::val(r->text(QStringLiteral("TipoEntidadeCC")))));
            // The condition on the first UPDATE lets through only types 1 and 2, so anything but 1
            // is a supplier here.
            const QString tabela = tipoEntidade == 1 ? NomeTabCliente : NomeTabFornecedor;
            const QString entidade =
                NumeroSQL(platform::clng(platform::val(r->text(QStringLiteral("IdEntidade"))))) ;
            // Adding the negative days removes the entry's share: 3 documents averaging 20 days,
            // less one of 10, give (20 * 3 - 10) / 2 = 25. The formula needs the count from before
            // the update, which standard SQL supplies on the right-hand side. The condition on a
            // count above 1 prevents a division by zero.
            ultimo = cn.execute(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = NumDocLiqEntidade - 1, "
                                               "DiasMedLiqEntidade = (DiasMedLiqEntidade * NumDocLiqEntidade + %2) / "
                                               "(NumDocLiqEntidade - 1) WHERE NumDocLiqEntidade > 1 AND IdEntidade = %3")
                                    .arg(tabela, NumeroSQL(dias), entidade));
            // The entity's only settled document: nothing is left to average.
            if (ultimo == 0) {
                ultimo = cn.execute(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = 0, DiasMedLiqEntidade = 0 "
                                                   "WHERE IdEntidade = %2")
                                        .arg(tabela, entidade));
            }
        } else {
            ultimo = cn.execute(set);
        }
        // Reached from both branches: zero means that the entry does not exist, or that its entity
        // has no row in the customer or supplier table.
        if (ultimo == 0) {
            MsgErro = QStringLiteral("Não encontrou Documento para estornar valores.");
            return false;
        }

        // Back to open when neither side has anything paid left.
        cn.execute(QStringLiteral("UPDATE %1 SET SituacaoCC = 0 WHERE IdCC = %2 AND ((ValorDebCC > 0 AND PagoDebCC = 0 "
                                  "AND PagPendDebCC = 0) OR (ValorCreCC > 0 AND PagoCreCC = 0 AND PagPendCreCC = 0))")
                       .arg(NomeTabCCorrente, id));
        // The row count of the last update is ignored, because matching nothing is normal for an
        // entry that still has paid amounts.
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(LCC-10) Documento Conta Corrente em uso por outro utilizador.") + QChar(13) +
                  descricao(e);
        return false;
    }
}
