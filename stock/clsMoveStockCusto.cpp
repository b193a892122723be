// The stock movement record's average cost of a product and the supplier's card of a product
// (quantities bought and on order, the last purchase's prices and currency).
#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"
#include "stock/clsMoveStock.h"

#include <cmath>
#include <utility>

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;
using platform::Money;

namespace {

// Turns a missing connection into a Failure. The methods below call it inside their try, so an
// unset connection ends as a recorded error and a false result instead of a null dereference.
platform::Connection& ligacao(platform::Connection* cn) {
    if (!cn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *cn;
}

// The movement's date for a date column: its 'yyyy-MM-dd' text, or NULL when the record has
// none (a date column cannot hold '').
QString DataMovimentoSQL(const QString& data) {
    // Text made only of blanks counts as no date. The result already carries its quotes or is the
    // bare word NULL, so statements insert it without adding quotes.
    return data.trimmed().isEmpty() ? QStringLiteral("NULL") : TextoSQL(data);
}

// The supplier's card of the product.
QString OndeFornecedorProduto(int produto, int fornecedor) {
    // The leading space lets the clause be appended straight after the last SET value.
    return QStringLiteral(" WHERE IdProduto = %1 AND IdFornecedor = %2 ").arg(produto).arg(fornecedor);
}

}  // namespace

namespace {

// The average cost by the formula the company's PmcCV chooses, each column read through valor:
// its dividend, its divisor and the guard a card must pass for its cost to change. Quantities
// posted without a value yet are left out of the divisor: their value is not in the
// accumulators until the line that values them is posted.
struct FormulaPMC {
    // Dividend and divisor are each wrapped in parentheses, so a caller can join them with a plain
    // / without upsetting precedence.
    QString dividendo, divisor, guarda;
};

// valor receives a column name and returns the SQL text to read in its place: the bare name for a
// cost taken from the stored card, or any expression the caller wants evaluated instead. Only the
// columns of the chosen formula are asked for.
FormulaPMC formulaPMC(const std::function<QString(const QString&)>& valor) {
    const auto c = [&](const char* coluna) { return valor(QString::fromLatin1(coluna)); };
    FormulaPMC f;
    if (Config().PmcCV) {
        // With values 100, 50 and 300 less 90 the dividend is 360; a stock of 40 with 4 still
        // unvalued gives a divisor of 36, so the cost is 10.
        f.dividendo = QStringLiteral("( %1 + %2 + %3 - %4 )")
                          .arg(c("ValAcInProduto"), c("ValAcExiProduto"), c("ValAcCompProduto"), c("ValAcCVProduto"));
        f.divisor = QStringLiteral("( %1 - %2 )").arg(c("QtStockProduto"), c("QtPorValProduto"));
        // Stock that is all unvalued gives a divisor of 0 and the card keeps its cost; so does a
        // negative stock or a negative accumulated value.
        f.guarda = QStringLiteral("%1 > 0 AND %2 >= 0").arg(f.divisor, f.dividendo);
    } else {
        // For example, (100 + 200) / (10 + 25 - 5) = 300 / 30, a cost of 10.
        f.dividendo = QStringLiteral("( %1 + %2 )").arg(c("ValAcIniPMC"), c("ValAcCompPMC"));
        f.divisor = QStringLiteral("( %1 + %2 - %3 )").arg(c("QtAcIniPMC"), c("QtAcCompPMC"), c("QtPorValProduto"));
        // Only a zero divisor is refused here; unlike the other formula, a negative one still
        // changes the cost.
        f.guarda = QStringLiteral("%1 <> 0").arg(f.divisor);
    }
    return f;
}

}  // namespace

bool clsMoveStock::RecalcularPMC() {
    try {
        platform::Connection& cn = ligacao(AdoST_);
        const FormulaPMC f = formulaPMC([](const QString& coluna) { return coluna; });
        // The guard sits in the WHERE, so the division runs only for a card that passes it. A card
        // that fails keeps both its cost and its ExportProduto, and the method still returns true
        // because the row count is not examined.
        cn.execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0, PMCProduto = %2 / %3 WHERE IdProduto = %4 AND %5")
                       .arg(NomeTabProduto, f.dividendo, f.divisor, NumeroSQL(Produto), f.guarda));
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RecalcularPMC, f.Description);
        return false;
    }
}

