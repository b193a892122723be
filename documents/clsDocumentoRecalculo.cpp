// Recalculating a stored document: the steps its recalculation family shares (select the lines,
// compute each one, accumulate the VAT summary, write the lines and the header) and the three
// members that recompute from the stored prices.
#include "documents/clsDocumento.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsCalculoLinha.h"
#include "doctypes/clsGrupoIvas.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

using doctypes::LeitorRegisto;
using KV2004RotinasBase::NumeroSQL;
using platform::Money;

namespace {

const QString NaoEncontrado = QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ");
const QString ExcessoTaxas = QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA.");
const QString FalhaCabecalho = QStringLiteral("FALHA AO ACTUALIZAR O Documento (ID=%1)");

// The line columns every member reads, without the product's.
QString colunasLinha() {
    // The columns are qualified with LD, so a query that embeds this list must give the line table
    // that alias.
    return QStringLiteral(
        "LD.IdLinhaDoc, LD.NumLinhaDoc, LD.QuantLinhaDoc, LD.PvpLinhaDoc, LD.PvpRefLinhaDoc, LD.IvaIncLinhaDoc, "
        "LD.Desc1LinhaDoc, LD.Desc2LinhaDoc, LD.IvaLinhaDoc, LD.ValDesc1LinhaDoc, LD.ValDesc2LinhaDoc, "
        "LD.IliquidoLinhaDoc, LD.LiquidoLinhaDoc, LD.TotIvaLinhaDoc, LD.TotDescLinhaDoc");
}

}  // namespace

// Must be called before anything that uses AdoDoc: RecalcularLinhas and EscreverCabecalho use the
// connection without testing it. DescErro is set only when there is no connection; success does
// not clear an earlier message.
bool clsDocumento::Ligado() {
    if (AdoDoc) return true;
    DescErro = QStringLiteral("Ligação não estabelecida.");
    return false;
}

// Reads the line table alone, without joining the product's. Lines must still carry a product
// number above 0, but one whose product is no longer on file is kept, unlike in the selections
// that use an inner join.
QString clsDocumento::SelecaoLinhasSemProduto(int ID) {
    return QStringLiteral("SELECT %1 FROM %2 AS LD WHERE LD.IdDocumento = %3 AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc")
        .arg(colunasLinha(), NomeTabLinhaDocumento, NumeroSQL(ID));
}

// The number of decimals is taken from the configured price format, so changing that format
// changes the amounts a recalculation gives.
Money clsDocumento::PrecoArredondado(Money preco) {
    return KV2004RotinasBase::ArredondaPar(preco, KV2004RotinasBase::NumDecimais(Config().PvpFormato));
}

