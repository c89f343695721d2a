#pragma once

#include <QColor>

// How well a text colour reads against its background, as the accessibility guidelines measure
// it: the ratio of the two colours' relative luminances, from 1 (the same) to 21 (black on
// white). Ordinary text wants 4.5 at the least.
double contrastRatio(const QColor &a, const QColor &b);

// The colour itself where it reads at least minimum against background; else the same hue made
// lighter on a dark background, or darker on a light one, just enough to read.
QColor readableOn(const QColor &colour, const QColor &background, double minimum = 4.5);
