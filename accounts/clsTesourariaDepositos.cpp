// Deposits: the deposit movement pair, the marks on the movements it covers (pending ones made
// effective or kept pending), and the end of a pending movement's responsibility.
#include "accounts/ClsTesListaDep.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsTesouraria.h"

#include "config/ConfigBase.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <exception>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

const QChar CR(13);
QString n(int v) { return QString::number(v); }

// A Failure carries its text as a QString in Description. Other exceptions offer just what(),
// bytes in the local 8-bit encoding, so those are converted here.
QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

// Inserts the deposit's movement pair through InserirMov, reads its id with LastIDMov, then has
// ProcessarDeposito mark the movements in Lista with that id. No transaction is opened in this
// method: when the marking fails it returns false with the pair already inserted, and undoing it
// belongs to the caller. RefDeposito is -1 until the insert succeeds and keeps the new id even if
// the marking then fails.
bool clsTesouraria::Depositar(int ContaOrigemID, int ContaDestinoID, int TipoMovID, const QString& TxtNumMov,
                              const QString& DescTxtMov, const QDate& DataMovimento, Money ValorDebito,
                              Money ValorCredito, ClsTesListaDep* Lista, int& RefDeposito) {
    try {
        RefDeposito = -1;
        // A deposit only takes money out of the origin account.
        if (!(ValorDebito <= Money() && ValorCredito > Money())) {
            // A debit of -100 with a credit of 100 passes, and so does 0 with 100. A debit of 100,
            // or a credit of 0, ends here before anything is written.
            MsgErro = QStringLiteral("Tentativa de inverter sentido do depósito.");
            return false;
        }
        // Caught by this method's own handler, so the caller gets false and the text wrapped in
        // MsgErro, not an exception.
        if (!Lista)
            throw Failure(platform::ErrObjectNotSet, QStringLiteral("Lista de valores a depositar não definida."));
        // Pending is tested first: DepPendente 1 gives 7 whatever DepNumerario holds, DepNumerario
        // alone gives 5, and both at 0 give 2. DesmarcarResponsabilidade relies on the 7 to
        // recognise a deposit of pending values.
        const short situacao = Lista->DepPendente != 0 ? 7 : Lista->DepNumerario != 0 ? 5 : 2;

        ArgumentosMov a;
        a.IdConta = ContaOrigemID;
        a.IdContaDest = ContaDestinoID;
        a.NumMov = TxtNumMov;
        a.TipoCodMov = TipoMovID;
        a.DescMov = DescTxtMov;
        a.dtLanc = DataMovimento;
        a.DtVenc = DataMovimento;
        a.DtValor = DataMovimento;
        a.DtUltmov = DataMovimento;
        a.Debito = ValorDebito;
        a.Credito = ValorCredito;
        a.Bloqueado = 1;
        // The machine's date, not the working date.
        a.ControloData = QDate::currentDate();
        a.ControloUser = UserFact().CODIGO;
        a.Situacao = situacao;
        if (!InserirMov(a)) return false;

        // Has to follow the insert directly, before another movement is written: this id becomes
        // the IdMovRef of the covered movements.
        RefDeposito = LastIDMov();
        // A cash deposit covers no listed movements, so it is complete once the pair exists and
        // its list may be empty. Other deposits need at least one line, or ProcessarDeposito
        // refuses them.
        if (Lista->DepNumerario == 0) return ProcessarDeposito(Lista, RefDeposito);
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("Falha grave a Depositar.") + CR + QStringLiteral("(") + descricao(e) +
                  QStringLiteral(")");
        return false;
    }
}

bool clsTesouraria::ProcessarDeposito(ClsTesListaDep* Lista, int MovRefID) {
    if (!Lista) {
        MsgErro = QStringLiteral("Lista de valores a depositar não existe.");
        return false;
    }
    if (Lista->TotalLinhas <= 0) {
        MsgErro = QStringLiteral("Lista de valores a depositar está vazia.");
        return false;
    }
    bool resultado = true;
    // Lines are numbered from 1 to TotalLinhas inclusive. The loop stops at the first line that
    // fails, leaving that line's message in MsgErro; lines already marked are not undone here.
    for (short i = 1; i <= Lista->TotalLinhas && resultado; ++i) {
        // When the deposit itself is effective, a pending line is made effective before it is
        // marked. When the deposit is pending, this step is skipped and the line just receives its
        // mark.
        if (Lista->DepPendente == 0 && Lista->Pendente(i) != 0)
            resultado = ProcessarPendenteDeposito(Lista->BancoMovID(i), Lista->ContaID, Lista->CCorrenteID(i),
                                                  Lista->Debito(i), Lista->Credito(i));
        if (resultado)
            resultado = MarcarDepositado(Lista->DepPendente, Lista->BancoMovID(i), Lista->ContaID, MovRefID,
                                         Lista->Pendente(i), Lista->DataValor);
    }
    if (Lista->DepPendente != 0 && resultado) {
        // A deposit of pending values falls due with the latest of them, on both of its rows. A
        // deposit that covers nothing keeps its date rather than receive none.
        platform::Connection& cn = ligacao();
        const QString ref = NumeroSQL(MovRefID);
        // The first pass reaches the row whose own id is the reference, the second its partner,
        // which points to it through IdMovAss. The maximum is taken over rows whose IdMovRef was
        // set in the loop above, so this must come after it: covered values due in 5 and 20 days
        // make both rows due in 20.
        for (const char* coluna : {"IdMovBanco", "IdMovAss"}) {
            cn.execute(QStringLiteral("UPDATE %1 SET DtVencInterno = (SELECT MAX(DtVencInterno) FROM %1 WHERE IdMovRef = "
                                      "%2) WHERE %3 = %2 AND EXISTS (SELECT 1 FROM %1 WHERE IdMovRef = %2)")
                           .arg(NomeTabMovimentoContaB, ref, QString::fromLatin1(coluna)));
        }
    }
    return resultado;
}

