// Stock ledger rows (table Movimento) for tests that need a row the postings did not write, such
// as a row already valued on one side or left behind by another program.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

namespace testsupport {

// A ledger row; fields left alone are 0. Dated 2024-03-15, written by user "SYS" today.
struct MovimentoTeste {
    int IdProduto = 0;
    short TipoEntMov = 1;
    int IdEntidade = 0;
    int IdArmazemMov = 0;
    short TipoOpMov = 4;
    platform::Money QtInMov, QtOutMov, PvPMov, ValInMov, ValOutMov, CustoVendaMov;
    int IdDocQtMov = 0, IdLinDocQtMov = 0, IdDocValMov = 0, IdLinDocValMov = 0;
    QString DataMov = QStringLiteral("2024-03-15");
    // Production: 0 a plain product, 1 a composite itself, 2 a composite's component, 3 an
    // associated product.
    short PCOpMov = 0;
};

// Inserts the row and answers its IdMov. Raises platform::Failure.
int gravaMovimento(platform::Connection& cn, const MovimentoTeste& m);

}  // namespace testsupport
