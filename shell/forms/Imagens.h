// The pictures the program draws for itself (button pictures, the backgrounds keyed by
// CodigoFundo, the euro), and the conversion between twips and pixels.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cmath>

// Twips as the window placement is stored: 15 twips to a pixel (96 dots per inch).
constexpr int TwipsPorPixel = 15;
inline int PixelsDeTwips(double twips) { return static_cast<int>(twips / TwipsPorPixel + 0.5); }
inline int TwipsDePixels(int pixels) { return pixels * TwipsPorPixel; }
// Twips at a screen's or printer's logical dots per inch (1440 twips to the inch), to the
// nearest pixel or twip: at 96 the same 15 twips a pixel, at 144 ten.
inline int PixelsDeTwips(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }
inline int TwipsDePixels(int pixels, double dpi) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi)); }

namespace Imagens {
// A small button picture: a rounded square of the colour with a short text on it.
QPixmap Icone(const QString& texto, const QColor& cor, int lado = 24);
// The background picture of the dialogs for a background key ("PT").
QPixmap Fundo(const QString& codigo, const QSize& tamanho = QSize(480, 360));
// The euro picture of the main window's background.
QPixmap Euro(int lado = 48);
}  // namespace Imagens
