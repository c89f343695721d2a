#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QImage;

// A desktop of its own for the tests that need what only a real window manager does
// (placement with a frame, stacking, minimizing): an X server (Xvfb) on a free display and
// openbox on it. It is the one way the tests start a desktop: kz-on-desktop (OnDesktop.cpp)
// runs a whole test binary on one, with or without the window manager. The program under test runs
// there as a user would start it, with the test's private HOME and XDG folders, and is driven and
// read from outside with xdotool, xprop, xwininfo and import, as the user would see it. Everything
// started ends with the session, and with the test process should it die.
//
// Windows are named by their X id in hexadecimal ("0x400006").
class DesktopSession
{
public:
    enum class WindowManager { Openbox, None };

    explicit DesktopSession(int screenWidth = 1280, int screenHeight = 1024,
                            WindowManager manager = WindowManager::Openbox);
    ~DesktopSession();

    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // False when the X server or the window manager did not come up; error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString display() const { return m_display; }
    QRect screen() const { return m_screen; }

    // Starts a program on this desktop with extra environment entries ("QT_FONT_DPI=144").
    // A program started before and still running is ended first.
    bool startProgram(const QString &program, const QStringList &arguments = {},
                      const QStringList &environment = {});
    // Waits for the program to end by itself; false when it is still running.
    bool waitForProgramEnd(int timeoutMs = 10000);
    int programExitCode() const;
    // Whether it ended by itself, not by a signal it did not catch.
    bool programExitedNormally() const;
    // Sends the program a signal (SIGTERM, SIGHUP), as a session manager or kill would.
    void signalProgram(int signalNumber) const;
    qint64 programId() const;
    // Ends the X server at once, as a crash or the end of the session does; the window manager
    // and the program lose their display.
    void killServer();
    // What the program wrote on stdout and stderr so far.
    QString programOutput() const;

    // Runs a tool on this desktop and returns its standard output, trimmed; empty when the
    // tool failed.
    QString tool(const QString &program, const QStringList &arguments) const;

    // The first window managed by the window manager whose name matches the pattern (a
    // regular expression, as xdotool takes it); waits up to timeoutMs, empty if none.
    QString waitForWindow(const QString &namePattern, int timeoutMs = 15000) const;
    // Waits until the condition holds, polling; false when it did not within timeoutMs.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

    // The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
    QStringList stacking() const;
    // The window's outer frame on the screen: the client area and the frame's extents.
    QRect frameOf(const QString &window) const;
    // "Normal", "Iconic" or "Withdrawn" (WM_STATE).
    QString wmState(const QString &window) const;
    // The atoms of a property, such as _NET_WM_STATE or _NET_WM_WINDOW_TYPE.
    QStringList atoms(const QString &window, const QString &property) const;
    // The first managed window of that _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_SPLASH"), or
    // empty.
    QString windowOfType(const QString &type) const;

    // Gives the window the focus (and restores it when minimized) and waits for it.
    bool activate(const QString &window) const;
    // Presses keys into the focused window, in xdotool's names ("alt+f", "x").
    void keys(const QStringList &keys) const;
    // A left click at a place on the screen.
    void click(const QPoint &place) const;

    // What the screen shows, or the window's part of it.
    QImage screenshot() const;
    QImage windowImage(const QString &window) const;
    // Until two looks at the screen a moment apart see the same: the program has painted what
    // it was doing, so keys sent now go where the screen shows they would.
    bool waitForStillScreen(int timeoutMs = 30000) const;
    bool saveScreenshot(const QString &path) const;
    // Saves the screen as <name>.png in the folder that KZ_DESKTOP_SHOTS names, if it names
    // one, for a person to look at what a test saw.
    void keepScreenshot(const QString &name) const;

private:
    bool startServer(int screenWidth, int screenHeight);
    bool startWindowManager();
    void stopProgram();
    QProcessEnvironment environment() const;

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_program;
    QString m_display;
    QRect m_screen;
    QString m_error;
};
