// The copy engine's rows in bulk: between a post's or export file and the central database, with
// no transaction of the caller's, the rows go by COPY and SQLite's own library, not one statement
// per batch; inside a caller's transaction they go through its connection and join it.
#include "SentidosTroca.h"
#include "common/FicheiroExportacao.h"
#include "common/TestDb.h"
#include "platform/BulkCopy.h"
#include "platform/Money.h"
#include "platform/SqliteFile.h"
#include "platform/Transaction.h"

#include <QRegularExpression>

#include <ctime>

using namespace testsupport;
using platform::Connection;

namespace {

QStringList& enviadas() {
    static QStringList s;
    return s;
}

// The statements the program sends through its connections while alive.
struct Observador {
    Observador() {
        enviadas().clear();
        platform::setStatementObserver([](const QString& sql) { enviadas() << sql.trimmed(); });
    }
    ~Observador() { platform::setStatementObserver(nullptr); }
    int insercoes(const QString& tabela) const {
        return static_cast<int>(enviadas().filter(QRegularExpression(QStringLiteral("^INSERT INTO %1\\b").arg(tabela),
                                                                     QRegularExpression::CaseInsensitiveOption))
                                    .size());
    }
};

class CopiaEmMassa : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<ScratchDb>(Motor::PostgreSQL);
        central.open(db->connectString());
        const QString caminho = db->folder() + QStringLiteral("/DadosPosto.db");
        criaFicheiroSQLite(caminho);
        abreFicheiroTroca(ficheiro, caminho);
    }
    // n rows with a text of tabs, line breaks and backslashes, money and a date, and NULLs.
    void criaCliente(Connection& cn, int n, const QString& nome = QStringLiteral("Cliente")) {
        cn.execute(QStringLiteral("CREATE TABLE %1 (IdCliente INTEGER, Nome VARCHAR(40), Saldo NUMERIC(19,4), Dia TIMESTAMP)").arg(nome));
        std::vector<QVariantList> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({i, i % 10 ? QVariant(QStringLiteral("n\t%1\n\\%2").arg(i).arg(i % 7)) : QVariant(),
                            QStringLiteral("%1.0001").arg(i), i % 3 ? QVariant(QStringLiteral("2024-02-29 10:20:30")) : QVariant()});
        cn.insertRows(nome, {"IdCliente", "Nome", "Saldo", "Dia"}, rows);
    }
    // What a table holds, in one text per row.
    static QStringList conteudo(Connection& cn, const QString& tabela) {
        QStringList r;
        for (const platform::Record& l : cn.select(QStringLiteral("SELECT IdCliente, Nome, Saldo, Dia FROM %1 ORDER BY IdCliente").arg(tabela)))
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(l.text(QStringLiteral("IdCliente")), l.text(QStringLiteral("Nome")))
                     .arg(l.isNull(QStringLiteral("Nome")))
                     .arg(platform::Money::fromVariant(l.value(QStringLiteral("Saldo"))).toText(4),
                          l.text(QStringLiteral("Dia")).left(19).replace(QLatin1Char('T'), QLatin1Char(' ')));
        return r;
    }
    std::unique_ptr<ScratchDb> db;
    Connection central, ficheiro;
};

TEST_F(CopiaEmMassa, APostsFileGoesToTheCentralDatabaseByCopyWithEveryValue) {
    constexpr int n = 3000;
    criaCliente(ficheiro, n);
    cls2004Tabelas t = motorTroca(ficheiro, true, central, false);
    {
        const Observador o;
        ASSERT_TRUE(t.OperacaoTabela("Cliente", "Tmp_Cliente", 0, "")) << qPrintable(t.MsgErro);
        EXPECT_EQ(o.insercoes(QStringLiteral("Tmp_Cliente")), 0) << qPrintable(enviadas().join('\n'));
        EXPECT_EQ(enviadas().filter(QRegularExpression(QStringLiteral("^COPY Tmp_Cliente .* FROM STDIN$"))).size(), 1);
    }
    EXPECT_EQ(central.scalar("SELECT COUNT(*) FROM Tmp_Cliente").toInt(), n);
    EXPECT_EQ(conteudo(central, QStringLiteral("Tmp_Cliente")), conteudo(ficheiro, QStringLiteral("Cliente")));
    EXPECT_EQ(central.scalar("SELECT COUNT(*) FROM Tmp_Cliente WHERE Nome = E'n\\t7\\n\\\\0'").toInt(), 1);
}

