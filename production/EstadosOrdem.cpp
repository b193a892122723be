// The states of a production order and the work each transition sets off.
#include "production/EstadosOrdem.h"

#include "production/FactorOrdem.h"
#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"
#include "production/SituacoesFase.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/clsControloLog.h"
#include "shell/cls2004MotorSQL.h"

#include <QDate>

namespace production {

using namespace interno;
using platform::Failure;

namespace {

// Sends one progress message to the record's OnExecute handler and does nothing when none is set.
// The messages contain accented letters, so the bytes are decoded as UTF-8.
void Passo(clsMoveStock& r, const char* texto) {
    QString t = QString::fromUtf8(texto);
    if (r.OnExecute) r.OnExecute(t);
}

// Rows are the old state, columns the new: Y allowed, N refused, P only while every phase is
// launched, M only while the order has no stock movements.
constexpr char Transicoes[7][8] = {"NYYNNNN", "PNPYNNN", "YNNNNNN", "NNNNYYY", "NNNYNNN", "NNNMNNN", "NNNNNNN"};

// A text as the pattern of the references that begin with it, its wildcards taken literally.
QString Prefixo(const QString& texto) {
    QString t = texto;
    // The backslash has to be doubled first; done last, it would also double the ones just put
    // before % and _. A prefix A_1 becomes A\_1, and the final % added below is the only live
    // wildcard. The query using the pattern must name the backslash in its ESCAPE clause.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'),
                                                                                                               QStringLiteral("\\_"));
    return KV2004RotinasBase::TextoSQL(t + QLatin1Char('%'));
}

// Concludes, closes or reopens the order's phases in the given situations, stopping at the
// first that fails.
bool CicloFases(clsMoveStock& r, platform::Connection& cn, int OldEst, int NewEst, int iOrdem, const QDate& DataMov, bool Forcar,
                const char* situacoes) {
    // The situations are pasted into the IN list as they stand, so callers must pass
    // comma-separated numbers such as 2,4. NumFase order decides which phases have already been
    // changed when one fails.
    const auto fases = cn.select(QStringLiteral("SELECT IdFase, SituacaoFase, NumFase FROM %1 WHERE IdOrdem = %2 AND SituacaoFase IN (%3) "
                                                "ORDER BY NumFase")
                                     .arg(NomeTabOrdemFase, numero(iOrdem), QString::fromLatin1(situacoes)));
    // Stays true when no phase is in the given situations: an order with nothing to change passes.
    bool ok = true;
    if (!fases.empty()) {
        long passos = 6 * static_cast<long>(fases.size());
        if (r.OnBeginDetail) r.OnBeginDetail(passos);
        for (const platform::Record& x : fases) {
            const doctypes::LeitorRegisto l(x);
            const int antiga = l.Inteiro(QStringLiteral("SituacaoFase"));
            const int nova = SituacaoFaseParaEstado(NewEst, antiga);
            // A phase already in its target situation counts as done and is not sent through
            // MudaSituacaoFase.
            if (nova == antiga) continue;
            ok = MudaSituacaoFase(r, OldEst, antiga, nova, l.Longo(QStringLiteral("NumFase")), l.Longo(QStringLiteral("IdFase")), iOrdem,
                                  DataMov, true, Forcar);
            if (!ok) break;
        }
    }
    // Reached after a failed phase too, because the loop leaves by break. It also runs when no
    // phase was found, in which case no begin was reported.
    if (r.OnStopDetail) r.OnStopDetail();
    return ok;
}

// The work of the transition, the new state already written.
bool Trabalho(clsMoveStock& r, platform::Connection& cn, int OldEst, int NewEst, int iOrdem, double dFactor, const QDate& DataMov,
              bool Forcar) {
    // Transitions without a case here, such as 2 to 0 or 4 to 3, need nothing beyond the state
    // already written and succeed at once.
    switch (OldEst) {
    case 0:
        if (NewEst != 1) return true;
        // References are checked before the circuit, and both before the factor, so a refused
        // confirmation leaves the plan unscaled. The two flags tell the caller which check
        // refused: bad references set ReferenciasInvalidas and clear CircuitoErro, a lacking
        // circuit does the reverse.
        if (!ValidaReferenciasOrdem(r, iOrdem)) {
            r.ReferenciasInvalidas = true;
            stock::AcessoProducao::setCircuitoErro(r, false);
            return false;
        }
        r.ReferenciasInvalidas = false;
        if (!OrdemComCircuito(r, iOrdem)) {
            stock::AcessoProducao::setCircuitoErro(r, true);
            return false;
        }
        stock::AcessoProducao::setCircuitoErro(r, false);
        return AplicaFactorOrdem(r, iOrdem, dFactor);
    case 1:
        if (NewEst == 0) return RetiraFactorOrdem(r, iOrdem, dFactor);
        return true;
    case 3:
        if (NewEst == 5 || NewEst == 6) {
            Passo(r, "Valorizar as Fases de Produção.");
            // Only phases in situations 2 and 4 are taken. Finishing the order (5) moves them to
            // 5, closing it (6) moves them to 3.
            return CicloFases(r, cn, OldEst, NewEst, iOrdem, DataMov, Forcar, "2,4");
        }
        return true;
    case 5:
        Passo(r, "Recolocar as Fases em Produção.");
        // The table lets state 5 go only to 3, so this is always a reopening: phases in 5 go back
        // to 2, and those left in other situations are not touched.
        return CicloFases(r, cn, OldEst, NewEst, iOrdem, DataMov, Forcar, "5");
    default: return true;
    }
}

}  // namespace

