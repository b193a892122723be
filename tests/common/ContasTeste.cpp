// Treasury fixtures written and read with plain statements.
#include "common/ContasTeste.h"

#include "common/Dinheiro.h"
#include "shell/KV2004RotinasBase.h"

namespace testsupport {

using KV2004RotinasBase::NumeroSQL;
using platform::Money;

// Writes accounts, cash sessions and account movements with direct INSERT statements, and reads
// their totals back as structs that tests can compare with ==. Values go into the SQL text through
// NumeroSQL, and amounts come back through dinheiro. The caller chooses an account's id, while the
// database assigns those of sessions and movements, which are answered for later use. Each insert
// touches its own table only, so a movement leaves the totals of its account and session as they
// were. Both readers raise platform::Failure when the row is missing.
void criaConta(platform::Connection& cn, const ContaTeste& c) {
    // Twelve values go in over two arg calls: the first fills %1 to %9, the second %10 to %12. A
    // new column has to keep this numbering across both calls.
    cn.execute(QStringLiteral("INSERT INTO Contabanco (idContaB, MaxSaldoContaB, CtrSaldoContaB, MaxPendContaB, "
                              "CtrPendContaB, CtrCreContaB, AcumDebContaB, AcumCreContaB, AcumDebPendente, AcumCrePendente, "
                              "ExportContaB, SaldoIniContaB) "
                              "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
                   .arg(NumeroSQL(c.id), NumeroSQL(c.maxSaldo), NumeroSQL(c.ctrSaldo), NumeroSQL(c.maxPend),
                        NumeroSQL(c.ctrPend), NumeroSQL(c.ctrCre), NumeroSQL(c.acumDeb), NumeroSQL(c.acumCre),
                        NumeroSQL(c.acumDebPend))
                   .arg(NumeroSQL(c.acumCrePend), NumeroSQL(c.exportConta), NumeroSQL(c.saldoIni)));
}

TotaisConta leConta(platform::Connection& cn, int id) {
    auto r = cn.selectOne(QStringLiteral("SELECT AcumDebContaB, AcumCreContaB, AcumDebPendente, AcumCrePendente, "
                                         "UValMovContaB, DtUltMovContaB FROM Contabanco WHERE idContaB = %1")
                              .arg(id));
    // Raised before the row is dereferenced, so a wrong id is not mistaken for an account with
    // zero totals.
    if (!r) throw platform::Failure(0, QStringLiteral("Conta %1 inexistente").arg(id));
    // Filled by position, so this order must match the members of TotaisConta. An account without
    // a last movement date gives an invalid QDate.
    return {dinheiro(*r, "AcumDebContaB"), dinheiro(*r, "AcumCreContaB"),  dinheiro(*r, "AcumDebPendente"),
            dinheiro(*r, "AcumCrePendente"), dinheiro(*r, "UValMovContaB"), r->value("DtUltMovContaB").toDate()};
}

int criaSessao(platform::Connection& cn, short status, Money debito, Money credito, Money fecho) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Sessao (StatusSessao, DebitoSessao, CreditoSessao, FechoSessao) "
                               "VALUES (%1, %2, %3, %4) RETURNING IdSessao")
                    .arg(NumeroSQL(status), NumeroSQL(debito), NumeroSQL(credito), NumeroSQL(fecho)))
        .toInt();
}

// Description and both dates are fixed in the text. The answer is the movement's own IdMovBanco,
// not the account number, which goes into IdMovConta.
int criaMovimentoConta(platform::Connection& cn, const MovimentoContaTeste& m) {
    return cn
        .scalar(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DescMovInterno, DebMovConta, CreMovConta, "
                               "DtMovConta, DtValorConta, IdMovCC, PendenteMov, IdSessao) VALUES (%1, 'Pagamento', %2, %3, "
                               "'2026-03-10', '2026-03-10', %4, %5, %6) RETURNING IdMovBanco")
                    .arg(NumeroSQL(m.conta), NumeroSQL(m.debito), NumeroSQL(m.credito), NumeroSQL(m.idMovCC),
                         NumeroSQL(m.pendente), NumeroSQL(m.idSessao)))
        .toInt();
}

// StatusSessao is not read, so comparing two TotaisSessao says nothing about whether the session
// is open or closed.
TotaisSessao leSessao(platform::Connection& cn, int id) {
    auto r = cn.selectOne(
        QStringLiteral("SELECT DebitoSessao, CreditoSessao, FechoSessao FROM Sessao WHERE IdSessao = %1").arg(id));
    if (!r) throw platform::Failure(0, QStringLiteral("Sessão %1 inexistente").arg(id));
    return {dinheiro(*r, "DebitoSessao"), dinheiro(*r, "CreditoSessao"), dinheiro(*r, "FechoSessao")};
}

}  // namespace testsupport
