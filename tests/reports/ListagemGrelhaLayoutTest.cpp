// The listing's layout built from a grid's layout: where the group labels, lines, columns,
// captions and page-number block fall (twips), which columns are left out, borders and lines by
// the print options, totals, and the group and detail texts printed from value lists.
#include "common/Repor.h"
#include "config/ConfigBase.h"
#include "reports/ar2004Mapas.h"
#include "shell/cls2004UserFact.h"
#include "views/GrelhaLogo.h"
#include "views/KV2004RotinasGrelha.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// The width is in twips and has a default, so tests that don't check positions need only name the
// field.
struct ColunaTeste {
    QString campo;
    int largura = 1000;
};

class ListagemGrelhaLayout : public ::testing::Test {
protected:
    // The margins belong to the shared UserFact() object. Each test fixes them here because the
    // expected positions and PW are worked out from these numbers.
    testsupport::Repor<float> topo{UserFact().TopMargin, 500.f};
    testsupport::Repor<float> esquerda{UserFact().LeftMargin, 700.f};
    testsupport::Repor<float> fundo{UserFact().BottomMargin, 500.f};
    testsupport::Repor<float> direita{UserFact().RightMargin, 800.f};
    testsupport::Repor<QString> sql{SQLMapa(), QStringLiteral("SELECT Situacao, Loja, Doc, Valor FROM Documento")};
    // The print width in twips, A4 width less the left and right margins set above: 11906 - 700 -
    // 800 = 10406.
    static constexpr int PW = 11906 - 700 - 800;

    // Fills the one grid layout shared through GrelhaLogo() and returns a reference to it. The
    // next call overwrites the same object, so a reference kept from an earlier call sees the new
    // columns.
    views::LayoutGrelha& layout(const std::vector<ColunaTeste>& colunas, const std::vector<int>& flags) {
        views::LayoutGrelha& g = views::GrelhaLogo();
        // Starts from an empty layout, so that columns, groups and options of an earlier test or
        // loop pass don't remain.
        g = views::LayoutGrelha();
        for (const ColunaTeste& c : colunas) {
            // Keys follow the order of the columns, K1, K2 and so on. Columns.Item is used with
            // the same numbering from 1.
            views::ColunaGrelha& col = g.Columns.Add(QStringLiteral("K%1").arg(g.Columns.Count() + 1), c.campo);
            col.DataField = c.campo;
            col.Width = c.largura;
        }
        QString opcoes;
        // Each call switches on one option in the same string, so the flags add up before the
        // string is stored in the printer properties.
        for (int f : flags) KV2004RotinasGrelha::DefineColunaActiva(opcoes, f, true);
        g.PrinterProperties.setHeaderString(2, opcoes);
        return g;
    }
    // A grouped column needs both the entry in Groups and its own Grouped mark. The order of the
    // calls gives the levels: the first column passed becomes group 1.
    static void agrupa(views::LayoutGrelha& g, int coluna) {
        g.Groups.Add(coluna, 1);
        g.Columns.Item(coluna).Grouped = true;
    }
    // Call this after the grid is complete: the report takes no layout argument, and tests inspect
    // its sections as soon as this returns, before any Run. A small alturaPapel forces page breaks
    // with few rows.
    std::unique_ptr<ar2004Mapas> configura(int alturaPapel = Impressora::AlturaA4) {
        auto r = std::make_unique<ar2004Mapas>();
        r->Printer = Impressora::A4();
        r->Printer.setPaperSize(Impressora::LarguraA4, alturaPapel);
        r->setPrinterDevice(QStringLiteral("PDF"));
        return r;
    }
    // The detail controls bound to a data field.
    static std::vector<const Controlo*> ligados(Seccao& s, const QString& campo) {
        // The pointers refer to controls owned by the section, so they are valid only while the
        // report lives. An empty result means that the column was not printed.
        std::vector<const Controlo*> v;
        for (int i = 0; i < s.ControlCount(); ++i)
            if (s.Control(i).DataField == campo) v.push_back(&s.Control(i));
        return v;
    }
    // Returns null when no label has the caption, which the tests use to show that a column left
    // out of the detail has no heading either.
    static const Controlo* titulo(Seccao& ph, const QString& caption) {
        for (int i = 0; i < ph.ControlCount(); ++i)
            if (ph.Control(i).Kind() == TipoControlo::Label && ph.Control(i).Caption == caption) return &ph.Control(i);
        return nullptr;
    }
    static QString textos(const ar2004Mapas& r) {
        QString t;
        for (int i = 0; i < r.Pages.Count(); ++i) t += r.Pages.Item(i)->TextoPagina() + u'\n';
        return t;
    }
};

