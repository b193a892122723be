// The copy engine's import of saved lots: rows of a post's file (SQLite) appended to the central
// database (PostgreSQL) one transaction per row, each bringing in the saved lot file it names;
// saved-lot rows whose lot fails go to Lote_guardado_Erro with the reason.
#include "SentidosTroca.h"
#include "common/FicheiroExportacao.h"
#include "common/LotesGuardados.h"
#include "common/ProgressoGravado.h"
#include "common/Repor.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "exchange/cls2004Tabelas.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

using namespace testsupport;
using platform::Connection;

namespace {

const QChar CR(13);

// A lot's table: name, column definitions in SQLite's SQL, and rows of every column.
struct TabelaLote {
    QString nome, colunas;
    std::vector<QVariantList> linhas;
};

class LotesGuardados : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        imptab.emplace(db->folder());
        utilizador.emplace(UserFact().CODIGO, QStringLiteral("ANA"));
        const QString caminho = db->folder() + QStringLiteral("/Posto.db");
        criaFicheiroSQLite(caminho);
        abreFicheiroTroca(posto, caminho);
        criaTabelasLotes(cn);
        // The central tables the lots bring rows into, and tables named as the file engine's own
        // and the saving program's, which no lot may fill.
        criaTabelaTroca(cn, "Candidato", "IdCandidato INTEGER, Nome citext, Valor NUMERIC(19,4), Data DATE, Activo SMALLINT");
        criaTabelaTroca(cn, "Alfa", "Id INTEGER, Nome VARCHAR(3)");
        criaTabelaTroca(cn, "Beta", "Id INTEGER, Nome VARCHAR(3)");
        criaTabelaTroca(cn, "MSysObjects", "Id INTEGER");
        criaTabelaTroca(cn, "msysACEs", "Id INTEGER");
        criaTabelaTroca(cn, "DB_REGISTRY_Lote", "Id INTEGER");
    }
    void TearDown() override {
        posto.close();
        utilizador.reset();
        imptab.reset();
        PgTest::TearDown();
    }

    // A lot file at caminho with the given tables, beside the engine's own and the saving
    // program's tables, each with a row.
    QString criaLote(const QString& caminho, const std::vector<TabelaLote>& tabelas) {
        QDir().mkpath(QFileInfo(caminho).path());
        Connection f;
        criaFicheiroLote(f, caminho);
        for (const char* propria : {"MSysObjects", "msysACEs", "DB_REGISTRY_Lote"}) {
            criaTabelaTroca(f, propria, "Id INTEGER");
            escreveLinhasTroca(f, propria, {"Id"}, {{1}});
        }
        for (const TabelaLote& t : tabelas) {
            f.execute(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.nome, t.colunas));
            for (const QVariantList& l : t.linhas) {
                QStringList marcas;
                for (int i = 0; i < l.size(); ++i) marcas << QStringLiteral("?");
                f.execute(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(t.nome, marcas.join(", ")), l);
            }
        }
        return caminho;
    }
    QString lote(const QString& nome, const std::vector<TabelaLote>& tabelas) {
        return criaLote(db->folder() + QStringLiteral("/lotes/") + nome, tabelas);
    }

    // Candidates as a lot carries them; its AUTOINCREMENT key gives the file the engine's own
    // table sqlite_sequence, which has no central counterpart.
    static TabelaLote candidatos(const std::vector<int>& ids) {
        TabelaLote t{"Candidato",
                     "IdCandidato INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT, Valor NUMERIC(19,4), Data DATETIME, Activo BOOLEAN",
                     {}};
        for (int id : ids)
            t.linhas.push_back({id, QStringLiteral("D'Ávila %1").arg(id), 12.5, QStringLiteral("2024-03-05 10:20:30"), 1});
        return t;
    }
    static TabelaLote alfa(int id) { return {"Alfa", "Id INTEGER, Nome TEXT", {{id, "A"}}}; }

    // The post's saved-lot rows: key, model, number, path (NULL for none) and the user column.
    void criaLotesPosto(const std::vector<QVariantList>& linhas) {
        criaTabelaTroca(posto, "LOTE_GUARDADO",
                        "IdLote INTEGER, Modelo VARCHAR(1), Id_Lote INTEGER, Local VARCHAR(20), Caminho_Guardado VARCHAR(250), "
                        "\"User\" VARCHAR(10), CtrImpKV INTEGER DEFAULT 0, Foto BLOB, SoNoPosto INTEGER");
        for (const QVariantList& l : linhas)
            posto.execute("INSERT INTO LOTE_GUARDADO (IdLote, Modelo, Id_Lote, Local, Caminho_Guardado, \"User\", Foto, SoNoPosto) "
                          "VALUES (?, ?, ?, 'POSTO', ?, 'RUI', X'00FF', 5)",
                          l);
    }

    cls2004Tabelas motor() {
        cls2004Tabelas t = motorTroca(posto, true, cn, false);
        t.ObjLbl2 = &lbl2;
        t.ObjLbl3 = &lbl3;
        return t;
    }

    QList<int> ids(Connection& c, const QString& sql) {
        QList<int> r;
        for (const auto& l : c.select(sql)) r << l.value(0).toInt();
        return r;
    }

    Connection posto;
    ProgressoGravado lbl2, lbl3;
    std::optional<FonteIMPTAB> imptab;
    std::optional<Repor<QString>> utilizador;
};
VELMORA_PG_TEST(LotesGuardados);

