// The clean-up of unfinished imports: which central documents go (negative state, any post,
// with their lines), which stay, what the operator is asked and told, and a failure of either
// statement leaving everything as it was.
#include "common/Documentos.h"
#include "common/ImportacaoFixture.h"
#include "common/ProgressoGravado.h"

using namespace testsupport;

namespace {

const QString Pergunta = QStringLiteral("Eliminar Documentos no Sistema\rque não concluiram o processo de importação");

class LimparDocumentos : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        dados.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] << t; };
        dados.Barra = &barra;
        presenter.infoAnswer = true;
    }

    // A central document of post `posto` (empty: made at the head office) in state `estado`,
    // with two lines.
    int documento(int numero, short estado, const QString& posto = QString()) {
        DocumentoTeste d;
        d.NumDocumento = numero;
        d.Facturado = estado;
        d.CodPosto = posto;
        d.IdDocumentoOld = posto.isEmpty() ? 0 : numero;
        d.linhas = {LinhaTeste{}, LinhaTeste{}};
        return gravaDocumento(cn, d);
    }
    // The documents left, by number.
    QList<int> restantes() {
        QList<int> n;
        for (const auto& r : cn.select("SELECT NumDocumento FROM Documento ORDER BY NumDocumento")) n << r.value(0).toInt();
        return n;
    }

    ProgressoGravado barra;
    std::map<int, QStringList> paineis;
};
VELMORA_PG_TEST(LimparDocumentos);

TEST_P(LimparDocumentos, UnfinishedDocumentsOfEveryPostGoWithTheirLines) {
    documento(1, -2, "P01");
    documento(2, -1, "P01");
    documento(3, -2, "P02");
    // Finished ones stay, an imported document whose posting failed (0) among them.
    documento(4, 0, "P01");
    documento(5, 1, "P02");
    documento(6, 2, "P01");
    documento(7, 0);

    dados.LimparDocumentosErros();

    EXPECT_EQ(restantes(), QList<int>({4, 5, 6, 7}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento"), 8);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento L WHERE NOT EXISTS "
                    "(SELECT 1 FROM Documento D WHERE D.IdDocumento = L.IdDocumento)"),
              0);
    ASSERT_EQ(presenter.entries.size(), 2);
    EXPECT_EQ(presenter.entries[0].kind, "info");
    EXPECT_EQ(presenter.entries[0].text, Pergunta);
    EXPECT_EQ(presenter.entries[0].caption, "Velmora");
    EXPECT_EQ(presenter.entries[0].mode, 3);
    EXPECT_EQ(presenter.entries[1].text, QStringLiteral("REMOÇÃO DE 3 DOCUMENTO(S) CONCLUÍDA"));
    EXPECT_EQ(presenter.entries[1].caption, "Velmora");
    EXPECT_EQ(presenter.entries[1].mode, 1);
    EXPECT_EQ(paineis[1], QStringList({"Processo lento! Aguarde Por favor...", ""}));
    EXPECT_EQ(barra.maximum(), 2);
    EXPECT_EQ(barra.value(), 2);
    // The work was committed on the import's own connection, reopened for it.
    EXPECT_TRUE(dados.AdoImp.isOpen());
    EXPECT_FALSE(dados.AdoImp.inTransaction());
}

