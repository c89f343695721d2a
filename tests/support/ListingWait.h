#pragma once

#include "browser/FileBrowser.h"

#include <QTreeWidgetItem>

#include <QTest>

// The one way for a test to wait for a folder listing: the browser reads folders on a thread of
// its own, so after a click or SetFilePath the list fills and the current file is set later.
// Returns false when the listing has not ended within the time.
inline bool waitForListing(const FileBrowser &browser, int ms = 10000)
{
    return QTest::qWaitFor([&browser] { return !browser.isListing(); }, ms);
}

// Opens a tree node as a click on its arrow does, and waits until its folders are read into the
// tree: the tree reads them on a thread of its own.
inline bool expandNode(const FileBrowser &browser, QTreeWidgetItem *node, int ms = 10000)
{
    node->setExpanded(true);
    return waitForListing(browser, ms);
}
