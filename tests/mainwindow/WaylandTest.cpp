// The program on a Wayland desktop, as a GNOME session on Debian starts it: Qt's wayland plugin
// on a compositor (headless weston) that alone decides where windows go. Driven with the
// compositor's own keyboard, judged from outside: the compositor's windows and picture, the
// desktop's clipboard tools, the simulated analyzer, the exit code and standard error, and an
// X11 start on the settings the Wayland session left.
#include "core/Config.h"
#include "support/DesktopSession.h"
#include "support/FileContents.h"
#include "support/ProgramSettings.h"
#include "support/SimulatedAnalyzer.h"
#include "support/WaylandSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kMainWindowName = QStringLiteral("^KorvexZelmora - ");
constexpr int kEndMs = 15000;

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The pixels of the splash's product name: its first half is drawn pure red.
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                ++count;
        }
    }
    return count;
}

class Wayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isReady()) << session.error().toStdString();
        ASSERT_TRUE(m_data.isValid() && m_startup.isValid() && m_received.isValid());
        store("Serial", "Analyzer", QStringLiteral("1"));
        store("Serial", "Kel_Port", QStringLiteral("1"));
        store("Serial", "Kel_Baud", QStringLiteral("115200"));
        store("Serial", "Dax_Port", QStringLiteral("1"));
        store("Serial", "Dax_Baud", QStringLiteral("19200"));
        store("Files", "StartupDir", m_startup.path());
        store("Files", "UseDir", QStringLiteral("False"));
    }

    // The simulated KEL analyzer on COM1, answering Logged Data with data.
    void startAnalyzer(const QByteArray &data)
    {
        ASSERT_NO_FATAL_FAILURE(writeFile(m_data.filePath(QStringLiteral("LoggedData")), data));
        const QString line = m_analyzer.start({QStringLiteral("--model"), QStringLiteral("kel"),
                                               QStringLiteral("--data"), m_data.path(),
                                               QStringLiteral("--store"), m_received.path()});
        ASSERT_FALSE(line.isEmpty()) << "analyzer-sim did not start";
        store("Ports", "COM1", line);
    }

    // Starts the program; its main window, once the splash has gone and the window has the
    // keyboard.
    std::optional<WaylandSession::Window> start()
    {
        if (!session.startProgram(QStringLiteral(KZ_PROGRAM)))
            return {};
        const auto window = session.waitForWindow(kMainWindowName);
        if (!window || !session.waitForFocus(kMainWindowName))
            return {};
        return window;
    }

    // File > Exit from the keyboard: the program ends by itself, with 0 and nothing on standard
    // error.
    void exitByMenu()
    {
        ASSERT_TRUE(session.waitForFocus(kMainWindowName));
        ASSERT_TRUE(session.openMenu(QStringLiteral("alt+f")));
        ASSERT_TRUE(session.keys({QStringLiteral("x")}));
        ASSERT_TRUE(session.waitForProgramEnd(kEndMs)) << "still running after File > Exit";
        EXPECT_TRUE(session.programExitedNormally());
        EXPECT_EQ(session.programExitCode(), 0);
        EXPECT_EQ(session.programErrors(), QByteArray());
    }

    WaylandSession session;
    SimulatedAnalyzer m_analyzer;
    QTemporaryDir m_data;
    QTemporaryDir m_startup;
    QTemporaryDir m_received;
};

// The compositor keeps no window of the program's own above another, nor where the program puts
// it: the splash is drawn inside the main window, over its middle, until it goes.
TEST_F(Wayland, SplashIsCentredOverTheMainWindowUntilItGoes)
{
    ASSERT_TRUE(session.startProgram(QStringLiteral(KZ_PROGRAM)));
    const auto window = session.waitForWindow(kMainWindowName);
    ASSERT_TRUE(window) << session.programErrors().toStdString();
    // The splash's own size at 96 DPI, centred over the window's client area.
    QRect splash(0, 0, 503, 201);
    splash.moveCenter(window->geometry.center());
    // The red half of the product name is a thousand pixels or so; the toolbar's red stop
    // button, which the middle of a small window takes in too, a hundred or two.
    QImage shown;
    ASSERT_TRUE(DesktopSession::waitFor([&] {
        shown = session.screenshot();
        return redPixels(shown, splash) > 600;
    })) << "no splash over the middle of the main window";
    const int whileShown = redPixels(shown, splash);
    EXPECT_EQ(redPixels(shown, shown.rect()), redPixels(shown, window->geometry))
        << "the splash is drawn nowhere but in the main window";
    EXPECT_EQ(session.windows().size(), 1) << "the splash is no window of its own";
    session.keepScreenshot(QStringLiteral("wayland-splash"));

    ASSERT_TRUE(DesktopSession::waitFor(
        [&] { return redPixels(session.screenshot(), splash) < whileShown / 2; }, kEndMs))
        << "the splash stays";
    session.keepScreenshot(QStringLiteral("wayland-main-window"));
    exitByMenu();
}

