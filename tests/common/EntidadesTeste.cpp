// Entity, current-account entry and settlement fixtures written and read with plain statements.
#include "common/EntidadesTeste.h"

#include "common/Dinheiro.h"
#include "shell/KV2004RotinasBase.h"

namespace testsupport {

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using platform::Money;

namespace {
// Writes entities, current-account entries and settlements as plain SQL text, and reads their
// balances, payments and statistics back as Money. The two small overloads here turn amounts and
// whole numbers into SQL text, so that a statement's values can be filled in together. The entity
// functions take the table name as an argument, since one set of columns serves several tables.
// Ids returned by the creating functions are what the reading, overwriting and settling ones
// expect.
QString n(Money m) { return NumeroSQL(m); }
QString n(int v) { return NumeroSQL(v); }
}  // namespace

int criaEntidade(platform::Connection& cn, const QString& tabela, const SaldosEntidade& s) {
    // The table name is put into the text because SQL cannot take it as a bound value. 'T' is only
    // a placeholder code until the new id is known.
    const int id = cn.scalar(QStringLiteral("INSERT INTO %1 (CodEntidade, ExportEntidade) VALUES ('T', 1) RETURNING IdEntidade")
                                 .arg(tabela))
                       .toInt();
    // Makes the code follow the id, so entities of one table get different codes: id 12 becomes
    // 'T12'. Both %2 markers are filled by the one id.
    cn.execute(QStringLiteral("UPDATE %1 SET CodEntidade = 'T%2' WHERE IdEntidade = %2").arg(tabela).arg(id));
    defineSaldos(cn, tabela, id, s);
    return id;
}

// The result is filled by position, so the values must stay in the order in which SaldosEntidade
// declares its fields: credit, accumulated debit, accumulated credit, then the two Resp balances.
SaldosEntidade leSaldos(platform::Connection& cn, const QString& tabela, int id) {
    auto r = cn.selectOne(QStringLiteral("SELECT CreditoActualEntidade, AcDebitoEntidade, AcCreditoEntidade, "
                                         "SaldoRespEntidade, AcumRespEntidade FROM %1 WHERE IdEntidade = %2")
                              .arg(tabela)
                              .arg(id));
    if (!r) throw platform::Failure(0, QStringLiteral("Entidade %1 de %2 inexistente").arg(id).arg(tabela));
    return {dinheiro(*r, "CreditoActualEntidade"), dinheiro(*r, "AcDebitoEntidade"), dinheiro(*r, "AcCreditoEntidade"),
            dinheiro(*r, "SaldoRespEntidade"), dinheiro(*r, "AcumRespEntidade")};
}

// criaEntidade starts this flag at 1, so a different value read later shows that something in
// between changed it.
short leExportEntidade(platform::Connection& cn, const QString& tabela, int id) {
    return static_cast<short>(
        cn.scalar(QStringLiteral("SELECT ExportEntidade FROM %1 WHERE IdEntidade = %2").arg(tabela).arg(id)).toInt());
}

// Sets the five balances outright instead of adding to them, and leaves ExportEntidade as it was.
// A balance left out of s is written with its default value, so to change just one, start from
// what leSaldos returns.
void defineSaldos(platform::Connection& cn, const QString& tabela, int id, const SaldosEntidade& s) {
    cn.execute(QStringLiteral("UPDATE %1 SET CreditoActualEntidade = %2, AcDebitoEntidade = %3, AcCreditoEntidade = %4, "
                              "SaldoRespEntidade = %5, AcumRespEntidade = %6 WHERE IdEntidade = %7")
                   .arg(tabela, n(s.credito), n(s.acDebito), n(s.acCredito), n(s.saldoResp), n(s.acumResp), n(id)));
}

int criaLancamentoCC(platform::Connection& cn, const LancamentoCC& l) {
    // The eighteen values go in by two calls of nine. The second call continues at the lowest
    // marker still open, %10, so column list, markers and arguments must keep the same order.
    const int id = cn
        .scalar(QStringLiteral("INSERT INTO CCorrente (TipoEntidadeCC, IdEntidade, TipoLancCC, TipoMovCC, SituacaoCC, "
                               "TxtNumDocCC, ValorDebCC, ValorCreCC, ValorDebCCMd, ValorCreCCMd, PagoDebCC, PagoCreCC, "
                               "PagoDebCCMd, PagoCreCCMd, PagPendDebCC, PagPendCreCC, PagPendDebCCMd, PagPendCreCCMd) "
                               "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18) "
                               "RETURNING IdCC")
                    .arg(n(l.tipoEntidade), n(l.idEntidade), n(l.tipoLanc), n(l.tipoMov), n(l.situacao),
                         TextoSQL(l.txtNumDoc), n(l.valorDeb), n(l.valorCre), n(l.valorDebMd))
                    .arg(n(l.valorCreMd), n(l.pagoDeb), n(l.pagoCre), n(l.pagoDebMd), n(l.pagoCreMd), n(l.pendDeb),
                         n(l.pendCre), n(l.pendDebMd), n(l.pendCreMd)))
        .toInt();
    // The document's columns are filled by a second statement, using the id just returned. A date
    // that was not given is stored as NULL, while the ids and the number are stored as 0.
    cn.execute(QStringLiteral("UPDATE CCorrente SET DatEmiDocCC = %1, IdTipoDocCC = %2, IdDocumento = %3, NumDocCC = %4 "
                              "WHERE IdCC = %5")
                   .arg(KV2004RotinasBase::DataSQLNula(l.datEmi), n(l.idTipoDoc), n(l.idDocumento), n(l.numDoc), n(id)));
    return id;
}

// Only the state changes: the entry's amounts, its paid columns and its rows in LiquidaCC stay as
// they were.
void anulaLancamentoCC(platform::Connection& cn, int idCC) {
    cn.execute(QStringLiteral("UPDATE CCorrente SET SituacaoCC = -1 WHERE IdCC = %1").arg(idCC));
}

PagamentosCC lePagamentosCC(platform::Connection& cn, int idCC) {
    auto r = cn.selectOne(QStringLiteral("SELECT TipoMovCC, PagoDebCC, PagoCreCC, PagoDebCCMd, PagoCreCCMd, PagPendDebCC, "
                                         "PagPendCreCC, PagPendDebCCMd, PagPendCreCCMd FROM CCorrente WHERE IdCC = %1")
                              .arg(idCC));
    if (!r) throw platform::Failure(0, QStringLiteral("Lançamento %1 inexistente").arg(idCC));
    // Filled by position as well: the nature, the four paid amounts and then the four pending
    // ones, each group running debit, credit, debit Md, credit Md. Swapping two of them would
    // still compile.
    return {static_cast<short>(r->value("TipoMovCC").toInt()),
            dinheiro(*r, "PagoDebCC"),
            dinheiro(*r, "PagoCreCC"),
            dinheiro(*r, "PagoDebCCMd"),
            dinheiro(*r, "PagoCreCCMd"),
            dinheiro(*r, "PagPendDebCC"),
            dinheiro(*r, "PagPendCreCC"),
            dinheiro(*r, "PagPendDebCCMd"),
            dinheiro(*r, "PagPendCreCCMd")};
}

// Writes just the link between the two entries. The paid amounts in CCorrente are not touched, so
// a test that needs them to agree with the settlement must give them to criaLancamentoCC itself.
void criaLiquidacao(platform::Connection& cn, int liquidador, int liquidado, Money valor, Money valorMd) {
    cn.execute(QStringLiteral("INSERT INTO LiquidaCC (IdCCLiquidador, IdCCLiquidado, ValorLiqCC, ValorLiqCCMd) "
                              "VALUES (%1, %2, %3, %4)")
                   .arg(n(liquidador), n(liquidado), n(valor), n(valorMd)));
}

// Both figures are read as Money, the document count included, so a result can be compared whole
// with an expected EstatisticaLiq.
EstatisticaLiq leEstatisticaLiq(platform::Connection& cn, const QString& tabela, int id) {
    auto r = cn.selectOne(QStringLiteral("SELECT NumDocLiqEntidade, DiasMedLiqEntidade FROM %1 WHERE IdEntidade = %2")
                              .arg(tabela, n(id)));
    if (!r) throw platform::Failure(0, QStringLiteral("Entidade %1 de %2 inexistente").arg(id).arg(tabela));
    return {dinheiro(*r, "NumDocLiqEntidade"), dinheiro(*r, "DiasMedLiqEntidade")};
}

// Replaces both figures together, giving a test a known starting point before it runs what
// recalculates them.
void defineEstatisticaLiq(platform::Connection& cn, const QString& tabela, int id, const EstatisticaLiq& e) {
    cn.execute(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = %2, DiasMedLiqEntidade = %3 WHERE IdEntidade = %4")
                   .arg(tabela, n(e.numDoc), n(e.diasMed), n(id)));
}

}  // namespace testsupport
