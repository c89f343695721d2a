#include "core/Config.h"
#include "core/Twips.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/SplitterGrip.h"
#include "mainwindow/frmMain.h"

#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "platform/NativeName.h"
#include "support/Controls.h"
#include "support/HardNames.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Korvex/ZM.ini");
}

QString storedDisplay(const char *name)
{
    return Config::GetRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                                 QStringLiteral("Display"), QLatin1String(name),
                                 QStringLiteral("absent"));
}

void storeDisplay(const char *name, int value)
{
    Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                           QStringLiteral("Display"), QLatin1String(name), QString::number(value));
}

// Every test starts from an empty store and the records' defaults.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(settingsFile());
        Config::Display = {};
        Config::Serial = {};
        Config::Files = {};
    }

    // The window shown at a size in twips.
    void show(int widthTwips, int heightTwips)
    {
        const TwipsScale scale = window.twipsScale();
        window.resize(scale.toPixelsX(widthTwips), scale.toPixelsY(heightTwips));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The started window shown, placed once it is framed.
    void showStarted()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    // Resizes the window so that its frame, borders included, has that size.
    void resizeFrame(int width, int height)
    {
        window.resize(QSize(width, height) - (window.frameGeometry().size() - window.size()));
    }

    static void storeGeometry(int left, int top, int width, int height)
    {
        storeDisplay("Left", left);
        storeDisplay("Top", top);
        storeDisplay("Width", width);
        storeDisplay("Height", height);
    }

    int pixelsX(int twips) const { return window.twipsScale().toPixelsX(twips); }

    void mouse(QWidget *target, QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        const QPointF position(x, 5);
        QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    FolderTree *tvTreeView() const { return child<FolderTree>(window, "tvTreeView"); }
    FileList *lvListView() const { return child<FileList>(window, "lvListView"); }
    QFrame *picFile() const { return child<QFrame>(window, "picFile"); }
    QFrame *picSplitter() const { return child<QFrame>(window, "picSplitter"); }

    ScriptedPrompt prompt; // answers the start-up's note that there is no help file
    frmMain window;
};

TEST_F(MainWindow, PanesFillTheSpaceBetweenToolbarAndStrip)
{
    show(8000, 4000);
    float x = 3000;
    window.SizeControls(x);

    EXPECT_EQ(tvTreeView()->x(), 0);
    EXPECT_EQ(tvTreeView()->width(), pixelsX(3000));
    EXPECT_EQ(lvListView()->x(), pixelsX(3040));
    EXPECT_EQ(child<SplitterGrip>(window, "imgSplitter")->x(), pixelsX(3000));
    EXPECT_EQ(tvTreeView()->y(),
              child<QToolBar>(window, "tbToolBar")->height() + window.twipsScale().toPixelsY(20));
    EXPECT_EQ(lvListView()->geometry().top(), tvTreeView()->geometry().top());
    EXPECT_EQ(lvListView()->height(), tvTreeView()->height());

    // From the bottom edge up: status bar, progress bar, strip; the panes reach the strip.
    const int inner = window.centralWidget()->height();
    EXPECT_EQ(child<QStatusBar>(window, "sbStatusBar")->geometry().bottom(), inner - 1);
    EXPECT_EQ(child<QProgressBar>(window, "Progress")->geometry().bottom(),
              child<QStatusBar>(window, "sbStatusBar")->y() - 1);
    EXPECT_EQ(picFile()->geometry().bottom(), child<QProgressBar>(window, "Progress")->y() - 1);
    EXPECT_NEAR(tvTreeView()->geometry().bottom(), picFile()->y(), 2);
    EXPECT_EQ(window.statusText(), QStringLiteral("Idle"));
}

TEST_F(MainWindow, LongPathWrapsAndTheStripGrows)
{
    show(8000, 4000);
    const int oneLine = picFile()->height();
    window.currentFileLabel()->setPath(
        QStringLiteral("/home/technician/Documents/Korvex/Site readings/2026/December/"
                       "boiler-house-north/analyzer-logged-data-0001.txt"));
    window.SizeControls();
    EXPECT_GT(picFile()->height(), oneLine);
    EXPECT_LE(child<QLabel>(window, "lblFile(1)")->geometry().right(), picFile()->width());
    EXPECT_NEAR(tvTreeView()->geometry().bottom(), picFile()->y(), 2);
}

TEST_F(MainWindow, LongNameWithoutBlanksStaysWithinTheStrip)
{
    show(8000, 4000);
    const QString path = NativeName::decode("/data/\xFF\xFE line\nfeed/" + HardName::Long);
    window.currentFileLabel()->setPath(path);
    window.SizeControls();
    const QLabel *label = child<QLabel>(window, "lblFile(1)");
    QString shown = label->text();
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, QString::fromUtf8("/data/\uFFFD\uFFFD line\u21B5feed/") +
                         QString::fromLatin1(HardName::Long));

    // Laid out as the label lays it out, every line fits and the label is tall enough for all.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int width = label->contentsRect().width();
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        EXPECT_LE(line.naturalTextWidth(), width);
        ++lines;
    }
    layout.endLayout();
    EXPECT_GE(lines, 2);
    EXPECT_GE(label->height(), lines * label->fontMetrics().lineSpacing());
    EXPECT_LE(label->geometry().right(), picFile()->width());
}

