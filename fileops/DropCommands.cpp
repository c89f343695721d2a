#include "DropCommands.h"
#include "BrowserView.h"
#include "CopyChecks.h"
#include "CopySession.h"
#include "MissingSources.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "platform/DropFiles.h"
#include "platform/Prompt.h"

QByteArray DropCommands::StartDrag(Pane pane)
{
    m_dragSource = pane;
    const QString key = pane == Pane::List ? m_view.SelectedListKey() : m_view.SelectedFolder();
    const bool exists =
        pane == Pane::List ? m_fileSystem.FileExists(key) : m_fileSystem.FolderExists(key);
    if (!exists)
        return {};
    return platform::buildDropFiles({AbsolutePath(key)}, !RunningWin95());
}

bool DropCommands::ListAccepts(const QByteArray &block) const
{
    return !platform::parseDropFiles(block).isEmpty() && m_dragSource != Pane::List &&
           m_fileSystem.FolderExists(m_view.SelectedFolder());
}

bool DropCommands::TreeAccepts(const QByteArray &block, const QString &nodeFolder) const
{
    if (platform::parseDropFiles(block).isEmpty() || !m_fileSystem.FolderExists(nodeFolder))
        return false;
    // The folder being dragged cannot go onto itself.
    return !(m_dragSource == Pane::Tree && SamePath(nodeFolder, m_view.SelectedFolder()));
}

bool DropCommands::DropOnList(const QByteArray &block)
{
    const QStringList paths = platform::parseDropFiles(block);
    const bool fromList = m_dragSource == Pane::List;
    m_dragSource = Pane::None;
    if (paths.isEmpty() || fromList)
        return false;
    return CopyInto(Pane::List, paths, m_view.SelectedFolder());
}

bool DropCommands::DropOnTree(const QByteArray &block, const QString &nodeFolder)
{
    const QStringList paths = platform::parseDropFiles(block);
    m_dragSource = Pane::None;
    if (paths.isEmpty())
        return false;
    return CopyInto(Pane::Tree, paths, nodeFolder);
}

bool DropCommands::CopyInto(Pane target, const QStringList &paths, const QString &folder)
{
    if (!CopyTargetExists(folder))
        return false;
    QString lastCopied;
    bool folderCopied = false;
    PendingError lastError;
    CopySession copies(m_fileSystem);
    MissingSources missing;
    for (const QString &path : paths) {
        try {
            CopyItem(target, path, folder, copies, missing, lastCopied, folderCopied);
        } catch (const AppError &error) {
            lastError = error.error(); // the other items are still copied
        }
        if (copies.Cancelled())
            break; // what was copied before stays and is shown
    }
    // A copy that failed is always told, so no one takes the drop for done.
    ShowError(LoadText(target == Pane::List ? Text::T1305_LvListViewOLEDragDrop
                                            : Text::T1390_TvTreeViewOLEDragDrop),
              lastError);
    if (lastCopied.isEmpty())
        return false;
    if (folderCopied) {
        m_view.LoadDriveTree();
        if (m_fileSystem.FolderExists(lastCopied)) {
            m_view.SetFilePath(lastCopied);
            lastCopied.clear();
        }
    }
    if (!lastCopied.isEmpty() && ListShows(folder)) {
        m_view.SelectListItem(lastCopied);
        Config::Files.Current = lastCopied;
        m_view.UpdateFiles();
    }
    return true;
}

void DropCommands::CopyItem(Pane target, const QString &path, const QString &folder,
                            CopySession &copies, MissingSources &missing, QString &lastCopied,
                            bool &folderCopied)
{
    const bool isFolder = m_fileSystem.FolderExists(path);
    if (!isFolder && !m_fileSystem.FileExists(path)) {
        missing.tell(path);
        return;
    }
    const QString destination = ChildPath(AbsolutePath(folder), FileNamePart(path));
    if (SamePath(destination, path))
        return; // dropped into the folder it is in
    if (isFolder && LiesInside(folder, path)) {
        ShowFolderUnderneath(FileNamePart(path));
        return;
    }
    if (!ConfirmReplace(target, isFolder, destination))
        return;
    if (!copies.Copy(path, destination, isFolder))
        return;
    if (isFolder) {
        lastCopied = destination;
        folderCopied = true;
        return;
    }
    if (ListShows(folder)) {
        m_view.AddFileToList(destination);
        lastCopied = destination;
    }
}

bool DropCommands::ConfirmReplace(Pane target, bool folder, const QString &destination) const
{
    const bool folderThere = m_fileSystem.FolderExists(destination);
    const bool fileThere = m_fileSystem.FileExists(destination);
    if (target == Pane::List)
        return !(folderThere || fileThere) || ConfirmOverwrite(FileNamePart(destination));
    if (folder && folderThere)
        return platform::prompt().message(
                   platform::MessageIcon::None, platform::MessageButtons::YesNo,
                   LoadText(Text::T1202_ThisFolderAlreadyContains) + QLatin1Char(' ') +
                       ShownName(FileBaseName(destination)) + QStringLiteral("\r\n\r\n") +
                       LoadText(Text::T1203_IfTheFilesIn)) == platform::Answer::Yes;
    // A file onto a folder of its name, or the reverse, is not asked about: the copy fails.
    return folder || !fileThere || ConfirmOverwrite(FileNamePart(destination));
}

bool DropCommands::ListShows(const QString &folder) const
{
    // Asked anew each time: while a question was open the tree may have moved to another folder.
    return SamePath(folder, m_view.SelectedFolder());
}
