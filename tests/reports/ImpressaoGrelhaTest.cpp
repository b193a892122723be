// The list grid's own printout: pages made from a customers' grid as it is shown (display
// order, hidden columns, value lists, formats, groups), fitted columns and pages across,
// column titles on every page, header and footer texts, grid lines and black and white.
#include "common/QtPrinters.h"
#include "reports/ImpressaoGrelha.h"
#include "reports/Pintura.h"
#include "views/GruposGrelha.h"
#include "views/ModeloGrelha.h"
#include "views/TabelaGrelha.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <set>

using reports::ImpressaoGrelha;
using reports::ItemPagina;
using reports::Pagina;
using reports::Paginas;

namespace {

// A head office's customers' grid: code, name, town, status (a value list), balance (a money
// mask, right aligned) and a hidden notes column; A4 paper, the margins a user of 500 twips
// gets from the preview window (800 more at top and bottom for the header and footer).
class GrelhaClientes : public ::testing::Test {
protected:
    void SetUp() override {
        modelo.Columns().Add(QStringLiteral("Codigo"), QStringLiteral("Código")).Width = 1000;
        modelo.Columns().Add(QStringLiteral("Nome"), QStringLiteral("Nome")).Width = 3500;
        modelo.Columns().Add(QStringLiteral("Localidade"), QStringLiteral("Localidade")).Width = 2000;
        views::ColunaGrelha& situacao = modelo.Columns().Add(QStringLiteral("Situacao"), QStringLiteral("Situação"));
        situacao.Width = 1200;
        situacao.HasValueList = true;
        situacao.ValueList = {{1, QStringLiteral("Activo"), 0}, {0, QStringLiteral("Inactivo"), 0}};
        views::ColunaGrelha& saldo = modelo.Columns().Add(QStringLiteral("Saldo"), QStringLiteral("Saldo"));
        saldo.Width = 1500;
        saldo.Format = QStringLiteral("#,##0.00");
        saldo.TextAlignment = 2;
        saldo.AggregateFunction = 2;
        saldo.TotalFormat = QStringLiteral("#,##0.00");
        views::ColunaGrelha& notas = modelo.Columns().Add(QStringLiteral("Notas"), QStringLiteral("Notas"));
        notas.Visible = false;
        views::PropriedadesImpressao& p = modelo.Layout().PrinterProperties;
        p.PaperWidth = 11906;
        p.PaperHeight = 16838;
        p.TopMargin = 1300;
        p.BottomMargin = 1300;
        p.LeftMargin = 500;
        p.RightMargin = 500;
        p.HeaderDistance = 500;
        p.FooterDistance = 1300;
        modelo.Layout().RowHeight = 255;
        modelo.Layout().ColumnHeaderHeight = 300;
    }

    // n customers "Cliente 001".., every third inactive, balances 10.50, 21.00, ...; towns
    // Braga and Porto in turn.
    void clientes(int n) {
        for (int i = 1; i <= n; ++i)
            tabela.AddRow({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')),
                           i % 2 ? QStringLiteral("Braga") : QStringLiteral("Porto"), i % 3 == 0 ? 0 : 1, 10.5 * i,
                           QStringLiteral("nota %1").arg(i)});
        modelo.SetTabela(&tabela);
    }

    Paginas paginas() { return ImpressaoGrelha(modelo).Paginar(); }

    views::TabelaGrelha tabela;
    views::ModeloGrelha modelo;
};

std::vector<const ItemPagina*> textosEm(const Pagina& pg, int topo) {
    std::vector<const ItemPagina*> r;
    for (const ItemPagina& i : pg.Items)
        if (i.Kind == ItemPagina::Texto && i.Rect.top() == topo) r.push_back(&i);
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->Rect.left() < b->Rect.left(); });
    return r;
}

QStringList textos(const std::vector<const ItemPagina*>& itens) {
    QStringList r;
    for (const auto* i : itens) r << i->Text;
    return r;
}

bool temTexto(const Pagina& pg, const QString& t) {
    return std::any_of(pg.Items.begin(), pg.Items.end(), [&](const ItemPagina& i) { return i.Text == t; });
}

