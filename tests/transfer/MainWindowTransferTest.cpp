#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "core/Config.h"
#include "help/frmSplash.h"
#include "mainwindow/frmMain.h"
#include "platform/Beep.h"
#include "support/Controls.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferController.h"
#include "transfer/TransferState.h"
#include "transfer/frmOptions.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAppPath = QStringLiteral("Korvex\\ZM");

QString stored(const char *section, const char *name)
{
    return Config::GetRegSetting(Config::Root::CurrentUser, kAppPath, QLatin1String(section),
                                 QLatin1String(name), QString());
}

void store(const char *section, const char *name, const QString &value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, kAppPath, QLatin1String(section),
                           QLatin1String(name), value);
}

// Serial settings as an earlier run left them, so that start-up does not ask for them.
void storeSerialSettings(AnalyzerModel model)
{
    store("Serial", "Analyzer", QString::number(model));
    store("Serial", "Dax_Port", QStringLiteral("1"));
    store("Serial", "Dax_Baud", QStringLiteral("19200"));
    store("Serial", "Kel_Port", QStringLiteral("1"));
    store("Serial", "Kel_Baud", QStringLiteral("9600"));
}

bool allVisible(const QList<QAction *> &items, bool visible)
{
    return std::all_of(items.begin(), items.end(),
                       [visible](QAction *item) { return item->isVisible() == visible; });
}

void click(QWidget *parent, const char *name)
{
    auto *button = child<QAbstractButton>(parent, QLatin1String(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class MainWindowTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             QStringLiteral("/Korvex"))
            .removeRecursively();
        Config::Serial = {};
        Config::Files = {};
        Config::MendaloPath.clear();
        Transfer::TransferMode = TransferState::Idle;
        platform::setBeepHandler([this] { ++m_beeps; });
    }

    void TearDown() override
    {
        Transfer::TransferMode = TransferState::Idle;
        platform::setBeepHandler({});
    }

    // The main window after start-up, with the events start-up queued handled.
    std::unique_ptr<frmMain> startWindow()
    {
        auto window = std::make_unique<frmMain>();
        window->startUp();
        EXPECT_TRUE(waitForListing(*window->browser()));
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // A click on the splash closes it at once.
    static void dismissSplash(frmMain &window)
    {
        auto *splash = window.splash();
        ASSERT_NE(splash, nullptr);
        QTest::mouseClick(splash, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    static frmOptions *openOptions(frmMain &window) { return window.findChild<frmOptions *>(); }

    // Closes the options dialog with that button; its end is handled.
    static void closeOptions(frmMain &window, const char *button)
    {
        frmOptions *options = openOptions(window);
        ASSERT_NE(options, nullptr);
        QSignalSpy finished(options, &QDialog::finished);
        click(options, button);
        ASSERT_EQ(finished.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedPrompt m_prompt; // answers the start-up's note that there is no help file
    int m_beeps = 0;
};

TEST_F(MainWindowTransfer, MenusFollowTheModelChosenInTheOptions)
{
    storeSerialSettings(KelAnalyzer);
    auto window = startWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KorvexZelmora - KEL-500"));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuTransferKEL"), true));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuPopupKEL"), true));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuTransferDax"), false));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuPopupDax"), false));
    EXPECT_TRUE(child<QAction>(*window, "mnuBuild")->isVisible());
    EXPECT_TRUE(child<QAction>(*window, "mnuEditBar1")->isVisible());
    QStringList shownEntries;
    for (QAction *entry : window->getButtonMenu())
        if (entry->isVisible())
            shownEntries << entry->objectName();
    EXPECT_EQ(shownEntries.join(QLatin1Char(' ')),
              QStringLiteral("GetKelLog GetKelCal GetKelRoute_All GetKelRoute_New GetKelSetup"));

    child<QAction>(*window, "mnuEditOptions")->trigger();
    ASSERT_NE(openOptions(*window), nullptr);
    EXPECT_TRUE(openOptions(*window)->isModal());
    click(openOptions(*window), "optAnalyzer(0)");
    closeOptions(*window, "cmdOK");
    EXPECT_EQ(openOptions(*window), nullptr) << "the dialog is gone once closed";

    EXPECT_EQ(window->windowTitle(), QStringLiteral("KorvexZelmora - ORVIS Daxlume"));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuTransferKEL"), false));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuPopupKEL"), false));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuTransferDax"), true));
    EXPECT_TRUE(allVisible(childArray<QAction>(*window, "mnuPopupDax"), true));
    EXPECT_FALSE(child<QAction>(*window, "mnuBuild")->isVisible());
    EXPECT_FALSE(child<QAction>(*window, "mnuEditBar1")->isVisible());
    int daxEntries = 0;
    for (QAction *entry : window->getButtonMenu())
        daxEntries += entry->isVisible() && entry->objectName().startsWith("GetDax") ? 1 : 0;
    EXPECT_EQ(daxEntries, 8);
    EXPECT_EQ(stored("Serial", "Analyzer"), QStringLiteral("0"));
}

