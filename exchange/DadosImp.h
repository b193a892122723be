// The import of a post's data file without its window: the state every phase works on (the
// window's one connection to the central database, the post's code, the phase under way...)
// and the phases themselves, which report to the window through the callbacks it installs.
#pragma once

#include "platform/Db.h"
#include "platform/Progress.h"
#include "platform/SessionLock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class clsDadTesouraria;
class QTemporaryFile;

namespace exchange {

// What the import shows while it runs; the window installs each callback, and one left unset
// shows nothing. List numbers: 0 the types to import, 1 the types under way, 2 their counts.
struct VistaImportacao {
    // One line at the end of the log, shown at once.
    std::function<void(const QString& linha)> EscreverLog;
    std::function<void()> LimparLog;
    // The line under the file that tells the state of the loaded file.
    std::function<void(const QString& texto)> MostrarEstadoFicheiro;
    // The caption of the import page's "Importar" button.
    std::function<void(const QString& texto)> MostrarBotaoImportar;
    // Enables or disables the import controls (the lists, counts and log frame and both
    // "Importar" buttons).
    std::function<void(bool activos)> ActivarControlos;
    // A panel of the status bar (1 to 3).
    std::function<void(int painel, const QString& texto)> MostrarEstado;
    std::function<void(int lista)> LimparLista;
    std::function<void(int lista, const QString& texto)> AdicionarLista;
    // Reloads the list of staged documents from the work tables.
    std::function<void()> CarregarListaDocumentos;
    // How many new customers and new entities the import inserted.
    std::function<void(long long n)> MostrarNovosClientes;
    std::function<void(long long n)> MostrarNovasEntidades;
    // Repaints the window while the import keeps its thread busy.
    std::function<void()> Refrescar;

    // ---- The run and the clean-up of unfinished imports.
    // Enables or disables one of the window's six buttons (0-2 the import page's, 3-5 the
    // list page's).
    std::function<void(int botao, bool activo)> ActivarBotao;
    // Enables or disables the button bar's IMPORTAR.
    std::function<void(bool activo)> ActivarItemImportar;
    // Shows a page: 0 the import page, any other value the list page.
    std::function<void(int pagina)> MostrarPainel;
    // The pointer: true the hourglass, false the default one.
    std::function<void(bool ocupado)> Ocupado;
    // ---- end of the run and the clean-up
};

// One row of the list of staged documents.
struct DocumentoImportar {
    int ImportDoc = 0;
    QString TxtNumDocumento;
    QVariant DataEmiDocumento;
    QString DescErro;
};

class DadosImp {
public:
    DadosImp();
    ~DadosImp();
    DadosImp(const DadosImp&) = delete;
    DadosImp& operator=(const DadosImp&) = delete;

    // The import's one connection to the central database: created closed and reopened on the
    // same object, so every holder of it stays bound to it.
    platform::Connection AdoImp;
    // The post's code from the file's stamp; empty until a stamped file is loaded.
    QString CodigoPosto;
    // The title of the phase under way; a phase that fails replaces it with its error.
    QString TextoFase;
    bool TemLotes = false;
    bool TemSessoes = false;
    // Headers copied for the document type under way.
    long NumDocsTipo = 0;
    // The outcome of the last extraction of a zipped file.
    bool DescompactacaoOk = false;

    // The codes of the document types to import, in the order of ImportSede.txt.
    QStringList TiposImportar;

    // What the window's controls hold: the post's file and whether it is a ZIP archive.
    QString FicheiroPosto;
    bool ComZip = false;
    // The title of the import's messages.
    inline static const QString Titulo = QStringLiteral("Importar Dados");

    // The window's bars: the run's and the phases' detail bar (not owned; may stay unset).
    platform::Progress* Barra = nullptr;
    platform::Progress* DBar = nullptr;

    VistaImportacao Vista;

    // Closes AdoImp when open and opens it again on the company's connection string with the
    // session's time-outs. Raises platform::Failure.
    void AbrirLigacao();

