// The phase situations of a production order and the stock work of each change.
#include "production/SituacoesFase.h"

#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"

#include <QDate>

namespace production {

using namespace interno;
using platform::Failure;
using platform::Money;

namespace {

void Inicio(clsMoveStock& r, long passos) {
    if (r.OnBegin) r.OnBegin(passos);
}
void Passo(clsMoveStock& r, const char* texto) {
    QString t = QString::fromUtf8(texto);
    if (r.OnExecute) r.OnExecute(t);
}
void InicioDetalhe(clsMoveStock& r, long passos) {
    if (r.OnBeginDetail) r.OnBeginDetail(passos);
}
void PassoDetalhe(clsMoveStock& r, const char* texto) {
    QString t = QString::fromUtf8(texto);
    if (r.OnExecuteDetail) r.OnExecuteDetail(t);
}

// The phase's stock inputs that scheduling reserves: from stock, planned, never flagged.
std::vector<platform::Record> EntradasAgendaveis(platform::Connection& cn, int fase) {
    // Origem 0 marks an input taken from stock. Other values are matched with phase numbers in
    // VerificaDependenciasFase: those inputs come from another phase, so they are left out of the
    // reservation.
    return cn.select(QStringLiteral("SELECT IdProduto, IdArmazem, Qt, QtReal FROM %1 WHERE Origem = 0 AND Qt > 0 AND IdFase = %2 "
                                    "AND ABS(NCatFaseIn) = 0 AND ABS(OffStFaseIN) = 0 ORDER BY NumLinha")
                         .arg(NomeTabOrdemFase_In, numero(fase)));
}

// Moves a production accumulator of (produto, armazem) on both cards by `sinal` q, guarded when
// asked; answers the rows changed together.
long long MoveCartoes(platform::Connection& cn, const char* coluna, char sinal, Money q, int produto, int armazem, bool guarda) {
    // A complete move answers 2: one row of the product card plus one of the warehouse card. With
    // the guard, a card holding less than q is left alone, so taking 5 from a column at 3 changes
    // no row there and the sum falls short. The two updates do not depend on each other: a sum of
    // 1 can mean that one card has already moved, and the caller must then fail so that the
    // transaction is rolled back.
    const QString c = QString::fromLatin1(coluna);
    const QString g = guarda ? QStringLiteral(" AND %1 >= %2").arg(c, numero(q)) : QString();
    return cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 %3 %4 WHERE IdProduto = %5%6")
                          .arg(NomeTabProduto, c, QChar::fromLatin1(sinal), numero(q), numero(produto), g)) +
           cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 %3 %4 WHERE Idproduto = %5 AND IdArmazem = %6%7")
                          .arg(NomeTabArmProd, c, QChar::fromLatin1(sinal), numero(q), numero(produto), numero(armazem), g));
}

// Reserves (sinal '+') or releases ('-', never below 0) what the phase's stock inputs still plan.
bool Reserva(clsMoveStock& r, int fase, char sinal, const char* falhou) {
    // The record's FaseControlo, Produto and ArmazemID are overwritten here and are left at the
    // last line read, so a caller that needs its own values must set them again.
    platform::Connection& cn = ligacao(r);
    r.FaseControlo = fase;
    bool ok = true;
    for (const platform::Record& x : EntradasAgendaveis(cn, fase)) {
        const doctypes::LeitorRegisto l(x);
        r.Produto = l.Longo(QStringLiteral("IdProduto"));
        r.ArmazemID = l.Longo(QStringLiteral("IdArmazem"));
        const Money q = l.Valor(QStringLiteral("Qt")) - l.Valor(QStringLiteral("QtReal"));
        // An input planned at 10 with 4 consumed still counts for 6. One consumed up to or beyond
        // its plan, say 12 of 10, has nothing left and is passed over; a negative q would turn a
        // reservation into a release.
        if (q <= Money()) continue;
        GarantirArmProdProducao(r, r.ArmazemID, r.Produto);
        // The guard is for releases alone, since adding a positive q cannot take the column below
        // 0. A failing line sets ok to false and the loop goes on, so the answer is false even
        // when later lines succeed.
        if (MoveCartoes(cn, "QtResProdProduto", sinal, q, r.Produto, r.ArmazemID, sinal == '-') != 2) {
            ok = falha(r, QString::fromUtf8(falhou));
        }
    }
    return ok;
}

