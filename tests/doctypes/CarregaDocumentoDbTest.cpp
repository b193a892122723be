// Loading a document type from TipoDocumento on the company server: choosing the row, the
// columns read in groups on older databases, the rules worked out at load, and the lookups in
// UserDoc, AutoProcessa and Armazem.
#include "common/LinhasTipoDocumento.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "doctypes/CacheTiposDocumento.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Formato.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QLocale>

#include <functional>

#include <utility>
#include <vector>

using namespace testsupport;
using platform::Money;

namespace {

using Colunas = std::vector<std::pair<const char*, QVariant>>;

// Writes rows into TipoDocumento, loads them into a document type object and compares its
// properties with what the columns should become. Many tests load the same object twice, because a
// value surviving from the first load is how a column that was not read shows itself. Older
// databases are imitated by rebuilding the table without some columns or by widening a column's
// type. The rest are tables of cases for rules that combine several columns, where the row order
// often matters less than the one column that changes between neighbours.
const QString kNaoExiste = QStringLiteral("Tipo de Documento não existe.");
const QString kSemLigacao = QStringLiteral("Ligação à base de dados não foi estabelecida.");

// A company database on the server, with the table names and the server's dialect as after a
// login; the user of the session and the warehouse setting put back when the test ends.
class CarregaTipo : public PgTest {
protected:
    Repor<QString> utilizador_{UserFact().CODIGO, QStringLiteral("ANA")};
    // Off by default, so a type without a warehouse of its own keeps 0 instead of taking the first
    // one.
    Repor<bool> armazens_{Config().TemArmazens, false};

    // Writes a new type (the plain one with these columns) and loads it into t by its id.
    int grava(const Colunas& colunas) {
        // The id also makes the code: the first type a test writes is 101, with code T101.
        const int id = ++ultimo_;
        LinhaTipoDocumento l(id, QStringLiteral("T%1").arg(id));
        for (const auto& [c, v] : colunas) l.com(QString::fromLatin1(c), v);
        l.grava(cn);
        return id;
    }
    // Leaves t tied to the fixture's connection. A failed ASSERT returns from this helper only, so
    // the calling test still runs on to its own checks.
    void carrega(Cls2004Numeracao& t, const Colunas& colunas) {
        t.adoNum = &cn;
        const int id = grava(colunas);
        ASSERT_TRUE(t.CarregaDocumento(id)) << t.DescErro().toStdString();
    }

    // Starts well above the ids written by hand in the tests. Some tests use the next value,
    // ultimo_ + 1, to write rows for a type before the type itself exists.
    int ultimo_ = 100;
};
VELMORA_PG_TEST(CarregaTipo);

}  // namespace

