// The treasury class: movements, account totals and limits, cash sessions and transfers.
#include "accounts/clsTesouraria.h"

#include "accounts/InsercaoSQL.h"
#include "platform/Conversao.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QStringList>

#include <optional>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using KV2004RotinasBase::TextoSQLTam;

const QString kTabSessao = QStringLiteral("Sessao");
const QString kTabLetra = QStringLiteral("Letra");
// Rows are put into this table by CopiarMovimentoSaco and GuardarMovimentoSaco, read back by
// ConsultaMovimentoSaco, and deleted by EliminarMovimentoSaco or by the Saco step of
// InserirMovNumaInstrucao.
const QString kTabSaco = QStringLiteral("SacoTes");

// The columns of a held row, in the order both stores list them.
const QString kColunasSaco = QStringLiteral(
    "IdMovConta, IdContaDest, DtMovConta, IdTipoMovInterno, DescMovInterno, NumDocInterno, Banco, Balcao, TrocoMov, "
    "TotalMov, ObsMovConta, IdCCusto, IdCategoria, SituacaoMov, PendenteMov, IdSessao, IdMovCC, IdDocumento");

// The held rows of an owner: a document (QuemUsa 0) or a current-account entry; the owner's
// id written by e.
QString donoSaco(accounts::EscritaSQL& e, short QuemUsa, int QuemUsaID) {
    // Any QuemUsa other than 0 selects by IdMovCC. A row copied from a posted movement keeps that
    // movement's IdMovCC and gains a document id, so it can be reached by either key; a row from
    // GuardarMovimentoSaco holds 0 in IdMovCC and is reached through its document.
    return (QuemUsa != 0 ? QStringLiteral(" WHERE IdMovCC = ") : QStringLiteral(" WHERE IdDocumento = ")) +
           e(accounts::numeroSQL(QuemUsaID));
}

// The same condition with the id written into the text itself, for statements run without a
// separate list of values. The other overload lets the caller's writer gather the id as a marker's
// value.
QString donoSaco(short QuemUsa, int QuemUsaID) {
    accounts::EscritaSQL literais(false);
    return donoSaco(literais, QuemUsa, QuemUsaID);
}

// A simple movement: no destination, and a situation below 2 or made by a treasury document.
bool MovimentoSimples(const clsTesouraria::ArgumentosMov& a) {
    // With no destination, a movement with OrigemMov 1 and Situacao 7 is simple, and so is one
    // with OrigemMov 0 and Situacao 1. OrigemMov 0 with Situacao 2 is not, and InserirMov then
    // refuses it. Any destination account rules the movement out whatever its situation.
    return a.IdContaDest == 0 && (a.OrigemMov == 1 || a.Situacao < 2);
}

// The balance of an account: debits less credits, effective and pending together.
const QString kSaldo = QStringLiteral("((AcumDebContaB + AcumDebPendente) - (AcumCreContaB + AcumCrePendente))");

using accounts::Insercao;

// The account's statement of a new movement: its amounts added to the totals, effective or
// pending, and the last movement recorded. The limits are part of the WHERE of the one UPDATE:
// the test and the change are one statement, judged on the row's values before the change.
// The values are written by e in the order of the text.
QString ContaINSERT(accounts::EscritaSQL& e, int IdConta, Money deb, Money cre, const QDate& DtUltmov, Money valUltMov,
                    short PendMov) {
    using accounts::valorSQL;
    // The text is built piece by piece because e may hand back a marker instead of the value: each
    // call to e has to come at the point where its value stands in the statement, or markers and
    // values fall out of step. The text ends inside its WHERE, with each OR kept in parentheses,
    // so a caller can append a further AND.
    QString sql = QStringLiteral("UPDATE %1 SET UValMovContaB = ").arg(NomeTabContabanco);
    sql += e(valorSQL(valUltMov));
    sql += QStringLiteral(", DtUltMovContaB = ");
    sql += e(accounts::dataSQL(DtUltmov));
    // PendMov 0 adds to the effective totals and any other value to the pending ones.
    // ActualizaContaDELETE chooses its columns by the same flag, so a movement has to be removed
    // with the flag it was posted with.
    if (PendMov == 0) {
        sql += QStringLiteral(", AcumDebContaB = AcumDebContaB + ");
        sql += e(valorSQL(deb));
        sql += QStringLiteral(", AcumCreContaB = AcumCreContaB + ");
        sql += e(valorSQL(cre));
        sql += QStringLiteral(" WHERE idContaB = ");
        sql += e(accounts::numeroSQL(IdConta));
        // A movement without a credit takes nothing out: it is never refused for the balance.
        if (cre > Money()) {
            // With debits of 500, credits of 300 and a MaxSaldoContaB of 100, the account takes a
            // credit of 300, since 200 + 100 >= 300, but one of 301 matches no row. CtrSaldoContaB
            // = 0 switches the test off.
            sql += QStringLiteral(" AND (%1 + MaxSaldoContaB >= ").arg(kSaldo);
            sql += e(valorSQL(cre));
            sql += QStringLiteral(" OR CtrSaldoContaB = 0)");
        }
        return sql;
    }
    sql += QStringLiteral(", AcumDebPendente = AcumDebPendente + ");
    sql += e(valorSQL(deb));
    sql += QStringLiteral(", AcumCrePendente = AcumCrePendente + ");
    sql += e(valorSQL(cre));
    sql += QStringLiteral(" WHERE idContaB = ");
    sql += e(accounts::numeroSQL(IdConta));
    // Unlike the effective branch, this one puts the balance test in the statement even when the
    // credit is zero, so an account with CtrSaldoContaB on can refuse a pending debit.
    sql += QStringLiteral(" AND (%1 + MaxSaldoContaB >= AcumCrePendente + ").arg(kSaldo);
    sql += e(valorSQL(cre));
    // The ceiling on pending totals counts only when CtrPendContaB is not 0. With MaxPendContaB
    // 1000 and pending debits of 900, a debit of 100 passes and one of 200 does not by this arm;
    // it can still pass by the credit arm, which needs CtrCreContaB = 1 and pending credits within
    // the same ceiling.
    sql += QStringLiteral(" OR CtrSaldoContaB = 0) AND (CtrPendContaB = 0 OR AcumDebPendente + ");
    sql += e(valorSQL(deb));
    sql += QStringLiteral(" <= MaxPendContaB OR (AcumCrePendente + ");
    sql += e(valorSQL(cre));
    sql += QStringLiteral(" <= MaxPendContaB AND CtrCreContaB = 1))");
    return sql;
}

// The text the account's step leaves before it runs, and after it when it takes the movement.
QString ContaNaoEncontrada() { return QStringLiteral("(INS-AC) Conta não encontrada."); }

// The refusal of an account whose limits do not take a new movement.
QString ContaSemSaldo(short PendMov) {
    return PendMov == 0 ? QStringLiteral("Conta sem saldo efectivo para registo do movimento")
                        : QStringLiteral("Conta sem saldo efectivo ou em pendentes para registo do movimento");
}

// A cash session's totals with a new movement: an open session only adds up; a closed one's
// closing value follows its new totals (the ELSE reads the totals before this statement). The
// values are written by e in the order of the text.
QString SessaoINSERT(accounts::EscritaSQL& e, Money deb, Money cre, int IdSessao) {
    using accounts::valorSQL;
    // In an UPDATE the right-hand sides read the row as it was, so the closing value has to add
    // the movement itself. For a closed session with debits of 100 and credits of 40, a debit of
    // 25 gives 100 - 40 + (25 - 0) = 85, while DebitoSessao goes to 125. Each amount is therefore
    // written twice, and e must be called for each place.
    QString sql = QStringLiteral("UPDATE %1 SET FechoSessao = CASE WHEN COALESCE(StatusSessao, 0) = 0 THEN COALESCE(FechoSessao, 0) "
                                 "ELSE COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) + (")
                      .arg(kTabSessao);
    sql += e(valorSQL(deb));
    sql += QStringLiteral(" - ");
    sql += e(valorSQL(cre));
    sql += QStringLiteral(") END, CreditoSessao = COALESCE(CreditoSessao, 0) + ");
    sql += e(valorSQL(cre));
    sql += QStringLiteral(", DebitoSessao = COALESCE(DebitoSessao, 0) + ");
    sql += e(valorSQL(deb));
    // The WHERE comes last and holds a single condition, so InserirMovNumaInstrucao can append its
    // own AND EXISTS to the text.
    sql += QStringLiteral(" WHERE IdSessao = ");
    sql += e(accounts::numeroSQL(IdSessao));
    return sql;
}

}  // namespace

