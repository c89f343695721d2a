#include "platform/FileUri.h"
#include "platform/NativeName.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, EncodesTheNamesExactBytes)
{
    const struct
    {
        QByteArray name;
        QByteArray uri;
    } cases[] = {
        {"/my data/a.txt", "file:///my%20data/a.txt"},
        {"/percent%20 100%.txt", "file:///percent%2520%20100%25.txt"},
        {"/line\nfeed #7?.txt", "file:///line%0Afeed%20%237%3F.txt"},
        {"/caf\xC3\xA9/-x \"q\"\\", "file:///caf%C3%A9/-x%20%22q%22%5C"},
        {"/\xFF\xFE-latin1.txt", "file:///%FF%FE-latin1.txt"},
        {"/it's $HOME,(1)@x:y~", "file:///it's%20$HOME,(1)@x:y~"},
    };
    for (const auto &c : cases) {
        const QString path = NativeName::decode(c.name);
        EXPECT_EQ(platform::fileUri(path), c.uri) << c.name.toStdString();
        EXPECT_EQ(NativeName::encode(platform::localPathOfUri(c.uri).value_or(QString())), c.name)
            << c.uri.toStdString();
    }
}

TEST(FileUri, ReadsTheLocalFormsOfOtherProgramsAndNothingElse)
{
    const struct
    {
        QByteArray uri;
        std::optional<QByteArray> path;
    } cases[] = {
        {"file:///tmp/x.txt", "/tmp/x.txt"},
        {"file://localhost/tmp/x.txt", "/tmp/x.txt"},
        {"FILE://LocalHost/tmp/x.txt", "/tmp/x.txt"},
        {"file:/tmp/x.txt", "/tmp/x.txt"},
        {"file:///tmp/x.txt\r", "/tmp/x.txt"},
        {"file:///tmp/%ff%FE.txt", "/tmp/\xFF\xFE.txt"},
        {"file:///tmp/100%.txt", "/tmp/100%.txt"},
        {"file:///tmp/a.txt#frag", "/tmp/a.txt"},
        {"file://server/share/x.txt", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:relative/x.txt", std::nullopt},
        {"https://example.org/x", std::nullopt},
        {"/tmp/x.txt", std::nullopt},
        {"copy", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QString> path = platform::localPathOfUri(c.uri);
        ASSERT_EQ(path.has_value(), c.path.has_value()) << c.uri.toStdString();
        if (path) {
            EXPECT_EQ(NativeName::encode(*path), *c.path) << c.uri.toStdString();
        }
    }
}

} // namespace
