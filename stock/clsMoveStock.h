// The stock movement record: one stock movement (a product line of a document, or a component
// or associated product derived from it) with everything the stock postings need, the movement
// kind derived from the document's entity type, stock operation and service kind, the lists a
// document's posting keeps (line results, processed source documents), the error recorder and
// the prepared lookups that the postings run per line. It works on its caller's connection and
// inside its caller's transaction: it never opens, begins or ends anything.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"
#include "stock/RegistoMovimento.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class clsProcessa;
class Cls2004Numeracao;
class QDate;
namespace platform {
class Progress;
}
namespace stock {
struct ReversaoFichas;
class AcessoProducao;
}

// A lookup that the postings run once or more per line: its text and connection are bound
// once, and each run binds new values to its positional parameters.
class ComandoStock {
public:
    // Binds the text to the connection. Raises Failure when there is no connection.
    void Preparar(platform::Connection* cn, const QString& texto);
    // Runs the bound text with these values for its "?" in order. Raises Failure when the
    // command was never prepared, or the statement's own failure.
    std::vector<platform::Record> Executar(const QVariantList& parametros) const;
    const QString& Texto() const { return texto_; }
    bool Preparado() const { return cn_ != nullptr; }

private:
    platform::Connection* cn_ = nullptr;
    QString texto_;
};

class clsMoveStock {
    // The production side works on the record as the stock postings do (see ProducaoStock.h).
    friend class stock::AcessoProducao;

public:
    clsMoveStock() = default;
    // Releases the commands; the caller's connection stays as it was.
    virtual ~clsMoveStock() = default;
    clsMoveStock(const clsMoveStock&) = delete;
    clsMoveStock& operator=(const clsMoveStock&) = delete;

    // ---- Properties without logic ----------------------------------------------------------
    // Production: a production order's state change requires a work circuit.
    bool Circuito = false;
    // Batch operation code for the batch postings; 0 none.
    short OpLotes = 0;
    // Production: an input of the order has an invalid product reference.
    bool ReferenciasInvalidas = false;
    int LoteID = 0;
    // The associated product of the line, its costs and quantity.
    int IdAssociado = 0;
    platform::Money CustosAssociados;
    double QtAssociada = 0;
    // Post without controls (purchase condition, margin, minimum price, minimum stock, stock
    // keeping); the components of a composite are posted likewise.
    bool SemControlo = false;
    // While components or the associated product are posted: the line's own product.
    int ProdutoPai = 0;
    // 0 plain, 1 the line's product after its components or associated product, 2 component,
    // 3 associated product.
    short OperacaoComposto = 0;
    bool Composto = false;
    short ControloCompra = 0;
    // Production phase of the movement; kept for callers, read by no posting.
    int FaseMovimento = 0;
    int FaseControlo = 0;
    // Set by the error recorder; cleared when a line's posting or undo begins.
    bool CancelarTudo = false;
    short FaseOrigem = 0;
    platform::Money MargemMinima;
    QString DataEntregaEnc;
    bool ReservaProc = false;
    platform::Money PMCVenda;
    short OpStockProc = 0;
    short ControloStockMinimo = 0;
    short ControloMargem = 0;
    short ControloPVP = 0;
    platform::Money ValorLiqMd;
    platform::Money ValorIli;
    platform::Money ValorIliMd;
    platform::Money Desconto1;
    platform::Money Desconto2;
    platform::Money PrecoUltComp;
    bool PrecoUltCompIVA = false;
    platform::Money PrecoUltCompMd;
    platform::Money PrecoMd;
    int IdMoeda = 0;
    platform::Money CambioMoeda;
    QString SiglaMoeda;
    bool ProcReserva = false;
    bool Reserva = false;
    // Set False by the document's posting; read by no operation.
    bool Simular = false;
    int ArmazemProc = 0;
    bool FazMovArmazem = false;
    bool TemArmazens = false;
    int ArmazemID = 0;
    // The movement is being undone.
    bool Anular = false;
    QString ElementoDesc;
    double ElementoDimX = 0;
    double ElementoQt = 0;
    bool UniLinear = false;
    bool GereStock = false;
    short Erro = 0;
    short Linha = 0;
    bool FazProc = false;
    double qtProc = 0;
    QString RefProduto;
    bool ProcEncomenda = false;
    bool ProcStock = false;
    int Entidade = 0;
    int LinProc = 0;
    int LinActual = 0;
    int DocProc = 0;
    int DocActual = 0;
    bool ActExi = false;
    bool ActValor = false;
    bool ActQt = false;
    int Produto = 0;
    // The line's unit price; ActualizaStock makes it the net unit value ValorLiq / qt.
    platform::Money Preco;
    // Date of the movement, 'yyyy-MM-dd'.
    QString DATA;
    QString DataEntrega;
    // The line's net value.
    platform::Money ValorLiq;
    // The quantity: a floating value, as the document line's quantity is handed to the postings.
    double qt = 0;

