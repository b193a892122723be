// The import's document headers and lines, on post files staged as the window loads them and
// run through the remapping first, inside the run's transaction: which headers go in and with
// what state, which lines follow them, and the relink of lines made from other lines.
#include "common/Documentos.h"
#include "common/FicheiroPosto.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/ProgressoGravado.h"

#include <map>

using namespace testsupport;

namespace {

const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");

// A post's document: its id, type code, number and state (0 open, 1 closed, 2 annulled).
struct DocPosto {
    int id;
    const char* tipo;
    int numero;
    int facturado;
};

// A post's line; a line made from another names the post's ids of its source.
struct LinhaPosto {
    int id;
    int documento;
    int linOrigem = 0;
    int docOrigem = 0;
};

class ImportarDocumentos : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\n");
        dados.Vista.EscreverLog = [this](const QString& l) { log << l; };
        dados.Vista.MostrarEstado = [this](int p, const QString& t) { paineis[p] << t; };
        dados.DBar = &dBar;
        LinhaTipoDocumento(1, "FT").grava(cn);
        LinhaTipoDocumento(2, "GT").grava(cn);
        LinhaTipoDocumento(3, "NC").grava(cn);
    }

    // Writes and stages a post's file of post `posto`, then runs the remapping and the marking
    // that come before the headers, inside a transaction begun on the import's connection.
    void carrega(const QString& posto, const std::vector<DocPosto>& docs, const std::vector<LinhaPosto>& linhas) {
        {
            FicheiroPosto f(dados.FicheiroPosto);
            for (const DocPosto& d : docs)
                f.documento(d.id, d.tipo, d.numero, d.facturado, {{"TotDoc", "12.5"}});
            for (const LinhaPosto& l : linhas)
                f.insere("LinhaDocumento", {{"IdLinhaDoc", l.id},
                                            {"IdDocumento", l.documento},
                                            {"QuantLinhaDoc", 2},
                                            {"QuantGastaLinhaDoc", 1},
                                            {"ProcLinhaDoc", 2},
                                            {"FlagLinhaDoc", 0},
                                            {"LinProcOrigem", l.linOrigem ? 1 : 0},
                                            {"IdLinOrigem", l.linOrigem},
                                            {"IdDocOrigem", l.docOrigem},
                                            {"DesProduto", QStringLiteral("linha %1").arg(l.id)}});
            f.carimbo("Exportação", "PT500100200", posto);
            f.fecha();
        }
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, posto);
        dados.AdoImp.begin();
        int progresso = 0;
        dados.ActualizarIdsDocumentos(progresso);
        dados.MarcarDocumentosImportar();
        log.clear();
        paineis.clear();
        presenter.entries.clear();
    }

    // The headers of each listed type, then the lines; the counts of the types in `contagens`.
    bool importa(const QStringList& tipos) {
        contagens.clear();
        for (const QString& t : tipos) {
            if (!dados.ImportarDocumentosTipo(t)) return false;
            contagens << dados.NumDocsTipo;
        }
        return dados.AjustarIdLinhas() && dados.ImportarLinhasDocumentos();
    }

    // A whole post's file through the headers and lines, committed.
    void importaFicheiro(const QString& posto, const std::vector<DocPosto>& docs, const std::vector<LinhaPosto>& linhas) {
        carrega(posto, docs, linhas);
        ASSERT_TRUE(importa({"FT"})) << qPrintable(dados.TextoFase);
        dados.AdoImp.commit();
    }

    QVariant valor(const QString& sql) { return cn.scalar(sql); }
    // The central header of a post's document, by post id and post code (0 when none).
    int central(int idPosto, const QString& posto) {
        return cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = ?", {idPosto, posto})
            .toInt();
    }
    // The central line of a post's line.
    int linhaCentral(int idPosto, const QString& posto) {
        return cn.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdLinhaDocOld = ? AND CodPosto = ?", {idPosto, posto})
            .toInt();
    }

    ProgressoGravado dBar;
    QStringList log;
    std::map<int, QStringList> paineis;
    QList<long> contagens;
};
VELMORA_PG_TEST(ImportarDocumentos);

