// The listing of a list grid: the SQL it reads its rows with (the grid's groups and sort keys
// added to the list's own SQL), the condition and title texts, and the set-up values it takes
// from the grid's print options and the user's margins.
#include "common/Importacao.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "reports/ar2004Mapas.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"
#include "views/GrelhaLogo.h"
#include "views/KV2004RotinasGrelha.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// The SQL of the import window's document list.
const QString SqlImportacao =
    QStringLiteral("SELECT ImportDoc, TXTNUMDOCUMENTO, DataEmiDocumento, DescErro ") +
    QStringLiteral(" FROM tmp_Documento as D LEFT JOIN Tmp_Erros AS Erros ON D.IdDocumento = Erros.ID ") +
    QStringLiteral(" ORDER BY TxtNumDocumento");

// A column as the ORDER BY sees it: a field and the text put before it with a dot. An empty
// qualificador leaves the field on its own; it may then be an alias of the list's SQL, such as
// Total, and is replaced by the expression behind it.
struct Coluna {
    QString campo;
    QString qualificador;
};

// In grupos and chaves the first number is a position in colunas and the second is 1 for ascending
// or -1 for descending. nGrupos is the count the report must hold after building the SQL, which
// can be lower than the number of groups asked for.
struct CasoSQL {
    const char* nome;
    QString sql;
    std::vector<Coluna> colunas;
    std::vector<std::pair<int, int>> grupos;  // column index (1..n), order
    std::vector<std::pair<int, int>> chaves;
    QString esperado;
    int nGrupos = 0;
};

// Groups and sort keys point at columns by position, so they are cleared together with the
// columns; left behind, they would point at the new ones. Column keys come from the running count
// (C1, C2 and so on), not from the field, so a case may list the same field twice.
void poeColunas(views::LayoutGrelha& g, const std::vector<Coluna>& colunas) {
    g.Columns.Clear();
    g.Groups.Clear();
    g.SortKeys.Clear();
    for (const Coluna& c : colunas) {
        views::ColunaGrelha& col = g.Columns.Add(QStringLiteral("C%1").arg(g.Columns.Count() + 1), c.campo);
        col.DataField = c.campo;
        col.SQLQualifier = c.qualificador;
    }
}