TEST_F(ListagemGrelhaLayout, GeometriaComDoisGrupos) {
    // "Largo" asks for 20000 twips against a print width of 10406, so it can't fit wherever it is
    // placed.
    views::LayoutGrelha& g =
        layout({{"Situacao", 1200}, {"Loja", 1500}, {"Doc", 2000}, {"Largo", 20000}, {"Valor", 1800}}, {});
    agrupa(g, 1);
    agrupa(g, 2);
    auto r = configura();
    EXPECT_EQ(r->nGrupos, 2);
    // Each level is indented by 150 twips from 1: labels at 1 and 151, and footer lines one step
    // further in, at 151 and 301.
    EXPECT_EQ(r->GroupHeader(1).Controls("lblGR1")->Left, 1);
    EXPECT_EQ(r->GroupHeader(2).Controls("lblGR2")->Left, 151);
    EXPECT_EQ(r->GroupFooter(1).Controls("LineGF1")->X1, 151);
    EXPECT_EQ(r->GroupFooter(2).Controls("LineGF2")->X1, 301);
    EXPECT_TRUE(r->GroupHeader(2).Visible);
    EXPECT_FALSE(r->GroupHeader(3).Visible);
    EXPECT_EQ(r->GroupHeader(1).DataField, QStringLiteral("Situacao"));
    // Every visible column that fits is printed, in display order, without gaps; the one wider
    // than the print width is left out and the next follows the last placed.
    const std::vector<std::pair<QString, int>> esperado = {
        {"Situacao", 301}, {"Loja", 1501}, {"Doc", 3001}, {"Valor", 5001}};
    // The columns start at 1 + 2 * 150 = 301, after the two group indents. Adding the widths gives
    // 301 + 1200 = 1501, then 3001, then 5001 for "Valor", which takes the place "Largo" would
    // have had.
    for (const auto& [campo, left] : esperado) {
        SCOPED_TRACE(campo.toStdString());
        const auto det = ligados(r->Detail(), campo);
        ASSERT_EQ(det.size(), 1u);
        EXPECT_EQ(det[0]->Left, left);
        const Controlo* cap = titulo(r->PageHeader(), campo);
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->Left, left);
        EXPECT_EQ(cap->Top, 1260);
    }
    EXPECT_TRUE(ligados(r->Detail(), "Largo").empty());
    EXPECT_EQ(titulo(r->PageHeader(), "Largo"), nullptr);
    const Controlo* total = r->PageFooter().Controls("txtTotpag");
    // The page-number block ends at the right edge of the print width, so its position is checked
    // by left plus width and not by a fixed left.
    EXPECT_EQ(total->Left + total->Width, PW);
    EXPECT_EQ(r->PageHeader().Controls("txtTitulo")->Width, PW);
    EXPECT_EQ(r->PageHeader().Controls("txtEsq")->Left + r->PageHeader().Controls("txtEsq")->Width, PW);
}

