// The report engine's export filters to PDF, text and HTML, and what every filter shares.
#include "reports/FiltrosExportacao.h"

#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"
#include "reports/Pintura.h"
#include "reports/Relatorio.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <map>

namespace reports {

namespace {

// Each refusal in these filters carries the same failure number; only the description differs. It
// never returns, so code after a failed check can rely on the condition.
[[noreturn]] void falha(const QString& descricao) { throw platform::Failure(ErroFicheiroExportacao, descricao); }

}  // namespace

// The result points at one of the two arguments and copies nothing, so it is valid only as long as
// that collection or report lives. A non-empty collection wins even when the report has pages too.
const Paginas* PaginasAExportar(const Paginas& paginas, const Relatorio* relatorio) {
    if (paginas.Count() > 0) return &paginas;
    if (relatorio && relatorio->Pages.Count() > 0) return &relatorio->Pages;
    return nullptr;
}

// The rows hold pointers into pg.Items, so the page must outlive them and its Items must not
// change meanwhile. No row is ever empty, since a top enters the map only along with a text;
// callers take front() on that ground.
std::vector<std::vector<const ItemPagina*>> LinhasTexto(const Pagina& pg) {
    // The map's ascending keys give the order from top to bottom. Tops must be equal to share a
    // row: 300 and 301 make two rows.
    std::map<int, std::vector<const ItemPagina*>> porTopo;
    for (const ItemPagina& i : pg.Items)
        if (i.Kind == ItemPagina::Texto && !pg.TextoItem(i).isEmpty()) porTopo[i.Rect.top()].push_back(&i);
    std::vector<std::vector<const ItemPagina*>> linhas;
    for (auto& [topo, itens] : porTopo) {
        // A stable sort keeps texts with the same left edge in the order the page holds them.
        std::stable_sort(itens.begin(), itens.end(),
                         [](const ItemPagina* a, const ItemPagina* b) { return a->Rect.left() < b->Rect.left(); });
        linhas.push_back(std::move(itens));
    }
    return linhas;
}

// For "/tmp/Mapa.HTM" the folder is "/tmp/", the base "Mapa" and the ending ".HTM".
void DivideNomeHtml(const QString& caminho, QString& pasta, QString& base, QString* extensao) {
    const QFileInfo fi(caminho);
    // Cut from the path as written, so its own separator is kept and a bare file name gives an
    // empty folder.
    pasta = caminho.left(caminho.size() - fi.fileName().size());
    base = fi.fileName();
    if (extensao) *extensao = QStringLiteral(".html");
    for (const QLatin1String fim : {QLatin1String(".html"), QLatin1String(".htm")}) {
        if (base.endsWith(fim, Qt::CaseInsensitive) && base.size() > fim.size()) {
            // Read before the chop below, which removes the ending from base.
            if (extensao) *extensao = base.right(fim.size());
            base.chop(fim.size());
            // Only one ending is taken off: "a.htm.html" gives the base "a.htm".
            break;
        }
    }
}

// With no page to write it returns before escreve, so an escreve reached from here has at least
// one page; the RTF filter takes Item(0) relying on that.
void FiltroExportacao::Export(const Paginas& paginas, const Relatorio* relatorio) {
    const Paginas* escolhidas = PaginasAExportar(paginas, relatorio);
    if (!escolhidas) return;
    escreve(*escolhidas);
}

// ---- PDF ----

void FiltroPdf::escreve(const Paginas& paginas) {
    if (FileName.isEmpty()) falha(QStringLiteral("Nome de ficheiro em falta"));
    QString erro;
    if (!EscrevePdf(paginas, FileName, erro)) falha(erro);
}

// ---- Text ----

namespace {

// With ";" as separator, the text 5;"x" becomes "5;""x""", while a plain 5 goes unquoted.
QString campoTexto(QString t, const QString& separador) {
    if (separador.isEmpty()) {
        // The pair is replaced first, so that a CR LF becomes one blank and not two.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace('\r', ' ');
        t.replace('\n', ' ');
        return t;
    }
    if (t.contains(separador) || t.contains('"') || t.contains('\n') || t.contains('\r'))
        return '"' + QString(t).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + '"';
    return t;
}

}  // namespace

void FiltroTexto::escreve(const Paginas& paginas) {
    FicheiroSeguro f(FileName);
    for (int p = 0; p < paginas.Count(); ++p) {
        const PaginaPtr pg = paginas.Item(p);
        QByteArray bloco;
        for (const auto& linha : LinhasTexto(*pg)) {
            QStringList campos;
            for (const ItemPagina* i : linha) campos << campoTexto(pg->TextoItem(*i), TextDelimiter);
            bloco += campos.join(TextDelimiter).toUtf8() + "\r\n";
        }
        // Written page by page; a page without texts adds nothing, and no mark separates the
        // pages.
        f.escreve(bloco);
    }
    f.conclui();
}

// ---- HTML ----

namespace {

// One pass over the characters, so the "&" of an entity just added is not escaped again. Dropping
// "\r" makes a CR LF a single <br/>.
QString escapaHtml(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\'': r += QLatin1String("&#39;"); break;
        case '\n': r += QLatin1String("<br/>"); break;
        case '\r': break;
        default: r += c;
        }
    }
    return r;
}

