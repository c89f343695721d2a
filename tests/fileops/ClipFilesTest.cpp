#include "FileOpsTestSupport.h"

#include "fileops/cClipFiles.h"
#include "platform/Clipboard.h"
#include "platform/DropFiles.h"
#include "support/ScriptedPrompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QStringList namesOf(const cClipFiles &list)
{
    QStringList names;
    for (const cFileInfo &entry : list)
        names.append(entry.Name());
    return names;
}

// A clipboard that fails the way it is told to.
class FailingClipboard : public platform::Clipboard
{
public:
    explicit FailingClipboard(Result result) : m_result(result) {}
    std::optional<QByteArray> fileList() override { return std::nullopt; }
    Result setFileList(const QByteArray &) override { return m_result; }

private:
    Result m_result;
};

class ClipFilesTest : public ::testing::Test
{
protected:
    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        return makeFileAt(m_folder.filePath(name), bytes);
    }

    QTemporaryDir m_folder;
    ScriptedPrompt m_prompt;
    cClipFiles m_list;
};

TEST_F(ClipFilesTest, CopiedPathComesBackFromTheClipboard)
{
    const QString path = makeFile("it's a $file.txt", "12345");
    ASSERT_TRUE(m_list.AddClipboardFile(platform::systemClipboard(), path));

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->data(platform::dropFilesFormat()), platform::buildDropFiles({path}, true));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});

    ASSERT_TRUE(m_list.GetClipboardFiles(platform::systemClipboard()));
    ASSERT_EQ(m_list.Count(), 1);
    const cFileInfo &entry = *m_list.begin();
    EXPECT_EQ(entry.Name(), path);
    EXPECT_EQ(entry.Size(), 5);
    EXPECT_EQ(entry.Extension(), "txt");
    EXPECT_EQ(entry.Modified(), QFileInfo(path).lastModified());
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(ClipFilesTest, ReadsAnotherProgramsListInItsOrder)
{
    const QString b = makeFile("b", "bb");
    const QString a = makeFile("a", "a");
    const QString gone = m_folder.filePath("gone.dat");
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(gone), QUrl::fromLocalFile(a),
                   QUrl::fromLocalFile(b)});
    QGuiApplication::clipboard()->setMimeData(data);

    ASSERT_TRUE(m_list.GetClipboardFiles(platform::systemClipboard()));
    // The repeated path is listed once, at its first place.
    EXPECT_EQ(namesOf(m_list), (QStringList{b, gone, a}));
    const cFileInfo &missing = *(m_list.begin() + 1);
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_FALSE(missing.Modified().isValid());
    EXPECT_EQ(missing.Extension(), "dat");
}

TEST_F(ClipFilesTest, ClipboardWithoutAFileListGivesNothing)
{
    m_list.Append("/left/over");
    QGuiApplication::clipboard()->setText("/some/path");
    EXPECT_FALSE(m_list.GetClipboardFiles(platform::systemClipboard()));
    EXPECT_EQ(m_list.Count(), 0);

    auto *data = new QMimeData;
    data->setData(platform::dropFilesFormat(), QByteArray::fromHex("1400"));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(m_list.GetClipboardFiles(platform::systemClipboard()));

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(m_list.GetClipboardFiles(platform::systemClipboard()));
    EXPECT_FALSE(m_list.GetClipboardFiles(
        *std::make_unique<FailingClipboard>(platform::Clipboard::Result::NotOpened)));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(ClipFilesTest, FailedCopyIsReportedAsAborted)
{
    const struct
    {
        platform::Clipboard::Result result;
        const char *text;
    } cases[] = {
        {platform::Clipboard::Result::NotOpened, "Could not open the clipboard, copy aborted!"},
        {platform::Clipboard::Result::NotSet, "Could not add file to the clipboard, copy aborted!"},
    };
    for (const auto &c : cases) {
        FailingClipboard clipboard(c.result);
        m_prompt.messages.clear();
        EXPECT_FALSE(m_list.AddClipboardFile(clipboard, "/a"));
        ASSERT_EQ(m_prompt.messages.size(), 1u);
        EXPECT_EQ(m_prompt.messages[0].text, c.text);
        EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::None);
        EXPECT_TRUE(m_prompt.messages[0].title.isEmpty());
    }
}

TEST(FileInfo, ExtensionIsTheTextAfterTheLastDotOfThePath)
{
    const struct
    {
        const char *path, *extension;
    } cases[] = {
        {"/data.old/report", "old/report"},
        {"/data/report", ""},
        {"/data/log.txt", "txt"},
        {"/data/run.", ""},
        {"/a.tar.gz", "gz"},
    };
    for (const auto &c : cases) {
        cFileInfo entry;
        entry.setName(c.path);
        EXPECT_EQ(entry.Name(), c.path);
        EXPECT_EQ(entry.Extension(), c.extension) << c.path;
    }
}

TEST(FileInfo, FolderHasItsDateAndNoSize)
{
    QTemporaryDir folder;
    cFileInfo entry;
    entry.setName(folder.path());
    EXPECT_EQ(entry.Size(), 0);
    EXPECT_EQ(entry.Modified(), QFileInfo(folder.path()).lastModified());
}

TEST(ClipFiles, AppendIgnoresEmptyPathsAndClearEmpties)
{
    cClipFiles list;
    list.Append("");
    list.Append("/a");
    list.Append("/a/");
    list.Append("/A");
    EXPECT_EQ(namesOf(list), (QStringList{"/a", "/A"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Append("/a");
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
