// The stock movement record's reservations, minimum-stock alert, price controls and supplier
// purchase condition: the checks and the reservation detail the postings run per line.
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <QStringList>
#include <cmath>
#include <utility>

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoParaValor;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;

namespace {

// The delivery date every reservation carries when reservations are not kept by date: as text
// it sorts after every 'yyyy-MM-dd' date, so a bound of it counts every row.
const QString SemData = QStringLiteral("'9999-99-99'");

// The record's connection; a record used before its caller set one fails as any statement would.
platform::Connection& Ligacao(platform::Connection* cn) {
    if (!cn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *cn;
}

}  // namespace

// ---- Reservations ----------------------------------------------------------------------------

namespace {

// The quantity reserved for a product in a warehouse, due by the limit (a date literal), as an
// expression: 0 when nothing is reserved.
QString SomaReservada(int produto, int armazem, const QString& limite) {
    return QStringLiteral("COALESCE((SELECT SUM(QuantidadeRes) FROM Reservas WHERE IdprodutoRes = %1 AND IdArmazemRes = %2 "
                          "AND DataEntregaRes <= %3), 0)")
        .arg(NumeroSQL(produto), NumeroSQL(armazem), limite);
}

}  // namespace

QString clsMoveStock::ReservadoSQL() const {
    if (ProcReserva) return QStringLiteral("0");
    return SomaReservada(Produto, ArmazemID, ReservaDatas() ? TextoSQL(std::as_const(DATA)) : SemData);
}

double clsMoveStock::TotalReservado() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        const QString limite = ReservaDatas() ? TextoSQL(std::as_const(DATA)) : SemData;
        const auto r = cn.selectOne(QStringLiteral("SELECT %1 AS TotalRes").arg(SomaReservada(Produto, ArmazemID, limite)));
        return r ? TextoParaValor(r->text(QStringLiteral("TotalRes"))).toDouble() : 0;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::TotalReservado, f.Description);
        return 0;
    }
}

double clsMoveStock::TotalReservadoEntidade(short tipo) {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        const QString limite = ReservaDatas() ? TextoSQL(std::as_const(DATA)) : SemData;
        const auto r = cn.selectOne(QStringLiteral("SELECT SUM(QuantidadeRes) AS TotalRes FROM Reservas "
                                                   "WHERE IdprodutoRes = %1 AND IdArmazemRes = %2 "
                                                   "AND IdEntidadeRes = %3 AND TipoRes = %4 "
                                                   "AND DataEntregaRes <= %5")
                                        .arg(NumeroSQL(Produto), NumeroSQL(ArmazemID), NumeroSQL(Entidade),
                                             NumeroSQL(static_cast<int>(tipo)), limite));
        return r ? TextoParaValor(r->text(QStringLiteral("TotalRes"))).toDouble() : 0;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::TotalReservadoEntidade, f.Description);
        return 0;
    }
}

namespace {

// The row of a reservation: its delivery date literal, product, warehouse, entity and kind.
QString ChaveReserva(const QString& data, int produto, int armazem, int entidade, short tipo) {
    return QStringLiteral(
               " WHERE DataEntregaRes = %1 AND IdprodutoRes = %2 AND IdArmazemRes = %3 "
               "AND IdEntidadeRes = %4 AND TipoRes = %5")
        .arg(data, NumeroSQL(produto), NumeroSQL(armazem), NumeroSQL(entidade), NumeroSQL(static_cast<int>(tipo)));
}

}  // namespace

