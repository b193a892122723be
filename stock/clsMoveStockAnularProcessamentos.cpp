// The stock record's undo of what a line consumed of earlier documents' lines, before the line
// itself is undone: the consumed quantity and processing states of the source lines and
// documents, the orders' quantities, reservations and open-order rows, the service records,
// the Processa links, and the origin references that later lines keep of the document.
#include "stock/clsMoveStock.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <cmath>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

using namespace stock;

namespace {

// Kinds of MovimentoEnc rows, by the entity type of the document that delivered the order.
short TipoMovimentoEnc(short tipoEntidade) {
    // Customers and suppliers have orders of their own; every other entity type orders
    // internally, as the order posting writes it.
    return tipoEntidade == 1 || tipoEntidade == 2 ? tipoEntidade : 0;
}

// The state a source line or document takes when its document is closed: it stays closed.
QString EstadoLinha(int aberto) {
    return QStringLiteral("CASE WHEN (SELECT D.JaProcDoc FROM %1 AS D WHERE D.IdDocumento = %2.IdDocumento) = 3 "
                          "THEN 3 ELSE %3 END")
        .arg(NomeTabDocumento, NomeTabLinhaDocumento)
        .arg(aberto);
}

}  // namespace

bool clsMoveStock::DevolverLinhaOrigem(const QString& q, int linhaOrigem, int docOrigem) {
    platform::Connection& cn = *AdoST_;
    const QString linha = NumeroSQL(linhaOrigem);
    const QString doc = NumeroSQL(docOrigem);
    // A line closed by hand keeps its state; any other line reopens, unless its document is
    // closed, in which case it stays closed.
    if (cn.execute(QStringLiteral("UPDATE %1 SET QuantGastaLinhaDoc = QuantGastaLinhaDoc - %2 "
                                  "WHERE IdLinhaDoc = %3 AND ProcLinhaDoc = 3")
                       .arg(NomeTabLinhaDocumento, q, linha)) == 0) {
        cn.execute(QStringLiteral("UPDATE %1 SET QuantGastaLinhaDoc = QuantGastaLinhaDoc - %2, ProcLinhaDoc = %3 "
                                  "WHERE IdLinhaDoc = %4")
                       .arg(NomeTabLinhaDocumento, q, EstadoLinha(0), linha));
        cn.execute(QStringLiteral("UPDATE %1 SET ProcLinhaDoc = %2 WHERE IdLinhaDoc = %3 AND QuantGastaLinhaDoc > 0")
                       .arg(NomeTabLinhaDocumento, EstadoLinha(1), linha));
    }
    // A closed document keeps its state, and then nothing of its order is given back.
    if (cn.execute(QStringLiteral("UPDATE %1 SET JaProcDoc = 0, DataFimDocumento = NULL WHERE IdDocumento = %2 "
                                  "AND JaProcDoc <> 3")
                       .arg(NomeTabDocumento, doc)) == 0)
        return false;
    // Partly processed again while a product line of it still has consumption.
    cn.execute(QStringLiteral("UPDATE %1 SET JaProcDoc = 1, DataFimDocumento = NULL WHERE IdDocumento IN ("
                              " SELECT MAX(IdDocumento) AS MyDoc FROM %2 WHERE IdDocumento = %3 "
                              " AND ProcLinhaDoc < 3 AND IdProduto > 0 "
                              " GROUP BY IdDocumento HAVING SUM(QuantGastaLinhaDoc) <> 0 )")
                   .arg(NomeTabDocumento, NomeTabLinhaDocumento, doc));
    return true;
}

bool clsMoveStock::DevolverRegistoServico(bool requisicao, const QString& q, int linhaOrigem) {
    platform::Connection& cn = *AdoST_;
    const QString tabela = requisicao ? QStringLiteral("ProcessoREQ") : QStringLiteral("ProcessoOUT");
    const QString proc = requisicao ? QStringLiteral("QtProcReq") : QStringLiteral("QtProcOut");
    const QString estado = requisicao ? QStringLiteral("EstadoReq") : QStringLiteral("EstadoOut");
    const QString linha = NumeroSQL(linhaOrigem);
    if (cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 - %3, %4 = 0 WHERE IdLinhaDoc = %5").arg(tabela, proc, q, estado, linha)) ==
        1) {
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE IdLinhaDoc = %3 AND %4 > 0").arg(tabela, estado, linha, proc));
        return true;
    }
    MsgErro_ = QStringLiteral("Falha ao actualizar Registo de Processamento da requisicao de [") + RefProduto +
               QStringLiteral("]");
    return false;
}

void clsMoveStock::LimparOrigensDocumento() {
    // Lines of later documents lose their reference to the document being undone.
    AdoST_->execute(QStringLiteral("UPDATE %1 SET IdLinOrigem = 0, LinProcOrigem = 0, DescDocOrigem = '', IdDocOrigem = 0, "
                                   "QtProcOrigem = 0 WHERE IdDocOrigem = %2")
                        .arg(NomeTabLinhaDocumento, NumeroSQL(DocActual)));
}

