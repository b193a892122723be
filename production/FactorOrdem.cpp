// Scaling a production order's plan by its factor, its final outputs and its internal consumptions.
#include "production/FactorOrdem.h"

#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

namespace production {

using namespace interno;
using platform::Failure;

namespace {

// The order's phases, which every statement on their lines is restricted by.
QString FasesDaOrdem(int ordem) {
    // The leading space lets callers write WHERE%3 or AND%5 with no gap of their own; a caller
    // that puts an alias in front has to trim it.
    return QStringLiteral(" IdFase IN ( SELECT IdFase FROM %1 WHERE IdOrdem = %2 )").arg(NomeTabOrdemFase, numero(ordem));
}

// Multiplies the plan of the order's phases by f: inputs (their unit quantity unless fixed),
// outputs and people's and equipment's times.
void MultiplicaPlano(platform::Connection& cn, int ordem, const QString& f) {
    const QString fases = FasesDaOrdem(ordem);
    // With f = 2.5 an input with Qt 4 and QtuFaseIN 2 becomes 10 and 5; if FixaFaseIN is 1, Qt
    // still becomes 10 but QtuFaseIN stays 2. Row counts are ignored here, so a plan lacking one
    // kind of line is still scaled.
    cn.execute(QStringLiteral("UPDATE %1 SET Qt = Qt * %2, QtuFaseIN = CASE WHEN FixaFaseIN = 1 THEN QtuFaseIN ELSE QtuFaseIN * %2 END "
                              "WHERE%3")
                   .arg(NomeTabOrdemFase_In, f, fases));
    cn.execute(QStringLiteral("UPDATE %1 SET Qt = Qt * %2 WHERE%3").arg(NomeTabOrdemFase_Out, f, fases));
    for (const QString& t : {NomeTabOrdemFase_Equip, NomeTabOrdemFase_Pessoa})
        cn.execute(QStringLiteral("UPDATE %1 SET Tempo = Tempo * %2 WHERE%3").arg(t, f, fases));
}

// The two rebuilds both factor steps end with. The internal consumptions come first: the final
// outputs are net of them, and those stored are of the plan before it was scaled.
bool Reconstroi(clsMoveStock& r, int ordem) {
    // RegistaConsumosInternos rewrites QtConsumida from the scaled inputs, and
    // ActualizaSaidasFinais then subtracts it. In the reverse order the final outputs would mix
    // scaled quantities with unscaled consumption.
    if (!RegistaConsumosInternos(r, ordem)) return falha(r, QStringLiteral("Falha no registo consumos internos !"));
    if (!ActualizaSaidasFinais(r, ordem)) return falha(r, QStringLiteral("Falha no acesso á tabela de saídas finais!"));
    return true;
}

}  // namespace

// Writes the factor with up to 15 significant digits, so 2.5 stays 2.5 and a third becomes
// 0.333333333333333. Applying and removing both use this text, so the same double multiplies and
// later divides by the same number.
QString FactorSQL(double f) { return KV2004RotinasBase::NumeroSQL(QString::number(f, 'g', 15)); }

bool AplicaFactorOrdem(clsMoveStock& r, int ordem, double f) {
    try {
        platform::Connection& cn = ligacao(r);
        const QString factor = FactorSQL(f);
        // Exactly one order row must be changed before the plan is touched; an unknown order stops
        // here with its lines unscaled. The factor stored is the same text that multiplies the
        // plan.
        if (cn.execute(QStringLiteral("UPDATE %1 SET EstadoOrdem = 1 , DtConfirmacaoOrdem = %2 , FactorOrdem = %3 WHERE IdOrdem = %4")
                           .arg(NomeTabOrdemProducao, MotorSQL(cn).DataServidor(), factor, numero(ordem))) != 1)
            return falha(r, QStringLiteral("Falha no acesso á tabela de ordens de produção!"));
        MultiplicaPlano(cn, ordem, factor);
        return Reconstroi(r, ordem);
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha processar factor da ordem."), erros::AplicaFactorOrdem, e.Description);
        return false;
    }
}

// Undoes AplicaFactorOrdem by dividing where it multiplied, so f must be the factor that was
// applied: 4 scaled by 2.5 to 10 returns to 4 only through 2.5. It does not check for zero itself;
// MudaEstadoOrdem does so before calling it.
bool RetiraFactorOrdem(clsMoveStock& r, int ordem, double f) {
    try {
        platform::Connection& cn = ligacao(r);
        // Clears only the confirmation date. EstadoOrdem is not written here, since
        // GravaEstadoOrdem has already set it, and the stored FactorOrdem is left as it was.
        if (cn.execute(QStringLiteral("UPDATE %1 SET  DtConfirmacaoOrdem = '' WHERE IdOrdem = %2").arg(NomeTabOrdemProducao, numero(ordem))) ==
            0)
            return falha(r, QStringLiteral("Falha ao limpar data de confirmação da ordem."));
        const QString fases = FasesDaOrdem(ordem);
        const QString factor = FactorSQL(f);
        // Must mirror the CASE in MultiplicaPlano, or fixed unit quantities would come back
        // changed. Unlike there, an order without input lines is refused here, and so is one
        // without output lines in the next statement.
        if (cn.execute(QStringLiteral("UPDATE %1 SET Qt = Qt / %2, QtuFaseIN = CASE WHEN FixaFaseIN = 1 THEN QtuFaseIN ELSE QtuFaseIN / %2 END "
                                      "WHERE%3")
                           .arg(NomeTabOrdemFase_In, factor, fases)) == 0)
            return falha(r, QStringLiteral("Falha no acesso á tabela de entradas!"));
        if (cn.execute(QStringLiteral("UPDATE %1 SET Qt = Qt / %2 WHERE%3").arg(NomeTabOrdemFase_Out, factor, fases)) == 0)
            return falha(r, QStringLiteral("Falha no acesso á tabela de saídas!"));
        // People and equipment are optional, so zero rows is no failure here.
        for (const QString& t : {NomeTabOrdemFase_Equip, NomeTabOrdemFase_Pessoa})
            cn.execute(QStringLiteral("UPDATE %1 SET Tempo = Tempo / %2 WHERE%3").arg(t, factor, fases));
        return Reconstroi(r, ordem);
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha recuperar o factor da ordem."), erros::RetiraFactorOrdem, e.Description);
        return false;
    }
}

bool ActualizaSaidasFinais(clsMoveStock& r, int ordem) {
    try {
        platform::Connection& cn = ligacao(r);
        // The old rows are removed first so that the rebuild can be repeated without doubling
        // them. Their number is ignored because an order may not have any yet.
        cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdOrdem = %2").arg(NomeTabOrdemSaidas_Finais, numero(ordem)));
        // The working date and the user are plain literals (not aggregated) so that the server
        // keeps them typed for the date columns.
        const QString dia = KV2004RotinasBase::DataSQL(Globais::DataTrabalho);
        // Sums output less internal consumption for each product over all the order's phases. If
        // phase 1 makes 10 of A, all consumed, and phase 2 makes 5 of B, only B is stored, with 5.
        // A phase without outputs yields a null sum, which HAVING drops. The result is true only
        // if a row was inserted, so an order whose outputs are all consumed internally fails the
        // factor step.
        return cn.execute(QStringLiteral("INSERT INTO %1 (IdOrdem, IdProduto, Qt, Registo, ControloData, ControloUser) "
                                         "SELECT FF.IdOrdem, FFO.IdProduto, SUM(FFO.Qt - FFO.QtConsumida), %2, %2, %3 "
                                         "FROM %4 AS FF LEFT JOIN %5 AS FFO ON FF.IdFase = FFO.IdFase "
                                         "WHERE FF.IdOrdem = %6 GROUP BY FF.IdOrdem, FFO.IdProduto "
                                         "HAVING SUM(FFO.Qt - FFO.QtConsumida) > 0")
                              .arg(NomeTabOrdemSaidas_Finais, dia, KV2004RotinasBase::TextoSQL(UserFact().CODIGO), NomeTabOrdemFase,
                                   NomeTabOrdemFase_Out, numero(ordem))) > 0;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha ao actualizar saídas finais."), erros::ActualizaSaidasFinais, e.Description);
        return false;
    }
}

bool RegistaConsumosInternos(clsMoveStock& r, int ordem) {
    try {
        platform::Connection& cn = ligacao(r);
        const QString fases = FasesDaOrdem(ordem);
        // Starts from zero because the loop below writes only the outputs that some input draws
        // on; the others would keep consumption from an earlier plan.
        cn.execute(QStringLiteral("UPDATE %1 SET QtConsumida = 0 WHERE%2").arg(NomeTabOrdemFase_Out, fases));
        // An Origem above 0 is the number of the phase whose output feeds the input, as its
        // comparison with NumFase below shows. Inputs drawing the same product from the same phase
        // are added up first, so that their total is checked and not each one alone.
        const auto grupos = cn.select(QStringLiteral("SELECT FFI.IdProduto, P.RefProduto, SUM(FFI.Qt) AS TotalInterno, FFI.Origem "
                                                     "FROM %1 AS FFI LEFT JOIN %2 AS P ON FFI.IdProduto = P.IdProduto "
                                                     "WHERE FFI.Origem > 0 AND FFI.%3 GROUP BY FFI.IdProduto, P.RefProduto, FFI.Origem "
                                                     "ORDER BY FFI.Origem, FFI.IdProduto")
                                          .arg(NomeTabOrdemFase_In, NomeTabProduto, fases.trimmed()));
        for (const platform::Record& x : grupos) {
            const doctypes::LeitorRegisto l(x);
            const int produto = l.Longo(QStringLiteral("IdProduto"));
            const int origem = l.Longo(QStringLiteral("Origem"));
            const QString total = numero(l.Valor(QStringLiteral("TotalInterno")));
            // Check and write are one statement: the row is found only if its Qt covers the total.
            // With 8 consumed, an output of 10 takes QtConsumida 8 and leaves 2 for the final
            // outputs, while one of 6 matches nothing and gives the excess error. A missing output
            // line for that product and phase ends the same way.
            if (cn.execute(QStringLiteral("UPDATE %1 SET QtConsumida = %2 WHERE NumFase = %3 AND Qt >= %2 AND IdProduto = %4 AND%5")
                               .arg(NomeTabOrdemFase_Out, total, numero(origem), numero(produto), fases)) == 0)
                return falha(r, QStringLiteral("Excesso de Consumo Interno no Produto [") + l.Texto(QStringLiteral("RefProduto")).trimmed() +
                                    QStringLiteral("] Na FASE Nº") + QString::number(origem));
        }
        return true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha registar consumos internos."), erros::RegistaConsumosInternos, e.Description);
        return false;
    }
}

}  // namespace production