// Gives the same formula as an assignment to place in a caller's UPDATE. The right-hand sides of
// an UPDATE read the row as it was before the statement, so when that statement also changes the
// accumulators, valor must return their new expressions for the cost to include the movement.
QString clsMoveStock::TermoPMC(const std::function<QString(const QString&)>& valor) {
    const FormulaPMC f = formulaPMC(valor);
    // The guard moves into a CASE because the surrounding UPDATE must still write its other
    // columns when the cost cannot be computed; ELSE then writes the old cost back.
    return QStringLiteral("PMCProduto = CASE WHEN %1 THEN %2 / %3 ELSE PMCProduto END").arg(f.guarda, f.dividendo, f.divisor);
}

bool clsMoveStock::RegistarCompraFornecedor() {
    // Nothing to post counts as success. The card changes only when the movement posts values and
    // also either posts quantities or has ProcStock set.
    if (!ActValor || (!ActQt && !ProcStock)) return true;
    try {
        platform::Connection& cn = ligacao(AdoST_);
        // The sign is dropped, so a movement of -5 also adds 5 to the quantity bought.
        const QString quantidade = NumeroSQL(platform::Money::fromDouble(std::fabs(qt)));
        const QString ivaIncluido = NumeroSQL(PrecoUltCompIVA ? 1 : 0);
        const QString data = DataMovimentoSQL(DATA);
        // Tries the existing card first: the quantity accumulates, while prices, discounts,
        // currency and date are overwritten by this purchase's.
        const long long alteradas =
            cn.execute(QStringLiteral(" UPDATE %1 SET AcQtCompForn = AcQtCompForn + %2, PUCArtForn = %3, PUCArtFornMd = %4, "
                                      "PUCArtFornSemDesc = %5, PUCArtFornSemDescMd = %6, DescUltArtForn = %7, "
                                      "Desc2UltArtForn = %8, UltIdMoeda = %9, PUCIvaIncArtForn = %10, EtiqMd = %11, "
                                      "CambioMd = %12, DtUltCompraForn = %13")
                           .arg(NomeTabFornecedorProduto, quantidade, NumeroSQL(Preco), NumeroSQL(PrecoMd),
                                NumeroSQL(PrecoUltComp), NumeroSQL(PrecoUltCompMd), NumeroSQL(Desconto1),
                                NumeroSQL(Desconto2), NumeroSQL(IdMoeda))
                           .arg(ivaIncluido, TextoSQL(std::as_const(SiglaMoeda)), NumeroSQL(CambioMoeda), data) +
                       OndeFornecedorProduto(Produto, Entidade));
        if (alteradas == 1) return true;

        // Reached when the supplier had no card for the product. The statement is built from two
        // templates, each numbering its placeholders from %1, so a new column needs its value at
        // the same position in the right half.
        const long long inseridas = cn.execute(
            QStringLiteral("INSERT INTO %1 (IdFornecedor, IdProduto, AcQtCompForn, PUCArtForn, PUCArtFornMd, "
                           "PUCArtFornSemDesc, PUCArtFornSemDescMd, DtUltCompraForn, QtEncForn, TotDiasEncForn, "
                           "PrazoMedioForn, ControloData, ControloUser, Registo, DescUltArtForn, Desc2UltArtForn, "
                           "PUCIvaIncArtForn, EtiqMd, CambioMd, UltIdMoeda) VALUES (%2, %3, %4, %5, %6, %7, %8, %9, 0, 0, 0, ")
                .arg(NomeTabFornecedorProduto, NumeroSQL(Entidade), NumeroSQL(Produto), quantidade, NumeroSQL(Preco),
                     NumeroSQL(PrecoMd), NumeroSQL(PrecoUltComp), NumeroSQL(PrecoUltCompMd), data) +
            QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                .arg(data, stock::UtilizadorSQL(), stock::HojeSQL(), NumeroSQL(Desconto1), NumeroSQL(Desconto2), ivaIncluido,
                     TextoSQL(std::as_const(SiglaMoeda)), NumeroSQL(CambioMoeda), NumeroSQL(IdMoeda)));
        if (inseridas == 1) return true;
        // An insert that adds no row without raising a Failure gets its message here, as the catch
        // never sees it.
        MsgErro_ = QStringLiteral("Falha ao adiccionar a Compra ao Fornecedor do Produto [") + QString::number(Produto) +
                   QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RegistarCompraFornecedor, f.Description);
        return false;
    }
}

