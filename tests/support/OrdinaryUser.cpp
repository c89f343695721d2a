#include "OrdinaryUser.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOrdinaryUser = 65534;
constexpr int kChildLimitMs = 120000;

} // namespace

bool runsAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                         QString::fromLatin1(test->name());
    // The build tree may lie under /root, which the ordinary user cannot enter.
    QTemporaryDir programs(QStringLiteral("/tmp/kz-programs-XXXXXX"));
    const QString copy = programs.filePath(QStringLiteral("test"));
    EXPECT_TRUE(programs.isValid() && QFile::copy(QCoreApplication::applicationFilePath(), copy));
    for (const QString &path : {programs.path(), copy})
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child makes its own private folders there, as its own user.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kOrdinaryUser),
                 QStringLiteral("--regid=%1").arg(kOrdinaryUser), QStringLiteral("--clear-groups"),
                 copy, QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForFinished(kChildLimitMs);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_TRUE(ended) << "as user " << kOrdinaryUser << ": " << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Passed, not skipped: a skipped test also ends with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    return false;
}
