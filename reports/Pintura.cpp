// Pages painted with QPainter.
#include "reports/Pintura.h"

#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"

#include <QBuffer>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace reports {

namespace {

Qt::PenStyle estilo(int s) {
    switch (s) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// One twip is thin on paper: every line is at least about a point wide (15 twips at 96 dpi is
// one pixel), so it never vanishes on the screen.
QPen caneta(const QColor& cor, int estiloLinha, int peso) {
    QPen p(cor, std::max(peso, 10));
    p.setStyle(estilo(estiloLinha));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

int flagsTexto(const ItemPagina& i) {
    int f = 0;
    switch (i.Alignment) {
    case AlinhaDireita: f |= Qt::AlignRight; break;
    case AlinhaCentro: f |= Qt::AlignHCenter; break;
    default: f |= Qt::AlignLeft; break;
    }
    switch (i.VerticalAlignment) {
    case AlinhaMeio: f |= Qt::AlignVCenter; break;
    case AlinhaBase: f |= Qt::AlignBottom; break;
    default: f |= Qt::AlignTop; break;
    }
    if (i.WordWrap) f |= Qt::TextWordWrap;
    return f;
}

void pintaFundoEBorda(QPainter& p, const ItemPagina& i) {
    const QRect& r = i.Rect;
    if (i.Border.Shadow) p.fillRect(r.translated(45, 45), Qt::gray);
    if (i.BackColor.isValid()) p.fillRect(r, i.BackColor);
    const auto lado = [&](const LadoBorda& l, QPoint a, QPoint b) {
        if (l.Style == 0) return;
        p.setPen(caneta(l.Color, l.Style, 15));
        p.drawLine(a, b);
    };
    lado(i.Border.Top, r.topLeft(), QPoint(r.right() + 1, r.top()));
    lado(i.Border.Bottom, QPoint(r.left(), r.bottom() + 1), QPoint(r.right() + 1, r.bottom() + 1));
    lado(i.Border.Left, r.topLeft(), QPoint(r.left(), r.bottom() + 1));
    lado(i.Border.Right, QPoint(r.right() + 1, r.top()), QPoint(r.right() + 1, r.bottom() + 1));
}

void pintaItem(QPainter& p, const Pagina& pg, const ItemPagina& i) {
    switch (i.Kind) {
    case ItemPagina::Linha:
        p.setPen(caneta(i.ForeColor, i.LineStyle, i.LineWeight));
        p.drawLine(i.X1, i.Y1, i.X2, i.Y2);
        return;
    case ItemPagina::Caixa:
        pintaFundoEBorda(p, i);
        return;
    case ItemPagina::Texto: {
        pintaFundoEBorda(p, i);
        // A little room inside the box, so a text never touches its border, as long as the
        // text still fits beside it.
        const QFont fonte = FonteEmTwips(i.Font);
        const QString texto = pg.TextoItem(i);
        const qreal largura = QFontMetricsF(fonte).horizontalAdvance(texto);
        const int folga = std::clamp(static_cast<int>((i.Rect.width() - largura) / 2), 0, 30);
        const QRect dentro = i.Rect.adjusted(folga, 0, -folga, 0);
        p.save();
        p.setClipRect(i.Rect);
        p.setFont(fonte);
        p.setPen(i.ForeColor);
        p.drawText(dentro, flagsTexto(i), texto);
        p.restore();
        return;
    }
    case ItemPagina::Imagem: {
        pintaFundoEBorda(p, i);
        if (i.Picture.isNull()) return;
        QRectF alvo = i.Rect;
        if (i.SizeMode == 2) {
            QSizeF s = i.Picture.size();
            s.scale(alvo.size(), Qt::KeepAspectRatio);
            alvo = QRectF(alvo.topLeft(), s);
        } else if (i.SizeMode == 0) {
            // Clipped: the picture at its own size (pixels of 96 dpi), cut at the control's edges.
            alvo.setSize(QSizeF(i.Picture.width() * 15.0, i.Picture.height() * 15.0));
        }
        p.save();
        p.setClipRect(i.Rect);
        p.drawImage(alvo, i.Picture);
        p.restore();
        return;
    }
    case ItemPagina::Verificacao: {
        pintaFundoEBorda(p, i);
        const int lado = std::min({i.Rect.height(), i.Rect.width(), 200});
        const QRect caixa(i.Rect.left() + 15, i.Rect.top() + (i.Rect.height() - lado) / 2, lado, lado);
        p.setPen(caneta(i.ForeColor, 1, 15));
        p.setBrush(Qt::NoBrush);
        p.drawRect(caixa);
        if (i.Checked) {
            p.setPen(caneta(i.ForeColor, 1, 25));
            const QPointF a(caixa.left() + lado * 0.2, caixa.top() + lado * 0.5);
            const QPointF b(caixa.left() + lado * 0.42, caixa.top() + lado * 0.75);
            const QPointF c(caixa.left() + lado * 0.8, caixa.top() + lado * 0.25);
            p.drawLine(a, b);
            p.drawLine(b, c);
        }
        if (!i.Text.isEmpty()) {
            p.setFont(FonteEmTwips(i.Font));
            p.setPen(i.ForeColor);
            p.drawText(i.Rect.adjusted(lado + 75, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i.Text);
        }
        return;
    }
    }
}

bool intervalo(const Paginas& paginas, int& primeira, int& ultima, QString& erro) {
    if (ultima < 0 || ultima >= paginas.Count()) ultima = paginas.Count() - 1;
    if (primeira < 0) primeira = 0;
    if (paginas.Count() == 0 || primeira > ultima) {
        erro = QStringLiteral("Não existem páginas para imprimir.");
        return false;
    }
    return true;
}

// Paints pages first..last on a device whose pages were set up by novaPagina.
template <typename Dispositivo>
bool pintaPaginas(const Paginas& paginas, Dispositivo& d, int primeira, int ultima, QString& erro) {
    QPainter p;
    for (int n = primeira; n <= ultima; ++n) {
        const PaginaPtr pg = paginas.Item(n);
        if (n > primeira) {
            // A PDF page may take another sheet; a printer keeps the one it began with.
            if constexpr (std::is_same_v<Dispositivo, QPdfWriter>) {
                const PaginaPtr anterior = paginas.Item(n - 1);
                if (anterior->Width != pg->Width || anterior->Height != pg->Height) d.setPageLayout(LayoutPagina(*pg));
            }
            if (!d.newPage()) {
                erro = QStringLiteral("Não foi possível começar a página %1.").arg(n + 1);
                return false;
            }
        } else {
            d.setPageLayout(LayoutPagina(*pg));
            if (!p.begin(&d)) {
                erro = QStringLiteral("Não foi possível começar a impressão.");
                return false;
            }
        }
        const QRectF pagina(0, 0, d.width(), d.height());
        PintaPagina(p, *pg, pagina);
    }
    if (!p.end()) {
        erro = QStringLiteral("A impressão não terminou.");
        return false;
    }
    return true;
}

// The largest picture of a page: 16 million pixels (an A4 page at 300 dpi is 8.7 million),
// and no side longer than a picture can be.
constexpr qint64 MaximoPixeisImagemPagina = 16 * 1024 * 1024;
constexpr qint64 LadoMaximoImagemPagina = 32767;

}  // namespace

QPageLayout LayoutPagina(const Pagina& pg) {
    // Pages carry their paper upright or turned; the layout gives the sheet and its orientation.
    const bool deitada = pg.Width > pg.Height;
    const QSizeF pontos(std::min(pg.Width, pg.Height) / 20.0, std::max(pg.Width, pg.Height) / 20.0);
    return QPageLayout(QPageSize(pontos, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QFont FonteEmTwips(const QFont& fonte) {
    QFont f(fonte);
    const qreal pontos = fonte.pointSizeF() > 0 ? fonte.pointSizeF() : fonte.pixelSize() * 0.75;
    // A size beyond any page (a caller's font, not read from a layout) is held at a page's.
    f.setPixelSize(static_cast<int>(std::clamp(std::round(pontos * 20), 1.0, 288000.0)));
    return f;
}

void PintaPagina(QPainter& p, const Pagina& pg, const QRectF& destino) {
    if (pg.Width <= 0 || pg.Height <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(destino.topLeft());
    p.scale(destino.width() / pg.Width, destino.height() / pg.Height);
    p.setClipRect(QRect(0, 0, pg.Width, pg.Height));
    for (const ItemPagina& i : pg.Items) pintaItem(p, pg, i);
    p.restore();
}

QImage ImagemPagina(const Pagina& pg, int dpi) {
    // Worked out in 64 bits, and a picture of more than MaximoPixeisImagemPagina is made at a
    // lower resolution: a page's size comes from a layout and a resolution from the caller.
    qint64 largura = std::max<qint64>(1, qint64(std::max(0, pg.Width)) * std::max(1, dpi) / 1440);
    qint64 altura = std::max<qint64>(1, qint64(std::max(0, pg.Height)) * std::max(1, dpi) / 1440);
    if (largura * altura > MaximoPixeisImagemPagina) {
        const double f = std::sqrt(double(MaximoPixeisImagemPagina) / (double(largura) * double(altura)));
        largura = qint64(largura * f);
        altura = qint64(altura * f);
    }
    const QSize tamanho(static_cast<int>(std::clamp<qint64>(largura, 1, LadoMaximoImagemPagina)),
                        static_cast<int>(std::clamp<qint64>(altura, 1, LadoMaximoImagemPagina)));
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&img);
    PintaPagina(p, pg, QRectF(QPointF(0, 0), QSizeF(tamanho)));
    return img;
}

bool EscrevePdf(const Paginas& paginas, const QString& ficheiro, QString& erro, int primeira, int ultima) {
    if (!intervalo(paginas, primeira, ultima, erro)) return false;
    try {
        // The file is made beside its place first, so a folder that cannot take it is said
        // before any page is painted; the document is painted in memory (a writer to a device
        // does not report that device's failures) and then written with every byte checked.
        FicheiroSeguro saida(ficheiro);
        QByteArray documento;
        {
            QBuffer memoria(&documento);
            memoria.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&memoria);
            pdf.setResolution(1440);
            pdf.setCreator(QStringLiteral("Velmora"));
            if (!pintaPaginas(paginas, pdf, primeira, ultima, erro)) return false;
        }
        saida.escreve(documento);
        saida.conclui();
        return true;
    } catch (const platform::Failure& f) {
        erro = f.Description;
        return false;
    }
}

bool ImprimePaginas(const Paginas& paginas, QPrinter& impressora, QString& erro, int primeira, int ultima) {
    if (!intervalo(paginas, primeira, ultima, erro)) return false;
    impressora.setFullPage(true);
    return pintaPaginas(paginas, impressora, primeira, ultima, erro);
}

}  // namespace reports
