// Stock issued to and received from a production phase, and their undo, on the product and
// warehouse cards, the stock ledger and the phase records.
#include "production/MovimentosProducao.h"

#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"

#include <QStringList>

namespace production {

using namespace interno;
using platform::Failure;
using platform::Money;

namespace {

// The two card statements of one movement: the product card and the warehouse card of the
// record's product, each a SET list and the conditions appended to its WHERE.
struct Fichas {
    // SET terms, later joined with commas. Neither list may be empty when its statement is built,
    // or the SQL would read "SET  WHERE"; each routine below puts at least one term on both cards
    // whatever the record's flags say.
    QStringList produto, armazem;
    // Each piece starts with " AND ", because it is appended as it stands after the WHERE of its
    // card.
    QString condProduto, condArmazem;

    // "c = c + m" (or "-") on the cards named.
    void soma(const char* coluna, char sinal, const Money& m, bool noProduto = true, bool noArmazem = true) {
        const QString c = QString::fromLatin1(coluna);
        const QString termo = QStringLiteral("%1 = %1 %2 %3").arg(c, QChar::fromLatin1(sinal), numero(m));
        if (noProduto) produto << termo;
        if (noArmazem) armazem << termo;
    }
    // The text is pasted in as SQL, so it may be an expression that reads other columns, and the
    // caller formats any literal. Inside this method the parameter hides the helper of the same
    // name that rounds quantities.
    void fixa(const char* coluna, const QString& valor, bool noProduto = true, bool noArmazem = true) {
        const QString termo = QString::fromLatin1(coluna) + QStringLiteral(" = ") + valor;
        if (noProduto) produto << termo;
        if (noArmazem) armazem << termo;
    }
    // No row changed can mean a missing card or an unmet condition; the caller cannot tell the two
    // apart and gives one text for both.
    QString sqlProduto(const clsMoveStock& r) const {
        return QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3").arg(NomeTabProduto, produto.join(QStringLiteral(", ")), numero(r.Produto)) +
               condProduto;
    }
    QString sqlArmazem(const clsMoveStock& r) const {
        return QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3 AND IdArmazem = %4")
                   .arg(NomeTabArmProd, armazem.join(QStringLiteral(", ")), numero(r.Produto), numero(r.ArmazemID)) +
               condArmazem;
    }
};

QString Ref(const clsMoveStock& r) { return QStringLiteral("[") + r.RefProduto + QStringLiteral("]"); }
// Both cards share the same refusal text, so the prefix shows that it was the warehouse card that
// refused.
QString NoArmazem(const QString& texto) { return QStringLiteral("[PRODUTO/ARMAZEM] - ") + texto; }

}  // namespace

// Runs in a fixed order: product card, average cost, ledger, warehouse card, phase records. Each
// step needs the one before it to succeed, and a false answer leaves the earlier statements
// written on the connection, as nothing here rolls them back.
bool SaidaParaProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt), v = r.ValorLiq;
        Fichas f;
        f.fixa("ExportProduto", QStringLiteral("0"), true, false);
        f.fixa("DtUltOutProduto", stock::DataTextoSQL(r.DATA));
        // A line that processes an earlier document's line moves no quantity again.
        if (!r.ProcStock && r.ActQt) {
            f.soma("AcQtOutProduto", '+', q);
            f.soma("QtStockProduto", '-', q);
            f.soma("QtAcOutProdProduto", '+', q);
        }
        // Independent of the quantity test above: a line with ProcStock set still posts its value.
        if (r.ActValor) {
            f.soma("ValAcOutProduto", '+', v);
            f.fixa("PUOutProduto", numero(r.Preco));
            f.soma("ValAcOutProdProduto", '+', v);
            // At the average cost the card holds when the statement runs.
            f.fixa("ValAcCVProduto", QStringLiteral("ValAcCVProduto + ( %1 * PMCProduto )").arg(numero(q)), true, false);
        }
        // The condition is tested against the card as it stood before the subtraction. With 20 in
        // stock, 5 in QtResProduto and 3 in QtExtProduto, 12 are available: an issue of 12 passes,
        // while 13 changes no row and is refused. With warehouses the limit sits on the warehouse
        // card, so the product statement can succeed first.
        if (!r.ExistenciaNegativa()) {
            const QString suficiente = QStringLiteral(" AND ( QtStockProduto - QtResProduto - QtExtProduto ) >= %1").arg(numero(q));
            (r.TemArmazens ? f.condArmazem : f.condProduto) += suficiente;
        }
        // Called before the stock goes down, and its outcome is not examined, so it does not turn
        // the issue into a refusal.
        stock::AcessoProducao::AvisoStockMinimo(r);
        const QString falta = QStringLiteral("Quantidade em armazem do produto ") + Ref(r) + QStringLiteral(" não é suficiente.");
        if (cn.execute(f.sqlProduto(r)) == 0) return falha(r, falta);
        // Must follow the product statement, which values the cost of sale with the PMCProduto
        // still on the card.
        if (r.ActValor) stock::AcessoProducao::RecalcularPMC(r);
        bool ok = stock::AcessoProducao::RegistarMovimentoStock(r);
        // Exactly one warehouse card has to change; by now the product card and the ledger are
        // already written.
        if (ok && r.FazMovArmazem && cn.execute(f.sqlArmazem(r)) != 1) return falha(r, NoArmazem(falta));
        if (ok && !r.ProcStock && r.ActQt) {
            // The first issue to the phase puts it (and its order) into production.
            bool entra = false;
            // The order matters: a closed order or phase is refused before any consumption is
            // written. An already started phase also answers true, with entra left false, so that
            // flag is not consulted.
            ok = RegistarEntradaProducao(r, entra) && RegistaConsumoFase(r);
        }
        return ok;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha ao registar saída para produção"), erros::SaidaParaProducao, e.Description);
        return false;
    }
}

