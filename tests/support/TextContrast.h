#pragma once

#include <QColor>
#include <QPalette>
#include <QStringList>

class QWidget;

// A dark palette, as a dark desktop theme gives the Fusion style.
QPalette darkPalette();

// The contrast of two colours as the accessibility guidelines measure it, from 1 to 21; worked
// out here, apart from the program's own, so that it judges the program.
double textContrast(const QColor &a, const QColor &b);

// Reads the window's picture as the user sees it: for every shown, enabled control with a text
// (labels, boxes, lists' current entries, buttons, check boxes, frames' titles, tabs), the text's
// ink (the pixel that stands out most where the text is drawn) against the colour behind it
// (the most common one there). What reads less than 4.5:1, by name and ratio.
QStringList poorlyReadTexts(QWidget &window);
