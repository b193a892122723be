// Filling a document type record: counts and models of printing, price slot and the options
// packed one per character in the option columns.
#include "doctypes/Cls2004NumeracaoCarga.h"

#include "doctypes/TextoOpcoes.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"

namespace {

// Turns raw column values into the properties of the document type behind t_, writing its private
// members as a friend. Order matters: setMail can fall back on a model stored by setImpressao or
// setImpressaoCC, and DescodificaExtra3Doc reads Armazem and DocAssociado, so those must hold
// their loaded values first.
short peloMenosUm(short n) { return n == 0 ? 1 : n; }

}  // namespace

void Cls2004NumeracaoCarga::setImpressao(const QString& modelo, short vias, short linhas) {
    t_.v_.ModeloImpressao = modelo;
    // Only 0 becomes 1; a negative count is kept as it is.
    t_.v_.NumVias = peloMenosUm(vias);
    t_.v_.NumLinhas = peloMenosUm(linhas);
}

void Cls2004NumeracaoCarga::setImpressaoCC(const QString& modelo, short vias, short linhas) {
    t_.ModeloImpCC = modelo;
    t_.NumViasCC = peloMenosUm(vias);
    t_.NumLinhasCC = peloMenosUm(linhas);
}

void Cls2004NumeracaoCarga::setMail(const QString& modelo, short vias, short linhas) {
    t_.v_.ModeloMail = modelo;
    // TipoDocumento picks the substitute for a blank mail model, so it too must be set before this
    // call.
    if (KV2004RotinasBase::SemBrancos(modelo).isEmpty())
        t_.v_.ModeloMail = t_.TipoDocumento == 0 ? t_.v_.ModeloImpressao : t_.ModeloImpCC;
    t_.v_.NumViasMail = peloMenosUm(vias);
    t_.v_.NumLinhasMail = peloMenosUm(linhas);
}

void Cls2004NumeracaoCarga::setTipoPreco(short guardado) {
    // Slots up to 4 stand and higher ones move up by two: 4 stays 4, 5 becomes 7, so 5 and 6 are
    // never results.
    t_.v_.TipoPreco = guardado > 4 ? platform::toInteger16(guardado + 2) : guardado;
}

// Options are addressed by fixed position, so inserting one would shift the meaning of those after
// it. Most are on at 1, but positions 1, 2, 24, 48 and 49 are on at 0; position 41 is not read.
void Cls2004NumeracaoCarga::DescodificaExtra3Doc(const QString& coluna) {
    const doctypes::TextoOpcoes o(coluna);
    auto& v = t_.v_;
    t_.PodeMudarData = o.EZero(1);
    // An Armazem of 0 allows the change whatever position 2 holds.
    t_.PodeMudarArmazem = o.EZero(2) || t_.Armazem == 0;
    t_.NumeraEntidade = o.EUm(3);
    t_.DadosEntBloqueados = o.EUm(4);
    v.PrecosBloqueados = o.EUm(5);
    v.ProcessarAuto = o.EUm(6);
    v.VariosArmazens = o.EUm(7);
    v.Dualidade = o.EUm(8);
    v.ValidarCompra = o.EUm(9);
    v.DescontosEspeciais = o.EUm(10);
    v.EspecialOp = o.EUm(11);
    v.OpEspecial1 = o.UmOuZero(12);
    v.AvisoCredito = o.EUm(13);
    v.OpEspecial2 = o.UmOuZero(14);
    v.PMCOnLine = o.EUm(15);
    v.PuxaDataDisp = o.EUm(16);
    // The shared number series is switched on here and needs a type to share with.
    if (!(o.EUm(17) && t_.DocAssociado >= 1)) t_.DocAssociado = 0;
    v.ForcaIvaInc = o.EUm(18);
    v.MantemIliquido = o.EUm(19);
    v.StockData = o.EUm(20);
    v.AvisoPMVMMV = o.EUm(21);
    v.Bloqueado = o.EUm(22);
    v.AnulaComissao = o.EUm(23);
    v.GravarAberto = o.EZero(24);
    v.DefaultImp = o.Digito(25);
    v.DefaultVer = o.Digito(26);
    v.IncluirTaxasPvp = o.EUm(27);
    v.AlteraEstado = o.EUm(28);
    v.PesqCodBar = o.EUm(29);
    v.LinhaDupla = o.EUm(30);
    v.LimitaValores = o.EUm(31);
    v.UsaCodBarEspeciais = o.EUm(32);
    v.UsaDescontosFin = o.EUm(33);
    v.DocumentoRemoto = o.EUm(34);
    v.TaxasForca = o.EUm(35) ? -1 : 0;
    v.TaxasCancela = o.EUm(36) ? -1 : 0;
    v.NumeraGT = o.EUm(37);
    v.EcraSuplementar = o.EUm(38);
    v.DesligaFiltroEnt = o.EUm(39);
    v.Periodico = o.EUm(40);
    v.DescontoFrete = o.EUm(42);
    v.PlanoEnc = o.EUm(43);
    v.TruncaDescontos = o.EUm(44);
    v.DtEDtV = o.EUm(45);
    v.IgnoraLotes = o.EUm(46);
    v.LotesPorArmazem = o.EUm(47);
    v.DeveAnexar = o.EZero(48);
    v.IgnoraComposto = o.EZero(49);
    v.UsaPUV = o.EUm(50);
}

void Cls2004NumeracaoCarga::DescodificaOpcoesTipoDoc(const QString& coluna) {
    const doctypes::TextoOpcoes o(coluna);
    auto& v = t_.v_;
    // On is -1 here, while OpEspecial1 and OpEspecial2 use 1, so a test for a value above 0 would
    // miss it.
    v.VerVendedor = o.EUm(1) ? -1 : 0;
    v.EcraQualidade = o.EUm(2);
    v.UsaNumerosSerie = o.EUm(3);
    v.PassaObsProduto = o.EUm(4);
    v.DescEspParaCCTes = o.EUm(5);
}
