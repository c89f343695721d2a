#pragma once

#include <QString>

class BrowserView;

// Open, Print, Open with Mendalo, the maker's web page and the recent-file entries: the
// commands that hand a file to another program or show a file again.
class LaunchCommands
{
public:
    explicit LaunchCommands(BrowserView &view) : m_view(view) {}

    // Opens the selected file with the desktop's program for it; an opened file becomes the
    // current file and the most recent one.
    void Open();
    void Print();
    // Starts Mendalo with the selected file, when the settings name an existing Mendalo.
    void OpenWithMendalo();
    void OpenWebPage(const QString &address);
    // A click on recent-file entry slot (0 to 4).
    void OpenRecentFile(int slot);

private:
    BrowserView &m_view;
};
