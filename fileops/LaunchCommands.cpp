#include "LaunchCommands.h"
#include "BrowserView.h"
#include "ShellLaunch.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "transfer/TransferStatus.h"

namespace {

void showError(platform::MessageIcon icon, const QString &text, const QString &title = {})
{
    platform::prompt().message(icon, platform::MessageButtons::Ok, text, title);
}

} // namespace

void LaunchCommands::Open(const std::function<void()> &answered)
{
    if (m_view.SelectedFileGone())
        return;
    const QString path = m_view.SelectedFilePath();
    ShellOpen(path, {}, &m_answers, [path, answered](bool opened) {
        if (opened)
            Config::SetCurrentFile(path, true);
        if (answered)
            answered();
    });
}

void LaunchCommands::Print()
{
    const QString key = m_view.SelectedListKey();
    if (!PathExists(key, 0))
        return;
    if (!ShellPrint(key))
        showError(platform::MessageIcon::Critical, LoadText(Text::T1219_CanNotPrintSelected));
}

void LaunchCommands::OpenWithMendalo()
{
    if (m_view.SelectedFileGone())
        return;
    const QString program = Config::MendaloPath;
    if (!PathExists(program, 0))
        return;
    QString error;
    if (!platform::startProgram(program, {m_view.SelectedFilePath()}, LaunchFolder(program),
                                &error))
        ShowError(
            LoadText(Text::T1201_OpenWithMendalo),
            PendingError{StartFailureNumber(program), QStringLiteral("KorvexZelmora"), error});
}

void LaunchCommands::OpenWebPage(const QString &address, const std::function<void()> &answered)
{
    ShellOpen(address, {}, &m_answers, [answered](bool opened) {
        if (!opened)
            showError(platform::MessageIcon::Critical, LoadText(Text::T1154_CanNotLoadDefault));
        if (answered)
            answered();
    });
}

void LaunchCommands::OpenRecentFile(int slot)
{
    if (Transfer::transferRunning())
        return;
    const QString path =
        slot >= 0 && slot < kRecentFileCount ? Config::Files.RecentFiles[slot] : QString();
    if (path.isEmpty()) {
        showError(platform::MessageIcon::Critical,
                  LoadText(Text::T1135_RecentFilePathDoes) + QStringLiteral("\r\n") + path,
                  QStringLiteral("mnuRecent_Click() ") + LoadText(Text::T1109_ProgramError));
        return;
    }
    if (PathExists(path, 0)) {
        // A name ending in its only dot ("run.") is passed over.
        const qsizetype dot = path.indexOf(QLatin1Char('.'));
        if (dot == path.size() - 1)
            return;
        m_view.SetFilePath(path);
        return;
    }
    Config::DelRecentFile(slot);
    m_view.UpdateFiles();
    showError(platform::MessageIcon::Information,
              LoadText(Text::T1136_FileNoLongerExists) + QStringLiteral("\r\n") + ShownName(path));
}
