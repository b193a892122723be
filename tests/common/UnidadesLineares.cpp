// Rows of the linear-unit stock for tests.
#include "common/UnidadesLineares.h"

#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

// Inserts one row through SQL built as text: numbers go through NumeroSQL and texts through
// TextoSQL, because nothing is bound. Registo and ControloUser are fixed in the statement, so a
// test can vary the row's date through ControloData alone.
void gravaProdutoLinear(platform::Connection& cn, const ProdutoLinearTeste& l) {
    cn.execute(QStringLiteral("INSERT INTO ProdutoLinear (IdProduto, IdArmazem, DimXProduto, NumElemProduto, "
                              "DescElemProduto, ControloData, Registo, ControloUser) "
                              "VALUES (%1, %2, %3, %4, %5, %6, '2024-01-02', 'SYS')")
                   .arg(NumeroSQL(l.IdProduto), NumeroSQL(l.IdArmazem), NumeroSQL(l.DimXProduto),
                        NumeroSQL(l.NumElemProduto), TextoSQL(l.DescElemProduto), TextoSQL(l.ControloData)));
}

}  // namespace testsupport
