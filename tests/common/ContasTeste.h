// Treasury fixtures: bank and cash accounts with their limits and totals, and cash sessions,
// written straight into a test's company database and read back exactly.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>

namespace testsupport {

// A bank or cash account. Limits and controls are off unless a test sets them.
struct ContaTeste {
    int id = 1;
    platform::Money maxSaldo;
    short ctrSaldo = 0;
    platform::Money maxPend;
    short ctrPend = 0;
    short ctrCre = 0;
    platform::Money acumDeb, acumCre, acumDebPend, acumCrePend;
    short exportConta = 0;  // 1: the account goes to the posts
    platform::Money saldoIni;
};

// The running totals of an account and its last movement.
struct TotaisConta {
    platform::Money acumDeb, acumCre, acumDebPend, acumCrePend;
    platform::Money uValMov;
    QDate dtUltMov;
    bool operator==(const TotaisConta&) const = default;
};

void criaConta(platform::Connection& cn, const ContaTeste& c);
// Raises when the account does not exist.
TotaisConta leConta(platform::Connection& cn, int id);

// A cash session (status 1 closed, 0 open) with its totals; answers its id.
int criaSessao(platform::Connection& cn, short status, platform::Money debito, platform::Money credito,
               platform::Money fecho);

// A bank or cash movement on an account, paying current-account entry idMovCC (0 none), dated
// 2026-03-10; answers its IdMovBanco. The account's totals are the test's to set.
struct MovimentoContaTeste {
    int conta = 1;
    platform::Money debito, credito;
    int idMovCC = 0;
    short pendente = 0;
    int idSessao = 0;
};
int criaMovimentoConta(platform::Connection& cn, const MovimentoContaTeste& m);

struct TotaisSessao {
    platform::Money debito, credito, fecho;
    bool operator==(const TotaisSessao&) const = default;
};
TotaisSessao leSessao(platform::Connection& cn, int id);

}  // namespace testsupport
