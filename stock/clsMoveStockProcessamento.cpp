// The stock record's processing of earlier documents' lines: a line that takes over lines of
// earlier documents (a delivery an order line, an invoice a delivery line) consumes their
// quantity, links itself to them in Processa, relieves the orders and reservations they posted,
// and, after the document's last line, marks the source documents as processed.
#include "stock/clsMoveStock.h"

#include "doctypes/clsProcessa.h"
#include "platform/Failure.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <optional>

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;

using namespace stock;

namespace {

// The movement kind of a transfer between warehouses.
constexpr int MovTransferencia = 9;

}  // namespace

bool clsMoveStock::DefinirTipoProcessamento() {
    ProcStock = false;
    ProcEncomenda = false;
    // Out-for-service and in-from-service lines are neither: their circuit keeps its own records.
    if (!FazProc || Requisicao_ >= 2) return true;
    // A line processing without a source document follows an order.
    if (DocProc == 0) ProcEncomenda = true;
    else if (OpStockProc == OpEntradaStock || OpStockProc == OpSaidaStock) ProcStock = true;
    else if (OpStockProc == OpEncomenda) ProcEncomenda = true;
    return true;
}

bool clsMoveStock::ProcessarLinhasOrigem() {
    try {
        if (!AdoST_ || !DocProcessados_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        const QString data = stock::DataTextoSQL(DATA);
        // Any failed link fails the line, whatever the links after it do: a line reported as
        // posted must have processed every source it names. The later links are still run, in
        // order, so that the messages come as the user expects them.
        bool resultado = true;
        const short links = DocProcessados_->NumeroDocProcessados(Linha);
        CartaoTocado_.reset();
        for (short i = 1; i <= links; ++i) {
            int doc = 0, lin = 0;
            double q = 0;
            DocProcessados_->DocumentoProcessado(Linha, i, doc, lin, q);
            DocProc = doc;
            LinProc = lin;
            qtProc = q;
            const QString qs = NumeroSQL(platform::Money::fromDouble(qtProc));
            const QString linhaOrigem = NumeroSQL(LinProc);

            // On PostgreSQL the source line's steps and the link go as one statement; the steps
            // run one by one when it fails (undone alone), each failing as it does alone.
            std::optional<long long> ligacoes;
            bool consumida = false;
            if (cn.engine() == platform::Engine::PostgreSQL) {
                // The first source line's statement also finds the line's warehouse card, which the
                // line looks for when it posts its stock (GarantirArmProd): one statement less a line.
                const bool cartao = i == 1 && TemArmazens && ArmazemID > 0 && !Adiando_;
                const std::optional<platform::Record> r = ConsomeLinhaOrigem(qs, linhaOrigem, data, cartao);
                if (r) {
                    if (cartao && r->value(3).toLongLong() > 0) CartaoTocado_ = std::make_pair(ArmazemID, Produto);
                    if (r->value(0).toLongLong() != 1) {
                        MsgErro_ = QStringLiteral("A linha Nº ") + QString::number(Linha) +
                                   QStringLiteral(" c/ informação Inválida de Processamento");
                        return false;
                    }
                    if (r->value(1).toBool()) {
                        MsgErro_ = QStringLiteral("Documento da linha Nº ") + QString::number(Linha) +
                                   QStringLiteral(" c/ data posterior à data deste documento");
                        return false;
                    }
                    if (!UsaRequisicao()) ligacoes = r->value(2).toLongLong();
                    consumida = true;
                }
            }

            // The source line must still have the quantity and be open: exactly one row. Both
            // this refusal and the date's end the line at once.
            if (consumida) {
            } else if (cn.execute(QStringLiteral(" UPDATE %1 SET QuantGastaLinhaDoc = QuantGastaLinhaDoc + %2, ProcLinhaDoc = 1 "
                                          " WHERE IdLinhaDoc = %3 AND QuantLinhaDoc >= QuantGastaLinhaDoc + %2 "
                                          "AND ProcLinhaDoc < 2 ")
                               .arg(NomeTabLinhaDocumento, qs, linhaOrigem)) != 1) {
                MsgErro_ = QStringLiteral("A linha Nº ") + QString::number(Linha) +
                           QStringLiteral(" c/ informação Inválida de Processamento");
                return false;
            }
            if (!consumida) {
                if (cn.execute(QStringLiteral("UPDATE %1 SET Registo = Registo  WHERE IdDocumento = %2 AND DataEmiDocumento > %3")
                                   .arg(NomeTabDocumento, NumeroSQL(DocProc), data)) > 0) {
                    MsgErro_ = QStringLiteral("Documento da linha Nº ") + QString::number(Linha) +
                               QStringLiteral(" c/ data posterior à data deste documento");
                    return false;
                }
                cn.execute(QStringLiteral(" UPDATE %1 SET ProcLinhaDoc = 2,  DtFimEncLinhaDoc = %2 WHERE IdLinhaDoc = %3 "
                                          "AND QuantLinhaDoc = QuantGastaLinhaDoc ")
                               .arg(NomeTabLinhaDocumento, data, linhaOrigem));
            }
            AddProcessamento(DocProc);

            // The service circuit records the link in its own tables: no Processa row, no order.
            if (UsaRequisicao()) {
                if (!RegistarProcessamentoRequisicao()) resultado = false;
                continue;
            }
            if (!ProcessarLigacaoOrigem(ligacoes)) resultado = false;
        }
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::ProcessarLinhasOrigem, f.Description);
        return false;
    }
}

