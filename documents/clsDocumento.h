// The class that acts on one stored document (a Documento row with its lines): its connection,
// its last refusal, its optional progress control and the operations on the document. It works
// on its caller's connection and inside its caller's transaction: it never opens, begins or
// ends anything.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class Cls2004Numeracao;
class clsDadTesouraria;
class clsGrupoIvas;
namespace doctypes {
class LeitorRegisto;
}
namespace platform {
class Progress;
}

class clsDocumento {
public:
    clsDocumento() = default;
    clsDocumento(const clsDocumento&) = delete;
    clsDocumento& operator=(const clsDocumento&) = delete;

    // ---- Properties ------------------------------------------------------------------------
    // Id (IdCC) of the current-account entry posted by the last posting; 0 when none.
    int IDCC = 0;
    // Optional progress control of the long operations; not owned, nullptr for none.
    platform::Progress* ObjBarra = nullptr;
    // The connection every operation reads and writes on; set by the owner, never owned.
    platform::Connection* AdoDoc = nullptr;
    // Message of the last refusal or failure; a successful operation leaves it as it was.
    QString DescErro = QStringLiteral("Ligação não estabelecida.");
    // Kept for callers that read it; no operation changes it.
    short Erro = -2;

    // ---- Recalculation and re-pricing ------------------------------------------------------
    // Each recomputes the stored values of the document's product lines and of its header from
    // what the lines hold; what a failure leaves written is for the caller's rollback.
    // Every product line with the product's current VAT rate: the lines, the totals, the euro
    // total and the VAT slots. A document without lines is left as it is (True); a fifth VAT
    // rate is refused, since the four slots could not add up to the totals.
    bool RecalculaDocumentoFT(int mIdDocumento, bool& IsentoIva);
    // Lines and header from the stored prices and rates. Database errors reach the caller.
    bool RecalcularTotalDocumento(int ID);
    // The same on the lines alone, without reading the products; the new total goes to ValorDoc.
    bool RecalcularDocumentoPruvo(int ID, bool& IsentoIva, platform::Money& ValorDoc);
    // Reloads the unit prices from the product card by price kind (TipoPreco: the kind plus 1;
    // 0 or less for none), every line (Opcao) or only the lines already of that kind, then
    // recomputes as RecalcularDocumentoPruvo. Database errors reach the caller.
    bool RecalcularPrecosDocumento(int ID, bool& IsentoIva, short TipoPreco, bool Opcao);
    // A product's price of a slot (0 PvpProduto, n Pvp<n>Produto) with its VAT-inclusive flag,
    // its VAT rate and the discount of the customer type for the product's discount type (0
    // without a row). False, leaving the results alone, when the product does not exist.
    // Database errors reach the caller.
    bool PrecoProdutoCliente(int IdProduto, short Slot, short TipoCliente, platform::Money& Preco, short& IvaInc,
                             short& Desconto, short& TaxaIva);

    // ---- VAT correction to a given total ---------------------------------------------------
    // Both keep the total the caller gives in the header and work only on documents without
    // line discounts; neither moves the progress control.
    // Fits the header's VAT slots and totals to ValorTotDoc without writing the lines, with
    // audit records; a document with line discounts is left alone (True). ValorIvaDoc is the
    // caller's VAT, which the correction does not use: the lines give it.
    bool RecalcularIVADocumento(int ID, bool& IsentoIva, platform::Money& ValorIvaDoc, platform::Money& ValorTotDoc);
    // Puts back on the VAT-inclusive lines the product's rate valid at DataEmi ('yyyy-MM-dd'),
    // recomputes every product line from its stored gross and writes the header for ValorTotDoc.
    bool ReporIVALinhas(int ID, const QString& DataEmi, bool& IsentoIva, platform::Money& ValorTotDoc);

    // ---- Posting, state change and annulment of a stored document ----------------------------
    // Each refuses with DescErro and leaves what it wrote for the caller's rollback.
    // Posts the document's current-account entry (IDCC), its production-plan relink and its
    // stock. DadosTesouraria is the caller's treasury record: created here when empty, used as
    // given otherwise; LancaTes False posts no treasury movement; SemControlo posts the stock
    // without its controls. A missing document answers True and touches nothing. An unexpected
    // failure (the database, an unreadable emission date) shows the error window and leaves
    // "(ACTDOC) - TABELAS BLOQUEADAS" with the failure's description in DescErro.
    // Cabecalho, when given, is the header as the caller has just read it in this transaction
    // (the import reads it with the statement that reopens the document), so that it is not
    // read again; no row in it is a missing document.
    bool ActualizarDoc(int mIdDocumento, std::unique_ptr<clsDadTesouraria>& DadosTesouraria, bool LancaTes,
                       bool SemControlo, const std::optional<platform::Record>* Cabecalho = nullptr);
    // The header's columns the posting reads, as a select list: a caller handing ActualizarDoc
    // the header reads these (the whole row would cost each posted document the decoding of
    // every column of Documento).
    static QString ColunasActualizar();
    // Moves the document from state iEstadoAnterior to iNovoEstado (signed), with its audit row;
    // Livre marks the audit text "(*)". False with DescErro untouched when the document is not
    // in the expected state.
    bool MudarEstado(int mIdDocumento, short iEstadoAnterior, short iNovoEstado, bool Livre);
    // Undoes a posted (state 1) document: its current-account entry (and with LimpaTes its
    // treasury movement), the summary processing that made it or else its stock, line by line,
    // and its reorder alerts; Livre undoes the stock without controls; IgnoraPlano writes the
    // plan of an order planned in production instead of refusing it. The state stays 1 (the
    // caller moves it to 2); database failures reach the caller.
    bool Anular(int mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano);

