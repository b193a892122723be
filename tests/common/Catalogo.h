// Catalogue fixtures: product cards as the catalogue reads them (texts, units, prices, VAT,
// stock, the weight flags), warehouses with their products' stock and prices, the supplier's
// codes and the extra barcodes, and a small shop's catalogue that the catalogue's tests share.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

// A product card with the columns the product searches read; the rest at their defaults.
struct ProdutoCatalogo {
    QString RefProduto;
    QString DescProduto;
    QString CodBarraProduto;
    QString UnidProduto = QStringLiteral("UN");
    platform::Money PvpProduto;
    platform::Money TIvaProduto = platform::Money::fromInt(23);
    platform::Money DefQuantDocProduto = platform::Money::fromInt(1);
    platform::Money QtStockProduto, QtResProduto, QtExtProduto;
    platform::Money PUCProduto, PMCProduto;
    int IdFamilia = 0;
    int IdTipoProduto = 0;
    bool ActivoProduto = true;
    bool ControlaStock = true;
    // The flag St<IndicePeso>Produto set: sold by weight for a document type that reads that flag.
    short PesoNaColuna = 0;
    QString Obs1Produto;
    QString TextoDocProduto;
    // A periodical whose editions are batches.
    bool PapelariaProduto = false;
};

// Inserts the card and answers its IdProduto. Raises platform::Failure.
int gravaProdutoCatalogo(platform::Connection& cn, const ProdutoCatalogo& p);

// A warehouse (Armazem) by code and name; answers its IdArmazem.
int gravaArmazem(platform::Connection& cn, const QString& codigo, const QString& descricao);

// A product's row in a warehouse: its stock, reserved and external quantities and its own sale price.
struct ArmProdCatalogo {
    int IdArmazem = 0;
    int IdProduto = 0;
    platform::Money QtStockProduto, QtResProduto, QtExtProduto;
    platform::Money PvpProduto;
};
void gravaArmProdCatalogo(platform::Connection& cn, const ArmProdCatalogo& a);

// The supplier's own code and description of a product (a FornecedorProduto row).
void gravaCodigoFornecedor(platform::Connection& cn, int idFornecedor, int idProduto, const QString& codigo,
                           const QString& descricao);

// An extra barcode of a product (ProdutoCodBar): the quantity and unit one scan stands for.
void gravaCodigoBarras(platform::Connection& cn, int idProduto, const QString& codigo, platform::Money quantidade,
                       const QString& unidade);

// A small shop's catalogue: two warehouses, a family, a supplier, and products of every kind the
// searches tell apart.
struct CatalogoLoja {
    int Loja = 0;     // warehouse "LJ", the shop: holds the water and the cheese
    int Armazem = 0;  // warehouse "AG", the back store: holds the coffee only
    int Familia = 0;  // "BEB"
    int Fornecedor = 0;
    // "AGUA15", barcode 5601234000017, 1.5 L water: 12 on the card; in the shop 10 on hand,
    // 3 reserved, 2 external; the extra barcode 5601234000666 is its pack of 6 ("PK6").
    int Agua = 0;
    // "QUEIJO", sold by weight (flag St2Produto), weight barcodes start "2900123".
    int Queijo = 0;
    // "CAFE", the supplier's code "FC-900"; 40 in the back store.
    int Cafe = 0;
    // "VELHO", inactive, barcode 5601234000024, in the shop.
    int Velho = 0;
};
CatalogoLoja gravaCatalogoLoja(platform::Connection& cn);

}  // namespace testsupport