// Where a change is refused: A by the phase's situation, B by a situation that allows no change,
// 1 and 4 allowed unless a later phase at situation 1 (or 4) takes the phase's outputs.
constexpr char Tabela[6][7] = {"AYAAAA", "1BYYBB", "BYBY4Y", "BBBBBB", "BYYYBY", "BBBBBB"};

// The end of a phase (to 3 closed or 5 concluded).
bool TerminaFase(clsMoveStock& r, platform::Connection& cn, int nova, int fase, int ordem, bool OrdemDaOrdem, bool Forcar) {
    if (!OrdemDaOrdem) InicioDetalhe(r, 5);
    PassoDetalhe(r, "Anular Quantidades em produção");
    if (!AnulaQtProducaoFase(r, fase)) return false;
    if (!AnularAgendamentoFase(r, fase)) return false;
    // Concluding (5) without Forcar asks for a strict valuation, in which finding nothing to value
    // is a failure; closing (3) or a forced conclusion accepts it.
    if (!ValorizarFase(r, ordem, fase, nova == 5 && !Forcar)) return false;
    PassoDetalhe(r, "Registar data da Produção");
    if (cn.execute(QStringLiteral("UPDATE %1 SET DtRealFimfase = %2 WHERE IdFase = %3")
                       .arg(NomeTabOrdemFase, stock::DataTextoSQL(r.DATA), numero(fase))) != 1)
        return falha(r, QStringLiteral("FALHA AO ACTUALIZAR DATA CONCLUSÃO FASE"));
    if (OrdemDaOrdem) return true;
    // The order's last open phase finishes it.
    const QString ordemDaFase = QStringLiteral("( SELECT IdOrdem FROM %1 WHERE IdFase = %2 )").arg(NomeTabOrdemFase, numero(fase));
    // Rewriting ObsFase with itself counts the other phases still launched, scheduled, in
    // production or suspended. This phase is left out by its id because its row still holds the
    // old situation at this point. If the others are at 5 and 3 the count is 0 and the order is
    // finished; with one of them at 4 the order stays open.
    if (cn.execute(QStringLiteral("UPDATE %1 SET ObsFase = ObsFase WHERE IdOrdem = %2 AND SituacaoFase IN (0,1,2,4) AND IdFase <> %3")
                       .arg(NomeTabOrdemFase, ordemDaFase, numero(fase))) > 0)
        return true;
    // The order's end date comes from DataServidor, while the phase's end date above is the
    // movement date in DATA, so the two can differ. The order goes to 5 whether this phase was
    // closed or concluded.
    if (cn.execute(QStringLiteral("UPDATE %1 SET EstadoOrdem = 5 , DtFimOrdem = CAST(%2 AS DATE) WHERE IdOrdem = %3")
                       .arg(NomeTabOrdemProducao, MotorSQL(cn).DataServidor(), ordemDaFase)) != 1)
        return falha(r, QStringLiteral("FALHA AO ACTUALIZAR ESTADO ORDEM"));
    return true;
}