bool clsMoveStock::AnularProcessamentos() {
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        // Every link is given back whatever became of the ones before it; any failure fails
        // the undo, so that a half-undone line is never reported as undone.
        bool resultado = true;
        const auto links = cmdProcessa_.Executar({LinActual});
        if (!links.empty()) {
            // The source type of the first link serves every link of the line.
            const auto tipo = cmdOpStock_.Executar({doctypes::LeitorRegisto(links.front()).Longo(QStringLiteral("IdTipoDoc"))});
            const bool tipoEncontrado = !tipo.empty();
            short opStock = 0, requisicao = 0;
            if (tipoEncontrado) {
                const doctypes::LeitorRegisto t(tipo.front());
                opStock = t.Inteiro(QStringLiteral("OpStock"));
                requisicao = t.Inteiro(QStringLiteral("Requisicao"));
            }
            for (const platform::Record& r : links) {
                const doctypes::LeitorRegisto l(r);
                const platform::Money quantidade = l.Valor(QStringLiteral("QtProc"));
                const double q = quantidade.toDouble();
                const QString qs = NumeroSQL(quantidade);
                const int linhaOrigem = l.Longo(QStringLiteral("IdLinOrigem"));
                qtProc += std::fabs(q);
                if (!DevolverLinhaOrigem(qs, linhaOrigem, l.Longo(QStringLiteral("IdDocOrigem")))) continue;
                if (!tipoEncontrado) {
                    MsgErro_ = QStringLiteral("TIPO DE Documento NÃO ENCONTRADO.");
                    resultado = false;
                } else if (requisicao <= 1) {
                    if (opStock != OpEncomenda) continue;
                    if (!RepoeEncomendasOrigem(q, l.Longo(QStringLiteral("IdArmazemLinhaDoc")),
                                               l.Inteiro(QStringLiteral("TipoDocProc")), linhaOrigem,
                                               l.TextoLimpo(QStringLiteral("DataReserva"))))
                        resultado = false;
                    // The order row is lowered, or made again when the delivery had completed the
                    // order line and so removed it.
                    if (cn.execute(QStringLiteral("UPDATE MovimentoEnc SET QtProcMovEnc = QtProcMovEnc - %1 WHERE IdLinhaDoc = %2")
                                       .arg(qs, NumeroSQL(linhaOrigem))) == 0 &&
                        cn.execute(QStringLiteral("INSERT INTO MovimentoEnc ( IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, "
                                                  "TipoMovEnc, IdEntidade ) SELECT IdLinhaDoc, IdProduto, QuantLinhaDoc, "
                                                  "QuantGastaLinhaDoc, %1, %2 FROM %3 WHERE IdLinhaDoc = %4")
                                       .arg(NumeroSQL(static_cast<int>(TipoMovimentoEnc(TipoEntidade_))), NumeroSQL(Entidade),
                                            NomeTabLinhaDocumento, NumeroSQL(linhaOrigem))) != 1) {
                        MsgErro_ = QStringLiteral("Falha ao Inserir Registo de Processamento da Encomenda de [") + RefProduto +
                                   QStringLiteral("]");
                        resultado = false;
                    }
                } else if (requisicao <= 3) {
                    if (!DevolverRegistoServico(requisicao == 2, qs, linhaOrigem)) resultado = false;
                }
            }
            if (cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdLinDestino = %2").arg(NomeTabProcessa, NumeroSQL(LinActual))) <
                1) {
                MsgErro_ = QStringLiteral("REGISTOS DE PROCESSAMENTOS NÃO ELIMINADOS.");
                resultado = false;
            }
        }
        LimparOrigensDocumento();
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularProcessamentos, f.Description);
        return false;
    }
}

bool clsMoveStock::AnularProcessamentosRequisicao() {
    // A requisition consumes nothing.
    if (Requisicao_ <= 1) return true;
    try {
        if (!AdoST_) stock::SemLigacao();
        // Out for service served a requisition line; back from service, a line sent out.
        const bool saida = Requisicao_ == 2;
        const auto links = AdoST_->select(
            QStringLiteral(" SELECT %1 AS QtProc, P.IdlinhaDoc AS IdLinOrigem, D.IdDocumento AS IdDocOrigem, L.IdArmazemLinhaDoc "
                           " FROM %2 AS R INNER JOIN %3 AS P ON R.IdLinhaProc = P.IdLinhaDoc "
                           " LEFT JOIN %4 AS L ON P.IdLinhaDoc = L.IdLinhaDoc "
                           " LEFT JOIN %5 AS D ON L.IdDocumento = D.IdDocumento "
                           " WHERE R.IdLinhaDoc = %6")
                .arg(saida ? QStringLiteral("QtOut") : QStringLiteral("QtIn"),
                     saida ? QStringLiteral("ProcessoOUT") : QStringLiteral("ProcessoIN"),
                     saida ? QStringLiteral("ProcessoREQ") : QStringLiteral("ProcessoOUT"), NomeTabLinhaDocumento,
                     NomeTabDocumento, NumeroSQL(LinActual)));
        bool resultado = true;
        for (const platform::Record& r : links) {
            const doctypes::LeitorRegisto l(r);
            const platform::Money quantidade = l.Valor(QStringLiteral("QtProc"));
            const QString qs = NumeroSQL(quantidade);
            const int linhaOrigem = l.Longo(QStringLiteral("IdLinOrigem"));
            qtProc = std::fabs(quantidade.toDouble());
            if (!DevolverLinhaOrigem(qs, linhaOrigem, l.Longo(QStringLiteral("IdDocOrigem")))) continue;
            if (!DevolverRegistoServico(saida, qs, linhaOrigem)) resultado = false;
        }
        LimparOrigensDocumento();
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularProcessamentosRequisicao, f.Description);
        return false;
    }
}
