// The copy engine's further copies between the central database (PostgreSQL) and an exchange
// file (SQLite): re-creation without rows, the append in batches, and the append by a
// statement per row with its exclusions, row literals and the listing tables' configuration.
#include "SentidosTroca.h"
#include "common/FicheiroExportacao.h"
#include "common/ProgressoGravado.h"
#include "common/RecordingPresenter.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "common/VistasGrelha.h"
#include "exchange/cls2004Tabelas.h"
#include "platform/Money.h"
#include "shell/Schema.h"
#include "views/LayoutGrelha.h"

#include <map>

#include <QDateTime>

using namespace testsupport;
using platform::Connection;

namespace {

// Runs the copy engine over real tables and reads back what landed. A test builds a source and
// usually a destination, on the central connection or on a file made anew in SetUp, then calls
// OperacaoTabela with the operation number 1, 2 or 3. It then checks the return value, the
// destination's rows, MsgErro and, where one is attached, the progress bar. MsgErro puts a heading
// before CR and the detail after it, so most failure checks match the text up to CR and leave the
// database's own wording free.
const QChar CR(13);

// Holds both ends of a copy: cn comes from PgTest and ficheiro is added here. Two flags choose
// which of them plays source and which destination, so one test body can serve several directions.
class CopiasTabela : public PgTest {
protected:
    // The base SetUp has to run first, because the file is placed in the folder of db. The SQLite
    // file is created before it is opened, and each test starts with its own.
    void SetUp() override {
        PgTest::SetUp();
        const QString caminho = db->folder() + QStringLiteral("/Exporta.db");
        criaFicheiroSQLite(caminho);
        abreFicheiroTroca(ficheiro, caminho);
    }

    // Returns a reference to a fixture connection. Equal flags for source and destination
    // therefore give the same connection twice, and both tables then live in one database.
    Connection& ligacao(bool noFicheiro) { return noFicheiro ? ficheiro : cn; }

    // Passes each flag twice over, once to pick the connection and once to tell the engine which
    // dialect that side speaks. The two must agree, which is why tests go through here instead of
    // calling motorTroca.
    cls2004Tabelas motor(bool doFicheiro, bool paraFicheiro) {
        return motorTroca(ligacao(doFicheiro), doFicheiro, ligacao(paraFicheiro), paraFicheiro);
    }

    // IF EXISTS lets a loop call this before its first pass, when there is nothing to drop yet.
    static void apaga(Connection& c, const QStringList& tabelas) {
        for (const QString& t : tabelas) c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
    }

    // The condition is pasted into the SQL as it stands, so it must be valid in the dialect of c.
    // The default of 1 = 1 keeps the WHERE clause valid when the whole table is counted.
    long long conta(Connection& c, const QString& tabela, const QString& onde = QStringLiteral("1 = 1")) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toLongLong();
    }

    Connection ficheiro;
};
VELMORA_PG_TEST(CopiasTabela);

// ------------------------------------------------------------------ operation 1

TEST_P(CopiasTabela, RecreatesTheDestinationEmptyWithEverySourceColumn) {
    for (const Sentido& s : Sentidos) {
        SCOPED_TRACE(s.nome);
        Connection& ori = ligacao(s.doFicheiro);
        Connection& dest = ligacao(s.paraFicheiro);
        // The directions share two connections, so a table left by an earlier pass could be found
        // by the next one. Both names are cleared on the side that is about to use them.
        apaga(ori, {"Artigo"});
        apaga(dest, {"ZTmp_Artigo"});
        criaTabelaTroca(ori, "Artigo", "IdArtigo INTEGER, Codigo VARCHAR(20), Preco NUMERIC(19,4), Data TIMESTAMP");
        // The destination exists with other columns and rows: it is replaced.
        criaTabelaTroca(dest, "ZTmp_Artigo", "Velha INTEGER");
        escreveLinhasTroca(dest, "ZTmp_Artigo", {"Velha"}, {{7}});

        ProgressoGravado barra;
        cls2004Tabelas t = motor(s.doFicheiro, s.paraFicheiro);
        t.ObjBarra = &barra;
        // A marker text: finding it unchanged after the call shows that a successful operation
        // leaves MsgErro alone, so callers must go by the return value and not by an empty
        // message.
        t.MsgErro = "antes";
        // The filter names a column that Artigo does not have. Success shows that operation 1 does
        // not let the filter decide anything, since a query using it would fail.
        ASSERT_TRUE(t.OperacaoTabela("Artigo", "ZTmp_Artigo", 1, "NaoHa = 1", "")) << qPrintable(t.MsgErro);
        EXPECT_EQ(t.MsgErro, "antes");
        QStringList nomes;
        // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so the
        // names are compared in lower case. Their order is checked too.
        for (const auto& c : dest.columns("ZTmp_Artigo")) nomes << c.name.toLower();
        EXPECT_EQ(nomes, QStringList({"idartigo", "codigo", "preco", "data"}));
        EXPECT_EQ(conta(dest, "ZTmp_Artigo"), 0);
        EXPECT_EQ(barra.maximum(), 3);
        EXPECT_EQ(barra.value(), 3);
        EXPECT_EQ(barra.vezesValor, 4);  // set to 0, then a step at a time
        EXPECT_FALSE(barra.visivel);
    }
}

