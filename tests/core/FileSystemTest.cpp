#include "core/FileSystem.h"
#include "core/AppError.h"
#include "platform/NativeName.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/HardNames.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileSystemTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    void make(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray bytesOf(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Runs the call and returns the number of the AppError it throws, 0 when it throws none.
    template <typename Call> static qint32 errorOf(Call call)
    {
        try {
            call();
        } catch (const AppError &e) {
            EXPECT_FALSE(e.description().isEmpty());
            return e.number();
        }
        return 0;
    }

    QTemporaryDir m_dir;
    FileSystem m_fs;
};

TEST_F(FileSystemTest, DescribesFilesAndFolders)
{
    make(QStringLiteral("data/b.txt"), "hello");
    make(QStringLiteral("data/A.TXT"), "");
    make(QStringLiteral("data/.hidden"), "x");
    QDir().mkpath(path(QStringLiteral("data/Sub")));

    EXPECT_TRUE(m_fs.FileExists(path(QStringLiteral("data/b.txt"))));
    EXPECT_FALSE(m_fs.FileExists(path(QStringLiteral("data"))));
    EXPECT_TRUE(m_fs.FolderExists(path(QStringLiteral("data"))));
    EXPECT_FALSE(m_fs.FolderExists(path(QStringLiteral("data/b.txt"))));

    const FileInfo file = m_fs.GetFile(path(QStringLiteral("data/./b.txt")));
    EXPECT_EQ(file.Path, path(QStringLiteral("data/b.txt")));
    EXPECT_EQ(file.Name, QStringLiteral("b.txt"));
    EXPECT_EQ(file.Size, 5);
    EXPECT_FALSE(file.Type.isEmpty());
    EXPECT_EQ(file.DateLastModified, QFileInfo(file.Path).lastModified());

    const FolderInfo folder = m_fs.GetFolder(path(QStringLiteral("data/")));
    EXPECT_EQ(folder.Path, path(QStringLiteral("data")));
    EXPECT_EQ(folder.Name, QStringLiteral("data"));
    ASSERT_EQ(folder.SubFolders.size(), 1);
    EXPECT_EQ(folder.SubFolders[0].Path, path(QStringLiteral("data/Sub")));
    QStringList names;
    for (const FileInfo &f : folder.Files)
        names << f.Name;
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("A.TXT"),
                                  QStringLiteral("b.txt")}));
    EXPECT_EQ(m_fs.GetFolder(QStringLiteral("/")).Name, QString());

    EXPECT_EQ(errorOf([&] { m_fs.GetFile(path(QStringLiteral("data"))); }), 53);
    EXPECT_EQ(errorOf([&] { m_fs.GetFolder(path(QStringLiteral("data/b.txt"))); }), 76);
}

TEST_F(FileSystemTest, ParentFolderNameIsTheFolderPart)
{
    const struct
    {
        const char *path, *parent;
    } cases[] = {{"/data/log.txt", "/data"},
                 {"/data/", "/"},
                 {"/data", "/"},
                 {"/", ""},
                 {"log.txt", ""},
                 {"a/b", "a"}};
    for (const auto &c : cases)
        EXPECT_EQ(m_fs.GetParentFolderName(QString::fromUtf8(c.path)), QString::fromUtf8(c.parent))
            << c.path;
}

