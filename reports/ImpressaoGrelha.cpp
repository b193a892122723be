// The list grid's own printout.
#include "reports/ImpressaoGrelha.h"

#include "views/GruposGrelha.h"
#include "views/ModeloGrelha.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// A length of the layout in twips, brought into 0..MaximoTwips: a layout set by a caller (not
// read from a text, which refuses such values) may hold any int or float, and every position
// below is a sum of a few such lengths, which then stays far inside an int.
int twips(double v) {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(v, double(views::LayoutGrelha::MaximoTwips))));
}

// The grid numbers alignments 0 left, 1 centre, 2 right.
int alinhamento(int grelha) {
    switch (grelha) {
    case 1: return AlinhaCentro;
    case 2: return AlinhaDireita;
    default: return AlinhaEsquerda;
    }
}

// The lines of a header or footer text: it breaks at carriage returns (a line feed after one
// is dropped).
QStringList linhasDe(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char('\n'));
    return t.split(QLatin1Char('\r'));
}

// The title's lines, LinhasTitulo at most: the lines past the last one join it, a blank between
// each, so a title of any number of lines takes the same few items on every page.
QStringList linhasTitulo(const QString& texto) {
    QStringList l = linhasDe(texto);
    constexpr qsizetype maximo = ImpressaoGrelha::LinhasTitulo;
    if (l.size() > maximo) {
        const QString resto = l.mid(maximo - 1).join(QLatin1Char(' '));
        l.resize(maximo - 1);
        l << resto;
    }
    return l;
}

}  // namespace

const QColor ImpressaoGrelha::CorTitulos(0xD4, 0xD0, 0xC8);
const QColor ImpressaoGrelha::CorLinhas(0xA0, 0xA0, 0xA0);

std::vector<std::vector<ImpressaoGrelha::ColunaImpressa>> ImpressaoGrelha::Faixas() const {
    const views::LayoutGrelha& l = modelo_.Layout();
    const views::PropriedadesImpressao& p = l.PrinterProperties;
    const int esquerda = twips(p.LeftMargin);
    const int largura = std::max(100, std::max(1000, twips(p.PaperWidth)) - esquerda - twips(p.RightMargin));

    std::vector<const views::ColunaGrelha*> visiveis;
    size_t fixas = 0;
    for (int pos = 1; pos <= l.Columns.Count(); ++pos) {
        const views::ColunaGrelha& c = l.Columns.ItemPorPosicao(pos);
        if (!c.Visible) continue;
        visiveis.push_back(&c);
        if (pos <= l.FrozenColumns) ++fixas;
    }
    std::vector<std::vector<ColunaImpressa>> faixas;
    if (visiveis.empty()) return {{}};

    if (p.FitColumns) {
        // Every column scaled by one factor; the edges are rounded from the running sum, so the
        // last column ends exactly at the printable width.
        long long total = 0;
        for (const auto* c : visiveis) total += twips(c->Width);
        std::vector<ColunaImpressa> faixa;
        long long soma = 0;
        int x = esquerda;
        for (size_t i = 0; i < visiveis.size(); ++i) {
            soma += total > 0 ? twips(visiveis[i]->Width) : 1;
            const long long base = total > 0 ? total : static_cast<long long>(visiveis.size());
            const int fim = esquerda + static_cast<int>(std::llround(double(soma) * largura / double(base)));
            faixa.push_back({visiveis[i], x, fim - x});
            x = fim;
        }
        faixas.push_back(std::move(faixa));
        return faixas;
    }

    // Columns at their own widths: as many pages across as they need. A column wider than the
    // room left on an empty page is cut at the page's edge.
    const int direita = esquerda + largura;
    size_t i = 0;
    while (i < visiveis.size()) {
        std::vector<ColunaImpressa> faixa;
        int x = esquerda;
        if (!faixas.empty() && p.RepeatFrozenCols && i >= fixas) {
            for (size_t k = 0; k < fixas && x < direita; ++k) {
                const int w = std::min(twips(visiveis[k]->Width), direita - x);
                faixa.push_back({visiveis[k], x, w});
                x += w;
            }
        }
        bool alguma = false;
        while (i < visiveis.size()) {
            const int w = twips(visiveis[i]->Width);
            if (alguma && x + w > direita) break;
            const int cabe = std::max(1, std::min(w, direita - x));
            faixa.push_back({visiveis[i], x, cabe});
            x += cabe;
            ++i;
            alguma = true;
        }
        faixas.push_back(std::move(faixa));
    }
    return faixas;
}

