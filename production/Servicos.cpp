// The services the production routines share: the warehouse card of a phase's product, the
// in-production check of an order and its phase, and the error recorder.
#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"

namespace production {

using namespace interno;
using platform::Failure;

QString OrdemNaoAceitaMovimentos() {
    return QStringLiteral("Ordem de produção não aceita movimentos.") + QStringLiteral("Verifique estado da ordem de produção...");
}

QString FaseNaoPermiteMovimentos() {
    return QStringLiteral("Fase não permite movimentos.") + QStringLiteral("Verifique a situação da fase de produção.");
}

// A failure is recorded in the record as well as answered, so CancelarTudo stays set even where a
// caller, such as the reservation of a phase's inputs, goes on without testing the result.
bool GarantirArmProdProducao(clsMoveStock& r, int armazem, int produto) {
    if (armazem <= 0) return true;
    try {
        stock::AcessoProducao::GarantirCartaoArmazem(r, armazem, produto);
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao inserir registo Armazem/produto"), erros::GarantirArmProdProducao,
                            f.Description);
        return false;
    }
}

// The order is tested before the phase, so when both would fail the message speaks of the order.
// An id that matches no row changes 0 rows just as a wrong state does, and gets the same refusal.
// The phase is looked up by its own id alone, so the caller must hand in an order and phase that
// belong together.
bool VerificaEmProducao(clsMoveStock& r, int ordem, int fase) {
    try {
        platform::Connection& cn = ligacao(r);
        // Rewriting the state with itself tests it without reading it.
        if (cn.execute(QStringLiteral(" UPDATE %1 SET EstadoOrdem = EstadoOrdem  WHERE EstadoOrdem = 3 AND IdOrdem = %2")
                           .arg(NomeTabOrdemProducao, numero(ordem))) == 0)
            return falha(r, QStringLiteral("Ordem não está em produção."));
        if (cn.execute(QStringLiteral(" UPDATE %1 SET SituacaoFase = SituacaoFase  WHERE SituacaoFase = 2 AND IdFase = %2")
                           .arg(NomeTabOrdemFase, numero(fase))) == 0)
            return falha(r, QStringLiteral("Fase da Ordem não está em Produção."));
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao Verificar estado da Fase/Ordem"), erros::VerificaEmProducao, f.Description);
        return false;
    }
}

// The message has three parts separated by carriage returns: the text, the description in brackets
// and the line with the number. Padding with zeros applies below four digits: 7100 shows as it is,
// 45 would show as 0045.
void RegistaErroProducao(clsMoveStock& r, const QString& texto, short numero, const QString& descricao) {
    const QChar cr(13);
    stock::AcessoProducao::setMsgErro(r, texto + cr + QStringLiteral("(") + descricao + QStringLiteral(")") + cr +
                                             QStringLiteral("Processo da produção Nº ") +
                                             QStringLiteral("%1").arg(static_cast<int>(numero), 4, 10, QLatin1Char('0')));
    r.Erro = numero;
    r.CancelarTudo = true;
}

}  // namespace production
