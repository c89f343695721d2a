#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What a screen reader is told of this process's windows, read from outside through AT-SPI
// (tests/support/atspi-tree.py) while this process answers on its own event loop. Needs the
// D-Bus session and the bridge that tests/support/on-atspi.sh sets up.
struct AccessibleObject
{
    QString role;
    QString name;
    QString description;
    QStringList states;
    QStringList actions;
    bool labelled = false; // another object is its label
    int columns = -1;      // a table's column count; -1 for what is not a table
    QStringList items;     // a list's, a tree's or a table's items by name, in a reader's order
    int depth = 0;         // 0 for the window itself
    QString path;          // its ancestors, for a message

    bool has(const char *state) const { return states.contains(QLatin1String(state)); }
};

struct AccessibleWindow
{
    QString title;
    std::vector<AccessibleObject> objects; // every showing object, the window first, depth first
};

// The showing windows; empty with the reason in error when they could not be read.
std::vector<AccessibleWindow> readAccessibleWindows(QString *error);

// The showing window with that title, read as above, waiting for it to show up to 15 seconds;
// the objects are empty when none is.
AccessibleWindow readAccessibleWindow(const QString &title, QString *error);

// Performs the action of that name of the first object with that role and name, as a screen
// reader does for its user (tests/support/atspi-action.py); the call's error, empty when this
// process answered it. An action that waits for a window it opens to close is not answered.
QString doAccessibleAction(const QString &role, const QString &name, const QString &action);

// Each object a user can reach that has neither a name nor a label, as its role and path.
QStringList namelessControls(const AccessibleWindow &window);