TEST_F(CopiaEmMassa, CentralRowsGoToTheExportFileByCopyWithEveryValue) {
    constexpr int n = 3000;
    criaCliente(central, n, QStringLiteral("Clientela"));
    cls2004Tabelas t = motorTroca(central, false, ficheiro, true);
    {
        const Observador o;
        ASSERT_TRUE(t.OperacaoTabela("Clientela", "Clientela", 0, "IdCliente > 10")) << qPrintable(t.MsgErro);
        // Read by COPY TO; written one row at a time by one prepared insert, never in batches.
        EXPECT_EQ(enviadas().filter(QRegularExpression(QStringLiteral("^COPY \\(SELECT .* FROM Clientela WHERE IdCliente > 10\\) TO STDOUT$"))).size(), 1)
            << qPrintable(enviadas().join('\n'));
        EXPECT_EQ(o.insercoes(QStringLiteral("Clientela")), n - 10);
        EXPECT_TRUE(enviadas().filter(QStringLiteral("), (")).isEmpty());
    }
    EXPECT_EQ(ficheiro.scalar("SELECT COUNT(*) FROM Clientela").toInt(), n - 10);
    QStringList esperado = conteudo(central, QStringLiteral("Clientela"));
    esperado.erase(esperado.begin(), esperado.begin() + 10);
    EXPECT_EQ(conteudo(ficheiro, QStringLiteral("Clientela")), esperado);
    // The append into an existing table of the file goes the same way.
    {
        const Observador o;
        ASSERT_TRUE(t.OperacaoTabela("Clientela", "Clientela", 2, "IdCliente <= 10")) << qPrintable(t.MsgErro);
        EXPECT_EQ(enviadas().filter(QRegularExpression(QStringLiteral("^COPY \\(SELECT .* FROM Clientela WHERE IdCliente <= 10\\) TO STDOUT$"))).size(), 1);
    }
    EXPECT_EQ(conteudo(ficheiro, QStringLiteral("Clientela")), conteudo(central, QStringLiteral("Clientela")));
}

// A date and time goes to the file with the figures the central database holds, and back from a
// post's file with the figures the file holds, also one that the local clock skips (Lisbon's
// clocks go from 01:00 to 02:00 on 29 March 2026).
TEST_F(CopiaEmMassa, ADateTimeTheLocalClockSkipsTravelsAsItStands) {
    struct Zona {
        QByteArray antes = qgetenv("TZ");
        bool tinha = qEnvironmentVariableIsSet("TZ");
        Zona() {
            qputenv("TZ", "Europe/Lisbon");
            tzset();
        }
        ~Zona() {
            if (tinha) qputenv("TZ", antes);
            else qunsetenv("TZ");
            tzset();
        }
    } zona;
    central.execute(QStringLiteral("CREATE TABLE Horas (IdCliente INTEGER, Dia TIMESTAMP)"));
    central.execute(QStringLiteral("INSERT INTO Horas VALUES (1, '2026-03-29 01:30:00'), (2, '2026-03-29 00:59:59'), "
                                   "(3, '2026-10-25 01:30:00'), (4, '2026-03-29 02:00:00'), (5, '2026-03-29 01:15:00.25'), (6, '2026-03-29')"));
    cls2004Tabelas t = motorTroca(central, false, ficheiro, true);
    ASSERT_TRUE(t.OperacaoTabela("Horas", "Horas", 0, "")) << qPrintable(t.MsgErro);
    platform::SqliteFile f;
    f.open(platform::sqliteFileOf(ficheiro.connectString()), platform::SqliteFile::Mode::ReadOnly, 5);
    platform::SqliteStatement l(f, QStringLiteral("SELECT Dia FROM Horas ORDER BY IdCliente"));
    QStringList lidos;
    while (l.step()) lidos << l.text(0);
    // The file keeps whole seconds.
    const QStringList horas = {"2026-03-29 01:30:00", "2026-03-29 00:59:59", "2026-10-25 01:30:00", "2026-03-29 02:00:00",
                               "2026-03-29 01:15:00", "2026-03-29 00:00:00"};
    EXPECT_EQ(lidos, horas);
    // And from a post's file, whose dates are texts, into the central database.
    cls2004Tabelas volta = motorTroca(ficheiro, true, central, false);
    ASSERT_TRUE(volta.OperacaoTabela("Horas", "Tmp_Horas", 0, "")) << qPrintable(volta.MsgErro);
    QStringList centrais;
    for (const platform::Record& r : central.select(QStringLiteral("SELECT to_char(Dia, 'YYYY-MM-DD HH24:MI:SS') FROM Tmp_Horas ORDER BY IdCliente")))
        centrais << r.value(0).toString();
    EXPECT_EQ(centrais, horas);
}