    // Enables or disables the import controls; disabling also says so in the file's state
    // line and marks the import button "Importar(???)".
    void ActivarImportacao(bool activar);

    // The log: each line, ended by CR LF, is written at once to the log's file (a temporary
    // file of this object, so a run of many documents keeps its memory flat) and shown through
    // the window's callback.
    void EscreverLog(const QString& linha);
    // Empties the log and its box.
    void LimparLog();
    // The log's newest lines as they are saved: the whole log while it holds no more than
    // LimiteTextoLog characters (or when the log's file cannot be written), else its last
    // whole lines, between three quarters of that and that.
    QString TextoLog;
    // About 1,500 lines: a run of a few hundred documents already fills it, so the memory it
    // takes is the same for any longer run.
    static constexpr qsizetype LimiteTextoLog = 64 * 1024;
    // Saves the whole log to a file of the program's folder, replacing it; false when it cannot.
    bool GravarLog(const QString& ficheiro) const;
    // Saves the log to LOG_IMP.txt; every failure is ignored.
    void GuardarLog();

    // Reports through the window's callbacks.
    void MostrarEstadoFicheiro(const QString& texto) const;
    void MostrarEstado(int painel, const QString& texto) const;

    // The staged documents with the outcome of their posting, in the order of their number
    // text; empty when there is nothing staged. Raises platform::Failure.
    std::vector<DocumentoImportar> ListaDocumentos();
    // The list's query, as printing hands it on.
    static QString SqlListaDocumentos();

    // The rule of the post's file picked by the operator: the path must hold the required
    // extension (".ZIP" for a zipped file, else ".MDB") in any case; it is cut at the first
    // occurrence and the extension written in capitals. False, with the path unchanged, when
    // it is not there.
    static bool ExtensaoExigida(QString& caminho, bool zip);

    // ---- The load of the post's file into the central work tables.