TEST_P(CopiasTabela, RecreationThatFailsStillEndsTheBar) {
    // BOOLEAN has no counterpart when both ends are central. The engine still sends the CREATE
    // TABLE, with a TIPODADOS marker in place of the type, and the database rejects it. The
    // statement sent is part of MsgErro.
    criaTabelaTroca(cn, "Estranha", "Id INTEGER, X BOOLEAN");
    ProgressoGravado barra;
    cls2004Tabelas t = motor(false, false);
    t.ObjBarra = &barra;
    EXPECT_FALSE(t.OperacaoTabela("Estranha", "ZTmp_Estranha", 1, ""));
    EXPECT_TRUE(t.MsgErro.endsWith(QStringLiteral(" TIPODADOS(11) ))"))) << qPrintable(t.MsgErro);
    EXPECT_TRUE(t.MsgErro.contains(CR + QStringLiteral("(CREATE TABLE ZTmp_Estranha ("))) << qPrintable(t.MsgErro);
    EXPECT_FALSE(cn.tableExists("ZTmp_Estranha"));
    EXPECT_EQ(barra.value(), 3);
    EXPECT_FALSE(barra.visivel);

    // A missing source fails at its reading, the bar left where it got to.
    ProgressoGravado outra;
    // A new bar is needed because the first one already stands at 3. Here the failure comes
    // earlier, so the bar stays visible at step 1 instead of being completed and hidden.
    t.ObjBarra = &outra;
    EXPECT_FALSE(t.OperacaoTabela("NaoHa", "ZTmp_Estranha", 1, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA PESQUISA TABELA NaoHa") + CR)) << qPrintable(t.MsgErro);
    EXPECT_TRUE(outra.visivel);
    EXPECT_EQ(outra.value(), 1);
}

TEST_P(CopiasTabela, RecreationNeverDropsACompanyTableNorTheSource) {
    criaTabelaTroca(cn, "Artigo", "Id INTEGER");
    escreveLinhasTroca(cn, "Artigo", {"Id"}, {{1}});
    cls2004Tabelas t = motor(false, false);
    // The refusal carries the same heading as a table that cannot be read, so the text alone does
    // not tell a protected destination from a missing one.
    EXPECT_FALSE(t.OperacaoTabela("Artigo", "Users", 1, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA PESQUISA TABELA Users") + CR)) << qPrintable(t.MsgErro);
    EXPECT_TRUE(cn.tableExists("Users"));
    // Unquoted, ARTIGO and Artigo are one table in PostgreSQL. Replacing the destination would
    // drop the source before it was read, so the comparison has to ignore case. The surviving row
    // shows that nothing was dropped.
    EXPECT_FALSE(t.OperacaoTabela("Artigo", "ARTIGO", 1, ""));
    EXPECT_EQ(conta(cn, "Artigo"), 1);

    // Into a file a company table is spelt as the schema spells its columns.
    cls2004Tabelas e = motor(false, true);
    // The same name is accepted when the destination is a file, because the protected table is the
    // central one.
    ASSERT_TRUE(e.OperacaoTabela("Users", "Users", 1, "")) << qPrintable(e.MsgErro);
    QStringList registo, ficheiroNomes;
    // Spelling is compared exactly here, without lowering the case: the names must come from the
    // schema, not from the lower-case form PostgreSQL stores.
    for (const auto& c : schema::findTable("Users")->columns) registo << c.name;
    for (const auto& c : ficheiro.columns("Users")) ficheiroNomes << c.name;
    EXPECT_EQ(ficheiroNomes, registo);
}

// ------------------------------------------------------------------ operation 2

// A post's product table in the file and its central counterpart, numbered by the database.
void criaProdutos(Connection& ficheiro, Connection& central, int linhas, int comprida = 0) {
    criaTabelaTroca(ficheiro, "Produto", "IdProduto INTEGER, Ref VARCHAR(20), Preco NUMERIC(19,4), Data DATETIME, Peso DOUBLE");
    std::vector<QVariantList> rows;
    // Rows count from 1, so the default comprida of 0 marks none. The marked row gets an
    // eight-character Ref, which the file accepts but the central VARCHAR(6) refuses; the other
    // references fit, R1203 being five characters long.
    for (int i = 1; i <= linhas; ++i)
        rows.push_back({i, i == comprida ? QStringLiteral("comprida") : QStringLiteral("R%1").arg(i), QStringLiteral("%1.25").arg(i),
                        QStringLiteral("2024-03-05 10:20:30"), 0.5});
    escreveLinhasTroca(ficheiro, "Produto", {"IdProduto", "Ref", "Preco", "Data", "Peso"}, rows);
    // BY DEFAULT lets an insert supply IdProduto itself, which a copy that keeps the source's ids
    // depends on. Marca exists on this side only and must fall back to its default of 0.
    criaTabelaTroca(central, "Lote_Produto",
                    "IdProduto INTEGER GENERATED BY DEFAULT AS IDENTITY, Ref VARCHAR(6), Preco NUMERIC(19,4), Data TIMESTAMP, "
                    "Peso DOUBLE PRECISION, Marca SMALLINT DEFAULT 0");
}

TEST_P(CopiasTabela, AppendsTheRowsConvertedToTheDestinationsKinds) {
    criaProdutos(ficheiro, cn, 3);
    // A row already in place shows that operation 2 adds to the table: 1 old row plus the 2 that
    // pass the filter gives the 3 counted below.
    escreveLinhasTroca(cn, "Lote_Produto", {"IdProduto", "Ref"}, {{100, "velho"}});
    ProgressoGravado barra;
    cls2004Tabelas t = motor(true, false);
    t.ObjBarra = &barra;
    ASSERT_TRUE(t.OperacaoTabela("Produto", "Lote_Produto", 2, "IdProduto >= 2")) << qPrintable(t.MsgErro);
    EXPECT_EQ(t.NumRegistos, 2);
    EXPECT_EQ(conta(cn, "Lote_Produto"), 3);
    // Looking the row up by id 3 also proves that ids are carried over. Had the database numbered
    // the two new rows, they would be 1 and 2 and this query would find nothing.
    const auto r = cn.selectOne("SELECT Ref, Preco, Data, Peso, Marca FROM Lote_Produto WHERE IdProduto = 3");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("Ref"), "R3");
    EXPECT_EQ(platform::Money::fromVariant(r->value("Preco")), platform::Money::parse("3.25"));
    EXPECT_EQ(r->value("Data").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(r->value("Peso").toDouble(), 0.5);
    EXPECT_EQ(r->value("Marca").toInt(), 0);
    EXPECT_EQ(barra.maximum(), 2);
    EXPECT_EQ(barra.value(), 2);
    EXPECT_FALSE(barra.visivel);

    // A filter that selects nothing: nothing to append.
    ASSERT_TRUE(t.OperacaoTabela("Produto", "Lote_Produto", 2, "IdProduto > 99")) << qPrintable(t.MsgErro);
    EXPECT_EQ(t.NumRegistos, 0);
    EXPECT_EQ(conta(cn, "Lote_Produto"), 3);
}

TEST_P(CopiasTabela, AppendFailuresByStep) {
    criaProdutos(ficheiro, cn, 3);
    // Without Peso the destination cannot take one of the source's columns. The append fails as a
    // whole and does not skip the column, unlike operation 3, which leaves such a column out.
    cn.execute("ALTER TABLE Lote_Produto DROP COLUMN Peso");
    cls2004Tabelas t = motor(true, false);

    // A source column the destination lacks: the count is already known.
    EXPECT_FALSE(t.OperacaoTabela("Produto", "Lote_Produto", 2, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA COPIAR DADOS DE Produto PARA Lote_Produto") + CR))
        << qPrintable(t.MsgErro);
    EXPECT_TRUE(t.MsgErro.contains("Peso")) << qPrintable(t.MsgErro);
    EXPECT_EQ(t.NumRegistos, 3);
    EXPECT_EQ(conta(cn, "Lote_Produto"), 0);

    EXPECT_FALSE(t.OperacaoTabela("NaoHa", "Lote_Produto", 2, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA PESQUISA TABELA NaoHa") + CR)) << qPrintable(t.MsgErro);
    // A missing destination is reported with the same heading as a missing source, only with its
    // own name in it.
    EXPECT_FALSE(t.OperacaoTabela("Produto", "NaoHa", 2, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA PESQUISA TABELA NaoHa") + CR)) << qPrintable(t.MsgErro);
}

TEST_P(CopiasTabela, AFailingRowAfterAFullBatchLeavesEveryRowBeforeIt) {
    // Row 1202 of 1203 is the one that does not fit. The 1201 before it must stay, including those
    // sharing its batch, and row 1203 must not be written.
    criaProdutos(ficheiro, cn, 1203, 1202);
    ProgressoGravado barra;
    cls2004Tabelas t = motor(true, false);
    t.ObjBarra = &barra;
    EXPECT_FALSE(t.OperacaoTabela("Produto", "Lote_Produto", 2, ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA COPIAR DADOS DE Produto PARA Lote_Produto") + CR))
        << qPrintable(t.MsgErro);
    // NumRegistos is the number of rows selected, not the number copied. After a failure the bar's
    // value, 1201 here, is what tells how far the copy got.
    EXPECT_EQ(t.NumRegistos, 1203);
    EXPECT_EQ(conta(cn, "Lote_Produto"), 1201);
    EXPECT_EQ(cn.scalar("SELECT MAX(IdProduto) FROM Lote_Produto").toInt(), 1201);
    EXPECT_TRUE(barra.visivel);
    EXPECT_EQ(barra.value(), 1201);
}

// ------------------------------------------------------------------ operation 3: literals

struct Literal {
    // One case is a single column V: its type and value at the source, its type at the destination
    // and the literal expected there. The name labels a failure in the loop.
    const char* nome;
    bool doFicheiro, paraFicheiro;
    const char* tipoOrigem;
    QVariant valor;
    const char* tipoDestino;
    const char* esperado;  // a literal the destination's value equals
};

TEST_P(CopiasTabela, EachKindIsWrittenAsTheLiteralOfItsPairOfDialects) {
    const QVariant nulo;
    // A null does not stay null: texts become empty, numbers 0 and dates the first day of 1900.
    // Copies between files keep only the day of a date. Numbers written as numbers are rounded to
    // four decimals, so 7.123456 becomes 7.1235. An apostrophe is replaced by ´, which keeps it
    // from closing the quoted literal.
    const std::vector<Literal> casos = {
        {"TextoNulo", false, false, "VARCHAR(10)", nulo, "VARCHAR(10)", "''"},
        {"NumeroNulo", false, false, "NUMERIC(19,4)", nulo, "NUMERIC(19,4)", "0"},
        {"DataNula", false, false, "TIMESTAMP", nulo, "TIMESTAMP", "'1900-01-01 00:00:00'"},
        {"DataNulaDoFicheiro", true, false, "DATETIME", nulo, "TIMESTAMP", "'1900-01-01 00:00:00'"},
        {"DataNulaEntreFicheiros", true, true, "DATETIME", nulo, "DATETIME", "'1900-01-01'"},
        {"VerdadeNula", true, false, "BOOLEAN", nulo, "SMALLINT", "0"},
        {"Verdade", true, false, "BOOLEAN", 1, "SMALLINT", "1"},
        {"DataEntreFicheirosSoODia", true, true, "DATETIME", QStringLiteral("2024-03-05 10:20:30"), "DATETIME", "'2024-03-05'"},
        {"DataDoFicheiroComHora", true, false, "DATETIME", QStringLiteral("2024-03-05 10:20:30"), "TIMESTAMP",
         "'2024-03-05 10:20:30'"},
        {"DataDaCentralParaFicheiro", false, true, "TIMESTAMP", QStringLiteral("2024-03-05 10:20:30"), "DATETIME",
         "'2024-03-05 10:20:30'"},
        // A file's decimal reaches the central database as text, every digit kept; between
        // files it is a number of four decimals.
        {"DecimalDoFicheiroEmTexto", true, false, "DECIMAL(19,6)", 1.23456, "NUMERIC(19,6)", "1.23456"},
        {"DecimalEntreFicheiros", true, true, "DECIMAL(19,6)", 1.23456, "DOUBLE", "1.2346"},
        {"NumeroComDecimais", false, false, "NUMERIC(19,6)", QStringLiteral("7.123456"), "NUMERIC(19,6)", "7.1235"},
        {"Apostrofo", false, true, "VARCHAR(20)", QStringLiteral("O'Neil"), "VARCHAR(20)", "'O´Neil'"},
        {"ApostrofoDoFicheiro", true, false, "TEXT", QStringLiteral("d'Ávila"), "citext", "'d´Ávila'"},
    };
    for (const Literal& c : casos) {
        SCOPED_TRACE(c.nome);
        Connection& ori = ligacao(c.doFicheiro);
        Connection& dest = ligacao(c.paraFicheiro);
        apaga(ori, {"Fonte"});
        apaga(dest, {"Alvo"});
        criaTabelaTroca(ori, "Fonte", QStringLiteral("Id INTEGER, V %1").arg(QLatin1String(c.tipoOrigem)));
        criaTabelaTroca(dest, "Alvo", QStringLiteral("Id INTEGER, V %1").arg(QLatin1String(c.tipoDestino)));
        escreveLinhasTroca(ori, "Fonte", {"Id", "V"}, {{1, c.valor}});

        cls2004Tabelas t = motor(c.doFicheiro, c.paraFicheiro);
        ASSERT_TRUE(t.OperacaoTabela("Fonte", "Alvo", 3, "", "")) << qPrintable(t.MsgErro);
        // The destination's own database compares, so the literal is read in the column's type and
        // 7.1235 equals a stored 7.123500. SQLite spells this null-aware equality IS, PostgreSQL
        // IS NOT DISTINCT FROM. Dates in a file are compared as text, so an extra time part would
        // show.
        const QString igual = c.paraFicheiro ? QStringLiteral("V IS %1") : QStringLiteral("V IS NOT DISTINCT FROM %1");
        EXPECT_EQ(conta(dest, "Alvo", igual.arg(QString::fromUtf8(c.esperado))), 1)
            << "valor escrito: " << qPrintable(dest.scalar("SELECT V FROM Alvo").toString());
    }
}

// A kind the pair does not take gets a marker: the statement fails at the copy.
TEST_P(CopiasTabela, AKindThePairDoesNotTakeFailsTheCopy) {
    // The same BOOLEAN into SMALLINT is taken when the source is a file, as the Verdade case
    // shows. What is accepted depends on the pair of dialects, not on the column types alone.
    criaTabelaTroca(cn, "Fonte", "Id INTEGER, V BOOLEAN");
    criaTabelaTroca(cn, "Alvo", "Id INTEGER, V SMALLINT");
    escreveLinhasTroca(cn, "Fonte", {"Id", "V"}, {{1, true}});
    cls2004Tabelas t = motor(false, false);
    EXPECT_FALSE(t.OperacaoTabela("Fonte", "Alvo", 3, "", ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA COPIAR DADOS DE Fonte PARA Alvo") + CR)) << qPrintable(t.MsgErro);
    EXPECT_EQ(conta(cn, "Alvo"), 0);
}

TEST_P(CopiasTabela, AValueTheBuilderCannotWriteShowsTheErrorAndStopsAtItsRow) {
    // Built before the copy so that the error shown while it runs is recorded.
    RecordingPresenter presenter;
    // The second row's amount is beyond the money type.
    criaTabelaTroca(cn, "Fonte", "Id INTEGER, V NUMERIC(30,4)");
    // SQLite does not enforce the precision of NUMERIC(19,4), so the destination would not refuse
    // the large amount. The failure has to come from building the literal.
    criaTabelaTroca(ficheiro, "Alvo", "Id INTEGER, V NUMERIC(19,4)");
    escreveLinhasTroca(cn, "Fonte", {"Id", "V"}, {{1, "12.5"}, {2, "100000000000000000000"}, {3, "3"}});
    ProgressoGravado barra;
    cls2004Tabelas t = motor(false, true);
    t.ObjBarra = &barra;
    EXPECT_FALSE(t.OperacaoTabela("Fonte", "Alvo", 3, "", ""));
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO PASSAR DADOS ENTRE TABELAS"});
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA COPIAR DADOS DE Fonte PARA Alvo") + CR)) << qPrintable(t.MsgErro);
    // Row 1 was written before the failure and is kept; row 3 is not reached although its value is
    // fine. The bar agrees, stopping at 1.
    EXPECT_EQ(conta(ficheiro, "Alvo"), 1);
    EXPECT_TRUE(barra.visivel);
    EXPECT_EQ(barra.value(), 1);
}

// ------------------------------------------------------------------ operation 3: columns and listings

TEST_P(CopiasTabela, LeavesOutWhatTheDestinationCannotTakeAndCopiesTheListingsConfiguration) {
    // A listing table of a file, its name in mixed case, into the central one numbered by the database.
    criaListagens(ficheiro, "Listagens", false);
    ficheiro.execute("ALTER TABLE Listagens ADD COLUMN SoNoFicheiro INTEGER");
    // USER is a reserved word in PostgreSQL, so the column has to be quoted there. The value ANA
    // arriving in the central table proves that the engine quotes it.
    ficheiro.execute("ALTER TABLE Listagens ADD COLUMN \"User\" VARCHAR(10)");
    ficheiro.execute("ALTER TABLE Listagens ADD COLUMN Caminho_Guardado VARCHAR(50)");
    escreveListagens(ficheiro, "Listagens", {{1, "conf-1"}, {2, "conf-2"}, {3, "conf-3"}});
    // The blanks around the path are deliberate: CaminhoGuardado must come back trimmed.
    ficheiro.execute("UPDATE Listagens SET SoNoFicheiro = 5, \"User\" = 'ANA', Caminho_Guardado = '  /lotes/L3.db '");
    criaListagens(cn, "LISTAGENS", true);
    cn.execute("ALTER TABLE LISTAGENS ADD COLUMN \"user\" VARCHAR(10)");
    cn.execute("ALTER TABLE LISTAGENS ADD COLUMN Caminho_Guardado VARCHAR(50)");

    cls2004Tabelas t = motor(true, false);
    ASSERT_TRUE(t.OperacaoTabela("Listagens", "LISTAGENS", 3, "", "NumListagem")) << qPrintable(t.MsgErro);
    // The order matters to this check: ConfListagem, left for the later copy by key, then the
    // column the destination lacks, then the key named in the last argument. With NumListagem left
    // out, the database numbers the rows itself.
    EXPECT_EQ(t.CamposExcluidos, QStringList({"ConfListagem", "SoNoFicheiro", "NumListagem"}));
    EXPECT_EQ(t.CaminhoGuardado, "/lotes/L3.db");
    const auto r = cn.select("SELECT NumListagem, NomeListagem, ConfListagem, \"user\" FROM LISTAGENS ORDER BY NumListagem");
    ASSERT_EQ(r.size(), 3u);
    // The fresh table numbers its rows 1 to 3, the same as the source keys. That is why each
    // configuration finds the row it belongs to.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].value(0).toInt(), i + 1);
        EXPECT_EQ(r[i].text("NomeListagem"), QStringLiteral("Listagem %1").arg(i + 1));
        EXPECT_EQ(r[i].value("ConfListagem").toByteArray(), QByteArray("conf-") + QByteArray::number(i + 1));
        EXPECT_EQ(r[i].text("user"), "ANA");
    }
}

// The configuration goes to the destination row of the same key, both sides walked in key
// order; a source key the destination lacks matches nothing after it.
TEST_P(CopiasTabela, ASourceKeyMissingInTheDestinationStopsLaterMatches) {
    criaListagens(ficheiro, "Mapas", false);
    escreveListagens(ficheiro, "Mapas", {{1, "c1"}, {2, "c2"}, {7, "c7"}, {10, "c10"}});
    // The destination already holds keys 10 and 11; it numbers the new rows 1 to 4.
    criaListagens(cn, "MAPAS", true);
    // Keys given explicitly do not advance an identity's sequence, so 10 and 11 leave the
    // numbering of new rows to start at 1.
    escreveListagens(cn, "MAPAS", {{10, "velho"}, {11, "velho"}});

    cls2004Tabelas t = motor(true, false);
    ASSERT_TRUE(t.OperacaoTabela("Mapas", "MAPAS", 3, "", "NumListagem")) << qPrintable(t.MsgErro);
    // Values are kept as QVariant so that a null configuration can be told from an empty one.
    std::map<int, QVariant> conf;
    for (const auto& r : cn.select("SELECT NumListagem, ConfListagem FROM MAPAS"))
        conf[r.value(0).toInt()] = r.value(1);
    ASSERT_EQ(conf.size(), 6u);
    EXPECT_EQ(conf[1].toByteArray(), "c1");
    EXPECT_EQ(conf[2].toByteArray(), "c2");
    // Rows 3 and 4 came from source keys 7 and 10 but were renumbered, so no source key equals
    // theirs. Their configuration stays null because the row insert leaves that column out.
    EXPECT_TRUE(conf[3].isNull());
    EXPECT_TRUE(conf[4].isNull());
    // Source key 7 is not in the destination: key 10, which is, is no longer matched.
    EXPECT_EQ(conf[10].toByteArray(), "velho");
    EXPECT_EQ(conf[11].toByteArray(), "velho");
}

TEST_P(CopiasTabela, OnlyTheListingTablesGetTheirConfigurationCopied) {
    criaListagens(ficheiro, "Listas", false);
    escreveListagens(ficheiro, "Listas", {{1, "conf-1"}});
    // Not numbered by the database, and no key is named for exclusion in the call below, so
    // NumListagem is copied like an ordinary column.
    criaListagens(cn, "Listas", false);
    cls2004Tabelas t = motor(true, false);
    ASSERT_TRUE(t.OperacaoTabela("Listas", "Listas", 3, "", "")) << qPrintable(t.MsgErro);
    ASSERT_EQ(conta(cn, "Listas"), 1);
    // The table has the same shape as a listing table, yet its configuration is left null: the
    // further copy is chosen by table name, not by the presence of the column.
    EXPECT_TRUE(cn.scalar("SELECT ConfListagem FROM Listas").isNull());
    EXPECT_EQ(cn.scalar("SELECT NumListagem FROM Listas").toInt(), 1);

    EXPECT_FALSE(t.OperacaoTabela("Listas", "NaoHa", 3, "", ""));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("FALHA PESQUISA TABELA NaoHa") + CR)) << qPrintable(t.MsgErro);
}

// The saved views of a file go into the company's own table of views with their ids, and their
// layout bytes follow by key.
TEST_P(CopiasTabela, SavedViewsCopyIntoTheCompanysViewsTable) {
    criaTabelaTroca(ficheiro, "Layout",
                    "IdLayout INTEGER, IdForm INTEGER, UsoLayout INTEGER, CodUsr VARCHAR(10), DescLayout VARCHAR(20), TxtLayout BLOB");
    // Mixes accents, guillemets, the ´ that replaces apostrophes elsewhere and a character outside
    // Latin-1, so a conversion through a narrower encoding would show.
    const QString texto = QStringLiteral("Coluna «Preço» ´ação´ \u4e2d");
    escreveLinhasTroca(ficheiro, "Layout", {"IdLayout", "IdForm", "UsoLayout", "CodUsr", "DescLayout", "TxtLayout"},
                       {{7, 500, 0, "ANA", "Vendas", views::BytesLayout(texto)}, {9, 500, 1, "QNKV", "Sistema", views::BytesLayout("s")}});
    cls2004Tabelas t = motor(true, false);
    // No key is excluded, so ids 7 and 9 must arrive as they are. The gap between them would
    // reveal renumbering, and the layout bytes could then not be matched by key.
    ASSERT_TRUE(t.OperacaoTabela("Layout", "Layout", 3, "", "")) << qPrintable(t.MsgErro);
    EXPECT_EQ(t.CamposExcluidos, QStringList{"TxtLayout"});
    EXPECT_EQ(textoVista(cn, 7), texto);
    EXPECT_EQ(textoVista(cn, 9), "s");
    const auto r = cn.selectOne("SELECT IdForm, UsoLayout, CodUsr, DescLayout FROM Layout WHERE IdLayout = 9");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(0).toInt(), 500);
    EXPECT_EQ(r->value(1).toInt(), 1);
    EXPECT_EQ(r->text("CodUsr"), "QNKV");
    EXPECT_EQ(r->text("DescLayout"), "Sistema");
}

}  // namespace
