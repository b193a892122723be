// The import's insertions before the documents, on a post's file staged as the window loads
// it: new customers and entities, the central identifiers of the staged documents and the
// documents already imported, and the post's cash sessions and lots.
#include "common/Documentos.h"
#include "common/FichasStock.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/ProgressoGravado.h"

using namespace testsupport;

namespace {

// Closing words that the session and lot anomaly texts share. The checks build their expected
// start from it, so it must match the import's text character for character.
const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");

// Fixture that replaces the window with recorders: log lines, panel texts, the bar and the two
// counters are kept in memory, so a test can compare exactly what was shown and in which order.
class ImportarIdentificadores : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\n");
        dados.Vista.EscreverLog = [this](const QString& l) { log << l; };
        // Only panel 1 is kept, so paineis holds the step titles and text sent to other panels
        // cannot disturb the list comparisons.
        dados.Vista.MostrarEstado = [this](int p, const QString& t) {
            if (p == 1) paineis << t;
        };
        dados.Barra = &barra;
        // The counts are stored as text through setText. An empty textos therefore means that the
        // callback never ran, which differs from a shown "0".
        dados.Vista.MostrarNovosClientes = [this](long long n) { nCli.setText(QString::number(n)); };
        dados.Vista.MostrarNovasEntidades = [this](long long n) { nEnt.setText(QString::number(n)); };
    }

    // Stages the post's file as the window loads it; the test's messages start afterwards.
    void carrega(FicheiroPosto& f) {
        // The stamp has to be written before the file is closed, and the file closed before the
        // window's load reads it.
        f.carimbo("Exportação", "PT500100200", "P01");
        f.fecha();
        dados.CarregarFicheiroPosto();
        // A load that goes wrong stops here with its own log as the reason, instead of failing
        // later in a check about something else.
        ASSERT_TRUE(cn.tableExists("Tmp_Documento")) << qPrintable(log.join('\n'));
        ASSERT_EQ(presenter.entries.size(), 0) << qPrintable(presenter.entries.value(0).text);
        // Drops what the load itself wrote, so the exact list comparisons see only the steps under
        // test. The bar is not reset, which is why tests read its value first and compare the
        // difference.
        log.clear();
        paineis.clear();
    }

    // Reads through cn and not through dados.AdoImp, so tests that open a transaction on the
    // import's connection end it before checking tables with this.
    QVariant valor(const QString& sql) { return cn.scalar(sql); }

    ProgressoGravado barra, nCli, nEnt;
    QStringList log, paineis;
};
VELMORA_PG_TEST(ImportarIdentificadores);

// ---- New customers and entities

TEST_P(ImportarIdentificadores, NewCustomersAndEntitiesGoInUnderNewIdentifiers) {
    // Central customer C1 is stored in upper case while the post sends "c1" below, so a comparison
    // that minds case would count three new customers instead of two.
    criaEntidadeCodigo(cn, "Cliente", "C1");
    // A central customer without a code hides no new one.
    criaEntidadeCodigo(cn, "Cliente", QString());
    criaEntidadeCodigo(cn, "Entidade", "E1");
    // Known as an entity only: a new customer all the same.
    criaEntidadeCodigo(cn, "Entidade", "C2");
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("Cliente", {{"CodEntidade", "c1"}});  // the code in another case is the same customer
        f.insere("Cliente", {{"CodEntidade", "C2"}});
        f.insere("Cliente", {{"CodEntidade", "C3"}});
        f.insere("Cliente", {{"CodEntidade", QVariant()}});  // no code: never new
        f.insere("Entidade", {{"CodEntidade", "E1"}});
        f.insere("Entidade", {{"CodEntidade", "E2"}});
        carrega(f);
    }
    // Taken before the import, so the rows it adds can be told from the existing ones by a higher
    // identifier.
    const long long idMaximo = conta("SELECT MAX(IdEntidade) FROM Cliente");
    const long long barraAntes = barra.value();

    EXPECT_TRUE(dados.ImportarNovasEntidades());
    EXPECT_EQ(dados.TextoFase, "");
    // Of the four staged customers, C2 and C3 count as new: c1 matches C1 and the row without a
    // code is left out.
    EXPECT_EQ(nCli.textos.value(0), "2");
    EXPECT_EQ(nEnt.textos.value(0), "1");
    // The bar moves once for customers and once for entities, however many rows each step inserts.
    EXPECT_EQ(barra.value(), barraAntes + 2);
    EXPECT_EQ(paineis, QStringList({"IMPORTAR NOVOS CLIENTES...", "IMPORTAR NOVAS ENTIDADES..."}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente WHERE CodEntidade IN ('C2', 'C3') AND IdEntidade > " +
                    QString::number(idMaximo)),
              2);
    // C1, the customer without a code, C2 and C3 make four. Counting distinct identifiers also
    // shows that no new customer shares one with another.
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT IdEntidade) FROM Cliente"), 4);
    // E1 and C2 were there before, and E2 is the one added.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade WHERE CodEntidade = 'E2'"), 1);
    EXPECT_EQ(presenter.entries.size(), 0);
}

