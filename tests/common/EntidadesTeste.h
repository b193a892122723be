// Entity fixtures: customers, suppliers and other entities with the balances of their current
// account, and current-account entries and settlements, written into a test's company database
// and read back exactly.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

namespace testsupport {

// The current-account balances of an entity's row.
struct SaldosEntidade {
    platform::Money credito, acDebito, acCredito, saldoResp, acumResp;
    bool operator==(const SaldosEntidade&) const = default;
};

// A row of Cliente, Fornecedor or Entidade (tabela) with these balances, marked as exported
// (ExportEntidade 1); answers its IdEntidade.
int criaEntidade(platform::Connection& cn, const QString& tabela, const SaldosEntidade& s = {});
// Raises when the row does not exist.
SaldosEntidade leSaldos(platform::Connection& cn, const QString& tabela, int id);
short leExportEntidade(platform::Connection& cn, const QString& tabela, int id);
// Overwrites the balances of a row (a balance gone astray).
void defineSaldos(platform::Connection& cn, const QString& tabela, int id, const SaldosEntidade& s);

// A current-account entry with the columns the tests read; everything else at its default.
struct LancamentoCC {
    short tipoEntidade = 1;
    int idEntidade = 0;
    short tipoLanc = 1;    // 1 debit, 2 credit, 3 and 4 settled on the spot
    short tipoMov = 0;     // 0 effective, 1 pending
    short situacao = 0;    // -1 cancelled
    QString txtNumDoc;
    platform::Money valorDeb, valorCre, valorDebMd, valorCreMd;
    platform::Money pagoDeb, pagoCre, pagoDebMd, pagoCreMd;
    platform::Money pendDeb, pendCre, pendDebMd, pendCreMd;
    QDate datEmi;  // the issue date; NULL when not given
    int idTipoDoc = 0;
    int idDocumento = 0;  // 0: an entry made by hand
    int numDoc = 0;       // NumDocCC
};
// Answers the entry's IdCC.
int criaLancamentoCC(platform::Connection& cn, const LancamentoCC& l);
// Marks an entry cancelled (SituacaoCC -1), as a cancellation leaves it.
void anulaLancamentoCC(platform::Connection& cn, int idCC);

// The nature and the paid and pending paid amounts of an entry.
struct PagamentosCC {
    short tipoMov = 0;
    platform::Money pagoDeb, pagoCre, pagoDebMd, pagoCreMd;
    platform::Money pendDeb, pendCre, pendDebMd, pendCreMd;
    bool operator==(const PagamentosCC&) const = default;
};
// Raises when the entry does not exist.
PagamentosCC lePagamentosCC(platform::Connection& cn, int idCC);

// A settlement of entry liquidado by entry liquidador, of valor (valorMd in the document's
// currency).
void criaLiquidacao(platform::Connection& cn, int liquidador, int liquidado, platform::Money valor,
                    platform::Money valorMd);

// ---- Settlement statistics of an entity: documents settled in full and their average days.
struct EstatisticaLiq {
    platform::Money numDoc, diasMed;
    bool operator==(const EstatisticaLiq&) const = default;
};
// Raises when the row does not exist.
EstatisticaLiq leEstatisticaLiq(platform::Connection& cn, const QString& tabela, int id);
void defineEstatisticaLiq(platform::Connection& cn, const QString& tabela, int id, const EstatisticaLiq& e);

}  // namespace testsupport
