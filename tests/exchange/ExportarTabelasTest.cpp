// The export's copies of whole tables, discounts, customers and entities, from a PostgreSQL
// central database into a SQLite export file.
#include "MotorExportacaoTeste.h"
#include "common/FicheiroExportacao.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "shell/Globais.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using platform::Connection;

// Copies central tables into the export file and checks both ends. A test writes the central rows
// through cn, calls liga() before any use of exp, runs one of the export methods and then reads
// the result from the SQLite file through f. Flags are checked through cn instead, because marking
// a record as sent changes the central database and not the file. Several tests export twice,
// since each export has to replace what the previous one left in the file.
class ExportarTabelas : public MotorExportacaoTeste {
protected:
    void SetUp() override {
        ExportacaoTeste::SetUp();
        testsupport::criaTabelasCentraisExportacao(cn);
    }
    // Reads the export file. The order is fixed by code, so the result can be compared with a
    // literal list whatever order the rows were copied in.
    QStringList codigos(const QString& tabela) {
        QStringList c;
        for (const auto& r : f.select("SELECT CodEntidade FROM " + tabela + " ORDER BY CodEntidade")) c << r.value(0).toString();
        return c;
    }
    // Reads the central table, not the file's copy: 0 means still to be sent, 1 already sent.
    QVariant flag(const QString& tabela, int id) {
        return cn.scalar(QStringLiteral("SELECT ExportEntidade FROM %1 WHERE IdEntidade = %2").arg(tabela).arg(id));
    }
};
VELMORA_PG_TEST(ExportarTabelas);

TEST_P(ExportarTabelas, WholeTableFollowsTheCentralTableAtEachExport) {
    testsupport::escreveLinhasTroca(cn, "Familia", {"CodFamilia", "DescFamilia"},
                                    {{"A", "Alimentar"}, {"B", "Bebidas"}, {"C", "Casa"}});
    liga();
    // A filter of blanks is no filter; the file's table is spelt as the registry spells it.
    ASSERT_TRUE(exp.PassarTabela("familia", "   ")) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Familia").toInt(), 3);
    // SQLite matches table names whatever their case, so the count above would pass under any
    // spelling; sqlite_master gives the name as it was created.
    EXPECT_EQ(f.scalar("SELECT name FROM sqlite_master WHERE lower(name) = 'familia'").toString(), QStringLiteral("Familia"));
    // A and C remain. Rows appended to the first export's three would make 5.
    ASSERT_TRUE(exp.PassarTabela("Familia", "CodFamilia <> 'B'"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Familia").toInt(), 2);

    // The file already has a Familia without Sector, so the next export must re-create the table:
    // refilling the old one would leave the queries on Sector without their column.
    cn.execute("ALTER TABLE Familia ADD Sector VARCHAR(10)");
    cn.execute("UPDATE Familia SET Sector = 'S1'");
    cn.execute("DELETE FROM Familia WHERE CodFamilia = 'C'");
    ASSERT_TRUE(exp.PassarTabela("Familia", ""));
    // The previous export also left 2 rows (A and C), so this count alone does not prove a fresh
    // copy; the checks on Sector and on C below do, the rows now being A and B.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Familia").toInt(), 2);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Familia WHERE Sector = 'S1'").toInt(), 2);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Familia WHERE CodFamilia = 'C'").toInt(), 0);
}

TEST_P(ExportarTabelas, AFailedWholeTableCopyAnswersFalseWithTheEnginesText) {
    liga();
    // The filter names a column Familia does not have, so the statement itself fails; a valid
    // filter matching nothing would be a different case.
    EXPECT_FALSE(exp.PassarTabela("Familia", "SemColuna = 1"));
    EXPECT_FALSE(exp.ErroExportacao.isEmpty());
    EXPECT_EQ(exp.ErroExportacao, exp.Tabelas->MsgErro);
}

TEST_P(ExportarTabelas, DiscountsTravelWithTheirCustomersCode) {
    testsupport::escreveEntidade(cn, "Cliente", 10, "C10", 1);
    // Customer 99 has no Cliente row, so its discount has no code to take.
    testsupport::escreveLinhasTroca(cn, "ClienteDesconto", {"IdCliente", "IdProduto"}, {{10, 1}, {99, 2}});
    testsupport::escreveLinhasTroca(cn, "FamiliaDesconto", {"IdFamilia", "IdCliente"}, {{5, 10}});
    liga();
    ASSERT_TRUE(exp.PassarDescontosCliente()) << qPrintable(exp.ErroExportacao);
    ASSERT_TRUE(exp.PassarDescontosFamilia()) << qPrintable(exp.ErroExportacao);

    // Ordering by product fixes the positions used below: customer 10 (product 1) first, customer
    // 99 (product 2) second.
    const auto linhas = f.select("SELECT IdCliente, IdProduto, CodEntidade FROM ClienteDesconto ORDER BY IdProduto");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].text("CodEntidade"), QStringLiteral("C10"));
    EXPECT_EQ(linhas[1].value(0).toInt(), 99);
    // The discount of an unknown customer is kept with a null code; a join that demanded the
    // customer would lose it and leave 1 row.
    EXPECT_TRUE(linhas[1].value(2).isNull());
    EXPECT_EQ(f.scalar("SELECT CodEntidade FROM FamiliaDesconto").toString(), QStringLiteral("C10"));

    // The next export replaces the rows: nothing doubles.
    ASSERT_TRUE(exp.PassarDescontosCliente());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ClienteDesconto").toInt(), 2);
}

