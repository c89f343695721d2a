#include "BrowserFixture.h"

#include "browser/FolderReader.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/NativeName.h"
#include "support/Gate.h"
#include "support/WindowGaps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// The system's reader with hooks: after a number of files it may change the folder or stop at a
// gate; reading a file's content may stop at a gate as well. Runs on the listing thread.
struct ReaderScript
{
    int filesBeforeGate = -1; // -1: never stops
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<Gate> contentGate; // null: content is read at once
    std::function<void(int filesSoFar, const QString &name)> afterFile;
    int failOpenWith = 0;
};

class ScriptedReader : public browser::FolderReader
{
public:
    explicit ScriptedReader(ReaderScript script) : m_script(std::move(script)) {}

    bool open(const QString &folder, int &error) override
    {
        if (m_script.failOpenWith != 0) {
            error = m_script.failOpenWith;
            return false;
        }
        return m_system->open(folder, error);
    }
    std::optional<browser::FileFacts> nextFile() override
    {
        if (m_files == m_script.filesBeforeGate)
            m_script.gate->pass();
        std::optional<browser::FileFacts> file = m_system->nextFile();
        if (file)
            ++m_files;
        if (file && m_script.afterFile)
            m_script.afterFile(m_files, file->name);
        return file;
    }
    QStringList subfolders() override { return m_system->subfolders(); }
    bool removed() override { return m_system->removed(); }
    QByteArray head(const QString &name, qint64 limit) override
    {
        if (m_script.contentGate)
            m_script.contentGate->pass();
        return m_system->head(name, limit);
    }

private:
    ReaderScript m_script;
    std::unique_ptr<browser::FolderReader> m_system = browser::systemFolderReader();
    int m_files = 0;
};

class ListingTest : public BrowserFixture
{
protected:
    ~ListingTest() override
    {
        // Threads still held at a gate end with the test.
        for (const std::shared_ptr<Gate> &gate : m_gates)
            gate->open();
    }

    // The listings of folder follow the script; other folders are read as usual.
    void script(const QString &relative, ReaderScript script)
    {
        m_gates.push_back(script.gate);
        if (script.contentGate)
            m_gates.push_back(script.contentGate);
        m_scripts.insert(pathOf(relative), std::move(script));
        m_browser.setFolderReader([this]() -> std::unique_ptr<browser::FolderReader> {
            return std::make_unique<Reader>(this);
        });
    }
    void makeFiles(const QString &folder, int count)
    {
        for (int i = 0; i < count; ++i)
            makeFile(QStringLiteral("%1/f%2.txt").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
    }
    // A window stuck behind a folder that never answers would never tick again; a loaded machine
    // can hold up a healthy one for a tenth of a second. How fast it answers is the bench's job.
    static constexpr qint64 kAnswering = 1000;

    // Runs the event loop for ms, or until done says so, and returns the longest time it went
    // without a tick.
    static qint64 longestStall(int ms, const std::function<bool()> &done = {})
    {
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longest = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { longest = std::max(longest, sinceTick.restart()); });
        ticks.start(5);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < ms && !(done && done()))
            QTest::qWait(10);
        return std::max(longest, sinceTick.elapsed());
    }
    bool hourglassShown() const
    {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    void clickWithoutWaiting(const QString &relative)
    {
        m_browser.NodeClick(m_tree.nodeForKey(PathKey(pathOf(relative))));
    }

    std::vector<std::shared_ptr<Gate>> m_gates;

private:
    // Picks the script by the folder it is asked to open.
    class Reader : public browser::FolderReader
    {
    public:
        explicit Reader(ListingTest *test) : m_test(test) {}
        bool open(const QString &folder, int &error) override
        {
            m_reader = std::make_unique<ScriptedReader>(m_test->m_scripts.value(folder));
            return m_reader->open(folder, error);
        }
        std::optional<browser::FileFacts> nextFile() override { return m_reader->nextFile(); }
        QStringList subfolders() override { return m_reader->subfolders(); }
        bool removed() override { return m_reader->removed(); }
        QByteArray head(const QString &name, qint64 limit) override
        {
            return m_reader->head(name, limit);
        }

    private:
        ListingTest *m_test;
        std::unique_ptr<browser::FolderReader> m_reader;
    };

    QHash<QString, ReaderScript> m_scripts;
};

} // namespace

