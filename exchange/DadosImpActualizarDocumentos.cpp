// The posting of the imported documents: each document this run copied, type by type in the
// order of the types to import and within a type in the post's order, either set annulled or
// posted through the document engine in a transaction of its own, with its outcome written back
// (a posted document's in the last statement of its transaction).
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "config/ConfigBase.h"
#include "doctypes/CacheTiposDocumento.h"
#include "documents/clsDocumento.h"
#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "platform/UndoneAlone.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace exchange {

namespace {

using interno::CR;
using interno::Descricao;
using interno::InfoErro;
using interno::MostrarBarra;
using interno::ValorBarra;

// While it lives, the server plans each statement the connection prepares once, without its
// values, where it would plan the first five runs of each with their values before settling on
// one plan. The posting's prepared statements change and read rows by their keys, whose plan
// the values do not change, and many of them (each mix of lines a document's run of lines
// writes together) run only a few times in an import, where planning was a fifth of the
// server's work on the posting; planned once, they take half the plans they took. Statements
// that are not prepared are planned as always; the connection's setting comes back at the end
// however the walk ends, and a server without the setting plans as before.
class UmPlanoPorForma {
public:
    explicit UmPlanoPorForma(platform::Connection& cn) : cn_(cn) {
        if (cn_.engine() != platform::Engine::PostgreSQL) return;
        try {
            cn_.execute(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
            activo_ = true;
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: um plano por forma das instruções"));
        }
    }
    ~UmPlanoPorForma() {
        if (!activo_) return;
        try {
            cn_.execute(QStringLiteral("RESET plan_cache_mode"));
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: repor o planeamento das instruções"));
        }
    }
    UmPlanoPorForma(const UmPlanoPorForma&) = delete;
    UmPlanoPorForma& operator=(const UmPlanoPorForma&) = delete;

private:
    platform::Connection& cn_;
    bool activo_ = false;
};

// The error windows the document engine opens while a document posts, held until its posting
// ends. When the company database was lost meanwhile, the run says that once, as a lost
// connection, and those windows (which blame the document) go to the error log only; otherwise
// they show as they came. A window that offers to end the program shows at once: its answer is
// needed there.
class ErrosRetidos : public shell::Presenter {
public:
    explicit ErrosRetidos(platform::Connection& cn) : cn_(cn), anterior_(shell::presenter()) { shell::setPresenter(this); }
    ~ErrosRetidos() override {
        shell::setPresenter(&anterior_);
        try {
            if (retidos_.empty()) return;
            const bool perdida = interno::LigacaoPerdida(cn_);
            for (const auto& [texto, erro] : retidos_) {
                if (perdida) KV2004RotinasBase::GravarLogErros(texto, erro);
                else anterior_.MostraErro(texto, 0, erro);
            }
        } catch (...) {
            platform::registaFalha(QStringLiteral("Importação: janelas de erro do lançamento do documento"));
        }
    }
    ErrosRetidos(const ErrosRetidos&) = delete;
    ErrosRetidos& operator=(const ErrosRetidos&) = delete;

    bool MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro) override {
        if (modo == 1) return anterior_.MostraErro(texto, modo, erro);
        retidos_.emplace_back(texto, erro);
        return false;
    }
    bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId) override {
        return anterior_.MostraInfo(mensagem, caption, tipo, helpId);
    }
    bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId, QObject* owner) override {
        return anterior_.MostraInfo(mensagem, caption, tipo, helpId, owner);
    }
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override { return anterior_.MsgBox(texto, estilo, titulo); }
    void MostraAjuda(const QString& ficheiro, long topico) override { anterior_.MostraAjuda(ficheiro, topico); }
    shell::RespostaLote EscolheLote(const shell::PedidoLote& pedido) override { return anterior_.EscolheLote(pedido); }

private:
    platform::Connection& cn_;
    shell::Presenter& anterior_;
    std::vector<std::pair<QString, shell::ErrorInfo>> retidos_;
};

// One copied document of the type, as the selection reads it.
struct DocumentoActualizar {
    int central = 0;
    int posto = 0;
    QString numero;
    int facturado = 0;
    bool fazTesouraria = false;
    QVariant printDoc;
    // A line of it is made from a line of a document that is not posted: 1 one of the file not
    // central yet, 2 a central one left open (its own posting waits); 0 none.
    int semOrigem = 0;
    // Its entry would go to an entity of another kind than the document's own (below).
    bool outraEntidade = false;
    // Its header names an entity of another kind than its type's, which cannot be of the type's
    // kind (the remapping gave every other document its type's kind), and its type moves stock:
    // its stock would move by the wrong kind, or not at all.
    bool outroTipo = false;
    // It names by code a customer or entity that neither the head office nor the file has.
    bool semEntidade = false;
    // It names no customer at all while its type posts a debit or a credit to a customer's
    // current account: its entry would belong to nobody.
    bool semCliente = false;
    // What it names that the head office lacks (a product, lot, warehouse, currency or transfer
    // destination), as the outcome says it; empty when everything it names is central.
    QString semReferencia;
    // Its lines that post other than a product line in its warehouse does, one text each for the
    // log (LinhasSemLugar).
    QStringList linhasSemLugar;
    int tipoDestino = 0;
    int tipoEntidadeTipo = 0;
    QString codEntidade;
    int idEntidade = 0;
    QString codTipo;
};

// An entity kind as the refusal names it: one of the document, or those a type posts to.
QString NomeTipoEntidade(int tipo, bool plural) {
    switch (tipo) {
    case 0: return plural ? QStringLiteral("ENTIDADES INTERNAS") : QStringLiteral("ENTIDADE INTERNA");
    case 1: return plural ? QStringLiteral("CLIENTES") : QStringLiteral("CLIENTE");
    case 2: return plural ? QStringLiteral("FORNECEDORES") : QStringLiteral("FORNECEDOR");
    case 3: return plural ? QStringLiteral("ARMAZÉNS") : QStringLiteral("ARMAZÉM");
    case 4: return plural ? QStringLiteral("ORDENS DE PRODUÇÃO") : QStringLiteral("ORDEM DE PRODUÇÃO");
    case 5: return plural ? QStringLiteral("OBRAS") : QStringLiteral("OBRA");
    default: return QStringLiteral("ENTIDADE DO TIPO %1").arg(tipo);
    }
}

