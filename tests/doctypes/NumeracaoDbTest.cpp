// Taking numbers from a document type on the company server: the document series (its own or a
// shared one), the per-entity numbers, the processing sequence, a writer on a second connection
// changing a counter between the read and the update, overflow and the caller's rollback.
#include "common/EscritorConcorrente.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "platform/Transaction.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

#include <functional>

using namespace testsupport;

namespace {

const QString kFalha101 = QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL PARA Documento\r(Numeração de Documentos, Ocorrência Nº 101 )");

// A company database on the server, with the table names and the server's dialect as after a
// login, and the session's user ANA; the user put back when the test ends.
class Numeracao : public PgTest {
protected:
    Repor<QString> utilizador_{UserFact().CODIGO, QStringLiteral("ANA")};
    Repor<bool> armazens_{Config().TemArmazens, false};

    void carrega(Cls2004Numeracao& t, int id) {
        t.adoNum = &cn;
        ASSERT_TRUE(t.CarregaDocumento(id)) << t.DescErro().toStdString();
    }
    int valor(const QString& sql) { return cn.scalar(sql).toInt(); }
    int numUltDoc(int id) { return valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(id)); }

    // Runs chamada while a writer on a second connection has run sql in a transaction it holds
    // open: chamada reads the old values, and its update waits on the writer's lock until the
    // writer commits, then finds the row changed. Answers whether chamada was seen waiting.
    bool comConcorrente(const QString& sql, const std::function<void()>& chamada) {
        return comEscritorConcorrente(db->connectString(), sql, {}, chamada);
    }
};
VELMORA_PG_TEST(Numeracao);

}  // namespace

TEST_P(Numeracao, ConsecutiveNumbersFromTheTypesOwnSeries) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("NumUltDoc"), 41).com(QStringLiteral("DestTipoDoc"), 1).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    for (int esperado : {42, 43}) {
        ASSERT_TRUE(t.CarregaNovoNumero()) << t.DescErro().toStdString();
        EXPECT_EQ(t.NumeroGerado(), esperado);
        EXPECT_EQ(t.Erro(), 0);
        EXPECT_EQ(t.DescErro(), QString());
        EXPECT_EQ(t.TipoEntidade(), 1);
    }
    EXPECT_EQ(numUltDoc(1), 43);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NumeraDoc")), 0);  // not numbered per entity
}

TEST_P(Numeracao, ASharedSeriesAdvancesTheOtherTypeWhileTheEntityCountsUnderTheTypesOwnId) {
    // Type 2 (customers) numbers from the series of type 3 (suppliers), and per entity.
    LinhaTipoDocumento(3, QStringLiteral("VD")).com(QStringLiteral("NumUltDoc"), 100).com(QStringLiteral("DestTipoDoc"), 2).grava(cn);
    LinhaTipoDocumento(2, QStringLiteral("FR"))
        .com(QStringLiteral("NumUltDoc"), 5)
        .com(QStringLiteral("DestTipoDoc"), 1)
        .com(QStringLiteral("IdDocAssDoc"), 3)
        .opcoes({3, 17})
        .grava(cn);
    Cls2004Numeracao t;
    carrega(t, 2);
    ASSERT_EQ(t.DocAssociado, 3);
    ASSERT_TRUE(t.NumeraEntidade);
    t.EntidadeID = 7;

    ASSERT_TRUE(t.CarregaNovoNumero()) << t.DescErro().toStdString();
    EXPECT_EQ(t.NumeroGerado(), 101);
    EXPECT_EQ(t.TipoEntidade(), 2);
    EXPECT_EQ(t.NumeroGeradoEntidade, 1);
    EXPECT_EQ(numUltDoc(3), 101);
    EXPECT_EQ(numUltDoc(2), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NumeraDoc WHERE IdTipoDoc = 2 AND IdEntidade = 7 AND "
                                   "TipoEntidade = 2 AND UltNumeroDoc = 1")),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NumeraDoc")), 1);
}