// The loop shared by the recalculating members; what differs between them comes in through p. The
// caller must have checked Ligado. ivas and somas are outputs, reset here, but a document without
// lines returns before they are touched. DescErro is set for too many rates and for a failed line,
// not for SemLinhas.
clsDocumento::FimLinhas clsDocumento::RecalcularLinhas(const PassosRecalculo& p, clsGrupoIvas& ivas,
                                                       SomasRecalculo& somas) {
    const std::vector<platform::Record> linhas = AdoDoc->select(p.selecao);
    if (linhas.empty()) return FimLinhas::SemLinhas;

    ivas.Inicializar(Config().CalculoIvaFinal, false);
    somas = SomasRecalculo{};
    if (p.barra) IniciarBarra(static_cast<int>(linhas.size()));

    // One calculation for every line: what the steps below do not write keeps its initial value.
    clsCalculoLinha calc;
    for (const platform::Record& registo : linhas) {
        // Advances before the skip below, because the bar was sized with all the selected lines,
        // skipped ones included.
        if (p.barra) AvancarBarra(1);
        const LeitorRegisto r(registo);
        // IdProduto is read only when the skip is asked for: the selections that filter on it in
        // SQL do not return the column. If every line is skipped the result is still Feito, with
        // zero sums, not SemLinhas.
        if (p.saltaSemProduto && r.Longo(QStringLiteral("IdProduto")) <= 0) continue;

        LinhaCalculada l;
        l.id = r.Longo(QStringLiteral("IdLinhaDoc"));
        l.taxa = p.taxa(r);
        l.preco = p.preco(r);
        const short ivaInc = r.Inteiro(QStringLiteral("IvaIncLinhaDoc"));

        calc.TxD1 = r.Valor(QStringLiteral("Desc1LinhaDoc"));
        calc.TxD2 = r.Valor(QStringLiteral("Desc2LinhaDoc"));
        calc.ValD1 = r.Valor(QStringLiteral("ValDesc1LinhaDoc"));
        calc.ValD2 = r.Valor(QStringLiteral("ValDesc2LinhaDoc"));
        calc.Iva = l.taxa;
        calc.setMoeda(Config().MoedaBaseEmpresa);
        calc.Pvp = l.preco;
        // Iliquido is both an input and a result of the shared calc. It has to be set again for
        // each line, or the previous line's gross would be carried into this one.
        calc.Iliquido = p.brutoGuardado ? r.Valor(QStringLiteral("IliquidoLinhaDoc")) : Money();
        calc.Quant = r.Duplo(QStringLiteral("QuantLinhaDoc"));
        // All the inputs above must be in place before this call, and the results below are valid
        // only after it.
        calc.Calculo(p.isento, ivaInc);

        l.bruto = calc.Iliquido;
        l.liquido = calc.Liquido;
        l.iva = calc.IvaTotal;
        l.desconto = calc.Desc1Total + calc.Desc2Total;
        somas.bruto = somas.bruto + l.bruto;
        somas.liquido = somas.liquido + l.liquido;
        somas.iva = somas.iva + l.iva;
        somas.desconto = somas.desconto + l.desconto;
        ++somas.linhas;

        // The two readings differ for a flag such as 2: it counts as VAT included when
        // ivaIncSeDiferenteDeZero is set and as not included otherwise. Calculo receives the raw
        // flag in both cases.
        const bool incluido = p.ivaIncSeDiferenteDeZero ? ivaInc != 0 : ivaInc == 1;
        // Done before the line is written, so a line whose rate finds no room in the summary is
        // not updated.
        if (!ivas.Acumular(l.taxa.toDouble(), l.liquido, l.iva, l.desconto, incluido,
                           p.reCalcula, Money())) {
            DescErro = ExcessoTaxas;
            return FimLinhas::ExcessoTaxas;
        }

        // The line update is optional: without escritaLinha the loop only fills the sums and the
        // VAT summary.
        if (p.escritaLinha) {
            const long long alteradas = AdoDoc->execute(p.escritaLinha(r, l));
            // With exigeUmaLinha, an update that touches no row, or more than one, stops the
            // recalculation at that line.
            if (p.exigeUmaLinha && alteradas != 1) {
                DescErro = QStringLiteral("FALHA AO ACTUALIZAR A LINHA (ID=%1)").arg(l.id);
                return FimLinhas::FalhaLinha;
            }
        }
    }
    return FimLinhas::Feito;
}

// Copies the summary's one-based cells into a zero-based array: cell (2, 3) goes to s[1][2].
// EscreverCabecalho reads the three columns as rate, taxable base and tax.
clsDocumento::SlotsIva clsDocumento::SlotsDoArray(const clsGrupoIvas& ivas) {
    SlotsIva s{};
    for (int n = 1; n <= 4; ++n)
        for (int c = 1; c <= 3; ++c) s[n - 1][c - 1] = ivas.ArrayIvas(n, c);
    return s;
}

// Fills the same layout as SlotsDoArray, but from the summary's accessors. The order of rate, base
// and tax must stay the one EscreverCabecalho expects.
clsDocumento::SlotsIva clsDocumento::SlotsDosValores(const clsGrupoIvas& ivas) {
    SlotsIva s{};
    for (int n = 1; n <= 4; ++n) s[n - 1] = {ivas.taxa(n), ivas.Incidencia(n), ivas.valor(n)};
    return s;
}

// Builds one UPDATE for the header and returns the number of rows it changed, so a caller can
// compare it with 1. comControlo adds the VAT calculation mode and the date and user stamp.
long long clsDocumento::EscreverCabecalho(int ID, Money totDoc, Money totDocEuros, Money totIli, Money totDesc,
                                          Money totIva, const SlotsIva& fatias, bool comControlo) {
    QString sql = QStringLiteral("UPDATE %1 SET TotDoc = %2, TotDocEuros = %3, TotIli = %4, TotDesc = %5, TotIva = %6")
                      .arg(NomeTabDocumento, NumeroSQL(totDoc), NumeroSQL(totDocEuros), NumeroSQL(totIli),
                           NumeroSQL(totDesc), NumeroSQL(totIva));
    if (comControlo) sql += QStringLiteral(", CalculoIvaDoc = %1").arg(Config().CalculoIvaFinal ? 1 : 0);
    for (int n = 1; n <= 4; ++n) {
        // A slot without a rate is written empty, whatever the summary left in its other cells.
        const bool vazio = fatias[n - 1][0] < Money();
        // A rate of -1 marks an empty slot, since 0 is a real rate. A slot holding -1, 50, 3 is
        // written as -1, 0, 0, while 0, 50, 0 is written as it stands.
        const Money taxa = vazio ? Money::fromInt(-1) : fatias[n - 1][0];
        const Money inc = vazio ? Money() : fatias[n - 1][1];
        const Money val = vazio ? Money() : fatias[n - 1][2];
        sql += QStringLiteral(", Iva%1 = %2, IncIva%1 = %3, ValIva%1 = %4")
                   .arg(QString::number(n), NumeroSQL(taxa), NumeroSQL(inc), NumeroSQL(val));
    }
    if (comControlo)
        sql += QStringLiteral(", ControloData = %1, ControloUser = %2")
                   .arg(KV2004RotinasBase::DataSQL(QDate::currentDate()), KV2004RotinasBase::TextoSQL(UserFact().CODIGO));
    sql += QStringLiteral(" WHERE IdDocumento = %1").arg(NumeroSQL(ID));
    return AdoDoc->execute(sql);
}