// A code as the file has it: between quotes when blanks at its ends would not show.
QString CodigoComoNoFicheiro(const QString& codigo) {
    return codigo.trimmed() == codigo ? codigo : QLatin1Char('"') + codigo + QLatin1Char('"');
}

// Why the document is not posted; empty when nothing stands in the way of its posting.
QString MotivoRecusa(const DocumentoActualizar& d) {
    if (d.outroTipo) {
        const QString quem = d.codEntidade.isEmpty() ? QStringLiteral("ID %1").arg(d.idEntidade) : CodigoComoNoFicheiro(d.codEntidade);
        return QStringLiteral("DOCUMENTO DE %1 %2: O TIPO %3 É DE %4")
            .arg(NomeTipoEntidade(d.tipoDestino, false), quem, d.codTipo, NomeTipoEntidade(d.tipoEntidadeTipo, true));
    }
    if (d.semEntidade)
        return QStringLiteral("%1 %2 NÃO EXISTE NA SEDE NEM NO FICHEIRO")
            .arg(d.tipoDestino == 1 ? QStringLiteral("CLIENTE") : QStringLiteral("ENTIDADE"), CodigoComoNoFicheiro(d.codEntidade));
    if (!d.semReferencia.isEmpty()) return d.semReferencia;
    if (d.semCliente)
        return QStringLiteral("DOCUMENTO SEM %1: O TIPO %2 LANÇA EM CONTA CORRENTE DE %3")
            .arg(NomeTipoEntidade(d.tipoEntidadeTipo, false), d.codTipo, NomeTipoEntidade(d.tipoEntidadeTipo, true));
    if (d.outraEntidade) {
        const QString quem = d.codEntidade.isEmpty() ? QStringLiteral("ID %1").arg(d.idEntidade) : CodigoComoNoFicheiro(d.codEntidade);
        return QStringLiteral("DOCUMENTO DE %1 %2: O TIPO %3 LANÇA EM CONTA CORRENTE DE %4")
            .arg(NomeTipoEntidade(d.tipoDestino, false), quem, d.codTipo, NomeTipoEntidade(d.tipoEntidadeTipo, true));
    }
    if (d.semOrigem == 1) return QStringLiteral("ORIGEM POR IMPORTAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO IMPORTADO");
    if (d.semOrigem == 2) return QStringLiteral("ORIGEM POR LANÇAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO LANÇADO");
    return {};
}

// What the central document D of type T names that the head office lacks, as its outcome says
// it (NULL when everything it names is central): the destination warehouse of a transfer (the
// type's stock operation says it is one, whatever the post wrote in the header), its currency,
// and the first of its lines naming a product, a warehouse or a lot that is not central (a
// company that keeps no stock per warehouse checks no line warehouse). A product id below 1 is
// no product line (a text line), whatever it names; a product line naming no warehouse moves the
// product's card alone (LinhasSemLugar). The document stays open until an import made once the
// row exists posts it.
QString ReferenciaEmFalta(bool temArmazens) {
    const QString naoExiste = QStringLiteral(" || ', que não existe na sede'");
    const QString produto = QStringLiteral("COALESCE(L.IdProduto, 0) > 0 AND NOT EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = L.IdProduto)");
    const QString armazem = temArmazens ? QStringLiteral("COALESCE(L.IdArmazemLinhaDoc, 0) <> 0 AND NOT EXISTS "
                                                         "(SELECT 1 FROM Armazem AS A WHERE A.IdArmazem = L.IdArmazemLinhaDoc)")
                                        : QStringLiteral("FALSE");
    const QString lote = QStringLiteral("COALESCE(L.IdLote, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM ProdutoLote AS C WHERE C.IdLote = L.IdLote)");
    const QString linha = QStringLiteral("'A linha ' || CAST(COALESCE(L.IdLinhaDocOld, L.IdLinhaDoc) AS text) || ' ' || ");
    return QStringLiteral(
               "CASE WHEN COALESCE(T.MovStockDoc, 0) = 1 AND COALESCE(T.TipoMovDoc, 0) = 0 AND COALESCE(T.TipoStockDoc, 0) = 4 "
               "AND COALESCE(T.DestTipoDoc, 0) IN (0, 3) AND NOT EXISTS (SELECT 1 FROM Armazem AS A WHERE A.IdArmazem = D.IdEntidade) "
               "THEN 'O documento indica o armazém de destino ' || COALESCE(CAST(D.IdEntidade AS text), '(vazio)')%1 "
               "WHEN COALESCE(D.IdMoedaDocumento, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM Moeda AS M WHERE M.IdMoeda = D.IdMoedaDocumento) "
               "THEN 'O documento indica a moeda ' || CAST(D.IdMoedaDocumento AS text)%1 "
               "ELSE (SELECT CASE WHEN %2 THEN %5'indica o produto ' || CAST(L.IdProduto AS text)%1 "
               "WHEN %3 THEN %5'indica o armazém ' || CAST(L.IdArmazemLinhaDoc AS text)%1 "
               "ELSE %5'indica o lote ' || CAST(L.IdLote AS text)%1 END "
               "FROM LinhaDocumento AS L WHERE L.IdDocumento = D.IdDocumento AND ((%2) OR (%3) OR (%4)) "
               "ORDER BY L.IdLinhaDoc LIMIT 1) END")
        .arg(naoExiste, produto, armazem, lote, linha);
}

// The lines of the central document D that post other than a product line in its warehouse does,
// one text each (separated by line feeds; NULL when there is none), for the log: a product line
// naming no warehouse in a company that keeps stock per warehouse moves the product's card alone
// (one of a lot moves the lot too, its ledger and warehouse rows under warehouse 0), and a line of
// a product id below 1 is no product line.
QString LinhasSemLugar(bool temArmazens) {
    const QString semArmazem = temArmazens ? QStringLiteral("COALESCE(L.IdProduto, 0) > 0 AND COALESCE(L.IdArmazemLinhaDoc, 0) = 0")
                                           : QStringLiteral("FALSE");
    return QStringLiteral("(SELECT string_agg('A linha ' || CAST(COALESCE(L.IdLinhaDocOld, L.IdLinhaDoc) AS text) || CASE WHEN "
                          "L.IdProduto < 0 THEN ' indica o produto ' || CAST(L.IdProduto AS text) || ', abaixo de 1: "
                          "não é uma linha de produto' WHEN COALESCE(L.IdLote, 0) <> 0 THEN ' não indica o armazém: move a ficha do produto e o lote ' "
                          "|| COALESCE((SELECT CAST(PL.CodLote AS text) FROM ProdutoLote AS PL WHERE PL.IdLote = L.IdLote), "
                          "CAST(L.IdLote AS text)) || ' no armazém 0' ELSE ' não indica o armazém: move só a ficha do produto' END, "
                          "chr(10) ORDER BY L.IdLinhaDoc) FROM LinhaDocumento AS L WHERE L.IdDocumento = D.IdDocumento "
                          "AND (L.IdProduto < 0 OR (%1)))")
        .arg(semArmazem);
}

