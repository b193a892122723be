// The treasury: bank and cash movements, the running totals and limits of each account, the
// totals of the cash sessions, and transfers between accounts.
#pragma once

#include "accounts/clsDadTesouraria.h"
#include "platform/Db.h"
#include "platform/Money.h"
#include "shell/clsControloLog.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ClsTesListaDep;
namespace accounts {
class Insercao;
}

class clsTesouraria {
public:
    // The arguments of one movement, in the order the insertion takes them. A date left null
    // is written as NULL. Amounts are written as they are (four decimals).
    struct ArgumentosMov {
        int IdConta = 0;
        // The destination account of a transfer; 0 for a simple movement.
        int IdContaDest = 0;
        QString NumMov;        // cut to 20 characters
        int TipoCodMov = 0;    // the internal movement type
        QString DescMov;       // cut to 50
        QString Banco;         // cut to 20
        QString Balcao;        // cut to 30
        QDate dtLanc;
        QDate DtVenc;          // also the base date
        QDate DtValor;
        short TipoEnt = 0;
        int IdEnt = 0;
        platform::Money Debito;   // money into the account
        platform::Money Credito;  // money out of it
        QString ObsMov;
        int TipoMovBanco = 0;
        QString DescMovBanco;  // cut to 50
        QString Extracto;
        // The reconciliation date as text ("" when none).
        QString DtReconciliacao;
        short verificado = 0;
        short Actualizado = 0;
        short Bloqueado = 0;
        // Not stored by a simple movement (its IdMovAss and IdMovRef are 0); a transfer
        // starts its origin row with them.
        int MovAss = 0;
        int MovRef = 0;
        int MovCC = 0;         // the current-account entry the movement pays
        QDate ControloData;
        QString ControloUser;
        // The last movement of the account as the caller wants it recorded.
        QDate DtUltmov;
        platform::Money ValUltMov;
        int IDCC = 0;          // cost centre
        int IdCat = 0;         // category
        short PendMov = 0;     // non-zero: pending (post-dated)
        short LetraMov = 0;
        int IdLetra = 0;
        short Situacao = 0;
        int nSessao = 0;       // cash session; 0 none
        platform::Money vEntregue;
        platform::Money vTroco;
        int OldMov = 0;        // the movement's id at the sales post; 0 when not imported
        short OrigemMov = 0;   // 1: from a treasury document
        int DocTesID = 0;
        int LinDocTesID = 0;
        QString RefInterna;    // cut to 50
        QString RefExterna;    // cut to 50
    };

    // Creates the audit log object; opens nothing.
    clsTesouraria();

    // The id of the last movement looked up or written by a transfer; 0 before any.
    int LastIDMov() const { return lastIDMov_; }
    // The message of the last failure. No success clears it: read it after a false result.
    QString MsgErro;
    // The caller's connection (not owned); every statement runs on it, inside the caller's
    // transaction. Setting it also sets the audit log's.
    platform::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(platform::Connection* cn);
    const clsControloLog& ControloLog() const { return log_; }

    // Takes a removed movement's amounts off the account's totals, effective or pending; with
    // Controlo the account's balance control applies. True when the account row changed.
    bool ActualizaContaDELETE(int IdConta, platform::Money VDEb, platform::Money VCre, short PendMov, bool Controlo);
    // Adds a new movement's amounts to the account's totals, effective or pending, within
    // the account's limits, and records the last movement. True when the account row changed.
    bool ActualizaContaINSERT(int IdConta, platform::Money Deb, platform::Money Cre, const QDate& DtUltmov,
                              platform::Money ValUltMov, short PendMov);

    // InserirMov with typed, named values: today's date and the session's user as control
    // values, the movement's date and amount as the account's last movement.
    bool RegistarMovimento(int ContaID, int ContaDestID, int TipoMovID, const QString& NumTxtMov, const QString& DescTxtMov,
                           const QString& ObsTxtMov, const QString& BancoTxt, const QString& BalcaoTxt, const QDate& DataMov,
                           const QDate& DataValor, const QDate& DataVenc, platform::Money Debito, platform::Money Credito,
                           short Bloqueado, int MovCCorrenteID, int CategoriaID, int CCustoID, int EntidadeID,
                           short EntidadeTipo, short Pendente, short Situacao, int SessaoID, platform::Money ValorEntregue,
                           platform::Money Troco, int IdOldMov, short OrigemMov, int DocTesID, int LinDocTesID,
                           const QString& RefInterna, const QString& RefExterna);
    // A simple movement (no destination, and situation below 2 or from a treasury document)
    // or a transfer (a destination and situation 2 or more); anything else is refused.
    bool InserirMov(const ArgumentosMov& a);
    // One movement on one account, then the account's totals, then the session's totals.
    bool InserirMovSimples(const ArgumentosMov& a);

