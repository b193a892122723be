// The undo of one document line's stock, as the annulment of a document runs it line by line:
// the lock date, the line's processing links, its ledger rows (deleted, or their value cleared)
// and the reversal of each row's card posting by the movement kind stored in the row.
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"
#include "stock/ProducaoStock.h"

#include <cmath>
#include <optional>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;
using platform::Money;

namespace {

// The entity type of a production phase, whose rows go back through the production side, and the
// movement kind of a transfer between warehouses.
constexpr short EntidadeProducao = 4;
constexpr int TipoTransferencia = 9;

}  // namespace

bool clsMoveStock::LimpaMovStock() {
    // The undo reads the movement kind, the type's flags and the kind of processing of every
    // ledger row into the record; the document-wide fields go back as they came, so that the next line of the document is
    // undone by its own kind and not by the last row's.
    const int tipoDocumento = TipoMovStock_;
    const bool actQt = ActQt;
    const bool actValor = ActValor;
    const bool procStock = ProcStock;
    bool resultado = false;
    try {
        CancelarTudo = false;
        // Movements dated before the average-cost lock would change costs already closed;
        // orders move no cost.
        if (DATA < Config().PmcData && !MovimentoEncomenda()) {
            MsgErro_ = QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC");
            return false;
        }
        // What the processing links give back is counted afresh for this line.
        qtProc = 0;
        resultado = Requisicao_ > 0 ? AnularProcessamentosRequisicao() : AnularProcessamentos();
        if (!resultado) {
            MsgErro_ = QStringLiteral("Falha ao eliminar Processamentos");
        } else {
            Anular = true;
            if (TemArmazens)
                resultado = GarantirArmProd();
            else
                FazMovArmazem = false;
        }
        if (resultado) {
            switch (TipoMovStock_) {
            case 1:
                resultado = AnularMovimentos();
                // A purchase that closed a return from service had brought the external stock back.
                if (resultado && Requisicao_ == 3) resultado = LancaEntradaExterna() && RemoveProcessoIN();
                break;
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case TipoTransferencia: resultado = AnularMovimentos(); break;
            case 7: resultado = LancaSaidaExterna(); break;
            case 8: resultado = LancaEntradaExterna(); break;
            case 10: resultado = AnularEncomendaCliente(); break;
            case 11: resultado = AnularEncomendaFornecedor(); break;
            case 12: resultado = AnularEncomendaInterna(); break;
            case 13: resultado = RemoveProcessoREQ(); break;
            case 14: resultado = LancaSaidaExterna() && RemoveProcessoOUT(); break;
            case 15: resultado = LancaEntradaExterna() && RemoveProcessoIN(); break;
            default: break;
            }
        }
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::LimpaMovStock, f.Description);
        resultado = false;
    }
    Anular = false;
    TipoMovStock_ = tipoDocumento;
    ActQt = actQt;
    ActValor = actValor;
    ProcStock = procStock;
    // A failure recorded anywhere below fails the line even when a later step answered True.
    return resultado && !CancelarTudo;
}