// The documents the posting takes, central row D with its staged header DT and its type T: those
// this run copied (still unfinished), among them those an earlier run of the post left open,
// which this run copied again as the file has them.
QString DocumentosActualizar(const DadosImp& imp) {
    return QStringLiteral("FROM Documento AS D INNER JOIN Tmp_Documento AS DT ON %1 "
                          "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
                          "WHERE DT.PodeImportar = 1 AND D.Facturado < 0")
        .arg(imp.CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT"), DadosImp::Copia::DestaExecucao));
}

// The documents whose staged payment movements are read together, ahead of their posting.
constexpr size_t LoteTesouraria = 250;
// The documents of the list held at a time by the walk over a type's documents: whole groups
// of the treasury's reading.
constexpr size_t DocumentosPorPagina = 4 * LoteTesouraria;
// The session's own table that holds the list of a type's documents to post while it is walked.
const QLatin1String ListaActualizar("Tmp_ListaActualizar");

// Several statements sent as one, in one round trip: the last one's, with the others as its
// data-modifying steps (each on a table of its own; they see the rows as they were before it).
QString Juntas(const QStringList& instrucoes) {
    if (instrucoes.size() == 1) return instrucoes.first();
    QStringList passos;
    for (int i = 0; i + 1 < instrucoes.size(); ++i) passos << QStringLiteral("P%1 AS ( %2 )").arg(i + 1).arg(instrucoes[i]);
    return QStringLiteral("WITH ") + passos.join(QStringLiteral(", ")) + QLatin1Char(' ') + instrucoes.last();
}

}  // namespace

void DadosImp::LerTiposOrigem() {
    TiposOrigem.clear();
    for (const platform::Record& r : AdoImp.select(QStringLiteral(
             "SELECT DISTINCT CAST(D.CodTipoDoc AS citext) AS Tipo, CAST(O.CodTipoDoc AS citext) AS Origem "
             "FROM Tmp_LinhaDocumento AS L INNER JOIN Tmp_Documento AS D ON D.IdDocumento = L.IdDocumento "
             "INNER JOIN Tmp_Documento AS O ON O.IdDocumento = L.IdDocOrigem "
             "WHERE L.LinProcOrigem = 1 AND L.IdDocOrigem > 0 AND CAST(D.CodTipoDoc AS citext) <> CAST(O.CodTipoDoc AS citext)")))
        TiposOrigem.emplace_back(r.value(0).toString().toCaseFolded(), r.value(1).toString().toCaseFolded());
}

QStringList DadosImp::OrdemActualizacao() {
    // Pairs of types (document, source) among the documents to post: a line made from a line of
    // another document to post, pointed at its central source by the copy of the lines.
    const QString docs = QStringLiteral("SELECT D.IdDocumento, CAST(T.CodTipoDoc AS citext) AS Tipo ") +
                         DocumentosActualizar(*this);
    std::vector<std::pair<QString, QString>> pares = TiposOrigem;
    for (const platform::Record& r :
         AdoImp.select(QStringLiteral("SELECT DISTINCT PA.Tipo, PB.Tipo AS Origem FROM (%1) AS PA "
                                      "INNER JOIN LinhaDocumento AS L ON L.IdDocumento = PA.IdDocumento "
                                      "INNER JOIN (%1) AS PB ON PB.IdDocumento = L.IdDocOrigem "
                                      "WHERE L.LinProcOrigem = 1 AND L.FlagLinhaDoc = 0 AND PA.Tipo <> PB.Tipo")
                           .arg(docs)))
        pares.emplace_back(r.value(0).toString().toCaseFolded(), r.value(1).toString().toCaseFolded());
    if (pares.empty()) return TiposImportar;

    // The list's order, each type put off until the types its documents are made from are done.
    QStringList restantes = TiposImportar;
    QStringList ordem;
    const auto pendente = [&](const QString& origem, int excepto) {
        for (int j = 0; j < restantes.size(); ++j)
            if (j != excepto && restantes[j].toCaseFolded() == origem) return true;
        return false;
    };
    while (!restantes.isEmpty()) {
        int escolhido = -1;
        QString origemPendente;
        for (int i = 0; i < restantes.size() && escolhido < 0; ++i) {
            const QString tipo = restantes[i].toCaseFolded();
            bool pronto = true;
            for (const auto& [t, o] : pares)
                if (t == tipo && pendente(o, i)) {
                    pronto = false;
                    if (i == 0) origemPendente = o;
                    break;
                }
            if (pronto) escolhido = i;
        }
        if (escolhido < 0) {
            // Each of the types left waits for another: they go in the list's order, and a
            // document whose source is not posted yet stays open, for the next import to post.
            escolhido = 0;
            EscreverLog(QStringLiteral("«Documentos do tipo %1 e do tipo %2 feitos uns dos outros: os que não encontrarem "
                                       "a origem lançada ficam para a próxima importação»")
                            .arg(restantes[0], origemPendente.toUpper()));
        }
        ordem << restantes.takeAt(escolhido);
    }
    if (ordem != TiposImportar)
        EscreverLog(QStringLiteral(">Ordem de actualização (documentos depois das suas origens): ") +
                    ordem.join(QStringLiteral(", ")));
    return ordem;
}

const QString DadosImp::TextoEmAbertoNoPosto = QStringLiteral("Em aberto no posto: não importado");

