// Whether the program keeps growing over many transfers in one process: the main window as the
// user has it, receiving from the simulated analyzer and saving over one of two files in the
// folder it shows (so that the folder, and what the list rightly holds, stays the same), then
// sending that file back, a few hundred times. The growth a transfer after the first ones, and
// over the second half of the run, stands beside the same run's growth a transfer over the first
// ones.
//
// Each real Save dialog leaves a few KB of its own icons in Qt's pixmap cache, under keys no
// later dialog asks for, until the cache reaches its limit (10 MB of pixels by default) and
// drops the oldest: a few thousand transfers. The run with a small limit shows the growth once
// the cache is full, as a long session has it.
#include "ProcessMemory.h"

#include "core/Config.h"
#include "mainwindow/frmMain.h"
#include "platform/Prompt.h"
#include "support/ListingWait.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

constexpr int kFirst = 20;
// Less than the pixmaps the window and the first dialogs put in the cache.
constexpr int kSmallPixmapCacheKB = 256;

// Answers every box with its first button and the Save dialog with one of two names in turn.
class BenchPrompt : public platform::Prompt
{
public:
    BenchPrompt() { platform::setPrompt(this); }
    ~BenchPrompt() override { platform::setPrompt(nullptr); }

    platform::Answer ask(const platform::MessageRequest &request) override
    {
        ++boxes;
        return request.buttons == platform::MessageButtons::YesNo ? platform::Answer::Yes
                                                                  : platform::Answer::Ok;
    }
    std::optional<QString> saveFile(const platform::SaveFileRequest &) override
    {
        return QStringLiteral("%1/received-%2.txt").arg(folder).arg(++saved % 2);
    }
    std::optional<QString> openFile(const platform::OpenFileRequest &) override
    {
        return std::nullopt;
    }

    QString folder;
    int saved = 0;
    int boxes = 0;
};

// The program's own folders for the run: its settings, data and temporary files. They sit
// beside the bench, not in /tmp: each receive's walk to the saved file reads every folder above
// it, and the folders other programs make in /tmp would grow the tree by their own count.
class PrivateFolders
{
public:
    PrivateFolders()
    {
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TEMP"}) {
            const QString path = m_root.filePath(QLatin1String(variable));
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    QString path(const QString &name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root{QCoreApplication::applicationDirPath() +
                         QStringLiteral("/mainwindow-transfers-XXXXXX")};
};

// Answers the program's own Save dialogs and boxes as a user would, as soon as each is up: the
// run with the dialogs the program really shows.
class DialogAnswerer : public QObject
{
public:
    explicit DialogAnswerer(const QString &folder) : m_folder(folder)
    {
        connect(&m_look, &QTimer::timeout, this, &DialogAnswerer::answer);
        m_look.start(5);
    }
    int saved = 0;
    int boxes = 0;

private:
    void answer()
    {
        m_answered.removeAll(nullptr);
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || m_answered.contains(window))
                continue;
            if (qobject_cast<QFileDialog *>(window) || qobject_cast<QMessageBox *>(window))
                m_answered << window;
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                dialog->selectFile(QStringLiteral("received-%1.txt").arg(++saved % 2));
                // Later: the dialog may ask whether to replace the file, which this answers too.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
                ++boxes;
                if (QAbstractButton *button = box->buttons().value(0))
                    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            }
        }
    }
    QString m_folder;
    QList<QPointer<QWidget>> m_answered; // answered, and perhaps not closed yet
    QTimer m_look;
};

// Qt's pixmap cache limit for one run (0: Qt's own), and the limit it had after the run.
class PixmapCacheLimit
{
public:
    explicit PixmapCacheLimit(int limitKB) : m_before(QPixmapCache::cacheLimit())
    {
        if (limitKB != 0)
            QPixmapCache::setCacheLimit(limitKB);
    }
    ~PixmapCacheLimit() { QPixmapCache::setCacheLimit(m_before); }
    PixmapCacheLimit(const PixmapCacheLimit &) = delete;
    PixmapCacheLimit &operator=(const PixmapCacheLimit &) = delete;

private:
    int m_before;
};

