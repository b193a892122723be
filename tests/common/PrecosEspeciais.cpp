// Pricing fixtures.
#include "common/PrecosEspeciais.h"

#include "shell/KV2004RotinasBase.h"

namespace testsupport {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using platform::Money;

// Each function here turns its arguments into one INSERT on the connection it is given.
// Identifiers and texts are bound to the ? marks, while amounts and dates are written into the
// statement's text at the numbered marks, through NumeroSQL and DataSQLNula. The binding list must
// follow the order of the ? marks. The functions for a promotion, a client type and a seller read
// the new identifier back with RETURNING, and the caller hands the first two on to the functions
// that write the rows hanging from them. Nothing is looked up or updated first, so a repeated call
// tries to insert a second row.
void gravaPrecoCliente(platform::Connection& cn, int idProduto, int idCliente, Money quantidade, Money d1, Money d2, Money preco) {
    // The two discounts come before the price here, while gravaLinhaPromocao and
    // gravaCondicaoCompra take the price first. The amounts share one type, so the compiler does
    // not notice a swap.
    cn.execute(QStringLiteral("INSERT INTO ClienteDesconto (IdProduto, IdCliente, Quantidade, DescProduto, D2Produto, PrecoProduto) "
                              "VALUES (?, ?, %1, %2, %3, %4)")
                   .arg(NumeroSQL(quantidade), NumeroSQL(d1), NumeroSQL(d2), NumeroSQL(preco)),
               {idProduto, idCliente});
}

// The marks are filled in three passes: the active flag takes %1, the call with two dates takes %2
// and %3, and the table takes %4. The five texts are bound afterwards in column order, the
// description first and then the four range limits.
int gravaPromocao(platform::Connection& cn, const PromocaoTeste& p) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Promocao (DescPromo, ActivaPromo, DtIniPromo, DtFimPromo, TabelaPromo, ClInfPromo, "
                               "ClSupPromo, ArmInfPromo, ArmSupPromo) VALUES (?, %1, %2, %3, %4, ?, ?, ?, ?) RETURNING IdPromo")
                    .arg(p.Activa ? 1 : 0)
                    .arg(DataSQLNula(p.Inicio), DataSQLNula(p.Fim))
                    .arg(p.Tabela),
                {p.Descricao, p.ClInf, p.ClSup, p.ArmInf, p.ArmSup})
        .toInt();
}

// idPromo is what gravaPromocao answered, so the promotion is written before its lines.
void gravaLinhaPromocao(platform::Connection& cn, int idPromo, int idProduto, Money minimo, Money preco, Money d1, Money d2) {
    cn.execute(QStringLiteral("INSERT INTO PromocaoLinha (IdPromo, IdProduto, QuantLinPromo, PvpLinPromo, D1LinPromo, D2LinPromo) "
                              "VALUES (?, ?, %1, %2, %3, %4)")
                   .arg(NumeroSQL(minimo), NumeroSQL(preco), NumeroSQL(d1), NumeroSQL(d2)),
               {idPromo, idProduto});
}

// The description is built from the code: code A is stored as "Clientes A".
int gravaTipoCliente(platform::Connection& cn, const QString& codigo, Money d1, Money d2) {
    return cn
        .scalar(QStringLiteral("INSERT INTO TipoCliente (CodTipoCliente, DescTipoCliente, DescontoTipoCliente, D2TipoCliente) "
                               "VALUES (?, ?, %1, %2) RETURNING IdTipoCliente")
                    .arg(NumeroSQL(d1), NumeroSQL(d2)),
                {codigo, QStringLiteral("Clientes ") + codigo})
        .toInt();
}

// Unlike gravaPrecoCliente, the type comes before the product. A caller that leaves out the price
// still writes the Preco column, with a default Money and not NULL.
void gravaDescontoTipoCliente(platform::Connection& cn, int idTipoCliente, int idProduto, Money quantidade, Money d1, Money d2,
                              Money preco) {
    cn.execute(QStringLiteral("INSERT INTO TipoClienteDesconto (IdTipoCliente, IdProduto, Quantidade, Desconto, Desconto2, Preco) "
                              "VALUES (?, ?, %1, %2, %3, %4)")
                   .arg(NumeroSQL(quantidade), NumeroSQL(d1), NumeroSQL(d2), NumeroSQL(preco)),
               {idTipoCliente, idProduto});
}

