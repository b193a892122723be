// The stock record's closing of orders: a line gives up what is still pending (its quantities
// on order and reserved, and its open-order row) and is marked closed, and an order whose
// product lines are all processed or closed is closed itself, with an audit row.
#include "stock/clsMoveStock.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/clsControloLog.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <QDate>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

using namespace stock;

namespace {

// The processing state of a closed order line and order.
constexpr short EstadoEncerrado = 3;

}  // namespace

bool clsMoveStock::LibertaEncomendaPendente() {
    if (TemArmazens) GarantirArmProd();
    else FazMovArmazem = false;
    if (TipoEntidade_ == EntidadeCliente) return AnularEncomendaCliente();
    if (TipoEntidade_ == EntidadeFornecedor) return AnularEncomendaFornecedor();
    return AnularEncomendaInterna();
}

bool clsMoveStock::FecharLinhaEncomenda() {
    // Only an open line with something pending, or a line of nothing with nothing delivered.
    if (AdoST_->execute(QStringLiteral("UPDATE %1 SET DtFimEncLinhaDoc = %2, ProcLinhaDoc = %3 WHERE IdLinhaDoc = %4 "
                                       "AND ( ( QuantLinhaDoc > QuantGastaLinhaDoc AND ProcLinhaDoc < 2 ) "
                                       "OR ( QuantLinhaDoc = 0 AND QuantGastaLinhaDoc = 0 ) )")
                            .arg(NomeTabLinhaDocumento, stock::DataTextoSQL(DATA), NumeroSQL(static_cast<int>(EstadoEncerrado)),
                                 NumeroSQL(LinActual))) == 1)
        return true;
    MsgErro_ = QStringLiteral("A linha Nº") + QString::number(Linha) + QStringLiteral(" c/ informação Inválida de Processamento");
    return false;
}

bool clsMoveStock::EncerrarLinhaEncomenda() {
    try {
        if (!AdoST_) stock::SemLigacao();
        if (!LibertaEncomendaPendente()) return false;
        return FecharEncomendaDoc(0);
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::EncerrarLinhaEncomenda, f.Description);
        return false;
    }
}

bool clsMoveStock::FecharEncomendaDoc(short todas) {
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        const QString doc = NumeroSQL(DocActual);
        if (todas == 0) {
            if (!FecharLinhaEncomenda()) return false;
            // The line is already changed: the caller's rollback gives it back.
            if (cn.execute(QStringLiteral("UPDATE %1 SET JaProcDoc = 1 WHERE IdDocumento = %2 AND JaProcDoc < 2")
                               .arg(NomeTabDocumento, doc)) == 0) {
                MsgErro_ = QStringLiteral("A Linha Nº ") + QString::number(LinActual) +
                           QStringLiteral(" está a processar Documento Encerrado.");
                return false;
            }
        }
        // Closed once every product line is processed or closed; lines without a product count
        // for nothing, and an order with no such line at all stays open.
        const QString contagem = QStringLiteral("( SELECT COUNT(IdDocumento) FROM %1 WHERE IdProduto > 0 %2 "
                                                "GROUP BY IdDocumento HAVING IdDocumento = %3 )");
        if (cn.execute(QStringLiteral("UPDATE %1 SET JaProcDoc = %2, DataFimDocumento = %3 WHERE %4 = %5 AND JaProcDoc < 2 "
                                      "AND IdDocumento = %6")
                           .arg(NomeTabDocumento, NumeroSQL(static_cast<int>(EstadoEncerrado)), stock::DataTextoSQL(DATA),
                                contagem.arg(NomeTabLinhaDocumento, QStringLiteral("AND ProcLinhaDoc >= 2"), doc),
                                contagem.arg(NomeTabLinhaDocumento, QString(), doc), doc)) == 1) {
            clsControloLog log;
            log.AdoCn = AdoST_;
            if (log.LogDocFacturacao(EstadoEncerrado, DocActual, platform::Money(), QStringLiteral("ENCOMENDA"))) return true;
            MsgErro_ = log.Message;
            return false;
        }
        if (todas == 0) return true;
        MsgErro_ = QStringLiteral("Falhou o encerramento final da encomenda.");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::FecharEncomendaDoc, f.Description);
        return false;
    }
}

bool clsMoveStock::EncerrarEncomenda(int DocumentoId, int EntidadeID, short EntidadeTipo, const QDate& DataEnc) {
    try {
        if (!AdoST_) stock::SemLigacao();
        DocActual = DocumentoId;
        Entidade = EntidadeID;
        setTipoEntidade(EntidadeTipo);
        DATA = DataEnc.toString(QStringLiteral("yyyy-MM-dd"));
        const auto linhas = AdoST_->select(
            QStringLiteral("SELECT RefProduto, (QuantLinhaDoc - QuantGastaLinhaDoc) AS QtAnular, IdArmazemLinhaDoc, IdProduto, "
                           "IdLinhaDoc, IdDocumento, FoiResLinhaDoc, DtLimiteEncLinhaDoc, NumLinhaDoc FROM %1 "
                           "WHERE IdDocumento = %2 AND IdProduto > 0 AND ProcLinhaDoc < 2 "
                           "AND ( QuantLinhaDoc - QuantGastaLinhaDoc > 0 OR QuantLinhaDoc = 0 ) ORDER BY NumLinhaDoc, IdLinhaDoc")
                .arg(NomeTabLinhaDocumento, NumeroSQL(DocumentoId)));
        for (const platform::Record& r : linhas) {
            const doctypes::LeitorRegisto l(r);
            qt = l.Valor(QStringLiteral("QtAnular")).toDouble();
            Produto = l.Longo(QStringLiteral("IdProduto"));
            ArmazemID = l.Longo(QStringLiteral("IdArmazemLinhaDoc"));
            LinActual = l.Longo(QStringLiteral("IdLinhaDoc"));
            Linha = l.Inteiro(QStringLiteral("NumLinhaDoc"));
            Reserva = l.Inteiro(QStringLiteral("FoiResLinhaDoc")) != 0;
            DataEntregaEnc = l.TextoLimpo(QStringLiteral("DtLimiteEncLinhaDoc"));
            RefProduto = l.TextoLimpo(QStringLiteral("RefProduto"));
            // A line with nothing pending has nothing to give up; it is only closed.
            if (qt != 0) {
                if (!LibertaEncomendaPendente()) return false;
            } else if (TemArmazens) {
                GarantirArmProd();
            }
            if (!FecharLinhaEncomenda()) return false;
        }
        return FecharEncomendaDoc(1);
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::EncerrarEncomenda, f.Description);
        return false;
    }
}
