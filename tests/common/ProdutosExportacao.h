// Central products for the export's tests: catalogue rows (family, product type, brand), a
// product with the columns the export's selection reads, a run of numbered products written
// in one statement, and a product's average-cost row.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <optional>

namespace testsupport {

// A row of Familia, TipoProduto or Marca with its code; answers its new identifier.
int gravaCatalogo(platform::Connection& cn, const QString& tabela, const QString& codigo);

struct ProdutoExportacao {
    std::optional<QString> RefProduto = QStringLiteral("P001");  // nullopt writes NULL
    std::optional<int> ExportProduto = 0;                        // likewise
    int StockNegativo = 0;
    int IdFamilia = 0;  // 0: none
    int IdTipoProduto = 0;
    int IdMarca = 0;
};
// Inserts the product and answers its new IdProduto. Raises platform::Failure.
int gravaProdutoExportacao(platform::Connection& cn, const ProdutoExportacao& p = {});
// Inserts n products changed since the last export, referenced prefixo + a five-digit number
// from 1 to n, in one statement. Raises platform::Failure.
void gravaProdutosSerie(platform::Connection& cn, const QString& prefixo, int n);
// An average-cost row of the product. Raises platform::Failure.
void gravaProdutoPmc(platform::Connection& cn, int idProduto);
// For every product: a stock row in warehouse idArmazem and an average-cost row, in two
// statements (the benchmark's company). Raises platform::Failure.
void gravaFichasProdutos(platform::Connection& cn, int idArmazem);

}  // namespace testsupport