    // ---- Properties with logic -------------------------------------------------------------
    bool CircuitoErro() const { return CircuitoErro_; }
    bool UsaRequisicao() const { return Requisicao_ > 0; }
    // Base quantity of a composite: a stored 0 reads 1.
    double QtBaseproduto() const { return QtBaseproduto_ == 0 ? 1 : QtBaseproduto_; }
    void setQtBaseproduto(double v) { QtBaseproduto_ = v; }
    // Negative stock allowed: always so for a product whose stock is not kept.
    bool ExistenciaNegativa() const { return !GereStock || ExistenciaNegativa_; }
    void setExistenciaNegativa(bool v) { ExistenciaNegativa_ = v; }
    // Reservations are counted by delivery date: the company's setting.
    bool ReservaDatas() const;
    const QString& MsgErro() const { return MsgErro_; }

    // The three inputs of the movement kind: each setter stores its value, recomputes the kind
    // from all three and re-prepares the commands (AdoST must be set first; without it the
    // value and the kind are kept and Failure is raised).
    short TipoEntidade() const { return TipoEntidade_; }
    void setTipoEntidade(short v);
    short Operacao() const { return Operacao_; }
    void setOperacao(short v);
    short Requisicao() const { return Requisicao_; }
    void setRequisicao(short v);
    // The movement kind last computed; 0 before any of its inputs is set.
    int TipoMovStock() const { return TipoMovStock_; }

    // The caller's connection, on which every statement runs.
    void setAdoST(platform::Connection* cn) { AdoST_ = cn; }
    platform::Connection* AdoST() const { return AdoST_; }
    // The document's processing links (owned by the caller).
    void setDocProcessados(clsProcessa* p) { DocProcessados_ = p; }
    clsProcessa* DocProcessados() const { return DocProcessados_; }
    // An optional progress bar (owned by the caller).
    void setObjBarra(platform::Progress* barra) { ObjBarra_ = barra; }

    // ---- Line results of a document's posting ----------------------------------------------
    short nLinhasErro() const { return static_cast<short>(LinhasErro_.size()); }
    // Keeps the first n results; a count above the results held changes nothing.
    void setnLinhasErro(short n);
    void LimparLinhasErro() { LinhasErro_.clear(); }
    void LoadValoresErros(short nLin, int IdLin, short iErro);
    // The iLinha-th result, counted from 1; outside 1..nLinhasErro the outputs stay as they were.
    void ReadValoresErros(short iLinha, short& nLin, int& IdLin, short& iErro) const;
    // The line number of the last result that failed; 0 when none.
    short GetLinhaUltimoErro() const;

    // ---- Source documents processed by the document ----------------------------------------
    // Empties the list and re-prepares the commands (AdoST must be set first).
    void PrepararProcessamento();
    // Adds a source document unless it is listed already; at most 32767 documents (raises
    // ErrOverflow beyond).
    void AddProcessamento(int nDoc);

    // Binds the four lookups to AdoST. Raises Failure when AdoST is not set.
    void PrepararComandos();

    // The lookups, prepared by PrepararComandos.
    // Processing links of a destination line, with the source's document type, warehouse and
    // delivery date. Parameter: the destination line.
    const ComandoStock& cmdProcessa() const { return cmdProcessa_; }
    // Stock operation and service kind of a document type. Parameter: the type.
    const ComandoStock& cmdOpStock() const { return cmdOpStock_; }
    // Ledger rows of a source line still waiting for their value. Parameters: source line,
    // warehouse, product, entity.
    const ComandoStock& cmdMovimentoPorValorizar() const { return cmdMovimentoPorValorizar_; }
    // Planned and real quantities of a production phase's stock input. Parameters: phase,
    // product, warehouse.
    const ComandoStock& cmdFaseEntrada() const { return cmdFaseEntrada_; }

    // ---- Batches and editions ---------------------------------------------------------------
    // The line's batch movement for a batch operation: 1 sale, 2 customer return, 4 purchase,
    // 5 return to a supplier, 6 internal exit, 7 initial stock or internal entry, 8 as 5, 9
    // transfer to the warehouse in Entidade. Sets OpLotes and posts it; False with MsgErro on
    // failure (the caller rolls its transaction back: rows already written stay until then).
    bool FazMovimentoLote(int OpLT);
    // Sets OpLotes and undoes the line's batch movement of that operation (LimpaMovLote).
    bool AnulaMovimentoLote(int OpLT);
    // A batch's closed mark under automatic closing, of its three quantities given as SQL
    // expressions: 1 when it received something and is used up, else 0.
    static QString RegraFechoLote(const QString& entrada, const QString& saida, const QString& devolucao);
    // Undoes the line's batch movement of |OpLotes|: deletes its batch ledger rows, then takes
    // the quantities back.
    bool LimpaMovLote();

