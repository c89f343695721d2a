// The program as a user starts it, on a desktop with a window manager: what only a window
// manager decides (where the frame goes, what is on top, whether a window is minimized) is seen
// from outside, as the user sees it.
#include "core/Config.h"

#include "support/DesktopSession.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QString kOwnPath = QStringLiteral("Korvex\\ZM");
const QString kMainWindowName = QStringLiteral("^KorvexZelmora - ");

void store(const char *section, const char *name, const QString &value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, kOwnPath, QLatin1String(section),
                           QLatin1String(name), value);
}

QString stored(const char *name)
{
    return Config::GetRegSetting(Config::Root::CurrentUser, kOwnPath, QStringLiteral("Display"),
                                 QLatin1String(name), QStringLiteral("absent"));
}

void storeDisplay(int left, int top, int width, int height, int state = 0)
{
    store("Display", "Left", QString::number(left));
    store("Display", "Top", QString::number(top));
    store("Display", "Width", QString::number(width));
    store("Display", "Height", QString::number(height));
    store("Display", "State", QString::number(state));
}

// A block of the file list, at the right and a little below the middle: white when the panes
// are laid out, the window's grey when they are piled up in its corner.
bool panesLaidOut(const QImage &window)
{
    if (window.isNull())
        return false;
    const int x = window.width() - 40;
    const int y = window.height() * 55 / 100;
    for (int dy = 0; dy < 10; ++dy)
        for (int dx = 0; dx < 10; ++dx)
            if (window.pixelColor(x + dx, y + dy) != QColor(Qt::white))
                return false;
    return true;
}

class Desktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isReady()) << session.error().toStdString();
        // Stored serial settings: no options dialog after the splash.
        store("Serial", "Analyzer", QStringLiteral("0"));
        store("Serial", "Dax_Port", QStringLiteral("1"));
        store("Serial", "Dax_Baud", QStringLiteral("19200"));
        store("Serial", "Kel_Port", QStringLiteral("1"));
        store("Serial", "Kel_Baud", QStringLiteral("9600"));
    }

    // Starts the program; its main window once the window manager has it.
    QString start(const QStringList &environment = {})
    {
        if (!session.startProgram(QStringLiteral(KZ_PROGRAM), {}, environment))
            return {};
        return session.waitForWindow(kMainWindowName);
    }

    QString splash() const
    {
        for (const QString &window : session.stacking()) {
            if (session.atoms(window, QStringLiteral("_NET_WM_WINDOW_TYPE"))
                    .contains(QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH")))
                return window;
        }
        return {};
    }

    // A click on the splash closes it at once, when it is on top.
    bool clickSplashAway()
    {
        const QString window = splash();
        if (window.isEmpty())
            return false;
        session.click(session.frameOf(window).center());
        return DesktopSession::waitFor([&] { return !session.stacking().contains(window); });
    }

    // File > Exit from the keyboard, as the user closes the program: the main window takes
    // keys again once the splash was clicked away.
    void exitByMenu(const QString &mainWindow)
    {
        ASSERT_TRUE(session.activate(mainWindow));
        session.keys({QStringLiteral("alt+f"), QStringLiteral("x")});
        ASSERT_TRUE(session.waitForProgramEnd()) << session.programOutput().toStdString();
        EXPECT_EQ(session.programExitCode(), 0);
    }

    DesktopSession session;
};

struct Dpi
{
    const char *name;
    QStringList environment;
    int twipsPerPixel;       // at the logical DPI the program sees
    int twipsPerScreenPixel; // on the X screen
};

void PrintTo(const Dpi &dpi, std::ostream *out)
{
    *out << dpi.name;
}

class Placement : public Desktop, public ::testing::WithParamInterface<Dpi>
{
};

// The stored Left, Top, Width and Height are the outer frame: it opens there, and start after
// start without touching the window keeps all four.
TEST_P(Placement, FrameOpensAtTheStoredPlaceAndStaysThereOverStartsAndExits)
{
    const Dpi &dpi = GetParam();
    storeDisplay(1500, 1500, 9000, 6000);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const QString mainWindow = start(dpi.environment);
        ASSERT_FALSE(mainWindow.isEmpty()) << session.programOutput().toStdString();
        ASSERT_TRUE(clickSplashAway());
        const int px = dpi.twipsPerScreenPixel;
        const QRect frame(1500 / px, 1500 / px, 9000 / px, 6000 / px);
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            const QRect shown = session.frameOf(mainWindow);
            return std::abs(shown.left() - frame.left()) + std::abs(shown.top() - frame.top()) +
                       std::abs(shown.right() - frame.right()) +
                       std::abs(shown.bottom() - frame.bottom()) <=
                   4 * (dpi.twipsPerPixel / px);
        })) << "frame at "
            << session.frameOf(mainWindow).x() << "," << session.frameOf(mainWindow).y();
        exitByMenu(mainWindow);

        const int pixel = dpi.twipsPerPixel;
        EXPECT_NEAR(stored("Left").toInt(), 1500, pixel);
        EXPECT_NEAR(stored("Top").toInt(), 1500, pixel);
        EXPECT_NEAR(stored("Width").toInt(), 9000, pixel);
        EXPECT_NEAR(stored("Height").toInt(), 6000, pixel);
    }
}

