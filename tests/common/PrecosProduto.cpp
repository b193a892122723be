// Test fixture rows of the pricing.
#include "common/PrecosProduto.h"

#include "shell/KV2004RotinasBase.h"

#include <QStringList>

using KV2004RotinasBase::NumeroSQL;

namespace testsupport {

// Both functions build their statement wholly as text, with no bound values. The first gathers
// "column = value" pieces in a list and joins them into a single UPDATE of one card, so the card
// must exist beforehand: with an unknown identifier the statement changes no row. The second
// inserts one discount row and leaves the columns it does not name to their defaults.
void gravaPrecosProduto(platform::Connection& cn, int idProduto, const PrecosProdutoTeste& p) {
    QStringList sets;
    const auto preco = [&](const char* coluna, const std::optional<platform::Money>& v) {
        // An empty price adds no piece, so its column stays out of the UPDATE; a price of zero
        // does add one and overwrites the card.
        if (v) sets << QStringLiteral("%1 = %2").arg(QString::fromLatin1(coluna), NumeroSQL(*v));
    };
    preco("PvpProduto", p.Pvp);
    preco("Pvp1Produto", p.Pvp1);
    preco("Pvp2Produto", p.Pvp2);
    preco("Pvp3Produto", p.Pvp3);
    preco("PUCProduto", p.PUC);
    preco("PMCProduto", p.PMC);
    // From here on the pieces are added whatever the fields hold, so a field the test left alone
    // overwrites the card with its default. This also means the SET list is never empty.
    sets << QStringLiteral("PvpIVAInc = %1").arg(p.PvpIVAInc);
    // The columns are numbered from 1 and the array from 0: PVPIVAInc1 takes element 0 and
    // PVPIVAInc3 takes element 2.
    for (int n = 1; n <= 3; ++n) sets << QStringLiteral("PVPIVAInc%1 = %2").arg(n).arg(p.PVPIVAInc[n - 1]);
    sets << QStringLiteral("TIvaProduto = %1").arg(NumeroSQL(p.TIvaProduto))
         << QStringLiteral("TipoDescProduto = %1").arg(p.TipoDescProduto);
    sets << QStringLiteral("TxIvaOld = %1").arg(NumeroSQL(p.TxIvaOld))
         << QStringLiteral("DtTxIva = %1").arg(KV2004RotinasBase::DataSQLNula(p.DtTxIva));
    cn.execute(QStringLiteral("UPDATE Produto SET %1 WHERE IdProduto = %2").arg(sets.join(QStringLiteral(", "))).arg(idProduto));
}

void gravaTabDesconto(platform::Connection& cn, int idTipoProduto, int idTipoCliente, platform::Money perc) {
    cn.execute(QStringLiteral("INSERT INTO TabDescontos (IDTipoProduto, IDTipoCliente, PercDesconto) VALUES (%1, %2, %3)")
                   .arg(idTipoProduto)
                   .arg(idTipoCliente)
                   .arg(NumeroSQL(perc)));
}

}  // namespace testsupport
