#include "ItemCommands.h"
#include "BrowserView.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "platform/Prompt.h"
#include "transfer/TransferStatus.h"

namespace {

void showCannotDelete()
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               LoadText(Text::T1162_CanNotDeleteFile));
}

} // namespace

void ItemCommands::Delete()
{
    if (Transfer::transferRunning())
        return;
    if (m_view.FocusInTree())
        DeleteFolder();
    else
        DeleteFile();
}

bool ItemCommands::RecycleConfirmed(int question, const QString &path) const
{
    const platform::Answer answer = platform::prompt().message(
        platform::MessageIcon::None, platform::MessageButtons::YesNo,
        LoadText(question) + QStringLiteral("\r\n") + ShownName(FileNamePart(path)));
    if (answer != platform::Answer::Yes)
        return false;
    if (!RecycleFile(path)) {
        showCannotDelete();
        return false;
    }
    return true;
}

void ItemCommands::DeleteFolder()
{
    const QString folder = m_view.SelectedFolder();
    // A folder another program removed meanwhile only leaves the tree.
    if (PathExists(folder, kDirectoryAttribute) &&
        !RecycleConfirmed(Text::T1208_AreYouSureYou, folder))
        return;
    m_view.RemoveSelectedNode();
}

void ItemCommands::DeleteFile()
{
    if (m_view.SelectedListKey().isEmpty()) {
        showCannotDelete();
        return;
    }
    const QString path = m_view.SelectedFilePath();
    if (PathExists(path, 0) && !RecycleConfirmed(Text::T1207_AreYouSureYou, path))
        return;
    m_view.RemoveSelectedItem();
    // The current file follows the list's new selection, or becomes the folder when the list
    // is empty now.
    Config::Files.Current = m_view.SelectedFilePath();
    if (Config::Files.Current.isEmpty())
        Config::Files.Current = m_view.SelectedFolder();
    m_view.UpdateFiles();
}

void ItemCommands::Rename()
{
    if (Transfer::transferRunning())
        return;
    m_view.StartRename(m_view.FocusInTree());
}

void ItemCommands::New()
{
    if (Transfer::transferRunning())
        return;
    platform::SaveFileRequest request;
    request.title = LoadText(Text::T1041_CreateNewFile);
    request.filter = LoadText(Text::T1112_TextFilesTxtTxt);
    request.startFolder = m_view.SelectedFolder();
    request.overwritePrompt = true;
    request.createPrompt = true;
    const std::optional<QString> chosen = platform::prompt().saveFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    try {
        m_fileSystem.CreateTextFile(*chosen, true).Close();
    } catch (const AppError &) {
        return; // New ends without a word, as a cancelled dialog does
    }
    m_view.SetFilePath(*chosen);
}