// Same sequence as the issue, but without conditions on the cards, since a receipt only adds; a
// statement that changes no row therefore means the card was not found.
bool EntradaDaProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt), v = r.ValorLiq;
        Fichas f;
        f.fixa("ExportProduto", QStringLiteral("0"), true, false);
        f.fixa("DtUltInProduto", stock::DataTextoSQL(r.DATA));
        if (!r.ProcStock && r.ActQt) {
            f.soma("AcQtInProduto", '+', q);
            f.soma("QtStockProduto", '+', q);
            // The two CompPMC accumulators, quantity here and value below, are moved on the
            // product card only, and the annulment takes them off there too.
            f.soma("QtAcCompPMC", '+', q, true, false);
            f.soma("QtAcInProdProduto", '+', q);
        }
        if (r.ActValor) {
            const QString p = numero(r.Preco);
            f.soma("ValAcInProduto", '+', v);
            f.fixa("PUInProduto", p);
            f.fixa("PUCProduto", p);
            f.soma("ValAcCompPMC", '+', v, true, false);
            f.soma("ValAcInProdProduto", '+', v);
        }
        const QString falhou = QStringLiteral("Falha na actualização da ficha do produto ") + Ref(r);
        if (cn.execute(f.sqlProduto(r)) == 0) return falha(r, falhou);
        // Placed after the product statement so that the accumulators already include this
        // receipt.
        if (r.ActValor) stock::AcessoProducao::RecalcularPMC(r);
        bool ok = stock::AcessoProducao::RegistarMovimentoStock(r);
        if (ok && r.FazMovArmazem && cn.execute(f.sqlArmazem(r)) != 1) return falha(r, NoArmazem(falhou));
        // A receipt never puts the order or the phase into production: it needs both there.
        if (ok && !r.ProcStock && r.ActQt) ok = RegistaProduzidoFase(r);
        return ok;
    } catch (const Failure& e) {
        // RegistaProduzidoFase has no handler of its own, so its unexpected failures are also
        // recorded here, under this routine's number. Plain refusals do not pass through here and
        // keep their own text.
        RegistaErroProducao(r, QStringLiteral("falha ao registar entradas da produção"), erros::EntradaDaProducao, e.Description);
        return false;
    }
}