    // ---- Linear units (table ProdutoLinear) ------------------------------------------------
    // Applies the line's elements (ElementoQt elements of dimension ElementoDimX, described as
    // ElementoDesc) to the product's count per warehouse and dimension by the movement kind:
    // purchases, entries and customer returns add them to ArmazemID; supplier returns, sales and
    // internal exits take them out; a transfer moves them from ArmazemID to Entidade. Anular runs
    // each the other way. A missing row is created (negative when elements leave it); counts are
    // never checked. True when applied or when the kind moves no elements; False with MsgErro
    // when an entry's or exit's row could be neither updated nor created. It has no handler of
    // its own: a database failure raises Failure to the calling routine, which records it under
    // its own number. The ledger insert calls it for a line in linear units after writing the
    // line's rows, and the undo of a line with Anular set. Virtual so that tests can stand in.
    virtual bool InsereMovUnidadeLinear();

    // ---- Orders and the requisition and service records (clsMoveStockEncomendas.cpp) -------
    // Records that the current line (kind 14 out for service, 1 purchase or 15 in from service)
    // processes LinProc's requisition or out-for-service record by qt, closing it when it is
    // all processed. False with MsgErro set when the record has not that much left or the kind
    // has no such record.
    bool RegistarProcessamentoRequisicao();

protected:
    // The order postings: each raises the quantity on order on the product card (and the
    // warehouse card when FazMovArmazem), and opens the line's MovimentoEnc row; a reserving
    // customer or internal order also reserves the quantity. They write no ledger row. False
    // with MsgErro set when a step fails; nothing is undone here (the caller's transaction is).
    bool LancaEncomendaFornecedor();
    bool LancaEncomendaCliente();
    bool LancaEncomendaInterna();
    // The steps the customer order (kind 1 of MovimentoEnc) and the internal order (kind 0)
    // share: the reservation, the price check of a customer order, both cards and the row.
    bool LancaEncomendaComReserva(short tipoEnc);
    // The current line's service record (LinActual, Produto, qt; LinProc for OUT and IN): each
    // insert and removal must touch exactly one row.
    bool InsereProcessoREQ();
    bool InsereProcessoOUT();
    bool InsereProcessoIN();
    bool RemoveProcessoREQ();
    bool RemoveProcessoOUT();
    bool RemoveProcessoIN();

    // ---- Processing of earlier documents' lines (clsMoveStockProcessamento.cpp) ------------
public:
    // Marks the documents of the processed-document list: partly processed, and fully processed
    // (dated DATA) where their lines, leaving out those closed by hand, have nothing left. True
    // for an empty list; False with MsgErro when no listed document could still be marked.
    bool FecharProcessamentos();

protected:
    // Sets ProcStock (the source already moved the stock) and ProcEncomenda (the source is an
    // order) from FazProc, the service kind, DocProc and OpStockProc. Always True.
    bool DefinirTipoProcessamento();
    // Processes every link of the line in DocProcessados: consumes the source line (refused when
    // it has not that much left or is closed, or when its document is dated after DATA: the
    // line ends at once), closes it when used up, lists its document, records the link, and
    // relieves the order the source posted. Any failed link fails the line; the later links are
    // still processed. False with MsgErro set.
    bool ProcessarLinhasOrigem();
    // Writes the Processa row of the current link (DocProc, LinProc, qtProc to DocActual,
    // LinActual); TipoDocProc 1 when it released the order line's reservation.
    bool InserirLigacaoProcessa(short TipoDocProc);
    // InserirLigacaoProcessa's INSERT, with VALUES, or taking one row for each row of `origem`
    // (a query, or a WITH item with its condition); and its refusal.
    QString InsercaoLigacaoProcessa(short TipoDocProc, const QString& origem) const;
    QString FalhaLigacaoProcessa() const;
    // ProcessarLinhasOrigem's steps of one link on its source line (consumed, its document's date
    // checked, closed when used up) with the link's Processa row, as one statement: the source
    // lines consumed, whether the source document is dated after DATA, the links written; none
    // when the statement failed (undone alone); with cartao, fourth, whether it found (and touched)
    // the line's warehouse card. qs, linhaOrigem and data are SQL literals.
    std::optional<platform::Record> ConsomeLinhaOrigem(const QString& qs, const QString& linhaOrigem, const QString& data,
                                                       bool cartao);
    // One link after its source line was consumed: the Processa row (unless written with the
    // consumption: `ligacoes` is then the rows it wrote) and, for an order source, the relief
    // of the accumulators, the reservation and the open-order row.
    bool ProcessarLigacaoOrigem(std::optional<long long> ligacoes = std::nullopt);

    // ---- Undo of orders and supplier-product accumulators (clsMoveStockAnularEncomendas.cpp)
    // Each returns True on success and leaves a refusal's text in MsgErro; an unexpected failure
    // goes to the error recorder. Nothing is undone here when a later step fails: the caller's
    // transaction is.
    // Undo the posting of a supplier, customer or internal order line (qt): the quantities on
    // order (and reserved, with the reservation row given back first) on the product card and,
    // when FazMovArmazem, the warehouse card, then the line's open-order row, which must exist.
    bool AnularEncomendaFornecedor();
    bool AnularEncomendaCliente();
    bool AnularEncomendaInterna();
    // The supplier's quantity on order of the product goes down by qt (exactly one card).
    bool AnularEncomendaFornecedorProduto();
    // What was bought from the supplier goes down by |qt| (a purchase undone) or up (a return to
    // the supplier undone), only for a line that valued the movement (ActValor, and ActQt or
    // ProcStock).
    bool AnularCompraFornecedorProduto();
    bool AnularDevolucaoFornecedorProduto();
    // When a delivery is undone, gives `quantidade` back to the order it delivered, by the
    // record's entity type: the quantities on order on the product card and on the order line's
    // warehouse `armazem` (with TemArmazens and armazem >= 1), and with |reserva| = 1 the
    // reservation again (dated `dataReserva`, in ArmazemID). Entity types beyond 5 are refused.
    bool RepoeEncomendasOrigem(double quantidade, int armazem, short reserva, int linhaEncomenda,
                               const QString& dataReserva);