    // Moves bill IdLetra (while in state 0) to account IdContaDestino and writes the transfer
    // of ValDeb and ValCre between the two accounts. SQLid, LetraMov and Situacao are unused.
    bool InserirMovTransfLetras(const QString& SQLid, int IdContaOrigem, int IdContaDestino, const QString& NumDoc,
                                const QString& DescMov, const QString& ObsMov, const QDate& DtMov, const QDate& DtVenc,
                                const QDate& DtValor, platform::Money ValDeb, platform::Money ValCre, int IdTipoMov, short TipoEnt,
                                int IDEntidade, short Bloqueado, int IdMovAss, int IdMovRef, const QDate& DtUltmov,
                                platform::Money ValUltMov, short PendMov, short LetraMov, int IdLetra, int IDCC, int IdCat,
                                short Situacao, int IdMovLetra, const QDate& DtMovLetra, int nSessao);
    // The largest movement id of the account (0 when it has none), kept in LastIDMov.
    // A database failure reaches the caller.
    int ProcuraIDMovimento(int IdConta);

    // Deleting, relinking and numbering movements. The amounts, accounts and pending flag of a
    // deletion are the caller's (those the movement was posted with); the row is read only for
    // what blocks its deletion. A deletion that fails part-way leaves its changes for the
    // caller's rollback.

    // Deletes movement IdMov (and, with bEliminarAssociado, its associated IdMovAss) on behalf
    // of the treasury, unless reconciled, integrated, deposited, a bill of exchange or of
    // another origin; then takes the amounts off the accounts and undoes the deposit marks of
    // a pair. The audit row is written first, whatever follows. IdMovRef only names the
    // reference movement in the audit text.
    bool EliminarMov(bool bElimPelaTesouraria, int IdMov, int IdMovRef, int IdMovAss, int IdConta,
                     platform::Money ValorDeb, platform::Money ValorCre, short PendMov, int ContaDestino, bool Controlo,
                     bool bElimPeloDocTes, bool bEliminarAssociado);
    // Deletes the movement of an annulled document or a deleted entry: keeps a copy in the
    // holding table under DocumentoId, reduces a closed cash session's totals and both
    // accounts'. A movement already gone is a success with nothing written. bElimNaTesouraria:
    // asked from the treasury, which may not delete a movement that pays an entry.
    bool EliminarMovCC(bool bElimNaTesouraria, int IdMov, int IdMovAss, int IdConta, platform::Money ValorDeb,
                       platform::Money ValorCre, short PendMov, int ContaDestino, int DocumentoId, int nSessao);
    // Stores num as the last number used by payment type tpMov. True when a row changed; a
    // database failure reaches the caller.
    bool ActualizaNum(int num, int tpMov);
    // Turns a pending movement (OldStatusPendente 1) effective or an effective one (0) pending,
    // only while it still holds OldStatusPendente, and moves its amounts between the account's
    // pending and effective totals without testing the limits. MsgErro starts "(TES-P01)" and
    // a success leaves it so.
    bool AlterarEstadoPendente(int mMovConta, int mConta, platform::Money mDeb, platform::Money mCre, short OldStatusPendente);
    // Links movement MovID to entry IdMovCC of entity (TipoEntidade, EntidadeID); amounts and
    // accounts untouched. A database failure reaches the caller.
    bool LigarMovimentoCC(int MovID, int IdMovCC, short TipoEntidade, int EntidadeID);

    // Undoes the deposit whose two movements are MovRefID and MovID (at least one above 0):
    // its pending movements go back to situation 0 (those it had made effective become
    // pending again, with their entries), then every movement it took is unlocked and freed.
    bool DesmarcarDepositados(int MovRefID, int MovID);

    // ---- Deposits (the list is the caller's; nothing here begins or ends a transaction).
    // Deposits ValorCredito of account ContaOrigemID into ContaDestinoID as a locked transfer
    // pair (situation 5 for cash, 2 for values, 7 for pending values), then, unless it is a
    // cash deposit, marks the list's movements. RefDeposito: the deposit movement, -1 until it
    // is written. Only a credit deposit (ValorDebito <= 0 < ValorCredito) goes on.
    bool Depositar(int ContaOrigemID, int ContaDestinoID, int TipoMovID, const QString& TxtNumMov,
                   const QString& DescTxtMov, const QDate& DataMovimento, platform::Money ValorDebito,
                   platform::Money ValorCredito, ClsTesListaDep* Lista, int& RefDeposito);
    // Marks every movement of the list as deposited by MovRefID, line by line up to the first
    // that fails (pending lines made effective first unless the deposit stays pending); a
    // pending deposit then falls due with its latest movement. A database failure reaches the
    // caller.
    bool ProcessarDeposito(ClsTesListaDep* Lista, int MovRefID);
    // Ends the responsibility of pending movement MovimentoID in situation Situacao: it turns
    // effective and, but for a deposit of pending values (7), moves to situation 10 (from 0) or
    // 9 and turns its entry MovCCID effective.
    bool DesmarcarResponsabilidade(int MovimentoID, int ContaID, short Situacao, int MovCCID,
                                   platform::Money Debito, platform::Money Credito);

    // Turns a current-account entry pending again (bLiquidar false) or effective (true), on
    // this object's connection; DescErro receives the entry's message on failure. The
    // current-account object that owns this one installs it; without it (a treasury object of
    // its own, as a deposit screen makes) each routine makes its own current-account object on
    // the same connection.
    std::function<bool(int IdMovCC, bool bLiquidar, bool bRepor, QString& DescErro)> AlterarNatureza;

