// The audit log: rows written into InfoBase, the table created when missing, failures.
#include "shell/clsControloLog.h"

#include "common/TestDb.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QRegularExpression>

#include <functional>

using platform::Money;
using testsupport::DbTest;

namespace {

// Checks the audit log class against the InfoBase table on both engines. A test calls one of the
// log's methods, then reads its Boolean answer, Status and Message, and compares the rows that
// reached the table. The log writes through the connection its AdoCn points to and signs rows with
// the code of the current user, so both are set before a test starts. The failure tests also show
// that the log leaves a transaction of its caller usable.
const QString Colunas = QStringLiteral("LocalST, IdRefST, EstadoST, DescST, ValorST, ObsST, UserST, DataST, HoraST");

class ControloLog : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // UserST is filled from this global code, which is why it is set here and cleared again at
        // the end.
        UserFact().CODIGO = QStringLiteral("ADMIN");
        // The log holds only a pointer to the fixture's connection, so closing and reopening cn in
        // a test also affects the log.
        log.AdoCn = &cn;
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        DbTest::TearDown();
    }
    int linhas() { return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM InfoBase")).toInt(); }
    // IdST comes first in the list and also gives the order, so rows come back in the order
    // written and column 0 is the only one expected to differ between equal entries.
    std::vector<platform::Record> registos() {
        return cn.select(QStringLiteral("SELECT IdST, ") + Colunas + QStringLiteral(" FROM InfoBase ORDER BY IdST"));
    }
    clsControloLog log;
};
VELMORA_DB_TEST(ControloLog);

}  // namespace

TEST_P(ControloLog, CadaOperacaoEscreveASuaLinha) {
    // Raw amounts carry four decimals: 123400 / 10000 = 12.34.
    const Money v = Money::fromRaw(123400);  // 12.34
    struct Caso {
        const char* nome;
        std::function<bool(clsControloLog&)> chamada;
        // What the row should hold: the number of the area, the reference and the state. The area
        // is fixed by the method called and isn't an argument.
        int local, idRef, estado;
        const char* desc;
        double valor;
        const char* obs;
    };
    // LogEspecial takes neither reference nor amount, and its row holds 20101003 and 0 there.
    // LogBancario takes no state and writes 0; its text also shows that an apostrophe is stored as
    // an acute accent, "it's" becoming "it´s".
    const Caso casos[] = {
        {"LogDocFacturacao", [&](clsControloLog& l) { return l.LogDocFacturacao(2, 501, v, "NOVO ESTADO"); }, 1, 501, 2, "NOVO ESTADO", 12.34, ""},
        {"LogCliente", [&](clsControloLog& l) { return l.LogCliente(1, 502, v, "CLIENTE", "obs 1"); }, 4, 502, 1, "CLIENTE", 12.34, "obs 1"},
        {"LogFornecedor", [&](clsControloLog& l) { return l.LogFornecedor(2, 503, v, "FORN", "obs 2"); }, 5, 503, 2, "FORN", 12.34, "obs 2"},
        {"LogTipoDocumento", [&](clsControloLog& l) { return l.LogTipoDocumento(3, 504, v, "TIPO", "obs 3"); }, 3, 504, 3, "TIPO", 12.34, "obs 3"},
        {"LogProduto", [&](clsControloLog& l) { return l.LogProduto(4, 505, -v, "PRODUTO", "obs 4"); }, 6, 505, 4, "PRODUTO", -12.34, "obs 4"},
        {"LogEspecial", [&](clsControloLog& l) { return l.LogEspecial(7, "ESPECIAL", "obs 5"); }, 7, 20101003, 7, "ESPECIAL", 0, "obs 5"},
        {"LogBancario", [&](clsControloLog& l) { return l.LogBancario(507, v, "BANCO", "it's"); }, 8, 507, 0, "BANCO", 12.34, "it´s"},
        {"LogFTecnica", [&](clsControloLog& l) { return l.LogFTecnica(5, 508, v, "FTECNICA", "obs 7"); }, 9, 508, 5, "FTECNICA", 12.34, "obs 7"},
        {"LogOrdemProducao", [&](clsControloLog& l) { return l.LogOrdemProducao(6, 509, v, "ORDEM", "obs 8"); }, 10, 509, 6, "ORDEM", 12.34, "obs 8"},
    };
    for (const Caso& c : casos) EXPECT_TRUE(c.chamada(log)) << c.nome << " " << log.Message.toStdString();
    EXPECT_TRUE(log.Status);
    EXPECT_EQ(log.Message, QString());

    cls2004MotorSQL motor;
    motor.Iniciar(isPg() ? 2 : 1);
    // The day is asked of the database, through the engine's own expression, because DataST is
    // compared with the server's date and not with this machine's.
    const QString hoje = cn.scalar(QStringLiteral("SELECT ") + motor.DataServidor()).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(hoje).hasMatch()) << hoje.toStdString();

    const auto rows = registos();
    // Must hold before the loop, which pairs row i with case i.
    ASSERT_EQ(rows.size(), std::size(casos));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Caso& c = casos[i];
        const platform::Record& r = rows[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(r.value("LocalST").toInt(), c.local);
        EXPECT_EQ(r.value("IdRefST").toInt(), c.idRef);
        EXPECT_EQ(r.value("EstadoST").toInt(), c.estado);
        EXPECT_EQ(r.text("DescST"), QString::fromUtf8(c.desc));
        EXPECT_DOUBLE_EQ(r.value("ValorST").toDouble(), c.valor);
        EXPECT_EQ(r.text("ObsST"), QString::fromUtf8(c.obs));
        EXPECT_EQ(r.text("UserST"), QStringLiteral("ADMIN"));
        EXPECT_EQ(r.text("DataST"), hoje);
        // The time has hours and minutes but no seconds, so two entries in the same minute carry
        // the same HoraST.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}$")).match(r.text("HoraST")).hasMatch());
    }
}