// Finding no new customer is a success with a count of 0, and must not stop the entities step as a
// failure does.
TEST_P(ImportarIdentificadores, KnownCustomersInsertNothingAndEntitiesStillGoIn) {
    criaEntidadeCodigo(cn, "Cliente", "C1");
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("Cliente", {{"CodEntidade", "C1"}});
        f.insere("Entidade", {{"CodEntidade", "E9"}});
        carrega(f);
    }
    EXPECT_TRUE(dados.ImportarNovasEntidades());
    EXPECT_EQ(nCli.textos.value(0), "0");
    EXPECT_EQ(nEnt.textos.value(0), "1");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade WHERE CodEntidade = 'E9'"), 1);
}

// The two steps run in order and the first failure ends the call: the entities are neither
// announced, counted nor inserted, although E1 is staged and new.
TEST_P(ImportarIdentificadores, FailedCustomerCopySkipsTheEntities) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("Cliente", {{"CodEntidade", "C1"}});
        f.insere("Entidade", {{"CodEntidade", "E1"}});
        carrega(f);
    }
    // Removed after staging, so the load succeeds and the search for new customers is the first
    // thing to fail.
    cn.execute("DROP TABLE Tmp_Cliente");
    const long long barraAntes = barra.value();
    EXPECT_FALSE(dados.ImportarNovasEntidades());
    // Only the start is compared, which leaves whatever follows it in the text free to vary.
    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA PESQUISA TABELA Tmp_Cliente")) << qPrintable(dados.TextoFase);
    // The bar has already moved for the customers step when it fails, and the entities step adds
    // nothing.
    EXPECT_EQ(barra.value(), barraAntes + 1);
    EXPECT_TRUE(nCli.textos.isEmpty());
    EXPECT_TRUE(nEnt.textos.isEmpty());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Entidade"), 0);
    EXPECT_EQ(paineis, QStringList({"IMPORTAR NOVOS CLIENTES..."}));
}

// ---- Identifier remapping and the documents already imported

struct DocumentoPosto {
    int id;
    const char* tipo;
    int numero;
    // In the cases below, 1 goes with a customer code and 0 with an entity code. It decides which
    // central table the code is looked up in.
    int destino;  // TipoDestDocumento
    const char* codEntidade;
    int idEntidade;  // the post's
    int importDoc;   // the post's
};

// What a staged document should hold after the remapping and the marking. Central identifiers are
// known only once the test has created its rows, so -1 and -2 stand for them here and are replaced
// in the checking loop.
struct Remapeado {
    int idTipoDoc;  // -1: the central FT type, -2: the central GT type
    int podeImportar;
    int importDoc;          // after the marking
    // A QVariant, because a null is an expected result of its own: the code was not found and the
    // document is left with no entity.
    QVariant idEntidade;    // -1: the central C1, -2: the central E1
};

