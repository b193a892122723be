// One row of the stock ledger (table Movimento) as a posting builds it in memory, before it is
// written as a new row or used to value the earlier row of the line it processes.
#pragma once

#include "platform/Money.h"

#include <QString>

// Every column the postings write, except the key (given by the database) and the two flags
// that are always written 0 (ActCVMov, ProcMov). Quantities and values are the columns'
// four-decimal numbers; dates are 'yyyy-MM-dd' texts (empty: none).
struct RegistoMovimento {
    int IdProduto = 0;
    // 0 internal, 1 customer, 2 supplier, 3 warehouse, 4 production order, 5 works.
    short TipoEntMov = 0;
    // The customer, supplier or entity; the destination warehouse of a transfer; the
    // production order.
    int IdEntidade = 0;
    QString DataMov;
    // The movement kind; 0 for initial existence.
    short TipoOpMov = 0;
    platform::Money QtInMov;
    platform::Money QtOutMov;
    platform::Money PvPMov;
    platform::Money ValInMov;
    platform::Money ValOutMov;
    // The document and line that moved the quantity, and those that posted the value; a row
    // whose IdLinDocValMov is 0 still waits for its value.
    int IdDocQtMov = 0;
    int IdDocValMov = 0;
    int IdLinDocQtMov = 0;
    int IdLinDocValMov = 0;
    platform::Money CustoVendaMov;
    short IntCTBMov = 0;
    // The user's code as typed; it is made a literal when written.
    QString ControloUser;
    QString ControloData;
    QString Registo;
    int IdArmazemMov = 0;
    // 0 plain line, 1 composite or main product, 2 component, 3 associated product.
    short PCOpMov = 0;
    int IdProdPaiMov = 0;
    int IdLote = 0;
};
