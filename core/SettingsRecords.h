#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The program-wide settings records: loaded once at start-up, changed in memory, and written
// back only when the program closes or the options dialog applies.

enum AnalyzerModel : qint32 { DaxAnalyzer = 0, KelAnalyzer = 1 };

struct DisplaySettings
{
    qint16 State = 0; // 0 normal, 1 minimised, 2 maximised
    qint16 Left = 0;  // twips
    qint16 Top = 0;
    qint16 Width = 8000;
    qint16 Height = 4000;
    qint16 Split = 2000;
    qint16 ViewMode = 3; // 0 large icons, 1 small icons, 2 list, 3 details
};

struct ModelSerialSettings
{
    qint16 Port = 1; // 1 = COM1
    QString Baud;    // decimal rate, converted only where the port is set up
};

constexpr int kComPortCount = 8;

struct SerialSettings
{
    qint32 Analyzer = DaxAnalyzer;
    std::array<ModelSerialSettings, 2> Models{
        {{1, QStringLiteral("19200")}, {1, QStringLiteral("9600")}}};
    bool Compat = true;
    // The device behind COM1 ... COM8 (section "Ports"), index 0 = COM1.
    std::array<QString, kComPortCount> PortDevices{
        QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"), QStringLiteral("/dev/ttyS2"),
        QStringLiteral("/dev/ttyS3"), QStringLiteral("/dev/ttyS4"), QStringLiteral("/dev/ttyS5"),
        QStringLiteral("/dev/ttyS6"), QStringLiteral("/dev/ttyS7")};
};

constexpr int kRecentFileCount = 5;

struct FileSettings
{
    bool UseDir = false;
    QString StartupDir;
    QString Current;                                   // the current file's full path, or empty
    std::array<QString, kRecentFileCount> RecentFiles; // slot 0 most recent; empty = free
};

// Every setting the program shares, in one record: a fresh start (as each test makes) is the one
// assignment Config::Settings = {}, so a setting added here is never left over from before.
struct SettingsRecords
{
    DisplaySettings Display;
    SerialSettings Serial;
    FileSettings Files;
    QString MendaloPath;
};

namespace Config {
inline SettingsRecords Settings;
// The program reads and writes each setting by its own name.
inline DisplaySettings &Display = Settings.Display;
inline SerialSettings &Serial = Settings.Serial;
inline FileSettings &Files = Settings.Files;
inline QString &MendaloPath = Settings.MendaloPath;
} // namespace Config
