#include "platform/FileUri.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, EscapesTheBytesOfEveryHardNameAndReadsThemBack)
{
    for (const QByteArray &name : HardName::all()) {
        const QString path = NativeName::decode("/d\xE9p\xF4t/" + name);
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray uri = platform::fileUri(path);
        for (const char c : uri.mid(7))
            EXPECT_TRUE(c > ' ' && c < 127 && c != '#' && c != '?' && c != '\\') << uri.data();
        EXPECT_EQ(platform::localPathOfUri(uri), path);
    }
    EXPECT_EQ(platform::fileUri(NativeName::decode("/tmp/\xFF\xFE-latin1.txt")),
              "file:///tmp/%FF%FE-latin1.txt");
    EXPECT_EQ(platform::fileUri("/tmp/percent%20 100%.txt"),
              "file:///tmp/percent%2520%20100%25.txt");
    EXPECT_EQ(platform::fileUri(QString::fromUtf8("/caf\u00e9/it's $x.txt")),
              "file:///caf%C3%A9/it's%20$x.txt");
}

TEST(FileUri, ReadsTheLocalFormsAndRefusesTheRest)
{
    const struct
    {
        QByteArray uri;
        std::optional<QString> path;
    } cases[] = {
        {"file:///tmp/x.txt", "/tmp/x.txt"},
        {"file://localhost/tmp/x.txt", "/tmp/x.txt"},
        {"FILE://LocalHost/tmp/x.txt", "/tmp/x.txt"},
        {"file:/tmp/x.txt", "/tmp/x.txt"},
        {"file:///tmp/%FF%FE-latin1.txt", NativeName::decode("/tmp/\xFF\xFE-latin1.txt")},
        {"file:///tmp/caf%c3%a9.txt", QString::fromUtf8("/tmp/caf\u00e9.txt")},
        {"file:///tmp/line%0Afeed.txt", "/tmp/line\nfeed.txt"},
        {"file:///tmp/100%.txt", "/tmp/100%.txt"}, // a bare '%' from a careless writer
        {"file:///tmp/a.txt#part", "/tmp/a.txt"},
        {"file:///tmp/a.txt?x=1", "/tmp/a.txt"},
        {"file://server/share/x.txt", std::nullopt},
        {"https://example.org/x", std::nullopt},
        {"file:relative/x.txt", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:///tmp/nul%00.txt", std::nullopt},
        {"/tmp/x.txt", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::localPathOfUri(c.uri), c.path) << c.uri.constData();
}

TEST(FileUri, ListsKeepTheirOrderAndSkipCommentsAndOtherSchemes)
{
    EXPECT_EQ(platform::localPathsOfUriList("# from a file manager\r\n"
                                            "file:///a%20b/c.txt\r\n"
                                            "https://example.org/x\r\n"
                                            "\r\n"
                                            "file://localhost/d\n"
                                            "file:///%FF"),
              (QStringList{"/a b/c.txt", "/d", NativeName::decode("/\xFF")}));
    EXPECT_TRUE(platform::localPathsOfUriList("").isEmpty());
}

} // namespace