// The order's new state picks the rule, and the phase's own situation matters only for state 5: a
// phase in 2, 4 or 5 gives 5, while one in 1 gives 3. CicloFases is called only with states 3, 5
// and 6, so it does not meet the 9.
int SituacaoFaseParaEstado(int s, int f) {
    switch (s) {
    case 3: return 2;
    case 5: return (f == 2 || f == 4 || f == 5) ? 5 : 3;
    case 6: return 3;
    default: return 9;
    }
}

bool FasesTodasLancadas(clsMoveStock& r, int ordem) {
    try {
        // Assigning the column to itself changes no data; the statement is run for its row count,
        // so it relies on execute counting the rows matched. Zero rows means that no phase is in
        // one of the listed situations. A failure answers false, which blocks the transition.
        return ligacao(r).execute(QStringLiteral("UPDATE %1 SET ObsFase = ObsFase WHERE IdOrdem = %2 AND SituacaoFase IN ( 1, 3, 5, 4, 2)")
                                      .arg(NomeTabOrdemFase, numero(ordem))) == 0;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falhar determinar situação das fases."), erros::FasesTodasLancadas, e.Description);
        return false;
    }
}

bool OrdemSemMovimentos(clsMoveStock& r, int ordem) {
    try {
        // Uses the same self-assignment to count rows. IdEntidade is compared with the order
        // number only among rows of TipoEntMov 4, so the two conditions belong together.
        if (ligacao(r).execute(QStringLiteral("UPDATE %1 SET Registo = Registo WHERE IdEntidade = %2 AND TipoEntMov = 4")
                                   .arg(NomeTabMovimento, numero(ordem))) > 0)
            return falha(r, QStringLiteral("Ordem de Produção com Movimentos de Stock."));
        return true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falhar pesquisar movimentos de stock da ordem."), erros::OrdemSemMovimentos, e.Description);
        return false;
    }
}

bool ValidaTransicaoOrdem(clsMoveStock& r, int antigo, int novo, int ordem) {
    try {
        // The general refusal is set first because the range check and the N entries return
        // without a message of their own. The guarded entries replace it with a more exact reason,
        // and success replaces it with 2.
        stock::AcessoProducao::setMsgErro(r, QStringLiteral("Transição de Estado Inválida na Ordem de Produção."));
        // Must come before the table is indexed: states outside 0 to 6 would read beyond it.
        if (antigo < 0 || antigo > 6 || novo < 0 || novo > 6) return false;
        switch (Transicoes[antigo][novo]) {
        case 'Y': break;
        case 'P':
            if (!FasesTodasLancadas(r, ordem))
                return falha(r, QStringLiteral("Transição só autorizada quando todas as fases estão como lançadas."));
            break;
        case 'M':
            if (!OrdemSemMovimentos(r, ordem)) return false;
            break;
        default: return false;
        }
        stock::AcessoProducao::setMsgErro(r, QStringLiteral("2"));
        return true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falhar na transição de estado da ordem."), erros::ValidaTransicaoOrdem, e.Description);
        return false;
    }
}