TEST_F(ListagemGrelhaLayout, OnzeColunasComListaDeValores) {
    std::vector<ColunaTeste> colunas;
    // All thirteen columns would fit, as 12 * 500 + 700 = 6700 is below 10406. What drops L11 and
    // L12 is therefore the limit of ten value-list columns, not the width.
    for (int i = 1; i <= 12; ++i) colunas.push_back({QStringLiteral("L%1").arg(i), 500});
    colunas.push_back({"Doc", 700});
    views::LayoutGrelha& g = layout(colunas, {});
    for (int i = 1; i <= 12; ++i) {
        g.Columns.Item(i).HasValueList = true;
        g.Columns.Item(i).ValueList = {{1, "Sim", 0}};
    }
    auto r = configura();
    // The count covers all twelve value-list columns, including the two that are not printed.
    EXPECT_EQ(r->nColunasLista, 12);
    for (int i = 1; i <= 10; ++i) {
        // Campos counts from zero while the columns count from 1, so L1 is in entry 0. With no
        // groups the first column starts at 1, and L10 at 1 + 500 * 9 = 4501.
        const Controlo* f = r->Campos[static_cast<size_t>(i - 1)].first;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->DataField, QStringLiteral("L%1").arg(i));
        EXPECT_EQ(f->Left, 1 + 500 * (i - 1));
    }
    EXPECT_TRUE(ligados(r->Detail(), "L11").empty());
    EXPECT_TRUE(ligados(r->Detail(), "L12").empty());
    EXPECT_EQ(titulo(r->PageHeader(), "L11"), nullptr);
    const auto doc = ligados(r->Detail(), "Doc");
    ASSERT_EQ(doc.size(), 1u);
    // "Doc" follows L10 directly, at 1 + 500 * 10 = 5001: the columns left out take no room.
    EXPECT_EQ(doc[0]->Left, 5001);
}

TEST_F(ListagemGrelhaLayout, BordasELinhasPelasOpcoes) {
    struct Caso {
        std::vector<int> flags;
        int gridLines;
        // The first two stand for a pair of borders each, top with bottom and left with right, and
        // are true when both of the pair are drawn.
        bool cimaBaixo, lados, linhasGrupo1;
    };
    // With option 9, GridLines picks the borders: 2 gives top and bottom, 1 the sides, -1 all four
    // and 0 none. Without option 9 there are none, even at -1. Option 12 alone decides the group
    // lines.
    const std::vector<Caso> casos = {
        {{9}, 2, true, false, false},
        {{9, 12}, -1, true, true, true},
        {{9}, 1, false, true, false},
        {{12}, -1, false, false, true},
        {{9}, 0, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gridLines);
        views::LayoutGrelha& g = layout({{"Situacao"}, {"Doc"}}, c.flags);
        g.GridLines = c.gridLines;
        agrupa(g, 1);
        auto r = configura();
        const auto det = ligados(r->Detail(), "Doc");
        ASSERT_EQ(det.size(), 1u);
        EXPECT_EQ(det[0]->Border.Top.Style == 1 && det[0]->Border.Bottom.Style == 1, c.cimaBaixo);
        EXPECT_EQ(det[0]->Border.Left.Style == 1 && det[0]->Border.Right.Style == 1, c.lados);
        if (c.cimaBaixo) EXPECT_EQ(det[0]->Border.Top.Color, QColor(192, 192, 192));
        EXPECT_EQ(r->GroupHeader(1).Controls("LineGH1")->Visible, c.linhasGrupo1);
        EXPECT_EQ(r->GroupFooter(1).Controls("LineGF1")->Visible, c.linhasGrupo1);
    }
}

// The status is a QVariant because value lists are matched by number, while the amount is passed
// as text with its decimals written out.
platform::Record linha(const QVariant& situacao, const QString& loja, const QString& doc, const QString& valor) {
    platform::Record r;
    r.append("Situacao", situacao);
    r.append("Loja", loja);
    r.append("Doc", doc);
    r.append("Valor", valor);
    return r;
}

