// Warehouse cards (table ArmProd): the card a posting needs, made on demand, and the transfer of
// stock between two warehouses of the company with its undo.
#include "stock/clsMoveStock.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"
#include "stock/NumerosErroStock.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

void clsMoveStock::GarantirCartaoArmazem(int armazem) {
    if (!AdoST_) stock::SemLigacao();
    // Rewriting a column with its own value finds the card without reading it.
    const QString toque = QStringLiteral("UPDATE %1 SET ControloUser = ControloUser WHERE IdProduto = %2 AND IdArmazem = %3")
                              .arg(NomeTabArmProd, NumeroSQL(Produto), NumeroSQL(armazem));
    if (AdoST_->execute(toque) > 0) return;
    // The quantity and value columns default to 0, so the postings can add to a new card.
    const QString hoje = DataSQL(QDate::currentDate());
    AdoST_->execute(QStringLiteral("INSERT INTO %1 (Idproduto, IdArmazem, Registo, ControloData, ControloUser) "
                                   "VALUES (%2, %3, %4, %4, 'SYS')")
                        .arg(NomeTabArmProd, NumeroSQL(Produto), NumeroSQL(armazem), hoje));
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
        GarantirCartaoArmazem(ArmazemID);
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::GarantirArmProd, f.Description);
        return false;
    }
}

bool clsMoveStock::GarantirArmProdDestino() {
    try {
        if (Entidade > 0) GarantirCartaoArmazem(Entidade);
        return true;
    } catch (const Failure& f) {
        RegistaErroStock(stock::erros::GarantirArmProdDestino, f.Description);
        return false;
    }
}