// Takes the issue off the cards and then off the phase. It registers no ledger movement itself and
// leaves DtUltOutProduto as it is.
bool AnulaSaidaParaProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt), v = r.ValorLiq;
        Fichas f;
        f.fixa("ExportProduto", QStringLiteral("0"), true, false);
        // Leaves the price unchanged but gives the warehouse card a term even when neither ActQt
        // nor ActValor is set; without it that statement would have an empty SET list.
        f.fixa("PUOutProduto", QStringLiteral("PUOutProduto + 0"));
        if (r.ActQt) {
            f.soma("AcQtOutProduto", '-', q);
            f.soma("QtStockProduto", '+', q);
            f.soma("QtAcOutProdProduto", '-', q);
        }
        if (r.ActValor) {
            f.soma("ValAcOutProduto", '-', v);
            f.soma("ValAcOutProdProduto", '-', v);
            // The cost of sale the ledger row kept, not one worked out again.
            f.soma("ValAcCVProduto", '-', stock::AcessoProducao::CustoVendaAnular(r), true, false);
        }
        // Keeps the issue accumulators from going below zero: with 8 in AcQtOutProduto, undoing 8
        // passes and undoing 9 changes no row.
        if (!r.ExistenciaNegativa() && r.GereStock) {
            QString& cond = r.TemArmazens ? f.condArmazem : f.condProduto;
            if (r.ActQt) cond += QStringLiteral(" AND AcQtOutProduto >= %1").arg(numero(q));
            if (r.ActValor) cond += QStringLiteral(" AND ValAcOutProduto >= %1").arg(numero(v));
        }
        const QString falta = QStringLiteral("Quantidade/Valor do produto ") + Ref(r) + QStringLiteral(" não é suficiente.");
        if (cn.execute(f.sqlProduto(r)) == 0) return falha(r, falta);
        if (r.ActValor) stock::AcessoProducao::RecalcularPMC(r);
        if (r.FazMovArmazem && cn.execute(f.sqlArmazem(r)) != 1) return falha(r, NoArmazem(falta));
        // Comes last, so a refusal by the phase, such as a real quantity smaller than the one
        // undone, arrives after the cards have changed. A value-only annulment leaves the phase
        // alone.
        return r.ActQt ? DiminuiConsumoFase(r) : true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha ao registar produtos em produção"), erros::AnulaSaidaParaProducao, e.Description);
        return false;
    }
}

// Mirrors the receipt, except that DtUltInProduto and PUCProduto keep what they hold, as their
// earlier values are not known here.
bool AnulaEntradaDaProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt), v = r.ValorLiq;
        Fichas f;
        f.fixa("ExportProduto", QStringLiteral("0"), true, false);
        f.fixa("PUInProduto", QStringLiteral("PUInProduto + 0"));
        if (r.ActQt) {
            f.soma("AcQtInProduto", '-', q);
            f.soma("QtStockProduto", '-', q);
            f.soma("QtAcCompPMC", '-', q, true, false);
            f.soma("QtAcInProdProduto", '-', q);
        }
        if (r.ActValor) {
            f.soma("ValAcInProduto", '-', v);
            f.soma("ValAcCompPMC", '-', v, true, false);
            f.soma("ValAcInProdProduto", '-', v);
        }
        // What is given back must have come in: on both cards, whatever the warehouses.
        if (!r.ExistenciaNegativa() && r.GereStock) {
            if (r.ActQt) {
                // The product card must cover the quantity in both accumulators: with 10 in
                // AcQtInProduto but 6 in QtAcCompPMC, giving back 7 is refused.
                f.condProduto += QStringLiteral(" AND QtAcCompPMC >= %1 AND AcQtInProduto >= %1").arg(numero(q));
                f.condArmazem += QStringLiteral(" AND AcQtInProduto >= %1").arg(numero(q));
            }
            if (r.ActValor) {
                f.condProduto += QStringLiteral(" AND ValAcCompPMC >= %1 AND ValAcInProduto >= %1").arg(numero(v));
                f.condArmazem += QStringLiteral(" AND ValAcInProduto >= %1").arg(numero(v));
            }
        }
        const QString falta = QStringLiteral("Valor/Quantidade do produto ") + Ref(r) + QStringLiteral(" não é suficiente.");
        if (cn.execute(f.sqlProduto(r)) == 0) return falha(r, falta);
        if (r.ActValor) stock::AcessoProducao::RecalcularPMC(r);
        if (r.FazMovArmazem && cn.execute(f.sqlArmazem(r)) != 1) return falha(r, NoArmazem(falta));
        // The phase can still refuse here, for instance when later phases have already consumed
        // part of the output.
        return r.ActQt ? DiminuiProduzidoFase(r) : true;
    } catch (const Failure& e) {
        RegistaErroProducao(r, QStringLiteral("Falha ao registar produtos em produção"), erros::AnulaEntradaDaProducao, e.Description);
        return false;
    }
}

void InstalaProducao() {
    // Built on the first call and kept until the program ends, so the pointer handed to the stock
    // side stays valid; further calls install the same object again.
    static MovimentosProducao producao;
    stock::setProducao(&producao);
}

}  // namespace production
