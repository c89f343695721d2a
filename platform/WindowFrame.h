#pragma once

#include <QRect>

class QWidget;

namespace platform {

// A window's place is its outer frame, title bar and borders included, as the user sees it.
// Qt moves a window by its client area once its native window exists, and the window manager
// adds the frame only when it maps the window, so before that nobody knows where the client
// area must go for the frame to land in a given place.
//
// Puts the top-level window's frame at `frame` (pixels; a size below the window's minimum
// becomes that minimum): now, as far as the frame is known, and again once the window system
// has framed the window and shows it in its normal state, which is at once or, for a window
// that starts minimized or maximized, when the user first restores it.
// The frame is kept within the available area of the screen it lands on (shrunk to it first).
void placeFrame(QWidget *window, const QRect &frame);

// Each time the window is shown, once the window system has framed it and it shows normal, its
// frame is moved, and shrunk if need be, into the available area of its screen: a window placed
// by Qt or the window manager by its client area can hang its title bar or bottom edge off it.
void keepOnScreen(QWidget *window);

// The frame moved into area, and shrunk to it where it is larger.
QRect fittedFrame(const QRect &frame, const QRect &area);

// The frame's margins around the client area, as far as they are known yet (none before the
// window manager has framed the window).
QMargins frameMargins(const QWidget *window);

// Whether the window system alone decides where a window goes and what lies above it, as a
// Wayland compositor does: it honours neither a move nor keep-on-top of a window of its own.
bool windowSystemPlacesWindows();

} // namespace platform