// The work of a change from `antiga` to `nova`.
bool Trabalho(clsMoveStock& r, platform::Connection& cn, int antiga, int nova, int fase, int ordem, bool OrdemDaOrdem, bool Forcar) {
    bool entra = false;
    switch (antiga) {
    case 0:
        if (nova == 1) return AgendarFase(r, fase);
        return falha(r, QString());
    case 1:
        if (nova == 0 || nova == 3) return AnularAgendamentoFase(r, fase);
        if (nova == 2) {
            r.Entidade = ordem;
            r.FaseControlo = fase;
            return RegistarEntradaProducao(r, entra);
        }
        return true;
    case 2:
    case 4:
        if (nova == 0) return falha(r, QStringLiteral("Alteraçao de situação inválida."));
        if (nova == 1) {
            r.Entidade = ordem;
            r.FaseControlo = fase;
            // This must succeed before the order's state is touched: it refuses when anything was
            // produced, consumed or booked on the phase. The reservation of the inputs is left
            // alone, because a phase back at 1 still holds it.
            if (!ReporSituacaoProducao(r)) return false;
            // Back to confirmed only while no phase of the order has started.
            if (!OrdemDaOrdem)
                cn.execute(QStringLiteral("UPDATE %1 SET EstadoOrdem = 1  WHERE IdOrdem = %2 AND NOT EXISTS ( SELECT 1 FROM %3 "
                                          "WHERE IdOrdem = %2 AND IdFase <> %4 AND SituacaoFase IN (2,3,4,5) )")
                               .arg(NomeTabOrdemProducao, numero(ordem), NomeTabOrdemFase, numero(fase)));
            // The number of orders changed is not tested, because none is a valid outcome: another
            // phase at 2 to 5 keeps the order in its state.
            return true;
        }
        if (nova == 3 || nova == 5) return TerminaFase(r, cn, nova, fase, ordem, OrdemDaOrdem, Forcar);
        return true;
    case 5:
        // Tabela allows no change out of 5, so this is reached only with OrdemDaOrdem, when the
        // validation is skipped. The end of the phase released its reservation, so what the inputs
        // still plan is reserved again before production is entered.
        if (nova == 2) {
            if (!AgendarFase(r, fase)) return false;
            r.Entidade = ordem;
            r.FaseControlo = fase;
            return RegistarEntradaProducao(r, entra);
        }
        return falha(r, QString());
    default: return true;
    }
}

}  // namespace

bool ValidaMudancaSituacao(clsMoveStock& r, int estadoOrdem, int ordem, int antiga, int nova, int numFase) {
    try {
        stock::AcessoProducao::setMsgErro(r, QString());
        if (estadoOrdem < 0 || estadoOrdem > 6) return false;
        if (estadoOrdem != 1 && estadoOrdem != 3) return falha(r, QStringLiteral("Operação inválida face ao estado actual da Ordem."));
        if (antiga < 0 || antiga > 5) return falha(r, QStringLiteral("Situação inválida na Fase."));
        const QString b = QStringLiteral("FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO.");
        if (nova < 0 || nova > 5) return antiga == 3 || antiga == 5 ? falha(r, b) : false;
        // The row is the old situation and the column the new one: from 1 to 2 reads Y and is
        // allowed, from 1 to 4 reads B and is refused. Both values were checked to be 0 to 5
        // above, which keeps the index inside the table.
        switch (Tabela[antiga][nova]) {
        case 'Y': return true;
        case 'A': return falha(r, QStringLiteral("Operação inválida para a Situação actual da Fase."));
        case 'B': return falha(r, b);
        // The search answers true when there is a reason to refuse, hence the negation, and its
        // message stays in the record. Cell 1 is the return from scheduled to launched, cell 4 the
        // suspension of a phase in production.
        case '1': return !VerificaDependenciasFase(r, 1, numFase, ordem);
        case '4': return !VerificaDependenciasFase(r, 4, numFase, ordem);
        }
        return false;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falhar ao alterar situação da fase."), erros::ValidaMudancaSituacao, f.Description);
        return false;
    }
}