bool clsMoveStock::AdicionaReserva(double quantidade, const QString& dataEntrega, short tipo) {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        // Kept by date: the order line's delivery date; otherwise every reservation of the line's
        // product, entity and warehouse gathers in one row. An internal order reserves for no one.
        const QString data = ReservaDatas() ? TextoSQL(dataEntrega) : SemData;
        const int entidade = tipo != 0 ? Entidade : 0;
        const QString qtd = NumeroSQL(platform::Money::fromDouble(std::fabs(quantidade)));
        const long long n = cn.execute(
            QStringLiteral(
                "UPDATE Reservas SET QuantidadeRes = QuantidadeRes + %1, ControloData = %2, ControloUser = %3")
                .arg(qtd, stock::HojeSQL(), stock::UtilizadorSQL()) +
            ChaveReserva(data, Produto, ArmazemID, entidade, tipo));
        if (n == 1) return true;
        if (n == 0) {
            const long long novas = cn.execute(
                QStringLiteral(
                    "INSERT INTO Reservas (TipoRes, IdprodutoRes, IdEntidadeRes, IdArmazemRes, DataEntregaRes, "
                    "QuantidadeRes, ControloData, Registo, ControloUser) "
                    "VALUES (%1, %2, %3, %4, %5, %6, %7, %7, %8)")
                    .arg(NumeroSQL(static_cast<int>(tipo)), NumeroSQL(Produto), NumeroSQL(entidade),
                         NumeroSQL(ArmazemID), data, qtd, stock::HojeSQL(), stock::UtilizadorSQL()));
            if (novas == 1) return true;
            MsgErro_ = QStringLiteral("FALHA AO INSERIR RESERVA NO PRODUTO ") + RefProduto;
            return false;
        }
        MsgErro_ = QStringLiteral("FALHA AO ACTUALIZAR RESERVA NO PRODUTO ") + RefProduto;
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AdicionaReserva, f.Description);
        return false;
    }
}

bool clsMoveStock::AnulaReserva(double quantidade, const QString& dataEntrega, short tipo) {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        const QString chave = ChaveReserva(ReservaDatas() ? TextoSQL(dataEntrega) : SemData, Produto, ArmazemID,
                                           tipo != 0 ? Entidade : 0, tipo);
        const long long n = cn.execute(
            QStringLiteral(
                "UPDATE Reservas SET QuantidadeRes = QuantidadeRes - %1, ControloData = %2, ControloUser = %3")
                .arg(NumeroSQL(platform::Money::fromDouble(std::fabs(quantidade))), stock::HojeSQL(), stock::UtilizadorSQL()) +
            chave);
        if (n != 1) {
            MsgErro_ = QStringLiteral("FALHA AO ANULAR RESERVA NO PRODUTO ") + RefProduto;
            return false;
        }
        // Only a reservation taken out exactly goes; one taken out too far stays negative, so
        // that the excess shows.
        cn.execute(QStringLiteral("DELETE FROM Reservas") + chave + QStringLiteral(" AND QuantidadeRes = 0"));
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnulaReserva, f.Description);
        return false;
    }
}

// ---- Minimum-stock alert ---------------------------------------------------------------------

QString clsMoveStock::SqlAvisoStockMinimo() const {
    // Delivering a reserved order line takes stock that was already counted as reserved.
    if (ProcReserva || !ActQt) return QString();
    const QString q = NumeroSQL(platform::Money::fromDouble(std::fabs(qt)));
    // The stock columns still hold the values before this movement. The product card's alert
    // and the warehouse card's are tested and written by one statement, in that order.
    const QString abaixo = QStringLiteral(
                               " WHERE CtrStockProduto = 1 "
                               "AND ((QtStockProduto - QtResProduto - %1) <= PontoEncProduto "
                               "OR (QtStockProduto - QtResProduto - %1) <= StockMinProduto) "
                               "AND IdProduto = %2")
                               .arg(q, NumeroSQL(Produto));
    // 1: the product card's alert (warehouse 0); 2: the warehouse card's.
    QString cartoes = QStringLiteral("(1, 0)");
    QString condicao = QStringLiteral("(A.Ordem = 1 AND EXISTS (SELECT 1 FROM Produto%1))").arg(abaixo);
    if (TemArmazens) {
        cartoes += QStringLiteral(", (2, %1)").arg(NumeroSQL(ArmazemID));
        condicao += QStringLiteral(" OR (A.Ordem = 2 AND EXISTS (SELECT 1 FROM ArmProd%1 AND IdArmazem = %2))")
                        .arg(abaixo, NumeroSQL(ArmazemID));
    }
    return QStringLiteral("INSERT INTO EncomendaProduto (IdProduto, IdArmazem, IdLinha, IdDocumento, "
                          "Registo, ControloUser, ControloData) SELECT %1, A.IdArmazem, %2, %3, %4, %5, %4 "
                          "FROM (VALUES %6) AS A (Ordem, IdArmazem) WHERE %7 ORDER BY A.Ordem")
        .arg(NumeroSQL(Produto), NumeroSQL(LinActual), NumeroSQL(DocActual), stock::HojeSQL(), stock::UtilizadorSQL(), cartoes, condicao);
}