TEST_F(FileSystemTest, CopyFileReplacesTheTargetAndKeepsTheSourceTime)
{
    make(QStringLiteral("src.bin"), QByteArray("\x00\x1a\r\n\xff", 5));
    make(QStringLiteral("dst.bin"), "old");
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile src(path(QStringLiteral("src.bin")));
        ASSERT_TRUE(src.open(QIODevice::Append));
        src.setFileTime(old, QFileDevice::FileModificationTime);
    }

    m_fs.CopyFile(path(QStringLiteral("src.bin")), path(QStringLiteral("dst.bin")));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dst.bin"))), QByteArray("\x00\x1a\r\n\xff", 5));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("dst.bin"))).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());

    m_fs.CopyFile(path(QStringLiteral("src.bin")), path(QStringLiteral("src.bin")));
    EXPECT_EQ(bytesOf(path(QStringLiteral("src.bin"))), QByteArray("\x00\x1a\r\n\xff", 5))
        << "a file copied onto itself keeps its content";

    make(QStringLiteral("keep.txt"), "keep");
    EXPECT_EQ(errorOf([&] {
                  m_fs.CopyFile(path(QStringLiteral("src.bin")), path(QStringLiteral("keep.txt")),
                                false);
              }),
              58);
    EXPECT_EQ(bytesOf(path(QStringLiteral("keep.txt"))), QByteArray("keep"));
    EXPECT_EQ(
        errorOf([&] { m_fs.CopyFile(path(QStringLiteral("none")), path(QStringLiteral("x"))); }),
        53);
    EXPECT_EQ(errorOf([&] {
                  m_fs.CopyFile(path(QStringLiteral("src.bin")),
                                path(QStringLiteral("no/such/folder/x")));
              }),
              76);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    EXPECT_EQ(
        errorOf([&] { m_fs.CopyFile(path(QStringLiteral("pipe")), path(QStringLiteral("p2"))); }),
        75);
}

TEST_F(FileSystemTest, FailedCopyLeavesTheOldTargetWhole)
{
    make(QStringLiteral("big.bin"), QByteArray(64 * 1024, 'n'));
    // Its data fits under the limit; its size, all hole, does not.
    make(QStringLiteral("sparse.bin"), "head");
    ASSERT_EQ(
        ::truncate(QFile::encodeName(path(QStringLiteral("sparse.bin"))).constData(), 64 * 1024),
        0);
    for (const char *source : {"big.bin", "sparse.bin"}) {
        make(QStringLiteral("target.bin"), "the old content");
        qint32 error = 0;
        {
            const FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.active());
            error = errorOf([&] {
                m_fs.CopyFile(path(QLatin1String(source)), path(QStringLiteral("target.bin")));
            });
        }
        EXPECT_EQ(error, 61) << source;
        EXPECT_EQ(bytesOf(path(QStringLiteral("target.bin"))), QByteArray("the old content"))
            << source;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3)
            << source << ": no temporary left over";
    }

    make(QStringLiteral("folder/small.txt"), "fits");
    make(QStringLiteral("folder/big.bin"), QByteArray(64 * 1024, 'n'));
    qint32 error = 0;
    {
        const FileSizeLimit limit(1024);
        error = errorOf(
            [&] { m_fs.CopyFolder(path(QStringLiteral("folder")), path(QStringLiteral("copy"))); });
    }
    EXPECT_EQ(error, 61) << "a full disk in a folder copy is reported too";
    EXPECT_EQ(QDir(path(QStringLiteral("copy"))).entryList(QDir::Files),
              QStringList{QStringLiteral("small.txt")});
}

// Where its data and holes lie, as the file system tells them, and how much room it takes.
struct Layout
{
    QList<QPair<qint64, qint64>> data; // start and end of each stretch of data
    qint64 blocks = 0;
};

Layout layoutOf(const QString &file)
{
    Layout layout;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return layout;
    layout.blocks = info.st_blocks;
    for (off_t at = 0; at < info.st_size;) {
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0)
            break;
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        layout.data.append({data, hole});
        at = hole;
    }
    ::close(fd);
    return layout;
}

