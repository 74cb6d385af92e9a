#pragma once

#include <QRect>

// The layouts of the report and help windows were drawn in twips (1/1440 inch); the screen shows
// 15 twips to a pixel, and the printed report puts 1440 to the inch.
inline constexpr int twipsPerPixel = 15;
inline constexpr int twipsPerInch = 1440;

// Pixels from twips.
constexpr int px(int twips)
{
    return twips / twipsPerPixel;
}

// A rectangle given in twips, in pixels.
inline QRect twipsRect(int x, int y, int width, int height)
{
    return QRect(px(x), px(y), px(width), px(height));
}
