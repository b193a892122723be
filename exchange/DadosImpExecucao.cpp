// The import run, from the new customers to the bank and cash movements, with its one insertion
// transaction, its progress, log and outcome.
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"

#include <optional>

namespace exchange {

namespace {

using interno::Avancar;
using interno::EsconderBarra;
using interno::MostrarBarra;
using interno::CR;
using interno::Descricao;
using interno::InfoErro;

const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");
const QString TituloFim = QStringLiteral("Importação de Documentos");

}  // namespace

bool DadosImp::ImportarDados() {
    const auto botao = [this](int i, bool activo) {
        if (Vista.ActivarBotao) Vista.ActivarBotao(i, activo);
    };
    const auto bandeira = [this](std::initializer_list<const char*> linhas) {
        for (const char* l : linhas) EscreverLog(QString::fromUtf8(l));
    };

    // 1. The import page, every button off until the end; the two "Importar" buttons and the
    // button bar's IMPORTAR stay off after the run: a repeat without a new load would copy the
    // post's free movements again.
    if (Vista.MostrarPainel) Vista.MostrarPainel(0);
    for (int i = 0; i < 6; ++i) botao(i, false);
    if (Vista.ActivarItemImportar) Vista.ActivarItemImportar(false);
    MostrarBarra(Barra, 10);
    if (Vista.Refrescar) Vista.Refrescar();
    TextoFase.clear();
    if (Vista.Ocupado) Vista.Ocupado(true);

    bool ok = false;
    int falhas = 0;
    // After the posting: the file's documents left open (their posting failed) and unfinished.
    long long porLancar = 0;
    long long porAcabar = 0;
    // This post's documents earlier imports held back that the file does not bring.
    long long retidos = 0;
    // The company's import lock, held to the end of the run.
    platform::SessionLock bloqueio;
    // The run's progress: the phases finished, as the bar counts them; the anomaly's number.
    int progresso = 0;
    // The insertion transaction, from the reopening after the new customers to the commit.
    std::optional<platform::Transaction> transaccao;
    const auto fase = [&](const QString& texto) {
        TextoFase = texto;
        MostrarEstado(1, texto);
    };

    try {
        // 2.
        bandeira({"=================================", "|     IMPORTAÇÃO DE DADOS       |",
                  "================================="});
        // 3. A view an earlier run left behind; there is usually none.
        KV2004RotinasBase::ApagaVista(QStringLiteral("TmpUpImport"), AdoImp);

        // One import of the company at a time, on the work tables this object loaded; what a run
        // that died or stopped left unfinished is imported afresh.
        QString recusa;
        ok = BloquearEmpresa(bloqueio, OperacaoBloqueio::Importacao, recusa);
        if (!ok) {
            TextoFase = recusa;
        } else {
            try {
                ok = VerificarCarga();
                if (ok) {
                    try {
                        LerTiposOrigem();
                    } catch (const std::exception&) {
                        // Work tables without the lines' sources: the posting keeps the list's order.
                        TiposOrigem.clear();
                    }
                    RecuperarImportacaoAnterior();
                }
            } catch (const std::exception& e) {
                TextoFase = Descricao(e);
                ok = false;
            }
        }

        // 4. New customers and entities, each committed as it goes in. Before them, the marks an
        // earlier run left on its movements when it stopped before clearing them.
        if (ok) {
            EscreverLog(QStringLiteral(">Importar Novas Entidades/Clientes..."));
            try {
                LimparMarcasTesouraria();
            } catch (const std::exception& e) {
                TextoFase = Descricao(e);
                ok = false;
            }
        }
        if (ok) ok = ImportarNovasEntidades();
        progresso = 2;
        if (ok) {
            // 5. The staged lots were never counted by the server: planned as a handful, their
            // pairing with the central lots would read the file's lines once per lot. Counted
            // before the transaction, which would hold the counting's lock on the lots' ledger,
            // where the posting writes, until the copy commits.
            AbrirLigacao();
            if (TemLotes) AnalisarLotes();
            transaccao.emplace(AdoImp);

            // 6. A file without a Sessao table may still name sessions: its rows come in without one.
            if (TemSessoes) {
                EscreverLog(QStringLiteral(">Ajustar ID's das Sessões..."));
                ok = ImportarSessoes();
            } else {
                LigarSessoesEstagiadas();
            }
            // 7.
            if (ok && TemLotes) {
                EscreverLog(QStringLiteral(">Ajustar ID's dos Lotes..."));
                ok = ImportarLotes();
            }
        }
        if (ok) {
            // 8. Each step raises; the progress tells which one in the anomaly. The documents an
            // earlier run left open, their posting failed or held back, are taken again as this
            // file has them (after the sessions' step, which keeps the sessions they had).
            RetomarDocumentosAbertos();
            ActualizarIdsDocumentos(progresso);
            progresso = 6;

            // 9.
            if (Vista.LimparLista) {
                Vista.LimparLista(1);
                Vista.LimparLista(2);
            }
            EscreverLog(QStringLiteral(">Copiar cabeçalhos dos documentos..."));
            MostrarEstado(1, QStringLiteral("COPIAR CABEÇALHOS DOS DOCUMENTOS..."));
            MarcarDocumentosImportar();

            // 10.
            for (const QString& tipo : TiposImportar) {
                if (Vista.AdicionarLista) Vista.AdicionarLista(1, tipo);
                NumDocsTipo = 0;
                ok = ImportarDocumentosTipo(tipo);
                if (ok) {
                    if (Vista.AdicionarLista) Vista.AdicionarLista(2, QString::number(NumDocsTipo));
                } else {
                    if (Vista.AdicionarLista) Vista.AdicionarLista(2, QStringLiteral("0"));
                    KV2004RotinasBase::MostraInfo(TextoFase, QStringLiteral("Velmora"), 1);
                    break;
                }
            }
            Avancar(Barra);
            progresso = 7;
        }
        if (ok) {
            // 11.
            EscreverLog(QStringLiteral(">Ajustar ID do Documento nas linhas dos documentos"));
            ok = AjustarIdLinhas();
            Avancar(Barra);
            progresso = 8;
        }
        if (ok) {
            // 12.
            EscreverLog(QStringLiteral(">Importar linhas dos documentos"));
            ok = ImportarLinhasDocumentos();
            if (ok) LigarDocumentosRetomados();
            Avancar(Barra);
            progresso = 9;
        }
        if (ok) {
            // 13. From here on nothing is rolled back: each document has its own transaction.
            bandeira({"=========================", "   ACTUALIZAR DOCUMENTOS", "========================="});
            transaccao->commit();
            transaccao.reset();
            AbrirLigacao();

            // 14.
            falhas = ActualizarDocumentos();
            if (interno::LigacaoPerdida(AdoImp)) throw interno::PerdaLigacaoPostagem();
            AcertarEntradasLotesPosto();

            // 15.
            bandeira({"=======================================", "   PROCESSAR MOVIMENTOS DE TESOURARIA",
                      "======================================="});
            ok = ImportarTesouraria();

            // The file's documents left unposted, counted and listed: a run never ends well with
            // documents it stopped before, and it tells the documents whose posting failed.
            try {
                RegistarDocumentosPorLancar(porLancar, porAcabar, retidos);
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: registar os documentos por lançar"));
                // A connection lost has ended the run already.
            }
            if (ok && porAcabar > 0) {
                TextoFase = QStringLiteral("IMPORTAÇÃO INTERROMPIDA: %1 Documento(s) ficaram por lançar.").arg(porAcabar) +
                            CR + QStringLiteral("Importe de novo o mesmo ficheiro para os lançar.");
                ok = false;
            }

            // 16. The database work is done: the lock goes before the warning waits.
            bloqueio.release();
            if (ok && falhas > 0) {
                EscreverLog(QStringLiteral("« ERROS DE ACTUALIZAÇÃO "));
                EscreverLog(QStringLiteral("  EM %1 Documento(s) »").arg(falhas));
                shell::presenter().MsgBox(QStringLiteral("ATENÇÃO: %1 Erros na actualização de Documentos.").arg(falhas) +
                                              CR + QStringLiteral("Consulte a Lista de Erros."),
                                          shell::vbExclamation, TituloFim);
            }
        }
    } catch (const interno::PerdaLigacaoPostagem&) {
        // Said as the load says it. The documents posted stay posted; the one in progress went
        // with its transaction, and the same file imported again posts what is left.
        TextoFase = QStringLiteral("FALHA AO LANÇAR OS DOCUMENTOS DO POSTO") + CR +
                    QStringLiteral("Perdeu-se a ligação à base de dados da empresa durante o lançamento dos documentos: os "
                                   "já lançados ficam lançados e os restantes ficam por lançar. Carregue de novo o ficheiro "
                                   "do posto e importe-o quando a ligação voltar.") +
                    CR + QLatin1Char('(') + KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa) + QLatin1Char(')');
        // Closed for good, with the transaction its server dropped: the next load opens it anew.
        AdoImp.close();
        ok = false;
    } catch (const std::exception& e) {
        fase(QStringLiteral("ANOMALIA Nº[P-%1] Na passagem de dados de Documentos.").arg(progresso, 3, 10, QLatin1Char('0')) +
             CR + Contactar);
        KV2004RotinasBase::MostraErro(TextoFase, 0, InfoErro(e));
        ok = false;
    }

