#pragma once

#include "SettingsRecords.h"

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

void GetSettings();
void SaveDisplaySettings();
void SaveSerialSettings();
void SaveFiles();
void SaveSettings();
bool SerialSettingsStored();

void SetCurrentFile(const QString &path, bool remember);
void AddRecentFile(const QString &path);
void PushRecentFile(const QString &path);
void DelRecentFile(int slot);

// Called after SetCurrentFile changed Current: the main window's UpdateFiles.
void setCurrentFileChanged(std::function<void()> listener);

} // namespace Config
