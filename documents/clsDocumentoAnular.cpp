// The annulment of a posted document: its refusals, the removal of its current-account entry
// (and treasury movement, or the movement of a document without an entry), the undo of the summary processing that made it or the reversal of
// its lines' stock, and the deletion of the reorder alerts its lines raised.
#include "documents/clsDocumento.h"

#include "accounts/clsContaCorrente.h"
#include "accounts/clsTesouraria.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/EstadosDocumento.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "stock/clsMoveStock.h"

#include <exception>

using doctypes::LeitorRegisto;
using KV2004RotinasBase::NumeroSQL;

namespace {

// Works in two phases: first come the checks that can refuse, judged on the header read once at
// the start, then the removals, each of which runs only while the earlier ones succeeded. Helpers
// for numbering, stock, current account and treasury all work on the document's own connection,
// and a failure comes back as false, mostly with its text in DescErro. No statement here sets
// Facturado or opens a transaction: the state change is done by MudarEstado, and a false result
// can follow removals that already ran.
const QString kFalhaLiquidacoes = QStringLiteral("FALHA AO VERIFICAR LIQUIDAÇÕES");

// The cast on a pointer yields null instead of throwing, so a Failure keeps its own number and
// description, while other exceptions are reported under ErrDatabase with their what() text.
shell::ErrorInfo erroDe(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return {f->Number, f->Description};
    return {platform::ErrDatabase, QString::fromLocal8Bit(e.what())};
}

}  // namespace

bool clsDocumento::VerificarOrigem(short TipoOriDocumento, int IdOriDocumento) {
    (void)TipoOriDocumento;
    (void)IdOriDocumento;
    return true;
}

// The result has three outcomes: true for an entry with settlements, false for one without, and
// nullopt when the check itself failed. A caller must test for nullopt before reading the value;
// in that case DescErro is already filled.
std::optional<bool> clsDocumento::TemLiquidacoes(int IdCC) {
    // Each statement touches the settlement rows without changing them: the count of rows it
    // affected tells whether the entry settles another one, or is settled by one.
    const QString base = QStringLiteral("UPDATE %1 SET TipoLiqCC = TipoLiqCC + 0 WHERE ").arg(NomeTabLiquidaCC);
    try {
        // An entry that settles another one is answered here, and the second statement runs only
        // when this one matched no row.
        if (AdoDoc->execute(base + QStringLiteral("IdCCLiquidador = ") + NumeroSQL(IdCC)) > 0) return true;
        return AdoDoc->execute(base + QStringLiteral("IdCCLiquidado = ") + NumeroSQL(IdCC)) > 0;
    } catch (const std::exception& e) {
        // An unanswered check must not read as "no settlements": the entry would then be
        // deleted although it may be settled.
        const shell::ErrorInfo erro = erroDe(e);
        KV2004RotinasBase::MostraErro(kFalhaLiquidacoes, 0, erro);
        // The message is shown to the user and also kept in DescErro, so that Anular can return
        // false without writing a text of its own. Character 13 puts the database's description on
        // a second line.
        DescErro = kFalhaLiquidacoes + QChar(13) + QStringLiteral("(") + erro.Description + QStringLiteral(")");
        return std::nullopt;
    }
}

