// The pictures the program draws for itself.
#include "shell/forms/Imagens.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace Imagens {

// Painting starts from a transparent pixmap, so what lies outside the rounded square stays
// see-through.
QPixmap Icone(const QString& texto, const QColor& cor, int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(cor.darker(150));
    // The one-pixel inset leaves room for the outline, which would otherwise be cut at the edge; a
    // side of 24 gives a 22-pixel square with corners of radius 4.8.
    g.drawRoundedRect(QRectF(1, 1, lado - 2, lado - 2), lado / 5.0, lado / 5.0);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    // Up to two characters take half the side, longer texts a third so that they fit: 12 and 8
    // pixels at a side of 24.
    f.setPixelSize(texto.size() > 2 ? lado / 3 : lado / 2);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return p;
}

QPixmap Fundo(const QString& codigo, const QSize& tamanho) {
    QPixmap p(tamanho);
    QPainter g(&p);
    // The gradient runs from the top left corner to the bottom right; the fill below covers the
    // whole pixmap, so no transparent fill comes first.
    QLinearGradient grad(0, 0, tamanho.width(), tamanho.height());
    // One background per key; "PT" is the only one in use.
    if (codigo.compare(QLatin1String("PT"), Qt::CaseInsensitive) == 0) {
        grad.setColorAt(0, QColor(0x00, 0x33, 0x66));
        grad.setColorAt(1, QColor(0x00, 0x80, 0x66));
    } else {
        grad.setColorAt(0, QColor(0x40, 0x40, 0x60));
        grad.setColorAt(1, QColor(0x80, 0x80, 0xA0));
    }
    g.fillRect(p.rect(), grad);
    return p;
}

QPixmap Euro(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x00, 0x33, 0x99));
    g.setPen(Qt::NoPen);
    g.drawEllipse(p.rect().adjusted(1, 1, -1, -1));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(lado * 2 / 3);
    g.setFont(f);
    g.setPen(QColor(0xFF, 0xCC, 0x00));
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("€"));
    return p;
}

}  // namespace Imagens