TEST(ListagemGrelhaSQL, OrdemDosGruposEChaves) {
    const QString base = QStringLiteral("SELECT A.Cod, A.Nome FROM Artigo A");
    const QString cinco = QStringLiteral("SELECT T.c1, T.c2, T.c3, T.c4, T.c5 FROM T");
    // Total is an alias, so its sort term is expected as the whole expression in parentheses, with
    // DESC applying to the product as one term.
    const QString computado = QStringLiteral("SELECT L.Artigo, L.Preco * L.Qtd AS Total FROM Linha L");
    // A qualifier that is itself a sub-select already yields the value to sort by, so the expected
    // term is the sub-select alone, without a dot and the field name.
    const QString subSelect = QStringLiteral("(SELECT Z.Nome FROM Zona Z WHERE Z.Id = L.Zona)");
    const QString comLiteral =
        QStringLiteral("SELECT CASE WHEN X.Estado = 'a' THEN 'Aberto' ELSE 'Fechado' END As Sit, X.Cod FROM X");
    // The ORDER BY here belongs to the inner SELECT. It must not be taken for the list's own
    // order, so the new clause goes at the end of the text and the sub-select stays as it is.
    const QString ordemInterior = QStringLiteral("SELECT A.Cod FROM (SELECT Cod FROM Artigo ORDER BY Cod) A");
    // Groups come first, then keys, then the list's own order. In "exemplo" group {2, -1} gives
    // A.Nome DESC with a space after it and key {1, 1} gives A.Cod, hence "DESC , A.Cod". A key on
    // a grouped column is dropped, so group {2, 1} wins over key {2, -1}. A field or qualifier
    // with a further statement in it adds no term and no stray comma, yet its group still counts
    // in nGrupos.
    const std::vector<CasoSQL> casos = {
        {"sem grupos nem chaves", base, {{"Cod", "A"}}, {}, {}, base, 0},
        {"exemplo", base, {{"Cod", "A"}, {"Nome", "A"}}, {{2, -1}}, {{1, 1}},
         base + " ORDER BY A.Nome DESC , A.Cod", 1},
        {"cinco grupos, quatro usados", cinco, {{"c1", "T"}, {"c2", "T"}, {"c3", "T"}, {"c4", "T"}, {"c5", "T"}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, {}, cinco + " ORDER BY T.c1, T.c2, T.c3, T.c4", 4},
        {"chave numa coluna agrupada", base, {{"Cod", "A"}, {"Nome", "A"}}, {{2, 1}}, {{2, -1}, {1, 1}},
         base + " ORDER BY A.Nome, A.Cod", 1},
        {"alias computado", computado, {{"Artigo", "L"}, {"Total", ""}}, {}, {{2, -1}},
         computado + " ORDER BY (L.Preco * L.Qtd) DESC ", 0},
        {"qualificador sub-select", "SELECT L.Id FROM Linha L", {{"Zona", subSelect}}, {}, {{1, 1}},
         "SELECT L.Id FROM Linha L ORDER BY " + subSelect, 0},
        {"lista da importacao", SqlImportacao, {{"ImportDoc", ""}, {"DataEmiDocumento", ""}}, {{1, 1}}, {{2, 1}},
         "SELECT ImportDoc, TXTNUMDOCUMENTO, DataEmiDocumento, DescErro  FROM tmp_Documento as D LEFT JOIN "
         "Tmp_Erros AS Erros ON D.IdDocumento = Erros.ID ORDER BY ImportDoc, DataEmiDocumento, TxtNumDocumento",
         1},
        {"lista da importacao sem chaves", SqlImportacao, {{"ImportDoc", ""}}, {}, {}, SqlImportacao, 0},
        {"expressao com literal", comLiteral, {{"Sit", ""}, {"Cod", "X"}}, {}, {{1, 1}},
         comLiteral + " ORDER BY (CASE WHEN X.Estado = 'a' THEN 'Aberto' ELSE 'Fechado' END)", 0},
        {"ordem dentro de um sub-select", ordemInterior, {{"Cod", "A"}}, {}, {{1, 1}},
         ordemInterior + " ORDER BY A.Cod", 0},
        // A column named with letters beyond ASCII keeps its place in the order, quoted as named.
        {"coluna com acentos", "SELECT X.Cod, X.situação FROM X", {{"Cod", "X"}, {"situação", ""}}, {{2, 1}},
         {{1, -1}}, "SELECT X.Cod, X.situação FROM X ORDER BY \"situação\", X.Cod DESC ", 1},
        {"coluna com acentos qualificada", "SELECT X.Cod, X.Situação FROM X", {{"Situação", "X"}}, {{1, 1}}, {},
         "SELECT X.Cod, X.Situação FROM X ORDER BY X.\"Situação\"", 1},
        {"campo com SQL", base, {{"Nome; DROP TABLE x", "A"}, {"Nome; DROP TABLE x", ""}}, {{1, 1}}, {{2, 1}},
         base, 1},
        {"qualificador com SQL e chave seguinte", base, {{"Nome", "A; DROP TABLE x"}, {"Cod", "A"}}, {{1, 1}},
         {{2, 1}}, base + " ORDER BY A.Cod", 1},
    };
    for (const CasoSQL& c : casos) {
        SCOPED_TRACE(c.nome);
        ar2004Mapas r;
        poeColunas(r.Grelha, c.colunas);
        for (const auto& [col, ordem] : c.grupos) {
            r.Grelha.Groups.Add(col, ordem);
            // The grouping is recorded both in the group list and in the column's own flag before
            // the SQL is built. Item counts from 1, like the positions in the case.
            r.Grelha.Columns.Item(col).Grouped = true;
        }
        for (const auto& [col, ordem] : c.chaves) r.Grelha.SortKeys.Add(col, ordem);
        EXPECT_EQ(r.ConstroiSQLGrupos(c.sql), c.esperado);
        // Checked after the call above, which works it out. Five groups give 4, because the fifth
        // is left out of the count as well as out of the ORDER BY.
        EXPECT_EQ(r.nGrupos, c.nGrupos);
    }
}

TEST(ListagemGrelhaSQL, QuebrasDeLinhaViramEspacos) {
    QString sql = QStringLiteral("SELECT A.Cod,\r\nA.Nome\nFROM Artigo A\r");
    ar2004Mapas::LimpaQuebrasLinha(sql);
    // A \r and a \n each become one space, so \r\n leaves two and the text keeps its length.
    // Nothing is trimmed, which is why the last \r shows up as a trailing space.
    EXPECT_EQ(sql, QStringLiteral("SELECT A.Cod,  A.Nome FROM Artigo A "));
    ar2004Mapas r;
    // With no groups and no keys the SQL must come back unchanged, double and trailing spaces
    // included.
    EXPECT_EQ(r.ConstroiSQLGrupos(sql), sql);
}

TEST(ListagemGrelhaSQL, AliasDaListaDeSelecao) {
    ar2004Mapas r;
    // Four items are selected but a.Cod has no AS, so three aliases are expected. AS is spelt in
    // three ways to show that its case does not matter.
    r.LeAliasSQL(QStringLiteral("select Upper(a.Nome) as NomeM, a.Preco*2 AS Dobro, 'x' As Letra, a.Cod "
                                "from Artigo a"));
    ASSERT_EQ(r.nAlias, 3);
    QString e;
    // The name is matched without regard to case or outer spaces. The expression comes back in
    // parentheses, ready to stand as a single ORDER BY term.
    EXPECT_TRUE(r.ProcuraAlias(QStringLiteral(" nomem "), e));
    EXPECT_EQ(e, QStringLiteral("(Upper(a.Nome))"));
    EXPECT_TRUE(r.ProcuraAlias(QStringLiteral("DOBRO"), e));
    EXPECT_EQ(e, QStringLiteral("(a.Preco*2)"));
    EXPECT_TRUE(r.ProcuraAlias(QStringLiteral("Letra"), e));
    EXPECT_EQ(e, QStringLiteral("('x')"));
    // A failed lookup must also empty e, which still holds ('x') from the lookup before; otherwise
    // a caller could go on with the expression of another column.
    EXPECT_FALSE(r.ProcuraAlias(QStringLiteral("Cod"), e));
    EXPECT_TRUE(e.isEmpty());

    // Reading a new SQL replaces the earlier aliases instead of adding to them, so an empty text
    // leaves none of the three.
    r.LeAliasSQL(QString());
    EXPECT_EQ(r.nAlias, 0);
    EXPECT_TRUE(r.aAlias.empty());
}

TEST(ListagemGrelhaSQL, CondicaoDoSQL) {
    // The condition runs from after WHERE up to ORDER BY or HAVING, and a GROUP BY in between
    // stays in it. The second row pins that a lower-case where is found while a lower-case order
    // by stays in the result. Without a WHERE the condition is empty.
    const std::vector<std::pair<QString, QString>> casos = {
        {"SELECT * FROM T WHERE A = 1 AND B = 'x' ORDER BY A", "A = 1 AND B = 'x'"},
        {"select * from t where a = 1 order by a", "a = 1 order by a"},
        {"SELECT Z, SUM(V) FROM T WHERE V > 0 GROUP BY Z HAVING SUM(V) > 10", "V > 0 GROUP BY Z"},
        {"  SELECT * FROM T ORDER BY A  ", ""},
        {"", ""},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(ar2004Mapas::CondicaoSQL(sql), esperado);
    }
}

// Gives the working date and the user code fixed values before the test body runs, since the texts
// below are built from both.
class ListagemGrelhaTextos : public ::testing::Test {
protected:
    testsupport::Repor<QDate> data{Globais::DataTrabalho, QDate(2010, 3, 7)};
    testsupport::Repor<QString> utilizador{UserFact().CODIGO, QStringLiteral("ANA")};
};

TEST_F(ListagemGrelhaTextos, ConstantesDosTitulos) {
    ar2004Mapas r;
    // The clock's date lies years away from the working date, so a mark that read the wrong one of
    // the two would show.
    r.Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 42)); };
    // ![A] and ![D] take the working date, ![S] and ![H] the clock, with the seconds cut off
    // (09:05:42 gives 09:05). The letter's case is ignored and an unknown mark such as ![M]
    // disappears. Of two equal marks the first is replaced and the second stays as text.
    const std::vector<std::pair<QString, QString>> casos = {
        {"Ano ![A]", "Ano 2010"},
        {"Dia ![D].", "Dia 07-03-2010."},
        {"![S]", "14-12-2026"},
        {"às ![H]h", "às 09:05h"},
        {"por ![U]", "por ANA"},
        {"a![M]b", "ab"},
        {"![d] e ![d]", "07-03-2010 e ![d]"},
        {"![u]/![a]/![h]", "ANA/2010/09:05"},
        {"sem marcas", "sem marcas"},
    };
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(r.SubstituiConstantes(texto), esperado);
    }
}

