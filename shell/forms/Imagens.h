// The pictures the program draws for itself (button pictures, the backgrounds keyed by
// CodigoFundo, the euro), and the conversion between twips and pixels.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// Twips as the window placement is stored: 15 twips to a pixel (96 dots per inch).
constexpr int TwipsPorPixel = 15;
inline int PixelsDeTwips(double twips) { return static_cast<int>(twips / TwipsPorPixel + 0.5); }
inline int TwipsDePixels(int pixels) { return pixels * TwipsPorPixel; }

namespace Imagens {
// A small button picture: a rounded square of the colour with a short text on it.
QPixmap Icone(const QString& texto, const QColor& cor, int lado = 24);
// The background picture of the dialogs for a background key ("PT").
QPixmap Fundo(const QString& codigo, const QSize& tamanho = QSize(480, 360));
// The euro picture of the main window's background.
QPixmap Euro(int lado = 48);
}  // namespace Imagens