// The printable width is 11906 - 500 - 500 = 10906 twips.
constexpr int Esquerda = 500;
constexpr int Direita = 11406;
// Rows start under the top margin; column titles take 300, rows 255 each.
constexpr int Topo = 1300;

TEST_F(GrelhaClientes, CelulasComoAGrelhaAsMostra) {
    clientes(3);
    // The user dragged the town to the front.
    modelo.Columns().setColPosition(modelo.Columns().Item(QStringLiteral("Localidade"))->Index(), 1);
    const Paginas ps = paginas();
    ASSERT_EQ(ps.Count(), 1);
    EXPECT_EQ(textos(textosEm(*ps.Item(0), Topo)),
              (QStringList{"Localidade", "Código", "Nome", "Situação", "Saldo"}));
    EXPECT_EQ(textos(textosEm(*ps.Item(0), Topo + 300)), (QStringList{"Braga", "C001", "Cliente 001", "Activo", "10.50"}));
    EXPECT_EQ(textos(textosEm(*ps.Item(0), Topo + 300 + 2 * 255)),
              (QStringList{"Braga", "C003", "Cliente 003", "Inactivo", "31.50"}));
    EXPECT_EQ(textosEm(*ps.Item(0), Topo + 300).back()->Alignment, reports::AlinhaDireita);
    EXPECT_FALSE(temTexto(*ps.Item(0), "nota 1"));
}

TEST_F(GrelhaClientes, ImagemDaListaDeValoresAoLadoDoTexto) {
    clientes(3);
    QImage verde(16, 16, QImage::Format_ARGB32);
    verde.fill(Qt::green);
    modelo.Layout().Images = {verde};
    views::ColunaGrelha& situacao = *modelo.Columns().Item(QStringLiteral("Situacao"));
    situacao.ValueList[0].ImageIndex = 1;  // active customers show the green picture
    const Paginas ps = paginas();
    std::vector<const ItemPagina*> imagens;
    for (const ItemPagina& i : ps.Item(0)->Items)
        if (i.Kind == ItemPagina::Imagem) imagens.push_back(&i);
    // Customers 1 and 2 are active, 3 is not.
    ASSERT_EQ(imagens.size(), 2u);
    const ItemPagina* activo = textosEm(*ps.Item(0), Topo + 300).at(3);
    EXPECT_EQ(activo->Text, QStringLiteral("Activo"));
    EXPECT_EQ(imagens[0]->Rect, QRect(activo->Rect.left() - 255, Topo + 300, 255, 255));
    EXPECT_EQ(imagens[0]->Picture.pixelColor(0, 0), QColor(Qt::green));
    const ItemPagina* inactivo = textosEm(*ps.Item(0), Topo + 300 + 2 * 255).at(3);
    EXPECT_EQ(inactivo->Rect.left(), imagens[0]->Rect.left());
}

TEST_F(GrelhaClientes, AjustarColunasGuardaTodasNaLarguraImprimivel) {
    clientes(2);
    struct Caso {
        int larguraNome;
        bool ajustar;
        int paginasAoLado;
    };
    // 9200 twips of columns fit the 10906; 13700 take a second page across (the name ends the
    // first); 15700 a third (the name, too wide beside the code, has a page of its own).
    const Caso casos[] = {{3500, true, 1}, {3500, false, 1}, {8000, true, 1}, {8000, false, 2}, {10000, false, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "nome " << c.larguraNome << " ajustar " << c.ajustar);
        modelo.Columns().Item(QStringLiteral("Nome"))->Width = c.larguraNome;
        modelo.Layout().PrinterProperties.FitColumns = c.ajustar;
        const auto faixas = ImpressaoGrelha(modelo).Faixas();
        ASSERT_EQ(int(faixas.size()), c.paginasAoLado);
        QStringList todas;
        for (const auto& f : faixas) {
            for (const auto& col : f) {
                EXPECT_GE(col.x, Esquerda) << col.coluna->Key.toStdString();
                EXPECT_LE(col.x + col.largura, Direita) << col.coluna->Key.toStdString();
                todas << col.coluna->Key;
            }
        }
        EXPECT_EQ(todas, (QStringList{"Codigo", "Nome", "Localidade", "Situacao", "Saldo"}));
        if (c.ajustar) EXPECT_EQ(faixas[0].back().x + faixas[0].back().largura, Direita);
        // Each page across of a row block is a page of its own, cells included.
        const Paginas ps = paginas();
        ASSERT_EQ(ps.Count(), c.paginasAoLado);
        EXPECT_TRUE(temTexto(*ps.Item(ps.Count() - 1), "21.00"));
    }
}

