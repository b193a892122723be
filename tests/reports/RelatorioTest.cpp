// The report engine on rows held in memory: pagination, group headers repeated and new pages
// before groups, totals, page totals, the table of contents, keep-together and growing fields.
#include "Listagem.h"
#include "common/QtPrinters.h"
#include "reports/Relatorio.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace listagem;

namespace {

// A body of 2500 twips takes ten rows of 250, so 25 rows make pages of 10, 10 and 5.
TEST(RelatorioPaginacao, EnchePaginasComLinhasInteirasENumeraNDeN) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    r.setDataRows(linhas("N", "L1", 25));
    ASSERT_TRUE(r.Run()) << r.ErrorText.toStdString();

    ASSERT_EQ(r.Pages.Count(), 3);
    EXPECT_EQ(artigos(*r.Pages.Item(0)).size(), 10);
    EXPECT_EQ(artigos(*r.Pages.Item(2)), (QStringList{"Linha 21", "Linha 22", "Linha 23", "Linha 24", "Linha 25"}));
    // Page 2 begins with row 11 right below its page header.
    EXPECT_EQ(textosEm(*r.Pages.Item(1), TopoCorpo), (QStringList{"Linha 11", "11"}));
    // The footer stands at a fixed place above the bottom margin, even on the last page, which is
    // half empty. Its total of 3 appears on page 1 too, though the count is known only once the
    // last page is made.
    const int topoRodape = r.Printer.PaperHeight() - Margem - AlturaRodape;
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textosEm(*r.Pages.Item(p), topoRodape), (QStringList{"Pág.", QString::number(p + 1), "de", "3"}));
        EXPECT_EQ(textosEm(*r.Pages.Item(p), Margem), QStringList{"Vendas por zona"});
    }
}

TEST(RelatorioEventos, IniciarEIniciarDadosVemAntesDaPrimeiraLinhaEPodemDarOsDados) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    QStringList ordem;
    r.Initialize = [&](Relatorio&) { ordem << "Initialize"; };
    // The rows are handed over inside the event, so the engine may not look at its data before
    // DataInitialize has returned.
    r.DataInitialize = [&](Relatorio& rel) {
        ordem << "DataInitialize";
        rel.setDataRows(linhas("N", "L", 2));
    };
    r.PageHeader().Format = [&](Seccao&, bool) { ordem << "PageHeader"; };
    // The field already holds the row's value when Format is called, which lets a handler read or
    // change it before the section is printed.
    r.Detail().Format = [&](Seccao& s, bool) { ordem << s.Controls("fArtigo")->Text; };
    ASSERT_TRUE(r.Run());
    EXPECT_EQ(ordem, (QStringList{"Initialize", "DataInitialize", "PageHeader", "Linha 1", "Linha 2"}));
}

TEST(RelatorioPaginacao, CabecalhoDoRelatorioComNovaPaginaDepoisFicaNumaPaginaSo) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    Seccao& rh = r.ReportHeader();
    rh.Height = 1000;
    // The header is 1000 high and the three rows would fit below it, so the second page comes from
    // this setting alone.
    rh.NewPage = NovaPaginaDepois;
    rh.Add(TipoControlo::Label, "capa").Caption = "Listagem de vendas de Dezembro";
    r.setDataRows(linhas("N", "L", 3));
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 2);
    EXPECT_TRUE(artigos(*r.Pages.Item(0)).isEmpty());
    // The cover starts right at the top margin, where other pages have their page header; the
    // first row then waits for the body of page 2.
    EXPECT_EQ(textosEm(*r.Pages.Item(0), Margem), (QStringList{"Listagem de vendas de Dezembro"}));
    EXPECT_EQ(textosEm(*r.Pages.Item(1), TopoCorpo), (QStringList{"Linha 1", "1"}));
}

TEST(RelatorioPaginacao, RelatorioSemLinhasFazUmaPagina) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    // An empty set of rows is a valid run, not an error: it still gives one page with its footer,
    // numbered 1 of 1.
    r.setDataRows({});
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 1);
    EXPECT_TRUE(r.Pages.Item(0)->TextoPagina().contains("Pág. 1 de 1"));
}

// Zone N (3 rows) fits on page 1; zone S (14 rows) starts there and runs over.
struct CasoRepeticao {
    int repeatStyle;
    int paginas;
    // How often the header is formatted as a repetition; its first printing in each zone is
    // counted apart.
    int repeticoes;
};

class RepeticaoGrupo : public ::testing::TestWithParam<CasoRepeticao> {};