std::vector<ImpressaoGrelha::LinhaImpressa> ImpressaoGrelha::linhas() const {
    std::vector<LinhaImpressa> v;
    if (Grupos && !Grupos->Raiz().empty()) {
        const bool rodapes = modelo_.Layout().GroupFooterStyle == 2;
        const auto& nos = Grupos->Grupos();
        // Depth first, as the tree shows them: the group row, then (when open) its groups or its
        // rows, then its footer.
        std::vector<std::pair<int, bool>> pendentes;  // node, footer
        for (auto it = Grupos->Raiz().rbegin(); it != Grupos->Raiz().rend(); ++it) pendentes.push_back({*it, false});
        while (!pendentes.empty()) {
            const auto [no, rodape] = pendentes.back();
            pendentes.pop_back();
            const views::NoGrupo& g = nos[static_cast<size_t>(no)];
            if (rodape) {
                v.push_back({LinhaImpressa::Rodape, no, g.nivel});
                continue;
            }
            v.push_back({LinhaImpressa::Grupo, no, g.nivel});
            if (GrupoAberto && !GrupoAberto(no)) continue;
            if (rodapes) pendentes.push_back({no, true});
            if (!g.filhos.empty()) {
                for (auto f = g.filhos.rbegin(); f != g.filhos.rend(); ++f) pendentes.push_back({*f, false});
            } else {
                for (int r = g.primeira; r <= g.ultima; ++r) v.push_back({LinhaImpressa::Dados, r, g.nivel});
            }
        }
        return v;
    }
    const int n = modelo_.RowCount();
    v.reserve(static_cast<size_t>(std::max(0, n)));
    for (int r = 1; r <= n; ++r) v.push_back({LinhaImpressa::Dados, r, 0});
    return v;
}

