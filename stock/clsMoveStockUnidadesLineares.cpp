// Linear units: the elements of a line (pieces of a given dimension) counted per product,
// warehouse and dimension in table ProdutoLinear, moved by the line's movement kind.
#include "stock/clsMoveStock.h"

#include "platform/Money.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/LiteraisStock.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Money;

namespace {

enum class Sentido { Nenhum, Entrada, Saida, Transferencia };

Sentido SentidoDoTipo(int tipo) {
    switch (tipo) {
    case 1:  // purchase
    case 2:  // initial existence or internal entry
    case 6:  // return from a customer
        return Sentido::Entrada;
    case 3:  // return to a supplier
    case 4:  // sale
    case 5:  // internal exit
        return Sentido::Saida;
    case 9: return Sentido::Transferencia;
    default: return Sentido::Nenhum;
    }
}

}  // namespace

bool clsMoveStock::MoveElementosLineares(int armazem, int sinal) {
    if (!AdoST_) stock::SemLigacao();
    // The columns hold four decimals: the dimension is compared, and the count added, as they
    // are stored, so that a dimension with more decimals still finds the row it created.
    const Money n = Money::fromDouble(ElementoQt);
    const Money x = Money::fromDouble(ElementoDimX);
    const Money delta = sinal < 0 ? -n : n;
    // An entry dates the row with its movement; an exit leaves the date of the last entry.
    const QString data = sinal < 0 ? QString() : QStringLiteral(", ControloData = ") + stock::DataTextoSQL(DATA);
    const QString onde = QStringLiteral(" WHERE IdProduto = %1 AND DimXProduto = %2 AND IdArmazem = %3")
                             .arg(NumeroSQL(Produto), NumeroSQL(x), NumeroSQL(armazem));
    const QString actualiza = QStringLiteral("UPDATE %1 SET NumElemProduto = NumElemProduto %2 %3, DescElemProduto = %4%5")
                                  .arg(NomeTabProdutoLinear, sinal < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                                       NumeroSQL(n), TextoSQL(ElementoDesc), data) +
                              onde;
    if (AdoST_->execute(actualiza) == 1) return true;
    const QString insere =
        QStringLiteral("INSERT INTO %1 (IdProduto, IdArmazem, DescElemProduto, NumElemProduto, DimXProduto, "
                       "ControloData, Registo, ControloUser) VALUES (%2, %3, %4, %5, %6, %7, %8, %9)")
            .arg(NomeTabProdutoLinear, NumeroSQL(Produto), NumeroSQL(armazem), TextoSQL(ElementoDesc), NumeroSQL(delta),
                 NumeroSQL(x), stock::DataTextoSQL(DATA), stock::HojeSQL(), stock::UtilizadorSQL());
    return AdoST_->execute(insere) == 1;
}

bool clsMoveStock::InsereMovUnidadeLinear() {
    Sentido sentido = SentidoDoTipo(TipoMovStock_);
    if (Anular) {
        if (sentido == Sentido::Entrada)
            sentido = Sentido::Saida;
        else if (sentido == Sentido::Saida)
            sentido = Sentido::Entrada;
    }
    switch (sentido) {
    case Sentido::Entrada:
    case Sentido::Saida:
        if (MoveElementosLineares(ArmazemID, sentido == Sentido::Entrada ? 1 : -1)) return true;
        MsgErro_ = QStringLiteral("(PL-001) Falha a inserir Movimento de Unidade Lineares no produto : ") + RefProduto;
        return false;
    case Sentido::Transferencia: {
        // The elements follow the stock: into the destination, out of the source; an undo
        // moves them back. Neither leg's count decides the result.
        const int destino = Anular ? ArmazemID : Entidade;
        const int origem = Anular ? Entidade : ArmazemID;
        MoveElementosLineares(destino, 1);
        MoveElementosLineares(origem, -1);
        return true;
    }
    case Sentido::Nenhum: break;
    }
    return true;
}