TEST_P(ImportarDocumentos, ClosedAndAnnulledHeadersOfListedTypesGoInWithTheirLines) {
    // FT 9 is central already (brought by another post or made at the head office).
    DocumentoTeste existente;
    existente.IdTipoDoc = 1;
    existente.NumDocumento = 9;
    gravaDocumento(cn, existente);

    struct Caso {
        DocPosto doc;
        int facturadoCentral;  // 99: not inserted
        int importDoc;         // staged, afterwards
    };
    const std::vector<Caso> casos = {
        {{1, "FT", 1, 1}, -2, 1},   // closed
        {{2, "FT", 2, 2}, -1, 1},   // annulled
        {{3, "FT", 3, 0}, 99, 0},   // open at the post: waits no more for its type
        {{4, "NC", 4, 1}, 99, -1},  // a type not listed
        {{5, "GT", 5, 0}, 99, 0},   // the only GT, open
        {{6, "FT", 9, 1}, 99, 1},   // already imported
        {{7, "XX", 7, 1}, 99, -1},  // a type unknown centrally
    };
    std::vector<DocPosto> docs;
    std::vector<LinhaPosto> linhas;
    for (const Caso& c : casos) {
        docs.push_back(c.doc);
        linhas.push_back({c.doc.id * 10, c.doc.id});
        linhas.push_back({c.doc.id * 10 + 1, c.doc.id});
    }
    carrega("P01", docs, linhas);
    const long long documentosAntes = conta("SELECT COUNT(*) FROM Documento");

    // Listed in lower case: the central type's code and the staged codes are matched without case.
    ASSERT_TRUE(importa({"ft", "GT"})) << qPrintable(dados.TextoFase);
    dados.AdoImp.commit();

    EXPECT_EQ(contagens, QList<long>({2, 0}));
    EXPECT_EQ(log, QStringList({">Importar Documento: ft...", ">Importar Documento: GT..."}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), documentosAntes + 2);
    EXPECT_EQ(presenter.entries.size(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doc.id);
        const auto staged = cn.selectOne(
            QStringLiteral("SELECT Facturado, EmProcessamento, ImportDoc FROM Tmp_Documento WHERE IdDocumento = %1").arg(c.doc.id));
        ASSERT_TRUE(staged);
        EXPECT_EQ(staged->value(0).toInt(), c.doc.facturado);
        EXPECT_EQ(staged->value(1).toInt(), 0);
        EXPECT_EQ(staged->value(2).toInt(), c.importDoc);

        const int id = central(c.doc.id, "P01");
        if (c.facturadoCentral == 99) {
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_GT(id, 0);
        const auto h = cn.selectOne(QStringLiteral("SELECT Facturado, ImportDoc, NumDocumento, IdTipoDoc, TotDoc, DataEmiDocumento "
                                                   "FROM Documento WHERE IdDocumento = %1")
                                        .arg(id));
        EXPECT_EQ(h->value(0).toInt(), c.facturadoCentral);
        EXPECT_EQ(h->value(1).toInt(), 1);
        EXPECT_EQ(h->value(2).toInt(), c.doc.numero);
        EXPECT_EQ(h->value(3).toInt(), 1);
        EXPECT_EQ(h->value(4).toString(), "12.5000");
        EXPECT_EQ(h->value(5).toDate(), QDate(2026, 3, 2));
        // Its two lines, under the central header, with the post's ids kept.
        const auto ls = cn.select(QStringLiteral("SELECT IdLinhaDocOld, CodPosto, QuantGastaLinhaDoc, ProcLinhaDoc, FlagLinhaDoc, "
                                                 "QuantLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY IdLinhaDocOld")
                                      .arg(id));
        ASSERT_EQ(ls.size(), 2u);
        for (size_t i = 0; i < ls.size(); ++i) {
            EXPECT_EQ(ls[i].value(0).toInt(), c.doc.id * 10 + static_cast<int>(i));
            EXPECT_EQ(ls[i].text("CodPosto"), "P01");
            EXPECT_EQ(ls[i].value(2).toDouble(), 0.0);
            EXPECT_EQ(ls[i].value(3).toInt(), 0);
            EXPECT_EQ(ls[i].value(4).toInt(), 1);
            EXPECT_EQ(ls[i].value(5).toDouble(), 2.0);
        }
    }
    // Only the inserted headers' lines went in; the others' left the staging.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LinhaDocumento"), 4);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_LinhaDocumento"), 4);

    EXPECT_EQ(paineis[1], QStringList({"AJUSTAR Nº INTERNO DAS LINHAS DOS DOCUMENTOS...",
                                       "AJUSTAR PROCESSAMENTOS NAS LINHAS DOS DOCUMENTOS..."}));
    EXPECT_EQ(paineis[2], QStringList({"DELETE(1)", "UPDATE(2)", "VIEW(3)", "UPDATE(4)", "DROP(5)", "5"}));
    EXPECT_EQ(paineis[3], QStringList({"5", "COPIA(1)", "VIEW(2)", "UPDATE(3)", "VIEW(5)"}));
}

TEST_P(ImportarDocumentos, LinesMadeFromOtherLinesAreRelinkedOncePerPostWhenTheirSourceArrives) {
    // The post's code holds an apostrophe: it is stored and compared with "´" in its place.
    const QString posto = QStringLiteral("P'01");
    const QString guardado = QStringLiteral("P´01");

    // Another post first: a line 30 of its own, and a line made from its own line 99, which
    // this post brings later and the other post never.
    importaFicheiro("P02", {{1, "FT", 50, 1}}, {{30, 1}, {10, 1, 99, 7}});

    // This post's first file: a line made from a line of the same file, and one made from line
    // 30, which has not arrived yet from this post.
    importaFicheiro(posto, {{1, "FT", 1, 1}}, {{10, 1}, {11, 1, 10, 1}, {12, 1, 30, 3}});
    EXPECT_EQ(valor("SELECT CodPosto FROM Documento WHERE NumDocumento = 1").toString(), guardado);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = '%1'").arg(guardado)), 3);
    const int doc1 = central(1, guardado);
    const int lin10 = linhaCentral(10, guardado);
    ASSERT_GT(doc1, 0);
    ASSERT_GT(lin10, 0);

    struct Ligacao {
        int linOrigem, docOrigem, flag;
    };
    const auto ligacao = [&](int idPosto, const QString& p) {
        const auto r = cn.selectOne("SELECT IdLinOrigem, IdDocOrigem, FlagLinhaDoc FROM LinhaDocumento "
                                    "WHERE IdLinhaDocOld = ? AND CodPosto = ?",
                                    {idPosto, p});
        return r ? Ligacao{r->value(0).toInt(), r->value(1).toInt(), r->value(2).toInt()} : Ligacao{-9, -9, -9};
    };
    const auto confere = [](const Ligacao& l, int linOrigem, int docOrigem, int flag) {
        EXPECT_EQ(l.linOrigem, linOrigem);
        EXPECT_EQ(l.docOrigem, docOrigem);
        EXPECT_EQ(l.flag, flag);
    };
    {
        SCOPED_TRACE("first file");
        confere(ligacao(11, guardado), lin10, doc1, 0);
        confere(ligacao(12, guardado), 30, 3, 1);
        confere(ligacao(10, guardado), 0, 0, 1);
    }

    // The second file brings line 30, a line made from line 10 of the first file, and a line 99.
    importaFicheiro(posto, {{3, "FT", 3, 2}, {4, "FT", 4, 1}}, {{30, 3}, {40, 4, 10, 1}, {99, 4}});
    const int doc3 = central(3, guardado);
    const int lin30 = linhaCentral(30, guardado);
    ASSERT_GT(lin30, 0);
    {
        SCOPED_TRACE("second file");
        confere(ligacao(12, guardado), lin30, doc3, 0);
        confere(ligacao(40, guardado), lin10, doc1, 0);
        confere(ligacao(11, guardado), lin10, doc1, 0);
    }

    // The other post's next file: its line made from its line 99 never takes this post's.
    importaFicheiro("P02", {{2, "FT", 51, 1}}, {{20, 2}});
    {
        SCOPED_TRACE("other post");
        confere(ligacao(10, "P02"), 99, 7, 1);
        confere(ligacao(12, guardado), lin30, doc3, 0);
    }
}

TEST_P(ImportarDocumentos, FailedHeaderCopyGivesTheStagedStatesBackAndTheEnginesText) {
    carrega("P01", {{1, "FT", 1, 1}, {2, "FT", 2, 2}, {3, "FT", 3, 0}, {4, "GT", 4, 1}}, {{10, 1}});
    // A number the central column cannot hold: the destination refuses that header.
    dados.AdoImp.execute("ALTER TABLE Tmp_Documento ALTER COLUMN NumDocumento TYPE BIGINT");
    dados.AdoImp.execute("UPDATE Tmp_Documento SET NumDocumento = 9000000000 WHERE IdDocumento = 2");

    EXPECT_FALSE(dados.ImportarDocumentosTipo("FT"));
    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA COPIAR DADOS DE Tmp_Documento PARA Documento\r")) << qPrintable(dados.TextoFase);
    EXPECT_EQ(presenter.entries.size(), 0);
    for (const auto& [id, facturado, importDoc] : std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 2, 1}, {3, 0, 0}, {4, 1, -1}}) {
        SCOPED_TRACE(id);
        const auto r = dados.AdoImp.selectOne(
            QStringLiteral("SELECT Facturado, EmProcessamento, ImportDoc FROM Tmp_Documento WHERE IdDocumento = %1").arg(id));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(0).toInt(), facturado);
        EXPECT_EQ(r->value(1).toInt(), 0);
        EXPECT_EQ(r->value(2).toInt(), importDoc);
    }
}