    // Checks the file, opens AdoImp, reads the types to import, stages the post's tables, reads
    // the file's stamp and loads the document list; every failure leaves the import disabled.
    void CarregarFicheiroPosto();
    // An unreachable central database: said so (the driver's text to the error log) and the
    // import left disabled.
    void SemLigacaoCentral(const std::exception& e);
    // Fills the types to import from ImportSede.txt in the program's folder; false (with the
    // error shown) when it cannot be read.
    bool LerTiposImportar();
    // The type code of a line of ImportSede.txt: from its fifth character on.
    static QString CodigoTipoImportar(const QString& linha);
    // Stages the post's tables and enables the import controls when that succeeded.
    bool PrepararTabelasTemp();
    // Unzips when asked, connects to the post's file and copies its tables into the Tmp_ work
    // tables of the central database.
    bool CopiarDadosPosto();
    // The first column of the post's tables (those that exist) whose name no statement can carry:
    // a reserved word of the central server's SQL or a name of its system columns; empty when
    // there is none, else what is wrong in the program's words. Reads the file's catalogue and
    // the server's keywords only. Raises platform::Failure.
    QString NomesRecusados(platform::Connection& posto, const QStringList& tabelas);
    // The first fault of the staged tables that would make the run write a row twice, write a
    // movement naming a bank account the head office lacks, or fail on a value a central column
    // cannot hold: a repeated post key or document number, such an account, such a value (only
    // in the rows the run copies or posts); a staged table without a column the run reads. A
    // document naming a product, lot, warehouse, currency or destination the head office lacks
    // is no fault of the file: its posting holds it back alone. Empty when there is none, else what is wrong in the program's words, naming the
    // table and the key, or the document (row) and the value. Raises platform::Failure.
    QString LinhasRecusadas();
    // The condition that a staged customer or entity (table alias origem) is new to the central
    // table destino: it has a code, and the central table lacks that code in its stored form.
    static QString FiltroEntidadesNovas(const QString& origem, const QString& destino);
    // ---- The rows the run writes into the central tables, as its steps choose them: the one rule
    // the load's checks read (each step's own condition where a step has one: FiltroEntidadesNovas,
    // MovimentoLivreCopiado, SessaoNova).
    // The condition that the run copies the staged document of alias a: closed or annulled, of a
    // listed type the head office knows, not already imported (a central document of its type and
    // number that is not this post's copy of it left unfinished or held back, which the run takes
    // again).
    QString DocumentoCopiado(const QString& a) const;
    // The condition that the run writes, from the staged row of alias a of the post's table
    // tabela, the value of the column the SQL text coluna names (empty: some value of the row):
    // a new customer's or entity's, a copied document's or its line's, a copied movement's or the
    // payment its document's posting reads (its columns the posting writes), a new session's, a
    // new lot's (the columns the lots' insertion writes); never a column the run sets itself.
    // Raises platform::Failure.
    QString ValorEscrito(const QString& tabela, const QString& a, const QString& coluna);
    // The start of a staged session (a column's text) as the run compares it: a date-time to the
    // second, none for a blank.
    static QString InicioSessao(const QString& coluna);
    // The condition that the staged session of alias a is new: no central session has its
    // register, sequence and start.
    static QString SessaoNova(const QString& a);
    // The column that names a row of a post's table in the load's refusals (empty: none).
    static QString ChaveTabelaPosto(const QString& tabela);
    // The values the load's check of the file kept aside, in Tmp_RecusasAdiadas, for
    // LinhasRecusadas to judge by the rows the run writes.
    long long RecusasAdiadas = 0;
    // Adds CodLote to the post's ProdutoLote, filled from NumLote, in one transaction.
    bool ConverterLotes(platform::Connection& posto);
    // Re-creates Tmp_Erros empty; a failure is ignored.
    void CriarTabelaErros();
    // Extracts from the archive the entry named as the database file into the database's
    // folder, replacing a file there; an empty archive path extracts nothing. The extraction is
    // refused, leaving nothing written, beyond ExtraccaoMaxima bytes, or beyond
    // ExtraccaoSemRazao bytes when it is more than ExtraccaoRazaoMaxima times the archive.
    bool DescompactarFicheiro(const QString& arquivo, const QString& baseDados);
    // The largest post's file this program extracts from an archive (2 GiB): a larger entry is
    // refused as too large, the message naming the bound in MiB, and nothing is left written.
    static constexpr qint64 ExtraccaoMaxima = qint64(2) << 30;
    static constexpr qint64 ExtraccaoSemRazao = qint64(64) << 20;
    static constexpr qint64 ExtraccaoRazaoMaxima = 200;
    // The connection text of a post's file: the first line of SedeKV.txt with DBQ= the path.
    static QString LigacaoFicheiroPosto(const QString& baseDados);

    // ---- The treasury phase: the post's bank and cash movements and the accounts' totals.

    // Clears the marks FlagImpMov = 1 that an earlier run left on central movements when it
    // stopped before clearing them, so they are not taken for this run's movements; the run
    // calls it before its posting phase sets new marks. The marks of an earlier run of the loaded
    // post stay (its documents' movements and its movements of no document), for this run's
    // treasury phase to complete them. Raises platform::Failure.
    void LimparMarcasTesouraria();
    // Completes the movements the posting created with their staged statement columns and
    // links, copies the post's movements of no document (once per post and movement), rewrites
    // the run's links to central ids, links the closed sessions to their closing movements,
    // clears the marks and recomputes the totals. False with the reason in TextoFase.
    bool ImportarTesouraria();
    // Recomputes the four totals of every account a staged movement names from all of its
    // central movements. False with the reason in TextoFase.
    bool RecalcularAcumuladosContas();
    // Sets the totals of the file's cash sessions, and of the central sessions the staged
    // documents and movements name, to the sums of all their central movements (and a closed
    // one's closing value to their difference). Raises platform::Failure.
    void RecalcularTotaisSessoes();
    // The condition that the central movement (alias central) is the staged movement of no
    // document (alias estagiado) brought by an earlier import: the same post and post id; for a
    // file without a stamp, no post and the same post id, account, type, amounts and dates.
    // Raises platform::Failure.
    QString MovimentoJaImportado(const QString& central, const QString& estagiado);
    // The condition that the treasury phase copies the staged movement (alias a): one of no
    // document that no earlier import of the post brought. The one rule of that copy and of the
    // load's checks of the rows it writes. Raises platform::Failure.
    QString MovimentoLivreCopiado(const QString& a);
    // ---- end of the treasury phase