// A listing set up from the scratch layout with the print options of a real list and the
// user's margins.
class ListagemGrelhaConfiguracao : public ListagemGrelhaTextos {
protected:
    // The four margins all differ, so two of them swapped on the way to the report would be
    // noticed.
    testsupport::Repor<float> topo{UserFact().TopMargin, 500.f};
    testsupport::Repor<float> esquerda{UserFact().LeftMargin, 700.f};
    testsupport::Repor<float> fundo{UserFact().BottomMargin, 600.f};
    testsupport::Repor<float> direita{UserFact().RightMargin, 800.f};
    testsupport::Repor<QString> empresa{Config().DesignacaoEmpresa, QStringLiteral("Comercial do Norte, Lda")};
    testsupport::Repor<QString> sql{SQLMapa(), QString()};

    // Fills the shared scratch layout that setPrinterDevice later reads. Header string 1 is the
    // title, 2 the print options and 3 the text on the left.
    void poeLayout(const QString& opcoes) {
        views::LayoutGrelha& g = views::GrelhaLogo();
        // The whole layout is replaced, so options and groups of an earlier case cannot carry over
        // into this one.
        g = views::LayoutGrelha();
        poeColunas(g, {{"TxtNumDocumento", ""}, {"ImportDoc", ""}});
        g.ColumnHeaderHeight = 320;
        g.PrinterProperties.setHeaderString(1, QStringLiteral("\rDocumentos de ![D]"));
        g.PrinterProperties.setHeaderString(2, opcoes);
        g.PrinterProperties.setHeaderString(3, QStringLiteral("Utilizador ![U]"));
    }
};