// A settings file can hold megabytes where a path belongs: the strip shows no more than the
// longest path a file can have, its start and its end, and lays that out at once.
TEST_F(MainWindow, MegabytePathIsShownCutInTheMiddle)
{
    const QString path = QStringLiteral("/data/") + QString(5 * 1024 * 1024, QLatin1Char('a')) +
                         QStringLiteral("/end.txt");
    QString shown = PathLabel::shownText(path);
    shown.remove(QChar(0x200B));
    EXPECT_LE(shown.size(), 4097);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/data/aaa")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("aaa/end.txt")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));

    show(8000, 4000);
    window.currentFileLabel()->setPath(path);
    window.SizeControls();
    EXPECT_EQ(window.currentFileLabel()->path(), path);
    EXPECT_EQ(window.currentFileLabel()->text(), PathLabel::shownText(path));
}

TEST_F(MainWindow, NarrowWindowIsWidenedTo3000)
{
    show(8000, 4000);
    window.resize(window.twipsScale().toPixelsX(2000), window.height());
    EXPECT_EQ(window.frameGeometry().width(), pixelsX(3000)) << "borders included";
    EXPECT_EQ(tvTreeView()->width(), pixelsX(1500));
}

TEST_F(MainWindow, HidingTheToolbarMovesThePanesToTheTop)
{
    show(8000, 4000);
    const int shownTop = tvTreeView()->y();
    const int shownHeight = tvTreeView()->height();
    child<QToolBar>(window, "tbToolBar")->hide();
    window.SizeControls();
    EXPECT_EQ(tvTreeView()->y(), 0);
    EXPECT_EQ(lvListView()->y(), 0);
    EXPECT_NEAR(tvTreeView()->height(),
                shownHeight + child<QToolBar>(window, "tbToolBar")->height(), 1);
    child<QToolBar>(window, "tbToolBar")->show();
    window.SizeControls();
    EXPECT_EQ(tvTreeView()->y(), shownTop);
}

