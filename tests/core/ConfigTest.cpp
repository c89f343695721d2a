#include "core/Config.h"
#include "core/AppError.h"
#include "core/Catalogue.h"
#include "platform/NativeName.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/HardNames.h"
#include "support/ScriptedPrompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>

using Config::Root;

namespace {

const QString kZm = QStringLiteral("Korvex\\ZM");

struct Ended
{
};

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Korvex");
}

QString zmFile()
{
    return configFolder() + QStringLiteral("/ZM.ini");
}

// Writes a settings file as another program or an editor would. Each file gets a later time
// stamp, so the settings cache never mistakes it for the previous one.
void writeRaw(const QString &path, const QByteArray &content)
{
    static int generation = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // else closing stamps the file with the current time again
    file.setFileTime(QDateTime::currentDateTime().addSecs(++generation),
                     QFileDevice::FileModificationTime);
}

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(configFolder());
        QDir(configFolder()).removeRecursively();
        Config::Display = {};
        Config::Serial = {};
        Config::Files = {};
        Config::MendaloPath.clear();
        setFatalExitHandler([] { throw Ended{}; });
    }
    void TearDown() override
    {
        setFatalExitHandler({});
        Config::setCurrentFileChanged({});
        QFile::remove(configFolder());
        QDir(configFolder()).removeRecursively();
    }

    ScriptedPrompt m_prompt;
};