// Each case is one staged document, and all go through the same remapping and marking together. A
// rule that touched more rows than it should would therefore show up in a neighbouring case.
TEST_P(ImportarIdentificadores, StagedDocumentsGetCentralIdentifiers) {
    LinhaTipoDocumento(1, "FT").com("TipoStockDoc", 1).grava(cn);
    // Stock kind 4 is what sets GT apart from FT here: document 5 keeps the post's entity 77,
    // while document 6, with the same code E1, gets the central identifier.
    LinhaTipoDocumento(2, "GT").com("TipoStockDoc", 4).grava(cn);
    const int c1 = criaEntidadeCodigo(cn, "Cliente", "C1");
    const int e1 = criaEntidadeCodigo(cn, "Entidade", "E1");
    // Type 1 with number 7 is the pair that case 7 repeats. No other case has both, so exactly one
    // document is found already imported.
    DocumentoTeste central;
    central.IdTipoDoc = 1;
    central.NumDocumento = 7;  // brought from another post
    gravaDocumento(cn, central);

    const std::vector<std::pair<DocumentoPosto, Remapeado>> casos = {
        // A type unknown centrally: IdTipoDoc 0, PodeImportar -1; ImportDoc -1 only when it was 0.
        {{1, "XX", 1, 1, "C1", 50, 0}, {0, -1, -1, -1}},
        {{2, "XX", 2, 1, "C1", 50, 3}, {0, -1, 3, -1}},
        // The type's code in another case; the customer's central identifier.
        {{3, "ft", 3, 1, "C1", 50, 0}, {-1, 1, -1, -1}},
        // A customer code missing centrally: no customer.
        {{4, "FT", 4, 1, "C9", 50, 0}, {-1, 1, -1, QVariant()}},
        // An entity document of a type with stock kind 4 keeps the post's entity.
        {{5, "GT", 5, 0, "E1", 77, 0}, {-2, 1, -1, 77}},
        // Any other entity document: the central entity, or none.
        {{6, "FT", 6, 0, "E1", 78, 0}, {-1, 1, -1, -2}},
        {{9, "FT", 9, 0, "E9", 79, 0}, {-1, 1, -1, QVariant()}},
        // Same type and number as a central document: already imported.
        {{7, "FT", 7, 1, "C1", 50, 0}, {-1, 0, 1, -1}},
        // An entity document of an unknown type keeps the post's entity.
        {{8, "XX", 8, 0, "E1", 55, 0}, {0, -1, -1, 55}},
    };
    {
        FicheiroPosto f(dados.FicheiroPosto);
        // IdTipoDoc 40, ProcDoc 5 and JaProcDoc 1 are values the import has to overwrite, so a
        // column left untouched is noticed. Facturado is the id modulo 3, which spreads 0, 1 and 2
        // over the cases: document 5 gets 2, document 6 gets 0.
        for (const auto& [d, r] : casos)
            f.insere("Documento", {{"IdDocumento", d.id},
                                   {"CodTipoDoc", d.tipo},
                                   {"IdTipoDoc", 40},
                                   {"NumDocumento", d.numero},
                                   {"TxtNumDocumento", QStringLiteral("D %1").arg(d.id)},
                                   {"TipoDestDocumento", d.destino},
                                   {"CodEntidade", d.codEntidade},
                                   {"IdEntidade", d.idEntidade},
                                   {"ImportDoc", d.importDoc},
                                   {"Facturado", d.id % 3},
                                   {"ProcDoc", 5},
                                   {"JaProcDoc", 1}});
        carrega(f);
    }
    const long long barraAntes = barra.value();
    dados.AdoImp.begin();
    int progresso = 0;
    dados.ActualizarIdsDocumentos(progresso);
    // The counter ends at 5 when all the steps have run. The test with the failing customers step
    // sees it stop at 3.
    EXPECT_EQ(progresso, 5);
    // The four bar moves all belong to the remapping; the marking that follows leaves the bar
    // where it is.
    EXPECT_EQ(barra.value(), barraAntes + 4);
    dados.MarcarDocumentosImportar();
    EXPECT_EQ(barra.value(), barraAntes + 4);
    dados.AdoImp.commit();

    for (const auto& [d, r] : casos) {
        SCOPED_TRACE(d.id);
        const auto linha = cn.selectOne(QStringLiteral("SELECT IdTipoDoc, PodeImportar, ImportDoc, IdEntidade, EmProcessamento, "
                                                       "Tmp_Facturado, Facturado, ProcDoc, JaProcDoc, IdDocumentoOld "
                                                       "FROM Tmp_Documento WHERE IdDocumento = %1")
                                            .arg(d.id));
        ASSERT_TRUE(linha);
        // Turns the placeholders into the types stored above: -1 becomes 1 (FT), -2 becomes 2
        // (GT), and 0 stays 0 for a type unknown centrally.
        const int tipo = r.idTipoDoc == -1 ? 1 : r.idTipoDoc == -2 ? 2 : r.idTipoDoc;
        EXPECT_EQ(linha->value(0).toInt(), tipo);
        EXPECT_EQ(linha->value(1).toInt(), r.podeImportar);
        EXPECT_EQ(linha->value(2).toInt(), r.importDoc);
        QVariant entidade = r.idEntidade;
        // Post identifiers such as 77 and 55 pass through unchanged, and so does a null.
        if (entidade == QVariant(-1)) entidade = c1;
        if (entidade == QVariant(-2)) entidade = e1;
        // A null needs its own check, since toInt() would give 0 for it and hide the difference
        // between no entity and entity 0.
        if (entidade.isNull())
            EXPECT_TRUE(linha->value(3).isNull());
        else
            EXPECT_EQ(linha->value(3).toInt(), entidade.toInt());
        EXPECT_EQ(linha->value(4).toInt(), 0);
        // The state brought from the post is also held in Tmp_Facturado, and the two must still
        // agree after the marking.
        EXPECT_EQ(linha->value(5).toInt(), linha->value(6).toInt());
        EXPECT_EQ(linha->value(7).toInt(), 0);
        EXPECT_EQ(linha->value(8).toInt(), 0);
        // The post's own number stays in IdDocumentoOld, so the document can still be traced to
        // its source once it has a central identifier.
        EXPECT_EQ(linha->value(9).toInt(), d.id);
    }

    // The last line carries the number of documents found, here 1 for FT 7. It is written only
    // when there is at least one.
    EXPECT_EQ(log, QStringList({">Actualizar ID's dos documentos...", ">Actualizar ID's dos Clientes...",
                                ">Actualizar ID's das entidades...", ">Marcar documentos já importados...",
                                "«Atenção: 1 Documento(s) já importados»"}));
    EXPECT_EQ(paineis, QStringList({"AJUSTAR TIPOS DE DOCUMENTOS...", "AJUSTAR Nº INTERNO DE CLIENTES...",
                                    "AJUSTAR Nº INTERNO DE ENTIDADES...", "DETECTAR DOCUMENTOS JÁ IMPORTADOS..."}));
    // The phase text keeps the title of the last step even on success, so a filled TextoFase does
    // not by itself mean failure.
    EXPECT_EQ(dados.TextoFase, "Assinalar Documentos Já Importados ");
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].kind, "info");
    EXPECT_EQ(presenter.entries[0].text, "Atenção: 1 Documento(s) já importados\rVERIFIQUE LISTA NO FINAL DA IMPORTAÇÃO.");
    EXPECT_EQ(presenter.entries[0].caption, "Velmora");
    EXPECT_EQ(presenter.entries[0].mode, 1);
}