void gravaDescontoFamilia(platform::Connection& cn, int idFamilia, int idCliente, Money quantidade, Money d1, Money d2) {
    cn.execute(QStringLiteral("INSERT INTO FamiliaDesconto (IdFamilia, IdCliente, Quantidade, Desconto, Desconto2) "
                              "VALUES (?, ?, %1, %2, %3)")
                   .arg(NumeroSQL(quantidade), NumeroSQL(d1), NumeroSQL(d2)),
               {idFamilia, idCliente});
}

// Writes the same table as gravaTabDesconto, but sets IdTabela and the second discount as well,
// which that function leaves to the columns' defaults.
void gravaDescontoCruzado(platform::Connection& cn, short tabela, int classeProduto, int classeCliente, Money d1, Money d2) {
    cn.execute(QStringLiteral("INSERT INTO TabDescontos (IdTabela, IDTipoProduto, IDTipoCliente, PercDesconto, PercDesconto2) "
                              "VALUES (?, ?, ?, %1, %2)")
                   .arg(NumeroSQL(d1), NumeroSQL(d2)),
               {tabela, classeProduto, classeCliente});
}

// The supplier's identifier goes into the column IdEntidade. The amounts follow the order
// quantity, price, first and second discount.
void gravaCondicaoCompra(platform::Connection& cn, int idFornecedor, int idProduto, Money quantidade, Money preco, Money d1, Money d2) {
    cn.execute(QStringLiteral("INSERT INTO FornecedorCompra (IdEntidade, Idproduto, QtFornCmp, PvpFornCmp, D1FornCmp, D2FornCmp) "
                              "VALUES (?, ?, %1, %2, %3, %4)")
                   .arg(NumeroSQL(quantidade), NumeroSQL(preco), NumeroSQL(d1), NumeroSQL(d2)),
               {idFornecedor, idProduto});
}

// Only the base rate is written into the text; the rest is bound, with the name made from the
// code, so V1 becomes "Vendedor V1". For a class rate to exist, gravaComissao has to be called
// with the same class.
int gravaVendedor(platform::Connection& cn, const QString& codigo, Money base, short tipo, short classe) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Vendedor (CodVendedor, NomeVendedor, ComiBaseVendedor, TipoComiVendedor, "
                               "ClasseComiVendedor) VALUES (?, ?, %1, ?, ?) RETURNING IdVendedor")
                    .arg(NumeroSQL(base)),
                {codigo, QStringLiteral("Vendedor ") + codigo, tipo, classe})
        .toInt();
}

// ClasseProd holds either kind of class, so tabela alone tells a product class from a family class
// with the same number.
void gravaComissao(platform::Connection& cn, short classeVend, short classeProd, short tabela, Money perc) {
    cn.execute(QStringLiteral("INSERT INTO Comissoes (ClasseVend, ClasseProd, IdTabela, PercComi) VALUES (?, ?, ?, %1)").arg(NumeroSQL(perc)),
               {classeVend, classeProd, tabela});
}

// The three amounts are stored as given and none is worked out from the others: for 10 units at
// 2.50 the caller passes 10, 25 and 2.50 itself.
void gravaSaldoPmc(platform::Connection& cn, int idProduto, const QDate& data, Money quantidade, Money valor, Money pmc) {
    cn.execute(QStringLiteral("INSERT INTO ProdutoPmc (IdProduto, DataPMC, QtAcIniPMC, ValAcIniPMC, PmcIni) VALUES (?, %1, %2, %3, %4)")
                   .arg(DataSQLNula(data), NumeroSQL(quantidade), NumeroSQL(valor), NumeroSQL(pmc)),
               {idProduto});
}

}  // namespace testsupport