// Grouped by a value-list status with its prefix, totals of a "Soma" column in the column's
// format, and the contents entries of both levels.
TEST_F(ListagemGrelhaLayout, GruposListaDeValoresEGrupoVazioETotais) {
    views::LayoutGrelha& g = layout({{"Situacao"}, {"Loja"}, {"Doc"}, {"Valor", 2500}}, {11, 20, 21});
    views::ColunaGrelha& sit = g.Columns.Item(1);
    sit.HasValueList = true;
    sit.ValueList = {{1, "Importado", 0}, {2, "Erro", 0}};
    sit.GroupPrefix = QStringLiteral("Situação : ");
    g.Columns.Item(2).GroupPrefix = QStringLiteral("Loja ");
    views::ColunaGrelha& valor = g.Columns.Item(4);
    valor.AggregateFunction = 2;
    valor.Format = QStringLiteral("0.0000");
    agrupa(g, 1);
    agrupa(g, 2);
    auto r = configura();
    // Rows of one group stand together: two for Braga, one with an empty shop under the same
    // status, then one for Faro under the second status.
    r->setDataRows({linha(1, "Braga", "FT 1", "1234567.1234"), linha(1, "Braga", "FT 2", "0.0001"),
                    linha(1, "", "FT 3", "99999999999.9999"), linha(2, "Faro", "FT 4", "0.0002")});
    ASSERT_TRUE(r->Run()) << r->ErrorText.toStdString();
    const QString t = textos(*r);
    EXPECT_TRUE(t.contains("Situação : Importado")) << t.toStdString();
    EXPECT_TRUE(t.contains("Situação : Erro"));
    EXPECT_TRUE(t.contains("Loja Braga"));
    std::vector<QString> entradas;
    for (const EntradaConteudo& e : r->TOC.Entradas()) entradas.push_back(e.Text);
    // A second-level entry is the path from its status, joined by a backslash. Entries use the
    // value-list text without the group prefix, and an empty shop appears as "(n/a)".
    EXPECT_EQ(entradas, (std::vector<QString>{"Importado", "Importado\\Braga", "Importado\\(n/a)", "Erro",
                                              "Erro\\Faro"}));
    // Subtotals per shop and per status, and the grand total, exact to the fourth decimal.
    EXPECT_TRUE(t.contains("1234567.1235")) << t.toStdString();
    // Braga gives 1234567.1234 + 0.0001 = 1234567.1235. Adding 99999999999.9999 gives the status
    // total 100001234567.1234, and Faro's 0.0002 brings the grand total to 100001234567.1236.
    // Large and tiny amounts are mixed so that a lost last decimal would show.
    EXPECT_TRUE(t.contains("100001234567.1234"));
    EXPECT_TRUE(t.contains("100001234567.1236"));
}

TEST_F(ListagemGrelhaLayout, CabecalhoRepetidoMostraContinuacao) {
    views::LayoutGrelha& g = layout({{"Situacao"}, {"Doc"}}, {3});
    g.Columns.Item(1).GroupPrefix = QStringLiteral("Situação : ");
    agrupa(g, 1);
    // Paper 4000 twips high leaves 3000 between the margins, too little for the headers and all
    // thirty rows, so the group runs on to a second page.
    auto r = configura(4000);
    std::vector<platform::Record> linhas;
    // Every row has the same status, so the header on page 2 can only be a repeat and not the
    // start of a new group.
    for (int i = 1; i <= 30; ++i) linhas.push_back(linha(1, "Braga", QStringLiteral("FT %1").arg(i), "1"));
    r->setDataRows(std::move(linhas));
    ASSERT_TRUE(r->Run()) << r->ErrorText.toStdString();
    // An ASSERT, because the next lines read the first two pages.
    ASSERT_GE(r->Pages.Count(), 2);
    const QString p1 = r->Pages.Item(0)->TextoPagina();
    const QString p2 = r->Pages.Item(1)->TextoPagina();
    EXPECT_TRUE(p1.contains("Situação : 1"));
    EXPECT_FALSE(p1.contains("(Continuação)"));
    // The column has no value list, so the header prints the prefix followed by the raw value 1.
    EXPECT_TRUE(p2.contains("Situação : 1")) << p2.toStdString();
    EXPECT_TRUE(p2.contains("(Continuação)"));
}

