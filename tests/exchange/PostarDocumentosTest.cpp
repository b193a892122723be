// The posting of the imported documents on post files staged and copied as a run does it: each
// document's outcome (state, import code, outcome row, treasury data held back), the order and
// the progress codes, the list beside the outcomes, and a connection lost inside a document's
// transaction.
#include "common/ContasTeste.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/ProgressoGravado.h"
#include "shell/KV2004RotinasBase.h"

#include <map>
#include <stdexcept>

using namespace testsupport;

namespace {

// A post's document: its id, type, number, state (1 closed, 2 annulled) and what else it carries.
struct DocPosto {
    int id;
    const char* tipo;
    int numero;
    int facturado;
    int printDoc = 0;
    // A commission already processed: the state change refuses it.
    int comissao = 0;
};

// A post's payment movement of a document (by the document's post id).
struct MovPosto {
    int id;
    int documento;
    const char* total = "10";
};

class PostarDocumentos : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\nDOC=GT\r\n");
        dados.Vista.EscreverLog = [this](const QString& l) {
            log << l;
            if (aoEscrever) aoEscrever(l);
        };
        dados.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] << t; };
        dados.Vista.CarregarListaDocumentos = [this] { ++listas; };
        dados.DBar = &dBar;
        // FT: a customer's, posted to the current account with its treasury movement; GT a
        // plain type.
        LinhaTipoDocumento(1, "FT").com("DestTipoDoc", 1).com("TipoCCDoc", 1).com("FazMovTesDoc", 1).grava(cn);
        LinhaTipoDocumento(2, "GT").grava(cn);
        cliente = criaEntidadeCodigo(cn, "Cliente", "C1");
        criaConta(cn, {});
    }

    // Writes the post's file, stages it and copies its headers and lines as the run does, then
    // commits and reopens the connection: the state the posting starts from.
    void copia(const std::vector<DocPosto>& docs, const std::vector<MovPosto>& movimentos = {}) {
        {
            FicheiroPosto f(dados.FicheiroPosto);
            for (const DocPosto& d : docs) {
                f.documento(d.id, d.tipo, d.numero, d.facturado,
                            {{"CodEntidade", "C1"},
                             {"PrintDoc", d.printDoc},
                             {"ExportDoc", 1},
                             {"EstadoComissaoDoc", d.comissao},
                             {"TotDoc", "10"}});
                f.insere("LinhaDocumento", {{"IdLinhaDoc", d.id * 10}, {"IdDocumento", d.id}, {"QuantLinhaDoc", 1}});
            }
            for (const MovPosto& m : movimentos) f.pagamento(m.id, m.documento, m.total);
            f.carimbo("Exportação", "PT500100200", "P01");
            f.fecha();
        }
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, "P01");
        dados.AdoImp.begin();
        int progresso = 0;
        dados.ActualizarIdsDocumentos(progresso);
        dados.MarcarDocumentosImportar();
        for (const QString& t : dados.TiposImportar) ASSERT_TRUE(dados.ImportarDocumentosTipo(t)) << qPrintable(dados.TextoFase);
        ASSERT_TRUE(dados.AjustarIdLinhas());
        ASSERT_TRUE(dados.ImportarLinhasDocumentos()) << qPrintable(dados.TextoFase);
        dados.AdoImp.commit();
        dados.AbrirLigacao();
        log.clear();
        paineis.clear();
        presenter.entries.clear();
        listas = 0;
    }

    int central(int idPosto) {
        return cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {idPosto}).toInt();
    }
    QVariant coluna(int idPosto, const char* nome) {
        return cn.scalar(QStringLiteral("SELECT %1 FROM Documento WHERE IdDocumento = ?").arg(QLatin1String(nome)),
                         {central(idPosto)});
    }
    int codigo(int idPosto) {
        return cn.scalar("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {idPosto}).toInt();
    }
    QStringList resultados(int idPosto) {
        QStringList r;
        for (const auto& l : cn.select("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {idPosto})) r << l.text("DescErro");
        return r;
    }
    // A trigger that runs `corpo` (plpgsql) before each row of `evento` on `tabela`.
    void gatilho(const QString& tabela, const QString& evento, const QString& corpo) {
        cn.execute(QStringLiteral("CREATE FUNCTION f_%1() RETURNS trigger AS $$ BEGIN %2 RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(tabela, corpo));
        cn.execute(QStringLiteral("CREATE TRIGGER t_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION f_%1()").arg(tabela, evento));
    }

    ProgressoGravado dBar;
    QStringList log;
    std::function<void(const QString&)> aoEscrever;
    std::map<int, QStringList> paineis;
    int listas = 0;
    int cliente = 0;
};
VELMORA_PG_TEST(PostarDocumentos);

// Each outcome of the table, one document each, posted in one phase.
TEST_P(PostarDocumentos, EachDocumentEndsWithItsOutcome) {
    copia({{1, "FT", 1, 1, 1},
           {2, "FT", 2, 2},
           {3, "FT", 3, 1},
           {5, "FT", 5, 1, 0, 1},
           {6, "GT", 6, 1, 1}},
          {{51, 1}, {55, 5}});

    EXPECT_EQ(dados.ActualizarDocumentos(), 2);

    struct Esperado {
        int id;
        int facturado;
        int importDoc;
        QStringList resultado;
        long long sacoTes;
    };
    const QString comissao = QStringLiteral("Documento já processou comissão. Não pode efectuar alteração!");
    const std::vector<Esperado> casos = {
        {1, 1, 2, {"Importado Com Sucesso"}, 0},
        {2, 2, 5, {}, 0},
        {3, 0, 3, {"FALHA AO CARREGAR TESOURARIA"}, 0},
        {5, 0, 4, {comissao}, 1},
        // A type without treasury movements posts with an empty record.
        {6, 1, 2, {"Importado Com Sucesso"}, 0},
    };
    for (const Esperado& e : casos) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(coluna(e.id, "Facturado").toInt(), e.facturado);
        EXPECT_EQ(codigo(e.id), e.importDoc);
        EXPECT_EQ(resultados(e.id), e.resultado);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {central(e.id)}), e.sacoTes);
    }
    // Posted: one current-account entry and one audit row; annulled: none of either.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(1)}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(2)}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ?", {central(1)}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ?", {central(2)}), 0);
    // The posted ones keep the post's print mark; the export mark stays cleared.
    EXPECT_EQ(coluna(1, "PrintDoc").toInt(), 1);
    EXPECT_EQ(coluna(1, "ExportDoc").toInt(), 0);
    EXPECT_EQ(coluna(6, "PrintDoc").toInt(), 1);
    // The posted treasury document's movement carries the post's movement and the run's mark.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 51 AND FlagImpMov = 1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 55"), 0);
    EXPECT_EQ(listas, 1);
    EXPECT_TRUE(presenter.entries.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("«Falha ao carregar info. tesouraria»")));
    EXPECT_TRUE(log.contains(QStringLiteral("«Falha ao mudar estado:") + comissao + QStringLiteral("»")));
    EXPECT_TRUE(log.contains(QStringLiteral("»2 Documento(s) actualizado(s)«")));
    EXPECT_TRUE(log.contains(QStringLiteral("»1 Documento(s) actualizado(s)«")));
    EXPECT_FALSE(dBar.visivel);

    // The list shows each outcome beside its document.
    std::map<QString, QString> lista;
    for (const auto& d : dados.ListaDocumentos()) lista[d.TxtNumDocumento] = QString::number(d.ImportDoc) + "|" + d.DescErro;
    EXPECT_EQ(lista["FT 1"], "2|Importado Com Sucesso");
    EXPECT_EQ(lista["FT 2"], "5|");
    EXPECT_EQ(lista["FT 3"], "3|FALHA AO CARREGAR TESOURARIA");
    EXPECT_EQ(lista["FT 5"], "4|" + comissao);
}