// Twips to CSS pixels (96 to the inch).
QString px(double twips) { return QString::number(twips / 15.0, 'f', 2) + QLatin1String("px"); }

QString cor(const QColor& c) { return c.name(QColor::HexRgb); }

QString estiloBorda(const LadoBorda& l) {
    static const char* estilos[] = {"none", "solid", "dashed", "dotted", "dashed", "dotted", "double"};
    // Keeps the index inside the seven entries of the table; a style outside 1 to 6 draws no
    // border.
    if (l.Style <= 0 || l.Style > 6) return QStringLiteral("none");
    return QStringLiteral("1px %1 %2").arg(QLatin1String(estilos[l.Style]), cor(l.Color));
}

// Positions are in twips, 15 to the pixel: a left of 1440 becomes 96.00px.
QString estiloCaixa(const ItemPagina& i) {
    QString s = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(px(i.Rect.left()), px(i.Rect.top()), px(i.Rect.width()), px(i.Rect.height()));
    // Without a valid colour no background is written, and what lies beneath the item shows
    // through.
    if (i.BackColor.isValid()) s += QStringLiteral("background:%1;").arg(cor(i.BackColor));
    s += QStringLiteral("border-left:%1;border-top:%2;border-right:%3;border-bottom:%4;")
             .arg(estiloBorda(i.Border.Left), estiloBorda(i.Border.Top), estiloBorda(i.Border.Right),
                  estiloBorda(i.Border.Bottom));
    if (i.Border.Shadow) s += QStringLiteral("box-shadow:2px 2px 0 #808080;");
    return s;
}

QString estiloFonte(const ItemPagina& i) {
    // Qt gives -1 as the point size of a font sized in pixels; 10 points stand in then.
    const double pontos = i.Font.pointSizeF() > 0 ? i.Font.pointSizeF() : 10;
    // The family name stands in single quotes inside a double-quoted style attribute, and a quote
    // of either kind would end one of them early.
    QString s = QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                    .arg(QString(i.Font.family()).remove('\'').remove('"'), QString::number(pontos),
                         cor(i.ForeColor));
    if (i.Font.bold()) s += QLatin1String("font-weight:bold;");
    if (i.Font.italic()) s += QLatin1String("font-style:italic;");
    if (i.Font.underline()) s += QLatin1String("text-decoration:underline;");
    return s;
}