TEST_F(ListagemGrelhaConfiguracao, ValoresDaConfiguracao) {
    struct Caso {
        int orientacao, larguraImpressa;
        bool detalhe;
        QString limites;
        std::vector<int> flags;
    };
    // Widths are A4 in twips less the side margins: 11906 - 1500 = 10406 upright and 16838 - 1500
    // = 15338 across. Option 18 alone brings the condition text, as the third case shows; options
    // 1 and 10 between them turn the paper and hide the detail.
    const std::vector<Caso> casos = {
        {1, 11906 - 700 - 800, true, "", {}},
        {2, 16838 - 700 - 800, false, "ImportDoc = 2", {1, 10, 18}},
        {1, 11906 - 700 - 800, true, "ImportDoc = 2", {18}},
    };
    for (const Caso& c : casos) {
        // Gives each case its own number: 100, 203 and 101.
        SCOPED_TRACE(c.orientacao * 100 + static_cast<int>(c.flags.size()));
        QString opcoes;
        for (int f : c.flags) KV2004RotinasGrelha::DefineColunaActiva(opcoes, f, true);
        poeLayout(opcoes);
        SQLMapa() = QStringLiteral("SELECT TxtNumDocumento, ImportDoc\r\nFROM Tmp_Documento\r\nWHERE ImportDoc = 2");
        ar2004Mapas r;
        // The paper has to be known before setPrinterDevice, because that call does the whole
        // set-up, including the orientation and the print width.
        r.Printer = Impressora::A4();
        EXPECT_FALSE(r.bConfigurado);
        r.setPrinterDevice(QStringLiteral("Impressora do armazém"));
        EXPECT_TRUE(r.bConfigurado);
        EXPECT_EQ(r.sImpressora, QStringLiteral("Impressora do armazém"));
        EXPECT_EQ(r.Printer.DeviceName, r.sImpressora);
        // The shared SQL text itself is rewritten, with two spaces for each \r\n. Source equals it
        // because this layout has no groups or keys.
        EXPECT_EQ(SQLMapa(), QStringLiteral("SELECT TxtNumDocumento, ImportDoc  FROM Tmp_Documento  WHERE ImportDoc = 2"));
        EXPECT_EQ(r.Source, SQLMapa());
        EXPECT_EQ(r.ConnectionString, Globais::LigacaoEmpresa);
        EXPECT_EQ(r.Printer.Orientation, c.orientacao);
        EXPECT_EQ(r.TopMargin, 500);
        EXPECT_EQ(r.LeftMargin, 700);
        EXPECT_EQ(r.BottomMargin, 600);
        EXPECT_EQ(r.RightMargin, 800);
        EXPECT_EQ(r.PrintWidth, c.larguraImpressa);
        EXPECT_EQ(r.Detail().Visible, c.detalhe);
        EXPECT_EQ(r.Detail().Name(), QStringLiteral("Linhas"));
        // The 320 is the layout's ColumnHeaderHeight, so the page header grows with the grid's
        // column headings.
        EXPECT_EQ(r.PageHeader().Height, 1260 + 320 + 10);
        EXPECT_EQ(r.PageHeader().Controls("txtLimites")->Text, c.limites);
        EXPECT_EQ(r.PageHeader().Controls("Empresa")->Caption, QStringLiteral("Comercial do Norte, Lda"));
        EXPECT_EQ(r.PageFooter().Controls("Programa")->Caption, Globais::NomeAplicacao());
        // The issue date is the working date, not the day the test runs on.
        EXPECT_EQ(r.PageFooter().Controls("Emissao")->Caption, QStringLiteral("Emitido: 07-03-2010"));
        EXPECT_EQ(r.PageHeader().Controls("txtTitulo")->Caption, QStringLiteral("Documentos de 07-03-2010"));
        EXPECT_EQ(r.PageHeader().Controls("txtEsq")->Caption, QStringLiteral("Utilizador ANA"));
        EXPECT_EQ(r.Caption, QStringLiteral("Visualizar Diário"));
    }
}

