// Batch rows for tests.
#include "common/Lotes.h"

#include "shell/KV2004RotinasBase.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

int gravaLote(platform::Connection& cn, int idProduto, const LoteTeste& l) {
    // One value serves the creation date, the control date and an edition date left null, so the
    // three agree even if midnight passes during the call.
    const QString hoje = DataSQL(QDate::currentDate());
    // The first arg fills %1 and the second fills %2 to %9 in a single pass, so a batch code that
    // itself contains something like "%3" is stored as it is. RETURNING lets the insert be read as
    // a scalar, the new IdLote.
    return cn
        .scalar(QStringLiteral("INSERT INTO ProdutoLote (IdProduto, CodLote, DtLote, QtInLote, QtOutLote, QtDevLote, "
                               "CloseLote, Registo, ControloData, ControloUser, DtValLote) "
                               "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %8, 'SYS', %9) RETURNING IdLote")
                    .arg(idProduto)
                    .arg(TextoSQL(l.CodLote), l.DtLote.isValid() ? DataSQL(l.DtLote) : hoje, NumeroSQL(l.QtInLote),
                         NumeroSQL(l.QtOutLote), NumeroSQL(l.QtDevLote), QString::number(l.CloseLote ? 1 : 0), hoje,
                         KV2004RotinasBase::DataSQLNula(l.DtValLote)))
        .toInt();
}

void gravaArmazemLote(platform::Connection& cn, int idLote, int idProduto, int idArmazem, platform::Money qtIn,
                      platform::Money qtOut, platform::Money qtDev) {
    const QString hoje = DataSQL(QDate::currentDate());
    // %7 stands twice, for the creation date and the control date. Only the warehouse's row is
    // written: the quantities of the batch in ProdutoLote are not adjusted, so a test that needs
    // both to agree must give matching values to gravaLote.
    cn.execute(QStringLiteral("INSERT INTO ArmazemLote (IdLote, IdProduto, IdArmazem, QtInLote, QtOutLote, QtDevLote, "
                              "Registo, ControloData, ControloUser) VALUES (%1, %2, %3, %4, %5, %6, %7, %7, 'SYS')")
                   .arg(idLote)
                   .arg(idProduto)
                   .arg(idArmazem)
                   .arg(NumeroSQL(qtIn), NumeroSQL(qtOut), NumeroSQL(qtDev), hoje));
}

}  // namespace testsupport