// The picture is encoded as PNG in memory and carried in the address itself, so the page needs no
// file beside it.
QString imagemDataUri(const QImage& img) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString itemHtml(const Pagina& pg, const ItemPagina& i) {
    switch (i.Kind) {
    case ItemPagina::Texto: {
        static const char* alinha[] = {"left", "right", "center"};
        // Any other alignment falls back to left, which also keeps the index within the table.
        const int a = i.Alignment >= 0 && i.Alignment <= 2 ? i.Alignment : 0;
        // All values go in one arg call: chained calls would take a "%1" inside a report's text
        // for a place to fill.
        return QStringLiteral("<div class=\"i\" style=\"%1%2text-align:%3;%4\">%5</div>\n")
            .arg(estiloCaixa(i), estiloFonte(i), QLatin1String(alinha[a]),
                 i.WordWrap ? QString() : QStringLiteral("white-space:nowrap;"), escapaHtml(pg.TextoItem(i)));
    }
    case ItemPagina::Caixa:
        return QStringLiteral("<div class=\"i\" style=\"%1\"></div>\n").arg(estiloCaixa(i));
    case ItemPagina::Imagem: {
        if (i.Picture.isNull()) return {};
        // Mode 1 stretches the picture to the box, mode 2 fits it in with its proportions kept,
        // and any other shows it at its own size, cut at the box.
        const char* ajuste = i.SizeMode == 1 ? "fill" : i.SizeMode == 2 ? "contain" : "none";
        return QStringLiteral("<img class=\"i\" alt=\"\" style=\"%1object-fit:%2;object-position:left top;\" src=\"%3\"/>\n")
            .arg(estiloCaixa(i), QLatin1String(ajuste), imagemDataUri(i.Picture));
    }
    case ItemPagina::Verificacao:
        // The check mark is passed as a ready entity, outside escapaHtml, which would turn its "&"
        // into text.
        return QStringLiteral("<div class=\"i\" style=\"%1%2white-space:nowrap;\">%3 %4</div>\n")
            .arg(estiloCaixa(i), estiloFonte(i), i.Checked ? QStringLiteral("&#9745;") : QStringLiteral("&#9744;"),
                 escapaHtml(i.Text));
    case ItemPagina::Linha:
        return {};  // drawn together in the page's vector layer
    }
    return {};
}

}  // namespace

QString FiltroHtml::FicheiroHtml() const {
    QString pasta = OutputFolder;
    // Either slash counts as a closing separator. An empty folder stays empty, leaving a relative
    // name, where adding "/" would point to the root.
    if (!pasta.isEmpty() && !pasta.endsWith('/') && !pasta.endsWith('\\')) pasta += '/';
    return pasta + BaseName + (Extension.isEmpty() ? QStringLiteral(".html") : Extension);
}

void FiltroHtml::escreve(const Paginas& paginas) {
    if (BaseName.isEmpty()) falha(QStringLiteral("Nome de ficheiro em falta"));
    FicheiroSeguro f(FicheiroHtml());
    f.escreve(QByteArrayLiteral(
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
              escapaHtml(BaseName).toUtf8() +
              QByteArrayLiteral("</title>\n<style>\nbody{background:#808080;margin:0;padding:16px;}\n"
                                ".pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 16px auto;"
                                "box-shadow:2px 2px 6px #404040;page-break-after:always;}\n"
                                ".pagina:last-child{page-break-after:auto;}\n"
                                ".i{position:absolute;box-sizing:border-box;overflow:hidden;margin:0;padding:0 2px;}\n"
                                "svg{position:absolute;left:0;top:0;}\n</style>\n</head>\n<body>\n"));
    for (int p = 0; p < paginas.Count(); ++p) {
        const PaginaPtr pg = paginas.Item(p);
        QString bloco = QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2;\">\n")
                            .arg(px(pg->Width), px(pg->Height));
        // The page's lines are gathered here while its other items go straight to the block.
        QString linhas;
        for (const ItemPagina& i : pg->Items) {
            if (i.Kind != ItemPagina::Linha) {
                bloco += itemHtml(*pg, i);
                continue;
            }
            if (i.LineStyle <= 0) continue;
            // Chained arg calls work here because the values filled in are numbers, a colour and a
            // dash pattern, none holding a "%". A weight of 45 twips gives a stroke of 3; one
            // under 15 is raised to 1.
            linhas += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>\n")
                          .arg(i.X1 / 15.0).arg(i.Y1 / 15.0).arg(i.X2 / 15.0).arg(i.Y2 / 15.0)
                          .arg(cor(i.ForeColor)).arg(std::max(1.0, i.LineWeight / 15.0))
                          .arg(i.LineStyle == 2 ? QStringLiteral(" stroke-dasharray=\"6,3\"")
                               : i.LineStyle == 3 ? QStringLiteral(" stroke-dasharray=\"1,2\"")
                                                  : QString());
        }
        // The layer comes after the items, and both are absolutely positioned without a z-index,
        // so the lines are painted over the texts and boxes.
        if (!linhas.isEmpty())
            bloco += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">\n%3</svg>\n")
                         .arg(pg->Width / 15.0).arg(pg->Height / 15.0).arg(linhas);
        bloco += QStringLiteral("</div>\n");
        f.escreve(bloco.toUtf8());
    }
    f.escreve(QByteArrayLiteral("</body>\n</html>\n"));
    // Must come last: a failure thrown earlier skips it, and the unfinished file is not put in
    // place.
    f.conclui();
}

}  // namespace reports
