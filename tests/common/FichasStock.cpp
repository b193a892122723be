// Stock card rows for tests.
#include "common/FichasStock.h"

#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

// Writes product and warehouse cards and stock alerts for tests, and sets or reads single card
// columns by name. A product has one card in Produto and one in ArmProd for each warehouse, and
// the value functions choose between them by idArmazem, where 0 means the product card. The cards
// must be inserted before values are set on them, because setting a value only updates. The paired
// functions apply the same work to both cards of a product.
int gravaProduto(platform::Connection& cn, const ProdutoTeste& p) {
    const QString hoje = DataSQL(QDate::currentDate());
    // The two stock switches are stored as 1 or 0, and %6 appears twice so that Registo and
    // ControloData get the same day.
    const int id = cn
        .scalar(QStringLiteral("INSERT INTO Produto (RefProduto, ControlaStock, StockNegativo, QtStockProduto, PMCProduto, "
                               "Registo, ControloData, ControloUser) VALUES (%1, %2, %3, %4, %5, %6, %6, 'SYS') "
                               "RETURNING IdProduto")
                    .arg(TextoSQL(p.RefProduto), QString::number(p.ControlaStock ? 1 : 0),
                         QString::number(p.StockNegativo ? 1 : 0), NumeroSQL(p.QtStockProduto), NumeroSQL(p.PMCProduto),
                         hoje))
        .toInt();
    // The nine accumulators take up markers %1 to %9 in one call, and the id is joined on at the
    // end instead of needing a tenth.
    cn.execute(QStringLiteral("UPDATE Produto SET QtPorValProduto = %1, ValAcInProduto = %2, ValAcExiProduto = %3, "
                              "ValAcCompProduto = %4, ValAcCVProduto = %5, ValAcIniPMC = %6, QtAcIniPMC = %7, "
                              "ValAcCompPMC = %8, QtAcCompPMC = %9 WHERE IdProduto = ")
                   .arg(NumeroSQL(p.QtPorValProduto), NumeroSQL(p.ValAcInProduto), NumeroSQL(p.ValAcExiProduto),
                        NumeroSQL(p.ValAcCompProduto), NumeroSQL(p.ValAcCVProduto), NumeroSQL(p.ValAcIniPMC),
                        NumeroSQL(p.QtAcIniPMC), NumeroSQL(p.ValAcCompPMC), NumeroSQL(p.QtAcCompPMC)) +
               QString::number(id));
    // Without the flag the column is not written and keeps the default the database gives it.
    if (p.PapelariaProduto) cn.execute(QStringLiteral("UPDATE Produto SET PapelariaProduto = 1 WHERE IdProduto = %1").arg(id));
    return id;
}

// This short form names no quantities, so they start at the column defaults.
void gravaArmProd(platform::Connection& cn, int idArmazem, int idProduto) {
    const QString hoje = DataSQL(QDate::currentDate());
    cn.execute(QStringLiteral("INSERT INTO ArmProd (IdProduto, IdArmazem, Registo, ControloData, ControloUser) "
                              "VALUES (%1, %2, %3, %3, 'SYS')")
                   .arg(idProduto)
                   .arg(idArmazem)
                   .arg(hoje));
}

// The fuller form sets the stock and external quantities from the start, for tests that need a
// card already holding goods.
void gravaArmProd(platform::Connection& cn, const ArmProdTeste& a) {
    const QString hoje = DataSQL(QDate::currentDate());
    cn.execute(QStringLiteral("INSERT INTO ArmProd (IdProduto, IdArmazem, QtStockProduto, QtExtProduto, Registo, "
                              "ControloData, ControloUser) VALUES (%1, %2, %3, %4, %5, %5, 'SYS')")
                   .arg(NumeroSQL(a.IdProduto), NumeroSQL(a.IdArmazem), NumeroSQL(a.QtStockProduto),
                        NumeroSQL(a.QtExtProduto), hoje));
}

void gravaValoresCartao(platform::Connection& cn, int idProduto, int idArmazem,
                        const std::vector<std::pair<QString, platform::Money>>& valores) {
    // An empty list would leave nothing after SET and make the statement invalid, so it ends here,
    // before the card is looked for.
    if (valores.empty()) return;
    QStringList termos;
    // Column names enter the statement as they are, so they must be real columns of the chosen
    // table. QtStockProduto with 5 becomes "QtStockProduto = " and the SQL text of 5.
    for (const auto& [coluna, valor] : valores) termos << coluna + QStringLiteral(" = ") + NumeroSQL(valor);
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE IdProduto = %3")
                      .arg(idArmazem == 0 ? QStringLiteral("Produto") : QStringLiteral("ArmProd"),
                           termos.join(QStringLiteral(", ")), QString::number(idProduto));
    if (idArmazem != 0) sql += QStringLiteral(" AND IdArmazem = ") + QString::number(idArmazem);
    // Exactly one row must change. A mistyped product or warehouse id thus fails at once, not
    // later as a puzzling value.
    if (cn.execute(sql) != 1) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("cartão inexistente"));
}

void gravaValoresCartoes(platform::Connection& cn, int idProduto, int idArmazem,
                         const std::vector<std::pair<QString, platform::Money>>& valores) {
    // The product card is written first, then the warehouse card, so both must exist and have all
    // the named columns. An idArmazem of 0 would write the product card twice with the same
    // values.
    for (int a : {0, idArmazem}) gravaValoresCartao(cn, idProduto, a, valores);
}

platform::Money valorCartao(platform::Connection& cn, const char* coluna, int idProduto, int idArmazem) {
    const QString c = QString::fromLatin1(coluna);
    const QVariant v = idArmazem == 0
                           ? cn.scalar(QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = ?").arg(c), {idProduto})
                           : cn.scalar(QStringLiteral("SELECT %1 FROM ArmProd WHERE IdProduto = ? AND IdArmazem = ?").arg(c),
                                       {idProduto, idArmazem});
    // The amount is parsed from its text, without a detour through a floating-point number in this
    // function.
    return platform::Money::parse(v.toString());
}

std::pair<platform::Money, platform::Money> valoresCartoes(platform::Connection& cn, const char* coluna, int idProduto,
                                                           int idArmazem) {
    // The first value is read without naming a warehouse, the second from the card of idArmazem.
    return {valorCartao(cn, coluna, idProduto), valorCartao(cn, coluna, idProduto, idArmazem)};
}

// The dates here come from the database server, whereas the card functions above use the date of
// the machine running the test.
void gravaAlertaStock(platform::Connection& cn, int idProduto, int idArmazem, int idLinha, int idDocumento) {
    cn.execute(QStringLiteral("INSERT INTO EncomendaProduto (IdProduto, IdArmazem, IdLinha, IdDocumento, Registo, "
                              "ControloUser, ControloData) VALUES (?, ?, ?, ?, CURRENT_DATE, 'SYS', CURRENT_DATE)"),
               {idProduto, idArmazem, idLinha, idDocumento});
}

}  // namespace testsupport
