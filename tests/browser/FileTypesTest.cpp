#include "platform/FileTypes.h"
#include "browser/FolderScan.h"
#include "browser/IconStore.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kPngMagic("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class FileTypesTest : public ::testing::Test
{
protected:
    QString make(const QString &name, const QByteArray &bytes,
                 QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QString path = m_folder.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(permissions);
        return path;
    }
    platform::FileType typeOf(const QString &path)
    {
        return browser::typeOfFile(path, QFileInfo(path).isExecutable(), m_types);
    }

    QTemporaryDir m_folder;
    platform::FileTypes m_types;
};

} // namespace

TEST_F(FileTypesTest, TheNameDecidesWithoutReadingTheContent)
{
    // PNG bytes under a text name: the name wins, so the content was not needed.
    EXPECT_EQ(typeOf(make("picture.txt", kPngMagic)).mimeName, QStringLiteral("text/plain"));
    EXPECT_EQ(typeOf(make("notes.txt", "hello")).typeName, typeOf(make("other.txt", "")).typeName);
    // An unreadable file is typed by its name all the same.
    EXPECT_EQ(typeOf(make("locked.txt", "secret", {})).mimeName, QStringLiteral("text/plain"));
}

TEST_F(FileTypesTest, ContentDecidesWhenTheNameSaysNothing)
{
    EXPECT_EQ(typeOf(make("snapshot", kPngMagic)).mimeName, QStringLiteral("image/png"));
    EXPECT_FALSE(typeOf(make("locked", kPngMagic, {})).mimeName.isEmpty());
}

TEST_F(FileTypesTest, WholeNamePatternsAreNotTakenFromTheExtensionCache)
{
    const QString plain = typeOf(make("notes.txt", "x")).mimeName;
    EXPECT_NE(typeOf(make("CMakeLists.txt", "x")).mimeName, plain);
    const QString gzip = typeOf(make("b.gz", "x")).mimeName;
    EXPECT_NE(typeOf(make("a.tar.gz", "x")).mimeName, gzip);
    // And the cache does not leak the other way.
    EXPECT_EQ(typeOf(make("more.txt", "x")).mimeName, plain);
    EXPECT_EQ(typeOf(make("c.gz", "x")).mimeName, gzip);
}

TEST_F(FileTypesTest, ProgramsAndLaunchersCarryTheirOwnIcon)
{
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    EXPECT_TRUE(typeOf(make("run.sh", "#!/bin/sh\necho hi\n", executable)).ownIcon);
    EXPECT_FALSE(typeOf(make("lib.sh", "#!/bin/sh\n")).ownIcon);
    EXPECT_TRUE(typeOf(make("app.desktop", "[Desktop Entry]\nIcon=folder\n")).ownIcon);
    EXPECT_FALSE(typeOf(make("data.txt", "x", executable)).ownIcon);
}

TEST_F(FileTypesTest, IconsAreSharedPerTypeAndOwnedPerProgram)
{
    IconStore icons;
    const int stored = icons.count();
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    auto entry = [&](const QString &path) {
        return browser::fileEntry(path, m_types, icons).value();
    };
    const FileEntry a = entry(make("a.txt", "1"));
    const FileEntry b = entry(make("b.txt", "22"));
    EXPECT_EQ(a.iconIndex, b.iconIndex);
    EXPECT_EQ(icons.count(), stored + 1);
    const FileEntry one = entry(make("one.sh", "#!/bin/sh\n", executable));
    const FileEntry two = entry(make("two.sh", "#!/bin/sh\n", executable));
    EXPECT_NE(one.iconIndex, two.iconIndex);
    EXPECT_EQ(icons.count(), stored + 3);
    EXPECT_FALSE(icons.icon(a.iconIndex).isNull());
}

TEST_F(FileTypesTest, ANameWithoutADotGetsTheDatabasesTypeOrNone)
{
    // The database itself is the judge: names it types by a whole-name pattern or an ending
    // such as "~", and names it has nothing for.
    const QMimeDatabase database;
    for (const char *name :
         {"Makefile", "makefile", "README", "COPYING", "ChangeLog", "core", "notes~", "report,v",
          "100%", "snapshot", "Data file 000018", "-leading dash", "line\nfeed"}) {
        const QString shown = QString::fromUtf8(name);
        const QList<QMimeType> matches = database.mimeTypesForFileName(shown);
        const std::optional<platform::FileType> type = m_types.typeByName(shown, false);
        ASSERT_EQ(type.has_value(), !matches.isEmpty()) << name;
        if (type) {
            EXPECT_EQ(type->mimeName, matches.first().name()) << name;
        }
    }
}
