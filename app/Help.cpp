#include "Help.h"

#include "BuildInfo.h"
#include "Catalogue.h"

#include "platform/HelpViewer.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Help {

namespace {

QString g_helpFile;

void showError(const QString &text)
{
    platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok, text);
}

} // namespace

QStringList HelpFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, QDir::cleanPath(programFolder + QLatin1Char('/') +
                                           QLatin1String(KZ_DATA_DIR_FROM_PROGRAM))};
}

void Init()
{
    Init(HelpFolders());
}

void Init(const QStringList &folders)
{
    g_helpFile.clear();
    QStringList looked;
    QString invalid;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + QLatin1Char('/') + QLatin1String(kHelpFileName);
        const QFileInfo file(path);
        if (file.isFile() && file.isReadable()) {
            g_helpFile = file.absoluteFilePath();
            return;
        }
        if (file.exists() && invalid.isEmpty())
            invalid = path;
        looked << path;
    }
    if (!invalid.isEmpty())
        showError(LoadText(1205) + QLatin1Char(' ') + invalid);
    else
        showError(LoadText(1204) + QLatin1Char(' ') + looked.join(QStringLiteral("\r\n")));
}

QString HelpFile()
{
    return g_helpFile;
}

bool Show(int data, int command)
{
    if (g_helpFile.isEmpty()) {
        showError(LoadText(1206));
        return false;
    }
    const std::optional<int> context =
        command == HH_HELP_CONTEXT ? std::optional<int>(data) : std::nullopt;
    const std::optional<platform::ProgramCommand> viewer =
        platform::findHelpViewer(g_helpFile, context);
    if (!viewer) {
        showError(LoadText(1380));
        return false;
    }
    if (!platform::startProgram(viewer->program, viewer->arguments, QString(), nullptr)) {
        showError(LoadText(1381) + QLatin1Char(' ') + viewer->program);
        return false;
    }
    return true;
}

void ShowFromMenu(int data, int command, const QString &title)
{
    if (g_helpFile.isEmpty()) {
        platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                                   LoadText(1111), title);
        return;
    }
    Show(data, command);
}

} // namespace Help