TEST_F(MainWindow, SplitterDragMovesOnlyTheBarUntilRelease)
{
    show(8000, 4000);
    float x = 3000;
    window.SizeControls(x);
    SplitterGrip *grip = child<SplitterGrip>(window, "imgSplitter");

    mouse(grip, QEvent::MouseButtonPress, 1, Qt::LeftButton);
    ASSERT_TRUE(picSplitter()->isVisible());
    EXPECT_EQ(picSplitter()->x(), grip->x());
    EXPECT_EQ(picSplitter()->width(), window.twipsScale().toPixelsX(75));

    mouse(grip, QEvent::MouseMove, window.twipsScale().toPixelsX(1000), Qt::LeftButton);
    EXPECT_NEAR(picSplitter()->x(), pixelsX(4000), 1);
    EXPECT_EQ(tvTreeView()->width(), pixelsX(3000)) << "the panes wait for the release";

    // To the far left: the bar stops at 500, the tree at 1500 once released.
    mouse(grip, QEvent::MouseMove, -grip->x() - 50, Qt::LeftButton);
    EXPECT_EQ(picSplitter()->x(), pixelsX(500));
    mouse(grip, QEvent::MouseButtonRelease, -grip->x() - 50, Qt::NoButton);
    EXPECT_FALSE(picSplitter()->isVisible());
    EXPECT_EQ(tvTreeView()->width(), pixelsX(1500));
    EXPECT_EQ(window.splitterLeft(), 1500.0f);
}

// With no icon theme at all, every button still has its picture, and each picture has ink that
// stands out on a light toolbar and fill that stands out on a dark one.
TEST_F(MainWindow, EveryToolbarButtonHasAPictureThatReadsOnLightAndDark)
{
    QIcon::setThemeSearchPaths({QDir::tempPath()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    frmMain bare;
    int buttons = 0;
    for (const QAction *action : child<QToolBar>(bare, "tbToolBar")->actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        const std::string key = action->objectName().toStdString();
        ASSERT_FALSE(action->icon().isNull()) << key;
        EXPECT_TRUE(action->icon().name().isEmpty()) << key << " comes from a theme";
        const QImage image = action->icon().pixmap(24).toImage();
        int dark = 0;
        int light = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 200)
                    continue;
                dark += pixel.lightnessF() < 0.3 ? 1 : 0;
                light += pixel.lightnessF() > 0.7 ? 1 : 0;
            }
        }
        EXPECT_GE(dark, 20) << key;
        EXPECT_GE(light, 20) << key;
    }
    EXPECT_EQ(buttons, 15);
}

