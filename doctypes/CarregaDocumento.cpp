// Loading a document type from its TipoDocumento row: the columns every database has, which
// must all be read, then the groups of columns later versions added, each on its own.
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "doctypes/CacheTiposDocumento.h"

#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>
#include <functional>
#include <optional>

namespace {

using platform::Record;

const QString kNaoExiste = QStringLiteral("Tipo de Documento não existe.");
const QString kSemLigacao = QStringLiteral("Ligação à base de dados não foi estabelecida.");

// The conversions of the row's columns. A column the row lacks raises, and so does a number
// outside its property's range: either fails the group being read.
class Linha {
public:
    explicit Linha(const Record& r) : r_(r) {}
    QString texto(const char* c) const { return r_.text(QLatin1String(c)); }
    QString aparado(const char* c) const { return KV2004RotinasBase::SemBrancos(texto(c)); }
    short inteiro(const char* c) const { return platform::cint(platform::val(texto(c))); }
    int longo(const char* c) const { return platform::clng(platform::val(texto(c))); }
    bool sim(const char* c) const { return platform::val(texto(c)) == 1; }
    platform::Money valor(const char* c) const { return KV2004RotinasBase::TextoParaValor(texto(c)); }
    // SQL kept in a column, stored with its apostrophes as "´".
    QString sql(const char* c) const { return KV2004RotinasBase::RepoeApostrofos(aparado(c)); }

private:
    const Record& r_;
};

// Runs one group of later columns; false when a column is missing or out of range.
bool grupo(const std::function<void()>& ler) {
    try {
        ler();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool Cls2004Numeracao::CarregaDocumento(int mIdTipoDoc, const QString& mCodDoc) {
    QString codigo = mCodDoc;
    return CarregaDocumento(mIdTipoDoc, codigo);
}

bool Cls2004Numeracao::CarregaDocumento(int mIdTipoDoc, QString& mCodDoc) {
    Cls2004NumeracaoCarga carga(*this);
    auto& v = v_;
    IdTipoDoc = mIdTipoDoc;
    std::optional<Record> row;
    try {
        if (!adoNum) throw platform::Failure(platform::ErrDbNotOpen, kSemLigacao);
        const QString onde = (mIdTipoDoc == 0 && !mCodDoc.isEmpty())
                                 ? QStringLiteral(" WHERE CodTipoDoc = ") + KV2004RotinasBase::TextoSQL(mCodDoc)
                                 : QStringLiteral(" WHERE IdTipoDoc = ") + KV2004RotinasBase::NumeroSQL(mIdTipoDoc);
        const auto ler = [&] { return adoNum->selectOne(QStringLiteral("SELECT * FROM ") + NomeTabTipoDocumento + onde); };
        // A run that posts many documents of a few types may keep the rows it read.
        row = mIdTipoDoc != 0 ? CacheTiposDocumento::Linha(adoNum, mIdTipoDoc, ler) : ler();
        if (!row) {
            v.Erro = 3;
            v.DescErro = kNaoExiste;
            return false;
        }
        const Linha l(*row);

        IdTipoDoc = l.longo("IdTipoDoc");
        v.CODIGO = l.texto("CodTipoDoc");
        v.Designacao = l.texto("DesTipoDoc");
        v.MovStock = l.sim("MovStockDoc");
        v.TipoEntidade = l.inteiro("DestTipoDoc");
        v.TipoMovimento = l.inteiro("TipoMovDoc");
        v.TextoImpressao = l.texto("DescEmiDoc");
        const QString extra3 = l.texto("Extra3Doc");

        IntegraCTB = l.sim("NValor1Doc");
        QString* contas[] = {&ContaCCV,       &ContaCCVCP, &ContaEnt,       &ContaIVA,        &ContaMerc,
                             &ContaPagamento, &ContaIVADebCEE, &ContaIVACreCEE, &v.ContaDescFin};
        const char* colunasContas[] = {"IntCCVDoc", "IntCCVCPDoc",  "IntEntDoc",      "IntIVADoc",   "IntMercDoc",
                                       "IntPagDoc", "IntIVACEEDoc", "IntIVACEECPDoc", "IntFinCTBDoc"};
        for (int i = 0; i < 9; ++i) *contas[i] = IntegraCTB ? l.aparado(colunasContas[i]).toUpper() : QString();

        digitos_ = l.inteiro("NDigNumDoc");
        FormatoDoc = MascaraNumero();

        v.ModeloImpressao = l.texto("ModEmiDoc");
        carga.setImpressao(v.ModeloImpressao, l.inteiro("NViasTipoDoc"), l.inteiro("NLinhasTipoDoc"));
        TipoDocumento = l.inteiro("TipoDoc");
        ModeloImpCC = l.texto("ModEmiCCDoc");
        carga.setImpressaoCC(ModeloImpCC, l.inteiro("NViasCCDoc"), l.inteiro("NLinhasCCDoc"));
        const QString mail = l.texto("ModEmiMailDoc");
        carga.setMail(mail, l.inteiro("NViasMailDoc"), l.inteiro("NLinhasMailDoc"));

        v.MovimentoCC = l.inteiro("TipoCCDoc");
        v.CampoStock = l.inteiro("TipoStockDoc");
        v.LimiteCredito = l.inteiro("CtrLimiteCre");
        v.CtrEncPendentes = l.inteiro("CtrLimitePend");
        FazMovTesouraria = l.sim("FazMovTesDoc");
        ContaID = l.longo("IdContaDoc");
        Natureza = l.inteiro("RespMovDoc");
        Responsabilidades = Natureza != 0;
        AceitaLetras = l.sim("PagRespDoc");
        DocAssociado = l.longo("IdDocAssDoc");
        v.ActQuantidade = l.sim("ActQuantDoc");
        v.ActValor = l.sim("ActValorDoc");
        v.ActExi = l.sim("ActExiDoc");
        v.Requisicao = l.inteiro("ServicoTipoDoc");

        // The stock operation, valid only for the entity kinds it belongs to, and whether the
        // type's documents take over, or are taken over by, other documents' lines.
        const int operacao = v.MovStock ? 10 * v.TipoMovimento + v.CampoStock : 0;
        const auto podeProcessar = [&] {
            v.PodeProcessar = l.sim("ProcDoc");
            if (v.PodeProcessar) v.PodeProcessar = ExisteComoDestino(IdTipoDoc);
        };
        const auto podeSerProcessado = [&] {
            v.PodeSerProcessado = l.sim("PodeSerProc");
            if (v.PodeSerProcessado) v.PodeSerProcessado = ExisteComoOrigem(IdTipoDoc);
        };
        v.OperacaoStock = -1;
        if (v.MovStock) {
            podeProcessar();
            const int e = v.TipoEntidade;
            const bool valida = ((e == 1 || e == 2) && (operacao == 0 || operacao == 10 || operacao == 12)) ||
                                e == 0 || e == 4 || e == 5 || (e == 3 && operacao == 4);
            if (valida) v.OperacaoStock = platform::toInteger16(operacao);
            const short op = v.OperacaoStock;
            if ((op == 0 || op == 10 || op == 12) && !v.ActExi) podeSerProcessado();
            else v.PodeSerProcessado = false;
        } else if (v.TipoEntidade == 2 && TipoDocumento == 0 && v.Requisicao > 0) {
            // A supplier's requisition or service processes documents without moving stock.
            podeProcessar();
            podeSerProcessado();
        } else {
            v.PodeProcessar = false;
            v.PodeSerProcessado = false;
        }
        if (v.TipoEntidade != 2) v.Requisicao = 0;

        // The document's nature for the accounts: 1 and 2 as the current account or the stock
        // says, 0 when neither tells.
        switch (v.MovimentoCC) {
        case 0: NaturezaIntegrar = operacao == 10 ? 1 : operacao == 0 ? 2 : 0; break;
        case 1: NaturezaIntegrar = 1; break;
        case 2: NaturezaIntegrar = 2; break;
        case 3: NaturezaIntegrar = v.TipoEntidade == 1 ? 1 : 2; break;
        case 4: NaturezaIntegrar = v.TipoEntidade == 1 ? 2 : 1; break;
        default: break;
        }
        IntDescricao = l.inteiro("IntDescDoc");
        v.DocAssistencia = 0;
        const short op = v.OperacaoStock, cc = v.MovimentoCC;
        if (v.TipoEntidade == 0) {
            if (op == 0) v.DocAssistencia = 2;
            else if (op == 10) v.DocAssistencia = 4;
        } else if (v.TipoEntidade == 1 && TipoDocumento == 0) {
            if (cc == 1 || cc == 3 || op == 10) v.DocAssistencia = 1;
            else if (cc == 2 || cc == 4 || op == 0) v.DocAssistencia = 3;
            else if (!v.MovStock) v.DocAssistencia = 6;
        } else if (v.TipoEntidade == 2) {
            if (TipoDocumento == 1 && cc == 2) v.DocAssistencia = 5;
        }

        textosDefault_[1] = l.aparado("DefRefExtDoc");
        textosDefault_[0] = l.aparado("DefRefIntDoc");
        textosDefault_[2] = l.aparado("DefRefDescDoc");

        Activo = l.sim("ActivoDoc");
        TodosUsers = l.sim("TodosUsamDoc");
        UserDoc = TodosUsers || UtilizadorAutorizado(IdTipoDoc);
        TodasEntidades = l.sim("TodasEntUsamDoc");
        FiltroEntSQL = l.sql("FiltroSQLDoc");
        ForcaCCusto = l.sim("ForcaCCustoDoc");
        ForcaVendedor = l.sim("ForcaVendedorDoc");
        CCustoCC = l.longo("IdCCustoDoc");
        ContaCusto = l.aparado("Extra1Doc");
        ContaCustoCP = l.aparado("Extra2Doc");

        Armazem = l.longo("NValor2Doc");
        if (Config().TemArmazens && Armazem == 0) Armazem = ArmazemPorDefeito();
        // A payment to a supplier or a receipt from a customer that moves money.
        PagaRecebe = FazMovTesouraria && ((cc == 1 && v.TipoEntidade == 2) || (cc == 2 && v.TipoEntidade == 1));
        NumeracaoSeq = l.sim("CtrNumeracaoDoc");
        ControloData = l.inteiro("CtrDataDoc");
        ControlaPvpMinimo = l.inteiro("ControloPVPDoc");
        ControlaMargemMinima = l.inteiro("ControloMargDoc");
        CancelaDescontos = l.sim("IgnoraDescDoc");
        v.ResumoCC = l.sim("UsaResTipoDoc");
        IdDocTes = l.longo("IdDocCTB");

        carga.DescodificaExtra3Doc(extra3);

        v.Agravamento = l.sim("TemAgravDoc");
        v.AgravDoc = v.Agravamento ? l.longo("DocAgravDoc") : 0;
        v.AgravTaxa = v.Agravamento ? l.valor("TaxaAgravDoc") : platform::Money();
        v.AgravTipo = v.Agravamento ? l.inteiro("TipoAgravDoc") : 0;

        carga.DescodificaOpcoesTipoDoc(l.texto("OpcoesTipoDoc"));
        EntidadeDefault = l.longo("IdEntDoc");

        filtroProdutos_ = l.sql("CmdSQLMovDoc");
        v.IntCV = l.sim("IntMovCVDoc");
        v.IntCVPorDoc = l.sim("IntCVPorDoc");
        v.UltimoNumero = l.longo("NumUltDoc");
        v.MaximoValorDoc = l.valor("VMaxTipoDoc");
        v.MinimoValorDoc = l.valor("VMinTipoDoc");
    } catch (const std::exception&) {
        v.Erro = -2;
        v.DescErro = kSemLigacao;
        return false;
    }

    // The groups later versions added: a group an older database lacks leaves its properties
    // as they were and the load goes on.
    const Linha l(*row);
    if (grupo([&] { v.LetrasUso = l.inteiro("UsoLetraTipoDoc"); })) {
        if (!grupo([&] {
                v.ListagemNumero = l.longo("ListagemTipoDoc");
                textoImp1_ = l.aparado("TextImp1TipoDoc");
                textoImp2_ = l.aparado("TextImp2TipoDoc");
                carga.setTipoPreco(l.inteiro("TpPvpTipoDoc"));
            }))
            v.ListagemNumero = 0;
    } else {
        // Without the bills-of-exchange column the list and caption columns are not there either.
        v.LetrasUso = 0;
    }
    grupo([&] {
        textosDefault_[3] = l.aparado("DefCargaTipoDoc");
        textosDefault_[4] = l.aparado("DefDescargaTipoDoc");
        textosDefault_[5] = l.aparado("DefExpTipoDoc");
    });
    v.Erro = 1;
    v.DescErro.clear();
    grupo([&] {
        v.ST_Existencia = l.sql("SQL1TipoDoc");
        v.ST_Disponivel = l.sql("SQL2TipoDoc");
        v.SQL_Descontos = l.sql("SQL3TipoDoc");
        v.Ecra1 = l.longo("Ecra1TipoDoc");
        v.Regra = l.longo("RegraTipoDoc");
        v.RegraEntidade = l.longo("Ecra3TipoDoc");
    });
    grupo([&] {
        v.Atalho1 = l.longo("IdAtalho1");
        v.Atalho2 = l.longo("IdAtalho2");
        v.PastaID = l.longo("IdPasta");
        v.SeparadorID = l.longo("IdSp");
        v.RefTresk = l.aparado("RefTresk");
    });
    grupo([&] {
        v.IdD1 = l.longo("IdD1");
        v.IdD2 = l.longo("IdD2");
        v.IndicePeso = l.inteiro("PesoTipoDoc");
    });
    grupo([&] {
        // The freight-discount identifiers count only with the freight discount on.
        if (!v.DescontoFrete) v.IdD1 = v.IdD2 = 0;
        v.TipoImpressao = l.inteiro("DImpTipoDoc");
    });
    grupo([&] {
        carga.setCalculoEspecial(l.sim("CEPvpTipoDoc"));
        v.Formula = l.aparado("EXPvpTipoDoc");
        LerFormula(v.Formula);
    });
    grupo([&] {
        v.PesquisaProdutos = l.longo("Pesq1TipoDoc");
        v.PesquisaEntidade = l.longo("Pesq2TipoDoc");
    });
    // The batch mode column is left to the programs that use it.
    v.LotesIsolados = 0;
    return true;
}
