// What the stock controls read, for tests: the alert and price columns of the product and
// warehouse cards, and a supplier's purchase condition.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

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

// A supplier's purchase condition for a product. Raises platform::Failure.
void gravaCondicaoCompra(platform::Connection& cn, int idFornecedor, int idProduto, bool forcada,
                         platform::Money qtMinima);

}  // namespace testsupport
