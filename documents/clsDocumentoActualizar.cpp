// Posting a stored open document: its checks, its current-account entry with the treasury
// movement, the production-plan relink of a re-saved order and the stock of its product lines.
#include "documents/clsDocumento.h"

#include "accounts/clsContaCorrente.h"
#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/EstadosDocumento.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsFichaEntidade.h"
#include "doctypes/clsProcessa.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/clsMoveStock.h"

#include <optional>

using doctypes::LeitorRegisto;
using KV2004RotinasBase::NumeroSQL;

namespace {

const QString TabelasBloqueadas = QStringLiteral("(ACTDOC) - TABELAS BLOQUEADAS");

// The emission date the stock is dated with: the column's 'yyyy-MM-dd' text, or the day-first
// form a post may have left. Anything else (an empty date among them) would date the stock
// wrongly: none, and the posting is refused saying so.
std::optional<QDate> DataEmissao(const QString& texto) {
    QDate d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(texto, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Why a document's emission date cannot date its stock.
QString SemDataEmissao(const QString& texto) {
    if (texto.trimmed().isEmpty()) return QStringLiteral("O documento não tem data de emissão (DataEmiDocumento).");
    return QStringLiteral("A data de emissão do documento, '%1', não se lê como data (DataEmiDocumento).").arg(texto);
}

// The entry's observation: external and internal reference joined by "-" when both are given.
QString Observacao(const QString& refInt, const QString& refExt) {
    if (!refInt.isEmpty() && !refExt.isEmpty()) return refExt + QStringLiteral("-") + refInt;
    if (!refInt.isEmpty()) return refInt;
    return refExt;
}

}  // namespace

QString clsDocumento::ColunasActualizar() {
    return QStringLiteral(
        "Facturado, IdTipoDoc, TotDoc, TotDocMd, TotalComiDoc, PagasComiDoc, MoedaDocumento, IdMoedaDocumento, "
        "CambioDocumento, TxtNumDocumento, NumDocumento, DataEmiDocumento, DataVencDocumento, RefIntDocumento, "
        "RefExtDocumento, IdEntidade, TipoDestDocumento, NomeCliente, MoradaCliente, LocalidadeCliente, CpostalCliente, "
        "NContribuinteCliente, IdVendedor, EstadoComissaoDoc, TipoOriDocumento, IdOriDocumento");
}

bool clsDocumento::ActualizarDoc(int mIdDocumento, std::unique_ptr<clsDadTesouraria>& DadosTesouraria, bool LancaTes,
                                 bool SemControlo, const std::optional<platform::Record>* Cabecalho) {
    try {
        if (!AdoDoc) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Ligação não estabelecida."));
        Cls2004Numeracao tipo;
        tipo.adoNum = AdoDoc;
        clsMoveStock stock;
        stock.setAdoST(AdoDoc);
        clsContaCorrente cc;
        cc.setAdoCC(AdoDoc);
        clsTesouraria tes;
        tes.setAdoCn(AdoDoc);
        IDCC = 0;
        cabecalhoPostado_.reset();
        bool resultado = true;

        const std::optional<platform::Record> linha =
            Cabecalho ? *Cabecalho
                      : AdoDoc->selectOne(QStringLiteral("SELECT %1 FROM %2 WHERE IdDocumento = ?")
                                              .arg(ColunasActualizar(), NomeTabDocumento),
                                          {mIdDocumento});
        if (!linha) return true;
        const LeitorRegisto doc(*linha);
        const short facturado = doc.Inteiro(QStringLiteral("Facturado"));
        const int idTipoDoc = doc.Longo(QStringLiteral("IdTipoDoc"));
        const platform::Money totDoc = doc.Valor(QStringLiteral("TotDoc"));
        const platform::Money totDocMd = doc.Valor(QStringLiteral("TotDocMd"));
        const platform::Money comissao = doc.Valor(QStringLiteral("TotalComiDoc"));
        const platform::Money comissaoPaga = doc.Valor(QStringLiteral("PagasComiDoc"));
        const short moeda = doc.Inteiro(QStringLiteral("MoedaDocumento"));
        const int idMoeda = doc.Longo(QStringLiteral("IdMoedaDocumento"));
        const platform::Money cambio = doc.Valor(QStringLiteral("CambioDocumento"));
        const QString txtNumDoc = doc.TextoLimpo(QStringLiteral("TxtNumDocumento"));
        const int numDoc = doc.Longo(QStringLiteral("NumDocumento"));
        const QDate dataEmi = doc.Data(QStringLiteral("DataEmiDocumento"));
        const QString textoEmi = doc.DataTexto(QStringLiteral("DataEmiDocumento"));
        const QDate dataVenc = doc.Data(QStringLiteral("DataVencDocumento"));
        const QString refInt = doc.TextoLimpo(QStringLiteral("RefIntDocumento"));
        const QString refExt = doc.TextoLimpo(QStringLiteral("RefExtDocumento"));
        const int idEntidade = doc.Longo(QStringLiteral("IdEntidade"));
        const short tipoDest = doc.Inteiro(QStringLiteral("TipoDestDocumento"));
        const QString obs = Observacao(refInt, refExt);

        clsFichaEntidade ficha;
        ficha.mIdEntidade = idEntidade;
        ficha.mNomeEntidade = doc.TextoLimpo(QStringLiteral("NomeCliente"));
        ficha.mMoraEntidade = doc.TextoLimpo(QStringLiteral("MoradaCliente"));
        ficha.mLocaEntidade = doc.TextoLimpo(QStringLiteral("LocalidadeCliente"));
        ficha.mCPostalEntidade = doc.TextoLimpo(QStringLiteral("CpostalCliente"));
        ficha.mNCtrEntidade = doc.TextoLimpo(QStringLiteral("NContribuinteCliente"));
        ficha.mIdVendedor = doc.Longo(QStringLiteral("IdVendedor"));

        if (!tipo.CarregaDocumento(idTipoDoc)) {
            DescErro = tipo.DescErro();
            return false;
        }
        if (tipo.Trancado()) {
            DescErro = QStringLiteral("Documento(s) Bloqueado(s). Verifique a situação.");
            return false;
        }
        if (!tipo.TodosUsers && !UtilizadorPodeUsarTipoDoc(tipo.IdTipoDoc)) {
            DescErro = QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO();
            return false;
        }
        if (facturado != doctypes::Facturado::Aberto) {
            DescErro = QStringLiteral("Documento em Encerrado ou Anulado não pode ser Actualizado.");
            return false;
        }
        // The stock is dated by the emission date: a document without one is refused before
        // anything of it is posted.
        std::optional<QDate> dataStock;
        if (tipo.ProcessaStock()) {
            dataStock = DataEmissao(textoEmi);
            if (!dataStock) {
                DescErro = SemDataEmissao(textoEmi);
                return false;
            }
        }
        // A payment the caller brings, on an account, dates its treasury movement: one without a
        // date is refused before anything is posted, never dated by the day of the posting.
        if (DadosTesouraria && LancaTes && tipo.FazMovTesouraria && DadosTesouraria->MovConta > 0 &&
            !DadosTesouraria->DataLancamento.isValid()) {
            DescErro = QStringLiteral("O pagamento do documento não tem data de lançamento%1.")
                           .arg(DadosTesouraria->ImportadoID > 0
                                    ? QStringLiteral(" (movimento %1 do posto, coluna DtMovConta)").arg(DadosTesouraria->ImportadoID)
                                    : QString());
            return false;
        }

        // Given no treasury data, the posting takes what an earlier failed posting of the
        // document left in the holding table, dated by the document.
        if (!DadosTesouraria) {
            DadosTesouraria = std::make_unique<clsDadTesouraria>();
            if (tipo.FazMovTesouraria) {
                tes.ConsultaMovimentoSaco(0, mIdDocumento, *DadosTesouraria);
                DadosTesouraria->DataLancamento = dataEmi;
                DadosTesouraria->DataValor = dataEmi;
                DadosTesouraria->DataVencimento = dataVenc;
                DadosTesouraria->Letra = 0;
                DadosTesouraria->LetraID = 0;
            }
        }

        if (ficha.mIdEntidade > 0 && tipo.MovimentoCC() != 0) {
            if (cc.LancarContaCorrente(mIdDocumento, tipo.TipoEntidade(), idEntidade, tipo.IdTipoDoc, tipo.CODIGO(),
                                       txtNumDoc, tipo.Designacao(), obs, numDoc, dataEmi, dataVenc, totDoc,
                                       tipo.MovimentoCC(), 0, ficha, refInt, refExt, LancaTes && tipo.FazMovTesouraria,
                                       *DadosTesouraria, moeda, idMoeda, cambio, totDocMd, 0, comissao,
                                       comissaoPaga)) {
                IDCC = cc.IDCC;
            } else {
                DescErro = cc.DescErro;
                resultado = false;
            }
        } else if (tipo.MovimentoCC() != 0 && LancaTes && tipo.FazMovTesouraria && DadosTesouraria->MovConta > 0 &&
                   DadosTesouraria->MovInterno > 0) {
            // No entity, so no entry (a cash sale to a walk-in customer): the money the
            // document received still reaches its account, as its entry's movement would.
            if (!cc.LancarTesourariaSemEntrada(mIdDocumento, tipo.TipoEntidade(), tipo.MovimentoCC(), totDoc,
                                               *DadosTesouraria)) {
                DescErro = cc.DescErro;
                resultado = false;
            }
        }

        if (tipo.PlanoEnc() && resultado) resultado = RegistarCorrigirPlano(mIdDocumento);

        if (tipo.ProcessaStock() && resultado) {
            clsProcessa processa;
            stock.setDocProcessados(&processa);
            stock.SemControlo = SemControlo;
            if (!stock.ActualizarStockDoc(mIdDocumento, tipo, processa, tipoDest, *dataStock, ficha.mIdVendedor, 0)) {
                // The stock posting refuses a document without product lines and says nothing.
                DescErro = !stock.MsgErro().isEmpty()
                               ? stock.MsgErro()
                               : QStringLiteral("Documento %1 não tem linhas de produto para movimentar stock.")
                                     .arg(txtNumDoc.isEmpty() ? NumeroSQL(mIdDocumento) : txtNumDoc);
                resultado = false;
            }
        }
        if (resultado)
            cabecalhoPostado_ = CabecalhoEstado{mIdDocumento,
                                                idTipoDoc,
                                                dataEmi,
                                                doc.Inteiro(QStringLiteral("EstadoComissaoDoc")),
                                                totDoc,
                                                doc.Inteiro(QStringLiteral("TipoOriDocumento")),
                                                doc.Longo(QStringLiteral("IdOriDocumento"))};
        return resultado;
    } catch (const platform::Failure& f) {
        DescErro = TabelasBloqueadas + QChar(13) + QStringLiteral("(") + f.Description + QStringLiteral(")");
        KV2004RotinasBase::MostraErro(TabelasBloqueadas, 0, {f.Number, f.Description});
        return false;
    }
}