// Origem holds a phase number, not an IdFase, so the subquery is what confines the search to this
// order. numFase must be above 0, because 0 in Origem marks stock inputs. Despite the left join,
// the condition on F.SituacaoFase drops inputs without a phase row. With limiar 4, a dependent
// phase at 4 or 5 counts and one at 3 does not.
bool VerificaDependenciasFase(clsMoveStock& r, int limiar, int numFase, int ordem) {
    try {
        stock::AcessoProducao::setMsgErro(r, QString());
        platform::Connection& cn = ligacao(r);
        const std::vector<platform::Record> dependentes = cn.select(
            QStringLiteral("SELECT I.IdFase FROM %1 AS I LEFT JOIN %2 AS F ON I.IdFase = F.IdFase WHERE I.Origem = %3 "
                           "AND F.SituacaoFase >= %4 AND I.IdFase IN ( SELECT IdFase FROM %2 WHERE IdOrdem = %5 )")
                .arg(NomeTabOrdemFase_In, NomeTabOrdemFase, numero(numFase), numero(limiar), numero(ordem)));
        if (dependentes.empty()) return false;
        falha(r, QStringLiteral("SAÍDAS DESTA FASE SÃO ENTRADAS DE FASE(S) SEGUINTE(S)."));
        return true;
    } catch (const Failure& f) {
        // Without knowing, the change is refused.
        RegistaErroProducao(r, QStringLiteral("Falha pesquisar dependências."), erros::VerificaDependenciasFase, f.Description);
        return true;
    }
}

bool MudaSituacaoFase(clsMoveStock& r, int EstOrdem, int OldSit, int NewSit, int iNumFase, int iFase, int iOrdem,
                      const QDate& DataMov, bool OrdemDaOrdem, bool Forcar) {
    try {
        platform::Connection& cn = ligacao(r);
        // DATA is set before any work because the entry into production and the end of a phase
        // take their date from the record.
        r.DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        bool ok = true;
        if (!OrdemDaOrdem) {
            Inicio(r, 3);
            Passo(r, "Validar a mudança de estado.");
            ok = ValidaMudancaSituacao(r, EstOrdem, iOrdem, OldSit, NewSit, iNumFase);
        }
        if (ok) {
            // The work runs while the phase row still holds the old situation, which the entry
            // into production checks and the search for other open phases allows for. The new
            // situation is written last, and only if the work succeeded. With OrdemDaOrdem nothing
            // has been validated, so the caller answers for the pair of situations.
            ok = Trabalho(r, cn, OldSit, NewSit, iFase, iOrdem, OrdemDaOrdem, Forcar);
            if (!OrdemDaOrdem) Passo(r, "Actualizar Situaçao da Fase.");
            if (ok) ok = GravaSituacaoFase(r, NewSit, iFase);
        }
        if (!OrdemDaOrdem && r.OnStop) r.OnStop();
        return ok;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falhar ao alterar situação da fase."), erros::MudaSituacaoFase, f.Description);
        return false;
    }
}

bool AgendarFase(clsMoveStock& r, int fase) {
    try {
        return Reserva(r, fase, '+', "FALHA AO LANÇAR QUANTIDADES RESERVADAS PARA PRODUÇÃO");
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao agendar fase."), erros::AgendarFase, f.Description);
        return false;
    }
}

bool AnularAgendamentoFase(clsMoveStock& r, int fase) {
    try {
        // What is released is the remainder at this moment, not the quantity first reserved,
        // because each issue in between has already released its planned part.
        return Reserva(r, fase, '-', "FALHA AO ANULAR QUANTIDADES RESERVADAS PARA PRODUÇÃO");
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao anular agendamento da fase."), erros::AnularAgendamentoFase, f.Description);
        return false;
    }
}

bool ReporSituacaoProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const QString fase = numero(r.FaseControlo);
        // Each test rewrites a column with itself over the rows that would stop the reset.
        // Booked time stops it whatever was recorded of the quantity done.
        const struct {
            const QString& tabela;
            const char* condicao;
            const char* msg;
        } testes[] = {
            {NomeTabOrdemFase_Out, "QtReal > 0", "Existe Material Poduzido na fase"},
            {NomeTabOrdemFase_In, "QtReal > 0", "Existem Consumos de material na fase"},
            {NomeTabOrdemFase_Pessoa, "( QuantidadeReal > 0 OR TempoReal > 0 )", "Existem tempos de R.Humanos na fase"},
            {NomeTabOrdemFase_Equip, "TempoReal > 0", "Existem tempos de Equipamentos na fase"},
        };
        // The first table with a matching row gives the message and stops the reset before any
        // quantity is changed.
        for (const auto& t : testes)
            if (cn.execute(QStringLiteral("UPDATE %1 SET Registo = Registo WHERE IdFase = %2 AND %3")
                               .arg(t.tabela, fase, QString::fromLatin1(t.condicao))) > 0)
                return falha(r, QString::fromUtf8(t.msg));
        return AnulaQtEmProducao(r);
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao repor situação de produção."), erros::ReporSituacaoProducao, f.Description);
        return false;
    }
}

