// Test fixture rows of the pricing.
#include "common/PrecosProduto.h"

#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;

namespace testsupport {

namespace {

QString numeroOuNulo(const std::optional<platform::Money>& v) {
    return v ? NumeroSQL(*v) : QStringLiteral("NULL");
}

}  // namespace

void gravaPrecosProduto(platform::Connection& cn, int idProduto, const PrecosProdutoTeste& p) {
    cn.execute(QStringLiteral("UPDATE Produto SET PvpProduto = %1, Pvp1Produto = %2, Pvp2Produto = %3, Pvp3Produto = %4, "
                              "PUCProduto = %5, PMCProduto = %6, PvpIVAInc = %7, PVPIVAInc1 = %8, PVPIVAInc2 = %9, ")
                   .arg(numeroOuNulo(p.Pvp), numeroOuNulo(p.Pvp1), numeroOuNulo(p.Pvp2), numeroOuNulo(p.Pvp3),
                        numeroOuNulo(p.PUC), numeroOuNulo(p.PMC), QString::number(p.PvpIVAInc),
                        QString::number(p.PVPIVAInc[0]), QString::number(p.PVPIVAInc[1])) +
               QStringLiteral("PVPIVAInc3 = %1, TIvaProduto = %2, TipoDescProduto = %3 WHERE IdProduto = %4")
                   .arg(QString::number(p.PVPIVAInc[2]), NumeroSQL(p.TIvaProduto), QString::number(p.TipoDescProduto),
                        QString::number(idProduto)));
    cn.execute(QStringLiteral("UPDATE Produto SET TxIvaOld = %1, DtTxIva = %2 WHERE IdProduto = %3")
                   .arg(NumeroSQL(p.TxIvaOld), KV2004RotinasBase::DataSQLNula(p.DtTxIva), QString::number(idProduto)));
}

void gravaTabDesconto(platform::Connection& cn, int idTipoProduto, int idTipoCliente, platform::Money perc) {
    cn.execute(QStringLiteral("INSERT INTO TabDescontos (IDTipoProduto, IDTipoCliente, PercDesconto) VALUES (%1, %2, %3)")
                   .arg(idTipoProduto)
                   .arg(idTipoCliente)
                   .arg(NumeroSQL(perc)));
}

}  // namespace testsupport