TEST_P(ImportarDocumentos, FailedLineCopyStillRelinksTheLinesThatWentIn) {
    carrega("P01", {{1, "FT", 1, 1}}, {{10, 1}, {11, 1, 10, 1}, {12, 1}});
    // A number the central column cannot hold: the destination refuses the last line.
    dados.AdoImp.execute("ALTER TABLE Tmp_LinhaDocumento ALTER COLUMN NumLinhaDoc TYPE BIGINT");
    dados.AdoImp.execute("UPDATE Tmp_LinhaDocumento SET NumLinhaDoc = 9000000000 WHERE IdLinhaDoc = 12");
    ASSERT_TRUE(dados.ImportarDocumentosTipo("FT")) << qPrintable(dados.TextoFase);
    ASSERT_TRUE(dados.AjustarIdLinhas());

    EXPECT_FALSE(dados.ImportarLinhasDocumentos());
    EXPECT_TRUE(dados.TextoFase.startsWith("FALHA COPIAR DADOS DE Tmp_LinhaDocumento PARA LinhaDocumento\r"))
        << qPrintable(dados.TextoFase);
    EXPECT_EQ(presenter.entries.size(), 0);
    const auto l = dados.AdoImp.selectOne("SELECT IdLinOrigem, FlagLinhaDoc FROM LinhaDocumento WHERE IdLinhaDocOld = 11");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->value(0).toInt(), dados.AdoImp.scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdLinhaDocOld = 10").toInt());
    EXPECT_EQ(l->value(1).toInt(), 0);
    EXPECT_FALSE(dados.AdoImp.tableExists("z_tmp_copia"));
}

