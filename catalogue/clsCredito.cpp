// The credit control of customers and suppliers.
#include "catalogue/clsCredito.h"

#include "config/ConfigBase.h"
#include "doctypes/EstadosDocumento.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <cstdlib>

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoParaValor;
using platform::Money;

namespace {

// A stored number taken as a whole number, halves to even, as a 16-bit field holds it.
int inteiro(const QString& texto) {
    return platform::toInteger16(TextoParaValor(texto).round(0, platform::Rounding::HalfEven).raw() / Money::Scale);
}

void mostra(const QString& texto, const std::exception& e) {
    shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
    KV2004RotinasBase::MostraErro(texto, 0, erro);
}

// A stored amount the check cannot hold: beyond the range of an amount, not a number (a NUMERIC
// column may hold NaN) or no number at all. It refuses the test instead of counting as 0.
class ValorForaDoControlo : public platform::Failure {
public:
    using platform::Failure::Failure;
};

// An amount column of the credit check: a NULL (empty text) is 0; anything else must be a number
// an amount can hold, or the check stops naming it.
Money valorCredito(const QString& texto, const QString& nome) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return Money();
    const int virgula = t.indexOf(QLatin1Char(','));
    if (virgula >= 0) t[virgula] = QLatin1Char('.');
    std::optional<Money> v;
    try {
        v = Money::tryParse(t);
    } catch (const platform::Failure&) {
        v.reset();
    }
    if (!v)
        throw ValorForaDoControlo(platform::ErrOverflow,
                                  QStringLiteral("O valor %1 (%2) não é um valor que o controlo de crédito possa usar; "
                                                 "a venda não é autorizada.")
                                      .arg(nome, texto.trimmed()));
    return *v;
}

platform::Connection& ligacao(platform::Connection* cn) {
    if (!cn) throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Sem ligação à base de dados."));
    return *cn;
}

}  // namespace

void clsCredito::setFazControlo(short v) {
    fazControlo_ = v;
    controloActivo_ = v == 1;
}

short clsCredito::ControlaPendente() const { return static_cast<short>(std::abs(controlaPendente_)); }

void clsCredito::setControlaPendente(short v) {
    controlaPendente_ = v;
    pendenteIncluido_ = std::abs(v) == 1;
}

void clsCredito::ReLoadvalores(short /*iCredDoc*/) {
    valoresCompletos_ = false;
    try {
        const QString tabela = EntidadeTipo == 1 ? NomeTabCliente : NomeTabFornecedor;
        const auto r = ligacao(AdoCn).selectOne(
            QStringLiteral("SELECT CtrCreditoEntidade, MoedaBase, LimiteCreditoEntidade, CreditoActualEntidade, "
                           "NMaxDiasCreEntidade, SaldoRespEntidade, IncRespLimEntidade FROM %1 WHERE IdEntidade = %2")
                .arg(tabela, NumeroSQL(EntidadeID)));
        if (!r) {
            // An unknown entity is judged on zeros, never on the entity this object held before.
            setControlaPendente(0);
            MaxDiasAtraso = 0;
            LimiteCredito = Money();
            CreditoEmUso = Money();
            CreditoPendente = Money();
            valoresCompletos_ = true;
            return;
        }
        const int incluiPendente = inteiro(r->text(QStringLiteral("IncRespLimEntidade")));
        setControlaPendente(static_cast<short>(incluiPendente));
        MaxDiasAtraso = inteiro(r->text(QStringLiteral("NMaxDiasCreEntidade")));
        LimiteCredito = valorCredito(r->text(QStringLiteral("LimiteCreditoEntidade")), QStringLiteral("do limite de crédito"));
        CreditoEmUso = valorCredito(r->text(QStringLiteral("CreditoActualEntidade")), QStringLiteral("do crédito em uso"));
        CreditoPendente = incluiPendente == 1
                              ? valorCredito(r->text(QStringLiteral("SaldoRespEntidade")), QStringLiteral("das responsabilidades"))
                              : Money();
        valoresCompletos_ = true;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA A RECARREGAR INFO. CRÉDITO"), e);
    }
}

bool clsCredito::DocumentosEmAtraso(bool /*bRever*/, short /*iCredDoc*/) {
    numDocAtraso_ = 0;
    if (MaxDiasAtraso <= 0 || !controloActivo_) return false;
    try {
        const QDate limite = DATA.addDays(-MaxDiasAtraso);
        const int tipoLanc = EntidadeTipo == 1 ? 1 : 2;
        // The outstanding amount of an entry: its value less what was paid, paid by pending
        // payments and taken by exchange differences.
        const auto r = ligacao(AdoCn).selectOne(
            QStringLiteral("SELECT COUNT(*) AS NDocs FROM %1 WHERE DatEmiDocCC <= %2 AND (SituacaoCC = 0 OR SituacaoCC = 1) "
                           "AND TipoLancCC = %3 AND (ABS(ValorDebCC - ValorCreCC) - ABS(PagoDebCC - PagoCreCC) "
                           "- ABS(PagPendDebCC - PagPendCreCC) - ABS(DifCambDeb - DifCambCre)) > 0.99 "
                           "GROUP BY TipoEntidadeCC, IdEntidade HAVING IdEntidade = %4 AND TipoEntidadeCC = %5")
                .arg(NomeTabCCorrente, KV2004RotinasBase::DataSQL(limite), NumeroSQL(tipoLanc), NumeroSQL(EntidadeID),
                     NumeroSQL(static_cast<int>(EntidadeTipo))));
        if (!r) return false;
        const long long n = TextoParaValor(r->text(QStringLiteral("NDocs"))).raw() / Money::Scale;
        if (n <= 0) return false;
        numDocAtraso_ = static_cast<int>(n);
        return true;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA A PESQUISAR DOC. EM ATRASO"), e);
        numDocAtraso_ = 1;
        return true;
    }
}

