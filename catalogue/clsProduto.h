// The product record of a document line: one product with its texts, units, stock, price slots,
// VAT, associated product, periodical data and pricing results, its prepared searches, and the
// one failure protocol of its operations.
#pragma once

#include "platform/Db.h"
#include "platform/PreparedStatement.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <vector>

class QObject;

namespace catalogue {

class clsProdutoTeste;

// A price slot: a price and whether it includes VAT (1).
struct PrecoIva {
    platform::Money Valor;
    short IvaIncluido = 0;
};

class clsProduto {
public:
    using Money = platform::Money;

    // Opens nothing and reads nothing: the commands wait, unprepared, for PrepararComandos.
    clsProduto() = default;
    clsProduto(const clsProduto&) = delete;
    clsProduto& operator=(const clsProduto&) = delete;

    // Raised by a failing operation when EnableEvent is True: the description of the failure
    // being handled (empty when there was none, as for a duplicate barcode) and MsgErro.
    std::function<void(QString& descricao, QString& msgErro)> OnErro;

    // ---- Connection, owner and failure protocol ---------------------------------------------
    // The company connection every command runs on; never opened, closed nor given a
    // transaction by the record.
    platform::Connection* AdoCn = nullptr;
    // The owner window of the batch dialog (a widget, held as QObject: the engine needs none);
    // may stay empty.
    void setDono(QObject* dono) { Dono_ = dono; }
    // The current search row, handed in by a caller.
    void setRSLINHA(const std::vector<platform::Record>& rs) { RSLINHA_ = rs; }
    // Failures are reported by OnErro; the public searches then show no error box.
    bool EnableEvent = false;
    // Test use: a failed search sets Erro instead of TimeOut, so that no retry is offered.
    bool UsoTeste = false;
    // A search failed in test use; nothing clears it.
    bool Erro() const { return Erro_; }
    // Failure flag of the last attempt.
    bool TimeOut = false;
    // The fixed text of the last failure.
    QString MsgErro() const { return MsgErro_; }
    // The last search or load filled the record with a product.
    bool DadosLidos = false;
    // The batch dialog of the last search ended without a batch.
    bool ComLote() const { return ComLote_; }
    // An extra SQL condition of the document type (" AND ..."), appended to every product
    // search as it stands; empty for none. It comes from the document type's configuration,
    // never from what an operator types.
    QString FiltroDocumento;
    bool TemFiltroDocumento() const { return !FiltroDocumento.trimmed().isEmpty(); }
    // A text for the caller's use.
    QString SQLPesquisa;

    // ---- Context of the line -----------------------------------------------------------------
    // 1 a sale to a customer, 2 a purchase from a supplier, 3 any other line.
    short Recolha = 0;
    bool VendaCliente = false;
    bool EncomendaCliente = false;
    // The company keeps stock by warehouse.
    bool TemArmazems = false;
    // The line's warehouse (0 none). Setting it prepares the searches again, whose texts name it.
    int Armazem() const { return Armazem_; }
    void setArmazem(int idArmazem);
    int ClienteID = 0;
    int TipoCliente = 0;
    // The customer's sale price slot, 0 to 3.
    short TipoPreco = 0;
    // The supplier of a purchase. Setting it prepares the searches again, whose texts name it.
    int FornecedorID() const { return FornecedorID_; }
    void setFornecedorID(int idFornecedor);
    // The reference search looks the code up among the supplier's own codes.
    bool FornecedorUsa = false;
    int VendedorID = 0;
    QDate DataMov;
    Money QtLinDocumento;
    bool PMCOnLine = false;
    bool CancelDescontos = false;

    // ---- Options of the document type ---------------------------------------------------------
    // Weight barcodes (prefix "29") are recognised.
    bool UsaCodBarEspeciais = false;
    // Codes found neither as reference nor as barcode are looked up among the extra barcodes.
    bool UsaMultCodBar = false;
    // Which flag St1Produto..St4Produto (1 to 4) marks a product sold by weight; else none.
    void setIndicePeso(short indice) { IndicePeso_ = indice; }
    void setVendaTaxas(bool v) { VendaTaxas_ = v; }
    void setIgnoraTaxas(bool v) { IgnoraTaxas_ = v; }
    void setIgnoraLotes(bool v) { IgnoraLotes_ = v; }
    bool LotesPorArmazem = false;
    // The customer's last sale price as a source of the discounts: only on a sale (Recolha 1).
    bool UsaPUV() const { return Recolha == 1 && UsaPUV_; }
    void setUsaPUV(bool v) { UsaPUV_ = v; }
    bool PuxaOBS = false;
    void setSQL_Descontos(const QString& sql) { SQL_Descontos_ = sql; }
    // SQL expressions of the available and the existing stock from the document type's
    // configuration, written into the searches as they stand ("P." the warehouse row, "O."
    // the product card); empty for the defaults.
    void setST_Disponivel(const QString& sql) { ST_Disponivel_ = sql; }
    void setST_Existencia(const QString& sql) { ST_Existencia_ = sql; }