TEST_P(LotesGuardados, SavedLotRowsBringTheirLotOrGoToTheErrorTable) {
    escreveLoteGuardado(cn, "A", 123);
    const QString a123 = lote("A123.mdb", {candidatos({1231})});
    const QString b7 = lote("B7.mdb", {candidatos({71, 72})});
    const QString c9 = db->folder() + QStringLiteral("/lotes/C9.mdb");  // missing
    criaLotesPosto({{1, "A", 123, a123}, {2, "B", 7, b7}, {3, "C", 9, c9}, {4, "D", 4, QVariant()}});

    ProgressoGravado barra;
    cls2004Tabelas t = motor();
    t.ObjBarra = &barra;
    ASSERT_TRUE(t.OperacaoTabela("LOTE_GUARDADO", "Lote_Guardado", 5, "", "")) << qPrintable(t.MsgErro);

    // B7's lot came in, with its values' literals; nothing of the lot imported before.
    EXPECT_EQ(ids(cn, "SELECT IdCandidato FROM Candidato ORDER BY 1"), QList<int>({71, 72}));
    const auto c = cn.selectOne("SELECT Nome, Valor, Data, Activo FROM Candidato WHERE IdCandidato = 72");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text("Nome"), "D´Ávila 72");
    EXPECT_EQ(c->text("Valor"), "12.5000");
    EXPECT_EQ(c->value("Data").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(c->value("Activo").toInt(), 1);
    // The file engine's and the saving program's tables are never copied.
    for (const char* propria : {"MSysObjects", "msysACEs", "DB_REGISTRY_Lote"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(propria))), 0) << propria;

    // Written: B7 and the row without a lot (the User column quoted), beside the lot recorded before.
    EXPECT_EQ(ids(cn, "SELECT IdLote FROM Lote_Guardado ORDER BY 1"), QList<int>({2, 4, 123}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Lote_Guardado WHERE \"user\" = 'RUI' AND Local = 'POSTO'"), 2);
    // Failed: the lot imported before and the missing file, with the reason, user and date.
    const auto erros = cn.select("SELECT IdLote, ERRO, ControloUser, ControloData, \"user\" FROM Lote_guardado_Erro ORDER BY IdLote");
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_EQ(erros[0].value(0).toInt(), 1);
    EXPECT_EQ(erros[0].text("ERRO"), "LOTE A123 JÁ FOI IMPORTADO");
    EXPECT_EQ(erros[1].value(0).toInt(), 3);
    EXPECT_EQ(erros[1].text("ERRO"), "LOTE NÃO ENCONTRADO " + c9);
    for (const auto& e : erros) {
        EXPECT_EQ(e.text("ControloUser"), "ANA");
        EXPECT_EQ(e.value("ControloData").toDate(), QDate::currentDate());
        EXPECT_EQ(e.text("user"), "RUI");
    }
    // Only the rows written are marked on the post.
    EXPECT_EQ(ids(posto, "SELECT IdLote FROM LOTE_GUARDADO WHERE CtrImpKV = 1 ORDER BY 1"), QList<int>({2, 4}));
    EXPECT_EQ(t.CamposExcluidos, QStringList({"Foto", "SoNoPosto"}));

    // The run's captions and bar, and the lot table's.
    EXPECT_EQ(lbl2.textos, QStringList({"LOTE_GUARDADO / 4", "LOTE_GUARDADO / 4 / 3", "LOTE_GUARDADO / 4 / 2",
                                        "LOTE_GUARDADO / 4 / 1", "LOTE_GUARDADO / 4 / 0"}));
    EXPECT_EQ(lbl3.textos, QStringList({"Candidato", "Candidato / 2 / 1", "Candidato / 2 / 0", ""}));
    EXPECT_EQ(barra.value(), 4);
    EXPECT_FALSE(barra.visivel);
    // The text of the last lot stays.
    EXPECT_EQ(t.MsgErro, "LOTE NÃO ENCONTRADO " + c9);
}