TEST_F(ListingTest, AFolderThatNeverAnswersLeavesTheWindowAnsweringAndAClickElsewhereLeavesIt)
{
    makeFiles("hung", 50);
    makeFile("other/kept.txt");
    loadDriveTree();
    ReaderScript hung;
    hung.filesBeforeGate = 20;
    script("hung", hung);

    clickWithoutWaiting("hung");
    // A slow machine (or a sanitizer build) may take a while to read the twenty files.
    EXPECT_LT(longestStall(5000, [this] { return listedNames().size() >= 20; }), kAnswering);
    // What was read before the folder stopped answering shows, in order, with the hourglass.
    EXPECT_TRUE(m_browser.isListing());
    EXPECT_TRUE(hourglassShown());
    const QStringList shown = listedNames();
    EXPECT_EQ(shown.size(), 20);
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end(), browser::nameLess);
    EXPECT_EQ(shown, sorted);
    EXPECT_EQ(Config::Files.Current, QString());

    clickFolder("other");
    EXPECT_EQ(listedNames(), QStringList({"kept.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("other/kept.txt"));
    EXPECT_FALSE(hourglassShown());

    // The mount answers at last: what it read goes nowhere.
    m_gates.front()->open();
    EXPECT_LT(longestStall(100), kAnswering);
    EXPECT_EQ(listedNames(), QStringList({"kept.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("other/kept.txt"));
}

TEST_F(ListingTest, FilesReadBeforeTheFolderStopsAnsweringShowTypedByTheirContent)
{
    for (int i = 0; i < 15; ++i) {
        makeFile(QStringLiteral("hung/note %1").arg(i), "plain words\n");
        makeFile(QStringLiteral("hung/f%1.txt").arg(i), "x");
    }
    loadDriveTree();
    ReaderScript hung;
    hung.filesBeforeGate = 20;
    script("hung", hung);

    clickWithoutWaiting("hung");
    EXPECT_LT(longestStall(5000, [this] { return listedNames().size() >= 20; }), kAnswering);
    EXPECT_TRUE(m_browser.isListing());
    ASSERT_EQ(listedNames().size(), 20);
    const QString plain = QMimeDatabase().mimeTypeForName("text/plain").comment();
    for (int row = 0; row < m_list.model()->rowCount(); ++row)
        EXPECT_EQ(m_list.model()->entry(row).typeName, plain)
            << listedNames().at(row).toStdString();
}

TEST_F(ListingTest, TheLastOfSeveralClicksDuringAListingWins)
{
    makeFiles("slow", 30);
    makeFile("first/one.txt");
    makeFile("last/two.txt");
    loadDriveTree();
    ReaderScript slow;
    slow.filesBeforeGate = 5;
    script("slow", slow);
    QSignalSpy finished(&m_browser, &FileBrowser::listingFinished);

    clickWithoutWaiting("slow");
    clickWithoutWaiting("first");
    m_gates.front()->open();
    clickFolder("last");

    EXPECT_EQ(listedNames(), QStringList({"two.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("last/two.txt"));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ListingTest, AFileAddedToTheListWhileItsFolderIsReadIsListedOnce)
{
    makeFiles("data", 30);
    const QString pasted = makeFile("data/pasted.txt");
    loadDriveTree();
    ReaderScript slow;
    slow.filesBeforeGate = 5;
    script("data", slow);

    clickWithoutWaiting("data");
    // A paste or a drop adds its file at once, whether or not the listing has met it.
    EXPECT_TRUE(m_browser.AddFileToList(pasted));
    m_gates.front()->open();
    waitForListing();
    EXPECT_EQ(listedNames().count(QStringLiteral("pasted.txt")), 1);
    EXPECT_EQ(m_list.model()->rowCount(), 31);
}

TEST_F(ListingTest, AFolderChangedWhileItIsReadListsWhatIsThereAndNothingTwice)
{
    makeFiles("busy", 60);
    loadDriveTree();
    QStringList seen;
    QStringList removed;
    ReaderScript busy;
    busy.afterFile = [&](int filesSoFar, const QString &read) {
        seen << read;
        if (filesSoFar != 10)
            return;
        // Another program removes every file not read yet and writes new ones.
        for (const QString &name : QDir(pathOf("busy")).entryList(QDir::Files)) {
            if (!seen.contains(name) && QFile::remove(pathOf("busy/" + name)))
                removed << name;
        }
        for (int i = 0; i < 5; ++i)
            makeFile(QStringLiteral("busy/new%1.txt").arg(i));
    };
    script("busy", busy);

    clickFolder("busy");
    const QStringList listed = listedNames();
    EXPECT_EQ(listed.size(), QSet<QString>(listed.begin(), listed.end()).size())
        << "a file listed twice";
    EXPECT_GE(listed.size(), 10);
    EXPECT_LE(listed.size(), 15);
    for (const QString &name : listed)
        EXPECT_TRUE(QFile::exists(pathOf("busy/" + name))) << name.toStdString();
    EXPECT_EQ(removed.size(), 50);
    for (const QString &name : seen.mid(0, 10))
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    EXPECT_EQ(Config::Files.Current, pathOf("busy/" + listed.first()));
}

TEST_F(ListingTest, AFolderRemovedWhileItIsReadIsReportedAndItsParentShown)
{
    makeFiles("data/going", 40);
    makeFile("data/stays.txt");
    loadDriveTree();
    expand(m_tree.topLevelItem(0));
    expand(m_tree.nodeForKey(PathKey(pathOf("data"))));
    ReaderScript going;
    going.afterFile = [this](int filesSoFar, const QString &) {
        if (filesSoFar == 5)
            QDir(pathOf("data/going")).removeRecursively();
    };
    script("data/going", going);

    clickFolder("data/going");
    waitForListing();
    ASSERT_EQ(messageTexts(), QList<QString>({LoadText(Text::T1222_TheSpecifiedPathWas)}));
    EXPECT_EQ(m_tree.nodeForKey(PathKey(pathOf("data/going"))), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(listedNames(), QStringList({"stays.txt"}));
}

TEST_F(ListingTest, AFolderThatCannotBeReadIsReported)
{
    makeFile("locked/secret.txt");
    loadDriveTree();
    ReaderScript locked;
    locked.failOpenWith = EACCES;
    script("locked", locked);
    Config::Files.Current = pathOf("locked/secret.txt");

    clickFolder("locked");
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_TRUE(m_prompt.messages[0].title.endsWith(LoadText(Text::T1309_FolderSelection)));
    EXPECT_TRUE(m_prompt.messages[0].text.contains(QStringLiteral("70"))) << "Permission denied";
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    EXPECT_EQ(Config::Files.Current, QString());
    EXPECT_FALSE(hourglassShown());
}

TEST_F(ListingTest, FilesWhoseNameSaysNothingAreTypedAfterTheListIsComplete)
{
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    makeFile("data/snapshot", png);
    makeFile("data/a.txt", "text");
    loadDriveTree();
    ReaderScript typing;
    typing.contentGate = std::make_shared<Gate>();
    script("data", typing);
    QSignalSpy finished(&m_browser, &FileBrowser::listingFinished);
    QSignalSpy changed(m_list.model(), &QAbstractItemModel::dataChanged);

    m_browser.SetFilePath(pathOf("data/snapshot"));
    ASSERT_TRUE(finished.wait(5000));
    // Complete and selected before the content is read; the type follows.
    EXPECT_EQ(listedNames(), QStringList({"a.txt", "snapshot"}));
    EXPECT_EQ(Config::Files.Current, pathOf("data/snapshot"));
    const QModelIndex type = m_list.model()->index(1, browser::TypeColumn);
    EXPECT_EQ(type.data().toString(), QString());
    EXPECT_TRUE(m_browser.isListing());
    const int untypedIcon = m_list.model()->entry(1).iconIndex;

    typing.contentGate->open();
    waitForListing();
    EXPECT_EQ(type.data().toString(), QMimeDatabase().mimeTypeForName("image/png").comment());
    EXPECT_GE(changed.count(), 1);
    EXPECT_NE(m_list.model()->entry(1).iconIndex, untypedIcon);
    EXPECT_NE(m_list.model()->entry(1).iconIndex, m_list.model()->entry(0).iconIndex);
    EXPECT_EQ(Config::Files.Current, pathOf("data/snapshot"));
}

TEST_F(ListingTest, AListSortedByTypeTakesTypedFilesToTheirPlaceAndKeepsTheSelection)
{
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    makeFile("data/snapshot", png);
    makeFile("data/notes", "plain words\n");
    for (const char *name : {"a.txt", "b.png", "c.html", "d.zip"})
        makeFile(QStringLiteral("data/") + QLatin1String(name), "x");
    loadDriveTree();
    ReaderScript typing;
    typing.contentGate = std::make_shared<Gate>();
    script("data", typing);
    m_list.headerClicked(browser::TypeColumn);
    QSignalSpy finished(&m_browser, &FileBrowser::listingFinished);

    m_browser.SetFilePath(pathOf("data/snapshot"));
    ASSERT_TRUE(finished.wait(5000));
    typing.contentGate->open();
    waitForListing();
    QStringList types;
    for (int row = 0; row < m_list.model()->rowCount(); ++row)
        types << m_list.model()->entry(row).typeName;
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(types, sorted);
    EXPECT_FALSE(types.contains(QString()));
    EXPECT_EQ(selectedName(), QStringLiteral("snapshot"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/snapshot"));
}

TEST_F(ListingTest, HardNamesAreListedWithTheirExactBytes)
{
    makeFolder("data");
    const QByteArray folder = NativeName::encode(pathOf("data"));
    const QList<QByteArray> names = {"with blank.txt",       "100%.txt",
                                     "line\nfeed.txt",       "-leading dash.txt",
                                     "latin1 \xe9t\xe9.txt", "\xff\xfe"};
    for (const QByteArray &name : names) {
        const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
    }
    loadDriveTree();
    clickFolder("data");

    ASSERT_EQ(m_list.model()->rowCount(), names.size());
    QList<QByteArray> listed;
    for (int row = 0; row < m_list.model()->rowCount(); ++row) {
        const FileEntry &entry = m_list.model()->entry(row);
        listed << NativeName::encode(entry.name);
        EXPECT_EQ(NativeName::encode(entry.path()), folder + '/' + listed.last());
    }
    std::sort(listed.begin(), listed.end());
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(m_prompt.messages.empty());
    // Qt's own file classes cannot remove names that are not UTF-8.
    for (const QByteArray &name : names)
        ::unlink((folder + '/' + name).constData());
}

namespace {

TEST_F(ListingTest, ALargeFolderIsListedSortedAndTypedWhileTheWindowAnswers)
{
    // Enough files that the list merges its batches on a thread; one in ten typed by content.
    constexpr int kFiles = 40000;
    const QString folder = makeFolder("many");
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("reading %1%2")
                                 .arg((i * 7919) % kFiles)
                                 .arg(i % 10 == 0 ? QString() : QStringLiteral(".txt"));
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("0001,CO2,12\n") == 12);
    }
    loadDriveTree();

    double longestGapMs = 0;
    qint64 longestWallMs = 0;
    {
        const WindowGaps gaps;
        m_browser.SetFilePath(pathOf("many/reading 123.txt"));
        waitForListing();
        longestGapMs = gaps.longestCpuMs();
        longestWallMs = gaps.longestWallMs();
    }

    const QStringList names = listedNames();
    ASSERT_EQ(names.size(), kFiles);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), browser::nameLess));
    for (int row = 0; row < kFiles; ++row)
        ASSERT_FALSE(m_list.model()->entry(row).typeName.isEmpty()) << names.at(row).toStdString();
    EXPECT_EQ(selectedName(), QStringLiteral("reading 123.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("many/reading 123.txt"));
    EXPECT_LE(longestGapMs, WindowGaps::scaled(50)) << "longest wall-clock gap: " << longestWallMs;
}

} // namespace
