// What the stock controls read, for tests: the alert and price columns of the product and
// warehouse cards, a purchase the ledger has valued, and a supplier's purchase condition.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>

namespace testsupport {

// The minimum-stock columns a product card and a warehouse card share.
struct AlertaStockTeste {
    short CtrStockProduto = 1;
    platform::Money QtStockProduto;
    platform::Money QtResProduto;
    platform::Money PontoEncProduto;
    platform::Money StockMinProduto;
};

// Sets them on the product card; on the warehouse card (which must exist). Raise platform::Failure.
void gravaAlertaProduto(platform::Connection& cn, int idProduto, const AlertaStockTeste& a);
void gravaAlertaArmProd(platform::Connection& cn, int idArmazem, int idProduto, const AlertaStockTeste& a);

// The product card's price-control columns.
struct PrecosControloTeste {
    platform::Money PVPMinimoProduto;
    platform::Money MargMinProduto;
    platform::Money PUCProduto;
};
void gravaPrecosControlo(platform::Connection& cn, int idProduto, const PrecosControloTeste& p);

// A ledger row of a purchase (kind 1 unless told), valued by document IdDocValMov (0: still
// waiting for its value). Answers its IdMov. Raises platform::Failure.
struct CompraLedgerTeste {
    int IdProduto = 0;
    QDate DataMov;
    platform::Money PvPMov;
    int IdDocValMov = 1;
    short TipoOpMov = 1;
};
int gravaCompraLedger(platform::Connection& cn, const CompraLedgerTeste& m);

// A supplier's purchase condition for a product. Raises platform::Failure.
void gravaCondicaoCompra(platform::Connection& cn, int idFornecedor, int idProduto, bool forcada,
                         platform::Money qtMinima);

}  // namespace testsupport