    // ---- The insertions before the documents: new customers and entities, the central
    // identifiers of the staged documents, cash sessions and lots.

    // Inserts the staged customers, then the staged entities, whose code the central table of
    // their kind lacks, each row committed at once (no transaction is open). False when a copy
    // failed, with its text in TextoFase (empty after a success); a failed customers' copy
    // skips the entities.
    bool ImportarNovasEntidades();

    // The remapping of the staged documents, each step a few set-based statements on AdoImp
    // inside the run's transaction; every one raises platform::Failure and advances Barra by
    // one, except MarcarDocumentosImportar.
    // Central type of each staged document by its code: IdTipoDoc, PodeImportar 1, ImportDoc 0;
    // a code unknown centrally leaves IdTipoDoc 0 and PodeImportar -1.
    void AjustarTiposDocumentos();
    // Each staged document of a central type takes the type's destination kind where its header's
    // code names an entity of that kind (but not a header whose code names a row of its own kind:
    // a customer, an internal entity or a supplier), and wherever else the entity its header names
    // can be of it unless its header's kind is one it keeps under its type (the first step of
    // AjustarClientesDocumentos).
    void AjustarTiposDestino();
    // Customer documents (by the kind AjustarTiposDestino left): the central customer of the
    // code, or NULL; supplier documents whose code names a central supplier: that supplier.
    void AjustarClientesDocumentos();
    // Entity documents of a central type whose stock kind is not 4: the central entity of the
    // code, or NULL; the others keep the post's identifier.
    void AjustarEntidadesDocumentos();
    // Documents whose central type and number a central document already has: ImportDoc 1,
    // PodeImportar 0; logs and shows how many when there are any. Answers how many.
    long long MarcarDocumentosImportados();
    // Every document of a known type not yet imported waits for its type's header copy
    // (ImportDoc -1), and the post's identifier is kept in IdDocumentoOld.
    void MarcarDocumentosImportar();
    // Steps 1 to 4 above in order; progresso tells the run's anomaly which step failed
    // (2 to 5, set as each step starts).
    void ActualizarIdsDocumentos(int& progresso);

    // The post's cash sessions: inserts those whose (register, sequence, start date) is not
    // central, and points the staged documents and movements at the central sessions
    // (LigarSessoesEstagiadas). False with the reason in TextoFase.
    bool ImportarSessoes();
    // Points each staged document and movement naming a post's session at the central session
    // its file's session row pairs with; one the file does not carry is left without a session
    // (0), and the log names it with how many of the file's rows named it, except in a document
    // of this post that an earlier import left open (and its payments), which keeps the central
    // session that import gave it. A row naming no session stays without one. Run by ImportarSessoes, and by the run alone for a file without sessions. Raises
    // platform::Failure.
    void LigarSessoesEstagiadas();
    // The lots created at the post (negative identifier) of a central product whose code and
    // product are not central go in; every staged line whose lot has a central lot of the same code and product
    // gets its identifier. False with the reason in TextoFase.
    bool ImportarLotes();
    // Inserts the post's new lots (chave: the key condition of central lot D against staged lot
    // O; codigo: the staged code in its stored form, as the key compares it and the lot keeps it),
    // with nothing in, out or returned; then gives each of the file's post-made lots that lacks one
    // this post's opening entry: what the post received, an internal entry of no line named by the
    // post's code in the lot's ledger, received in a central warehouse where a line the run is to
    // post moves the lot (the file's first such line of the lot, else of the file, else the
    // company's first warehouse), the lot's card and that warehouse's row taking it too. An opening
    // of no post is taken as this post's. A lot of a product the head office lacks does not go in.
    // Raises platform::Failure.
    void InserirLotesPosto(const QString& chave, const QString& codigo);
    // After the posting: this post's opening entry of each of the file's post-made lots goes to
    // the warehouse of the post's first posted line of the lot when none of its posted lines is
    // in its own, and is what the post received less what this post's posted documents put into
    // the lot (never below zero), the lot's card and the warehouse rows following, so that an entry
    // made by a document of the file is counted once; other posts' openings of the lot stay
    // theirs. The same file again changes nothing. Raises platform::Failure.
    void AcertarEntradasLotesPosto();
    // The statistics of the staged lots and of the central lots' tables the posting writes, for
    // the statements that pair them and read the lots' ledger; a failure is ignored.
    void AnalisarLotes();
    // ---- end of the insertions before the documents

