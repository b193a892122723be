// VAT correction of a stored document whose total the caller fixes: the header's VAT fitted to
// that total, and the lines' VAT-inclusive rates put back to the ones valid at the emission date.
#include "documents/clsDocumento.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsGrupoIvas.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/clsControloLog.h"

using doctypes::LeitorRegisto;
using KV2004RotinasBase::NumeroSQL;
using platform::Money;

namespace {

const QString NaoEncontrado = QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ");
const QString FalhaCabecalho = QStringLiteral("FALHA AO ACTUALIZAR O Documento (ID=%1)");

}  // namespace

bool clsDocumento::RecalcularIVADocumento(int ID, bool& IsentoIva, Money& ValorIvaDoc, Money& ValorTotDoc) {
    (void)ValorIvaDoc;  // the caller's VAT: the correction takes the one the lines give
    try {
        if (!Ligado()) return false;
        clsControloLog log;
        log.AdoCn = AdoDoc;

        PassosRecalculo p;
        p.selecao = SelecaoLinhasSemProduto(ID);
        p.barra = false;
        p.isento = IsentoIva ? 1 : 0;
        p.taxa = [](const LeitorRegisto& r) { return r.Valor(QStringLiteral("IvaLinhaDoc")); };
        p.preco = [](const LeitorRegisto& r) { return PrecoArredondado(r.Valor(QStringLiteral("PvpLinhaDoc"))); };

        clsGrupoIvas ivas;
        SomasRecalculo s;
        switch (RecalcularLinhas(p, ivas, s)) {
            case FimLinhas::Feito: break;
            case FimLinhas::SemLinhas: DescErro = NaoEncontrado.arg(ID); return false;
            case FimLinhas::ExcessoTaxas:
                log.LogDocFacturacao(100, ID, Money(), QStringLiteral("EXCESSO DE TAXAS DE IVA"));
                return false;
            default: return false;
        }
        // A document with line discounts is not corrected: its total holds more than goods and VAT.
        if (s.desconto != Money()) {
            if (s.desconto > Money())
                log.LogDocFacturacao(202, ID, ValorTotDoc, QStringLiteral("DOCUMENTO COM DESCONTOS"));
            return true;
        }
        const QString& formato = Config().VendasFormato;
        const Money t = ivas.RecalcularIVA(formato);
        // A given total below the goods and VAT the lines give is fitted all the same, but
        // recorded: the fit then takes goods away, a discount the lines do not hold. It is
        // judged before the fit, which makes the goods match the total.
        const bool abaixo = ValorTotDoc < ivas.Mercadoria() + t;
        // The summary is forced onto the given total; the audit marks the documents it had to change.
        if (!ivas.RecalcularAcertarX(formato, t, ValorTotDoc - t))
            log.LogDocFacturacao(200, ID, ValorTotDoc, QStringLiteral("ACERTO NO IVA"));
        const Money m = ivas.Mercadoria();
        const Money d = ValorTotDoc - (m + t);
        if (abaixo || d < Money()) log.LogDocFacturacao(201, ID, ValorTotDoc, QStringLiteral("DESCONTOS NEGATIVOS"));
        if (EscreverCabecalho(ID, ValorTotDoc, Money(), m + d, d, t, SlotsDoArray(ivas), true) != 1) {
            DescErro = FalhaCabecalho.arg(ID);
            return false;
        }
        return true;
    } catch (const platform::Failure& f) {
        DescErro = QStringLiteral("FALHA EM RECALCULOS IVA (%1)").arg(f.Description);
        return false;
    }
}

bool clsDocumento::ReporIVALinhas(int ID, const QString& DataEmi, bool& IsentoIva, Money& ValorTotDoc) {
    try {
        if (!Ligado()) return false;
        PassosRecalculo p;
        p.selecao = QStringLiteral("SELECT LD.IdLinhaDoc, LD.NumLinhaDoc, LD.QuantLinhaDoc, LD.PvpLinhaDoc, "
                                   "LD.IvaIncLinhaDoc, LD.Desc1LinhaDoc, LD.Desc2LinhaDoc, LD.IvaLinhaDoc, "
                                   "LD.ValDesc1LinhaDoc, LD.ValDesc2LinhaDoc, LD.IliquidoLinhaDoc, LD.LiquidoLinhaDoc, "
                                   "LD.TotIvaLinhaDoc, LD.TotDescLinhaDoc, LD.PvpRefLinhaDoc, "
                                   "P.TIvaProduto, P.TxIvaOld, P.DtTxIva "
                                   "FROM %1 AS LD INNER JOIN %2 AS P ON LD.IdProduto = P.IdProduto "
                                   "WHERE LD.IdDocumento = %3 AND LD.IdProduto > 0 ORDER BY LD.IdLinhaDoc")
                        .arg(NomeTabLinhaDocumento, NomeTabProduto, NumeroSQL(ID));
        p.barra = false;
        p.isento = IsentoIva ? 1 : 0;
        // A VAT-inclusive line takes the rate valid at the emission date. The change date is read
        // as 'yyyy-MM-dd' text, so the comparison of texts orders the dates (an empty one: the
        // current rate); DataEmi is expected in the same form.
        const QString emissao = DataEmi.trimmed();
        p.taxa = [emissao](const LeitorRegisto& r) {
            if (r.Inteiro(QStringLiteral("IvaIncLinhaDoc")) != 1) return r.Valor(QStringLiteral("IvaLinhaDoc"));
            return emissao < r.DataTexto(QStringLiteral("DtTxIva")) ? r.Valor(QStringLiteral("TxIvaOld"))
                                                                     : r.Valor(QStringLiteral("TIvaProduto"));
        };
        // Price 0: the line is computed from its stored gross, whatever its price and quantity.
        p.preco = [](const LeitorRegisto&) { return Money(); };
        p.escritaLinha = [](const LeitorRegisto&, const LinhaCalculada& l) {
            return QStringLiteral("UPDATE %1 SET TotIvaLinhaDoc = %2, IvaLinhaDoc = %3, LiquidoLinhaDoc = %4, "
                                  "IliquidoLinhaDoc = %5 WHERE IdLinhaDoc = %6")
                .arg(NomeTabLinhaDocumento, NumeroSQL(l.iva), NumeroSQL(l.taxa), NumeroSQL(l.liquido),
                     NumeroSQL(l.bruto), NumeroSQL(l.id));
        };
        p.exigeUmaLinha = false;

        clsGrupoIvas ivas;
        SomasRecalculo s;
        switch (RecalcularLinhas(p, ivas, s)) {
            case FimLinhas::Feito: break;
            case FimLinhas::SemLinhas: DescErro = NaoEncontrado.arg(ID); return false;
            default: return false;
        }
        if (s.desconto != Money()) {
            DescErro = QStringLiteral("DOCUMENTO COM DESCONTOS");
            return false;
        }
        const Money t = ivas.RecalcularIVA(Config().VendasFormato);
        const Money m = ivas.Mercadoria();
        const Money d = ValorTotDoc - (m + t);
        if (d < Money()) {
            DescErro = QStringLiteral("DESCONTOS NEGATIVOS");
            return false;
        }
        if (EscreverCabecalho(ID, ValorTotDoc, Money(), m + d, d, t, SlotsDosValores(ivas), true) != 1) {
            DescErro = FalhaCabecalho.arg(ID);
            return false;
        }
        return true;
    } catch (const platform::Failure& f) {
        DescErro = QStringLiteral("FALHA EM RECALCULOS IVA-PDA (%1)").arg(f.Description);
        return false;
    }
}
