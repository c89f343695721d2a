#pragma once

#include <QString>

class BrowserView;
class FileSystem;

// Delete, Rename and New: the commands on the item selected in the tree or the list.
class ItemCommands
{
public:
    ItemCommands(BrowserView &view, const FileSystem &fileSystem)
        : m_view(view), m_fileSystem(fileSystem)
    {
    }

    // Sends the selected folder (tree) or file (list) to the trash after asking; the item
    // leaves the tree or the list. A delete the desktop refuses is told and the item stays.
    void Delete();
    // Starts editing the selected folder's or file's name in place.
    void Rename();
    // Creates an empty file through the Save dialog and shows it.
    void New();

private:
    void DeleteFolder();
    void DeleteFile();
    // Asks the question (text number) about path, then sends it to the trash; false when the
    // answer was No or the trash refused it (told with a message).
    bool RecycleConfirmed(int question, const QString &path) const;

    BrowserView &m_view;
    const FileSystem &m_fileSystem;
};
