// Re-pricing a stored document from the product card by price kind, and a product's price for
// a customer type.
#include "documents/clsDocumento.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsGrupoIvas.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <optional>
#include <utility>

using doctypes::LeitorRegisto;
using KV2004RotinasBase::NumeroSQL;
using platform::Money;

namespace {

// The product column of a price kind (a line's PvpRefLinhaDoc); none for kinds 4, 5 and others.
std::optional<QString> colunaDoTipo(int tipo) {
    switch (tipo) {
        case 0: return QStringLiteral("PvpProduto");
        case 1: return QStringLiteral("Pvp1Produto");
        case 2: return QStringLiteral("Pvp2Produto");
        case 3: return QStringLiteral("Pvp3Produto");
        case 6: return QStringLiteral("PUCProduto");
        case 7: return QStringLiteral("PMCProduto");
        default: return std::nullopt;
    }
}

// The line's new unit price (unrounded) and kind. With Opcao every line takes the kind asked
// for (its own when none is asked); without, only the lines already of the kind asked for are
// re-priced. A kind without a column keeps the line's price.
std::pair<Money, short> precoETipo(const LeitorRegisto& r, short tipoPreco, bool opcao) {
    // TipoPreco is one-based so that 0 can mean that no kind was asked for: 0 gives pedido -1, 1
    // gives kind 0 (PvpProduto) and 3 gives kind 2 (Pvp2Produto).
    const int pedido = tipoPreco - 1;
    const short proprio = r.Inteiro(QStringLiteral("PvpRefLinhaDoc"));
    const Money actual = r.Valor(QStringLiteral("PvpLinhaDoc"));
    int tipo;
    // With TipoPreco 3 and Opcao false, a line of kind 2 goes on to be priced from Pvp2Produto,
    // while a line of kind 0 returns early with its own price and kind. With Opcao true both lines
    // become kind 2.
    if (opcao)
        tipo = pedido >= 0 ? pedido : proprio;
    else if (pedido >= 0 && proprio == pedido)
        tipo = pedido;
    else
        return {actual, proprio};
    // The kind is returned even when it has no column. Asking for kind 4 with Opcao keeps the
    // line's price but still marks the line as kind 4.
    const std::optional<QString> coluna = colunaDoTipo(tipo);
    return {coluna ? r.Valor(*coluna) : actual, platform::toInteger16(tipo)};
}

}  // namespace

