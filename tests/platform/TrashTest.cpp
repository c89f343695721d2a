// The trash as the desktop's own programs see it: what we trash, gio and trash-cli list and
// restore to its exact name and place.
#include "platform/Trash.h"
#include "platform/NativeName.h"
#include "support/DesktopProgram.h"
#include "support/FileContents.h"
#include "support/HardNames.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Judge { Gio, TrashCli };

const char *nameOf(Judge judge)
{
    return judge == Judge::Gio ? "gio" : "trash-cli";
}

// Restores, with the judge's own commands, the items of the trash that lay in folder: gio
// through the trash backend of gvfs on a D-Bus session of its own, trash-cli one at a time.
ProgramRun restoreAll(Judge judge, const QString &folder, qsizetype count)
{
    // Other tests may have items in the trash of volumes of their own meanwhile: only those
    // that lay in folder are restored.
    if (judge == Judge::Gio)
        return runProgram("dbus-run-session",
                          {"--", "sh", "-c",
                           "gio trash --list | grep -F \"$(printf '\\t')$1/\" | cut -f1 | "
                           "while IFS= read -r uri; do gio trash --restore \"$uri\" || exit 1; "
                           "done",
                           "sh", folder});
    return runProgram("sh", {"-c",
                             QStringLiteral("for i in $(seq %1); do echo 0 | trash-restore \"$1\" "
                                            ">/dev/null || exit 1; done")
                                 .arg(count),
                             "sh", folder});
}