    // ---- Identity and texts ---------------------------------------------------------------------
    int ID = 0;
    QString RefProduto;
    QString Referencia;
    QString RefFornecedor;
    QString Designacao;
    QString TipoProduto;
    int Familia = 0;
    short Activo = 0;
    short Actualizado = 0;
    // The observation texts, when they are passed to the line (PuxaOBS).
    QString GetOBS1() const { return PuxaOBS ? TextoObs1 : QString(); }
    QString GetOBS2() const { return PuxaOBS ? TextoObs2 : QString(); }
    bool DescDocUsa = false;
    short DescDocNumLinhas = 0;
    // Line Index (1 to DescDocNumLinhas) of the product's document text; empty otherwise.
    QString DescDocLinha(int Index) const;

    // ---- Prices, costs and their VAT flags --------------------------------------------------------
    Money Pvp, Pvp1, Pvp2, Pvp3;
    short IncIvaPvp = 0, IncIvaPvp1 = 0, IncIvaPvp2 = 0, IncIvaPvp3 = 0;
    Money PVPFornecedor;
    Money PUCFornecedor;
    Money PUCFornecedorSemDesc;
    Money PUC;
    Money PMC;
    short IncIvaCmp = 0;
    Money Desconto1Forn, Desconto2Forn;
    // A supplier's purchase condition priced the line.
    bool AcordoCompra() const { return AcordoCompra_; }

    // ---- VAT ------------------------------------------------------------------------------------
    Money TaxaIva;
    bool UsaIvaCmp = false;
    Money TaxaIvaCmp;

    // ---- Units, weight and stock -------------------------------------------------------------------
    // The unit; the barcode's own unit when the product was found through an extra barcode that has one.
    QString unidade() const { return CodBarTabela && !UniCodBar.isEmpty() ? UniCodBar : unidade_; }
    void setunidade(const QString& v) { unidade_ = v; }
    // The default quantity of a line (or the weight read from a weight barcode); the barcode's
    // quantity when the product was found through an extra barcode other than by weight.
    Money QtDefault() const { return CodBarTabela && !CodBarPeso ? QtCodBar : QtDefault_; }
    void setQtDefault(Money v) { QtDefault_ = v; }
    Money Peso;
    short ComPeso = 0;
    Money QtStock;
    Money QtDisponivel;
    short ControlaStock = 0;
    short ExistenciaNegativa = 0;
    bool UniLinearUsa = false;
    QString UniLinearDesc;
    Money UniLinearMedida;

    // ---- Composite and associated product -----------------------------------------------------------
    bool CompostoProduto = false;
    Money QtComposto;
    int IdAssociado = 0;
    QString RefAssociada;
    Money PVPAssociado;
    Money QtAssociada;
    short EditAssociado = 0;

    // ---- Frame ----------------------------------------------------------------------------------------
    short MolduraTp() const { return MolduraTp_; }
    Money MolduraLg() const { return MolduraLg_; }
    Money MolduraDp() const { return MolduraDp_; }
    Money MolduraMinimo() const { return MolduraMinimo_; }

    // ---- Periodical products --------------------------------------------------------------------------
    // The product's editions are batches, unless the document type ignores batches.
    bool Papelaria() const { return Papelaria_ && !IgnoraLotes_; }
    void setPapelaria(bool v) { Papelaria_ = v; }
    short LoteFreq() const { return LoteFreq_; }
    short LoteFreqTipo() const { return LoteFreqTipo_; }
    short LoteFreqOpcoes() const { return LoteFreqOpcoes_; }
    short LoteFreqTam() const { return LoteFreqTam_; }
    bool LoteFreqSeq() const { return LoteFreqSeq_; }
    bool LoteFreqDev() const { return LoteFreqDev_; }
    int LoteID = 0;
    QString LoteCodigo;

    // ---- Discount data and results ----------------------------------------------------------------------
    short ClasseDescontoProduto = 0;
    Money Desconto1BaseProduto, Desconto2BaseProduto;
    bool UsaDescontoFamilia = false;
    short ClasseDescontoFamilia = 0;
    Money Desconto1BaseFamilia, Desconto2BaseFamilia;
    short ClasseDescontoCliente = 0;
    Money Desconto1BaseCliente, Desconto2BaseCliente;
    bool UsaDescontoClasse = false;
    short ClasseDescontoClasse = 0;
    Money Desconto1BaseClasse, Desconto2BaseClasse;
    Money PvpEspecial;
    Money Desc1Especial, Desc2Especial;
    int PromocaoID = 0;

