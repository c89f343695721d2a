#pragma once

#include <functional>

namespace platform {

// Runs a function when something below the program ends it with exit() while the hook lives:
// Qt's X11 platform plugin does so from the event loop when the connection to the X server
// breaks (the server ended at logout, or was killed), and Xlib does on a fatal I/O error. The
// function runs on the thread that called exit(), with the program's objects still in place but
// no event loop that will ever run again: it may write files and the serial line, not show or
// wait for anything. A program that ends normally has dropped the hook by then. One hook at a
// time.
class ExitHook
{
public:
    explicit ExitHook(std::function<void()> atExit);
    ~ExitHook();

    ExitHook(const ExitHook &) = delete;
    ExitHook &operator=(const ExitHook &) = delete;
};

} // namespace platform
