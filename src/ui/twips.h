#pragma once

#include <QWidget>

#include <cmath>

namespace orva {

// Sizes and positions of the editor's windows are given in twips, 1/1440 of
// an inch, and turned into pixels with the screen's logical resolution, so
// that 15 twips make one pixel at 96 dots per inch.
inline constexpr double kTwipsPerInch = 1440.0;

inline int twipsToPixels(double twips, int dotsPerInch)
{
    return int(std::lround(twips * dotsPerInch / kTwipsPerInch));
}

inline int pixelsToTwips(int pixels, int dotsPerInch)
{
    return int(std::lround(pixels * kTwipsPerInch / dotsPerInch));
}

// Horizontal measures use the widget's horizontal resolution, vertical ones its vertical resolution.
inline int twipsToPixelsX(const QWidget &widget, double twips)
{
    return twipsToPixels(twips, widget.logicalDpiX());
}

inline int twipsToPixelsY(const QWidget &widget, double twips)
{
    return twipsToPixels(twips, widget.logicalDpiY());
}

inline int pixelsToTwipsX(const QWidget &widget, int pixels)
{
    return pixelsToTwips(pixels, widget.logicalDpiX());
}

inline int pixelsToTwipsY(const QWidget &widget, int pixels)
{
    return pixelsToTwips(pixels, widget.logicalDpiY());
}

} // namespace orva
