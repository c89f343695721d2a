#pragma once

#include <QIcon>
#include <QString>

// The image of each toolbar button, by the button's key: the icon theme's action icons, and
// simple drawings of our own for the four view modes, which no common theme names alike.
QIcon ToolbarIcon(const QString &key);