TEST_F(FileSystemTest, SparseFilesStaySparseAndByteForByteTheSame)
{
    constexpr qint64 kMiB = 1024 * 1024;
    const struct
    {
        const char *name;
        QList<qint64> dataAt; // a MiB of data at each of these MiBs
        qint64 sizeMiB;
    } cases[] = {
        {"hole.bin", {}, 16},
        {"data-hole-data.bin", {0, 15}, 16},
        {"hole-data-hole.bin", {7}, 16},
        {"dense.bin", {0, 1, 2, 3}, 4},
    };
    for (const auto &c : cases) {
        const QString source = path(QStringLiteral("from/") + QLatin1String(c.name));
        QDir().mkpath(path(QStringLiteral("from")));
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (const qint64 at : c.dataAt) {
                file.seek(at * kMiB);
                file.write(QByteArray(kMiB, char('A' + at)));
            }
            file.resize(c.sizeMiB * kMiB);
        }
        const QString copy = path(QStringLiteral("copy-") + QLatin1String(c.name));
        m_fs.CopyFile(source, copy);
        EXPECT_EQ(bytesOf(copy), bytesOf(source)) << c.name;
        const Layout from = layoutOf(source);
        const Layout to = layoutOf(copy);
        EXPECT_EQ(to.data, from.data) << c.name;
        EXPECT_LE(to.blocks, from.blocks) << c.name << ": the holes take no room";
    }

    m_fs.CopyFolder(path(QStringLiteral("from")), path(QStringLiteral("folder-copy")));
    for (const auto &c : cases) {
        const QString source = path(QStringLiteral("from/") + QLatin1String(c.name));
        const QString copy = path(QStringLiteral("folder-copy/") + QLatin1String(c.name));
        EXPECT_EQ(bytesOf(copy), bytesOf(source)) << c.name;
        EXPECT_EQ(layoutOf(copy).data, layoutOf(source).data) << c.name;
    }
}

// Stops a copy after it has been told of a number of pieces.
class StopAfter : public CopyProgress
{
public:
    explicit StopAfter(int pieces) : m_left(pieces) {}
    bool copied(const QString &, qint64 bytes) override
    {
        m_bytes += bytes;
        return --m_left > 0;
    }
    qint64 bytes() const { return m_bytes; }

private:
    int m_left;
    qint64 m_bytes = 0;
};

TEST_F(FileSystemTest, CancelInTheMiddleOfAFileLeavesNoPartOfIt)
{
    constexpr qint64 kSize = 40 * 1024 * 1024;
    make(QStringLiteral("big.bin"), QByteArray(kSize, 'd'));
    for (const bool targetThere : {false, true}) {
        if (targetThere)
            make(QStringLiteral("target.bin"), "the old content");
        StopAfter stop(2);
        EXPECT_THROW(m_fs.CopyFile(path(QStringLiteral("big.bin")),
                                   path(QStringLiteral("target.bin")), true, &stop),
                     CopyCancelled);
        EXPECT_GT(stop.bytes(), 0) << targetThere;
        EXPECT_LT(stop.bytes(), kSize) << targetThere << ": stopped in the middle";
        EXPECT_EQ(bytesOf(path(QStringLiteral("target.bin"))),
                  targetThere ? QByteArray("the old content") : QByteArray("<missing>"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  targetThere ? 2 : 1)
            << targetThere << ": no temporary left over";
    }
}

TEST_F(FileSystemTest, CopyFolderMergesAndRefusesToCopyIntoItself)
{
    make(QStringLiteral("from/a.txt"), "new a");
    make(QStringLiteral("from/deep/b.txt"), "b");
    make(QStringLiteral("to/a.txt"), "old a");
    make(QStringLiteral("to/other.txt"), "other");
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), path(QStringLiteral("from/link"))));

    m_fs.CopyFolder(path(QStringLiteral("from")), path(QStringLiteral("to")));
    EXPECT_EQ(bytesOf(path(QStringLiteral("to/a.txt"))), QByteArray("new a"));
    EXPECT_EQ(bytesOf(path(QStringLiteral("to/deep/b.txt"))), QByteArray("b"));
    EXPECT_EQ(bytesOf(path(QStringLiteral("to/other.txt"))), QByteArray("other"));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("to/link"))).symLinkTarget(),
              path(QStringLiteral("to/a.txt")))
        << "a relative link points into the copy";

    EXPECT_EQ(errorOf([&] {
                  m_fs.CopyFolder(path(QStringLiteral("from")),
                                  path(QStringLiteral("from/deep/x")));
              }),
              70);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("from/deep/x"))));
    EXPECT_EQ(errorOf([&] {
                  m_fs.CopyFolder(path(QStringLiteral("missing")), path(QStringLiteral("y")));
              }),
              76);
}

