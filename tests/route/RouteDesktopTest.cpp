// The route wizard in the program as a user starts it, on a desktop with a window manager:
// a saved template selected in the list is opened, gets one more pick-list item and is saved
// over, through the real dialogs, driven from outside with the keyboard and the mouse.
#include "RouteFixtures.h"

#include "core/Config.h"
#include "support/DesktopSession.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kOwnPath = QStringLiteral("Korvex\\ZM");
// The wizard's size in twips: clicks are placed by the design's positions, scaled to it.
constexpr int kWizardWidth = 6855;

void store(const char *section, const char *name, const QString &value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, kOwnPath, QLatin1String(section),
                           QLatin1String(name), value);
}

class RouteDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isReady()) << session.error().toStdString();
        ASSERT_TRUE(m_folder.isValid());
        store("Serial", "Analyzer", QStringLiteral("1")); // the KEL analyzer has the wizard
        store("Serial", "Dax_Port", QStringLiteral("1"));
        store("Serial", "Dax_Baud", QStringLiteral("19200"));
        store("Serial", "Kel_Port", QStringLiteral("1"));
        store("Serial", "Kel_Baud", QStringLiteral("9600"));
    }

    // The window's client area on the screen, from xwininfo.
    QRect clientArea(const QString &window) const
    {
        const QString info =
            session.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const auto value = [&info](const char *name) {
            const QRegularExpression pattern(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"));
            return pattern.match(info).captured(1).toInt();
        };
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height")};
    }

    // A click on the wizard's control at the design's position, in twips from its corner.
    void clickWizard(int left, int top) const
    {
        const QRect area = clientArea(m_wizard);
        const double scale = double(area.width()) / kWizardWidth;
        session.click(area.topLeft() + QPoint(int(left * scale), int(top * scale)));
    }

    // The next window whose name matches that is not one of those already seen.
    QString newWindow(const QString &pattern, const QStringList &seen) const
    {
        QString found;
        DesktopSession::waitFor([&] {
            for (const QString &window : session.stacking()) {
                const QString name = session.tool(QStringLiteral("xdotool"),
                                                  {QStringLiteral("getwindowname"), window});
                if (!seen.contains(window) && QRegularExpression(pattern).match(name).hasMatch())
                    found = window;
            }
            return !found.isEmpty();
        });
        return found;
    }

    // Whether some pixel of the window is pure red, the colour of display row 0.
    bool showsRed(const QString &window) const
    {
        const QImage image = session.windowImage(window);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    return true;
        return false;
    }

    DesktopSession session;
    QTemporaryDir m_folder;
    QString m_wizard;
};

TEST_F(RouteDesktop, SelectedTemplateOpensGetsAnItemAndIsSavedOver)
{
    const QString path = m_folder.filePath(QStringLiteral("route 42.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workedExampleFile());
    }
    store("Files", "StartupDir", m_folder.path());
    store("Files", "Current", path); // the program starts with the file selected

    ASSERT_TRUE(session.startProgram(QStringLiteral(KZ_PROGRAM)));
    const QString mainWindow = session.waitForWindow(QStringLiteral("^KorvexZelmora - "));
    ASSERT_FALSE(mainWindow.isEmpty()) << session.programOutput().toStdString();
    // The splash, on top for its five seconds, goes with a click.
    const QString splash = newWindow(QStringLiteral("."), {mainWindow});
    if (!splash.isEmpty()) {
        session.click(session.frameOf(splash).center());
        ASSERT_TRUE(DesktopSession::waitFor([&] { return !session.stacking().contains(splash); }));
    }
    ASSERT_TRUE(session.activate(mainWindow));
    // The menu's letter goes in once the menu is on the screen, and that once the window has
    // listed its folder and shows the selected file: a slow start must not take the keys.
    ASSERT_TRUE(session.waitForStillScreen());
    const QImage beforeMenu = session.screenshot();
    session.keys({QStringLiteral("alt+e")});
    ASSERT_TRUE(DesktopSession::waitFor([&] { return session.screenshot() != beforeMenu; }));
    ASSERT_TRUE(session.waitForStillScreen());
    session.keys({QStringLiteral("f")});
    m_wizard = session.waitForWindow(QStringLiteral("^Build Route File Template$"), 30000);
    ASSERT_FALSE(m_wizard.isEmpty()) << session.programOutput().toStdString();
    ASSERT_TRUE(session.activate(m_wizard));
    session.keepScreenshot(QStringLiteral("route-open-0-run-id"));

    // Next, page by page; the Display page paints row 0's cells red.
    const QStringList pages = {QStringLiteral("route-open-1-route-fields"),
                               QStringLiteral("route-open-2-display"),
                               QStringLiteral("route-open-3-picklists")};
    EXPECT_FALSE(showsRed(m_wizard));
    for (const QString &shot : pages) {
        const QImage before = session.windowImage(m_wizard);
        clickWizard(1080 + 855 / 2, 7200 + 375 / 2);
        EXPECT_TRUE(
            DesktopSession::waitFor([&] { return session.windowImage(m_wizard) != before; }));
        session.keepScreenshot(shot);
        // The first change seen may be the pressed button, before the page is painted.
        if (shot.endsWith(QLatin1String("display"))) {
            EXPECT_TRUE(DesktopSession::waitFor([&] { return showsRed(m_wizard); }));
        }
    }

    // On the Picklist(s) page: the first list by a click at its top, then with the arrow key
    // down to Unit; choosing a list puts the focus into the entry box each time.
    clickWizard(240 + 600, 1440 + 150);
    for (int step = 0; step < 2; ++step)
        session.keys({QStringLiteral("shift+Tab"), QStringLiteral("Down")});
    session.keys(
        {QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("Tab"), QStringLiteral("space")});
    session.keepScreenshot(QStringLiteral("route-open-4-item-added"));

    // Save proposes the opened file; the dialog asks before it replaces it.
    clickWizard(6000 + 735 / 2, 7200 + 375 / 2);
    const QString dialog = newWindow(QStringLiteral("^Create new file$"), {});
    // Each box takes the keys once it is the active window: keys sent as soon as it is mapped
    // went to the window below it on a slow machine.
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(session.activate(dialog));
    session.keepScreenshot(QStringLiteral("route-open-5-save-dialog"));
    session.keys({QStringLiteral("Return")});
    const QString overwrite = newWindow(QStringLiteral("^Create new file$"), {dialog});
    ASSERT_FALSE(overwrite.isEmpty());
    ASSERT_TRUE(session.activate(overwrite));
    session.keepScreenshot(QStringLiteral("route-open-6-overwrite"));
    session.keys({QStringLiteral("alt+y")});
    const QString closeQuestion = newWindow(QStringLiteral("^Confirm Close$"), {});
    ASSERT_FALSE(closeQuestion.isEmpty());
    ASSERT_TRUE(session.activate(closeQuestion));
    session.keys({QStringLiteral("alt+y")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !session.stacking().contains(m_wizard); }));

    QByteArray expected = workedExampleFile();
    expected.replace("B2\r\n", "B2\r\nC3\r\n");
    const QString expectedPath = m_folder.filePath(QStringLiteral("expected.txt"));
    {
        QFile file(expectedPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(expected);
    }
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {expectedPath, path});
    ASSERT_TRUE(cmp.waitForFinished());
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();

    ASSERT_TRUE(session.activate(mainWindow));
    session.keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    EXPECT_TRUE(session.waitForProgramEnd()) << session.programOutput().toStdString();
}

} // namespace