TEST_P(ImportarDocumentos, UnexpectedErrorsShowTheirAnomaly) {
    carrega("P01", {{1, "FT", 1, 1}}, {{10, 1}});
    dBar.visivel = true;

    // The headers: the staged table lacks a column the marking writes.
    dados.AdoImp.execute("ALTER TABLE Tmp_Documento DROP COLUMN EmProcessamento");
    EXPECT_FALSE(dados.ImportarDocumentosTipo("FT"));
    const QString d085 = QStringLiteral("ANOMALIA Nº[D-085] Na passagem de Dados de Documentos.\r") + Contactar;
    EXPECT_EQ(dados.TextoFase, d085);
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].kind, "erro");
    EXPECT_EQ(presenter.entries[0].text, d085);
    EXPECT_EQ(presenter.entries[0].mode, 0);
    EXPECT_FALSE(presenter.entries[0].description.isEmpty());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 0);

    // The lines' ids: no staged lines at all.
    dados.AdoImp.execute("DROP TABLE Tmp_LinhaDocumento");
    presenter.entries.clear();
    paineis.clear();
    EXPECT_FALSE(dados.AjustarIdLinhas());
    EXPECT_EQ(dados.TextoFase, "E(001)Lista de Linhas Documentos a Actualizar");
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].text, "AJUSTAR ID DAS LINHAS IMPORTADAS\rE(001)Lista de Linhas Documentos a Actualizar");
    EXPECT_FALSE(dBar.visivel);
    EXPECT_EQ(paineis[3].value(paineis[3].size() - 1), "");
    EXPECT_EQ(paineis[2].value(paineis[2].size() - 1), "");

    // The lines' copy.
    dBar.visivel = true;
    presenter.entries.clear();
    EXPECT_FALSE(dados.ImportarLinhasDocumentos());
    const QString d001 = QStringLiteral("ANOMALIA Nº[D-001] Na passagem de Dados de Documentos.\r") + Contactar;
    EXPECT_EQ(dados.TextoFase, d001);
    ASSERT_EQ(presenter.entries.size(), 1);
    EXPECT_EQ(presenter.entries[0].text, d001);
    EXPECT_FALSE(dBar.visivel);
    EXPECT_EQ(paineis[2].value(paineis[2].size() - 1), "");
    EXPECT_EQ(paineis[3].value(paineis[3].size() - 1), "");
}

}  // namespace