    // ---- Undo of a line's processing links (clsMoveStockAnularProcessamentos.cpp) ----------
    // Gives back what line LinActual consumed of earlier lines (Processa links): the quantities
    // and states of the source lines and documents and, for an open order source, its
    // quantities, reservation and open-order row, or a service source's record; deletes the
    // links; adds the quantities to qtProc. Lines of later documents lose their reference to
    // DocActual in any case. Any failed link fails the result; every link is still given back.
    // Needs the prepared commands (PrepararComandos).
    bool AnularProcessamentos();
    // The same for a line of a document type with a service kind, through its service record
    // (out for service: the requisition it served; back from service: the line sent out).
    bool AnularProcessamentosRequisicao();

private:
    bool AnularEncomendaComReserva(short tipoEnc);
    bool AnularCompradoFornecedor(int sinal, short numeroErro, const QString& falha);
    // Deletes the open-order row of LinActual; exactly one.
    bool ApagaMovimentoEnc();
    // Gives quantity q back to a source line and reopens its document; False (nothing more to
    // give back) when the document is closed. Raises Failure.
    bool DevolverLinhaOrigem(const QString& q, int linhaOrigem, int docOrigem);
    // Gives q back to the requisition (or out-for-service) record of a source line. Raises Failure.
    bool DevolverRegistoServico(bool requisicao, const QString& q, int linhaOrigem);
    // Clears the origin references that later documents' lines keep of DocActual. Raises Failure.
    void LimparOrigensDocumento();

    // ---- Closing orders (clsMoveStockEncerrarEncomendas.cpp) -------------------------------
public:
    // Closes the order line the record holds: gives up qt still pending (the order undo of the
    // entity type: quantities on order, reservation, open-order row), marks the line closed on
    // DATA and, when every product line of the order is processed or closed, the order too
    // (with an audit row). False with MsgErro when the line is not open or the order is
    // already processed or closed (the caller rolls back).
    bool EncerrarLinhaEncomenda();
    // Closes every open product line of order DocumentoId of that entity on DataEnc, stopping
    // at the first failure, then the order itself; False when the order could not be closed.
    bool EncerrarEncomenda(int DocumentoId, int EntidadeID, short EntidadeTipo, const QDate& DataEnc);

    // ---- Batch-only posting of a document (clsMoveStockLotesDoc.cpp) -----------------------
    // Posts only the batch movements of document IdDoc: every line of a product kept by batch
    // (PapelariaProduto) moves its batch by the type's batch code, on warehouse 0, without
    // controls. Each line's outcome goes to the line results; a failed line does not stop the
    // others. True when no line failed. myProc and FaseControlo are not used; the progress bar
    // advances by mRowCount in all.
    bool ActualizarLotesDoc(int IdDoc, const Cls2004Numeracao& myDoc, clsProcessa* myProc, short myRecolha,
                            const QDate& myData, int FaseControlo = 0, short mRowCount = 0);

protected:
    // Marks the line LinActual closed, and unless every line was closed already the order as being
    // processed; then closes the order when it is complete. `todas` non-zero: only the last step,
    // which must then close it.
    bool FecharEncomendaDoc(short todas);

private:
    // The warehouse card, then the order undo of the entity type for qt.
    bool LibertaEncomendaPendente();
    // Closes line LinActual when it is open with something pending, or is a line of nothing;
    // exactly one row, else MsgErro.
    bool FecharLinhaEncomenda();

public:
    // ---- Events: raised by the production routines, none by the stock postings ------------
    std::function<void(long&)> OnBegin;
    std::function<void()> OnStop;
    std::function<void(QString&)> OnExecute;
    std::function<void(long&)> OnBeginDetail;
    std::function<void()> OnStopDetail;
    std::function<void(QString&)> OnExecuteDetail;
    std::function<void(const QString&)> OnMessagem;
    std::function<void(const QString&)> OnError;

protected:
    // The movement kind of the three inputs, forcing the document type's flags where the
    // entity type requires it (production and works post no initial existence; works always
    // move quantities and values).
    int CalcularTipoMovimento(short tipoEntidade, short operacao, short requisicao);
    // Components of a composite are posted unless the movement is a transfer or an order.
    bool PermiteComposto() const { return TipoMovStock_ < 9 || TipoMovStock_ > 12; }
    // The associated product is posted unless the movement is an order.
    bool PermiteAssociado() const { return !MovimentoEncomenda(); }
    bool MovimentoEncomenda() const { return TipoMovStock_ >= 10 && TipoMovStock_ <= 12; }
    // The processed source documents as "12, 15, 20", for an SQL IN list; "" when none.
    QString ListaDocProcessados() const;
    // Records an unexpected failure of a stock procedure: its message with the failure's
    // description and the procedure's fixed number, the number, and CancelarTudo.
    void RegistaErroStock(short codigo, const QString& descricao);
    // Advances the progress bar by n; False when there is none. The bar's own failures are
    // ignored: progress never stops a posting.
    bool AvancaBarra(short n);

