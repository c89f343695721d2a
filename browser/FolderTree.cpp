#include "FolderTree.h"
#include "DriveNodes.h"
#include "FolderReader.h"
#include "FolderScan.h"
#include "IconStore.h"
#include "InPlaceNames.h"
#include "NavigationKey.h"
#include "RenameDelegate.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "core/Twips.h"
#include "transfer/TransferStatus.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <utility>

namespace {

const QString kClosedFolder = QStringLiteral("closedfolder");
const QString kOpenFolder = QStringLiteral("openfolder");

constexpr int kTopZoneTwips = 100;
constexpr int kBottomZoneTwips = 400;
constexpr int kScrollTickMs = 200;
constexpr int kProbeTickMs = 20;
// A folder whose first entries hold no folder is read on in the background: one read of the
// file system gives about this many entries.
constexpr int kQuickEntries = 500;
// A node whose folders, or whether it has any, are not read after this long says so, so that a
// folder that does not answer is never taken for an empty one.
constexpr int kReadingRowMs = 1000;

// A folder node's name as it is on disk; the node's text is the name as shown.
QString folderNameOf(const QTreeWidgetItem *node)
{
    const QString path = FolderTree::pathOf(node);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A node holds folder nodes, and not just the row that says its folders are being read.
bool hasFolderNodes(const QTreeWidgetItem *node)
{
    return node->childCount() != 0 && !FolderTree::isReadingRow(node->child(0));
}

// The position among the parent's children that keeps them in name order.
int sortedPosition(const QTreeWidgetItem *parent, const QString &name)
{
    int low = 0;
    int high = parent->childCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (browser::nameLess(folderNameOf(parent->child(middle)), name))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

FolderTree::FolderTree(QWidget *parent)
    : QTreeWidget(parent), m_reader(browser::systemSubfolderReader()),
      m_reads(this, [this] { takeReads(); })
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The one column is as wide as its longest name: deep folders scroll instead of shrinking.
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new RenameDelegate(
        [this](const QPersistentModelIndex &index, const QString &name) {
            renameFolder(itemFromIndex(index), name);
        },
        this));
    m_tmrTreeScroll.setInterval(kScrollTickMs);
    connect(&m_tmrTreeScroll, &QTimer::timeout, this, &FolderTree::onScrollTick);
    m_tmrProbe.setInterval(kProbeTickMs);
    connect(&m_tmrProbe, &QTimer::timeout, this, &FolderTree::onProbeTick);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::onExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &FolderTree::onCollapsed);
    connect(this, &QTreeWidget::itemClicked, this, &FolderTree::clickNodeLater);
}

void FolderTree::setSubfolderReader(std::shared_ptr<browser::SubfolderReader> reader)
{
    m_reader = reader;
    m_probe.setReader(std::move(reader));
}

void FolderTree::LoadDriveTree(const QList<platform::Volume> &volumes)
{
    stopAutoScroll();
    m_dropHighlight = nullptr;
    clear();
    m_nodes.clear();
    m_reading.clear();
    m_marksPending.clear();
    for (const platform::Volume &volume : volumes) {
        const browser::DriveNode drive = browser::driveNodeFor(volume);
        if (m_nodes.contains(drive.key))
            continue;
        auto *root = new QTreeWidgetItem(this, {drive.text});
        root->setData(0, KeyRole, drive.key);
        root->setData(0, PathRole, volume.rootPath);
        setImage(root, drive.image);
        m_nodes.insert(drive.key, root);
        if (drive.readFolders)
            readInBackground(root);
    }
    resizeColumnToContents(0);
}

browser::SubfolderRequest FolderTree::requestFor(const QTreeWidgetItem *node,
                                                 std::optional<QStringList> names) const
{
    browser::SubfolderRequest request;
    request.key = keyOf(node);
    request.folder = pathOf(node);
    request.names = std::move(names);
    for (int i = 0; i < node->childCount(); ++i) {
        if (hasFolderNodes(node->child(i)))
            request.known.insert(folderNameOf(node->child(i)));
    }
    return request;
}

void FolderTree::readInBackground(QTreeWidgetItem *node, std::optional<QStringList> names)
{
    // A folder that does not answer is asked once: its answer serves every later opening.
    if (!names && m_reading.contains(keyOf(node)))
        return;
    // Only a read of the folder itself tells which of the folders held now are gone.
    QSet<QString> held;
    if (!names) {
        for (int i = 0; i < node->childCount(); ++i) {
            if (!isReadingRow(node->child(i)))
                held.insert(folderNameOf(node->child(i)));
        }
    }
    browser::SubfolderRequest request = requestFor(node, std::move(names));
    request.ticket = ++m_lastTicket;
    m_reading.insert(request.key, Reading{request.ticket, false, std::move(held)});
    showReadingLater(request.key, request.ticket);
    m_reads.read(std::move(request), m_reader, kQuickEntries);
}