Paginas ImpressaoGrelha::Paginar() {
    const views::LayoutGrelha& l = modelo_.Layout();
    const views::PropriedadesImpressao& p = l.PrinterProperties;
    const int larguraPapel = std::max(1000, twips(p.PaperWidth));
    const int alturaPapel = std::max(1000, twips(p.PaperHeight));
    const int esquerda = twips(p.LeftMargin);
    const int largura = std::max(100, larguraPapel - esquerda - twips(p.RightMargin));
    const int alturaLinha = std::max(15, twips(l.RowHeight));
    const int alturaTitulos = l.ColumnHeaders ? std::max(15, twips(l.ColumnHeaderHeight)) : 0;
    const int topo = twips(p.TopMargin);
    const int fundo = std::max(topo + alturaTitulos + alturaLinha, alturaPapel - twips(p.BottomMargin));

    const auto faixas = Faixas();
    const auto todas = linhas();

    // The rows of each page down: the room left under the column titles (on the first page, or
    // on every page when they repeat), at least one row.
    std::vector<std::pair<size_t, size_t>> blocos;
    size_t inicio = 0;
    do {
        const bool titulos = blocos.empty() || p.RepeatHeaders;
        const int cabem = std::max(1, (fundo - topo - (titulos ? alturaTitulos : 0)) / alturaLinha);
        const size_t fim = std::min(todas.size(), inicio + static_cast<size_t>(cabem));
        blocos.push_back({inicio, fim});
        inicio = fim;
    } while (inicio < todas.size());

    const int total = static_cast<int>(blocos.size() * faixas.size());
    const auto totalPaginas = std::make_shared<const int>(total);

    // Colours as the grid shows them, or black on white.
    const bool pretoEBranco = p.TranslateColors;
    const bool semFundos = p.TransparentBackground || pretoEBranco;
    const auto frente = [&](const QColor& c) { return pretoEBranco || !c.isValid() ? QColor(Qt::black) : c; };
    const auto fundoDe = [&](const QColor& c) { return semFundos ? QColor() : c; };
    const QColor corLinhas = pretoEBranco ? QColor(Qt::black) : CorLinhas;
    const bool horizontais = l.GridLines == -1 || l.GridLines == 2;
    const bool verticais = l.GridLines == -1 || l.GridLines == 1;
    // The grid's own back colour fills the rows only when it is not the paper's.
    const QColor fundoGrelha = l.BackColor.isValid() && l.BackColor != QColor(Qt::white) ? l.BackColor : QColor();

    const QFont fonte = l.Font;
    QFont negrito = fonte;
    negrito.setBold(true);
    const QStringList titulo = linhasTitulo(p.HeaderString(1));
    const QString empresa = linhasDe(p.HeaderString(2)).join(QLatin1Char(' ')).trimmed();
    const QString segundoTitulo = linhasDe(p.HeaderString(3)).join(QLatin1Char(' ')).trimmed();
    const QString rodape1 = linhasDe(p.FooterString(1)).join(QLatin1Char(' ')).trimmed();
    const QString rodape2 = linhasDe(p.FooterString(2)).join(QLatin1Char(' ')).trimmed();
    const int yCabecalho = twips(p.HeaderDistance);
    const int yRodape = std::min(alturaPapel - AlturaTitulo, alturaPapel - twips(p.FooterDistance) + 60);

    Paginas paginas;
    int numero = 0;
    for (size_t b = 0; b < blocos.size(); ++b) {
        for (const auto& faixa : faixas) {
            auto pg = std::make_shared<Pagina>(larguraPapel, alturaPapel, ++numero, totalPaginas);
            auto& itens = pg->Items;
            const auto texto = [&](const QRect& r, const QString& t, const QFont& f, int alinha) -> ItemPagina& {
                ItemPagina i;
                i.Kind = ItemPagina::Texto;
                i.Rect = r;
                i.Text = t;
                i.Font = f;
                i.Alignment = alinha;
                i.VerticalAlignment = AlinhaMeio;
                itens.push_back(std::move(i));
                return itens.back();
            };
            const auto linha = [&](int x1, int y1, int x2, int y2) {
                ItemPagina i;
                i.Kind = ItemPagina::Linha;
                i.X1 = x1, i.Y1 = y1, i.X2 = x2, i.Y2 = y2;
                i.ForeColor = corLinhas;
                itens.push_back(std::move(i));
            };

            // Header: the company (or whatever the second header text holds) at the top left,
            // the title's lines centred, the second title under them.
            if (!empresa.isEmpty()) texto(QRect(esquerda, yCabecalho, largura, AlturaTitulo), empresa, fonte, AlinhaEsquerda);
            for (int k = 0; k < titulo.size(); ++k)
                if (!titulo[k].trimmed().isEmpty())
                    texto(QRect(esquerda, yCabecalho + k * AlturaTitulo, largura, AlturaTitulo), titulo[k], negrito, AlinhaCentro);
            if (!segundoTitulo.isEmpty())
                texto(QRect(esquerda, yCabecalho + int(titulo.size()) * AlturaTitulo, largura, AlturaTitulo), segundoTitulo,
                      fonte, AlinhaCentro);

            const int xInicio = faixa.empty() ? esquerda : faixa.front().x;
            const int xFim = faixa.empty() ? esquerda : faixa.back().x + faixa.back().largura;
            int y = topo;
            if (alturaTitulos > 0 && (b == 0 || p.RepeatHeaders)) {
                for (const ColunaImpressa& c : faixa) {
                    ItemPagina& i = texto(QRect(c.x, y, c.largura, alturaTitulos), c.coluna->Caption, l.HeaderFont,
                                          alinhamento(c.coluna->HeaderAlignment));
                    i.ForeColor = frente(l.HeaderForeColor);
                    i.BackColor = fundoDe(CorTitulos);
                    const LadoBorda lado{1, pretoEBranco ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80)};
                    i.Border.Left = i.Border.Top = i.Border.Right = i.Border.Bottom = lado;
                }
                y += alturaTitulos;
            }
            const int yLinhas = y;
            // Without column titles on the page, the first row gets its own top line.
            if (horizontais && yLinhas == topo && blocos[b].first < blocos[b].second) linha(xInicio, y, xFim, y);

            for (size_t k = blocos[b].first; k < blocos[b].second; ++k) {
                const LinhaImpressa& li = todas[k];
                switch (li.tipo) {
                case LinhaImpressa::Dados: {
                    // The row is read (a window of rows on a bound grid) before its cells are.
                    if (!faixa.empty()) modelo_.Value(li.ref, faixa.front().coluna->Index());
                    for (const ColunaImpressa& c : faixa) {
                        const QModelIndex ix = modelo_.index(li.ref - 1, c.coluna->Index() - 1);
                        const QRect r(c.x, y, c.largura, alturaLinha);
                        QColor corFrente = l.ForeColor, corFundo = fundoGrelha;
                        if (modelo_.FormatoLinhaHook) {
                            const QVariant f = modelo_.data(ix, Qt::ForegroundRole);
                            const QVariant g = modelo_.data(ix, Qt::BackgroundRole);
                            if (f.isValid()) corFrente = f.value<QColor>();
                            if (g.isValid()) corFundo = g.value<QColor>();
                        }
                        if (c.coluna->ColumnType == 3) {
                            ItemPagina i;
                            i.Kind = ItemPagina::Verificacao;
                            i.Rect = r;
                            i.Checked = modelo_.data(ix, Qt::CheckStateRole).toInt() == Qt::Checked;
                            i.Font = fonte;
                            i.ForeColor = frente(corFrente);
                            i.BackColor = fundoDe(corFundo);
                            itens.push_back(std::move(i));
                            continue;
                        }
                        // A value-list picture prints at the cell's left, the text beside it.
                        QRect rTexto = r;
                        const QVariant imagem = c.coluna->HasValueList ? modelo_.data(ix, Qt::DecorationRole) : QVariant();
                        if (imagem.canConvert<QImage>() && !imagem.value<QImage>().isNull() && c.largura > alturaLinha) {
                            ItemPagina fig;
                            fig.Kind = ItemPagina::Imagem;
                            fig.Rect = QRect(c.x, y, alturaLinha, alturaLinha);
                            fig.Picture = imagem.value<QImage>();
                            fig.SizeMode = 2;
                            fig.BackColor = fundoDe(corFundo);
                            itens.push_back(std::move(fig));
                            rTexto.setLeft(c.x + alturaLinha);
                        }
                        ItemPagina& i = texto(rTexto, modelo_.data(ix, Qt::DisplayRole).toString(), fonte,
                                              alinhamento(c.coluna->TextAlignment));
                        i.ForeColor = frente(corFrente);
                        i.BackColor = fundoDe(corFundo);
                    }
                    break;
                }
                case LinhaImpressa::Grupo: {
                    const int recuo = (li.nivel - 1) * 200;
                    const views::NoGrupo& g = Grupos->Grupos()[static_cast<size_t>(li.ref)];
                    ItemPagina& i = texto(QRect(xInicio + recuo, y, std::max(1, xFim - xInicio - recuo), alturaLinha), g.texto,
                                          negrito, AlinhaEsquerda);
                    i.ForeColor = frente(l.ForeColor);
                    break;
                }
                case LinhaImpressa::Rodape: {
                    const views::NoGrupo& g = Grupos->Grupos()[static_cast<size_t>(li.ref)];
                    for (const ColunaImpressa& c : faixa) {
                        const size_t coluna = static_cast<size_t>(c.coluna->Index() - 1);
                        const QString t = coluna < g.totais.size() ? g.totais[coluna] : QString();
                        if (t.isEmpty()) continue;
                        ItemPagina& i = texto(QRect(c.x, y, c.largura, alturaLinha), t, negrito, alinhamento(c.coluna->TextAlignment));
                        i.ForeColor = frente(l.ForeColor);
                    }
                    break;
                }
                }
                y += alturaLinha;
                if (horizontais) linha(xInicio, y, xFim, y);
            }
            if (verticais && y > yLinhas) {
                for (const ColunaImpressa& c : faixa) linha(c.x, yLinhas, c.x, y);
                linha(xFim, yLinhas, xFim, y);
            }

            // Footer: the first footer text at the left, the page in the middle, the second at
            // the right.
            if (!rodape1.isEmpty()) texto(QRect(esquerda, yRodape, largura, AlturaTitulo), rodape1, fonte, AlinhaEsquerda);
            texto(QRect(esquerda, yRodape, largura, AlturaTitulo), QStringLiteral("Pág. %1 de %2").arg(numero).arg(total),
                  fonte, AlinhaCentro);
            if (!rodape2.isEmpty()) texto(QRect(esquerda, yRodape, largura, AlturaTitulo), rodape2, fonte, AlinhaDireita);
            paginas.Add(std::move(pg));
        }
    }
    return paginas;
}

}  // namespace reports
