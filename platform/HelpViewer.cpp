#include "HelpViewer.h"
#include "Launcher.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace platform {

namespace {

// A query that does not answer at once is taken as no answer, so the window never hangs.
constexpr int kQueryMs = 3000;

// Whether the desktop's file associations name a program for the file's type.
bool desktopOpens(const QString &file)
{
    const QString xdgMime = findProgram({QStringLiteral("xdg-mime")});
    if (xdgMime.isEmpty())
        return false;
    const QString type =
        QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(kQueryMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

ProgramCommand helpViewerCommand(const QString &viewerPath, const QString &helpFile,
                                 std::optional<int> context)
{
    ProgramCommand command{viewerPath, {}};
    if (context && QFileInfo(viewerPath).fileName() == QLatin1String("xchm"))
        command.arguments << QStringLiteral("--contextid") << QString::number(*context);
    command.arguments << QFileInfo(helpFile).absoluteFilePath();
    return command;
}

std::optional<ProgramCommand> findHelpViewer(const QString &helpFile, std::optional<int> context)
{
    QString viewer = findProgram({QStringLiteral("xchm"), QStringLiteral("kchmviewer")});
    if (viewer.isEmpty() && desktopOpens(helpFile))
        viewer = findProgram({QStringLiteral("xdg-open")});
    if (viewer.isEmpty())
        return std::nullopt;
    return helpViewerCommand(viewer, helpFile, context);
}

} // namespace platform