// Rows of the candidacy and message tables are written and marked only when their lot came in;
// any other table's rows are written whatever became of their lot, and never marked.
TEST_P(LotesGuardados, OnlyTheMarkedTablesHoldBackARowWhoseLotFailed) {
    struct Caso {
        const char* tabela;
        QList<int> escritas, marcadas;
    };
    const Caso casos[] = {
        {"CANDIDATURA_IMPORTADA", {2}, {2}},
        {"Mensagem", {2}, {2}},
        {"Candidatura", {1, 2}, {}},
    };
    const QString falta = db->folder() + QStringLiteral("/lotes/Z1.mdb");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        cn.execute("DROP TABLE IF EXISTS Recebida");
        criaTabelaTroca(cn, "Recebida", "Id INTEGER, Texto citext, Caminho_Guardado citext, CtrImpKV SMALLINT");
        criaTabelaTroca(posto, c.tabela, "Id INTEGER, Texto VARCHAR(20), Caminho_Guardado VARCHAR(250), CtrImpKV INTEGER DEFAULT 0");
        escreveLinhasTroca(posto, c.tabela, {"Id", "Texto", "Caminho_Guardado"}, {{1, "com lote", falta}, {2, "sem lote", QVariant()}});

        cls2004Tabelas t = motor();
        ASSERT_TRUE(t.OperacaoTabela(c.tabela, "Recebida", 5, "", "")) << qPrintable(t.MsgErro);
        EXPECT_EQ(ids(cn, "SELECT Id FROM Recebida ORDER BY 1"), c.escritas);
        EXPECT_EQ(ids(posto, QStringLiteral("SELECT Id FROM %1 WHERE CtrImpKV = 1 ORDER BY 1").arg(c.tabela)), c.marcadas);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Lote_guardado_Erro"), 0);
    }
}

TEST_P(LotesGuardados, ListingTablesInAnyCaseGetTheirConfigurationCopied) {
    struct Caso {
        const char* origem;
        bool copia;
    };
    for (const Caso& c : {Caso{"Listagens", true}, Caso{"layout_antigo", false}}) {
        SCOPED_TRACE(c.origem);
        cn.execute("DROP TABLE IF EXISTS LISTAGENS");
        criaListagens(posto, c.origem, false);
        escreveListagens(posto, c.origem, {{1, "conf-1"}, {2, "conf-2"}});
        criaListagens(cn, "LISTAGENS", false);

        cls2004Tabelas t = motor();
        ASSERT_TRUE(t.OperacaoTabela(c.origem, "LISTAGENS", 5, "", "")) << qPrintable(t.MsgErro);
        EXPECT_EQ(t.CamposExcluidos, QStringList{"ConfListagem"});
        const auto r = cn.select("SELECT NumListagem, ConfListagem FROM LISTAGENS ORDER BY 1");
        ASSERT_EQ(r.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r[i].value(0).toInt(), i + 1);
            if (c.copia) EXPECT_EQ(r[i].value(1).toByteArray(), QByteArray("conf-") + QByteArray::number(i + 1));
            else EXPECT_TRUE(r[i].value(1).isNull());
        }
    }
}