long long DadosImp::ExplicarDocumentosEmAberto() {
    // After the header copy a listed type's documents that were not taken keep code 0: those
    // still open at the post (state 0 or below there).
    const QString filtro = QStringLiteral("FROM Tmp_Documento WHERE ImportDoc = 0 AND PodeImportar = 1 AND Facturado <= 0");
    const std::vector<platform::Record> abertos =
        AdoImp.select(QStringLiteral("SELECT TxtNumDocumento ") + filtro + QStringLiteral(" ORDER BY TxtNumDocumento"));
    if (abertos.empty()) return 0;
    AdoImp.execute(QStringLiteral("INSERT INTO Tmp_Erros ( ID, DescErro ) SELECT IdDocumento, %1 ")
                       .arg(KV2004RotinasBase::TextoSQL(TextoEmAbertoNoPosto)) +
                   filtro);
    for (const platform::Record& r : abertos)
        EscreverLog(QStringLiteral("«Não importado, em aberto no posto: ") + r.text(QStringLiteral("TxtNumDocumento")).trimmed() +
                    QStringLiteral("»"));
    EscreverLog(QStringLiteral("«Atenção: %1 Documento(s) em aberto no posto não foram importados; "
                               "são importados quando o posto os fechar ou anular»")
                    .arg(abertos.size()));
    return static_cast<long long>(abertos.size());
}

long long DadosImp::ExplicarDocumentosSemTipo() {
    // The remapping left PodeImportar -1 on the documents whose type code names no central type:
    // not authorised here until the head office has the type, which no retry of the file
    // changes. The code as the file has it, quoted when blanks at its ends would not show.
    const std::vector<platform::Record> semTipo = AdoImp.select(
        QStringLiteral("SELECT IdDocumento, CAST(CodTipoDoc AS text) AS Tipo, TxtNumDocumento FROM Tmp_Documento "
                       "WHERE PodeImportar = -1 AND Facturado = 1 ORDER BY TxtNumDocumento, IdDocumento"));
    for (const platform::Record& r : semTipo) {
        const QString tipo = CodigoComoNoFicheiro(r.text(QStringLiteral("Tipo")));
        AdoImp.execute(InstrucaoResultado(r.value(QStringLiteral("IdDocumento")).toInt(),
                                          QStringLiteral("TIPO DE DOCUMENTO %1 NÃO EXISTE NA SEDE").arg(tipo)));
        EscreverLog(QStringLiteral("«Não importado, o tipo de documento %1 não existe na sede: %2»")
                        .arg(tipo, r.text(QStringLiteral("TxtNumDocumento")).trimmed()));
    }
    if (semTipo.empty()) return 0;
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = -1 WHERE PodeImportar = -1 AND Facturado = 1"));
    return static_cast<long long>(semTipo.size());
}

int DadosImp::ActualizarDocumentos() {
    CriarTabelaErros();
    try {
        ExplicarDocumentosEmAberto();
    } catch (const std::exception& e) {
        EscreverLog(QStringLiteral("«Documentos em aberto no posto: ") + Descricao(e) + QStringLiteral("»"));
    }
    // Those of a type the head office lacks are listed, not authorised; the run's end counts them.
    int falhas = 0;
    try {
        ExplicarDocumentosSemTipo();
    } catch (const std::exception& e) {
        EscreverLog(QStringLiteral("«Documentos de tipos que a sede não tem: ") + Descricao(e) + QStringLiteral("»"));
    }
    IndexarTabelasPostagem();
    // The posting loads its document's type twice per document; the walk writes no type and no
    // warehouse, so each type's row, and the default warehouse, are read once.
    const CacheTiposDocumento tipos(AdoImp);
    const UmPlanoPorForma planos(AdoImp);
    // A document is posted whole or not at all: a failed statement takes its transaction down
    // (rolled back, its outcome written), so none needs a savepoint of its own; those the
    // posting goes on after are wrapped in one where they run (platform::UndoneAlone).
    const platform::WithoutStatementSavepoints semSavepoints(AdoImp);
    // A document made from documents of the same file posts after them, whatever the list's
    // order: its posting processes the movements its sources made.
    QStringList ordem = TiposImportar;
    try {
        ordem = OrdemActualizacao();
    } catch (const std::exception& e) {
        EscreverLog(QStringLiteral("«Ordem de actualização da lista: ") + Descricao(e) + QStringLiteral("»"));
    }
    for (const QString& tipo : ordem)
        if (!ActualizarDocumentosTipo(tipo, falhas)) break;
    if (Vista.CarregarListaDocumentos) Vista.CarregarListaDocumentos();
    return falhas;
}

namespace {

// The steps of one document's posting, by the numbers the anomaly shows after the document's
// ("D-<document>/<step>") and the log repeats: a failure names the step it happened in.
enum class Passo : int {
    Nenhum = 0,
    Lido = 1,               // the document taken from the list
    Estado = 2,             // its state at the post read
    Registado = 3,          // its line in the log written
    Postagem = 4,           // a closed one: the refusal checked, then its posting in its transaction
    Recusa = 5,             // refused: left open, its treasury data kept, its outcome written
    CodigoFalha = 6,        // the import code of a document not posted
    Conclusao = 7,          // the posted document's transaction committed
    CodigoSucesso = 8,      // the import code of a posted document, written after its commit
    MarcaImpressao = 9,     // the post's print mark written back
    MudancaEstado = 10,     // the state change refused: the posting undone, its outcome written
    CodigoMudancaEstado = 11,  // the import code of a document whose state change was refused
    Anulacao = 12,          // an annulled one: its import code
    EstadoAnulado = 13,     // an annulled one: its central state
    Seguinte = 14,          // the document done, the walk going on
    Tesouraria = 50,        // its staged treasury data not read: the posting undone
};

// Where the walk is, for the anomaly: 0 setting up, 1 selecting the list, 100 + n the n-th document.
constexpr int ProgressoInicio = 0;
constexpr int ProgressoSeleccao = 1;
constexpr int ProgressoDocumentos = 100;

// How a closed document's posting in its transaction ended. Postado: committed; the others
// leave the transaction open for the caller to undo, except SemResultado, whose posting went
// through but whose outcome could not be written and committed with it (the transaction is
// rolled back).
enum class Fim { Postado, SemTesouraria, Recusado, EstadoRecusado, SemResultado };

// The posting of one listed type's documents: the list taken whole into a table of the session,
// walked a page at a time, each document posted (or set annulled) in a transaction of its own.
// The import reports through its log and its window's callbacks; this object keeps only the
// walk's own state.
class PostagemTipo {
public:
    PostagemTipo(DadosImp& imp, const QString& codigo, int& falhas) : imp_(imp), codigo_(codigo), falhas_(falhas) {
        tesouraria_.setAdoCn(&imp_.AdoImp);
        documento_.AdoDoc = &imp_.AdoImp;
    }