    // ---- Batches and editions ---------------------------------------------------------------
    // Posts the line's batch movement of OpLotes: the batch ledger row(s), then the quantities.
    bool ProcessaMovLote();
    // The batch ledger row of the line (for a transfer, the source row with -9 and the
    // destination row with 9); ApagaMovimentoLote deletes every one of the line.
    bool InsereMovimentoLote();
    bool ApagaMovimentoLote();
    // Quantity out, in (with the entity of the entry) and returned to the supplier, on the
    // batch and on its warehouse row; `inverte` takes the quantity back.
    bool SaidaLote(bool inverte);
    bool EntradaLote(bool inverte);
    bool SomaDevolucaoLote(bool inverte);
    // Moves the batch's quantity between the warehouse rows of ArmazemID and Entidade; the
    // batch's own row does not change. ArmazemID is the source again on return.
    bool TransfereLote(bool inverte);
    // The batch's closed flag after a change, refused when the balance would leave the rules.
    bool FechaLote();
    // The warehouse row after a change, refused likewise.
    bool ValidaArmazemLote();
    // Makes sure the batch's row for ArmazemID exists (created with user "SYS") and sets
    // FazMovArmazem; nothing to do without a warehouse or a batch operation.
    bool GarantirArmazemLote();

    // ---- Stock ledger (table Movimento) ----------------------------------------------------
    // Each returns True on success and leaves the failure's text in MsgErro; an unexpected
    // failure goes to the error recorder. Nothing is undone here: the caller's transaction is.
    // Records the current movement: builds its ledger row and inserts it, or, for a line that
    // processes an earlier line (not on a requisition or service type), values that line's row.
    bool RegistarMovimentoStock();
    // The ledger row of the current movement, as RegistarMovimentoStock writes it. Raises Failure
    // on a quantity or value beyond the ledger's columns.
    RegistoMovimento MovimentoDaLinha() const;
    // The insert of InserirMovimento's rows (the row, and the mirror row of a transfer) taking
    // one set for each row of `origem` (a query or a WITH item); linhas gets the rows of a set.
    QString InsercaoMovimento(const RegistoMovimento& mov, const QString& origem, int& linhas) const;
    // InserirMovimento's refusal when a row was not written.
    QString FalhaInserirMovimento() const;
    // ActualizarValorMovimento's UPDATE of the row whose id is the SQL expression idMov, and its
    // refusal; ValorizarMovimentoOrigem's refusal when the source line's row is not found, and
    // its lookup as one query taking the row it takes.
    QString ValorizacaoMovimento(const RegistoMovimento& mov, const QString& idMov) const;
    QString FalhaValorizarMovimento() const;
    static QString FalhaOrigemMovimento();
    QString ConsultaMovimentoOrigem(const RegistoMovimento& mov) const;
    // Inserts the row, with its mirror row for a transfer between warehouses (entity type 3),
    // then the linear units of a line in linear units.
    bool InserirMovimento(const RegistoMovimento& mov);
    // Finds the unvalued row of the source line (same warehouse, product and entity) and values
    // it; without one, a line that processes an order inserts its own row.
    bool ValorizarMovimentoOrigem(const RegistoMovimento& mov);
    // Writes the value columns of ledger row IdMov, only while both are still 0.
    bool ActualizarValorMovimento(int IdMov, const RegistoMovimento& mov);
    // The cost of sale of the current movement: the product's average cost times the quantity,
    // formed in floating point and brought to four decimals.
    platform::Money CustoVenda() const;

    // ---- Cost of sale, average cost and the supplier-product records (clsMoveStockCusto.cpp)
    // (The cost of sale, CustoVenda, is declared with the stock ledger, which writes it.)
    // Recomputes the product's average cost from its accumulators, by the formula the company's
    // PmcCV chooses; a card outside that formula's guard keeps its cost. True; False after an
    // unexpected failure (recorded with its number).
    bool RecalcularPMC();
    // The same recomputation as one SET term of the statement that posts to the product card:
    // each column of the formula is read through valor, which gives the column's value after the
    // statement (the statement's own new value for a column it changes). A card outside the
    // formula's guard keeps its cost.
    static QString TermoPMC(const std::function<QString(const QString&)>& valor);
    // Records a purchase on the supplier's card of the product, creating the card when missing.
    // Nothing to do (True) unless the line posts value and moves or values a quantity.
    bool RegistarCompraFornecedor();
    // Records a return to the supplier: the quantity bought goes down by |qt|.
    bool RegistarDevolucaoFornecedor();
    // Records a supplier order: the quantity on order moves by qt (signed).
    bool RegistarEncomendaFornecedor();