std::optional<platform::Record> clsMoveStock::ConsomeLinhaOrigem(const QString& qs, const QString& linhaOrigem,
                                                                 const QString& data, bool cartao) {
    // The source line consumed and, when used up and its document not dated after this one,
    // closed; the link written only when both went through. Answers the source lines consumed,
    // whether the source document is dated after this one and the links written; none when the
    // statement failed.
    const QString posterior = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE IdDocumento = %2 AND DataEmiDocumento > %3)")
                                  .arg(NomeTabDocumento, NumeroSQL(DocProc), data);
    const QString fecha = QStringLiteral("QuantLinhaDoc = QuantGastaLinhaDoc + %1 AND NOT %2").arg(qs, posterior);
    QString sql = QStringLiteral("WITH Consumo AS (UPDATE %1 SET QuantGastaLinhaDoc = QuantGastaLinhaDoc + %2, "
                                 "ProcLinhaDoc = CASE WHEN %3 THEN 2 ELSE 1 END, "
                                 "DtFimEncLinhaDoc = CASE WHEN %3 THEN %4 ELSE DtFimEncLinhaDoc END "
                                 "WHERE IdLinhaDoc = %5 AND QuantLinhaDoc >= QuantGastaLinhaDoc + %2 AND ProcLinhaDoc < 2 "
                                 "RETURNING %6 AS Posterior)")
                      .arg(NomeTabLinhaDocumento, qs, fecha, data, linhaOrigem, posterior);
    QString ligacoes = QStringLiteral("0");
    if (!UsaRequisicao()) {
        // As ProcessarLigacaoOrigem writes it.
        const bool reserva = ProcEncomenda && ReservaProc;
        sql += QStringLiteral(", Ligacao AS (%1 RETURNING 1)")
                   .arg(InsercaoLigacaoProcessa(reserva ? 1 : 0, QStringLiteral("Consumo WHERE NOT Posterior")));
        ligacoes = QStringLiteral("(SELECT COUNT(*) FROM Ligacao)");
    }
    // The line's warehouse card touched as GarantirCartaoArmazem touches it, found or not.
    QString cartaoTocado = QStringLiteral("0");
    if (cartao) {
        sql += QStringLiteral(", Cartao AS (UPDATE %1 SET ControloUser = ControloUser WHERE IdProduto = %2 AND IdArmazem = %3 "
                              "RETURNING 1)")
                   .arg(NomeTabArmProd, NumeroSQL(Produto), NumeroSQL(ArmazemID));
        cartaoTocado = QStringLiteral("(SELECT COUNT(*) FROM Cartao)");
    }
    sql += QStringLiteral(" SELECT (SELECT COUNT(*) FROM Consumo), COALESCE((SELECT BOOL_OR(Posterior) FROM Consumo), FALSE), %1, %2")
               .arg(ligacoes, cartaoTocado);
    try {
        // Refused, it is undone alone and the steps one by one run after it.
        platform::UndoneAlone sozinha(*AdoST_);
        // Run once per line that processes a source line: planned once per shape.
        return AdoST_->selectOneByShape(sql);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

QString clsMoveStock::InsercaoLigacaoProcessa(short TipoDocProc, const QString& origem) const {
    const QString hoje = stock::HojeSQL();
    const QString valores = QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %7, 1, %8")
                                .arg(NumeroSQL(DocProc), NumeroSQL(DocActual), NumeroSQL(LinProc), NumeroSQL(LinActual),
                                     NumeroSQL(platform::Money::fromDouble(qtProc)),
                                     stock::UtilizadorSQL(), hoje,
                                     NumeroSQL(static_cast<int>(TipoDocProc)));
    return QStringLiteral("INSERT INTO %1 ( IdDocOrigem, IdDocDestino, IdLinOrigem, IdLinDestino,  QtProc, ControloUser, "
                          "ControloData, Registo, StatusProc, TipoDocProc ) ")
               .arg(NomeTabProcessa) +
           (origem.isEmpty() ? QStringLiteral(" VALUES (%1)").arg(valores)
                             : QStringLiteral("SELECT %1 FROM %2").arg(valores, origem));
}

QString clsMoveStock::FalhaLigacaoProcessa() const {
    return QStringLiteral("(I32)-Falha ao adiccionar processamento referente à Linha nº ") + QString::number(LinActual);
}

bool clsMoveStock::ProcessarLigacaoOrigem(std::optional<long long> ligacoes) {
    platform::Connection& cn = *AdoST_;
    // The link releases the order line's reservation when a reserved order line is processed.
    const bool reserva = ProcEncomenda && ReservaProc;
    ProcReserva = reserva;
    if (ligacoes) {
        // Written with the source line's consumption.
        if (*ligacoes != 1) {
            MsgErro_ = FalhaLigacaoProcessa();
            return false;
        }
    } else if (!InserirLigacaoProcessa(reserva ? 1 : 0)) {
        return false;
    }
    if (!ProcEncomenda) return true;

    const QString q = NumeroSQL(platform::Money::fromDouble(qtProc));
    const QString produto = NumeroSQL(Produto);
    const QString falhaAcumulados =
        QStringLiteral("Falha ao actualizar os Acumulados de Encomendas de [") + RefProduto + QStringLiteral("].");
    const bool armazem = TemArmazens && ArmazemProc > 0;
    if (TipoEntidade_ == EntidadeFornecedor) {
        // A supplier order: the product's and the supplier's quantities on order; no reservation.
        if (cn.execute(QStringLiteral(" UPDATE %1 SET ExportProduto = 0, AcQtEncForProduto = AcQtEncForProduto - %2 "
                                      "WHERE IdProduto = %3")
                           .arg(NomeTabProduto, q, produto)) < 1) {
            MsgErro_ = falhaAcumulados;
            return false;
        }
        if (cn.execute(QStringLiteral(" UPDATE %1 SET QtEncForn = QtEncForn - %2 WHERE Idproduto = %3 AND IdFornecedor = %4")
                           .arg(NomeTabFornecedorProduto, q, produto, NumeroSQL(Entidade))) < 1) {
            MsgErro_ = QStringLiteral("Falha ao actualizar Encomendas Pendentes") + QChar(13) +
                       QStringLiteral("de Fornecedores do produto [") + RefProduto + QStringLiteral("].");
            return false;
        }
        if (armazem &&
            cn.execute(QStringLiteral(" UPDATE %1 SET AcQtEncForProduto = AcQtEncForProduto - %2 WHERE IdProduto = %3 "
                                      "AND idArmazem = %4")
                           .arg(NomeTabArmProd, q, produto, NumeroSQL(ArmazemProc))) < 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM]-Falha ao actualizar os Acumulados de Encomendas de [") + RefProduto +
                       QStringLiteral("].");
            return false;
        }
    } else {
        // A customer order, or an internal one (every other entity type): the quantity on order
        // and, for a reserved line, the quantity reserved.
        const bool cliente = TipoEntidade_ == EntidadeCliente;
        const QString coluna = cliente ? QStringLiteral("AcQtEncCliProduto") : QStringLiteral("AcQtEncIntProduto");
        QString colunas = QStringLiteral("%1 = %1 - %2").arg(coluna, q);
        if (reserva) colunas += QStringLiteral(", QtResProduto = QtResProduto - ") + q;
        const long long n = cn.execute(
            QStringLiteral(" UPDATE %1 SET ExportProduto = 0, %2 WHERE IdProduto = %3").arg(NomeTabProduto, colunas, produto));
        // The reservation row goes down with the card. A row not found does not fail the link
        // (the card's own count is what the stock checks read), and leaves no stale message.
        if (reserva) {
            const QString msg = MsgErro_;
            if (!AnulaReserva(qtProc, DataEntrega, cliente ? ReservaCliente : ReservaInterna)) MsgErro_ = msg;
        }
        if (n < 1) {
            MsgErro_ = falhaAcumulados;
            return false;
        }
        if (armazem && cn.execute(QStringLiteral(" UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                                      .arg(NomeTabArmProd, colunas, produto, NumeroSQL(ArmazemProc))) != 1) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAMZEM]-Falha ao actualizar os Acumulados de Encomendas de [") + RefProduto +
                       QStringLiteral("].");
            return false;
        }
        // A transfer moves stock between warehouses: it cannot deliver stock set aside.
        if (!cliente && reserva && TipoMovStock_ == MovTransferencia) {
            MsgErro_ = QStringLiteral("TRANSF. ARMAZEM NÃO PODEM PROCESSAR ENCOMENDAS COM RESERVAS");
            return false;
        }
    }

    // The order row follows the line until it is all processed, then goes.
    const QString linhaOrigem = NumeroSQL(LinProc);
    if (cn.execute(QStringLiteral("UPDATE MovimentoEnc SET QtProcMovEnc = QtProcMovEnc + %1 "
                                  "WHERE QtMovEnc >= ( QtProcMovEnc + %1 )  AND IdLinhaDoc = %2")
                       .arg(q, linhaOrigem)) != 1) {
        MsgErro_ = QStringLiteral("Falha ao actualizar processamento da encomenda do [") + RefProduto + QStringLiteral("].");
        return false;
    }
    cn.execute(QStringLiteral("DELETE FROM MovimentoEnc  WHERE QtMovEnc = QtProcMovEnc  AND IdLinhaDoc = %1").arg(linhaOrigem));
    return true;
}

bool clsMoveStock::InserirLigacaoProcessa(short TipoDocProc) {
    try {
        if (!AdoST_) stock::SemLigacao();
        const long long n = AdoST_->execute(InsercaoLigacaoProcessa(TipoDocProc, QString()));
        if (n == 1) return true;
        MsgErro_ = FalhaLigacaoProcessa();
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::InserirLigacaoProcessa, f.Description);
        return false;
    }
}

bool clsMoveStock::FecharProcessamentos() {
    try {
        const QString lista = ListaDocProcessados();
        if (lista.isEmpty()) return true;
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        if (cn.execute(QStringLiteral(" UPDATE %1 SET JaProcDoc = 1  WHERE IdDocumento IN ( %2 )  AND JaProcDoc < 2 ")
                           .arg(NomeTabDocumento, lista)) < 1) {
            MsgErro_ = QStringLiteral("ERRO NO PROCESSAMENTO DOS SEGUINTES DOCUMENTOS :") + lista;
            return false;
        }
        // A document is fully processed when its lines, leaving out those closed by hand, have
        // no quantity left.
        cn.execute(QStringLiteral(" UPDATE %1 SET JaProcDoc = 2, DataFimDocumento = %2 WHERE IdDocumento IN ("
                                  " SELECT D.IdDocumento FROM %1 AS D INNER JOIN %3 AS L ON D.IdDocumento = L.IdDocumento "
                                  " WHERE L.ProcLinhaDoc < 3 GROUP BY D.IdDocumento "
                                  " HAVING D.IdDocumento IN ( %4 ) AND SUM(L.QuantLinhaDoc - L.QuantGastaLinhaDoc) = 0 )")
                       .arg(NomeTabDocumento, stock::DataTextoSQL(DATA), NomeTabLinhaDocumento, lista));
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::FecharProcessamentos, f.Description);
        return false;
    }
}