TEST_F(FileSystemTest, DeleteFileRemovesOnlyFiles)
{
    make(QStringLiteral("rx.tmp"), "x");
    m_fs.DeleteFile(path(QStringLiteral("rx.tmp")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("rx.tmp"))));
    EXPECT_EQ(errorOf([&] { m_fs.DeleteFile(path(QStringLiteral("rx.tmp"))); }), 53);
    EXPECT_EQ(errorOf([&] { m_fs.DeleteFile(m_dir.path()); }), 53);
    EXPECT_TRUE(QFileInfo(m_dir.path()).isDir());
}

TEST_F(FileSystemTest, TempNamesAreFreshBareFileNames)
{
    QSet<QString> names;
    for (int i = 0; i < 50; ++i) {
        const QString name = m_fs.GetTempName();
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_TRUE(name.endsWith(QStringLiteral(".tmp")));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50);
}

TEST_F(FileSystemTest, TextStreamsCarryBytesUnchanged)
{
    const QByteArray bytes("Line 1\r\n\xe9\xff\x00 end", 14);
    TextStream out = m_fs.CreateTextFile(path(QStringLiteral("t.txt")));
    out.Write(bytes.left(5));
    out.Write(bytes.mid(5));
    out.Close();

    TextStream in = m_fs.OpenTextFile(path(QStringLiteral("t.txt")));
    EXPECT_EQ(in.Read(1), QByteArray("L"));
    EXPECT_FALSE(in.AtEndOfStream());
    EXPECT_EQ(in.ReadAll(), bytes.mid(1));
    EXPECT_TRUE(in.AtEndOfStream());
    EXPECT_EQ(errorOf([&] { in.Read(1); }), 62);
    EXPECT_EQ(errorOf([&] { in.Write("x"); }), 54);
    in.Close();

    EXPECT_EQ(errorOf([&] { m_fs.OpenTextFile(path(QStringLiteral("none.txt"))); }), 53);
    EXPECT_EQ(errorOf([&] { m_fs.CreateTextFile(path(QStringLiteral("t.txt")), false); }), 58);
    EXPECT_EQ(errorOf([&] { m_fs.CreateTextFile(path(QStringLiteral("no/dir/t.txt"))); }), 76);
}

TEST_F(FileSystemTest, ReplacedFileChangesOnlyWhenClosed)
{
    make(QStringLiteral("route.txt"), "old route");
    {
        TextStream out = m_fs.CreateTextFile(path(QStringLiteral("route.txt")));
        out.Write("half of a new rou");
        EXPECT_EQ(bytesOf(path(QStringLiteral("route.txt"))), QByteArray("old route"));
    } // dropped without Close, as after an error
    EXPECT_EQ(bytesOf(path(QStringLiteral("route.txt"))), QByteArray("old route"));

    TextStream out = m_fs.CreateTextFile(path(QStringLiteral("route.txt")));
    out.Write("new route");
    out.Close();
    EXPECT_EQ(bytesOf(path(QStringLiteral("route.txt"))), QByteArray("new route"));
}

TEST_F(FileSystemTest, ExclusiveFilesAreNewPrivateAndNeverFollowLinks)
{
    const QString log = path(QStringLiteral("VELD.ERR"));
    make(QStringLiteral("VELD.ERR"), "last transfer's errors");
    EXPECT_EQ(errorOf([&] { m_fs.CreateExclusiveFile(log, false); }), 58);

    TextStream out = m_fs.CreateExclusiveFile(log, true);
    out.Write("Timeout\r\n");
    EXPECT_EQ(bytesOf(log), QByteArray("Timeout\r\n")) << "written straight through";
    out.Close();
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A link planted in the shared folder must not redirect the write.
    make(QStringLiteral("victim.txt"), "precious");
    QFile::remove(log);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("victim.txt")), log));
    EXPECT_EQ(errorOf([&] { m_fs.CreateExclusiveFile(log, false); }), 58);
    TextStream again = m_fs.CreateExclusiveFile(log, true);
    again.Write("new");
    again.Close();
    EXPECT_EQ(bytesOf(path(QStringLiteral("victim.txt"))), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_EQ(bytesOf(log), QByteArray("new"));
}

