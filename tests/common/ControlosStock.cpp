// What the stock controls read, for tests.
#include "common/ControlosStock.h"

#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;

namespace testsupport {

namespace {

// Sets the columns that stock and price controls depend on, mostly by updating cards that already
// exist. colunasAlerta builds one SET list that serves both Produto and ArmProd, since the two
// tables name these columns alike; the two alert writers differ in table and key. The purchase
// condition is the exception and is inserted as a new row.
QString colunasAlerta(const AlertaStockTeste& a) {
    return QStringLiteral(
               "CtrStockProduto = %1, QtStockProduto = %2, QtResProduto = %3, PontoEncProduto = %4, "
               "StockMinProduto = %5")
        .arg(NumeroSQL(static_cast<int>(a.CtrStockProduto)), NumeroSQL(a.QtStockProduto), NumeroSQL(a.QtResProduto),
             NumeroSQL(a.PontoEncProduto), NumeroSQL(a.StockMinProduto));
}

}  // namespace

// All five columns are overwritten, including the stock and reserved quantities the card was
// created with; members left unset in the struct write their defaults.
void gravaAlertaProduto(platform::Connection& cn, int idProduto, const AlertaStockTeste& a) {
    cn.execute(
        QStringLiteral("UPDATE Produto SET %1 WHERE IdProduto = %2").arg(colunasAlerta(a), NumeroSQL(idProduto)));
}

// Warehouse and product together pick the row, so the same product in other warehouses keeps its
// values.
void gravaAlertaArmProd(platform::Connection& cn, int idArmazem, int idProduto, const AlertaStockTeste& a) {
    cn.execute(QStringLiteral("UPDATE ArmProd SET %1 WHERE IdArmazem = %2 AND IdProduto = %3")
                   .arg(colunasAlerta(a), NumeroSQL(idArmazem), NumeroSQL(idProduto)));
}

// Also replaces the PUCProduto that gravaProdutoCatalogo wrote, so call it after the card is
// inserted.
void gravaPrecosControlo(platform::Connection& cn, int idProduto, const PrecosControloTeste& p) {
    cn.execute(QStringLiteral("UPDATE Produto SET PVPMinimoProduto = %1, MargMinProduto = %2, PUCProduto = %3 "
                              "WHERE IdProduto = %4")
                   .arg(NumeroSQL(p.PVPMinimoProduto), NumeroSQL(p.MargMinProduto), NumeroSQL(p.PUCProduto),
                        NumeroSQL(idProduto)));
}

void gravaCondicaoCompra(platform::Connection& cn, int idFornecedor, int idProduto, bool forcada,
                         platform::Money qtMinima) {
    // The supplier's id goes into IdEntidade, and the forced flag is stored as 1 or 0.
    cn.execute(
        QStringLiteral("INSERT INTO FornecedorCompra (IdEntidade, Idproduto, ForcaFornCmp, QtFornCmp) "
                       "VALUES (%1, %2, %3, %4)")
            .arg(NumeroSQL(idFornecedor), NumeroSQL(idProduto), NumeroSQL(forcada ? 1 : 0), NumeroSQL(qtMinima)));
}

}  // namespace testsupport
