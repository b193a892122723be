// Twips and pixels: the window placement's 15 twips a pixel, and the form at a logical DPI.
#include "shell/forms/Imagens.h"

#include <gtest/gtest.h>

TEST(Twips, PixelsETwipsPorDpi) {
    const struct Caso {
        double dpi;
        double twips;
        int pixels;     // PixelsDeTwips(twips, dpi)
        int deVolta;    // TwipsDePixels(pixels, dpi)
    } casos[] = {
        {96, 0, 0, 0},
        {96, 15, 1, 15},
        {96, 1440, 96, 1440},
        {96, 1500, 100, 1500},  // a column's default width
        {96, 7, 0, 0},           // under half a pixel
        {96, 8, 1, 15},          // over half a pixel
        {96, 255, 17, 255},      // a row's height
        {144, 10, 1, 10},
        {144, 1440, 144, 1440},
        {144, 1500, 150, 1500},
        {144, 255, 26, 260},     // 25.5 pixels: the half goes up
        {144, 4, 0, 0},
        {120, 1440, 120, 1440},
        {120, 300, 25, 300},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(PixelsDeTwips(c.twips, c.dpi), c.pixels) << c.twips << " twips a " << c.dpi;
        EXPECT_EQ(TwipsDePixels(c.pixels, c.dpi), c.deVolta) << c.pixels << " px a " << c.dpi;
        // At 96 the form without a DPI gives the same.
        if (c.dpi == 96) {
            EXPECT_EQ(PixelsDeTwips(c.twips), c.pixels) << c.twips;
            EXPECT_EQ(TwipsDePixels(c.pixels), c.deVolta) << c.pixels;
        }
    }
}
