#pragma once

#include "SubfolderProbe.h"
#include "SubfolderReads.h"

#include "platform/Volumes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

class IconStore;

// The folder tree beside the file list: one root per mounted volume, folders loaded lazily.
// Expanding a node reads its folders, and of each of them only whether it has a folder of its
// own, so every visible folder shows whether it can be expanded. That read runs on a thread of
// its own: the node opens at once and its folders follow, and a folder that never answers (a
// hung network mount) leaves the window answering.
class FolderTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole, PathRole, ImageRole };

    explicit FolderTree(QWidget *parent = nullptr);

    // The pictures of the nodes; must be set before the tree is loaded. The tree keeps them
    // alive for as long as its reads may still add nodes.
    void setIconStore(std::shared_ptr<const IconStore> icons) { m_icons = std::move(icons); }
    // What reads the folders; the file system unless a test stands in its own.
    void setSubfolderReader(std::shared_ptr<browser::SubfolderReader> reader);

    // Rebuilds the tree from the volumes: a root per volume, and the folders in its root folder
    // once they are read. Answers still to come for the nodes of the old tree are dropped.
    void LoadDriveTree(const QList<platform::Volume> &volumes);

    QTreeWidgetItem *nodeForKey(const QString &key) const;
    // The root node of the volume mounted at rootPath, or nullptr.
    QTreeWidgetItem *rootNode(const QString &rootPath) const;
    static QString keyOf(const QTreeWidgetItem *node);
    static QString pathOf(const QTreeWidgetItem *node);
    static QString imageOf(const QTreeWidgetItem *node);
    // The row a node shows while its folders, or whether it has any, are read after a second.
    static bool isReadingRow(const QTreeWidgetItem *node);
    // The key of the selected node (the selected folder's path), or "".
    QString selectedKey() const;
    // The mount points of the roots.
    QStringList rootPaths() const;

    // Selects the node and scrolls it into view, expanding its ancestors.
    void revealNode(QTreeWidgetItem *node);
    // Opens the node of a folder being listed: the listing reads its folders, which come back
    // through addListedFolders(); whether each of them opens is then read in the background.
    void openListed(QTreeWidgetItem *node);
    void addListedFolders(const QString &key, const QStringList &names);
    // Reads the node's folders afresh in the background (unless a read of them is under way);
    // childrenRead() follows. A read whose folders are in, and whose marks are still being read,
    // serves at once.
    void readChildren(QTreeWidgetItem *node);
    // Folders are still read in the background: the folders of opened nodes, or large folders
    // to learn whether they open (their expand marks follow).
    bool isReading() const;
    // Takes the node and the folders below it out of the tree.
    void removeNode(QTreeWidgetItem *node);
    // Starts editing the selected folder's name in place (File > Rename); roots keep theirs.
    void startRename();
    // Renames the node's folder on disk; false (with a message) when that is refused or fails.
    bool renameFolder(QTreeWidgetItem *node, const QString &newName);

    // Auto-scroll while something is dragged over the tree: pos is the pointer in the tree's
    // own coordinates. Near the top edge the tree scrolls up, near the bottom edge down.
    void dragOver(const QPoint &pos);
    void stopAutoScroll();
    bool autoScrolling() const { return m_tmrTreeScroll.isActive(); }
    QTreeWidgetItem *dropHighlight() const { return m_dropHighlight; }

    // -1 (scroll up) within 100 twips of the top edge, 1 (down) within 400 twips of the
    // bottom edge, else 0.
    static int scrollDirectionAt(int yTwips, int heightTwips);

signals:
    // The user clicked a node, or moved to it with the keyboard.
    void nodeClicked(QTreeWidgetItem *node);
    void focusReceived();
    // A folder got its new name in place; the browser shows it at its new path.
    void folderRenamed(const QString &newPath);
    // The folders of the node with this key are read and in the tree; names: what was read.
    void childrenRead(const QString &key, const QStringList &names);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void scrollSidewaysTo(QTreeWidgetItem *node);
    void clickNodeLater(QTreeWidgetItem *node);
    void onExpanded(QTreeWidgetItem *node);
    // Reads the node's folders into the tree (what is new), and whether each has folders: at
    // once, or in the background. names: its folders when they are known already.
    browser::SubfolderRequest requestFor(const QTreeWidgetItem *node,
                                         std::optional<QStringList> names = std::nullopt) const;
    void readInBackground(QTreeWidgetItem *node, std::optional<QStringList> names = std::nullopt);
    void takeReads();
    void removeGoneChildren(QTreeWidgetItem *node, const QStringList &names,
                            const QSet<QString> &held);
    bool holdsSelection(const QTreeWidgetItem *node) const;
    void addChildren(QTreeWidgetItem *node, const QStringList &names);
    void addMarks(QTreeWidgetItem *node, const QHash<QString, std::optional<bool>> &opens);
    void showReadingLater(const QString &key, quint64 ticket);
    void addReadingRow(QTreeWidgetItem *node);
    void removeReadingRow(QTreeWidgetItem *node);
    void onCollapsed(QTreeWidgetItem *node);
    void onScrollTick();
    void onProbeTick();
    void setOpens(QTreeWidgetItem *node, bool opens);
    QTreeWidgetItem *addFolderNode(QTreeWidgetItem *parent, const QString &name);
    void setImage(QTreeWidgetItem *node, const QString &image);
    void setDropHighlight(QTreeWidgetItem *node);
    void rekeyChildren(QTreeWidgetItem *node);
    void forgetNodes(QTreeWidgetItem *node);
    int pixelsToTwips(int pixels) const;

    std::shared_ptr<const IconStore> m_icons;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    std::shared_ptr<browser::SubfolderReader> m_reader;
    browser::SubfolderReads m_reads;
    // A node's read: the ticket that tells it from an earlier or a later one, whether its
    // folders are in the tree yet and, of a read of the folder itself, the names of the folders
    // the node held when it began.
    struct Reading
    {
        quint64 ticket = 0;
        bool namesIn = false;
        QSet<QString> held;
    };
    QHash<QString, Reading> m_reading; // the nodes being read, by key
    QSet<QString> m_marksPending;      // nodes not known yet to open or not, by key
    quint64 m_lastTicket = 0;
    QTimer m_tmrTreeScroll;
    browser::SubfolderProbe m_probe;
    QTimer m_tmrProbe; // takes the answers of the probe
    int m_treeScrollDirection = 0;
    QPoint m_dragPoint;
    QTreeWidgetItem *m_dropHighlight = nullptr;
    bool m_listingReadsFolders = false; // an expansion that leaves reading to the listing
};