    // The whole type; false after an unexpected error, which is logged and shown, and after the
    // loss of the company database, which the run then says.
    bool Correr() {
        try {
            return Percorrer();
        } catch (const std::exception& e) {
            // Not the document's fault: its transaction went with the connection, nothing of it
            // was posted.
            if (interno::LigacaoPerdida(imp_.AdoImp)) {
                transaccao_.reset();
                imp_.EscreverLog(QStringLiteral("«Perdeu-se a ligação à base de dados da empresa»"));
                return false;
            }
            Anomalia(e);
            return false;
        }
    }

private:
    bool Percorrer() {
        progresso_ = ProgressoSeleccao;
        imp_.EscreverLog(QStringLiteral(">Inicio da actualização: ") + codigo_);
        imp_.MostrarEstado(1, QStringLiteral("ACTUALIZAR OS DOCUMENTOS DO TIPO :") + codigo_);
        CriarLista();
        if (total_ == 0) {
            LargarLista();
            imp_.EscreverLog(QStringLiteral("»Sem Documentos para actualizar«"));
            return true;
        }

        progresso_ = ProgressoDocumentos;
        MostrarBarra(imp_.DBar, static_cast<int>(total_));
        imp_.MostrarEstado(2, QString::number(total_));
        imp_.MostrarEstado(3, QString());
        imp_.EscreverLog(QStringLiteral(">Documentos para Actualizar: %1").arg(total_));
        for (size_t i = 0; i < total_; ++i) {
            ActualizarDocumento(i);
            passo_ = Passo::Seguinte;
            ++feitos_;
            ValorBarra(imp_.DBar, feitos_);
            imp_.MostrarEstado(3, QString::number(feitos_));
        }

        LargarLista();
        imp_.EscreverLog(QStringLiteral("»%1 Documento(s) actualizado(s)«").arg(actualizados_));
        interno::EsconderBarra(imp_.DBar);
        imp_.MostrarEstado(3, QString());
        imp_.MostrarEstado(2, QString());
        return true;
    }

    // ---- The list of the type's documents

    // The central headers this run copied (still unfinished) of the type, in the post's order:
    // a document an earlier run left open that the file brings again was copied anew by this run
    // (RetomarDocumentosAbertos). The list is taken whole when the walk starts (each
    // document as it was then: each document's transaction ends before the next, and a posting
    // must not change which documents follow it or what the walk knows of them), into a table
    // of this session on the server; the walk holds a page of it at a time, so its memory stays
    // the same whatever the file's size.
    void CriarLista() {
        LargarLista();
        Correr(schema::createTemporaryWorkTableSql(ListaActualizar, MotorSQL(imp_.AdoImp)));
        Correr(QStringLiteral("INSERT INTO ") + ListaActualizar +
               QStringLiteral(" (Ordem, FazMovTesDoc, IdDocumento, IdDocumentoOld, TxtNumDocumento, Facturado, PrintDoc, SemOrigem, "
                              "OutraEntidade, TipoDestino, TipoEntidadeTipo, CodEntidadeTipo, IdEntidadeDoc, CodTipo, "
                              "SemEntidade, SemCliente, SemReferencia, LinhasSemLugar, OutroTipo) "
                              "SELECT ROW_NUMBER() OVER (ORDER BY DT.CodTipoDoc, DT.IdDocumento) AS Ordem, "
                              "T.FazMovTesDoc, D.IdDocumento, D.IdDocumentoOld, D.TxtNumDocumento, D.Facturado, "
                              "CAST(DT.PrintDoc AS text), CASE WHEN EXISTS (SELECT 1 FROM LinhaDocumento AS L WHERE L.IdDocumento = D.IdDocumento "
                              "AND L.LinProcOrigem = 1 AND L.FlagLinhaDoc = 1 AND L.IdLinOrigem > 0 AND EXISTS (SELECT 1 FROM "
                              "Tmp_Documento AS O WHERE O.IdDocumento = L.IdDocOrigem)) THEN 1 "
                              // Made from a central document of the post still open or unfinished
                              // (its posting waits, or comes later): the stock of its source line
                              // is not there for it to process.
                              "WHEN EXISTS (SELECT 1 FROM LinhaDocumento AS L INNER JOIN Documento AS O ON O.IdDocumento = L.IdDocOrigem "
                              "WHERE L.IdDocumento = D.IdDocumento AND L.LinProcOrigem = 1 AND L.FlagLinhaDoc = 0 AND L.IdLinOrigem > 0 "
                              "AND O.Facturado <= 0) THEN 2 ELSE 0 END AS SemOrigem, "
                              // The current-account entry takes its entity's kind from the type: a
                              // document whose own kind differs (an invoice a post issued to an
                              // internal entity) would charge the customer or supplier that happens to
                              // have the same id.
                              "CAST((COALESCE(T.TipoCCDoc, 0) <> 0 AND COALESCE(D.IdEntidade, 0) > 0 "
                              "AND COALESCE(D.TipoDestDocumento, 0) <> COALESCE(T.DestTipoDoc, 0)) AS INTEGER) AS OutraEntidade, "
                              "COALESCE(D.TipoDestDocumento, 0) AS TipoDestino, COALESCE(T.DestTipoDoc, 0) AS TipoEntidadeTipo, "
                              // The code as the file has it, for the outcome.
                              "CAST(DT.CodEntidade AS text) AS CodEntidadeTipo, COALESCE(D.IdEntidade, 0) AS IdEntidadeDoc, "
                              "TRIM(CAST(T.CodTipoDoc AS text)) AS CodTipo, "
                              // A customer or entity named by a code that found no central row:
                              // posted, its entry would belong to nobody.
                              "CAST((COALESCE(D.IdEntidade, 0) = 0 AND COALESCE(TRIM(CAST(DT.CodEntidade AS text)), '') <> '' "
                              "AND (COALESCE(D.TipoDestDocumento, 0) = 1 OR (COALESCE(D.TipoDestDocumento, 0) = 0 "
                              "AND COALESCE(T.TipoStockDoc, 0) <> 4))) AS INTEGER) AS SemEntidade, "
                              // No customer at all, of a type that debits or credits the customer's
                              // account (a sale paid on the spot may have none).
                              "CAST((COALESCE(T.TipoCCDoc, 0) IN (1, 2) AND COALESCE(D.IdEntidade, 0) = 0 "
                              "AND COALESCE(TRIM(CAST(DT.CodEntidade AS text)), '') = '') AS INTEGER) AS SemCliente, ") +
               ReferenciaEmFalta(Config().TemArmazens) + QStringLiteral(" AS SemReferencia, ") +
               LinhasSemLugar(Config().TemArmazens) + QStringLiteral(" AS LinhasSemLugar, ") +
               // A kind the remapping left that is not one a type that moves stock posts it by.
               QStringLiteral("CAST((COALESCE(T.MovStockDoc, 0) = 1 AND COALESCE(D.TipoDestDocumento, 0) <> COALESCE(T.DestTipoDoc, 0) "
                              "AND NOT %1) AS INTEGER) AS OutroTipo ")
                   .arg(interno::TipoDestinoDoCabecalho(QStringLiteral("COALESCE(D.TipoDestDocumento, 0)"))) +
               DocumentosActualizar(imp_) +
               QStringLiteral(" AND %1 = CAST(%2 AS citext)")
                   .arg(interno::CodigoGuardado(QStringLiteral("DT.CodTipoDoc")), KV2004RotinasBase::TextoSQL(codigo_)));
        sql_ = QStringLiteral("SELECT COUNT(*) FROM ") + ListaActualizar;
        total_ = static_cast<size_t>(imp_.AdoImp.scalar(sql_).toLongLong());
    }