// Zone N takes 300 + 3 x 250 = 1050 and the header of S another 300, which leaves room for rows 4
// to 7. Without repetition rows 8 to 17 fill page 2 exactly. With it the header costs 300 on page
// 2, so only rows 8 to 15 fit there, and rows 16 and 17 go to a third page under a second
// repetition.
TEST_P(RepeticaoGrupo, CabecalhoRepeteSoQuandoPedidoEOFormatoSabeQueERepeticao) {
    const CasoRepeticao caso = GetParam();
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    grupo(r, 1, "zona");
    Seccao& h = r.GroupHeader(1);
    h.RepeatStyle = caso.repeatStyle;
    int repeticoes = 0, primeiras = 0;
    h.Format = [&](Seccao& s, bool repetido) {
        repetido ? ++repeticoes : ++primeiras;
        // Set in both directions each time, because the same section object serves all printings
        // of the header; a label once made visible would otherwise stay so for the next zone.
        s.Controls("lblContGR1")->Visible = repetido;
    };
    auto v = linhas("N", "L1", 3);
    junta(v, linhas("S", "L1", 14, 4));
    r.setDataRows(v);
    ASSERT_TRUE(r.Run());

    ASSERT_EQ(r.Pages.Count(), caso.paginas);
    EXPECT_EQ(repeticoes, caso.repeticoes);
    // One first printing per zone, whatever the repetition style.
    EXPECT_EQ(primeiras, 2);
    const Pagina& p2 = *r.Pages.Item(1);
    if (caso.repeatStyle) {
        EXPECT_EQ(textosEm(p2, TopoCorpo), (QStringList{"S", "(Continuação)"}));
        EXPECT_EQ(artigos(p2).front(), "Linha 8");
    } else {
        EXPECT_EQ(textosEm(p2, TopoCorpo), (QStringList{"Linha 8", "8"}));
    }
    // The first printing of the header has no continuation mark.
    EXPECT_FALSE(r.Pages.Item(0)->TextoPagina().contains("(Continuação)"));
}

INSTANTIATE_TEST_SUITE_P(Casos, RepeticaoGrupo,
                         ::testing::Values(CasoRepeticao{RepeteNunca, 2, 0}, CasoRepeticao{RepeteSempre, 3, 2},
                                           CasoRepeticao{RepeteNaPagina, 3, 2}));

TEST(RelatorioGrupos, NovaPaginaAntesDeCadaGrupoDoNivel1SemPaginaEmBranco) {
    Relatorio r;
    // The body holds twenty rows and there are eight in all, so the page breaks can only come from
    // the group setting.
    prepara(r, 20 * AlturaLinha);
    grupo(r, 1, "zona");
    grupo(r, 2, "loja");
    // The break before the very first group must not count, or the report would begin with an
    // empty page and have four.
    r.GroupHeader(1).NewPage = NovaPaginaAntes;
    std::vector<platform::Record> v;
    junta(v, linhas("A", "L1", 2, 1));
    junta(v, linhas("A", "L2", 2, 3));
    junta(v, linhas("B", "L1", 2, 5));
    junta(v, linhas("C", "L3", 2, 7));
    r.setDataRows(v);
    ASSERT_TRUE(r.Run());

    ASSERT_EQ(r.Pages.Count(), 3);
    const QStringList primeiros{"A", "B", "C"};
    for (int p = 0; p < 3; ++p) EXPECT_EQ(textosEm(*r.Pages.Item(p), TopoCorpo), QStringList{primeiros[p]});
    // The second level does not break the page: both shops of A are on page 1.
    EXPECT_EQ(artigos(*r.Pages.Item(0)), (QStringList{"Linha 1", "Linha 2", "Linha 3", "Linha 4"}));
}