TEST_F(GrelhaClientes, ColunasFixasRepetidasNasPaginasAoLado) {
    clientes(1);
    modelo.Columns().Item(QStringLiteral("Nome"))->Width = 8000;
    modelo.Layout().FrozenColumns = 1;
    modelo.Layout().PrinterProperties.RepeatFrozenCols = true;
    const auto faixas = ImpressaoGrelha(modelo).Faixas();
    ASSERT_EQ(faixas.size(), 2u);
    EXPECT_EQ(faixas[1].front().coluna->Key, QStringLiteral("Codigo"));
    EXPECT_EQ(faixas[1].front().x, Esquerda);
    const Paginas ps = paginas();
    EXPECT_EQ(textos(textosEm(*ps.Item(1), Topo + 300)), (QStringList{"C001", "Braga", "Activo", "10.50"}));
}

TEST_F(GrelhaClientes, TitulosDasColunasRepetidosEmCadaPagina) {
    clientes(200);
    // Room for rows: 16838 - 1300 - 1300 = 14238 twips. Under the column titles
    // (14238 - 300) / 255 = 54 rows; without them 14238 / 255 = 55.
    struct Caso {
        bool repetir;
        std::vector<int> linhasPorPagina;
    };
    const Caso casos[] = {{true, {54, 54, 54, 38}}, {false, {54, 55, 55, 36}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.repetir);
        modelo.Layout().PrinterProperties.RepeatHeaders = c.repetir;
        const Paginas ps = paginas();
        ASSERT_EQ(ps.Count(), int(c.linhasPorPagina.size()));
        int primeira = 1;
        for (int n = 0; n < ps.Count(); ++n) {
            const Pagina& pg = *ps.Item(n);
            const bool titulos = n == 0 || c.repetir;
            EXPECT_EQ(temTexto(pg, "Localidade"), titulos) << "página " << n + 1;
            const int topoLinhas = Topo + (titulos ? 300 : 0);
            const int ultima = primeira + c.linhasPorPagina[size_t(n)] - 1;
            EXPECT_EQ(textosEm(pg, topoLinhas).at(1)->Text, QStringLiteral("Cliente %1").arg(primeira, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(textosEm(pg, topoLinhas + (ultima - primeira) * 255).at(1)->Text,
                      QStringLiteral("Cliente %1").arg(ultima, 3, 10, QLatin1Char('0')));
            EXPECT_TRUE(temTexto(pg, QStringLiteral("Pág. %1 de 4").arg(n + 1)));
            primeira = ultima + 1;
        }
        EXPECT_EQ(primeira, 201);
    }
}

TEST_F(GrelhaClientes, CabecalhoERodapeDaPagina) {
    clientes(2);
    views::PropriedadesImpressao& p = modelo.Layout().PrinterProperties;
    p.setHeaderString(1, QStringLiteral("\rClientes\rJaneiro"));
    p.setHeaderString(2, QStringLiteral("Distribuidora Minhota, Lda"));
    p.setFooterString(1, QStringLiteral("Emitido : 05-03-2010"));
    p.setFooterString(2, QStringLiteral("Velmora\r"));
    const reports::PaginaPtr primeiraPagina = paginas().Item(0);
    const Pagina& pg = *primeiraPagina;
    // The company at the top left, the title's lines centred under it.
    const auto primeira = textosEm(pg, 500);
    ASSERT_EQ(textos(primeira), QStringList{"Distribuidora Minhota, Lda"});
    EXPECT_EQ(primeira[0]->Alignment, reports::AlinhaEsquerda);
    ASSERT_EQ(textos(textosEm(pg, 500 + 255)), QStringList{"Clientes"});
    EXPECT_EQ(textosEm(pg, 500 + 255)[0]->Alignment, reports::AlinhaCentro);
    EXPECT_TRUE(textosEm(pg, 500 + 255)[0]->Font.bold());
    EXPECT_EQ(textos(textosEm(pg, 500 + 2 * 255)), QStringList{"Janeiro"});
    // The footer under the rows' room: issue date, page, application.
    const int yRodape = 16838 - 1300 + 60;
    const auto rodape = textosEm(pg, yRodape);
    ASSERT_EQ(rodape.size(), 3u);
    std::set<std::pair<QString, int>> vistos;
    for (const auto* i : rodape) vistos.insert({i->Text, i->Alignment});
    EXPECT_EQ(vistos, (std::set<std::pair<QString, int>>{{"Emitido : 05-03-2010", reports::AlinhaEsquerda},
                                                         {"Pág. 1 de 1", reports::AlinhaCentro},
                                                         {"Velmora", reports::AlinhaDireita}}));
}

// The title lays out the lines the grid print preview gives it: the line before its first
// carriage return and its two title boxes; what follows stays on the last of them, as the
// preview's second box holds it. A title of any number of lines makes no more page items.
TEST_F(GrelhaClientes, OTituloOcupaAsLinhasDaPrevisao) {
    clientes(2);
    views::PropriedadesImpressao& p = modelo.Layout().PrinterProperties;
    p.setHeaderString(3, QStringLiteral("Segundo título"));
    QString muitas;
    for (int k = 1; k <= 100000; ++k) muitas += QStringLiteral("\rT%1").arg(k);
    struct Caso {
        const char* nome;
        QString titulo;
        QStringList linhas;  // the title's lines as laid out, from the header's top
    };
    const Caso casos[] = {
        {"uma linha", QStringLiteral("Clientes"), {"Clientes"}},
        {"duas caixas", QStringLiteral("\rClientes\rJaneiro"), {"", "Clientes", "Janeiro"}},
        {"a marca na segunda caixa", QStringLiteral("\rA\rB\rC"), {"", "A", "B C"}},
        {"cem mil linhas", muitas, {"", "T1", QStringLiteral("T2 T3 T4")}},
    };
    p.setHeaderString(1, QStringLiteral("\rClientes\rJaneiro"));
    const size_t itensDuasCaixas = paginas().Item(0)->Items.size();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        p.setHeaderString(1, c.titulo);
        const Paginas ps = paginas();
        ASSERT_EQ(ps.Count(), 1);
        const Pagina& pg = *ps.Item(0);
        int titulos = 0;
        for (const ItemPagina& i : pg.Items)
            if (i.Kind == ItemPagina::Texto && i.Rect.top() < Topo && i.Font.bold()) ++titulos;
        EXPECT_LE(titulos, c.linhas.size());
        for (int k = 0; k < c.linhas.size(); ++k) {
            const QStringList t = textos(textosEm(pg, 500 + k * 255));
            if (c.linhas[k].isEmpty()) EXPECT_TRUE(t.isEmpty()) << k;
            else if (t.size() != 1 || !t[0].startsWith(c.linhas[k])) ADD_FAILURE() << k << ": " << t.join('|').left(80).toStdString();
        }
        // The second title under the title's last line.
        EXPECT_EQ(textos(textosEm(pg, 500 + int(c.linhas.size()) * 255)), QStringList{"Segundo título"});
        if (c.linhas.size() == 3) EXPECT_EQ(pg.Items.size(), itensDuasCaixas);
    }
}

TEST_F(GrelhaClientes, LinhasDeGrelhaComoAGrelhaAsTem) {
    clientes(3);
    struct Caso {
        int gridLines;
        bool horizontais, verticais;
    };
    const Caso casos[] = {{-1, true, true}, {0, false, false}, {1, false, true}, {2, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gridLines);
        modelo.Layout().GridLines = c.gridLines;
        int h = 0, v = 0;
        const Paginas ps = paginas();
        for (const ItemPagina& i : ps.Item(0)->Items) {
            if (i.Kind != ItemPagina::Linha) continue;
            if (i.Y1 == i.Y2) ++h;
            else if (i.X1 == i.X2) ++v;
        }
        // One under each of the 3 rows; one at each of the 5 columns' edges and the last.
        EXPECT_EQ(h, c.horizontais ? 3 : 0);
        EXPECT_EQ(v, c.verticais ? 6 : 0);
    }
}

TEST_F(GrelhaClientes, CoresDasLinhasOuPretoEBranco) {
    clientes(3);
    // The window paints inactive customers red on yellow.
    modelo.FormatoLinhaHook = [this](int row, views::FormatoLinha& f) {
        if (modelo.Value(row, 4).toInt() == 0) {
            f.ForeColor = Qt::red;
            f.BackColor = Qt::yellow;
        }
    };
    struct Caso {
        bool pretoEBranco, transparente;
        QColor frente, fundo;
    };
    const Caso casos[] = {{false, false, Qt::red, Qt::yellow}, {false, true, Qt::red, QColor()}, {true, false, Qt::black, QColor()}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pretoEBranco << c.transparente);
        modelo.Layout().PrinterProperties.TranslateColors = c.pretoEBranco;
        modelo.Layout().PrinterProperties.TransparentBackground = c.transparente;
        const Paginas ps = paginas();
        const auto activo = textosEm(*ps.Item(0), Topo + 300);
        const auto inactivo = textosEm(*ps.Item(0), Topo + 300 + 2 * 255);
        ASSERT_EQ(inactivo.at(1)->Text, QStringLiteral("Cliente 003"));
        EXPECT_EQ(inactivo.at(1)->ForeColor, c.frente);
        EXPECT_EQ(inactivo.at(1)->BackColor, c.fundo);
        EXPECT_EQ(activo.at(1)->ForeColor, QColor(Qt::black));
        EXPECT_FALSE(activo.at(1)->BackColor.isValid());
        const auto titulos = textosEm(*ps.Item(0), Topo);
        EXPECT_EQ(titulos.at(0)->BackColor.isValid(), !c.pretoEBranco && !c.transparente);
    }
}

