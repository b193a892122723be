// Pricing fixtures of a shop: customers' special prices, promotions, family, client-type and
// cross discounts, suppliers' purchase conditions, sellers' commission terms and the opening
// balances of the average cost, written as the back office keeps them.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

namespace testsupport {

// A customer's price row of a product (idCliente 0: every customer) from a quantity break.
void gravaPrecoCliente(platform::Connection& cn, int idProduto, int idCliente, platform::Money quantidade, platform::Money d1,
                       platform::Money d2, platform::Money preco);

// A promotion: running from Inicio to Fim (both days), for price table Tabela (0 every table),
// for the client-type and warehouse code ranges (blank: customers without a type, lines
// without a warehouse).
struct PromocaoTeste {
    QString Descricao = QStringLiteral("Promoção da semana");
    bool Activa = true;
    QDate Inicio, Fim;
    short Tabela = 0;
    QString ClInf, ClSup, ArmInf, ArmSup;
};
// Answers its IdPromo.
int gravaPromocao(platform::Connection& cn, const PromocaoTeste& p);
// A product of a promotion from a least quantity, with its price and two discounts.
void gravaLinhaPromocao(platform::Connection& cn, int idPromo, int idProduto, platform::Money minimo, platform::Money preco,
                        platform::Money d1, platform::Money d2);

// A client type by code with its own two discounts; answers its IdTipoCliente.
int gravaTipoCliente(platform::Connection& cn, const QString& codigo, platform::Money d1 = {}, platform::Money d2 = {});
// A client type's price and discounts for a product (0 every product) from a quantity break.
void gravaDescontoTipoCliente(platform::Connection& cn, int idTipoCliente, int idProduto, platform::Money quantidade,
                              platform::Money d1, platform::Money d2, platform::Money preco = {});
// A family's discounts for a customer (0 every customer) from a quantity break.
void gravaDescontoFamilia(platform::Connection& cn, int idFamilia, int idCliente, platform::Money quantidade, platform::Money d1,
                          platform::Money d2);
// A cross discount of table 1 to 4 for a product-side and a client-side class.
void gravaDescontoCruzado(platform::Connection& cn, short tabela, int classeProduto, int classeCliente, platform::Money d1,
                          platform::Money d2);
// A supplier's purchase condition of a product from a quantity.
void gravaCondicaoCompra(platform::Connection& cn, int idFornecedor, int idProduto, platform::Money quantidade,
                         platform::Money preco, platform::Money d1, platform::Money d2);

// A seller with commission terms (type 0 class rate, 1 base rate, 2 both); answers its IdVendedor.
int gravaVendedor(platform::Connection& cn, const QString& codigo, platform::Money base, short tipo, short classe);
// The rate of a seller class and a product class (table 1) or family class (table 2).
void gravaComissao(platform::Connection& cn, short classeVend, short classeProd, short tabela, platform::Money perc);

// A product's opening balance of the average cost, closed on data.
void gravaSaldoPmc(platform::Connection& cn, int idProduto, const QDate& data, platform::Money quantidade, platform::Money valor,
                   platform::Money pmc);

}  // namespace testsupport