TEST(RelatorioResumos, SubtotaisPorGrupoETotalGeralExactos) {
    Relatorio r;
    prepara(r, 40 * AlturaLinha);
    grupo(r, 1, "zona");
    grupo(r, 2, "loja");
    r.GroupFooter(1).Visible = r.GroupFooter(2).Visible = true;
    // The last argument names the group whose rows the subtotal covers, so the total starts again
    // whenever that group changes.
    total(r.GroupFooter(2), "stLoja", ResumoSubtotal, FuncaoSoma, 3300, "GroupHeader2");
    total(r.GroupFooter(1), "stZona", ResumoSubtotal, FuncaoSoma, 3300, "GroupHeader1");
    Seccao& rf = r.ReportFooter();
    rf.Height = 300;
    total(rf, "soma", ResumoGeral, FuncaoSoma, 0);
    total(rf, "conta", ResumoGeral, FuncaoConta, 2000);
    total(rf, "media", ResumoGeral, FuncaoMedia, 4000);
    total(rf, "minimo", ResumoGeral, FuncaoMinimo, 6000);
    total(rf, "maximo", ResumoGeral, FuncaoMaximo, 8000);
    Controlo& lojas = total(rf, "lojas", ResumoGeral, FuncaoContaDistintos, 10000);
    // Counts different shops instead of amounts. L1 appears in both zones but counts once, so the
    // result is 3.
    lojas.DataField = "loja";
    std::vector<QString> subtotais;
    r.GroupFooter(2).Format = [&](Seccao& s, bool) { subtotais.push_back("L:" + s.Controls("stLoja")->Text); };
    r.GroupFooter(1).Format = [&](Seccao& s, bool) { subtotais.push_back("Z:" + s.Controls("stZona")->Text); };
    // Amounts a binary floating sum would not add exactly.
    r.setDataRows({linha("A", "L1", "0.1000"), linha("A", "L1", "0.2000"), linha("A", "L2", "1234567890123.4567"),
                   linha("B", "L1", "0.0001"), linha("B", "L3", "-0.3000")});
    ASSERT_TRUE(r.Run()) << r.ErrorText.toStdString();

    // The inner footer is printed before the outer one. Zone A adds 0.3000 and 1234567890123.4567
    // to 1234567890123.7567; zone B adds 0.0001 and -0.3000 to -0.2999.
    EXPECT_EQ(subtotais, (std::vector<QString>{"L:0.3000", "L:1234567890123.4567", "Z:1234567890123.7567",
                                               "L:0.0001", "L:-0.3000", "Z:-0.2999"}));
    ASSERT_EQ(r.Pages.Count(), 1);
    EXPECT_EQ(rf.Controls("soma")->Text, "1234567890123.4568");
    EXPECT_EQ(rf.Controls("conta")->Text, "5");
    // The sum 1234567890123.4568 over five rows is 246913578024.69136, rounded to four places.
    EXPECT_EQ(rf.Controls("media")->Text, "246913578024.6914");
    EXPECT_EQ(rf.Controls("minimo")->Text, "-0.3000");
    EXPECT_EQ(rf.Controls("maximo")->Text, "1234567890123.4567");
    EXPECT_EQ(rf.Controls("lojas")->Text, "3");
    // The footer as printed: the totals line at the bottom of the body.
    const QString texto = r.Pages.Item(0)->TextoPagina();
    EXPECT_TRUE(texto.contains("1234567890123.4568 5 246913578024.6914 -0.3000 1234567890123.4567 3")) << texto.toStdString();
}

struct CasoMedia {
    std::vector<QString> valores;
    platform::Rounding modo;
    QString media;
};

class MediaArredondada : public ::testing::TestWithParam<CasoMedia> {};

// The values are added exactly and the quotient is rounded once, to four places. 0.0003 / 2 =
// 0.00015 gives 0.0002 with HalfUp and 0.0001 with TowardZero. For -0.00015 HalfUp goes towards
// the larger number, so the result is -0.0001. 5 / 3 gives 1.6667, and 0.0008 / 2 is 0.0004 with
// nothing to round.
TEST_P(MediaArredondada, DivideUmaVezComOModoDado) {
    const CasoMedia caso = GetParam();
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    r.AverageRounding = caso.modo;
    total(r.ReportFooter(), "media", ResumoGeral, FuncaoMedia, 0);
    std::vector<platform::Record> v;
    for (const QString& x : caso.valores) v.push_back(linha("A", "L", x));
    r.setDataRows(v);
    ASSERT_TRUE(r.Run());
    EXPECT_EQ(r.ReportFooter().Controls("media")->Text, caso.media);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MediaArredondada,
    ::testing::Values(CasoMedia{{"0.0001", "0.0002"}, platform::Rounding::HalfUp, "0.0002"},
                      CasoMedia{{"0.0001", "0.0002"}, platform::Rounding::TowardZero, "0.0001"},
                      CasoMedia{{"-0.0001", "-0.0002"}, platform::Rounding::HalfUp, "-0.0001"},
                      CasoMedia{{"1", "2", "2"}, platform::Rounding::HalfEven, "1.6667"},
                      CasoMedia{{"0.0003", "0.0005"}, platform::Rounding::HalfEven, "0.0004"}));