    void LargarLista() { Correr(QStringLiteral("DROP TABLE IF EXISTS ") + ListaActualizar); }

    // The i-th document of the list, from the page that holds it (read when the walk reaches it).
    const DocumentoActualizar& DaLista(size_t i) {
        if (i < inicioPagina_ || i >= inicioPagina_ + pagina_.size()) {
            pagina_.clear();
            inicioPagina_ = i - i % DocumentosPorPagina;
            sql_ = QStringLiteral("SELECT * FROM %1 WHERE Ordem > %2 ORDER BY Ordem LIMIT %3")
                       .arg(ListaActualizar)
                       .arg(inicioPagina_)
                       .arg(DocumentosPorPagina);
            platform::Cursor c = imp_.AdoImp.cursor(sql_);
            platform::Record r;
            while (c.next(r)) {
                DocumentoActualizar d;
                d.fazTesouraria = r.value(QStringLiteral("FazMovTesDoc")).toInt() == 1;
                d.central = r.value(QStringLiteral("IdDocumento")).toInt();
                d.posto = r.value(QStringLiteral("IdDocumentoOld")).toInt();
                d.numero = r.text(QStringLiteral("TxtNumDocumento")).trimmed();
                d.facturado = r.value(QStringLiteral("Facturado")).toInt();
                d.printDoc = r.value(QStringLiteral("PrintDoc"));
                d.semOrigem = r.value(QStringLiteral("SemOrigem")).toInt();
                d.outraEntidade = r.value(QStringLiteral("OutraEntidade")).toBool();
                d.outroTipo = r.value(QStringLiteral("OutroTipo")).toBool();
                d.semEntidade = r.value(QStringLiteral("SemEntidade")).toBool();
                d.semCliente = r.value(QStringLiteral("SemCliente")).toBool();
                d.semReferencia = r.text(QStringLiteral("SemReferencia"));
                const QString semLugar = r.text(QStringLiteral("LinhasSemLugar"));
                if (!semLugar.isEmpty()) d.linhasSemLugar = semLugar.split(QLatin1Char('\n'));
                d.tipoDestino = r.value(QStringLiteral("TipoDestino")).toInt();
                d.tipoEntidadeTipo = r.value(QStringLiteral("TipoEntidadeTipo")).toInt();
                d.codEntidade = r.value(QStringLiteral("CodEntidadeTipo")).toString();
                d.idEntidade = r.value(QStringLiteral("IdEntidadeDoc")).toInt();
                d.codTipo = r.value(QStringLiteral("CodTipo")).toString();
                pagina_.push_back(std::move(d));
            }
            if (i >= inicioPagina_ + pagina_.size())
                throw std::runtime_error("A lista dos documentos a actualizar perdeu o documento " + std::to_string(i + 1));
        }
        return pagina_[i - inicioPagina_];
    }

    // ---- Statements

    // Each statement is written once: the text that runs is the text the error log shows.
    void Correr(const QString& instrucao) {
        sql_ = instrucao;
        imp_.AdoImp.execute(sql_);
    }
    // A statement every posted document runs with its own numbers: the server keeps one plan
    // of its shape instead of planning it for each document.
    std::optional<platform::Record> CorrerPorForma(const QString& instrucao) {
        sql_ = instrucao;
        return imp_.AdoImp.selectOneByShape(sql_);
    }
    void MudarEstado(int idCentral, int novo) {
        Correr(QStringLiteral("UPDATE Documento SET Facturado = %1 WHERE IdDocumento = %2")
                   .arg(KV2004RotinasBase::NumeroSQL(novo), KV2004RotinasBase::NumeroSQL(idCentral)));
    }
    // Statements that go together, outside a document's transaction, sent as one; when that
    // fails nothing of it was done, and each runs alone in order at its own step, so that the
    // anomaly names the statement and the step that fail alone.
    void CorrerJuntas(const std::vector<std::pair<QString, Passo>>& instrucoes) {
        QStringList textos;
        for (const auto& i : instrucoes) textos << i.first;
        try {
            Correr(Juntas(textos));
            return;
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: instruções do documento numa só (corridas uma a uma)"));
        }
        for (const auto& [instrucao, p] : instrucoes) {
            passo_ = p;
            Correr(instrucao);
        }
    }
    // A document's outcome: its row in Tmp_Erros and its import code.
    void EscreverResultado(int idPosto, const QString& texto, Passo passoTexto, int codigoImp, Passo passoCodigo) {
        CorrerJuntas({{DadosImp::InstrucaoResultado(idPosto, texto), passoTexto}, {DadosImp::InstrucaoCodigo(idPosto, codigoImp), passoCodigo}});
    }

