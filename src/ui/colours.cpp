#include "colours.h"

#include <algorithm>
#include <cmath>

namespace colours {

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    const bool darkBackground = luminance(background) < 0.18;
    const QColor hsl = wanted.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    const float step = darkBackground ? 0.01F : -0.01F;
    for (int i = 0; i < 100; ++i) {
        lightness = std::clamp(lightness + step, 0.0F, 1.0F);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, wanted.alphaF());
        if (contrastRatio(candidate, background) >= ratio)
            return candidate.toRgb();
    }
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace colours
