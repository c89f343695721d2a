#pragma once

#include "FolderReader.h"
#include "FolderScan.h"
#include "ListColumns.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace browser {

struct ListingShared;

// A file of a listing: what the list shows, and its type, whose picture is looked up on the
// window's thread.
struct ListedFile
{
    FileEntry entry;
    platform::FileType type;
    bool executable = false;
};

// One folder read on a thread of its own, so the window answers however slow the folder is.
// Files arrive in sorted batches. Those whose name says nothing of their type are typed by their
// content on a second thread while the folder is read, and come once typed; those not typed
// when the reading ends come untyped, and their types follow. The window's thread picks up what
// has arrived with take(), when woken or now and then: a folder that stalls wakes no one.
class FolderListing
{
public:
    enum class State { Reading, Listed, NotFound, Failed };

    struct Progress
    {
        std::vector<ListedFile> files;    // read since the last take, sorted by sortedBy
        std::vector<ListedFile> unsorted; // read before the folder stalled, in no order
        std::vector<ListedFile> typed;    // typed by their content since the last take, each
                                          // one taken before in files or unsorted
        SortState sortedBy;
        State state = State::Reading;
        int error = 0;          // the system's error number when Failed
        QStringList subfolders; // once Listed, in name order
        bool finished = false;  // nothing more will come
    };

    // wake runs on context's thread when there is something new to take.
    FolderListing(const QString &folder, std::unique_ptr<FolderReader> reader,
                  std::shared_ptr<platform::FileTypes> types, const SortState &sort,
                  QObject *context, std::function<void()> wake);
    // Tells the thread to stop. One stuck in the file system (a hung network mount) is left
    // behind: it ends when the system answers, and what it read goes nowhere.
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    Progress take();
    // Stops the thread and waits up to ms for it to end; false when it did not.
    bool stop(int ms);

private:
    std::shared_ptr<ListingShared> m_shared;
};

} // namespace browser