TEST_F(GrelhaClientes, GruposAbertosEFechadosComRodapes) {
    clientes(6);
    views::ModeloGrupos grupos(modelo);
    views::ColunaGrelha& localidade = *modelo.Columns().Item(QStringLiteral("Localidade"));
    localidade.GroupPrefix = QStringLiteral("Localidade: ");
    modelo.Layout().GroupFooterStyle = 2;
    modelo.Groups().Add(localidade.Index(), 1);
    ASSERT_EQ(grupos.Raiz().size(), 2u);
    const int porto = grupos.Raiz()[1];
    ImpressaoGrelha impressao(modelo);
    impressao.Grupos = &grupos;
    // The user closed Porto's group.
    impressao.GrupoAberto = [&](int no) { return no != porto; };
    const reports::PaginaPtr primeiraPagina = impressao.Paginar().Item(0);
    const Pagina& pg = *primeiraPagina;
    QStringList nomes;
    for (int y = Topo + 300; y < Topo + 300 + 8 * 255; y += 255) {
        const auto linha = textosEm(pg, y);
        nomes << (linha.empty() ? QString() : linha.size() == 1 ? linha[0]->Text : linha.at(1)->Text);
    }
    // Braga: customers 1, 3, 5 and its footer (the balances' sum 94.50); Porto closed.
    EXPECT_EQ(nomes, (QStringList{"Localidade: Braga", "Cliente 001", "Cliente 003", "Cliente 005", "94.50",
                                  "Localidade: Porto", "", ""}));
    EXPECT_TRUE(textosEm(pg, Topo + 300)[0]->Font.bold());
    EXPECT_FALSE(temTexto(pg, "Cliente 002"));
}

}  // namespace