// The staged FT 8 shares its type with the central FT 7 but not its number, and both must match
// for a document to count as imported.
TEST_P(ImportarIdentificadores, NoDocumentAlreadyImportedShowsNothing) {
    LinhaTipoDocumento(1, "FT").grava(cn);
    DocumentoTeste central;
    central.IdTipoDoc = 1;
    central.NumDocumento = 7;
    gravaDocumento(cn, central);
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("Documento", {{"IdDocumento", 1}, {"CodTipoDoc", "FT"}, {"NumDocumento", 8}, {"TipoDestDocumento", 1}});
        carrega(f);
    }
    int progresso = 0;
    dados.ActualizarIdsDocumentos(progresso);
    // Calls the detection step directly, because its return value is the number of documents
    // found.
    EXPECT_EQ(dados.MarcarDocumentosImportados(), 0);
    EXPECT_EQ(presenter.entries.size(), 0);
    // The remapping's own lines are still in the log, so the check looks for the warning's opening
    // and not for an empty log.
    EXPECT_FALSE(log.join('\n').contains("«Atenção: "));
    EXPECT_EQ(valor("SELECT PodeImportar FROM Tmp_Documento").toInt(), 1);
}

// The remapping reports nothing itself: it lets the error out, and the caller learns from the
// counter which step was running.
TEST_P(ImportarIdentificadores, FailingStepLeavesItsProgressForTheRunsAnomaly) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("Documento", {{"IdDocumento", 1}, {"CodTipoDoc", "FT"}, {"NumDocumento", 8}});
        carrega(f);
    }
    // The customers' step cannot run without the staged customer codes.
    cn.execute("ALTER TABLE Tmp_Documento DROP COLUMN CodEntidade");
    // Passed by reference, so the value reached is still readable after the exception has left the
    // call.
    int progresso = 0;
    EXPECT_THROW(dados.ActualizarIdsDocumentos(progresso), platform::Failure);
    // 3 is the value during the customers step; a full run ends at 5.
    EXPECT_EQ(progresso, 3);
}