    // ---- The document headers and lines: copied into Documento and LinhaDocumento inside the
    // run's transaction, after the remapping and the marking above. The post's code reaches the
    // statements only as a literal through TextoSQL.

    // Copies the staged headers of one listed type (tipo, as listed) that arrived closed or
    // annulled and may be imported, in one statement, with the post's state minus 3 (-2 closed,
    // -1 annulled) and ImportDoc 1; the staged states are the post's again afterwards, whatever
    // the copy's result; NumDocsTipo is the count copied; the type's documents still waiting
    // (-1) go to 0. False with the reason in TextoFase.
    bool ImportarDocumentosTipo(const QString& tipo);
    // Keeps only the staged lines whose header this run inserted, each pointed at that central
    // header, with its post's id in IdLinhaDocOld and its processing columns reset. False (with
    // the error shown) on failure.
    bool AjustarIdLinhas();
    // Copies the staged lines in one statement, stamped with the post's code, then points every
    // central line of this post that was made from a line still unlinked at the central ids of
    // its source, when the source is central by now. False with the reason in TextoFase.
    bool ImportarLinhasDocumentos();
    // ---- end of the document headers and lines

    // ---- The posting of the imported documents: what it reads of the post and what it writes
    // back per document.

    // Fills r from the post's first staged movement (by the post's movement id) that pays the
    // document of post id idPosto: account, movement type, texts trimmed, dates read as dates
    // (missing: none, an invalid date), categories, pending state, situation, amounts, the central session,
    // and ImportadoID = the post's movement id, so the movement the posting writes carries it.
    // False, r untouched, when the post has none. Raises platform::Failure.
    bool CarregarInfoTesouraria(int idPosto, clsDadTesouraria& r);
    // The same for several documents in one query: the statement that reads the staged
    // movements of the documents of the given post ids, in the post's order within each
    // document, and the reading itself, which keeps the first movement of each document by
    // its post id (movimentos is emptied first). Raises platform::Failure.
    static QString InstrucaoInfoTesouraria(const std::vector<int>& idsPosto);
    void LerInfoTesouraria(const QString& instrucao, std::unordered_map<int, platform::Record>& movimentos);
    // Fills r from such a staged movement, as CarregarInfoTesouraria does.
    static void PreencherInfoTesouraria(const platform::Record& movimento, clsDadTesouraria& r);
    // The outcome row of the document of post id idPosto in Tmp_Erros: the text with "´" for
    // each apostrophe, cut to the column's 100 characters. Raises platform::Failure.
    void RegistarResultadoDocumento(int idPosto, const QString& texto);
    // The statement that writes that row: the one that runs is the one the error log shows.
    static QString InstrucaoResultado(int idPosto, const QString& texto);
    // The statement that writes the import code of the document of post id idPosto in
    // Tmp_Documento.
    static QString InstrucaoCodigo(int idPosto, int codigo);
    // Indexes the staged headers by the post's id, their lines by their header and the staged
    // movements by the document they pay, and takes the staged tables' statistics, for the
    // load's checks; a failure is ignored.
    void IndexarTabelasEstagiadas();
    // The same indexes for the posting's per-document statements, and the statistics of the
    // columns the posting selects by, of the staged and central documents and of the central
    // lines the insertion changed; a failure is ignored.
    void IndexarTabelasPostagem();
    // The statistics of the central lines' columns by which the lines just copied are paired
    // with their sources; a failure is ignored.
    void AnalisarLinhasCopiadas();
    // The phase itself. Re-creates Tmp_Erros, indexes the staged tables, posts the types of
    // TiposImportar in the order of OrdemActualizacao (stopping at the first that ends in an
    // unexpected error), reloads the document list and answers how many documents failed.
    int ActualizarDocumentos();
    // The documents of a listed type that were still open at the post, which the import leaves
    // out (it takes closed and annulled ones only): each gets TextoEmAbertoNoPosto as its
    // outcome row in Tmp_Erros and a line in the log, and the log counts them. Answers how many.
    // Raises platform::Failure.
    long long ExplicarDocumentosEmAberto();
    static const QString TextoEmAbertoNoPosto;
    // The closed documents of the file whose type the head office does not have, not authorised
    // (no failure of the run): each gets "TIPO DE DOCUMENTO <code> NÃO EXISTE NA SEDE" as its
    // outcome (the code quoted when it has blanks at its ends), import code -1 and a line in the
    // log; the run's end counts them (RegistarDocumentosPorLancar). Answers how many. Raises
    // platform::Failure.
    long long ExplicarDocumentosSemTipo();
    // The documents of one listed type copied by this run (central state below 0), in the post's
    // order: an annulled one goes to state 2 (code 5); a closed one is posted in a transaction of
    // its own (code 2 posted, 3 not posted, 4 state not changed, each failure added to falhas).
    // A closed one naming a product, lot, warehouse, currency or destination the head office
    // lacks, or whose header names an entity that cannot be of its type's kind under a type that
    // moves stock, stays open with that as its outcome (code 3, a failure); an annulled one is
    // annulled all the same, the log naming what it lacks. The log names each line of a closed
    // one that posts as no product line in a warehouse: a product line naming no warehouse (it
    // moves the product's card alone) and a line of a product id below 1 (no product line).
    // False after an unexpected error, which is logged and shown.
    bool ActualizarDocumentosTipo(const QString& codigo, int& falhas);
    // ---- end of the posting of the imported documents

