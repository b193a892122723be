// Warehouse cards (table ArmProd): the card a posting needs, made on demand, and the transfer of
// stock between two warehouses of the company with its undo.
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

void clsMoveStock::GarantirCartaoArmazem(int armazem, int produto) {
    if (!AdoST_) stock::SemLigacao();
    // Found already, in this transaction, by the statement that consumed the line's source line.
    if (CartaoTocado_ == std::make_pair(armazem, produto)) {
        CartaoTocado_.reset();
        return;
    }
    CartaoTocado_.reset();
    // Rewriting a column with its own value finds the card without reading it; run by its shape,
    // it is planned once for every line that looks for its card.
    const QString toque = QStringLiteral("UPDATE %1 SET ControloUser = ControloUser WHERE IdProduto = %2 AND IdArmazem = %3 RETURNING 1")
                              .arg(NomeTabArmProd, NumeroSQL(produto), NumeroSQL(armazem));
    if (!AdoST_->selectByShape(toque).empty()) return;
    // The quantity and value columns default to 0, so the postings can add to a new card.
    const QString hoje = stock::HojeSQL();
    AdoST_->execute(QStringLiteral("INSERT INTO %1 (Idproduto, IdArmazem, Registo, ControloData, ControloUser) "
                                   "VALUES (%2, %3, %4, %4, 'SYS')")
                        .arg(NomeTabArmProd, NumeroSQL(produto), NumeroSQL(armazem), hoje));
}

QString clsMoveStock::CondicaoStockArmazem() {
    return QStringLiteral(" AND (QtStockProduto - %1 - QtExtProduto) >= %2").arg(ReservadoSQL(), NumeroSQL(platform::Money::fromDouble(qt)));
}

bool clsMoveStock::GarantirArmProd() {
    try {
        // A line without a warehouse moves only the product card, unless it moves a batch,
        // which is kept per warehouse (warehouse 0 then).
        if (ArmazemID <= 0 && OpLotes <= 0) {
            FazMovArmazem = false;
            return true;
        }
        FazMovArmazem = true;
        // A line gathered into a run of lines does not look for its card: the run's statement
        // updates the card and checks that it did, so a card not yet made refuses the run, whose
        // lines are then posted one by one, each making its card here. A company's cards are
        // made once, at a product's first movement in a warehouse; looking for them at every
        // line cost a statement a line.
        if (!Adiando_) GarantirCartaoArmazem(ArmazemID, Produto);
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::GarantirArmProd, f.Description);
        return false;
    }
}

bool clsMoveStock::GarantirArmProdDestino() {
    try {
        if (Entidade > 0) GarantirCartaoArmazem(Entidade, Produto);
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::GarantirArmProdDestino, f.Description);
        return false;
    }
}

bool clsMoveStock::TransfereArmazem() {
    try {
        if (!AdoST_) stock::SemLigacao();
        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        const QString v = NumeroSQL(ValorLiq);
        QString origem = QStringLiteral("UPDATE %1 SET DtUltOutProduto = %2, AcQtOutProduto = AcQtOutProduto + %3, "
                                        "QtStockProduto = QtStockProduto - %3, ValAcOutProduto = ValAcOutProduto + %4, "
                                        "PUOutProduto = %5 WHERE IdProduto = %6 AND IdArmazem = %7")
                             .arg(NomeTabArmProd, stock::DataTextoSQL(DATA), q, v, NumeroSQL(Preco), NumeroSQL(Produto),
                                  NumeroSQL(ArmazemID));
        const QString destino = QStringLiteral("UPDATE %1 SET DtUltInProduto = %2, AcQtInProduto = AcQtInProduto + %3, "
                                               "QtStockProduto = QtStockProduto + %3, ValAcInProduto = ValAcInProduto + %4, "
                                               "PUInProduto = %5 WHERE IdProduto = %6 AND IdArmazem = %7")
                                    .arg(NomeTabArmProd, stock::DataTextoSQL(DATA), q, v, NumeroSQL(Preco),
                                         NumeroSQL(Produto), NumeroSQL(Entidade));
        // The product's totals do not change, but it goes out again with the next export.
        AdoST_->execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0 WHERE IdProduto = %2")
                            .arg(NomeTabProduto, NumeroSQL(Produto)));
        AvisoStockMinimo();
        // The test is part of the statement, so that the test and the change are one.
        if (!ExistenciaNegativa()) origem += CondicaoStockArmazem();
        if (AdoST_->execute(origem) == 0) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto +
                       QStringLiteral("] não é suficiente.");
            return false;
        }
        GarantirArmProdDestino();
        if (AdoST_->execute(destino) == 0) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - 2º Movimento de [") + RefProduto +
                       QStringLiteral("] não efectuado.");
            return false;
        }
        bool ok = RegistarMovimentoStock();
        // A line that only processes an earlier line's stock moved no batch of its own.
        if (ok && !ProcStock && LoteID != 0 && ActQt) ok = FazMovimentoLote(9);
        return ok;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::TransfereArmazem, f.Description);
        return false;
    }
}

bool clsMoveStock::AnulaTransfereArmazem() {
    try {
        if (!AdoST_) stock::SemLigacao();
        const QString q = NumeroSQL(platform::Money::fromDouble(qt));
        const QString v = NumeroSQL(ValorLiq);
        // The last prices and dates stay: the undo cannot know the ones before.
        const QString origem = QStringLiteral("UPDATE %1 SET AcQtOutProduto = AcQtOutProduto - %2, "
                                              "QtStockProduto = QtStockProduto + %2, ValAcOutProduto = ValAcOutProduto - %3 "
                                              "WHERE IdProduto = %4 AND IdArmazem = %5")
                                   .arg(NomeTabArmProd, q, v, NumeroSQL(Produto), NumeroSQL(ArmazemID));
        QString destino = QStringLiteral("UPDATE %1 SET AcQtInProduto = AcQtInProduto - %2, "
                                         "QtStockProduto = QtStockProduto - %2, ValAcInProduto = ValAcInProduto - %3 "
                                         "WHERE IdProduto = %4 AND IdArmazem = %5")
                              .arg(NomeTabArmProd, q, v, NumeroSQL(Produto), NumeroSQL(Entidade));
        AdoST_->execute(QStringLiteral("UPDATE %1 SET ExportProduto = 0 WHERE IdProduto = %2")
                            .arg(NomeTabProduto, NumeroSQL(Produto)));
        // The destination must still hold what it received.
        if (!ExistenciaNegativa()) destino += CondicaoStockArmazem();
        if (AdoST_->execute(destino) == 0) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [") + RefProduto +
                       QStringLiteral("] não é suficiente.");
            return false;
        }
        GarantirArmProdDestino();
        if (AdoST_->execute(origem) == 0) {
            MsgErro_ = QStringLiteral("[PRODUTO/ARMAZEM] - 2º Movimento de [") + RefProduto +
                       QStringLiteral("] não efectuado.");
            return false;
        }
        if (ActQt && LoteID != 0) return AnulaMovimentoLote(9);
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::AnulaTransfereArmazem, f.Description);
        return false;
    }
}