// The gap between the panes is a few pixels; the mouse takes it over six, the panes' edges too.
TEST_F(MainWindow, SplitterTakesTheMouseSixPixelsWide)
{
    show(8000, 4000);
    float x = 3000;
    window.SizeControls(x);
    SplitterGrip *grip = child<SplitterGrip>(window, "imgSplitter");
    QWidget *client = grip->parentWidget();
    const int centre = grip->x() + grip->width() / 2;
    const int first = centre - SplitterGrip::kReachWidth / 2;
    for (int column = first; column < first + SplitterGrip::kReachWidth; ++column) {
        const QPoint point(column, grip->y() + grip->height() / 2);
        QWidget *under = client->childAt(point);
        ASSERT_NE(under, nullptr) << column;
        const QPoint local = under->mapFrom(client, point);
        QTest::mousePress(under, Qt::LeftButton, Qt::NoModifier, local);
        EXPECT_TRUE(picSplitter()->isVisible()) << "column " << column - centre;
        EXPECT_EQ(under->cursor().shape(), Qt::SizeHorCursor) << column - centre;
        QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, local);
        EXPECT_FALSE(picSplitter()->isVisible());
        EXPECT_EQ(window.splitterLeft(), 3000.0f) << "a click does not move the splitter";
    }
    // Past the strip, the panes have the mouse again.
    QWidget *beyond = client->childAt(first + SplitterGrip::kReachWidth + 2, grip->y() + 10);
    EXPECT_EQ(beyond->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindow, DeleteAndInsertRunTheFileCommandsOncePerKey)
{
    show(8000, 4000);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tvTreeView()->setFocus();
    QSignalSpy deletes(child<QAction>(window, "mnuFileDelete"), &QAction::triggered);
    QSignalSpy news(child<QAction>(window, "mnuFileNew"), &QAction::triggered);

    QTest::keyClick(tvTreeView(), Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);
    QTest::keyClick(tvTreeView(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(deletes.count(), 2);
    prompt.chooseFile(std::nullopt); // New asks for the new file's name
    QTest::keyClick(tvTreeView(), Qt::Key_Insert);
    EXPECT_EQ(news.count(), 1);

    // An in-place rename keeps the editing keys to itself.
    auto *editor = new QLineEdit(tvTreeView());
    editor->show();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Insert);
    EXPECT_EQ(deletes.count(), 2);
    EXPECT_EQ(news.count(), 1);
}

// The delete question takes the focus away; when it is answered the key's release must not
// reach the window a second time and ask about the next file.
TEST_F(MainWindow, KeyWhoseCommandTakesTheFocusRunsItOnce)
{
    show(8000, 4000);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy deletes(child<QAction>(window, "mnuFileDelete"), &QAction::triggered);
    QSignalSpy news(child<QAction>(window, "mnuFileNew"), &QAction::triggered);
    const auto loseFocus = [] {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    };
    QObject::connect(child<QAction>(window, "mnuFileDelete"), &QAction::triggered, &window,
                     loseFocus);
    QObject::connect(child<QAction>(window, "mnuFileNew"), &QAction::triggered, &window, loseFocus);

    for (QWidget *pane :
         {static_cast<QWidget *>(lvListView()), static_cast<QWidget *>(tvTreeView())}) {
        pane->setFocus();
        QTest::keyRelease(pane, Qt::Key_Delete);
        pane->setFocus();
        prompt.chooseFile(std::nullopt);
        QTest::keyRelease(pane, Qt::Key_Insert);
    }
    EXPECT_EQ(deletes.count(), 2);
    EXPECT_EQ(news.count(), 2);
}

TEST_F(MainWindow, FolderButtonsAnswerTheirAccessKeys)
{
    show(8000, 4000);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy desktop(child<QPushButton>(window, "cmdDesktop"), &QPushButton::clicked);
    QSignalSpy documents(child<QPushButton>(window, "cmdMyDocuments"), &QPushButton::clicked);
    // A button pressed by its access key shows itself pressed for a moment, then clicks.
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(desktop.wait(2000));
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(documents.wait(2000));
    EXPECT_EQ(desktop.count(), 1);
    EXPECT_EQ(child<QPushButton>(window, "cmdDesktop")->width(), pixelsX(975));
    EXPECT_EQ(child<QPushButton>(window, "cmdMyDocuments")->width(), pixelsX(1215));
    EXPECT_EQ(child<QPushButton>(window, "cmdMyDocuments")->pos(), QPoint(0, 0));
}

TEST_F(MainWindow, ToolbarReportsButtonsAndDropDownEntriesByKey)
{
    // The entry requests data from an analyzer that is not there: the fixture's prompt answers
    // the box that says the port cannot be opened.
    QSignalSpy clicks(&window, &frmMain::toolbarButtonClicked);
    QSignalSpy entries(&window, &frmMain::toolbarButtonMenuClicked);
    window.toolbarButton(QStringLiteral("Abort"))->trigger();
    window.getButtonMenu().at(3)->trigger();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("Abort"));
    ASSERT_EQ(entries.count(), 1);
    EXPECT_EQ(entries.at(0).at(0).toString(), QStringLiteral("GetKelRoute_New"));
    EXPECT_EQ(window.toolbarButton(QStringLiteral("No such key")), nullptr);
}