TEST_F(MainWindowTransfer, CancellingTheOptionsStillRefreshesTheMenus)
{
    storeSerialSettings(DaxAnalyzer);
    QTemporaryDir folder;
    const QString mendalo = folder.filePath(QStringLiteral("mendalo"));
    QFile(mendalo).open(QIODevice::WriteOnly);
    auto window = startWindow();
    QAction *mendaloButton = window->toolbarButton(QStringLiteral("Mendalo"));
    EXPECT_FALSE(mendaloButton->isVisible());

    // Mendalo installed while the program runs shows up once the options close.
    Config::MendaloPath = mendalo;
    window->showOptions();
    closeOptions(*window, "cmdCancel");
    EXPECT_TRUE(child<QAction>(*window, "mnuFileOpenMD")->isVisible());
    EXPECT_TRUE(child<QAction>(*window, "mnuPopupOpenMD")->isVisible());
    EXPECT_TRUE(mendaloButton->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KorvexZelmora - ORVIS Daxlume"));
    EXPECT_EQ(stored("Serial", "Compat"), QString()) << "Cancel saves nothing";
}

TEST_F(MainWindowTransfer, ToolbarButtonsReachTheirMenuCommands)
{
    storeSerialSettings(DaxAnalyzer);
    auto window = startWindow();
    const struct
    {
        const char *key;
        QAction *command;
    } buttons[] = {
        {"New", child<QAction>(*window, "mnuFileNew")},
        {"Open", child<QAction>(*window, "mnuFileOpen")},
        {"Print", child<QAction>(*window, "mnuFilePrint")},
        {"Mendalo", child<QAction>(*window, "mnuFileOpenMD")},
        {"Copy", child<QAction>(*window, "mnuEditCopy")},
        {"Paste", child<QAction>(*window, "mnuEditPaste")},
        {"Delete", child<QAction>(*window, "mnuFileDelete")},
        {"View Large Icons", child<QAction>(*window, "mnuListViewMode(0)")},
        {"View Small Icons", child<QAction>(*window, "mnuListViewMode(1)")},
        {"View List", child<QAction>(*window, "mnuListViewMode(2)")},
        {"View Details", child<QAction>(*window, "mnuListViewMode(3)")},
        {"Help", child<QAction>(*window, "mnuHelpContents")},
    };
    // Only the routing is under test here: the commands themselves do nothing.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto &button : buttons) {
        QObject::disconnect(button.command, &QAction::triggered, nullptr, nullptr);
        spies.push_back(std::make_unique<QSignalSpy>(button.command, &QAction::triggered));
    }
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        window->toolbarButton(QLatin1String(buttons[i].key))->trigger();
        for (std::size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0)
                << buttons[i].key << " reached " << buttons[j].key;
    }
    emit window->toolbarButtonClicked(QStringLiteral("Properties"));
    emit window->toolbarButtonMenuClicked(QStringLiteral("GetNothing"));
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 1);
}