TEST(RelatorioResumos, TotalDePaginaSomaSoAsLinhasDaPagina) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    Controlo& t = total(r.PageFooter(), "totPag", ResumoPagina, FuncaoSoma, 0);
    // Without running the total starts again on each page; the second control keeps adding through
    // the whole report.
    t.SummaryRunning = CorridaNenhuma;
    Controlo& acum = total(r.PageFooter(), "acumulado", ResumoPagina, FuncaoSoma, 2500);
    acum.SummaryRunning = CorridaTudo;
    r.setDataRows(linhas("N", "L1", 25));
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 3);
    const int topo = r.Printer.PaperHeight() - Margem - AlturaRodape;
    // 1..10, 11..20, 21..25; and carried over from page to page.
    const QStringList esperado[] = {{"55", "55"}, {"155", "210"}, {"115", "325"}};
    // The first four texts on the footer line are the page number and its words, so mid(4, 2)
    // picks out the two totals.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(textosEm(*r.Pages.Item(p), topo).mid(4, 2), esperado[p]) << p;
}

TEST(RelatorioConteudos, EntradasPorNivelLevamAPaginaOndeOGrupoImprime) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    grupo(r, 1, "zona");
    grupo(r, 2, "loja");
    r.GroupHeader(1).Format = [&](Seccao& s, bool repetido) {
        // A repeated header must not add a second entry for the same group.
        if (!repetido) r.AddContents(s.Controls("fdGR1")->Text);
    };
    r.GroupHeader(2).Format = [&](Seccao& s, bool repetido) {
        // The outer header is formatted first, so its field already holds the current zone. The
        // backslash separates the levels, and Niveis splits the text at it again.
        if (!repetido) r.AddContents(r.GroupHeader(1).Controls("fdGR1")->Text + "\\" + s.Controls("fdGR2")->Text);
    };
    // Page 1: A, A\L1, 7 rows (2700 of 2500 would not fit the 8th): A\L2 starts at the bottom of
    // page 1 but has no room there for itself, so it prints (and leads) on page 2.
    std::vector<platform::Record> v;
    junta(v, linhas("A", "L1", 7, 1));
    junta(v, linhas("A", "L2", 2, 8));
    junta(v, linhas("B", "L1", 1, 10));
    r.setDataRows(v);
    ASSERT_TRUE(r.Run());

    ASSERT_EQ(r.Pages.Count(), 2);
    std::vector<std::pair<QString, int>> entradas;
    for (const EntradaConteudo& e : r.TOC.Entradas()) entradas.emplace_back(e.Text, e.Page);
    // Page is an index from 0, so 1 means the second page. The entry for A\L2 must carry the page
    // its header finally prints on, not the one that was being filled when the group began.
    EXPECT_EQ(entradas, (std::vector<std::pair<QString, int>>{{"A", 0}, {"A\\L1", 0}, {"A\\L2", 1}, {"B", 1}, {"B\\L1", 1}}));
    EXPECT_EQ(r.TOC.Item(1).Niveis(), (QStringList{"A", "L1"}));
    EXPECT_EQ(textosEm(*r.Pages.Item(1), TopoCorpo), QStringList{"L2"});
}

TEST(RelatorioGrupos, GrupoJuntoPassaInteiroParaAPaginaSeguinteQuandoLaCabe) {
    for (int junto : {JuntoNenhum, JuntoTudo, JuntoPrimeiraLinha}) {
        Relatorio r;
        prepara(r, 10 * AlturaLinha);
        grupo(r, 1, "zona");
        // JuntoTudo needs 1550 + 1300 = 2850 and moves B whole, as an empty page can hold it.
        // JuntoPrimeiraLinha asks for just the header and one row, 1550 + 300 + 250 = 2100, so
        // here it ends like JuntoNenhum.
        r.GroupHeader(1).KeepTogether = junto;
        // A: header + 5 rows (1550); B: header + 4 rows (1300) would run over page 1's 2500.
        auto v = linhas("A", "L1", 5);
        junta(v, linhas("B", "L1", 4, 6));
        r.setDataRows(v);
        ASSERT_TRUE(r.Run());
        ASSERT_EQ(r.Pages.Count(), 2);
        const QStringList p2 = artigos(*r.Pages.Item(1));
        if (junto == JuntoTudo) {
            EXPECT_EQ(textosEm(*r.Pages.Item(1), TopoCorpo), QStringList{"B"});
            EXPECT_EQ(p2, (QStringList{"Linha 6", "Linha 7", "Linha 8", "Linha 9"}));
        } else {
            // Header B and rows 6 to 8 fill page 1 (1550 + 300 + 3 x 250 = 2600 > 2500: rows 6, 7).
            EXPECT_EQ(p2, (QStringList{"Linha 8", "Linha 9"})) << junto;
        }
    }
}

