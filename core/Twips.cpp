#include "Twips.h"

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

int toPixels(double twips, int dpi)
{
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int toTwips(int pixels, int dpi)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

} // namespace

TwipsScale::TwipsScale(int logicalDpiX, int logicalDpiY)
    : m_dpiX(logicalDpiX > 0 ? logicalDpiX : 96), m_dpiY(logicalDpiY > 0 ? logicalDpiY : 96)
{
}

int TwipsScale::toPixelsX(double twips) const
{
    return toPixels(twips, m_dpiX);
}

int TwipsScale::toPixelsY(double twips) const
{
    return toPixels(twips, m_dpiY);
}

int TwipsScale::toTwipsX(int pixels) const
{
    return toTwips(pixels, m_dpiX);
}

int TwipsScale::toTwipsY(int pixels) const
{
    return toTwips(pixels, m_dpiY);
}
