#pragma once

#include <QIcon>
#include <QString>

// The picture of each toolbar button, by the button's key, drawn by the program itself: a dark
// outline around a light fill, which reads on a light and on a dark toolbar alike, whatever
// icon theme the desktop has or lacks. An unknown key has no picture.
QIcon ToolbarIcon(const QString &key);