TEST(RelatorioGrupos, CabecalhoComPrimeiraLinhaNaoFicaSozinhoNoFimDaPagina) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    grupo(r, 1, "zona");
    // The header would end at 2350, but with its first row the group needs 2600, so both go to
    // page 2.
    r.GroupHeader(1).KeepTogether = JuntoPrimeiraLinha;
    // A fills 2050 of 2500: header B (300) would fit alone, not with its first row.
    auto v = linhas("A", "L1", 7);
    junta(v, linhas("B", "L1", 2, 8));
    r.setDataRows(v);
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 2);
    EXPECT_EQ(textosEm(*r.Pages.Item(1), TopoCorpo), QStringList{"B"});

    // The same rows without the setting: header B is left alone at the foot of page 1, 2050 below
    // the top of the body, which shows that the setting moved it.
    Relatorio semJunto;
    prepara(semJunto, 10 * AlturaLinha);
    grupo(semJunto, 1, "zona");
    semJunto.setDataRows(v);
    ASSERT_TRUE(semJunto.Run());
    EXPECT_EQ(textosEm(*semJunto.Pages.Item(0), TopoCorpo + 2050), QStringList{"B"});
}

TEST(RelatorioControlos, CampoQuePodeCrescerAlargaASeccao) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    Controlo& a = *r.Detail().Controls("fArtigo");
    a.CanGrow = true;
    // Narrow enough that the long description has to wrap while "Linha 2" still fits on one line.
    a.Width = 1500;
    r.setDataRows({linha("A", "L", "1", "Uma descrição de artigo muito comprida que não cabe numa linha"),
                   linha("A", "L", "2", "Linha 2")});
    ASSERT_TRUE(r.Run());
    const Pagina& p = *r.Pages.Item(0);
    // Starting values that fail the checks below if either text is not found on the page.
    int topoSegunda = -1, alturaPrimeira = 0;
    for (const ItemPagina& i : p.Items) {
        if (i.Text == "Linha 2") topoSegunda = i.Rect.top();
        if (i.Text.startsWith("Uma descrição")) alturaPrimeira = i.Rect.height();
    }
    EXPECT_GT(alturaPrimeira, AlturaLinha);
    // The second row begins where the grown field ends, so the section took the field's new height
    // and pushed down what follows.
    EXPECT_EQ(topoSegunda, TopoCorpo + alturaPrimeira);
}

TEST(RelatorioControlos, NomesQueNaoExistemDizemNoEFontesSaoDeCadaControlo) {
    Relatorio r;
    // An unknown section or control name gives a null pointer, and so does a class that AddClass
    // cannot make. Names are compared without regard to case, and the sections exist before any
    // set-up or run.
    EXPECT_EQ(r.Sections("GroupHeader7"), nullptr);
    ASSERT_NE(r.Sections("groupheader3"), nullptr);
    EXPECT_EQ(r.Sections("GroupHeader3")->Level(), 3);
    EXPECT_EQ(r.Sections("Detail"), &r.Detail());
    EXPECT_EQ(r.Detail().Controls("nada"), nullptr);
    EXPECT_EQ(r.Detail().AddClass("DDActiveReports.Shape"), nullptr);
    Controlo* lbl = r.GroupHeader(1).AddClass("DDActiveReports.Label", "lblGR1");
    ASSERT_NE(lbl, nullptr);
    Controlo* fld = r.Detail().AddClass("DDActiveReports.Field");
    ASSERT_NE(fld, nullptr);
    QFont f("Arial", 9);
    lbl->Font = f;
    fld->Font = f;
    // Both controls were given the same QFont. Each keeps its own value, so bold on the label must
    // not reach the field.
    lbl->Font.setBold(true);
    EXPECT_TRUE(lbl->Font.bold());
    EXPECT_FALSE(fld->Font.bold());
    EXPECT_EQ(r.GroupHeader(1).Controls("LBLGR1"), lbl);
}

