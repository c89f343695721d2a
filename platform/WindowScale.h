#pragma once

class QWidget;

namespace platform {

// Windows lay themselves out in twips at the screen's logical DPI. Qt is left to scale by whole
// factors only (2 at 192 DPI), so at 120 or 144 DPI the twips conversion does the scaling and
// nothing is drawn at a fractional device pixel ratio, where one-pixel borders fall between
// device pixels and are cut off. Call before the application object is made.
void useWholeScaleFactors();

// A window with a fixed border keeps its size and its normal state. Some window managers offer
// to minimize, maximize or fullscreen every dialog all the same (openbox does); such a change
// is undone at once, so a modal window never vanishes while its owner waits for it.
void keepFixedBorder(QWidget *window);

} // namespace platform
