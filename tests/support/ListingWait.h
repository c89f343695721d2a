#pragma once

#include "browser/FileBrowser.h"

#include <QTest>

// The one way for a test to wait for a folder listing: the browser reads folders on a thread of
// its own, so after a click or SetFilePath the list fills and the current file is set later.
// Returns false when the listing has not ended within the time.
inline bool waitForListing(const FileBrowser &browser, int ms = 10000)
{
    return QTest::qWaitFor([&browser] { return !browser.isListing(); }, ms);
}
