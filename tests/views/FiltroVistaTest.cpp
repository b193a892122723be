// A saved view applied to a live grid, and its column filter definitions turned into an SQL
// condition: exact texts, names the live grid vouches for, and values that stay data on
// PostgreSQL.
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "views/FiltroColuna.h"
#include "views/GrelhaLogo.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include <gtest/gtest.h>

#include <QFont>

#include <memory>
#include <stdexcept>

namespace {

using views::ColunaGrelha;
using views::DefinicaoFiltro;
using views::LayoutGrelha;

const QChar CR(13);

QString def(int linha, int op, const QString& valor, const QString& limite = {}, int juncao = -1) {
    return views::TextoDefinicaoFiltro({static_cast<short>(linha), static_cast<short>(op), valor, limite, static_cast<short>(juncao)});
}

// A live grid bound to a query on the fixture's connection, and the view object over it, active
// as once a view is loaded; the window's column settings and the user's filters go straight
// onto the live columns.
struct Lista {
    views::ModeloGrelha grelha;
    views::cls2004ViewGrelha vista;
    Lista(platform::Connection& cn, const QString& sql) {
        EXPECT_TRUE(grelha.SetRecordset(cn, sql)) << grelha.DescErro().toStdString();
        vista.grelha = &grelha;
        vista.setStringLayout(grelha.LayoutString());
    }
    ColunaGrelha& col(const QString& key) {
        ColunaGrelha* c = grelha.Columns().Item(key);
        if (!c) throw std::runtime_error("no column " + key.toStdString());
        return *c;
    }
};

// A column's settings and the filter it holds.
struct Col {
    QString key, qualificador;
    int tipo = 0;
    QString filtro;
};

class FiltroVistaPg : public testsupport::PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        cn.execute("CREATE TABLE Lojas (Estado SMALLINT, Qtd INTEGER, Nome citext, Dia DATE)");
    }
    std::unique_ptr<Lista> lista(const std::vector<Col>& cols) {
        auto l = std::make_unique<Lista>(cn, "SELECT Estado, Qtd, Nome, Dia FROM Lojas");
        for (const Col& c : cols) {
            ColunaGrelha& g = l->col(c.key);
            g.SQLQualifier = c.qualificador;
            g.ValueKind = c.tipo;
            g.FilterText = c.filtro;
        }
        return l;
    }
};
VELMORA_PG_TEST(FiltroVistaPg);