    // ---- Commissions ---------------------------------------------------------------------------------------
    Money Comissao;
    Money ComissaoProduto;
    bool ComissaoProdUsaFamilia = false;
    short ComissaoClasseProd = 0;
    Money ComissaoFamilia;
    short ComissaoClasseFam = 0;
    Money ComissaoVendedor;
    short ComissaoTipoVend = 0;
    short ComissaoClasseVend = 0;

    // ---- Operations ----------------------------------------------------------------------------------------------
    // Prepares the ten commands again on AdoCn from the current warehouse, supplier, document
    // filter, stock expressions and weight flag. On failure ("Falha a preparar pesquisa de
    // produtos", TimeOut, OnErro) the commands prepared before keep their new text and the rest
    // are left unprepared, so that no search runs with the old warehouse or filter.
    bool PrepararComandos();
    // The search by product id: True when the record was filled. With bLote a periodical asks
    // for the edition of the line. A failure offers the operator a retry ("TERMINAR") unless
    // EnableEvent or test use.
    bool PesquisaID(int IdProduto, bool bLote = false);
    // The search by a code typed or scanned: a weight barcode ("29" + product + weight), a
    // reference or barcode (in the line's warehouse first when the line calls for it), the
    // supplier's code (FornecedorUsa), and then, with UsaMultCodBar, the extra barcodes. The
    // code reaches the database only as a bound value.
    bool PesquisaRef(const QString& CODIGO, bool bLote = false);
    // Loads a row the caller found (the columns of a product search row); False for no row or
    // for two ("Código de barras em duplicado.").
    bool LoadDadosLinhaExterna(const std::vector<platform::Record>& RST);
    // Runs the discount cascade for the product loaded in the record (IdProd is not read: the
    // record's own ID counts). True when it left a price or a discount above 0.
    bool ProcurarDescontosEspeciais(int IdProd);
    // Price slot i (0 to 7) and its VAT flag; 0 for any other slot.
    Money Preco(int i) const { return i >= 0 && i <= 7 ? Precos[i].Valor : Money(); }
    short IvaInc(int i) const { return i >= 0 && i <= 7 ? Precos[i].IvaIncluido : short(0); }

    // The SELECT text of the search row over the product card, without its key condition:
    // with 1 joined to the supplier's product codes, with any other value the plain one.
    QString MontarSQLProduto(int tipo) const;
    // The SELECT text of the search row over the warehouse's product rows, with the warehouse
    // price schemes, without its key condition.
    QString MontarSQLProdutoArmazem() const;

    // The prepared commands, run by the searches and the data load with the code or id bound.
    platform::PreparedStatement& cmdProdutoID() { return cmdProdutoID_; }
    platform::PreparedStatement& cmdProdutoIDArmazem() { return cmdProdutoIDArmazem_; }
    platform::PreparedStatement& cmdProdutoRef() { return cmdProdutoRef_; }
    platform::PreparedStatement& cmdProdutoCodForn() { return cmdProdutoCodForn_; }
    platform::PreparedStatement& cmdProdutoRefArmazem() { return cmdProdutoRefArmazem_; }
    platform::PreparedStatement& cmdFamilia() { return cmdFamilia_; }
    platform::PreparedStatement& cmdTipoProduto() { return cmdTipoProduto_; }
    platform::PreparedStatement& cmdFornecedorProduto() { return cmdFornecedorProduto_; }
    platform::PreparedStatement& cmdProdutoAssociado() { return cmdProdutoAssociado_; }
    platform::PreparedStatement& cmdProdutoCodBar() { return cmdProdutoCodBar_; }

private:
    friend class clsProdutoTeste;  // tests set the fields that the searches and the load fill

    // Ends an operation through the failure protocol: the fixed text in MsgErro, TimeOut (or
    // Erro when porErro), then OnErro with the failure's description when EnableEvent.
    void Falhou(const QString& texto, const QString& descricao, bool porErro = false);
    // The stock expressions of the builders, each followed by ", ".
    QString ExpressoesStock() const;
    // A failed search attempt: Erro in test use, else TimeOut.
    void FalhouPesquisa(const QString& texto, const QString& descricao);
    // A failed load step: MsgErro and OnErro; TimeOut is left False and the search goes on.
    void FalhouCarga(const QString& texto, const QString& descricao);
    static QString Descricao(const std::exception& e);

