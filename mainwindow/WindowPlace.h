#pragma once

#include "core/SettingsRecords.h"

#include <QList>
#include <QRect>

class TwipsScale;

// Where the main window opens and what of its place the settings keep, worked out without a
// window. The stored place is the window's outer frame, in twips of 16 bits.
namespace WindowPlace {

// The stored state: 0 normal, 1 minimised, 2 maximised.
qint16 stateOf(bool minimized, bool maximized);
Qt::WindowStates windowStateOf(qint16 state);

// Keeps the closing window's state, outer frame (pixels), splitter edge (twips) and view mode.
// A minimised window has no place worth keeping: only its state is stored. A value whose pixels
// did not change keeps its twips, so a window that was not moved does not creep by a pixel's
// rounding at every start; a value that does not fit 16 bits keeps what was stored.
void store(DisplaySettings &display, qint16 state, const QRect &frame, const TwipsScale &scale,
           float splitterLeft, int viewMode);

// A frame on none of the screens (a monitor unplugged, an edited settings file) would open out
// of reach: it is centred on home instead. With no screens known it is left as it is.
QRect onAScreen(const QRect &frame, const QList<QRect> &screens, const QRect &home);

} // namespace WindowPlace
