#include "Config.h"
#include "AppError.h"
#include "Catalogue.h"
#include "Paths.h"

#include "platform/FileUri.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Config {

namespace {

const QString kProductName = QStringLiteral("KorvexZelmora");
const QString kOwnPath = QStringLiteral("Korvex\\ZM");
const QString kMendaloPath = QStringLiteral("Korvex\\Mendalo");
const QString kDisplay = QStringLiteral("Display");
const QString kSerial = QStringLiteral("Serial");
const QString kFiles = QStringLiteral("Files");
const QString kPorts = QStringLiteral("Ports");
const QString kLineBreak = QStringLiteral("\r\n");

// The run time's own overflow error, raised when a stored number does not fit its field.
constexpr qint32 kOverflow = 6;

// Store errors: base + 1000 ... 1002 for bad addresses, base + 2000 + a system code otherwise.
constexpr qint32 kAppNameEmpty = kErrorBase + 1000;
constexpr qint32 kSectionEmpty = kErrorBase + 1001;
constexpr qint32 kKeyEmpty = kErrorBase + 1002;
// The settings file is not all INI; it is left untouched.
constexpr qint32 kFileUnreadable = kErrorBase + 1003;
constexpr qint32 kSystemErrorBase = kErrorBase + 2000;

std::function<void()> &currentFileListener()
{
    static std::function<void()> listener;
    return listener;
}

void checkAddress(const QString &appPath, const QString &section, const QString &valueName,
                  const QString &source)
{
    if (appPath.trimmed().isEmpty())
        throw AppError(kAppNameEmpty, source, LoadText(Text::T1117_AppNameIsEmpty));
    if (section.trimmed().isEmpty())
        throw AppError(kSectionEmpty, source, LoadText(Text::T1118_SectionIsEmpty));
    if (valueName.trimmed().isEmpty())
        throw AppError(kKeyEmpty, source, LoadText(Text::T1119_KeyIsEmpty));
}

QString text(int number, const QString &separator, const QString &detail)
{
    return LoadText(number) + separator + detail;
}

// A line of the file as far as it is text: bytes that are not UTF-8 and control characters show
// as U+FFFD, and a long line is cut.
QString shownLine(const QByteArray &line)
{
    constexpr qsizetype kShown = 80;
    QString shown = QString::fromUtf8(line);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar::ReplacementCharacter;
    }
    return shown.size() > kShown ? shown.left(kShown) + QChar(0x2026) : shown;
}

// The file, the line and what it holds.
AppError unreadableFile(const QString &source, const QString &filePath, int line,
                        const QByteArray &lineText)
{
    return AppError(kFileUnreadable, source,
                    LoadText(Text::T1330_TheSettingsFileCan) + kLineBreak +
                        NativeName::displayed(filePath) + kLineBreak + LoadText(Text::T1331_Line) +
                        QLatin1Char(' ') + QString::number(line) + QLatin1Char(' ') +
                        LoadText(Text::T1332_IsNotASection) + kLineBreak + shownLine(lineText));
}

// The numeric value of the text's leading number ("12abc" is 12, "abc" is 0, " -2.5e1" is -25).
double leadingNumber(const QString &textValue)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(textValue);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

template <typename Field> Field toField(const QString &textValue)
{
    // Rounds to the nearest whole number, halves to the even neighbour.
    const double rounded = std::nearbyint(leadingNumber(textValue));
    if (!(rounded >= std::numeric_limits<Field>::min() &&
          rounded <= std::numeric_limits<Field>::max()))
        throw AppError(kOverflow, kProductName, QStringLiteral("Overflow"));
    return static_cast<Field>(rounded);
}

QString readOwn(const QString &section, const QString &name, const QString &defaultText)
{
    return GetRegSetting(Root::CurrentUser, kOwnPath, section, name, defaultText);
}

template <typename Field>
Field readNumber(const QString &section, const QString &name, const QString &defaultText)
{
    return toField<Field>(readOwn(section, name, defaultText));
}

bool readBoolean(const QString &section, const QString &name, const QString &defaultText)
{
    return readOwn(section, name, defaultText) == QLatin1String("True");
}

