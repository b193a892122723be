// Picture lists shared by the windows (toolbar pictures, list-window pictures, backgrounds
// keyed by CodigoFundo), and the conversion between twips and pixels.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

// Twips as the window placement is stored: 15 twips to a pixel (96 dots per inch).
constexpr int TwipsPorPixel = 15;
inline int PixelsDeTwips(double twips) { return static_cast<int>(twips / TwipsPorPixel + 0.5); }
inline int TwipsDePixels(int pixels) { return pixels * TwipsPorPixel; }

// An image list: pictures by key, in the order they were added.
class ListaImagens {
public:
    void Adiciona(const QString& chave, const QPixmap& imagem);
    bool Existe(const QString& chave) const;
    // The picture with that key (keys compared without case); a null picture when none.
    QPixmap Imagem(const QString& chave) const;
    QStringList Chaves() const;
    int Conta() const { return imagens_.size(); }

private:
    QVector<QPair<QString, QPixmap>> imagens_;
};

namespace Imagens {
// A small button picture: a rounded square of the colour with a short text on it.
QPixmap Icone(const QString& texto, const QColor& cor, int lado = 24);
// The background picture of the dialogs for a background key ("PT").
QPixmap Fundo(const QString& codigo, const QSize& tamanho = QSize(480, 360));
// The euro picture of the main window's background.
QPixmap Euro(int lado = 48);
}  // namespace Imagens