TEST_F(MainWindowTransfer, ErrorLogAndAbortCommandsReachTheTransfers)
{
    storeSerialSettings(KelAnalyzer);
    auto window = startWindow();
    const std::size_t notes = m_prompt.messages.size();
    child<QAction>(*window, "mnuTransferErrors")->trigger();
    ASSERT_EQ(m_prompt.messages.size(), notes + 1);
    EXPECT_EQ(m_prompt.messages.back().text,
              QStringLiteral("No errors occurred during the last transfer"));

    // Abort with nothing running does nothing at all.
    child<QAction>(*window, "mnuTransferAbort")->trigger();
    window->toolbarButton(QStringLiteral("Abort"))->trigger();
    EXPECT_EQ(m_prompt.messages.size(), notes + 1);
    EXPECT_EQ(m_beeps, 0);
    EXPECT_EQ(window->statusText(), QStringLiteral("Idle"));
}

TEST_F(MainWindowTransfer, TransferCommandsOnlyBeepWhileATransferRuns)
{
    storeSerialSettings(KelAnalyzer);
    auto window = startWindow();
    Transfer::TransferMode = TransferState::Receiving;

    window->toolbarButton(QStringLiteral("Get"))->trigger();
    window->getButtonMenu().first()->trigger();
    child<QAction>(*window, "mnuTransferKEL(0)")->trigger();
    child<QAction>(*window, "mnuPopupDax(3)")->trigger();
    child<QAction>(*window, "mnuTransferSend")->trigger();
    window->toolbarButton(QStringLiteral("Send"))->trigger();
    EXPECT_EQ(m_beeps, 6);
    EXPECT_FALSE(window->transferController()->port().isOpen());

    child<QAction>(*window, "mnuEditOptions")->trigger();
    EXPECT_EQ(openOptions(*window), nullptr) << "no options while a transfer runs";
}

TEST_F(MainWindowTransfer, FirstStartAsksForTheSerialSettingsOnce)
{
    {
        auto window = startWindow();
        EXPECT_EQ(openOptions(*window), nullptr) << "not before the splash has gone";
        dismissSplash(*window);
        frmOptions *options = openOptions(*window);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->isVisible());
        closeOptions(*window, "cmdOK");
        EXPECT_TRUE(Config::SerialSettingsStored());
    }
    auto window = startWindow();
    dismissSplash(*window);
    EXPECT_EQ(openOptions(*window), nullptr);
}

TEST_F(MainWindowTransfer, OptionsTestTheDeviceShownForThePort)
{
    storeSerialSettings(KelAnalyzer);
    SimulatedAnalyzer analyzer;
    const QString line = analyzer.start({QStringLiteral("--model"), QStringLiteral("kel")});
    ASSERT_FALSE(line.isEmpty());
    auto window = startWindow();
    const std::size_t notes = m_prompt.messages.size();
    window->showOptions();
    frmOptions *options = openOptions(*window);
    auto *device = child<QComboBox>(options, "cboDevice");
    const struct
    {
        QString device;
        bool opens;
    } cases[] = {{line, true}, {QStringLiteral("/dev/no-such-adapter"), false}};
    for (const auto &c : cases) {
        device->lineEdit()->selectAll();
        QTest::keyClicks(device->lineEdit(), c.device);
        click(options, "cmdTest");
        ASSERT_GT(m_prompt.messages.size(), notes);
        EXPECT_EQ(m_prompt.messages.back().text.contains(QStringLiteral("can be opened")), c.opens)
            << m_prompt.messages.back().text.toStdString();
    }
    EXPECT_FALSE(window->transferController()->port().isOpen());
    EXPECT_EQ(Config::Serial.PortDevices[0], QStringLiteral("/dev/ttyS0")) << "nothing applied";
    closeOptions(*window, "cmdCancel");
}