clsTesouraria::clsTesouraria() = default;

void clsTesouraria::setAdoCn(platform::Connection* cn) {
    // The audit log is given the same connection, so its entries are written on the connection
    // that carries the movements. Only the pointer is kept: the connection must outlive its use
    // here.
    adoCn_ = cn;
    log_.AdoCn = cn;
}

platform::Connection& clsTesouraria::ligacao() const {
    // Methods that call this inside their try turn the failure into MsgErro and false. Those
    // without one, such as ProcuraIDMovimento, EliminarMovimentoSaco, ActualizaNum and
    // LigarMovimentoCC, let it through to the caller.
    if (!adoCn_) throw Failure(platform::ErrDbNotOpen, QStringLiteral("Ligação à Base dados não estabelecida."));
    return *adoCn_;
}

bool clsTesouraria::ActualizaContaINSERT(int IdConta, Money Deb, Money Cre, const QDate& DtUltmov, Money ValUltMov,
                                         short PendMov) {
    // The text is set before anything is known and stays there after a success, so callers must go
    // by the returned value and not by whether MsgErro is empty.
    MsgErro = ContaNaoEncontrada();
    try {
        accounts::EscritaSQL literais(false);
        const QString sql = ContaINSERT(literais, IdConta, Deb, Cre, DtUltmov, ValUltMov, PendMov);
        // The id and the limits sit in one WHERE, so the row count cannot tell an unknown account
        // from a refused limit: both give 0 and both leave the text of ContaSemSaldo.
        if (ligacao().execute(sql) == 1) return true;
        MsgErro = ContaSemSaldo(PendMov);
        return false;
    } catch (const Failure& f) {
        // Adding to a total can go past what its column holds even when the limits allow the
        // movement. ValorForaDoAlcance tells that failure from the others, so that it gets a text
        // of its own.
        const QString excesso = QStringLiteral("(INS-AC) Os totais da conta ultrapassariam o maior valor possível.");
        MsgErro = KV2004RotinasBase::ValorForaDoAlcance(f, excesso) ? excesso
                                                                     : QStringLiteral("(INS-AC)Contas em Uso por Outro Utilizador.");
        return false;
    }
}

bool clsTesouraria::ActualizaContaDELETE(int IdConta, Money VDEb, Money VCre, short PendMov, bool Controlo) {
    MsgErro = QStringLiteral("(DEL-AC) Conta não encontrada.");
    try {
        const Money deb = VDEb;
        const Money cre = VCre;
        // The pair of totals is chosen by the same flag as in ContaINSERT. A movement posted as
        // pending and removed as effective would leave both pairs wrong, though the balance, which
        // adds the two, would still look right.
        const QString debCol = PendMov == 0 ? QStringLiteral("AcumDebContaB") : QStringLiteral("AcumDebPendente");
        const QString creCol = PendMov == 0 ? QStringLiteral("AcumCreContaB") : QStringLiteral("AcumCrePendente");
        QString sql = QStringLiteral("UPDATE %1 SET %2 = %2 - %3, %4 = %4 - %5 WHERE idContaB = %6")
                          .arg(NomeTabContabanco, debCol, NumeroSQL(deb), creCol, NumeroSQL(cre), NumeroSQL(IdConta));
        // Removing a debit may not take the balance below the account's limit.
        if (Controlo) sql += QStringLiteral(" AND (%1 + MaxSaldoContaB >= %2 OR CtrSaldoContaB = 0)").arg(kSaldo, NumeroSQL(deb));
        // With Controlo set, a balance of 200 and a MaxSaldoContaB of 50, a debit of 250 can be
        // removed, leaving -50, and one of 251 cannot. The test looks at the debit alone, because
        // taking a credit away raises the balance.
        if (ligacao().execute(sql) == 1) return true;
        MsgErro = QStringLiteral("Controlo de saldo ") + QChar(13) + QStringLiteral("não permite eliminar movimento!");
        return false;
    } catch (const Failure&) {
        MsgErro = QStringLiteral("(DEL-AC)Contas em Uso por Outro Utilizador.");
        return false;
    }
}

bool clsTesouraria::RegistarMovimento(int ContaID, int ContaDestID, int TipoMovID, const QString& NumTxtMov,
                                      const QString& DescTxtMov, const QString& ObsTxtMov, const QString& BancoTxt,
                                      const QString& BalcaoTxt, const QDate& DataMov, const QDate& DataValor,
                                      const QDate& DataVenc, Money Debito, Money Credito, short Bloqueado,
                                      int MovCCorrenteID, int CategoriaID, int CCustoID, int EntidadeID, short EntidadeTipo,
                                      short Pendente, short Situacao, int SessaoID, Money ValorEntregue, Money Troco,
                                      int IdOldMov, short OrigemMov, int DocTesID, int LinDocTesID,
                                      const QString& RefInterna, const QString& RefExterna) {
    // The arguments are carried by name into one record because InserirMov and the steps under it
    // read everything from there. What has no parameter here, such as the associated movement, the
    // deposit reference and the bill's id and state, keeps the record's defaults.
    ArgumentosMov a;
    a.IdConta = ContaID;
    a.IdContaDest = ContaDestID;
    a.NumMov = NumTxtMov;
    a.TipoCodMov = TipoMovID;
    a.DescMov = DescTxtMov;
    a.Banco = BancoTxt;
    a.Balcao = BalcaoTxt;
    a.dtLanc = DataMov;
    a.DtVenc = DataVenc;
    a.DtValor = DataValor;
    a.TipoEnt = EntidadeTipo;
    a.IdEnt = EntidadeID;
    a.Debito = Debito;
    a.Credito = Credito;
    a.ObsMov = ObsTxtMov;
    a.Bloqueado = Bloqueado;
    a.MovCC = MovCCorrenteID;
    // The control date and user are taken at the time of the call from the system date and the
    // current user, so a caller cannot record a movement under another date of entry; DataMov
    // stays the movement's own date and also becomes the account's last movement date.
    a.ControloData = QDate::currentDate();
    a.ControloUser = UserFact().CODIGO;
    a.DtUltmov = DataMov;
    // The last movement's value is signed: a debit of 80 gives 80 and a credit of 80 gives -80.
    // ContaINSERT stores it in UValMovContaB as it stands, next to the totals, which keep debit
    // and credit apart.
    a.ValUltMov = Debito - Credito;
    a.IDCC = CCustoID;
    a.IdCat = CategoriaID;
    a.PendMov = Pendente;
    a.Situacao = Situacao;
    a.nSessao = SessaoID;
    a.vEntregue = ValorEntregue;
    a.vTroco = Troco;
    a.OldMov = IdOldMov;
    a.OrigemMov = OrigemMov;
    a.DocTesID = DocTesID;
    a.LinDocTesID = LinDocTesID;
    a.RefInterna = RefInterna;
    a.RefExterna = RefExterna;
    return InserirMov(a);
}

bool clsTesouraria::InserirMov(const ArgumentosMov& a) {
    // The simple test comes first, so what reaches the next one either names a destination or has
    // a situation of 2 or more. Destination 5 with situation 1 and no destination with situation 3
    // and OrigemMov 0 both fall to the refusal below, with nothing written.
    if (MovimentoSimples(a)) return InserirMovSimples(a);
    // A transfer carries no bill of exchange and no bill status date.
    if (a.IdContaDest > 0 && a.Situacao >= 2) return InserirMovTransferencia(a, 0, QDate(), a.nSessao);
    MsgErro = QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA.");
    return false;
}