bool AnulaQtEmProducao(clsMoveStock& r) {
    try {
        // The whole planned Qt comes off, whatever QtReal says, so this relies on the tests in
        // ReporSituacaoProducao having found nothing produced. It takes back what
        // LancaQtEmProducao added when the phase entered production.
        platform::Connection& cn = ligacao(r);
        const std::vector<platform::Record> saidas =
            cn.select(QStringLiteral("SELECT IdProduto, IdArmazem, Qt FROM %1 WHERE IdFase = %2 AND Idproduto > 0 AND IdArmazem > 0 "
                                     "AND Qt > 0 ORDER BY NumLinha")
                          .arg(NomeTabOrdemFase_Out, numero(r.FaseControlo)));
        if (saidas.empty()) return falha(r, QStringLiteral("FASE SEM SAÍDAS DE PRODUÇÃO DEFINIDAS"));
        for (const platform::Record& x : saidas) {
            const doctypes::LeitorRegisto l(x);
            const int produto = l.Longo(QStringLiteral("IdProduto"));
            const int armazem = l.Longo(QStringLiteral("IdArmazem"));
            GarantirArmProdProducao(r, armazem, produto);
            // The first output that fails ends the work, unlike in AnulaQtProducaoFase, which goes
            // through the rest and answers false at the end.
            if (MoveCartoes(cn, "QtEmProdProduto", '-', l.Valor(QStringLiteral("Qt")), produto, armazem, false) != 2)
                return falha(r, QStringLiteral("FALHA AO ANULAR QUANTIDADES EM PRODUÇÃO"));
        }
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao repor situação de produção."), erros::AnulaQtEmProducao, f.Description);
        return false;
    }
}

bool AnulaQtProducaoFase(clsMoveStock& r, int fase) {
    try {
        platform::Connection& cn = ligacao(r);
        r.FaseControlo = fase;
        bool ok = true;
        for (const platform::Record& x : cn.select(QStringLiteral("SELECT IdProduto, IdArmazem FROM %1 WHERE IdFase = %2 ORDER BY NumLinha")
                                                       .arg(NomeTabOrdemFase_Out, numero(fase)))) {
            const doctypes::LeitorRegisto l(x);
            r.Produto = l.Longo(QStringLiteral("IdProduto"));
            r.ArmazemID = l.Longo(QStringLiteral("IdArmazem"));
            const std::optional<platform::Record> resto = cn.selectOne(
                QStringLiteral("SELECT ( Qt - QtReal) AS Quantidade FROM %1 WHERE IdFase = %2 AND IdProduto = %3 AND IdArmazem = %4 "
                               "AND ( Qt - QtReal) > 0")
                    .arg(NomeTabOrdemFase_Out, numero(fase), numero(r.Produto), numero(r.ArmazemID)));
            // No row means that nothing more is expected, as with 10 or 12 produced of 10 planned.
            // With 7 of 10, the remaining 3 come off both cards.
            if (!resto) continue;
            const Money q = doctypes::LeitorRegisto(*resto).Valor(QStringLiteral("Quantidade"));
            GarantirArmProdProducao(r, r.ArmazemID, r.Produto);
            // The guard makes a card that holds less than the remainder a failure instead of
            // letting its expected quantity go below 0.
            if (MoveCartoes(cn, "QtEmProdProduto", '-', q, r.Produto, r.ArmazemID, true) != 2)
                ok = falha(r, QStringLiteral("FALHA AO ANULAR LANÇAR QUANTIDADES EM PRODUÇÃO"));
        }
        return ok;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falhar ao anular Qt.Produção."), erros::AnulaQtProducaoFase, f.Description);
        return false;
    }
}