    // ---- Reservations, the minimum-stock alert, the price controls and the purchase condition
public:
    // Reservation kinds: a customer order reserves for its customer, an internal order for no one.
    static constexpr short ReservaCliente = 1;
    static constexpr short ReservaInterna = 0;

protected:
    // The quantity reserved for the product in the warehouse, due by the movement's date when
    // reservations are kept by date (every reservation otherwise); 0 when there is none or on a
    // failure, which is recorded.
    double TotalReservado();
    // The same for one reservation kind and the record's entity.
    double TotalReservadoEntidade(short tipo);
    // Adds |quantidade| to the reservation of this kind, product, entity, warehouse and delivery
    // date, creating it when there is none. False with MsgErro set when it cannot.
    bool AdicionaReserva(double quantidade, const QString& dataEntrega, short tipo);
    // Takes |quantidade| out of that reservation and deletes it when it comes to exactly 0 (one
    // taken out too far stays, negative). False with MsgErro set when there is no such row.
    bool AnulaReserva(double quantidade, const QString& dataEntrega, short tipo);
    // Writes a purchasing alert for the product, and for the warehouse when stock is kept per
    // warehouse, when this outgoing movement would bring the stock left after reservations down
    // to the reorder point or the minimum stock. Advice only: a failure is recorded and the
    // posting goes on.
    void AvisoStockMinimo();
    // The alert's statement, for a posting that runs it with its product card's statement
    // (the alert reads the cards as they are before the posting); empty when there is no alert
    // to test.
    QString SqlAvisoStockMinimo() const;
    // The line's unit price against the product's minimum price and its minimum margin over the
    // last valued purchase, as far as each control is active. False with MsgErro set when it fails.
    bool ValidaPvpMargem();
    // The supplier's enforced minimum quantity of one purchase of the product: True when there
    // is none or qt meets it. Its database failures reach the calling posting.
    bool ValidaCondicaoCompra();

    // ---- Warehouse cards and transfers (table ArmProd) -------------------------------------
    // Each returns True on success and leaves a refusal's text in MsgErro; an unexpected failure
    // goes to the error recorder. Nothing is undone here when a later step fails: the caller's
    // transaction is.
    // Decides whether the posting also moves the warehouse card (FazMovArmazem: not for a line
    // without a warehouse and without a batch operation) and makes sure the card of Produto in
    // ArmazemID exists, created with its key only (user "SYS", today's dates). False only after
    // a database failure. Every posting step that needs a warehouse card goes through it.
    bool GarantirArmProd();
    // Makes sure the card of Produto in the destination warehouse of a transfer (Entidade)
    // exists; FazMovArmazem is not touched. Callers go on whatever it answers: the destination
    // leg that follows reports a card still missing.
    bool GarantirArmProdDestino();
    // Moves qt (value ValorLiq at unit price Preco) from the card of ArmazemID to the card of
    // Entidade, refused unless the source holds it after its reservations and its external
    // stock (negative stock allowed, or a delivery of a reserved order, skip the reservations
    // or the test); records the movement in the stock ledger and moves the batch with it when
    // the line moves quantities of its own. The product card's quantities do not change.
    bool TransfereArmazem();
    // Undoes a transfer: the destination card gives the quantity back first (refused likewise),
    // then the source card takes it; the batch goes back too. No ledger write and no alert.
    bool AnulaTransfereArmazem();

    // ---- Product and warehouse stock cards (clsMoveStockFichas.cpp) -------------------------
    // The postings that change a product's stock, one per movement kind. Each updates the
    // product card, recomputes the average cost when it posted values, writes the ledger row,
    // updates the warehouse card when FazMovArmazem and moves the line's batch last (only when
    // the line moves quantities of its own). The limits (stock, accumulators to return) are
    // part of the card's UPDATE: a card that changes no row refuses the posting with its
    // message. False with MsgErro set; nothing already written is undone here.
    bool LancaVenda();
    bool LancaDevolucaoCliente();
    bool LancaCompra();
    bool LancaDevolucaoFornecedor();
    // Initial existence when ActExi (a type that moves neither quantities nor values moves
    // both), else an internal entry; LancaSaidaInterna takes initial existence back or posts an
    // internal exit.
    bool LancaEntradaInterna();
    bool LancaSaidaInterna();
    // Stock sent out to an outside party and brought back: only QtExtProduto moves, on both
    // cards; Anular runs each the other way. Bringing back more than is out is refused.
    bool LancaSaidaExterna();
    bool LancaEntradaExterna();

