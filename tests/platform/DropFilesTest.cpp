#include "platform/DropFiles.h"
#include "platform/FileUri.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QByteArray kWideHeader = QByteArray::fromHex("14000000000000000000000000000000ffffffff");
const QByteArray kNarrowHeader = QByteArray::fromHex("1400000000000000000000000000000000000000");

TEST(DropFilesBlock, IsBuiltByteForByte)
{
    const struct
    {
        QStringList paths;
        bool wide;
        QByteArray list; // the bytes after the header
    } cases[] = {
        {{"/a"},
         true,
         QByteArray::fromHex("2f006100"
                             "00000000"
                             "00")},
        {{"/a"},
         false,
         QByteArray::fromHex("2f61"
                             "000000")},
        // Characters above 255 keep only their low byte in the narrow form.
        {{QString::fromUtf8("/\u20ac")},
         false,
         QByteArray::fromHex("2fac"
                             "000000")},
        {{QString::fromUtf8("/\u20ac")},
         true,
         QByteArray::fromHex("2f00ac20"
                             "00000000"
                             "00")},
        {{"/a", "/b"},
         true,
         QByteArray::fromHex("2f006100"
                             "0000"
                             "2f006200"
                             "0000"
                             "000000")},
        {{}, true, QByteArray::fromHex("000000")},
        {{}, false, QByteArray::fromHex("0000")},
    };
    for (const auto &c : cases) {
        const QByteArray expected = (c.wide ? kWideHeader : kNarrowHeader) + c.list;
        EXPECT_EQ(platform::buildDropFiles(c.paths, c.wide).toHex(), expected.toHex())
            << c.paths.join(',').toStdString() << (c.wide ? " wide" : " narrow");
    }
}

TEST(DropFilesBlock, HasTheShellsSizes)
{
    // 10 characters: 20 + 24 bytes of data in a block of 45; narrow: 20 + 10 + 3.
    EXPECT_EQ(platform::buildDropFiles({"/data/a.tx"}, true).size(), 45);
    EXPECT_EQ(platform::buildDropFiles({"/data/a.tx"}, false).size(), 33);
}

TEST(DropFilesBlock, ParsesWhatItBuilds)
{
    const QStringList paths{"/my data/it's $HOME.txt", QString::fromUtf8("/d\u00e9j\u00e0/\u6587"),
                            "/x"};
    EXPECT_EQ(platform::parseDropFiles(platform::buildDropFiles(paths, true)), paths);
    EXPECT_EQ(platform::parseDropFiles(platform::buildDropFiles({"/caf\u00e9"}, false)),
              QStringList{QString::fromUtf8("/caf\u00e9")});
}

QByteArray block(quint32 pFiles, bool wide, const QByteArray &tail)
{
    QByteArray bytes = (wide ? kWideHeader : kNarrowHeader);
    bytes[0] = static_cast<char>(pFiles & 0xFF);
    bytes[1] = static_cast<char>((pFiles >> 8) & 0xFF);
    bytes[2] = static_cast<char>((pFiles >> 16) & 0xFF);
    bytes[3] = static_cast<char>((pFiles >> 24) & 0xFF);
    return bytes + tail;
}

TEST(DropFilesBlock, ReadsOtherProgramsBlocksWithinTheirBounds)
{
    const struct
    {
        const char *what;
        QByteArray block;
        QStringList paths;
    } cases[] = {
        {"empty data", {}, {}},
        {"a short header", kWideHeader.left(19), {}},
        {"a header alone", kWideHeader, {}},
        {"the first path empty", block(20, true, QByteArray::fromHex("00002f0061000000")), {}},
        {"list after a gap", block(24, false, QByteArray::fromHex("ffffffff2f610000")), {"/a"}},
        {"pFiles past the end", block(0xFFFFFFF0u, true, QByteArray::fromHex("2f000000")), {}},
        {"pFiles at the end", block(24, true, QByteArray::fromHex("2f000000")), {}},
        {"pFiles inside the header", block(4, false, QByteArray::fromHex("2f6100")), {}},
        {"no final NULs", block(20, false, "/a"), {"/a"}},
        {"an odd wide byte",
         block(20, true,
               QByteArray::fromHex("2f006100"
                                   "62")),
         {"/a"}},
        {"stops at the empty path",
         block(20, false, QByteArray::fromHex("2f6100002f6200")),
         {"/a"}},
        {"any non-zero fWide is wide",
         QByteArray::fromHex("140000000000000000000000000000000100000041004200000000"),
         {"AB"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::parseDropFiles(c.block), c.paths) << c.what;
}

TEST(DropFilesMime, OffersTheListToTheDesktopAsACopy)
{
    const QByteArray bytes = platform::buildDropFiles({"/my data/a b.txt", "/x/$y"}, true);
    std::unique_ptr<QMimeData> data(platform::dropFilesMimeData(bytes));
    EXPECT_EQ(data->data(platform::dropFilesFormat()), bytes);
    EXPECT_EQ(data->urls(),
              (QList<QUrl>{QUrl::fromLocalFile("/my data/a b.txt"), QUrl::fromLocalFile("/x/$y")}));
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///my%20data/a%20b.txt\nfile:///x/$y"));
    EXPECT_EQ(data->data("application/x-kde-cutselection"), QByteArray("0"));
    EXPECT_EQ(platform::dropFilesOf(data.get()), bytes);
}

TEST(DropFilesMime, ReadsAnotherProgramsUriListThroughTheBlock)
{
    QMimeData data;
    data.setData("text/uri-list", "# from a file manager\r\nfile:///a%20b/c.txt\r\n"
                                  "https://example.org/x\r\nfile://localhost/d\r\n"
                                  "file://server/e\r\n");
    EXPECT_EQ(platform::parseDropFiles(platform::dropFilesOf(&data)),
              (QStringList{"/a b/c.txt", "/d"}));

    // A clipboard that offers only the GNOME list, as some file managers leave it.
    QMimeData gnome;
    gnome.setData("x-special/gnome-copied-files", "copy\nfile:///a%20b/c.txt\nfile:///%FF");
    EXPECT_EQ(platform::parseDropFiles(platform::dropFilesOf(&gnome)),
              (QStringList{"/a b/c.txt", NativeName::decode("/\xFF")}));

    QMimeData text;
    text.setText("/not/a/file/list");
    EXPECT_TRUE(platform::dropFilesOf(&text).isEmpty());
    EXPECT_TRUE(platform::dropFilesOf(nullptr).isEmpty());
}

TEST(DropFilesMime, HardNamesReachOtherProgramsAndComeBackByTheirBytes)
{
    QStringList paths;
    for (const QString &name : HardNames::fileNames())
        paths.append("/data/" + name);
    const QByteArray block = platform::buildDropFiles(paths, true);
    EXPECT_EQ(platform::parseDropFiles(block), paths);
    std::unique_ptr<QMimeData> data(platform::dropFilesMimeData(block));

    const QByteArray uriList = data->data("text/uri-list");
    EXPECT_TRUE(uriList.endsWith("\r\n"));
    EXPECT_EQ(uriList.count("\r\n"), paths.size()); // the line feed in a name is escaped
    EXPECT_TRUE(uriList.contains("\r\nfile:///data/%FF%FE-latin1.txt\r\n"));
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              "copy\n" + uriList.chopped(2).replace("\r\n", "\n"));

    QMimeData fromAnotherProgram;
    fromAnotherProgram.setData("text/uri-list", uriList);
    EXPECT_EQ(platform::parseDropFiles(platform::dropFilesOf(&fromAnotherProgram)), paths);
}

} // namespace