TEST_F(ConfigTest, FirstStartUsesDefaultsAndCentresTheWindow)
{
    Config::Display.Width = 1;                 // must be replaced by the default
    Config::GetSettings(QSizeF(28800, 16200)); // a 1920 x 1080 screen at 96 dpi

    const DisplaySettings &d = Config::Display;
    EXPECT_EQ(d.State, 0);
    EXPECT_EQ(d.Width, 8000);
    EXPECT_EQ(d.Height, 4000);
    EXPECT_EQ(d.Split, 2000);
    EXPECT_EQ(d.ViewMode, 3);
    EXPECT_EQ(d.Left, (28800 - 8000) / 2);
    EXPECT_EQ(d.Top, (16200 - 4000) / 2);
    Config::GetSettings(); // no screen to centre on
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Top, 0);

    const SerialSettings &s = Config::Serial;
    EXPECT_EQ(s.Analyzer, DaxAnalyzer);
    EXPECT_EQ(s.Models[DaxAnalyzer].Port, 1);
    EXPECT_EQ(s.Models[DaxAnalyzer].Baud, QStringLiteral("19200"));
    EXPECT_EQ(s.Models[KelAnalyzer].Port, 1);
    EXPECT_EQ(s.Models[KelAnalyzer].Baud, QStringLiteral("9600"));
    EXPECT_TRUE(s.Compat);
    EXPECT_EQ(s.PortDevices[0], QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(s.PortDevices[7], QStringLiteral("/dev/ttyS7"));

    EXPECT_FALSE(Config::Files.UseDir);
    EXPECT_EQ(Config::Files.StartupDir,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(Config::Files.Current.isEmpty());
    EXPECT_TRUE(Config::MendaloPath.isEmpty());
    EXPECT_FALSE(Config::SerialSettingsStored());
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_FALSE(QFile::exists(zmFile())) << "reading must not create the store";
}

TEST(ConfigDefaults, WindowIsCentredWithinTheFieldsRange)
{
    EXPECT_EQ(Config::CentredPosition(9000, 4001), 2500) << "2499.5 rounds to even";
    EXPECT_EQ(Config::CentredPosition(9000, 4003), 2498) << "2498.5 rounds to even";
    EXPECT_EQ(Config::CentredPosition(1000, 8000), -3500);
    EXPECT_EQ(Config::CentredPosition(5120 * 15.0, 8000), 32767) << "a 5120-pixel wide screen";
}

TEST_F(ConfigTest, SavedSettingsReadBackAndEmptyValuesStayEmpty)
{
    Config::Display = {2, -120, 300, 9000, 5000, 2500, 1};
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.Models[DaxAnalyzer] = {3, QStringLiteral("4800")};
    Config::Serial.Models[KelAnalyzer] = {8, QStringLiteral("9600")};
    Config::Serial.Compat = false;
    Config::Serial.PortDevices[0] = QStringLiteral("/dev/serial/by-id/usb-Adapter, port 0");
    Config::Files.UseDir = true;
    Config::Files.StartupDir.clear(); // a cleared start-up folder stays cleared
    Config::Files.Current = QStringLiteral("/data/Log 1.txt");
    Config::Files.RecentFiles = {QStringLiteral("/data/Log 1.txt"), QStringLiteral("/x/a=b;c"),
                                 QString(), QString(), QStringLiteral("/y/\"q\"")};
    const DisplaySettings display = Config::Display;
    const SerialSettings serial = Config::Serial;
    const FileSettings files = Config::Files;
    writeRaw(configFolder() + QStringLiteral("/Mendalo.ini"),
             "[Files]\nApp=/opt/mendalo/bin/mendalo\n");

    Config::SaveSettings();
    EXPECT_TRUE(Config::SerialSettingsStored());
    Config::Display = {};
    Config::Serial = {};
    Config::Files = {};
    Config::GetSettings();

    EXPECT_EQ(std::tie(Config::Display.State, Config::Display.Left, Config::Display.Top,
                       Config::Display.Width, Config::Display.Height, Config::Display.Split,
                       Config::Display.ViewMode),
              std::tie(display.State, display.Left, display.Top, display.Width, display.Height,
                       display.Split, display.ViewMode));
    EXPECT_EQ(Config::Serial.Analyzer, serial.Analyzer);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Port, 3);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Baud, QStringLiteral("4800"));
    EXPECT_EQ(Config::Serial.Models[KelAnalyzer].Port, 8);
    EXPECT_FALSE(Config::Serial.Compat);
    EXPECT_EQ(Config::Serial.PortDevices, serial.PortDevices);
    EXPECT_TRUE(Config::Files.UseDir);
    EXPECT_TRUE(Config::Files.StartupDir.isEmpty());
    EXPECT_EQ(Config::Files.Current, files.Current);
    EXPECT_EQ(Config::Files.RecentFiles, files.RecentFiles);
    EXPECT_EQ(Config::MendaloPath, QStringLiteral("/opt/mendalo/bin/mendalo"));

    // Values are stored as plain text, integers in decimal and Booleans as True/False.
    const QByteArray stored = contentsOf(zmFile());
    EXPECT_TRUE(stored.contains("[Display]"));
    EXPECT_TRUE(stored.contains("Left=-120"));
    EXPECT_TRUE(stored.contains("Compat=False"));
    EXPECT_TRUE(stored.contains("UseDir=True"));
    EXPECT_TRUE(stored.contains("[Ports]"));
}

TEST_F(ConfigTest, PathsOfHardNamesComeBackExactlyAndOldFilesStillRead)
{
    QStringList paths;
    for (const QByteArray &name : HardName::all())
        paths.append(NativeName::decode("/d\xE9p\xF4t/" + name));
    for (int first = 0; first < paths.size(); first += kRecentFileCount) {
        Config::Files.StartupDir = NativeName::decode("/d\xE9p\xF4t");
        Config::Files.Current = paths[first];
        for (int slot = 0; slot < kRecentFileCount; ++slot)
            Config::Files.RecentFiles[slot] = paths.value(first + slot);
        const FileSettings files = Config::Files;
        Config::SaveSettings();
        Config::Files = {};
        Config::GetSettings();
        EXPECT_EQ(Config::Files.StartupDir, files.StartupDir);
        EXPECT_EQ(Config::Files.Current, files.Current);
        EXPECT_EQ(Config::Files.RecentFiles, files.RecentFiles);
    }
    EXPECT_TRUE(contentsOf(zmFile()).contains("StartupDir=file:///d%E9p%F4t\n"));

    writeRaw(zmFile(), "[Files]\nCurrent=/data/caf\xC3\xA9 100%.txt\nFile0=file:///data/%FF.txt\n"
                       "File1=file://elsewhere/data/x.txt\n");
    Config::GetSettings();
    EXPECT_EQ(Config::Files.Current, QString::fromUtf8("/data/caf\u00e9 100%.txt"));
    EXPECT_EQ(Config::Files.RecentFiles[0], NativeName::decode("/data/\xFF.txt"));
    EXPECT_EQ(Config::Files.RecentFiles[1], QString()) << "no other file instead";
}

