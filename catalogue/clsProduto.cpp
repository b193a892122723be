// The product record: its computed properties, the setters that prepare the searches again, the
// SELECT texts of the search row and the preparation of its commands.
#include "catalogue/clsProduto.h"

#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <iterator>

namespace catalogue {

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

namespace {

// Used both for a missing connection and for a statement that fails to prepare, so MsgErro reads
// the same in either case. What tells them apart is the description that Falhou hands to OnErro.
const QString FalhaPreparar = QStringLiteral("Falha a preparar pesquisa de produtos");

// A stock expression as the builders write it: "P." names the warehouse row and "O." the
// product card (a "PA." already written stays as it is).
QString ExpressaoArmazem(QString e) {
    // The order of the four steps matters. The warehouse alias is rewritten first; if "O." became
    // "P." before that, the product card's columns would be turned into warehouse columns too. So
    // "P.QtStockProduto - O.QtResProduto" ends as "PA.QtStockProduto - P.QtResProduto". An
    // existing "PA." survives because no "P." occurs in it. The matching is plain text and
    // case-sensitive, hence a separate step for each letter case.
    e.replace(QStringLiteral("P."), QStringLiteral("PA."));
    e.replace(QStringLiteral("p."), QStringLiteral("PA."));
    e.replace(QStringLiteral("O."), QStringLiteral("P."));
    e.replace(QStringLiteral("o."), QStringLiteral("P."));
    return e;
}

// The columns every variant ends with: associated product, frame, periodical editions.
QString CaudaComum() {
    // Follows a comma in each SELECT and is followed directly by FROM, so the last column must
    // have no trailing comma. The columns all come from alias P, which both builders give to the
    // product card.
    return QStringLiteral(" P.TemAssProduto, P.IdAssProduto, ") + QStringLiteral(" P.QtAssProduto, P.EditQtAssProduto, P.AssVendProduto, ") +
           QStringLiteral(" P.TpMolduraProduto, P.LgMolduraProduto, ") + QStringLiteral(" P.MinMolduraProduto, P.DpMolduraProduto, ") +
           QStringLiteral(" P.PapelariaProduto, P.TipoPeriodProduto, ") + QStringLiteral(" P.FreqPeriodProduto, P.TamPeriodProduto, ") +
           QStringLiteral(" P.DiaPeriodProduto, P.SeqPeriodProduto, P.DevPeriodProduto ");
}

}  // namespace

// The warehouse number is written into the SQL text, not bound, so a new value takes effect only
// once the commands are prepared again. AdoCn should be set first: without it the commands are
// cleared and a failure is reported. The result of the preparation is dropped here, so a caller
// learns of a failure from TimeOut, MsgErro or OnErro.
void clsProduto::setArmazem(int idArmazem) {
    Armazem_ = idArmazem;
    PrepararComandos();
}

// Works as setArmazem does, because the supplier's number is part of the text of the supplier-code
// search. The filter, the stock expressions and the weight flag have setters or fields that
// prepare nothing, so set them before this call or call PrepararComandos afterwards.
void clsProduto::setFornecedorID(int idFornecedor) {
    FornecedorID_ = idFornecedor;
    PrepararComandos();
}

QString clsProduto::DescDocLinha(int Index) const {
    if (Index < 1 || Index > DescDocNumLinhas || Index > DescDocLinhas.size()) return QString();
    return DescDocLinhas.at(Index - 1);
}

// Sets the text and the flag before raising the event, so a handler that looks at the record
// already finds the failure there. Just one of the two flags is set and the other is left as it
// was.
void clsProduto::Falhou(const QString& texto, const QString& descricao, bool porErro) {
    MsgErro_ = texto;
    if (porErro) Erro_ = true;
    else TimeOut = true;
    // An empty std::function throws when called, hence the second test. The handler takes its
    // arguments by non-const reference, so it gets local copies and whatever it writes into them
    // doesn't change MsgErro_.
    if (EnableEvent && OnErro) {
        QString d = descricao;
        QString m = MsgErro_;
        OnErro(d, m);
    }
}

QString clsProduto::ExpressoesStock() const {
    // A blank setting, spaces included, selects the default of stock less reserved and less
    // external quantities. The defaults are written with "P." like a configured expression, so
    // they also go through ExpressaoArmazem and end up reading the warehouse row.
    const QString disponivel = ST_Disponivel_.trimmed().isEmpty()
                                   ? QStringLiteral("(P.QtStockProduto - P.QtResProduto - P.QtExtProduto ) AS QtDisponivel ")
                                   : QStringLiteral("(") + ST_Disponivel_ + QStringLiteral(") AS QtDisponivel ");
    const QString existe = ST_Existencia_.trimmed().isEmpty()
                               ? QStringLiteral("(P.QtStockProduto) AS QtExiste ")
                               : QStringLiteral("(") + ST_Existencia_ + QStringLiteral(") AS QtExiste ");
    // ColunaComPeso stays outside ExpressaoArmazem on purpose: its "P." already means the product
    // card, and the rewriting would point it at the warehouse row. With ST_Existencia_ set to
    // "P.QtStockProduto", the last column becomes "(PA.QtStockProduto) AS QtExiste ".
    return ColunaComPeso + QStringLiteral(", ") + ExpressaoArmazem(disponivel) + QStringLiteral(", ") + ExpressaoArmazem(existe) +
           QStringLiteral(", ");
}

// The text ends inside an open WHERE clause, so callers can add further conditions that begin with
// " AND ". It must keep the aliases P and PA, which the stock expressions, the document filter and
// the key conditions may refer to.
QString clsProduto::MontarSQLProduto(int tipo) const {
    // The warehouse is filtered inside the subquery, not in the outer WHERE, so a product with no
    // row for this warehouse is still returned, with the PA columns null. Moving the condition
    // outside would drop such products.
    const QString armProd = QStringLiteral(" LEFT JOIN ( SELECT * FROM ArmProd WHERE IdArmazem = ") + NumeroSQL(Armazem_) +
                            QStringLiteral(") AS PA ON P.Idproduto = PA.Idproduto ");
    QString s;
    if (tipo == 1) {
        // The WHERE condition on PF.IdFornecedor undoes the left join to the supplier's codes:
        // products without a row for this supplier drop out.
        s = QStringLiteral(" SELECT PF.CodArtForn AS RefFornecedor, P.DescProduto, P.IdProduto, ") +
            QStringLiteral(" PF.DescArtForn AS DescFornProduto, P.PvpIvaInc, P.PvpIvaInc1, ") +
            QStringLiteral(" P.PvpIvaInc2, P.PvpIvaInc3, P.QtStockProduto, ") +
            QStringLiteral(" P.RefProduto AS RefDoProduto, P.QtExtProduto, P.QtResProduto, ") +
            QStringLiteral(" P.PesoUnidProduto, P.TIVAProduto, P.TxIvaOld, P.DtTxIva, P.DtTxIvaCmp, P.TipoDescProduto,") +
            QStringLiteral(" P.DefQuantDocProduto, P.UnidProduto, P.UnidLinProduto, ") +
            QStringLiteral(" P.TextoDocProduto, P.Obs1Produto, P.Obs2Produto, ") +
            QStringLiteral(" P.UsaDescProduto, P.DescUniLinProduto, P.ControlaStock, ") +
            QStringLiteral(" P.ActProduto, P.ActivoProduto, ") + ExpressoesStock() +
            QStringLiteral(" P.UsaTxIvaCmpproduto, P.TIVACmpProduto, P.TxIvaOldCmp, P.IvaIncCmpProduto, ") +
            QStringLiteral(" P.StockNegativo, P.DimXProduto, P.PvpProduto, ") +
            QStringLiteral(" P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto, ") +
            QStringLiteral(" P.PUCProduto AS Pvp6Produto, P.PMCProduto AS Pvp7Produto, ") +
            QStringLiteral(" P.DescFamProduto AS TemDescFamilia, P.DescBaseProduto, P.D2BaseProduto, ") +
            QStringLiteral(" P.ComiFamProduto AS UsaComissaoFamilia, P.ComiBaseProduto, ") +
            QStringLiteral(" P.ClasseComiProduto, P.TipoDescProduto AS ClasseProduto, ") +
            QStringLiteral(" P.IdFamilia as FamProduto, P.IdTipoProduto as TipoProd, ") +
            QStringLiteral(" P.QtBaseCompostoProduto, P.CompostoProduto, ") + CaudaComum() + QStringLiteral(" FROM ") +
            NomeTabProduto + QStringLiteral(" AS P ") + QStringLiteral(" LEFT JOIN ") + NomeTabFornecedorProduto +
            QStringLiteral(" AS PF ON P.IDProduto = PF.IdProduto ") + armProd + QStringLiteral(" WHERE PF.IdFornecedor = ") +
            NumeroSQL(FornecedorID_) + QStringLiteral(" AND P.ActivoProduto = 1 ");
    } else {
        // There is no supplier join here, so RefFornecedor is selected as an empty text to keep
        // that column in the row.
        s = QStringLiteral(" SELECT P.RefProduto AS RefDoProduto, '' as RefFornecedor, ") +
            QStringLiteral(" P.IdProduto, P.DescProduto, P.PvpIvaInc,") + QStringLiteral(" P.PvpIvaInc1, P.PvpIvaInc2, P.PvpIvaInc3,") +
            QStringLiteral(" P.QtStockProduto, P.QtExtProduto, P.PesoUnidProduto, ") +
            QStringLiteral(" P.QtResProduto, P.TIVAProduto, P.TxIvaOld, P.DtTxIva, P.DtTxIvaCmp, ") +
            QStringLiteral(" P.TipoDescProduto, P.DefQuantDocProduto,") + QStringLiteral(" P.UnidProduto, P.UnidLinProduto, P.DimXProduto, ") +
            QStringLiteral(" P.TextoDocProduto, P.Obs1Produto, P.Obs2Produto, P.UsaDescProduto,") +
            QStringLiteral(" P.ActProduto, P.ActivoProduto, ") + ExpressoesStock() +
            QStringLiteral(" P.UsaTxIvaCmpproduto, P.TIVACmpProduto, P.TxIvaOldCmp, P.IvaIncCmpProduto, ") +
            QStringLiteral(" P.ControlaStock, P.StockNegativo, P.DescUniLinProduto, ") +
            QStringLiteral(" P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, ") + QStringLiteral(" P.Pvp3Produto, P.PUCProduto AS Pvp6Produto,") +
            QStringLiteral(" P.PMCProduto AS Pvp7Produto, P.DescFamProduto as TemDescFamilia, ") +
            QStringLiteral(" P.DescBaseProduto, P.D2BaseProduto, P.TipoDescProduto as ClasseProduto, ") +
            QStringLiteral(" P.ComiFamProduto as UsaComissaoFamilia, P.ComiBaseProduto, ") +
            QStringLiteral(" P.ClasseComiProduto, P.IdFamilia as FamProduto, ") +
            QStringLiteral(" P.IdTipoProduto as TipoProd, P.QtBaseCompostoProduto, ") + QStringLiteral(" P.CompostoProduto, ") +
            CaudaComum() + QStringLiteral(" FROM ") + NomeTabProduto + QStringLiteral(" AS P ") + armProd +
            QStringLiteral(" WHERE P.ActivoProduto = 1 ");
    }
    return s;
}

// Starts from the warehouse's rows instead of the product card, so unlike MontarSQLProduto it
// doesn't find a product with no row for the warehouse. Prices and VAT flags come in three sets:
// PvpProd and PvpIvaInc from the card, PvpArm and ProdIvaInc from the warehouse's product row, and
// ArmIvaInc from the warehouse itself. The constant zeros keep family and product-type columns in
// the row, under names that cmdFamilia_ and cmdTipoProduto_ also return.
QString clsProduto::MontarSQLProdutoArmazem() const {
    return QStringLiteral(" SELECT P.RefProduto AS RefDoProduto, '' as RefFornecedor, ") +
           QStringLiteral(" P.IdProduto, P.DescProduto, P.PvpIvaInc as PvpIvaInc0,") +
           QStringLiteral(" P.PvpIvaInc1, P.PvpIvaInc2, P.PvpIvaInc3,") + QStringLiteral(" PA.QtStockProduto, PA.QtExtProduto, P.PesoUnidProduto, ") +
           QStringLiteral(" PA.QtResProduto, P.TIVAProduto, P.TxIvaOld, P.DtTxIva, P.DtTxIvaCmp, ") +
           QStringLiteral(" P.TipoDescProduto, P.DefQuantDocProduto,") + QStringLiteral(" P.UnidProduto, P.UnidLinProduto, P.DimXProduto, ") +
           QStringLiteral(" P.TextoDocProduto, P.Obs1Produto, P.Obs2Produto, P.UsaDescProduto,") +
           QStringLiteral(" P.ControlaStock, P.StockNegativo, ") + QStringLiteral(" P.ActProduto, P.ActivoProduto, ") + ExpressoesStock() +
           QStringLiteral(" P.DescUniLinProduto,P.PvpProduto AS PvpProd0,") + QStringLiteral(" A.IgualPvp as IgualPvp0, A.IgualPvp1, ") +
           QStringLiteral(" A.IgualPvp2, A.IgualPvp3, ") +
           QStringLiteral(" A.IvaPvp as ArmIvaInc0, A.IvaPvp1 as ArmIvaInc1, A.IvaPvp2 as ArmIvaInc2, ") +
           QStringLiteral(" A.IvaPvp3 as ArmIvaInc3, A.UsaPrArmazem as ArmComEsquema, ") +
           QStringLiteral(" PA.UsaPvpArmazem as ProdComEsquema, PA.UsaPvpDirecto as ProdPrecosDirectos, ") +
           QStringLiteral(" PA.OrigPvp as OrigPvp0, PA.OrigPvp1, PA.OrigPvp2, ") + QStringLiteral(" PA.OrigPvp3, PA.PvpProduto as PvpArm0, ") +
           QStringLiteral(" PA.Pvp1Produto as PvpArm1, PA.Pvp2Produto as PvpArm2, ") + QStringLiteral(" PA.Pvp3Produto as PvpArm3, ") +
           QStringLiteral(" PA.PvpIvaInc as ProdIvaInc0, PA.PvpIvaInc1 as ProdIvaInc1, ") +
           QStringLiteral(" PA.PvpIvaInc2 as ProdIvaInc2, PA.PvpIvaInc3 as ProdIvaInc3, ") +
           QStringLiteral(" P.UsaTxIvaCmpproduto, P.TIVACmpProduto, P.TxIvaOldCmp, P.IvaIncCmpProduto, ") +
           QStringLiteral(" P.Pvp1Produto as PvpProd1, P.Pvp2Produto as PvpProd2,") + QStringLiteral(" P.Pvp3Produto as PvpProd3, ( 0 ) AS Pvp4Produto,") +
           QStringLiteral(" ( 0 ) AS Pvp5Produto, P.PUCProduto AS Pvp6Produto,") +
           QStringLiteral(" P.PMCProduto AS Pvp7Produto, P.DescFamProduto as TemDescFamilia, P.DescBaseProduto, P.D2BaseProduto, ") +
           QStringLiteral(" P.TipoDescProduto as ClasseProduto, P.ComiFamProduto as UsaComissaoFamilia, ") +
           QStringLiteral(" P.ComiBaseProduto, P.ClasseComiProduto, ") + QStringLiteral(" P.IdFamilia as FamProduto, P.IdTipoProduto as TipoProd, ") +
           QStringLiteral(" 0 as DescBaseFam, 0 as ClasseFamilia, ") +
           QStringLiteral(" 0 as ClasseComissaoFamilia, 0 as ComissaoFamilia, 0 AS CodTipoProduto, ") +
           QStringLiteral(" P.QtBaseCompostoProduto, P.CompostoProduto, ") + CaudaComum() + QStringLiteral(" FROM  ") + NomeTabArmProd +
           QStringLiteral(" AS PA ") + QStringLiteral(" LEFT JOIN ") + NomeTabProduto + QStringLiteral(" as P ON PA.IdProduto = P.IdProduto  ") +
           QStringLiteral(" LEFT JOIN ") + NomeTabArmazem + QStringLiteral(" as A ON PA.IdArmazem = A.IdArmazem  ") +
           QStringLiteral(" WHERE P.ActivoProduto = 1 AND A.IdArmazem = ") + NumeroSQL(Armazem_);
}

// Builds all ten texts first and then prepares them in table order, stopping at the first failure.
bool clsProduto::PrepararComandos() {
    // Must run before the table below is built, because the builders copy ColunaComPeso into their
    // texts through ExpressoesStock. An index of 2 gives "P.St2Produto AS ComPeso"; outside 1 to 4
    // a constant 0 keeps the column present.
    if (IndicePeso_ >= 1 && IndicePeso_ <= 4) ColunaComPeso = QStringLiteral("P.St%1Produto AS ComPeso").arg(IndicePeso_);
    else ColunaComPeso = QStringLiteral("0 AS ComPeso");

    // The parentheses keep the OR from escaping the active-product, warehouse and document
    // conditions before it. There are two placeholders, so the searched code has to be bound
    // twice.
    const QString porReferencia = QStringLiteral(" AND ( P.RefProduto = ? OR P.CodBarraProduto = ? ) ");
    const QString porId = QStringLiteral(" AND P.IdProduto = ? ");
    // Each row holds a reference to a member command, so the loops below act on the record's own
    // commands. The order of the rows decides which commands are already prepared when one fails.
    const struct {
        platform::PreparedStatement& cmd;
        QString texto;
    } comandos[] = {
        {cmdProdutoID_, MontarSQLProduto(0) + FiltroDocumento + porId},
        {cmdProdutoIDArmazem_, MontarSQLProdutoArmazem() + FiltroDocumento + porId},
        {cmdProdutoRef_, MontarSQLProduto(0) + FiltroDocumento + porReferencia},
        {cmdProdutoCodForn_, MontarSQLProduto(1) + FiltroDocumento + QStringLiteral(" AND PF.CodArtForn = ? ")},
        {cmdProdutoRefArmazem_, MontarSQLProdutoArmazem() + FiltroDocumento + porReferencia},
        {cmdFamilia_,
         QStringLiteral("SELECT BFam.DescontoFamilia as DescBaseFam, BFam.D2Familia as D2BaseFam, BFam.ClasseDescFamilia as ClasseFamilia, ") +
             QStringLiteral(" BFam.ClasseComiFamilia as ClasseComissaoFamilia, BFam.ComiFamilia as ComissaoFamilia ") +
             QStringLiteral(" FROM ") + NomeTabFamilia + QStringLiteral(" AS BFAM ") + QStringLiteral(" WHERE IdFamilia = ? ")},
        {cmdTipoProduto_, QStringLiteral("SELECT BTipo.CodTipoProduto ") + QStringLiteral(" FROM ") + NomeTabTipoProduto +
                              QStringLiteral(" AS BTIPO ") + QStringLiteral(" WHERE IdTipoProduto = ? ")},
        {cmdFornecedorProduto_,
         QStringLiteral(" SELECT CodArtForn AS RefFornecedor,  PVPArtForn AS Pvp4Produto, ") +
             QStringLiteral(" DescUltArtForn AS Desc1Forn, Desc2UltArtForn AS Desc2Forn, ") +
             QStringLiteral(" PUCArtFornSemDesc AS PUCArtFornSemDesc, ") +
             QStringLiteral(" PUCArtForn AS Pvp5Produto, PUCIvaIncArtForn AS PUCIvaInc ") + QStringLiteral(" FROM ") +
             NomeTabFornecedorProduto + QStringLiteral(" AS PF ") + QStringLiteral(" WHERE PF.IdFornecedor = ? AND PF.IdProduto = ? ")},
        {cmdProdutoAssociado_, QStringLiteral("SELECT RefProduto, PvpProduto ") + QStringLiteral(" FROM ") + NomeTabProduto +
                                   QStringLiteral(" AS P ") + QStringLiteral(" WHERE P.IdProduto = ? ")},
        {cmdProdutoCodBar_, QStringLiteral("SELECT IdProduto, QtProduto, UniBarProduto ") +
                                QStringLiteral(" FROM ProdutoCodBar AS P ") + QStringLiteral(" WHERE P.CodBarProduto = ? ")},
    };
    const int total = static_cast<int>(std::size(comandos));
    if (!AdoCn) {
        // Clears every command, so none keeps a text prepared earlier for another connection,
        // warehouse or filter.
        for (const auto& c : comandos) c.cmd.clear();
        Falhou(FalhaPreparar, QStringLiteral("Object variable or With block variable not set"));
        return false;
    }
    // Declared outside the try so that the handlers know which row failed.
    int i = 0;
    try {
        for (; i < total; ++i) comandos[i].cmd.prepare(*AdoCn, comandos[i].texto);
        return true;
    } catch (const Failure& e) {
        // With a failure at row 3, the supplier-code search, rows 0 to 2 keep their new texts and
        // rows 4 to 9 are cleared, so none of those later ones can run with an earlier warehouse
        // or filter.
        for (int j = i + 1; j < total; ++j) comandos[j].cmd.clear();
        Falhou(FalhaPreparar, e.Description);
    } catch (const std::exception& e) {
        // The same clearing for other standard exceptions, whose what() is a plain char text and
        // has to be converted to a QString.
        for (int j = i + 1; j < total; ++j) comandos[j].cmd.clear();
        Falhou(FalhaPreparar, QString::fromLocal8Bit(e.what()));
    }
    // Reached just from the two handlers, since the try block returns on success.
    return false;
}

}  // namespace catalogue
