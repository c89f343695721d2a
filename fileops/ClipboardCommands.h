#pragma once

#include <QString>

class BrowserView;
class CopySession;
class MissingSources;
class FileSystem;
class cClipFiles;

namespace platform {
class Clipboard;
}

// Copy and Paste through the desktop's clipboard. Nothing is ever moved or deleted: Paste copies
// what the clipboard's file list names, whoever put it there, into the tree's selected folder.
class ClipboardCommands
{
public:
    ClipboardCommands(BrowserView &view, cClipFiles &clipFiles, platform::Clipboard &clipboard,
                      const FileSystem &fileSystem)
        : m_view(view), m_clipFiles(clipFiles), m_clipboard(clipboard), m_fileSystem(fileSystem)
    {
    }

    // Puts the selected folder (tree) or file (list) on the clipboard.
    void Copy();
    // Copies every listed item into the selected folder; an item pasted into its own folder
    // gets a numbered name ("Copy (1) of report.txt").
    void Paste();

private:
    // Copies one item into target through copies, or skips it after a message (one that is
    // gone through missing). Throws AppError when a copy fails.
    void PasteEntry(const QString &source, const QString &target, CopySession &copies,
                    MissingSources &missing, QString &lastPasted, bool &folderPasted);
    // The first free numbered name for a file pasted into its own folder, or "" (after a
    // message) when all are taken.
    QString FreeCopyPath(const QString &folder, const QString &source) const;

    BrowserView &m_view;
    cClipFiles &m_clipFiles;
    platform::Clipboard &m_clipboard;
    const FileSystem &m_fileSystem;
};