// A layout a caller set at the edges of the integer range (not read from a text, which refuses
// such values): the printout holds each length at the largest page, every position it computes
// stays on the page's scale (no sum wraps round), and the pages are painted to a picture and a
// PDF file.
TEST_F(GrelhaClientes, MedidasNosLimitesDoInteiroImprimemSemTransbordar) {
    clientes(4);
    constexpr int maximo = std::numeric_limits<int>::max();
    const struct Caso {
        const char* nome;
        std::function<void(views::LayoutGrelha&)> muda;
    } casos[] = {
        {"largura de coluna", [](views::LayoutGrelha& l) { l.Columns.Item(2).Width = maximo; }},
        {"todas as larguras", [](views::LayoutGrelha& l) { for (int i = 1; i <= l.Columns.Count(); ++i) l.Columns.Item(i).Width = maximo; }},
        {"largura negativa", [](views::LayoutGrelha& l) { l.Columns.Item(2).Width = std::numeric_limits<int>::min(); }},
        {"ajustar colunas enormes",
         [](views::LayoutGrelha& l) {
             l.PrinterProperties.FitColumns = true;
             for (int i = 1; i <= l.Columns.Count(); ++i) l.Columns.Item(i).Width = maximo;
         }},
        {"altura da linha", [](views::LayoutGrelha& l) { l.RowHeight = maximo; }},
        {"altura dos títulos", [](views::LayoutGrelha& l) { l.ColumnHeaderHeight = maximo; }},
        {"papel", [](views::LayoutGrelha& l) { l.PrinterProperties.PaperWidth = l.PrinterProperties.PaperHeight = maximo; }},
        {"margens", [](views::LayoutGrelha& l) {
             auto& p = l.PrinterProperties;
             p.TopMargin = p.LeftMargin = p.RightMargin = p.BottomMargin = 1e30f;
             p.HeaderDistance = p.FooterDistance = -1e30f;
         }},
        {"fonte enorme", [](views::LayoutGrelha& l) { l.Font.setPointSizeF(1e9); }},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        const views::LayoutGrelha original = modelo.Layout();
        c.muda(modelo.Layout());
        const Paginas ps = paginas();
        ASSERT_GE(ps.Count(), 1) << c.nome;
        ASSERT_LE(ps.Count(), 100) << c.nome;
        const long long limite = 4LL * views::LayoutGrelha::MaximoTwips;
        for (int n = 0; n < ps.Count(); ++n) {
            const Pagina& pg = *ps.Item(n);
            EXPECT_GT(pg.Width, 0) << c.nome;
            EXPECT_LE(pg.Width, views::LayoutGrelha::MaximoTwips) << c.nome;
            for (const ItemPagina& i : pg.Items) {
                const QRect r = i.Kind == ItemPagina::Linha ? QRect(QPoint(i.X1, i.Y1), QPoint(i.X2, i.Y2)).normalized() : i.Rect;
                EXPECT_GE(r.left(), 0) << c.nome;
                EXPECT_GE(r.top(), 0) << c.nome;
                EXPECT_LE(static_cast<long long>(r.right()), limite) << c.nome;
                EXPECT_LE(static_cast<long long>(r.bottom()), limite) << c.nome;
            }
        }
        EXPECT_FALSE(reports::ImagemPagina(*ps.Item(0), 96).isNull()) << c.nome;
        QString erro;
        EXPECT_TRUE(reports::EscrevePdf(ps, pasta.filePath(QStringLiteral("grelha.pdf")), erro)) << c.nome << erro.toStdString();
        modelo.Layout() = original;
    }
}

// A page of any size a caller gives becomes a picture of bounded size.
TEST(ImagemPagina, PaginaEnormeDaUmaImagemLimitada) {
    for (const auto& [largura, altura] : std::initializer_list<std::pair<int, int>>{
             {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, {std::numeric_limits<int>::max(), 1440}, {1440, 1}}) {
        Pagina pg(largura, altura, 1, std::make_shared<const int>(1));
        const QImage i = reports::ImagemPagina(pg, 600);
        ASSERT_FALSE(i.isNull());
        EXPECT_LE(qint64(i.width()) * i.height(), 16LL * 1024 * 1024);
    }
}