// Links one movement to the deposit with a single UPDATE whose WHERE clause is also the
// eligibility test, so checking and writing cannot be separated by another user's change.
bool clsTesouraria::MarcarDepositado(short DepPendente, int MovimentoID, int ContaID, int MovRefID, short Pendente,
                                     const QDate& DataValor) {
    QString sql = QStringLiteral("UPDATE %1 SET IdMovRef = %2, ControloData = %3, ControloUser = %4, DtValorConta = %5")
                      .arg(NomeTabMovimentoContaB, NumeroSQL(MovRefID), DataSQL(QDate::currentDate()),
                           TextoSQL(UserFact().CODIGO), KV2004RotinasBase::DataSQLNula(DataValor));
    // Just pending lines change state: 8 while the deposit is pending too, 4 once it is effective.
    // Other lines keep the state they have.
    if (Pendente != 0) sql += DepPendente != 0 ? QStringLiteral(", SituacaoMov = 8 ") : QStringLiteral(", SituacaoMov = 4 ");
    sql += QStringLiteral(", BloqueadoMov = 1 WHERE IdMovBanco = %1 AND IdMovConta = %2").arg(NumeroSQL(MovimentoID), NumeroSQL(ContaID));
    // Unless the company allows it, only a movement not yet deposited nor part of a transfer.
    if (Config().DepTrf == 0) sql += QStringLiteral(" AND IdMovRef = 0 AND IdMovAss = 0 ");
    // Exactly one row must change. Zero means that the account has no such movement or, with
    // DepTrf at 0, that it already carries a reference or an associated movement.
    if (ligacao().execute(sql) == 1) return true;
    MsgErro = QStringLiteral("(DEP:)->Movimento de Tesouraria Nº[") + n(MovimentoID) +
              QStringLiteral("] não pode ser depositado.");
    return false;
}

// Makes the treasury movement effective and then, when MovCCID is above 0, settles the linked
// current-account movement. On failure both ids end up in the message, so that the user can find
// the line in the list.
bool clsTesouraria::ProcessarPendenteDeposito(int MovimentoID, int ContaID, int MovCCID, platform::Money Debito,
                                              platform::Money Credito) {
    const QString movimento = CR + QStringLiteral("->Movimento Tesouraria Nº[") + n(MovimentoID) + QStringLiteral("]");
    if (!AlterarEstadoPendente(MovimentoID, ContaID, Debito, Credito, 1)) {
        // Appended, to keep the text already in MsgErro; the current-account branch below builds
        // its message afresh from descErro.
        MsgErro += movimento;
        return false;
    }
    if (MovCCID > 0) {
        QString descErro;
        if (!NaturezaContaCorrente(MovCCID, true, false, descErro)) {
            MsgErro = descErro + movimento + CR + QStringLiteral("->Movimento C.Corrente Nº[") + n(MovCCID) +
                      QStringLiteral("]");
            return false;
        }
    }
    return true;
}

// Ends the responsibility for a pending movement: the movement turns effective, its state moves to
// 9 or 10, and the linked current-account movement changes nature with bLiquidar false, where a
// deposit passes true.
bool clsTesouraria::DesmarcarResponsabilidade(int MovimentoID, int ContaID, short Situacao, int MovCCID,
                                              platform::Money Debito, platform::Money Credito) {
    try {
        const bool efectivo = AlterarEstadoPendente(MovimentoID, ContaID, Debito, Credito, 1);
        // A deposit of pending values only turns effective.
        if (Situacao == 7 || !efectivo) return efectivo;
        // The row must still hold the Situacao passed in, otherwise no row changes and the call
        // fails. A Situacao of 0 becomes 10; another one, such as 3, becomes 9.
        if (ligacao().execute(QStringLiteral("UPDATE %1 SET SituacaoMov = CASE WHEN SituacaoMov = 0 THEN 10 ELSE 9 END "
                                             "WHERE IdMovBanco = %2 AND SituacaoMov = %3")
                                  .arg(NomeTabMovimentoContaB, NumeroSQL(MovimentoID), NumeroSQL(Situacao))) != 1) {
            MsgErro = QStringLiteral("Movimento Pendente não encontrado.");
            return false;
        }
        if (MovCCID > 0) {
            QString descErro;
            if (!NaturezaContaCorrente(MovCCID, false, false, descErro)) {
                MsgErro = descErro;
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        MsgErro = QStringLiteral("(ACT-MOV-33)Falha ao desmarcar responsabilidades.");
        return false;
    }
}

// Uses the AlterarNatureza callable when one is set, else a clsContaCorrente working on this
// object's own connection, so that its changes belong to the same transaction as the treasury
// ones. In that second case DescErro is written on failure alone.
bool clsTesouraria::NaturezaContaCorrente(int IdMovCC, bool bLiquidar, bool bRepor, QString& DescErro) {
    if (AlterarNatureza) return AlterarNatureza(IdMovCC, bLiquidar, bRepor, DescErro);
    clsContaCorrente cc;
    cc.setAdoCC(&ligacao());
    if (cc.AlterarNatureza(IdMovCC, bLiquidar, bRepor)) return true;
    DescErro = cc.DescErro;
    return false;
}