bool GravaSituacaoFase(clsMoveStock& r, int nova, int fase) {
    try {
        // The row is written whatever situation it holds, so the checks must come before this
        // call. An id that matches no phase answers false.
        return ligacao(r).execute(QStringLiteral("UPDATE %1 SET SituacaoFase = %2 WHERE IdFase = %3")
                                      .arg(NomeTabOrdemFase, numero(nova), numero(fase))) > 0;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falhar ao actualizar situação na fase."), erros::GravaSituacaoFase, f.Description);
        return false;
    }
}

bool AgendarTodasFases(clsMoveStock& r, int iOrdem) {
    try {
        platform::Connection& cn = ligacao(r);
        const std::vector<platform::Record> fases =
            cn.select(QStringLiteral("SELECT NumFase, IdFase, SituacaoFase FROM %1 WHERE IdOrdem = %2 ORDER BY NumFase")
                          .arg(NomeTabOrdemFase, numero(iOrdem)));
        if (fases.empty()) return falha(r, QStringLiteral("ORDEM DE PRODUÇÃO SEM FASES DEFINIDAS"));
        bool ok = true;
        for (const platform::Record& x : fases) {
            if (!ok) break;
            const doctypes::LeitorRegisto l(x);
            // Each phase passes the full validation, as for an order in state 1. Tabela refuses a
            // change from 1 to 1, so a phase already scheduled stops the run: with phases at 0, 1
            // and 0, the second is refused and the third is not tried.
            ok = MudaSituacaoFase(r, 1, l.Longo(QStringLiteral("SituacaoFase")), 1, l.Longo(QStringLiteral("NumFase")),
                                  l.Longo(QStringLiteral("IdFase")), iOrdem, Globais::DataTrabalho, false, false);
        }
        return ok;
    } catch (const Failure& f) {
        // MudaSituacaoFase records its own failures, so what arrives here comes from the search
        // for phases; its description becomes the message, without a procedure number.
        return falha(r, f.Description);
    }
}

bool MudaAgendadasLancadas(clsMoveStock& r, int iOrdem) {
    try {
        platform::Connection& cn = ligacao(r);
        // The phases at 1 are counted to compare them with all the phases before any is moved:
        // with situations 1, 1 and 2 that is 2 against 3, and the whole change is refused. An
        // order without phases succeeds, whereas AgendarTodasFases refuses it.
        const long long agendadas = cn.execute(QStringLiteral("UPDATE %1 SET Registo = Registo WHERE IdOrdem = %2 AND SituacaoFase = 1")
                                                   .arg(NomeTabOrdemFase, numero(iOrdem)));
        const std::vector<platform::Record> fases =
            cn.select(QStringLiteral("SELECT NumFase, IdFase, SituacaoFase FROM %1 WHERE IdOrdem = %2 ORDER BY IdFase")
                          .arg(NomeTabOrdemFase, numero(iOrdem)));
        if (fases.empty()) return true;
        if (static_cast<long long>(fases.size()) != agendadas)
            return falha(r, QStringLiteral("Não é possível passar todas as Fases para a Situação de Lançadas."));
        bool ok = true;
        for (const platform::Record& x : fases) {
            if (!ok) break;
            const doctypes::LeitorRegisto l(x);
            // The count above leaves only phases at 1 here, so each change takes cell 1 of Tabela,
            // with its search for dependent phases, and then releases the phase's reservation.
            ok = MudaSituacaoFase(r, 1, l.Longo(QStringLiteral("SituacaoFase")), 0, l.Longo(QStringLiteral("NumFase")),
                                  l.Longo(QStringLiteral("IdFase")), iOrdem, Globais::DataTrabalho, false, false);
        }
        return ok;
    } catch (const Failure& f) {
        return falha(r, f.Description);
    }
}

}  // namespace production
