// The stock record's batch-only posting of a stored document: for each line of a product kept
// by edition or batch on its own, the line's batch movement, without the stock cards, the
// stock ledger or any control.
#include "stock/clsMoveStock.h"

#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"

#include <QDate>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

// Reads the document's lines whose product has PapelariaProduto = 1 in line order, loads each into
// the record's members and hands it to ProcessaMovLote, which takes no arguments and so depends on
// what was loaded before the call. A refused line does not stop the ones after it, but the result
// is true only when none was refused. A Failure ends the loop at once, leaving the later lines
// unposted and the reason in MsgErro_.
bool clsMoveStock::ActualizarLotesDoc(int IdDoc, const Cls2004Numeracao& myDoc, clsProcessa* /*myProc*/, short myRecolha,
                                      const QDate& myData, int /*FaseControlo*/, short mRowCount) {
    Simular = false;
    LimparLinhasErro();
    try {
        if (!AdoST_) stock::SemLigacao();
        const auto linhas = AdoST_->select(
            QStringLiteral("SELECT D.IdEntidade, M.IdProduto, M.QuantLinhaDoc, M.IdLote, M.NumLinhaDoc, M.IdLinhaDoc, M.RefProduto "
                           "FROM %1 AS D LEFT JOIN %2 AS M ON D.IdDocumento = M.IdDocumento "
                           "LEFT JOIN %3 AS P ON M.IdProduto = P.IdProduto "
                           "WHERE D.IdDocumento = %4 AND M.IdProduto > 0 AND P.PapelariaProduto = 1 ORDER BY M.NumLinhaDoc")
                .arg(NomeTabDocumento, NomeTabLinhaDocumento, NomeTabProduto, NumeroSQL(IdDoc)));
        // No batch line to post counts as success, and the bar still takes the document's whole
        // share.
        if (linhas.empty()) {
            AvancaBarra(mRowCount);
            return true;
        }
        // The lines left out by the query are counted at once and the rest one by one: with
        // mRowCount 10 and 3 lines found, 7 here and 3 in the loop.
        AvancaBarra(static_cast<short>(mRowCount - static_cast<int>(linhas.size())));
        OpLotes = myDoc.LotesIsolados();
        DATA = myData.toString(QStringLiteral("yyyy-MM-dd"));
        DocActual = IdDoc;
        setTipoEntidade(myRecolha);
        SemControlo = true;

        int falhas = 0;
        for (const platform::Record& r : linhas) {
            const doctypes::LeitorRegisto l(r);
            Entidade = l.Longo(QStringLiteral("IdEntidade"));
            if (l.Longo(QStringLiteral("IdProduto")) >= 1) {
                // Every line on warehouse 0 and without a control: the batch is all that moves.
                TemArmazens = false;
                ArmazemID = 0;
                Produto = l.Longo(QStringLiteral("IdProduto"));
                qt = l.Valor(QStringLiteral("QuantLinhaDoc")).toDouble();
                LoteID = l.Longo(QStringLiteral("IdLote"));
                Linha = l.Inteiro(QStringLiteral("NumLinhaDoc"));
                LinActual = l.Longo(QStringLiteral("IdLinhaDoc"));
                RefProduto = l.TextoLimpo(QStringLiteral("RefProduto"));
                SemControlos();
                // A text shorter than 8 characters cannot hold a full date, so the document's date
                // stands in.
                if (DataEntrega.size() < 8) DataEntrega = DATA;
                const bool lancada = ProcessaMovLote();
                // Each line is recorded whatever its outcome, 0 for posted and 1 for refused.
                LoadValoresErros(Linha, LinActual, lancada ? 0 : 1);
                if (!lancada) ++falhas;
            }
            AvancaBarra(1);
        }
        return falhas == 0;
    } catch (const Failure& f) {
        MsgErro_ = QStringLiteral("FALHA AO ACTUALIZAR LOTES!") + QStringLiteral("\r\n") + QStringLiteral("(") + f.Description +
                   QStringLiteral(")");
        return false;
    }
}
