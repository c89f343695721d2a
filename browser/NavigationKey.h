#pragma once

#include <Qt>

namespace browser {

// The keys that move the selection through the tree or the list and so change what is current:
// Up, Down, Page Up, Page Down, Home and End (not Left and Right).
inline bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace browser