void FolderTree::readChildren(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    const auto reading = m_reading.constFind(key);
    if (reading == m_reading.constEnd() || !reading->namesIn) {
        readInBackground(node);
        return;
    }
    // Whether a folder below opens is no reason to wait: one that never answers holds up no walk.
    QTimer::singleShot(0, this, [this, key] {
        if (const QTreeWidgetItem *read = nodeForKey(key)) {
            QStringList names;
            for (int i = 0; i < read->childCount(); ++i) {
                if (!isReadingRow(read->child(i)))
                    names << folderNameOf(read->child(i));
            }
            emit childrenRead(key, names);
        }
    });
}

void FolderTree::takeReads()
{
    for (const browser::SubfolderAnswer &answer : m_reads.take()) {
        // Answers for nodes removed, renamed or rebuilt since, or superseded, are dropped.
        const auto reading = m_reading.find(answer.key);
        if (reading == m_reading.end() || reading->ticket != answer.ticket)
            continue;
        QTreeWidgetItem *node = nodeForKey(answer.key);
        if (!node) {
            m_reading.erase(reading);
            continue;
        }
        if (answer.names) {
            reading->namesIn = true;
            const QSet<QString> held = std::exchange(reading->held, {});
            removeGoneChildren(node, *answer.names, held);
            addChildren(node, *answer.names);
            // The children whose marks are still being read a second from now say so.
            showReadingLater(answer.key, answer.ticket);
        }
        addMarks(node, answer.opens);
        if (answer.last)
            m_reading.remove(answer.key);
        if (answer.names) {
            resizeColumnToContents(0);
            emit childrenRead(answer.key, *answer.names);
        }
    }
}

void FolderTree::showReadingLater(const QString &key, quint64 ticket)
{
    QTimer::singleShot(kReadingRowMs, this, [this, key, ticket] {
        const auto reading = m_reading.constFind(key);
        if (reading == m_reading.constEnd() || reading->ticket != ticket)
            return;
        QTreeWidgetItem *node = nodeForKey(key);
        if (!reading->namesIn) {
            addReadingRow(node);
            return;
        }
        for (int i = 0; i < node->childCount(); ++i) {
            if (m_marksPending.contains(keyOf(node->child(i))))
                addReadingRow(node->child(i));
        }
    });
}

bool FolderTree::isReadingRow(const QTreeWidgetItem *node)
{
    return node && node->parent() && keyOf(node).isEmpty();
}

void FolderTree::addReadingRow(QTreeWidgetItem *node)
{
    if (node->childCount() != 0)
        return;
    auto *row = new QTreeWidgetItem({LoadText(Text::T1493_Reading)});
    // Not a folder: it can be neither selected, nor renamed, nor dropped on.
    row->setFlags(Qt::NoItemFlags);
    QFont font = row->font(0);
    font.setItalic(true);
    row->setFont(0, font);
    node->addChild(row);
}

void FolderTree::removeReadingRow(QTreeWidgetItem *node)
{
    if (node->childCount() == 1 && isReadingRow(node->child(0)))
        delete node->takeChild(0);
}

bool FolderTree::isReading() const
{
    return m_reads.busy() || m_tmrProbe.isActive();
}

void FolderTree::openListed(QTreeWidgetItem *node)
{
    m_listingReadsFolders = true;
    node->setExpanded(true);
    m_listingReadsFolders = false;
}

void FolderTree::addListedFolders(const QString &key, const QStringList &names)
{
    if (QTreeWidgetItem *node = nodeForKey(key))
        readInBackground(node, names);
}

void FolderTree::addChildren(QTreeWidgetItem *node, const QStringList &names)
{
    removeReadingRow(node);
    for (const QString &name : names)
        addFolderNode(node, name);
    // The node's mark now follows its children.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Whether each child not read yet opens follows, as each is read.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (!hasFolderNodes(child) && names.contains(folderNameOf(child)))
            m_marksPending.insert(keyOf(child));
    }
}

// A folder that another program removed or renamed leaves the tree when its parent is read again,
// so that a folder such as /tmp, where folders come and go all day, does not grow the tree for
// good. A folder that came in while the read was under way waits for the next read, and the
// selected folder, and those above it, stay until the user leaves them: the list shows it.
void FolderTree::removeGoneChildren(QTreeWidgetItem *node, const QStringList &names,
                                    const QSet<QString> &held)
{
    const QSet<QString> read(names.cbegin(), names.cend());
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        const QString name = folderNameOf(child);
        if (held.contains(name) && !read.contains(name) && !holdsSelection(child))
            removeNode(child);
    }
}