    // ---- Production plan of orders -----------------------------------------------------------
    // Moves each production order planned for the order DocID to the order's current line with
    // the plan row's observation text (the lowest line id when several share it; 0 when none
    // does) and deletes the order's plan rows. False with DescErro only on a database failure.
    bool RegistarCorrigirPlano(int DocID);

protected:
    // ---- Production plan of orders -----------------------------------------------------------
    // The annulment's check of an order of the loaded type tipo: True at once when the type
    // plans no orders in production; with IgnoraPlano the order's plan is written again
    // (ReconstruirPlanoEncomenda); otherwise refused while production orders were made for it.
    // False with DescErro.
    bool VerificarPlanoProducao(const Cls2004Numeracao& tipo, int mIdDocumento, bool IgnoraPlano);
    // Writes the plan of order IdDocumento: one OrdemPlano row per production order whose line
    // still exists, keyed by the line's observation text, after deleting the order's old plan.
    // Refused while one of its production orders has been sent to production.
    bool ReconstruirPlanoEncomenda(int IdDocumento);

    // The session's user may work on documents of the type (listed once in UserDoc), on AdoDoc.
    // A database failure reaches the calling operation.
    bool UtilizadorPodeUsarTipoDoc(int IdTipoDoc);

    // ---- Progress control ------------------------------------------------------------------
    // Each does nothing and returns false without a control; a failure of the control is
    // ignored, so a broken bar never stops the work it shows.
    bool IniciarBarra(int contagem);
    bool MaximoBarra(int contagem);
    bool AvancarBarra(short passo);
    bool FecharBarra();

    // ---- The steps the recalculation family shares -----------------------------------------
    // A line's values after its calculation.
    struct LinhaCalculada {
        int id = 0;
        platform::Money taxa, preco, bruto, liquido, iva, desconto;
    };
    // The choices each member makes in the shared steps.
    struct PassosRecalculo {
        QString selecao;                 // the lines' statement
        bool barra = true;               // moves the progress control
        bool saltaSemProduto = false;    // lines with IdProduto 0 or less are left out
        bool ivaIncSeDiferenteDeZero = false;  // VAT-inclusive test: ≠ 0 rather than = 1
        bool reCalcula = false;          // the VAT summary recomputes VAT at the end
        short isento = 0;
        // The line's rate and price for the calculation, and the preset gross.
        std::function<platform::Money(const doctypes::LeitorRegisto&)> taxa;
        std::function<platform::Money(const doctypes::LeitorRegisto&)> preco;
        bool brutoGuardado = true;       // preset gross IliquidoLinhaDoc, else 0
        // The line's UPDATE; empty for none. A member that checks it wants exactly one row.
        std::function<QString(const doctypes::LeitorRegisto&, const LinhaCalculada&)> escritaLinha;
        bool exigeUmaLinha = true;
    };
    // What the shared line steps leave for the header.
    enum class FimLinhas { Feito, SemLinhas, ExcessoTaxas, FalhaLinha };
    struct SomasRecalculo {
        platform::Money bruto, liquido, iva, desconto;
        int linhas = 0;
    };
    // Steps 1 to 4: selects, computes, accumulates into the summary and writes every line.
    // Sets DescErro for the excess of rates and the failed line; raises the database's failure.
    FimLinhas RecalcularLinhas(const PassosRecalculo& p, clsGrupoIvas& ivas, SomasRecalculo& somas);
    // Step 6: the header's UPDATE. Slots are rate, taxable amount and VAT of rows 1 to 4, an
    // empty one (rate below 0) written -1/0/0. comControlo adds CalculoIvaDoc, ControloData
    // and ControloUser. Answers the rows changed.
    using SlotsIva = std::array<std::array<platform::Money, 3>, 4>;
    long long EscreverCabecalho(int ID, platform::Money totDoc, platform::Money totDocEuros, platform::Money totIli,
                                platform::Money totDesc, platform::Money totIva, const SlotsIva& fatias,
                                bool comControlo);
    static SlotsIva SlotsDoArray(const clsGrupoIvas& ivas);
    static SlotsIva SlotsDosValores(const clsGrupoIvas& ivas);
    // False with the message of a missing connection when the owner set none.
    bool Ligado();
    // The lines' statement without the product table, in the order of their ids.
    static QString SelecaoLinhasSemProduto(int ID);
    // The price given to the calculation: PvpLinhaDoc to the price format's decimals, halves to even.
    static platform::Money PrecoArredondado(platform::Money preco);

    // ---- The annulment's own steps (clsDocumentoAnular.cpp) ----------------------------------
    // Whether current-account entry IdCC settles or is settled by another entry; no answer
    // (after the error window) when the check itself failed, which the annulment refuses.
    std::optional<bool> TemLiquidacoes(int IdCC);
    // Gives the origins of the summary processing whose destination is IdDocumento back their
    // freedom, deletes its links and clears the document's and its lines' processing marks.
    // False at the first statement that changed an unexpected number of rows.
    bool DesfazerProcessamentoResumo(int IdDocumento);
    // The rule on the document's origin (kind and id): every origin may be annulled.
    bool VerificarOrigem(short TipoOriDocumento, int IdOriDocumento);

private:
    // What the state change checks and logs of a document, as its header holds it.
    struct CabecalhoEstado {
        int id = 0;
        int idTipoDoc = 0;
        QDate emissao;
        short comissao = 0;
        platform::Money totDoc;
        short tipoOrigem = 0;
        int idOrigem = 0;
    };
    // The header the last successful posting read, for the state change that follows it on
    // the same document (none of these columns is written by a posting): the document is read
    // once. Taken by the next state change, whatever its document; cleared by the next posting.
    std::optional<CabecalhoEstado> cabecalhoPostado_;
};