bool clsMoveStock::RegistarDevolucaoFornecedor() {
    if (!ActValor || (!ActQt && !ProcStock)) return true;
    try {
        platform::Connection& cn = ligacao(AdoST_);
        // The unit values of the return, only written when the card is created by it.
        // Value over quantity as exact decimals, rounded once to four places.
        const Money q = Money::fromDouble(qt);
        // The test is on the converted quantity, the very number divided by, so a zero quantity
        // gives a unit value of 0 instead of a division by zero.
        const Money unitario = q == Money() ? Money() : ValorLiq.divide(q, platform::Rounding::HalfEven);
        const Money unitarioMd = q == Money() ? Money() : ValorLiqMd.divide(q, platform::Rounding::HalfEven);
        // The insert below writes a minus directly before this number; a negative one would
        // produce --, which starts a comment in SQL.
        const QString quantidade = NumeroSQL(platform::Money::fromDouble(std::fabs(qt)));
        // An existing card only loses the quantity: its last purchase's prices and date stay,
        // since a return is not a purchase.
        const long long alteradas =
            cn.execute(QStringLiteral(" UPDATE %1 SET AcQtCompForn = AcQtCompForn - %2").arg(NomeTabFornecedorProduto, quantidade) +
                       OndeFornecedorProduto(Produto, Entidade));
        if (alteradas == 1) return true;

        const QString data = DataMovimentoSQL(DATA);
        // A card created by a return starts with a negative quantity bought: returning 3 stores
        // -3. The movement's date fills both DtUltCompraForn and ControloData through the repeated
        // %7.
        const long long inseridas = cn.execute(
            QStringLiteral("INSERT INTO %1 (IdFornecedor, IdProduto, AcQtCompForn, PUCArtForn, PUCArtFornSemDesc, "
                           "DtUltCompraForn, QtEncForn, TotDiasEncForn, PrazoMedioForn, ControloData, ControloUser, "
                           "Registo, PUCArtFornMd, PUCArtFornSemDescMd, DescUltArtForn) "
                           "VALUES (%2, %3, -%4, %5, %6, %7, 0, 0, 0, %7, ")
                .arg(NomeTabFornecedorProduto, NumeroSQL(Entidade), NumeroSQL(Produto), quantidade, NumeroSQL(unitario),
                     NumeroSQL(PrecoUltComp), data) +
            QStringLiteral("%1, %2, %3, %4, %5)")
                .arg(stock::UtilizadorSQL(), stock::HojeSQL(), NumeroSQL(unitarioMd), NumeroSQL(PrecoUltCompMd), NumeroSQL(Desconto1)));
        if (inseridas == 1) return true;
        MsgErro_ = QStringLiteral("Falha ao Registar a Devolucao ao Fornecedor do Produto [") + QString::number(Produto) +
                   QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RegistarDevolucaoFornecedor, f.Description);
        return false;
    }
}

// Unlike the purchase and the return, this does not look at ActValor, ActQt or ProcStock, so
// whether an order should be posted is the caller's decision.
bool clsMoveStock::RegistarEncomendaFornecedor() {
    try {
        platform::Connection& cn = ligacao(AdoST_);
        // The sign is kept here: 10 raises the quantity on order and -4 lowers it, hence the
        // parentheses around the value in the UPDATE.
        const QString quantidade = NumeroSQL(platform::Money::fromDouble(qt));
        const QString data = DataMovimentoSQL(DATA);
        const long long alteradas =
            cn.execute(QStringLiteral(" UPDATE %1 SET QtEncForn = QtEncForn + (%2), DtUltEncForn = %3")
                           .arg(NomeTabFornecedorProduto, quantidade, data) +
                       OndeFornecedorProduto(Produto, Entidade));
        if (alteradas == 1) return true;

        // The new card holds just the order: prices, discount and quantity bought start at 0 until
        // a purchase's UPDATE fills them.
        const long long inseridas = cn.execute(
            QStringLiteral("INSERT INTO %1 (IdFornecedor, IdProduto, QtEncForn, PUCArtForn, PUCArtFornMd, PUCArtFornSemDesc, "
                           "PUCArtFornSemDescMd, DescUltArtForn, DtUltEncForn, AcQtCompForn, TotDiasEncForn, "
                           "PrazoMedioForn, ControloUser, Registo) VALUES (%2, %3, %4, 0, 0, 0, 0, 0, %5, 0, 0, 0, %6, %7)")
                .arg(NomeTabFornecedorProduto, NumeroSQL(Entidade), NumeroSQL(Produto), quantidade, data, stock::UtilizadorSQL(),
                     stock::HojeSQL()));
        if (inseridas == 1) return true;
        MsgErro_ = QStringLiteral("Falha ao adiccionar a Encomenda para o Fornecedor do Produto [") + QString::number(Produto) +
                   QStringLiteral("]");
        return false;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::RegistarEncomendaFornecedor, f.Description);
        return false;
    }
}
