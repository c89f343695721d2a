#pragma once

#include <QObject>
#include <QString>

#include <functional>

class BrowserView;

// Open, Print, Open with Mendalo, the maker's web page and the recent-file entries: the
// commands that hand a file to another program or show a file again.
class LaunchCommands
{
public:
    explicit LaunchCommands(BrowserView &view) : m_view(view) {}

    // Hands the selected file to the desktop's program for it and returns; once the desktop
    // has answered, an opened file becomes the current file and the most recent one, and then
    // answered is called.
    void Open(const std::function<void()> &answered = {});
    void Print();
    // Starts Mendalo with the selected file, when the settings name an existing Mendalo.
    void OpenWithMendalo();
    // Like Open: the desktop's answer is handled later, and then answered is called.
    void OpenWebPage(const QString &address, const std::function<void()> &answered = {});
    // A click on recent-file entry slot (0 to 4).
    void OpenRecentFile(int slot);

private:
    BrowserView &m_view;
    // The desktop's answers are not handled once the commands are gone.
    QObject m_answers;
};
