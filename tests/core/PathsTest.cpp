#include "core/Paths.h"
#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/PrivateTempFolder.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PathText, SplitsPathsIntoFolderNameAndExtension)
{
    const struct
    {
        const char *path, *parent, *name, *extension, *baseName;
    } cases[] = {
        {"/data/log.txt", "/data", "log.txt", ".txt", "log"},
        {"/data/", "/data", "", "", ""},
        {"/data", "", "data", "", "data"},
        {"/", "", "", "", ""},
        {"/log.txt", "", "log.txt", ".txt", "log"},
        {"log.txt", "", "log.txt", ".txt", "log"},
        {"x", "", "x", "", "x"},
        // Blanks and line feeds belong to the names they stand in.
        {"/data/ log.txt \n", "/data", " log.txt \n", ".txt \n", " log.txt \n"},
        {"/my data /x", "/my data ", "x", "", "x"},
        {"/data/archive.tar.gz", "/data", "archive.tar.gz", ".gz", "archive.tar.gz"},
        {"/ver1.2/readme", "/ver1.2", "readme", ".2/readme", "readme"},
        {"/data/page.html", "/data", "page.html", ".html", "page.html"},
        {"/data/Reports", "/data", "Reports", "", "Reports"},
        {"/data/x.y", "/data", "x.y", ".y", "x.y"},
        {"", "", "", "", ""},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(ParentPath(path), QString::fromUtf8(c.parent)) << c.path;
        EXPECT_EQ(FileNamePart(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(FileExtension(path), QString::fromUtf8(c.extension)) << c.path;
        EXPECT_EQ(FileBaseName(path), QString::fromUtf8(c.baseName)) << c.path;
    }
}

TEST(PathText, JoinsAndCleansPathsWithoutTouchingTheDisk)
{
    EXPECT_EQ(ChildPath(QStringLiteral("/"), QStringLiteral("a.txt")), "/a.txt");
    EXPECT_EQ(ChildPath(QStringLiteral("/data"), QStringLiteral("a.txt")), "/data/a.txt");
    EXPECT_EQ(AbsolutePath(QStringLiteral("/data/./sub/../missing.txt")), "/data/missing.txt");
    EXPECT_EQ(AbsolutePath(QStringLiteral("sub/")), QDir::currentPath() + QStringLiteral("/sub"));
}

TEST(PathText, MiddleElidedKeepsStartAndEndAndNeverSplitsASurrogatePair)
{
    const QString face = QString::fromUtf8("\U0001F600");
    const QChar ellipsis(0x2026);
    const struct
    {
        QString text;
        qsizetype most;
        QString elided;
    } cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 5, QString("ab") + ellipsis + "fg"},
        {"abcdefgh", 6, QString("ab") + ellipsis + "fgh"},
        // Cut between the two halves of a pair: the pair goes whole.
        {"a" + face + "bcdefgh", 6, QString("a") + ellipsis + "fgh"},
        {"abcdefg" + face + "hi", 6, QString("ab") + ellipsis + "hi"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MiddleElided(c.text, c.most), c.elided) << c.text.toStdString();
}

TEST(PathDisk, ExistsAndFullPathTellFilesFromFolders)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Log.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();

    EXPECT_TRUE(PathExists(file, 0));
    EXPECT_FALSE(PathExists(file, kDirectoryAttribute));
    EXPECT_TRUE(PathExists(dir.path(), kDirectoryAttribute));
    EXPECT_FALSE(PathExists(dir.path(), 0));
    EXPECT_FALSE(PathExists(dir.filePath(QStringLiteral("log.txt")), 0)) << "case matters";
    EXPECT_FALSE(PathExists(QString(), kDirectoryAttribute));
    EXPECT_FALSE(PathExists(QStringLiteral("/no/such/place"), 0));

    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(FullFilePath(dir.path() + QStringLiteral("/./sub/../Log.txt")), file);
    QDir::setCurrent(dir.path());
    EXPECT_EQ(FullFilePath(QStringLiteral("Log.txt")), file);
    EXPECT_EQ(FullFilePath(dir.path()), QString());
    EXPECT_EQ(FullFilePath(dir.filePath(QStringLiteral("missing.txt"))), QString());
    EXPECT_EQ(FullFilePath(QString()), QString());
}

TEST(PathKeys, KeepCaseAndIgnoreOnlySpelling)
{
    EXPECT_EQ(PathKey(QStringLiteral("/Data/Log.TXT")), QStringLiteral("/Data/Log.TXT"));
    EXPECT_EQ(PathKey(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(PathKey(QStringLiteral("/data/")), QStringLiteral("/data"));
    EXPECT_TRUE(SamePath(QStringLiteral("/data//sub/"), QStringLiteral("/data/sub")));
    EXPECT_FALSE(SamePath(QStringLiteral("/data/X.TXT"), QStringLiteral("/data/x.txt")));
    EXPECT_TRUE(SamePath(QString(), QString()));
    EXPECT_FALSE(SamePath(QString(), QStringLiteral("/")));
}

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"TEMP", "TMP", "TMPDIR"})
            m_saved.push_back(qgetenv(name));
    }
    void TearDown() override
    {
        const char *names[] = {"TEMP", "TMP", "TMPDIR"};
        for (int i = 0; i < 3; ++i)
            qputenv(names[i], m_saved[i]);
    }
    std::vector<QByteArray> m_saved;
    QTemporaryDir m_dir;
};