// Counts the transfers that have ended; a transfer may end before its command returns.
class Endings : public QObject
{
public:
    explicit Endings(TransferController &controller)
    {
        connect(&controller, &TransferController::transferEnded, this, [this] {
            ++m_count;
            m_loop.quit();
        });
    }
    // Whether count transfers have ended, within a minute.
    bool waitFor(int count)
    {
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(60000);
        while (m_count < count && limit.isActive())
            m_loop.exec();
        return m_count >= count;
    }

private:
    int m_count = 0;
    QEventLoop m_loop;
};

void BM_MainWindowTransfers(benchmark::State &state)
{
    const int transfers = int(state.range(0));
    for (auto _ : state) {
        PrivateFolders folders;
        QTemporaryDir data;
        QFile kind(data.filePath(QStringLiteral("LoggedData")));
        kind.open(QIODevice::WriteOnly);
        for (int row = 0; row < 5; ++row)
            kind.write("0001,2026-12-24 08:15,CO2," + QByteArray::number(row) + "\r\n");
        kind.close();
        SimulatedAnalyzer analyzer;
        const QString line = analyzer.start({QStringLiteral("--model"), QStringLiteral("kel"),
                                             QStringLiteral("--data"), data.path(),
                                             QStringLiteral("--gap"), QStringLiteral("100")});
        if (line.isEmpty()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        const QString received = folders.path(QStringLiteral("received"));
        QDir().mkpath(received);
        const QString app = QStringLiteral("Korvex\\ZM");
        const auto store = [&app](const char *section, const char *name, const QString &value) {
            Config::SaveRegSetting(Config::Root::CurrentUser, app, QLatin1String(section),
                                   QLatin1String(name), value);
        };
        store("Serial", "Analyzer", QString::number(KelAnalyzer));
        store("Serial", "Kel_Port", QStringLiteral("1"));
        store("Serial", "Kel_Baud", QStringLiteral("19200"));
        store("Serial", "Dax_Port", QStringLiteral("1"));
        store("Serial", "Dax_Baud", QStringLiteral("19200"));
        store("Ports", "COM1", line);
        store("Files", "StartupDir", received);
        const bool dialogs = state.range(1) != 0;
        const PixmapCacheLimit cacheLimit(int(state.range(2)));
        std::optional<BenchPrompt> prompt;
        if (!dialogs) {
            prompt.emplace();
            prompt->folder = received;
        }
        DialogAnswerer answerer(received);

        frmMain window;
        window.startUp();
        window.show();
        waitForListing(*window.browser(), 60000);
        TransferController &controller = *window.transferController();
        // The analyzers' own pauses would make the run take minutes, with nothing more to see.
        TransferTimings shortPauses;
        shortPauses.openPauseMs = 20;
        shortPauses.announcePauseMs = 20;
        controller.setTimings(shortPauses);
        QAction *receive = window.findChild<QAction *>(QStringLiteral("mnuTransferKEL(0)"));
        QAction *send = window.findChild<QAction *>(QStringLiteral("mnuTransferSend"));
        Endings endings(controller);

        TransferGrowth growth(kFirst, transfers);
        const auto began = std::chrono::steady_clock::now();
        for (int transfer = 0; transfer < transfers; ++transfer) {
            // A receive saved over one of two files, which becomes the selected file, then sent.
            (transfer % 2 == 0 ? receive : send)->trigger();
            if (!endings.waitFor(transfer + 1)) {
                state.SkipWithError("a transfer did not end");
                return;
            }
            // The list shows the new file, selected, once the folder is read again.
            if (transfer % 2 == 0 && !waitForListing(*window.browser(), 60000)) {
                state.SkipWithError("the folder was not listed");
                return;
            }
            if (transfer % 2 == 1)
                analyzer.waitForLine(QStringLiteral("received "), 60000);
            analyzer.forgetOutput();
            growth.transferDone(transfer);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        growth.report(state);
        state.counters["boxes"] = dialogs ? answerer.boxes : prompt->boxes;
        state.counters["saved"] = dialogs ? answerer.saved : prompt->saved;
        window.close();
    }
}

} // namespace

BENCHMARK(BM_MainWindowTransfers)
    ->ArgNames({"transfers", "dialogs", "pixmap_cache_KB"})
    ->Args({600, 0, 0})
    ->Args({600, 1, 0})
    ->Args({600, 1, kSmallPixmapCacheKB})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