    // ---- Treasury data

    // The staged payment movement of the i-th document, read with those of the documents after
    // it when the walk reaches the first of them that makes treasury movements.
    bool InfoTesouraria(size_t i, clsDadTesouraria& dadosTes) {
        if (i >= movimentosAte_) {
            // Within the page of the i-th document (a page holds whole groups).
            movimentosAte_ = std::min({total_, i + LoteTesouraria, i - i % DocumentosPorPagina + DocumentosPorPagina});
            std::vector<int> ids;
            for (size_t j = i; j < movimentosAte_; ++j)
                if (DaLista(j).fazTesouraria) ids.push_back(DaLista(j).posto);
            sql_ = DadosImp::InstrucaoInfoTesouraria(ids);
            imp_.LerInfoTesouraria(sql_, movimentos_);
        }
        const auto it = movimentos_.find(DaLista(i).posto);
        if (it == movimentos_.end()) return false;
        DadosImp::PreencherInfoTesouraria(it->second, dadosTes);
        return true;
    }
    // The treasury data of a document whose posting failed, held for a later posting: one row
    // per document, a failed retry replacing what an earlier failure held.
    void GuardarSaco(int idCentral, const clsDadTesouraria& dadosTes) {
        try {
            tesouraria_.EliminarMovimentoSaco(0, idCentral);
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: tesouraria guardada do documento"));
        }
        tesouraria_.GuardarMovimentoSaco(idCentral, dadosTes);
    }

    // ---- One document

    void ActualizarDocumento(size_t i) {
        ++progresso_;
        passo_ = Passo::Lido;
        // Read from the page that holds it: the next page comes from the server here.
        const DocumentoActualizar d = DaLista(i);
        passo_ = Passo::Estado;
        const int estadoPosto = d.facturado + 3;
        imp_.EscreverLog(QStringLiteral(">Actualizar : ") + d.numero);
        imp_.MostrarEstado(1, QStringLiteral("ACTUALIZAR :") + d.numero);
        passo_ = Passo::Registado;
        if (estadoPosto == 1) {
            imp_.EscreverLog(QStringLiteral("-Documento veio fechado"));
            passo_ = Passo::Postagem;
            if (const QString motivo = MotivoRecusa(d); !motivo.isEmpty()) {
                Recusar(d, i, motivo);
            } else {
                for (const QString& linha : d.linhasSemLugar)
                    imp_.EscreverLog(QStringLiteral("»Documento %1: %2«").arg(d.numero, linha));
                ErrosRetidos retidos(imp_.AdoImp);
                PostarFechado(d, i);
            }
        } else if (estadoPosto == 2) {
            Anular(d);
        }
    }

    // Made from a document of the file not imported (of a type not listed): its line still holds
    // the post's ids of its source, which name no central line; it stays open, listed, for the
    // import that brings the source to post it. Issued to an entity of another kind than its
    // type posts to: it stays open, listed, for the head office to settle; nothing of it is
    // posted. Naming a customer or entity nobody has, or a product, lot, warehouse, currency or
    // destination the head office lacks: it stays open, listed, for an import made once the row
    // exists. Its payment is kept aside for its posting.
    void Recusar(const DocumentoActualizar& d, size_t i, const QString& motivo) {
        MudarEstado(d.central, 0);
        passo_ = Passo::Recusa;
        if (d.fazTesouraria) {
            clsDadTesouraria dadosTes;
            if (InfoTesouraria(i, dadosTes)) GuardarSaco(d.central, dadosTes);
        }
        imp_.EscreverLog(QStringLiteral("«Falha ao actualizar:") + motivo + QStringLiteral("»"));
        EscreverResultado(d.posto, motivo, Passo::Recusa, 3, Passo::CodigoFalha);
        ++falhas_;
    }

    // Posts the document in its transaction, left open on a refusal. With its outcome, the last
    // statement before the commit writes that too, so that a posted document is never without
    // it; when that statement, or the commit it goes with, fails, the transaction is rolled back
    // (SemResultado).
    Fim Postar(const DocumentoActualizar& d, size_t i, bool comResultado, std::unique_ptr<clsDadTesouraria>& dadosTes) {
        const int idCentral = d.central;
        // State 0 is the document's first statement inside its transaction: a process that dies
        // before the commit leaves it unfinished (negative), for the clean-up and a later run,
        // never open and unposted.
        transaccao_.emplace(imp_.AdoImp);
        passo_ = Passo::Postagem;
        // The header as it now stands comes back with it, the columns the posting reads: the
        // posting reads it from there.
        const std::optional<platform::Record> cabecalho =
            CorrerPorForma(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = %1 RETURNING %2")
                               .arg(KV2004RotinasBase::NumeroSQL(idCentral), clsDocumento::ColunasActualizar()));
        dadosTes = std::make_unique<clsDadTesouraria>();
        // A type without treasury movements posts with the cleared record. A document an earlier
        // import held back, whose payment the file no longer brings, posts with the payment kept
        // aside for it, as any later posting of it reads that.
        if (d.fazTesouraria && !InfoTesouraria(i, *dadosTes)) {
            if (!CorrerPorForma(QStringLiteral("SELECT IdSacoTes FROM SacoTes WHERE IdDocumento = %1 LIMIT 1")
                                    .arg(KV2004RotinasBase::NumeroSQL(idCentral))))
                return Fim::SemTesouraria;
            dadosTes.reset();
        }
        if (!documento_.ActualizarDoc(idCentral, dadosTes, true, false, &cabecalho)) return Fim::Recusado;
        if (!documento_.MudarEstado(idCentral, 0, 1, false)) return Fim::EstadoRecusado;
        passo_ = Passo::MarcaImpressao;
        // The state change cleared the print mark: the post's goes back, in the document's own
        // transaction, so that a run dying right after the commit never leaves a posted document
        // with its mark cleared.
        const QString marca = QStringLiteral("UPDATE Documento SET PrintDoc = %1 WHERE IdDocumento = %2")
                                  .arg(d.printDoc.isNull() ? QStringLiteral("NULL") : KV2004RotinasBase::NumeroSQL(d.printDoc.toInt()),
                                       KV2004RotinasBase::NumeroSQL(idCentral));
        if (!comResultado) {
            Correr(marca);
            passo_ = Passo::Conclusao;
            transaccao_->commit();
            transaccao_.reset();
            return Fim::Postado;
        }
        try {
            // The outcome goes to the server with the commit, in one round trip; refused, it
            // takes the commit down with it, and nothing of the document stays.
            sql_ = Juntas({DadosImp::InstrucaoResultado(d.posto, Sucesso), DadosImp::InstrucaoCodigo(d.posto, 2), marca});
            imp_.AdoImp.executeLater(sql_);
            passo_ = Passo::Conclusao;
            transaccao_->commit();
            transaccao_.reset();
            return Fim::Postado;
        } catch (const std::exception&) {
            // Posted again without it, its outcome written after (PostarFechado).
            if (transaccao_) transaccao_->rollback();
            transaccao_.reset();
            return Fim::SemResultado;
        }
    }