TEST_F(FileSystemTest, EveryHardNameIsFoundReadCopiedWrittenAndDeletedByItsBytes)
{
    HardNames names;
    ScratchFolder copies;
    ASSERT_TRUE(names.isValid() && copies.isValid());
    QStringList listed;
    for (const FileInfo &file : m_fs.GetFolder(names.path()).Files)
        listed.append(file.Name);
    QStringList expected = HardNames::fileNames();
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    EXPECT_EQ(listed, expected);

    for (const QByteArray &name : HardName::all()) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString source = names.filePath(name);
        const QString copy = copies.filePath(name);
        EXPECT_TRUE(m_fs.FileExists(source));
        const FileInfo file = m_fs.GetFile(source);
        EXPECT_EQ(file.Name, NativeName::decode(name));
        EXPECT_EQ(file.Size, name.size());
        EXPECT_EQ(file.Type, m_fs.GetFile(names.filePath(HardName::Blank)).Type)
            << "typed by its ending, as any other .txt";

        m_fs.CopyFile(source, copy);
        EXPECT_EQ(contentsOf(copy), name);
        TextStream in = m_fs.OpenTextFile(copy);
        EXPECT_EQ(in.ReadAll(), name);
        in.Close();

        TextStream out = m_fs.CreateTextFile(copy);
        out.Write("rewritten");
        out.Close();
        EXPECT_EQ(contentsOf(copy), "rewritten");
        m_fs.DeleteFile(copy);
        EXPECT_FALSE(existsNative(copy));
    }
    EXPECT_TRUE(copies.entries().isEmpty()) << "no temporary file left beside a long name";
}

TEST_F(FileSystemTest, FolderCopyCopiesEveryHardNameAndNamesWhatItCouldNot)
{
    HardNames names;
    ScratchFolder target;
    ASSERT_TRUE(names.isValid() && target.isValid());
    const QString inner = names.addFolderOfHardNames("sub \xE9t\xE9");
    const QString pipe = names.filePath("\xFF pipe");
    ASSERT_EQ(::mkfifo(NativeName::encode(pipe).constData(), 0600), 0);

    const QString copy = target.filePath("copy");
    qint32 number = 0;
    QString description;
    try {
        m_fs.CopyFolder(names.path(), copy);
    } catch (const AppError &e) {
        number = e.number();
        description = e.description();
    }
    EXPECT_EQ(number, 75);
    EXPECT_EQ(description, "Path/File access error: " + NativeName::displayed(pipe));

    QStringList expected = names.entries();
    expected.removeOne(NativeName::decode("\xFF pipe"));
    EXPECT_EQ(entriesOf(copy), expected) << "everything else was copied";
    EXPECT_EQ(entriesOf(copy + "/" + NativeName::decode("sub \xE9t\xE9")), entriesOf(inner));
    for (const QByteArray &name : HardName::all())
        EXPECT_EQ(contentsOf(copy + "/" + NativeName::decode(name)), name);
}

TEST_F(FileSystemTest, FolderCopyNamesTheEntriesItCannotRead)
{
    if (!runsAsOrdinaryUser())
        return;
    HardNames names;
    ScratchFolder target;
    ASSERT_TRUE(names.isValid() && target.isValid());
    const QString locked = names.filePath(HardName::Latin1);
    const QString closed = names.addFolderOfHardNames("closed \xE9");
    ASSERT_EQ(::chmod(NativeName::encode(locked).constData(), 0), 0);
    ASSERT_EQ(::chmod(NativeName::encode(closed).constData(), 0), 0);

    const QString copy = target.filePath("copy");
    QString description;
    try {
        m_fs.CopyFolder(names.path(), copy);
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 70);
        description = e.description();
    }
    EXPECT_TRUE(description.startsWith("Permission denied: ")) << description.toStdString();
    EXPECT_TRUE(description.contains(NativeName::displayed(locked)) ||
                description.contains(NativeName::displayed(closed)))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(" (and 1 more entries not copied)"))
        << description.toStdString();
    QStringList expected = HardNames::fileNames();
    expected.removeOne(NativeName::decode(HardName::Latin1));
    expected.append(
        NativeName::decode("closed \xE9")); // made, though its content could not be read
    expected.sort();
    EXPECT_EQ(entriesOf(copy), expected);
    ::chmod(NativeName::encode(closed).constData(), 0755);
}

} // namespace
