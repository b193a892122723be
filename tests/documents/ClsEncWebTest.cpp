// Web orders on the company server: each status change, a missing order or document, a failing
// statement, and the message kept across a later success.
#include "common/Documentos.h"
#include "common/EncomendasWeb.h"
#include "common/TestDb.h"
#include "documents/ClsEncWeb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

// Runs the six web order operations of the table below on a test database, then reads back the
// stored status and the Mensagem text. Each table row pairs a call with the status it must leave
// and the start of its failure text, so the success test and the failure test walk the same rows.
// The fixture gives w its connection before each test; a call answers true or false and puts the
// reason of a failure in Mensagem. Marking a document with its order goes through ActualizarDoc,
// which is tested apart.
class EncomendaWeb : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        w.AdoCn = &cn;
    }
    ClsEncWeb w;
};
VELMORA_PG_TEST(EncomendaWeb);

struct Operacao {
    const char* nome;
    std::function<bool(ClsEncWeb&, int)> chama;
    int estado;
    const char* erro;
};
// CloseEncomenda fills two rows because its flag picks the status: true gives 2, false gives 1,
// the status ReabreEncomenda also sets.
const Operacao kOperacoes[] = {
    {"confirmar", [](ClsEncWeb& w, int id) { return w.CloseEncomenda(id, true); }, 2, "Erro Fechar encomenda Web:"},
    {"fechar", [](ClsEncWeb& w, int id) { return w.CloseEncomenda(id, false); }, 1, "Erro Fechar encomenda Web:"},
    {"anular", [](ClsEncWeb& w, int id) { return w.AnulaEncomenda(id); }, 5, "Erro ao Anular encomenda Web:"},
    {"recusar", [](ClsEncWeb& w, int id) { return w.RecusarEncomenda(id); }, 9, "Erro ao recusar encomenda Web:"},
    {"reabrir", [](ClsEncWeb& w, int id) { return w.ReabreEncomenda(id); }, 1, "Erro ao reabrir encomenda Web:"},
    {"encerrar", [](ClsEncWeb& w, int id) { return w.EncerraEncomenda(id); }, 4, "Erro ao encerrar encomenda Web:"},
};

TEST_P(EncomendaWeb, EachOperationSetsItsStatusFromAnyOther) {
    // A bystander in status 7, which no operation sets, so an update reaching beyond its own order
    // would show.
    const int outra = gravaEncomendaWeb(cn, 7);
    for (const Operacao& o : kOperacoes) {
        for (int inicial : {0, o.estado}) {  // the status it already has is set again
            const int id = gravaEncomendaWeb(cn, inicial);
            w.Mensagem = QStringLiteral("anterior");
            EXPECT_TRUE(o.chama(w, id)) << o.nome;
            EXPECT_EQ(leStatusEncWeb(cn, id), o.estado) << o.nome;
            EXPECT_EQ(w.Mensagem, QStringLiteral("anterior")) << o.nome;
        }
    }
    EXPECT_EQ(leStatusEncWeb(cn, outra), 7);
}

TEST_P(EncomendaWeb, AMissingOrderOrAFailingStatementIsReported) {
    for (const Operacao& o : kOperacoes) {
        EXPECT_FALSE(o.chama(w, 999)) << o.nome;
        EXPECT_EQ(w.Mensagem, QStringLiteral("Encomenda nº 999 não foi encontrada.")) << o.nome;
    }
    // Without the table the statement itself fails, which must give the operation's own text
    // instead of the not-found one.
    cn.execute(QStringLiteral("DROP TABLE EncomendaWeb"));
    for (const Operacao& o : kOperacoes) {
        EXPECT_FALSE(o.chama(w, 1)) << o.nome;
        EXPECT_TRUE(w.Mensagem.startsWith(QString::fromUtf8(o.erro))) << o.nome << w.Mensagem.toStdString();
        // Being longer than the prefix shows that some detail of the failure follows it.
        EXPECT_GT(w.Mensagem.size(), QString::fromUtf8(o.erro).size()) << o.nome;
    }
}

TEST_P(EncomendaWeb, ADocumentIsMarkedAsMadeFromTheOrder) {
    const int doc = gravaDocumento(cn, DocumentoTeste{});
    EXPECT_TRUE(w.ActualizarDoc(doc, 42));
    const auto r = cn.selectOne(QStringLiteral("SELECT TipoOriDocumento, IdOriDocumento FROM Documento WHERE IdDocumento = %1").arg(doc));
    EXPECT_EQ(r->value(0).toInt(), 11);
    EXPECT_EQ(r->value(1).toInt(), 42);

    EXPECT_FALSE(w.ActualizarDoc(doc + 1, 42));
    EXPECT_EQ(w.Mensagem, QStringLiteral("Documento ID= %1 para colocar ref. Web não foi encontrado.").arg(doc + 1));
    // A later success leaves the message of the failure.
    EXPECT_TRUE(w.ActualizarDoc(doc, 43));
    EXPECT_EQ(w.Mensagem, QStringLiteral("Documento ID= %1 para colocar ref. Web não foi encontrado.").arg(doc + 1));

    // AdoCn is never set here; the call must still return false with a text.
    ClsEncWeb semLigacao;
    EXPECT_FALSE(semLigacao.ActualizarDoc(doc, 1));
    EXPECT_TRUE(semLigacao.Mensagem.startsWith(QStringLiteral("Erro ao actualizar Ref Web no documento:")));
}

}  // namespace