// The listing keeps the layout it was set up with when the scratch layout is loaded again.
TEST_F(ListagemGrelhaConfiguracao, CopiaPropriaDoLayout) {
    poeLayout(QString());
    SQLMapa() = QStringLiteral("SELECT TxtNumDocumento FROM Tmp_Documento");
    ar2004Mapas r;
    r.Printer = Impressora::A4();
    r.setPrinterDevice(QStringLiteral("PDF"));
    ASSERT_EQ(r.Grelha.Columns.Count(), 2);
    // The scratch layout is loaded again and then emptied. A report that held a reference to it
    // would now count 0 columns instead of 2.
    poeLayout(QString());
    views::GrelhaLogo().Columns.Clear();
    EXPECT_EQ(r.Grelha.Columns.Count(), 2);
    EXPECT_EQ(r.Grelha.Columns.Item(1).DataField, QStringLiteral("TxtNumDocumento"));
}

// The import window's list, grouped by status and sorted by date, read by the listing from the
// company database: one ORDER BY, the group first, the list's own order last.
class ListagemGrelhaBaseDados : public testsupport::PgTest {};
VELMORA_PG_TEST(ListagemGrelhaBaseDados);

TEST_P(ListagemGrelhaBaseDados, ListaDaImportacaoAgrupada) {
    // Status 1 comes first, with its dates descending: FT 2010/2 of 5 March, then FT 2010/1 of 1
    // March. The two documents of status 2 share a date, so the list's own order by number decides
    // and puts AA before NC, although NC was given first.
    testsupport::estagiaDocumentos(
        cn,
        {{11, "NC 2010/1", 2, QDate(2010, 3, 2)},
         {12, "FT 2010/1", 1, QDate(2010, 3, 1)},
         {13, "FT 2010/2", 1, QDate(2010, 3, 5)},
         {14, "AA 2010/1", 2, QDate(2010, 3, 2)}},
        {{11, "Artigo desconhecido"}});
    // The SQL and the connection must be in place before setPrinterDevice, which copies them into
    // Source and ConnectionString.
    testsupport::Repor<QString> sql{SQLMapa(), SqlImportacao};
    testsupport::Repor<QString> ligacao{Globais::LigacaoEmpresa, db->connectString()};
    views::LayoutGrelha& g = views::GrelhaLogo();
    g = views::LayoutGrelha();
    poeColunas(g, {{"TxtNumDocumento", ""}, {"ImportDoc", ""}, {"DataEmiDocumento", ""}});
    g.Groups.Add(2, 1);
    g.Columns.Item(2).Grouped = true;
    g.SortKeys.Add(3, -1);

    ar2004Mapas r;
    r.Printer = Impressora::A4();
    r.setPrinterDevice(QStringLiteral("PDF"));
    std::vector<QString> numeros;
    // The rows are read here through the test's own connection to check their order; Run then
    // reads them again by itself.
    platform::Cursor c = cn.cursor(r.Source);
    platform::Record linha;
    while (c.next(linha)) numeros.push_back(linha.value(QStringLiteral("TxtNumDocumento")).toString());
    EXPECT_EQ(numeros, (std::vector<QString>{"FT 2010/2", "FT 2010/1", "AA 2010/1", "NC 2010/1"}));
    EXPECT_TRUE(r.Run()) << r.ErrorText.toStdString();
    EXPECT_GE(r.Pages.Count(), 1);
}