// A lot that fails, wherever it fails, leaves nothing of it; the row goes to the error table
// with the reason. Each run also carries a lot that comes in, showing the copy works.
TEST_P(LotesGuardados, ALotThatFailsLeavesNothingOfIt) {
    struct Caso {
        const char* nome;
        std::vector<TabelaLote> tabelas;
        QString erro;  // the reason, or its beginning when it ends with CR
    };
    const std::vector<Caso> casos = {
        {"SegundaTabelaFalha", {alfa(10), {"Beta", "Id INTEGER, Nome TEXT", {{11, "longo demais"}}}},
         "FALHA COPIAR DADOS DE Beta PARA Beta" + QString(CR)},
        {"ColunaComEspaco", {alfa(10), {"Beta", "Id INTEGER, \"a b\" TEXT", {{11, "x"}}}}, "Nome de coluna inválido: a b"},
        {"TabelaComEspaco", {alfa(10), {"x y", "Id INTEGER", {{11}}}}, "Nome de tabela inválido: x y"},
        {"TabelaSemDestino", {alfa(10), {"Gama", "Id INTEGER", {{11}}}}, "FALHA PESQUISA TABELA Gama" + QString(CR)},
        {"SemTabelas", {}, "LOTE NÃO ENCONTRADO "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* tabela : {"Alfa", "Lote_Guardado", "Lote_guardado_Erro"})
            cn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        posto.execute("DROP TABLE IF EXISTS LOTE_GUARDADO");
        const QString falha = lote(QStringLiteral("%1/F1.mdb").arg(QLatin1String(c.nome)), c.tabelas);
        const QString bom = lote(QStringLiteral("%1/G2.mdb").arg(QLatin1String(c.nome)), {alfa(20)});
        criaLotesPosto({{1, "F", 1, falha}, {2, "G", 2, bom}});

        cls2004Tabelas t = motor();
        ASSERT_TRUE(t.OperacaoTabela("LOTE_GUARDADO", "Lote_Guardado", 5, "", "")) << qPrintable(t.MsgErro);
        EXPECT_EQ(ids(cn, "SELECT Id FROM Alfa"), QList<int>{20});
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Beta"), 0);
        EXPECT_EQ(ids(cn, "SELECT IdLote FROM Lote_Guardado"), QList<int>{2});
        const QString erro = cn.scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE IdLote = 1").toString();
        if (c.erro.endsWith(CR) || c.erro.endsWith(' ')) EXPECT_TRUE(erro.startsWith(c.erro)) << qPrintable(erro);
        else EXPECT_EQ(erro, c.erro);
        if (c.tabelas.empty()) EXPECT_EQ(erro, c.erro + falha);
        EXPECT_EQ(ids(posto, "SELECT IdLote FROM LOTE_GUARDADO WHERE CtrImpKV = 1"), QList<int>{2});
    }
}

// The mark and the error record find their row by its key whatever the key holds: the mark by
// the key as the post holds it, the error record by the key as it was written.
TEST_P(LotesGuardados, ATextKeyHoldingAnApostropheMarksExactlyItsOwnRow) {
    cn.execute("ALTER TABLE Lote_guardado_Erro ADD COLUMN Codigo citext");
    criaTabelaTroca(cn, "Recebida", "Codigo citext, Caminho_Guardado citext, CtrImpKV SMALLINT");
    criaTabelaTroca(posto, "LOTE_GUARDADO", "Codigo VARCHAR(20), Caminho_Guardado VARCHAR(250), CtrImpKV INTEGER DEFAULT 0");
    const QString falta = db->folder() + QStringLiteral("/lotes/D1.mdb");
    escreveLinhasTroca(posto, "LOTE_GUARDADO", {"Codigo", "Caminho_Guardado"},
                       {{"O'Neil", QVariant()}, {QStringLiteral("O´Neil"), QVariant()}, {"D'Arc", falta}});

    cls2004Tabelas t = motor();
    // The row written as the other's key is held back by the filter.
    ASSERT_TRUE(t.OperacaoTabela("LOTE_GUARDADO", "Recebida", 5, QStringLiteral("Codigo <> 'O´Neil'"), "")) << qPrintable(t.MsgErro);
    EXPECT_EQ(cn.scalar("SELECT string_agg(Codigo::text, '|') FROM Recebida").toString(), QStringLiteral("O´Neil"));
    const auto marcadas = posto.select("SELECT Codigo FROM LOTE_GUARDADO WHERE CtrImpKV = 1");
    ASSERT_EQ(marcadas.size(), 1u);
    EXPECT_EQ(marcadas[0].text("Codigo"), "O'Neil");
    const auto erro = cn.selectOne("SELECT Codigo, ERRO, ControloUser FROM Lote_guardado_Erro");
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->text("Codigo"), QStringLiteral("D´Arc"));
    EXPECT_EQ(erro->text("ERRO"), "LOTE NÃO ENCONTRADO " + falta);
    EXPECT_EQ(erro->text("ControloUser"), "ANA");
}

// The path comes from the data: it reaches the driver whole, so the file named is the one
// opened, not the one the text before its ";" names.
TEST_P(LotesGuardados, ALotPathHoldingASemicolonOpensThatFileAndNoOther) {
    const QString engano = criaLote(db->folder() + QStringLiteral("/lotes"), {alfa(99)});
    const QString caminho = criaLote(db->folder() + QStringLiteral("/lotes;x/F8.mdb"), {alfa(8)});
    criaLotesPosto({{1, "F", 8, caminho}});
    cls2004Tabelas t = motor();
    ASSERT_TRUE(t.OperacaoTabela("LOTE_GUARDADO", "Lote_Guardado", 5, "", "")) << qPrintable(t.MsgErro);
    EXPECT_EQ(ids(cn, "SELECT Id FROM Alfa"), QList<int>{8});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Lote_guardado_Erro"), 0);
    EXPECT_TRUE(QFileInfo(engano).isFile());
}

