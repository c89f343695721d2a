#include "Help.h"

#include "BuildInfo.h"
#include "HelpWindow.h"
#include "core/Catalogue.h"

#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QShortcut>

namespace Help {

namespace {

QString g_helpFolder;
QPointer<HelpWindow> g_window;

void showError(const QString &text)
{
    platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok, text);
}

// The one help window, made on the help folder when there is none.
HelpWindow &window()
{
    if (g_window && g_window->folder() != g_helpFolder)
        delete g_window;
    if (!g_window)
        g_window = new HelpWindow(g_helpFolder);
    return *g_window;
}

} // namespace

QStringList HelpFolders(const QString &programFolder)
{
    return {programFolder, QDir::cleanPath(programFolder + QLatin1Char('/') +
                                           QLatin1String(KZ_DATA_DIR_FROM_PROGRAM))};
}

QStringList HelpFolders()
{
    return HelpFolders(QCoreApplication::applicationDirPath());
}

void Init()
{
    Init(HelpFolders());
}

void Init(const QStringList &folders)
{
    g_helpFolder.clear();
    QStringList looked;
    QString invalid;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + QLatin1Char('/') + QLatin1String(kHelpFolderName);
        const QFileInfo help(path);
        if (help.isDir() && help.isReadable() && help.isExecutable()) {
            g_helpFolder = help.absoluteFilePath();
            return;
        }
        if (help.exists() && invalid.isEmpty())
            invalid = path;
        looked << path;
    }
    if (!invalid.isEmpty())
        showError(LoadText(Text::T1205_HelpInitHelpFile) + QLatin1Char(' ') + invalid);
    else
        showError(LoadText(Text::T1204_HelpInitHelpFile) + QLatin1Char(' ') +
                  looked.join(QStringLiteral("\r\n")));
}

QString HelpFolder()
{
    return g_helpFolder;
}

bool Show(int data, int command)
{
    if (g_helpFolder.isEmpty()) {
        showError(LoadText(Text::T1206_HelpShowNoHelp));
        return false;
    }
    HelpWindow &help = window();
    bool shown = true;
    if (command == HH_HELP_CONTEXT)
        shown = help.showContext(data);
    else
        help.showTab(command == HH_DISPLAY_INDEX ? HelpWindow::IndexTab : HelpWindow::ContentsTab);
    help.present();
    return shown;
}

bool ShowAt(int command, int context)
{
    return Show(0, command) && Show(context, HH_HELP_CONTEXT);
}

void onHelpKey(QWidget *window, std::function<void()> show)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("keyHelp"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, std::move(show));
}

void ShowFromMenu(int command, int context, const QString &title)
{
    if (g_helpFolder.isEmpty()) {
        platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                                   LoadText(Text::T1111_UnableToDisplayHelp), title);
        return;
    }
    ShowAt(command, context);
}

HelpWindow *Window()
{
    return g_window;
}

} // namespace Help