// The condition's text holds a marker where each value goes, the values come apart in order,
// joined as the rows say, with every blank of the conditions as the view writes them.
TEST_P(FiltroVistaPg, ConditionTextsAndTheirValues) {
    const QString estado5 = def(1, 2, "5");
    const QString num = QStringLiteral("CAST(? AS NUMERIC)");
    const QString txt = QStringLiteral("CAST(? AS citext)");
    struct Caso {
        const char* nome;
        std::vector<Col> cols;
        QString esperado;
        QVariantList valores;
    };
    const Caso casos[] = {
        {"sem definições", {{"Estado", "", 2, ""}}, "", {}},
        {"valores vazios", {{"Estado", "", 2, def(1, 2, "  ")}, {"Qtd", "", 2, def(2, 0, "", " ", 0)}}, "", {}},
        {"igual", {{"Estado", "", 2, estado5}}, " (  estado = " + num + "  ) ", {"5"}},
        {"qualificador", {{"Estado", "D", 2, estado5}}, " (  D.estado = " + num + "  ) ", {"5"}},
        {"expressão da janela", {{"Estado", "(Estado * 2) ", 2, estado5}}, " (  (Estado * 2) = " + num + "  ) ", {"5"}},
        {"só limite", {{"Qtd", "", 0, def(1, 0, "", "10")}}, " (  (  qtd <= " + num + "  )  ) ", {"10"}},
        {"intervalo", {{"Qtd", "", 0, def(1, 0, " 1 ", "10,5 ")}}, " ( ( qtd >= " + num + "  AND  qtd <= " + num + "  )  ) ", {"1", "10.5"}},
        {"fora", {{"Qtd", "", 0, def(1, 8, "1", "10")}}, " ( ( qtd < " + num + "  OR  qtd > " + num + "  )  ) ", {"1", "10"}},
        {"linhas 1 e 3",
         {{"Estado", "", 2, estado5}, {"Nome", "", 0, def(3, 2, "Ana", "", 1)}},
         " (  estado = " + num + "  OR  CAST(nome AS citext) = " + txt + "  ) ", {"5", "Ana"}},
        {"linha 1 de fora",
         {{"Estado", "", 2, def(1, 2, "")}, {"Nome", "", 0, def(2, 7, "Ana", "", 1)}, {"Qtd", "", 2, def(3, 5, "3", "", 0)}},
         " (  CAST(nome AS citext) <> " + txt + "  AND  qtd > " + num + "  ) ", {"Ana", "3"}},
        // The columns in the grid's order (the query's): the later one's definition counts.
        {"linha 2 duas vezes", {{"Qtd", "", 2, def(2, 6, "4", "", 0)}, {"Nome", "", 0, def(2, 2, "Ana", "", 0)}},
         " (  CAST(nome AS citext) = " + txt + "  ) ", {"Ana"}},
        {"apóstrofo", {{"Nome", "", 0, def(1, 2, "D'Ana")}}, " (  CAST(nome AS citext) = " + txt + "  ) ", {"D´Ana"}},
        {"contém", {{"Nome", "", 0, def(1, 1, " lis ")}}, " (  LOWER(CAST(nome AS TEXT)) LIKE LOWER(CAST(? AS TEXT)) ESCAPE '\\'  ) ", {"%lis%"}},
        {"não contém", {{"Nome", "", 0, def(1, 9, "5%_a\\")}},
         " (  LOWER(CAST(nome AS TEXT)) NOT LIKE LOWER(CAST(? AS TEXT)) ESCAPE '\\'  ) ", {"%5\\%\\_a\\\\%"}},
        {"operador 12", {{"Nome", "", 0, def(1, 12, "Ana")}, {"Qtd", "", 2, def(2, 2, "1", "", 0)}}, " (  qtd = " + num + "  ) ", {"1"}},
        {"número que não o é", {{"Qtd", "", 2, def(1, 2, "1 OR 1=1")}}, " (  CAST(qtd AS citext) = " + txt + "  ) ", {"1 OR 1=1"}},
        {"limite deixado num igual", {{"Qtd", "", 2, def(1, 2, "7", "texto")}}, " (  qtd = " + num + "  ) ", {"7"}},
        {"texto entre apóstrofos", {{"Nome", "", 3, def(1, 3, "x' OR 'a'='a")}}, " (  CAST(nome AS citext) >= " + txt + "  ) ", {"x´ OR ´a´=´a"}},
        {"data", {{"Dia", "", 0, def(1, 0, "01/02/2024", "29-02-2024")}},
         " ( ( CAST(dia AS DATE) >= CAST(? AS DATE)  AND  CAST(dia AS DATE) <= CAST(? AS DATE)  )  ) ", {"2024-02-01", "2024-02-29"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        const auto l = lista(c.cols);
        EXPECT_EQ(l->vista.SQLFiltro(), c.esperado);
        EXPECT_EQ(l->vista.ValoresFiltro(), c.valores);
        EXPECT_TRUE(presenter.entries.isEmpty());
    }
}

TEST_P(FiltroVistaPg, BadDefinitionsAndRows) {
    testsupport::RecordingPresenter presenter;
    // A malformed definition: its message once, the other column still counts.
    const auto mal = lista({{"Nome", "", 0, QStringLiteral("(1") + CR + "2" + CR + "Ana"}, {"Qtd", "", 2, def(2, 2, "1")}});
    EXPECT_EQ(mal->vista.SQLFiltro(), " (  qtd = CAST(? AS NUMERIC)  ) ");
    EXPECT_EQ(presenter.texts("erro"), QStringList{"Falha na Construção do Filtro da Coluna."});

    // Row 5: the whole build fails.
    presenter.entries.clear();
    const auto cinco = lista({{"Nome", "", 0, def(5, 2, "Ana")}, {"Qtd", "", 2, def(1, 2, "1")}});
    cinco->vista.setSQLFiltro("antes");
    EXPECT_EQ(cinco->vista.SQLFiltro(), "");
    EXPECT_TRUE(cinco->vista.ValoresFiltro().isEmpty());
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO CONSTRUIR FILTRO NA VISTA"});

    // A date that does not exist, or a text that is no date, on a date column: said, and no
    // condition is built (nothing reaches the server to be read in its own date style).
    for (const char* data : {"2024-02-30", "30/02/2024", "amanhã"}) {
        SCOPED_TRACE(data);
        presenter.entries.clear();
        const auto dia = lista({{"Dia", "", 0, def(1, 2, data)}});
        EXPECT_EQ(dia->vista.SQLFiltro(), "");
        ASSERT_EQ(presenter.count("erro"), 1);
        EXPECT_EQ(presenter.entries[0].text, "FALHA AO CONSTRUIR FILTRO NA VISTA");
        EXPECT_TRUE(presenter.entries[0].description.startsWith("Data inválida no filtro")) << presenter.entries[0].description.toStdString();
    }

    // A grid bound to no query has no connection to write a condition for.
    presenter.entries.clear();
    views::ModeloGrelha solta;
    ColunaGrelha& c = solta.Columns().Add("Nome", "Nome");
    c.DataField = "Nome";
    c.FilterText = def(1, 2, "Ana");
    views::cls2004ViewGrelha v;
    v.grelha = &solta;
    v.setStringLayout(solta.LayoutString());
    EXPECT_EQ(v.SQLFiltro(), "");
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO CONSTRUIR FILTRO NA VISTA"});

    // An inactive view gives "" quietly.
    presenter.entries.clear();
    views::cls2004ViewGrelha inactiva;
    EXPECT_EQ(inactiva.SQLFiltro(), "");
    EXPECT_TRUE(presenter.entries.isEmpty());
}

// The names come from the live grid: its fields, the qualifiers the window gave it, and the
// plain qualifiers a stored view may give it. A stored view's expression never reaches it, and
// a field that is no plain name adds nothing.
TEST_P(FiltroVistaPg, NamesComeFromTheLiveGrid) {
    const QString cond = def(1, 2, "5");
    struct Caso {
        const char* nome;
        QString qualificadorGuardado;
        QString qualificadorJanela;
        QString esperado;
    };
    const Caso casos[] = {
        {"expressão guardada", "(SELECT senha FROM Users)", "", " (  estado = CAST(? AS NUMERIC)  ) "},
        {"qualificador com instrução", "D; DROP TABLE x; --", "", " (  estado = CAST(? AS NUMERIC)  ) "},
        {"qualificador simples", "D", "", " (  D.estado = CAST(? AS NUMERIC)  ) "},
        {"expressão da janela", "(SELECT senha FROM Users)", "(CASE WHEN Estado > 0 THEN 1 END)",
         " (  (CASE WHEN Estado > 0 THEN 1 END) = CAST(? AS NUMERIC)  ) "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        Lista l(cn, "SELECT Estado FROM Lojas");
        l.col("estado").SQLQualifier = c.qualificadorJanela;
        LayoutGrelha guardado;
        ColunaGrelha& g = guardado.Columns.Add("Estado", "Estado");
        g.DataField = "Estado";
        g.SQLQualifier = c.qualificadorGuardado;
        g.FilterText = cond;
        l.vista.DefValue = true;
        l.vista.setStringLayout(guardado.LayoutString());
        l.vista.ConfiguraGrelha();
        EXPECT_EQ(l.vista.SQLFiltro(), c.esperado);
    }
    // A field the query names with blanks and a semicolon is never written into a condition.
    Lista estranha(cn, "SELECT Estado AS \"Estado; DELETE FROM Lojas\" FROM Lojas");
    ASSERT_EQ(estranha.grelha.Columns().Count(), 1);
    estranha.grelha.Columns().Item(1).FilterText = cond;
    EXPECT_EQ(estranha.vista.SQLFiltro(), "");
}

TEST(FiltroVista, ReadingADefinition) {
    struct Caso {
        const char* nome;
        QString texto;
        bool lida;
        bool mensagem;
        DefinicaoFiltro d;
    };
    const Caso casos[] = {
        {"bem formada", def(2, 5, "100", "", 1), true, false, {2, 5, "100", "", 1}},
        {"limite por aparar", def(1, 0, "a", " z ", -1), true, false, {1, 0, "a", " z ", -1}},
        {"valor com parêntese", def(3, 1, "(a)", "b)", 0), true, false, {3, 1, "(a)", "b)", 0}},
        {"sem nada", "", false, false, {}},
        {"não começa por (", "1" + QString(CR) + "2", false, false, {}},
        {"faltam separadores", "(1" + QString(CR) + "2" + CR + "x)", false, true, {}},
        {"falta o )", "(1" + QString(CR) + "2" + CR + "x" + CR + CR + "0", false, true, {}},
        {"número de 17 bits", "(40000" + QString(CR) + "2" + CR + "x" + CR + CR + "0)", false, true, {}},
        {"número negativo de 17 bits", "(1" + QString(CR) + "2" + CR + "x" + CR + CR + "-32769)", false, true, {}},
        {"números por ler", "(a" + QString(CR) + "2b" + CR + CR + CR + ")", true, false, {0, 2, "", "", 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        views::cls2004ViewGrelha v;
        short linha = 9, op = 9, juncao = 9;
        QString valor = "?", limite = "?";
        EXPECT_EQ(v.LeFiltroColuna(c.texto, linha, op, valor, limite, juncao), c.lida);
        EXPECT_EQ(presenter.count("erro"), c.mensagem ? 1 : 0);
        if (c.mensagem) EXPECT_EQ(presenter.entries[0].text, "Falha na Construção do Filtro da Coluna.");
        if (c.lida) {
            EXPECT_EQ(linha, c.d.Linha);
            EXPECT_EQ(op, c.d.Operador);
            EXPECT_EQ(valor, c.d.Valor);
            EXPECT_EQ(limite, c.d.Limite);
            EXPECT_EQ(juncao, c.d.Juncao);
        }
    }
}

// ------------------------------------------------------------------ applying a layout

struct Aplicacao {
    views::ModeloGrelha grelha;
    LayoutGrelha guardado;
    Aplicacao() {
        for (const char* k : {"Numero", "Data", "Total", "SoViva"}) {
            ColunaGrelha& c = grelha.Columns().Add(k, QStringLiteral("viva %1").arg(k));
            c.DataField = k;
            c.Width = 1000;
            c.Format = "0";
            c.TotalFormat = "0";
        }
        grelha.Columns().Item("Total")->SQLQualifier = "(SELECT SUM(x) FROM t)";
        grelha.Columns().Item("Data")->SQLQualifier = "D";
        grelha.Layout().Tag = "Título da lista";
        grelha.Layout().Groups.Add(2, 1);
        grelha.SortKeys().Add(1, -1);
        // The stored layout: Total first, then Numero, a column the live grid lacks, then Data.
        for (const char* k : {"Total", "Numero", "SoGuardada", "Data"}) {
            ColunaGrelha& c = guardado.Columns.Add(k, QStringLiteral("guardada %1").arg(k));
            c.DataField = k;
            c.Width = 2000;
            c.Format = "#,##0.00";
            c.FilterText = def(1, 2, "1");
            c.AggregateFunction = 2;
            c.HeaderAlignment = 1;
            c.TextAlignment = 2;
            c.GroupPrefix = "Grupo: ";
        }
        guardado.Columns.Item("Numero")->TotalFormat = "0.0";
        guardado.Columns.Item("Data")->Visible = false;
        guardado.Columns.Item("Total")->SQLQualifier = "(SELECT senha FROM Users)";
        guardado.Columns.Item("Numero")->SQLQualifier = "N";
        guardado.Columns.Item("Data")->SQLQualifier = "";
        guardado.FrozenColumns = 2;
        guardado.GridLines = 2;
        guardado.View = 1;
        guardado.GroupFooterStyle = 2;
        guardado.ColumnHeaders = false;
        guardado.ColumnHeaderHeight = 400;
        guardado.RowHeight = 300;
        guardado.HeaderFont = QFont("DejaVu Sans", 12, QFont::Bold);
        guardado.ForeColor = QColor(10, 20, 30);
        guardado.PrinterProperties.setHeaderString(1, "\rTítulo");
        guardado.PrinterProperties.setHeaderString(2, "1000000011");
        guardado.PrinterProperties.setHeaderString(3, "Segundo");
        guardado.PrinterProperties.FitColumns = true;
        guardado.PrinterProperties.Orientation = 2;
    }
    void aplica(bool defValue) {
        views::cls2004ViewGrelha v;
        v.grelha = &grelha;
        v.DefValue = defValue;
        v.setStringLayout(guardado.LayoutString());
        v.ConfiguraGrelha();
    }
    QStringList ordem() {
        QStringList r;
        for (int i = 1; i <= grelha.Columns().Count(); ++i) r << grelha.Columns().ItemPorPosicao(i).Key;
        return r;
    }
};

TEST(ConfiguraGrelha, CopiesTheLayoutOntoTheLiveColumnsByKey) {
    Aplicacao a;
    a.aplica(false);
    const views::ColunasGrelha& c = a.grelha.Columns();
    // Matched columns end in the layout's order; the column only the live grid has keeps its
    // settings, and the layout's own extra column is not added.
    EXPECT_EQ(a.ordem(), QStringList({"Total", "Numero", "SoViva", "Data"}));
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Item("Numero")->Caption, "guardada Numero");
    EXPECT_EQ(c.Item("Numero")->Width, 2000);
    EXPECT_EQ(c.Item("Numero")->FilterText, def(1, 2, "1"));
    EXPECT_EQ(c.Item("Numero")->AggregateFunction, 2);
    EXPECT_EQ(c.Item("Numero")->GroupPrefix, "Grupo: ");
    EXPECT_EQ(c.Item("Numero")->TextAlignment, 2);
    EXPECT_EQ(c.Item("Numero")->TotalFormat, "0.0");
    EXPECT_EQ(c.Item("Total")->TotalFormat, "#,##0.00");  // blank: the value format
    EXPECT_FALSE(c.Item("Data")->Visible);
    EXPECT_EQ(c.Item("SoViva")->Caption, "viva SoViva");
    EXPECT_EQ(c.Item("SoViva")->Width, 1000);
    EXPECT_EQ(c.Item("SoViva")->Format, "0");
    // DefValue False: the window's qualifiers stay.
    EXPECT_EQ(c.Item("Total")->SQLQualifier, "(SELECT SUM(x) FROM t)");
    EXPECT_EQ(c.Item("Numero")->SQLQualifier, "");
    EXPECT_EQ(c.Item("Data")->SQLQualifier, "D");
    // The grid's look and print settings; groups and sort keys replaced by none; the title
    // kept in the tag is cleared.
    const LayoutGrelha& l = a.grelha.Layout();
    EXPECT_EQ(l.FrozenColumns, 2);
    EXPECT_EQ(l.GridLines, 2);
    EXPECT_EQ(l.View, 1);
    EXPECT_EQ(l.GroupFooterStyle, 2);
    EXPECT_FALSE(l.ColumnHeaders);
    EXPECT_EQ(l.ColumnHeaderHeight, 400);
    EXPECT_EQ(l.RowHeight, 300);
    EXPECT_EQ(l.HeaderFont, a.guardado.HeaderFont);
    EXPECT_EQ(l.ForeColor, QColor(10, 20, 30));
    EXPECT_EQ(l.PrinterProperties.HeaderString(1), "\rTítulo");
    EXPECT_EQ(l.PrinterProperties.HeaderString(2), "1000000011");
    EXPECT_EQ(l.PrinterProperties.HeaderString(3), "Segundo");
    EXPECT_TRUE(l.PrinterProperties.FitColumns);
    EXPECT_EQ(l.PrinterProperties.Orientation, 2);
    EXPECT_EQ(l.Groups.Count(), 0);
    EXPECT_EQ(a.grelha.SortKeys().Count(), 0);
    EXPECT_EQ(l.Tag, "");
}

TEST(ConfiguraGrelha, QualifiersWithDefValueGroupsAndSortKeys) {
    Aplicacao a;
    a.guardado.Groups.Add(3, -1);
    a.guardado.SortKeys.Add(1, 1);
    a.guardado.SortKeys.Add(9, 1);  // a column the live grid does not number
    a.aplica(true);
    const views::ColunasGrelha& c = a.grelha.Columns();
    EXPECT_EQ(c.Item("Numero")->SQLQualifier, "N");
    EXPECT_EQ(c.Item("Data")->SQLQualifier, "");
    // An expression from a stored layout never reaches the live grid.
    EXPECT_EQ(c.Item("Total")->SQLQualifier, "(SELECT SUM(x) FROM t)");
    ASSERT_EQ(a.grelha.Layout().Groups.Count(), 1);
    EXPECT_EQ(a.grelha.Layout().Groups.Item(1), (views::ChaveGrelha{3, -1}));
    ASSERT_EQ(a.grelha.SortKeys().Count(), 1);
    EXPECT_EQ(a.grelha.SortKeys().Item(1), (views::ChaveGrelha{1, 1}));
}

TEST(ConfiguraGrelha, ARefusedTextGoesOnFromTheScratchLayout) {
    Aplicacao a;
    views::CarregaGrelhaLogo(a.guardado.LayoutString());
    views::cls2004ViewGrelha v;
    v.grelha = &a.grelha;
    v.setStringLayout("{ cortado");
    v.ConfiguraGrelha();
    EXPECT_EQ(a.grelha.Columns().Item("Numero")->Caption, "guardada Numero");
    EXPECT_EQ(a.ordem(), QStringList({"Total", "Numero", "SoViva", "Data"}));
}

}  // namespace
