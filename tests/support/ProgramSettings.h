// What the tests that start the real program store in its settings and read back from them, and
// the logged data they have the simulated analyzer send.
#pragma once

#include "core/Config.h"

#include <QByteArray>
#include <QString>

inline void store(const char *section, const char *name, const QString &value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                           QLatin1String(section), QLatin1String(name), value);
}

// The stored value, or "absent".
inline QString stored(const char *section, const char *name)
{
    return Config::GetRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                                 QLatin1String(section), QLatin1String(name),
                                 QStringLiteral("absent"));
}

// Logged data as the analyzer sends it: that many lines.
inline QByteArray loggedData(int lines)
{
    QByteArray data;
    for (int row = 0; row < lines; ++row)
        data += QByteArray("0001,2026-12-24 08:15,CO2,") + QByteArray::number(row) + "\r\n";
    return data;
}
