#include "HelpViewer.h"

#include <QFileInfo>

namespace platform {

QStringList helpViewerNames()
{
    return {QStringLiteral("xchm"), QStringLiteral("kchmviewer"), QStringLiteral("xdg-open")};
}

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
    const QString viewer = findProgram(helpViewerNames());
    if (viewer.isEmpty())
        return std::nullopt;
    return helpViewerCommand(viewer, helpFile, context);
}

} // namespace platform