namespace {

// The columns of a simple movement's row.
Insercao ColunasMovimento(const clsTesouraria::ArgumentosMov& a) {
    using accounts::dataSQL;
    using accounts::numeroSQL;
    using accounts::textoSQL;
    using accounts::valorSQL;
    // The row is described once and used two ways: InserirMovNumaInstrucao asks it for text with
    // markers, and InserirMovSimples for a complete INSERT. A column added here reaches both; the
    // rows of a transfer have their own list in InserirLinhaTransf.
    Insercao ins;
    ins.add("IdMovConta", numeroSQL(a.IdConta));
    ins.add("IdTipoMovInterno", numeroSQL(a.TipoCodMov));
    ins.add("NumDocInterno", textoSQL(a.NumMov, 20));
    ins.add("DescMovInterno", textoSQL(a.DescMov, 50));
    ins.add("Banco", textoSQL(a.Banco, 20));
    ins.add("Balcao", textoSQL(a.Balcao, 30));
    ins.add("DtMovConta", dataSQL(a.dtLanc));
    // The base date and the due date both start from DtVenc; no separate base date is passed in.
    ins.add("DtBaseMov", dataSQL(a.DtVenc));
    ins.add("DtVencInterno", dataSQL(a.DtVenc));
    ins.add("DtValorConta", dataSQL(a.DtValor));
    ins.add("TipoEntMovConta", numeroSQL(a.TipoEnt));
    ins.add("IdEntidade", numeroSQL(a.IdEnt));
    ins.add("DebMovConta", valorSQL(a.Debito));
    ins.add("CreMovConta", valorSQL(a.Credito));
    ins.add("ObsMovConta", textoSQL(a.ObsMov));
    ins.add("IdTipoMovBanco", numeroSQL(a.TipoMovBanco));
    ins.add("DescMovBanco", textoSQL(a.DescMovBanco, 50));
    ins.add("NExtrConta", textoSQL(a.Extracto));
    ins.add("DtConsConta", textoSQL(a.DtReconciliacao));
    ins.add("VerificadoMov", numeroSQL(a.verificado));
    ins.add("ActualizadoMov", numeroSQL(a.Actualizado));
    ins.add("BloqueadoMov", numeroSQL(a.Bloqueado));
    // A simple movement is associated with nothing and taken by no deposit yet.
    ins.add("IdMovAss", QStringLiteral("0"));
    ins.add("IdMovRef", QStringLiteral("0"));
    ins.add("IdMovCC", numeroSQL(a.MovCC));
    ins.add("IdCCusto", numeroSQL(a.IDCC));
    ins.add("IdCategoria", numeroSQL(a.IdCat));
    ins.add("ControloData", dataSQL(a.ControloData));
    ins.add("ControloUser", textoSQL(a.ControloUser));
    ins.add("PendenteMov", numeroSQL(a.PendMov));
    ins.add("StatusLetraMov", numeroSQL(a.LetraMov));
    ins.add("IdLetra", numeroSQL(a.IdLetra));
    ins.add("SituacaoMov", numeroSQL(a.Situacao));
    // Without a session the column is left out of the INSERT altogether, so it takes the table's
    // default instead of a stored 0.
    if (a.nSessao > 0) ins.add("IdSessao", numeroSQL(a.nSessao));
    ins.add("TotalMov", valorSQL(a.vEntregue));
    ins.add("TrocoMov", valorSQL(a.vTroco));
    // The flag is derived from the old movement's id: an OldMov of 17 gives FlagImpMov 1 and
    // IdMovOld 17, and 0 gives 0 in both.
    ins.add("FlagImpMov", numeroSQL(a.OldMov > 0 ? 1 : 0));
    ins.add("IdMovOld", numeroSQL(a.OldMov));
    ins.add("OriTesMov", numeroSQL(a.OrigemMov));
    ins.add("IdDocTes", numeroSQL(a.DocTesID));
    ins.add("IdLinDocTes", numeroSQL(a.LinDocTesID));
    ins.add("RefIntMov", textoSQL(a.RefInterna, 50));
    ins.add("RefExtMov", textoSQL(a.RefExterna, 50));
    return ins;
}

}  // namespace

bool clsTesouraria::InserirMovSimples(const ArgumentosMov& a) {
    try {
        const Insercao ins = ColunasMovimento(a);
        // An answer of true or false is final, and MsgErro is already set. An empty answer means
        // the single statement was not used or was undone, so nothing is left of it and the steps
        // below can write the row, the account and the session from the start without doubling
        // them.
        if (const std::optional<bool> feito = InserirMovNumaInstrucao(ins, a)) return *feito;

        if (ligacao().execute(ins.sql(NomeTabMovimentoContaB)) != 1) {
            MsgErro = QStringLiteral("(INS-MOV)Movimento não pode ser Gravado.");
            return false;
        }

        // A refusal leaves the row for the caller's transaction to undo.
        if (!ActualizaContaINSERT(a.IdConta, a.Debito, a.Credito, a.DtUltmov, a.ValUltMov, a.PendMov)) return false;

        // A missing session is no failure.
        if (a.nSessao > 0) {
            accounts::EscritaSQL literais(false);
            try {
                // The number of rows changed is ignored on purpose, so an unknown session id does
                // not stop the movement. The update comes after the account's step, so a movement
                // refused by the account never reaches the session's totals.
                ligacao().execute(SessaoINSERT(literais, a.Debito, a.Credito, a.nSessao));
            } catch (const Failure& f) {
                const QString excesso = QStringLiteral("(INS-MOV) Os totais da sessão de caixa ultrapassariam o maior valor possível.");
                // Any failure other than a total out of range is thrown on to the outer handler,
                // which reports it with its description; without the rethrow it would pass for an
                // overflow.
                if (!KV2004RotinasBase::ValorForaDoAlcance(f, excesso)) throw;
                MsgErro = excesso;
                return false;
            }
        }
        return true;
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(INS-MOV):") + f.Description;
        return false;
    }
}

bool clsTesouraria::InserirMovGastandoSaco(const ArgumentosMov& a, short QuemUsa, int QuemUsaID) {
    // Only a simple movement can spend its held rows in the same statement, since that statement
    // writes one row and one account. Transfers go straight to the separate steps below.
    if (MovimentoSimples(a)) {
        std::optional<bool> feito;
        try {
            feito = InserirMovNumaInstrucao(ColunasMovimento(a), a, std::pair{QuemUsa, QuemUsaID});
        } catch (const std::exception&) {
            // Whatever failed fails again at its own step below, with that step's report.
        }
        // A false is returned as it is, without trying the steps: the statement ran, the held rows
        // went with it, and the account or the insert refused. The caller's transaction is what
        // brings the held rows back.
        if (feito) return *feito;
    }
    // The held rows go first and on their own. InserirMov then chooses its route afresh and, for a
    // simple movement, may try the single statement again, this time without the Saco step.
    if (!EliminarMovimentoSaco(QuemUsa, QuemUsaID)) return false;
    return InserirMov(a);
}