TEST_P(PostarDocumentos, PostingRefusedRollsBackItsEntriesAndHoldsTheTreasuryData) {
    copia({{1, "FT", 1, 1}, {4, "FT", 4, 1}}, {{51, 1}, {54, 4, "25"}});
    // The fourth document's treasury movement is refused after its current-account entry.
    gatilho("MovimentoContaB", "INSERT", QStringLiteral("IF NEW.IdMovOld = 54 THEN RAISE EXCEPTION 'recusado'; END IF;"));

    EXPECT_EQ(dados.ActualizarDocumentos(), 1);

    EXPECT_EQ(coluna(4, "Facturado").toInt(), 0);
    EXPECT_EQ(codigo(4), 3);
    ASSERT_EQ(resultados(4).size(), 1);
    EXPECT_FALSE(resultados(4)[0].isEmpty());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(4)}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 54"), 0);
    // Held for a later posting of the document, with the post's movement's data.
    const auto saco = cn.selectOne("SELECT IdMovConta, TotalMov FROM SacoTes WHERE IdDocumento = ?", {central(4)});
    ASSERT_TRUE(saco);
    EXPECT_EQ(saco->value(0).toInt(), 1);
    EXPECT_EQ(KV2004RotinasBase::TextoParaValor(saco->text("TotalMov")), platform::Money::parse("25"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("«Falha ao actualizar:") + resultados(4)[0] + QStringLiteral("»")) ||
                resultados(4)[0].size() == 100);
    // The other document posted with its entry.
    EXPECT_EQ(coluna(1, "Facturado").toInt(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(1)}), 1);
}