// A list whose status column is named with letters beyond ASCII (a view's "situação"), grouped
// on it: the server returns the rows group by group, not split up.
TEST_P(ListagemGrelhaBaseDados, AgrupadaPorColunaComAcentos) {
    // By number the statuses alternate 2, 1, 2, 1, so without the grouping in the ORDER BY both
    // groups would be split.
    testsupport::estagiaDocumentos(cn,
                                   {{11, "FT 2010/1", 2, QDate(2010, 3, 2)},
                                    {12, "FT 2010/2", 1, QDate(2010, 3, 1)},
                                    {13, "FT 2010/3", 2, QDate(2010, 3, 5)},
                                    {14, "FT 2010/4", 1, QDate(2010, 3, 2)}},
                                   {});
    // PostgreSQL folds the unquoted Situação to situação. The quoted term in the ORDER BY has to
    // use the folded name, since quoting makes the match exact.
    cn.execute(QStringLiteral("CREATE VIEW ListaSituacao AS SELECT TxtNumDocumento, ImportDoc AS Situação FROM Tmp_Documento"));
    const QString lista = QStringLiteral("SELECT TxtNumDocumento, Situação FROM ListaSituacao ORDER BY TxtNumDocumento");
    testsupport::Repor<QString> sql{SQLMapa(), lista};
    testsupport::Repor<QString> ligacao{Globais::LigacaoEmpresa, db->connectString()};
    views::LayoutGrelha& g = views::GrelhaLogo();
    g = views::LayoutGrelha();
    // The names the server gives the list's columns, as the live grid takes them.
    poeColunas(g, {{"txtnumdocumento", ""}, {QStringLiteral("situação"), ""}});
    // The group goes before the list's own order, so documents 2 and 4 of status 1 come first and
    // then 1 and 3, by number within each status.
    g.Groups.Add(2, 1);
    g.Columns.Item(2).Grouped = true;

    ar2004Mapas r;
    r.Printer = Impressora::A4();
    r.setPrinterDevice(QStringLiteral("PDF"));
    std::vector<QString> numeros;
    platform::Cursor c = cn.cursor(r.Source);
    platform::Record linha;
    while (c.next(linha)) numeros.push_back(linha.value(QStringLiteral("TxtNumDocumento")).toString());
    EXPECT_EQ(numeros, (std::vector<QString>{"FT 2010/2", "FT 2010/4", "FT 2010/1", "FT 2010/3"})) << r.Source.toStdString();
    EXPECT_TRUE(r.Run()) << r.ErrorText.toStdString();
}

}  // namespace
