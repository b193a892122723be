// Composition rows of composite products for tests.
#include "common/ProdutosCompostos.h"

#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;

namespace testsupport {

// One function inserts a component's row from the struct, and the other then overwrites its
// quantity with a value given as text. The row must therefore be inserted first, since the second
// only updates and changes nothing when the pair is absent.
void gravaComponente(platform::Connection& cn, const ComponenteTeste& c) {
    cn.execute(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, QtProdutoComposto, "
                              "OpStProdutoComposto, TPProdutoComposto, PrProdutoComposto, Linha) "
                              "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                   .arg(NumeroSQL(c.IdProduto), NumeroSQL(c.IdProdutoCompoe), NumeroSQL(c.QtProdutoComposto),
                        NumeroSQL(static_cast<int>(c.OpStProdutoComposto)), NumeroSQL(static_cast<int>(c.TPProdutoComposto)),
                        NumeroSQL(c.PrProdutoComposto), NumeroSQL(c.Linha)));
}

// The quantity is bound as text and cast by the server, so it never passes through Money. Linha is
// not in the condition: if the component appears on two lines of the composite, both get the new
// quantity.
void gravaQuantidadeComponente(platform::Connection& cn, int idProduto, int idProdutoCompoe, const QString& quantidade) {
    cn.execute(QStringLiteral("UPDATE ProdutoComposto SET QtProdutoComposto = CAST(? AS NUMERIC) "
                              "WHERE IdProduto = ? AND IdProdutoCompoe = ?"),
               {quantidade, idProduto, idProdutoCompoe});
}

}  // namespace testsupport
