// A long paste while the analyzer sends: the copy runs off the user-interface thread, so the
// serial data is read at the line's own pace meanwhile and the receive ends whole.
#include "browser/FileBrowser.h"
#include "core/Config.h"
#include "mainwindow/frmMain.h"
#include "platform/NativeName.h"
#include "support/Controls.h"
#include "support/FileContents.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferController.h"
#include "transfer/TransferState.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

void store(const char *section, const char *name, const QString &value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                           QLatin1String(section), QLatin1String(name), value);
}

TEST(CopyDuringReceive, EveryByteArrivesAtTheLineRateWhileALargeCopyRuns)
{
    QTemporaryDir data;
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QByteArray logged;
    for (int row = 0; row < 120; ++row)
        logged += "0001,2026-12-24 08:15,CO2," + QByteArray::number(row) + "\r\n";
    QFile kind(data.filePath("LoggedData"));
    ASSERT_TRUE(kind.open(QIODevice::WriteOnly) && kind.write(logged) == logged.size());
    kind.close();
    // 960 bytes a second: the receive lasts about four seconds.
    SimulatedAnalyzer analyzer;
    const QString line =
        analyzer.start({"--model", "kel", "--data", data.path(), "--baud", "9600"});
    ASSERT_FALSE(line.isEmpty());
    Config::Serial = {};
    Config::Files = {};
    store("Serial", "Analyzer", QString::number(KelAnalyzer));
    store("Serial", "Kel_Port", "1");
    store("Serial", "Kel_Baud", "9600");
    store("Ports", "COM1", line);
    store("Files", "StartupDir", folder.path());

    // A folder of enough files that copying it takes a good part of a second.
    constexpr int kFiles = 8000;
    const QString many = elsewhere.filePath("many");
    ASSERT_TRUE(QDir().mkpath(many));
    for (int i = 0; i < kFiles; ++i) {
        QFile file(many + QStringLiteral("/reading%1.txt").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("0001,CO2,12\r\n") == 13);
    }
    auto *clip = new QMimeData;
    clip->setUrls({QUrl::fromLocalFile(many)});
    QGuiApplication::clipboard()->setMimeData(clip);

    ScriptedPrompt prompt;
    const QString saved = folder.filePath("received.txt");
    prompt.chooseFile(saved);
    frmMain window;
    window.startUp();
    ASSERT_TRUE(waitForListing(*window.browser()));
    window.show();
    const std::size_t notes = prompt.messages.size();
    QSignalSpy ended(window.transferController(), &TransferController::transferEnded);

    child<QAction>(window, "mnuTransferKEL(0)")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Transfer::RxFile.Count > 0; }, 10000));
    const qint64 before = Transfer::RxFile.Count;
    QElapsedTimer clock;
    clock.start();
    child<QAction>(window, "mnuEditPaste")->trigger();
    const qint64 copyMs = clock.elapsed();
    const qint64 during = Transfer::RxFile.Count - before;
    EXPECT_EQ(QDir(folder.filePath("many")).entryList(QDir::Files).size(), kFiles);
    ASSERT_GE(copyMs, 100) << "the copy was too quick to tell anything";
    // At least half of what the line carried in that time was read while the copy ran.
    EXPECT_GE(during, copyMs * 960 / 1000 / 2) << during << " bytes in " << copyMs << " ms";

    ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    EXPECT_EQ(contentsOf(saved), logged);
    EXPECT_EQ(window.statusText(), QStringLiteral("Transfer Complete"));
    EXPECT_EQ(prompt.messages.size(), notes) << prompt.messages.back().text.toStdString();
    Transfer::TransferMode = TransferState::Idle;
}

} // namespace
