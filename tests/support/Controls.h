#pragma once

// Tests reach a window's controls as a user's script would: by the name the window gives each
// control, its objectName ("mnuFileOpen", "txtRunID", "cmbType(3)"), never through the window's
// members.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <source_location>
#include <stdexcept>

// Thrown when a control is not there: the test stops at once instead of going on with a null.
struct MissingControl : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The one control of that kind and name below window. A name that is missing, or that two
// controls of that kind share, fails the test at the line that asked for it.
template <class Control>
Control *child(const QObject &window, const QString &name,
               std::source_location where = std::source_location::current())
{
    const QList<Control *> found = window.findChildren<Control *>(name);
    if (found.size() == 1)
        return found.first();
    const std::string message = (found.isEmpty() ? "no " : "more than one ") +
                                std::string(Control::staticMetaObject.className()) + " named \"" +
                                name.toStdString() + "\" in " + window.metaObject()->className();
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << message;
    throw MissingControl(message);
}

template <class Control>
Control *child(const QObject *window, const QString &name,
               std::source_location where = std::source_location::current())
{
    return child<Control>(*window, name, where);
}