// Each dialog opens from the menus and closes with Escape, the main window taking the keys
// again after it.
TEST_F(Wayland, OptionsAndWizardOpenAndCloseByKeyboard)
{
    ASSERT_TRUE(start()) << session.programErrors().toStdString();
    ASSERT_TRUE(session.openMenu(QStringLiteral("alt+e")));
    ASSERT_TRUE(session.keys({QStringLiteral("o")}));
    ASSERT_TRUE(session.waitForFocus(QStringLiteral("^Options$")))
        << session.programErrors().toStdString();
    session.keepScreenshot(QStringLiteral("wayland-options"));
    ASSERT_TRUE(session.keys({QStringLiteral("Escape")}));
    EXPECT_TRUE(session.waitForNoWindow(QStringLiteral("^Options$")));

    ASSERT_TRUE(session.waitForFocus(kMainWindowName));
    // Up from the top of the Edit menu: Options, Open Selected Route File Template, Build.
    ASSERT_TRUE(session.openMenu(QStringLiteral("alt+e")));
    ASSERT_TRUE(session.keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                              QStringLiteral("Return")}));
    ASSERT_TRUE(session.waitForFocus(QStringLiteral("^Build Route File Template$")))
        << session.programErrors().toStdString();
    session.keepScreenshot(QStringLiteral("wayland-wizard"));
    // Escape asks whether to close, as Cancel does.
    ASSERT_TRUE(session.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(session.waitForFocus(QStringLiteral("^Confirm Close$")));
    ASSERT_TRUE(session.keys({QStringLiteral("alt+y")}));
    EXPECT_TRUE(session.waitForNoWindow(QStringLiteral("^Build Route File Template$")));
    exitByMenu();
}

// Transfer > Receive to file > Logged Data, saved under a name typed into the save dialog; then F6
// sends the file just kept, which the program has made the current one, back to the analyzer,
// which stores it byte for byte.
TEST_F(Wayland, ReceivesFromAndSendsToTheAnalyzer)
{
    const QByteArray data = loggedData(200);
    ASSERT_NO_FATAL_FAILURE(startAnalyzer(data));
    ASSERT_TRUE(start()) << session.programErrors().toStdString();

    ASSERT_TRUE(session.openMenu(QStringLiteral("alt+t")));
    ASSERT_TRUE(session.openMenu(QStringLiteral("r")));
    ASSERT_TRUE(session.keys({QStringLiteral("Return")}));
    const bool requested = !m_analyzer.waitForLine(QStringLiteral("request 4"), kEndMs).isEmpty();
    session.keepScreenshot(QStringLiteral("wayland-receive"));
    ASSERT_TRUE(requested) << session.programErrors().toStdString()
                           << m_analyzer.output().toStdString();
    ASSERT_TRUE(session.waitForFocus(QStringLiteral("^Save Logged Data$"), kEndMs));
    const auto dialog = session.waitForWindow(QStringLiteral("^Save Logged Data$"));
    ASSERT_TRUE(dialog);
    session.keepScreenshot(QStringLiteral("wayland-save"));
    // The name box has the focus, its proposal selected: typed over, and the file that does not
    // exist yet is created.
    ASSERT_TRUE(session.keys({QStringLiteral("k"), QStringLiteral("e"), QStringLiteral("p"),
                              QStringLiteral("t"), QStringLiteral("Return")}));
    // The question comes in a box of the dialog's title.
    ASSERT_TRUE(DesktopSession::waitFor([&] {
        const QList<WaylandSession::Window> windows = session.windows();
        return std::any_of(windows.begin(), windows.end(), [&](const WaylandSession::Window &w) {
            return w.focused && w.title == QLatin1String("Save Logged Data") &&
                   w.geometry.size() != dialog->geometry.size();
        });
    }));
    ASSERT_TRUE(session.keys({QStringLiteral("alt+y")}));
    const QDir startup(m_startup.path());
    ASSERT_TRUE(DesktopSession::waitFor(
        [&] {
            const QStringList files = startup.entryList({QStringLiteral("kept*")}, QDir::Files);
            return !files.isEmpty() && contentsOf(startup.filePath(files.first())) == data;
        },
        kEndMs))
        << startup.entryList().join(QLatin1Char(' ')).toStdString();

    ASSERT_TRUE(session.waitForFocus(kMainWindowName));
    m_analyzer.forgetOutput();
    bool announced = false;
    for (int attempt = 0; attempt < 10 && !announced; ++attempt) {
        ASSERT_TRUE(session.keys({QStringLiteral("F6")}));
        announced = !m_analyzer.waitForLine(QStringLiteral("announced"), 1000).isEmpty();
    }
    ASSERT_TRUE(announced) << session.programErrors().toStdString();
    const QString received = m_analyzer.waitForLine(QStringLiteral("received "), kEndMs);
    ASSERT_FALSE(received.isEmpty()) << m_analyzer.output().toStdString();
    const QString storedAt = received.section(QLatin1Char(' '), 2);
    EXPECT_EQ(contentsOf(storedAt), data) << storedAt.toStdString();
    exitByMenu();
}

