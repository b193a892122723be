// The fixture of the treasury tests: a fresh company database on PostgreSQL, the table names
// and the server dialect as after a login, and a treasury object on the fixture's connection.
#pragma once

#include "accounts/clsTesouraria.h"
#include "common/ContasTeste.h"
#include "common/TestDb.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <ostream>

namespace platform {
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toSql().toStdString(); }
}  // namespace platform

namespace testsupport {

class TesourariaTeste : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Fact2004Rotinas::IniciaNomesTabelas();
        MotorSQL().Iniciar(2);
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        t.setAdoCn(&cn);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        DbTest::TearDown();
    }

    // A movement of 0 on account 1, dated 2026-03-10, due 2026-04-10, value date 2026-03-11.
    static clsTesouraria::ArgumentosMov movimento() {
        clsTesouraria::ArgumentosMov a;
        a.IdConta = 1;
        a.dtLanc = QDate(2026, 3, 10);
        a.DtVenc = QDate(2026, 4, 10);
        a.DtValor = QDate(2026, 3, 11);
        a.ControloData = QDate(2026, 3, 10);
        a.ControloUser = QStringLiteral("OPERADOR");
        a.DtUltmov = QDate(2026, 3, 10);
        return a;
    }

    long long conta(const QString& where = QStringLiteral("1 = 1")) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE ") + where).toLongLong();
    }
    platform::Record linha(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = %1").arg(id));
        if (!r) throw platform::Failure(0, QStringLiteral("Movimento %1 inexistente").arg(id));
        return *r;
    }
    int ultimoId() { return cn.scalar(QStringLiteral("SELECT MAX(IdMovBanco) FROM MovimentoContaB")).toInt(); }

    clsTesouraria t;
};

}  // namespace testsupport

// Treasury tests run on PostgreSQL only: their SQL is the server's.
#define VELMORA_TESOURARIA_TEST(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::Values(::testsupport::Motor::PostgreSQL), \
                             ::testsupport::motorName)
