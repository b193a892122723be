// The current account of customers and suppliers: posting an entry (table CCorrente), keeping
// the entity's balances in step, turning entries pending or effective, and the treasury side
// of an entry through the treasury object it owns.
#pragma once

#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "doctypes/clsFichaEntidade.h"
#include "platform/Db.h"

#include <QDate>
#include <QString>

#include <optional>

namespace accounts {
class Insercao;
}

class clsContaCorrente {
public:
    // Creates the owned treasury object; opens and reads nothing.
    clsContaCorrente();
    // The treasury object calls back into this one (AlterarNatureza), so the pair never moves.
    clsContaCorrente(const clsContaCorrente&) = delete;
    clsContaCorrente& operator=(const clsContaCorrente&) = delete;

    // The caller's connection (not owned); every statement runs on it, inside the caller's
    // transaction. The owned treasury object is handed the same one.
    platform::Connection* adoCC() const { return adoCC_; }
    void setAdoCC(platform::Connection* cn);

    // True: GravarCreditoEntidade applies every sign reversed (an entry taken away).
    bool Estorno = false;
    short SituacaoDoc = 0;
    platform::Money ValorDeb;
    platform::Money ValorCre;
    short TipoCC = 0;
    // The message and code of the last operation: -1 until an operation ran, then 0 posted,
    // 1 refused, 2 an unexpected failure (3: entity not found, from the balances).
    QString DescErro = QStringLiteral("Ligação não estabelecida.");
    short Erro = -1;
    int IDEntidade = 0;
    platform::Money ValorPago;
    QDate DataPagamento;
    QDate DatEmisao;  // read by the treasury side as the bill status date
    platform::Money ValorDoc;
    QString DescDoc;
    int NumDoc = 0;
    QString CodDoc;
    short TipoEntidade = 0;  // 0 none, 1 customer, 2 supplier
    // The id of the entry last posted by LancarContaCorrente; 0 after a refusal.
    int IDCC = 0;
    int IdDocumento = 0;

    // The treasury object the entry's treasury side runs through.
    clsTesouraria& Tesouraria() { return tes_; }

    // Posts one entry of type iTipoMovCC (1 debit, 2 credit, 3 and 4 settled on the spot) for
    // entity (iTipoEntidade, iIdEntidade), moves the entity's balances and, with
    // bLancaTesouraria, posts the treasury side from DadosTesouraria (whose owner fields it
    // sets). True with Erro 0, DescErro empty and IDCC the new entry; False with Erro 1
    // (refused) or 2 (unexpected failure) and DescErro. Rows already written stay for the
    // caller's rollback.
    bool LancarContaCorrente(int iIdDocumento, short iTipoEntidade, int iIdEntidade, int mIdTipoDoc,
                             const QString& mCodDoc, const QString& mTxtNumDoc, const QString& mDescDoc,
                             const QString& mObs, int iNumDoc, const QDate& mDatEmi, const QDate& mDataVenc,
                             platform::Money iValorDoc, short iTipoMovCC, int iIdRef, const clsFichaEntidade& mFicha,
                             const QString& mRefInt, const QString& mRefExt, bool bLancaTesouraria,
                             clsDadTesouraria& DadosTesouraria, short MoedaDoc, int IdMoedaDoc, platform::Money CambioDoc,
                             platform::Money iValorDocMd, short MovDeResponsabilidade, platform::Money mComi,
                             platform::Money mComiPaga);

    // The treasury side of document iIdDocumento when it posts no entry (a document of a type
    // that posts to the current account but names no entity, such as a cash sale to a walk-in
    // customer): the money it received or paid still reaches its account, as its entry's
    // movement would (the side by the type's entity kind iTipoEntidade and entry type
    // iTipoMovCC, the amount iValorDoc less what is withheld), with no entry and no entity.
    // The caller hands a record with an account and a movement type. The movement names the
    // document as its origin (OriTesMov 1, IdDocTes the document), so the document's annulment
    // finds it and takes it out. True with Erro 0; False with Erro 1 or 2 and DescErro. Rows
    // written stay for the caller's rollback.
    bool LancarTesourariaSemEntrada(int iIdDocumento, short iTipoEntidade, short iTipoMovCC, platform::Money iValorDoc,
                                    clsDadTesouraria& DadosTesouraria);

    // Applies an entry of type iTipoMovCC and value myValorDoc to the balances of the entity's
    // row (Cliente for entity type 1, Fornecedor for any other), pending when
    // MovDeResponsabilidade is exactly 1, every sign reversed under Estorno. One relative
    // UPDATE, which also marks the row for the export. False on a refusal or failure.
    bool GravarCreditoEntidade(short TipoEntidade, int myIdEntidade, platform::Money myValorDoc, short iTipoMovCC,
                               short MovDeResponsabilidade);
    // Recomputes one entity's balances from its entries (TipoEntidade 1 customer, 0 or 2 the
    // Fornecedor row). False when the entity's row is missing, for any other type, or when an
    // entry was refused. A database failure reaches the caller.
    bool ReactualizaCreditosEntidade(short TipoEntidade, int myIdEntidade);
    // Recomputes the balances of every entity with entries. False when an entry was refused;
    // DescErro then names the refused documents. A database failure reaches the caller.
    bool ReactualizaCreditos();

    // Turns entry IdMovCC effective when pending or pending when effective (never a cancelled
    // one; with bLiquidar only a pending one), with what it settled while pending and the
    // entity's pending balances: bLiquidar keeps the accumulated responsibilities when made
    // effective, bRepor when made pending. Only a customer's credit, a supplier's debit or an
    // entry settled on the spot of type 3 may change. DescErro reads "Erro não controlado"
    // after a success; Erro is not changed. Statements already run stay for the caller's
    // rollback.
    bool AlterarNatureza(int IdMovCC, bool bLiquidar, bool bRepor);