TEST_F(ListagemGrelhaLayout, FigurasDaListaDeValores) {
    for (bool figuras : {false, true}) {
        SCOPED_TRACE(figuras);
        // The same data runs without and with option 19, which is what turns the pictures on.
        views::LayoutGrelha& g = layout({{"Situacao", 1500}, {"Doc"}}, figuras ? std::vector<int>{19} : std::vector<int>{});
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::red);
        g.Images = {img};
        g.RowHeight = 300;
        g.Columns.Item(1).HasValueList = true;
        // The last number of an entry picks a picture from Images, counting from 1. Entries
        // elsewhere with 0 have none.
        g.Columns.Item(1).ValueList = {{1, "Importado", 1}};
        auto r = configura();
        // The value 7 is not in the list, so its row prints the number itself and no picture. That
        // is why one picture is expected for two rows.
        r->setDataRows({linha(1, "", "FT 1", "1"), linha(7, "", "FT 2", "1")});
        ASSERT_TRUE(r->Run()) << r->ErrorText.toStdString();
        const Pagina& p = *r->Pages.Item(0);
        int figurasImpressas = 0;
        for (const ItemPagina& i : p.Items) {
            if (i.Kind == ItemPagina::Imagem && !i.Picture.isNull()) ++figurasImpressas;
            // Item positions are measured from the paper's edge, so the left margin is added: 700
            // + 1 = 701 for text alone, and 1001 when the picture takes 300 twips before it.
            if (i.Kind == ItemPagina::Texto && i.Text == "Importado")
                EXPECT_EQ(i.Rect.left(), 700 + 1 + (figuras ? 300 : 0));
        }
        EXPECT_EQ(figurasImpressas, figuras ? 1 : 0);
        // The position check in the loop runs only if the text is found, so its presence is
        // checked separately here.
        EXPECT_TRUE(p.TextoPagina().contains("Importado"));
        EXPECT_TRUE(p.TextoPagina().contains("7"));
    }
}

// A picture-only value-list column prints the picture alone; a check-box column prints a box
// bound to its field, without a caption inside it, under its caption.
TEST_F(ListagemGrelhaLayout, SoFiguraECaixaDeVerificacao) {
    views::LayoutGrelha& g = layout({{"Situacao", 600}, {"Pago", 600}}, {19});
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    g.Images = {img};
    views::ColunaGrelha& sit = g.Columns.Item(1);
    sit.HasValueList = true;
    // With ColumnType 1 the entry's text must not be printed, although the value list still
    // supplies it to find the picture.
    sit.ColumnType = 1;
    sit.ValueList = {{2, "Erro", 1}};
    g.Columns.Item(2).ColumnType = 3;
    auto r = configura();
    const auto caixa = ligados(r->Detail(), "Pago");
    // An ASSERT, since caixa[0] is read next, and this also shows that the column has a single
    // control.
    ASSERT_EQ(caixa.size(), 1u);
    EXPECT_EQ(caixa[0]->Kind(), TipoControlo::CheckBox);
    EXPECT_TRUE(caixa[0]->Caption.isEmpty());
    EXPECT_NE(titulo(r->PageHeader(), "Pago"), nullptr);
    platform::Record l;
    l.append("Situacao", 2);
    l.append("Pago", true);
    r->setDataRows({l});
    ASSERT_TRUE(r->Run()) << r->ErrorText.toStdString();
    const Pagina& p = *r->Pages.Item(0);
    int figuras = 0, caixas = 0;
    for (const ItemPagina& i : p.Items) {
        // An image item may carry no picture, so only those with one are counted.
        if (i.Kind == ItemPagina::Imagem && !i.Picture.isNull()) ++figuras;
        if (i.Kind == ItemPagina::Verificacao) {
            ++caixas;
            EXPECT_TRUE(i.Checked);
        }
        // Checked on every item of the page, whatever its kind, so the list text can't slip in
        // beside the picture or in a heading.
        EXPECT_NE(i.Text, QStringLiteral("Erro"));
    }
    EXPECT_EQ(figuras, 1);
    EXPECT_EQ(caixas, 1);
}

}  // namespace