bool clsMoveStock::AnularMovimentos() {
    try {
        if (!AdoST_) stock::SemLigacao();
        platform::Connection& cn = *AdoST_;
        const int L = LinActual;
        const QString linha = NumeroSQL(L);
        // The rows whose quantity the line moved; the rows it only valued count only when it
        // moved no quantity at all.
        auto linhas = cn.select(QStringLiteral("SELECT * FROM %1 WHERE IdLinDocQtMov = %2 ORDER BY IdMov")
                                    .arg(NomeTabMovimento, linha));
        if (linhas.empty())
            linhas = cn.select(QStringLiteral("SELECT * FROM %1 WHERE IdLinDocValMov = %2 ORDER BY IdMov")
                                   .arg(NomeTabMovimento, linha));
        if (linhas.empty()) {
            MsgErro_ = QStringLiteral("Linha s/ Movimento de Stock Associado.");
            return false;
        }

        // A failed row fails the line, but the rows after it are still undone: the caller rolls
        // the whole line back on a failure, and the user sees the first row that failed.
        bool resultado = true;
        std::optional<QString> primeiraFalha;
        int anterior = -1;
        for (const platform::Record& r : linhas) {
            const doctypes::LeitorRegisto l(r);
            ActValor = false;
            ActQt = false;
            const int d = l.Longo(QStringLiteral("IdLinDocValMov"));
            const int e = l.Longo(QStringLiteral("IdLinDocQtMov"));
            const int p = l.Longo(QStringLiteral("IdProduto"));
            // A transfer's second leg, or a repeated row of the product, is undone with the first.
            if (p == anterior) continue;
            anterior = p;
            Preco = Money();
            // A row whose quantity another line moved was only valued by this one, as a line
            // that processes stock already moved posts it: what was bought from the supplier
            // goes back with that value.
            ProcStock = e != L && e != 0;
            const Money qtIn = l.Valor(QStringLiteral("QtInMov"));
            const Money qtOut = l.Valor(QStringLiteral("QtOutMov"));
            const Money valIn = l.Valor(QStringLiteral("ValInMov"));
            const Money valOut = l.Valor(QStringLiteral("ValOutMov"));
            const short pcOp = l.Inteiro(QStringLiteral("PCOpMov"));
            if (d == L) {
                ActValor = true;
                ValorLiq = valOut + valIn;
                // A component or an associated product carries its own quantity.
                if (pcOp == 2 || pcOp == 3) qt = (qtOut + qtIn).toDouble();
            }
            if (e == L) {
                ActQt = true;
                qt = (qtOut + qtIn).toDouble();
                // The elements go back by the kind in force until this row's is taken; a
                // failure to move them does not stop the undo of the stock.
                if (UniLinear) InsereMovUnidadeLinear();
            }
            const int idMov = l.Longo(QStringLiteral("IdMov"));
            const int tipo = l.Longo(QStringLiteral("TipoOpMov"));
            Produto = p;
            TipoMovStock_ = tipo;
            CustoVendaAnular = l.Valor(QStringLiteral("CustoVendaMov"));
            LoteID = l.Longo(QStringLiteral("IdLote"));

            long long alteradas = 0;
            if ((e == L && d == 0) || d == e || tipo == TipoTransferencia || (d == L && e == 0)) {
                if (tipo == TipoTransferencia) {
                    // Both legs of the transfer.
                    alteradas = cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdLinDocQtMov = %2 AND IdProduto = %3")
                                               .arg(NomeTabMovimento, NumeroSQL(e), NumeroSQL(p)));
                } else {
                    if (TipoEntidade_ == EntidadeProducao) {
                        // The production side works on the row's magnitudes and unit price.
                        qt = std::fabs((qtIn - qtOut).toDouble());
                        ValorLiq = valIn - valOut < Money() ? valOut - valIn : valIn - valOut;
                        Preco = l.Valor(QStringLiteral("PvpMov"));
                    }
                    alteradas = cn.execute(
                        QStringLiteral("DELETE FROM %1 WHERE IdMov = %2").arg(NomeTabMovimento, NumeroSQL(idMov)));
                }
            } else if (e != L && d == L) {
                // Another line moved the quantity: only the value this line gave is taken back.
                alteradas = cn.execute(QStringLiteral("UPDATE %1 SET IdLinDocValMov = 0, IdDocValMov = 0, "
                                                      " ValInMov = 0, ValOutMov = 0, PvpMov = 0, CustoVendaMov = 0 "
                                                      " WHERE IdMov = %2")
                                           .arg(NomeTabMovimento, NumeroSQL(idMov)));
            }
            // The line moved the quantity and another line valued it: that line must be undone first.
            bool linhaOk = false;
            if (alteradas == 0)
                MsgErro_ = QStringLiteral("ACTUALIZAÇÃO INVÁLIDA NO MOVIMENTO DE STOCK.");
            else
                linhaOk = AnularLancamento(tipo);
            if (!linhaOk) {
                resultado = false;
                if (!primeiraFalha) primeiraFalha = MsgErro_;
            }
        }
        if (primeiraFalha) MsgErro_ = *primeiraFalha;
        return resultado;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularMovimentos, f.Description);
        return false;
    }
}

bool clsMoveStock::AnularLancamento(int tipo) {
    try {
        switch (tipo) {
        case 0: return AnularExistenciaInicial();
        case 1: return AnularCompra();
        case 2:
            if (TipoEntidade_ == EntidadeProducao) return AnulaEntradaDaProducao();
            // Works post no stock here: nothing of theirs can be undone (and no dialog is shown
            // inside the caller's transaction).
            if (TipoEntidade_ == stock::EntidadeObras) {
                MsgErro_ = QStringLiteral("ANULAR ENTRADAS DE OBRAS - NÃO IMPLEMENTADA");
                return false;
            }
            return AnularEntradaInterna();
        case 3: return AnularDevolucaoFornecedor();
        case 4: return AnularVenda();
        case 5:
            if (TipoEntidade_ == EntidadeProducao) return AnulaSaidaParaProducao();
            if (TipoEntidade_ == stock::EntidadeObras) {
                MsgErro_ = QStringLiteral("ANULAR SAIDA OBRAS - NÃO IMPLEMENTADA");
                return false;
            }
            return AnularSaidaInterna();
        case 6: return AnularDevolucaoCliente();
        case TipoTransferencia: return AnulaTransfereArmazem();
        default: MsgErro_ = QStringLiteral("OPERAÇÃO DE ANULAR INVÁLIDA."); return false;
        }
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnularLancamento, f.Description);
        return false;
    }
}

bool clsMoveStock::AnulaSaidaParaProducao() {
    if (stock::ProducaoStock* p = stock::producao()) return p->AnulaSaidaParaProducao(*this);
    MsgErro_ = stock::SemProducao();
    return false;
}

bool clsMoveStock::AnulaEntradaDaProducao() {
    if (stock::ProducaoStock* p = stock::producao()) return p->AnulaEntradaDaProducao(*this);
    MsgErro_ = stock::SemProducao();
    return false;
}