TEST_F(MainWindowTransfer, ReceivedDataIsSavedShownAndSentBack)
{
    QTemporaryDir data;
    QTemporaryDir folder;
    QByteArray logged;
    for (int row = 0; row < 400; ++row)
        logged += QByteArray("0001,2026-12-24 08:15,CO2,") + QByteArray::number(row) + "\r\n";
    QFile kind(data.filePath(QStringLiteral("LoggedData")));
    ASSERT_TRUE(kind.open(QIODevice::WriteOnly));
    kind.write(logged);
    kind.close();
    SimulatedAnalyzer analyzer;
    const QString line =
        analyzer.start({QStringLiteral("--model"), QStringLiteral("kel"), QStringLiteral("--data"),
                        data.path(), QStringLiteral("--gap"), QStringLiteral("150")});
    ASSERT_FALSE(line.isEmpty());
    storeSerialSettings(KelAnalyzer);
    store("Ports", "COM1", line);
    store("Files", "StartupDir", folder.path());
    const QString saved = folder.filePath(QStringLiteral("site 4.txt"));
    m_prompt.chooseFile(saved);
    auto window = startWindow();
    const std::size_t notes = m_prompt.messages.size();
    QSignalSpy ended(window->transferController(), &TransferController::transferEnded);

    child<QAction>(*window, "mnuTransferKEL(0)")->trigger();
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_TRUE(waitForListing(*window->browser()));
    ASSERT_EQ(m_prompt.saves.size(), 1u);
    EXPECT_EQ(m_prompt.saves[0].title, QStringLiteral("Save Logged Data"));
    EXPECT_EQ(m_prompt.saves[0].startFolder, folder.path());
    QFile received(saved);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), logged);
    EXPECT_EQ(window->statusText(), QStringLiteral("Transfer Complete"));
    EXPECT_EQ(window->browser()->SelectedFilePath(), saved);
    EXPECT_TRUE(child<FolderTree>(*window, "tvTreeView")->isEnabled() &&
                child<FileList>(*window, "lvListView")->isEnabled());

    // The send keeps to the line's rate: 9600 baud with the KEL analyzer's 9 bits a byte.
    const int lineMs = int(logged.size() * 9 * 1000 / 9600);
    // Each percentage the send reports stands on the bar.
    auto *bar = child<QProgressBar>(*window, "Progress");
    QList<QPair<int, int>> shown; // the percentage, the bar's value
    QObject::connect(window->transferController(), &TransferController::progressChanged, bar,
                     [&shown, bar](int percent) {
                         shown.append({percent, bar->value()});
                     });
    child<QAction>(*window, "mnuTransferSend")->trigger();
    ASSERT_TRUE(ended.wait(lineMs + 10000));
    ASSERT_GE(shown.size(), 3) << "the bar moved while the file went";
    int largest = 0;
    for (const auto &[percent, value] : shown) {
        EXPECT_EQ(value, percent);
        largest = std::max(largest, percent);
    }
    EXPECT_GT(largest, 50) << "the percentage grew";
    const QString stored = analyzer.waitForLine(QStringLiteral("received "));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("received %1 ").arg(logged.size())))
        << stored.toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("Transfer Complete"));
    EXPECT_EQ(Config::Files.RecentFiles[0], saved);
    EXPECT_EQ(m_prompt.messages.size(), notes) << m_prompt.messages.back().text.toStdString();
}

TEST_F(MainWindowTransfer, ClosingDuringAReceiveAbortsItAndClosesThePort)
{
    SimulatedAnalyzer analyzer;
    const QString line = analyzer.start(
        {QStringLiteral("--model"), QStringLiteral("kel"), QStringLiteral("--silent")});
    ASSERT_FALSE(line.isEmpty());
    storeSerialSettings(KelAnalyzer);
    store("Ports", "COM1", line);
    auto window = startWindow();
    m_prompt.chooseFile(std::nullopt); // the aborted receive still offers to save
    child<QAction>(*window, "mnuTransferKEL(1)")->trigger();
    ASSERT_FALSE(analyzer.waitForLine(QStringLiteral("request 12")).isEmpty());
    ASSERT_EQ(Transfer::TransferMode, TransferState::Receiving);

    window->close();
    EXPECT_EQ(Transfer::TransferMode, TransferState::Idle);
    EXPECT_FALSE(window->transferController()->port().isOpen());
    EXPECT_FALSE(analyzer.waitForLine(QStringLiteral("abort")).isEmpty()) << "the analyzer got 01h";
    EXPECT_EQ(window->statusText(), QStringLiteral("Transfer Aborted"));
}

} // namespace
