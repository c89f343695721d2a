#pragma once

#include "SettingsRecords.h"

#include <QSizeF>
#include <QString>
#include <functional>

// The settings store: four-part addressing (root, application path, section, value name) over
// the platform's per-user store. Every value is a string. Errors are thrown as AppError.
namespace Config {

enum class Root { CurrentUser };

QString GetRegSetting(Root root, const QString &appPath, const QString &section,
                      const QString &valueName, const QString &defaultText);
void SaveRegSetting(Root root, const QString &appPath, const QString &section,
                    const QString &valueName, const QString &valueText);

// Loads every setting into Config::Display, Serial, Files and MendaloPath; any store error or a
// stored number too large for its field ends the program with a report (text 1312). A stored
// State, ViewMode, Analyzer or port number that fits its field but is outside its meaningful
// range (0-2, 0-3, 0-1, 1-8) reads as its default. screen is the size of the screen the window
// opens on, in twips: a first start places the window centred on it (at 0, 0 without one).
void GetSettings(const QSizeF &screen = {});
// The default Left or Top: the window centred on the screen (twips), rounded half to even.
// A screen too wide for the 16-bit field (over 4900 pixels at 96 dpi) gives the field's limit
// rather than an overflow, so a first start on such a screen works.
qint16 CentredPosition(double screenTwips, double sizeTwips);
// Each writes its section; an error ends the program with a report (texts 1313 to 1315).
void SaveDisplaySettings();
void SaveSerialSettings();
void SaveFiles();
void SaveSettings();
// True when the serial settings were stored before (the first start asks for them).
bool SerialSettingsStored();

void SetCurrentFile(const QString &path, bool remember);
// The recent-file list: a path already listed moves to the front (paths compared by SamePath).
void AddRecentFile(const QString &path);
void PushRecentFile(const QString &path);
void DelRecentFile(int slot);

// Called after SetCurrentFile changed Current: the main window's UpdateFiles.
void setCurrentFileChanged(std::function<void()> listener);

} // namespace Config