// ---- Cash sessions and lots

TEST_P(ImportarIdentificadores, SessionsAndLotsTakeCentralIdentifiersAndGoWithTheRollback) {
    // The head office's products of the lots.
    const int p3 = gravaProduto(cn, {.RefProduto = QStringLiteral("P3")});
    // The post's lots name these products by their central identifiers, so a lot is matched on
    // product and code together.
    const int p4 = gravaProduto(cn, {.RefProduto = QStringLiteral("P4")});
    // The same import runs twice, first undone and then kept, to show that its inserts belong to
    // the caller's transaction.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "commit" : "rollback");
        // The central rows made below go in through cn before the import's transaction begins, so
        // its rollback does not remove them. Without these deletes the second pass would start
        // with the first one's session and lots.
        cn.execute("DELETE FROM Sessao");
        cn.execute("DELETE FROM ProdutoLote");
        const int sessao = criaSessaoNatural(cn, 1, 10, QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        const int loteA = criaLoteCentral(cn, p3, "L1");
        const int loteB = criaLoteCentral(cn, p4, "P1");
        {
            FicheiroPosto f(dados.FicheiroPosto);
            // Known by its natural key, the start date written as text.
            f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}, {"NSeqSessao", 10}, {"DtIniSessao", "2024-05-01 08:00:00"}});
            // Session 11 has no central match and is the one to insert. Its start is given as a
            // date and time, where session 4 has text, so both forms are read.
            f.insere("Sessao", {{"IdSessao", 5}, {"IdCaixaSessao", 1}, {"NSeqSessao", 11},
                                {"DtIniSessao", QDateTime(QDate(2024, 5, 2), QTime(9, 30))}});
            f.insere("Documento", {{"IdDocumento", 1}, {"IdSessao", 4}});
            f.insere("Documento", {{"IdDocumento", 2}, {"IdSessao", 5}});
            f.insere("Documento", {{"IdDocumento", 3}, {"IdSessao", 99}});  // no staged session of that id
            // The movements use the two sessions in the opposite order to the documents, so a
            // relink by row position would be caught.
            f.insere("MovimentoContaB", {{"IdMovBanco", 1}, {"IdSessao", 5}});
            f.insere("MovimentoContaB", {{"IdMovBanco", 2}, {"IdSessao", 4}});
            // A post lot already central (code in another case), a new one created at the post
            // (twice the same code and product), a lot the head office sent, and one unknown.
            f.insere("ProdutoLote", {{"IdLote", -1}, {"IdProduto", p3}, {"CodLote", "l1"}, {"QtInLote", 1}});
            f.insere("ProdutoLote", {{"IdLote", -2}, {"IdProduto", p3}, {"CodLote", "L2"}, {"QtInLote", 5},
                                     {"DtValLote", QDateTime(QDate(2025, 1, 31), QTime(0, 0))}});
            // Same code and product as lot -2: both must end as one central lot, with the lines of
            // either pointing to it.
            f.insere("ProdutoLote", {{"IdLote", -3}, {"IdProduto", p3}, {"CodLote", "L2"}, {"QtInLote", 5}});
            f.insere("ProdutoLote", {{"IdLote", 8}, {"IdProduto", p4}, {"CodLote", "P1"}});
            f.insere("ProdutoLote", {{"IdLote", 9}, {"IdProduto", 5}, {"CodLote", "X"}});
            int linha = 0;
            // One line for each staged lot, numbered 1 to 6 in this order, and a last one with 0
            // for a line without a lot.
            for (int lote : {-1, -2, -3, 8, 9, 0})
                f.insere("LinhaDocumento", {{"IdLinhaDoc", ++linha}, {"IdDocumento", 1}, {"IdLote", lote}});
            carrega(f);
        }
        // The load sets these flags; they are checked first so that the import calls below have
        // sessions and lots to work on.
        ASSERT_TRUE(dados.TemSessoes && dados.TemLotes);

        dados.AdoImp.begin();
        ASSERT_TRUE(dados.ImportarSessoes()) << qPrintable(dados.TextoFase);
        ASSERT_TRUE(dados.ImportarLotes()) << qPrintable(dados.TextoFase);
        EXPECT_EQ(paineis, QStringList({"IMPORTAR SESSÕES DO CAIXA...", "IMPORTAR LOTES DO POSTO..."}));
        if (confirma)
            dados.AdoImp.commit();
        else
            dados.AdoImp.rollback();

        const int nova = confirma ? valor("SELECT IdSessao FROM Sessao WHERE NSeqSessao = 11").toInt() : 0;
        // One session existed before. The commit adds session 11, and the rollback leaves the
        // count at one.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Sessao"), confirma ? 2 : 1);
        // Two lots existed before. The commit adds a single L2, although the post sent it twice.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM ProdutoLote"), confirma ? 3 : 2);
        // The checks that follow need the remapped staging and the new central rows, which are
        // there only after the commit.
        if (!confirma) continue;

        // The new session must get a central number and not carry over the post's 5.
        EXPECT_NE(nova, 5);
        EXPECT_EQ(valor("SELECT IdSessao FROM Tmp_Documento WHERE IdDocumento = 1").toInt(), sessao);
        EXPECT_EQ(valor("SELECT IdSessao FROM Tmp_Documento WHERE IdDocumento = 2").toInt(), nova);
        // A session neither this file nor an earlier one brought: no session, never the post's id.
        EXPECT_EQ(valor("SELECT IdSessao FROM Tmp_Documento WHERE IdDocumento = 3").toInt(), 0);
        EXPECT_EQ(valor("SELECT IdSessao FROM Tmp_MovimentoContaB WHERE IdMovBanco = 1").toInt(), nova);
        EXPECT_EQ(valor("SELECT IdSessao FROM Tmp_MovimentoContaB WHERE IdMovBanco = 2").toInt(), sessao);

        // The quantity and expiry date come across with the new lot, not only its code and
        // product.
        const auto novo = cn.selectOne("SELECT IdLote, QtInLote, DtValLote FROM ProdutoLote WHERE CodLote = 'L2'");
        ASSERT_TRUE(novo);
        EXPECT_EQ(novo->value(1).toDouble(), 5.0);
        EXPECT_EQ(novo->value(2).toDate(), QDate(2025, 1, 31));
        const int loteNovo = novo->value(0).toInt();
        // Pairs of line and expected lot: -1 becomes loteA through "l1", -2 and -3 share the new
        // lot, 8 becomes loteB, 9 stays as it was and 0 stays 0.
        const std::vector<std::pair<int, int>> linhas = {{1, loteA}, {2, loteNovo}, {3, loteNovo}, {4, loteB}, {5, 9}, {6, 0}};
        for (const auto& [linha, lote] : linhas)
            EXPECT_EQ(valor(QStringLiteral("SELECT IdLote FROM Tmp_LinhaDocumento WHERE IdLinhaDoc = %1").arg(linha)).toInt(), lote)
                << linha;
        EXPECT_EQ(conta("SELECT COUNT(*) FROM ProdutoLote WHERE IdProduto = 5"), 0);
    }
}