bool FolderTree::holdsSelection(const QTreeWidgetItem *node) const
{
    for (const QTreeWidgetItem *up = selectedItems().value(0); up; up = up->parent()) {
        if (up == node)
            return true;
    }
    return false;
}

void FolderTree::addMarks(QTreeWidgetItem *node, const QHash<QString, std::optional<bool>> &opens)
{
    // A child shows the expand mark when it has a subfolder; finding one is enough. A child
    // whose first entries hold none is read on in the background, and shows no mark until a
    // folder turns up. A child that is no longer on disk has none.
    QStringList later;
    for (auto mark = opens.cbegin(); mark != opens.cend(); ++mark) {
        const QString key = PathKey(ChildPath(pathOf(node), mark.key()));
        m_marksPending.remove(key);
        QTreeWidgetItem *child = nodeForKey(key);
        if (!child || hasFolderNodes(child))
            continue;
        // A child opened meanwhile keeps the row of its own read.
        if (!m_reading.contains(key))
            removeReadingRow(child);
        setOpens(child, mark.value().value_or(false));
        if (!mark.value())
            later << pathOf(child);
    }
    m_probe.probe(later);
    if (m_probe.busy())
        m_tmrProbe.start();
}

void FolderTree::setOpens(QTreeWidgetItem *node, bool opens)
{
    node->setChildIndicatorPolicy(opens ? QTreeWidgetItem::ShowIndicator
                                        : QTreeWidgetItem::DontShowIndicator);
}

void FolderTree::onProbeTick()
{
    for (const auto &[folder, opens] : m_probe.take()) {
        QTreeWidgetItem *node = nodeForKey(PathKey(folder));
        if (node && !hasFolderNodes(node))
            setOpens(node, opens);
    }
    if (!m_probe.busy())
        m_tmrProbe.stop();
}

QTreeWidgetItem *FolderTree::addFolderNode(QTreeWidgetItem *parent, const QString &name)
{
    const QString path = ChildPath(pathOf(parent), name);
    const QString key = PathKey(path);
    if (m_nodes.contains(key))
        return nullptr;
    // The text is the name as shown; the name itself lives in the node's path.
    auto *node = new QTreeWidgetItem({ShownName(name)});
    node->setData(0, KeyRole, key);
    node->setData(0, PathRole, path);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    setImage(node, kClosedFolder);
    parent->insertChild(sortedPosition(parent, name), node);
    m_nodes.insert(key, node);
    return node;
}

QTreeWidgetItem *FolderTree::nodeForKey(const QString &key) const
{
    return m_nodes.value(key, nullptr);
}

QTreeWidgetItem *FolderTree::rootNode(const QString &rootPath) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (SamePath(pathOf(topLevelItem(i)), rootPath))
            return topLevelItem(i);
    }
    return nullptr;
}

QString FolderTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

QString FolderTree::pathOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, PathRole).toString() : QString();
}

QString FolderTree::imageOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toString() : QString();
}

QString FolderTree::selectedKey() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : keyOf(selected.first());
}

QStringList FolderTree::rootPaths() const
{
    QStringList paths;
    for (int i = 0; i < topLevelItemCount(); ++i)
        paths << pathOf(topLevelItem(i));
    return paths;
}

void FolderTree::setImage(QTreeWidgetItem *node, const QString &image)
{
    node->setData(0, ImageRole, image);
    if (m_icons)
        node->setIcon(0, m_icons->icon(image));
}

void FolderTree::revealNode(QTreeWidgetItem *node)
{
    // Expanding from the top down lets each level load the one below it.
    QList<QTreeWidgetItem *> ancestors;
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ancestors.prepend(up);
    for (QTreeWidgetItem *ancestor : ancestors)
        ancestor->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    scrollSidewaysTo(node);
}

// A deep folder's name starts far to the right: the view moves so the name starts in view, its
// expand arrow beside it, rather than showing the left edge and two letters of each name.
void FolderTree::scrollSidewaysTo(QTreeWidgetItem *node)
{
    updateGeometries();
    const QRect name = visualItemRect(node);
    QScrollBar *bar = horizontalScrollBar();
    if (name.left() >= indentation() && name.right() < viewport()->width())
        return;
    bar->setValue(bar->value() + name.left() - indentation());
}

void FolderTree::onExpanded(QTreeWidgetItem *node)
{
    if (Transfer::transferRunning())
        return;
    if (imageOf(node) == kClosedFolder)
        setImage(node, kOpenFolder);
    if (!m_listingReadsFolders)
        readInBackground(node);
}