TEST_F(TempDirTest, TakesTheFirstVariableNamingAnExistingFolder)
{
    const QString tmp = m_dir.path() + QStringLiteral("/tmp/");
    QDir().mkpath(tmp);
    qputenv("TEMP", QFile::encodeName(m_dir.path() + QStringLiteral("/missing")));
    qputenv("TMP", QFile::encodeName(tmp));
    EXPECT_EQ(GetTempDir(), tmp) << "returned unchanged, trailing slash kept";

    qputenv("TEMP", QFile::encodeName(m_dir.path()));
    EXPECT_EQ(GetTempDir(), m_dir.path());

    qunsetenv("TEMP");
    qunsetenv("TMP");
    qputenv("TMPDIR", QFile::encodeName(tmp + QStringLiteral("gone")));
    EXPECT_TRUE(PathExists(GetTempDir(), kDirectoryAttribute))
        << "falls back to a folder that exists";
}

// A folder others may write in gets a private subfolder of the user's; one of their own is
// used as it is.
TEST_F(TempDirTest, SharedFolderGivesAPrivateSubfolder)
{
    PrivateTempFolder temp;
    qputenv("TEMP", QFile::encodeName(m_dir.path()));
    EXPECT_EQ(temp.path(), m_dir.path());

    const QString shared = m_dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    qputenv("TEMP", QFile::encodeName(shared));
    const QString own = shared + QStringLiteral("/korvexzelmora-") + QString::number(::getuid());
    const auto modeOf = [&own] {
        struct stat info = {};
        ::lstat(QFile::encodeName(own).constData(), &info);
        return info.st_mode;
    };
    EXPECT_EQ(temp.path(), own);
    EXPECT_TRUE(S_ISDIR(modeOf()));
    EXPECT_EQ(modeOf() & 0777, 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(temp.path(), own);
    EXPECT_EQ(modeOf() & 0777, 0700u) << "closed to others again";
    EXPECT_EQ(temp.takeNotice(), QString());
}

// What someone may put where the user's private subfolder of a shared folder belongs, before
// the user's first transfer made it: a fresh private folder beside it serves for the rest of the
// run, the user is told once, and what was put there is left alone. Root plays the other user,
// whose folder only root can make, and the test runs again as an ordinary user.
TEST_F(TempDirTest, SubfolderInAnothersHandsGivesAFreshOneToldOnce)
{
    QTemporaryDir othersShared(QStringLiteral("/tmp/kz-shared-XXXXXX"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(othersShared.path()).constData(), 01777), 0);
        ASSERT_TRUE(QDir(othersShared.path()).mkdir(QStringLiteral("korvexzelmora-65534")));
        qputenv("KZ_OTHERS_SHARED", QFile::encodeName(othersShared.path()));
    }
    if (!runsAsOrdinaryUser())
        return;
    const QString user = QString::number(::getuid());
    QStringList shared{qEnvironmentVariable("KZ_OTHERS_SHARED")};
    for (const char *planted : {"link", "file"}) {
        const QString folder = m_dir.filePath(QLatin1String(planted));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        const QString blocked = folder + QStringLiteral("/korvexzelmora-") + user;
        if (planted == std::string("link"))
            ASSERT_TRUE(QFile::link(m_dir.path(), blocked));
        else
            ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));
        shared << folder;
    }
    shared.removeAll(QString());
    for (const QString &folder : shared) {
        SCOPED_TRACE(folder.toStdString());
        const QString blocked = folder + QStringLiteral("/korvexzelmora-") + user;
        struct stat before = {};
        ASSERT_EQ(::lstat(QFile::encodeName(blocked).constData(), &before), 0);
        qputenv("TEMP", QFile::encodeName(folder));
        PrivateTempFolder temp;
        const QString fresh = temp.path();
        EXPECT_TRUE(fresh.startsWith(blocked + QLatin1Char('-'))) << fresh.toStdString();
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(temp.takeNotice(), LoadText(Text::T1492_ThePrivateFolderFor).arg(blocked, fresh));
        EXPECT_EQ(temp.takeNotice(), QString()) << "told once";
        EXPECT_EQ(temp.path(), fresh) << "the same for the rest of the run";
        EXPECT_EQ(temp.takeNotice(), QString());
        struct stat after = {};
        ASSERT_EQ(::lstat(QFile::encodeName(blocked).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        QDir(fresh).removeRecursively();
    }
    EXPECT_EQ(shared.size(), ::getuid() == 65534 ? 3 : 2) << "the other user's folder was tried";
}

TEST(Recycle, MovesTheFileToTheTrashNotAway)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir(data).removeRecursively();
    const QString folder = QDir::homePath() + QStringLiteral("/recycle");
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    const QString file = folder + QStringLiteral("/Old Log.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("keep me");
    out.close();

    EXPECT_TRUE(RecycleFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/Trash/files/Old Log.txt")));
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing left in the working folder";
    EXPECT_FALSE(RecycleFile(folder + QStringLiteral("/missing.txt")));
}

TEST(SystemHelpers, ThisIsNoWindows95)
{
    EXPECT_FALSE(RunningWin95());
}

} // namespace
