#pragma once

// Window geometry is kept in twips, 1/1440 of a logical inch (15 twips a pixel at 96 DPI), so
// stored sizes mean the same on every screen. This converts at a window's logical DPI.
class TwipsScale
{
public:
    TwipsScale(int logicalDpiX, int logicalDpiY);

    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;
    int toTwipsX(int pixels) const;
    int toTwipsY(int pixels) const;

private:
    int m_dpiX;
    int m_dpiY;
};
