#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &colour, const QColor &background, double minimum)
{
    if (contrastRatio(colour, background) >= minimum)
        return colour;
    // Lightness moves away from the background's, a step at a time, keeping hue and saturation.
    const bool lighter = luminance(background) < 0.18;
    QColor shade = colour.toHsl();
    for (int lightness = shade.lightness(); lightness >= 0 && lightness <= 255;
         lightness += lighter ? 1 : -1) {
        shade.setHsl(shade.hslHue(), shade.hslSaturation(), lightness);
        if (contrastRatio(shade, background) >= minimum)
            return shade.toRgb();
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}