TEST_P(ControloLog, DuasLinhasNoMesmoMinutoSoDiferemNoIdST) {
    std::vector<platform::Record> rows;
    // Two tries, in case the clock turns a minute between the two calls.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        // Empties the table so that a second try again ends with exactly two rows.
        cn.execute(QStringLiteral("DELETE FROM InfoBase"));
        ASSERT_TRUE(log.LogDocFacturacao(1, 7, Money::fromInt(5), "ESTADO"));
        ASSERT_TRUE(log.LogDocFacturacao(1, 7, Money::fromInt(5), "ESTADO"));
        rows = registos();
        ASSERT_EQ(rows.size(), 2u);
        if (rows[0].text("HoraST") == rows[1].text("HoraST")) break;
    }
    EXPECT_NE(rows[0].value("IdST").toInt(), rows[1].value("IdST").toInt());
    // Starts at 1 to pass over IdST, which has just been checked to differ.
    for (int i = 1; i < rows[0].count(); ++i) EXPECT_EQ(rows[0].value(i), rows[1].value(i)) << rows[0].name(i).toStdString();
}

// The entry that finds the table missing must not be lost: the first call creates the table and
// still writes its row. The second call adds to that table and doesn't start a new one.
TEST_P(ControloLog, BaseSemInfoBaseGanhaATabela) {
    ASSERT_TRUE(KV2004RotinasBase::ApagaTabela(QStringLiteral("InfoBase"), cn));
    EXPECT_TRUE(log.LogCliente(1, 10, Money::fromInt(1), "NOVO", "primeira"));
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(log.LogCliente(2, 11, Money::fromInt(1), "NOVO", "segunda"));
    EXPECT_EQ(linhas(), 2);
}