// Edit > Copy hands the desktop a file list that wl-paste reads back as text/uri-list; a list
// that wl-copy offers is pasted into the folder shown.
TEST_F(Wayland, CopiesToAndPastesFromTheDesktopClipboard)
{
    const QString mine = m_startup.filePath(QStringLiteral("50% of a run.txt"));
    ASSERT_NO_FATAL_FAILURE(writeFile(mine, "mine\r\n"));
    const QString theirs = m_data.filePath(QStringLiteral("from the desktop.txt"));
    ASSERT_NO_FATAL_FAILURE(writeFile(theirs, "theirs\r\n"));
    store("Files", "Current", mine);
    store("Files", "UseDir", QStringLiteral("True"));
    ASSERT_TRUE(start()) << session.programErrors().toStdString();

    const QByteArray uri = QUrl::fromLocalFile(mine).toEncoded();
    WaylandSession::ToolRun pasted;
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] {
            if (!session.waitForFocus(kMainWindowName) || !session.keys({QStringLiteral("ctrl+c")}))
                return false;
            pasted = session.tool(QStringLiteral("wl-paste"),
                                  {QStringLiteral("--no-newline"), QStringLiteral("-t"),
                                   QStringLiteral("text/uri-list")});
            return pasted.ok && pasted.output.trimmed() == uri;
        },
        kEndMs))
        << pasted.output.toStdString() << pasted.errors.toStdString();

    const WaylandSession::ToolRun copied = session.tool(
        QStringLiteral("wl-copy"), {QStringLiteral("-t"), QStringLiteral("text/uri-list")},
        QUrl::fromLocalFile(theirs).toEncoded() + "\r\n");
    ASSERT_TRUE(copied.ok) << copied.errors.toStdString();
    // wl-copy sets the selection from a window of its own once it has the keyboard, after its
    // command has returned: the keys wait until the selection is there.
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        return session
            .tool(QStringLiteral("wl-paste"),
                  {QStringLiteral("-t"), QStringLiteral("text/uri-list")})
            .output.contains("from%20the%20desktop.txt");
    }));
    // wl-paste took the keyboard for a moment: Ctrl+V again while nothing came.
    const QString arrived = m_startup.filePath(QStringLiteral("from the desktop.txt"));
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] {
            if (session.waitForFocus(kMainWindowName, 1000))
                session.keys({QStringLiteral("ctrl+v")});
            return DesktopSession::waitFor([&] { return contentsOf(arrived) == "theirs\r\n"; },
                                           2000);
        },
        kEndMs))
        << session.programErrors().toStdString();
    session.keepScreenshot(QStringLiteral("wayland-pasted"));
    exitByMenu();
}

// Qt on Wayland knows no window's place: what the session stores must still bring the window up
// on a later X11 start where it was on X11 before, at the size it had.
TEST_F(Wayland, LeavesSettingsThatAnX11StartPlacesOnTheScreen)
{
    store("Display", "Left", QStringLiteral("1500"));
    store("Display", "Top", QStringLiteral("1500"));
    store("Display", "Width", QStringLiteral("9000"));
    store("Display", "Height", QStringLiteral("6000"));
    store("Display", "State", QStringLiteral("0"));
    const auto window = start();
    ASSERT_TRUE(window) << session.programErrors().toStdString();
    exitByMenu();
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/Korvex/ZM.ini");
    EXPECT_NEAR(stored("Display", "Width").toInt(), 9000, 15) << contentsOf(ini).toStdString();
    EXPECT_NEAR(stored("Display", "Height").toInt(), 6000, 15) << contentsOf(ini).toStdString();

    DesktopSession x11;
    ASSERT_TRUE(x11.isReady()) << x11.error().toStdString();
    ASSERT_TRUE(x11.startProgram(QStringLiteral(KZ_PROGRAM)));
    const QString shown = x11.waitForWindow(kMainWindowName);
    ASSERT_FALSE(shown.isEmpty()) << x11.programOutput().toStdString();
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        const QRect frame = x11.frameOf(shown);
        return frame.topLeft() == QPoint(100, 100) && std::abs(frame.width() - 600) <= 2 &&
               std::abs(frame.height() - 400) <= 2;
    })) << "frame at "
        << x11.frameOf(shown).x() << "," << x11.frameOf(shown).y() << " "
        << x11.frameOf(shown).width() << "x" << x11.frameOf(shown).height() << "\n"
        << contentsOf(ini).toStdString();
    x11.keepScreenshot(QStringLiteral("x11-after-wayland"));
    x11.signalProgram(SIGTERM);
    EXPECT_TRUE(x11.waitForProgramEnd(kEndMs));
}

} // namespace