void clsMoveStock::AvisoStockMinimo() {
    const QString sql = SqlAvisoStockMinimo();
    if (sql.isEmpty()) return;
    try {
        Ligacao(AdoST_).execute(sql);
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AvisoStockMinimo, f.Description);
    }
}

// ---- Price controls --------------------------------------------------------------------------

bool clsMoveStock::ValidaPvpMargem() {
    try {
        platform::Connection& cn = Ligacao(AdoST_);
        const QString p = NumeroSQL(Preco);
        QStringList condicoes;
        if (ControloMargem == 1) {
            // The unit price of the last valued purchase: the latest date on which a purchase
            // was valued, and of that date's purchases the last one posted.
            const auto r =
                cn.selectOne(QStringLiteral("SELECT PvpMov FROM Movimento WHERE IdProduto = %1 AND TipoOpMov = 1 "
                                            "AND DataMov = (SELECT MAX(DataMov) FROM Movimento "
                                            "WHERE IdProduto = %1 AND TipoOpMov = 1 AND IdDocValMov > 0) "
                                            "ORDER BY IdMov DESC")
                                     .arg(NumeroSQL(Produto)) +
                             MotorSQL(cn).Limite(1));
            const platform::Money v = r ? TextoParaValor(r->text(QStringLiteral("PvpMov"))) : platform::Money();
            condicoes
                << QStringLiteral("%1 * (1 + MargMinProduto / 100) <= %2 AND PUCProduto >= 0").arg(NumeroSQL(v), p);
        }
        if (ControloPVP == 1) condicoes << QStringLiteral("PVPMinimoProduto <= %1").arg(p);
        // No control active: nothing to check.
        if (condicoes.isEmpty()) return true;
        const long long n = cn.execute(
            QStringLiteral("UPDATE Produto SET Registo = Registo WHERE IdProduto = %1 AND ").arg(NumeroSQL(Produto)) +
            condicoes.join(QStringLiteral(" AND ")));
        if (n == 1) return true;
        MsgErro_ =
            QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto [") + RefProduto + QStringLiteral("] ");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::ValidaPvpMargem, f.Description);
        return false;
    }
}

// ---- Supplier purchase condition -------------------------------------------------------------

bool clsMoveStock::ValidaCondicaoCompra() {
    platform::Connection& cn = Ligacao(AdoST_);
    const QString condicao = QStringLiteral(
                                 "UPDATE FornecedorCompra SET QtFornCmp = QtFornCmp "
                                 "WHERE IdEntidade = %1 AND Idproduto = %2 AND ForcaFornCmp = 1")
                                 .arg(NumeroSQL(Entidade), NumeroSQL(Produto));
    if (cn.execute(condicao) < 1) return true;
    if (cn.execute(condicao + QStringLiteral(" AND QtFornCmp <= ") + NumeroSQL(platform::Money::fromDouble(qt))) >= 1) return true;
    MsgErro_ = QStringLiteral("Falha na Condição de Compra do Produto [") + RefProduto + QStringLiteral("]");
    return false;
}