std::optional<Money> clsCredito::CalcularEncomendasPendentes() {
    try {
        const int decimais = KV2004RotinasBase::NumDecimais(Config().VendasFormato);
        const QString tipo = NumeroSQL(static_cast<int>(EntidadeTipo));
        // The division stays NUMERIC (the columns' type), so a unit price is not cut to a float
        // before it is multiplied back; ROUND takes NUMERIC on PostgreSQL.
        const auto r = ligacao(AdoCn).selectOne(
            QStringLiteral(
                "SELECT ROUND(SUM(CASE WHEN L.QuantLinhaDoc <> 0 THEN (L.LiquidoLinhaDoc + L.TotIvaLinhaDoc) / L.QuantLinhaDoc "
                "* (L.QuantLinhaDoc - L.QuantGastaLinhaDoc) ELSE 0 END)::NUMERIC, %1) AS Pendente "
                "FROM %2 AS E INNER JOIN %3 AS D ON (E.IdEntidade = D.IdEntidade AND D.TipoDestDocumento = %4) "
                "INNER JOIN %5 AS T ON D.IdTipoDoc = T.IdTipoDoc "
                "INNER JOIN %6 AS L ON D.IdDocumento = L.IdDocumento "
                "WHERE (T.MovStockDoc * (T.TipoMovDoc * 10 + T.TipoStockDoc)) = 12 AND D.JaProcDoc <= %7 "
                "AND D.Facturado = %8 AND L.ProcLinhaDoc <= %7 "
                "GROUP BY E.IdEntidade, D.TipoDestDocumento HAVING E.IdEntidade = %9 AND D.TipoDestDocumento = %4")
                .arg(NumeroSQL(decimais), EntidadeTipo == 1 ? NomeTabCliente : NomeTabFornecedor, NomeTabDocumento, tipo,
                     NomeTabTipoDocumento, NomeTabLinhaDocumento, NumeroSQL(static_cast<int>(doctypes::Processamento::Parcial)),
                     NumeroSQL(static_cast<int>(doctypes::Facturado::Encerrado)), NumeroSQL(EntidadeID)));
        if (!r) return Money();
        return valorCredito(r->text(QStringLiteral("Pendente")), QStringLiteral("das encomendas por processar"));
    } catch (const ValorForaDoControlo& e) {
        mostra(QStringLiteral("FALHA A CALCULAR ENCOMENDAS POR PROCESSAR"), e);
        return std::nullopt;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("FALHA A CALCULAR ENCOMENDAS POR PROCESSAR"), e);
        return Money();
    }
}

bool clsCredito::Podefacturar(Money vNovoValor, bool /*bRever*/, short /*iCredDoc*/) {
    if (!controloActivo_) return true;
    CreditoDisponivel = Money();
    // The last load stopped at a value it could not read (already shown): the properties are
    // partly the entity's and partly older ones, so nothing is authorised on them.
    if (!valoresCompletos_) return false;
    const Money pendente = pendenteIncluido_ ? CreditoPendente : Money();
    CreditoEncomendas = Money();
    if (ControlaEncomendas) {
        const auto encomendas = CalcularEncomendasPendentes();
        if (!encomendas) return false;
        CreditoEncomendas = *encomendas;
    }
    try {
        const Money total = CreditoEmUso + pendente + vNovoValor + CreditoEncomendas;
        if (LimiteCredito >= total) return true;
        CreditoDisponivel = LimiteCredito - total;
        return false;
    } catch (const platform::Failure&) {
        // The sum (or the excess) lies beyond what an amount holds: refused, saying why.
        CreditoDisponivel = Money();
        const QString descricao =
            QStringLiteral("O limite de crédito (%1) ou o total de crédito em uso (%2), responsabilidades (%3), "
                           "novo valor (%4) e encomendas (%5) excede o que o controlo de crédito pode calcular; "
                           "a venda não é autorizada.")
                .arg(LimiteCredito.toSql(), CreditoEmUso.toSql(), pendente.toSql(), vNovoValor.toSql(), CreditoEncomendas.toSql());
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CALCULAR O CRÉDITO"), 0,
                                      shell::ErrorInfo{platform::ErrOverflow, descricao});
        return false;
    }
}

bool clsCredito::PlafoundValidoCliente(Money vNovoValor, const QVariant& ClienteID) {
    EntidadeTipo = 1;
    bool numero = false;
    const double id = ClienteID.toDouble(&numero);
    if (!numero) platform::raiseTypeMismatch();
    EntidadeID = platform::clng(id);
    if (fazControlo_ == 0) return true;
    ReLoadvalores(1);
    if (DocumentosEmAtraso(true, 1)) return false;
    return Podefacturar(vNovoValor, false, 1);
}