    // The holding table of treasury data. An owner is (QuemUsa, QuemUsaID): QuemUsa 0 the
    // document QuemUsaID, otherwise the current-account entry QuemUsaID. A success does not
    // clear an earlier message.

    // Copies movement MovID into the holding table under document DocumentoId (keeping its
    // entry). True when exactly one row was copied.
    bool CopiarMovimentoSaco(int MovID, int DocumentoId);
    // Holds the record's movement data under document DocumentoId (the record's owner fields
    // are not used). True when exactly one row went in.
    bool GuardarMovimentoSaco(int DocumentoId, const clsDadTesouraria& Dados);
    // Deletes every held row of the owner. Always true; a database failure reaches the caller.
    bool EliminarMovimentoSaco(short QuemUsa, int QuemUsaID);
    // EliminarMovimentoSaco and then InserirMov: False with MsgErro as InserirMov gives it; a
    // database failure of the deletion reaches the caller. On a server, a simple movement and
    // the deletion go in one statement, step by step again when it fails.
    bool InserirMovGastandoSaco(const ArgumentosMov& a, short QuemUsa, int QuemUsaID);
    // Fills the record's movement data from the owner's earliest held row. False without a
    // row, the record and MsgErro unchanged.
    bool ConsultaMovimentoSaco(short QuemUsa, int QuemUsaID, clsDadTesouraria& Dados);
    // Fills the record's movement data (not its session, pending state or situation) from the
    // posted movement of the owner's current-account entry. False without one, as above.
    bool ConsultaMovimento(short QuemUsa, int QuemUsaID, clsDadTesouraria& Dados);

private:
    // On a server, a simple movement's row (the INSERT movimento), its account's totals and its
    // session's in one statement, each only once the one before wrote its row: True, or False
    // with MsgErro as the steps one by one give it. Nothing when the statement fails: the steps
    // one by one then run and report.
    // With saco, the held rows of that owner (QuemUsa, QuemUsaID) are deleted by the same
    // statement, as EliminarMovimentoSaco does.
    std::optional<bool> InserirMovNumaInstrucao(const accounts::Insercao& movimento, const ArgumentosMov& a,
                                                std::optional<std::pair<short, int>> saco = std::nullopt);
    // Marks one movement of account ContaID as deposited by MovRefID (a pending one in
    // situation 8 when the deposit stays pending, else 4), guarded so that a movement already
    // deposited or in a transfer is refused unless the company allows it.
    bool MarcarDepositado(short DepPendente, int MovimentoID, int ContaID, int MovRefID, short Pendente,
                          const QDate& DataValor);
    // Makes a pending movement of the deposit effective with its entry MovCCID (when above 0).
    bool ProcessarPendenteDeposito(int MovimentoID, int ContaID, int MovCCID, platform::Money Debito,
                                   platform::Money Credito);

    // The values of one row of a transfer.
    struct LinhaTransf {
        QString ControloUser;
        QString NumMov, DescMov, ObsMov;
        QDate ControloData, dtLanc, DtVenc, DtValor;
        platform::Money Debito, Credito;
        int TipoMov = 0, IdConta = 0;
        short TipoEnt = 0;
        int IdEnt = 0;
        short Bloqueado = 0;
        int IdMovAss = 0, IdMovRef = 0, IdContaDest = 0, IDCC = 0, IdCat = 0;
        short Situacao = 0, Pendente = 0;
        int IdAssTesMov = 0;
        short StatusLetra = 0;
        int IdLetra = 0;
        QDate DtStLetra;
        int nSessao = 0;
        short OrigemMov = 0;
        int DocTesID = 0, LinDocTesID = 0;
    };

    // Releases the movements taken by a deposit under either reference movement.
    bool DesbloquearReferenciados(int a, int b);
    // The transfer branch of InserirMov.
    bool InserirMovTransferencia(const ArgumentosMov& a, int IdAssTesMov, const QDate& DtStLetra, int nSessao);
    // Inserts the origin or the destination row of a transfer: its new id, 0 when no row was
    // written. A database failure is logged and reported in MsgErro.
    int InserirMovOrigem(const LinhaTransf& l);
    int InserirMovDestino(const LinhaTransf& l);
    int InserirLinhaTransf(const LinhaTransf& l, const QString& textoErro, const QString& mensagem);
    // Steps shared by both kinds of transfer: both rows written and linked both ways.
    bool EscreveTransferencia(const LinhaTransf& origem, LinhaTransf destino);
    // Points movement b at movement a.
    bool LigarMovAssociado(int a, int b);

    platform::Connection& ligacao() const;
    // AlterarNatureza when installed, else a current-account object of its own on ligacao().
    bool NaturezaContaCorrente(int IdMovCC, bool bLiquidar, bool bRepor, QString& DescErro);
    // The movement data of a held or posted row into the record, all or nothing.
    static void PreencheDados(const platform::Record& r, bool comEstado, clsDadTesouraria& Dados);

    platform::Connection* adoCn_ = nullptr;
    int lastIDMov_ = 0;
    clsControloLog log_;
};
