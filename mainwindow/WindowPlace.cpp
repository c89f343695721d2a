#include "WindowPlace.h"

#include "core/Twips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WindowPlace {

namespace {

void storeInt16(qint16 &field, int value)
{
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        field = static_cast<qint16>(value);
}

} // namespace

qint16 stateOf(bool minimized, bool maximized)
{
    if (minimized)
        return 1;
    if (maximized)
        return 2;
    return 0;
}

Qt::WindowStates windowStateOf(qint16 state)
{
    switch (state) {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

void store(DisplaySettings &display, qint16 state, const QRect &frame, const TwipsScale &scale,
           float splitterLeft, int viewMode)
{
    display.State = state;
    if (state == 1)
        return;
    const auto keep = [](qint16 &field, int storedPixels, int pixels, int twips) {
        if (storedPixels != pixels)
            storeInt16(field, twips);
    };
    keep(display.Top, scale.toPixelsY(display.Top), frame.y(), scale.toTwipsY(frame.y()));
    keep(display.Height, scale.toPixelsY(display.Height), frame.height(),
         scale.toTwipsY(frame.height()));
    keep(display.Left, scale.toPixelsX(display.Left), frame.x(), scale.toTwipsX(frame.x()));
    keep(display.Width, scale.toPixelsX(display.Width), frame.width(),
         scale.toTwipsX(frame.width()));
    storeInt16(display.Split, static_cast<int>(std::lround(splitterLeft)));
    storeInt16(display.ViewMode, viewMode);
}

QRect onAScreen(const QRect &frame, const QList<QRect> &screens, const QRect &home)
{
    if (screens.isEmpty() || std::any_of(screens.begin(), screens.end(),
                                         [&frame](const QRect &s) { return s.intersects(frame); }))
        return frame;
    QRect centred = frame;
    centred.moveCenter(home.center());
    return centred;
}

} // namespace WindowPlace