void FolderTree::onCollapsed(QTreeWidgetItem *node)
{
    if (Transfer::transferRunning())
        return;
    if (imageOf(node) == kOpenFolder)
        setImage(node, kClosedFolder);
}

void FolderTree::startRename()
{
    QTreeWidgetItem *node = currentItem();
    if (node && node->parent())
        editItem(node);
}

bool FolderTree::renameFolder(QTreeWidgetItem *node, const QString &newName)
{
    const QString oldPath = pathOf(node);
    if (oldPath.isEmpty() || !node->parent() || newName == node->text(0))
        return false;
    const QString name = browser::editedName(FileNamePart(oldPath), newName);
    const QString newPath = browser::renameInPlace(oldPath, name, name);
    if (newPath.isEmpty())
        return false;
    m_nodes.remove(keyOf(node));
    m_reading.remove(keyOf(node));
    m_marksPending.remove(keyOf(node));
    node->setText(0, ShownName(name));
    node->setData(0, PathRole, newPath);
    node->setData(0, KeyRole, PathKey(newPath));
    m_nodes.insert(PathKey(newPath), node);
    rekeyChildren(node);
    emit folderRenamed(newPath);
    return true;
}

void FolderTree::removeNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    forgetNodes(node);
    delete node;
}

void FolderTree::forgetNodes(QTreeWidgetItem *node)
{
    m_nodes.remove(keyOf(node));
    m_reading.remove(keyOf(node));
    m_marksPending.remove(keyOf(node));
    if (m_dropHighlight == node)
        m_dropHighlight = nullptr;
    for (int i = 0; i < node->childCount(); ++i)
        forgetNodes(node->child(i));
}

// The folders below a renamed one live at new paths as well.
void FolderTree::rekeyChildren(QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (isReadingRow(child))
            continue;
        m_nodes.remove(keyOf(child));
        m_reading.remove(keyOf(child));
        m_marksPending.remove(keyOf(child));
        const QString path = ChildPath(pathOf(node), folderNameOf(child));
        child->setData(0, PathRole, path);
        child->setData(0, KeyRole, PathKey(path));
        m_nodes.insert(PathKey(path), child);
        rekeyChildren(child);
    }
}

int FolderTree::scrollDirectionAt(int yTwips, int heightTwips)
{
    if (yTwips > 0 && yTwips < kTopZoneTwips)
        return -1;
    if (yTwips > heightTwips - kBottomZoneTwips && yTwips < heightTwips)
        return 1;
    return 0;
}

int FolderTree::pixelsToTwips(int pixels) const
{
    return TwipsScale(logicalDpiX(), logicalDpiY()).toTwipsY(pixels);
}

void FolderTree::dragOver(const QPoint &pos)
{
    m_dragPoint = pos;
    setDropHighlight(itemAt(viewport()->mapFrom(this, pos)));
    m_treeScrollDirection = scrollDirectionAt(pixelsToTwips(pos.y()), pixelsToTwips(height()));
    if (m_treeScrollDirection == 0)
        m_tmrTreeScroll.stop();
    else if (!m_tmrTreeScroll.isActive())
        m_tmrTreeScroll.start();
}

void FolderTree::stopAutoScroll()
{
    m_tmrTreeScroll.stop();
}

void FolderTree::onScrollTick()
{
    setDropHighlight(itemAt(viewport()->mapFrom(this, m_dragPoint)));
    verticalScrollBar()->triggerAction(m_treeScrollDirection < 0
                                           ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
}

void FolderTree::setDropHighlight(QTreeWidgetItem *node)
{
    if (m_dropHighlight == node)
        return;
    if (m_dropHighlight)
        m_dropHighlight->setBackground(0, QBrush());
    m_dropHighlight = node;
    if (node)
        node->setBackground(0, palette().highlight().color().lighter(160));
}

// Listing a folder may rebuild the whole tree (a folder deleted meanwhile), so it runs after
// the mouse or key handling that asked for it is done with the node.
void FolderTree::clickNodeLater(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = keyOf(node);
    QTimer::singleShot(0, this, [this, key] {
        if (QTreeWidgetItem *clicked = nodeForKey(key))
            emit nodeClicked(clicked);
    });
}

void FolderTree::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    emit focusReceived();
}

void FolderTree::mouseReleaseEvent(QMouseEvent *event)
{
    stopAutoScroll();
    QTreeWidget::mouseReleaseEvent(event);
}

void FolderTree::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (browser::isNavigationKey(event->key()) && !event->isAutoRepeat())
        clickNodeLater(currentItem());
}
