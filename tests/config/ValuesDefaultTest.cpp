// The default warehouse: the first by code.
#include "common/TestDb.h"
#include "config/clsValuesDefault.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"

using namespace testsupport;

// Checks which warehouse becomes the default when the values are loaded from the company database.
// The fixture sets the global table names and connect string that the loader depends on, and the
// tests then fill the warehouse table or break one of those two globals.
class ValuesDefault : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Fact2004Rotinas::IniciaNomesTabelas();
        Globais::LigacaoEmpresa = db->connectString();
    }
    int armazem(const QString& codigo) {
        cn.execute(QStringLiteral("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES (?, ?)"), {codigo, QStringLiteral("Armazém ") + codigo});
        return cn.scalar(QStringLiteral("SELECT IdArmazem FROM Armazem WHERE CodArmazem = ?"), {codigo}).toInt();
    }
};
VELMORA_DB_TEST(ValuesDefault);

TEST_P(ValuesDefault, SemArmazensFicaZero) {
    clsValuesDefault v;
    EXPECT_FALSE(v.LoadValues());
    EXPECT_EQ(v.ArmazemID, 0);
    EXPECT_EQ(v.ClienteID, 0);
}

// B01 goes in first, so choosing by order of insertion instead of by code would give the wrong
// warehouse.
TEST_P(ValuesDefault, TomaOPrimeiroPorCodigo) {
    armazem(QStringLiteral("B01"));
    const int primeiro = armazem(QStringLiteral("A01"));
    armazem(QStringLiteral("A02"));
    clsValuesDefault v;
    EXPECT_TRUE(v.LoadValues());
    EXPECT_EQ(v.ArmazemID, primeiro);
}

TEST_P(ValuesDefault, FalhasNaoSaoComunicadasEMantemOValor) {
    armazem(QStringLiteral("A01"));
    struct Caso {
        const char* nome;
        QString ligacao;
        bool comNomes;
    };
    // The case that clears the table name stands last, as only the next SetUp defines it again.
    const Caso casos[] = {
        {"ligacao que nao abre", db->siblingConnectString(QStringLiteral("naoexiste")), true},
        {"nomes das tabelas por definir", db->connectString(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Globais::LigacaoEmpresa = c.ligacao;
        if (!c.comNomes) NomeTabArmazem.clear();
        clsValuesDefault v;
        // A value no load would give, so an overwrite would show.
        v.ArmazemID = 7;
        EXPECT_FALSE(v.LoadValues());
        EXPECT_EQ(v.ArmazemID, 7);
    }
}