// Unlike the other members, this one takes each line's VAT rate from the product card, so it
// brings the document to the products' current rates. IsentoIva is only read.
bool clsDocumento::RecalculaDocumentoFT(int mIdDocumento, bool& IsentoIva) {
    try {
        if (!Ligado()) return false;
        PassosRecalculo p;
        // L.* supplies IdProduto, which the skip in RecalcularLinhas needs. The left join keeps
        // lines whose product is gone; an inner join would drop them from the totals.
        p.selecao = QStringLiteral("SELECT L.*, P.TIvaProduto FROM %1 AS L LEFT JOIN %2 AS P ON L.IdProduto = P.IdProduto "
                                   "WHERE L.IdDocumento = %3 ORDER BY L.IdLinhaDoc")
                        .arg(NomeTabLinhaDocumento, NomeTabProduto, NumeroSQL(mIdDocumento));
        p.barra = false;
        p.saltaSemProduto = true;
        p.reCalcula = true;
        p.isento = IsentoIva ? 1 : 0;
        // A product no longer on file gives the line rate 0 (its column reads NULL).
        p.taxa = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("TIvaProduto")); };
        // The stored price is used as it is, without PrecoArredondado.
        p.preco = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("PvpLinhaDoc")); };
        p.brutoGuardado = false;
        // The rate is written with the amounts because it may have changed on the product card;
        // the price and its kind are left alone.
        p.escritaLinha = [](const LeitorRegisto&, const LinhaCalculada& l) {
            return QStringLiteral("UPDATE %1 SET IvaLinhaDoc = %2, IliquidoLinhaDoc = %3, LiquidoLinhaDoc = %4, "
                                  "TotIvaLinhaDoc = %5, TotDescLinhaDoc = %6 WHERE IdLinhaDoc = %7")
                .arg(NomeTabLinhaDocumento, NumeroSQL(l.taxa), NumeroSQL(l.bruto), NumeroSQL(l.liquido),
                     NumeroSQL(l.iva), NumeroSQL(l.desconto), NumeroSQL(l.id));
        };
        p.exigeUmaLinha = false;

        clsGrupoIvas ivas;
        SomasRecalculo s;
        switch (RecalcularLinhas(p, ivas, s)) {
            // A document without lines counts as done here and its header is left as it was; the
            // other members return false for it.
            case FimLinhas::SemLinhas: return true;
            case FimLinhas::Feito: break;
            default: return false;  // a fifth rate: its slots could not add up to the totals
        }
        // The returned tax is not used: the totals below come from the line sums, and the summary
        // only supplies the four slots.
        ivas.RecalcularIVA(Config().VendasFormato);
        // Gross 100.00, discount 10.00 and tax 20.70 give 110.70.
        const Money totDoc = s.bruto - s.desconto + s.iva;
        // The total in euros, from the escudo's fixed conversion rate.
        const Money euros = totDoc.divide(Money::parse(QStringLiteral("200.482")), platform::Rounding::HalfEven, 2);
        // A total of 2004.82 is written with 10.00 in TotDocEuros. The last argument leaves
        // CalculoIvaDoc and the date and user stamp unchanged.
        EscreverCabecalho(mIdDocumento, totDoc, euros, s.bruto, s.desconto, s.iva, SlotsDosValores(ivas), false);
        return true;
    } catch (const platform::Failure& f) {
        // Turns a platform::Failure raised anywhere above into a false return with its description
        // in DescErro, so it does not reach the caller.
        DescErro = QStringLiteral("Erro Grave de SQL (%1)").arg(f.Description);
        return false;
    }
}

