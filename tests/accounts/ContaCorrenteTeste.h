// The fixture of the current-account tests: a fresh company database on PostgreSQL as after a
// login (working date, user), a customer and a supplier, and a current-account object on the
// fixture's connection, with the posting's 26 arguments gathered in one record.
#pragma once

#include "TesourariaTeste.h"
#include "accounts/clsContaCorrente.h"
#include "common/Dinheiro.h"
#include "common/EntidadesTeste.h"
#include "shell/Globais.h"

namespace testsupport {

// The arguments of one posting, with the values most tests want.
struct Lancamento {
    int idDocumento = 0;
    short tipoEntidade = 1;
    int idEntidade = 0;
    int idTipoDoc = 7;
    QString codDoc = QStringLiteral("FT");
    QString txtNumDoc = QStringLiteral("FT 1/15");
    QString descDoc = QStringLiteral("Factura");
    QString obs = QStringLiteral("obs");
    int numDoc = 15;
    QDate datEmi = QDate(2026, 3, 2);
    QDate dataVenc = QDate(2026, 4, 1);
    platform::Money valor = M("100");
    short tipoMov = 1;
    int idRef = 0;
    clsFichaEntidade ficha;
    QString refInt = QStringLiteral("RI");
    QString refExt = QStringLiteral("RE");
    bool lancaTesouraria = false;
    clsDadTesouraria dados;
    short moeda = 2;
    int idMoeda = 3;
    platform::Money cambio = M("1.25");
    platform::Money valorMd = M("80");
    short responsabilidade = 0;
    platform::Money comi = M("4.5");
    platform::Money comiPaga = M("1.5");
};

class ContaCorrenteTeste : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        Globais::DataTrabalho = QDate(2026, 3, 15);
        cc.setAdoCC(&cn);
        cliente = criaEntidade(cn, NomeTabCliente);
        fornecedor = criaEntidade(cn, NomeTabFornecedor);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        Globais::DataTrabalho = QDate();
        PgTest::TearDown();
    }

    bool lanca(Lancamento& l) {
        if (l.idEntidade == 0) l.idEntidade = l.tipoEntidade == 1 ? cliente : fornecedor;
        return cc.LancarContaCorrente(l.idDocumento, l.tipoEntidade, l.idEntidade, l.idTipoDoc, l.codDoc, l.txtNumDoc,
                                      l.descDoc, l.obs, l.numDoc, l.datEmi, l.dataVenc, l.valor, l.tipoMov, l.idRef,
                                      l.ficha, l.refInt, l.refExt, l.lancaTesouraria, l.dados, l.moeda, l.idMoeda,
                                      l.cambio, l.valorMd, l.responsabilidade, l.comi, l.comiPaga);
    }
    platform::Record entrada(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = %1").arg(id));
        if (!r) throw platform::Failure(0, QStringLiteral("Lançamento %1 inexistente").arg(id));
        return *r;
    }
    long long entradas() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toLongLong(); }

    clsContaCorrente cc;
    int cliente = 0;
    int fornecedor = 0;
};

}  // namespace testsupport

// The door the tests use to the private operations of the current-account class.
class ContaCorrenteAcesso {
public:
    static bool ActualizaPagamentosCC(clsContaCorrente& cc, int id, platform::Money deb, platform::Money cre,
                                      platform::Money debMd, platform::Money creMd, short modo) {
        return cc.ActualizaPagamentosCC(id, deb, cre, debMd, creMd, modo);
    }
};
