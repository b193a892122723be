// Supplier-product cards for tests.
#include "common/FornecedoresProduto.h"

#include "shell/KV2004RotinasBase.h"

#include <QDate>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace testsupport {

// Turns one supplier-product card into a single INSERT, with its values formatted into the SQL
// text by the program's own functions.
void gravaFornecedorProduto(platform::Connection& cn, const FornecedorProdutoTeste& f) {
    // Marker %6 is used twice, so ControloData repeats DtUltCompraForn, while %7 puts today's date
    // in Registo only.
    cn.execute(QStringLiteral("INSERT INTO FornecedorProduto (IdFornecedor, IdProduto, AcQtCompForn, QtEncForn, PUCArtForn, "
                              "DtUltCompraForn, TotDiasEncForn, PrazoMedioForn, ControloData, ControloUser, Registo) "
                              "VALUES (%1, %2, %3, %4, %5, %6, 0, 0, %6, 'SYS', %7)")
                   .arg(NumeroSQL(f.IdFornecedor), NumeroSQL(f.IdProduto), NumeroSQL(f.AcQtCompForn), NumeroSQL(f.QtEncForn),
                        NumeroSQL(f.PUCArtForn), TextoSQL(f.DtUltCompraForn), DataSQL(QDate::currentDate())));
}

}  // namespace testsupport