TEST(RelatorioControlos, ControlosDaPaginaEmTwipsDasMargens) {
    Relatorio r;
    prepara(r, 10 * AlturaLinha);
    Controlo& linhaH = r.Detail().Add(TipoControlo::Line, "LineGH1");
    // Control positions count from the left margin and the top of their section. The page adds 720
    // to X, so 0 to 9000 becomes 720 to 9720, and the top of the row to Y.
    linhaH.X1 = 0, linhaH.X2 = 9000, linhaH.Y1 = linhaH.Y2 = 240;
    Controlo& caixa = r.Detail().Add(TipoControlo::CheckBox, "chk");
    caixa.DataField = "valor";
    caixa.Left = 6000, caixa.Width = 300;
    r.Detail().Controls("fValor")->Border.Top = {1, QColor(192, 192, 192)};
    r.setDataRows({linha("A", "L", "0"), linha("A", "L", "1")});
    ASSERT_TRUE(r.Run());
    const Pagina& p = *r.Pages.Item(0);
    std::vector<const ItemPagina*> linhasH, caixas;
    for (const ItemPagina& i : p.Items) {
        if (i.Kind == ItemPagina::Linha) linhasH.push_back(&i);
        if (i.Kind == ItemPagina::Verificacao) caixas.push_back(&i);
    }
    // One line for each of the two rows; the top border set on fValor does not appear as a line
    // item of its own.
    ASSERT_EQ(linhasH.size(), 2u);
    EXPECT_EQ(linhasH[1]->X1, 720);
    EXPECT_EQ(linhasH[1]->X2, 9720);
    EXPECT_EQ(linhasH[1]->Y1, TopoCorpo + AlturaLinha + 240);
    ASSERT_EQ(caixas.size(), 2u);
    EXPECT_FALSE(caixas[0]->Checked);
    EXPECT_TRUE(caixas[1]->Checked);
    // The box is 255 high without a height being set here. It is taller than the row of 250, yet
    // the second row still starts one AlturaLinha below the first.
    EXPECT_EQ(caixas[1]->Rect, QRect(6720, TopoCorpo + AlturaLinha, 300, 255));
}

TEST(Paginas, ColeccaoPartilhaPaginasEInsereNaPosicao) {
    Relatorio r;
    prepara(r, 2 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 12));
    ASSERT_TRUE(r.Run());
    ASSERT_EQ(r.Pages.Count(), 6);
    Paginas escolhidas;
    for (int p = 2; p <= 4; ++p) escolhidas.Add(r.Pages.Item(p));
    ASSERT_EQ(escolhidas.Count(), 3);
    for (int p = 0; p < 3; ++p) {
        // The collection holds pointers to the same pages, not copies, so a page keeps its number
        // and its "de 6" wherever it is placed.
        EXPECT_EQ(escolhidas.Item(p).get(), r.Pages.Item(p + 2).get());
        EXPECT_EQ(escolhidas.Item(p)->Number, p + 3);
        EXPECT_TRUE(escolhidas.Item(p)->TextoPagina().contains(QString("Pág. %1 de 6").arg(p + 3)));
    }
    escolhidas.Insert(0, r.Pages.Item(0));
    // A position past the end appends. The selection is now pages 1, 3, 4, 5 and 6, so index 4
    // holds page 6 and index 5 gives null.
    escolhidas.Insert(99, r.Pages.Item(5));
    EXPECT_EQ(escolhidas.Item(0)->Number, 1);
    EXPECT_EQ(escolhidas.Item(4)->Number, 6);
    EXPECT_EQ(escolhidas.Item(5), nullptr);
    escolhidas.Clear();
    EXPECT_EQ(escolhidas.Count(), 0);
    // Clear empties the selection alone; the report still has its pages.
    EXPECT_EQ(r.Pages.Count(), 6);
}

TEST(RelatorioPaginacao, PorPassosMostraPrimeirasPaginasAntesDoFimComTotalPorSaber) {
    Relatorio r;
    prepara(r, 2 * AlturaLinha);
    r.setDataRows(linhas("N", "L", 12));
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Step(5));
    ASSERT_GE(r.Pages.Count(), 2);
    // While the run goes on the number of pages is unknown and reads -1, though the first pages
    // can already be shown.
    EXPECT_EQ(r.Pages.Item(0)->TotalPages(), -1);
    // Step returns false when the report is finished, so the condition does all the work and the
    // body stays empty.
    while (r.Step(5)) {
    }
    EXPECT_FALSE(r.Running());
    // The page that read -1 earlier now gives the final count: 12 rows at two to a page make 6.
    EXPECT_EQ(r.Pages.Item(0)->TotalPages(), 6);
}

}  // namespace