    // ---- One import at a time per company, and the recovery of a run left unfinished.

    // What takes the company's import lock: the run, the load of a post's file (which re-creates
    // the shared work tables) and the clean-up of unfinished imports.
    enum class OperacaoBloqueio : char { Importacao = 'I', Carga = 'C', Limpeza = 'L' };
    // The server-side lock of the company's imports, held by a session of its own for as long as
    // bloqueio lives: the server lets it go when this program ends or dies. False, with the text
    // to show in recusa (who holds it, doing what, since when; or why it could not be taken),
    // when it is not taken.
    bool BloquearEmpresa(platform::SessionLock& bloqueio, OperacaoBloqueio operacao, QString& recusa);
    // The refusal shown when another session holds the lock.
    static QString TextoBloqueio(const std::optional<platform::SessionLock::Holder>& quem);

    // The mark of this object's last load of the post's file, kept in the central work table
    // Tmp_Carga beside the work tables it staged; empty before any load here changed the work
    // tables, and one that matches no load's while a load here has not ended well.
    QString MarcaCarga;
    // Forgets the last load's mark, here and in the database, before the work tables change.
    void EsquecerCarga();
    // Writes a new mark of the load just done (who, where, when), here and in the database.
    void MarcarCarga();
    // True when the work tables are still those this object loaded (or, with no load here, when no
    // load marked any); else false with the reason in TextoFase. Raises platform::Failure.
    bool VerificarCarga();