    // Registers a bill of exchange for entry IdMovCC of entity (TipoEntidade, IDEntidade) from
    // Dados, worth ValorDoc less what is withheld. The new bill's id, or 0 with DescErro.
    int RegistarNovaLetra(clsDadTesouraria& Dados, int IdMovCC, platform::Money ValorDoc, short TipoEntidade,
                          int IDEntidade);

    // ---- Taking an entry out of the books (the reversal switch is off again on every way out).
    // Deletes entry IdDoc of type TipoDoc (1 to 4): removes its settlements (types 1 and 2, with
    // the discounts they gave reversed on the entity), reverses it on the entity's balances
    // (pending when MovDeResponsabilidade is not 0) and deletes the row. False with DescErro (and
    // Erro 4, 5 or 1 where it applies); what was written stays for the caller's rollback.
    bool EliminarContaCorrente(int IdDoc, short TipoEntidade, int IDEntidade, platform::Money ValorDoc, short TipoDoc,
                               short MovDeResponsabilidade);
    // The same, marking the row cancelled (SituacaoCC -1) instead of deleting it. A type outside
    // 1 to 4 gives False with Erro and DescErro as they were.
    bool AnularContaCorrente(int IdDoc, short TipoEntidade, int IDEntidade, platform::Money ValorDoc, short TipoDoc,
                             short MovDeResponsabilidade);
    // Deletes a hand-made entry (one without a document) with its bank or cash movement, by the
    // current-account movement of its document type.
    bool EliminarDocCCorrente(int IdDocCC);

    // Rewrites entry mIdCC in place (types 1 to 4, the columns as the posting writes them but
    // its document, numbering, control and currency paid columns), applies iValorDoc to the
    // entity's balances on top of what the entry moved before (pending only when
    // MovDeResponsabilidade is exactly 1, which is stored as given) and, with bLancaTesouraria,
    // posts the treasury side again from DadosTesouraria, whose owner fields are used as they
    // stand. True with Erro 0; False with Erro 1 (refused: IDCC 0) or 2 (unexpected failure,
    // DescErro keeps the last text set). Rows already written stay for the caller's rollback.
    bool UpdateContaCorrente(int iIdDocumento, unsigned char iTipoEntidade, int iIdEntidade, const QString& mObs,
                             const QDate& mDatEmi, const QDate& mDataVenc, platform::Money iValorDoc, short iTipoMovCC,
                             int iIdRef, const clsFichaEntidade& mFicha, const QString& mRefInt,
                             const QString& mRefExt, bool bLancaTesouraria, clsDadTesouraria& DadosTesouraria,
                             short MoedaDoc, int IdMoedaDoc, platform::Money CambioDoc, platform::Money iValorDocMd,
                             short MovDeResponsabilidade, int mIdCC, short Imprimir);

private:
    // What the statement of an entry with its balances wrote: the row (and its id) and the
    // entity's balances.
    struct EntradaESaldo {
        bool entrada = false;
        int IdCC = 0;
        bool saldo = false;
    };
    // On a server, the entry's row (the INSERT entrada) and its entity's balances in one
    // statement, the balances only once the row is written. Nothing when the balances refuse
    // the kind of entry or the statement fails: the steps one by one then run and report.
    std::optional<EntradaESaldo> EntradaESaldoNumaInstrucao(const accounts::Insercao& entrada, short TipoEntidade,
                                                            int IdEntidade, platform::Money valor, short iTipoMovCC,
                                                            short MovDeResponsabilidade);
    // The refusal of balances whose entity row is not there.
    static QString EntidadeNaoEncontrada();
    // The start of a posting or a rewrite in place: no error, the step under way named, no
    // reversal.
    void IniciaLancamento();
    // A refused posting or rewrite: Erro 1, no entry (IDCC 0); answers false.
    bool Recusa();
    // Removes every settlement of entry IdDoc (types 1 and 2 only) and reverses the discounts
    // they gave on the entity. False with DescErro.
    bool EliminarLiquidacoes(int IdDoc, short TipoEntidade, int IDEntidade, short TipoDoc);
    // The id of the entry of document type IdTipoDoc and number NumDoc; 0 when none.
    int ProcuraIDCC(int IdTipoDoc, int NumDoc);
    // The treasury side of a posted entry; of document IdDocumento (not 0) when it posts no
    // entry, which the movement then names as its origin.
    bool LancarTesouraria(clsDadTesouraria& DadosTesouraria, int IdMovCC, int IDEntidade, short iTipoMovCC,
                          platform::Money ValorDoc, short TipoEntidade, int IdDocumento = 0);
    // Mode 1 moves the amounts from the entry's pending paid columns to its paid columns; any
    // other mode moves them back. True when exactly the entry's row changed.
    bool ActualizaPagamentosCC(int IdCC, platform::Money Debito, platform::Money Credito, platform::Money DebitoMd,
                               platform::Money CreditoMd, short Modo);
    // Moves an amount into (new nature pending) or out of (effective) the entity's pending
    // balance and its accumulation: Cliente for entity type 1, Fornecedor otherwise.
    bool ActualizaResponsabilidadeEntidade(short TipoEntidade, int IdEntidade, platform::Money Valor, short NovaNatureza,
                                           bool bLiquidar, bool bRepor);

    platform::Connection& ligacao() const;

    platform::Connection* adoCC_ = nullptr;
    clsTesouraria tes_;

    friend class ContaCorrenteAcesso;  // the tests' door to the private operations
};
