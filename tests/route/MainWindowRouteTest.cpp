#include "RouteFixtures.h"
#include "support/Controls.h"
#include "support/FileContents.h"
#include "support/HardNames.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "mainwindow/frmMain.h"
#include "route/frmRouteBuild.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using platform::Answer;

namespace {

// The main window started in a folder of its own, its listing read.
class MainWindowRouteOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/Korvex/ZM.ini"));
        Config::Display = {};
        Config::Files = {};
        Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                               QStringLiteral("Files"), QStringLiteral("StartupDir"),
                               m_folder.path());
        m_window.startUp();
        ASSERT_TRUE(waitForListing(*m_window.browser()));
        m_prompt.messages.clear();
    }

    // Writes the file and selects it in the list.
    QString select(const QByteArray &name, const QByteArray &text)
    {
        const QString path = m_folder.path() + QLatin1Char('/') + NativeName::decode(name);
        // By its bytes: a name that is not UTF-8 is no QFile's.
        const int fd = ::open(NativeName::encode(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
        m_window.SetFilePath(path);
        EXPECT_TRUE(waitForListing(*m_window.browser()));
        EXPECT_EQ(m_window.browser()->SelectedFilePath(), path);
        return path;
    }

    ScratchFolder m_folder;
    ScriptedPrompt m_prompt;
    frmMain m_window;
};

} // namespace

// The selected file opens in the wizard; one more item and Save over it writes the file the
// wizard would have written for that template.
TEST_F(MainWindowRouteOpen, SelectedTemplateOpensAndIsSavedOverWithAnItemMore)
{
    QByteArray expected = workedExampleFile();
    expected.replace("B2\r\n", "B2\r\nC3\r\n");
    for (const QByteArray &name : {HardName::Percent, HardName::Latin1}) {
        SCOPED_TRACE(name.toStdString());
        m_prompt.saves.clear();
        const QString path = select(name, workedExampleFile());
        // The wizard is there, modal, once the command has returned.
        child<QAction>(m_window, "mnuOpenRoute")->trigger();
        auto *wizard = qobject_cast<route::frmRouteBuild *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        route::RouteTemplate &t = wizard->routeTemplate();
        EXPECT_EQ(t.runId(), "0042");
        addItems(t, 2, {QStringLiteral("C3")});
        m_prompt.chooseFile(path);
        m_prompt.answer(Answer::Yes); // close the wizard
        QTest::mouseClick(child<QPushButton>(wizard, "cmdSave"), Qt::LeftButton);
        ASSERT_EQ(m_prompt.saves.size(), 1u);
        EXPECT_EQ(m_prompt.saves[0].fileName, NativeName::decode(name));
        EXPECT_EQ(contentsOf(path), expected);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainWindowRouteOpen, SelectedFileThatIsNoTemplateIsRefused)
{
    const QString path = select(HardName::Blank, "Just a note\r\n");
    child<QAction>(m_window, "mnuOpenRoute")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no wizard waits
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_TRUE(m_prompt.messages[0].text.contains(LoadText(Text::T1504_Line).arg(1) +
                                                   QStringLiteral(" Just a note")));
    EXPECT_EQ(contentsOf(path), "Just a note\r\n");
}

// Edit > Build opens a fresh wizard that starts its save dialog in the tree's folder and shows
// the saved file in the browser.
TEST(MainWindowRoute, BuildOpensTheWizardAndTheSavedFileIsShown)
{
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Korvex/ZM.ini"));
    Config::Display = {};
    Config::Files = {};
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                           QStringLiteral("Files"), QStringLiteral("StartupDir"), start.path());
    ScriptedPrompt prompt;
    frmMain window;
    window.startUp();
    ASSERT_TRUE(waitForListing(*window.browser()));
    prompt.messages.clear();

    const QString path = start.path() + QStringLiteral("/route.txt");
    child<QAction>(window, "mnuBuild")->trigger();
    auto *wizard = qobject_cast<route::frmRouteBuild *>(QApplication::activeModalWidget());
    ASSERT_NE(wizard, nullptr);
    route::RouteTemplate &t = wizard->routeTemplate();
    EXPECT_EQ(t.runId(), "");
    t.setRunId(QStringLiteral("R1"));
    t.setWidthText(0, QStringLiteral("4"));
    t.setLabelText(0, QStringLiteral("Tag"));
    prompt.answer(Answer::Yes); // no display data: go on
    prompt.chooseFile(path);
    prompt.answer(Answer::Yes); // close the wizard
    QTest::mouseClick(child<QPushButton>(wizard, "cmdSave"), Qt::LeftButton);
    ASSERT_TRUE(waitForListing(*window.browser()));

    ASSERT_EQ(prompt.saves.size(), 1u);
    EXPECT_EQ(QDir(prompt.saves[0].startFolder), QDir(start.path()));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Config::Files.Current, path);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
