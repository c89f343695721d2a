#include "platform/NativeName.h"
#include "support/FileContents.h"
#include "support/HardNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>

namespace {

TEST(NativeName, EveryNameComesBackAsItsExactBytes)
{
    const QByteArray names[] = {
        "a.txt",
        "caf\xC3\xA9.txt",
        "with space.txt",
        "\xFF\xFE-latin1.txt",
        "caf\xE9.txt",            // Latin-1 e acute
        "\xC3",                   // a sequence cut short at the end
        "\xC3(",                  // a lead byte without its continuation
        "\xC0\xAF",               // overlong '/'
        "\xED\xB2\x80",           // an encoded surrogate, which UTF-8 forbids
        "\xF4\x90\x80\x80",       // past U+10FFFF
        "\xF0\x9F\x98\x80 smile", // four bytes, valid
        "\x80\x81\xBF\xFE\xFF",   // bare continuation bytes and FE, FF
        "-dash\n%20 100%#\\\"'",  // ASCII only
    };
    for (const QByteArray &bytes : names) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = NativeName::decode(bytes);
        EXPECT_EQ(NativeName::encode(path), bytes);
        EXPECT_EQ(NativeName::hasEscapes(path), QString::fromUtf8(bytes).toUtf8() != bytes);
    }
}

TEST(NativeName, ValidUtf8ReadsAsQtReadsItAndUndecodableBytesShowAsReplacement)
{
    EXPECT_EQ(NativeName::decode("caf\xC3\xA9/\xF0\x9F\x98\x80"),
              QString::fromUtf8("caf\xC3\xA9/\xF0\x9F\x98\x80"));
    const QString latin = NativeName::decode("\xFF\xFE-latin1.txt");
    EXPECT_EQ(latin.size(), 13);
    EXPECT_EQ(NativeName::displayed(latin),
              QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD-latin1.txt"));
    EXPECT_EQ(NativeName::displayed("plain/name"), "plain/name");
}

TEST(NativeName, AFileMadeByItsBytesIsFoundAgainByTheDecodedPath)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray name = "\xFF\xFE-latin1.txt";
    const QByteArray made = QFile::encodeName(folder.path()) + '/' + name;
    const int fd = ::open(made.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    DIR *dir = ::opendir(QFile::encodeName(folder.path()).constData());
    ASSERT_NE(dir, nullptr);
    std::set<QString> listed;
    while (const dirent *entry = ::readdir(dir))
        listed.insert(NativeName::decode(entry->d_name));
    ::closedir(dir);

    const QString path = folder.path() + '/' + NativeName::decode(name);
    ASSERT_EQ(listed.count(NativeName::decode(name)), 1u);
    EXPECT_EQ(::access(NativeName::encode(path).constData(), F_OK), 0);
    // Qt's own removal cannot name the file, so the folder would be left behind.
    EXPECT_EQ(::unlink(made.constData()), 0);
}

TEST(NativeName, TheHardNamesFolderHoldsEveryNameByItsBytesAndGoesWhole)
{
    QString folder;
    {
        HardNames names;
        ASSERT_TRUE(names.isValid());
        folder = names.path();
        const QByteArray innerName = "dossier \xE9t\xE9 #2";
        const QString inner = names.addFolderOfHardNames(innerName);
        QStringList expected = HardNames::fileNames();
        expected.sort();
        EXPECT_EQ(entriesOf(inner), expected);
        expected.append(NativeName::decode(innerName));
        expected.sort();
        EXPECT_EQ(names.entries(), expected);
        for (const QByteArray &name : HardName::all())
            EXPECT_EQ(contentsOf(names.filePath(name)), name);
        EXPECT_EQ(HardName::Long.size(), 250);
    }
    EXPECT_FALSE(existsNative(folder));
}

} // namespace
