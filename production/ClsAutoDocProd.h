// The stock document the system writes by itself for a phase of a production order: its record
// (header members and lines), the writers of its header, lines and totals, and its generation
// from the phase (the lines, the phase's cost, the number, the stock posting).
#pragma once

#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsFichaEntidade.h"
#include "doctypes/clsMoeda.h"
#include "doctypes/clsProcessa.h"
#include "platform/Db.h"
#include "platform/Money.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// One line of a generated document. A new entry has every number 0 and every text empty.
struct LinhaDocProd {
    int IdProduto = 0;  // 0 or less: a line without a product
    QString RefProduto;
    QString DesProduto;
    QString Unidade;
    double Quantidade = 0;
    double QtProcOrigem = 0;  // quantity taken from the origin line
    int IdArmazem = 0;
    platform::Money Preco;
    platform::Money Desc1, Desc2;
    platform::Money ValDesc1, ValDesc2;
    QString DescElem;
    platform::Money Comissao;  // commission rate, in percent
    double DimY = 0, DimZ = 0;
    platform::Money Iva;
    short IvaInc = 0;
    platform::Money Iliquido;
    // The line's value at the type's price: the weight of the line when a phase's cost is spread.
    // Not written.
    platform::Money ValorBase;
    platform::Money TotDesc;
    platform::Money TotIva;
    platform::Money Liquido;
    short LinProcOrigem = 0;
    int IdDocOrigem = 0;
    int IdLinOrigem = 0;
    QString DescDocOrigem;
};

// A VAT slot of the header: rate, taxable amount and VAT. A generated document is VAT-exempt,
// so its four slots stay at zero.
struct SlotIvaProd {
    platform::Money Taxa, Incidencia, Valor;
};

// The document is always in the company's base currency, with the production order as its
// entity (type 4) and the phase in its seller column. Every statement runs on AdoCn inside the
// owner's transaction: the object never opens a connection nor begins, commits or rolls back,
// and nothing it wrote is undone on a failure (the owner decides).
class ClsAutoDocProd {
public:
    // Makes the member objects (the currency context reads the configuration's formats and base
    // currency) and empties the lines; reads nothing from the database.
    ClsAutoDocProd();
    virtual ~ClsAutoDocProd() = default;
    ClsAutoDocProd(const ClsAutoDocProd&) = delete;
    ClsAutoDocProd& operator=(const ClsAutoDocProd&) = delete;

    // ---- Properties
    // The last generation found nothing pending for the phase.
    bool FaseVazia() const { return FaseVazia_; }
    // The last generation found nothing to value.
    bool FalhaValorizar() const { return FalhaValorizar_; }
    int DocNumero = 0;
    // Reference warehouse of the document (IdArmazemRef): the last loaded line's.
    int ArmazemID = 0;
    // The document number as displayed; set by the header writer.
    QString DocTexto;
    QString MsgErro;
    // The entity (the order's id) as digits.
    QString EntidadeID;
    // Held only.
    QString EntidadeCodigo;
    // IdDocumento of the header row; set by the header writer.
    int DocID = 0;
    QDate DocData;
    QString RefInterna;
    QString RefExterna;
    QString Observacoes;
    platform::Connection* AdoCn() const { return AdoCn_; }
    // Also hands the connection to the member stock record and currency context.
    void setAdoCn(platform::Connection* cn);

    // Raised with the failure's text after a writer or the generation set MsgErro on an
    // unexpected failure. Nothing needs to listen.
    std::function<void(QString&)> OnErro;