// The code is passed by reference and comes back in its stored form: "O'K" returns as "O´K" when
// it was used for the search. When the id decides, the code is left as typed.
TEST_P(CarregaTipo, ChoosesTheRowByIdOrByCode) {
    LinhaTipoDocumento(12, QStringLiteral("FT")).com(QStringLiteral("DesTipoDoc"), QStringLiteral("Factura")).grava(cn);
    // A code typed with an apostrophe is stored with "´" in its place.
    LinhaTipoDocumento(7, QStringLiteral("O´K")).com(QStringLiteral("DesTipoDoc"), QStringLiteral("Guia")).grava(cn);
    struct Caso {
        int id;
        const char* codigo;
        int esperado;  // 0: not found
        const char* codigoDepois;
    } casos[] = {
        {12, "", 12, ""},
        {0, "FT", 12, "FT"},
        // Codes compare as the database compares texts: without regard to case.
        {0, "ft", 12, "ft"},
        {0, "O'K", 7, "O´K"},
        {12, "O'K", 12, "O'K"},  // an id wins over a code
        {0, "", 0, ""},
        {99, "", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        Cls2004Numeracao t;
        t.adoNum = &cn;
        QString codigo = QString::fromUtf8(c.codigo);
        const bool achado = t.CarregaDocumento(c.id, codigo);
        EXPECT_EQ(codigo, QString::fromUtf8(c.codigoDepois));
        EXPECT_EQ(achado, c.esperado != 0);
        if (c.esperado) {
            EXPECT_EQ(t.IdTipoDoc, c.esperado);
            EXPECT_EQ(t.CODIGO(), c.esperado == 12 ? QStringLiteral("FT") : QStringLiteral("O´K"));
            EXPECT_EQ(t.Designacao(), c.esperado == 12 ? QStringLiteral("Factura") : QStringLiteral("Guia"));
            EXPECT_EQ(t.Erro(), 1);
            EXPECT_EQ(t.DescErro(), QString());
        } else {
            EXPECT_EQ(t.Erro(), 3);
            EXPECT_EQ(t.DescErro(), kNaoExiste);
            // The id asked for stays in the object even though no row was found.
            EXPECT_EQ(t.IdTipoDoc, c.id);
        }
    }
}

// A miss sets the id, the error number and its text, and leaves the rest of the type loaded before
// in place.
TEST_P(CarregaTipo, NotFoundChangesNothingElse) {
    Cls2004Numeracao t;
    carrega(t, {{"DesTipoDoc", QStringLiteral("Factura")}, {"MovStockDoc", 1}, {"NValor2Doc", 4}});
    EXPECT_FALSE(t.CarregaDocumento(555));
    EXPECT_EQ(t.IdTipoDoc, 555);
    EXPECT_EQ(t.Erro(), 3);
    EXPECT_EQ(t.CODIGO(), QStringLiteral("T101"));
    EXPECT_EQ(t.Designacao(), QStringLiteral("Factura"));
    EXPECT_TRUE(t.MovStock());
    EXPECT_EQ(t.Armazem, 4);
}

// These columns are read one after another straight into the object, so a failure part of the way
// leaves a mixture: new values before it, old ones from there on. Unlike a type that is not found,
// which gives 3, the result is -2.
TEST_P(CarregaTipo, FailuresOfTheColumnsEveryDatabaseHas) {
    // Sets only the description, so the new type has warehouse 0 and the 4 of the old type can be
    // told apart from it.
    const auto novo = [](platform::Connection& c) {
        LinhaTipoDocumento(1, QStringLiteral("NOVO")).com(QStringLiteral("DesTipoDoc"), QStringLiteral("Novo")).grava(c);
    };
    struct Caso {
        const char* nome;
        std::function<void(platform::Connection&)> prepara;
        bool semLigacao;
        // Read before the failure, or left from the load before.
        const char* designacao;
        int armazem;
    } casos[] = {
        {"no connection", novo, true, "Antigo", 4},
        {"no table", [](platform::Connection& c) { c.execute("DROP TABLE TipoDocumento"); }, false, "Antigo", 4},
        {"no IdEntDoc",
         [&](platform::Connection& c) {
             criaTipoDocumentoSem(c, {QStringLiteral("IdEntDoc")});
             novo(c);
         },
         false, "Novo", 0},
        // A value beyond its property's 16-bit range, in a column an older database typed wider.
        {"entity kind out of range",
         [&](platform::Connection& c) {
             // The column has to be widened first, or the database itself would refuse 70000
             // before the load ever saw it.
             c.execute("ALTER TABLE TipoDocumento ALTER COLUMN DestTipoDoc TYPE INTEGER");
             LinhaTipoDocumento(1, QStringLiteral("NOVO"))
                 .com(QStringLiteral("DesTipoDoc"), QStringLiteral("Novo"))
                 .com(QStringLiteral("DestTipoDoc"), 70000)
                 .grava(c);
         },
         false, "Novo", 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Cls2004Numeracao t;
        // Each case starts with a complete load, which gives the later checks old values to find.
        carrega(t, {{"DesTipoDoc", QStringLiteral("Antigo")}, {"IdEntDoc", 33}, {"NValor2Doc", 4}});
        c.prepara(cn);
        if (c.semLigacao) t.adoNum = nullptr;

        EXPECT_FALSE(t.CarregaDocumento(1));
        EXPECT_EQ(t.Erro(), -2);
        EXPECT_EQ(t.DescErro(), kSemLigacao);
        EXPECT_EQ(t.Designacao(), QString::fromLatin1(c.designacao));
        EXPECT_EQ(t.Armazem, c.armazem);
        // The column that failed, and those after it, keep the first load's values.
        EXPECT_EQ(t.EntidadeDefault, 33);

        // The next case needs the complete table with its usual types. The case that dropped the
        // table has to create it anew.
        if (cn.tableExists(QStringLiteral("TipoDocumento"))) criaTipoDocumentoSem(cn, {});
        else schema::createTable(cn, QStringLiteral("TipoDocumento"));
    }
}

// Each case loads a complete old type, rebuilds the table without some columns, and loads a new
// type into the same object. An old value then means the column was not read, a new one that it
// was, and 0 that the failure cleared it. A group that fails does not make the load fail.
TEST_P(CarregaTipo, OlderDatabasesLoadTheGroupsTheyHave) {
    // Every later column set, so a group left unread shows the first load's values.
    const Colunas antes = {{"UsoLetraTipoDoc", 2},        {"ListagemTipoDoc", 5},   {"TextImp1TipoDoc", "Antigo"},
                           {"TpPvpTipoDoc", 3},           {"DefCargaTipoDoc", "Cais"}, {"SQL1TipoDoc", "S1"},
                           {"SQL2TipoDoc", "S2"},         {"SQL3TipoDoc", "S3"},    {"Ecra1TipoDoc", 4},
                           {"RegraTipoDoc", 5},           {"Ecra3TipoDoc", 6},      {"IdAtalho1", 7},
                           {"RefTresk", "R1"},            {"IdD1", 8},              {"DImpTipoDoc", 2},
                           {"EXPvpTipoDoc", "x|y|antiga"}, {"Pesq1TipoDoc", 9},     {"Extra3Doc", QString(41, QLatin1Char('0')) + "1"}};
    const Colunas depois = {{"UsoLetraTipoDoc", 3},  {"ListagemTipoDoc", 15}, {"TextImp1TipoDoc", "Novo"},
                            {"TpPvpTipoDoc", 1},     {"DefCargaTipoDoc", "Porto"}, {"SQL1TipoDoc", "N1"},
                            {"SQL2TipoDoc", "N2"},   {"SQL3TipoDoc", "N3"},   {"Ecra1TipoDoc", 14},
                            {"RegraTipoDoc", 15},    {"Ecra3TipoDoc", 16},    {"IdAtalho1", 17},
                            {"RefTresk", "R2"},      {"IdD1", 18},            {"DImpTipoDoc", 3},
                            {"EXPvpTipoDoc", "nova"}, {"Pesq1TipoDoc", 19},   {"Extra3Doc", QString(41, QLatin1Char('0')) + "1"}};
    struct Caso {
        const char* nome;
        QStringList sem;
        std::function<void(const Cls2004Numeracao&)> confere;
    } casos[] = {
        {"no UsoLetraTipoDoc", {QStringLiteral("UsoLetraTipoDoc")},
         [](const Cls2004Numeracao& t) {
             // Neither the 2 of the old type nor the 3 of the new one: the missing column resets
             // this property.
             EXPECT_EQ(t.LetrasUso(), 0);
             // The list and caption group is not read at all.
             EXPECT_EQ(t.ListagemNumero(), 5);
             EXPECT_EQ(t.TextoImp1(), QStringLiteral("Antigo"));
             EXPECT_EQ(t.TipoPreco(), 3);
             EXPECT_EQ(t.TextoDefault(3), QStringLiteral("Porto"));
         }},
        {"no TpPvpTipoDoc", {QStringLiteral("TpPvpTipoDoc")},
         [](const Cls2004Numeracao& t) {
             // The group with the letters comes before the one that fails, so its new value
             // stands.
             EXPECT_EQ(t.LetrasUso(), 3);
             EXPECT_EQ(t.ListagemNumero(), 0);  // read, then cleared by the group's failure
             EXPECT_EQ(t.TextoImp1(), QStringLiteral("Novo"));
             EXPECT_EQ(t.TipoPreco(), 3);
         }},
        {"no SQL1TipoDoc", {QStringLiteral("SQL1TipoDoc")},
         [](const Cls2004Numeracao& t) {
             // The first column of this group is the missing one, so its other columns keep their
             // old values too, although the table has them.
             EXPECT_EQ(t.ST_Existencia(), QStringLiteral("S1"));
             EXPECT_EQ(t.ST_Disponivel(), QStringLiteral("S2"));
             EXPECT_EQ(t.SQL_Descontos(), QStringLiteral("S3"));
             EXPECT_EQ(t.Ecra1(), 4);
             EXPECT_EQ(t.Regra(), 5);
             EXPECT_EQ(t.RegraEntidade(), 6);
             // The groups after it are read.
             EXPECT_EQ(t.Atalho1(), 17);
             EXPECT_EQ(t.RefTresk(), QStringLiteral("R2"));
             EXPECT_EQ(t.PesquisaProdutos(), 19);
         }},
        {"no IdD2", {QStringLiteral("IdD2")},
         [](const Cls2004Numeracao& t) {
             EXPECT_EQ(t.IdD1(), 18);  // read before the missing column
             EXPECT_EQ(t.TipoImpressao(), 3);
         }},
        {"no optional column", colunasRecentesTipoDocumento(),
         [](const Cls2004Numeracao& t) {
             // Even with the whole set of later columns gone the load succeeds; the letters go to
             // 0 and the other groups keep what the first load gave.
             EXPECT_EQ(t.LetrasUso(), 0);
             EXPECT_EQ(t.TextoDefault(3), QStringLiteral("Cais"));
             EXPECT_EQ(t.ST_Existencia(), QStringLiteral("S1"));
             EXPECT_EQ(t.Formula(), QStringLiteral("antiga"));
             EXPECT_EQ(t.TextoX(), QStringLiteral("x"));
             EXPECT_EQ(t.PesquisaProdutos(), 9);
             EXPECT_EQ(t.LotesIsolados(), 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Cls2004Numeracao t;
        carrega(t, antes);
        // Must come after the first load, which needs all the columns.
        criaTipoDocumentoSem(cn, c.sem);
        // A column missing from the table cannot be written either, so it is taken out of the new
        // row.
        Colunas presentes;
        for (const auto& [nome, v] : depois)
            if (!c.sem.contains(QString::fromLatin1(nome), Qt::CaseInsensitive)) presentes.emplace_back(nome, v);
        const int id = grava(presentes);
        ASSERT_TRUE(t.CarregaDocumento(id));
        EXPECT_EQ(t.Erro(), 1);
        EXPECT_EQ(t.DescErro(), QString());
        EXPECT_EQ(t.IdTipoDoc, id);
        c.confere(t);
        criaTipoDocumentoSem(cn, {});
    }
}

// While a cache of the connection lives, a type is read from the database once: a change made
// meanwhile is not seen through that connection, but is through another and after the cache.
TEST_P(CarregaTipo, ACacheOfTheConnectionReadsEachTypeOnce) {
    const int id = grava({{"DescEmiDoc", "FACTURA"}});
    const auto texto = [&](platform::Connection& c, int tipo) {
        // A new object for each reading, so an unchanged text can only come from the cache and not
        // from the object.
        Cls2004Numeracao t;
        t.adoNum = &c;
        return t.CarregaDocumento(tipo) ? t.TextoImpressao() : QStringLiteral("(sem tipo)");
    };
    // The cache belongs to cn alone; this connection shows what the database really holds.
    platform::Connection outra;
    outra.open(db->connectString());
    {
        const CacheTiposDocumento cache(cn);
        EXPECT_EQ(texto(cn, id), QStringLiteral("FACTURA"));
        cn.execute(QStringLiteral("UPDATE TipoDocumento SET DescEmiDoc = 'GUIA' WHERE IdTipoDoc = %1").arg(id));
        EXPECT_EQ(texto(cn, id), QStringLiteral("FACTURA"));
        EXPECT_EQ(texto(outra, id), QStringLiteral("GUIA"));
        // A type that does not exist is not kept: once written, it loads.
        EXPECT_EQ(texto(cn, id + 1), QStringLiteral("(sem tipo)"));
        // Gets exactly id + 1, the type that was just looked for in vain.
        grava({{"DescEmiDoc", "RECIBO"}});
        EXPECT_EQ(texto(cn, id + 1), QStringLiteral("RECIBO"));
    }
    EXPECT_EQ(texto(cn, id), QStringLiteral("GUIA"));
}

// So is the default warehouse a type without its own takes: a warehouse added meanwhile that
// would come first is seen through another connection and after the cache.
TEST_P(CarregaTipo, ACacheOfTheConnectionReadsTheDefaultWarehouseOnce) {
    Config().TemArmazens = true;
    // Code B comes first for now, so warehouse 1 is the default until code A is added below as
    // warehouse 3.
    cn.execute("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem) VALUES (1, 'B', 'Norte'), (2, 'C', 'Sul')");
    // Warehouse 0 means the type has none of its own and takes the default.
    const int id = grava({{"NValor2Doc", 0}});
    const auto armazem = [&](platform::Connection& c) {
        Cls2004Numeracao t;
        t.adoNum = &c;
        // A failed load gives -1, which cannot be mistaken for a warehouse or for none.
        return t.CarregaDocumento(id) ? t.Armazem : -1;
    };
    platform::Connection outra;
    outra.open(db->connectString());
    {
        const CacheTiposDocumento cache(cn);
        EXPECT_EQ(armazem(cn), 1);
        cn.execute("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem) VALUES (3, 'A', 'Centro')");
        EXPECT_EQ(armazem(cn), 1);
        EXPECT_EQ(armazem(outra), 3);
    }
    EXPECT_EQ(armazem(cn), 3);
}

// 40000 fits the widened column but not the 16-bit property. The failure costs the letters and the
// list group behind them, yet the load still answers 1, where the same fault in a basic column
// gives -2.
TEST_P(CarregaTipo, OutOfRangeInALaterGroupFailsOnlyThatGroup) {
    cn.execute("ALTER TABLE TipoDocumento ALTER COLUMN UsoLetraTipoDoc TYPE INTEGER");
    Cls2004Numeracao t;
    carrega(t, {{"UsoLetraTipoDoc", 40000}, {"ListagemTipoDoc", 5}, {"DefCargaTipoDoc", " Cais "}});
    EXPECT_EQ(t.LetrasUso(), 0);
    EXPECT_EQ(t.ListagemNumero(), 0);  // not read
    EXPECT_EQ(t.TextoDefault(3), QStringLiteral("Cais"));
    EXPECT_EQ(t.Erro(), 1);
}

// One type with most columns set to awkward values: blanks around texts, lower-case accounts, "´"
// for apostrophes, zeros where at least one is needed. The expectations below show how each is
// tidied.
TEST_P(CarregaTipo, ColumnsBecomeProperties) {
    Cls2004Numeracao t;
    carrega(t, {{"DescEmiDoc", "FACTURA [0]"},
                {"NValor1Doc", 1},
                {"IntCCVDoc", " 21a "},
                {"IntFinCTBDoc", "68x"},
                {"ModEmiDoc", "FT1"},
                {"NViasTipoDoc", 0},
                {"NLinhasTipoDoc", 40},
                {"ModEmiCCDoc", "CC1"},
                {"ModEmiMailDoc", "  "},
                {"NViasMailDoc", 3},
                {"RespMovDoc", 2},
                {"IdDocAssDoc", 12},
                {"Extra3Doc", QStringLiteral("0000000000000000100000001")},
                {"FiltroSQLDoc", QStringLiteral(" Zona = ´N´ ")},
                {"CmdSQLMovDoc", QStringLiteral("Familia = ´A´")},
                {"Extra1Doc", " 62 "},
                {"NValor2Doc", 3},
                {"TemAgravDoc", 1},
                {"DocAgravDoc", 40},
                {"TaxaAgravDoc", QStringLiteral("2.5")},
                {"TipoAgravDoc", 2},
                {"OpcoesTipoDoc", "1"},
                {"IdEntDoc", 77},
                {"NumUltDoc", 1234},
                {"VMaxTipoDoc", QStringLiteral("1000.1234")},
                {"TpPvpTipoDoc", 5},
                {"IdD1", 5},
                {"CEPvpTipoDoc", 1},
                {"EXPvpTipoDoc", " Largura|Altura|X*Y "},
                {"TextImp1TipoDoc", "  "},
                {"Ecra3TipoDoc", 2}});
    EXPECT_TRUE(t.IntegraCTB);
    // Accounts lose their outer blanks and go to upper case: " 21a " becomes 21A.
    EXPECT_EQ(t.ContaCCV, QStringLiteral("21A"));
    EXPECT_EQ(t.ContaDescFin(), QStringLiteral("68X"));
    EXPECT_EQ(t.ContaEnt, QString());
    // The marker [0] is replaced by the digits, eight when the type gives no number of them, and
    // the texts on either side are quoted so that the formatter takes them literally.
    EXPECT_EQ(t.FormatoDoc, QStringLiteral("\"FACTURA \"00000000\"\""));
    // Zero copies are raised to one.
    EXPECT_EQ(t.NumVias(), 1);
    EXPECT_EQ(t.NumLinhas(), 40);
    EXPECT_EQ(t.NumViasCC, 1);
    // The mail model holds only blanks, which counts as empty, so the document's own model FT1
    // takes its place.
    EXPECT_EQ(t.ModeloMail(), QStringLiteral("FT1"));
    EXPECT_EQ(t.NumViasMail(), 3);
    EXPECT_TRUE(t.Responsabilidades);
    EXPECT_EQ(t.DocAssociado, 12);  // position 17 on
    EXPECT_EQ(t.DefaultImp(), 1);
    EXPECT_EQ(t.FiltroEntSQL, QStringLiteral("Zona = 'N'"));
    // The condition gets one blank on each side, unlike the customer filter above, which is
    // trimmed.
    EXPECT_EQ(t.SQLProdutos(), QStringLiteral(" Familia = 'A' "));
    EXPECT_EQ(t.ContaCusto, QStringLiteral("62"));
    EXPECT_EQ(t.Armazem, 3);
    EXPECT_EQ(t.AgravDoc(), 40);
    EXPECT_EQ(t.AgravTaxa(), Money::parse(QStringLiteral("2.5")));
    EXPECT_EQ(t.AgravTipo(), 2);
    EXPECT_EQ(t.VerVendedor(), -1);
    EXPECT_EQ(t.EntidadeDefault, 77);
    EXPECT_EQ(t.UltimoNumero(), 1234);
    EXPECT_EQ(t.MaximoValorDoc(), Money::parse(QStringLiteral("1000.1234")));
    // The price kind is not a plain copy: a stored 5 becomes 7, while the 3 of the older-database
    // test stays 3.
    EXPECT_EQ(t.TipoPreco(), 7);
    EXPECT_EQ(t.IdD1(), 0);  // no freight discount
    EXPECT_TRUE(t.CalculoEspecial());
    // The definition is trimmed and then cut at its bars into the two captions and the formula.
    EXPECT_EQ(t.TextoX(), QStringLiteral("Largura"));
    EXPECT_EQ(t.TextoY(), QStringLiteral("Altura"));
    EXPECT_EQ(t.Formula(), QStringLiteral("X*Y"));
    // A blank caption gives way to the standard one.
    EXPECT_EQ(t.TextoImp1(), QStringLiteral("2ºModelo"));
    EXPECT_TRUE(t.UsaRegraEntidade());

    // The same object loaded with a type without integration or surcharge clears them.
    carrega(t, {{"TipoDoc", 1}, {"ModEmiCCDoc", "CC2"}, {"IntCCVDoc", "21"}});
    EXPECT_FALSE(t.IntegraCTB);
    // The row does have account 21, but accounts are taken only when the type integrates with the
    // accounts.
    EXPECT_EQ(t.ContaCCV, QString());
    EXPECT_EQ(t.ContaDescFin(), QString());
    EXPECT_EQ(t.ModeloMail(), QStringLiteral("CC2"));
    EXPECT_FALSE(t.Agravamento());
    EXPECT_EQ(t.AgravDoc(), 0);
    EXPECT_EQ(t.AgravTaxa(), Money());
    EXPECT_EQ(t.DocAssociado, 0);
}

// The stock operation is the movement kind times ten plus the stock kind: 1 and 2 give 12, 7 and 3
// give 73. It is -1 when no stock moves, when the sum is 0, or when code 11 stands on a type with
// destination 1. In the rows that move stock, only codes 10 and 12 let the type be taken over by
// another document.
TEST_P(CarregaTipo, StockOperationAndProcessing) {
    // The type stands in AutoProcessa as a source and a destination where the case says.
    struct Caso {
        int dest, movStock, tipoMov, tipoStock, actExi, servico, tipoDoc;
        bool emAutoProcessa;
        short operacao;
        bool podeProcessar, podeSerProcessado;
        short requisicao;
    } casos[] = {
        {1, 1, 1, 1, 0, 0, 0, true, -1, true, false, 0},  // code 11 is not a customer's
        {0, 1, 1, 1, 0, 0, 0, true, 11, true, false, 0},
        {1, 1, 1, 0, 0, 0, 0, true, 10, true, true, 0},
        {2, 1, 1, 2, 0, 1, 0, true, 12, true, true, 1},
        {3, 1, 0, 4, 0, 0, 0, true, 4, true, false, 0},
        {3, 1, 0, 0, 0, 0, 0, true, -1, true, false, 0},
        {5, 1, 7, 3, 0, 0, 0, true, 73, true, false, 0},
        // Updating the existence keeps the documents from being taken over.
        {1, 1, 1, 0, 1, 0, 0, true, 10, true, false, 0},
        {1, 1, 1, 0, 0, 0, 0, false, 10, false, false, 0},
        // A supplier's requisition processes without moving stock; for a customer it is dropped.
        {2, 0, 1, 1, 1, 1, 0, true, -1, true, true, 1},
        {2, 0, 1, 1, 0, 1, 1, true, -1, false, false, 1},
        {1, 0, 1, 1, 0, 1, 0, true, -1, false, false, 0},
        {0, 0, 1, 0, 0, 0, 0, true, -1, false, false, 0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(++n);
        // The id that the load further down will use. The links must be in AutoProcessa by then,
        // because they are looked up during the load.
        const int id = ultimo_ + 1;
        if (c.emAutoProcessa) {
            cn.execute(QStringLiteral("INSERT INTO AutoProcessa (IdTipoDocOrig, IdTipoDocDest) VALUES (%1, 1), (1, %1)").arg(id));
        }
        Cls2004Numeracao t;
        carrega(t, {{"DestTipoDoc", c.dest},
                    {"MovStockDoc", c.movStock},
                    {"TipoMovDoc", c.tipoMov},
                    {"TipoStockDoc", c.tipoStock},
                    {"ActExiDoc", c.actExi},
                    {"ServicoTipoDoc", c.servico},
                    {"TipoDoc", c.tipoDoc},
                    {"ProcDoc", 1},
                    {"PodeSerProc", 1}});
        EXPECT_EQ(t.OperacaoStock(), c.operacao);
        EXPECT_EQ(t.PodeProcessar(), c.podeProcessar);
        EXPECT_EQ(t.PodeSerProcessado(), c.podeSerProcessado);
        EXPECT_EQ(t.Requisicao(), c.requisicao);
    }
    // Without the flags the lookups do not count.
    cn.execute(QStringLiteral("INSERT INTO AutoProcessa (IdTipoDocOrig, IdTipoDocDest) VALUES (%1, 1), (1, %1)").arg(ultimo_ + 1));
    // Same links as in the cases above, only the two flags are off.
    Cls2004Numeracao t;
    carrega(t, {{"MovStockDoc", 1}, {"TipoMovDoc", 1}, {"ProcDoc", 0}, {"PodeSerProc", 0}});
    EXPECT_FALSE(t.PodeProcessar());
    EXPECT_FALSE(t.PodeSerProcessado());
}

// With account kind 0 the stock movement decides: code 10 gives 1, and a type that moves no stock
// gives 2. Kinds 1 and 2 give their own number, while 3 and 4 depend on the destination and mirror
// each other: destination 1 gives 1 for kind 3 and 2 for kind 4.
TEST_P(CarregaTipo, NaturezaIntegrar) {
    struct Caso {
        int tipoCC, dest, movStock, tipoMov, tipoStock;
        short esperado;
    } casos[] = {
        {0, 0, 0, 1, 0, 2},  // a type that moves no stock
        {0, 1, 0, 0, 0, 2},
        {0, 0, 1, 1, 0, 1},
        {0, 0, 1, 0, 0, 2},
        {0, 1, 1, 1, 1, 0},  // code 11
        {1, 2, 0, 0, 0, 1},
        {2, 1, 0, 0, 0, 2},
        {3, 1, 0, 0, 0, 1},
        {3, 2, 0, 0, 0, 2},
        {4, 1, 0, 0, 0, 2},
        {4, 0, 0, 0, 0, 1},
        {7, 1, 0, 0, 0, 1},  // unchanged from the type loaded before
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipoCC * 100 + c.dest * 10 + c.tipoStock);
        Cls2004Numeracao t;
        // Sets the result to 1 beforehand. Kind 7 has no rule, so its expected 1 is this value
        // left standing.
        carrega(t, {{"TipoCCDoc", 1}});
        carrega(t, {{"TipoCCDoc", c.tipoCC},
                    {"DestTipoDoc", c.dest},
                    {"MovStockDoc", c.movStock},
                    {"TipoMovDoc", c.tipoMov},
                    {"TipoStockDoc", c.tipoStock}});
        EXPECT_EQ(t.NaturezaIntegrar, c.esperado);
    }
}

// The result is a number from 0 to 6 worked out from the destination and the movements. For
// destination 1, account kinds 1 and 3 or stock code 10 give 1, kinds 2 and 4 or a movement of
// kind 0 give 3, and no movement at all gives 6. Stock code 12 gives 0 for either destination
// tried, and a type with TipoDoc 1 leaves these rules: it gives 0 for destination 1 but 5 for
// destination 2.
TEST_P(CarregaTipo, DocAssistencia) {
    struct Caso {
        int dest, tipoDoc, movStock, tipoMov, tipoStock, tipoCC;
        int esperado;
    } casos[] = {
        {0, 0, 1, 0, 0, 0, 2}, {0, 0, 1, 1, 0, 0, 4}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 2, 0, 0},
        {1, 0, 0, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 3, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 0, 0, 0, 0, 2, 3},
        {1, 0, 0, 0, 0, 4, 3}, {1, 0, 1, 0, 0, 0, 3}, {1, 0, 0, 0, 0, 0, 6}, {1, 0, 1, 1, 2, 0, 0},
        {1, 1, 0, 0, 0, 1, 0}, {2, 1, 0, 0, 0, 2, 5}, {2, 0, 0, 0, 0, 2, 0}, {3, 0, 1, 0, 4, 0, 0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(++n);
        Cls2004Numeracao t;
        carrega(t, {{"DestTipoDoc", c.dest},
                    {"TipoDoc", c.tipoDoc},
                    {"MovStockDoc", c.movStock},
                    {"TipoMovDoc", c.tipoMov},
                    {"TipoStockDoc", c.tipoStock},
                    {"TipoCCDoc", c.tipoCC}});
        EXPECT_EQ(t.DocAssistencia(), c.esperado);
    }
}

// True needs the treasury flag together with a crossed pair: account kind 2 with destination 1, or
// kind 1 with destination 2. The flag alone, or the pair without it, is not enough.
TEST_P(CarregaTipo, PagaRecebe) {
    struct Caso {
        int fazMovTes, tipoCC, dest;
        bool esperado;
    } casos[] = {
        {1, 2, 1, true}, {1, 2, 2, false}, {1, 1, 2, true}, {1, 1, 1, false}, {0, 1, 2, false}, {0, 2, 1, false}, {1, 3, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fazMovTes * 100 + c.tipoCC * 10 + c.dest);
        Cls2004Numeracao t;
        carrega(t, {{"FazMovTesDoc", c.fazMovTes}, {"TipoCCDoc", c.tipoCC}, {"DestTipoDoc", c.dest}});
        EXPECT_EQ(t.PagaRecebe, c.esperado);
    }
}

// With a marker in the title the mask is the title around the digits; without one it is the code
// followed by "Nº" and zeros, and the title is dropped. An unclosed "[0" is no marker. Title and
// code are trimmed first, and a count of digits of zero or less becomes 8.
TEST_P(CarregaTipo, NumberMask) {
    // Masks of zeros stop at 28 digits, even where the type asks for 30; a mask of "#" keeps all
    // 30.
    const QString z28(28, QLatin1Char('0'));
    struct Caso {
        QString titulo, codigo;
        int digitos;
        QString mascara, mostrado;
    } casos[] = {
        {"", "FT", 0, "\"FT Nº \"00000000", "FT Nº 00000123"},
        {"FACTURA [0]/A", "FTA", 6, "\"FACTURA \"000000\"/A\"", "FACTURA 000123/A"},
        {"GT-[#]", "GT", 5, "\"GT-\"#####\"\"", "GT-123"},
        {"VENDA", "VD", 4, "\"VD Nº \"0000", "VD Nº 0123"},
        {" [0] ", " NC ", 30, "\"\"" + z28 + "\"\"", "0000000000000000000000000123"},
        {"[#]", "ND", 30, "\"\"" + QString(30, QLatin1Char('#')) + "\"\"", "123"},
        {"X", "GR", 30, "\"GR Nº \"" + z28, "GR Nº 0000000000000000000000000123"},
        {"[0", "RC", -3, "\"RC Nº \"00000000", "RC Nº 00000123"},
        // Only the first marker counts; "[0]" wins wherever "[#]" stands.
        {"A[0]B[0]", "AB", 2, "\"A\"00\"B[0]\"", "A123B[0]"},
        {"[#]-[0]", "CD", 3, "\"[#]-\"000\"\"", "[#]-123"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        Cls2004Numeracao t;
        // Written out here instead of through the helper, because the type needs a code of its
        // own: masks without a marker are built from it.
        t.adoNum = &cn;
        const int id = ++ultimo_;
        LinhaTipoDocumento(id, c.codigo).com(QStringLiteral("DescEmiDoc"), c.titulo).com(QStringLiteral("NDigNumDoc"), c.digitos).grava(cn);
        ASSERT_TRUE(t.CarregaDocumento(id));
        EXPECT_EQ(t.FormatoDoc, c.mascara);
        // The mask is also put to use, since a misplaced quote would show only in the formatted
        // number. A number longer than its mask is not cut: 123 with two digits still prints as
        // 123.
        EXPECT_EQ(shell::Formato(123LL, t.FormatoDoc, QLocale::c()), c.mostrado);
        // The number of digits reported keeps the 30 asked for, although the mask of zeros was
        // shortened.
        EXPECT_EQ(Cls2004NumeracaoCarga(t).Digitos(), c.digitos <= 0 ? 8 : c.digitos);
    }
}

// Only the first two bars separate, so "a|b|c|d" has the formula "c|d". With one bar the second
// caption keeps its standard text, and with none the whole text is the formula. A caption left
// empty between two bars stays empty and does not fall back to the standard one.
TEST_P(CarregaTipo, SpecialCalculationDefinition) {
    struct Caso {
        QVariant definicao;
        const char *x, *y, *formula;
    } casos[] = {
        {"a||c", "a", "", "c"},
        {"  A*B  ", "Valor X", "Valor Y", "A*B"},
        {"Peso|P*2", "Peso", "Valor Y", "P*2"},
        {"a|b|c|d", "a", "b", "c|d"},
        {QVariant(), "Valor X", "Valor Y", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formula);
        Cls2004Numeracao t;
        carrega(t, {{"CEPvpTipoDoc", 1}, {"EXPvpTipoDoc", c.definicao}});
        EXPECT_EQ(t.TextoX(), QString::fromLatin1(c.x));
        EXPECT_EQ(t.TextoY(), QString::fromLatin1(c.y));
        EXPECT_EQ(t.Formula(), QString::fromLatin1(c.formula));
        // The flag column is on in each case, yet without a formula there is no special
        // calculation.
        EXPECT_EQ(t.CalculoEspecial(), !QString::fromLatin1(c.formula).isEmpty());
    }
}

// A type's own warehouse wins, even with warehouses switched off in the configuration. The default
// is looked for only when they are on and the type has none.
TEST_P(CarregaTipo, DefaultWarehouse) {
    Config().TemArmazens = true;
    Cls2004Numeracao t;
    carrega(t, {});
    EXPECT_EQ(t.Armazem, 0);  // no warehouse at all
    EXPECT_TRUE(t.PodeMudarArmazem);

    // The mixed case is deliberate: a comparison by character code would put B before a and choose
    // warehouse 1 instead of 3.
    cn.execute("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem) VALUES (1, 'B', 'Norte'), (2, 'c', 'Sul'), (3, 'a', 'Centro')");
    // Switches on the first ten option positions. With them on, a type that ends up with a
    // warehouse may not change it; one left with 0 still may.
    const char* cheio = "1111111111";
    struct Caso {
        bool temArmazens;
        int proprio;
        int esperado;
        bool podeMudar;
    } casos[] = {
        {true, 0, 3, false},  // the first code, compared without case
        {true, 2, 2, false},
        {false, 0, 0, true},
        {false, 1, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.proprio);
        // Has to be set before the load, which is when the default is chosen.
        Config().TemArmazens = c.temArmazens;
        Cls2004Numeracao u;
        carrega(u, {{"NValor2Doc", c.proprio}, {"Extra3Doc", cheio}});
        EXPECT_EQ(u.Armazem, c.esperado);
        EXPECT_EQ(u.PodeMudarArmazem, c.podeMudar);
    }
}

// The user counts as listed when exactly one row matches, so the same code entered twice gives
// false. Codes match without regard to case, and an apostrophe in the session's code is looked for
// as "´".
TEST_P(CarregaTipo, UsersListedForTheType) {
    struct Caso {
        const char* nome;
        const char* usuario;
        // Each entry is already an SQL literal with its quotes, as it goes into the statement
        // unchanged.
        QStringList linhas;  // UserDoc rows of the type
        int todos;
        bool esperado;
    } casos[] = {
        {"not listed", "ANA", {}, 0, false},
        {"listed", "ANA", {"'ANA'"}, 0, true},
        {"listed in other case", "ANA", {"'ana'"}, 0, true},
        {"listed twice", "ANA", {"'ANA'", "'ANA'"}, 0, false},
        {"another user listed", "ANA", {"'RUI'"}, 0, false},
        {"every user", "ANA", {}, 1, true},
        {"code with an apostrophe", "O'NEIL", {"'O´NEIL'"}, 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows of the case before would otherwise pile up.
        cn.execute("DELETE FROM UserDoc");
        // A row of another type does not count.
        cn.execute("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (1, 'ANA')");
        for (const QString& l : c.linhas)
            cn.execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (%1, %2)").arg(ultimo_ + 1).arg(l));
        UserFact().CODIGO = QString::fromUtf8(c.usuario);
        Cls2004Numeracao t;
        carrega(t, {{"TodosUsamDoc", c.todos}});
        EXPECT_EQ(t.UserDoc, c.esperado);
        EXPECT_EQ(t.TodosUsers, c.todos == 1);
        EXPECT_EQ(UserFact().CODIGO, QString::fromUtf8(c.usuario));  // the session's code is left as it is
        // Loading only reads the list; it must not add or remove rows.
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM UserDoc WHERE IdTipoDoc = %1").arg(t.IdTipoDoc)).toInt(),
                  c.linhas.size());
    }
}

// The counters are never NULL: a fresh row starts at 0, and so do the rows of an older table
// when the column is added.
class ContadoresTipoDocumento : public DbTest {};
VELMORA_DB_TEST(ContadoresTipoDocumento);

TEST_P(ContadoresTipoDocumento, StartAtZero) {
    LinhaTipoDocumento(1, QStringLiteral("FT")).grava(cn);
    EXPECT_EQ(cn.scalar("SELECT NumUltDoc + NumSeqProcDoc FROM TipoDocumento").toInt(), 0);

    // The table is rebuilt, so the row written next is its only one, and it exists before the
    // counters do.
    criaTipoDocumentoSem(cn, {QStringLiteral("NumUltDoc"), QStringLiteral("NumSeqProcDoc")});
    LinhaTipoDocumento(2, QStringLiteral("VD")).grava(cn);
    EXPECT_TRUE(schema::addColumn(cn, QStringLiteral("TipoDocumento"), QStringLiteral("NumUltDoc")));
    EXPECT_TRUE(schema::addColumn(cn, QStringLiteral("TipoDocumento"), QStringLiteral("NumSeqProcDoc")));
    // A NULL would fail both comparisons, so a count of 1 proves that the existing row was filled
    // with zeros.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM TipoDocumento WHERE NumUltDoc = 0 AND NumSeqProcDoc = 0").toInt(), 1);
    // The added column must refuse NULL by itself, and not merely start at 0.
    EXPECT_ANY_THROW(cn.execute("UPDATE TipoDocumento SET NumUltDoc = NULL"));
}