    // ---- Posting one movement (clsMoveStockActualiza.cpp) -----------------------------------
public:
    // Posts the movement of the line held in the record: refuses a date before the average-cost
    // lock (orders excepted), keeps the line's price for the supplier's card and derives the
    // unit price from the net value, consumes the earlier lines the line processes, posts the
    // associated product and the components of a composite, then the line itself. True when
    // every step succeeded and none recorded a failure; an unexpected failure is recorded with
    // number 1001. After an interrupted derived movement the record keeps the derived values:
    // the caller fills the record again for every line.
    bool ActualizaStock();
    // The warehouse-card step (with warehouses), then the posting of the record's movement kind
    // and nothing else. A kind without a posting answers True. Raises Failure on an unexpected
    // failure outside the postings' own handlers.
    bool LancaStock();
    // Posts the stock of every product line of the stored document IdDoc of the loaded type
    // myDoc, dated myData, for the entity kind myRecolha (FaseControlo is the production phase
    // of kind 4), with the processing list myProc; records each line's result and, when every
    // line posted, closes the source documents it processed. False with MsgErro as it was when
    // the document has no product line; mRowCount only steps the progress control.
    bool ActualizarStockDoc(int IdDoc, Cls2004Numeracao& myDoc, clsProcessa& myProc, short myRecolha,
                            const QDate& myData, int FaseControlo = 0, short mRowCount = 0);
    // Undoes the stock of the line held in the record (filled as for its posting): its
    // processing links, its ledger rows and the card postings they made, by movement kind.
    // Refuses a date before the average-cost lock (orders excepted). Leaves Anular False.
    bool LimpaMovStock();

protected:
    // Every control of the line off: no purchase, margin, price or minimum-stock check, stock
    // not kept and negative stock allowed.
    void SemControlos();
    // Posts the line's associated product (QtAssociada of IdAssociado, valued CustosAssociados,
    // with its own card's stock rules), taking its costs off the line's value; sets `derivado`
    // to 3 when it posted one. Nothing for an order or without an associated product.
    bool LancaProdutoAssociado(short& derivado);
    // Posts the components of a composite in their order, each for its quantity per base
    // quantity of the line; the first that fails ends the loop. Sets `derivado` to 2 when it
    // posted one.
    bool LancaComponentes(short& derivado);
    // Stock issued to and received from a production phase: through the production side
    // installed with stock::setProducao, refused while none is.
    bool SaidaParaProducao();
    bool EntradaDaProducao();

    // ---- Undo of a line's ledger rows and card postings (clsMoveStockAnular*.cpp) ----------
    // Each returns True on success and leaves a refusal's text in MsgErro; an unexpected failure
    // goes to the error recorder. Nothing already changed is given back here when a later step
    // fails: the caller's transaction is.
    // Walks the ledger rows of LinActual (the rows whose quantity it moved, or else those it only
    // valued): deletes each row, or clears the value this line gave it, and reverses its card
    // posting by the row's stored kind. A row of the same product as the one before it (the
    // second leg of a transfer) is undone with it. Any failed row fails the line; every row is
    // still undone, and MsgErro keeps the first failure's text.
    bool AnularMovimentos();
    // The reversal of a card posting of this stored movement kind.
    bool AnularLancamento(int tipo);
    // The reversals by stored kind, reading the row's side (ActQt, ActValor), amounts (qt,
    // ValorLiq, CustoVendaAnular), product and batch as AnularMovimentos left them. Unless
    // negative stock is allowed, a card that would give back more than it holds changes no row
    // and refuses the reversal.
    bool AnularExistenciaInicial();
    bool AnularCompra();
    bool AnularEntradaInterna();
    bool AnularDevolucaoFornecedor();
    bool AnularVenda();
    bool AnularSaidaInterna();
    bool AnularDevolucaoCliente();
    // Stock issued to and received from a production phase, given back through the production
    // side installed with stock::setProducao; refused while none is.
    bool AnulaSaidaParaProducao();
    bool AnulaEntradaDaProducao();

private:
    // The course the reversals share, run on one reversal's columns, checks, messages and batch
    // operation (clsMoveStockAnularFichas.cpp).
    bool AnulaFichas(const stock::ReversaoFichas& r);

private:
    // The line's fields a derived movement changes, saved before it and put back after it.
    struct CamposLinha;
    CamposLinha GuardaCamposLinha() const;
    void RepoeCamposLinha(const CamposLinha& c);

private:
    // The two card statements of a posting and the texts of their refusals.
    struct FichasLancamento;
    // Steps the card postings share once their statements are built: product card, average
    // cost, ledger row, warehouse card, the supplier's return (devolucaoFornecedor) and the
    // batch operation opLote.
    bool GravaFichas(FichasLancamento& f, int opLote, bool devolucaoFornecedor = false);
    // GravaFichas' product card, ledger row (inserted, or the source line's row valued) and
    // warehouse card in one statement, on PostgreSQL: its outcome, or none when it does not
    // apply or the statement failed (undone alone), for the steps to run one by one.
    std::optional<bool> GravaFichasNumaInstrucao(const FichasLancamento& f, const QString& tipoValor);
    // That statement's parts (its common table expressions, named alike for every line, so a
    // line's statement has one shape whatever its place in a run), the names of those that write
    // the product card, the ledger row(s) and the warehouse card, and what they write; none when
    // the steps one by one apply.
    struct FichasNumaInstrucao {
        QStringList passos;
        QString ficha, movimento, armazem;
        bool insere = true;
        bool comArmazem = false;
        int linhasMov = 1;
    };
    std::optional<FichasNumaInstrucao> MontaFichasNumaInstrucao(const FichasLancamento& f, const QString& tipoValor) const;
    // The batch movement's statement (ProcessaMovLote in one statement) for the batch operation
    // `operacao`: its parts (named apart from the card statement's), whether its checks pass, the
    // names of the parts that write, and the test that each wrote its one row; none when the steps
    // one by one apply (an unknown operation, a transfer).
    struct LoteNumaInstrucao {
        QStringList passos;
        QString passa, livro, noLote, noArmazem, armazemNovo;
        QString escrita() const;
    };
    std::optional<LoteNumaInstrucao> MontaLoteNumaInstrucao(int operacao) const;