TEST_F(ConfigTest, StoredNumbersAndBooleansAreReadLikeTheOriginal)
{
    const struct
    {
        QByteArray stored;
        qint16 width;
    } numbers[] = {{"12abc", 12}, {"abc", 0},  {"", 0},       {"2.5", 2},        {"3.5", 4},
                   {"-7", -7},    {" 42", 42}, {"1e3", 1000}, {"-32768", -32768}};
    for (const auto &c : numbers) {
        writeRaw(zmFile(), "[Display]\nWidth=" + c.stored + "\n");
        Config::GetSettings();
        EXPECT_EQ(Config::Display.Width, c.width) << c.stored.constData();
    }

    const struct
    {
        QByteArray stored;
        bool compat;
    } booleans[] = {{"True", true}, {"true", false}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const auto &c : booleans) {
        writeRaw(zmFile(), "[Serial]\nCompat=" + c.stored + "\n");
        Config::GetSettings();
        EXPECT_EQ(Config::Serial.Compat, c.compat) << c.stored.constData();
    }
}

TEST_F(ConfigTest, MeaninglessStoredValuesFallBackToTheirDefaults)
{
    writeRaw(zmFile(), "[Display]\nState=5\nViewMode=7\n"
                       "[Serial]\nAnalyzer=2\nDax_Port=9\nKel_Port=0\n");
    Config::GetSettings();
    EXPECT_EQ(Config::Display.State, 0);
    EXPECT_EQ(Config::Display.ViewMode, 3);
    EXPECT_EQ(Config::Serial.Analyzer, DaxAnalyzer);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Port, 1);
    EXPECT_EQ(Config::Serial.Models[KelAnalyzer].Port, 1);
}

TEST_F(ConfigTest, NumberTooLargeForItsFieldEndsTheProgramAtStartUp)
{
    writeRaw(zmFile(), "[Display]\nState=1\nWidth=40000\n");
    EXPECT_THROW(Config::GetSettings(), Ended);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[0].title, QStringLiteral("Run-time error in Config.GetSettings"));
    EXPECT_EQ(m_prompt.messages[0].text, QStringLiteral("Error 6 in KorvexZelmora:\r\nOverflow"));
    EXPECT_EQ(Config::Display.State, 1) << "values read before the failure stay";
}

TEST_F(ConfigTest, EmptyAddressPartsAreRejected)
{
    const struct
    {
        QString app, section, name;
        qint32 number;
        QString description;
    } cases[] = {
        {QStringLiteral("  "), QStringLiteral("Display"), QStringLiteral("Width"),
         kErrorBase + 1000, QStringLiteral("AppName is empty")},
        {kZm, QStringLiteral(" "), QStringLiteral("Width"), kErrorBase + 1001,
         QStringLiteral("Section is empty")},
        {kZm, QStringLiteral("Display"), QString(), kErrorBase + 1002,
         QStringLiteral("Key is empty")},
    };
    for (const auto &c : cases) {
        try {
            Config::GetRegSetting(Root::CurrentUser, c.app, c.section, c.name, QString());
            ADD_FAILURE() << "read accepted " << c.description.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("KorvexZelmora GetRegSetting()"));
            EXPECT_EQ(e.description(), c.description);
        }
        try {
            Config::SaveRegSetting(Root::CurrentUser, c.app, c.section, c.name, QString());
            ADD_FAILURE() << "save accepted " << c.description.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("KorvexZelmora SaveRegSetting()"));
            EXPECT_EQ(e.description(), c.description);
        }
    }
    EXPECT_EQ(-2147220504, kErrorBase + 1000);
}