TEST_P(ExportarTabelas, ADiscountStatementThatFailsAnswersFalseWithTheDatabasesText) {
    liga();
    cn.execute("DROP TABLE ZTmp_FamiliaDesconto");
    EXPECT_FALSE(exp.PassarDescontosFamilia());
    // PostgreSQL folds unquoted names to lower case, so its message need not spell the table as
    // the program does.
    EXPECT_TRUE(exp.ErroExportacao.contains("ztmp_familiadesconto", Qt::CaseInsensitive)) << qPrintable(exp.ErroExportacao);
}

TEST_P(ExportarTabelas, NothingChangedMakesTheThreeTablesEmpty) {
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 1);
    testsupport::escreveEntidade(cn, "Entidade", 2, "E2", 1);
    // An open debit of 100 gives C1 a ClienteRCC row as soon as it is taken, so the empty
    // ClienteRCC in the first export comes from the selection and not from a lack of debt.
    testsupport::escreveMovimentoCC(cn, {.idEntidade = 1, .data = QDate(2024, 1, 1), .valorDeb = 100});
    liga();
    exp.TodosClientes = false;
    exp.TodasEntidades = false;
    ASSERT_TRUE(exp.ExportarClientesEntidades()) << qPrintable(exp.ErroExportacao);
    for (const char* t : {"Cliente", "ClienteRCC", "Entidade"}) EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t;

    // "Exportar todos" and "Exportar todas" take every one.
    exp.TodosClientes = exp.TodasEntidades = true;
    ASSERT_TRUE(exp.ExportarClientesEntidades()) << qPrintable(exp.ErroExportacao);
    EXPECT_EQ(codigos("Cliente"), QStringList{"C1"});
    EXPECT_EQ(codigos("ClienteRCC"), QStringList{"C1"});
    EXPECT_EQ(codigos("Entidade"), QStringList{"E2"});
}

TEST_P(ExportarTabelas, OldestOpenDebitAboveTheToleranceDatesTheCustomer) {
    using testsupport::MovimentoCC;
    struct Caso {
        const char* descricao;
        std::vector<MovimentoCC> movimentos;  // idEntidade is set by the case
        const char* esperada;                 // nullptr: no ClienteRCC row
    };
    const QDate jan(2024, 1, 15), mar(2024, 3, 1), fev(2024, 2, 1);
    // What counts is valorDeb less pagoDeb: 50 - 10 = 40 dates the customer, 10.99 - 10 = 0.99
    // does not, 11 - 10 = 1.00 does. In the credit, settled and cancelled case the three excluded
    // entries are of January, so counting any of them would give 2024-01-15 instead of the
    // February date.
    const std::vector<Caso> casos = {
        {"two debits: the older", {{.data = mar, .valorDeb = 50}, {.data = jan, .valorDeb = 20}}, "2024-01-15"},
        {"partly settled counts", {{.data = jan, .valorDeb = 50, .pagoDeb = 10, .situacao = 1}}, "2024-01-15"},
        {"0.99 outstanding is none", {{.data = jan, .valorDeb = 10.99, .pagoDeb = 10}}, nullptr},
        {"1.00 outstanding counts", {{.data = jan, .valorDeb = 11, .pagoDeb = 10}}, "2024-01-15"},
        {"credit, settled and cancelled never",
         {{.data = jan, .valorCre = 50, .tipoLanc = 2},
          {.data = jan, .valorDeb = 50, .situacao = 2},
          {.data = jan, .valorDeb = 50, .situacao = -1},
          {.data = fev, .valorDeb = 50}},
         "2024-02-01"},
        {"an entity's entry is not the customer's", {{.data = jan, .valorDeb = 50, .tipoEntidade = 2}}, nullptr},
    };
    // The case at position n is customer n with code Cn. The checking loop counts again from 0, so
    // both loops must advance id for every case, before any continue.
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        testsupport::escreveEntidade(cn, "Cliente", id, QStringLiteral("C%1").arg(id), 0);
        // Taken by copy, because the cases are const and the customer's id is filled in here.
        for (MovimentoCC m : c.movimentos) {
            m.idEntidade = id;
            testsupport::escreveMovimentoCC(cn, m);
        }
    }
    liga();
    ASSERT_TRUE(exp.ExportarClientesEntidades()) << qPrintable(exp.ErroExportacao);
    // Every customer goes to Cliente, with or without a debt; only ClienteRCC leaves some out.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Cliente").toInt(), static_cast<int>(casos.size()));
    id = 0;
    for (const Caso& c : casos) {
        ++id;
        const auto linha = f.selectOne(QStringLiteral("SELECT DtDocAntigo FROM ClienteRCC WHERE CodEntidade = 'C%1'").arg(id));
        // Without a debt that counts the row must be absent, not present with an empty date.
        if (!c.esperada) {
            EXPECT_FALSE(linha.has_value()) << c.descricao;
            continue;
        }
        ASSERT_TRUE(linha.has_value()) << c.descricao;
        // Only the day is compared, so a time stored after it does not matter.
        EXPECT_TRUE(linha->value(0).toString().startsWith(QString::fromLatin1(c.esperada)))
            << c.descricao << " " << qPrintable(linha->value(0).toString());
    }
}

