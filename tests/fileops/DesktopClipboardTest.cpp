// The clipboard as other programs see it: lists put there by xclip are read, and what Copy puts
// there is read back by xclip. Runs on a private X server.
#include "FakeBrowserView.h"
#include "FileOpsTestSupport.h"

#include "core/FileSystem.h"
#include "core/Paths.h"
#include "fileops/ClipboardCommands.h"
#include "fileops/cClipFiles.h"
#include "platform/Clipboard.h"
#include "platform/FileUri.h"
#include "platform/NativeName.h"
#include "support/DesktopProgram.h"
#include "support/HardNames.h"
#include "support/ScriptedPrompt.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QByteArray clipboardAs(const QByteArray &target)
{
    const ProgramRun run =
        runProgram("xclip", {"-selection", "clipboard", "-t", QString::fromLatin1(target), "-o"});
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    return run.output;
}

// Another program owns the clipboard and offers data under the one target alone. xclip takes
// the clipboard in the background after it returns, so wait until it offers the target.
void offerOnClipboard(const QByteArray &target, const QByteArray &data)
{
    const ProgramRun run = runProgram(
        "xclip", {"-selection", "clipboard", "-t", QString::fromLatin1(target), "-i"}, data);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    const auto offered = [&] {
        return runProgram("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
            .output.split('\n')
            .contains(target);
    };
    QDeadlineTimer deadline(10000);
    while (!offered() && !deadline.hasExpired())
        QTest::qWait(20);
}

QStringList clipboardPaths(cClipFiles &files)
{
    files.GetClipboardFiles(platform::systemClipboard());
    QStringList paths;
    for (const cFileInfo &entry : files)
        paths.append(entry.Name());
    return paths;
}

TEST(DesktopClipboard, ListsOfOtherProgramsAreReadWithTheirExactNames)
{
    const QStringList names{NativeName::decode("/tmp/percent%20 100%.txt"),
                            NativeName::decode("/tmp/line\nfeed.txt"),
                            NativeName::decode("/tmp/\xFF\xFE-latin1.txt"),
                            NativeName::decode("/tmp/caf\xC3\xA9 #1.txt")};
    const QByteArray uris = "file://localhost/tmp/percent%2520%20100%25.txt\r\n"
                            "file:///tmp/line%0Afeed.txt\r\n"
                            "file:///tmp/%FF%FE-latin1.txt\r\n"
                            "file:///tmp/caf%C3%A9%20%231.txt\r\n";
    const struct
    {
        QByteArray target;
        QByteArray data;
    } offers[] = {
        {"text/uri-list", uris},
        {"x-special/gnome-copied-files", "copy\n" + QByteArray(uris).replace("\r\n", "\n")},
    };
    cClipFiles files;
    for (const auto &offer : offers) {
        offerOnClipboard(offer.target, offer.data);
        EXPECT_EQ(clipboardPaths(files), names) << offer.target.toStdString();
    }
}

TEST(DesktopClipboard, PasteCopiesAFolderOfHardNamesFromAGnomeList)
{
    HardNames names;
    const QString source = names.addFolderOfHardNames(HardName::Percent + " dir");
    const QString target = names.filePath("to");
    ASSERT_TRUE(QDir().mkpath(target));
    offerOnClipboard("x-special/gnome-copied-files",
                     "copy\n" + platform::fileUri(source).replace("file://", "file://localhost"));
    ScriptedPrompt prompt;
    FakeBrowserView view;
    view.folder = target;
    FileSystem fileSystem;
    cClipFiles files;
    ClipboardCommands(view, files, platform::systemClipboard(), fileSystem).Paste();
    EXPECT_TRUE(prompt.messages.empty()) << messageTexts(prompt).join('|').toStdString();
    const QString copy = target + "/" + FileNamePart(source);
    QStringList expected = HardNames::fileNames();
    expected.sort();
    EXPECT_EQ(entriesOf(copy), expected);
    for (const QByteArray &name : HardName::all())
        EXPECT_EQ(contentsOf(copy + "/" + NativeName::decode(name)), name);
}

// The X server takes the clipboard from another owner only for a request newer than that
// owner's; a user's Ctrl+C brings such a time with it, a test gets one from a window of its own.
void takeAFreshServerTime()
{
    QWidget window;
    window.show();
    window.setWindowTitle("fresh");
    QTest::qWait(200);
}

TEST(DesktopClipboard, CopyOffersTheExactBytesToOtherPrograms)
{
    offerOnClipboard("text/plain", "another program's text");
    takeAFreshServerTime();
    const QString path = NativeName::decode("/tmp/percent%20 100%/\xFF\xFE-latin1\n.txt");
    cClipFiles files;
    ASSERT_TRUE(files.AddClipboardFile(platform::systemClipboard(), path));
    const QByteArray uri = "file:///tmp/percent%2520%20100%25/%FF%FE-latin1%0A.txt";

    const QList<QByteArray> targets = clipboardAs("TARGETS").split('\n');
    for (const char *target :
         {"text/uri-list", "x-special/gnome-copied-files", "application/x-kde-cutselection"})
        EXPECT_TRUE(targets.contains(target)) << target;
    EXPECT_EQ(clipboardAs("x-special/gnome-copied-files"), "copy\n" + uri);
    EXPECT_EQ(clipboardAs("text/uri-list"), uri + "\r\n");
    EXPECT_EQ(clipboardAs("application/x-kde-cutselection"), "0");
}

} // namespace