// A document's outcome goes to the server with its commit; refused there, it takes the whole
// document down with it, and the document is posted again without it, its outcome written after:
// posted once, with one entry, one audit row and one outcome.
TEST_P(PostarDocumentos, AnOutcomeRefusedWithTheCommitPostsTheDocumentOnceAndWritesItAfter) {
    copia({{1, "FT", 1, 1}, {2, "FT", 2, 1}}, {{51, 1}, {52, 2}});
    // The first import code of success written is refused, once (a sequence is not undone with
    // its transaction).
    cn.execute("CREATE SEQUENCE recusas");
    gatilho("Tmp_Documento", "UPDATE",
            QStringLiteral("IF NEW.ImportDoc = 2 THEN IF nextval('recusas') = 1 THEN RAISE EXCEPTION 'recusado'; END IF; END IF;"));

    dados.ActualizarDocumentos();

    EXPECT_EQ(conta("SELECT last_value FROM recusas"), 3);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(coluna(id, "Facturado").toInt(), 1);
        EXPECT_EQ(codigo(id), 2);
        EXPECT_EQ(resultados(id), QStringList{"Importado Com Sucesso"});
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(id)}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ?", {central(id)}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = ?", {50 + id}), 1);
    }
    EXPECT_EQ(log.filter(QStringLiteral("»Importado com Sucesso«")).size(), 2);
    EXPECT_TRUE(presenter.entries.isEmpty());
}

// A statement refused in the middle of a document, where nothing goes on after a refusal (the
// audit row, written with the state after the entry), takes the whole document down: nothing of
// it stays, its outcome is written, and the next document posts.
TEST_P(PostarDocumentos, AStatementRefusedInTheMiddleOfADocumentUndoesItAllAndItsOutcomeIsWritten) {
    copia({{1, "FT", 1, 1}, {2, "FT", 2, 1}}, {{51, 1}, {52, 2}});
    const int primeiro = central(1);
    gatilho("InfoBase", "INSERT", QStringLiteral("IF NEW.IdRefST = %1 THEN RAISE EXCEPTION 'auditoria recusada'; END IF;").arg(primeiro));

    EXPECT_EQ(dados.ActualizarDocumentos(), 1);

    EXPECT_EQ(coluna(1, "Facturado").toInt(), 0);
    EXPECT_EQ(codigo(1), 4);
    ASSERT_EQ(resultados(1).size(), 1);
    EXPECT_TRUE(resultados(1)[0].contains(QStringLiteral("auditoria recusada"))) << qPrintable(resultados(1)[0]);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {primeiro}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 51"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ? OR IdDocValMov = ?", {primeiro, primeiro}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("«Falha ao mudar estado:") + resultados(1)[0] + QStringLiteral("»")));
    // The second one posted whole.
    EXPECT_EQ(coluna(2, "Facturado").toInt(), 1);
    EXPECT_EQ(codigo(2), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(2)}), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 52"), 1);
}