TEST_P(ExportarTabelas, FlagsFollowTheMarkingBoxes) {
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    testsupport::escreveEntidade(cn, "Cliente", 2, "C2", 0);
    // C3, like E5 below, is already flagged as sent, so it must stay out of every list in this
    // test.
    testsupport::escreveEntidade(cn, "Cliente", 3, "C3", 1);
    testsupport::escreveEntidade(cn, "Entidade", 4, "E4", 0);
    testsupport::escreveEntidade(cn, "Entidade", 5, "E5", 1);
    liga();

    // Boxes clear: two exports send the same records and no flag changes.
    exp.MarcarClientes = exp.MarcarEntidades = false;
    // The second pass would find nothing if the first had marked its records, and would show them
    // twice if it had added to the file's rows.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(exp.ExportarClientesEntidades()) << qPrintable(exp.ErroExportacao);
        EXPECT_EQ(codigos("Cliente"), (QStringList{"C1", "C2"}));
        EXPECT_EQ(codigos("Entidade"), QStringList{"E4"});
    }
    EXPECT_EQ(flag("Cliente", 1).toInt(), 0);
    EXPECT_EQ(flag("Entidade", 4).toInt(), 0);

    // Boxes ticked: the records sent are marked and the next export has nothing left to send.
    exp.MarcarClientes = exp.MarcarEntidades = true;
    ASSERT_TRUE(exp.ExportarClientesEntidades());
    EXPECT_EQ(flag("Cliente", 1).toInt(), 1);
    EXPECT_EQ(flag("Cliente", 2).toInt(), 1);
    EXPECT_EQ(flag("Entidade", 4).toInt(), 1);
    // All flags are now 1, so this export must also empty the tables the previous one filled.
    ASSERT_TRUE(exp.ExportarClientesEntidades());
    EXPECT_EQ(codigos("Cliente"), QStringList());
    EXPECT_EQ(codigos("Entidade"), QStringList());
}

TEST_P(ExportarTabelas, AFailedCopyOfCustomersIsAnAnomalyAndMarksNothing) {
    testsupport::escreveEntidade(cn, "Cliente", 1, "C1", 0);
    testsupport::escreveEntidade(cn, "Entidade", 2, "E2", 0);
    liga();
    // The file's Cliente cannot be re-created: a view holds its name.
    f.execute("DROP TABLE Cliente");
    // SQLite keeps tables and views under one set of names, so no table Cliente can be created
    // while this view exists.
    f.execute("CREATE VIEW Cliente AS SELECT 1 AS X");
    exp.MarcarClientes = exp.MarcarEntidades = true;
    EXPECT_FALSE(exp.ExportarClientesEntidades());
    EXPECT_TRUE(exp.ErroExportacao.startsWith(QStringLiteral("ANOMALIA Nº[E-006] Na actualização de dados de Entidades.\r")))
        << qPrintable(exp.ErroExportacao);
    EXPECT_TRUE(exp.ErroExportacao.endsWith(QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.")));
    // Both boxes are ticked, so flags still at 0 show that a failed copy leaves the records to be
    // sent by a later export.
    EXPECT_EQ(flag("Cliente", 1).toInt(), 0);
    EXPECT_EQ(flag("Entidade", 2).toInt(), 0);
    // E2 was waiting to be sent; 0 rows shows that the customers' failure keeps the entities out
    // of the file too.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM Entidade").toInt(), 0);
}

TEST_P(ExportarTabelas, AFailedStatementIsNumberedByTheBarAndNamesItsStep) {
    liga();
    // Dropped after liga(), so the failure comes in the export's own step on this table. The
    // message carries E-003 and speaks of deletion, where the failed copy in the previous test
    // carries E-006 and speaks of updating.
    cn.execute("DROP TABLE ZTmp_Entidade");
    EXPECT_FALSE(exp.ExportarClientesEntidades());
    EXPECT_TRUE(exp.ErroExportacao.startsWith(QStringLiteral("ANOMALIA Nº[E-003] Na eliminação de dados de Entidades.\r")))
        << qPrintable(exp.ErroExportacao);
}

}  // namespace
