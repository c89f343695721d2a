#include "core/Catalogue.h"
#include "core/Config.h"
#include "help/SplashSchedule.h"
#include "help/frmSplash.h"
#include "support/Controls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kShortMs = 30;

// Runs the deleteLater calls that are due.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct ScheduleSpies
{
    explicit ScheduleSpies(SplashSchedule &schedule)
        : closed(&schedule, &SplashSchedule::closeSplash),
          options(&schedule, &SplashSchedule::optionsWanted),
          finished(&schedule, &SplashSchedule::finished)
    {
    }
    QSignalSpy closed;
    QSignalSpy options;
    QSignalSpy finished;
};

TEST(SplashSchedule, MainLoadedWithinTheMinimumTimeClosesWhenTheTimeIsUp)
{
    SplashSchedule schedule([] { return true; }, kShortMs);
    ScheduleSpies spies(schedule);
    schedule.Start();
    schedule.MainLoaded();
    EXPECT_EQ(spies.closed.count(), 0);
    ASSERT_TRUE(spies.closed.wait(2000));
    EXPECT_EQ(spies.finished.count(), 1);
    EXPECT_EQ(spies.options.count(), 0) << "settings are stored";
}

TEST(SplashSchedule, MainLoadedAfterTheMinimumTimeClosesAtOnce)
{
    SplashSchedule schedule([] { return true; }, kShortMs);
    ScheduleSpies spies(schedule);
    schedule.Start();
    QTest::qWait(3 * kShortMs);
    EXPECT_EQ(spies.closed.count(), 0) << "the main window has not loaded yet";
    EXPECT_FALSE(schedule.IsTimerRunning());
    schedule.MainLoaded();
    EXPECT_EQ(spies.closed.count(), 1);
    EXPECT_EQ(spies.finished.count(), 1);
}

TEST(SplashSchedule, DismissClosesAtOnceButOptionsWaitForTheMainWindow)
{
    bool stored = false;
    SplashSchedule schedule([&stored] { return stored; });
    ScheduleSpies spies(schedule);
    schedule.Start();
    schedule.Dismiss();
    EXPECT_EQ(spies.closed.count(), 1);
    EXPECT_FALSE(schedule.IsTimerRunning());
    EXPECT_EQ(spies.options.count(), 0);
    schedule.MainLoaded();
    EXPECT_EQ(spies.options.count(), 1);
    EXPECT_EQ(spies.finished.count(), 1);

    schedule.Dismiss();
    schedule.MainLoaded();
    EXPECT_EQ(spies.closed.count(), 1) << "everything happens once";
    EXPECT_EQ(spies.options.count(), 1);
}

// A splash over an empty settings store: a first start.
class SplashWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/Korvex/ZM.ini"));
        Config::Serial = {};
    }

    QPointer<frmSplash> showSplash(int minimumMs)
    {
        QPointer<frmSplash> splash = new frmSplash(&m_owner, minimumMs);
        splash->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(splash));
        return splash;
    }

    QWidget m_owner;
};

TEST_F(SplashWindow, ShowsTheCatalogueTextsAndTheVersion)
{
    const QPointer<frmSplash> splash = showSplash(SplashSchedule::kMinimumMs);
    EXPECT_EQ(child<QLabel>(splash, "lblVersion")->text(), LoadText(Text::T1057_Version) +
                                                               QLatin1Char(' ') +
                                                               QStringLiteral(KZ_EXPECTED_VERSION));
    EXPECT_EQ(child<QLabel>(splash, "lblCompanyProduct")->text(),
              LoadText(Text::T1059_KorvexCorporation));
    EXPECT_EQ(child<QLabel>(splash, "lblProductName(0)")->text(), LoadText(Text::T1063_Korvex));
    EXPECT_EQ(child<QLabel>(splash, "lblProductName(1)")->text(), LoadText(Text::T1064_Zelmora));
    EXPECT_EQ(child<QLabel>(splash, "lblProductName(1)")->x(),
              child<QLabel>(splash, "lblProductName(0)")->x() +
                  child<QLabel>(splash, "lblProductName(0)")->width());
    EXPECT_FALSE(child<QLabel>(splash, "lblLegalNotice")->text().isEmpty());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::SplashScreen));
}

TEST_F(SplashWindow, KeyClosesItAndAFirstStartAsksForTheOptionsOnceTheMainWindowLoaded)
{
    QPointer<frmSplash> splash = showSplash(SplashSchedule::kMinimumMs);
    QSignalSpy options(splash.data(), &frmSplash::optionsWanted);
    QTest::keyClick(splash.data(), Qt::Key_Space);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(options.count(), 0);
    splash->MainLoaded();
    EXPECT_EQ(options.count(), 1);
    runDeferredDeletes();
    EXPECT_TRUE(splash.isNull());
}

TEST_F(SplashWindow, ClickOnALabelClosesIt)
{
    QPointer<frmSplash> splash = showSplash(SplashSchedule::kMinimumMs);
    QTest::mouseClick(child<QLabel>(splash, "lblVersion"), Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
}

// The splash stays above the other windows: a box shown during start-up (no help file, settings
// that cannot be read) would be hidden under it, so it goes.
TEST_F(SplashWindow, DialogShownMeanwhileClosesIt)
{
    QPointer<frmSplash> splash = showSplash(SplashSchedule::kMinimumMs);
    QWidget other;
    other.show();
    EXPECT_TRUE(splash->isVisible()) << "a window that is no dialog";
    QDialog box;
    box.show();
    EXPECT_FALSE(splash->isVisible());
}

TEST_F(SplashWindow, TimerClosesItAfterTheMainWindowLoadedAndStoredSettingsAskForNothing)
{
    Config::SaveSerialSettings();
    ASSERT_TRUE(Config::SerialSettingsStored());
    QPointer<frmSplash> splash = showSplash(kShortMs);
    QSignalSpy options(splash.data(), &frmSplash::optionsWanted);
    splash->MainLoaded();
    EXPECT_TRUE(splash->isVisible()) << "the minimum time has not passed";
    EXPECT_TRUE(QTest::qWaitFor([&splash] { return splash.isNull(); }, 2000));
    EXPECT_EQ(options.count(), 0);
}

// Where the compositor places and stacks windows itself, the splash is drawn inside the main
// window: centred over it whatever size the window takes after it, above the panes, and never
// taking their keys.
TEST_F(SplashWindow, InsideItsOwnerItStaysCentredAboveThePanesWithoutTakingTheFocus)
{
    m_owner.resize(800, 600);
    auto *pane = new QLabel(QStringLiteral("pane"), &m_owner);
    pane->setGeometry(m_owner.rect());
    m_owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    QPointer<frmSplash> splash =
        new frmSplash(&m_owner, SplashSchedule::kMinimumMs, frmSplash::Placement::InsideOwner);
    splash->show();
    EXPECT_FALSE(splash->isWindow());
    EXPECT_EQ(splash->geometry().center(), m_owner.rect().center());
    EXPECT_TRUE(splash->isAncestorOf(m_owner.childAt(m_owner.rect().center())) ||
                m_owner.childAt(m_owner.rect().center()) == splash)
        << "the pane is drawn over it";
    EXPECT_EQ(splash->focusPolicy(), Qt::NoFocus);

    m_owner.resize(1000, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return m_owner.width() == 1000 && splash->geometry().center() == m_owner.rect().center();
    }));
    QTest::mouseClick(child<QLabel>(splash, "lblVersion"), Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
}

} // namespace