TEST_F(ConfigTest, UnreadableStoreAndNonTextValueAreErrors)
{
    QDir().mkpath(zmFile()); // a folder where the settings file belongs
    try {
        Config::GetRegSetting(Root::CurrentUser, kZm, QStringLiteral("Display"),
                              QStringLiteral("Width"), QStringLiteral("8000"));
        ADD_FAILURE() << "a folder read as a settings file";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), kErrorBase + 2000 + EISDIR);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Could not open registry section, RegOpenKeyEx returned ") +
                      QString::number(EISDIR));
    }
    EXPECT_THROW(Config::GetSettings(), Ended);
    EXPECT_EQ(m_prompt.messages.back().title,
              QStringLiteral("Run-time error in Config.GetSettings"));

    writeRaw(configFolder() + QStringLiteral("/Mendalo.ini"), "[Files]\nApp=/opt/a, /opt/b\n");
    try {
        Config::GetRegSetting(Root::CurrentUser, QStringLiteral("Korvex\\Mendalo"),
                              QStringLiteral("Files"), QStringLiteral("App"), QString());
        ADD_FAILURE() << "a list read as text";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), kErrorBase + 2000 + QMetaType::QStringList);
        EXPECT_EQ(e.description(), QStringLiteral("Registry data not a string"));
    }
}

TEST_F(ConfigTest, SaveIntoABlockedConfigFolderIsReportedAndEndsTheProgram)
{
    writeRaw(configFolder(), "not a folder"); // a regular file where the Korvex folder belongs
    const platform::SettingsStore store(kZm);
    try {
        Config::SaveRegSetting(Root::CurrentUser, kZm, QStringLiteral("Display"),
                               QStringLiteral("Width"), QStringLiteral("8000"));
        ADD_FAILURE() << "save into a file reported success";
    } catch (const AppError &e) {
        const int code = e.number() - kErrorBase - 2000;
        EXPECT_GT(code, 0);
        EXPECT_EQ(e.description(), QStringLiteral("Could not open or create registry key:") +
                                       store.keyPath(QStringLiteral("Display")) +
                                       QStringLiteral("\r\nRegCreateKeyEx returned ") +
                                       QString::number(code));
    }
    EXPECT_TRUE(store.keyPath(QStringLiteral("Display")).startsWith(store.filePath()));

    EXPECT_THROW(Config::SaveSettings(), Ended);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].title,
              QStringLiteral("Run-time error in Config.SaveDisplaySettings"));
    EXPECT_EQ(contentsOf(configFolder()), QByteArray("not a folder"));
}

TEST_F(ConfigTest, FailedWriteLeavesThePreviousFileWhole)
{
    Config::SaveRegSetting(Root::CurrentUser, kZm, QStringLiteral("Files"),
                           QStringLiteral("Current"), QStringLiteral("/data/a.txt"));
    const QByteArray before = contentsOf(zmFile());
    ASSERT_FALSE(before.isEmpty());

    const QString value(200, QLatin1Char('x'));
    std::optional<AppError> failure;
    {
        const FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        try {
            Config::SaveRegSetting(Root::CurrentUser, kZm, QStringLiteral("Files"),
                                   QStringLiteral("StartupDir"), value);
        } catch (const AppError &e) {
            failure = e;
        }
    }

    ASSERT_TRUE(failure.has_value()) << "a failed write reported success";
    const int code = failure->number() - kErrorBase - 2000;
    EXPECT_EQ(code, EFBIG) << "the cause, not what errno held after the save";
    EXPECT_EQ(failure->description(),
              QStringLiteral("Could not save key value for ") +
                  platform::SettingsStore(kZm).keyPath(QStringLiteral("Files")) +
                  QStringLiteral(":\r\n") + value +
                  QStringLiteral("\r\nRegSetValueExString returned ") + QString::number(code));
    EXPECT_EQ(contentsOf(zmFile()), before);
}