bool GravaEstadoOrdem(clsMoveStock& r, int novo, int ordem) {
    try {
        platform::Connection& cn = ligacao(r);
        // Finishing or closing also stamps the end date, taken from the server expression and cut
        // to a day. For the other states the fragment is empty and the UPDATE touches EstadoOrdem
        // alone.
        const QString fim = (novo == 5 || novo == 6)
                                ? QStringLiteral(", DtFimOrdem = CAST(%1 AS DATE)").arg(MotorSQL(cn).DataServidor())
                                : QString();
        // Zero rows means there is no such order, and then no audit row is written. The WHERE does
        // not test the old state, so the caller's OldEst has to be right.
        if (cn.execute(QStringLiteral("UPDATE %1 SET EstadoOrdem = %2%3 WHERE IdOrdem = %4")
                           .arg(NomeTabOrdemProducao, numero(novo), fim, numero(ordem))) == 0)
            return false;
        clsControloLog log;
        // The log writes on the same connection, so the audit row shares the transaction of the
        // state change.
        log.AdoCn = &cn;
        if (!log.LogOrdemProducao(static_cast<short>(novo), ordem, platform::Money(), QStringLiteral("NOVO ESTADO"), QString()))
            return falha(r, log.Message);
        return true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falhar ao actualizar estado da ordem."), erros::GravaEstadoOrdem, e.Description);
        return false;
    }
}

bool ValidaReferenciasOrdem(clsMoveStock& r, int ordem) {
    const QString prefixo = Config().RefInvalida;
    // A prefix of blanks counts as none; otherwise the pattern would begin with blanks instead of
    // a reference. Any other prefix is used untrimmed.
    if (prefixo.trimmed().isEmpty()) return true;
    // The reference column compares without letter case.
    if (ligacao(r).execute(QStringLiteral("UPDATE %1 SET Registo = Registo WHERE IdFase IN ( SELECT IdFase FROM %2 WHERE IdOrdem = %3 ) "
                                          "AND IdProduto IN ( SELECT IdProduto FROM %4 WHERE RefProduto LIKE %5 ESCAPE '\\' )")
                               .arg(NomeTabOrdemFase_In, NomeTabOrdemFase, numero(ordem), NomeTabProduto, Prefixo(prefixo))) > 0)
        return falha(r, QStringLiteral("Ordem de produção com referências inválidas."));
    return true;
}

bool OrdemComCircuito(clsMoveStock& r, int ordem) {
    if (!r.Circuito) return true;
    // Counts the order's own row: 1 if it has its own circuit or at least one WorkOrdem line,
    // otherwise 0. An unknown order also gives 0 and is refused.
    if (ligacao(r).execute(QStringLiteral("UPDATE %1 SET Registo = Registo WHERE IdOrdem = %2 AND ( ( SetWorkOrdem = 1 AND IdWFL > 0 ) "
                                          "OR EXISTS ( SELECT 1 FROM WorkOrdem WHERE WorkOrdem.IdOrdem = %2 ) )")
                               .arg(NomeTabOrdemProducao, numero(ordem))) == 0)
        return falha(r, QStringLiteral("Ordem de produção sem circuito de trabalho definido."));
    return true;
}

bool MudaEstadoOrdem(clsMoveStock& r, int OldEst, int NewEst, int iOrdem, double dFactor, const QDate& DataMov, bool Forcar,
                     bool Especial) {
    bool ok = false;
    try {
        if (Especial) r.SemControlo = true;
        // Cleared at the start so that a result left by an earlier change on the same record
        // cannot be taken for this one's.
        r.ReferenciasInvalidas = false;
        r.DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        long passos = 3;
        if (r.OnBegin) r.OnBegin(passos);
        Passo(r, "Validar a alteração de estado.");
        if (ValidaTransicaoOrdem(r, OldEst, NewEst, iOrdem)) {
            // A factor that cannot scale the plan refuses the (un)confirmation before anything is written.
            if (OldEst <= 1 && NewEst <= 1 && !(dFactor > 0)) {
                // Only 0 to 1 and 1 to 0 arrive here, since the table refuses 0 to 0 and 1 to 1.
                // The negated comparison also catches NaN. A factor of 0 would wipe the plan when
                // confirming and divide by zero when unconfirming.
                falha(r, QStringLiteral("FACTOR ORDEM (= ") + QString::number(dFactor) + QStringLiteral(") É INVÁLIDO"));
            } else {
                Passo(r, "Registar a alteração de estado.");
                if (GravaEstadoOrdem(r, NewEst, iOrdem)) ok = Trabalho(r, ligacao(r), OldEst, NewEst, iOrdem, dFactor, DataMov, Forcar);
            }
        }
    } catch (const Failure& e) {
        // Catches what the steps let through, such as a Failure from ValidaReferenciasOrdem or
        // OrdemComCircuito, which have no handler of their own. OnStop below therefore still
        // closes the progress.
        RegistaErroProducao(r, QStringLiteral("Falhar ao mudar o estado da ordem."), erros::MudaEstadoOrdem, e.Description);
        ok = false;
    }
    if (r.OnStop) r.OnStop();
    return ok;
}

}  // namespace production