// The Path lines of the info files in the trash folder, sorted.
QList<QByteArray> pathLines(const QByteArray &trash)
{
    QList<QByteArray> lines;
    for (const QString &info : entriesOf(NativeName::decode(trash + "/info"))) {
        for (const QByteArray &line :
             contentsOf(NativeName::decode(trash + "/info/") + info).split('\n')) {
            if (line.startsWith("Path="))
                lines.append(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

QByteArray homeTrash()
{
    return qgetenv("XDG_DATA_HOME") + "/Trash";
}

// The original paths in folder that `gio trash --list` shows, with the bytes it writes as
// "\xNN" put back.
QList<QByteArray> gioListedPaths(const QString &folder)
{
    const ProgramRun run = runProgram("dbus-run-session", {"--", "gio", "trash", "--list"});
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    QList<QByteArray> paths;
    for (const QByteArray &line : run.output.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        QByteArray path;
        for (qsizetype i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                path += static_cast<char>(line.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                path += line[i];
            }
        }
        if (path.startsWith(NativeName::encode(folder) + '/'))
            paths.append(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Trashes every entry of the folder.
void trashEntries(const ScratchFolder &folder)
{
    for (const QString &entry : folder.entries())
        ASSERT_TRUE(platform::moveToTrash(folder.path() + "/" + entry)) << entry.toStdString();
    EXPECT_TRUE(folder.entries().isEmpty());
}

TEST(Trash, GioListsEveryHardNameByItsExactBytes)
{
    HardNames names;
    names.addFolderOfHardNames("folder " + HardName::LineFeed);
    QList<QByteArray> expected;
    for (const QString &entry : names.entries())
        expected.append(NativeName::encode(names.path() + "/" + entry));
    std::sort(expected.begin(), expected.end());
    trashEntries(names);
    EXPECT_EQ(gioListedPaths(names.path()), expected);
}

TEST(Trash, HardNamesAreRestoredToTheirExactNamesByGioAndTrashCli)
{
    // What each program can restore at all, from its own entries as well as ours: gio 2.74
    // restores a byte outside printable ASCII, or a backslash, as the text "\xNN"; trash-cli
    // 0.17 cannot handle a name that is not UTF-8 (it cannot even trash one).
    const auto restorable = [](Judge judge, const QByteArray &name) {
        if (judge == Judge::TrashCli)
            return name != HardName::Latin1;
        return std::all_of(name.begin(), name.end(),
                           [](char c) { return c >= ' ' && c < 0x7F && c != '\\'; });
    };
    for (const Judge judge : {Judge::Gio, Judge::TrashCli}) {
        HardNames names;
        const QString folder = names.addFolderOfHardNames("folder " + HardName::Percent);
        const qsizetype count = names.entries().size();
        trashEntries(names);

        const ProgramRun run = restoreAll(judge, names.path(), count);
        EXPECT_TRUE(run.finished && run.exitCode == 0) << nameOf(judge) << run.errors.toStdString();
        for (const QByteArray &name : HardName::all()) {
            if (!restorable(judge, name))
                continue;
            EXPECT_EQ(contentsOf(names.filePath(name)), name) << nameOf(judge);
            EXPECT_EQ(contentsOf(folder + "/" + NativeName::decode(name)), name) << nameOf(judge);
        }
        EXPECT_TRUE(entriesOf(NativeName::decode(homeTrash() + "/info")).isEmpty())
            << nameOf(judge);
        removeNativeTree(homeTrash());
    }
}

TEST(Trash, InfoFilesHoldWhatGioWritesForTheSameNames)
{
    HardNames names;
    trashEntries(names);
    // The same names again, trashed by gio into a trash of its own. gio cannot trash the
    // 250-character name: its info file's name would be too long.
    for (const QByteArray &name : HardName::all())
        ASSERT_TRUE(writeNativeFile(names.filePath(name), name));
    ScratchFolder gioData;
    runProgram("sh", {"-c", "cd \"$1\" && XDG_DATA_HOME=\"$2\" gio trash ./*", "sh", names.path(),
                      gioData.path()});
    EXPECT_EQ(names.entries(), QStringList{NativeName::decode(HardName::Long)});

    QList<QByteArray> ours = pathLines(homeTrash());
    ASSERT_EQ(ours.size(), HardName::all().size());
    ours.removeIf([](const QByteArray &line) { return line.endsWith(HardName::Long); });
    EXPECT_EQ(ours, pathLines(NativeName::encode(gioData.path()) + "/Trash"));
    const QByteArray info = contentsOf(NativeName::decode(homeTrash()) + "/info/" +
                                       QString::fromLatin1(HardName::Percent) + ".trashinfo");
    EXPECT_TRUE(QRegularExpression("^\\[Trash Info\\]\nPath=/[^\n]*\nDeletionDate=\\d{4}-\\d\\d-"
                                   "\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")
                    .match(QString::fromLatin1(info))
                    .hasMatch())
        << info.toStdString();
}

TEST(Trash, WhatCannotBeMovedStaysWithoutAnInfoFile)
{
    // The data folder cannot go into its own trash, not even for root.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_TRUE(platform::moveToTrash(HardNames().filePath(HardName::Blank)));
    EXPECT_FALSE(platform::moveToTrash(data));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(entriesOf(NativeName::decode(homeTrash() + "/info")),
              QStringList{QString::fromLatin1(HardName::Blank) + ".trashinfo"});
    EXPECT_FALSE(platform::moveToTrash(data + "/missing.txt"));
}

TEST(Trash, SharedTrashOfAVolumeIsTakenOnlyWhenItIsStickyAndNoLink)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const struct
    {
        const char *what;
        mode_t mode; // of the shared .Trash; 0: a link to a sticky folder, ~0: none
        QByteArray trash;
    } cases[] = {
        {"sticky", 01777, "/.Trash/" + uid},
        {"not sticky", 0777, "/.Trash-" + uid},
        {"a link", 0, "/.Trash-" + uid},
        {"none", static_cast<mode_t>(~0u), "/.Trash-" + uid},
    };
    for (const auto &c : cases) {
        QTemporaryDir topdir;
        const QByteArray top = QFile::encodeName(topdir.path());
        if (c.mode == 0) {
            ::mkdir((top + "/sticky").constData(), 0777);
            ::chmod((top + "/sticky").constData(), 01777);
            ::symlink("sticky", (top + "/.Trash").constData());
        } else if (c.mode != static_cast<mode_t>(~0u)) {
            ::mkdir((top + "/.Trash").constData(), 0777);
            ::chmod((top + "/.Trash").constData(), c.mode);
        }
        EXPECT_EQ(platform::volumeTrash(top), top + c.trash) << c.what;
        struct stat info;
        ASSERT_EQ(::lstat((top + c.trash + "/info").constData(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
    }
}

// A volume of its own (an ext2 image on a loop device), where root may mount one.
class LoopVolume
{
public:
    LoopVolume()
    {
        const QString image = m_folder.filePath("volume.img");
        m_mountPoint = m_folder.filePath("volume");
        QDir().mkpath(m_mountPoint);
        m_mounted = runProgram("truncate", {"-s", "8M", image}).exitCode == 0 &&
                    runProgram("mkfs.ext2", {"-q", "-F", image}).exitCode == 0 &&
                    runProgram("mount", {"-o", "loop", image, m_mountPoint}).exitCode == 0;
    }
    ~LoopVolume()
    {
        if (m_mounted)
            runProgram("umount", {m_mountPoint});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_mountPoint; }

private:
    QTemporaryDir m_folder;
    QString m_mountPoint;
    bool m_mounted = false;
};

TEST(Trash, ItemOnAnotherVolumeGoesToThatVolumesTrashAndComesBack)
{
    LoopVolume volume;
    if (!volume.mounted())
        GTEST_SKIP() << "no second volume can be mounted here (needs root and a loop device)";
    const QString folder = volume.path() + "/sub";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray trash =
        QFile::encodeName(volume.path()) + "/.Trash-" + QByteArray::number(::getuid());
    for (const Judge judge : {Judge::Gio, Judge::TrashCli}) {
        const QString file = folder + "/" + NativeName::decode(HardName::Percent);
        ASSERT_TRUE(writeNativeFile(file, nameOf(judge)));
        ASSERT_TRUE(platform::moveToTrash(file));
        EXPECT_TRUE(existsNative(NativeName::decode(trash + "/files/" + HardName::Percent)));
        EXPECT_EQ(pathLines(trash), QList<QByteArray>{"Path=sub/percent%2520%20100%25.txt"});
        EXPECT_TRUE(entriesOf(NativeName::decode(homeTrash() + "/files")).isEmpty());

        const ProgramRun run = restoreAll(judge, folder, 1);
        EXPECT_TRUE(run.finished && run.exitCode == 0) << nameOf(judge) << run.errors.toStdString();
        EXPECT_EQ(contentsOf(file), nameOf(judge));
        ASSERT_TRUE(QFile::remove(file));
    }
}

} // namespace
