#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace browser {

class SubfolderReader;
struct ProbeShared;

// Learns on a thread of its own whether folders have a subfolder, for the tree's expand marks:
// a folder of many files and no folder is read to its end, and that must not hold up the
// window.
class SubfolderProbe
{
public:
    SubfolderProbe();
    // Stops after the folder being read; a thread stuck in the file system is left behind.
    ~SubfolderProbe();
    SubfolderProbe(const SubfolderProbe &) = delete;
    SubfolderProbe &operator=(const SubfolderProbe &) = delete;

    // What reads the folders; the file system unless a test stands in its own.
    void setReader(std::shared_ptr<SubfolderReader> reader) { m_reader = std::move(reader); }
    void probe(const QStringList &folders);
    // The answers found since the last take: a folder and whether it has a subfolder.
    std::vector<std::pair<QString, bool>> take();
    // Folders are waiting or being read.
    bool busy() const;

private:
    std::shared_ptr<ProbeShared> m_shared;
    std::shared_ptr<SubfolderReader> m_reader;
};

} // namespace browser