    // ---- Operations
    // Empties the line list, zeroes the VAT slots and puts the currency context on the base
    // currency. Running totals, ArmazemID and the other members stay.
    void LimpaLinhas();
    // Does nothing: the lines are loaded by the generation.
    void AddLinha(const QString& Cod, double qt);
    // Writes one document of kind TipoDoc for phase IdFase of order IdOrdem, numbered in the
    // series of type myDoc (which must have its connection and IdTipoDoc; it is reloaded and
    // kept as the object's type), posts its stock and marks it posted:
    //   0 consumption of the phase's pending inputs from stock, at the products' last cost;
    //   1 valuation of the phase's issues that carry no value yet, at the type's price slot;
    //   2 valuation of the phase's receipts that carry no value yet, sharing the phase's cost
    //     (valued consumption, people's and equipment's time);
    //   3 production entry of the phase's pending outputs (QtProd, when above 0, on each).
    // False with MsgErro set (it is not cleared first), or with FaseVazia and no message when
    // a kind 0 or 3 phase had nothing pending; nothing written before a failure is undone.
    bool GeraDocumentoProducao(Cls2004Numeracao& myDoc, int IdOrdem, int IdFase, int TipoDoc, platform::Money QtProd);

protected:
    // ---- Writers, in the order the generation calls them, each only after the one before
    // succeeded. Each returns False with MsgErro set.
    // Inserts the header (open, Facturado 0) and reads its IdDocumento back into DocID.
    bool GravaCabecalho();
    // Inserts the lines that carry a product or a description, then writes the totals.
    bool GravaLinhas();
    // Sums the lines' weight, area, volume and commission and writes them with the totals into
    // header IdDocumento.
    bool GravaTotais(int IdDocumento);

    // Sets MsgErro and raises OnErro with it.
    void Falha(const QString& texto);

    // ---- Steps of the generation
    // The phase's pending inputs from stock (kind 0) and pending outputs (kind 3); False with
    // FaseVazia when there is none. Unexpected failures reach the generation's handler.
    bool CarregaEntradasFase(int IdFase);
    bool CarregaSaidasFase(int IdFase, platform::Money QtProd);
    // The phase's unvalued issues (kind 1) and receipts with the phase's cost spread over them
    // (kind 2); False with FalhaValorizar when there is none.
    bool CarregaConsumosValorizar(int IdOrdem, int IdFase);
    bool CarregaProduzidoValorizar(int IdOrdem, int IdFase);
    // The phase's valued consumption and its people's and equipment's cost.
    bool CustoFase(int IdOrdem, int IdFase);
    // Spreads the phase's cost over the loaded lines: by quantity when a line has no base value,
    // else by value; the last line takes the remainder. Raises on a zero divisor.
    void RepartirCusto();

    // ---- Record
    // The document type: an empty one of the object's own until the generation hands it the
    // caller's loaded type.
    Cls2004Numeracao* mNumeracao = nullptr;
    clsMoveStock mMoveStock;
    clsMoeda mMoeda;
    clsFichaEntidade mFichaEntidade;
    // Positions 1 to mNumLinhas; entry 0 is an unused blank.
    std::vector<LinhaDocProd> mLinhas;
    short mNumLinhas = 0;
    std::array<SlotIvaProd, 4> mIvas{};
    int mIdFase = 0;
    platform::Money mTotIliquido, mTotDesconto, mTotIva;
    short mHoraCarga = 0, mMinutoCarga = 0;
    short mHoraDescarga = 0, mMinutoDescarga = 0;
    QString mLocalCarga, mLocalDescarga;
    QString mMeioExpedicao;
    QString mDescPagamento;
    short mDiasPagamento = 0;
    short mTipoPvp = -1;
    short mTipoDesconto = 0;
    short mIsentoIva = 1;
    short mMercadoCEE = 0;
    short mCalculoIva = 0;
    short mTipoDestino = 4;
    platform::Money mCustoConsumos, mCustoPessoal, mCustoEquipamento;

    bool FaseVazia_ = false;
    bool FalhaValorizar_ = false;

private:
    static LinhaDocProd LinhaDoProduto(const doctypes::LeitorRegisto& r);
    void AcrescentaLinha(const LinhaDocProd& l);
    bool CarregaLinhasFase(const QString& tabela, int IdFase, const QString& condicao, bool comQtProd,
                           platform::Money QtProd);
    bool CarregaMovimentos(const QString& sql, bool producao);

    std::unique_ptr<Cls2004Numeracao> numeracaoPropria_;
    platform::Connection* AdoCn_ = nullptr;
};
