// The Debian package built from this build tree and unpacked as dpkg would install it: what
// it holds, what it depends on, and what the desktop's own tools make of its files.
#include "help/Help.h"
#include "help/HelpBook.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct Output
{
    int exitCode = -1;
    QString text; // standard output and error together
};

Output runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Output output;
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        return output;
    }
    output.text = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        output.exitCode = process.exitCode();
    return output;
}

// What ctest's PackageBuild made: the package and, in root/, what it installs.
class Package : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList debs = QDir(QStringLiteral(KZ_PACKAGE_FOLDER))
                                     .entryList({QStringLiteral("korvexzelmora_*.deb")});
        ASSERT_EQ(debs.size(), 1) << "build the package first: ctest -R Package";
        m_deb = QDir(QStringLiteral(KZ_PACKAGE_FOLDER)).filePath(debs.first());
    }

    static QString installed(const char *path)
    {
        return QStringLiteral(KZ_PACKAGE_FOLDER "/root") + QLatin1String(path);
    }

    QString field(const char *name) const
    {
        return runProgram(QStringLiteral("dpkg-deb"),
                          {QStringLiteral("-f"), m_deb, QLatin1String(name)})
            .text.trimmed();
    }

    QString m_deb;
};

TEST_F(Package, NamesItsVersionItsLibrariesAndTheSerialPortGroup)
{
    EXPECT_EQ(field("Package"), QStringLiteral("korvexzelmora"));
    EXPECT_EQ(field("Version"), QStringLiteral(KZ_VERSION));
    EXPECT_TRUE(
        QFileInfo(m_deb).fileName().startsWith(QStringLiteral("korvexzelmora_" KZ_VERSION "_")));
    // Computed from the binary: the Qt libraries with their versions, and the C library.
    const QString depends = field("Depends");
    for (const char *library :
         {"libqt6widgets6 (>=", "libqt6serialport6 (>=", "libc6 (>=", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(QLatin1String(library))) << library << qPrintable(depends);
    EXPECT_TRUE(field("Description").contains(QStringLiteral("dialout")));
}

TEST_F(Package, InstalledProgramRunsAndFindsItsHelp)
{
    const QString program = installed("/usr/bin/korvexzelmora");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const Output version = runProgram(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.text, QStringLiteral("KorvexZelmora " KZ_VERSION "\n"));

    // Where the installed program looks for its help, from its own folder.
    ScriptedPrompt prompt;
    Help::Init(Help::HelpFolders(QFileInfo(program).path()));
    EXPECT_EQ(Help::HelpFolder(), installed("/usr/share/korvexzelmora/ZM.help"));
    EXPECT_TRUE(prompt.messages.empty());
    const HelpBook help(Help::HelpFolder());
    for (const int context : {Help::kMainWindowContext, Help::kRouteWizardContext,
                              Help::kOptionsContext, Help::kHistoryContext}) {
        const QString page = help.pagePath(help.contextPage(context));
        EXPECT_TRUE(QFileInfo(page).isFile()) << context << qPrintable(page);
    }
}

TEST_F(Package, DesktopEntryAndAppStreamFilePassTheirValidators)
{
    const QString entry = installed("/usr/share/applications/korvexzelmora.desktop");
    const Output desktop = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(desktop.exitCode, 0) << qPrintable(desktop.text);
    EXPECT_EQ(desktop.text, QString()) << "not even a hint";

    const QStringList metainfo = QDir(installed("/usr/share/metainfo"))
                                     .entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
    ASSERT_EQ(metainfo.size(), 1);
    const Output appstream = runProgram(QStringLiteral("appstreamcli"),
                                        {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         QStringLiteral("--explain"),
                                         installed("/usr/share/metainfo/") + metainfo.first()});
    EXPECT_EQ(appstream.exitCode, 0) << qPrintable(appstream.text);

    QSettings desktopEntry(entry, QSettings::IniFormat);
    desktopEntry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_TRUE(
        QFileInfo(installed("/usr/bin/") + desktopEntry.value("Exec").toString()).isExecutable());
    EXPECT_FALSE(desktopEntry.value("Categories").toString().isEmpty());
    EXPECT_EQ(desktopEntry.value("Icon").toString(), QStringLiteral("korvexzelmora"));
}

TEST_F(Package, IconIsInstalledScalableAndAtTheSizesMenusDraw)
{
    EXPECT_TRUE(
        QFileInfo(installed("/usr/share/icons/hicolor/scalable/apps/korvexzelmora.svg")).isFile());
    for (const int size : {48, 256}) {
        const QString png = installed("/usr/share/icons/hicolor/") +
                            QStringLiteral("%1x%1/apps/korvexzelmora.png").arg(size);
        const Output type = runProgram(QStringLiteral("file"), {QStringLiteral("-b"), png});
        EXPECT_TRUE(type.text.startsWith(QStringLiteral("PNG image data, %1 x %1,").arg(size)))
            << qPrintable(type.text);
    }
}

} // namespace

// Debian's own judge of packages: no error and no warning (a copyright file, a changelog and a
// manual page are what it asked for). Its notes at the info level are left to taste.
TEST_F(Package, LintianFindsNoErrorOrWarning)
{
    const Output lintian =
        runProgram(QStringLiteral("lintian"),
                   {QStringLiteral("--tag-display-limit"), QStringLiteral("0"),
                    QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_deb});
    QStringList findings;
    for (const QString &line : lintian.text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
            findings << line;
    }
    EXPECT_EQ(findings, QStringList());
    EXPECT_EQ(lintian.exitCode, 0) << qPrintable(lintian.text);

    // The manual page is the program's own --help.
    const Output manual =
        runProgram(QStringLiteral("zcat"), {installed("/usr/share/man/man1/korvexzelmora.1.gz")});
    EXPECT_EQ(manual.exitCode, 0);
    for (const char *option : {"\\-\\-help", "\\-\\-version"})
        EXPECT_TRUE(manual.text.contains(QLatin1String(option))) << option;
}