    // The condition that central document central is this post's copy of staged document
    // estagiado: the same post id under the post's code, and (Copia::Documento) the same type code
    // and number. A file without a stamp copies its documents under an empty code, and finds them
    // by it. Every statement that looks for the central copy of a staged document asks it through
    // this condition. Copia::DestaExecucao, for the copies this run made from the staged rows (still
    // unfinished), whose type and number are the staged row's: without them the server plans the
    // pairing by the post's id alone, which it can count.
    enum class Copia { Documento, DestaExecucao };
    QString CopiaDoPosto(const QString& central, const QString& estagiado, Copia copia = Copia::Documento) const;
    // Removes this post's unfinished documents (negative state) that the loaded file brings again
    // (its copies of the file's documents closed or annulled at the post, of a listed type), so
    // that this run imports and posts them afresh. Only what the copy brings again goes: one whose
    // type and number another central document has stays, open, naming that document; and one
    // that something of the head office names which a fresh copy would not bring back (a payment
    // kept aside for it, a line of another document made from it, but a finished line of the same
    // post) is open again, as the import that held it left it, for this run's retry to take it
    // (RetomarDocumentosAbertos). Logs what it did and how many unfinished documents of other files
    // stay. Answers how many went. Raises platform::Failure.
    long long RecuperarImportacaoAnterior();
    // Takes, once, the documents whose ids the query quais gives that are still in the state the
    // condition estado (on D.Facturado) says, each locked until the caller's transaction ends, into
    // this session's table Tmp_ListaApagar (with each one's post id, type and number): one whose
    // state another session changed meanwhile is left out, whatever the deletion that follows
    // does. Answers how many. Raises platform::Failure.
    long long TomarDocumentos(const QString& quais, const QString& estado);
    // Leaves out of Tmp_ListaApagar the documents the query consulta gives (their IdDocumento first,
    // with TxtNumDocumento and the reason Motivo), each logged as "Documento <number> <texto><reason>";
    // one unfinished (negative state) is open again (state 0), as a run leaves a document it holds
    // back. Answers how many. Raises platform::Failure.
    long long DeixarDocumentos(const QString& consulta, const QString& texto);
    // The query, for DeixarDocumentos, of the documents of Tmp_ListaApagar that something of the
    // head office names which a fresh copy of the post's document would not bring back: a payment
    // kept aside for it (SacoTes), a line of another document made from it or from one of its
    // lines (but a finished line of the same post, which the deletion gives back the post's ids of
    // its source), each with the reason the log gives.
    static QString NomeadosPorOutros();
    // Deletes the documents of Tmp_ListaApagar (TomarDocumentos), with their lines, on AdoImp in
    // the caller's transaction; a finished line of the same post made from one of those lines gets
    // the post's ids of its source back (FlagLinhaDoc 1). passo, when set, is told 1 before the
    // lines and 2 before the headers. Answers how many headers went. Raises platform::Failure.
    long long ApagarDocumentosPorAcabar(const std::function<void(int)>& passo = {});
    // The documents of this post that an earlier run left open (their posting failed or was held
    // back, so nothing of them moved) and that the loaded file brings again closed or annulled, of
    // a listed type: taken once and locked (one that another session posted meanwhile stays as it
    // is, and the file's copy of it counts as imported), then deleted with their lines inside the
    // run's transaction, so that this run copies, remaps and posts them as the file now has them,
    // as a first import would. One whose type and number another central document has is not taken
    // again (the file's copy would be found already imported, and not copied), and the log names
    // that document. A line of another document made from one of their lines must name the new
    // copy's line: a document whose line the file no longer brings is not taken again while such a
    // line names it, and the log says which line holds it (a finished line of the same post takes
    // back the post's ids of its source instead, and waits for it). The treasury data kept aside
    // for them stays, for the new copy (LigarDocumentosRetomados), but that of one the file brings
    // annulled, which posts nothing. Run after the sessions' step, which reads their central
    // sessions. Answers how many. Raises platform::Failure.
    long long RetomarDocumentosAbertos();
    // After the lines' copy, inside the run's transaction: what named a document RetomarDocumentos
    // Abertos took again names its new copy. The treasury data kept aside for it, and the lines of
    // other documents made from its lines (each then the new copy's line of the same post line)
    // or from it, with what their postings consumed of the old lines (RecontarConsumos). Raises
    // platform::Failure.
    void LigarDocumentosRetomados();
    // The lines the query linhas gives, just pointed at a new central source line: what the posted
    // ones consumed of the source they had, recorded in Processa under a line that is gone, is
    // recorded under the new one, whose consumed quantity and processing state (and its document's)
    // become what all the records naming it say. Raises platform::Failure.
    void RecontarConsumos(const QString& linhas);
    // The condition that central document central is this post's copy, left open by an earlier
    // import, of staged document estagiado, which the file brings closed or annulled, of a listed
    // type (CopiaDoPosto).
    QString DocumentoAberto(const QString& central, const QString& estagiado) const;
    // Pairs of type codes (case-folded) of the loaded file: documents of the first are made from
    // documents of the second. Read by the run before anything changes the work tables, so the
    // posting's order is the file's whatever an earlier run of it already posted.
    std::vector<std::pair<QString, QString>> TiposOrigem;
    // Reads TiposOrigem from the staged headers and lines. Raises platform::Failure.
    void LerTiposOrigem();
    // The order in which the posting walks the listed types: the list's, except that a type whose
    // documents are made from documents of another listed type comes after it (by TiposOrigem and
    // by the central lines of the documents to post). Raises platform::Failure.
    QStringList OrdemActualizacao();
    // After the posting: the file's documents of a listed type whose central copy from this post
    // is not finished, open (abertos) or unfinished (porAcabar); each one without an outcome gets
    // one in Tmp_Erros and import code 3, and the document list is reloaded. The closed
    // documents of a type the head office lacks are not among them: the log counts them apart.
    // retidos: this post's documents an earlier import held back (open) that the file does not
    // bring at all; the log names each one by its type and number (the first 100, then a count).
    // Raises platform::Failure.
    void RegistarDocumentosPorLancar(long long& abertos, long long& porAcabar, long long& retidos);
    // The listed types as a list of SQL literals for IN (...); "NULL" when the list is empty.
    QString TiposImportarSQL() const;
    // ---- end of one import at a time and recovery