TEST_P(PostarDocumentos, DocumentsComeInThePostsOrderWithTheirProgressCodes) {
    // Numbers in the other order than the post's ids.
    copia({{8, "GT", 1, 1}, {7, "GT", 2, 1}});
    // The second document's import code cannot be written: the phase stops there.
    gatilho("Tmp_Documento", "UPDATE",
            QStringLiteral("IF NEW.IdDocumento = 8 AND NEW.ImportDoc = 2 THEN RAISE EXCEPTION 'recusado'; END IF;"));

    EXPECT_EQ(dados.ActualizarDocumentos(), 0);

    const QStringList actualizar = log.filter(">Actualizar : ");
    EXPECT_EQ(actualizar, QStringList({">Actualizar : GT 2", ">Actualizar : GT 1"}));
    ASSERT_EQ(presenter.count("erro"), 1);
    const QString t = QStringLiteral("ANOMALIA Nº[D-102/08] No Processo de Actualização de Documentos.");
    EXPECT_EQ(presenter.texts("erro")[0], t + "\r(UPDATE Tmp_Documento SET ImportDoc = 2 WHERE IdDocumento = 8)");
    EXPECT_TRUE(log.last().startsWith("«" + t + "\r(UPDATE Tmp_Documento SET ImportDoc = 2 WHERE IdDocumento = 8)-("));
    EXPECT_TRUE(log.last().contains("recusado"));
    // The document was committed before the failure; its code was not written.
    EXPECT_EQ(coluna(8, "Facturado").toInt(), 1);
    EXPECT_EQ(codigo(8), 1);
    EXPECT_EQ(codigo(7), 2);
    EXPECT_EQ(listas, 1);
}

TEST_P(PostarDocumentos, AnAnnulledDocumentWhoseStateCannotBeWrittenStopsThePhaseWithItsCode) {
    copia({{1, "GT", 1, 2}, {2, "GT", 2, 2}, {3, "GT", 3, 1}});
    // The second annulled document's state cannot be written.
    const int segundo = central(2);
    gatilho("Documento", "UPDATE",
            QStringLiteral("IF NEW.IdDocumento = %1 AND NEW.Facturado = 2 THEN RAISE EXCEPTION 'recusado'; END IF;").arg(segundo));

    EXPECT_EQ(dados.ActualizarDocumentos(), 0);

    // The first one annulled, with its code; the second with its code only; the phase stopped
    // before the third.
    EXPECT_EQ(coluna(1, "Facturado").toInt(), 2);
    EXPECT_EQ(codigo(1), 5);
    EXPECT_EQ(coluna(2, "Facturado").toInt(), -1);
    EXPECT_EQ(codigo(2), 5);
    EXPECT_EQ(coluna(3, "Facturado").toInt(), -2);
    EXPECT_EQ(codigo(3), 1);
    EXPECT_EQ(log.filter(">Actualizar : "), QStringList({">Actualizar : GT 1", ">Actualizar : GT 2"}));
    // The anomaly names the statement that failed alone, at its step.
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.texts("erro")[0], QStringLiteral("ANOMALIA Nº[D-102/13] No Processo de Actualização de Documentos.\r"
                                                         "(UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1)")
                                              .arg(segundo));
    EXPECT_EQ(listas, 1);
}

// The walk plans each prepared statement once while it posts, and gives the connection its
// planning back when it ends, also when it stops on a failure.
// Each step of a document's posting has a number of its own in the anomaly: the move to the
// next document (14) is not the import code of a document whose state change was refused (11).
TEST_P(PostarDocumentos, TheAnomalyNamesEachStepByANumberOfItsOwn) {
    copia({{1, "GT", 1, 1}, {2, "GT", 2, 1, 0, 1}});
    // The first run stops when the walk shows the first document done.
    dados.Vista.MostrarEstado = [this](int p, const QString& t) {
        if (p == 3 && t == QStringLiteral("1")) throw std::runtime_error("painel recusado");
        paineis[p] << t;
    };
    dados.ActualizarDocumentos();
    EXPECT_EQ(coluna(1, "Facturado").toInt(), 1);
    EXPECT_EQ(codigo(1), 2);
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_TRUE(presenter.texts("erro")[0].startsWith(QStringLiteral("ANOMALIA Nº[D-101/14] "))) << qPrintable(presenter.texts("erro")[0]);

    // The second run: the other document's state change is refused, and its import code 4 cannot
    // be written.
    presenter.entries.clear();
    dados.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] << t; };
    gatilho("Tmp_Documento", "UPDATE", QStringLiteral("IF NEW.ImportDoc = 4 THEN RAISE EXCEPTION 'recusado'; END IF;"));
    dados.ActualizarDocumentos();
    EXPECT_EQ(coluna(2, "Facturado").toInt(), 0);
    ASSERT_EQ(presenter.count("erro"), 1);
    EXPECT_EQ(presenter.texts("erro")[0], QStringLiteral("ANOMALIA Nº[D-101/11] No Processo de Actualização de Documentos.\r"
                                                         "(UPDATE Tmp_Documento SET ImportDoc = 4 WHERE IdDocumento = 2)"));
}