    // 17. The end. A failed run's transaction goes back first; then the lock goes, before the
    // closing messages wait for the operator.
    if (!ok && transaccao) {
        try {
            transaccao->rollback();
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: anular a transacção da importação"));
            // A connection lost meanwhile took the transaction with it.
        }
        transaccao.reset();
    }
    bloqueio.release();
    EsconderBarra(Barra);
    if (Vista.Ocupado) Vista.Ocupado(false);
    // Held back by earlier files of the post and not in this one: they wait for a file that
    // brings them, and the end says how many.
    const QString semFicheiro =
        retidos > 0 ? CR + QStringLiteral("%1 documento(s) retido(s) por importações anteriores continua(m) por lançar: "
                                          "este ficheiro não os traz (ver registo).")
                               .arg(retidos)
                    : QString();
    if (ok && porLancar > 0) {
        // Not a plain success: the documents whose posting failed are in the list, and the next
        // import of the file tries them again.
        const QString texto = QStringLiteral("IMPORTAÇÃO TERMINADA COM %1 DOCUMENTO(S) POR LANÇAR").arg(porLancar);
        EscreverLog(QStringLiteral("========================="));
        EscreverLog(QStringLiteral("» ") + texto + QStringLiteral(" «"));
        GuardarLog();
        shell::presenter().MsgBox(texto + CR + QStringLiteral("Consulte a Lista de Erros: uma nova importação do mesmo "
                                                              "ficheiro tenta lançá-los de novo.") + semFicheiro,
                                  shell::vbExclamation, TituloFim);
        MostrarEstado(1, QString());
    } else if (ok) {
        EscreverLog(QStringLiteral("========================="));
        EscreverLog(QStringLiteral("» IMPORTAÇÃO CONCLUÍDA «"));
        GuardarLog();
        shell::presenter().MsgBox(QStringLiteral("FIM DE IMPORTAÇÃO DE DOCUMENTOS") + semFicheiro, shell::vbInformation, TituloFim);
        MostrarEstado(1, QString());
    } else {
        EscreverLog(QStringLiteral("«    ERROS NA IMPORTAÇÃO      »"));
        EscreverLog(QStringLiteral("«") + TextoFase + QStringLiteral("»"));
        GuardarLog();
        KV2004RotinasBase::MostraInfo(TextoFase, Titulo, 4);
        MostrarEstado(1, QStringLiteral("ERROS NA IMPORTAÇÃO"));
    }
    for (int i : {1, 2, 3, 5}) botao(i, true);
    return ok;
}

}  // namespace exchange