TEST_P(LotesGuardados, FailuresByStep) {
    criaTabelaTroca(cn, "Recebida", "Id INTEGER, Texto VARCHAR(3)");
    criaTabelaTroca(posto, "Outra", "Id INTEGER, Texto VARCHAR(20)");
    escreveLinhasTroca(posto, "Outra", {"Id", "Texto"}, {{1, "ok"}});
    criaTabelaTroca(posto, "Estranha", "Id INTEGER, \"a b\" INTEGER");
    escreveLinhasTroca(posto, "Estranha", {"Id"}, {{1}});
    struct Caso {
        const char* nome;
        QString origem, destino;
        bool semLbl2;
        QString erro;  // the text, or its beginning when it ends with CR
    };
    const Caso casos[] = {
        {"OrigemEmFalta", "NaoHa", "Recebida", false, "FALHA PESQUISA TABELA NaoHa" + QString(CR)},
        {"DestinoEmFalta", "Outra", "NaoHa", false, "FALHA PESQUISA TABELA NaoHa" + QString(CR)},
        {"SemLegenda", "Outra", "Recebida", true, "FALHA PESQUISA TABELA Recebida" + QString(CR)},
        {"ColunaInvalida", "Estranha", "Recebida", false, "Nome de coluna inválido: a b"},
        {"TabelaInvalida", "Outra;", "Recebida", false, "Nome de tabela inválido: Outra;"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cls2004Tabelas t = motor();
        if (c.semLbl2) t.ObjLbl2 = nullptr;
        EXPECT_FALSE(t.OperacaoTabela(c.origem, c.destino, 5, "", ""));
        if (c.erro.endsWith(CR)) EXPECT_TRUE(t.MsgErro.startsWith(c.erro)) << qPrintable(t.MsgErro);
        else EXPECT_EQ(t.MsgErro, c.erro);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Recebida"), 0);
    }
    cls2004Tabelas t = motor();
    ASSERT_TRUE(t.OperacaoTabela("Outra", "Recebida", 5, "", "")) << qPrintable(t.MsgErro);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Recebida"), 1);

    // Without a caption for the lot's tables, the lot fails and the row goes to the error table.
    criaLotesPosto({{1, "H", 1, lote("H1.mdb", {alfa(1)})}});
    t.ObjLbl3 = nullptr;
    ASSERT_TRUE(t.OperacaoTabela("LOTE_GUARDADO", "Lote_Guardado", 5, "", "")) << qPrintable(t.MsgErro);
    EXPECT_TRUE(cn.scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE IdLote = 1").toString().startsWith("FALHA PESQUISA TABELA Alfa" + QString(CR)));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Alfa"), 0);
}

// A row whose statement fails ends the run: the rows before it stay, and the failing row's
// transaction goes back with the lot it had brought in.
TEST_P(LotesGuardados, ARowThatFailsTakesItsLotBackAndEndsTheRun) {
    criaTabelaTroca(cn, "Recebida", "Id INTEGER, Texto VARCHAR(3), Caminho_Guardado citext");
    criaTabelaTroca(posto, "Outra", "Id INTEGER, Texto VARCHAR(20), Caminho_Guardado VARCHAR(250)");
    escreveLinhasTroca(posto, "Outra", {"Id", "Texto", "Caminho_Guardado"},
                       {{1, "ok", lote("H1.mdb", {alfa(1)})}, {2, "longo demais", lote("H2.mdb", {alfa(2)})}, {3, "ok", QVariant()}});
    ProgressoGravado barra;
    cls2004Tabelas t = motor();
    t.ObjBarra = &barra;
    EXPECT_FALSE(t.OperacaoTabela("Outra", "Recebida", 5, "", ""));
    EXPECT_TRUE(t.MsgErro.startsWith("FALHA COPIAR DADOS DE Outra PARA Recebida" + QString(CR))) << qPrintable(t.MsgErro);
    EXPECT_EQ(ids(cn, "SELECT Id FROM Recebida"), QList<int>{1});
    EXPECT_EQ(ids(cn, "SELECT Id FROM Alfa"), QList<int>{1});
    EXPECT_TRUE(barra.visivel);
    EXPECT_EQ(barra.value(), 1);
    EXPECT_FALSE(cn.inTransaction());
}

}  // namespace