// Supplies the selection, the rate, the price and the line update to RecalcularLinhas, which does
// the work per line, then writes the header from the VAT summary it filled. IsentoIva is only read
// here.
bool clsDocumento::RecalcularPrecosDocumento(int ID, bool& IsentoIva, short TipoPreco, bool Opcao) {
    if (!Ligado()) return false;
    PassosRecalculo p;
    // Has to return every column RecalcularLinhas reads, plus the six product columns colunaDoTipo
    // can name. The inner join leaves out lines whose product is not on file.
    p.selecao = QStringLiteral("SELECT LD.IdLinhaDoc, LD.NumLinhaDoc, LD.QuantLinhaDoc, LD.PvpLinhaDoc, LD.PvpRefLinhaDoc, "
                               "LD.IvaIncLinhaDoc, LD.Desc1LinhaDoc, LD.Desc2LinhaDoc, LD.IvaLinhaDoc, "
                               "LD.ValDesc1LinhaDoc, LD.ValDesc2LinhaDoc, LD.IliquidoLinhaDoc, "
                               "P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto, P.PUCProduto, P.PMCProduto "
                               "FROM %1 AS LD INNER JOIN %2 AS P ON LD.IdProduto = P.IdProduto "
                               "WHERE LD.IdDocumento = %3 AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc")
                    .arg(NomeTabLinhaDocumento, NomeTabProduto, NumeroSQL(ID));
    p.isento = IsentoIva ? 1 : 0;
    p.reCalcula = true;
    // The rate stays the one stored on the line; only the price comes from the product card.
    p.taxa = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("IvaLinhaDoc")); };
    // The amounts are computed from the rounded price, while the update below stores the unrounded
    // one. With two decimals, 1.2345 is computed as 1.23 and stored as 1.2345.
    p.preco = [=](const LeitorRegisto& r) { return PrecoArredondado(precoETipo(r, TipoPreco, Opcao).first); };
    p.escritaLinha = [=](const LeitorRegisto& r, const LinhaCalculada& l) {
        const auto [preco, tipo] = precoETipo(r, TipoPreco, Opcao);
        return QStringLiteral("UPDATE %1 SET PvpLinhaDoc = %2, PvpRefLinhaDoc = %3, IliquidoLinhaDoc = %4, "
                              "LiquidoLinhaDoc = %5, TotIvaLinhaDoc = %6, TotDescLinhaDoc = %7 WHERE IdLinhaDoc = %8")
            .arg(NomeTabLinhaDocumento, NumeroSQL(preco), NumeroSQL(static_cast<int>(tipo)), NumeroSQL(l.bruto),
                 NumeroSQL(l.liquido), NumeroSQL(l.iva), NumeroSQL(l.desconto), NumeroSQL(l.id));
    };

    clsGrupoIvas ivas;
    SomasRecalculo s;
    const FimLinhas fim = RecalcularLinhas(p, ivas, s);
    // RecalcularLinhas sets DescErro for its other failures, but leaves the message for a document
    // without lines to its caller.
    if (fim == FimLinhas::SemLinhas) DescErro = QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ").arg(ID);
    if (fim != FimLinhas::Feito) return false;
    const Money t = ivas.RecalcularIVA(Config().VendasFormato);
    const Money m = ivas.Mercadoria();
    // Goods and tax come from the VAT summary, the discount from the line sums. Goods 100.00, tax
    // 23.00 and discount 5.00 give TotDoc 123.00 and TotIli 105.00. Any row count but 1 means the
    // header was not updated as expected.
    if (EscreverCabecalho(ID, m + t, Money(), m + s.desconto, s.desconto, t, SlotsDoArray(ivas), true) != 1) {
        DescErro = QStringLiteral("FALHA AO ACTUALIZAR O Documento (ID=%1)").arg(ID);
        return false;
    }
    return true;
}

// The four output arguments are assigned together at the end, after both queries, so a false
// return leaves the caller's values untouched.
bool clsDocumento::PrecoProdutoCliente(int IdProduto, short Slot, short TipoCliente, Money& Preco, short& IvaInc,
                                       short& Desconto, short& TaxaIva) {
    if (!Ligado()) return false;
    const std::vector<platform::Record> produto =
        AdoDoc->select(QStringLiteral("SELECT * FROM %1 WHERE IdProduto = %2").arg(NomeTabProduto, NumeroSQL(IdProduto)));
    if (produto.empty()) return false;
    const LeitorRegisto r(produto.front());
    // The slot is a number, so the column it names is one of the product's price columns.
    const QString colunaPreco = Slot == 0 ? QStringLiteral("PvpProduto") : QStringLiteral("Pvp%1Produto").arg(Slot);
    // The slot number sits inside the price column's name but at the end of the flag's: slot 2
    // reads Pvp2Produto and PVPIVAInc2, slot 0 reads PvpProduto and PvpIVAInc.
    const QString colunaIvaInc = Slot == 0 ? QStringLiteral("PvpIVAInc") : QStringLiteral("PVPIVAInc%1").arg(Slot);
    const Money preco = r.Valor(colunaPreco);
    const short ivaInc = r.Inteiro(colunaIvaInc);
    const short taxa = r.Inteiro(QStringLiteral("TIvaProduto"));
    const short tipoDesc = r.Inteiro(QStringLiteral("TipoDescProduto"));
    // The discount is looked up by the pair of the product's discount type and the customer's
    // type, not by the product itself.
    const std::vector<platform::Record> desconto = AdoDoc->select(
        QStringLiteral("SELECT PercDesconto FROM %1 WHERE IDTipoProduto = %2 AND IDTipoCliente = %3")
            .arg(NomeTabTabDescontos, NumeroSQL(static_cast<int>(tipoDesc)), NumeroSQL(static_cast<int>(TipoCliente))));
    Preco = preco;
    IvaInc = ivaInc;
    TaxaIva = taxa;
    // A pair without a row in the discount table means no discount, not a failure.
    Desconto = desconto.empty() ? 0 : LeitorRegisto(desconto.front()).Inteiro(QStringLiteral("PercDesconto"));
    return true;
}