TEST_P(Numeracao, AnEntitysFirstNumberIsOneAndCreatesItsRow) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("DestTipoDoc"), 1).opcoes({3}).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);

    struct Caso {
        int entidade, documento, daEntidade;
    };
    for (const Caso& c : {Caso{7, 1, 1}, Caso{7, 2, 2}, Caso{8, 3, 1}, Caso{7, 4, 3}}) {
        t.EntidadeID = c.entidade;
        ASSERT_TRUE(t.CarregaNovoNumero()) << t.DescErro().toStdString();
        EXPECT_EQ(t.NumeroGerado(), c.documento);
        EXPECT_EQ(t.NumeroGeradoEntidade, c.daEntidade) << "entity " << c.entidade;
    }
    const auto linha = cn.selectOne(QStringLiteral("SELECT * FROM NumeraDoc WHERE IdEntidade = 7"));
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->value(QStringLiteral("TipoEntidade")).toInt(), 1);
    EXPECT_EQ(linha->value(QStringLiteral("IdTipoDoc")).toInt(), 1);
    EXPECT_EQ(linha->value(QStringLiteral("UltNumeroDoc")).toInt(), 3);
    EXPECT_EQ(linha->value(QStringLiteral("Registo")).toDate(), QDate::currentDate());
    EXPECT_EQ(linha->value(QStringLiteral("ControloData")).toDate(), QDate::currentDate());
    EXPECT_EQ(linha->text(QStringLiteral("ControloUser")), QStringLiteral("ANA"));
}

TEST_P(Numeracao, ANumberTakenByAnotherWriterBetweenReadAndUpdateIsRefusedWithoutRetry) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("NumUltDoc"), 10).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    bool resultado = true;
    EXPECT_TRUE(comConcorrente(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 11 WHERE IdTipoDoc = 1"),
                               [&] { resultado = t.CarregaNovoNumero(); }));
    EXPECT_FALSE(resultado);
    EXPECT_EQ(t.Erro(), 3);
    EXPECT_EQ(t.DescErro(), kFalha101);
    EXPECT_EQ(t.NumeroGerado(), 11);  // the number it did not get
    EXPECT_EQ(numUltDoc(1), 11);      // the other writer's number only: no second attempt
}

TEST_P(Numeracao, AnEntityNumberTakenByAnotherWriterFailsOnlyTheEntityStep) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).opcoes({3}).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    t.EntidadeID = 7;
    ASSERT_TRUE(t.CarregaNovoNumero());
    carrega(t, 1);  // Erro 1 again, to show the entity step leaves it alone

    bool resultado = true;
    EXPECT_TRUE(comConcorrente(QStringLiteral("UPDATE NumeraDoc SET UltNumeroDoc = 2"),
                               [&] { resultado = t.CarregaNovoNumero(); }));
    EXPECT_FALSE(resultado);
    EXPECT_EQ(t.Erro(), 1);
    EXPECT_EQ(t.DescErro(), QStringLiteral("FALHA AO ACTUALIZAR NUMERAÇÃO PARA ESTA ENTIDADE\r(Numeração por Entidades Ocorrência Nº001)"));
    EXPECT_EQ(t.NumeroGeradoEntidade, -1);
    EXPECT_EQ(t.NumeroGerado(), 2);
    EXPECT_EQ(numUltDoc(1), 2);
}

TEST_P(Numeracao, AFailedEntityStepLeavesTheSeriesAdvancedUntilTheCallerRollsBack) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("NumUltDoc"), 10).opcoes({3}).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    t.EntidadeID = 7;
    ASSERT_TRUE(t.CarregaNovoNumero());
    cn.execute(QStringLiteral("UPDATE NumeraDoc SET UltNumeroDoc = 2147483647"));
    carrega(t, 1);
    {
        platform::Transaction tr(cn);
        EXPECT_FALSE(t.CarregaNovoNumero());
        EXPECT_EQ(t.Erro(), 1);
        EXPECT_EQ(t.DescErro(), QStringLiteral("FALHA AO OBTER Nº SEQ. PARA ESTA ENTIDADE\r(Numeração por Entidades Ocorrência Nº003)"));
        EXPECT_EQ(t.NumeroGeradoEntidade, 1);  // unchanged after a raised failure
        EXPECT_EQ(t.NumeroGerado(), 12);
        EXPECT_EQ(numUltDoc(1), 12);
        EXPECT_EQ(valor(QStringLiteral("SELECT UltNumeroDoc FROM NumeraDoc")), 2147483647);  // never wrapped
    }
    EXPECT_EQ(numUltDoc(1), 11);
}

TEST_P(Numeracao, CounterOverflowFailsInsteadOfWrapping) {
    LinhaTipoDocumento(1, QStringLiteral("FT"))
        .com(QStringLiteral("NumUltDoc"), 2147483647)
        .com(QStringLiteral("NumSeqProcDoc"), 2147483647)
        .grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);

    EXPECT_FALSE(t.CarregaNovoNumero());
    EXPECT_EQ(t.Erro(), -2);
    EXPECT_EQ(t.DescErro(), QStringLiteral("FALHA AO GERAR NÚMERO SEQUÊNCIAL:Overflow"));
    EXPECT_EQ(t.NumeroGerado(), 0);

    EXPECT_FALSE(t.CarregaNovoProcessamento());
    EXPECT_EQ(t.Erro(), -2);
    EXPECT_EQ(t.DescErro(), QStringLiteral("Não foi possível estabelecer a ligação."));
    EXPECT_EQ(t.ProcessamentoGerado(), 0);

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE NumUltDoc = 2147483647 AND "
                                   "NumSeqProcDoc = 2147483647")),
              1);
}