// Files that are not all INI: stray lines, bytes that are no text, a section that never
// closes, an open quote that would swallow the lines after it, a NUL. They are refused at start
// with the file and the first such line named, and nothing is ever saved over them.
TEST_F(ConfigTest, SettingsFileThatDoesNotParseIsRefusedAndLeftAsItWas)
{
    QByteArray noise(3000, 'x');
    quint32 seed = 17;
    for (char &c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    noise[0] = '\xff';
    const struct
    {
        const char *name;
        QByteArray content;
        int line;
    } files[] = {
        {"StrayLines",
         "asdf\n==\n[Display]\nWidth=9000\n[Files]\nUseDir=True\n[Serial]\nAnalyzer=1\n", 1},
        {"RandomBytes", noise, 1},
        {"SectionNeverCloses", "[Display]\nWidth=9000\n[Serial\nAnalyzer=1\n", 3},
        {"OpenQuote", "[Files]\nCurrent=\"/data/a.txt\nUseDir=True\n", 2},
        {"Nul", QByteArray("[Display]\r\nWidth=9000\r\nHe\0ight=5\r\n", 29), 3},
        {"ByteOrderMarkThenStray", "\xEF\xBB\xBF[Display]\nWidth\n", 2},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        writeRaw(zmFile(), file.content);
        m_prompt.messages.clear();
        EXPECT_THROW(Config::GetSettings(), Ended);
        ASSERT_EQ(m_prompt.messages.size(), 1u);
        const platform::MessageRequest &box = m_prompt.messages[0];
        EXPECT_EQ(box.title, QStringLiteral("Run-time error in Config.GetSettings"));
        EXPECT_TRUE(box.text.contains(zmFile())) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(
            QStringLiteral("Line %1 is not a section, a setting or a comment:").arg(file.line)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error %1 ").arg(kErrorBase + 1003)))
            << box.text.toStdString();

        EXPECT_THROW(Config::SaveSettings(), Ended);
        EXPECT_EQ(m_prompt.messages.back().title,
                  QStringLiteral("Run-time error in Config.SaveDisplaySettings"));
        EXPECT_EQ(contentsOf(zmFile()), file.content);
    }
}

// A file edited by hand, with comments, blank lines, CR LF line ends,
// blanks around "=" and a section of its own, is read, and saved with every value it held.
TEST_F(ConfigTest, HandEditedFileIsReadAndSavedWithEveryValue)
{
    writeRaw(zmFile(), "; edited by hand\r\n; notes\r\n\r\n[Display]\r\n"
                       " Width = 9000 \r\nHeight=6000\r\n[Files]\r\nCurrent=\"/data/a, b.txt\"\r\n"
                       "[Custom]\r\nKept=yes\r\n");
    Config::GetSettings();
    EXPECT_EQ(Config::Display.Width, 9000);
    EXPECT_EQ(Config::Display.Height, 6000);
    EXPECT_EQ(Config::Files.Current, QStringLiteral("/data/a, b.txt"));
    Config::SaveSettings();
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_EQ(Config::GetRegSetting(Root::CurrentUser, kZm, QStringLiteral("Custom"),
                                    QStringLiteral("Kept"), QString()),
              QStringLiteral("yes"));
    EXPECT_EQ(Config::GetRegSetting(Root::CurrentUser, kZm, QStringLiteral("Display"),
                                    QStringLiteral("Width"), QString()),
              QStringLiteral("9000"));
}

// A file edited by hand and saved back: only the value saved changes, every other byte stays
// where it stood (comments, blank lines, unknown keys and sections, line ends, byte order mark).
TEST_F(ConfigTest, HandEditedFilesKeepEveryOtherLineByteForByte)
{
    const struct
    {
        const char *name;
        QByteArray before;
        const char *section;
        const char *key;
        const char *value;
        QByteArray after;
    } files[] = {
        {"SemicolonCommentsAndBlanks", "; mine\n\n[Display]\n; wide\nWidth=8000\n\n; end\n",
         "Display", "Width", "9000", "; mine\n\n[Display]\n; wide\nWidth=9000\n\n; end\n"},
        {"HashCommentsAndCrLf", "# top\r\n[Display]\r\n#Width=1\r\nWidth = 8000 \r\n", "Display",
         "Width", "9000", "# top\r\n[Display]\r\n#Width=1\r\nWidth = 9000 \r\n"},
        {"ByteOrderMark", "\xEF\xBB\xBF[Display]\nWidth=8000\n", "Display", "Width", "9000",
         "\xEF\xBB\xBF[Display]\nWidth=9000\n"},
        {"TrailingComment", "[Display]\nWidth=8000 ; was 7000\n", "Display", "Width", "9000",
         "[Display]\nWidth=9000 ; was 7000\n"},
        {"NewKeyAfterTheLastOfItsSection", "[Display]\nWidth=8000\n; notes\n\n[Custom]\nKept=yes\n",
         "Display", "Height", "6000",
         "[Display]\nWidth=8000\nHeight=6000\n; notes\n\n[Custom]\nKept=yes\n"},
        {"NewSectionAtTheEndWithoutALastLineEnd", "[Custom]\r\nKept=yes", "Files", "Current",
         "/data/a;b.txt", "[Custom]\r\nKept=yes\r\n\r\n[Files]\r\nCurrent=\"/data/a;b.txt\"\r\n"},
        {"UnknownSectionOfTheSameKey", "[Other]\nWidth=1\n[Display]\nWidth=2\n", "Display", "Width",
         "3", "[Other]\nWidth=1\n[Display]\nWidth=3\n"},
        {"QuotedValueAndSpacedKey", "[Files]\nRecent File = \"a, b\"\n", "Files", "Recent File",
         "c", "[Files]\nRecent File = c\n"},
    };
    const platform::SettingsStore store(kZm);
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        writeRaw(zmFile(), file.before);
        const platform::SettingsWrite write = store.write(
            QLatin1String(file.section), QLatin1String(file.key), QString::fromUtf8(file.value));
        EXPECT_EQ(write.status, platform::SettingsWrite::Status::Saved);
        EXPECT_EQ(contentsOf(zmFile()), file.after);
        EXPECT_EQ(store.read(QLatin1String(file.section), QLatin1String(file.key)).text,
                  QString::fromUtf8(file.value));
    }
}

// A relative XDG folder would put the settings, the trash and the lock wherever the program
// was started: it is ignored, and the default used.
TEST(XdgFolders, RelativeOnesAreIgnoredAndAbsoluteOnesKept)
{
    const char *names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
    std::vector<QByteArray> kept;
    for (const char *name : names)
        kept.push_back(qgetenv(name));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qputenv("XDG_DATA_HOME", "./data");
    qputenv("XDG_RUNTIME_DIR", kept[2]);
    platform::ignoreRelativeXdgFolders();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), kept[2]);
    EXPECT_EQ(platform::SettingsStore(kZm).filePath(),
              QDir::homePath() + QStringLiteral("/.config/Korvex/ZM.ini"));
    for (std::size_t i = 0; i < std::size(names); ++i)
        qputenv(names[i], kept[i]);
}