// A COPY whose connection is lost once the server has committed it, before its answer arrives,
// when the copy's connection then does not open again (the server takes no new connection): no
// row goes a second time by the program's connection. The program's connection asks the server,
// which says the first went whole, and the table holds each row once.
TEST_F(CopiaEmMassa, ACopyLostWithItsCommitWhoseConnectionDoesNotOpenAgainStagesItsRowsOnce) {
    constexpr int n = 3;
    criaCliente(ficheiro, n);
    // The server's setting of the company's database, changed from a connection to another one.
    const QString base = central.scalar(QStringLiteral("SELECT current_database()")).toString();
    db->createSibling(QStringLiteral("outra"));
    Connection outra;
    outra.open(db->siblingConnectString(QStringLiteral("outra")));
    struct Repor {
        Connection& cn;
        QString base;
        ~Repor() {
            platform::setCopyAnswerObserver(nullptr);
            cn.execute(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(base));
        }
    } repor{outra, base};
    bool cortada = false;
    platform::setCopyAnswerObserver([&](platform::CopyConnection& c, const QString& sql) {
        if (cortada || sql != QLatin1String("COMMIT")) return;
        cortada = true;
        // From here on the server takes no new connection to the company's database.
        outra.execute(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(base));
        c.close();
        throw platform::Failure(platform::ErrDbConnection, QStringLiteral("A ligação caiu antes da resposta ao COMMIT."));
    });
    cls2004Tabelas t = motorTroca(ficheiro, true, central, false);
    ASSERT_TRUE(t.OperacaoTabela("Cliente", "Tmp_Cliente", 0, "")) << qPrintable(t.MsgErro);
    EXPECT_TRUE(cortada);
    EXPECT_FALSE(t.PerdeuLigacao);
    EXPECT_EQ(central.scalar("SELECT COUNT(*) FROM Tmp_Cliente").toInt(), n);
    EXPECT_EQ(conteudo(central, QStringLiteral("Tmp_Cliente")), conteudo(ficheiro, QStringLiteral("Cliente")));
    // A new connection is refused indeed.
    platform::CopyConnection nova;
    EXPECT_THROW(nova.open(central), platform::Failure);
}

TEST_F(CopiaEmMassa, InsideTheCallersTransactionTheRowsJoinIt) {
    criaCliente(ficheiro, 20);
    cls2004Tabelas t = motorTroca(ficheiro, true, central, false);
    {
        platform::Transaction tr(central);
        const Observador o;
        ASSERT_TRUE(t.OperacaoTabela("Cliente", "Tmp_Cliente", 0, "")) << qPrintable(t.MsgErro);
        EXPECT_GT(o.insercoes(QStringLiteral("Tmp_Cliente")), 0);
        EXPECT_EQ(central.scalar("SELECT COUNT(*) FROM Tmp_Cliente").toInt(), 20);
    }
    EXPECT_FALSE(central.tableExists("Tmp_Cliente"));
}

}  // namespace
