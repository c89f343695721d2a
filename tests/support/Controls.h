#pragma once

// Tests reach a window's controls as a user's script would: by the name the window gives each
// control, its objectName ("mnuFileOpen", "txtRunID", "cmbType(3)"), never through the window's
// members.
#include <QList>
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

// An element of a control array, named with its index: child<QAction>(window, "mnuFileMRU", 2)
// is "mnuFileMRU(2)".
template <class Control>
Control *child(const QObject &window, const QString &name, qsizetype index,
               std::source_location where = std::source_location::current())
{
    return child<Control>(window, name + QStringLiteral("(%1)").arg(index), where);
}

// All the elements of a control array, from index 0 up to the first one missing; an array
// with no element fails the test.
template <class Control>
QList<Control *> childArray(const QObject &window, const QString &name,
                            std::source_location where = std::source_location::current())
{
    QList<Control *> elements;
    const auto element = [&] {
        return window.findChild<Control *>(name + QStringLiteral("(%1)").arg(elements.size()));
    };
    for (Control *next = element(); next; next = element())
        elements.append(next);
    if (elements.isEmpty())
        child<Control>(window, name + QStringLiteral("(0)"), where);
    return elements;
}