    // ---- The import run and the clean-up of unfinished imports.

    // The whole import of the loaded file, headless, under the company's import lock (refused
    // at once, naming the holder, while another import, load or clean-up runs) and only on the
    // work tables this object loaded: first this post's unfinished documents that the file brings
    // again are removed, to be imported afresh; then new customers and entities, then in one
    // transaction sessions, lots, remapping, headers and lines; after the commit the posting of
    // every document (one transaction each; the post's documents an earlier run left open are
    // tried again) and the bank and cash movements. Every outcome is logged, the log saved to
    // LOG_IMP.txt and the end shown: a run that leaves documents of the file unfinished fails,
    // and one that leaves documents open (their posting failed) says how many. The "Importar"
    // buttons and the button bar's IMPORTAR stay disabled until the next load. True when every
    // phase succeeded and no document was left unfinished.
    bool ImportarDados();
    // Deletes, once the operator confirms and under the company's import lock, every central
    // document whose import did not finish (negative state) with its lines, in one transaction,
    // and says how many went. A finished line of the same post made from one of those lines gets
    // the post's ids of its source back (FlagLinhaDoc 1), for the next import of the post to
    // point it at the new central line. One that something of the head office names which the
    // next copy of the post's document would not bring back (a payment kept aside for it, a line
    // of another document made from it) is not deleted: it is open again, as the import that held
    // it left it, for the next import of its post to take it again; the message says how many.
    void LimparDocumentosErros();
    // ---- end of the run and the clean-up

private:
    // The log's file: opened by the first line, emptied with the log; null when it cannot be
    // opened, and then TextoLog keeps the whole log.
    std::unique_ptr<QTemporaryFile> FicheiroLog;
    bool SemFicheiroLog = false;
};

}  // namespace exchange
