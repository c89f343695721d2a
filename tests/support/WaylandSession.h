#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QImage;

// A Wayland desktop of the test's own: headless weston with the pixman renderer on a private
// runtime folder, and the seat of kz-weston-seat (tests/support/weston-seat.c), whose keyboard
// and pointer the test presses through the compositor as a user's would, and which reads back
// the compositor's windows. The program under test runs there with Qt's wayland plugin and the
// test's private HOME and XDG folders; its standard output and error are kept apart. Everything
// started ends with the session, and with the test process should it die.
class WaylandSession
{
public:
    struct Window
    {
        QRect geometry; // on the output, without the shadow
        qint64 pid = 0;
        bool focused = false; // has the keyboard
        QString title;        // empty for a popup menu
    };

    explicit WaylandSession(int screenWidth = 1280, int screenHeight = 1024);
    ~WaylandSession();

    WaylandSession(const WaylandSession &) = delete;
    WaylandSession &operator=(const WaylandSession &) = delete;

    // False when the compositor did not come up; error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QRect screen() const { return m_screen; }
    // What a client of this desktop needs: WAYLAND_DISPLAY, XDG_RUNTIME_DIR, no DISPLAY.
    QProcessEnvironment environment() const;

    // Starts the program on this desktop with Qt's wayland plugin.
    bool startProgram(const QString &program, const QStringList &arguments = {});
    bool waitForProgramEnd(int timeoutMs = 15000);
    int programExitCode() const;
    bool programExitedNormally() const;
    QByteArray programOutput();
    QByteArray programErrors();

    // The compositor's windows, top of the stack first.
    QList<Window> windows() const;
    // The first window whose title matches the pattern (a regular expression), waiting up to
    // timeoutMs for it.
    std::optional<Window> waitForWindow(const QString &titlePattern, int timeoutMs = 15000) const;
    // Waits until no window's title matches the pattern.
    bool waitForNoWindow(const QString &titlePattern, int timeoutMs = 15000) const;
    // Waits until the window whose title matches has the keyboard.
    bool waitForFocus(const QString &titlePattern, int timeoutMs = 15000) const;

    // Presses keys in xdotool's names ("alt+e", "o", "Escape", "ctrl+c", "F6"), each held a
    // moment as a hand holds it.
    bool keys(const QStringList &keys) const;
    // Presses a key that opens a menu ("alt+e", or "r" for a submenu) and holds it until the menu
    // is there: weston grants the menu only while that key's press is the last the seat saw, so
    // a key released while the program was busy would close it at once.
    bool openMenu(const QString &key) const;
    // A left click at a place on the output.
    bool click(const QPoint &place) const;

    // A tool run on this desktop (wl-copy, wl-paste): its output, or nothing when it failed.
    struct ToolRun
    {
        bool ok = false;
        QByteArray output;
        QByteArray errors;
    };
    ToolRun tool(const QString &program, const QStringList &arguments,
                 const QByteArray &input = {}) const;

    // What the output shows, through weston's screenshooter.
    QImage screenshot() const;
    // Saves the screen as <name>.png in the folder that KZ_DESKTOP_SHOTS names, if it names one.
    void keepScreenshot(const QString &name) const;

private:
    bool startCompositor(int screenWidth, int screenHeight);
    QByteArray request(const QByteArray &line) const;
    // Presses the key and holds it at least a moment, and until taken() holds if it is given.
    bool key(const QString &name, const std::function<bool()> &taken) const;
    int popups() const;

    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_compositor;
    std::unique_ptr<QProcess> m_program;
    QString m_control;
    QRect m_screen;
    QString m_error;
};