// Whatever the program saves it reads back: values that need quotes or escapes in INI.
TEST_F(ConfigTest, SavedFileReadsBackWholeWhateverTheValues)
{
    const QString values[] = {
        QStringLiteral("/data/a;b=c,d.txt"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("/data/\"quoted\".txt"),
        QStringLiteral("C:\\dir\\"),
        QStringLiteral("#not a comment"),
        QStringLiteral("[not a section]"),
        QStringLiteral("/data/caf\u00e9 \u6f22\u5b57"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        Config::Files.Current = value;
        Config::Serial.Models[0].Baud = value;
        Config::SaveSettings();
        ASSERT_TRUE(m_prompt.messages.empty()) << m_prompt.messages[0].text.toStdString();
        Config::Files = {};
        Config::Serial = {};
        Config::GetSettings();
        EXPECT_EQ(Config::Files.Current, value);
        EXPECT_EQ(Config::Serial.Models[0].Baud, value);
    }
}

TEST_F(ConfigTest, RecentFilesMoveToTheFrontAndNeverExceedFive)
{
    auto &recent = Config::Files.RecentFiles;
    recent = {QStringLiteral("/a/0"), QStringLiteral("/a/1"), QStringLiteral("/a/X.TXT"),
              QStringLiteral("/a/3"), QStringLiteral("/a/4")};
    Config::AddRecentFile(QStringLiteral("/a/X.TXT"));
    EXPECT_EQ(recent, (std::array<QString, 5>{QStringLiteral("/a/X.TXT"), QStringLiteral("/a/0"),
                                              QStringLiteral("/a/1"), QStringLiteral("/a/3"),
                                              QStringLiteral("/a/4")}));

    // Names differing in case are different files here.
    Config::AddRecentFile(QStringLiteral("/a/x.txt"));
    EXPECT_EQ(recent, (std::array<QString, 5>{QStringLiteral("/a/x.txt"),
                                              QStringLiteral("/a/X.TXT"), QStringLiteral("/a/0"),
                                              QStringLiteral("/a/1"), QStringLiteral("/a/3")}));

    Config::DelRecentFile(1);
    EXPECT_EQ(recent,
              (std::array<QString, 5>{QStringLiteral("/a/x.txt"), QStringLiteral("/a/0"),
                                      QStringLiteral("/a/1"), QStringLiteral("/a/3"), QString()}));
    EXPECT_TRUE(m_prompt.messages.empty());

    const auto unchanged = recent;
    for (int bad : {5, -1}) {
        Config::DelRecentFile(bad);
        EXPECT_EQ(recent, unchanged);
    }
    ASSERT_EQ(m_prompt.messages.size(), 2u);
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[0].title, QStringLiteral("Program Error"));
    EXPECT_EQ(m_prompt.messages[0].text,
              QStringLiteral("Config.DelRecentFile() Parameter is invalid!  Recent file list "
                             "deletion can not be performed!"));
}

TEST_F(ConfigTest, SetCurrentFileTakesTheFullPathAndTellsTheWindow)
{
    int updates = 0;
    Config::setCurrentFileChanged([&updates] { ++updates; });
    const QString folder = QDir::homePath() + QStringLiteral("/current");
    QDir().mkpath(folder);
    writeRaw(folder + QStringLiteral("/Log.txt"), "data");
    Config::Files.RecentFiles = {QStringLiteral("/r/0"), QStringLiteral("/r/1"),
                                 QStringLiteral("/r/2"), QStringLiteral("/r/3"),
                                 QStringLiteral("/r/4")};

    Config::SetCurrentFile(folder + QStringLiteral("/../current/Log.txt"), false);
    EXPECT_EQ(Config::Files.Current, folder + QStringLiteral("/Log.txt"));
    EXPECT_EQ(Config::Files.RecentFiles[0], QStringLiteral("/r/0"));

    Config::SetCurrentFile(folder + QStringLiteral("/Log.txt"), true);
    EXPECT_EQ(Config::Files.RecentFiles[0], folder + QStringLiteral("/Log.txt"));

    Config::SetCurrentFile(folder + QStringLiteral("/gone.txt"), true);
    EXPECT_TRUE(Config::Files.Current.isEmpty());
    EXPECT_TRUE(Config::Files.RecentFiles[0].isEmpty());
    EXPECT_EQ(Config::Files.RecentFiles[1], folder + QStringLiteral("/Log.txt"));

    Config::SetCurrentFile(QString(), true);
    EXPECT_TRUE(Config::Files.Current.isEmpty());
    EXPECT_EQ(Config::Files.RecentFiles[1], folder + QStringLiteral("/Log.txt"));
    EXPECT_EQ(updates, 4);
}

} // namespace