    // A run of a document's lines whose only writes are their card statement and batch
    // movement, gathered by ActualizarStockDoc: each line's statement, the run written in one
    // message to the server.
    // Set while a line is posted to join the run: GravaFichas gathers its card statement instead
    // of sending it, or sets AdiamentoRecusado_ when the line cannot go with the run.
    bool Adiando_ = false;
    bool AdiamentoRecusado_ = false;
    QStringList FichasAdiadas_;
    // Whether the line loaded can join a run: no source line to process, no linear units, no
    // composite or associated product, no price control (its alert is a statement of its own)
    // and a kind whose posting writes nothing but its cards, ledger row and batch movement.
    bool LinhaAdiavel() const;
    // GravaFichas while gathering a run.
    bool AdiaFichas(const FichasLancamento& f, const QString& tipoValor, bool devolucaoFornecedor, int opLote);
    // Writes the run: true when every line of it wrote all it must; false when the run wrote
    // nothing (a line refused, or the server failed it), for the lines to be posted again one
    // by one.
    bool EscreveFichasAdiadas();
    // Where a guard of "the warehouse card, else the product card" goes: the warehouse card
    // only when its statement will run, so that a line without a warehouse is still tested.
    bool GuardaNoArmazem() const { return TemArmazens && FazMovArmazem; }
    // The stock left after reservations and external stock must cover qt.
    QString GuardaStockDisponivel();
    // TotalReservado as an expression of the statement that tests the stock ("0" when the line
    // delivers its own reservation), so that the test reads the reservations as it changes the
    // card, without a statement of its own.
    QString ReservadoSQL() const;
    bool MoveStockExterno(bool diminui, short erro);

private:
    // Touches the card of `produto` in `armazem` and inserts it when there is none. Raises Failure.
    void GarantirCartaoArmazem(int armazem, int produto);
    // The card (warehouse, product) the line's consumption of its source line found, touched in
    // that statement: the line's own look for its card is then not sent again.
    std::optional<std::pair<int, int>> CartaoTocado_;
    // The stock test of a warehouse leg: the card must still hold qt after the reservations of
    // ArmazemID (none when the line delivers a reserved order) and its external stock.
    QString CondicaoStockArmazem();
    // Adds (sinal 1) or removes (sinal -1) the line's elements on the row of `armazem`, creating
    // it when no single row matched; answers whether a missing row was inserted as one row.
    // Raises Failure.
    bool MoveElementosLineares(int armazem, int sinal);

    // The cost of sale of the ledger row being undone, taken off the cost-of-sales accumulator
    // by the reversals of a sale, an internal exit and an issue to production.
    platform::Money CustoVendaAnular;
    void RecalculaTipo();

    bool CircuitoErro_ = false;
    double QtBaseproduto_ = 0;
    bool ExistenciaNegativa_ = false;
    QString MsgErro_;
    short TipoEntidade_ = 0;
    short Operacao_ = 0;
    short Requisicao_ = 0;
    int TipoMovStock_ = 0;
    platform::Connection* AdoST_ = nullptr;
    clsProcessa* DocProcessados_ = nullptr;
    platform::Progress* ObjBarra_ = nullptr;

    struct LinhaErro {
        short nLin;
        int IdLin;
        short iErro;
    };
    std::vector<LinhaErro> LinhasErro_;
    std::vector<int> DocsProcessados_;

    // Batches: the shared step of SaidaLote, EntradaLote and SomaDevolucaoLote, and the
    // balance rules a batch row must keep unless negative stock is allowed.
    enum class ColunaLote { Saida, Entrada, Devolucao };
    bool AlteraLote(ColunaLote coluna, bool inverte);
    static ColunaLote ColunaDaOperacao(int codigo);
    static QString NomeColunaLote(ColunaLote coluna);
    // ProcessaMovLote in one statement, on PostgreSQL: its outcome, or none when it does not
    // apply or a check would refuse (nothing written), for the steps to run one by one.
    std::optional<bool> ProcessaMovLoteNumaInstrucao();
    QString CondicaoSaldoLote() const;
    QString FiltroArmazemLote() const;
    platform::Connection& LigacaoLote() const;

    ComandoStock cmdProcessa_;
    ComandoStock cmdOpStock_;
    ComandoStock cmdMovimentoPorValorizar_;
    ComandoStock cmdFaseEntrada_;
};
