#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace browser {

class SubfolderReader;
struct SubfolderReadsShared;

// What the tree asks of one node's folder.
struct SubfolderRequest
{
    QString key;        // the node's
    quint64 ticket = 0; // tells this read of the node from an earlier or a later one
    QString folder;
    std::optional<QStringList> names; // its subfolders when already known: only marks are read
    QSet<QString> known;              // subfolders whose own folders the tree holds already
};

// What was found, in parts: first the folder's subfolders in name order, then, as each is read,
// of each subfolder not known yet whether it has a subfolder of its own (nothing when its first
// entries hold none). The last part of a read says so.
struct SubfolderAnswer
{
    QString key;
    quint64 ticket = 0;
    std::optional<QStringList> names; // in the first part only
    QHash<QString, std::optional<bool>> opens;
    bool last = false;
};

// Reads tree nodes' folders on threads of their own, a thread a node, so that a folder that never
// answers (a hung network mount) holds up neither the window nor the other nodes. The subfolders
// come as soon as they are known; whether each opens is read after, and a subfolder that does not
// answer within a moment is left to its thread while another reads on past it. Of a folder whose
// first quickEntries entries hold no folder, the answer says nothing: it is left for the
// background probe. wake runs on context's thread when answers wait to be taken.
class SubfolderReads
{
public:
    SubfolderReads(QObject *context, std::function<void()> wake);
    // Answers still to come go nowhere; a thread stuck in the file system is left behind.
    ~SubfolderReads();
    SubfolderReads(const SubfolderReads &) = delete;
    SubfolderReads &operator=(const SubfolderReads &) = delete;

    void read(SubfolderRequest request, std::shared_ptr<SubfolderReader> reader, int quickEntries);
    std::vector<SubfolderAnswer> take();
    // Reads are running, or answers wait to be taken.
    bool busy() const;

private:
    std::shared_ptr<SubfolderReadsShared> m_shared;
};

} // namespace browser
