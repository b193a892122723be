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

namespace {

using views::ColunaGrelha;
using views::DefinicaoFiltro;
using views::LayoutGrelha;

const QChar CR(13);

QString def(int linha, int op, const QString& valor, const QString& limite = {}, int juncao = -1) {
    return views::TextoDefinicaoFiltro({static_cast<short>(linha), static_cast<short>(op), valor, limite, static_cast<short>(juncao)});
}

// A column of a list: its key and field, qualifier and value kind, and the filter it holds.
struct Col {
    QString key, campo, qualificador;
    int tipo = 0;
    QString filtro;
};

// The live grid of a window (its own qualifiers) and a stored layout of the same columns.
struct Lista {
    views::ModeloGrelha grelha;
    LayoutGrelha guardado;
    explicit Lista(const std::vector<Col>& cols, const std::vector<Col>& vivas = {}) {
        for (const Col& c : cols) {
            ColunaGrelha& g = guardado.Columns.Add(c.key, c.key);
            g.DataField = c.campo;
            g.SQLQualifier = c.qualificador;
            g.ValueKind = c.tipo;
            g.FilterText = c.filtro;
        }
        for (const Col& c : vivas.empty() ? cols : vivas) {
            ColunaGrelha& g = grelha.Columns().Add(c.key, c.key);
            g.DataField = c.campo;
            // The window sets an expression of its own; a plain qualifier comes from the layout.
            if (c.qualificador.startsWith('(')) g.SQLQualifier = c.qualificador.trimmed();
        }
    }
    QString filtro(views::cls2004ViewGrelha& v) {
        v.grelha = &grelha;
        v.setStringLayout(guardado.LayoutString());
        return v.SQLFiltro();
    }
};

TEST(FiltroVista, ConditionTextsOfTheDefinitions) {
    const QString estado5 = def(1, 2, "5");
    struct Caso {
        const char* nome;
        std::vector<Col> cols;
        QString esperado;
    };
    const Caso casos[] = {
        {"sem definições", {{"Estado", "Estado", "", 2, ""}}, ""},
        {"valores vazios", {{"Estado", "Estado", "", 2, def(1, 2, "  ")}, {"Qtd", "Qtd", "", 2, def(2, 0, "", " ", 0)}}, ""},
        {"igual", {{"Estado", "Estado", "", 2, estado5}}, " (  Estado = 5  ) "},
        {"qualificador", {{"Estado", "Estado", "D", 2, estado5}}, " (  D.Estado = 5  ) "},
        {"expressão", {{"Estado", "Estado", "(Estado * 2) ", 2, estado5}}, " (  (Estado * 2) = 5  ) "},
        {"só limite", {{"Qtd", "Qtd", "", 2, def(1, 0, "", "10")}}, " (  (  Qtd <= 10  )  ) "},
        {"intervalo", {{"Qtd", "Qtd", "", 2, def(1, 0, " 1 ", "10 ")}}, " ( ( Qtd >= 1  AND  Qtd <= 10  )  ) "},
        {"fora", {{"Qtd", "Qtd", "", 2, def(1, 8, "1", "10")}}, " ( ( Qtd < 1  OR  Qtd > 10  )  ) "},
        {"linhas 1 e 3",
         {{"Estado", "Estado", "", 2, estado5}, {"Nome", "Nome", "", 0, def(3, 2, "Ana", "", 1)}},
         " (  Estado = 5  OR  Nome = 'Ana'  ) "},
        {"linha 1 de fora",
         {{"Estado", "Estado", "", 2, def(1, 2, "")}, {"Nome", "Nome", "", 0, def(2, 7, "Ana", "", 1)},
          {"Qtd", "Qtd", "", 2, def(3, 5, "3", "", 0)}},
         " (  Nome <> 'Ana'  AND  Qtd > 3  ) "},
        {"linha 2 duas vezes",
         {{"Nome", "Nome", "", 0, def(2, 2, "Ana", "", 0)}, {"Qtd", "Qtd", "", 2, def(2, 6, "4", "", 0)}},
         " (  Qtd < 4  ) "},
        {"apóstrofo", {{"Nome", "Nome", "", 0, def(1, 2, "D'Ana")}}, " (  Nome = 'D´Ana'  ) "},
        {"contém", {{"Nome", "Nome", "", 0, def(1, 1, " lis ")}}, " (  LOWER(CAST(Nome AS TEXT)) LIKE LOWER('%lis%') ESCAPE '\\'  ) "},
        {"não contém", {{"Nome", "Nome", "", 0, def(1, 9, "5%_a")}},
         " (  LOWER(CAST(Nome AS TEXT)) NOT LIKE LOWER('%5\\%\\_a%') ESCAPE '\\'  ) "},
        {"operador 12", {{"Nome", "Nome", "", 0, def(1, 12, "Ana")}, {"Qtd", "Qtd", "", 2, def(2, 2, "1", "", 0)}}, " (  Qtd = 1  ) "},
        {"número do tipo 2 que não o é", {{"Qtd", "Qtd", "", 2, def(1, 2, "1 OR 1=1")}},
         " (  CAST(Qtd AS TEXT) = '1 OR 1=1'  ) "},
        {"texto entre apóstrofos", {{"Nome", "Nome", "", 3, def(1, 3, "x' OR 'a'='a")}}, " (  Nome >= 'x´ OR ´a´=´a'  ) "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        Lista l(c.cols);
        views::cls2004ViewGrelha v;
        EXPECT_EQ(l.filtro(v), c.esperado);
        EXPECT_EQ(v.SQLFiltro(), c.esperado);
        EXPECT_TRUE(presenter.entries.isEmpty());
    }
}

TEST(FiltroVista, BadDefinitionsAndRows) {
    testsupport::RecordingPresenter presenter;
    // A malformed definition: its message once, the other column still counts.
    Lista mal({{"Nome", "Nome", "", 0, QStringLiteral("(1") + CR + "2" + CR + "Ana"}, {"Qtd", "Qtd", "", 2, def(2, 2, "1")}});
    views::cls2004ViewGrelha v;
    EXPECT_EQ(mal.filtro(v), " (  Qtd = 1  ) ");
    EXPECT_EQ(presenter.texts("erro"), QStringList{"Falha na Construção do Filtro da Coluna."});

    // Row 5: the whole build fails.
    presenter.entries.clear();
    Lista cinco({{"Nome", "Nome", "", 0, def(5, 2, "Ana")}, {"Qtd", "Qtd", "", 2, def(1, 2, "1")}});
    views::cls2004ViewGrelha w;
    w.setSQLFiltro("antes");
    EXPECT_EQ(cinco.filtro(w), "");
    EXPECT_EQ(w.SQLFiltro(), "");
    EXPECT_EQ(presenter.texts("erro"), QStringList({"FALHA AO CONSTRUIR FILTRO NA VISTA", "FALHA AO CONSTRUIR FILTRO NA VISTA"}));

    // A layout text the scratch layout refuses fails the build too; an inactive view gives "" quietly.
    presenter.entries.clear();
    views::cls2004ViewGrelha x;
    x.setStringLayout("não é uma grelha");
    EXPECT_EQ(x.SQLFiltro(), "");
    EXPECT_EQ(presenter.texts("erro"), QStringList{"FALHA AO CONSTRUIR FILTRO NA VISTA"});
    presenter.entries.clear();
    views::cls2004ViewGrelha inactiva;
    EXPECT_EQ(inactiva.SQLFiltro(), "");
    EXPECT_TRUE(presenter.entries.isEmpty());
}

// Names come from the stored layout only when the live grid has the same field under the same
// key, and an expression only when the window gave the live column that very one.
TEST(FiltroVista, NamesTheLiveGridDoesNotVouchForAddNothing) {
    const QString cond = def(1, 2, "5");
    struct Caso {
        const char* nome;
        Col guardada;
        Col viva;
        QString esperado;
    };
    const Caso casos[] = {
        {"campo com instrução", {"Estado", "Estado; DELETE FROM x", "", 2, cond}, {"Estado", "Estado; DELETE FROM x"}, ""},
        {"campo doutra coluna", {"Estado", "Total", "", 2, cond}, {"Estado", "Estado"}, ""},
        {"chave que a grelha não tem", {"Outra", "Estado", "", 2, cond}, {"Estado", "Estado"}, ""},
        {"expressão alheia", {"Estado", "Estado", "(SELECT senha FROM Users)", 2, cond}, {"Estado", "Estado"}, ""},
        {"qualificador com instrução", {"Estado", "Estado", "D; DROP TABLE x; --", 2, cond}, {"Estado", "Estado"}, ""},
        {"expressão da janela", {"Estado", "Estado", "(CASE WHEN Estado > 0 THEN 1 END)", 2, cond},
         {"Estado", "Estado", "(CASE WHEN Estado > 0 THEN 1 END)"}, " (  (CASE WHEN Estado > 0 THEN 1 END) = 5  ) "},
        {"campo noutra caixa", {"Estado", "ESTADO", "", 2, cond}, {"Estado", "estado"}, " (  ESTADO = 5  ) "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        Lista l({c.guardada}, {c.viva});
        views::cls2004ViewGrelha v;
        EXPECT_EQ(l.filtro(v), c.esperado);
    }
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

class FiltroVistaPg : public testsupport::PgTest {};
VELMORA_PG_TEST(FiltroVistaPg);

// Conditions built from values a user typed run on the server and find only what they say.
TEST_P(FiltroVistaPg, ValuesStayData) {
    cn.execute("CREATE TABLE Lojas (Id INTEGER, Nome citext, Qtd INTEGER, Zona INTEGER)");
    cn.execute("INSERT INTO Lojas VALUES (1, 'Lisboa', 120, 1), (2, 'Porto', 312, 2), (3, 'O´Neil', 7, 1), (4, 'Faro', 5, 3)");
    struct Caso {
        const char* nome;
        Col col;
        QList<int> ids;
    };
    const Caso casos[] = {
        {"tipo 2 com instrução", {"Zona", "Zona", "", 2, def(1, 2, "1 OR 1=1")}, {}},
        {"tipo 2 número", {"Zona", "Zona", "", 2, def(1, 2, "1")}, {1, 3}},
        {"tipo 3 com apóstrofo", {"Nome", "Nome", "", 3, def(1, 2, "x' OR 'a'='a")}, {}},
        {"tipo 3 nome guardado", {"Nome", "Nome", "", 3, def(1, 2, "O'Neil")}, {3}},
        {"contém com apóstrofo", {"Nome", "Nome", "", 0, def(1, 1, "a' OR 'a'='a")}, {}},
        {"contém sem caixa", {"Nome", "Nome", "", 0, def(1, 1, "lis")}, {1}},
        {"contém numa coluna de números", {"Qtd", "Qtd", "", 2, def(1, 1, "12")}, {1, 2}},
        {"não contém", {"Nome", "Nome", "", 0, def(1, 9, "o")}, {}},
        {"contém percentagem", {"Nome", "Nome", "", 0, def(1, 1, "%")}, {}},
        {"intervalo", {"Qtd", "Qtd", "", 2, def(1, 0, "6", "200")}, {1, 3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::RecordingPresenter presenter;
        Lista l({c.col});
        views::cls2004ViewGrelha v;
        v.AdoCn = &cn;
        const QString filtro = l.filtro(v);
        ASSERT_FALSE(filtro.isEmpty());
        QList<int> ids;
        for (const auto& r : cn.select("SELECT Id FROM Lojas WHERE " + filtro + " ORDER BY Id")) ids << r.value(0).toInt();
        EXPECT_EQ(ids, c.ids) << qPrintable(filtro);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Lojas"), 4);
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