// Four statements that must each reach the rows they are meant for; the first that does not ends
// the method with false. Statements already run are not undone here and DescErro is not set:
// Anular writes the message.
bool clsDocumento::DesfazerProcessamentoResumo(int IdDocumento) {
    const QString id = NumeroSQL(IdDocumento);
    // The origins are free to be processed again.
    if (AdoDoc->execute(QStringLiteral(" UPDATE %1 SET JaProcDoc = 0, PodeProcDoc = 0, NumOrdProc = 0 , IdTipoDocProc = 0 "
                                       " WHERE IdDocumento IN (SELECT DISTINCT IdDocOrigem FROM %2 WHERE IdDocDestino = %3)")
                            .arg(NomeTabDocumento, NomeTabProcessa, id)) < 1)
        return false;
    if (AdoDoc->execute(QStringLiteral(" DELETE FROM %1 WHERE IdDocDestino = %2").arg(NomeTabProcessa, id)) < 1) return false;
    // The header is found by its id, so exactly one row is expected. Clearing ProcDoc also removes
    // the mark that leads Anular into the summary branch.
    if (AdoDoc->execute(QStringLiteral(" UPDATE %1 SET ProcDoc = 0, NumOrdProc = 0 , IdTipoDocProc = 0 "
                                       " WHERE IdDocumento = %2")
                            .arg(NomeTabDocumento, id)) != 1)
        return false;
    // At least one line must be updated, so a summary document without lines makes the undo fail.
    return AdoDoc->execute(
               QStringLiteral(" UPDATE %1 SET LinProcOrigem = 0 WHERE IdDocumento = %2").arg(NomeTabLinhaDocumento, id)) > 0;
}

