// The one column list of a current-account entry that the insert and the rewrite share.
#include "accounts/ColunasCCorrente.h"

#include "accounts/clsDadTesouraria.h"
#include "doctypes/clsFichaEntidade.h"
#include "shell/KV2004RotinasBase.h"

namespace accounts {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQLTam;
using platform::Money;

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
    const bool aPronto = e.TipoLanc == 3 || e.TipoLanc == 4;
    const bool debito = e.TipoLanc == 1 || aPronto;
    const bool credito = e.TipoLanc == 2 || aPronto;
    const QString zero = NumeroSQL(Money());
    const QString v = NumeroSQL(e.Valor), vMd = NumeroSQL(e.ValorMd);
    c.add("IdEntidade", NumeroSQL(e.IdEntidade));
    c.add("TipoEntidadeCC", NumeroSQL(static_cast<int>(e.TipoEntidade)));
    c.add("ObsDocCC", TextoSQLTam(e.Obs, 50));
    c.add("IdDocumento", NumeroSQL(e.IdDocumento));
    c.add("SituacaoCC", NumeroSQL(aPronto || e.Valor == Money() ? 2 : 0));
    c.add("PagoDebCC", aPronto ? v : zero);
    c.add("PagoCreCC", aPronto ? v : zero);
    c.add("ValorDebCC", debito ? v : zero);
    c.add("ValorCreCC", credito ? v : zero);
    c.add("DatEmiDocCC", DataSQLNula(e.DatEmi));
    c.add("DatVencDocCC", DataSQLNula(e.DataVenc));
    c.add("TipoLancCC", NumeroSQL(static_cast<int>(e.TipoLanc)));
    c.add("IdRef", NumeroSQL(e.IdRef));
    c.add("NomeEntidade", TextoSQLTam(ficha.mNomeEntidade, 50));
    c.add("MoraEntidade", TextoSQLTam(ficha.mMoraEntidade, 50));
    c.add("LocaEntidade", TextoSQLTam(ficha.mLocaEntidade, 50));
    c.add("CPostalEntidade", TextoSQLTam(ficha.mCPostalEntidade, 50));
    c.add("NCtrEntidade", TextoSQLTam(ficha.mNCtrEntidade, 15));
    c.add("RefInternaCC", TextoSQLTam(e.RefInt, 50));
    c.add("RefExternaCC", TextoSQLTam(e.RefExt, 50));
    c.add("DescDebCC", zero);
    c.add("DescCreCC", zero);
    c.add("MoedaDocumento", NumeroSQL(static_cast<int>(e.MoedaDoc)));
    c.add("IdMoedaDocumento", NumeroSQL(e.IdMoedaDoc));
    c.add("CambioDocumento", NumeroSQL(e.Cambio));
    c.add("ValorDebCCMd", debito ? vMd : zero);
    c.add("ValorCreCCMd", credito ? vMd : zero);
    c.add("IdClasseCC", NumeroSQL(dados.IdClasseCC));
    c.add("IdVendedorCC", NumeroSQL(ficha.mIdVendedor));
    c.add("IdCCustoCC", NumeroSQL(ficha.mCCusto));
    c.add("ValorRetidoCC", NumeroSQL(dados.ValorReter));
    c.add("IdTipoRetencaoCC", NumeroSQL(dados.TipoRetencao));
}

}  // namespace accounts
