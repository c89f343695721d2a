#pragma once

#include "cFileInfo.h"

#include <QList>
#include <QSet>
#include <QString>

namespace platform {
class Clipboard;
}

// The file list that Copy puts on the clipboard and Paste reads from it, whoever put it there.
// Entries keep the list's order and are keyed by path, so one list holds a path once.
class cClipFiles
{
public:
    // Empties the list and fills it from the clipboard's file list; true when at least one
    // entry was read. A clipboard without a file list, or one that cannot be opened, gives
    // false without a message.
    bool GetClipboardFiles(platform::Clipboard &clipboard);
    // Empties the clipboard and puts a file list holding path alone on it; a failure is
    // reported with a message and gives false.
    bool AddClipboardFile(platform::Clipboard &clipboard, const QString &path);

    // Adds an entry for path; an empty path, or one already listed, is passed over.
    void Append(const QString &path);
    void Clear();
    int Count() const { return static_cast<int>(m_entries.size()); }

    // The entries in the list's order.
    QList<cFileInfo>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<cFileInfo>::const_iterator end() const { return m_entries.cend(); }

private:
    QList<cFileInfo> m_entries;
    QSet<QString> m_keys;
};