    // After a rollback: the document open (state 0), outside the transaction, so it stays.
    void Desfazer(int idCentral) {
        transaccao_->rollback();
        transaccao_.reset();
        MudarEstado(idCentral, 0);
    }

    void PostarFechado(const DocumentoActualizar& d, size_t i) {
        std::unique_ptr<clsDadTesouraria> dadosTes;
        Fim fim = Postar(d, i, true, dadosTes);
        // Its outcome could not be written with it: posted again, the outcome after.
        const bool semResultado = fim == Fim::SemResultado;
        if (semResultado) fim = Postar(d, i, false, dadosTes);
        switch (fim) {
        case Fim::SemTesouraria:
            passo_ = Passo::Tesouraria;
            Desfazer(d.central);
            imp_.EscreverLog(QStringLiteral("«Falha ao carregar info. tesouraria»"));
            EscreverResultado(d.posto, QStringLiteral("FALHA AO CARREGAR TESOURARIA"), Passo::Tesouraria, 3, Passo::CodigoFalha);
            ++falhas_;
            break;
        case Fim::Recusado:
            passo_ = Passo::Recusa;
            Desfazer(d.central);
            // Kept for a later posting of the document, which reads it from there.
            if (d.fazTesouraria && dadosTes) GuardarSaco(d.central, *dadosTes);
            imp_.EscreverLog(QStringLiteral("«Falha ao actualizar:") + documento_.DescErro + QStringLiteral("»"));
            EscreverResultado(d.posto, documento_.DescErro, Passo::Recusa, 3, Passo::CodigoFalha);
            ++falhas_;
            break;
        case Fim::EstadoRecusado:
            passo_ = Passo::MudancaEstado;
            // The posting goes with it.
            Desfazer(d.central);
            imp_.EscreverLog(QStringLiteral("«Falha ao mudar estado:") + documento_.DescErro + QStringLiteral("»"));
            if (d.fazTesouraria && dadosTes) GuardarSaco(d.central, *dadosTes);
            EscreverResultado(d.posto, documento_.DescErro, Passo::MudancaEstado, 4, Passo::CodigoMudancaEstado);
            ++falhas_;
            break;
        case Fim::Postado:
        case Fim::SemResultado:
            imp_.EscreverLog(QStringLiteral("»Importado com Sucesso«"));
            if (semResultado) {
                Correr(DadosImp::InstrucaoResultado(d.posto, Sucesso));
                passo_ = Passo::CodigoSucesso;
                Correr(DadosImp::InstrucaoCodigo(d.posto, 2));
            }
            ++actualizados_;
            break;
        }
    }

    // Annulled at the post: its import code and its central state, nothing posted. It moves
    // nothing, so one naming a row the head office lacks is annulled too, the log saying what.
    void Anular(const DocumentoActualizar& d) {
        imp_.EscreverLog(QStringLiteral("Documento veio anulado"));
        if (!d.semReferencia.isEmpty())
            imp_.EscreverLog(QStringLiteral("»Documento %1 anulado: %2«").arg(d.numero, d.semReferencia));
        passo_ = Passo::Anulacao;
        CorrerJuntas({{DadosImp::InstrucaoCodigo(d.posto, 5), Passo::Anulacao},
                      {QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1").arg(KV2004RotinasBase::NumeroSQL(d.central)),
                       Passo::EstadoAnulado}});
        ++actualizados_;
    }

    // ---- The unexpected error

    void Anomalia(const std::exception& e) {
        if (transaccao_) {
            try {
                transaccao_->rollback();
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: anular a transacção do documento"));
                // A connection lost took the transaction with it.
            }
            transaccao_.reset();
        }
        const QString t = QStringLiteral("ANOMALIA Nº[D-%1/%2] No Processo de Actualização de Documentos.")
                              .arg(progresso_, 3, 10, QLatin1Char('0'))
                              .arg(static_cast<int>(passo_), 2, 10, QLatin1Char('0'));
        imp_.EscreverLog(QStringLiteral("«") + t + CR + QLatin1Char('(') + sql_ + QStringLiteral(")-(") + Descricao(e) +
                         QStringLiteral(")»"));
        KV2004RotinasBase::MostraErro(t + CR + QLatin1Char('(') + sql_ + QLatin1Char(')'), 0, InfoErro(e));
    }

    inline static const QString Sucesso = QStringLiteral("Importado Com Sucesso");

    DadosImp& imp_;
    const QString codigo_;
    int& falhas_;
    clsTesouraria tesouraria_;
    clsDocumento documento_;
    int progresso_ = ProgressoInicio;
    Passo passo_ = Passo::Nenhum;
    // The last statement built, for the anomaly.
    QString sql_;
    // The document's own transaction, open from its state 0 to its commit or rollback.
    std::optional<platform::Transaction> transaccao_;
    size_t total_ = 0;
    // The page of the list that holds the document the walk is at.
    std::vector<DocumentoActualizar> pagina_;
    size_t inicioPagina_ = 0;
    // The staged payment movements of the documents read ahead, and up to where.
    std::unordered_map<int, platform::Record> movimentos_;
    size_t movimentosAte_ = 0;
    int actualizados_ = 0;
    int feitos_ = 0;
};

}  // namespace

bool DadosImp::ActualizarDocumentosTipo(const QString& codigo, int& falhas) { return PostagemTipo(*this, codigo, falhas).Correr(); }

}  // namespace exchange