TEST_F(MainWindow, FirstStartOpensAtTheDefaultsAndClosingStoresEverySection)
{
    window.startUp();
    EXPECT_EQ(window.splitterLeft(), 2000.0f);
    EXPECT_FALSE(window.FocusInTree);
    // The hourglass stays while the start-up folder is read.
    ASSERT_TRUE(waitForListing(*window.browser()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    showStarted();
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.width(), pixelsX(8000));
    EXPECT_EQ(frame.height(), window.twipsScale().toPixelsY(4000));
    const QRect screen = window.screen()->geometry();
    EXPECT_NEAR(frame.x(), (screen.width() - frame.width()) / 2.0, 1) << "centred";
    EXPECT_NEAR(frame.y(), (screen.height() - frame.height()) / 2.0, 1) << "centred";
    window.close();

    ASSERT_TRUE(QFile::exists(settingsFile()));
    EXPECT_EQ(storedDisplay("State"), QStringLiteral("0"));
    EXPECT_EQ(storedDisplay("Width"), QStringLiteral("8000"));
    EXPECT_EQ(storedDisplay("Height"), QStringLiteral("4000"));
    EXPECT_EQ(storedDisplay("Split"), QStringLiteral("2000"));
    EXPECT_EQ(storedDisplay("ViewMode"), QStringLiteral("3"));
    EXPECT_TRUE(Config::SerialSettingsStored());
    EXPECT_EQ(Config::GetRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                                    QStringLiteral("Files"), QStringLiteral("UseDir"),
                                    QStringLiteral("absent")),
              QStringLiteral("False"));
}

// The stored Left, Top, Width and Height are the outer frame, borders and title bar included.
TEST_F(MainWindow, StoredGeometryIsTheFrameRestoredAndWrittenBack)
{
    storeGeometry(600, 450, 9000, 5000);
    storeDisplay("Split", 100);
    window.startUp();
    showStarted();
    const TwipsScale scale = window.twipsScale();
    EXPECT_EQ(window.frameGeometry(),
              QRect(pixelsX(600), scale.toPixelsY(450), pixelsX(9000), scale.toPixelsY(5000)));
    EXPECT_EQ(tvTreeView()->width(), pixelsX(1500)) << "a stored Split of 100";

    resizeFrame(pixelsX(10500), window.frameGeometry().height());
    window.close();
    EXPECT_EQ(storedDisplay("Width"), QStringLiteral("10500"));
    EXPECT_EQ(storedDisplay("Height"), QStringLiteral("5000"));
    EXPECT_EQ(storedDisplay("Left"), QStringLiteral("600"));
    EXPECT_EQ(storedDisplay("Top"), QStringLiteral("450"));
    EXPECT_EQ(storedDisplay("Split"), QStringLiteral("1500"));
}

// Starting and closing without touching the window, again and again, changes nothing stored,
// even for values that fall between two pixels.
TEST_F(MainWindow, StartAndExitCyclesKeepTheStoredGeometry)
{
    storeGeometry(1507, 1493, 9011, 6004);
    for (int cycle = 0; cycle < 3; ++cycle) {
        frmMain restarted;
        restarted.startUp();
        restarted.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&restarted));
        QCoreApplication::processEvents();
        restarted.close();
    }
    EXPECT_EQ(storedDisplay("Left"), QStringLiteral("1507"));
    EXPECT_EQ(storedDisplay("Top"), QStringLiteral("1493"));
    EXPECT_EQ(storedDisplay("Width"), QStringLiteral("9011"));
    EXPECT_EQ(storedDisplay("Height"), QStringLiteral("6004"));
}