// The sessions can be imported once for each load. A second call on the same staging fails and
// adds no session, even though the first was committed.
TEST_P(ImportarIdentificadores, SecondSessionImportWithoutReloadFails) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        // The start date is text without a time, a third form that the first import has to accept.
        f.insere("Sessao", {{"IdSessao", 4}, {"IdCaixaSessao", 1}, {"NSeqSessao", 10}, {"DtIniSessao", "2024-05-01"}});
        carrega(f);
    }
    dados.AdoImp.begin();
    ASSERT_TRUE(dados.ImportarSessoes()) << qPrintable(dados.TextoFase);
    dados.AdoImp.commit();
    dados.AdoImp.begin();
    EXPECT_FALSE(dados.ImportarSessoes());
    // The failed call leaves the transaction to its caller, so it is ended here before the table
    // is read.
    dados.AdoImp.rollback();
    // The variable error text stands between "( " and ") ", so the start and the end are compared
    // separately and the middle is left open.
    const QString inicio = QStringLiteral("ANOMALIA Nº[C-703] Na passagem de Sessões.\r") + Contactar + "\r( ";
    EXPECT_TRUE(dados.TextoFase.startsWith(inicio)) << qPrintable(dados.TextoFase);
    EXPECT_TRUE(dados.TextoFase.endsWith(") "));
    // The failure is handed back through the result and TextoFase; the import shows no message of
    // its own here.
    EXPECT_EQ(presenter.entries.size(), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Sessao"), 1);
}

TEST_P(ImportarIdentificadores, LotFailureReportsItsAnomaly) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.insere("ProdutoLote", {{"IdLote", -1}, {"IdProduto", 3}, {"CodLote", "L1"}});
        carrega(f);
    }
    // The lots themselves are still staged, but the lines that should be pointed to them are gone,
    // so the step cannot finish.
    cn.execute("DROP TABLE Tmp_LinhaDocumento");
    dados.AdoImp.begin();
    EXPECT_FALSE(dados.ImportarLotes());
    dados.AdoImp.rollback();
    EXPECT_TRUE(dados.TextoFase.startsWith(QStringLiteral("ANOMALIA Nº[C-303] Na passagem de lotes de produtos.\r") +
                                           Contactar + "\r( "))
        << qPrintable(dados.TextoFase);
    // After the rollback no lot may remain, whether or not L1 had been inserted before the
    // failure.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ProdutoLote"), 0);
    EXPECT_EQ(presenter.entries.size(), 0);
}

}  // namespace
