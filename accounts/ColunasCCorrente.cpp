// The one column list of a current-account entry that the insert and the rewrite share.
#include "accounts/ColunasCCorrente.h"

#include "accounts/clsDadTesouraria.h"
#include "doctypes/clsFichaEntidade.h"

namespace accounts {

using platform::Money;

// Turns the arguments of a posting into an entry, and the entry into column and value pairs for
// one statement. entradaCC gathers the arguments by name; colunasEntradaCC then works out from
// TipoLanc which sides carry the amount and appends the pairs to the caller's Insercao, which can
// take more columns afterwards. The entity's name and address are copied from the card into the
// row, and the class and withholding come from the treasury data.
EntradaCC entradaCC(int idDocumento, short tipoEntidade, int idEntidade, const QString& obs, const QDate& datEmi,
                    const QDate& dataVenc, const Money& valor, short tipoLanc, int idRef, const QString& refInt,
                    const QString& refExt, short moedaDoc, int idMoedaDoc, const Money& cambio, const Money& valorMd) {
    EntradaCC e;
    e.IdEntidade = idEntidade;
    e.TipoEntidade = tipoEntidade;
    e.IdDocumento = idDocumento;
    e.Obs = obs;
    e.DatEmi = datEmi;
    e.DataVenc = dataVenc;
    e.TipoLanc = tipoLanc;
    e.Valor = valor;
    e.ValorMd = valorMd;
    e.IdRef = idRef;
    e.RefInt = refInt;
    e.RefExt = refExt;
    e.MoedaDoc = moedaDoc;
    e.IdMoedaDoc = idMoedaDoc;
    e.Cambio = cambio;
    return e;
}

void colunasEntradaCC(Insercao& c, const EntradaCC& e, const clsFichaEntidade& ficha, const clsDadTesouraria& dados) {
    // Types 3 and 4 count on both sides: a type 3 entry of 100 gets 100 in ValorDebCC, ValorCreCC,
    // PagoDebCC and PagoCreCC, while a type 1 entry of 100 gets it in ValorDebCC alone.
    const bool aPronto = e.TipoLanc == 3 || e.TipoLanc == 4;
    const bool debito = e.TipoLanc == 1 || aPronto;
    const bool credito = e.TipoLanc == 2 || aPronto;
    const ValorSQL zero = valorSQL(Money());
    const ValorSQL v = valorSQL(e.Valor), vMd = valorSQL(e.ValorMd);
    c.add("IdEntidade", numeroSQL(e.IdEntidade));
    c.add("TipoEntidadeCC", numeroSQL(e.TipoEntidade));
    // The cuts here and below match the lengths registaTabelas gives these columns, so change both
    // together.
    c.add("ObsDocCC", textoSQL(e.Obs, 50));
    c.add("IdDocumento", numeroSQL(e.IdDocumento));
    c.add("SituacaoCC", numeroSQL(aPronto || e.Valor == Money() ? 2 : 0));
    c.add("PagoDebCC", aPronto ? v : zero);
    c.add("PagoCreCC", aPronto ? v : zero);
    c.add("ValorDebCC", debito ? v : zero);
    c.add("ValorCreCC", credito ? v : zero);
    c.add("DatEmiDocCC", dataSQL(e.DatEmi));
    c.add("DatVencDocCC", dataSQL(e.DataVenc));
    c.add("TipoLancCC", numeroSQL(e.TipoLanc));
    c.add("IdRef", numeroSQL(e.IdRef));
    c.add("NomeEntidade", textoSQL(ficha.mNomeEntidade, 50));
    c.add("MoraEntidade", textoSQL(ficha.mMoraEntidade, 50));
    c.add("LocaEntidade", textoSQL(ficha.mLocaEntidade, 50));
    c.add("CPostalEntidade", textoSQL(ficha.mCPostalEntidade, 50));
    c.add("NCtrEntidade", textoSQL(ficha.mNCtrEntidade, 15));
    c.add("RefInternaCC", textoSQL(e.RefInt, 50));
    c.add("RefExternaCC", textoSQL(e.RefExt, 50));
    c.add("DescDebCC", zero);
    c.add("DescCreCC", zero);
    c.add("MoedaDocumento", numeroSQL(e.MoedaDoc));
    c.add("IdMoedaDocumento", numeroSQL(e.IdMoedaDoc));
    c.add("CambioDocumento", valorSQL(e.Cambio));
    // The paid amounts in the document's currency are not added here: LancarContaCorrente adds
    // PagoDebCCMd and PagoCreCCMd itself, and a second add would name the column twice in its
    // INSERT.
    c.add("ValorDebCCMd", debito ? vMd : zero);
    c.add("ValorCreCCMd", credito ? vMd : zero);
    c.add("IdClasseCC", numeroSQL(dados.IdClasseCC));
    c.add("IdVendedorCC", numeroSQL(ficha.mIdVendedor));
    c.add("IdCCustoCC", numeroSQL(ficha.mCCusto));
    c.add("ValorRetidoCC", valorSQL(dados.ValorReter));
    c.add("IdTipoRetencaoCC", numeroSQL(dados.TipoRetencao));
}

}  // namespace accounts