std::optional<bool> clsTesouraria::InserirMovNumaInstrucao(const accounts::Insercao& movimento, const ArgumentosMov& a,
                                                           std::optional<std::pair<short, int>> saco) {
    platform::Connection& cn = ligacao();
    // The statement relies on INSERT, UPDATE and DELETE inside WITH, each with RETURNING, which is
    // PostgreSQL's own form. For other engines the empty answer sends the caller to the separate
    // steps.
    if (cn.engine() != platform::Engine::PostgreSQL) return std::nullopt;
    const Money deb = a.Debito;
    const Money cre = a.Credito;
    // Each step runs only when the one before wrote its row: the account after the movement,
    // the session after the account. The held rows go whatever the rest does, as they go
    // before it one by one.
    accounts::EscritaSQL dono(true);
    // Three writers each hold the values of one stretch of text: dono for the held rows, movimento
    // for the INSERT, depois for the account and the session. They are kept apart because the
    // INSERT, with its own values, stands between the other two.
    QString sql = QStringLiteral("WITH ");
    if (saco) {
        sql += QStringLiteral("Saco AS (DELETE FROM ") + kTabSaco;
        sql += donoSaco(dono, saco->first, saco->second);
        sql += QStringLiteral("), ");
    }
    // PostgreSQL runs the writing parts of a WITH to the end even when the final SELECT does not
    // read them, and all of them see the tables as they were before the statement. The later steps
    // therefore cannot look for the new row in its table; RETURNING 1 is what lets them see that
    // it was written.
    sql += QStringLiteral("Mov AS (%1 RETURNING 1), Conta AS (").arg(movimento.sqlComMarcadores(NomeTabMovimentoContaB));
    accounts::EscritaSQL depois(true);
    sql += ContaINSERT(depois, a.IdConta, deb, cre, a.DtUltmov, a.ValUltMov, a.PendMov);
    // Appended to the WHERE that ContaINSERT leaves open. The reference to Mov also makes the
    // account's step depend on the insert. RETURNING 1 yields one row when the limits take the
    // movement and none when they refuse it, which is what the count below reads.
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Mov) RETURNING 1)");
    if (a.nSessao > 0) {
        sql += QStringLiteral(", Sessao AS (");
        sql += SessaoINSERT(depois, deb, cre, a.nSessao);
        // This step has no RETURNING and is not counted, because a session that is not found does
        // not stop the movement. Tied to Conta, it leaves the session's totals alone when the
        // account refuses.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Conta))");
    }
    sql += QStringLiteral(" SELECT (SELECT COUNT(*) FROM Mov), (SELECT COUNT(*) FROM Conta)");
    std::optional<platform::Record> contagem;
    try {
        // Refused, it is undone alone and the steps one by one run after it.
        platform::UndoneAlone sozinha(cn);
        // The values are joined in the order their markers appear in the text: held rows,
        // movement, then account and session. A step moved in the text must have its list moved
        // here too. Without held rows or session the matching writer simply adds nothing.
        const std::vector<platform::Record> linhas = cn.selectWithValues(sql, dono.literais() + movimento.literais() + depois.literais());
        if (!linhas.empty()) contagem = linhas.front();
    } catch (const Failure&) {
        // Undone alone: the steps one by one then fail, each with its own report, or go through.
        return std::nullopt;
    }
    if (!contagem) return std::nullopt;
    // The two counts tell how far the statement got: 1 and 1 is a movement taken, 1 and 0 a row
    // written but refused by the account's limits or by an unknown account, and 0 first means the
    // row itself was not written.
    if (contagem->value(0).toLongLong() != 1) {
        MsgErro = QStringLiteral("(INS-MOV)Movimento não pode ser Gravado.");
        return false;
    }
    // The account's step leaves its text as it does one by one, also when it takes the movement.
    MsgErro = ContaNaoEncontrada();
    // A refusal leaves the row for the caller's transaction to undo.
    if (contagem->value(1).toLongLong() != 1) {
        MsgErro = ContaSemSaldo(a.PendMov);
        return false;
    }
    return true;
}

int clsTesouraria::ProcuraIDMovimento(int IdConta) {
    lastIDMov_ = 0;
    // MAX over an account without movements is null, and the result stays 0. It is the highest id
    // of the account at that moment, whoever wrote it; where a row's own id is needed,
    // InserirLinhaTransf takes it from the INSERT. The result also replaces the id
    // EscreveTransferencia left in lastIDMov_.
    const QVariant v = ligacao().scalar(QStringLiteral("SELECT MAX(IdMovBanco) AS LastIdMov FROM %1 WHERE IdMovConta = %2")
                                            .arg(NomeTabMovimentoContaB, NumeroSQL(IdConta)));
    if (!v.isNull()) lastIDMov_ = v.toInt();
    return lastIDMov_;
}

bool clsTesouraria::InserirMovTransferencia(const ArgumentosMov& a, int IdAssTesMov, const QDate& DtStLetra, int nSessao) {
    // The origin row is pending only for a transfer of pending values; the destination never.
    const short P = a.Situacao == 7 ? 1 : 0;

    // The record describes the origin row, with the accounts and amounts as the caller gave them.
    // EscreveTransferencia turns them round for the other row, so they must not be swapped here.
    LinhaTransf o;
    o.ControloUser = UserFact().CODIGO;
    o.NumMov = a.NumMov;
    o.DescMov = a.DescMov;
    o.ObsMov = a.ObsMov;
    o.ControloData = QDate::currentDate();
    o.dtLanc = a.dtLanc;
    o.DtVenc = a.DtVenc;
    o.DtValor = a.DtValor;
    o.Debito = a.Debito;
    o.Credito = a.Credito;
    o.TipoMov = a.TipoCodMov;
    o.IdConta = a.IdConta;
    o.TipoEnt = a.TipoEnt;
    o.IdEnt = a.IdEnt;
    o.Bloqueado = a.Bloqueado;
    o.IdMovAss = a.MovAss;
    o.IdMovRef = a.MovRef;
    o.IdContaDest = a.IdContaDest;
    o.IDCC = a.IDCC;
    o.IdCat = a.IdCat;
    o.Situacao = a.Situacao;
    o.Pendente = P;
    o.IdAssTesMov = IdAssTesMov;
    o.StatusLetra = a.LetraMov;
    o.IdLetra = a.IdLetra;
    o.DtStLetra = DtStLetra;
    // The session is recorded on both rows of the transfer, but its totals are not changed by this
    // method; only simple movements add to them.
    o.nSessao = nSessao;
    o.OrigemMov = a.OrigemMov;
    o.DocTesID = a.DocTesID;
    o.LinDocTesID = a.LinDocTesID;

    // The copy is taken once the origin is complete, so the two rows differ just in what is set
    // after it: the destination is never pending and carries no bill state, even when the origin
    // does.
    LinhaTransf d = o;
    d.Pendente = 0;
    d.StatusLetra = 0;
    if (!EscreveTransferencia(o, d)) return false;

    // Credit and debit change places for the destination: a transfer with a credit of 100 at the
    // origin adds 100 to the destination's debits. The rows are already written, so a refusal by
    // either account has to be undone by the caller's transaction, the destination's totals
    // included when the origin is the one that refuses.
    if (!ActualizaContaINSERT(a.IdContaDest, a.Credito, a.Debito, a.DtUltmov, a.ValUltMov, 0)) return false;
    return ActualizaContaINSERT(a.IdConta, a.Debito, a.Credito, a.DtUltmov, a.ValUltMov, P);
}

bool clsTesouraria::InserirMovTransfLetras(const QString& /*SQLid*/, int IdContaOrigem, int IdContaDestino,
                                           const QString& NumDoc, const QString& DescMov, const QString& ObsMov,
                                           const QDate& DtMov, const QDate& DtVenc, const QDate& DtValor, Money ValDeb,
                                           Money ValCre, int IdTipoMov, short TipoEnt, int IDEntidade, short Bloqueado,
                                           int IdMovAss, int IdMovRef, const QDate& DtUltmov, Money ValUltMov,
                                           short PendMov, short /*LetraMov*/, int IdLetra, int IDCC, int IdCat,
                                           short /*Situacao*/, int IdMovLetra, const QDate& DtMovLetra, int nSessao) {
    // Only a bill still in its first state moves; nothing else is written otherwise.
    const long long n = ligacao().execute(QStringLiteral("UPDATE %1 SET IdContaLetra = %2 WHERE IdLetra = %3 AND EstadoLetra = 0")
                                              .arg(kTabLetra, NumeroSQL(IdContaDestino), NumeroSQL(IdLetra)));
    // The UPDATE doubles as the test: a bill that has left state 0, or does not exist, changes no
    // row and stops the transfer before any movement is written. Passing it has already moved the
    // bill to the new account, so a later failure needs the caller's rollback.
    if (n != 1) {
        MsgErro = QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA");
        return false;
    }

    LinhaTransf o;
    o.ControloUser = UserFact().CODIGO;
    o.NumMov = NumDoc;
    o.DescMov = DescMov;
    o.ObsMov = ObsMov;
    o.ControloData = QDate::currentDate();
    o.dtLanc = DtMov;
    o.DtVenc = DtVenc;
    o.DtValor = DtValor;
    o.Debito = ValDeb;
    o.Credito = ValCre;
    o.TipoMov = IdTipoMov;
    o.IdConta = IdContaOrigem;
    o.TipoEnt = TipoEnt;
    o.IdEnt = IDEntidade;
    o.Bloqueado = Bloqueado;
    o.IdMovAss = IdMovAss;
    o.IdMovRef = IdMovRef;
    o.IdContaDest = IdContaDestino;
    o.IDCC = IDCC;
    o.IdCat = IdCat;
    // Situation, pending flag and bill state are fixed for both rows, whatever the caller passes
    // for the situation and the bill state.
    o.Situacao = 7;
    o.Pendente = 0;
    o.IdAssTesMov = IdMovLetra;
    o.StatusLetra = 0;
    o.IdLetra = IdLetra;
    o.DtStLetra = DtMovLetra;
    o.nSessao = nSessao;
    // The same record can serve for both rows because the destination parameter is taken by value:
    // the swaps made on it do not reach the origin.
    if (!EscreveTransferencia(o, o)) return false;

    // Both accounts take the caller's pending flag, though both rows are written effective.
    if (!ActualizaContaINSERT(IdContaDestino, ValCre, ValDeb, DtUltmov, ValUltMov, PendMov)) return false;
    return ActualizaContaINSERT(IdContaOrigem, ValDeb, ValCre, DtUltmov, ValUltMov, PendMov);
}

