// Stock ledger rows for tests.
#include "common/MovimentosStock.h"

#include "shell/KV2004RotinasBase.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

int gravaMovimento(platform::Connection& cn, const MovimentoTeste& m) {
    // The order of this list matters. Its first 16 entries, IdProduto to DataMov, are joined into
    // %1 and must follow the order of the columns in the INSERT. Entry 16, today's date, fills
    // both Registo and ControloData, and entry 17 is PCOpMov, which stands apart because fixed
    // values come before it. A new field placed among the first 16 shifts the indexes 16 and 17
    // and the length given to mid.
    const QStringList v{NumeroSQL(m.IdProduto),     NumeroSQL(m.TipoEntMov),     NumeroSQL(m.IdEntidade),
                        NumeroSQL(m.IdArmazemMov),  NumeroSQL(m.TipoOpMov),      NumeroSQL(m.QtInMov),
                        NumeroSQL(m.QtOutMov),      NumeroSQL(m.PvPMov),         NumeroSQL(m.ValInMov),
                        NumeroSQL(m.ValOutMov),     NumeroSQL(m.CustoVendaMov),  NumeroSQL(m.IdDocQtMov),
                        NumeroSQL(m.IdLinDocQtMov), NumeroSQL(m.IdDocValMov),    NumeroSQL(m.IdLinDocValMov),
                        TextoSQL(m.DataMov),        DataSQL(QDate::currentDate()), NumeroSQL(m.PCOpMov)};
    return cn
        .scalar(QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, IdArmazemMov, TipoOpMov, "
                               "QtInMov, QtOutMov, PvPMov, ValInMov, ValOutMov, CustoVendaMov, IdDocQtMov, "
                               "IdLinDocQtMov, IdDocValMov, IdLinDocValMov, DataMov, Registo, ControloData, "
                               "ControloUser, IntCTBMov, ActCVMov, ProcMov, PCOpMov, IdProdPaiMov, IdLote) "
                               "VALUES (%1, %2, %2, 'SYS', 0, 0, 0, %3, 0, 0) RETURNING IdMov")
                    .arg(v.mid(0, 16).join(QStringLiteral(", ")), v.at(16), v.at(17)))
        .toInt();
}

}  // namespace testsupport
