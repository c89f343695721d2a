// Every test binary starts here: a private HOME, XDG folders and TEMP, so no test touches the
// user's own files, and a headless Qt platform unless one was chosen. Before each test the
// program's state is put back as it was at the start, so every test stands alone in whatever
// order the tests run.
#include "core/AppError.h"
#include "core/Config.h"
#include "core/SettingsRecords.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "platform/WidgetDefaults.h"
#include "platform/WindowScale.h"
#include "support/HardNames.h"
#include "transfer/TransferState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct PrivateFolder
{
    const char *variable;
    const char *folder;
};

constexpr PrivateFolder kPrivateFolders[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"TEMP", "temp"},
    {"TMP", "temp"},
    {"TMPDIR", "temp"},
};

void usePrivateFolders(const QString &root)
{
    for (const auto &entry : kPrivateFolders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(entry.folder);
        QDir().mkpath(path);
        qputenv(entry.variable, QFile::encodeName(path));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Empties every private folder but the runtime one (the single-instance lock of a window kept
// for a whole suite lives there), points the variables at them again, returns to the working
// folder the binary started in and gives the program-wide records their first values: what an
// earlier test left (files in TEMP, an error log, stored settings, a transfer flag, a changed
// folder or variable) never reaches the next one.
class ProgramStateReset : public ::testing::EmptyTestEventListener
{
public:
    explicit ProgramStateReset(QString root)
        : m_root(std::move(root)), m_workingFolder(QDir::currentPath())
    {
    }

    void OnTestStart(const ::testing::TestInfo &) override
    {
        QDir::setCurrent(m_workingFolder);
        for (const char *folder : {"home", "config", "data", "cache", "temp"})
            removeNativeTree(QFile::encodeName(m_root) + '/' + folder);
        usePrivateFolders(m_root);

        Config::Settings = {};
        Transfer::Records = {};
        Config::setCurrentFileChanged({});
        platform::resumeAsking();

        platform::setBeepHandler({});
        setFatalExitHandler({});
    }

private:
    QString m_root;
    QString m_workingFolder;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kz-test-XXXXXX"));
    if (!root.isValid())
        return EXIT_FAILURE;
    usePrivateFolders(root.path());

    // As the program sees the screen: at 120 or 144 DPI the windows scale through their twips.
    platform::useWholeScaleFactors();
    QApplication app(argc, argv);
    platform::useWidgetDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset(root.path()));
    const int result = RUN_ALL_TESTS();
    // By its bytes: the last test may have left names Qt cannot remove.
    removeNativeTree(QFile::encodeName(root.path()));
    return result;
}
