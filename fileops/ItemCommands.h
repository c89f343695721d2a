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
    // Asks the question of text number question about name; true for Yes.
    bool ConfirmDelete(int question, const QString &name) const;

    BrowserView &m_view;
    const FileSystem &m_fileSystem;
};