void saveOwn(const QString &section, const QString &name, const QString &valueText)
{
    SaveRegSetting(Root::CurrentUser, kOwnPath, section, name, valueText);
}

void saveNumber(const QString &section, const QString &name, qint64 value)
{
    saveOwn(section, name, QString::number(value));
}

void saveBoolean(const QString &section, const QString &name, bool value)
{
    saveOwn(section, name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString defaultStartupDir()
{
    QString folder = platform::documentsFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return folder.trimmed();
}

QString recentName(int slot)
{
    return QStringLiteral("File") + QString::number(slot);
}

QString portName(int index)
{
    return QStringLiteral("COM") + QString::number(index + 1);
}

// Values that fit their field but mean nothing would index past the program's tables.
template <typename Field> Field withinOrDefault(Field value, Field low, Field high, Field fallback)
{
    return (value >= low && value <= high) ? value : fallback;
}

void readDisplay(const QSizeF &screen)
{
    DisplaySettings &d = Display;
    d.State = withinOrDefault<qint16>(
        readNumber<qint16>(kDisplay, QStringLiteral("State"), QStringLiteral("0")), 0, 2, 0);
    d.Width = readNumber<qint16>(kDisplay, QStringLiteral("Width"), QStringLiteral("8000"));
    d.Height = readNumber<qint16>(kDisplay, QStringLiteral("Height"), QStringLiteral("4000"));
    // Without a screen the window is centred on its own size: it sits at 0, 0.
    const QSizeF centredOn = screen.isEmpty() ? QSizeF(d.Width, d.Height) : screen;
    d.Top = readNumber<qint16>(kDisplay, QStringLiteral("Top"),
                               QString::number(CentredPosition(centredOn.height(), d.Height)));
    d.Left = readNumber<qint16>(kDisplay, QStringLiteral("Left"),
                                QString::number(CentredPosition(centredOn.width(), d.Width)));
    d.Split = readNumber<qint16>(kDisplay, QStringLiteral("Split"), QStringLiteral("2000"));
    d.ViewMode = withinOrDefault<qint16>(
        readNumber<qint16>(kDisplay, QStringLiteral("ViewMode"), QStringLiteral("3")), 0, 3, 3);
}

void readSerial()
{
    SerialSettings &s = Serial;
    s.Compat = readBoolean(kSerial, QStringLiteral("Compat"), QStringLiteral("True"));
    s.Analyzer = withinOrDefault<qint32>(
        readNumber<qint32>(kSerial, QStringLiteral("Analyzer"), QStringLiteral("0")), DaxAnalyzer,
        KelAnalyzer, DaxAnalyzer);
    const struct
    {
        AnalyzerModel model;
        QString prefix;
        QString baud;
    } models[] = {{DaxAnalyzer, QStringLiteral("Dax_"), QStringLiteral("19200")},
                  {KelAnalyzer, QStringLiteral("Kel_"), QStringLiteral("9600")}};
    for (const auto &m : models) {
        ModelSerialSettings &entry = s.Models[m.model];
        entry.Port = withinOrDefault<qint16>(
            readNumber<qint16>(kSerial, m.prefix + QStringLiteral("Port"), QStringLiteral("1")), 1,
            kComPortCount, 1);
        entry.Baud = readOwn(kSerial, m.prefix + QStringLiteral("Baud"), m.baud);
    }
    for (int i = 0; i < kComPortCount; ++i)
        s.PortDevices[i] =
            readOwn(kPorts, portName(i), QStringLiteral("/dev/ttyS") + QString::number(i));
}

// A path as the settings file holds it. The file holds text, and a name whose bytes are not
// UTF-8 cannot be text: such a path is stored as a file URI with those bytes percent-encoded.
// Plain paths stay plain, so files written before read as they always did.
QString storedPath(const QString &path)
{
    return NativeName::hasEscapes(path) ? QString::fromLatin1(platform::fileUri(path)) : path;
}

// The path a stored value names; a URI that names no local path gives "".
QString pathFromStore(const QString &stored)
{
    if (!stored.startsWith(QLatin1String("file:")))
        return stored;
    return platform::localPathOfUri(stored.toUtf8()).value_or(QString());
}

QString readPath(const QString &name, const QString &defaultPath)
{
    return pathFromStore(readOwn(kFiles, name, storedPath(defaultPath)));
}

void savePath(const QString &name, const QString &path)
{
    saveOwn(kFiles, name, storedPath(path));
}

void readFiles()
{
    FileSettings &f = Files;
    f.UseDir = readBoolean(kFiles, QStringLiteral("UseDir"), QStringLiteral("False"));
    f.StartupDir = readPath(QStringLiteral("StartupDir"), defaultStartupDir());
    f.Current = readPath(QStringLiteral("Current"), QString());
    for (int slot = 0; slot < kRecentFileCount; ++slot)
        f.RecentFiles[slot] = readPath(recentName(slot), QString());
    MendaloPath =
        GetRegSetting(Root::CurrentUser, kMendaloPath, kFiles, QStringLiteral("App"), QString());
}

// Runs one settings step; any error ends the program with a report under that step's name.
template <typename Step> void fatalOnError(int placeText, Step step)
{
    try {
        step();
    } catch (const AppError &error) {
        FatalError(LoadText(placeText), error.error());
    }
}

} // namespace

QString GetRegSetting(Root, const QString &appPath, const QString &section,
                      const QString &valueName, const QString &defaultText)
{
    const QString source = kProductName + QStringLiteral(" GetRegSetting()");
    checkAddress(appPath, section, valueName, source);
    const platform::SettingsStore store(appPath.trimmed());
    const platform::SettingsRead read = store.read(section.trimmed(), valueName);
    switch (read.status) {
    case platform::SettingsRead::Status::Found:
        return read.text;
    case platform::SettingsRead::Status::Missing:
        return defaultText;
    case platform::SettingsRead::Status::OpenFailed:
        throw AppError(kSystemErrorBase + read.code, source,
                       text(Text::T1213_CouldNotOpenRegistry, QStringLiteral(" "),
                            QString::number(read.code)));
    case platform::SettingsRead::Status::Unreadable:
        throw unreadableFile(source, store.filePath(), read.line, read.lineText);
    case platform::SettingsRead::Status::NotText:
        break;
    }
    throw AppError(kSystemErrorBase + read.code, source, LoadText(Text::T1214_RegistryDataNotA));
}

void SaveRegSetting(Root, const QString &appPath, const QString &section, const QString &valueName,
                    const QString &valueText)
{
    const QString source = kProductName + QStringLiteral(" SaveRegSetting()");
    checkAddress(appPath, section, valueName, source);
    const platform::SettingsStore store(appPath.trimmed());
    const platform::SettingsWrite written = store.write(section.trimmed(), valueName, valueText);
    const QString keyPath = store.keyPath(section.trimmed());
    const QString code = QString::number(written.code);
    switch (written.status) {
    case platform::SettingsWrite::Status::Saved:
        return;
    case platform::SettingsWrite::Status::OpenFailed:
        if (platform::isAccessDenied(written.code))
            throw AppError(kSystemErrorBase + written.code, source,
                           text(Text::T1120_CouldNotOpenOr, QStringLiteral(" "), keyPath) +
                               kLineBreak + LoadText(Text::T1210_VerifyThatYourUser));
        throw AppError(kSystemErrorBase + written.code, source,
                       text(Text::T1120_CouldNotOpenOr, QString(), keyPath) + kLineBreak +
                           text(Text::T1211_RegCreateKeyExReturned, QStringLiteral(" "), code));
    case platform::SettingsWrite::Status::Unreadable:
        throw unreadableFile(source, store.filePath(), written.line, written.lineText);
    case platform::SettingsWrite::Status::SaveFailed:
        break;
    }
    throw AppError(kSystemErrorBase + written.code, source,
                   text(Text::T1121_CouldNotSaveKey, QStringLiteral(" "), keyPath) +
                       QLatin1Char(':') + kLineBreak + valueText + kLineBreak +
                       text(Text::T1212_RegSetValueExStringReturned, QStringLiteral(" "), code));
}

qint16 CentredPosition(double screenTwips, double sizeTwips)
{
    const double centred = std::nearbyint((screenTwips - sizeTwips) / 2);
    return static_cast<qint16>(std::clamp<double>(centred, std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max()));
}

void GetSettings(const QSizeF &screen)
{
    fatalOnError(Text::T1312_ConfigGetSettings, [&screen] {
        readDisplay(screen);
        readSerial();
        readFiles();
    });
}

void SaveDisplaySettings()
{
    fatalOnError(Text::T1313_ConfigSaveDisplaySettings, [] {
        const DisplaySettings &d = Display;
        saveNumber(kDisplay, QStringLiteral("State"), d.State);
        saveNumber(kDisplay, QStringLiteral("Top"), d.Top);
        saveNumber(kDisplay, QStringLiteral("Left"), d.Left);
        saveNumber(kDisplay, QStringLiteral("Height"), d.Height);
        saveNumber(kDisplay, QStringLiteral("Width"), d.Width);
        saveNumber(kDisplay, QStringLiteral("Split"), d.Split);
        saveNumber(kDisplay, QStringLiteral("ViewMode"), d.ViewMode);
    });
}

void SaveSerialSettings()
{
    fatalOnError(Text::T1314_ConfigSaveSerialSettings, [] {
        const SerialSettings &s = Serial;
        saveBoolean(kSerial, QStringLiteral("Compat"), s.Compat);
        saveNumber(kSerial, QStringLiteral("Analyzer"), s.Analyzer);
        saveNumber(kSerial, QStringLiteral("Dax_Port"), s.Models[DaxAnalyzer].Port);
        saveOwn(kSerial, QStringLiteral("Dax_Baud"), s.Models[DaxAnalyzer].Baud);
        saveNumber(kSerial, QStringLiteral("Kel_Port"), s.Models[KelAnalyzer].Port);
        saveOwn(kSerial, QStringLiteral("Kel_Baud"), s.Models[KelAnalyzer].Baud);
        for (int i = 0; i < kComPortCount; ++i)
            saveOwn(kPorts, portName(i), s.PortDevices[i]);
    });
}

void SaveFiles()
{
    fatalOnError(Text::T1315_ConfigSaveFiles, [] {
        const FileSettings &f = Files;
        saveBoolean(kFiles, QStringLiteral("UseDir"), f.UseDir);
        savePath(QStringLiteral("StartupDir"), f.StartupDir);
        savePath(QStringLiteral("Current"), f.Current);
        for (int slot = 0; slot < kRecentFileCount; ++slot)
            savePath(recentName(slot), f.RecentFiles[slot]);
    });
}

void SaveSettings()
{
    SaveDisplaySettings();
    SaveSerialSettings();
    SaveFiles();
}

bool SerialSettingsStored()
{
    for (const char *name : {"Analyzer", "Dax_Port", "Dax_Baud", "Kel_Port", "Kel_Baud"})
        if (readOwn(kSerial, QString::fromLatin1(name), QString()).isEmpty())
            return false;
    return true;
}

void SetCurrentFile(const QString &path, bool remember)
{
    if (path.isEmpty()) {
        Files.Current.clear();
    } else {
        Files.Current = FullFilePath(path);
        if (remember)
            AddRecentFile(Files.Current);
    }
    if (currentFileListener())
        currentFileListener()();
}

void AddRecentFile(const QString &path)
{
    for (int slot = 0; slot < kRecentFileCount; ++slot) {
        if (SamePath(Files.RecentFiles[slot], path)) {
            DelRecentFile(slot);
            break;
        }
    }
    PushRecentFile(path);
}

void PushRecentFile(const QString &path)
{
    auto &recent = Files.RecentFiles;
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = path;
}

void DelRecentFile(int slot)
{
    if (slot < 0 || slot >= kRecentFileCount) {
        platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok,
                                   QStringLiteral("Config.DelRecentFile() ") +
                                       LoadText(Text::T1123_ParameterIsInvalidRecent),
                                   LoadText(Text::T1109_ProgramError));
        return;
    }
    auto &recent = Files.RecentFiles;
    std::move(recent.begin() + slot + 1, recent.end(), recent.begin() + slot);
    recent.back().clear();
}

void setCurrentFileChanged(std::function<void()> listener)
{
    currentFileListener() = std::move(listener);
}

} // namespace Config
