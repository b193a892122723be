// Bulk rows through COPY: each value arrives as a bound value would, a batch goes whole or not at
// all, the row that failed is named, and rows read back by COPY TO hold what was written.
#include "common/Prazo.h"
#include "common/ServidorMudo.h"
#include "common/TestDb.h"
#include "platform/BulkCopy.h"
#include "platform/StatementWatch.h"
#include "platform/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <optional>

using namespace testsupport;
using platform::CopyConnection;
using platform::CopyIn;
using platform::Failure;

namespace {

class Copia : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        if (HasFatalFailure()) return;
        cn.execute(QStringLiteral("CREATE TABLE EmBruto ") + Definicao);
        cn.execute(QStringLiteral("CREATE TABLE UmAUm ") + Definicao);
    }
    const QString Definicao = QStringLiteral(
        "(N INTEGER, Texto VARCHAR(60), Livre citext, Valor NUMERIC(19,4), Inteiro INTEGER, Data DATE, Momento TIMESTAMP, "
        "Bytes BYTEA)");
    const QStringList Colunas = {"N", "Texto", "Livre", "Valor", "Inteiro", "Data", "Momento", "Bytes"};
};
VELMORA_PG_TEST(Copia);

QString descricao(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.Description;
    }
    return QStringLiteral("(sem falha)");
}

TEST_P(Copia, EachValueArrivesAsABoundValueWould) {
    const std::vector<QVariantList> casos = {
        {1, QStringLiteral("tab\there, line\nbreak, cr\r, back\\slash \\N \\t"), QStringLiteral("O'Neil \"aspas\" ção €"),
         QStringLiteral("12.3456"), 7, QDate(2024, 2, 29), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)),
         QByteArray("\x00\x01\\\t\n\xff", 6)},
        // NULL apart from an empty text.
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral(""), QStringLiteral(""), QStringLiteral("0"), 0, QDate(1900, 1, 1),
         QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QByteArray("")},
        // NUMERIC(19,4) at both ends of its range; a double and a whole number into it.
        {4, QStringLiteral("\\N"), QStringLiteral("\\"), QStringLiteral("999999999999999.9999"), 2147483647,
         QDate(9999, 12, 31), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), QVariant()},
        {5, QStringLiteral("  espaços  "), QStringLiteral("\x01\x1f fim"), QStringLiteral("-999999999999999.9999"),
         -2147483647LL - 1, QStringLiteral("2024-03-04"), QStringLiteral("2024-03-04 05:06:07"), QVariant()},
        {6, QStringLiteral("?"), QStringLiteral("x"), 1.0 / 3.0, true, QDate(2000, 2, 29), QDate(2024, 6, 1), QVariant()},
        {7, QStringLiteral("x"), QStringLiteral("y"), 922337203685.4775, QStringLiteral(" 12 "), QVariant(), QVariant(),
         QVariant()},
    };
    EXPECT_EQ(platform::copyRows(cn, "EmBruto", Colunas, casos), static_cast<long long>(casos.size()));
    for (const QVariantList& c : casos)
        cn.execute("INSERT INTO UmAUm (N, Texto, Livre, Valor, Inteiro, Data, Momento, Bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", c);
    const QString leitura = QStringLiteral(
        "SELECT N, Texto, CAST(Livre AS TEXT), CAST(Valor AS VARCHAR(40)), Inteiro, CAST(Data AS VARCHAR(40)), "
        "CAST(Momento AS VARCHAR(40)), encode(Bytes, 'hex'), Texto IS NULL, Livre IS NULL FROM %1 ORDER BY N");
    const auto emBruto = cn.select(leitura.arg("EmBruto"));
    const auto umAUm = cn.select(leitura.arg("UmAUm"));
    ASSERT_EQ(emBruto.size(), casos.size());
    ASSERT_EQ(umAUm.size(), casos.size());
    for (size_t i = 0; i < casos.size(); ++i)
        for (int j = 0; j < emBruto[i].count(); ++j)
            EXPECT_EQ(emBruto[i].value(j).toString(), umAUm[i].value(j).toString()) << "linha " << i + 1 << ", coluna " << j;
    // What went in, read on the server.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto WHERE Texto IS NULL"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto WHERE Texto = ''"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto WHERE Texto = E'\\\\N'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto WHERE Texto = E'tab\\there, line\\nbreak, cr\\r, back\\\\slash \\\\N \\\\t'"), 1);
    EXPECT_EQ(cn.scalar("SELECT CAST(Valor AS VARCHAR(40)) FROM EmBruto WHERE N = 4").toString(), "999999999999999.9999");
    EXPECT_EQ(cn.scalar("SELECT CAST(Valor AS VARCHAR(40)) FROM EmBruto WHERE N = 6").toString(), "0.3333");
    EXPECT_EQ(cn.scalar("SELECT encode(Bytes, 'hex') FROM EmBruto WHERE N = 1").toString(), "00015c090aff");
}