TEST_P(Numeracao, AMissingTypeIsReported) {
    // A shared series whose type is gone, and a type deleted after its load.
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("IdDocAssDoc"), 99).opcoes({17}).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    EXPECT_FALSE(t.CarregaNovoNumero());
    EXPECT_EQ(t.Erro(), 1);
    EXPECT_EQ(t.DescErro(), QStringLiteral("TIPO DE Documento NÃO ENCONTRADO.\r(Numeração de Documentos, Ocorrência Nº 102 )"));
    EXPECT_EQ(t.NumeroGerado(), 0);

    cn.execute(QStringLiteral("DELETE FROM TipoDocumento"));
    EXPECT_FALSE(t.CarregaNovoProcessamento());
    EXPECT_EQ(t.Erro(), 1);
    EXPECT_EQ(t.DescErro(), QStringLiteral("Tipo de Documento não existe."));
    EXPECT_EQ(t.ProcessamentoGerado(), 0);
}

TEST_P(Numeracao, ProcessingNumbersRetryAfterALostUpdate) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).com(QStringLiteral("NumSeqProcDoc"), 20).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);
    ASSERT_TRUE(t.CarregaNovoProcessamento());
    EXPECT_EQ(t.ProcessamentoGerado(), 21);

    bool resultado = false;
    EXPECT_TRUE(comConcorrente(QStringLiteral("UPDATE TipoDocumento SET NumSeqProcDoc = 22"),
                               [&] { resultado = t.CarregaNovoProcessamento(); }));
    EXPECT_TRUE(resultado) << t.DescErro().toStdString();
    EXPECT_EQ(t.Erro(), 0);
    EXPECT_EQ(t.DescErro(), QString());
    EXPECT_EQ(t.ProcessamentoGerado(), 23);
    EXPECT_EQ(valor(QStringLiteral("SELECT NumSeqProcDoc FROM TipoDocumento")), 23);
}

TEST_P(Numeracao, NullCountersOfAnotherProgramsColumnsAreRefusedAndTheRetriesAreBounded) {
    // An older table whose counters another program added without a default: they hold NULL,
    // which reads as 0 and never matches the update.
    criaTipoDocumentoSem(cn, {QStringLiteral("NumUltDoc"), QStringLiteral("NumSeqProcDoc")});
    cn.execute(QStringLiteral("ALTER TABLE TipoDocumento ADD NumUltDoc INTEGER, ADD NumSeqProcDoc INTEGER"));
    LinhaTipoDocumento(1, QStringLiteral("FT")).grava(cn);
    Cls2004Numeracao t;
    carrega(t, 1);

    EXPECT_FALSE(t.CarregaNovoNumero());
    EXPECT_EQ(t.Erro(), 3);
    EXPECT_EQ(t.DescErro(), kFalha101);

    // Every statement that tries to move the counter is counted.
    cn.execute(QStringLiteral("CREATE TABLE Tentativa (n INTEGER)"));
    cn.execute(QStringLiteral("CREATE FUNCTION conta_tentativa() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN INSERT INTO Tentativa VALUES (1); RETURN NULL; END $$"));
    cn.execute(QStringLiteral("CREATE TRIGGER tentativa AFTER UPDATE ON TipoDocumento FOR EACH STATEMENT "
                              "EXECUTE FUNCTION conta_tentativa()"));
    EXPECT_FALSE(t.CarregaNovoProcessamento());
    EXPECT_EQ(t.Erro(), 3);
    EXPECT_EQ(t.DescErro(), QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL DE PROCESSAMENTO\r(Numeração de Documentos, Ocorrência Nº 103 )"));
    EXPECT_EQ(t.ProcessamentoGerado(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tentativa")), Cls2004Numeracao::TentativasProcessamento);
}

TEST(NumeracaoSemLigacao, FailsWithItsMessage) {
    Cls2004Numeracao t;
    EXPECT_FALSE(t.CarregaNovoNumero());
    EXPECT_EQ(t.Erro(), -2);
    EXPECT_EQ(t.DescErro(), QStringLiteral("FALHA AO GERAR NÚMERO SEQUÊNCIAL:Ligação à base de dados não foi estabelecida."));
    EXPECT_FALSE(t.CarregaNovoProcessamento());
    EXPECT_EQ(t.Erro(), -2);
    EXPECT_EQ(t.DescErro(), QStringLiteral("Não foi possível estabelecer a ligação."));
}
