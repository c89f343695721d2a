#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class BrowserView;
class CopySession;
class MissingSources;
class FileSystem;

// Drag and drop between the tree, the list and other programs. Every drag and drop copies:
// nothing is moved, no source is ever deleted. The panes' events come here as file-list blocks
// (platform/DropFiles.h) and folder paths.
class DropCommands
{
public:
    enum class Pane { None, List, Tree };

    DropCommands(BrowserView &view, const FileSystem &fileSystem)
        : m_view(view), m_fileSystem(fileSystem)
    {
    }

    // A drag starts in pane: the block it offers, the selected file (list) or folder (tree);
    // empty when that names nothing, and then nothing may be dropped.
    QByteArray StartDrag(Pane pane);
    // The drag is over, dropped or not.
    void CompleteDrag() { m_dragSource = Pane::None; }
    Pane DragSource() const { return m_dragSource; }

    // Whether a drag holding block may copy onto the list, or onto the tree's node folder.
    bool ListAccepts(const QByteArray &block) const;
    bool TreeAccepts(const QByteArray &block, const QString &nodeFolder) const;
    // Copies the dropped items into the tree's selected folder (list) or into nodeFolder
    // (tree); true when something was copied, which the source is told.
    bool DropOnList(const QByteArray &block);
    bool DropOnTree(const QByteArray &block, const QString &nodeFolder);

private:
    // The copies of one drop; true when a last copied path was recorded.
    bool CopyInto(Pane target, const QStringList &paths, const QString &folder);
    // Copies one item; what it copied for the list to show goes into lastCopied. One that is
    // gone is told through missing.
    void CopyItem(Pane target, const QString &path, const QString &folder, CopySession &copies,
                  MissingSources &missing, QString &lastCopied, bool &folderCopied);
    bool ConfirmReplace(Pane target, bool folder, const QString &destination) const;
    // Whether the list shows folder, the tree's selected one.
    bool ListShows(const QString &folder) const;

    BrowserView &m_view;
    const FileSystem &m_fileSystem;
    Pane m_dragSource = Pane::None;
};