// Recomputes the amounts from the prices and rates stored on the lines. The inner join means that
// only lines whose product is on file count towards the new totals.
bool clsDocumento::RecalcularTotalDocumento(int ID) {
    if (!Ligado()) return false;
    PassosRecalculo p;
    p.selecao = QStringLiteral("SELECT %1, P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto, P.PUCProduto, "
                               "P.PMCProduto FROM %2 AS LD INNER JOIN %3 AS P ON LD.IdProduto = P.IdProduto "
                               "WHERE LD.IdDocumento = %4 AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc")
                    .arg(colunasLinha(), NomeTabLinhaDocumento, NomeTabProduto, NumeroSQL(ID));
    // Any flag other than 0 counts as VAT included when the lines are accumulated in the summary.
    p.ivaIncSeDiferenteDeZero = true;
    p.taxa = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("IvaLinhaDoc")); };
    p.preco = [](const LeitorRegisto& r) { return PrecoArredondado(r.Valor(QStringLiteral("PvpLinhaDoc"))); };
    // Puts back the price and kind that were read, not l.preco, so the rounding used for the
    // calculation does not alter the stored price.
    p.escritaLinha = [](const LeitorRegisto& r, const LinhaCalculada& l) {
        return QStringLiteral("UPDATE %1 SET PvpLinhaDoc = %2, PvpRefLinhaDoc = %3, IliquidoLinhaDoc = %4, "
                              "LiquidoLinhaDoc = %5, TotIvaLinhaDoc = %6, TotDescLinhaDoc = %7 WHERE IdLinhaDoc = %8")
            .arg(NomeTabLinhaDocumento, NumeroSQL(r.Valor(QStringLiteral("PvpLinhaDoc"))),
                 NumeroSQL(static_cast<int>(r.Inteiro(QStringLiteral("PvpRefLinhaDoc")))), NumeroSQL(l.bruto),
                 NumeroSQL(l.liquido), NumeroSQL(l.iva), NumeroSQL(l.desconto), NumeroSQL(l.id));
    };

    clsGrupoIvas ivas;
    SomasRecalculo s;
    const FimLinhas fim = RecalcularLinhas(p, ivas, s);
    if (fim == FimLinhas::SemLinhas) DescErro = NaoEncontrado.arg(ID);
    if (fim != FimLinhas::Feito) return false;
    const Money t = ivas.RecalcularIVA(Config().VendasFormato);
    // The net comes from the line sums and only the tax from the summary. Net 80.00, discount
    // 20.00 and tax 18.40 give TotDoc 98.40 and TotIli 100.00.
    if (EscreverCabecalho(ID, s.liquido + t, Money(), s.desconto + s.liquido, s.desconto, t, SlotsDoArray(ivas), true) !=
        1) {
        DescErro = FalhaCabecalho.arg(ID);
        return false;
    }
    return true;
}

// Recomputes from the stored prices and rates and also hands back the new total. ValorDoc is
// assigned only after the header was written, so on a false return it keeps the caller's value.
bool clsDocumento::RecalcularDocumentoPruvo(int ID, bool& IsentoIva, Money& ValorDoc) {
    try {
        if (!Ligado()) return false;
        PassosRecalculo p;
        p.selecao = SelecaoLinhasSemProduto(ID);
        p.isento = IsentoIva ? 1 : 0;
        p.taxa = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("IvaLinhaDoc")); };
        p.preco = [](const LeitorRegisto& r) { return PrecoArredondado(r.Valor(QStringLiteral("PvpLinhaDoc"))); };
        // Leaves PvpRefLinhaDoc out: the selection reads it, but this recalculation does not
        // change a line's price kind.
        p.escritaLinha = [](const LeitorRegisto& r, const LinhaCalculada& l) {
            return QStringLiteral("UPDATE %1 SET PvpLinhaDoc = %2, IliquidoLinhaDoc = %3, LiquidoLinhaDoc = %4, "
                                  "TotIvaLinhaDoc = %5, TotDescLinhaDoc = %6 WHERE IdLinhaDoc = %7")
                .arg(NomeTabLinhaDocumento, NumeroSQL(r.Valor(QStringLiteral("PvpLinhaDoc"))), NumeroSQL(l.bruto),
                     NumeroSQL(l.liquido), NumeroSQL(l.iva), NumeroSQL(l.desconto), NumeroSQL(l.id));
        };

        clsGrupoIvas ivas;
        SomasRecalculo s;
        const FimLinhas fim = RecalcularLinhas(p, ivas, s);
            if (fim == FimLinhas::SemLinhas) DescErro = NaoEncontrado.arg(ID);
        if (fim != FimLinhas::Feito) return false;
        const Money t = ivas.RecalcularIVA(Config().VendasFormato);
        // The goods value is taken from the VAT summary, not from somas.liquido as
        // RecalcularTotalDocumento does, so the header total agrees with the summary it is stored
        // beside.
        const Money m = ivas.Mercadoria();
        const Money total = m + t;
        if (EscreverCabecalho(ID, total, Money(), m + s.desconto, s.desconto, t, SlotsDoArray(ivas), true) != 1) {
            DescErro = FalhaCabecalho.arg(ID);
            return false;
        }
        ValorDoc = total;
        return true;
    } catch (const platform::Failure& f) {
        DescErro = QStringLiteral("FALHA EM RECALCULOS (%1)").arg(f.Description);
        return false;
    }
}