    // One attempt of each search (failures through the protocol, never raised).
    bool ProcurarPorReferencia(const QString& codigo, bool bLote);
    bool ProcurarPorID(int id, bool bLote);
    // The end of a hit: the load, the periodical's settings, the edition of the line.
    void ConcluirLeitura(bool PrecosFicha, bool bLote);
    // The product of an extra barcode (0 none), its quantity and unit kept. Raises Failure.
    int ProcurarCodBarras(const QString& codigo);
    // The load of RSLINHA: prices from the card (PrecosFicha) or the warehouse price schemes.
    void CarregarDadosProduto(bool PrecosFicha);
    void CarregarPrecosFicha();
    void CarregarPrecosArmazem();
    void CarregarPrecosFornecedor();
    void CarregarCustos(const platform::Record& r);
    void GuardarPrecosVenda(const std::array<Money, 4>& precos, const std::array<short, 4>& iva);
    // A warehouse scheme's price: code c takes card price c mod 10 (0 above 3), with VAT when
    // its tens are 1, else without, rounded to the sale-price format's decimals.
    Money PrecoPorCodigo(const platform::Record& r, int codigo) const;
    Money FactorIvaCompra(int Ignorar) const;
    // Cuts the product's document text into lines of at most 50 characters (a word longer
    // than that stays whole), dropping empty lines and not counting blank ones at the end.
    void DividirTextoDoc(const QString& Texto);
    // The edition of a periodical, through the presenter's batch dialog.
    bool EscolherLote();

    // ---- Pricing of the line (read-only on AdoCn, no transaction) ----
    // A source's failure: MsgErro and OnErro; with comTimeOut, TimeOut set too.
    void FalhouFonte(const QString& texto, const QString& descricao, bool comTimeOut = false);
    // The connection, or a failure when the caller set none.
    platform::Connection& Ligacao() const;
    // The customer's special price (own row before every customer's, break strictly below the
    // quantity), then the promotion competing with it. True when either gave the triplet.
    bool CarregaPvpEspecial();
    // The newest promotion running for the line; it takes the triplet when there is no special
    // price, the special's net is 0, or its own net is strictly cheaper.
    bool CarregaPvpPromocao(const Money& net, const bool& found);
    // The cascade: the first source that answers gives the triplet.
    void ObterDescontos();
    bool CarregaDescontosFamilia();
    bool CarregaDescontosClasse();
    bool CarregaDescontosCruzados();
    bool CarregaPUVData();
    bool CarregaDescontosSQL();
    bool CarregaDescontosCompras();
    // The seller's commission rate of a sale into Comissao; False on a failure.
    bool CarregaComissaoVendedor();
    // The rate of the seller's class and the product's (or family's) class; 0 when none.
    Money CarregaComissaoClasse();
    // The average cost at DataMov into ValorPMCData; always 0.
    int CalcularPMCData();

    QObject* Dono_ = nullptr;
    std::vector<platform::Record> RSLINHA_;
    // The working rows of the data load.
    std::vector<platform::Record> rsFamilia_, rsTipoProduto_, rsFornecedor_, rsAssociado_;
    bool Erro_ = false;
    QString MsgErro_;
    bool ComLote_ = false;
    int Armazem_ = 0;
    int FornecedorID_ = 0;
    short IndicePeso_ = 0;
    bool VendaTaxas_ = false;
    bool IgnoraTaxas_ = false;
    bool IgnoraLotes_ = false;
    bool UsaPUV_ = false;
    QString SQL_Descontos_;
    QString ST_Disponivel_;
    QString ST_Existencia_;
    bool AcordoCompra_ = false;
    QString unidade_;
    Money QtDefault_;
    short MolduraTp_ = 0;
    Money MolduraLg_, MolduraDp_, MolduraMinimo_;
    bool Papelaria_ = false;
    short LoteFreq_ = 0, LoteFreqTipo_ = 0, LoteFreqOpcoes_ = 0, LoteFreqTam_ = 0;
    bool LoteFreqSeq_ = false, LoteFreqDev_ = false;

    // The nine price slots: 0 to 3 the sale prices, 4 the supplier's price, 5 the supplier's
    // cost, 6 the last purchase cost, 7 the average cost, 8 the supplier's cost before discounts.
    std::array<PrecoIva, 9> Precos{};
    // The product was found through an extra barcode, with that barcode's quantity and unit.
    bool CodBarTabela = false;
    Money QtCodBar;
    QString UniCodBar;
    // The code searched was a weight barcode.
    bool CodBarPeso = false;
    // The select expression of the ComPeso column.
    QString ColunaComPeso = QStringLiteral("0 AS ComPeso");
    QString TextoObs1, TextoObs2;
    QStringList DescDocLinhas;
    Money ValorPMCData;

    platform::PreparedStatement cmdProdutoID_, cmdProdutoIDArmazem_, cmdProdutoRef_, cmdProdutoCodForn_,
        cmdProdutoRefArmazem_, cmdFamilia_, cmdTipoProduto_, cmdFornecedorProduto_, cmdProdutoAssociado_,
        cmdProdutoCodBar_;
};

}  // namespace catalogue
