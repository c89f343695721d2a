#include "RouteFixtures.h"
#include "support/Controls.h"
#include "support/FileContents.h"
#include "support/HardNames.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "mainwindow/frmMain.h"
#include "platform/NativeName.h"
#include "route/RouteTemplateFile.h"
#include "route/RouteTemplateReader.h"
#include "route/TemplateRecovery.h"
#include "route/frmRouteBuild.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// The main window started with its start-up folder named with a line feed and bytes that are
// not UTF-8, its listing read.
class MainWindowRouteKept : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_startup = m_folder.filePath(HardName::LineFeed + HardName::Latin1);
        ASSERT_EQ(::mkdir(NativeName::encode(m_startup).constData(), 0755), 0);
        Config::Display = {};
        Config::Files = {};
        // Stored as the program stores a path, which keeps bytes that are not UTF-8.
        Config::Files.StartupDir = m_startup;
        Config::SaveFiles();
    }

    // Opens the wizard, lets edit change its template, then ends the session as a logout
    // does: nobody answers any more, and the main window closes the windows above it.
    void endSessionInWizard(frmMain &window,
                            const std::function<void(route::RouteTemplate &)> &edit)
    {
        // The wizard is there, modal, once the command has returned.
        child<QAction>(window, "mnuBuild")->trigger();
        auto *wizard = qobject_cast<route::frmRouteBuild *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        edit(wizard->routeTemplate());
        m_built = route::FormatTemplate(wizard->routeTemplate());
        platform::stopAsking();
        window.close();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The files the start-up folder holds now, read by their bytes.
    QStringList kept() const
    {
        QStringList files;
        DIR *folder = ::opendir(NativeName::encode(m_startup).constData());
        EXPECT_NE(folder, nullptr);
        while (const dirent *entry = folder ? ::readdir(folder) : nullptr) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                files << m_startup + QLatin1Char('/') + NativeName::decode(name);
        }
        if (folder)
            ::closedir(folder);
        return files;
    }

    ScratchFolder m_folder;
    QString m_startup;
    ScriptedPrompt m_prompt;
    QByteArray m_built;
};

} // namespace

// At the end of the session a template that was changed is kept in the start-up folder as the
// wizard would have saved it, and the next start says where and selects it; a fresh template
// that was not touched leaves nothing.
TEST_F(MainWindowRouteKept, UnsavedTemplateIsKeptAtTheEndOfTheSessionAndToldAtTheNextStart)
{
    {
        frmMain window;
        window.startUp();
        ASSERT_TRUE(waitForListing(*window.browser()));
        m_prompt.messages.clear(); // the help folder is not where the program is
        ASSERT_NO_FATAL_FAILURE(endSessionInWizard(window, [](route::RouteTemplate &) {}));
    }
    EXPECT_EQ(kept(), QStringList());
    EXPECT_TRUE(m_prompt.messages.empty());

    platform::resumeAsking();
    {
        frmMain window;
        window.startUp();
        ASSERT_TRUE(waitForListing(*window.browser()));
        m_prompt.messages.clear(); // the help folder is not where the program is
        ASSERT_NO_FATAL_FAILURE(endSessionInWizard(window, [](route::RouteTemplate &t) {
            t.setRunId(QStringLiteral("R1"));
            fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("4"), QStringLiteral("Tag"));
            addItems(t, 0, {QStringLiteral("Valve")});
        }));
    }
    EXPECT_TRUE(m_prompt.messages.empty()) << "nothing is asked at the end of a session";
    const QStringList files = kept();
    ASSERT_EQ(files.size(), 1);
    const QString file = files.front();
    EXPECT_TRUE(FileNamePart(file).startsWith(LoadText(Text::T2601_UnsavedRouteTemplate) + ' '))
        << file.toStdString();
    EXPECT_EQ(contentsOf(file), m_built);
    EXPECT_TRUE(m_built.contains("RUN ID=00R1\r\n"));
    ASSERT_TRUE(route::ReadTemplate(m_built).contents);

    platform::resumeAsking();
    frmMain next;
    next.startUp();
    ASSERT_TRUE(waitForListing(*next.browser()));
    // The box comes in a turn of the window after the start.
    const auto told = [this] {
        return std::find_if(m_prompt.messages.begin(), m_prompt.messages.end(), [](auto &box) {
            return box.text.endsWith(LoadText(Text::T2603_ToGoOnWith));
        });
    };
    if (told() == m_prompt.messages.end()) {
        QEventLoop loop;
        m_prompt.whileAsking = [&loop] { loop.quit(); };
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_NE(told(), m_prompt.messages.end());
    EXPECT_EQ(told()->icon, platform::MessageIcon::Information);
    EXPECT_TRUE(told()->text.contains(NativeName::displayed(file)));
    ASSERT_TRUE(waitForListing(*next.browser()));
    EXPECT_EQ(next.browser()->SelectedFilePath(), file);
    // Told once.
    EXPECT_EQ(route::takeKeptTemplates(next.fileSystem()), QStringList());
}