// 144 logical DPI: Qt's scaling off and the fonts at 144 DPI, so a pixel is 10 twips. With
// a scale factor instead the logical DPI stays 96 and a logical pixel is 15 twips.
INSTANTIATE_TEST_SUITE_P(
    Dpis, Placement,
    ::testing::Values(Dpi{"At96Dpi", {}, 15, 15},
                      Dpi{"At144LogicalDpi",
                          {QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0"),
                           QStringLiteral("QT_FONT_DPI=144")},
                          10,
                          10},
                      Dpi{"AtScaleFactor150", {QStringLiteral("QT_SCALE_FACTOR=1.5")}, 15, 10}),
    [](const ::testing::TestParamInfo<Dpi> &run) { return std::string(run.param.name); });

// The window manager raises the main window when it maps it, after the splash: the splash
// stays above it, so the click that closes it reaches it.
TEST_F(Desktop, SplashStaysAboveTheMainWindowUntilClickedAway)
{
    const QString mainWindow = start();
    ASSERT_FALSE(mainWindow.isEmpty());
    const QString splashWindow = splash();
    ASSERT_FALSE(splashWindow.isEmpty()) << "the splash stays at least five seconds";
    // Once the main window has the focus the window manager has stacked it.
    ASSERT_TRUE(DesktopSession::waitFor([&] {
        return session.tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})
                   .toULong() == mainWindow.toULong(nullptr, 16);
    }));
    const QStringList stacking = session.stacking();
    EXPECT_GT(stacking.indexOf(splashWindow), stacking.indexOf(mainWindow))
        << stacking.join(QLatin1Char(' ')).toStdString();
    session.keepScreenshot(QStringLiteral("first-start"));
    EXPECT_TRUE(clickSplashAway());
    exitByMenu(mainWindow);
}

// Window managers that draw the icon from the window, not from the menu entry, get the
// program's own picture at the sizes title bars and task bars draw, installed or not.
TEST_F(Desktop, MainWindowCarriesTheProgramIcon)
{
    const QString mainWindow = start();
    ASSERT_FALSE(mainWindow.isEmpty());
    const QString icon = session.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), mainWindow,
                                                                QStringLiteral("_NET_WM_ICON")});
    for (const char *size : {"Icon (16 x 16)", "Icon (32 x 32)", "Icon (48 x 48)"})
        EXPECT_TRUE(icon.contains(QLatin1String(size))) << size << "\n"
                                                        << icon.left(200).toStdString();
    ASSERT_TRUE(clickSplashAway());
    exitByMenu(mainWindow);
}

// Closed while minimized, the program starts minimized, the splash still to be seen; restored,
// the whole window is there and laid out, at the stored place.
TEST_F(Desktop, MinimizedStartRestoresLaidOut)
{
    storeDisplay(1500, 1500, 9000, 6000, 1);
    const QString mainWindow = start();
    ASSERT_FALSE(mainWindow.isEmpty());
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] { return session.wmState(mainWindow) == QLatin1String("Iconic"); }));
    EXPECT_FALSE(splash().isEmpty());
    ASSERT_TRUE(clickSplashAway());

    ASSERT_TRUE(session.activate(mainWindow));
    EXPECT_EQ(session.wmState(mainWindow), QStringLiteral("Normal"));
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        return session.frameOf(mainWindow) == QRect(100, 100, 600, 400) &&
               panesLaidOut(session.windowImage(mainWindow));
    }));
    session.keepScreenshot(QStringLiteral("restored-minimized-start"));
    exitByMenu(mainWindow);
    EXPECT_EQ(stored("State"), QStringLiteral("0"));
}

TEST_F(Desktop, MaximizedStartFillsTheScreenLaidOut)
{
    storeDisplay(1500, 1500, 9000, 6000, 2);
    const QString mainWindow = start();
    ASSERT_FALSE(mainWindow.isEmpty());
    ASSERT_TRUE(clickSplashAway());
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        const QStringList state = session.atoms(mainWindow, QStringLiteral("_NET_WM_STATE"));
        return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ")) &&
               session.frameOf(mainWindow) == session.screen() &&
               panesLaidOut(session.windowImage(mainWindow));
    }));
    exitByMenu(mainWindow);
    EXPECT_EQ(stored("State"), QStringLiteral("2"));
}

// A settings file that is not all INI is refused at start in a box that is seen, above the
// splash, and is left byte for byte as it was.
TEST_F(Desktop, SettingsFileThatDoesNotParseIsRefusedInABoxThatIsSeen)
{
    const QByteArray content = "asdf\n==\n[Display]\nWidth=9000\n[Serial]\nAnalyzer=1\n";
    {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Korvex/ZM.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    ASSERT_TRUE(session.startProgram(QStringLiteral(KZ_PROGRAM)));
    const QString box =
        session.waitForWindow(QStringLiteral("^Run-time error in Config.GetSettings$"));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] { return !session.stacking().isEmpty() && session.stacking().last() == box; }));
    session.keepScreenshot(QStringLiteral("refused-settings"));
    ASSERT_TRUE(session.activate(box));
    session.keys({QStringLiteral("Return")});
    ASSERT_TRUE(session.waitForProgramEnd());
    EXPECT_NE(session.programExitCode(), 0);
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Korvex/ZM.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

} // namespace