TEST_P(PostarDocumentos, TheWalkPlansEachShapeOnceAndGivesThePlanningBack) {
    copia({{8, "GT", 1, 1}, {7, "GT", 2, 1}});
    // What the import's own session plans by, seen as each document's import code is written;
    // the second document's code is refused, which stops the walk.
    gatilho("Tmp_Documento", "UPDATE",
            QStringLiteral("IF NEW.ImportDoc = 2 THEN PERFORM set_config('velmora.planos', current_setting('plan_cache_mode'), false); "
                           "END IF; IF NEW.IdDocumento = 8 AND NEW.ImportDoc = 2 THEN RAISE EXCEPTION 'recusado'; END IF;"));

    EXPECT_EQ(dados.ActualizarDocumentos(), 0);

    EXPECT_EQ(coluna(7, "Facturado").toInt(), 1);
    EXPECT_EQ(codigo(7), 2);
    EXPECT_EQ(dados.AdoImp.scalar("SELECT current_setting('velmora.planos', true)").toString(), QStringLiteral("force_generic_plan"));
    EXPECT_EQ(dados.AdoImp.scalar("SHOW plan_cache_mode").toString(), QStringLiteral("auto"));
}

TEST_P(PostarDocumentos, EmptyListRecreatesTheOutcomesAndPostsNothing) {
    copia({{1, "GT", 1, 1}});
    cn.execute("INSERT INTO Tmp_Erros (ID, DescErro) VALUES (99, 'antigo')");
    dados.TiposImportar.clear();
    EXPECT_EQ(dados.ActualizarDocumentos(), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Erros"), 0);
    EXPECT_EQ(coluna(1, "Facturado").toInt(), -2);
    EXPECT_EQ(listas, 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_P(PostarDocumentos, TypeWithoutDocumentsSaysSoAndTheNextFollows) {
    copia({{1, "GT", 1, 1}});
    EXPECT_EQ(dados.ActualizarDocumentos(), 0);
    EXPECT_EQ(log.mid(0, 2), QStringList({">Inicio da actualização: FT", "»Sem Documentos para actualizar«"}));
    EXPECT_EQ(log[2], ">Inicio da actualização: GT");
    EXPECT_EQ(coluna(1, "Facturado").toInt(), 1);
}

TEST_P(PostarDocumentos, ConnectionLostInsideADocumentsTransactionLeavesItUnfinished) {
    copia({{1, "FT", 1, 1}, {2, "FT", 2, 1}}, {{51, 1}, {52, 2}});
    // The second document's state change loses the connection before its commit.
    gatilho("Documento", "UPDATE",
            QStringLiteral("IF NEW.IdDocumentoOld = 2 AND NEW.Facturado = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;"));

    dados.ActualizarDocumentos();

    EXPECT_EQ(coluna(1, "Facturado").toInt(), 1);
    EXPECT_EQ(codigo(1), 2);
    // Unfinished: for the clean-up and a later run, with nothing posted and nothing held.
    EXPECT_EQ(coluna(2, "Facturado").toInt(), -2);
    EXPECT_EQ(codigo(2), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 52"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes"), 0);
    // The walk ends saying the connection was lost: no anomaly, and the state change's own
    // window, which blames the document, kept to the error log.
    EXPECT_EQ(presenter.count("erro"), 0) << qPrintable(presenter.texts("erro").join("\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("«Perdeu-se a ligação à base de dados da empresa»"))) << qPrintable(log.join("\n"));
}

}  // namespace