TEST_P(ControloLog, DentroDaTransaccaoDoChamador) {
    // Without the table the log has to go through a failed INSERT and a creation, all inside the
    // caller's transaction.
    ASSERT_TRUE(KV2004RotinasBase::ApagaTabela(QStringLiteral("InfoBase"), cn));
    if (isPg()) {
        // Without the driver's own rollback of a failed statement, as PostgreSQL itself works:
        // one failure aborts the whole transaction.
        cn.close();
        cn.open(db->connectString() + QStringLiteral(";Protocol=7.4-0"));
    }
    cn.begin();
    cn.execute(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('ANTES', '1')"));
    // On PostgreSQL an unprotected error would make every later statement of the transaction fail,
    // so the log must confine its own failed INSERT before it creates the table and tries again.
    EXPECT_TRUE(log.LogDocFacturacao(1, 42, Money::fromInt(10), "ESTADO")) << log.Message.toStdString();
    // A failed write inside the transaction leaves it usable.
    EXPECT_FALSE(log.LogDocFacturacao(1, 43, Money::fromInt(10), QString(51, QLatin1Char('D'))));
    // This statement would be rejected if the failed entry above had left the transaction aborted.
    cn.execute(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('DEPOIS', '2')"));
    cn.commit();

    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ConfigParam WHERE FieldCFG IN ('ANTES', 'DEPOIS')")).toInt(), 2);
    const auto rows = registos();
    // Only reference 42 remains. The one with a description of 51 characters left no row, yet the
    // caller's two inserts on either side of it were committed.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("IdRefST").toInt(), 42);
}

// A description of 51 characters or an observation of 251 is enough to fail the entry; the text is
// not shortened to fit.
TEST_P(ControloLog, TextoLongoFalhaNumaTentativa) {
    struct {
        QString desc, obs;
    } casos[] = {{QString(51, QLatin1Char('D')), QString()}, {QStringLiteral("OK"), QString(251, QLatin1Char('O'))}};
    for (const auto& c : casos) {
        EXPECT_FALSE(log.LogCliente(1, 1, Money(), c.desc, c.obs));
        EXPECT_FALSE(log.Status);
        EXPECT_TRUE(log.Message.startsWith(QStringLiteral("INFO(001):"))) << log.Message.toStdString();
        // The prefix alone is 10 characters long, so a longer message means that a reason follows
        // it.
        EXPECT_GT(log.Message.size(), 10);
    }
    EXPECT_EQ(linhas(), 0);

    // The reason of the failure stays after a later success.
    const QString razao = log.Message;
    EXPECT_TRUE(log.LogCliente(1, 1, Money(), QStringLiteral("OK"), QString()));
    EXPECT_TRUE(log.Status);
    // Message isn't cleared by a success, so it can't be used to tell how the last call went.
    // Status and the returned value can.
    EXPECT_EQ(log.Message, razao);
}

TEST_P(ControloLog, TabelaQueNaoSePodeCriar) {
    // Something else holds the name: the INSERT fails, the column test fails, the creation fails.
    ASSERT_TRUE(KV2004RotinasBase::ApagaTabela(QStringLiteral("InfoBase"), cn));
    cn.execute(QStringLiteral("CREATE VIEW InfoBase AS SELECT 1 AS Outra"));
    QString criacao;
    // Provokes the creation error once by hand to learn its text, which differs between engines.
    // It is done before the transaction begins, so this failure can't spoil it.
    try {
        cn.execute(QStringLiteral("CREATE TABLE InfoBase (IdST INTEGER)"));
    } catch (const platform::Failure& f) {
        criacao = f.Description;
    }
    ASSERT_FALSE(criacao.isEmpty());

    cn.begin();
    cn.execute(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('ANTES', '1')"));
    EXPECT_FALSE(log.LogCliente(1, 1, Money(), QStringLiteral("NOVO"), QString()));
    EXPECT_FALSE(log.Status);
    EXPECT_TRUE(log.Message.startsWith(QStringLiteral("INFO(001):"))) << log.Message.toStdString();
    // The reason is the write's own failure, not the creation's.
    EXPECT_NE(log.Message, QStringLiteral("INFO(001):") + criacao);
    EXPECT_GT(log.Message.size(), 10);
    cn.commit();
    // The caller's row is committed even though both the write and the creation failed after it.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM ConfigParam WHERE FieldCFG = 'ANTES'")).toInt(), 1);
}

// No error reaches the log here, so it can only notice the loss by looking at the number of rows
// affected. It then answers with a message of its own, numbered 002.
TEST_P(ControloLog, LinhaQueNaoFicaEscrita) {
    // A trigger that drops the row: the INSERT runs but affects no row.
    if (isPg()) {
        // In PostgreSQL a BEFORE row trigger that returns NULL makes the server skip the row
        // without an error; RAISE(IGNORE) does the same in SQLite.
        cn.execute(QStringLiteral("CREATE FUNCTION descarta() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ LANGUAGE plpgsql"));
        cn.execute(QStringLiteral("CREATE TRIGGER descarta BEFORE INSERT ON InfoBase FOR EACH ROW EXECUTE FUNCTION descarta()"));
    } else {
        cn.execute(QStringLiteral("CREATE TRIGGER descarta BEFORE INSERT ON InfoBase BEGIN SELECT RAISE(IGNORE); END"));
    }
    EXPECT_FALSE(log.LogProduto(1, 1, Money(), QStringLiteral("PRODUTO"), QString()));
    EXPECT_FALSE(log.Status);
    EXPECT_EQ(log.Message, QStringLiteral("Falha ao inserir registo(002)."));
    EXPECT_EQ(linhas(), 0);
}

// 40000 and -40000 lie outside -32768 to 32767. Unlike a failed write, which returns false, this
// raises a failure to the caller, and nothing is written.
TEST_P(ControloLog, OperacaoEspecialForaDos16BitsNaoEscreve) {
    EXPECT_THROW(log.LogEspecial(40000, "ESPECIAL", QString()), platform::Failure);
    EXPECT_THROW(log.LogEspecial(-40000, "ESPECIAL", QString()), platform::Failure);
    EXPECT_EQ(linhas(), 0);
}

// With no connection set at all the log answers false with a reason behind INFO(001). With a
// connection that exists but is closed it gives a fixed message instead. Neither case raises a
// failure.
TEST(ControloLogSemLigacao, FechadaOuNenhuma) {
    clsControloLog log;
    EXPECT_FALSE(log.Status);
    EXPECT_EQ(log.Message, QString());
    EXPECT_EQ(log.AdoCn, nullptr);

    EXPECT_FALSE(log.LogBancario(1, Money(), "BANCO", QString()));
    EXPECT_TRUE(log.Message.startsWith(QStringLiteral("INFO(001):")));
    EXPECT_GT(log.Message.size(), 10);

    platform::Connection fechada;
    log.AdoCn = &fechada;
    EXPECT_FALSE(log.LogBancario(1, Money(), "BANCO", QString()));
    EXPECT_FALSE(log.Status);
    EXPECT_EQ(log.Message, QStringLiteral("Ligação à Base dados não estabelecida(001)."));
}