// Hand-edited sizes below the minimum open at the minimum: 3000 twips wide, and high enough for
// the menus, the toolbar, the panes, the strip and the status bar.
TEST_F(MainWindow, StoredSizeBelowTheMinimumOpensAtTheMinimum)
{
    const struct
    {
        int width, height;
        bool narrow, low;
    } sizes[] = {{-32768, 4000, true, false},
                 {8000, -5, false, true},
                 {0, 0, true, true},
                 {2985, 300, true, true}};
    for (const auto &size : sizes) {
        frmMain restored;
        storeGeometry(600, 450, size.width, size.height);
        restored.startUp();
        restored.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&restored));
        const QRect frame = restored.frameGeometry();
        EXPECT_EQ(frame.width() == restored.twipsScale().toPixelsX(3000), size.narrow)
            << size.width;
        EXPECT_EQ(restored.height() == restored.minimumHeight(), size.low) << size.height;
        const QWidget *tree = child<FolderTree>(restored, "tvTreeView");
        EXPECT_GT(tree->height(), 0) << size.height;
        EXPECT_GT(tree->y(), child<QToolBar>(restored, "tbToolBar")->geometry().bottom());
        EXPECT_NEAR(tree->geometry().bottom(), child<QFrame>(restored, "picFile")->y(), 2);
        EXPECT_EQ(child<QStatusBar>(restored, "sbStatusBar")->geometry().bottom(),
                  restored.centralWidget()->height() - 1);
    }
}

// A place stored on a screen that is gone (a monitor unplugged, an edited settings file) would
// open the window where nobody can reach it: it opens centred instead, at the stored size.
TEST_F(MainWindow, StoredPlaceOffEveryScreenOpensCentred)
{
    const struct
    {
        int left, top;
    } places[] = {{-30000, -20000}, {32000, 300}, {300, 32000}, {-9500, 300}};
    for (const auto &place : places) {
        frmMain restored;
        storeGeometry(place.left, place.top, 9000, 5000);
        restored.startUp();
        restored.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&restored));
        const QRect frame = restored.frameGeometry();
        const QRect screen = restored.screen()->geometry();
        EXPECT_NEAR(frame.x(), (screen.width() - frame.width()) / 2.0, 1) << place.left;
        EXPECT_NEAR(frame.y(), (screen.height() - frame.height()) / 2.0, 1) << place.top;
        EXPECT_EQ(frame.width(), restored.twipsScale().toPixelsX(9000));
    }
}

TEST_F(MainWindow, SizeBeyondSixteenBitsKeepsTheStoredValue)
{
    storeGeometry(0, 0, 9000, 5000);
    window.startUp();
    showStarted();
    resizeFrame(window.twipsScale().toPixelsX(40005), window.twipsScale().toPixelsY(6000));
    ASSERT_GT(window.frameGeometry().width(), pixelsX(32767));
    window.close();
    EXPECT_EQ(storedDisplay("Width"), QStringLiteral("9000"));
    EXPECT_EQ(storedDisplay("Height"), QStringLiteral("6000"));
}

TEST_F(MainWindow, ClosingMinimisedKeepsTheLoadedGeometryAndReopensMinimised)
{
    storeDisplay("Left", 600);
    storeDisplay("Top", 450);
    storeDisplay("Width", 9000);
    storeDisplay("Height", 5000);
    storeDisplay("Split", 2500);
    storeDisplay("ViewMode", 1);
    window.startUp();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(window.twipsScale().toPixelsX(12000), window.twipsScale().toPixelsY(7000));
    window.move(0, 0);
    float x = 4000;
    window.SizeControls(x);
    window.showMinimized();
    window.close();

    EXPECT_EQ(storedDisplay("State"), QStringLiteral("1"));
    EXPECT_EQ(storedDisplay("Left"), QStringLiteral("600"));
    EXPECT_EQ(storedDisplay("Top"), QStringLiteral("450"));
    EXPECT_EQ(storedDisplay("Width"), QStringLiteral("9000"));
    EXPECT_EQ(storedDisplay("Height"), QStringLiteral("5000"));
    EXPECT_EQ(storedDisplay("Split"), QStringLiteral("2500"));
    EXPECT_EQ(storedDisplay("ViewMode"), QStringLiteral("1"));

    frmMain next;
    next.startUp();
    EXPECT_TRUE(next.windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(MainWindow, ClosingClosesTheOtherWindowsFirst)
{
    show(8000, 4000);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    window.close();
    EXPECT_FALSE(other.isVisible());
}

} // namespace