bool clsTesouraria::EscreveTransferencia(const LinhaTransf& origem, LinhaTransf destino) {
    // The origin goes first because its generated id is needed in the destination row. The origin
    // cannot yet name its partner, so that link is written by an UPDATE once the second id exists.
    // Any step that fails leaves the earlier ones for the caller's transaction to undo.
    const int e = InserirMovOrigem(origem);
    if (e <= 0) return false;
    lastIDMov_ = e;

    // The destination row: the other account, debit and credit swapped, pointing back.
    destino.IdConta = origem.IdContaDest;
    destino.IdContaDest = origem.IdConta;
    destino.Debito = origem.Credito;
    destino.Credito = origem.Debito;
    destino.IdMovAss = e;
    const int d = InserirMovDestino(destino);
    if (d <= 0) return false;
    // After a complete transfer the id left here is the destination row's; the origin's stays only
    // until the second insert succeeds.
    lastIDMov_ = d;

    // With origin 41 and destination 42 this writes 42 into the IdMovAss of row 41, which was
    // inserted with whatever the caller had given as the associated movement.
    if (!LigarMovAssociado(d, e)) {
        MsgErro = QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Origem vs Destino");
        return false;
    }
    // The destination was already inserted pointing at the origin. Writing the link again also
    // confirms that its row is there, since exactly one row must change.
    if (!LigarMovAssociado(e, d)) {
        MsgErro = QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Destino vs Origem");
        return false;
    }
    return true;
}