// An invoice posted from a delivery note whose own import did not finish: the note goes, and the
// invoice's line takes back the post's ids of its source, for the next import of the post to
// point it at the note's new central line. Links to lines that stay are left alone.
TEST_P(LimparDocumentos, AFinishedLineMadeFromADeletedLineGetsThePostsIdsBack) {
    const auto linhaDe = [this](int doc) { return cn.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ?", {doc}).toInt(); };
    const auto feitoDe = [this](int numero, short estado, int docOrigem, int linOrigem) {
        DocumentoTeste d;
        d.NumDocumento = numero;
        d.Facturado = estado;
        d.CodPosto = QStringLiteral("P01");
        d.IdDocumentoOld = 10 + numero;
        d.linhas = {LinhaTeste{.IdDocOrigem = docOrigem, .IdLinOrigem = linOrigem, .LinProcOrigem = 1}};
        return gravaDocumento(cn, d);
    };
    const int guia = documento(1, -2, "P01");
    const int guiaFeita = documento(5, 1, "P01");
    cn.execute("UPDATE LinhaDocumento SET CodPosto = 'P01', IdLinhaDocOld = 100 + IdLinhaDoc");
    const int linhaGuia = linhaDe(guia), linhaFeita = linhaDe(guiaFeita);
    const int factura = feitoDe(2, 1, guia, linhaGuia);
    const int facturaPorAcabar = feitoDe(3, -2, guia, linhaGuia);
    const int facturaDaFeita = feitoDe(4, 1, guiaFeita, linhaFeita);
    cn.execute("UPDATE LinhaDocumento SET CodPosto = 'P01' WHERE IdLinOrigem > 0");

    dados.LimparDocumentosErros();

    EXPECT_EQ(restantes(), QList<int>({2, 4, 5}));
    const auto origem = [this](int doc) {
        const platform::Record r =
            *cn.selectOne("SELECT IdDocOrigem, IdLinOrigem, FlagLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ?", {doc});
        return QList<int>({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt()});
    };
    EXPECT_EQ(origem(factura), QList<int>({1, 100 + linhaGuia, 1}));
    EXPECT_EQ(origem(facturaDaFeita), QList<int>({guiaFeita, linhaFeita, 0}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(facturaPorAcabar)), 0);
}

TEST_P(LimparDocumentos, NothingToDeleteStillReportsTheCount) {
    documento(1, 1, "P01");
    dados.LimparDocumentosErros();
    EXPECT_EQ(restantes(), QList<int>({1}));
    EXPECT_EQ(presenter.texts("info").last(), QStringLiteral("REMOÇÃO DE 0 DOCUMENTO(S) CONCLUÍDA"));
}

TEST_P(LimparDocumentos, DecliningChangesNothing) {
    documento(1, -2, "P01");
    presenter.infoAnswer = false;
    dados.LimparDocumentosErros();
    EXPECT_EQ(restantes(), QList<int>({1}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento"), 2);
    EXPECT_EQ(presenter.texts("info"), QStringList({Pergunta}));
    EXPECT_FALSE(dados.AdoImp.isOpen());
    EXPECT_TRUE(paineis.empty());
}

// A statement the database refuses: the number of the failed command, and nothing deleted.
TEST_P(LimparDocumentos, RefusedStatementRollsBackAndNamesTheCommand) {
    const struct {
        const char* tabela;
        int comando;
    } casos[] = {{"LinhaDocumento", 1}, {"Documento", 2}};
    documento(1, -2, "P01");
    documento(2, 1, "P01");
    cn.execute("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado'; END $$ LANGUAGE plpgsql");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        presenter.entries.clear();
        paineis.clear();
        cn.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION recusa()")
                       .arg(QLatin1String(c.tabela)));

        dados.LimparDocumentosErros();

        EXPECT_EQ(restantes(), QList<int>({1, 2}));
        EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento"), 4);
        ASSERT_EQ(presenter.count("erro"), 1);
        EXPECT_EQ(presenter.texts("erro")[0], QStringLiteral("FALHA AO LIMPAR DOCUMENTOS: Comando Nº %1").arg(c.comando));
        EXPECT_TRUE(presenter.entries.last().description.contains("recusado"));
        EXPECT_EQ(presenter.count("info"), 1);
        EXPECT_EQ(paineis[1].last(), "");
        EXPECT_FALSE(barra.visivel);
        EXPECT_FALSE(dados.AdoImp.inTransaction());
        cn.execute(QStringLiteral("DROP TRIGGER recusa ON %1").arg(QLatin1String(c.tabela)));
    }
}

}  // namespace
