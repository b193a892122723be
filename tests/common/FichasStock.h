// Stock card rows for tests: a product card and a warehouse card written as the program writes
// them, so that stock tests start from the same rows. Later stock tests extend these.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>
#include <utility>
#include <vector>

namespace testsupport {

struct ProdutoTeste {
    QString RefProduto = QStringLiteral("P001");
    bool ControlaStock = true;
    bool StockNegativo = false;
    platform::Money QtStockProduto;
    platform::Money PMCProduto;
    // The accumulators of the average cost, written after the card is inserted.
    platform::Money QtPorValProduto;
    platform::Money ValAcInProduto, ValAcExiProduto, ValAcCompProduto, ValAcCVProduto;
    platform::Money ValAcIniPMC, QtAcIniPMC, ValAcCompPMC, QtAcCompPMC;
    // Kept by edition or batch on its own (PapelariaProduto).
    bool PapelariaProduto = false;
};

// Inserts the product card and answers its new IdProduto. Raises platform::Failure.
int gravaProduto(platform::Connection& cn, const ProdutoTeste& p = {});

// Inserts a warehouse card with its key and control columns only, as the posting makes one
// on demand (today's dates, user "SYS"). Raises platform::Failure.
void gravaArmProd(platform::Connection& cn, int idArmazem, int idProduto);

// A warehouse card holding stock: its quantity in stock and its external quantity; the other
// columns take their defaults.
struct ArmProdTeste {
    int IdArmazem = 1;
    int IdProduto = 0;
    platform::Money QtStockProduto;
    platform::Money QtExtProduto;
};

// Inserts the warehouse card, dated today by user "SYS". Raises platform::Failure.
void gravaArmProd(platform::Connection& cn, const ArmProdTeste& a);

// Sets numeric columns of an existing card, named as the card names them: the product card when
// idArmazem is 0, else the warehouse card. Raises platform::Failure.
void gravaValoresCartao(platform::Connection& cn, int idProduto, int idArmazem,
                        const std::vector<std::pair<QString, platform::Money>>& valores);

// The same columns on the product card and on the warehouse card of idArmazem, as the stock
// routines keep both. Raises platform::Failure.
void gravaValoresCartoes(platform::Connection& cn, int idProduto, int idArmazem,
                         const std::vector<std::pair<QString, platform::Money>>& valores);

// A numeric column as stored: on the product card when idArmazem is 0, else on the warehouse card.
platform::Money valorCartao(platform::Connection& cn, const char* coluna, int idProduto, int idArmazem = 0);
// The column on the product card and on the warehouse card of idArmazem.
std::pair<platform::Money, platform::Money> valoresCartoes(platform::Connection& cn, const char* coluna, int idProduto,
                                                           int idArmazem);

// A reorder alert (EncomendaProduto) raised by line idLinha of document idDocumento when the
// product fell to its reorder point in idArmazem (0: the product card). Raises platform::Failure.
void gravaAlertaStock(platform::Connection& cn, int idProduto, int idArmazem, int idLinha, int idDocumento);

}  // namespace testsupport