TEST_P(Copia, RowsReadBackByCopyToHoldWhatWasWritten) {
    const std::vector<QVariantList> casos = {
        {1, QStringLiteral("a\tb\nc\\d\re"), QStringLiteral(""), QStringLiteral("-999999999999999.9999"), 1, QDate(2024, 2, 29),
         QVariant(), QByteArray("\x00\t\\", 3)},
        {2, QVariant(), QStringLiteral("\\N"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    platform::copyRows(cn, "EmBruto", Colunas, casos);
    CopyConnection c;
    c.open(cn);
    std::vector<platform::CopyRow> lidas;
    EXPECT_EQ(c.copyOut("SELECT Texto, Livre, Valor, Data, Bytes FROM EmBruto ORDER BY N", [&](const platform::CopyRow& r) {
        lidas.push_back(r);
    }),
              2);
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(lidas[0].value(0)), QStringLiteral("a\tb\nc\\d\re"));
    EXPECT_FALSE(lidas[0].isNull(1));
    EXPECT_EQ(lidas[0].value(1), QByteArray(""));
    EXPECT_EQ(lidas[0].value(2), QByteArray("-999999999999999.9999"));
    EXPECT_EQ(lidas[0].value(3), QByteArray("2024-02-29"));
    EXPECT_EQ(lidas[0].value(4), QByteArray("\\x00095c"));
    EXPECT_TRUE(lidas[1].isNull(0));
    EXPECT_FALSE(lidas[1].isNull(1));
    EXPECT_EQ(lidas[1].value(1), QByteArray("\\N"));
    EXPECT_TRUE(lidas[1].isNull(2));
    // A query the server refuses says so.
    EXPECT_THROW(c.copyOut("SELECT Nada FROM EmBruto", [](const platform::CopyRow&) {}), Failure);
    // The connection goes on after it.
    EXPECT_EQ(c.copyOut("SELECT 1", [](const platform::CopyRow&) {}), 1);
}

TEST_P(Copia, AHundredThousandRowsGoInOneBatchAndComeBack) {
    constexpr int n = 100000;
    CopyConnection c;
    c.open(cn);
    CopyIn in(c, "EmBruto", Colunas);
    for (int i = 1; i <= n; ++i)
        in.add({i, QStringLiteral("linha\t%1").arg(i), QVariant(), QStringLiteral("%1.0001").arg(i), i % 7,
                QDate(2024, 1, 1).addDays(i % 366), QVariant(), QVariant()});
    EXPECT_EQ(in.finish(), n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), n);
    EXPECT_EQ(cn.scalar("SELECT CAST(SUM(Valor) AS VARCHAR(40)) FROM EmBruto").toString(),
              QStringLiteral("%1.0000").arg(qlonglong(n) * (n + 1) / 2 + n / 10000));
    long long soma = 0, lidas = 0;
    EXPECT_EQ(c.copyOut("SELECT N, Texto FROM EmBruto", [&](const platform::CopyRow& r) {
        soma += r.value(0).toLongLong();
        if (r.value(1) == QByteArray("linha\t") + r.value(0)) ++lidas;
    }),
              n);
    EXPECT_EQ(soma, qlonglong(n) * (n + 1) / 2);
    EXPECT_EQ(lidas, n);
}

TEST_P(Copia, AFailureMidCopyRollsTheWholeBatchBackAndNamesTheRow) {
    CopyConnection c;
    c.open(cn);
    struct Caso {
        const char* nome;
        int linha;
        QVariantList valores;
        QString esperado;
    };
    const QVariantList boa = {0, QStringLiteral("ok"), QVariant(), QStringLiteral("1"), 1, QVariant(), QVariant(), QVariant()};
    auto com = [&](int coluna, const QVariant& v) {
        QVariantList l = boa;
        l[coluna] = v;
        return l;
    };
    const std::vector<Caso> casos = {
        {"a text too long for its column", 54321, com(1, QString(61, 'x')), QStringLiteral("Linha 54321 da cópia para EmBruto")},
        {"a text in a whole-number column", 77777, com(4, QStringLiteral("abc")),
         QStringLiteral("Linha 77777 da cópia para EmBruto, coluna Inteiro")},
        {"a money value beyond NUMERIC(19,4)", 3, com(3, QStringLiteral("1000000000000000")),
         QStringLiteral("Linha 3 da cópia para EmBruto, coluna Valor")},
        {"a day that does not exist", 99999, com(5, QStringLiteral("2023-02-29")),
         QStringLiteral("Linha 99999 da cópia para EmBruto, coluna Data")},
        // Refused before it is sent: no text column holds a NUL.
        {"a text with a NUL", 40000, com(2, QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
         QStringLiteral("Linha 40000 da cópia para EmBruto, coluna Livre")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString texto = descricao([&] {
            CopyIn in(c, "EmBruto", Colunas);
            for (int i = 1; i <= 100000; ++i) {
                QVariantList l = i == k.linha ? k.valores : boa;
                l[0] = i;
                in.add(l);
            }
            in.finish();
        });
        EXPECT_TRUE(texto.startsWith(k.esperado)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Nenhuma linha"))) << texto.toStdString();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), 0);
        // The copy connection goes on: the next batch goes in.
        CopyIn depois(c, "EmBruto", Colunas);
        depois.add(com(0, 1));
        EXPECT_EQ(depois.finish(), 1);
        cn.execute("DELETE FROM EmBruto");
    }
    // A batch let go before it finished leaves nothing either.
    {
        CopyIn largado(c, "EmBruto", Colunas);
        for (int i = 0; i < 5000; ++i) largado.add(boa);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), 0);
}

// While a run's cache lives, its copies share one connection of the server, which goes on after a
// refused batch and one let go half-way; it closes with the cache, and without one a copy opens
// its own.
TEST_P(Copia, ARunsCopiesShareOneConnectionWhileItsCacheLives) {
    const auto processo = [](CopyConnection& c) {
        long long pid = 0;
        c.copyOut(QStringLiteral("SELECT pg_backend_pid()"), [&](const platform::CopyRow& r) { pid = r.value(0).toLongLong(); });
        return pid;
    };
    const QVariantList boa = {1, QStringLiteral("ok"), QVariant(), QStringLiteral("1"), 1, QVariant(), QVariant(), QVariant()};
    QVariantList ma = boa;
    ma[4] = QStringLiteral("abc");
    long long partilhado = 0;
    {
        const platform::CopyConnectionCache cache(cn);
        CopyConnection proprio;
        CopyConnection& primeira = CopyConnection::forRun(cn, proprio);
        EXPECT_NE(&primeira, &proprio);
        EXPECT_FALSE(proprio.isOpen());
        partilhado = processo(primeira);
        ASSERT_GT(partilhado, 0);
        {
            CopyIn in(primeira, "EmBruto", Colunas);
            in.add(boa);
            EXPECT_EQ(in.finish(), 1);
        }
        EXPECT_THROW(
            {
                CopyIn in(CopyConnection::forRun(cn, proprio), "EmBruto", Colunas);
                in.add(boa);
                in.add(ma);
                in.finish();
            },
            Failure);
        {
            CopyIn largado(CopyConnection::forRun(cn, proprio), "EmBruto", Colunas);
            largado.add(boa);
        }
        CopyConnection& depois = CopyConnection::forRun(cn, proprio);
        EXPECT_EQ(&depois, &primeira);
        EXPECT_EQ(processo(depois), partilhado);
        CopyIn in(depois, "EmBruto", Colunas);
        in.add(boa);
        EXPECT_EQ(in.finish(), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), 2);
        EXPECT_FALSE(proprio.isOpen());
    }
    CopyConnection proprio;
    CopyConnection& sem = CopyConnection::forRun(cn, proprio);
    EXPECT_EQ(&sem, &proprio);
    EXPECT_NE(processo(sem), partilhado);
    // The server lets the shared one's process go once the cache is gone.
    QElapsedTimer t;
    t.start();
    while (conta("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {partilhado}) > 0 && t.elapsed() < 5000) QThread::msleep(20);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {partilhado}), 0);
}

// A copy whose connection is lost with its COMMIT sent and no answer read may be committed or
// not: the server, asked on another connection once the copy's transaction has ended, says which.
// A copy lost before its COMMIT went out is not in doubt: none of its rows is there.
TEST_P(Copia, ACopyLostWithItsCommitIsToldCommittedOrNot) {
    struct Corte {
        platform::Connection* cn = nullptr;
        long long pid = 0;
        bool aTerminar = false;
    };
    static Corte corte;
    enum class Quando { DepoisDeGravada, AntesDeChegar, AntesDoCommit };
    const struct Caso {
        const char* nome;
        Quando quando;
        bool emDuvida, gravada;
    } casos[] = {{"the answer lost once the server committed", Quando::DepoisDeGravada, true, true},
                 {"the connection ended as the COMMIT went out", Quando::AntesDeChegar, true, false},
                 {"the connection ended before the COMMIT", Quando::AntesDoCommit, false, false}};
    const struct Desliga {
        ~Desliga() {
            platform::setStatementObserver(nullptr);
            platform::setCopyAnswerObserver(nullptr);
        }
    } desliga;
    const QVariantList boa = {1, QStringLiteral("ok"), QVariant(), QStringLiteral("1"), 1, QVariant(), QVariant(), QVariant()};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        CopyConnection c;
        c.open(cn);
        corte = Corte{&cn, c.value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()};
        // The server ends the copy's connection, from the test's own.
        static const auto termina = [] {
            corte.aTerminar = true;
            corte.cn->scalar("SELECT pg_terminate_backend(?, 5000)", {corte.pid});
            corte.aTerminar = false;
        };
        std::optional<CopyIn> in;
        in.emplace(c, "EmBruto", Colunas);
        for (int i = 0; i < 3; ++i) in->add(boa);
        if (k.quando == Quando::DepoisDeGravada)
            platform::setCopyAnswerObserver([](CopyConnection& cc, const QString& sql) {
                if (sql != QLatin1String("COMMIT")) return;
                cc.close();
                throw Failure(platform::ErrDbConnection, QStringLiteral("A ligação caiu antes da resposta."));
            });
        if (k.quando == Quando::AntesDeChegar)
            platform::setStatementObserver([](const QString& sql) {
                if (!corte.aTerminar && sql == QLatin1String("COMMIT")) termina();
            });
        if (k.quando == Quando::AntesDoCommit) termina();
        EXPECT_THROW(in->finish(), Failure);
        platform::setStatementObserver(nullptr);
        platform::setCopyAnswerObserver(nullptr);
        EXPECT_TRUE(c.isLost());
        EXPECT_EQ(in->commitUnanswered(), k.emDuvida);
        EXPECT_FALSE(in->transaction().isEmpty());
        CopyConnection outra;
        outra.open(cn);
        if (k.emDuvida) EXPECT_EQ(outra.committed(in->transaction(), "EmBruto"), k.gravada);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM EmBruto"), k.gravada ? 3 : 0);
        cn.execute("DELETE FROM EmBruto");
    }
    // A copy that went well is committed; its id is told as it is.
    CopyConnection c;
    c.open(cn);
    CopyIn in(c, "EmBruto", Colunas);
    in.add(boa);
    EXPECT_EQ(in.finish(), 1);
    EXPECT_FALSE(in.commitUnanswered());
    EXPECT_TRUE(c.committed(in.transaction(), "EmBruto"));
    EXPECT_THROW(c.committed("1; DROP TABLE EmBruto", "EmBruto"), Failure);
}

// The question whether a lost copy committed, on a copy connection without a command time-out and
// on the program's connection: a transaction whose state the server no longer keeps is said so in
// words; one still holding its lock on the table is waited for EsperaCopiaIncerta seconds at most,
// then said not to be told.
TEST_P(Copia, TheQuestionOfALostCopyIsBoundedAndAnsweredInWords) {
    CopyConnection c;
    c.open(db->connectString(), 5, 0);
    platform::Connection programa;
    programa.open(db->connectString(), 5, 0);
    for (const QString& velha : {descricao([&] { c.committed("3", QStringLiteral("EmBruto")); }),
                                 descricao([&] { platform::copyCommitted(programa, "3", QStringLiteral("EmBruto")); })})
        EXPECT_TRUE(velha.contains(QStringLiteral("(o servidor já não guarda o estado da transacção 3)"))) << velha.toStdString();
    // A transaction of another session that still holds its lock on the table.
    platform::Connection outra;
    outra.open(db->connectString());
    QByteArray id;
    {
        platform::Transaction aberta(outra);
        outra.execute(QStringLiteral("LOCK TABLE EmBruto IN EXCLUSIVE MODE"));
        id = outra.scalar(QStringLiteral("SELECT CAST(pg_current_xact_id() AS text)")).toString().toLatin1();
        const Prazo prazo(3 * platform::EsperaCopiaIncerta, QStringLiteral("A pergunta por uma cópia cuja transacção não acaba"));
        QElapsedTimer t;
        t.start();
        const QString espera = descricao([&] { c.committed(id, QStringLiteral("EmBruto")); });
        EXPECT_GE(t.elapsed(), 1000 * platform::EsperaCopiaIncerta - 500);
        EXPECT_TRUE(espera.contains(QStringLiteral("lock timeout"))) << espera.toStdString();
    }
    // Asked once that transaction has ended: it did not commit.
    EXPECT_FALSE(platform::copyCommitted(programa, id, QStringLiteral("EmBruto")));
}

TEST_P(Copia, NamesAndOpenTransactionsAreRefused) {
    CopyConnection c;
    c.open(cn);
    EXPECT_THROW(CopyIn(c, "EmBruto; DROP TABLE UmAUm", {"N"}), Failure);
    EXPECT_THROW(CopyIn(c, "EmBruto", {"N", "x y"}), Failure);
    EXPECT_THROW(CopyIn(c, "Ninguem", {"N"}), Failure);
    // Rows of a copy cannot join a transaction of the program's connection.
    cn.begin();
    EXPECT_THROW(platform::copyRows(cn, "EmBruto", {"N"}, {{1}}), Failure);
    cn.rollback();
    EXPECT_EQ(platform::copyRows(cn, "EmBruto", {"N"}, {{1}, {2}}), 2);
}

TEST_P(Copia, TheCommandTimeOutBoundsAReadAndAFrozenServer) {
    // A command time-out of one second: the server ends a slow read at it; the watch ends a frozen
    // server's call once it and the watch's margin pass, a wait bounded by three times that.
    constexpr int tempo = 1;
    const qint64 vigiadoMs = 3 * 1000LL * (tempo + platform::callMarginSeconds(tempo));
    CopyConnection c;
    c.open(db->connectString(), 2, tempo);
    QElapsedTimer t;
    t.start();
    const QString lenta = descricao([&] { c.copyOut("SELECT pg_sleep(10)", [](const platform::CopyRow&) {}); });
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_TRUE(lenta.contains(QStringLiteral("statement timeout")) || lenta.contains(QStringLiteral("cancel")))
        << lenta.toStdString();

    // A server that stops answering loses the connection within the bound.
    CopyConnection parada;
    parada.open(db->connectString(), 2, tempo);
    long long pid = 0;
    parada.copyOut("SELECT pg_backend_pid()", [&](const platform::CopyRow& r) { pid = r.value(0).toLongLong(); });
    ASSERT_GT(pid, 0);
    ProcessoParado congelado(pid);
    t.restart();
    const QString muda = descricao([&] { parada.copyOut("SELECT 1", [](const platform::CopyRow&) {}); });
    EXPECT_LT(t.elapsed(), vigiadoMs);
    EXPECT_TRUE(muda.contains(QStringLiteral("não respondeu"))) << muda.toStdString();
    EXPECT_FALSE(parada.isOpen());
}

TEST(CopiaLigacao, TheSettingsComeFromTheOdbcString) {
    const auto s = platform::libpqSettings(
        QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;PORT=5433;DATABASE=empresa;Username=quem;PWD={p;w}}x}"), 5, 30);
    std::map<QByteArray, QByteArray> m(s.begin(), s.end());
    EXPECT_EQ(m["host"], "127.0.0.1");
    EXPECT_EQ(m["port"], "5433");
    EXPECT_EQ(m["dbname"], "empresa");
    EXPECT_EQ(m["user"], "quem");
    EXPECT_EQ(m["password"], "p;w}x");
    EXPECT_EQ(m["connect_timeout"], "5");
    EXPECT_TRUE(m["options"].contains("statement_timeout=30000"));
    EXPECT_THROW(platform::libpqSettings(QStringLiteral("DRIVER=SQLite3;DATABASE=/tmp/x.db"), 0, 0), Failure);
    EXPECT_THROW(platform::libpqSettings(QStringLiteral("SERVER=a;SERVER=b"), 0, 0), Failure);
}

TEST(CopiaLigacao, TheLoginTimeOutEndsTheWaitForAServerThatNeverAnswers) {
    ServidorMudo mudo;
    ASSERT_GT(mudo.porta(), 0);
    CopyConnection c;
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(c.open(mudo.ligacao(), 2, 2), Failure);
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_FALSE(c.isOpen());
}

}  // namespace