int clsTesouraria::InserirMovOrigem(const LinhaTransf& l) {
    // The first text goes to the error log and the second to MsgErro, which the caller shows.
    return InserirLinhaTransf(l, QStringLiteral("FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA"),
                              QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA."));
}

int clsTesouraria::InserirMovDestino(const LinhaTransf& l) {
    // The destination row's user code is held to the column's ten characters.
    LinhaTransf d = l;
    d.ControloUser = d.ControloUser.left(10);
    return InserirLinhaTransf(d, QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA."),
                              QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA."));
}

int clsTesouraria::InserirLinhaTransf(const LinhaTransf& l, const QString& textoErro, const QString& mensagem) {
    // A database failure does not leave this method: it is logged and returned as 0, and so is an
    // INSERT that gives back no id. EscreveTransferencia takes any result of 0 or less as a failed
    // row.
    try {
        Insercao ins;
        ins.add("ControloUser", TextoSQL(l.ControloUser));
        ins.add("NumDocInterno", TextoSQLTam(l.NumMov, 20));
        ins.add("DescMovInterno", TextoSQLTam(l.DescMov, 50));
        ins.add("ObsMovConta", TextoSQLTam(l.ObsMov, 250));
        ins.add("ControloData", DataSQLNula(l.ControloData));
        ins.add("DtMovConta", DataSQLNula(l.dtLanc));
        ins.add("DtBaseMov", DataSQLNula(l.DtVenc));
        // As for simple movements, DtVenc fills both the base date and the due date.
        ins.add("DtVencInterno", DataSQLNula(l.DtVenc));
        ins.add("DtValorConta", DataSQLNula(l.DtValor));
        ins.add("DebMovConta", NumeroSQL(l.Debito));
        ins.add("CreMovConta", NumeroSQL(l.Credito));
        ins.add("IdTipoMovInterno", NumeroSQL(l.TipoMov));
        ins.add("IdMovConta", NumeroSQL(l.IdConta));
        ins.add("TipoEntMovConta", NumeroSQL(l.TipoEnt));
        ins.add("IdEntidade", NumeroSQL(l.IdEnt));
        ins.add("BloqueadoMov", NumeroSQL(l.Bloqueado));
        ins.add("IdMovAss", NumeroSQL(l.IdMovAss));
        ins.add("IdMovRef", NumeroSQL(l.IdMovRef));
        ins.add("IdContaDest", NumeroSQL(l.IdContaDest));
        ins.add("IdCCusto", NumeroSQL(l.IDCC));
        ins.add("IdCategoria", NumeroSQL(l.IdCat));
        ins.add("SituacaoMov", NumeroSQL(l.Situacao));
        ins.add("PendenteMov", NumeroSQL(l.Pendente));
        ins.add("IdAssTesMov", NumeroSQL(l.IdAssTesMov));
        ins.add("StatusLetraMov", NumeroSQL(l.StatusLetra));
        ins.add("IdLetra", NumeroSQL(l.IdLetra));
        ins.add("DtStLetraMov", DataSQLNula(l.DtStLetra));
        // Any session id other than 0 is written here, while ColunasMovimento asks for one above
        // 0. With 0 the column is left out and takes the table's default.
        if (l.nSessao != 0) ins.add("IdSessao", NumeroSQL(l.nSessao));
        ins.add("OriTesMov", NumeroSQL(l.OrigemMov));
        ins.add("IdDocTes", NumeroSQL(l.DocTesID));
        ins.add("IdLinDocTes", NumeroSQL(l.LinDocTesID));
        // The id the insert generated, read back with the row: another writer on the server
        // cannot slip a movement of the same account in between.
        const QVariant id = ligacao().scalar(ins.sql(NomeTabMovimentoContaB) + QStringLiteral(" RETURNING IdMovBanco"));
        return id.isNull() ? 0 : id.toInt();
    } catch (const Failure& f) {
        // Logged as the error window would log it; the caller reports the message.
        KV2004RotinasBase::GravarLogErros(textoErro, {f.Number, f.Description});
        MsgErro = mensagem;
        return 0;
    }
}

bool clsTesouraria::LigarMovAssociado(int a, int b) {
    // The order of the arguments matters: the value of a is stored in the row whose id is b.
    // Exactly one row must change, so an unknown b gives false, and MsgErro is left for the caller
    // to set.
    return ligacao().execute(QStringLiteral("UPDATE %1 SET IdMovAss = %2 WHERE IdMovBanco = %3")
                                 .arg(NomeTabMovimentoContaB, NumeroSQL(a), NumeroSQL(b))) == 1;
}

bool clsTesouraria::DesbloquearReferenciados(int a, int b) {
    // Frees every movement taken by either of the two references and reports false when there was
    // none. Both ids must be those of real movements: a movement taken by no deposit holds 0 in
    // IdMovRef, so a 0 passed here would match all of those.
    return ligacao().execute(QStringLiteral("UPDATE %1 SET BloqueadoMov = 0, IdMovRef = 0 WHERE (IdMovRef = %2 OR IdMovRef = %3)")
                                 .arg(NomeTabMovimentoContaB, NumeroSQL(a), NumeroSQL(b))) >= 1;
}

bool clsTesouraria::CopiarMovimentoSaco(int MovID, int DocumentoId) {
    try {
        // The SELECT list has to follow kColunasSaco name by name, because values are matched by
        // position. Only the last one differs: the document id comes from the argument and not
        // from the movement. A column added to the held rows must be added here, in kColunasSaco
        // and in the values of GuardarMovimentoSaco.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT IdMovConta, IdContaDest, DtMovConta, IdTipoMovInterno, "
                                           "DescMovInterno, NumDocInterno, Banco, Balcao, TrocoMov, TotalMov, ObsMovConta, "
                                           "IdCCusto, IdCategoria, SituacaoMov, PendenteMov, IdSessao, IdMovCC, %3 "
                                           "FROM %4 WHERE IdMovBanco = %5")
                                .arg(kTabSaco, kColunasSaco, NumeroSQL(DocumentoId), NomeTabMovimentoContaB, NumeroSQL(MovID));
        // A movement that does not exist selects nothing and inserts nothing, so the count is 0
        // and the copy is reported as failed instead of passing unnoticed.
        if (ligacao().execute(sql) == 1) return true;
        MsgErro = QStringLiteral("Falha ao copiar movimento para Saco");
        return false;
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(COPY-MOV-01):") + f.Description;
        return false;
    }
}

bool clsTesouraria::GuardarMovimentoSaco(int DocumentoId, const clsDadTesouraria& Dados) {
    try {
        // The eighteen values stand in the order of kColunasSaco. The destination account and the
        // current-account entry are 0, because an imported movement has neither yet; the row is
        // therefore found again by its document id.
        const QStringList valores = {NumeroSQL(Dados.MovConta),
                                     QStringLiteral("0"),
                                     DataSQLNula(Dados.DataLancamento),
                                     NumeroSQL(Dados.MovInterno),
                                     TextoSQL(Dados.DescMovInterno),
                                     TextoSQL(Dados.TxtNumDoc),
                                     TextoSQL(Dados.Banco),
                                     TextoSQL(Dados.Balcao),
                                     NumeroSQL(Dados.Troco),
                                     NumeroSQL(Dados.ValorEntregue),
                                     TextoSQL(Dados.Observacoes),
                                     NumeroSQL(Dados.CentroCusto),
                                     NumeroSQL(Dados.Categoria),
                                     NumeroSQL(Dados.Situacao),
                                     NumeroSQL(Dados.Pendente),
                                     NumeroSQL(Dados.Sessao),
                                     QStringLiteral("0"),
                                     NumeroSQL(DocumentoId)};
        // All three texts are given to arg in one call, which replaces the markers in a single
        // pass. With chained calls a description holding something like %2 would itself be taken
        // for a marker.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kTabSaco, kColunasSaco, valores.join(QStringLiteral(", ")));
        if (ligacao().execute(sql) == 1) return true;
        MsgErro = QStringLiteral("Falha ao guardar movimento de tesouraria importado para Saco");
        return false;
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(COPY-MOV-02):") + f.Description;
        return false;
    }
}

bool clsTesouraria::EliminarMovimentoSaco(short QuemUsa, int QuemUsaID) {
    // An owner with nothing held is no failure, so the count is not looked at. The method never
    // returns false: a database failure is thrown to the caller instead.
    ligacao().execute(QStringLiteral("DELETE FROM ") + kTabSaco + donoSaco(QuemUsa, QuemUsaID));
    return true;
}

bool clsTesouraria::ConsultaMovimentoSaco(short QuemUsa, int QuemUsaID, clsDadTesouraria& Dados) {
    try {
        platform::Connection& cn = ligacao();
        // An owner held twice gives its earliest row.
        const auto r = cn.selectOne(QStringLiteral("SELECT * FROM ") + kTabSaco + donoSaco(QuemUsa, QuemUsaID) +
                                    QStringLiteral(" ORDER BY IdSacoTes") + MotorSQL(cn).Limite(1));
        // False without a new MsgErro means that nothing is held for the owner; the handler below
        // also returns false but sets the text. In both cases Dados stays as the caller passed it.
        if (!r) return false;
        PreencheDados(*r, true, Dados);
        return true;
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(CONS-SACO-01):") + f.Description;
        return false;
    }
}

bool clsTesouraria::ConsultaMovimento(short QuemUsa, int QuemUsaID, clsDadTesouraria& Dados) {
    try {
        platform::Connection& cn = ligacao();
        QString sql;
        // A current-account entry leads straight to its movements through IdMovCC. A document
        // first has to go through its entries, which may be several. The aliases CC and M are the
        // same in both queries because the shared ORDER BY names them.
        if (QuemUsa != 0) {
            sql = QStringLiteral("SELECT M.* FROM %1 AS CC INNER JOIN %2 AS M ON CC.IdCC = M.IdMovCC WHERE CC.IdCC = %3")
                      .arg(NomeTabCCorrente, NomeTabMovimentoContaB, NumeroSQL(QuemUsaID));
        } else {
            sql = QStringLiteral("SELECT M.* FROM %1 AS D INNER JOIN %2 AS CC ON D.IdDocumento = CC.IdDocumento "
                                 "INNER JOIN %3 AS M ON CC.IdCC = M.IdMovCC WHERE D.IdDocumento = %4")
                      .arg(NomeTabDocumento, NomeTabCCorrente, NomeTabMovimentoContaB, NumeroSQL(QuemUsaID));
        }
        // Several entries or movements: the first in the order they were written.
        const auto r = cn.selectOne(sql + QStringLiteral(" ORDER BY CC.IdCC, M.IdMovBanco") + MotorSQL(cn).Limite(1));
        if (!r) return false;
        // The flag is false because the session, pending state and situation are read back for
        // held rows only; for a posted movement those three fields keep what the caller had in
        // them.
        PreencheDados(*r, false, Dados);
        return true;
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(CONS-SACO-01):") + f.Description;
        return false;
    }
}

void clsTesouraria::PreencheDados(const platform::Record& r, bool comEstado, clsDadTesouraria& Dados) {
    using KV2004RotinasBase::SemBrancos;
    using KV2004RotinasBase::TextoParaValor;
    const auto longo = [&r](const char* c) { return platform::clng(platform::val(r.text(QString::fromLatin1(c)))); };
    const auto curto = [&r](const char* c) { return platform::cint(platform::val(r.text(QString::fromLatin1(c)))); };
    // Read whole into a copy first: a value that cannot be read leaves the caller's record as it was.
    clsDadTesouraria d = Dados;
    d.TxtNumDoc = SemBrancos(r.text(QStringLiteral("NumDocInterno")));
    d.Balcao = SemBrancos(r.text(QStringLiteral("Balcao")));
    d.Banco = SemBrancos(r.text(QStringLiteral("Banco")));
    d.Categoria = longo("IdCategoria");
    d.CentroCusto = longo("IdCCusto");
    d.DescMovInterno = SemBrancos(r.text(QStringLiteral("DescMovInterno")));
    d.Observacoes = SemBrancos(r.text(QStringLiteral("ObsMovConta")));
    d.ValorEntregue = TextoParaValor(r.text(QStringLiteral("TotalMov")));
    d.Troco = TextoParaValor(r.text(QStringLiteral("TrocoMov")));
    d.MovInterno = longo("IdTipoMovInterno");
    d.MovConta = longo("IdMovConta");
    // The record being filled began as a copy of the caller's, so skipping this block preserves
    // the caller's three values and does not reset them to zero.
    if (comEstado) {
        d.Sessao = longo("IdSessao");
        d.Pendente = curto("PendenteMov");
        d.Situacao = curto("SituacaoMov");
    }
    Dados = d;
}

namespace {
// The decimal text of an id in an audit text.
QString n(int v) { return QString::number(v); }
const QChar CR(13);
}  // namespace

bool clsTesouraria::EliminarMov(bool bElimPelaTesouraria, int IdMov, int IdMovRef, int IdMovAss, int IdConta,
                                Money ValorDeb, Money ValorCre, short PendMov, int ContaDestino, bool Controlo,
                                bool bElimPeloDocTes, bool bEliminarAssociado) {
    try {
        platform::Connection& cn = ligacao();
        // Only movements of the expected origin: the treasury's own deletes neither one that
        // pays an entry nor one of a treasury document; that document deletes only its own.
        QString filtro;
        // The treasury's flag wins when both are set. With neither set, a movement that pays a
        // current-account entry can also be deleted, since that filter asks nothing of IdMovCC.
        if (bElimPelaTesouraria) {
            filtro = QStringLiteral(" AND IdMovCC <= 0 AND OriTesMov = 0 ");
        } else if (bElimPeloDocTes) {
            filtro = QStringLiteral(" AND IdMovCC <= 0 AND OriTesMov = 1 ");
        } else {
            filtro = QStringLiteral(" AND OriTesMov = 0 ");
        }

        // The description is read before the DELETE because the audit entry needs it and the row
        // may be gone afterwards. A movement that is not found is still audited, with an empty
        // note.
        const auto r = cn.selectOne(QStringLiteral("SELECT DescMovInterno FROM %1 WHERE IdMovBanco = %2")
                                        .arg(NomeTabMovimentoContaB, NumeroSQL(IdMov)));
        const QString notas = r ? KV2004RotinasBase::SemBrancos(r->text(QStringLiteral("DescMovInterno"))) : QString();
        // The attempt is audited whatever its outcome.
        log_.LogBancario(IdMov, ValorDeb - ValorCre, notas,
                         QStringLiteral("(By TES) Movimento ID = ") + n(IdMov) + QStringLiteral(", da Conta ") + n(IdConta) +
                             QStringLiteral(" -> ") + n(ContaDestino) + QStringLiteral("( REf= ") + n(IdMovRef) +
                             QStringLiteral(", Ass = ") + n(IdMovAss) + QStringLiteral(" )"));

        // The pair is deleted together only when the caller asks for it and there is an associated
        // id. In the DELETE the second id becomes 0 when the associated movement is to stay.
        const bool par = bEliminarAssociado && IdMovAss != 0;
        // A row goes only when neither reconciled, integrated, deposited nor a bill of exchange.
        const long long apagados =
            cn.execute(QStringLiteral("DELETE FROM %1 WHERE (IdMovBanco = %2 OR IdMovBanco = %3) AND "
                                      "(ABS(VerificadoMov) + IntegradoMov + TesourariaIntMov + IdMovRef) = 0 AND "
                                      "StatusLetraMov = 0")
                           .arg(NomeTabMovimentoContaB, NumeroSQL(IdMov), NumeroSQL(bEliminarAssociado ? IdMovAss : 0)) +
                       filtro);
        if (par) {
            // Both rows must go. If one of the two is reconciled, deposited or of another origin,
            // the DELETE removes just the other and counts 1; the method then refuses, and the
            // caller's transaction has to bring the removed row back.
            if (apagados != 2) {
                MsgErro = QStringLiteral("[E#02] Movimento está bloqueado. Não pode eliminar!");
                return false;
            }
            if (!ActualizaContaDELETE(IdConta, ValorDeb, ValorCre, PendMov, Controlo)) return false;
            // The other row of a transfer holds the amounts the other way round.
            if (!ActualizaContaDELETE(ContaDestino, ValorCre, ValorDeb, PendMov, Controlo)) return false;
            // If the deleted pair was a deposit, the movements it had taken still point at one of
            // its two ids. They are released last, once both accounts have accepted the removal.
            return DesmarcarDepositados(IdMovAss, IdMov);
        }
        if (apagados != 1) {
            MsgErro = QStringLiteral("MOVIMENTO NÃO PODE SER ELIMINADO.") + CR +
                      QStringLiteral("Já está Reconciliado ou Integrado ou Depositado.");
            return false;
        }
        // A single row changes one account only: ContaDestino appears in the audit text but its
        // totals are left alone.
        return ActualizaContaDELETE(IdConta, ValorDeb, ValorCre, PendMov, Controlo);
    } catch (const Failure&) {
        MsgErro = QStringLiteral("(ELI-MOV-13)Movimentos em uso por Outro Utilizador.");
        return false;
    }
}

bool clsTesouraria::EliminarMovCC(bool bElimNaTesouraria, int IdMov, int IdMovAss, int IdConta, Money ValorDeb,
                                  Money ValorCre, short PendMov, int ContaDestino, int DocumentoId, int nSessao) {
    try {
        platform::Connection& cn = ligacao();
        const auto r = cn.selectOne(
            QStringLiteral("SELECT * FROM %1 WHERE IdMovBanco = %2").arg(NomeTabMovimentoContaB, NumeroSQL(IdMov)));
        // Already gone: nothing to undo.
        if (!r) return true;

        const Money deb = ValorDeb;
        const Money cre = ValorCre;
        log_.LogBancario(IdMov, deb - cre, QString(),
                         QStringLiteral("(By CC) Movimento ID = ") + n(IdMov) + QStringLiteral(", da Conta ") + n(IdConta) +
                             QStringLiteral(" -> ") + n(ContaDestino) + QStringLiteral("( Ass = ") + n(IdMovAss) +
                             QStringLiteral(" )"));

        const auto numero = [&r](const char* c) { return platform::val(r->text(QString::fromLatin1(c))); };
        // States 0 and 1 pass here and anything above is refused, while EliminarMov deletes only
        // rows in state 0.
        if (numero("StatusLetraMov") > 1) {
            MsgErro = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                      QStringLiteral("Movimento de Letras associado.");
            return false;
        }
        // Being tied to a current-account entry blocks the deletion only when it is asked for from
        // the treasury. From the current accounts that tie is the expected case, so just
        // reconciliation, deposit and integration count against it.
        if (numero("VerificadoMov") != 0 || numero("IdMovRef") != 0 || numero("IntegradoMov") != 0 ||
            (numero("IdMovCC") != 0 && bElimNaTesouraria)) {
            if (bElimNaTesouraria) {
                MsgErro = QStringLiteral("MOVIMENTO NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                          QStringLiteral("Teve Origem nas Contas Corrente ou Está Reconciliado ou já foi Depositado") +
                          CR + QStringLiteral("Não pode eliminar !");
            } else {
                MsgErro = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. ") + CR +
                          QStringLiteral("Movimento Na Tesouraria está Reconciliado ou está Depositado.");
            }
            return false;
        }

        // The movement lives on in the holding table, for a later posting of the document.
        if (!CopiarMovimentoSaco(IdMov, DocumentoId)) return false;

        // Only a closed session's totals are reduced (its closing value follows them); an open
        // session keeps its totals.
        if (nSessao > 0) {
            // The closing value reads the totals from before the statement, so the movement is
            // taken out of it explicitly. With debits of 125, credits of 40 and a removed debit of
            // 25 it becomes 125 - 40 - (25 - 0) = 60. This undoes what SessaoINSERT does to a
            // closed session. The row count is not checked, since an open session matches nothing.
            cn.execute(QStringLiteral("UPDATE %1 SET FechoSessao = CASE WHEN COALESCE(StatusSessao, 0) = 0 THEN "
                                      "COALESCE(FechoSessao, 0) ELSE COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) "
                                      "- (%2 - %3) END, CreditoSessao = COALESCE(CreditoSessao, 0) - %3, "
                                      "DebitoSessao = COALESCE(DebitoSessao, 0) - %2 WHERE IdSessao = %4 AND StatusSessao = 1")
                           .arg(kTabSessao, NumeroSQL(deb), NumeroSQL(cre), NumeroSQL(nSessao)));
        }

        // The DELETE has to stay after CopiarMovimentoSaco, which reads the movement from this
        // same table. It needs no conditions of its own beyond the ids, because the row was
        // checked above; the associated row, when there is one, goes by its id alone.
        const long long apagados = cn.execute(QStringLiteral("DELETE FROM %1 WHERE IdMovBanco = %2 OR IdMovBanco = %3")
                                                  .arg(NomeTabMovimentoContaB, NumeroSQL(IdMov), NumeroSQL(IdMovAss)));
        if (IdMovAss != 0) {
            if (apagados != 2) {
                MsgErro = QStringLiteral("(ELI-MOV-02)Movimento não encontrado.");
                return false;
            }
            // The balance control is always on here, whereas EliminarMov leaves it to its caller.
            // The second account gets the amounts swapped, as the other row of the transfer holds
            // them.
            if (!ActualizaContaDELETE(IdConta, ValorDeb, ValorCre, PendMov, true)) return false;
            return ActualizaContaDELETE(ContaDestino, ValorCre, ValorDeb, PendMov, true);
        }
        if (apagados != 1) {
            MsgErro = QStringLiteral("(ELI-MOV-01)Movimento não foi encontrado.");
            return false;
        }
        return ActualizaContaDELETE(IdConta, ValorDeb, ValorCre, PendMov, true);
    } catch (const Failure& f) {
        MsgErro = QStringLiteral("(ELI-MOV-03):") + f.Description;
        return false;
    }
}

bool clsTesouraria::ActualizaNum(int num_, int tpMov) {
    // The number is stored without being compared with the one already there, so a lower number
    // replaces a higher one. False means the payment type was not found.
    return ligacao().execute(QStringLiteral("UPDATE %1 SET NumUltMov = %2 WHERE idTipoPagamento = %3")
                                 .arg(NomeTabTipoPagamento, NumeroSQL(num_), NumeroSQL(tpMov))) > 0;
}

bool clsTesouraria::AlterarEstadoPendente(int mMovConta, int mConta, Money mDeb, Money mCre, short OldStatusPendente) {
    // The later texts are added to this prefix. After a success the prefix alone remains in
    // MsgErro, so the returned value is the one to test.
    MsgErro = QStringLiteral("(TES-P01)");
    try {
        // ABS(PendenteMov - 1) turns 0 into 1 and 1 into 0. Since the WHERE asks for the old
        // state, a second call with the same arguments finds no row and cannot switch the movement
        // back or move the amounts twice.
        platform::Connection& cn = ligacao();
        // Only while the movement still holds the state the caller expects.
        if (cn.execute(QStringLiteral("UPDATE %1 SET PendenteMov = ABS(PendenteMov - 1) WHERE PendenteMov = %2 AND "
                                      "IdMovBanco = %3")
                           .arg(NomeTabMovimentoContaB, NumeroSQL(OldStatusPendente), NumeroSQL(mMovConta))) != 1) {
            MsgErro += QStringLiteral("Movimento Bancário não encontrado");
            return false;
        }
        // The amounts were within the account's limits when posted: moving them between the
        // pending and effective totals leaves the balance as it is, so no limit is tested.
        const QString mais = OldStatusPendente != 0 ? QStringLiteral("+") : QStringLiteral("-");
        // From pending to effective, the effective totals gain and the pending ones lose; from
        // effective to pending it is the reverse. With effective debits of 300 and pending debits
        // of 80, making a pending debit of 50 effective gives 350 and 30, and the sum of 380 that
        // the balance uses does not change.
        const QString menos = OldStatusPendente != 0 ? QStringLiteral("-") : QStringLiteral("+");
        const QString d = NumeroSQL(mDeb), c = NumeroSQL(mCre);
        if (cn.execute(QStringLiteral("UPDATE %1 SET AcumDebContaB = AcumDebContaB %2 %4, AcumCreContaB = AcumCreContaB %2 %5, "
                                      "AcumDebPendente = AcumDebPendente %3 %4, AcumCrePendente = AcumCrePendente %3 %5 "
                                      "WHERE idContaB = %6")
                           .arg(NomeTabContabanco, mais, menos, d, c, NumeroSQL(mConta))) != 1) {
            MsgErro += QStringLiteral(" Conta Bancária não encontrada.");
            return false;
        }
        return true;
    } catch (const Failure&) {
        MsgErro += QStringLiteral("Contas em Uso por Outro Utilizador.");
        return false;
    }
}

bool clsTesouraria::LigarMovimentoCC(int MovID, int IdMovCC, short TipoEntidade, int EntidadeID) {
    // Once the entry's id is on the movement, EliminarMov no longer deletes it when called for the
    // treasury or for a treasury document, because both of those filters ask for IdMovCC <= 0.
    if (ligacao().execute(QStringLiteral("UPDATE %1 SET IdMovCC = %2, TipoEntMovConta = %3, IdEntidade = %4 WHERE IdMovBanco = %5")
                              .arg(NomeTabMovimentoContaB, NumeroSQL(IdMovCC), NumeroSQL(TipoEntidade), NumeroSQL(EntidadeID), NumeroSQL(MovID))) == 1) {
        return true;
    }
    MsgErro = QStringLiteral("Falha ao actualizar tesouraria");
    return false;
}

bool clsTesouraria::DesmarcarDepositados(int MovRefID, int MovID) {
    const QString falha = QStringLiteral("(ACT-MOV-23)Falha ao desmarcar depositados.");
    // Without a deposit movement the condition would reach every movement not deposited.
    if (MovRefID <= 0 && MovID <= 0) {
        MsgErro = falha;
        return false;
    }
    try {
        platform::Connection& cn = ligacao();
        QString dono;
        // The same condition serves the SELECT and the closing UPDATE, so both work on the
        // movements of the same deposit. An id of 0 or less is left out of it, since it would
        // match movements that no deposit has taken.
        if (MovRefID > 0 && MovID > 0) {
            dono = QStringLiteral(" WHERE ( IdMovRef = %1 OR IdMovRef = %2 ) ").arg(NumeroSQL(MovRefID), NumeroSQL(MovID));
        } else if (MovID > 0) {
            dono = QStringLiteral(" WHERE ( IdMovRef = %1 ) ").arg(NumeroSQL(MovID));
        } else {
            dono = QStringLiteral(" WHERE ( IdMovRef = %1 ) ").arg(NumeroSQL(MovRefID));
        }

        // The pending movements the deposit touched: made effective by it (4) or deposited
        // while staying pending (8).
        const auto linhas = cn.select(QStringLiteral("SELECT SituacaoMov, IdMovBanco, IdMovConta, DebMovConta, CreMovConta, "
                                                     "IdMovCC FROM %1")
                                          .arg(NomeTabMovimentoContaB) +
                                      dono +
                                      QStringLiteral("AND ( ( SituacaoMov = 4 AND PendenteMov = 0 ) OR "
                                                     "( SituacaoMov = 8 AND PendenteMov = 1 ) ) ORDER BY IdMovBanco"));
        bool resultado = true;
        for (const platform::Record& r : linhas) {
            // The first failure ends the loop. The continue statements below come back to this
            // test with resultado false, and the closing UPDATE is then skipped. Rows already
            // restored are left to the caller's transaction.
            if (!resultado) break;
            const auto inteiro = [&r](const char* c) { return platform::clng(platform::val(r.text(QString::fromLatin1(c)))); };
            const int id = inteiro("IdMovBanco");
            // Only two of the three markers are filled here; %3 stays in the text until the arg(4)
            // or arg(8) below puts in the situation the row must still have. The value date, which
            // goes back to the movement's own date, is restored in the same statement.
            const QString voltaA0 = QStringLiteral("UPDATE %1 SET SituacaoMov = 0, DtValorConta = DtMovConta WHERE IdMovBanco = %2 "
                                                   "AND SituacaoMov = %3")
                                        .arg(NomeTabMovimentoContaB, NumeroSQL(id));
            if (inteiro("SituacaoMov") == 4) {
                const Money deb = KV2004RotinasBase::TextoParaValor(r.text(QStringLiteral("DebMovConta")));
                const Money cre = KV2004RotinasBase::TextoParaValor(r.text(QStringLiteral("CreMovConta")));
                // The movement is effective now, so 0 is the state expected, and the call makes it
                // pending again and moves its amounts from the account's effective totals back to
                // the pending ones. It needs the amounts of the row itself, not those of the
                // deposit.
                resultado = AlterarEstadoPendente(id, inteiro("IdMovConta"), deb, cre, 0);
                if (!resultado) continue;
                if (cn.execute(voltaA0.arg(4)) != 1) {
                    MsgErro = QStringLiteral("Movimento Pendente não encontrado.");
                    resultado = false;
                    continue;
                }
                // Only a movement that pays a current-account entry has anything to settle there.
                // The text of a failure comes back through descErro and is handed on in MsgErro.
                const int cc = inteiro("IdMovCC");
                if (cc > 0) {
                    QString descErro;
                    resultado = NaturezaContaCorrente(cc, false, false, descErro);
                    if (!resultado) MsgErro = descErro;
                }
            } else {
                // A movement in situation 8 stayed pending while deposited, so its amounts never
                // left the pending totals: the situation and the value date go back and the
                // account is not touched.
                if (cn.execute(voltaA0.arg(8)) != 1) {
                    MsgErro = QStringLiteral("Movimento do Pendente Depositado não encontrado.");
                    resultado = false;
                }
            }
        }
        if (resultado) {
            // This comes last because it clears IdMovRef, the very column the condition searches
            // by: run earlier, it would leave the SELECT nothing to find. It also frees the
            // deposited movements the loop did not handle, those effective before the deposit. Its
            // count is ignored, as a deleted movement need not have been a deposit.
            cn.execute(QStringLiteral("UPDATE %1 SET BloqueadoMov = 0, IdMovRef = 0").arg(NomeTabMovimentoContaB) + dono);
        }
        return resultado;
    } catch (const Failure&) {
        MsgErro = falha;
        return false;
    }
}
