#include "ClipboardCommands.h"
#include "BrowserView.h"
#include "CopyChecks.h"
#include "CopySession.h"
#include "MissingSources.h"
#include "cClipFiles.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "platform/Prompt.h"
#include "transfer/TransferStatus.h"

namespace {

constexpr int kMostCopies = 255;

} // namespace

void ClipboardCommands::Copy()
{
    if (Transfer::transferRunning())
        return;
    // The list is looked at even when the tree has the focus.
    if (m_view.SelectedFileGone())
        return;
    const QString path = m_view.FocusInTree() ? m_view.SelectedFolder() : m_view.SelectedListKey();
    m_clipFiles.AddClipboardFile(m_clipboard, path);
}

void ClipboardCommands::Paste()
{
    if (!m_clipFiles.GetClipboardFiles(m_clipboard)) {
        m_clipFiles.Clear();
        return;
    }
    // Taken once: while a question is open, a receive may end and its Save dialog select
    // another folder, and the rest of the paste must not follow it there.
    const QString target = m_view.SelectedFolder();
    if (!CopyTargetExists(target))
        return;
    QString lastPasted;
    bool folderPasted = false;
    CopySession copies(m_fileSystem);
    MissingSources missing;
    try {
        for (const cFileInfo &entry : m_clipFiles) {
            PasteEntry(entry.Name(), target, copies, missing, lastPasted, folderPasted);
            if (copies.Cancelled())
                break; // what was pasted before stays and is shown
        }
    } catch (const AppError &error) {
        // What was copied stays copied; the tree and the list are left as they are.
        platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                   LoadText(Text::T1166_ErrorCopyingFilePaste) +
                                       QStringLiteral("\r\n") + error.description());
        return;
    }
    if (folderPasted) {
        m_view.LoadDriveTree();
        if (m_fileSystem.FolderExists(lastPasted)) {
            m_view.SetFilePath(lastPasted);
            lastPasted.clear();
        }
    }
    m_view.SetFilePath(lastPasted);
}

void ClipboardCommands::PasteEntry(const QString &source, const QString &target,
                                   CopySession &copies, MissingSources &missing,
                                   QString &lastPasted, bool &folderPasted)
{
    const bool isFolder = m_fileSystem.FolderExists(source);
    if (isFolder && LiesInside(target, source)) {
        ShowFolderUnderneath(FileNamePart(source));
        return;
    }
    if (!isFolder && !m_fileSystem.FileExists(source)) {
        missing.tell(source);
        return;
    }
    QString destination = ChildPath(target, FileNamePart(AbsolutePath(source)));
    if (SamePath(source, destination)) {
        destination = FreeCopyPath(target, source);
        if (destination.isEmpty())
            return;
    }
    if (m_fileSystem.FolderExists(destination) || m_fileSystem.FileExists(destination)) {
        if (!ConfirmOverwrite(FileNamePart(destination)))
            return;
    }
    if (!copies.Copy(source, destination, isFolder))
        return;
    folderPasted = folderPasted || isFolder;
    lastPasted = destination;
}

QString ClipboardCommands::FreeCopyPath(const QString &folder, const QString &source) const
{
    // Only files count as taken: a folder pasted into its own folder keeps its name.
    QString candidate = ChildPath(folder, FileNamePart(source));
    for (int n = 1; m_fileSystem.FileExists(candidate); ++n) {
        if (n > kMostCopies) {
            platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                       LoadText(Text::T1165_TooManyCopiesOf));
            return {};
        }
        candidate = ChildPath(folder, NumberedCopyName(n, FileNamePart(source)));
    }
    return candidate;
}
