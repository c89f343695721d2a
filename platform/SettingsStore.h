#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The per-user settings store: each application path ("Korvex\ZM") is one INI file under the
// user's configuration folder ($XDG_CONFIG_HOME/Korvex/ZM.ini), a section is an INI group and a
// value name a key. Every value is a string. Failures come back as results with the system's
// error number (errno), so the caller can word its own message; nothing here throws.

struct SettingsRead
{
    enum class Status {
        Found,      // text holds the stored value, possibly empty
        Missing,    // no such file, section or value: the caller uses its default
        OpenFailed, // the file exists but cannot be read; code is the system error
        NotText,    // the stored value is no plain string; code is its type number
        Unreadable, // the file is not all INI: line is the first line that is not
    };
    Status status = Status::Missing;
    QString text;
    int code = 0;
    int line = 0;
    QByteArray lineText;
};

struct SettingsWrite
{
    enum class Status {
        Saved,
        OpenFailed, // the folder or the file cannot be created or opened; code is the system error
        SaveFailed, // writing the file failed; the previous file is left as it was
        Unreadable, // the file there is not all INI and is left as it was; line as in reading
    };
    Status status = Status::Saved;
    int code = 0;
    int line = 0;
    QByteArray lineText;
};

class SettingsStore
{
public:
    // appPath: backslash-separated, trimmed ("Korvex\ZM").
    explicit SettingsStore(const QString &appPath);

    // $XDG_CONFIG_HOME/Korvex/ZM.ini
    QString filePath() const { return m_filePath; }
    // How messages name a section: "<file path> [<section>]".
    QString keyPath(const QString &section) const;

    // Each call opens and closes the file on its own.
    SettingsRead read(const QString &section, const QString &name) const;
    SettingsWrite write(const QString &section, const QString &name, const QString &text) const;

private:
    QString m_filePath;
};

// Whether a system error number means "no permission" (as opposed to any other failure).
bool isAccessDenied(int code);

} // namespace platform