// Livre reverses the stock without the products' own stock rules, LimpaTes also removes the
// treasury movements, and IgnoraPlano has the production plan rebuilt where existing production
// orders would otherwise refuse the annulment.
bool clsDocumento::Anular(int mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano) {
    // Comes first because AdoDoc is dereferenced on the next line.
    if (!Ligado()) return false;
    platform::Connection& cn = *AdoDoc;
    Cls2004Numeracao tipo;
    tipo.adoNum = &cn;
    clsMoveStock stock;
    stock.setAdoST(&cn);
    clsContaCorrente cc;
    cc.setAdoCC(&cn);
    clsTesouraria tes;
    tes.setAdoCn(&cn);
    // Starts as true so that a document with neither an account entry nor treasury movements to
    // remove passes the check ahead of the summary and stock steps.
    bool resultado = true;

    const QString id = NumeroSQL(mIdDocumento);
    const auto cabecalho =
        cn.selectOne(QStringLiteral("SELECT * FROM %1 WHERE IdDocumento = %2").arg(NomeTabDocumento, id));
    if (!cabecalho) {
        DescErro = QStringLiteral("Documento não existente.");
        return false;
    }
    const LeitorRegisto doc(*cabecalho);
    const int idEntidade = doc.Longo(QStringLiteral("IdEntidade"));
    const platform::Money totDoc = doc.Valor(QStringLiteral("TotDoc"));
    const short facturado = doc.Inteiro(QStringLiteral("Facturado"));
    const short jaProcDoc = doc.Inteiro(QStringLiteral("JaProcDoc"));
    const int numOrdProc = doc.Longo(QStringLiteral("NumOrdProc"));
    const int procDoc = doc.Longo(QStringLiteral("ProcDoc"));
    const int idTipoDoc = doc.Longo(QStringLiteral("IdTipoDoc"));
    const int integradoDoc = doc.Longo(QStringLiteral("IntegradoDoc"));
    const int exportDoc = doc.Longo(QStringLiteral("ExportDoc"));
    const short estadoComissao = doc.Inteiro(QStringLiteral("EstadoComissaoDoc"));
    const int idVendedor = doc.Longo(QStringLiteral("IdVendedor"));
    const QString dataEmissao = doc.DataTexto(QStringLiteral("DataEmiDocumento"));
    const int idSessao = doc.Longo(QStringLiteral("IdSessao"));
    const short tipoOrigem = doc.Inteiro(QStringLiteral("TipoOriDocumento"));
    const int idOrigem = doc.Longo(QStringLiteral("IdOriDocumento"));

    // ---- Refusals: what others already depend on stays as it is.
    if (estadoComissao != 0) {
        DescErro = QStringLiteral("Documento já processou comissão. Não pode anular Documento!");
        return false;
    }
    // The document type is loaded before the checks below it, since the user check, the lock and
    // the later account and stock steps all read its settings.
    if (!tipo.CarregaDocumento(idTipoDoc)) {
        DescErro = tipo.DescErro();
        return false;
    }
    // A type open to all users skips the lookup of the current user's permission.
    if (!tipo.TodosUsers && !UtilizadorPodeUsarTipoDoc(idTipoDoc)) {
        DescErro = QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO();
        return false;
    }
    if (tipo.Trancado()) {
        DescErro = QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema.");
        return false;
    }
    // Only a closed document goes on. Once its state has been changed to annulled, a second call
    // stops here, before its entry and stock could be reversed twice.
    if (facturado != doctypes::Facturado::Encerrado) {
        DescErro = QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado.");
        return false;
    }
    // NumOrdProc is set on both sides of a summary, and ProcDoc tells them apart. With NumOrdProc
    // 7, a document with ProcDoc 0 is an origin and is refused, while one with ProcDoc 1 is the
    // summary itself and passes.
    if (numOrdProc != 0 && procDoc == 0) {
        DescErro = QStringLiteral("Documento Associado a Processamento por Resumo. Não pode ser Anulado.");
        return false;
    }
    // An origin carries this mark until its summary is annulled, when DesfazerProcessamentoResumo
    // sets it back to 0.
    if (jaProcDoc != 0) {
        DescErro = QStringLiteral("Documento Já Processado. Não pode ser Anulado.");
        return false;
    }
    if (exportDoc != 0) {
        DescErro = QStringLiteral("Documento Já Foi Exportado. Não pode ser Anulado.");
        return false;
    }
    if (integradoDoc != 0) {
        DescErro = QStringLiteral("Documento Já Foi Integrado na Contabilidade. Não pode ser Anulado.");
        return false;
    }
    if (!VerificarOrigem(tipoOrigem, idOrigem)) return false;
    // Kept as the last check because with IgnoraPlano it writes: it deletes and refills the
    // order's OrdemPlano rows. Placed earlier, a later refusal would come after the plan had
    // already been changed.
    if (!VerificarPlanoProducao(tipo, mIdDocumento, IgnoraPlano)) return false;

    // ---- Current account: the entry goes, with its treasury movement when asked.
    if (tipo.MovimentoCC() != 0 && idEntidade > 0) {
        // Should the document have several entries, the one with the lowest IdCC is taken.
        const auto entrada = cn.selectOne(QStringLiteral("SELECT IdCC, TipoMovCC FROM %1 AS CC WHERE IdDocumento = %2 "
                                                         "ORDER BY IdCC")
                                              .arg(NomeTabCCorrente, id));
        // A type that moves the current account must have left an entry for a document with an
        // entity, so a missing one fails the annulment instead of being passed over.
        if (!entrada) {
            DescErro = QStringLiteral("O registo em conta corrente não foi encontrado.");
            resultado = false;
        } else {
            const LeitorRegisto e(*entrada);
            const int idCC = e.Longo(QStringLiteral("IdCC"));
            const short tipoMovCC = e.Inteiro(QStringLiteral("TipoMovCC"));
            const std::optional<bool> liquidado = TemLiquidacoes(idCC);
            // The failed check is tested first: only after it may the value be read, and the entry
            // is deleted only on a definite "no settlements".
            if (!liquidado) {
                resultado = false;  // DescErro says the check failed
            } else if (*liquidado) {
                DescErro = QStringLiteral("Documento COM LIQUIDAÇÕES ASSOCIADAS. Não pode ser anulado!");
                resultado = false;
            } else {
                resultado = cc.EliminarContaCorrente(idCC, tipo.TipoEntidade(), idEntidade, totDoc,
                                                     tipo.MovimentoCC(), tipoMovCC);
                if (!resultado) DescErro = cc.DescErro;
            }
            // The movement is looked for only once the entry is gone; it is still found through
            // idCC, which was read beforehand.
            if (resultado && LimpaTes) {
                const auto mov = cn.selectOne(
                    QStringLiteral("SELECT IdMovCC, IdMovBanco, IdMovConta, CreMovConta, DebMovConta, PendenteMov, IdMovAss, "
                                   "IdContaDest, BloqueadoMov, VerificadoMov FROM %1 WHERE IdMovCC = %2 ORDER BY IdMovBanco")
                        .arg(NomeTabMovimentoContaB, NumeroSQL(idCC)));
                // An entry without a treasury movement is not an error: resultado stays true.
                if (mov) {
                    const LeitorRegisto m(*mov);
                    resultado = tes.EliminarMovCC(false, m.Longo(QStringLiteral("IdMovBanco")), m.Longo(QStringLiteral("IdMovAss")),
                                                  m.Longo(QStringLiteral("IdMovConta")), m.Valor(QStringLiteral("DebMovConta")),
                                                  m.Valor(QStringLiteral("CreMovConta")), m.Inteiro(QStringLiteral("PendenteMov")),
                                                  m.Longo(QStringLiteral("IdContaDest")), mIdDocumento, idSessao);
                    if (!resultado) DescErro = tes.MsgErro;
                }
            }
        }
    }
    // ---- No entry (a cash sale to a walk-in customer): the money the document received reached
    // its account by a movement that names the document as its origin; it goes when asked, as
    // an entry's movement does.
    if (tipo.MovimentoCC() != 0 && idEntidade <= 0 && LimpaTes && tipo.FazMovTesouraria) {
        const auto movimentos = cn.select(
            QStringLiteral("SELECT IdMovBanco, IdMovConta, CreMovConta, DebMovConta, PendenteMov, IdMovAss, IdContaDest "
                           "FROM %1 WHERE IdMovCC <= 0 AND OriTesMov = 1 AND IdDocTes = %2 ORDER BY IdMovBanco")
                .arg(NomeTabMovimentoContaB, id));
        // There may be several movements, or none, which leaves resultado true. The first failure
        // ends the loop, so that a later success cannot overwrite it.
        for (const platform::Record& r : movimentos) {
            const LeitorRegisto m(r);
            resultado = tes.EliminarMovCC(false, m.Longo(QStringLiteral("IdMovBanco")), m.Longo(QStringLiteral("IdMovAss")),
                                          m.Longo(QStringLiteral("IdMovConta")), m.Valor(QStringLiteral("DebMovConta")),
                                          m.Valor(QStringLiteral("CreMovConta")), m.Inteiro(QStringLiteral("PendenteMov")),
                                          m.Longo(QStringLiteral("IdContaDest")), mIdDocumento, idSessao);
            if (!resultado) {
                DescErro = tes.MsgErro;
                break;
            }
        }
    }
    // Neither the summary undo nor the stock reversal starts after a failure above.
    if (!resultado) return false;

    // ---- A summary document: its origins are released; its stock was moved by its origins.
    if (procDoc == 1) {
        // Returns on both outcomes, so a summary document never reaches the stock reversal below.
        if (DesfazerProcessamentoResumo(mIdDocumento)) return true;
        // The message names the document by its printed number, or by its id when that is blank:
        // id 45 then reads "Nº 45".
        const QString numero = doc.TextoLimpo(QStringLiteral("TxtNumDocumento"));
        DescErro = QStringLiteral("Não foi possível desfazer o Processamento por Resumo do Documento ") +
                   (numero.isEmpty() ? QStringLiteral("Nº ") + QString::number(mIdDocumento) : numero) +
                   QStringLiteral(". Não pode ser Anulado.");
        return false;
    }

    if (!tipo.ProcessaStock()) return resultado;

    // ---- Stock: every product line reversed, the first failure ending the loop.
    const auto linhas = cn.select(
        QStringLiteral("SELECT BaseLinha.IdLinhaDoc, BaseLinha.IdProduto, BaseProd.RefProduto, BaseLinha.QuantLinhaDoc, "
                       "StockNegativo, ControlaStock, BaseLinha.NumElemLinhaDoc, BaseLinha.DimXLinhaDoc, "
                       "BaseLinha.DescElemLinhaDoc, BaseLinha.FoiResLinhaDoc, BaseLinha.DtLimiteEncLinhaDoc, "
                       "BaseLinha.IdArmazemLinhaDoc, CtrPVPMinProduto, CtrMargMinProduto, MargMinProduto, CtrStockProduto, "
                       "BaseLinha.IdLote FROM %1 AS D INNER JOIN %2 AS BaseLinha ON D.IdDocumento = BaseLinha.IdDocumento "
                       "INNER JOIN %3 AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto "
                       "WHERE D.IdDocumento = %4 AND BaseLinha.IdProduto > 0 ORDER BY BaseLinha.IdLinhaDoc")
            .arg(NomeTabDocumento, NomeTabLinhaDocumento, NomeTabProduto, id));
    // Leaves before the progress bar is started, so there is none to close. Only lines with an
    // IdProduto above 0 were selected, so a document of text lines alone ends here.
    if (linhas.empty()) return true;

    // These settings hold for the whole document and are made before PrepararProcessamento; what
    // differs from line to line is set inside the loop on this same object.
    stock.SemControlo = Livre;
    stock.setOperacao(tipo.OperacaoStock());
    stock.ActExi = tipo.ActExi();
    stock.ActQt = tipo.ActQuantidade();
    stock.ActValor = tipo.ActValor();
    stock.setTipoEntidade(tipo.TipoEntidade());
    stock.Entidade = idEntidade;
    stock.FaseControlo = idVendedor;
    stock.DATA = dataEmissao;
    stock.PrepararProcessamento();
    IniciarBarra(static_cast<int>(linhas.size()));

    for (const platform::Record& r : linhas) {
        if (!resultado) break;
        const LeitorRegisto l(r);
        stock.RefProduto = l.TextoLimpo(QStringLiteral("RefProduto"));
        stock.Produto = l.Longo(QStringLiteral("IdProduto"));
        if (stock.Produto < 1) continue;
        stock.ArmazemID = l.Longo(QStringLiteral("IdArmazemLinhaDoc"));
        stock.TemArmazens = Config().TemArmazens;
        stock.DocActual = mIdDocumento;
        stock.LinActual = l.Longo(QStringLiteral("IdLinhaDoc"));
        stock.qt = l.Duplo(QStringLiteral("QuantLinhaDoc"));
        stock.LoteID = l.Longo(QStringLiteral("IdLote"));
        const int elementos = l.Longo(QStringLiteral("NumElemLinhaDoc"));
        stock.UniLinear = elementos > 0;
        // The element fields are filled only for lines with a positive element count. On other
        // lines they keep what an earlier line left in them, and UniLinear is false.
        if (stock.UniLinear) {
            stock.ElementoDesc = l.TextoLimpo(QStringLiteral("DescElemLinhaDoc"));
            stock.ElementoDimX = l.Duplo(QStringLiteral("DimXLinhaDoc"));
            stock.ElementoQt = elementos;
        }
        stock.SemControlo = Livre;
        // A free annulment turns stock management off and allows negative stock whatever the
        // product says. Otherwise the product's flags decide: ControlaStock 1 with StockNegativo 0
        // gives managed stock that may not go negative.
        if (Livre) {
            stock.GereStock = false;
            stock.setExistenciaNegativa(true);
        } else {
            stock.GereStock = l.Inteiro(QStringLiteral("ControlaStock")) == 1;
            stock.setExistenciaNegativa(l.Inteiro(QStringLiteral("StockNegativo")) == 1);
        }
        stock.Reserva = l.Inteiro(QStringLiteral("FoiResLinhaDoc")) != 0;
        stock.DataEntregaEnc = l.TextoLimpo(QStringLiteral("DtLimiteEncLinhaDoc"));
        stock.setRequisicao(tipo.Requisicao());
        stock.setOperacao(tipo.OperacaoStock());
        // A failure is acted on at the top of the next pass, so the bar still advances for the
        // line that failed.
        resultado = stock.LimpaMovStock();
        AvancarBarra(1);
    }

    // The loop is left by break and not by return, so the bar is closed after a failed line too.
    FecharBarra();
    // The alerts go only when every line was reversed. The number of rows deleted is not checked,
    // since a document may have raised none.
    if (resultado)
        cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdDocumento = %2").arg(NomeTabEncomendaProduto, id));
    else
        DescErro = stock.MsgErro();
    return resultado;
}
